// Decay radiations of one decay of one nuclide, from its emission tables:
// at most one conversion electron, gamma lines and at most one beta pair.
// One uniform number decides every line and the beta branch; the ground
// states of 8Li and 8B break up whole instead.
#include <algorithm>
#include <cmath>

#include "decay/radiations.h"
#include "records/blnkcm.h"
#include "records/emfswt.h"
#include "records/genstk.h"
#include "records/isotop.h"
#include "records/paprop.h"
#include "records/prvsdc.h"
#include "records/resnuc.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/random.h"
#include "runtime/variates.h"

namespace zqora {

namespace {

constexpr int kElectron = 3, kPositron = 4, kNeutrino = 5, kAntineutrino = 6, kPhoton = 7;
constexpr double kNoEndpoint = 1e-30;  // an endpoint below this marks a broken spectrum

// Count and start word of one list of a nuclide's emission tables.
struct List {
  int n = 0, k = 0;
  double at(int w) const { return BLNKCM.siggtt(k + w); }
};

struct Lists {
  List ce, gamma, beta;
};

Lists lists_of(int ia, int is, int kindx) {
  const Isotop& t = ISOTOP;
  if (is <= 0)
    return {{t.ncelns(ia, kindx), t.kcelns(ia, kindx)},
            {t.ngmlns(ia, kindx), t.kgmlns(ia, kindx)},
            {t.nbtspc(ia, kindx), t.kbtspc(ia, kindx)}};
  return {{t.nceism[kindx], t.kceism[kindx]}, {t.ngmism[kindx], t.kgmism[kindx]}, {t.nbtism[kindx], t.kbtism[kindx]}};
}

// Every product: code, energy, momentum, an isotropic direction, no
// polarisation, the decay's age, weight and nuclide code.
void append(int kpart, double tki, double plr, int itcurr, double tdelay, double wee) {
  Genstk& g = GENSTK;
  if (g.np >= MXP) zqabrt("SLGMBT", "GENSTK FULL");
  const int n = ++g.np;
  g.kpart[n] = kpart;
  g.infext[n] = itcurr;
  g.tki[n] = tki;
  g.plr[n] = plr;
  raco(g.cxr[n], g.cyr[n], g.czr[n]);
  g.cxrpol[n] = -2.0;
  g.cyrpol[n] = g.czrpol[n] = 0.0;
  g.agesec[n] = tdelay;
  g.wei[n] = wee;
}

// A line of intensity b is emitted for the uniform number u when b > 0 and
// either b > 0.5 and b >= 1 - u, or b <= 0.5 and b > u.
bool emitted(double b, double u) { return b > 0.0 && ((b > 0.5 && b >= 1.0 - u) || (b <= 0.5 && b > u)); }

// A conversion electron is emitted in place of a gamma ray: the conversion
// lines of a decay exclude one another and the intense gamma lines, whose
// emission takes the uniform numbers up to their intensity. The lines
// therefore take consecutive stretches of the uniform number, each as long
// as its intensity, from the largest intense gamma line upwards (lower when
// they would not fit below 1).
double conversion_start(const Lists& l) {
  double top = 0.0, sum = 0.0;
  for (int i = 1; i <= l.gamma.n; ++i) {
    const double b = l.gamma.at(2 * i - 1);
    if (b > 0.5 && b > top) top = b;
  }
  for (int i = 1; i <= l.ce.n; ++i) sum += std::max(0.0, l.ce.at(2 * i - 1));
  return std::max(0.0, std::min(top, 1.0 - sum));
}

// The conversion line whose stretch holds u, or 0 for none.
int conversion_line(const Lists& l, double u) {
  double lo = conversion_start(l);
  for (int i = 1; i <= l.ce.n; ++i) {
    const double b = l.ce.at(2 * i - 1);
    if (b <= 0.0) continue;
    if (u > lo && u <= lo + b) return i;
    lo += b;
  }
  return 0;
}

struct BetaSums {
  double plus = 0.0, minus = 0.0;
};

BetaSums beta_sums(const List& beta, int ia, int iz) {
  BetaSums s;
  for (int i = 1; i <= beta.n; ++i) {
    const double end = beta.at(3 * i);
    if (end < kNoEndpoint) {
      write_fmt(15, "(' *** Slgmbt: A ',I3,' Z ',I3,' E_end ',1PG22.15)", {ia, iz, end});
      continue;
    }
    (beta.at(3 * i - 1) > 0.0 ? s.plus : s.minus) += beta.at(3 * i - 2);
  }
  return s;
}

// The endpoint of the spectrum of the chosen type whose running sum of
// normalised branchings first exceeds u.
double chosen_endpoint(const List& beta, bool plus, double scale, double u) {
  double sum = 0.0;
  for (int i = 1; i <= beta.n; ++i) {
    const double end = beta.at(3 * i);
    if (end < kNoEndpoint || (beta.at(3 * i - 1) > 0.0) != plus) continue;
    sum += beta.at(3 * i - 2) * scale;
    if (sum > u) return end;
  }
  zqabrt("SLGMBT", "BETA SELECTION FAILED");
}

void beta_pair(const List& beta, int ia, int iz, double xi2, int itcurr, double tdelay, double wee, bool lbcmcr) {
  BetaSums s = beta_sums(beta, ia, iz);
  double scale = 1.0;
  if (s.plus + s.minus > 1.0) {
    if (s.plus + s.minus > 1.000001) zqabrt("SLGMBT", "BRBETP+BRBETM>1");
    scale = 1.0 / (s.plus + s.minus);
    s.plus *= scale;
    s.minus *= scale;
  }
  const double uplus = s.plus > s.minus ? 1.0 - xi2 : xi2;
  const double uminus = s.plus > s.minus ? xi2 : 1.0 - xi2;
  const bool plus = s.plus > uplus, minus = s.minus > uminus;
  if (plus && minus) zqabrt("SLGMBT", "NBETEM>1");
  if (!plus && !minus) return;
  const double end = chosen_endpoint(beta, plus, scale, plus ? uplus : uminus);
  RESNUC.ichbln += plus ? -1 : 1;
  double tki = 0.0, plr = 0.0;
  if (lbcmcr) smbtpm(tki, plr, end, 0.0, plus ? iz - 1 : -(iz + 1), ia, true, true, true, false);
  else smbnai(tki, plr, end);
  append(plus ? kPositron : kElectron, tki, plr, itcurr, tdelay, wee);
  const int nu = plus ? kNeutrino : kAntineutrino;
  const double tnu = end - tki, mnu = PAPROP.am[nu];
  append(nu, tnu, std::sqrt(tnu * (tnu + 2.0 * mnu)), itcurr, tdelay, wee);
}

}  // namespace

void slgmbt(int ia, int iz, int is, int kindx, double tdelay, double wee, bool lbcmcr) {
  if (!EMFSWT.lemfon || PRVSDC.emctml[2] > 5e29) return;
  const int itcurr = is * 1000000 + iz * 1000 + ia;
  if (itcurr == 5008 || itcurr == 3008) {
    spdcev(ia, iz, is, 0.0, 0.0, 0.0, 0.0, 1.0, wee, tdelay);
    return;
  }
  const Lists l = lists_of(ia, is, kindx);
  const double xi = zqrndm();
  if (const int i = conversion_line(l, xi); i > 0) {
    const double e = l.ce.at(2 * i), me = PAPROP.am[kElectron];
    append(kElectron, e, std::sqrt(e * (e + 2.0 * me)), itcurr, tdelay, wee);
    RESNUC.ichbln += 1;
  }
  const double xi2 = 1.0 - xi;
  for (int i = 1; i <= l.gamma.n; ++i) {
    const double e = l.gamma.at(2 * i);
    if (emitted(l.gamma.at(2 * i - 1), xi2)) append(kPhoton, e, e, itcurr, tdelay, wee);
  }
  beta_pair(l.beta, ia, iz, xi2, itcurr, tdelay, wee, lbcmcr);
}

}  // namespace zqora
