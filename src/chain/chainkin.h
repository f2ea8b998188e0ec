// The kinematic services of the chain models: the light-cone fractions of
// two chains (xchkin), the mass order of three candidates (mordin), the
// hadrons of one chain from its rest frame into the collision frame
// (lrbsch, lortra), one hadron standing in for a chain (parjet), and the
// beta-like fraction sampler betrst with the truncated exponential moment
// zqbeta.
#pragma once

namespace zqora {

// ---- Chain kinematics (kinematics.cpp) ----
// Makes the fractions (xp, xt) of one chain and (xxp, xxt) of the other
// agree with the reduced mass xxsq of the first: iopxkn 1 fixes the first
// chain's mass by the first switch set (lxflip, lmnxch, lmcons, lpcons,
// else its energy is kept) and returns the other's in xsq; any other
// option shares the two sides exactly between the masses xsq and xxsq.
void xchkin(double& xp, double& xt, double& xxp, double& xxt, double xxsq, double& xsq, int iopxkn, bool lxflip,
            bool lmnxch, bool lmcons, bool lpcons);
// Sorts three (mass, particle index) pairs into ascending mass (stable).
void mordin(double& amlwa, double& amlwb, double& amlwc, int& icmna, int& icmnb, int& icmnc);
// FINPAR 1..n (chain rest frame, axis along z) into AUXPAR from naux: the
// chain of mass amchai and momentum pchai whose first end carries pend1.
void lrbsch(int n, int naux, double amchai, double pxchai, double pychai, double pzchai, double pxend1,
            double pyend1, double pzend1);
// FINPAR 1..n into AUXPAR from naux by the forward boost (gamcm, eta).
void lortra(int n, int naux, double gamcm, double etax, double etay, double etaz);
// The hadron i at rest with the chain's mass amchn in FINPAR 1; ihad = 1.
void parjet(int& ihad, int i, double amchn);

// ---- Beta sampling (betrst.cpp) ----
// x in [xx0, xx1] from x^(gam-1) (1-x)^(eta-1), the x factor softened to
// (x^2 + xmn^2)^((gam-1)/2) when xmn > 5e-16 and gam < 1.
double betrst(double gam, double eta, double xx0, double xx1, double xmn);
// The integral of x exp(-bet x) from x2 to x1 (0 when x1 <= x2).
double zqbeta(double x1, double x2, double bet);

}  // namespace zqora
