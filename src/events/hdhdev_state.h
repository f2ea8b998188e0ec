// Private to the two-chain event (hdhdev.cpp, hdhdev_fractions.cpp,
// hdhdev_pt.cpp, hdhdev_output.cpp): the working values
// of the module, kept from one call to the next, and the stages of one
// event. Index 1 and 2 of the chain arrays are the two chains (0 unused).
#pragma once

namespace zqora::twochain {

// Where the resampling loop goes on after a stage.
enum class Next {
  ends,        // restart at the end choice
  candidates,  // restart at the hadron candidates
  attempt,     // a new fraction attempt
  go_on,       // the stage succeeded
  give_back,   // the call ends (lresmp set where the stage says so)
};

struct State {
  // Mode flags and arguments of the call.
  bool lvalvl = true, lseavl = false, lsease = false, lxproj = false, lxtarg = false, lxreal = true;
  bool ltrncm = false, llabfr = false, lvlprj = true, lvltrg = true;
  double umo = 0;
  // The two sides: flavours (1..3), quark energies and momenta, baryon
  // number, energy, momentum, mass, particle and transport index.
  int iqp[4] = {}, iqt[4] = {};
  double eqp[4] = {}, pqp[4] = {}, eqt[4] = {}, pqt[4] = {};
  int ibproj = 0, ibtarg = 0, kproj = 0, ktarg = 0, ijproj = 0, ijtarg = 0;
  double eproj = 0, pproj = 0, amproj = 0, amprsq = 0, etarg = 0, ptarg = 0, amtarg = 0, amtasq = 0;
  int ichtot = 0, ibtot = 0, istot = 0;
  double gamcm = 1, bgcm = 0;
  // Set-up of the call.
  int nres0 = 0;
  double gapamp = 1.5;
  int iopamp = 3;
  double xmtrmn = 0;
  bool lch1rf = false, lch2rf = false, lmnmss = false;
  int nlwmjv = 0, nlwmj1 = 0, nlwmj2 = 0;
  double gaextr = 0.3, epseps = 1e-9;
  // The named ends of both sides.
  int ibf = 0, iff = 0, iff1 = 0, iff2 = 0, ifb = 0, ibb = 0, ifb1 = 0, ifb2 = 0, ibb1 = 0, ibb2 = 0;
  // End slots of each chain (1, 2 projectile side; 3, 4 target side) and their flags.
  int iqbj[3][5] = {};
  bool lqbj[3][5] = {};
  // Hadron candidates: lowest, second, third.
  int ichmna[3] = {}, ichmnb[3] = {}, ichmnc[3] = {};
  int savea[3] = {}, saveb[3] = {}, savec[3] = {};
  // Annihilation of an antibaryon projectile.
  bool lannih = false, liaiff = false, lvlifb = false;
  int iaiff = 0, ifbalt = 0, ifps = 0, ifv = 0, if2nps = 0, ifps2 = 0;
  double amfv = 0, amff0 = 0, extrae = 0;
  double am1mna = 0, am2mna = 0;
  int iammnm = 0, ixpxt = 0, kelsct = 0;
  // Momentum fractions: xptfra[i][side], side 1 the projectile, 2 the
  // target; ixfchn[side][chain] the fraction a chain takes.
  double xptfra[3][3] = {};
  int ixfchn[3][3] = {};
  double xmnpro = 0, xmxpro = 1, xmntar = 0, xmxtar = 1, xaproj = 0, xbproj = 0, xatarg = 0, xbtarg = 0;
  double eprcms = 0, etrcms = 0, ppcms = 0, pp0cms = 0;
  // Chains.
  double amchn[3] = {}, xchnsq[3] = {};
  int nnchn[3] = {}, ichain[3] = {};
  double amlowa[3] = {}, amlowb[3] = {}, amlowc[3] = {}, amclow[3] = {};
  double amhdc1[3] = {}, amhdc2[3] = {}, amhdc3[3] = {};
  int ibchn[3] = {}, iqchn[3] = {};
  double pch[3] = {}, ech[3] = {}, gamch[3] = {}, etch[3] = {};
  // Transverse momentum of the chain pair.
  int iptflg = 0, lptflg = 0, mptflg = 0, nptflg = 0, ie3flg = 0;
  double hps = 0, plngtd = 0;
  bool lhrdsc = false;
  double ptx[3] = {}, pty[3] = {}, ptz[3] = {};
  double etchx[3] = {}, etchy[3] = {}, etchz[3] = {};
  double pend[3][3] = {};                     // pend[chain][end], massless picture
  double pndx[3][3] = {}, pndy[3][3] = {}, pndz[3][3] = {};  // end momenta [chain][end]
  int ilwch[3] = {};
  double w3ptsa = 1;
  // Bounds of one call (see hdhdev.cpp).
  int end_passages = 0, remakes = 0, overflows = 0;

  // The projectile and target fractions of chain k.
  double& xpof(int k) { return xptfra[ixfchn[1][k]][1]; }
  double& xtof(int k) { return xptfra[ixfchn[2][k]][2]; }
};

State& state();

// The stages of one event after the candidates, in their order.
void prepare_fractions(State& s);           // fraction limits, kinematics, ixpxt
Next sample_chains(State& s, int& nhad);    // one attempt and the chain states
Next chain_pair_pt(State& s, int& nhad);     // transverse momentum of the chain pair
Next hadronise(State& s, int& nhad);        // hadrons, decays, output and checks

// The resample exit: its line on units 11 and 15, lresmp, nhad = 0 and
// CMSRES back to the collision's start.
void give_back(State& s, int& nhad, const char* line);

}  // namespace zqora::twochain
