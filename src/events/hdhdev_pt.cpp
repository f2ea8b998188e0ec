// The two-chain event, third stage: the relative transverse momentum of
// the chain pair (from the soft sampler, a hard scattering or a sampled
// momentum transfer), the reflections of the event and of each chain, the
// boost of each chain and the momenta of its ends that fix its axis.
#include <algorithm>
#include <cmath>

#include "chain/chain.h"
#include "chain/fragment.h"
#include "chain/lowmass.h"
#include "events/hdhdev_state.h"
#include "records/chncmm.h"
#include "records/inpdat.h"
#include "records/part.h"
#include "runtime/abort.h"
#include "runtime/random.h"
#include "runtime/variates.h"

namespace zqora::twochain {

namespace {

// Backward results of the sampler resampled before the event is reflected instead.
constexpr int kMaxForwardTrials = 1000;
// Trials of the momentum-transfer sampler before the event is given back.
constexpr long kMaxTransferTrials = 100000;

// The option digits of iptsrl.
void unpack_options(State& s) {
  const int w = INPDAT.iptsrl;
  // A negative iptsrl leaves iptflg negative, since integer division truncates towards zero: -107
  // gives -7. sampler_arguments takes such values in its first branch.
  s.iptflg = w - 100 * (w / 100);
  s.lptflg = digit_of(w, 3);
  s.mptflg = digit_of(w, 4);
  s.nptflg = digit_of(w, 5);
  s.ie3flg = digit_of(w, 7);
  if (s.nptflg < 2) return;
  for (int k = 1; k <= 2; ++k) {
    // The two end energies add up to ech[k] and differ by pch[k]. They are filled only for nptflg
    // of 2 or more, the case in which end_momenta reads them.
    s.pend[k][1] = 0.5 * s.xpof(k) * s.umo;
    s.pend[k][2] = 0.5 * s.xtof(k) * s.umo;
  }
}

// The low-mass weight of the chain pair.
double low_mass_weight(State& s) {
  const Chncmm& c = CHNCMM;
  if (!c.llwmjv) {
    s.ilwch[1] = s.ilwch[2] = 0;
    return 1.0;
  }
  // The hundreds digit picks the weighting rule: 523 gives 5.
  const int mlwmjv = c.ilwmjv / 100 % 10;
  for (int k = 1; k <= 2; ++k) {
    // Class 2 is a chain already replaced by a hadron, 1 a low-mass chain, -1 an ordinary one; the
    // nine pairs of these classes are covered below.
    if (s.nnchn[k] != 0) s.ilwch[k] = 2;
    else s.ilwch[k] = llwchn(s.iqbj[k][1], s.iqbj[k][2], s.iqbj[k][3], s.iqbj[k][4], s.amchn[k]) ? 1 : -1;
  }
  if (mlwmjv < 1) return 1.0;
  const double w = INPDAT.w3sorl;
  // Digits 5 to 8 repeat the mixed-pair rules of 1 to 4 and also weight pairs with a class 2
  // chain. With w = 0.25 and digit 6, a light and an ordinary chain get 0.5.
  const int m4 = mlwmjv % 4;
  const double rule = m4 == 1 ? w : (m4 == 2 || m4 == 3) ? std::sqrt(w) : 1.0;
  const int a = s.ilwch[1], b = s.ilwch[2];
  const bool high = mlwmjv >= 5;
  if (a == 1 && b == 1) return w;
  if ((a == 1 && b == -1) || (a == -1 && b == 1)) return rule;
  if (a == -1 && b == -1) return 1.0;
  if ((a == 1 && b == 2) || (a == 2 && b == 1) || (a == 2 && b == 2)) return high ? w : 1.0;
  if ((a == -1 && b == 2) || (a == 2 && b == -1)) return high ? rule : 1.0;
  zqabrt("HDHDEV", "INVALID ILWCH1/ILWCH2");
}

// The energy damping of the weight.
double damped_weight(const State& s, double w) {
  const double y3 = INPDAT.y3sorl;
  // Working on q = 1/w - 1 moves the weight smoothly towards 1 as q is damped: w = 0.5 gives q =
  // 1, and a damping factor of 0.5 then yields 1/1.5 = 0.67.
  double q = 1.0 / w - 1.0;
  const auto damp = [&](double y) { return std::exp(-(s.umo - y) * (s.umo - y) / (2.0 * y * y)); };
  if (y3 > 5e-16) return s.umo > y3 ? 1.0 / (1.0 + q * damp(y3)) : w;
  if (y3 >= -5e-16) return w;
  double y = std::fabs(y3);
  // A magnitude of 1000 or more selects the sum of the chain masses instead of twice the smaller
  // one: -1004 means scale 4 with the sum, -4 scale 4 with the smaller mass.
  const bool sum = y >= 1000.0;
  if (sum) y -= 1000.0;
  if (y < s.umo) q *= damp(y);
  if (sum) return 1.0 / (1.0 + q * (s.amchn[1] + s.amchn[2]) / s.umo);
  return 1.0 / (1.0 + 2.0 * q * std::min(s.amchn[1], s.amchn[2]) / s.umo);
}

// The arguments of the soft sampler.
struct Sampler {
  double ampt = 0, eptsam = 0, ptmax = 0;
  int ichpt = 0, jptsrl = 0;
};

// The mass amhad of chain k: its mass when a hadron, else the largest (or the
// smallest) of its candidate masses.
double amhad(const State& s, int k, bool largest) {
  // examine stores the candidate masses only for a chain it leaves unreplaced, so for a hadron
  // they may be left from an earlier attempt.
  if (s.nnchn[k] != 0) return s.amchn[k];
  return largest ? std::max({s.amhdc1[k], s.amhdc2[k], s.amhdc3[k]})
                 : std::min({s.amhdc1[k], s.amhdc2[k], s.amhdc3[k]});
}

double chain_energy(const State& s, int k) { return s.ech[k]; }

// The table of the sampler's arguments by iptflg.
Sampler sampler_arguments(const State& s) {
  Sampler a;
  const int f = s.iptflg;
  const int lighter = s.amchn[1] > s.amchn[2] ? 2 : 1;  // equal masses: chain 2 the lighter
  const int heavier = 3 - lighter;
  const double p1 = std::fabs(s.pch[1]);
  const auto by_amhad = [&](bool largest_cand, bool take_larger) {
    const double h1 = amhad(s, 1, largest_cand), h2 = amhad(s, 2, largest_cand);
    // On a tie both names point to chain 2.
    const int larger = h1 > h2 ? 1 : 2, smaller = h1 < h2 ? 1 : 2;
    a.ichpt = take_larger ? larger : smaller;
    a.ampt = take_larger ? std::max(h1, h2) : std::min(h1, h2);
    // The energy is rebuilt from the candidate mass, because ech belongs to amchn.
    a.eptsam = std::sqrt(a.ampt * a.ampt + p1 * p1);
    a.ptmax = p1;
  };
  const auto kinetic = [&](int k) {
    a.ichpt = k;
    a.ampt = s.amchn[k];
    a.eptsam = chain_energy(s, k);
    // Here the limit is mass minus energy, not a momentum as in by_amhad.
    a.ptmax = a.ampt - a.eptsam;
  };
  a.jptsrl = f % 10;
  if (f <= 2) {
    const Part& p = PART;
    a.ampt = s.ech[1] > 2.0 * p.am[1] ? p.am[1] : std::min(s.amchn[1], s.amchn[2]);
    a.ichpt = lighter;
    a.eptsam = s.ech[1];
    a.ptmax = 1e30;
    // The absolute value keeps the digit non-negative for negative iptflg.
    a.jptsrl = std::abs(f) % 10;
  } else if (f <= 10) {
    // The whole of f is passed on, so 10 stays 10 instead of becoming 0 as its last digit would.
    a.ampt = 0.0, a.ichpt = 0, a.eptsam = a.ptmax = p1, a.jptsrl = f;
  } else if (f <= 20) {
    kinetic(heavier);
    // This must follow kinetic, which sets ichpt to the heavier chain; mass and energy stay those
    // of the heavier one while slope looks at the lighter.
    a.ichpt = lighter;
  } else if (f <= 30) {
    by_amhad(true, true);
  } else if (f <= 40) {
    kinetic(lighter);
  } else if (f <= 50) {
    by_amhad(false, false);
  } else if (f <= 60) {
    by_amhad(false, true);
  } else if (f <= 70) {
    kinetic(s.nnchn[heavier] != 0 ? heavier : lighter);
  } else if (f <= 80) {
    a.ichpt = lighter;
    a.ampt = std::max({s.amchn[lighter], amhad(s, 1, false), amhad(s, 2, false)});
    a.eptsam = std::sqrt(a.ampt * a.ampt + p1 * p1);
    a.ptmax = p1;
  } else {
    zqabrt("HDHDEV", "UNKNOWN IPTFLG OPTION");
  }
  return a;
}

// The slope and the tail of the sampler.
void slope(const State& s, const Sampler& a, double& b3ptsa, double& e3ptsa) {
  const Inpdat& d = INPDAT;
  double c3 = std::fabs(d.c3sorl);
  // A negative c3sorl asks for a slope scaled by ampt over the mass of chain ichpt. A vanishing
  // ampt, as for iptflg 3 to 10, skips the scaling, which would otherwise wipe out the slope.
  if (!(d.c3sorl > 0.0 || a.ampt < 5e-16)) {
    const int k = a.ichpt == 1 ? 1 : 2;
    const double m = s.nnchn[k] != 0 ? s.amchn[k] : std::min({s.amhdc1[k], s.amhdc2[k], s.amhdc3[k]});
    c3 = c3 * a.ampt / m;
  }
  if (d.z3sorl < -5e-16) {
    const double z = std::fabs(d.z3sorl);
    // The added term is z(1 - 4m/umo) for the smaller mass m, changing sign at m = umo/4: z = 2, m
    // = 1 and umo = 10 add 1.2.
    if (z < 1000.0) c3 += z - 4.0 * z * std::min(s.amchn[1], s.amchn[2]) / s.umo;
    else c3 += (z - 1000.0) - 2.0 * (z - 1000.0) * (s.amchn[1] + s.amchn[2]) / s.umo;
  }
  b3ptsa = c3 * s.w3ptsa * d.b3sorl;
  e3ptsa = s.ie3flg == 2 ? 0.0 : d.e3sorl < 0.0 ? d.e3sorl : c3 * c3 * d.e3sorl;
  if (std::fabs(d.f3sorl - 1.0) <= 2e-15) return;
  // Three or more filled end slots mean that at least one end holds a pair. If just one chain is
  // of this kind, f3sorl applies in half the cases.
  const bool pair1 = s.iqchn[1] >= 3, pair2 = s.iqchn[2] >= 3;
  if (pair1 && pair2) b3ptsa *= d.f3sorl;
  else if ((pair1 || pair2) && zqrndm() < 0.5) b3ptsa *= d.f3sorl;
}

// 10 (and 11). The reflections of a backward result by the rule mptcur.
void reflect(State& s, int mptcur) {
  if (s.plngtd >= 0.0) return;
  if (mptcur == 2) {
    // Turning the hadrons inside their chains as well as the whole event reverses the chain
    // momenta but keeps the orientation within the chains.
    s.lch1rf = s.lch2rf = true;
    s.ltrncm = !s.ltrncm;
    return;
  }
  if (mptcur != 3 && mptcur != 4) return;
  s.ltrncm = !s.ltrncm;
  // Under rule 4 a light chain is turned more often: mass 2 at umo = 10 gives probability 0.8. The
  // turn offsets the event's own reflection.
  const double r1 = mptcur == 4 ? (s.umo - s.amchn[1]) / s.umo : 0.5;
  const double r2 = mptcur == 4 ? (s.umo - s.amchn[2]) / s.umo : 0.5;
  if (zqrndm() < r1) s.lch1rf = true;
  if (zqrndm() < r2) s.lch2rf = true;
}

// The soft sampler or a hard scattering.
void soft_or_hard(State& s, double& sfe, double& cfe) {
  const Sampler a = sampler_arguments(s);
  double b3ptsa = 0, e3ptsa = 0;
  slope(s, a, b3ptsa, e3ptsa);
  const Hrsccm& h = HRSCCM;
  const double p1 = std::fabs(s.pch[1]);
  // These starting values select the soft branch when hard scattering is off, without drawing a
  // random number.
  double prohrd = 0.0, r = 1.0;
  if (h.ifhrsc != 0) {
    prohrd = prhrsc(b3ptsa, p1, a.ampt, s.amchn[1], s.amchn[2], s.umo);
    r = zqrndm();
  }
  int mptcur = s.mptflg;
  if (r < prohrd) {
    const double chscsq = (h.pahrsc / p1) * (h.pahrsc / p1);
    const double snt2sq = s2scrh(chscsq);
    // snt2sq acts as the squared sine of half the angle: 0.25 gives 0.5 p1 along the axis and 0.87
    // p1 across it.
    s.plngtd = (1.0 - 2.0 * snt2sq) * p1;
    s.hps = 2.0 * p1 * std::sqrt(snt2sq * (1.0 - snt2sq));
    mptcur = h.ifhrsc % 100 / 10;
    // reflect ignores rules 0 and 1, so the event is turned here and not a second time.
    if (mptcur < 2 && s.plngtd < 0.0) {
      s.ltrncm = !s.ltrncm;
      s.lch1rf = s.lch2rf = false;
    }
    s.lhrdsc = true;
  } else {
    for (int n = 0;; ++n) {
      double ptmin = 0.0, ptmax = a.ptmax;
      s.hps = ptintr(b3ptsa, e3ptsa, a.ampt, a.eptsam, ptmin, ptmax, s.plngtd, a.jptsrl);
      if (s.mptflg != 1 || s.plngtd >= 0.0) break;
      if (n + 1 >= kMaxForwardTrials) {
        // The last backward result is kept and handled by rule 2.
        mptcur = 2;
        break;
      }
    }
    s.lhrdsc = false;
  }
  reflect(s, mptcur);
  sfecfe(sfe, cfe);
}

// The momentum-transfer method; false when its trials run out.
bool momentum_transfer(State& s, double& sfe, double& cfe) {
  if (HRSCCM.ifhrsc >= 1) zqabrt("HDHDEV", "IFHRSC>0&&ITCHSRL>0 NOT YET IMPLEMENTED");
  const Inpdat& d = INPDAT;
  const double pp1 = std::fabs(s.pch[1]);
  // The transfer is measured from the projectile to whichever chain moves forward.
  const int fw = s.pch[1] > 0.0 ? 1 : 2;
  const double afrw = s.amchn[fw], efrw = s.ech[fw];
  const double dlttmx = 4.0 * s.pp0cms * pp1;
  const double ttmin = s.amprsq + afrw * afrw - 2.0 * (efrw * s.eprcms - s.pp0cms * pp1);
  const double l = std::log(s.umo * s.umo / (s.amchn[1] * s.amchn[2]));
  const double bslope = (2.0 * d.bpchvx * l + d.b0chvx) * s.w3ptsa;
  const double ccurva = (2.0 * d.cpchvx * l + d.c0chvx) * s.w3ptsa * s.w3ptsa;
  const double c0 = 1.0, c2 = 2.0 * ccurva / (bslope * bslope), c4 = 6.0 * c2 * c2 / 4.0;
  // Beyond this limit the exponential is below 1e-30 and is taken as zero.
  const double hlp = bslope * dlttmx < 69.07755278982137 ? std::exp(-bslope * dlttmx) : 0.0;
  double r = zqrndm(), t = 0.0;
  bool found = false;
  for (long n = 0; n < kMaxTransferTrials && !found; ++n) {
    const double u = r * (c0 + c2 + c4);
    double rn[5];
    if (u < c0) {
      // Inverting the truncated exponential gives t between 0 and dlttmx, so this branch needs no
      // rejection.
      t = -std::log(1.0 - (u / c0) * (1.0 - hlp)) / bslope;
      found = true;
      break;
    }
    const bool three = u < c0 + c2;
    // The remainder of u within its branch is again uniform and serves as the next r after a
    // rejection: c2 = 0.2 and u = 1.05 give 0.25.
    const double rp = three ? (u - c0) / c2 : (u - c0 - c2) / c4;
    const int m = three ? 3 : 5;
    zqrnlp(rn, m);
    double prod = 1.0;
    for (int i = 0; i < m; ++i) prod *= 1.0 - rn[i];
    t = -std::log(prod) / bslope;
    if (t >= -ttmin && t <= dlttmx - ttmin) {
      // The shift makes t the distance from the forward limit, as in the first branch.
      t += ttmin;
      found = true;
    } else {
      r = rp;
    }
  }
  if (!found) return false;
  const double omcsth = t / (2.0 * s.pp0cms * pp1);
  // With omcsth = 1 - cos, the sine is sqrt(omcsth(2 - omcsth)); the clamp catches values outside
  // the physical range.
  s.hps = pp1 * std::sqrt(std::max(omcsth * (2.0 - omcsth), 0.0));
  s.plngtd = pp1 * (1.0 - omcsth);
  s.lhrdsc = false;
  if (s.plngtd < 0.0) reflect(s, s.mptflg < 3 ? 2 : s.mptflg);
  sfecfe(sfe, cfe);
  return true;
}

// The kick, reduced until both chains keep a real longitudinal momentum.
void kick(State& s, double sfe, double cfe) {
  s.ptx[1] = s.hps * cfe, s.pty[1] = s.hps * sfe;
  // The fine step keeps a hard kick just under the limit, while a soft one drops by quarters: 1.2
  // against a momentum of 1 becomes 0.9.
  const double f = s.lhrdsc ? 0.999 : 0.75;
  const auto too_large = [&] {
    return s.pch[1] * s.pch[1] - s.hps * s.hps <= 0.0 || s.pch[2] * s.pch[2] - s.hps * s.hps <= 0.0;
  };
  while (s.hps > 5e-16 && too_large()) s.hps *= f, s.ptx[1] *= f, s.pty[1] *= f;
  // Chain 2 is set after the reduction, so the transverse momenta still cancel.
  s.ptx[2] = -s.ptx[1], s.pty[2] = -s.pty[1];
  for (int k = 1; k <= 2; ++k) {
    const double pl2 = s.pch[k] * s.pch[k] - s.hps * s.hps;
    const double pl = pl2 > 0.0 ? std::sqrt(pl2) : 0.0;
    // The sign is that of the unkicked chain; a backward result lives on only in the reflection
    // flags. The size of the momentum is unchanged, so gamch stays valid.
    s.ptz[k] = s.etch[k] >= 0.0 ? pl : -pl;
    s.etchx[k] = s.ptx[k] / s.amchn[k];
    s.etchy[k] = s.pty[k] / s.amchn[k];
    s.etchz[k] = s.ptz[k] / s.amchn[k];
  }
}

// The end momenta of each chain.
void end_momenta(State& s) {
  for (int k = 1; k <= 2; ++k) {
    const double px = s.ptx[k], py = s.pty[k], pz = s.ptz[k];
    if (s.nptflg <= 1) {
      for (int e = 1; e <= 2; ++e) s.pndx[k][e] = 0.5 * px, s.pndy[k][e] = 0.5 * py, s.pndz[k][e] = 0.5 * pz;
      continue;
    }
    const double e1 = s.pend[k][1], e2 = s.pend[k][2], p = s.pch[k];
    if (s.nptflg == 3) {
      // Option 3 crosses the transverse shares between the ends: energies 3 and 1 with p = 2 give
      // the first end 0.5 px but 1.5 pz.
      s.pndx[k][1] = px * e2 / p, s.pndy[k][1] = py * e2 / p, s.pndz[k][1] = pz * e1 / p;
      s.pndx[k][2] = px * e1 / p, s.pndy[k][2] = py * e1 / p, s.pndz[k][2] = pz * e2 / p;
    } else {
      s.pndx[k][1] = px * e1 / p, s.pndy[k][1] = py * e1 / p, s.pndz[k][1] = pz * e1 / p;
      s.pndx[k][2] = px * e2 / p, s.pndy[k][2] = py * e2 / p, s.pndz[k][2] = pz * e2 / p;
    }
  }
}

}  // namespace

// Needs the masses and momenta left by sample_chains. The weight must precede the sampling, which
// scales its slope by w3ptsa, and the kick must precede the end momenta, which split its result.
Next chain_pair_pt(State& s, int& nhad) {
  unpack_options(s);
  s.w3ptsa = damped_weight(s, low_mass_weight(s));
  const int method = INPDAT.itchvx;
  if (method == 2) zqstop_error(" STOP:HDHDEV-ITCHQW-OPTION-NOT-YET-IMPLEMENTED");
  if (method > 2) zqstop_error(" STOP:HDHDEV-UNKNOWN-ITCHQW-OPTION");
  double sfe = 0, cfe = 1;
  if (method < 1) {
    if (s.lptflg != 0) zqstop_error(" STOP:HDHDEV-ORIGINAL-PARTON-PT-NOT-YET-IMPLEMENTED");
    soft_or_hard(s, sfe, cfe);
  } else if (!momentum_transfer(s, sfe, cfe)) {
    give_back(s, nhad, " *** Hdhdev: no two-chain configuration found: resampling! ****");
    return Next::give_back;
  }
  kick(s, sfe, cfe);
  end_momenta(s);
  return Next::go_on;
}

}  // namespace zqora::twochain
