// NUCGE3 and NUCGE2: the current interaction and collision inside the
// nucleus as the nuclear-medium routines see them (the members they read
// and write; the cascade adds the rest). Energies in GeV, lengths in fm.
#pragma once

#include "records/array.h"

namespace zqora {

struct Nucge3 {
  int ipwell = 0;       // nucleon kind of the potential well in use
  int kprin = 0;        // generator index of the particle whose tables are built
  double bndnuc = 0;    // binding energies of the current particle's well
  double bndpot = 0;
  double opnopa = 0;    // 2 when an entering nucleon is below the barrier
  double fpnblc = 1.0;  // constant part of the neutron to proton surface-width ratio
  double dpnblc = 0;    // its skin-dependent part
  double potbar = 1.0, potmes = 1.0;
  Array<double, 1, 3> hcrabs{{1e30, 1e30, 0}};
  // The members the cascade driver adds.
  int ievpre = 0;   // event counter of the cascade
  int isfcol = 0;   // radial bin of the collision or start point
  int npumfn = 0;   // GENSTK entries at the top still awaiting the final closure
  int istncl = 0, npothr = 0, ibothr = 0, icothr = 0;
  double akprin = 0;  // mass of the current particle
  double ethrnd = 0;  // random shift of the cascade energy limits
  double clmbbr = 0, rdclmb = 1e30, bfclmb = 1;  // Coulomb barrier, closest approach, barrier factor
  double bnproj = 0;  // binding of the projectile
  double eexdel = 0, eexany = 0;  // first level of the residual, excitation it must at least take
  Array<double, 1, 2> rhonct{};   // local proton and neutron densities
  double rhoipt = 0, rhoint = 0;
  double ubimpc = 0, vbimpc = 0, wbimpc = 0;  // unit vector of the impact parameter
  double debrlm = 0, agepri = 0;
  double amothr = 0, ekothr = 0, ekncln = 0;
  Array<double, 1, 6> sigmpr{}, sigmnu{};  // channel cross sections on protons and neutrons (mb)
  double sigmdc = 0;                       // decay rate (1/fm)
  // The members the in-medium cross sections add.
  double bfceff = 0, sk4par = 0;
  double sigmat = 0, sigabp = 0, sigabn = 0, wllres = 0;
  Array<double, 1, 4> sigsxp{}, sigsxn{};  // antikaon strangeness-exchange channels (mb)
  Array<double, 1, 3> sigpab{}, signab{};
  Array<double, 1, 2> fortot{};
  Array<double, 1, 3> hcrfrm{};

  // The channels by name: elastic, charge exchange, inelastic, absorption,
  // strangeness exchange, annihilation, on a proton and on a neutron.
  double& sigmpe() { return sigmpr[1]; }
  double& sigmpc() { return sigmpr[2]; }
  double& sigmpi() { return sigmpr[3]; }
  double& sigmpa() { return sigmpr[4]; }
  double& sigmps() { return sigmpr[5]; }
  double& sigmph() { return sigmpr[6]; }
  double& sigmne() { return sigmnu[1]; }
  double& sigmnc() { return sigmnu[2]; }
  double& sigmni() { return sigmnu[3]; }
  double& sigmna() { return sigmnu[4]; }
  double& sigmns() { return sigmnu[5]; }
  double& sigmnh() { return sigmnu[6]; }
};
inline Nucge3 NUCGE3;

struct Nucge2 {
  double ekecon = 0;    // kinetic energy of the particle whose tables are built
  double radpro = 0;    // its radius
  double wllred = 1.0;  // factor on its potential well
  double opacty = 0;    // 2 when an entering nucleon is below the barrier
  // The members the cascade driver adds.
  double pnucco = 0;                    // momentum of the current particle
  double cximpc = 0, cyimpc = 0, czimpc = 1;  // its direction
  double ximptr = 0, yimptr = 0, zimptr = 0, rimptr = 0;  // collision or start point
  double bimptr = 0, bimpct = 0, bimmem = 0;  // turning radii and impact parameter
  double xbimpc = 0, ybimpc = 0, zbimpc = 0;
  double rhoimt = 0, rhomem = 0, ekfmem = 0;  // local density and its entrance averages
  double eexmin = 0;                    // second level or continuum threshold of the residual
  double pxproj = 0, pyproj = 0, pzproj = 0;  // momentum inside the well
  double ecmsbg = -1e30, pcmsbg = -1e30;  // two-body frame of the current collision
  double vprwll = 0, ekewll = 0, pprwll = 0;  // potential, kinetic energy and momentum inside the well
  // The members the in-medium cross sections add.
  double sqrimp = 0, alphal = 0, omalhl = 0, radco2 = 0, radmax = 0;
  double sigmap = 0, sigman = 0;  // total cross sections on a proton and a neutron (fm2)
  double sigmaa = 0;
  double r0traj = 0, r1traj = 0;
  double sbused = 0, sbtot = 0, sbres = 0;  // opacities of the chord, the path and what remains
  double radsig = 0;
  double vprbim = 0;  // minus the potential energy of the turning or current bin
  double potinc = 0, potout = 0;  // potential energies of the incoming and outgoing particles
  Array<double, 1, 2> fexnuc{};   // factors of the majorants: like (or single) and unlike pair
  // The members the projectile entry adds.
  double siggeo = 0;  // geometric cross section of the partial waves, pi radsig^2 (fm^2)

  double& habpar() { return alphal; }
  double& sk3par() { return omalhl; }
};
inline Nucge2 NUCGE2;

}  // namespace zqora
