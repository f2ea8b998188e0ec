// The deep-inelastic structure functions: the dispatcher nunsel over the
// parton-density sets, the parton table of the proton with its mask, the
// Cabibbo suppression, the charged- and neutral-current combinations into
// F1..F5, the scaling variables and the low-Q2 factor.
#include <cmath>

#include "neutrino/neutrino.h"
#include "records/nikncm.h"
#include "records/nuncom.h"
#include "runtime/abort.h"

namespace zqora {

namespace {

constexpr double kCos2 = 0.94809169;  // cos^2 of the Cabibbo angle
constexpr double kSin2 = 1.0 - kCos2;
// Neutral-current couplings (sin^2 theta_W = 0.2319): gL^2 + gR^2 and gL^2 - gR^2.
constexpr double kCu = 0.14320232, kCd = 0.18465058, kDu = 0.0954, kDd = 0.1727;

// The true Q2 kept while the set is evaluated at its lowest Q2 (0: none).
double q2_saved = 0.0;

bool is_charged_lepton(int ip) { return ip == 3 || ip == 4 || ip == 10 || ip == 11 || ip == 41 || ip == 42; }

// Q2 below the set's range.
void lower_q2() {
  Nuncom& nu = NUNCOM;
  Nikncm& n = NIKNCM;
  q2_saved = 0.0;
  if (nu.pq2min <= n.q2nikn) return;
  if (nu.iq2exp == 0) {
    n.q2nikn = nu.pq2min;
    if (n.q2mnnk > n.q2mxnk) n.q2mxnk = n.q2mnnk;
  } else if (nu.iq2exp == 2) {
    q2_saved = n.q2nikn;
    n.q2nikn = nu.pq2min;
  }
}

// The x used, written back when a scaling variable replaces it.
double chosen_x(double& xbjork, bool search) {
  Nuncom& nu = NUNCOM;
  if (search) {
    xbjork = nu.xmsrch;
  } else if (!nu.lintpd && (nu.isimid == 3 || nu.isimid == 5)) {
    xbjork = nu.xbfixd;
  }
  nu.xbjpur = xbjork;
  switch (nu.ixcorr) {
    case 1: xbjork = fxnnun(nu.xbjpur); break;
    case 2: xbjork = fxtnun(nu.xbjpur); break;
    case 3: xbjork = fxbnun(nu.xbjpur); break;
    default: break;
  }
  return xbjork;
}

// Positions 3..26 times their masks; the valence positions 23 and 24 take
// the masks of their flavours, so that the valence densities survive
// wherever u or d may be struck.
void mask_table() {
  Nuncom& nu = NUNCOM;
  for (int j = 3; j <= kNunPartons; ++j) {
    const int m = j == 23 ? nu.mfiprt[1] : j == 24 ? nu.mfiprt[2] : nu.mfiprt[j];
    nu.pdfval[j] *= m;
  }
}

// The parton table of the sets that have one.
void fill_table() {
  Nuncom& nu = NUNCOM;
  auto& p = nu.pdfval;
  p[1] = (nu.ubdnun + nu.uvdnun) * nu.mfiprt[1];
  p[2] = (nu.dbdnun + nu.dvdnun) * nu.mfiprt[2];
  p[3] = p[6] = nu.sbdnun;
  p[4] = nu.ubdnun;
  p[5] = nu.dbdnun;
  p[7] = nu.glunun;
  for (int j = 8; j <= 22; ++j) p[j] = 0.0;
  p[23] = nu.uvdnun;
  p[24] = nu.dvdnun;
  p[25] = nu.delnun;
  p[26] = nu.udbnun;
  mask_table();
}

// F1 by if1cor, F4 and F5, after F2 (and F3).
void f1_f4_f5(const char* routine, double x) {
  Nuncom& nu = NUNCOM;
  const Nikncm& n = NIKNCM;
  switch (nu.if1cor) {
    case 0: nu.f1nund = nu.f2nund / (2.0 * x); break;
    case 1: {
      const double r = n.q2nikn <= 5.0 ? 0.15 : 0.0;
      const double m = n.amtnik;
      nu.f1nund = nu.f2nund / (2.0 * x) * (1.0 + 4.0 * m * m * x * x / n.q2nikn) / (1.0 + r);
      break;
    }
    case 2: zqabrt(routine, "IXCORR=2 not implemented yet");
    default: zqabrt(routine, "Invalid choice of IXCORR");
  }
  nu.f4nund = 0.0;
  nu.f5nund = nu.f2nund / x;
}

// The valence checks or the combination, the low-Q2 factor
// and the true Q2 back.
void combine_and_restore(const char* routine, double x, double uval, double dval) {
  Nuncom& nu = NUNCOM;
  Nikncm& n = NIKNCM;
  if (nu.lintpe) {
    nu.uvdchk = uval / x;
  } else if (nu.lintpf) {
    nu.dvdchk = dval / x;
  } else {
    if (n.icnikn == 0) {
      nunsnc(0, x);
    } else if (n.icnikn == 1) {
      nunscc(0, x);
    } else {
      zqabrt(routine, "Not NC or CC interaction, ICNIKN");
    }
    if (q2_saved > 0.0 && q2_saved < nu.pq2min && nu.iq2exp == 2) {
      const double f = fqsnun(0, q2_saved);
      nu.f1nund *= f, nu.f2nund *= f, nu.f3nund *= f, nu.f4nund *= f, nu.f5nund *= f;
    }
  }
  if (q2_saved > 0.0 && q2_saved < nu.pq2min) n.q2nikn = q2_saved;
}

// Sets 7, 8 and 10 give F2 only: F1 by if1cor, F3 = F4 = 0, F5 = F2/x,
// and no parton table.
void f2_only(double x) {
  Nuncom& nu = NUNCOM;
  f1_f4_f5("NUNST1", x);
  nu.f3nund = 0.0;
  nu.pdfval.fill(0.0);
  if (q2_saved > 0.0 && q2_saved < nu.pq2min) NIKNCM.q2nikn = q2_saved;
}

}  // namespace

void nunsel(int nunevt, double& xbjork) {
  const int id = NUNCOM.ipdfid;
  if (id == 9) {
    nunst2(nunevt, xbjork);
  } else if (id >= 1 && id <= 10) {
    nunst1(nunevt, xbjork);
  } else {
    zqabrt("NUNSEL", "Not implemented yet, IPDFID > 9");
  }
}

void nunst1(int, double& xbjork) {
  Nuncom& nu = NUNCOM;
  lower_q2();
  const double x = chosen_x(xbjork, false);
  const int id = nu.ipdfid;
  if (id >= 1 && id <= 3) {
    if (x >= 0.99999) {
      nu.uvdnun = nu.dvdnun = nu.delnun = nu.udbnun = nu.sbdnun = nu.glunun = nu.ubdnun = nu.dbdnun = 0.0;
    } else {
      if (id == 1) lgrv94(x);
      if (id == 2) hgrv94(x);
      if (id == 3) dgrv94(x);
      nu.ubdnun = 0.5 * (nu.udbnun - nu.delnun);
      nu.dbdnun = 0.5 * (nu.udbnun + nu.delnun);
    }
  } else if (id >= 4 && id <= 6) {
    nu.isetun = id - 3;
    pgrv98(x);
  } else if (id == 7 || id == 8) {
    nu.isetun = id - 6;
    double q2 = q2_saved;
    gr98f2(x, q2);
    f2_only(x);
    return;
  } else if (id == 10) {
    double q2 = q2_saved;
    fdlp94(x, q2);
    f2_only(x);
    return;
  } else {
    zqabrt("NUNST1", "Not available yet, IPDFID");
  }
  fill_table();
  if (NIKNCM.icnikn == 1 && nu.isimid != 8 && nu.isimid != 80) nunprc(0);
  combine_and_restore("NUNST1", x, nu.uvdnun, nu.dvdnun);
}

void nunst2(int, double& xbjork) {
  Nuncom& nu = NUNCOM;
  lower_q2();
  const double x = chosen_x(xbjork, nu.lintpc);
  auto& p = nu.pdfval;
  p.fill(0.0);
  for (int j = 1; j <= 6; ++j) {
    nu.jbbspd = j;
    p[j] = bbspdf(x);
  }
  nu.jbbspd = 15;
  const double charm = bbspdf(x);
  if (charm < 0.0) {
    nu.lmozer = true;
  } else {
    p[15] = p[17] = charm;
  }
  p[23] = p[1] - p[4];
  p[24] = p[2] - p[5];
  p[1] *= nu.mfiprt[1];
  p[2] *= nu.mfiprt[2];
  mask_table();
  if (NIKNCM.icnikn == 1) nunprc(0);
  combine_and_restore("NUNST2", x, p[23], p[24]);
}

void nunprc(int) {
  Nuncom& nu = NUNCOM;
  const Nikncm& n = NIKNCM;
  if (nu.irdcid == 5) return;
  auto& p = nu.pdfval;
  const bool proton = n.ktnikn == 1, neutron = n.ktnikn == 8;
  if (!proton && !neutron) return;
  // The light flavour of the transition: d (positions 2, 5) of the proton,
  // u (positions 1, 4) of the proton for a neutron target.
  const int q = proton ? 2 : 1, qbar = proton ? 5 : 4;
  if (n.idnikn == 2 || n.idnikn == 3) {
    p[q] *= kCos2, p[qbar] *= kCos2;
    p[3] *= kSin2, p[6] *= kSin2;
    if (nu.mfiprt[15] == 1) zqabrt("NUNPRC", "c not allowed in DIS");
    if (nu.mfiprt[17] == 1) zqabrt("NUNPRC", "cb not allowed in DIS");
  } else if (n.idnikn == 4) {
    p[q] *= kSin2, p[qbar] *= kSin2;
    p[3] *= kCos2, p[6] *= kCos2;
    if (nu.mfiprt[proton ? 1 : 2] == 1) zqabrt("NUNPRC", "u not allowed in CHM");
    if (nu.mfiprt[proton ? 4 : 5] == 1) zqabrt("NUNPRC", "ub not allowed in CHM");
  }
}

void nunscc(int, double x) {
  Nuncom& nu = NUNCOM;
  const Nikncm& n = NIKNCM;
  const auto& p = nu.pdfval;
  nu.f1nund = nu.f4nund = nu.f5nund = 0.0;
  const bool proton = n.ktnikn == 1, neutron = n.ktnikn == 8;
  // Proton positions of the target's u, d, ubar, dbar.
  const int u = proton ? 1 : 2, d = proton ? 2 : 1, ub = proton ? 4 : 5, db = proton ? 5 : 4;
  if (is_charged_lepton(n.ipnikn)) {
    if (!proton && !neutron) zqabrt("NUNSCC", "not l-N");
    nu.f2nund = (4.0 * (p[u] + p[ub] + p[15] + p[17]) + p[d] + p[db] + p[3] + p[6]) / 9.0;
    nu.f3nund = 0.0;
  } else if (n.isnikn == -1) {
    if (!proton && !neutron) zqabrt("NUNSCC", "KTNIKN not correct");
    nu.f2nund = 2.0 * (p[d] + p[ub] + p[3] + p[17]);
    nu.f3nund = 2.0 / x * (p[d] - p[ub] + p[3] - p[17]);
  } else if (n.isnikn == 1) {
    if (!proton && !neutron) zqabrt("NUNSCC", "Nucleon is not p,n,N, KTNIKN");
    nu.f2nund = 2.0 * (p[u] + p[db] + p[6] + p[15]);
    nu.f3nund = 2.0 / x * (p[u] - p[db] - p[6] + p[15]);
  } else {
    zqabrt("NUNSCC", "Unknown neutrino type, IPNIKN");
  }
  f1_f4_f5("NUNSCC", x);
}

void nunsnc(int, double x) {
  Nuncom& nu = NUNCOM;
  const Nikncm& n = NIKNCM;
  const auto& p = nu.pdfval;
  nu.f1nund = nu.f4nund = nu.f5nund = 0.0;
  if (n.ktnikn != 1 && n.ktnikn != 8) zqabrt("NUNSNC", "Nucleon is not p or n or N, KTNIKN");
  const bool proton = n.ktnikn == 1;
  const int u = proton ? 1 : 2, d = proton ? 2 : 1, ub = proton ? 4 : 5, db = proton ? 5 : 4;
  nu.f2nund = 2.0 * (kCd * (p[d] + p[3] + p[db] + p[6]) + kCu * (p[u] + p[ub] + p[15] + p[17]));
  nu.f3nund = 2.0 / x * (kDd * (p[d] + p[3] - p[db] - p[6]) + kDu * (p[u] - p[ub] + p[15] - p[17]));
  f1_f4_f5("NUNSNC", x);
}

double fxnnun(double xgfunc) {
  const Nikncm& n = NIKNCM;
  const double m = n.amtnik;
  return 2.0 * xgfunc / (1.0 + std::sqrt(1.0 + 4.0 * m * m * xgfunc * xgfunc / n.q2nikn));
}

double fxtnun(double xgfunc) {
  const double q2 = NIKNCM.q2nikn;
  return xgfunc * (q2 + 0.624) / (q2 + 1.735 * xgfunc);
}

double fxbnun(double xgfunc) {
  const Nikncm& n = NIKNCM;
  constexpr double a = 0.418, b = 0.222;
  const double mf = n.idnikn == 4 ? 1.5 : 0.0, m = n.amtnik, q2 = n.q2nikn, x = xgfunc;
  return x * (q2 + b + mf * mf) / (q2 * (1.0 + std::sqrt(1.0 + 4.0 * m * m * x * x / q2)) / 2.0 + a * x);
}

double fqsnun(int, double q2mald) { return std::sqrt(2.0 * q2mald / (q2mald + NUNCOM.pq2min)); }

}  // namespace zqora
