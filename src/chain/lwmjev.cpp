// The hadrons of a low-mass chain: one break-up of the chain's type taken
// from the catalogue in proportion to its phase-space weight at the chain
// mass, resonance masses within their mass-point bins, N-body momenta, a
// transverse-momentum acceptance, and rules that keep the leading quarks at
// their own chain ends. The chain axis is z; the end of jqrk1 points to +z.
#include <algorithm>
#include <cmath>

#include "chain/fragment.h"
#include "chain/lowmass.h"
#include "deexcite/explod.h"
#include "records/chncmm.h"
#include "records/cphspc.h"
#include "records/finpar.h"
#include "records/inpdat.h"
#include "records/part.h"
#include "runtime/abort.h"
#include "runtime/numerics.h"
#include "runtime/random.h"
#include "runtime/units.h"

namespace zqora {

namespace {

constexpr int kMaxOpen = 15000;      // open break-ups of one chain
constexpr int kMaxTwoBody = 2000;    // open two-hadron break-ups of one chain
constexpr long kMaxAttempts = 100000;  // choices and redraws of one chain
constexpr int kMaxHadrons = 8;
constexpr double kAtan4 = 1.3258176636680326;

// The chain after the conjugation, and its parameters for this call.
struct Chain {
  int iq1 = 0, iq2 = 0, iq3 = 0, iq4 = 0;
  bool lchcon = false, lzrfl0 = false;
  int type = 0, ibachn = 0;
  double sqrts = 0, b3 = 0, e3ptsa = 0;
  bool lpkfrw = false, lrffrw = false;
};

// The open break-ups and their weights.
struct Open {
  int nbrkup = 0, n2brup = 0;
  double tpbrup = 0, t2pbru = 0, t2prel = 0;
  bool l2bdpr = false;
  int icbrup[kMaxOpen + 1];
  double prbrup[kMaxOpen + 1];
  double phsprl[kMaxTwoBody + 1];
};
Open open_list;

// The configuration being tried.
struct Config {
  int ic = 0, entry = 0, n = 0;
  int lp[kMaxHadrons], lm[kMaxHadrons], kp[kMaxHadrons];
  double am[kMaxHadrons], et[kMaxHadrons], px[kMaxHadrons], py[kMaxHadrons], pz[kMaxHadrons];
  double totmas = 0;
  bool lppcrn = false, lzrflc = false;
  bool rotate = false;
  double cosph = 1, sinph = 0, costh = 1, sinth = 0;
};

LwmjevTrace trace_;

[[noreturn]] void fail(const char* reason) { zqabrt("LWMJEV", reason); }

void check_ends(const Chain& c) {
  const int q1 = c.iq1, q2 = c.iq2, q3 = c.iq3, q4 = c.iq4;
  if (q1 * q2 == 0 && q3 * q4 != 0) fail("IQ1*IQ2=0 && IQ3*IQ4!=0");
  if (q3 == 0 && q4 == 0) {
    if (q2 > 0) fail("IQ2>0 && IQ3,IQ4=0");
    if (q1 < 0) fail("IQ1<0 && IQ3,IQ4=0");
  }
  if (q3 != 0 && q4 != 0) {
    if (q3 * q1 > 0) fail("IQRK3*IQRK1 > 0");
    if (q1 * q2 < 0) fail("IQRK1*IQRK2 < 0");
    if (q3 * q4 < 0) fail("IQRK3*IQRK4 < 0");
  } else if (q3 != 0) {
    if (q3 * q1 < 0) fail("IQRK3*IQRK1 < 0");
    if (q3 * q2 < 0) fail("IQRK3*IQRK2 < 0");
  } else {
    if (q1 * q2 > 0) fail("IQRK1*IQRK2 > 0");
    if (q4 != 0) fail("IQRK3=0 && IQRK4!=0");
  }
}

// The baryon number, the transverse-momentum slope and tail of this chain,
// and the orientation switches.
void parameters(Chain& c) {
  const Inpdat& d = INPDAT;
  const Qquark& q = QQUARK;
  c.ibachn = (q.iqbchr[c.iq1] + q.iqbchr[c.iq2] + q.iqbchr[c.iq3] + q.iqbchr[c.iq4]) / 3;
  c.e3ptsa = digit_of(d.iptsrl, 7) == 1 ? 0.0 : d.e3sorl;
  c.b3 = d.b3sorl;
  if (digit_of(d.iptsrl, 6) == 0) {
    const double s = d.d3sorl;
    if (s > 5e-16) c.b3 = c.b3 * std::log10(s) / (std::log10((c.sqrts / s) * (c.sqrts / s) + 1.0) + std::log10(s));
    else if (s < -5e-16) c.b3 = c.b3 - s * std::log(c.sqrts);
  }
  const int k = (CHNCMM.ilwmjv / 100000) % 10;
  auto among = [k](std::initializer_list<int> v) { return std::find(v.begin(), v.end(), k) != v.end(); };
  if (c.ibachn != 0) c.lpkfrw = among({1, 3, 7, 9}), c.lrffrw = among({1, 3, 4, 6});
  else c.lpkfrw = among({2, 3, 8, 9}), c.lrffrw = among({2, 3, 5, 6});
}

// Every break-up of the type open at the chain mass, with its weight.
void open_breakups(const Chain& c) {
  const Cphspc& cp = CPHSPC;
  Open& o = open_list;
  o.nbrkup = o.n2brup = 0;
  o.tpbrup = o.t2pbru = o.t2prel = 0.0;
  o.l2bdpr = false;
  bool leading = true;
  for (int i = cp.k0phsp[c.type]; i <= cp.k1phsp[c.type]; ++i) {
    const int ic = cp.mcphsp[i];
    const double t = c.sqrts - cp.afphsp[ic];
    if (!(t > 1e-5)) continue;
    const int n = cp.ifphsp(7, ic);
    if (o.nbrkup == kMaxOpen) fail("TOO MANY OPEN COMBINATIONS");
    ++o.nbrkup;
    o.icbrup[o.nbrkup] = ic;
    o.prbrup[o.nbrkup] = std::pow(t, 1.5 * n - 2.5) * cp.sdphsp[ic];
    o.tpbrup += o.prbrup[o.nbrkup];
    if (leading && n <= 2) {
      if (o.nbrkup > kMaxTwoBody) fail("TOO MANY OPEN COMBINATIONS");
      o.n2brup = o.nbrkup;
      o.t2pbru = o.tpbrup;
    } else {
      leading = false;
    }
  }
}

double two_body_weight(int ic, double m1, double m2, double sqrts) {
  const Cphspc& cp = CPHSPC;
  return pslamd(1.0, (m1 / sqrts) * (m1 / sqrts), (m2 / sqrts) * (m2 / sqrts)) * cp.sdphsp[ic] / cp.bfphsp[ic];
}

// The relativistic weights of the leading two-hadron break-ups, once per call.
void relativistic_weights(double sqrts) {
  const Cphspc& cp = CPHSPC;
  Open& o = open_list;
  o.t2prel = 0.0;
  for (int n = 1; n <= o.n2brup; ++n) {
    const int ic = o.icbrup[n];
    const int a = cp.ifphsp(5, ic), b = cp.ifphsp(6, ic);
    o.phsprl[n] = two_body_weight(ic, cp.amphsp(code_point(a), code_slot(a)), cp.amphsp(code_point(b), code_slot(b)),
                                  sqrts);
    o.t2prel += o.phsprl[n];
  }
  o.l2bdpr = true;
}

// One open break-up, by weight.
void choose(const Chain& c, Config& cf) {
  Open& o = open_list;
  const double x = zqrndm() * o.tpbrup;
  if (x < o.t2pbru) {
    if (!o.l2bdpr) relativistic_weights(c.sqrts);
    const double y = x * o.t2prel / o.t2pbru;
    double cum = 0.0;
    for (int n = 1; n <= o.n2brup; ++n) {
      cum += o.phsprl[n];
      if (cum > y) {
        cf.entry = n, cf.ic = o.icbrup[n];
        return;
      }
    }
    fail("3400");
  }
  double cum = o.t2pbru;
  for (int n = o.n2brup + 1; n <= o.nbrkup; ++n) {
    cum += o.prbrup[n];
    if (cum > x) {
      cf.entry = n, cf.ic = o.icbrup[n];
      return;
    }
  }
  fail("3800");
}

void hadrons_of(const Chain& c, Config& cf) {
  int codes[kMaxHadrons];
  cf.n = breakup_hadrons(cf.ic, codes, "LWMJEV");
  for (int k = 0; k < cf.n; ++k) {
    cf.lp[k] = code_slot(codes[k]), cf.lm[k] = code_point(codes[k]);
    cf.kp[k] = c.lchcon ? CPHSPC.kcphsp[cf.lp[k]] : CPHSPC.kpphsp[cf.lp[k]];
  }
}

// The leading baryon keeps the chain diquark, or the diquark is
// split with probability 1/sqrt(N - 1). False: choose again.
bool leading_hadron(const Chain& c, Config& cf) {
  const Cphspc& cp = CPHSPC;
  const int j = cf.lp[0];
  if (c.ibachn != 0) {
    if (cp.ibphsp[j] != c.ibachn) fail("IBPHSP(1)!=IBACHN");
    auto key = [](int a, int b) { return std::min(a, b) + 100 * std::max(a, b); };
    const int dq = key(c.iq1, c.iq2);
    const int q1 = cp.iqphsp(1, 1, j), q2 = cp.iqphsp(2, 1, j), q3 = cp.iqphsp(3, 1, j);
    if (dq == key(q1, q2) || dq == key(q1, q3) || dq == key(q2, q3)) return true;
    if (!(zqrndm() < 1.0 / std::sqrt(cf.n - 1.0))) return false;
    cf.lppcrn = true;
    return true;
  }
  if (c.iq3 != 0 || c.iq4 != 0) fail("UKNOWN CHAIN TYPE");
  if (cp.ibphsp[j] != 0) fail("MESON CHAIN:IBPHSP(1)!=IBACHN");
  return true;
}

// The masses, resonances within their mass-point bins; true when
// the mass sum is accepted.
bool masses(const Chain& c, Config& cf) {
  const Cphspc& cp = CPHSPC;
  cf.totmas = 0.0;
  for (int k = 0; k < cf.n; ++k) {
    const int j = cf.lp[k], pt = cf.lm[k], kp = cf.kp[k];
    if (cp.lmphsp[j] > 1) {
      const double u = (pt - 1 + zqrndm()) * cp.dmphsp;
      const double alo = std::min(PART.atnmna[kp], kAtan4), ahi = std::min(1.5 * alo, kAtan4);
      const double th = u * (alo + ahi) - alo;
      const double m0 = PART.am[kp];
      const double m = std::sqrt(m0 * (m0 + PART.ga[kp] * std::tan(th)));
      if (pt < cp.lmphsp[j] && m > cp.amphsp(pt + 1, j) * (1.0 + 1e-15)) fail("M_RES > M(M+1)");
      if (pt > 1 && m < cp.amphsp(pt - 1, j) * (1.0 - 1e-15)) fail("M_RES < M(M-1)");
      cf.am[k] = m;
    } else {
      cf.am[k] = cp.amphsp(pt, j);
    }
    cf.totmas += cf.am[k];
  }
  if (cf.totmas <= cp.afphsp[cf.ic] * (1.0 + 1e-15)) return true;
  if (cp.ifphsp(8, cf.ic) < 1) fail("TOTMAS>AFPHSP, NO RES!");
  double acc = 0.0;
  if (cf.n == 2) {
    if (c.sqrts > cf.am[0] + cf.am[1])
      acc = two_body_weight(cf.ic, cf.am[0], cf.am[1], c.sqrts) / open_list.phsprl[cf.entry];
  } else {
    const double f = (c.sqrts - cf.totmas) / (c.sqrts - cp.afphsp[cf.ic]);
    if (f > 0.0) acc = std::pow(f, 1.5 * cf.n - 2.5);
  }
  return zqrndm() < acc;
}

// N-body momenta; true when the transverse momenta are accepted.
bool momenta(const Chain& c, Config& cf) {
  explod(cf.n, cf.am, c.sqrts, cf.et, cf.px, cf.py, cf.pz);
  double acc = 1.0;
  for (int k = 0; k < cf.n; ++k) {
    const double b = CPHSPC.ibphsp[cf.lp[k]] != 0 ? c.b3 * INPDAT.f3sorl : c.b3;
    acc *= ptreje(std::hypot(cf.px[k], cf.py[k]), b, c.e3ptsa, cf.am[k], cf.et[k], INPDAT.iptsrl, CHNCMM.ilwmjv);
  }
  return zqrndm() < acc;
}

bool carries_first(int j, int q) { return CPHSPC.iqphsp(1, 1, j) == q || CPHSPC.iqphsp(1, 2, j) == q; }
bool carries_second(int j, int q) { return CPHSPC.iqphsp(2, 1, j) == q || CPHSPC.iqphsp(2, 2, j) == q; }

// The orientation of a baryon chain: the chain quark among the mesons, the
// reflection and the tilt of the leading baryon. False: choose again.
bool orient_baryon(const Chain& c, Config& cf) {
  if (!cf.lppcrn) {
    bool found = false;
    for (int k = 1; k < cf.n && !found; ++k) found = carries_first(cf.lp[k], c.iq3);
    if (!found && !(zqrndm() < std::pow(0.25, cf.n))) return false;
  }
  double w = zqrndm();
  const double px = cf.px[0], py = cf.py[0], pz = cf.pz[0];
  bool turned = false;
  if (pz < 0.0 && c.lrffrw) {
    const double p = 1.0 - std::exp(-(c.sqrts - cf.totmas) / CHNCMM.wdalwm);
    if (w < p) {
      cf.lzrflc = !cf.lzrflc, w /= p, turned = true;
    } else {
      w = (w - p) / (1.0 - p);
    }
  }
  const double pt2 = px * px + py * py, p2 = pt2 + pz * pz;
  if ((pz > 0.0 || turned) && c.lpkfrw && pt2 / p2 > 2.5e-31) {
    const double pt = std::sqrt(pt2), cth = pz / std::sqrt(p2);
    cf.cosph = px / pt, cf.sinph = py / pt;
    cf.costh = cth > 0.0 ? 1.0 - w * (1.0 - cth) : -(1.0 - w * (1.0 - std::fabs(cth)));
    cf.sinth = std::sqrt(std::max(0.0, 1.0 - cf.costh * cf.costh));
    cf.rotate = true;
  }
  return true;
}

// The most forward (sign +1) or most backward (-1) hadron carrying flavour q
// as its quark (second false) or antiquark; -1 when none.
int extreme(const Config& cf, int q, bool second, int sign) {
  int best = -1;
  double pz = 0.0;
  for (int k = 0; k < cf.n; ++k) {
    if (!(second ? carries_second(cf.lp[k], q) : carries_first(cf.lp[k], q))) continue;
    const double v = cf.pz[k];
    if (sign > 0 ? (v > pz || (best < 0 && v >= 0.0)) : v < pz) best = k + 1, pz = v;
  }
  return best;
}

struct MesonRule {
  bool applies = false;
  int ipzsgn = 0;
  double q = 0;
};

// Group P: one hadron leads forward with both chain flavours (F+ = B+).
MesonRule group_p(int fp, int fm, int bp, int bm, double& u, double e, int n) {
  if (!(fp == bp && fp > 0)) return {};
  if (bm < 1 && fm < 1) return {true, 0, (1.0 - e) * 2.0 / n};
  if (bm < 1) return {true, -1, 0};
  if (fm >= 1) {
    if (u < 0.5) return u = 2.0 * u, MesonRule{true, 1, 0};
    return u = 2.0 * (1.0 - u), MesonRule{true, -1, 0};
  }
  return {true, 1, 0};
}

// Group M: one hadron leads backward with both chain flavours (F- = B-).
MesonRule group_m(int fp, int fm, int bp, int bm, double& u, double e, int n) {
  if (!(fm == bm && fm > 0)) return {};
  if (bp > 0 && fp < 1) return {true, -1, 0};
  if (bp > 0) {
    if (u < 0.5) return u = 2.0 * u, MesonRule{true, -1, 0};
    return u = 2.0 * (1.0 - u), MesonRule{true, 1, 0};
  }
  if (fp < 1) return {true, 0, (1.0 - e) * 2.0 / n};
  return {true, 1, 0};
}

// The orientation of a meson chain: reflection by the leading hadrons. False: choose again.
bool orient_meson(const Chain& c, Config& cf) {
  const int fp = extreme(cf, c.iq1, false, 1), fm = extreme(cf, c.iq1, false, -1);
  const int bp = extreme(cf, c.iq2, true, 1), bm = extreme(cf, c.iq2, true, -1);
  const double r = zqrndm();
  double u = r < 0.5 ? 2.0 * r : 2.0 * r - 1.0;
  const double e = std::exp(-(c.sqrts - cf.totmas) / CHNCMM.wdblwm);
  MesonRule m = r < 0.5 ? group_p(fp, fm, bp, bm, u, e, cf.n) : group_m(fp, fm, bp, bm, u, e, cf.n);
  if (!m.applies) m = r < 0.5 ? group_m(fp, fm, bp, bm, u, e, cf.n) : group_p(fp, fm, bp, bm, u, e, cf.n);
  if (!m.applies) m = {true, fp < 1 || bm < 1 ? -1 : 0, 0};
  if (m.q > u) return false;
  u = (u - m.q) / (1.0 - m.q);
  if (m.ipzsgn != 0 && u < 0.5 + 0.5 * m.ipzsgn * (e - 1.0)) cf.lzrflc = !cf.lzrflc;
  return true;
}

// Break-up, masses, momenta and orientation until a configuration is accepted;
// false after the attempt limit.
bool generate(const Chain& c, Config& cf) {
  const bool several = open_list.nbrkup > 1;
  long attempts = 0;
  while (++attempts <= kMaxAttempts) {
    ++trace_.choices;
    cf.lzrflc = c.lzrfl0, cf.lppcrn = false, cf.rotate = false;
    choose(c, cf);
    hadrons_of(c, cf);
    if (several && !leading_hadron(c, cf)) continue;
    bool ok = masses(c, cf);
    while (!ok && !several && ++attempts <= kMaxAttempts) ok = masses(c, cf);
    if (!ok) continue;
    ok = momenta(c, cf);
    while (!ok && !several && ++attempts <= kMaxAttempts) ok = momenta(c, cf);
    if (!ok) continue;
    if (several && !(c.ibachn != 0 ? orient_baryon(c, cf) : orient_meson(c, cf))) continue;
    trace_.attempts = attempts;
    return true;
  }
  trace_.attempts = kMaxAttempts;
  return false;
}

void write_output(const Config& cf) {
  Finpar& f = FINPAR;
  for (int k = 0; k < cf.n; ++k) {
    const int i = k + 1, kp = cf.kp[k];
    f.pxf[i] = cf.px[k], f.pyf[i] = cf.py[k], f.pzf[i] = cf.pz[k];
    f.hef[i] = cf.et[k], f.amf[i] = cf.am[k];
    f.nref[i] = kp;
    CHFNPR.anf[i] = CHPART.aname[kp];
    f.ichf[i] = PART.ich[kp], f.ibarf[i] = PART.ibar[kp];
    f.ipzf[i] = 0, f.noqrk[i] = 0;
    f.ichnf(1, i) = -(100 * i + 10000 * cf.n), f.ichnf(2, i) = 0, f.ichnf(3, i) = 0;
    if (cf.rotate) {
      const double x = f.pxf[i], y = f.pyf[i], z = f.pzf[i];
      f.pxf[i] = cf.cosph * cf.costh * x + cf.sinph * cf.costh * y - cf.sinth * z;
      f.pyf[i] = cf.cosph * y - cf.sinph * x;
      f.pzf[i] = cf.cosph * cf.sinth * x + cf.sinph * cf.sinth * y + cf.costh * z;
    }
    if (cf.lzrflc) f.pzf[i] = -f.pzf[i];
  }
}

}  // namespace

const LwmjevTrace& lwmjev_trace() { return trace_; }

void lwmjev(int& ihad, int jqrk1, int jqrk2, int jqrk3, int jqrk4, bool, bool, bool, bool, double sqrts, double,
            double, bool& loklmc) {
  trace_ = {};
  Chain c;
  const int l = chain_type(jqrk1, jqrk2, jqrk3, jqrk4);
  if (l == 0) {
    loklmc = false;
    return;
  }
  c.type = l > 0 ? l : -l;
  c.iq1 = jqrk1, c.iq2 = jqrk2, c.iq3 = jqrk3, c.iq4 = jqrk4;
  if (l < 0) {
    c.lchcon = true;
    if (jqrk3 != 0) {
      c.iq1 = -jqrk1, c.iq2 = -jqrk2, c.iq3 = -jqrk3, c.iq4 = -jqrk4;
    } else {
      if (jqrk1 <= 0) fail("MESON CHAIN JQRK1<=0");
      if (jqrk2 >= 0) fail("MESON CHAIN JQRK2>=0");
      if (jqrk4 != 0) fail("MESON CHAIN JQRK4!=0");
      c.iq1 = -jqrk2, c.iq2 = -jqrk1, c.iq3 = 0, c.iq4 = 0;
      c.lzrfl0 = true;
    }
  }
  if (CPHSPC.k1phsp[c.type] < CPHSPC.k0phsp[c.type]) {
    loklmc = false;
    return;
  }
  check_ends(c);
  c.sqrts = sqrts;
  parameters(c);
  open_breakups(c);
  trace_.nbrkup = open_list.nbrkup, trace_.n2brup = open_list.n2brup;
  Config cf;
  if (!generate(c, cf)) {
    constexpr const char* kGiveUp = " *** Lwmjev: no configuration accepted, chain left to string breaking ***";
    unit_write(15, kGiveUp);
    unit_write(11, kGiveUp);
    loklmc = false;
    return;
  }
  trace_.chosen = cf.ic, trace_.reflected = cf.lzrflc;
  write_output(cf);
  ihad = cf.n;
  loklmc = true;
}

}  // namespace zqora
