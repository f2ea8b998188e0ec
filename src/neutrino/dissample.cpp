// The kinematics of one deep-inelastic (or charm) collision: the event
// entry nundis, the production sampler nunki1 (Q2 from dsigma/dQ2, then x
// from d2sigma/dx dQ2, both under Lorentzian envelopes), the variants of
// nunki2, the Q2 and x samplers nunsaq and nunsax, and the flat and linear
// Q2 envelopes fgmnun and fgqnun.
#include <cmath>

#include "neutrino/dis_internal.h"
#include "neutrino/neutrino.h"
#include "records/cmblnc.h"
#include "records/nikncm.h"
#include "records/nuncom.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/numerics.h"
#include "runtime/random.h"

namespace zqora {

namespace {

constexpr int kMaxRedraws = 1000;     // Q2 redraws after failed x sampling in one event
constexpr int kMaxW2Rejections = 1000;  // the next rejected W2 abandons the event
constexpr int kMaxXTrials = 1000;

double q2mold = 0.0;           // lower Q2 limit before it was raised to the set's
double env_q2a = 0.0, env_q2b = 0.0;  // Lorentzian Q2 envelope of the last call
double env_xa = 0.0, env_xb = 0.0;    // Lorentzian x envelope of the last call

// The Lorentzian envelope of the channel: table fq or fx as irdcid and
// idnikn choose; other channel kinds keep the last one.
void lorentzian(bool q2, double& a, double& b) {
  const int id = NIKNCM.idnikn;
  double (*f)(int) = nullptr;
  if (NUNCOM.irdcid == 5) {
    f = q2 ? fgq2me : fgxbme;
  } else if (id == 2 || id == 3) {
    f = q2 ? fgq2md : fgxbmd;
  } else if (id == 4) {
    f = q2 ? fgq2mc : fgxbmc;
  }
  double& sa = q2 ? env_q2a : env_xa;
  double& sb = q2 ? env_q2b : env_xb;
  if (f) sa = f(1), sb = f(2);
  a = sa, b = sb;
}

// dsigma/dQ2 at q2 (without G_F^2); xbjmin and xbjmax its x range.
double q2_density(double q2) {
  Nikncm& n = NIKNCM;
  Nuncom& nu = NUNCOM;
  n.q2nikn = q2;
  const double xmin = fxbjmi(0), xmax = fxbjma(0);
  if (xmin >= xmax) zqabrt("NUNSAQ", "XALMIN > XALMAX, check why");
  const double v = 1e-20 * zqgaus(fqxnun, std::log(xmin), std::log(xmax), 1e-6, 2, 0);
  n.q2nikn = q2;
  nu.xbjmin = xmin;
  nu.xbjmax = xmax;
  return v;
}

double reject_ratio(double f, double envelope, const char* message) {
  const double ratio = f / envelope;
  if (ratio > 1.0) zqabrt("NUNSAQ", message);
  return ratio;
}

void flat_q2(double qlo, double qhi, double& q2func, double& q2test) {
  Nuncom& nu = NUNCOM;
  nu.xbjmax = 1.0;
  for (;;) {
    const double r1 = zqrndm(), r2 = zqrndm();
    const double q2 = qlo + (qhi - qlo) * r1;
    q2func = q2_density(q2);
    q2test = nu.q2fumi;
    if (r2 <= reject_ratio(q2func, q2test, "REJFRA > 1 in flat Q2-sampling")) return;
  }
}

void linear_q2(double qlo, double qhi, double& q2func, double& q2test) {
  Nuncom& nu = NUNCOM;
  Nikncm& n = NIKNCM;
  nu.xbjmax = 1.0;
  nu.q2fuma = q2_density(qhi);
  const double k = (nu.q2fumi - nu.q2fuma) / (qlo - qhi), b = nu.q2fumi - qlo * k;
  for (;;) {
    nu.lgprim = true;
    const double glo = fgqnun(qlo), ghi = fgqnun(qhi);
    nu.lgprim = false;
    const double r1 = zqrndm(), r2 = zqrndm();
    const double d = glo + (ghi - glo) * r1, a = b / k;
    const double q2 = -a - std::sqrt(a * a + 2.0 * d / k);
    if (q2 < n.q2mnnk || q2 > n.q2mxnk) zqabrt("NUNSAQ", "Sampled Q2 outside of Q2-limits");
    q2func = q2_density(q2);
    q2test = fgqnun(q2);
    if (r2 <= reject_ratio(q2func, q2test, "REJFRA > 1 in linear Q2-sampling")) return;
  }
}

void lorentzian_q2(double qlo, double qhi, double& q2func, double& q2test) {
  const Nikncm& n = NIKNCM;
  double a = 0.0, b = 0.0;
  lorentzian(true, a, b);
  const double ulo = std::atan(qlo / b), uhi = std::atan(qhi / b);
  for (;;) {
    const double r1 = zqrndm(), r2 = zqrndm();
    const double q2 = b * std::tan(ulo + (uhi - ulo) * r1);
    if (q2 < n.q2mnnk || q2 > n.q2mxnk) zqabrt("NUNSAQ", "Sampled Q2 outside of Q2-limits");
    q2func = q2_density(q2);
    q2test = a / (1.0 + q2 * q2 / (b * b));
    if (q2test < 1e-30) {
      write_free(77, {n.eneink, q2, q2func, q2test, q2test > 0.0 ? q2func / q2test : 0.0});
      zqabrt("NUNSAQ", "Zero cross section, why?");
    }
    if (r2 <= reject_ratio(q2func, q2test, "REJFRA > 1 in atan Q2-sampling")) return;
  }
}

void clear_limit_flags() {
  Nuncom& nu = NUNCOM;
  nu.lenmil = nu.lenmal = nu.lq2mil = nu.lq2mal = false;
  nu.lxbmil = nu.lxbmal = nu.lyimil = nu.lyimal = false;
}

// The preamble of both samplers; false when the partons cannot be set up.
bool preamble(double q2zero) {
  Nuncom& nu = NUNCOM;
  Nikncm& n = NIKNCM;
  clear_limit_flags();
  nunpli(0);
  nunpck(0);
  if (nu.ibreak == 1) return false;
  if (n.eneink < nu.penmin) {
    ++nu.nenmil;
    nu.lenmil = true;
  } else if (n.eneink > nu.penmax) {
    ++nu.nenmal;
    nu.lenmal = true;
  }
  if (n.icnikn == 0 && n.q2mnnk == 0.0) n.q2mnnk = q2zero;
  if (n.q2mnnk < nu.pq2min) {
    q2mold = n.q2mnnk;
    ++nu.nq2mil;
    nu.lq2mil = true;
    if (nu.iq2exp == 0) {
      n.q2mnnk = nu.pq2min;
      if (n.q2mxnk < nu.pq2min) n.q2mxnk = nu.pq2min;
    }
  }
  if (n.q2mxnk > nu.pq2max) {
    ++nu.nq2mal;
    nu.lq2mal = true;
  }
  return true;
}

// Q2 as nunki1 draws it: uniform for the envelopes 3 and 4, else nunsaq.
void draw_q2(int nunevt) {
  Nuncom& nu = NUNCOM;
  Nikncm& n = NIKNCM;
  if (nu.iq2sam == 3 || nu.iq2sam == 4) {
    n.q2nikn = n.q2mnnk + (n.q2mxnk - n.q2mnnk) * zqrndm();
    nu.xbjmax = fxbjma(0);
    nu.xbjmin = fxbjmi(0);
    return;
  }
  nu.lintpd = true;
  double f = 0.0, t = 0.0;
  nunsaq(nunevt, f, t, q2mold);
}

void w2_lines(const char* first, double xbjork, bool six) {
  const Nikncm& n = NIKNCM;
  const Nuncom& nu = NUNCOM;
  write_free(77, {first, n.npfink, " NPFONK=", n.npfonk});
  write_free(77, {n.w2mnnk, nu.w2mnhq, n.w2nikn, n.w2mxnk});
  if (six) {
    write_free(77, {n.eneink, n.q2nikn, xbjork, nu.enetpf, nu.enetp1, n.ktnikn});
  } else {
    write_free(77, {n.eneink, n.q2nikn, xbjork});
  }
}

enum class W2 { accepted, rejected, abandoned };

// The partons of the point and its W2 against the limits of their
// transition; the 1001st rejection in one event abandons the event.
W2 partons_and_w2(const char* routine, double xbjork, bool any_w2, int& rejections) {
  Nuncom& nu = NUNCOM;
  const Nikncm& n = NIKNCM;
  nunpfi(0);
  nunvck(0);
  nunpfo(0);
  nunhqk(0);
  const bool k1 = routine[4] == '1';
  if (nu.w2mnhq >= n.w2mxnk) {
    w2_lines(k1 ? "W2min>W2max, NPFINK=" : "W2min2>W2max, NPFINK=", xbjork, !k1);
    zqabrt(routine, "W2minmod > W2max");
  }
  if (nu.w2mnhq < n.w2mnnk) {
    w2_lines("W2min2<W2min, NPFINK=", xbjork, true);
    zqabrt(routine, "W2minmod < W2min");
  }
  if (any_w2 || (n.w2nikn >= nu.w2mnhq && n.w2nikn <= n.w2mxnk)) return W2::accepted;
  if (++rejections <= kMaxW2Rejections) return W2::rejected;
  write_free(77, {"Break the sampling and try new energy"});
  write_free(77, {n.eneink, n.q2nikn, xbjork, n.w2nikn, nu.w2mnhq, n.w2mxnk});
  nu.ibreak = 1;
  return W2::abandoned;
}

// The outgoing lepton of an accepted point in the target rest frame and in
// the centre of mass, with the set's x limits counted.
void accept_point(const char* routine) {
  Nuncom& nu = NUNCOM;
  Nikncm& n = NIKNCM;
  if (nu.xbjmin < nu.pxbmin) {
    ++nu.nxbmil;
    nu.lxbmil = true;
  }
  if (nu.xbjmax > nu.pxbmax) {
    ++nu.nxbmal;
    nu.lxbmal = true;
  }
  const double e = n.eneink, m = n.amlnik, q2 = n.q2nikn;
  nu.elllab = (1.0 - nu.yinela) * e;
  nu.plmonk = std::sqrt((nu.elllab + m) * (nu.elllab - m));
  nu.costhl = (2.0 * e * nu.elllab - q2 - m * m) / (2.0 * e * nu.plmonk);
  if (nu.costhl > 1.0) zqabrt(routine, "costhl>1");
  n.ecmlnk = (n.umnksq + m * m - n.w2nikn) / (2.0 * n.umnikn);
  n.pcmonk = std::sqrt(n.ecmlnk * n.ecmlnk - m * m);
  nu.costhc = (2.0 * n.pcmink * n.ecmlnk - q2 - m * m) / (2.0 * n.pcmink * n.pcmonk);
  if (nu.costhc > 1.0) zqabrt(routine, "costhc>1");
  n.omcsnk = 1.0 - nu.costhc;
}

// The plotting option at the first event: the distributions at a random
// x, then the run ends without a message.
void plotting_option(int nunevt) {
  Nuncom& nu = NUNCOM;
  nu.lintpd = true;
  double x = zqrndm();
  nu.xbjmin = 0.1 * x;
  nunplo(nunevt, x, 1);
  nu.lintpd = false;
  zqstop("", 0);
}

// A failed x sampling: true when the event is to be given up.
bool give_up_redraw(int& redraws) {
  if (++redraws < kMaxRedraws) return false;
  NUNCOM.ibreak = 1;
  return true;
}

void finish_line() {
  const Nikncm& n = NIKNCM;
  write_free(79, {n.eneink, n.npfink, n.npfonk});
}

// Q2 and then x sampled (nunki1, and the types 2 and 7 of nunki2, which
// write the unit-79 line of an accepted event).
void sampled_x(int nunevt, double& xbjork, bool fixed_q2, const char* routine) {
  Nuncom& nu = NUNCOM;
  Nikncm& n = NIKNCM;
  int redraws = 0, rejections = 0;
  for (;;) {
    if (fixed_q2) {
      n.q2nikn = nu.q2fixd;
      nu.xbjmax = fxbjma(0);
      nu.xbjmin = fxbjmi(0);
    } else {
      draw_q2(nunevt);
    }
    nu.lintpd = true;
    double gxtest = 0.0;
    int ixychk = 0;
    nunsax(nunevt, xbjork, gxtest, ixychk);
    nu.lintpd = false;
    if (ixychk == 1) {
      if (give_up_redraw(redraws)) return;
      continue;
    }
    const W2 w = partons_and_w2(routine, xbjork, false, rejections);
    if (w == W2::abandoned) return;
    if (w == W2::rejected) continue;
    accept_point(routine);
    if (routine[4] == '2') finish_line();
    return;
  }
}

// The types of nunki2 that keep the stored x (3, 4, 5, 6, 55).
void stored_x(int nunevt, double& xbjork) {
  Nuncom& nu = NUNCOM;
  Nikncm& n = NIKNCM;
  const int type = nu.isimid;
  int rejections = 0;
  for (;;) {
    if (type == 3) {
      draw_q2(nunevt);
    } else if (type == 4 || type == 6) {
      n.q2nikn = nu.q2fixd;
      if (type == 4) nu.xbjmax = fxbjma(0), nu.xbjmin = fxbjmi(0);
    }
    nu.lintpd = true;
    int ixychk = 0;
    nunyin(0, xbjork, ixychk);
    if (ixychk == 1) {
      if (type == 3) continue;
      nu.lintpd = false;
      finish_line();
      return;
    }
    if (nu.yinela < nu.yinmin || nu.yinela > nu.yinmax) {
      nu.lintpd = false;
      (nu.yinela < nu.yinmin ? nu.lyimil : nu.lyimal) = true;
      nu.xbjpur = xbjork;
      finish_line();
      return;
    }
    // W2 first: the cross section's transition weight reads it.
    n.w2nikn = fw2nun(xbjork);
    nunsel(nunevt, xbjork);
    nundcs(nunevt, xbjork);
    fgxnun(xbjork);
    nu.lintpd = false;
    const bool any_w2 = type == 4 || type == 5 || type == 6 || type == 55;
    const W2 w = partons_and_w2("NUNKI2", xbjork, any_w2, rejections);
    if (w == W2::abandoned) return;
    if (w == W2::rejected) continue;
    accept_point("NUNKI2");
    finish_line();
    return;
  }
}

}  // namespace

void nundis(int&, int& nunevt, double& xbjork) {
  Nuncom& nu = NUNCOM;
  ++nunevt;
  nu.lintpd = nu.lintpe = nu.lintpf = false;
  nu.ibreak = 0;
  if (nu.isimid == 1) {
    nunki1(nunevt, xbjork);
  } else if (nu.isimid == 8) {
    double sgtnun = 0.0;
    nuntcs(nunevt, 0, sgtnun);
  } else {
    nunki2(nunevt, xbjork);
  }
  if (nu.ibreak == 1) {
    write_free(15, {nunevt, "Break event due to too low energy", NIKNCM.eneink});
    write_free(15, {nu.enetpf, nu.enetp1});
    CMBLNC.lresmp = true;
    return;
  }
  if (nu.isimid == 81) fd2sdq(std::log(NIKNCM.q2nikn));
  if (nunevt == nu.nevtmx) nunsum(nunevt);
}

void nunki1(int nunevt, double& xbjork) {
  Nuncom& nu = NUNCOM;
  if (!preamble(1e-12)) return;
  if ((nu.nunsil == 1 || nu.nunsil == 11) && nunevt == 1) plotting_option(nunevt);
  if (nu.isimid != 1) zqabrt("NUNKI1", "Not available option, ISIMID");
  sampled_x(nunevt, xbjork, false, "NUNKI1");
}

void nunki2(int nunevt, double& xbjork) {
  Nuncom& nu = NUNCOM;
  if (!preamble(1e-15)) return;
  const int type = nu.isimid;
  if (type == 8 || type == 81) return;
  if ((nu.nunsil == 1 || nu.nunsil == 11) && nunevt == 1) plotting_option(nunevt);
  switch (type) {
    case 2: sampled_x(nunevt, xbjork, true, "NUNKI2"); return;
    case 7: sampled_x(nunevt, xbjork, false, "NUNKI2"); return;
    case 3: case 4: case 5: case 6: case 55: stored_x(nunevt, xbjork); return;
    case 82: scan_q2_envelope(); return;
    case 44: scan_x_envelope(xbjork); return;
    case 45: {
      double a = 0.0, b = 0.0;
      lorentzian(false, a, b);
      test_x_envelope(a, b);
      return;
    }
    default: zqabrt("NUNKI2", "Not available option, ISIMID");
  }
}

void nunsaq(int, double& q2func, double& q2test, double q2mold_saved) {
  Nuncom& nu = NUNCOM;
  const Nikncm& n = NIKNCM;
  nu.q2fuma = nu.q2fumi = 0.0;
  double qlo = n.q2mnnk;
  if (nu.iq2exp == 0) {
    qlo = nu.pq2min;
  } else if (nu.iq2exp == 2 && n.q2mnnk < nu.pq2min) {
    qlo = q2mold_saved;
  }
  const double qhi = n.q2mxnk;
  if (nu.iq2sam != 2) nu.q2fumi = fgmnun(0);
  switch (nu.iq2sam) {
    case 0: flat_q2(qlo, qhi, q2func, q2test); break;
    case 1: linear_q2(qlo, qhi, q2func, q2test); break;
    case 2: lorentzian_q2(qlo, qhi, q2func, q2test); break;
    default: zqabrt("NUNSAQ", "IQ2SAM > 1 not implemented yet");
  }
}

void nunsax(int nunevt, double& xbjork, double& gxtest, int& ixychk) {
  Nuncom& nu = NUNCOM;
  Nikncm& n = NIKNCM;
  double a = 0.0, b = 0.0, ulo = 0.0, uhi = 0.0;
  const bool uniform = nu.iq2sam == 3 || nu.iq2sam == 4;
  if (!uniform) {
    lorentzian(false, a, b);
    ulo = std::atan(nu.xbjmin / b), uhi = std::atan(nu.xbjmax / b);
  }
  for (int trial = 0; trial < kMaxXTrials; ++trial) {
    const double r1 = zqrndm(), r2 = zqrndm();
    double x = 0.0;
    if (nu.iq2sam == 3) {
      x = nu.xbjmin + (nu.xbjmax - nu.xbjmin) * r1;
    } else if (nu.iq2sam == 4) {
      x = r1;
    } else {
      x = b * std::tan(ulo + (uhi - ulo) * r1);
      if (x < nu.xbjmin || x > nu.xbjmax) zqabrt("NUNSAX", "Sampled x outside of x-limits");
    }
    int flag = 0;
    nunyin(nunevt, x, flag);
    if (flag == 1 || nu.yinela < nu.yinmin || nu.yinela > nu.yinmax) continue;
    n.w2nikn = fw2nun(x);
    if (n.w2nikn < n.w2mnnk || n.w2nikn > n.w2mxnk) continue;
    nunsel(nunevt, x);
    nundcs(nunevt, x);
    gxtest = uniform ? fgxnun(nu.xbjmin) : a / (1.0 + x * x / (b * b));
    const double ratio = nu.d2sdxq / gxtest;
    if (ratio > 1.0) zqabrt("NUNSAX", "REJFRA > 1 in x-sampling, why?");
    if (r2 <= ratio) {
      xbjork = x;
      ixychk = 0;
      return;
    }
  }
  ixychk = 1;
}

double fgmnun(int) {
  const Nikncm& n = NIKNCM;
  double p = 0.0, c = 0.0;
  const bool nu = n.isnikn == -1, proton = n.ktnikn == 1;
  if (n.icnikn == 0) {
    p = 0.055, c = 0.9;
  } else if (n.icnikn == 1 && (n.ktnikn == 1 || n.ktnikn == 8) && (n.isnikn == -1 || n.isnikn == 1)) {
    if (nu) {
      p = proton ? 0.112 : 0.13, c = proton ? 0.83 : 0.73;
    } else {
      p = proton ? 0.125 : 0.115, c = proton ? 0.82 : 0.87;
    }
  } else {
    return 0.0;
  }
  return std::pow(n.eneink, p) - c;
}

double fgqnun(double q2) {
  const Nuncom& nu = NUNCOM;
  const Nikncm& n = NIKNCM;
  const double k = (nu.q2fumi - nu.q2fuma) / (n.q2mnnk - n.q2mxnk), b = nu.q2fumi - n.q2mnnk * k;
  if (nu.lgprim) return q2 * (b + q2 * k / 2.0);
  return b + k * q2;
}

}  // namespace zqora
