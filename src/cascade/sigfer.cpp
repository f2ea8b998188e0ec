// Cross sections of the particle the intranuclear transport is moving, on
// the protons and neutrons of the current nucleus, split by channel: in
// direct mode at its own energy and momentum, in Fermi mode as majorants
// over the window of collision energies a nucleon of the Fermi sea can
// offer. Channels in mb go to NUCGE3, the totals in fm2, the factors of
// the majorants and the window to NUCGE2.
#include <algorithm>
#include <array>
#include <cmath>

#include "cascade/inmedium.h"
#include "cascade/nn_formulas.h"
#include "neutrino/neutrino.h"
#include "records/cmpisg.h"
#include "records/corinc.h"
#include "records/currpt.h"
#include "records/global.h"
#include "records/incpot.h"
#include "records/likncm.h"
#include "records/ncsfta.h"
#include "records/nucdat.h"
#include "records/nucflg.h"
#include "records/nucge.h"
#include "records/nucgeo.h"
#include "records/nucgii.h"
#include "records/nucpot.h"
#include "records/paprop.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "xsection/xsection.h"

namespace zqora {

namespace {

constexpr double kTiny = 5e-16;
constexpr double kRhoref = 0.085;       // reference density of the pion cross sections
constexpr double kClight = 2.99792458e23;  // fm/s
constexpr double kNucleonMin = 0.006746372528484383;
constexpr int kMaxWarnings = 20;

// Lowest kinetic energy of a direct-mode evaluation and of the Fermi window,
// by code (code 0 takes the entries of all others).
double eksgmn(int kp) {
  switch (kp) {
    case 1: case 2: case 8: case 9: return kNucleonMin;
    case 15: case 16: case 25: return 0.001;
    default: return 1e-05;
  }
}
// Nucleons and antinucleons share the floor of direct mode; other codes take 0.005 here, well
// above their direct-mode floors.
double ekfrmn(int kp) { return kp == 1 || kp == 2 || kp == 8 || kp == 9 ? kNucleonMin : 0.005; }

// The window of the current call and the high-momentum warning count.
SigferWindow win{0, 0, 0, 0};
// Written by fermi_window and read by the evaluators in Fermi mode only, so a direct call may
// leave an old value standing.
double fudunf = 1.0;
// Shared by the kaon and antikaon warnings, so together they stop at kMaxWarnings until
// sigfer_reset_warnings is called.
int iermsg = 0;
// Kept between calls: mesons renews it only when the top momentum reaches CMPISG.pmmpis and
// otherwise passes on the earlier value.
double algpla_top = 0.0;

// The arguments of one call, bundled for the evaluators. The density pointers are borrowed from
// the caller and read only when lrheff is false.
struct Call {
  int kp;
  double ekin, poo, m;
  bool lfermi;
  const double* rppipt;
  const double* rnpipt;
  int isfcls, isftrs;
  bool lrheff;
};

// Totals on a proton and on a neutron (mb).
struct Totals {
  double p = 0, n = 0;
};

// Inverts the relativistic energy-momentum relation; t must not be negative, which is why
// fermi_window clamps ekewll first.
double momentum_of(double t, double m) { return std::sqrt(t * (t + 2 * m)); }

void fermi_window(const Call& c) {
  Nucge2& g = NUCGE2;
  const Nucgeo& geo = NUCGEO;
  const int ipt = CURRPT.iptcur;
  const int k = geo.itncmx[ipt];
  const double mn = NUCDAT.amnucl[k], mn2 = NUCDAT.amnusq[k], m = c.m;
  // Kinetic energy on a nucleon at rest that gives the same squared invariant mass s, from s = m^2
  // + mn^2 + 2 mn (T + m).
  auto tlab = [&](double s) { return (s - m * m - mn2) / (2 * mn) - m; };
  g.ekewll = c.ekin + g.vprbim;
  g.pprwll = momentum_of(std::max(g.ekewll, 0.0), m);
  const double e = g.ekewll + geo.ekfbim[ipt] + mn + m;
  const double pf = geo.pfrbim[ipt];
  double t1 = 0.1111 * c.ekin, ppmin = 0.0;
  // A nucleon moving along with the particle gives the largest total momentum and so the lowest
  // collision energy; one moving against it gives the highest. Momenta 1.0 and 0.25 yield totals
  // of 1.25 and 0.75. A particle slower than pf can be balanced completely, so ppmin stays 0 and
  // the lower edge falls back to 0.1111 * ekin.
  if (g.pprwll > pf) {
    const double ppmax = g.pprwll + pf;
    t1 = std::max(std::min(tlab((e + ppmax) * (e - ppmax)), c.ekin), 0.1111 * c.ekin);
    ppmin = g.pprwll - pf;
  }
  // Applied before the momentum is formed, so energy and momentum of the lower edge belong
  // together.
  t1 = std::max(t1, ekfrmn(c.kp));
  win.pprmin = momentum_of(t1, m);
  win.ekemin = std::max(t1, kTiny);
  win.ekemax = tlab((e + ppmin) * (e - ppmin));
  win.pprmax = momentum_of(win.ekemax, m);
  // Extra margin that fades with energy: 1.2 up to ekemax = 2, then 1.05 at 8.
  fudunf = INCPOT.lunrnf ? 1 + 0.4 / std::max(win.ekemax, 2.0) : 1.0;
  const bool repulsive_edge = NUCPOT.vptbpr[NCSFTA.mrsfbn[ipt]] > 0;
  // With a positive potential at this bin the lower edge is extended to take in the particle's own
  // energy and momentum.
  if (repulsive_edge) {
    win.pprmin = std::min(win.pprmin, c.poo);
    win.ekemin = std::min(win.ekemin, c.ekin);
  }
  const int kprin = NUCGE3.kprin;
  if (kprin != 1 && kprin != 8) {
    g.fexnuc[1] = g.fexnuc[2] = 1.0;
    return;
  }
  double w = 1, v = 1;
  // A window from below 0.2 to above 0.3 takes the larger pair of factors. A window of 0.1 to 0.35
  // gives 1.4 and 1.3; with repulsive_edge the caps then make both 1.4.
  if (win.ekemin < 0.2 && win.ekemax > 0.3) w = 1.4, v = 1.3;
  else if (win.ekemin > 0.23 || win.ekemax > 0.25) w = 1.3, v = 1.2;
  if (repulsive_edge) w = std::min(1.4, 1.3 * w), v = std::min(1.4, 1.2 * v);
  g.fexnuc[1] = w * fudunf;
  g.fexnuc[2] = v * fudunf;
}

void direct_window(const Call& c) {
  NUCGE2.fexnuc[1] = NUCGE2.fexnuc[2] = 1.0;
  const double emin = eksgmn(c.kp);
  if (c.ekin < emin) {
    // Below the floor the evaluation point is set by the floor, not by the particle: emin if
    // ekecon is above kTiny, a tenth of it otherwise.
    win.ekemin = NUCGE2.ekecon > kTiny ? emin : 0.1 * emin;
    win.pprmin = momentum_of(win.ekemin, c.m);
  } else {
    win.ekemin = c.ekin;
    win.pprmin = c.poo;
  }
  // The window shrinks to a point, so evaluators may read either edge in direct mode.
  win.ekemax = win.ekemin;
  win.pprmax = win.pprmin;
}

// Has to run before dispatch, because each evaluator writes only the channels it knows and the
// others would keep the values of the previous particle.
void clear_channels() {
  Nucge3& g = NUCGE3;
  for (int i = 1; i <= 6; ++i) g.sigmpr[i] = g.sigmnu[i] = 0.0;
  for (int i = 1; i <= 4; ++i) g.sigsxp[i] = g.sigsxn[i] = 0.0;
  g.sigmdc = 0.0;
}

// --- Nucleons -----------------------------------------------------------------

Totals nucleons(const Call& c) {
  Nucge3& g = NUCGE3;
  const bool proton = c.kp == 1;
  const double phi = proton ? 40.0 : 14.0;
  const double tlo = proton ? 0.27966140397498 : 0.279648039999871;
  // Above tthr the inelastic channels are added; tlo lies 0.005 below it, so a window starting in
  // that gap is already handled by the last branch.
  const double tthr = proton ? 0.28466140397498 : 0.284648039999871;
  double like = 0, unlike = 0;
  // These references send a like-pair value to the target of the projectile's own kind, so the
  // branches below need not separate protons from neutrons.
  double& el_like = proton ? g.sigmpe() : g.sigmne();
  double& el_unlike = proton ? g.sigmne() : g.sigmpe();
  if (win.pprmax > phi) {
    // At high momentum the total and elastic values are read at the lower edge, and the inelastic
    // part is their difference.
    const double tp = shptot(c.kp, win.pprmin), tn = shntot(c.kp, win.pprmin);
    g.sigmpe() = shpela(c.kp, win.pprmin);
    g.sigmne() = shnela(c.kp, win.pprmin);
    g.sigmpi() = tp - g.sigmpe();
    g.sigmni() = tn - g.sigmne();
    like = proton ? tp : tn;
    unlike = proton ? tn : tp;
  } else if (c.lfermi && win.ekemin <= 0.04) {
    // Still in Fermi mode, both pairs are read at the lower edge. Under 0.02 the like pair takes a
    // third of the value that the unlike pair takes whole.
    const double beta = win.pprmin / (win.ekemin + c.m);
    like = el_like = win.ekemin < 0.02 ? nn_sigma_low(win.ekemin) / 3.0 : nn_like(beta);
    unlike = el_unlike = nn_sigma_low(win.ekemin);
  } else if (c.lfermi && win.ekemin < tlo) {
    const double blo = win.pprmin / (win.ekemin + c.m);
    like = nn_like(blo), unlike = nn_unlike(blo);
    // If the window reaches past tthr, the upper edge is tried too and the larger value of each
    // pair is kept.
    if (win.ekemax > tthr) {
      const double bhi = win.pprmax / (win.ekemax + c.m);
      like = std::max(like, nn_like(bhi));
      unlike = std::max(unlike, nn_unlike(bhi));
    }
  } else {
    // The remaining cases use the upper edge, which in direct mode is the particle's own point or
    // the raised floor.
    g.sigmpe() = sgnnim(c.kp, 1, win.ekemax, win.pprmax, 0.0, 0.0, false);
    g.sigmne() = sgnnim(c.kp, 8, win.ekemax, win.pprmax, 0.0, 0.0, false);
    if (win.ekemax > tthr) {
      g.sigmpi() = proton ? sppine(win.ekemax) : snpine(win.ekemax);
      g.sigmni() = proton ? spnine(win.ekemax) : snnine(win.ekemax);
    }
    const double tp = g.sigmpe() + g.sigmpi(), tn = g.sigmne() + g.sigmni();
    like = proton ? tp : tn;
    unlike = proton ? tn : tp;
  }
  like *= NUCGE2.fexnuc[1];
  unlike *= NUCGE2.fexnuc[2];
  // Like means the proton target for a proton but the neutron target for a neutron, so the order
  // is turned here.
  return proton ? Totals{like, unlike} : Totals{unlike, like};
}

Totals antinucleons(const Call& c) {
  Nucge3& g = NUCGE3;
  Nucge2& g2 = NUCGE2;
  // Replaces the factors of the window function. The margin grows towards low momentum: 1.1 at
  // pprmin = 0.3 and close to 1.2 near zero.
  const double f = c.lfermi ? 1 + 0.06 / (win.pprmin + 0.3) : 1.0;
  g2.fexnuc[1] = g2.fexnuc[2] = f;
  Totals t;
  double reaction = 0;
  sapnpn(c.kp, 1, win.pprmin, t.p, g.sigmpe(), reaction, g.sigmpc(), g.sigmpi(), g.sigmph());
  sapnpn(c.kp, 8, win.pprmin, t.n, g.sigmne(), reaction, g.sigmnc(), g.sigmni(), g.sigmnh());
  t.p *= g2.fexnuc[1];
  t.n *= g2.fexnuc[2];
  return t;
}

// --- Pions and photons -----------------------------------------------------------

// The Fermi-mode evaluation point of a pion or photon window.
struct MesonLimits {
  double fixed, low, small;  // 0.28, 0.15, 0.06 for pions
};

// Where to evaluate, and the margins to apply there: fabs for the absorption part, felc for
// everything else.
struct EvalPoint {
  double p, t, fabs, felc;
};

// The point chosen is the one in the window nearest to l.fixed: its upper edge if the window lies
// below, l.fixed itself if inside, its lower edge if above. With the pion limits, 0.2 to 0.35 is
// evaluated at 0.28 and 0.4 to 0.6 at 0.4. The cases depend on their order, narrowest first.
EvalPoint meson_point(const MesonLimits& l, double m) {
  if (win.pprmax <= l.low && win.pprmin <= l.small) return {win.pprmax, win.ekemax, win.pprmax / win.pprmin, 1.3};
  if (win.pprmax <= l.low) return {win.pprmax, win.ekemax, 2.0, 1.3};
  if (win.pprmax < l.fixed) return {win.pprmax, win.ekemax, 2.0, 1.15};
  if (win.pprmin <= l.fixed) return {l.fixed, std::sqrt(m * m + l.fixed * l.fixed) - m, 1.5, 1.15};
  return {win.pprmin, win.ekemin, 1.2, 1.5};
}

struct BinDensities {
  double p, n;
};

BinDensities bin_densities(const Call& c, int bin) {
  // Bins count from 1, but the caller's arrays from 0, hence the bin - 1 in the other branch.
  if (c.lrheff) return {NUCPOT.rhoeff(bin, 1), NUCPOT.rhoeff(bin, 2)};
  return {c.rppipt[bin - 1], c.rnpipt[bin - 1]};
}

using MediumXs = double (*)(int, int, double, double, double, double, double, double, double*, double, double,
                            bool);

Totals mesons(const Call& c, int code, MediumXs xs, const MesonLimits& l, bool top_inelastic) {
  Nucge3& g = NUCGE3;
  const int ipt = CURRPT.iptcur;
  const double ekfave = NUCGEO.ekfave[ipt];
  const double ekecon = NUCGE2.ekecon;
  Totals t;
  if (!c.lfermi) {
    const BinDensities a = bin_densities(c, c.isfcls), b = bin_densities(c, c.isftrs);
    // Direct mode uses the mean density of the two bins named in the call; Fermi mode takes bin 1
    // alone.
    const double rp = 0.5 * (a.p + b.p), rn = 0.5 * (a.n + b.n);
    const double ekf = NUCGEO.ekfimj(1, ipt);
    t.p = xs(code, 1, win.pprmin, win.ekemin, ekecon, rp, rn, kRhoref, g.sigmpr.data(), ekf, ekfave, false);
    t.n = xs(code, 8, win.pprmin, win.ekemin, ekecon, rp, rn, kRhoref, g.sigmnu.data(), ekf, ekfave, false);
    return t;
  }
  const BinDensities r = bin_densities(c, 1);
  const double ekf = NUCGEO.ekfbim[ipt];
  const EvalPoint e = meson_point(l, c.m);
  const double fabs = e.fabs * fudunf, felc = e.felc * fudunf;
  t.p = xs(code, 1, e.p, e.t, ekecon, r.p, r.n, kRhoref, g.sigmpr.data(), ekf, ekfave, true);
  t.n = xs(code, 8, e.p, e.t, ekecon, r.p, r.n, kRhoref, g.sigmnu.data(), ekf, ekfave, true);
  // Absorption and the rest carry separate margins. A total of 100 with 20 absorbed, fabs 2 and
  // felc 1.15 becomes 40 + 92 = 132. The channel entries themselves stay unscaled.
  t.p = fabs * g.sigmpa() + felc * (t.p - g.sigmpa());
  t.n = fabs * g.sigmna() + felc * (t.n - g.sigmna());
  // When the window reaches well above the evaluation point, the inelastic part is taken at the
  // top instead. Only the difference is added to the total, so the old sigmpi and sigmna-side
  // entries must be read before they are overwritten.
  if (top_inelastic && win.pprmax > e.p + 0.01 && win.pprmax > 0.22) {
    if (win.pprmax >= CMPISG.pmmpis) algpla_top = std::log(win.pprmax);
    const double sp = piinsg(code, 1, win.pprmax, algpla_top);
    t.p += felc * (sp - g.sigmpi());
    g.sigmpi() = sp;
    const double sn = piinsg(code, 8, win.pprmax, algpla_top);
    t.n += felc * (sn - g.sigmni());
    g.sigmni() = sn;
  }
  return t;
}

Totals pions(const Call& c) {
  // Codes 23 and 26 share the evaluation of code 23.
  const int code = c.kp == 13 || c.kp == 14 ? c.kp : 23;
  return mesons(c, code, pinusg, {0.28, 0.15, 0.06}, true);
}

Totals photon(const Call& c) {
  if (win.pprmin < 5e10) return {};
  const Totals t = mesons(c, 7, phnusg, {0.323, 0.215, 0.162}, false);
  clear_channels();
  return t;
}

// --- Kaons and antikaons ---------------------------------------------------------

void kaon_warning(int kp, double pmin, bool antikaon) {
  if (iermsg >= kMaxWarnings) return;
  ++iermsg;
  const char* text = antikaon ? " *** Kbar: P_min > 1.8 GeV/c: " : " *** Kaon: P_min > 1.5 GeV/c: ";
  // Unit 15 gets the message in either case, unit 11 only while GLOBAL.lzqora is false.
  if (!GLOBAL.lzqora) write_free(11, {text, kp, pmin});
  write_free(15, {text, kp, pmin});
}

// Channels of one target as the kaon models give them.
struct KaonChannels {
  double tot = 0, inel = 0, el = 0, cx = 0;
  std::array<double, 4> hyp{};  // sigsxp order: Sigma-, Sigma+ (charge exchange), Lambda, Sigma0
};

KaonChannels kaon_model(int code, int targ, double p, double t, bool antikaon) {
  KaonChannels k;
  if (!antikaon) {
    sgkaon(code, targ, p, t, k.tot, k.inel, k.el, k.cx);
    return k;
  }
  double ssigm = 0, ssigmc = 0, ssigm0 = 0, slambd = 0;
  sgkbar(code, targ, p, t, k.tot, k.inel, k.el, k.cx, ssigm, ssigmc, ssigm0, slambd);
  // sgkbar hands back Sigma0 before Lambda, while the stored order has Lambda first, so the last
  // two change places.
  k.hyp = {ssigm, ssigmc, slambd, ssigm0};
  return k;
}

KaonChannels kaon_tables(int code, int targ, double p) {
  KaonChannels k;
  k.tot = targ == 1 ? shptot(code, p) : shntot(code, p);
  k.el = targ == 1 ? shpela(code, p) : shnela(code, p);
  // The tables give total and elastic only, so exchange and hyperon channels remain zero and their
  // share is contained in inel.
  k.inel = k.tot - k.el;
  return k;
}

void store(int targ, const KaonChannels& k) {
  Nucge3& g = NUCGE3;
  auto& ch = targ == 1 ? g.sigmpr : g.sigmnu;
  auto& sx = targ == 1 ? g.sigsxp : g.sigsxn;
  ch[1] = k.el, ch[2] = k.cx, ch[3] = k.inel;
  for (int i = 0; i < 4; ++i) sx[i + 1] = k.hyp[i];
}

// Direct mode above the partial-wave limit: the models at the limit, the
// totals and elastics of the tables at the true momentum, the exchange
// channels scaled by the invariant-mass ratio.
KaonChannels kaon_direct(const Call& c, int targ, double limit, bool antikaon) {
  if (win.pprmin < limit) return kaon_model(c.kp, targ, win.pprmin, win.ekemin, antikaon);
  // Just under the limit, so that the models are still evaluated inside their range.
  const double pl = antikaon ? 1.7999 : 1.4999;
  const double tl = std::sqrt(c.m * c.m + pl * pl) - c.m;
  KaonChannels k = kaon_model(c.kp, targ, pl, tl, antikaon);
  const KaonChannels tab = kaon_tables(c.kp, targ, win.pprmin);
  const double mn = PAPROP.am[targ];
  auto s_of = [&](double t) { return (c.m + mn) * (c.m + mn) + 2 * mn * t; };
  // Both energies are turned into squared invariant masses; above the limit s is larger than at
  // pl, so f is below 1 and the exchange channels fall with energy.
  const double f = std::sqrt(s_of(tl) / s_of(win.ekemin));
  k.tot = tab.tot, k.el = tab.el;
  k.cx *= f;
  // Inelastic is what remains after the scaled channels, so that all of them add up to the table
  // total. With total 20, elastic 4, exchange 1 and hyperons summing to 2, it ends at 13.
  k.inel = k.tot - k.el - k.cx;
  for (double& h : k.hyp) {
    h *= f;
    k.inel -= h;
  }
  return k;
}

Totals kaons(const Call& c, bool antikaon) {
  const double limit = antikaon ? 1.8 : 1.5;
  KaonChannels kp, kn;
  if (!c.lfermi) {
    if (win.pprmin >= limit) kaon_warning(c.kp, win.pprmin, antikaon);
    kp = kaon_direct(c, 1, limit, antikaon);
    kn = kaon_direct(c, 8, limit, antikaon);
  } else if (!antikaon) {
    // Kaons are evaluated at the top of the Fermi window, antikaons further down at its lower
    // edge.
    if (win.pprmax > limit) {
      kp = kaon_tables(c.kp, 1, win.pprmax), kn = kaon_tables(c.kp, 8, win.pprmax);
    } else {
      kp = kaon_model(c.kp, 1, win.pprmax, win.ekemax, false);
      kn = kaon_model(c.kp, 8, win.pprmax, win.ekemax, false);
      // For code 24 on protons a slow lower edge is compared as well, and the set with the larger
      // total replaces the whole set, so channels and total stay from one energy.
      if (c.kp == 24 && win.pprmin < 0.15) {
        const KaonChannels low = kaon_model(24, 1, win.pprmin, win.ekemin, false);
        if (low.tot > kp.tot) kp = low;
      }
    }
  } else if (win.pprmin > limit) {
    kp = kaon_tables(c.kp, 1, win.pprmin), kn = kaon_tables(c.kp, 8, win.pprmin);
  } else {
    kp = kaon_model(c.kp, 1, win.pprmin, win.ekemin, true);
    kn = kaon_model(c.kp, 8, win.pprmin, win.ekemin, true);
  }
  // Stored before the margin is applied: the channels stay unscaled, while the returned totals
  // carry f.
  store(1, kp);
  store(8, kn);
  double f = 1.0;
  if (c.lfermi && !antikaon) f = 1.2 * fudunf;
  if (c.lfermi && antikaon) {
    const double p = win.pprmin;
    // The margin depends on the lower edge: 1.2 at 0.2, 1.5 at 0.3, 2.0 at 0.6, and 1.2 again
    // above 1.5, each times fudunf.
    f = fudunf * (p < 0.25 || p > 1.5 ? 1.2 : (p > 0.45 && p < 0.75 ? 2.0 : 1.5));
  }
  Nucge3& g = NUCGE3;
  if (antikaon) {
    g.sigmps() = g.sigsxp[1] + g.sigsxp[2] + g.sigsxp[3] + g.sigsxp[4];
    g.sigmns() = g.sigsxn[1] + g.sigsxn[2] + g.sigsxn[3] + g.sigsxn[4];
  }
  return {kp.tot * f, kn.tot * f};
}

// --- Leptons, vector mesons, decay only ------------------------------------------

Totals charged_lepton(const Call& c) {
  bool below = false;
  liknst(c.kp, 1, 1, win.ekemax, win.pprmax, true, below);
  // Leaves with zero totals and with the channels as sigfer cleared them.
  if (below) return {};
  double sigma = 10.0 * xslept(LIKNCM.q2mxlk);
  if (c.lfermi) {
    // Ratio of the velocities at the upper and lower edge, since p / E is the velocity. It is
    // squared as a margin for the slow end and is 1 for a window without width.
    const double r = (c.m + win.ekemin) / win.pprmin * (win.pprmax / (c.m + win.ekemax));
    sigma *= 1.1 * r * r;
  }
  NUCGE3.sigmpe() = sigma;
  return {sigma, 0.0};
}

// Decay rate per unit length (1/fm); 2e15, the decay-only value, where the
// life or the momentum vanishes.
double decay_rate(const Call& c) {
  const double tau = PAPROP.tmnlf[c.kp];
  // In Fermi mode the momentum inside the well is used, since the window's edges describe
  // collisions and not the particle's flight.
  const double p = c.lfermi ? NUCGE2.pprwll : win.pprmin;
  if (tau <= 1e-30 || p <= 1e-30) return 2e15;
  const double f = c.lfermi ? 1.5 : 1.0;
  // Mass over momentum times life and light speed is the inverse of the mean decay length; for p
  // equal to the mass it is 1 / (tau * kClight).
  return f * PAPROP.am[c.kp] / (p * tau * kClight);
}

Totals vector_meson(const Call& c) {
  const double f = c.lfermi ? 1.2 * fudunf : 1.0;
  NUCGE2.fexnuc[1] = NUCGE2.fexnuc[2] = f;
  const Corinc& r = CORINC;
  Nucge3& g = NUCGE3;
  g.sigmpi() = f * r.sivmdp;
  g.sigmni() = f * r.sivmdn;
  // Elastic is total minus inelastic. These channels already contain f, so they add up to the
  // returned totals, unlike those of mesons and kaons.
  g.sigmpe() = f * (r.stvmdp - r.sivmdp);
  g.sigmne() = f * (r.stvmdn - r.sivmdn);
  g.sigmdc = NUCGII.nuscin[CURRPT.iptcur] < 1 ? 0.0 : decay_rate(c);
  return {f * r.stvmdp, f * r.stvmdn};
}

Totals decay_only(const Call& c) {
  const double f = c.lfermi ? 1.2 * fudunf : 1.0;
  NUCGE2.fexnuc[1] = NUCGE2.fexnuc[2] = f;
  // The returned totals are zero, so sigmdc alone carries the result.
  NUCGE3.sigmdc = NUCFLG.lrsrei ? decay_rate(c) : 2e15;
  return {};
}

[[noreturn]] void refuse(int kp) {
  static constexpr const char* kReason[7] = {"SIGFER-ALPHA", "SIGFER-3-HE", "SIGFER-TRITON", "SIGFER-DEUTERON",
                                             "SIGFER-ION",   "SIGFER-OPTICAL-PHOTON", ""};
  clear_channels();
  NUCGE2.sigmap = NUCGE2.sigman = 0.0;
  // Codes -6 to -1 map to entries 0 to 5, so -6 reports ALPHA and -3 DEUTERON. Other codes get the
  // general text.
  zqabrt("SIGFER", kp >= -6 && kp <= -1 ? kReason[kp + 6] : "SIGFER-KP");
}

Totals dispatch(const Call& c) {
  switch (c.kp) {
    case 1: case 8: return nucleons(c);
    case 2: case 9: return antinucleons(c);
    case 13: case 14: case 23: case 26: return pions(c);
    case 15: case 24: return kaons(c, false);
    case 16: case 25: return kaons(c, true);
    case 3: case 4: case 10: case 11: return charged_lepton(c);
    case 7: return photon(c);
    case 30: return vector_meson(c);
    case 0: return decay_only(c);
    default: return {};  // no collisions
  }
}

}  // namespace

void sigfer(int kp, double ekin, double poo, bool lfermi, const double* rppipt, const double* rnpipt, int isfcls,
            int isftrs, bool lrheff, bool /*lbchck*/) {
  // Must come before the mass lookup, which uses kp as an index.
  if (kp < 0 || kp > 64) refuse(kp);
  const Call c{kp, ekin, poo, PAPROP.am[kp], lfermi, rppipt, rnpipt, isfcls, isftrs, lrheff};
  // The window comes first because the evaluators read win and the factors it leaves in NUCGE2.
  if (lfermi) fermi_window(c);
  else direct_window(c);
  clear_channels();
  const Totals t = dispatch(c);
  // Done after dispatch so that it overrides the decay rate whichever evaluator set it.
  if (NUCFLG.lftcac) NUCGE3.sigmdc = 0.0;
  // One fm2 is 10 mb, so a total of 40 mb is stored as 4.
  NUCGE2.sigmap = 0.1 * t.p;
  NUCGE2.sigman = 0.1 * t.n;
}

// Returns a copy of the window of the latest sigfer call; before the first call all its values are
// zero.
SigferWindow sigfer_window() { return win; }

void sigfer_reset_warnings() { iermsg = 0; }

}  // namespace zqora
