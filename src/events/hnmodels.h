// Services of the hadron-nucleon event models that the generator decays
// use: the conversion of the decay-table weights at set-up, the mass with
// which a particle is produced, and the transformation of a decay product
// into the frame of its list.
#pragma once

namespace zqora {

// Checks that the channel weights of every generator particle add up to 1
// and turns them into cumulative sums over its channels (the last one 1).
void chanwt();

// Mass (GeV) with which a particle of generator code kp is produced; iopt
// selects the truncation of a resonance's mass distribution. The first call
// also fills the N(1440) table rnrn14, atmn14, atxn14 of PART.
double ampart(int kp, int iopt);

// A product with rest-frame polar cosine cod, azimuth (cof, sif), momentum
// pcm and energy ecm, relative to the direction (cx, cy, cz) of a parent
// moving with Lorentz factor gam and gam x beta bgam: its momentum pl,
// direction (px, py, pz) and energy el in the frame of the list.
void trafo(double gam, double bgam, double cx, double cy, double cz, double cod, double cof, double sif, double pcm,
           double ecm, double& pl, double& px, double& py, double& pz, double& el);

}  // namespace zqora
