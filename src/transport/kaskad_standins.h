// Operations of other transports and subsystems that the hadron transport
// driver calls: the electromagnetic shower engine, optical photons, heavy
// fragments, radioactive decay, field stepping and crystal channelling.
// Those not yet written have stand-ins that say so on the main output at
// their first call.
#pragma once

namespace zqora {

// Electromagnetic shower engine: transport of an electron, positron or photon
// handed over by the driver (a negative region: the particle has not just
// crossed a boundary), and the return of one waiting entry of the shower
// stack onto the main stack.
void kasemf(int ij, double etot, double pla, double x, double y, double z, double u, double v, double w,
            double wee, double age, int mreg, int mlattc, int llo);
void em2fls();
// Optical photons waiting on their stack (lsvall 0: all of them).
void kasoph(int lsvall);
// Optical photons of the step just made: Cherenkov and scintillation energies
// and the part of the deposit turned into light.
void propph(int mreg, int newreg, double dnnear, bool lemagn, double& dedxck, double& dedxsc, double& avddsc,
            int istppn, double xpos, double ypos, double zpos);
// Heavy-fragment transport of the fragments in FHEAVY.
void kashea(int mreg, int llo, double& ageevt, double& dunear, double x, double y, double z, int lihcll);
// Radioactive decay of a nucleus into GENSTK (the cooling-time weights of
// its daughters, stdcyw, are in decay/raddecay.h).
void rdcyev(int ia, int iz, int im, double t12, double exc, int kindx, double wee, bool ldordy, int imode);
// Field stepping: a step known to stay inside the region, and a step with
// boundary search.
void mageas(double& step, int& newreg, int& idisc, double dpdx);
void magnew(double& step, int& newreg, int& idisc, double dpdx);
// Channelling in a crystal region.
bool lcrchn();

}  // namespace zqora
