// The Glauber configuration of a high-energy projectile whose first
// collision in the nucleus is inelastic: the further nucleons it hits along
// its straight path, the split of its light-cone momentum into valence
// partons and one sea pair per further collision, and the collision
// clusters (parton pair plus hit nucleon) of CHNGLB; the sea-pair flavours
// and the removal of a cluster that cannot be kept; the Glauber path
// length of the entrance.
#pragma once

#include "records/array.h"

namespace zqora {

constexpr int MXGLCL = 31;  // collisions along one projectile path (entry 1: the first)

// Per collision j along the path: the projectile's position, radius and
// radial bin at collision j, and the nucleon thickness (fm^-2) between
// collision j and the end of the path.
using GlauberPath = Array<double, 1, MXGLCL>;
using GlauberBins = Array<int, 1, MXGLCL>;

// Turns the inelastic first collision of projectile kproj (kinetic energy
// ekesig, momentum pprsig, current bin isfstr) into a Glauber
// configuration; gllncr, the path length left (fm), comes back reduced by
// the path stepped. bslohp, bslohn: slopes of the elastic amplitudes on
// protons and neutrons (GeV^-2); sgunfl: cross section per nucleon kind
// (fm^2) for the smearing length.
void stglau(int kproj, double ekesig, double pprsig, double& gllncr, double bslohp, double bslohn,
            const Array<double, 1, 2>& sgunfl, int isfstr);
// Exchanges hit nucleons it1 and it2 of the current nucleus in every
// per-nucleon table and in the per-collision arrays; with lprpos the
// entrance point and the residual nucleus follow the new first nucleon.
void htncsw(int it1, int it2, GlauberPath& xprjin, GlauberPath& yprjin, GlauberPath& zprjin,
            GlauberPath& rprjin, GlauberPath& crndst, GlauberBins& iprjin, bool lprpos);
// The work arrays of the last stglau call (for tests).
struct GlauberWork {
  GlauberPath xprjin, yprjin, zprjin, rprjin, crndst;
  GlauberBins iprjin;
  double sgcrpr = 0, sgcrnu = 0;  // non-diffractive inelastic cross sections (fm^2)
  int nremov = 0;       // sea clusters removed
  bool lvalth = false;  // the valence cluster lacked mass
};
const GlauberWork& stglau_work();

// ---- Sea pairs and collision clusters ----
// First flavour and x cut of every sea pair of projectile iprj; xcutfs
// comes back as the cut of a strange parton.
void seafsp(int iprj, double xcutff, double& xcutfs, GlauberPath& xcutvc, int mxctff);
// Final flavour of the pair of cluster icl (1: the valence cluster) and the
// cluster's kinematics; ldscrd: the cluster must be removed; lfrsea: in, a
// fresh start; out, a strange flavour is passed on to the next cluster.
void seafsl(int iprj, int icl, const GlauberPath& crndst, double xctadj, bool& ldscrd, bool& lfrsea);
// Probability of a strange sea pair of energy emsea.
double fprbss(int jssmnm, double emsea);
// Removes cluster icl of projectile iprj: the pair's x goes back to the
// valence partons or to another pair, the hit nucleon leaves the lists;
// lenrgy also takes it out of RESNUC and rebuilds the changed clusters.
void shftcl(int icl, int iprj, bool lenrgy);
// The module state of seafsp and seafsl back at its load values (tests).
void reset_sea_state();
// The strange-pair probability the sea-quark module holds.
double sea_pssbar();

// ---- Glauber path length ----
// The length (fm) of the stretch of path over which projectile kproj of
// momentum pproj interacts coherently, with the slope, curvature and
// real-to-imaginary ratio of its elastic amplitudes on protons and
// neutrons; 0 when the projectile does not qualify.
double gllngt(int kproj, double pproj, double& bslohp, double& curvhp, double& rhofhp, double& bslohn,
              double& curvhn, double& rhofhn);
// Adds to gllncr the straight distance from the current point (NUCSFX) to
// the outer radius of the nucleus tables.
void glaadj(double& gllncr);

}  // namespace zqora
