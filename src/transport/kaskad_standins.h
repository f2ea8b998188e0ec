// Operations of other transports and subsystems that the hadron transport
// driver calls: the electromagnetic shower engine, optical photons, heavy
// fragments and crystal channelling (the field movers
// are in field.h). Those not yet written have stand-ins that say so on the
// main output at their first call.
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
// Heavy-fragment transport of the fragments in FHEAVY from the point
// (xevent, yevent, zevent) in region mreg0 (kashea.cpp); lihcll marks a
// caller that may not hand fragments over.
void kashea(int mreg0, int lloevt, double ageevt, double dunear, double xevent, double yevent, double zevent,
            bool lihcll);
// Test access: forget the run's message counts of kashea.
void reset_kashea_counts();
// Channelling in a crystal region.
bool lcrchn();

}  // namespace zqora
