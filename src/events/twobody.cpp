// Two-body final states of the resonance model: the pair in the collision's
// centre-of-mass frame (twopar), its momentum transfer and polar angle by
// the channel's law (tsampl), and the rotation and boost of one particle
// into the laboratory (trafo, shared with the generator decays).
#include <algorithm>
#include <cmath>
#include <utility>

#include "cascade/medium.h"
#include "events/hadnuc.h"
#include "events/hnmodels.h"
#include "records/cmpisg.h"
#include "records/hadflg.h"
#include "records/slhdcm.h"
#include "runtime/abort.h"
#include "runtime/random.h"
#include "runtime/variates.h"
#include "xsection/elastic.h"

namespace zqora {

namespace {

// ABLTIS is read directly at this negative index, so the mass and charge tables must accept
// indices below zero.
constexpr int kDeuteron = -3;
constexpr int kDelta = 53;

bool nucleon(int k) { return k == 1 || k == 8; }
bool pion(int k) { return k == 13 || k == 14 || k == 23; }
bool delta(int k) { return k >= 53 && k <= 56; }

// t of the pair at polar cosine c.
double t_of(double amn, double am1, double encm, double e1cm, double c, double pncm, double p1cm) {
  // Four-momentum transfer squared between projectile and first product. It rises with c, so c = 1
  // gives the largest t and c = -1 lies 4 * pncm * p1cm below it.
  return amn * amn + am1 * am1 - 2.0 * (encm * e1cm - c * pncm * p1cm);
}

// The law of a channel: slope of the exponential in t and the Legendre
// alternative (order, coefficients, probability).
struct Law {
  double slope = 0.0;
  int order = 0;
  double a[3] = {1.0, 0.0, 0.0};
  // Left at 0, it makes tsampl take the exponential law for every draw.
  double plegendre = 0.0;
};

// Nucleon projectile, both or neither final particle a Delta.
Law nucleon_law(double amn, double pncm, double p1cm) {
  const Abltis& t = ABLTIS;
  Law law;
  // Energy of a nucleon and a Delta at the final momentum p1cm, not the energy of the actual pair;
  // all the fits below run in this variable.
  const double rs = std::sqrt(amn * amn + p1cm * p1cm) + std::sqrt(p1cm * p1cm + t.am[kDelta] * t.am[kDelta]);
  const double s = rs * rs;
  double a1 = 0.06, a3 = 0.4;
  // The three ranges nearly join: at rs = 2.14 the middle fit gives a1 = 0.49 and a3 = 0.02, at
  // 2.4 it gives 0.06 and 0.40. Below 2.14 the second-order term vanishes.
  if (rs <= 2.14) a1 = 0.5, a3 = 0.0;
  else if (rs <= 2.4) a1 = 4.865 * s + 29.033 - 23.747 * rs, a3 = 25.527 * rs - 30.333 - 5.3013 * s;
  law.order = 2;
  law.a[0] = 1.0, law.a[1] = 0.0, law.a[2] = a3 / (a3 + a1);
  // Switches the slope on above the nucleon-Delta threshold: 1 / 3.65 = 0.27 GeV above it x is 1
  // and the factor x / (x + 1) is one half.
  const double x = std::pow((rs - amn - t.am[kDelta]) * 3.65, 6);
  // Blends two regimes. At s = 4, w is 1 and the slope is ln(1.16) * 2.24 / ln(1.16) = 2.24; far
  // above, w goes to 0 and it becomes about 9.6 + 0.35 * ln(s * s / 100 + 1).
  const double w = std::exp(-8.0 * (s - 4.0) * (s - 4.0) / 100.0);
  const double a = w * (2.24 / std::log(1.16) - 0.35) + 0.35;
  const double b = std::pow(1.0 - w, 1.5);
  const double slope = (8.0 + 0.7 * std::log(10.0)) * b + std::log(s * s / 100.0 + 1.0) * a;
  law.slope = std::min(15.0, p1cm * slope * x / (x + 1.0) / pncm);
  law.plegendre = 0.5;
  return law;
}

// Nucleon projectile, one Delta.
Law delta_law(int i, int ii, int n, double am1, double am2, double pncm, double p1cm) {
  const Abltis& t = ABLTIS;
  Law law;
  const double e1 = std::sqrt(am1 * am1 + p1cm * p1cm), e2 = std::sqrt(am2 * am2 + p1cm * p1cm);
  // Charge conservation gives the charge of the struck nucleon: below 1 it takes the mass of index
  // 8, otherwise that of index 1.
  const double m = t.ich[ii] + t.ich[i] - t.ich[n] < 1 ? t.am[8] : t.am[1];
  // Total centre-of-mass energy times pncm over the target mass is the projectile's laboratory
  // momentum.
  const double p = (e1 + e2) * pncm / m;
  law.slope = p < 1.4 ? 5.287 / (std::exp(1.3 - p) + 1.0) : 4.567 + 0.706 * (p - 1.4);
  return law;
}

// Any other channel: the slope of the reference particle's mass bin.
Law general_law(int i, int ii) {
  const Abltis& t = ABLTIS;
  // Below index 31 the other particle is the reference; if both are 31 or above, the heavier one
  // is, and ii on a tie.
  const int ref = i < 31 ? ii : ii < 31 ? i : t.am[i] > t.am[ii] ? i : ii;
  // Bins are 0.05 GeV wide and truncated: a mass of 1.23 gives 9.6, hence bin 9. The clamp keeps
  // light and very heavy particles inside the table.
  const int k = std::clamp(static_cast<int>((t.am[ref] - 0.75) / 0.05), 1, 25);
  Law law;
  law.slope = t.ibar[ref] != 0 ? SLHDCM.bbbhad[k] : SLHDCM.bbmhad[k];
  law.plegendre = 0.2;
  return law;
}

// Nucleon-nucleon elastic or charge exchange.
void nucleon_nucleon(double& t, double& costhe, double p1cm, double encm, double e1cm, int i, int ii, int n,
                     double am1) {
  const Abltis& a = ABLTIS;
  const double amn = a.am[n];
  int ktarg = 0;
  // The target is the nucleon that is not the projectile's kind; for a like pair the first test
  // wins and the scattering counts as elastic.
  if (n == i) ktarg = ii;
  else if (n == ii) ktarg = i;
  else zqabrt("TSAMPL", " STOP:TSAMPL-NN-ELA-N.NE.I.AND.N.NE.II");
  const double mt = a.am[ktarg];
  const double rs = e1cm + std::sqrt(a.am[ii] * a.am[ii] + p1cm * p1cm);
  const double pla = p1cm * rs / mt;
  const double ekin = (rs - mt - amn) * (rs + mt + amn) / (2.0 * mt);
  double omcsth = 0.0;
  ssncnc(n, ktarg, ekin, pla, costhe, omcsth);
  if (n == i) {
    // Built from 1 - cos instead of cos, so that small-angle t does not lose its digits in a
    // subtraction.
    t = -2.0 * p1cm * p1cm * omcsth;
    return;
  }
  // Here the projectile's kind is particle 2, while the sampled angle belongs to it; particle 1
  // goes the opposite way. A cosine of 0.9 with 1 - cos = 0.1 becomes -0.9 with 1.9.
  costhe = -costhe;
  omcsth = 2.0 - omcsth;
  t = (amn * amn - am1 * am1) + 2.0 * e1cm * (e1cm - encm) - 2.0 * p1cm * p1cm * omcsth;
}

}  // namespace

void tsampl(double& t, double& costhe, double pncm, double p1cm, double encm, double e1cm, int i, int ii, int n,
            int itta, double am1, double am2, bool lsyman) {
  const Abltis& a = ABLTIS;
  const double amn = a.am[n];
  const double detmax = 4.0 * pncm * p1cm;
  const double tmax = amn * amn + am1 * am1 - 2.0 * (encm * e1cm - pncm * p1cm);
  // Drawn before the branches, so channels that return early use up a random number too; moving it
  // would change the random sequence.
  const double rndtch = zqrndm();
  const auto from_cos = [&] { t = t_of(amn, am1, encm, e1cm, costhe, pncm, p1cm); };
  Law law;
  if (nucleon(n)) {
    if (nucleon(i) && nucleon(ii)) {
      nucleon_nucleon(t, costhe, p1cm, encm, e1cm, i, ii, n, am1);
      return;
    }
    if (pion(i) && ii == kDeuteron) {
      const double rs = std::sqrt(a.am[kDeuteron] * a.am[kDeuteron] + p1cm * p1cm) + e1cm;
      const int c = a.ich[i] + a.ich[kDeuteron] - a.ich[n];
      // With c = 0 the two arguments are 1 and 8, with c = 1 they are 8 and 1.
      costhe = cstabs(i, 7 * c + 1, 8 - 7 * c, n, rs, a.am[kDeuteron]);
      from_cos();
      return;
    }
    const bool one_delta = delta(i) != delta(ii);
    law = one_delta ? delta_law(i, ii, n, am1, am2, pncm, p1cm) : nucleon_law(amn, pncm, p1cm);
  } else {
    if (pion(n) && pion(i) && nucleon(ii)) {
      // A negative ktarg marks charge exchange and names the nucleon before the collision, the
      // partner of ii; hence the abs in the mass lookup.
      const int ktarg = n == i ? ii : ii == 1 ? -8 : -1;
      CMPISG.prrsdl = -1.0;
      const double mt = a.am[std::abs(ktarg)];
      const double pla = pncm * (std::sqrt(mt * mt + pncm * pncm) + encm) / mt;
      // Above this momentum the pion channel falls through to general_law.
      if (pla < 1.3 * CMPISG.pmxpis) {
        double omcost = 0.0;
        costhe = pinccs(n, ktarg, pla, std::log(pla), omcost);
        from_cos();
        return;
      }
    }
    law = general_law(i, ii);
  }
  (void)itta;
  if (rndtch < law.plegendre) {
    costhe = cslgnd(law.order, law.a);
    from_cos();
  } else {
    const double bd = law.slope * detmax;
    // Past this bound exp(-bd) is under about 5e-16 and negligible against 1.
    const double e = bd > 35.23192357547063 ? 0.0 : std::exp(-bd);
    // Inverts the exponential cut to the allowed t range: a random number of 0 gives dt = 0
    // (cosine 1), one near 1 gives dt near -detmax (cosine -1). Slope and both momenta must be
    // nonzero.
    const double dt = std::log(1.0 - zqrndm() * (1.0 - e)) / law.slope;
    t = tmax + dt;
    costhe = 1.0 + dt / (2.0 * p1cm * pncm);
  }
  // Reached only by the Law channels; t must follow the flipped cosine.
  if (lsyman && zqrndm() < 0.5) {
    costhe = -costhe;
    from_cos();
  }
}

void twopar(double& e1, double& e2, double& p1, double& p2, double& cod1, double& cod2, double& cof1, double& cof2,
            double& sif1, double& sif2, double& qqreso, double& uureso, int& it1, int& it2, double umoo, double ecm,
            double pcm, int n, int itta, double& am1, double& am2, bool lsyman) {
  const double h = am1 * am1 - am2 * am2;
  e1 = (umoo + h / umoo) / 2.0;
  e2 = (umoo - h / umoo) / 2.0;
  // At threshold the pair is left at rest with an isotropic direction. tsampl, which divides by
  // p1, is not called, and qqreso and uureso keep the caller's values.
  if (e1 < am1 * (1.0 + 1e-15)) {
    p1 = p2 = 0.0;
    e1 = am1, e2 = am2;
    sfecfe(sif1, cof1);
    cof2 = -cof1, sif2 = -sif1;
    cod1 = 1.0 - 2.0 * zqrndm();
    cod2 = -cod1;
    return;
  }
  p1 = p2 = std::sqrt((e1 - am1) * (e1 + am1));
  sfecfe(sif1, cof1);
  cof2 = -cof1, sif2 = -sif1;
  double t = 0.0;
  tsampl(t, cod1, pcm, p1, ecm, e1, it1, it2, n, itta, am1, am2, lsyman);
  const Abltis& a = ABLTIS;
  // From s + t + u = sum of the four squared masses, with umoo * umoo as s.
  const double u = a.am[n] * a.am[n] + a.am[itta] * a.am[itta] + am1 * am1 + am2 * am2 - t - umoo * umoo;
  // Rounding in tsampl can push the cosine just past 1, which would make the square root for the
  // sine in trafo invalid.
  cod1 = std::clamp(cod1, -1.0, 1.0);
  cod2 = -cod1;
  // For like collision partners the products are relabelled so that particle 1 goes forward. The
  // kinds and masses are references, so the caller sees the exchange; p1 equals p2, and t and u
  // are not exchanged.
  if (n == itta && it2 != kDeuteron && cod1 < 0.0) {
    std::swap(it1, it2);
    std::swap(am1, am2);
    std::swap(e1, e2);
    std::swap(cod1, cod2);
    std::swap(cof1, cof2);
    std::swap(sif1, sif2);
  }
  qqreso = t;
  uureso = u;
}

// Boosts along the parent's axis, which leaves the azimuth unchanged, then rotates that axis onto
// (cx, cy, cz). px, py and pz return direction cosines, and pl the momentum.
void trafo(double gam, double bgam, double cx, double cy, double cz, double cod, double cof, double sif, double pcm,
           double ecm, double& pl, double& px, double& py, double& pz, double& el) {
  const double pzs = pcm * cod;
  const double sid = std::sqrt((1.0 - cod) * (1.0 + cod));
  el = gam * ecm + bgam * pzs;
  const double x = pcm * sid * cof, y = pcm * sid * sif, z = gam * pzs + bgam * ecm;
  pl = std::sqrt(x * x + y * y + z * z);
  const double cth = pl > 0.0 ? z / pl : 1.0;
  const double sth = std::sqrt((1.0 + cth) * (1.0 - cth));
  const double u = cof * sth, v = sif * sth, w = cth;
  const double s2 = cx * cx + cy * cy;
  // A parent along the z axis has no azimuth to divide out; cz, then 1 or -1, only sets the sign
  // of pz.
  if (s2 < 2.5e-31) {
    px = u, py = v, pz = w * cz;
    return;
  }
  const double s = std::sqrt(s2), cf = cx / s, sf = cy / s;
  // Check: a product along the parent's axis has u = v = 0 and w = 1, which yields (s * cf, s *
  // sf, cz) = (cx, cy, cz).
  px = cz * cf * u - sf * v + s * cf * w;
  py = cz * sf * u + cf * v + s * sf * w;
  pz = -s * u + cz * w;
}

}  // namespace zqora
