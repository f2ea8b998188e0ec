// Shared steps of the interaction dispatcher and its models: nuclear
// masses, the common form of a stacked product and the stop on a full
// secondary list.
#include <algorithm>
#include <cmath>

#include "events/events.h"
#include "nuclear/nuclear.h"
#include "records/cmblnc.h"
#include "records/fheavy.h"
#include "records/genstk.h"
#include "records/isotop.h"
#include "records/ncsfta.h"
#include "records/parevt.h"
#include "records/part.h"
#include "records/resnuc.h"
#include "records/zqxmat.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/random.h"
#include "xsection/nucleus.h"

namespace zqora {

namespace {
constexpr double kAmu = 0.9312389069362119;  // GeV
constexpr int kHeaviest = 260;               // heaviest nucleus the nuclear data cover
}  // namespace

// A of zero or less gives mass 0. For A = 1 the particle table is used directly: code 1 when z is
// at least 1, code 8 otherwise. Heavier nuclei take A atomic mass units plus the mass excess,
// which the factor 0.001 brings from MeV to GeV.
double nuclear_mass(int a, int z) {
  if (a <= 0) return 0.0;
  if (a == 1) return PART.am[z >= 1 ? 1 : 8];
  int izz = 0;
  return a * kAmu + 0.001 * exmsaz(a, z, true, izz);
}

void genstk_overflow() {
  for (int unit : {11, 15}) write_free(unit, {"!!!! Common gentsk overflow in eventv.", " Execution terminated !!!!"});
  zqstop_error("");
}

// Both rejections come before the first write to RESNUC or GENSTK, so a caller can still fall back
// on the untouched state.
bool fuse_to_residual(int a, int z) {
  if (a < 1 || a > kHeaviest || z < 0 || z > a) return false;
  const Cmblnc& b = CMBLNC;
  const double mres = nuclear_mass(a, z);
  // The factored form of E^2 - p^2 loses less precision when E and p are close; the clamp keeps
  // rounding from giving the root a negative argument.
  const double w = std::sqrt(std::max((b.ettot - b.pttot) * (b.ettot + b.pttot), 0.0));
  if (w < mres) return false;
  Resnuc& r = RESNUC;
  r.ibres = a, r.icres = z;
  r.anow = a, r.znow = z;
  r.amnres = mres;
  r.ammres = amnama(mres, a, z);
  r.eres = b.ettot;
  r.pxres = b.pxttot, r.pyres = b.pyttot, r.pzres = b.pzttot;
  r.ptres2 = b.pttot * b.pttot;
  r.ptres = b.pttot;
  GENSTK.tvcms = w - mres;
  // With E = 10, W = 9.5 and a ground-state mass of 9.4, the excitation is 0.1 and the recoil
  // kinetic energy 0.5.
  r.ekres = GENSTK.tvrecl = std::max(b.ettot - w, 0.0);
  return true;
}

// De-excitation runs only when levprt is set; otherwise the excited residual stays in RESNUC as
// fuse_to_residual left it.
void fuse_or_pass(int ijij, double pooo, double ekee, double txi, double tyi, double tzi, double we) {
  const Resnuc& r = RESNUC;
  if (fuse_to_residual(r.ibtar + PART.ibar[ijij], r.ichtar + PART.ich[ijij])) {
    if (PAREVT.levprt) evevap(we);
    return;
  }
  stack_product(ijij, PART.am[ijij], ekee + PART.am[ijij], pooo * txi, pooo * tyi, pooo * tzi, we,
                " **** Charmed particle:");
  target_as_residual();
}

void target_as_residual() {
  Resnuc& r = RESNUC;
  r.ibres = r.ibtar, r.icres = r.ichtar;
  r.anow = r.ibtar, r.znow = r.ichtar;
  r.amnres = r.amntar;
  r.ammres = r.ammtar;
  r.eres = r.amntar;
  r.ekres = r.ptres = r.ptres2 = r.pxres = r.pyres = r.pzres = 0.0;
  GENSTK.tvcms = GENSTK.tvrecl = 0.0;
}

int stack_secondary(int kpart, double tki, double plr, double cx, double cy, double cz, double we) {
  Genstk& g = GENSTK;
  // Entries count from 1, so MXP is the last usable index and the test must precede the increment.
  if (g.np >= MXP) genstk_overflow();
  const int i = ++g.np;
  g.kpart[i] = kpart;
  g.tki[i] = tki;
  g.plr[i] = plr;
  g.cxr[i] = cx, g.cyr[i] = cy, g.czr[i] = cz;
  // No direction cosine can be -2, so this value marks the polarisation as absent.
  g.cxrpol[i] = -2.0, g.cyrpol[i] = g.czrpol[i] = 0.0;
  g.agesec[i] = 0.0;
  g.wei[i] = we;
  return i;
}

int stack_product(int kp, double m, double e, double px, double py, double pz, double we, const char* charm_label) {
  // A particle exactly on its mass shell at rest (t = 0) is still stacked.
  const double t = e - m;
  if (t < 0.0) return 0;
  if (GENSTK.np >= MXP) genstk_overflow();
  int ip = PART.kptoip[kp];
  if (ip == 0) {
    write_free(15, {charm_label, kp, e, m, " ****"});
    ip = kp;
  }
  const double p = std::sqrt(px * px + py * py + pz * pz);
  if (p > 0.0) return stack_secondary(ip, t, p, px / p, py / p, pz / p, we);
  // Without momentum there is no direction to normalise, so the z axis stands in and a division by
  // zero is avoided.
  return stack_secondary(ip, t, p, 0.0, 0.0, 1.0, we);
}

void sample_target_isotope(int ijij, int z, double eke, double poo, int imat) {
  Resnuc& r = RESNUC;
  const Isotop& t = ISOTOP;
  // An element outside 1 to 100 gets an empty range, which leads to the rounded atomic weight
  // below and a table slot of -1.
  const int first = z >= 1 && z <= 100 ? t.isondx(1, z) : 0, last = z >= 1 && z <= 100 ? t.isondx(2, z) : -1;
  if (first < 1 || last < first) {
    r.ibtar = std::max(1, static_cast<int>(std::lround(ZQXMAT.amss[imat])));
    NCSFTA.icriso[2] = -1;
    return;
  }
  // Running sums with s[0] = 0: weights 3 and 1 give 0, 3, 4, so a pick of 3.2 selects the second
  // isotope.
  double s[21] = {0.0};
  const int n = std::min(last - first + 1, 20);
  for (int k = 1; k <= n; ++k) {
    double sig = 0.0, ainl = 0.0;
    siginh(ijij, z, t.isomnm[first + k - 1], eke, poo, sig, ainl);
    s[k] = s[k - 1] + sig * t.abuiso[first + k - 1];
  }
  const double pick = zqrndm() * s[n];
  // The last isotope is the default, which also covers sums that are all zero, where no pick lies
  // below any of them.
  int k = n;
  for (int j = 1; j <= n; ++j)
    if (pick < s[j]) {
      k = j;
      break;
    }
  r.ibtar = t.isomnm[first + k - 1];
  NCSFTA.icriso[2] = first + k - 1;
}

// An isomer or a nucleus with hyperons never matches a light kind, even with the same A and Z.
// With kinds up to 8 in use the result is 9.
int residual_kind(int a, int z, int isomer, int hyperons) {
  const Fheavy& f = FHEAVY;
  if (isomer == 0 && hyperons == 0)
    for (int k = 1; k <= 6; ++k)
      if (f.ibheav[k] == a && f.icheav[k] == z) return k;
  int kmax = 6;
  for (int i = 1; i <= f.npheav; ++i) kmax = std::max(kmax, f.kheavy[i]);
  return kmax + 1;
}

}  // namespace zqora
