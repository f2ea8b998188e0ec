// Resonance (Delta) events of a neutrino-nucleon collision: the double
// differential cross section in W and Q2 (nudlds), the maxima of its
// sampling envelope fixed at start-up (resini), the sampling of W and Q2 by
// rejection under a Lorentzian in W times a flat-plus-power-law envelope in
// Q2 (ressam), and the two-body event, lepton and Delta, in the centre of
// mass (dorsnc).
#include <algorithm>
#include <cmath>
#include <numbers>

#include "neutrino/frames.h"
#include "neutrino/neutrino.h"
#include "records/ndnicm.h"
#include "records/nikncm.h"
#include "records/nurscm.h"
#include "records/part.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/random.h"
#include "runtime/units.h"
#include "runtime/variates.h"

namespace zqora {

namespace {

constexpr int kNeutron = 8, kPiPlus = 13, kDeltaPP = 53, kDelta0 = 55;
constexpr double kWidth = 0.075;      // half width of the Lorentzian envelope in W (GeV)
constexpr double kQ2Peak = 0.105;     // Q2 of the maximum (GeV2)
constexpr double kTailFit = 1.2;      // safety of the tail fit at Q2 = 1
constexpr double kEnvelopeE = 1e5;    // energy of the start-up maxima (GeV)
constexpr double kNcVector = 0.5362;  // neutral-current vector coupling factor
constexpr long kMaxTrials = 1000000;

// Constants of nudlds, fixed at its first call.
struct Delta {
  bool set = false;
  double mpi = 0.0, mn = 0.0, ww = 0.0, wmin = 0.0, md = 0.0, gprime = 0.0, f0 = 0.0;
};
Delta delta;

void fix_constants() {
  const Part& p = PART;
  Delta& d = delta;
  d.mpi = p.am[kPiPlus];
  d.mn = p.am[kNeutron];
  d.ww = d.mpi * d.mpi + d.mn * d.mn;
  d.wmin = d.mpi + d.mn;
  d.md = p.am[kDeltaPP];
  const double mm = 2.0 * d.mpi * d.mn;
  const double p0 = std::sqrt((d.md * d.md - d.ww + mm) * (d.md * d.md - d.ww - mm)) / (2.0 * d.md);
  d.gprime = p.ga[kDeltaPP] / (p0 * p0 * p0);
  constexpr double g = 2.241070854232e-6;
  d.f0 = NURSCM.frsenh * g * g * 1e12 / std::numbers::pi;
  d.set = true;
}

// The Q2 envelope of one collision: flat up to qc, then the power-law
// tail; p11 and p22 the weights of the two parts.
struct Q2Envelope {
  double q1, q2, qc, p11, p22, g1, g2, p1;
};

Q2Envelope q2_envelope(int k, int c) {
  const Nikncm& n = NIKNCM;
  Q2Envelope e{};
  e.q1 = n.q2mnnk;
  e.q2 = n.q2mxnk;
  e.qc = NURSCM.qcnurs(k, c);
  e.p11 = e.qc > e.q1 ? std::min(e.q2, e.qc) - e.q1 : 0.0;
  e.g1 = std::pow(1.0 + std::max(e.q1, e.qc) / 1.4, -3.0);
  e.g2 = std::pow(1.0 + e.q2 / 1.4, -3.0);
  e.p22 = e.q2 > e.qc ? (e.g1 - e.g2) * NURSCM.benurs(k, c) : 0.0;
  e.p1 = e.p11 + e.p22 > 0.0 ? e.p11 / (e.p11 + e.p22) : 0.0;
  return e;
}

// The W range of the sampling, limited by the transition option.
double upper_w() {
  const Nikncm& n = NIKNCM;
  double whi = n.umnikn - n.amlnik;
  switch (n.iwrsds) {
    case 0: break;
    case 1: whi = std::min(whi, n.wrsdsl); break;
    case 2: whi = std::min(whi, n.swrsds); break;
    default:
      for (int u : {15, 11}) unit_write(u, " RESSAM: OPTION NOT YET IMPLEMENTED");
  }
  return whi;
}

// Q2 from u2 under the envelope, with the envelope's Q2 factor.
double sample_q2(const Q2Envelope& e, double u2, double& qp) {
  if (u2 < e.p1) {
    qp = 1.0;
    return e.q1 + (u2 / e.p1) * e.p11;
  }
  const double y = (u2 - e.p1) / e.p22 * (e.p11 + e.p22);
  const double q2 = 1.4 * (std::pow(e.g1 - y * (e.g1 - e.g2), -1.0 / 3.0) - 1.0);
  qp = std::pow((1.0 + e.qc / 1.4) / (1.0 + q2 / 1.4), 4.0);
  return q2;
}

// Whether Q2 lies inside the kinematic limits at W.
bool inside_limits(double w, double q2) {
  const Nikncm& n = NIKNCM;
  const double m = n.amlnik, rs = n.umnikn;
  const double el = (m * m + n.umnksq - w * w) / (2.0 * rs);
  const double pl2 = (el - m) * (el + m);
  if (!(pl2 >= 0.0)) return false;
  const double pl = std::sqrt(pl2), p = n.pcmink;
  const double lo = 2.0 * p * (el - pl) - m * m, hi = 2.0 * p * (el + pl) - m * m;
  return lo < hi && q2 >= lo && q2 <= hi;
}

[[noreturn]] void nothing_acceptable() { zqabrt("RESSAM", "NO ACCEPTABLE W AND Q2"); }

}  // namespace

void nudlds(double enu, double w, double qsquar, double& dsdwq2) {
  if (!delta.set) fix_constants();
  const Delta& d = delta;
  const Nikncm& n = NIKNCM;
  dsdwq2 = 0.0;
  if (w < d.wmin) return;
  const double am = n.amtnik, e = enu, q2 = qsquar;
  const double nu = (q2 + w * w - am * am) / (2.0 * am);
  const double ep = e - nu;
  const double qq = std::sqrt(q2 + nu * nu);
  const double fa = q2 * d.f0 / (qq * qq) / (am * am);
  const double fn = (1.0 + q2 / (4.0 * am * am)) * (w + am) * (w + am) / (2.0 * e * e);
  const double mm = 2.0 * d.mpi * d.mn;
  const double ppi = std::sqrt(std::max((w * w - d.ww - mm) * (w * w - d.ww + mm), 0.0)) / (2.0 * w);
  const double gam = d.gprime * ppi * ppi * ppi;
  const double ci = n.icnikn == 1 && n.isnikn + n.itnikn == 0 ? 3.0 : 1.0;
  const double u = e + ep + qq, v = e + ep - qq;
  const double bw = gam / ((w - d.md) * (w - d.md) + gam * gam / 4.0) * ci / (2.0 * std::numbers::pi);
  const double ga = 1.0 / ((1.0 + q2 / (n.axlmss * n.axlmss)) * (1.0 + q2 / (n.axlmss * n.axlmss)));
  double gv = 1.0 / ((1.0 + q2 / (n.vctmss * n.vctmss)) * (1.0 + q2 / (n.vctmss * n.vctmss)));
  if (n.icnikn != 1) gv *= kNcVector;
  const double r = am * qq * gv / (q2 + (w + am) * (w + am));
  const double h = ga / 8.0;
  const double l = (r + h) * (r + h), rr = (r - h) * (r - h);
  const double s = (ga * (w - am) / 4.0) * (ga * (w - am) / 4.0) / (qq * qq);
  double dd = n.isnikn < 0 ? l * u * u + rr * v * v : rr * u * u + l * v * v;
  dd += s * u * v;
  dsdwq2 = bw * fn * fa * dd;
  if (n.iwrsds == 2) dsdwq2 *= fw2thr(w * w, 2);
}

void resini() {
  Nurscm& r = NURSCM;
  r.fsmnrs = 1.3;
  const int kinds[2] = {PART.iptokp[5], PART.iptokp[6]};
  const int targets[2] = {1, kNeutron};
  for (int k = 1; k <= 2; ++k) {
    for (int c = 1; c <= 2; ++c) {
      for (int t = 1; t <= 2; ++t) {
        bool below = false;
        niknst(kinds[k - 1], targets[t - 1], c - 1, 2, kEnvelopeE, true, below);
        nudlds(kEnvelopeE, r.watmax[c], kQ2Peak, r.smxnrs(t, k, c));
        if (t != 1) continue;
        double s1 = 0.0;
        nudlds(kEnvelopeE, r.watmax[c], 1.0, s1);
        const double d = std::pow(kTailFit * s1 * r.fsmnrs / r.smxnrs(1, k, c), 0.25);
        r.qcnurs(k, c) = 2.4 * d - 1.4;
        r.benurs(k, c) = std::pow(1.0 + r.qcnurs(k, c) / 1.4, 4.0) * 0.4666666666666666;
      }
    }
  }
}

void ressam(double enu, double& w, double& qsquar, bool /*ltest*/, int& irej) {
  const Nikncm& n = NIKNCM;
  const Nurscm& r = NURSCM;
  const int k = n.isnikn > 0 ? 2 : 1, c = n.icnikn + 1, t = n.itnikn < 0 ? 2 : 1;
  const double a = r.fsmnrs * r.smxnrs(t, k, c);
  const double wlo = std::sqrt(n.w2mnnk), whi = upper_w();
  const double w0 = r.watmax[c];
  const double alo = std::atan((wlo - w0) / kWidth), ahi = std::atan((whi - w0) / kWidth);
  const Q2Envelope e = q2_envelope(k, c);
  if (!(wlo < whi) || !(e.p11 + e.p22 > 0.0)) nothing_acceptable();
  for (irej = 0; irej < kMaxTrials; ++irej) {
    w = w0 + kWidth * std::tan(alo + zqrndm() * (ahi - alo));
    const double x = (w - w0) / kWidth;
    const double wp = 1.0 / (1.0 + x * x);
    double qp = 1.0;
    qsquar = sample_q2(e, zqrndm(), qp);
    if (!inside_limits(w, qsquar)) continue;
    const double tp = zqrndm() * wp * qp * a;
    double f = 0.0;
    nudlds(enu, w, qsquar, f);
    if (tp <= f) return;
  }
  nothing_acceptable();
}

void dorsnc(int& ismpln) {
  Nikncm& n = NIKNCM;
  if (n.lnuxok || !n.lnurok) {
    dodsnc(ismpln);
    return;
  }
  double w = 0.0, q2 = 0.0;
  int irej = 0;
  ressam(n.eneink, w, q2, false, irej);
  n.ambnik = w;
  n.w2nikn = w * w;
  n.q2nikn = q2;
  const double m = n.amlnik, rs = n.umnikn, p = n.pcmink;
  const double el = (m * m + n.umnksq - w * w) / (2.0 * rs);
  const double pl = std::sqrt(std::max((el - m) * (el + m), 0.0));
  n.ecmlnk = el;
  n.pcmonk = pl;
  n.omcsnk = 1.0 - (2.0 * el * p - m * m - q2) / (2.0 * pl * p);
  const int qd = PART.ich[n.ktnikn] - PART.ich[n.klnikn];
  n.kbnikn = kDelta0 - qd;
  back_to_back(n.klnikn, PART.am[n.klnikn], el, n.kbnikn, w, rs - el, pl, n.omcsnk);
}

}  // namespace zqora
