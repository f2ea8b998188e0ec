// Decay of the unstable members of the generators' final-state list. The
// list is copied onto a work stack; the top entry either leaves it for the
// output (stable in the chosen mode) or is replaced by the products of a
// channel drawn from the generator decay table, split by N-body phase space
// in its rest frame and carried into the frame of the list. Attempts whose
// product masses reach the parent's mass are drawn again with a wider
// truncation of the resonance masses.
#include <algorithm>
#include <cmath>

#include "decay/generator_decay.h"
#include "deexcite/explod.h"
#include "events/hnmodels.h"
#include "records/finpar.h"
#include "records/metlsp.h"
#include "records/part.h"
#include "runtime/abort.h"
#include "runtime/random.h"
#include "runtime/variates.h"

namespace zqora {

namespace {

constexpr double kTiny = 5e-16;
constexpr int kMaxDraws = 10000;  // channel draws of one entry before the table counts as broken

bool charged_lepton(int kp) { return kp == 3 || kp == 4 || kp == 10 || kp == 11 || kp == 131 || kp == 132; }

// The weakly decaying charmed and bottom hadrons that mode 2 keeps.
bool heavy_flavour(int kp) {
  return (kp >= 116 && kp <= 121) || (kp >= 137 && kp <= 139) || kp == 143 || kp == 144 ||
         (kp >= 149 && kp <= 151) || kp == 155 || kp == 156 || kp == 247 || kp == 248 || kp == 253 ||
         kp == 254 || kp == 259 || kp == 260 || kp == 265 || kp == 266 || (kp >= 285 && kp <= 288) ||
         kp == 297 || kp == 298 || kp == 307 || kp == 308;
}

bool stable(int kp, int mode) {
  const bool neutrino = kp >= 133 && kp <= 136;
  if (mode != 2 && mode != 3 && mode != 4) return (kp >= 1 && kp <= 7) || kp == 27 || kp == 28 || neutrino;
  if ((kp >= 1 && kp <= 29) || (kp >= 97 && kp <= 103) || kp == 109 || kp == 115 || neutrino) return true;
  if (mode == 3) return false;
  if (kp == 131 || kp == 132) return true;
  return mode == 2 && heavy_flavour(kp);
}

// The six product codes of channel j (0: none).
void unpack(int j, int (&codes)[6]) {
  for (int k = 1; k <= 3; ++k) {
    const int w = DECAYC.nzk(j, k);
    codes[k - 1] = w % 1000;
    codes[k + 2] = w / 1000;
  }
  for (int c : codes)
    if (c < KPLOW || c > KPHIGH) zqabrt("DECAY", "INVALID PRODUCT CODE");
}

bool any_charged_lepton(const int (&codes)[6]) {
  return std::any_of(codes, codes + 6, [](int c) { return charged_lepton(c); });
}

// The first channel of kp whose cumulative weight exceeds xi (the last one
// when none before it does), by bisection of the non-decreasing weights.
int channel_of(int kp, double xi) {
  const int k1 = PART.k1[kp], k2 = PART.k2[kp];
  const double* w = DECAYC.wt.at(k1);
  return k1 + static_cast<int>(std::upper_bound(w, w + (k2 - k1), xi) - w);
}

bool is_n1440(int kp) {
  const Part& p = PART;
  return kp == 208 || kp == 209 || kp == p.ichcon[208] || kp == p.ichcon[209];
}

// Share of the nucleon-pion channels of an N(1440) of this mass, from the
// table over the normalised Breit-Wigner variable.
double n1440_share(int kp, double mass) {
  const Part& p = PART;
  const double m0 = p.am[kp], g0 = p.ga[kp];
  const double x = (mass * mass / m0 - m0) / g0;
  const double r = (std::atan(x) - p.atmn14) / (p.atxn14 - p.atmn14);
  const int i = std::clamp(static_cast<int>(20.0 * r) - 10, -10, 9);
  const double w = std::clamp(20.0 * r - (i + 10), 0.0, 1.0);
  const double b = p.rnrn14[i] + w * (p.rnrn14[i + 1] - p.rnrn14[i]);
  return b >= 1.0 - 1e-15 ? 1.0 : b;
}

// The class (nucleon-pion or other) of the draws of one N(1440): its share b
// at the entry's mass and the first draw that chose it.
struct NstarClass {
  bool active = false, set = false;
  double b = 0.0, xi0 = 0.0;
};

// One uniform draw for the channel choice of attempt n of kp.
double channel_draw(int kp, double mass, int n, NstarClass& c) {
  double xi = zqrndm();
  if (!c.active) return xi;
  if (!c.set) {
    c.set = true;
    c.b = n1440_share(kp, mass);
    c.xi0 = xi;
  } else if (n % 8 == 0) {
    c.xi0 = xi;
  } else {
    xi = c.xi0 < c.b ? xi * c.b : c.b + xi * (1.0 - c.b);
  }
  const double w = DECAYC.wt[PART.k1[kp] + 1];
  return xi < c.b ? w * xi / c.b : w + (xi - c.b) / (1.0 - c.b) * (1.0 - w);
}

void load_stack(int ihad) {
  const Finpar& f = FINPAR;
  Metlsp& s = METLSP;
  for (int i = 1; i <= ihad; ++i) {
    s.its[i] = f.nref[i];
    s.els[i] = f.hef[i];
    s.ams[i] = f.amf[i];
    for (int k = 1; k <= 3; ++k) s.ichns(k, i) = f.ichnf(k, i);
    const double p = std::sqrt(f.pxf[i] * f.pxf[i] + f.pyf[i] * f.pyf[i] + f.pzf[i] * f.pzf[i]);
    s.pls[i] = p;
    if (p > kTiny) {
      s.cxs[i] = f.pxf[i] / p;
      s.cys[i] = f.pyf[i] / p;
      s.czs[i] = f.pzf[i] / p;
    } else {
      s.cxs[i] = s.cys[i] = 0.0;
      s.czs[i] = 1.0;
    }
  }
}

// Stack entry ist becomes output entry nout + 1.
void emit(int ist, int& nout) {
  if (++nout > MXFINP) zqabrt("DECAY", "TOO MANY DECAY PRODUCTS");
  const Metlsp& s = METLSP;
  Finpar& f = FINPAR;
  const int kp = s.its[ist];
  f.nref[nout] = kp;
  f.amf[nout] = s.ams[ist];
  f.hef[nout] = s.els[ist];
  f.pxf[nout] = s.pls[ist] * s.cxs[ist];
  f.pyf[nout] = s.pls[ist] * s.cys[ist];
  f.pzf[nout] = s.pls[ist] * s.czs[ist];
  for (int k = 1; k <= 3; ++k) f.ichnf(k, nout) = s.ichns(k, ist);
  CHFNPR.anf[nout] = CHPART.aname[kp];
  f.ichf[nout] = PART.ich[kp];
  f.ibarf[nout] = PART.ibar[kp];
}

// The np products (codes, masses) of the top entry ist replace it: phase
// space in its rest frame, then into the frame of the list; the last
// product becomes the top.
void replace_by_products(int& ist, const int* codes, const double* am, int np) {
  if (ist + np - 1 > MXFINP) zqabrt("DECAY", "TOO MANY DECAY PRODUCTS");
  Metlsp& s = METLSP;
  const double mass = s.ams[ist];
  const double gam = s.els[ist] / mass, bgam = s.pls[ist] / mass;
  const double cx = s.cxs[ist], cy = s.cys[ist], cz = s.czs[ist];
  // The parent's history: one decay more, and the first decayed code.
  int chain[3] = {s.ichns(1, ist), s.ichns(2, ist), s.ichns(3, ist)};
  chain[1] += chain[1] <= 3 ? 10 + 1000 * s.its[ist] : 10;

  double et[MXEXPL], px[MXEXPL], py[MXEXPL], pz[MXEXPL];
  explod(np, am, mass, et, px, py, pz);
  for (int i = 0; i < np; ++i) {
    const int slot = ist + i;
    const double pt = std::sqrt(px[i] * px[i] + py[i] * py[i]);
    const double p = std::sqrt(pt * pt + pz[i] * pz[i]);
    const double cod = p > 0.0 ? pz[i] / p : 1.0;
    double cof, sif;
    if (pt > kTiny * p) {
      cof = px[i] / pt;
      sif = py[i] / pt;
    } else {
      sfecfe(sif, cof);
    }
    double pl, el;
    trafo(gam, bgam, cx, cy, cz, cod, cof, sif, p, et[i], pl, s.cxs[slot], s.cys[slot], s.czs[slot], el);
    s.its[slot] = codes[i];
    s.ams[slot] = am[i];
    s.els[slot] = el;
    s.pls[slot] = am[i] < 1e-30 ? el : pl;
    for (int k = 1; k <= 3; ++k) s.ichns(k, slot) = chain[k - 1];
  }
  ist += np - 1;
}

// Decays the top entry ist. A conversion channel only changes its code
// (true); otherwise its products replace it (false). `draws` counts the
// channel draws of the entry, conversions included.
bool decay_top(int& ist, int istab, int& draws) {
  Metlsp& s = METLSP;
  const int kp = s.its[ist];
  const double mass = s.ams[ist];
  NstarClass cls;
  cls.active = is_n1440(kp);
  for (int n = 1;; ++n) {
    const int iopt = n <= 5 ? 4 : n <= 15 ? 5 : 6;
    int codes[6];
    for (;;) {
      if (++draws > kMaxDraws) zqabrt("DECAY", "NO OPEN DECAY CHANNEL");
      unpack(channel_of(kp, channel_draw(kp, mass, n, cls)), codes);
      if (codes[1] <= 0) {
        s.its[ist] = codes[0];
        return true;
      }
      if (istab >= 0 || !any_charged_lepton(codes)) break;
    }
    int prod[6];
    double am[6], sum = 0.0;
    int np = 0;
    for (int c : codes) {
      if (c == 0) continue;
      prod[np] = c;
      am[np] = ampart(c, iopt);
      sum += am[np++];
    }
    if (sum < mass) {
      replace_by_products(ist, prod, am, np);
      return false;
    }
  }
}

}  // namespace

void decay(int& ihad, int istab) {
  load_stack(ihad);
  const int mode = std::abs(istab);
  int ist = ihad, nout = 0, draws = 0;
  while (ist > 0) {
    if (stable(METLSP.its[ist], mode)) {
      emit(ist, nout);
      --ist;
      draws = 0;
    } else if (!decay_top(ist, istab, draws)) {
      draws = 0;
    }
  }
  ihad = nout;
}

}  // namespace zqora
