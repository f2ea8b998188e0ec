// Scoring filters shared by the estimators: membership of a transport
// particle in a generalised particle, the electromagnetic flag, the
// AUXSCORE filter and the cooling-time test.
#pragma once

namespace zqora {

// Transport code ij (-30..64) belongs to generalised particle 200 + k (k 1..60).
bool ltrue(int ij, int k);
// Electron, positron or photon.
bool lemtru(int ij);
// The AUXSCORE filter jduser accepts the contribution of ij at generation llo.
bool lauxid(int ij, int llo, int jduser);
// The cooling-time index idcy scores in the current phase; wcontr may be
// multiplied by the cooling-time weight.
bool ldcyok(int idcy, double& wcontr);

}  // namespace zqora
