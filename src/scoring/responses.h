// Response functions of the scoring: factors by which a deposit or a
// fluence contribution is multiplied (Birks quenching, the quality factor
// of the LET, the high-energy hadron and thermal-neutron equivalents and
// the 1 MeV neutron equivalent silicon damage).
#pragma once

#include "records/array.h"
#include "records/quemgd.h"
#include "records/trackr.h"
#include "records/zqxmat.h"

namespace zqora {

// The material of region mreg for the production kind of the current
// particle (prompt, or radioactive-decay radiation).
inline int scoring_material(int mreg) { return ZQXMAT.medzqx(mreg, TRACKR.iprodc == 2 ? 2 : 1); }

// --- Birks quenching (fkbirk.cpp) --------------------------------------------
// The quenching factor 1 / (1 + birkln S + birksq S^2) of one deposit in
// region mreg, S the mass stopping power (GeV cm2/g): dedxbk >= 0 is the
// linear stopping power (GeV/cm); dedxbk < 0 is minus the kinetic energy
// of a particle stopping on the spot, whose stopping power comes from its
// kind by the call code icall. 0 in vacuum and the black hole.
double fkbirk(int ij, double dedxbk, int mreg, int icall, double birkln, double birksq);

// Quenched deposits of the current step for the user dump, per coefficient
// set of QUEMGD: icode < 10 the deposits of TRACKR, 10..99 the point deposit
// rull (GeV, weighted) in region mreg.
using Dtquen = Array2<double, 1, MXTRCK, 1, MXQEMG>;
void quenmg(int icode, int mreg, double rull, Dtquen& dtquen);

// --- Quality factor (qltwei.cpp) ---------------------------------------------
// Q of the linear energy transfer dedxxx (keV/um when lkevum, else GeV/cm)
// by the built-in table (ifqlet 0) or the relation (ifqlet 1).
double qfrlet(double dedxxx, bool lkevum, int ifqlet);
// The quality factor of one deposit econtr (GeV, weighted) of particle ij
// in region mreg reported with call code icall.
double qltwei(int ij, double econtr, int mreg, int icall);
// End of run: the count of out-of-range quality factors once the
// diagnostic file stopped taking them.
void qltend();
// Test-only: forget the LET material and the diagnostic count.
void qltwei_reset();

// --- Hadron, thermal-neutron and silicon-damage equivalents (fsidmw.cpp) ------
// Weights of particle ij of kinetic energy eke (GeV); ig is the group of a
// low-energy neutron (0 otherwise) and is read only by fsidmw.
double fheheq(int ij, double eke, int ig);
double fthneq(int ij, double eke, int ig);
double fsidmw(int ij, double eke, int ig);
// 1e5 times the neutron damage weight at ln(E/GeV) = aloge, and that times
// the 293 K Maxwellian at ekin (the integrands of the group averages).
double fsidmn(double aloge);
double fsithn(double ekin);


}  // namespace zqora
