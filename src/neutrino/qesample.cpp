// Quasi-elastic event sampling: apqenc builds a majorant of dsigma/dQ2 (a
// flat level up to the peak, then a tail c/(1 + a Q2)^2 where the cross
// section falls steeply), doqenc samples Q2 under it by rejection and gives
// the lepton's angle in the centre of mass.
#include <cmath>

#include "neutrino/neutrino.h"
#include "records/nikncm.h"
#include "records/part.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/random.h"

namespace zqora {

namespace {

constexpr long kMaxTrials = 1000000;

// The cross section of the event's current, in 1e-38 cm2/GeV2.
double fq(double q2) { return 1e11 * (NIKNCM.icnikn == 1 ? qeccds(q2) : qencds(q2)); }

struct Peak {
  double q2 = 0.0;   // peak position
  double f = 0.0;    // f_max
};

// The electron and muon flavours: one trial point between the limits,
// weighted towards the larger end value.
Peak peak_light(double q1, double q2, double f1, double f2) {
  double qf = q2, fh = f2;
  if (f2 < 10.0 * f1) {
    qf = (f2 * f2 * q2 + f1 * f1 * q1) / (f2 * f2 + f1 * f1);
    fh = fq(qf);
  }
  return {qf, fh};
}

// The tau flavour: the trial point from the axial mass and the lepton mass.
Peak peak_tau(double q1, double q2, double f1) {
  const double ma2 = NIKNCM.axlmss * NIKNCM.axlmss;
  const double m = NIKNCM.amlnik;
  const double a = (9.0 * q1 + m * m / 40.0) / ma2;
  const double qf = ma2 * a / (std::sqrt(3.0 * a * a + 4.0) + 2.0);
  if (q1 < qf && qf < q2) return {qf, fq(qf)};
  return {q1, f1};
}

// The peak position from the trial point and the two end values.
double peak_position(const Peak& h, double q1, double q2, double f1, double f2, double& fmax) {
  fmax = std::max(h.f, std::max(f1, f2));
  if (std::fabs(fmax - f1) < 5e-16 * f1) return q1;
  if (std::fabs(fmax - f2) < 5e-16 * f2) return q2;
  return h.q2;
}

struct Safety {
  double flat = 1.0;
  double tail = 1.0;
};

// Charged current: the reaction number r, the peak and the safety factors.
Safety charged_peak(double q1, double q2, double f1, double f2, double& q2qemx, double& fqemax) {
  const Nikncm& n = NIKNCM;
  const int code = PART.kptoip[n.kpnikn];
  const int b = (1 - PART.ibar[n.ktnikn]) / 2;
  bool neutron_like = false;
  int r = 0;
  if (n.ktnikn == 8 || n.ktnikn == 9) {
    neutron_like = true;
    r = code - b;
  } else if (n.ktnikn == 1 || n.ktnikn == 2) {
    r = code + b;
  } else {
    write_free(11, {" *** Unknown target for QE CC", code, n.ktnikn, " ***"});
    zqstop_error("STOP:FQEMAX-UNKNOWN-TARGET-QE-CC");
  }
  const bool light = neutron_like ? (r == 5 || r == 27) : (r == 6 || r == 28);
  const bool tau = neutron_like ? r == 43 : r == 44;
  if (!light && !tau) {
    write_free(11, {" *** Unknown (a)nu -(a)nucleon combination for QE CC", r, n.ktnikn, " ***"});
    zqstop_error(neutron_like ? "STOP:APQENC-?\?\?-INTRNO-KTNIKN" : "STOP:APQENC-?\?\?-INTRNO-KTNIKN-QE-CC");
  }
  const Peak h = light ? peak_light(q1, q2, f1, f2) : peak_tau(q1, q2, f1);
  double fmax = 0.0;
  q2qemx = peak_position(h, q1, q2, f1, f2, fmax);
  fqemax = fmax * (1.0 + (light ? 0.15 : 0.3) * q2 / (1.0 + q2));
  if (r == 5 || r == 27) return {1.1, 1.3};
  if (r == 6 || r == 28) return {1.1, 1.4};
  if (r == 43) return {1.2, 1.4};
  return {1.2, 1.5};
}

Safety neutral_peak(double q1, double q2, double f1, double f2, double& q2qemx, double& fqemax) {
  const Nikncm& n = NIKNCM;
  double fmax = 0.0;
  q2qemx = peak_position(peak_light(q1, q2, f1, f2), q1, q2, f1, f2, fmax);
  fqemax = fmax * (1.0 + 0.15 * q2 / (1.0 + q2));
  if (PART.ibar[n.ktnikn] * n.isnikn < 1) return {1.1, 1.3};
  return {1.15, 1.35};
}

// Safety factors widened by the square root of the axial-mass ratio when
// M_A differs from the value they were tuned for.
void scale_safety(Safety& s) {
  const double ma = NIKNCM.axlmss;
  double k = 1.0;
  if (ma > 1.0300000000000011) {
    k = std::sqrt(ma / 1.03);
  } else if (ma < 1.029999999999999) {
    k = std::sqrt(1.03 / ma);
  }
  s.flat *= k;
  s.tail *= k;
}

// The tail through (P, fqemax) and one point Q further out, moved towards
// the peak while the fit would be too shallow. False when no usable slope
// results.
bool fit_tail(double p, double fqemax, double& ovrlnr, double& ovrmsq, double& qsqmsq) {
  const double q1 = NIKNCM.q2mnnk, q2 = NIKNCM.q2mxnk;
  double q = 0.0;
  if (q2 < 1.0) {
    q = std::min(q2, 2.0 * p + 0.2 * std::max(q2 - 2.0 * p, 0.0));
  } else {
    q = std::min(std::min(q2, std::max(2.0 * p, 1.0)), 2.0 * p + 0.2 * std::max(q2 - (q2 - 1.0) / 3.0 - 2.0 * p, 0.0));
  }
  const double dmin = std::max(q1, p - q1) / 3.0;
  double s = 0.0, b = 0.0;
  for (;;) {
    s = std::sqrt(fq(q) / fqemax);
    b = q * s - p;
    if (b < 0.05 * q && q - p > dmin) {
      q = p + 0.9 * (q - p);
      continue;
    }
    break;
  }
  const double a = (1.0 - s) / b;
  if (!(b > 0.0) || !std::isfinite(a) || !(a > 0.0)) return false;
  qsqmsq = q;
  ovrmsq = a;
  ovrlnr = fqemax * (1.0 + p * a) * (1.0 + p * a);
  return true;
}

}  // namespace

void apqenc(double& q2qemx, double& fqemax, bool& lq2flt, double& ovrlnr, double& ovrmsq, double& qsqmsq,
            double& sftyqe) {
  const Nikncm& n = NIKNCM;
  if (n.idnikn != 1) zqstop_error(" STOP:APQENC-IDNIKN-NE-1");
  if (n.icnikn != 0 && n.icnikn != 1) return;
  const double q1 = n.q2mnnk, q2 = n.q2mxnk;
  const double f1 = fq(q1), f2 = fq(q2);
  Safety s = n.icnikn == 1 ? charged_peak(q1, q2, f1, f2, q2qemx, fqemax)
                           : neutral_peak(q1, q2, f1, f2, q2qemx, fqemax);
  lq2flt = f1 < 5.0 * f2;
  scale_safety(s);
  if (!lq2flt) {
    sftyqe = s.tail;
    if (fit_tail(q2qemx, fqemax, ovrlnr, ovrmsq, qsqmsq)) return;
    lq2flt = true;  // no usable tail: the flat level over the whole range
  }
  sftyqe = s.flat;
  ovrlnr = fqemax;
  ovrmsq = qsqmsq = 0.0;
}

void doqenc(int& ismpln) {
  Nikncm& n = NIKNCM;
  double p = 0.0, f = 0.0, c = 0.0, a = 0.0, qs = 0.0, s = 0.0;
  bool flat = false;
  apqenc(p, f, flat, c, a, qs, s);
  const double q1 = n.q2mnnk, q2 = n.q2mxnk;
  double wf = 0.0, wt = 0.0, h = 0.0, hh = 0.0;
  if (flat) {
    p = q2;
    wf = s * f * (q2 - q1);
  } else {
    h = a * p;
    hh = 1.0 / (1.0 + h) - 1.0 / (1.0 + a * q2);
    wf = (p - q1) * s * f;
    wt = hh * s * c / a;
  }
  double u = zqrndm();
  double q = q1;
  for (ismpln = 0;;) {
    if (++ismpln > kMaxTrials) zqabrt("DOQENC", "TOO MANY TRIALS");
    u *= wt + wf;
    double g = 0.0;
    if (u < wf) {
      q = q1 + (u / wf) * (p - q1);
      g = s * f;
    } else {
      const double r = (u - wf) / wt * hh;
      q = (r + h * (r + 1.0)) / (1.0 - r - h * r) / a;
      const double d = 1.0 + a * q;
      g = c * s / (d * d);
    }
    const double pa = fq(q) / g;
    const double v = zqrndm();
    if (v < pa) break;
    u = (v - pa) / (1.0 - pa);
  }
  n.q2nikn = q;
  n.omcsnk = (q - q1) / (2.0 * n.pcmink * n.pcmonk);
}

}  // namespace zqora
