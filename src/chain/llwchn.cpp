// Whether a chain is light enough to become one explicit break-up, and the
// transverse-momentum acceptance of the hadrons of such a break-up.
#include <cmath>
#include <cstdlib>

#include "chain/lowmass.h"
#include "records/chncmm.h"
#include "records/part.h"
#include "runtime/abort.h"
#include "runtime/random.h"

namespace zqora {

namespace {

constexpr double desmrn = 0.6;  // width of the band in which the chance falls from 1 to 0 (GeV)

int baryon_type(int jqf1, int jqf2, int jqb1, int jqb2) {
  int q[3] = {0, 0, 0}, n = 0;
  for (int f : {jqf1, jqf2, jqb1, jqb2})
    if (f != 0 && n < 3) q[n++] = f;
  return chain_type(q[0], q[1], q[2], 0);
}

int other_type(int jqf1, int jqf2, int jqb1, int jqb2) {
  if (jqf1 != 0 && jqf2 != 0 && jqb1 != 0 && jqb2 != 0) return chain_type(jqf1, jqf2, jqb1, jqb2);
  const int pairs[5][2] = {{jqf1, jqb1}, {jqf1, jqf2}, {jqf1, jqb2}, {jqf2, jqb1}, {jqf2, jqb2}};
  for (const auto& p : pairs)
    if (p[0] * p[1] < 0) return chain_type(p[0], p[1], 0, 0);
  zqabrt("LLWCHN", "??? (ANTI)BARYON CHAIN");
}

}  // namespace

bool llwchn(int jqf1, int jqf2, int jqb1, int jqb2, double amchai) {
  if (!CHNCMM.llwmjv) return false;
  const Qquark& q = QQUARK;
  int ibachn = 0, istchn = 0;
  for (int f : {jqf1, jqf2, jqb1, jqb2}) {
    if (f < -6 || f > 7) return false;  // no flavour of the tables
    ibachn += q.iqbchr[f];
    istchn += std::abs(q.iqschr[f]);
  }
  if (ibachn % 3 != 0) return false;
  const bool baryon = std::abs(ibachn) == 3;
  const int type = baryon ? baryon_type(jqf1, jqf2, jqb1, jqb2) : other_type(jqf1, jqf2, jqb1, jqb2);
  if (type == 0) return false;
  const double eswtch = baryon ? (istchn != 0 ? 2.9 : 2.6) : (istchn != 0 ? 1.9 : 1.6);
  if (amchai >= eswtch) return false;
  if (amchai <= eswtch - desmrn) return true;
  return zqrndm() < (eswtch - amchai) / desmrn;
}

double ptreje(double ptsmpl, double bbpar, double ccpar, double amp, double ep, int iflg, int ilwflg) {
  const int k = ilwflg % 10;
  if (k == 1) return 1.0;
  if (bbpar > 200.0) return 0.0;
  if (ep - amp < 2e-15 * amp) return 1.0;
  if (iflg <= -1000) zqabrt("PTREJE", "IFLG =< -1000");
  const int j = std::abs(iflg) % 10;
  double b = bbpar;
  if ((j == 2 || j == 3) && ccpar < -5e-16) {
    // Two slopes: a fraction p of the hadrons on a tail of slope f b.
    const double c = -ccpar, n = std::trunc(c), p = c - n, f = n * 1e-4;
    if (zqrndm() < p) b = f * b;
    else b = (1.0 - p * f) * b / (1.0 - p);
  }
  const double x = std::sqrt(amp * amp + ptsmpl * ptsmpl) - amp;
  double result;
  if (j == 1 || j == 5) {
    // Flat up to x0 = 2 / b^2, then (x / x0) exp(-b^2 (x - x0) / 2).
    const double h = 0.5 * b * b * x;
    result = h < 1.0 ? 1.0 : h * std::exp(1.0 - h);
  } else if (j == 2 || j == 3) {
    result = std::exp(-b * x);
  } else if (j == 4) {
    // A Gaussian, a fraction p of it of slope b / f; f = 0 gives no tail.
    const double n = std::trunc(ccpar), p = ccpar - n, f = n * 1e-4;
    const double bp = zqrndm() < p && f != 0.0 ? b / f : b;
    result = std::exp(-bp * bp * ptsmpl * ptsmpl / 2.0);
  } else {
    zqabrt("PTREJE", "STOP:PTREJE-JFLG");
  }
  return k == 2 ? std::sqrt(result) : result;
}

}  // namespace zqora
