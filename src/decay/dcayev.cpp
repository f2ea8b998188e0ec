// Decay of a particle that the transport brought to its decay point, in
// flight or at rest: the decay biasing (a surviving copy of the parent, or
// Russian roulette with it), the channel from built-in branching fractions,
// and the products either by phase space or from the specialised generator
// of the channel (leptonic muon and tau decays, two-body and semileptonic
// pion and kaon decays, hadronic tau and charmed-hadron decays).
#include <span>
#include <utility>

#include "decay/decay.h"
#include "records/dcdrbs.h"
#include "records/genstk.h"
#include "records/part.h"
#include "runtime/fortfmt.h"
#include "runtime/random.h"

namespace zqora {

namespace {

constexpr double kTiny = 5e-16;
constexpr int kMaxWarnings = 1000;

int iermsg = 0;  // warnings written in the run

// The decaying particle as dcayev received it, with the product weight and
// the polarisation handed to the specialised generators.
struct Parent {
  int ij;
  double poo, eke, txi, tyi, tzi;
  double txipol, tyipol, tzipol;
  double wdcpro;
  int units;  // idcflg mod 100: 1 polarised generator, 2 unpolarised, other phase space
  int sign;   // +1 or -1: which member of a charge-conjugate pair (baryon number, else charge)
};

enum class How { two_body, three_body, dalitz, pikdcy, kl3dcy };

// One channel: weight, treatment, products of the +1 and of the -1 member
// (two-body channels leave the third code 0). A `halves` channel of a
// neutral kaon holds two triplets instead, the first taken in the lower half
// of the channel's interval.
struct Channel {
  double w;
  How how;
  int plus[3];
  int minus[3];
  bool halves = false;
};

constexpr Channel kNucleon[] = {{1.0, How::three_body, {1, 3, 6}, {2, 4, 5}}};
constexpr Channel kKaonLong[] = {{0.2105, How::three_body, {23, 23, 23}, {23, 23, 23}},
                                 {0.1259, How::three_body, {13, 14, 23}, {13, 14, 23}},
                                 {0.2719, How::kl3dcy, {13, 11, 28}, {14, 10, 27}, true},
                                 {0.3881, How::kl3dcy, {13, 3, 6}, {14, 4, 5}, true}};
constexpr Channel kPion[] = {{0.000123, How::pikdcy, {4, 5, 0}, {3, 6, 0}},
                             {0.0002, How::three_body, {10, 27, 7}, {11, 28, 7}},
                             {1.0 - 0.000123 - 0.0002, How::pikdcy, {10, 27, 0}, {11, 28, 0}}};
constexpr Channel kKaon[] = {{0.0000155, How::pikdcy, {4, 5, 0}, {3, 6, 0}},
                             {0.6343, How::pikdcy, {10, 27, 0}, {11, 28, 0}},
                             {0.2113, How::two_body, {13, 23, 0}, {14, 23, 0}},
                             {0.0576, How::three_body, {13, 13, 14}, {14, 13, 14}},
                             {0.0173, How::three_body, {13, 23, 23}, {14, 23, 23}},
                             {0.0327, How::kl3dcy, {23, 10, 27}, {23, 11, 28}},
                             {0.0487, How::kl3dcy, {23, 4, 5}, {23, 3, 6}}};
constexpr Channel kLambda[] = {{0.639, How::two_body, {1, 14, 0}, {2, 13, 0}},
                               {0.358, How::two_body, {8, 23, 0}, {9, 23, 0}}};
constexpr Channel kKaonShort[] = {{0.00069, How::three_body, {13, 3, 6}, {14, 4, 5}, true},
                                  {0.000451, How::three_body, {13, 11, 28}, {14, 10, 27}, true},
                                  {0.00179, How::three_body, {13, 14, 7}, {13, 14, 7}},
                                  {0.6895, How::two_body, {13, 14, 0}, {13, 14, 0}},
                                  {0.3105, How::two_body, {23, 23, 0}, {23, 23, 0}}};
constexpr Channel kSigmaMinus[] = {{1.0, How::two_body, {8, 14, 0}, {8, 14, 0}}};
constexpr Channel kSigmaPlus[] = {{0.5157, How::two_body, {1, 23, 0}, {2, 23, 0}},
                                  {0.4831, How::two_body, {8, 13, 0}, {9, 14, 0}}};
constexpr Channel kSigmaZero[] = {{1.0, How::two_body, {17, 7, 0}, {18, 7, 0}}};
constexpr Channel kPiZero[] = {{0.98798, How::two_body, {7, 7, 0}, {7, 7, 0}},
                               {0.01202, How::dalitz, {7, 3, 4}, {7, 3, 4}}};
constexpr Channel kASigmaPlus[] = {{1.0, How::two_body, {9, 13, 0}, {9, 13, 0}}};
constexpr Channel kXsiZero[] = {{1.0, How::two_body, {17, 23, 0}, {18, 23, 0}}};
constexpr Channel kXsiMinus[] = {{1.0, How::two_body, {17, 14, 0}, {18, 13, 0}}};
constexpr Channel kOmega[] = {{0.0056, How::three_body, {34, 3, 6}, {35, 4, 5}},
                              {0.678, How::two_body, {17, 16, 0}, {18, 15, 0}},
                              {0.236, How::two_body, {34, 14, 0}, {35, 13, 0}},
                              {0.086, How::two_body, {36, 23, 0}, {37, 23, 0}}};

// The channels of the hadrons that dcayev decays from its own table; empty
// for every other code. The PIZERO draw is not scaled by the sum of weights.
std::span<const Channel> channels_of(int ij, bool& scaled) {
  scaled = ij != 23;
  switch (ij) {
    case 8: case 9: return kNucleon;
    case 12: return kKaonLong;
    case 13: case 14: return kPion;
    case 15: case 16: return kKaon;
    case 17: case 18: return kLambda;
    case 19: return kKaonShort;
    case 20: return kSigmaMinus;
    case 21: case 31: return kSigmaPlus;
    case 22: case 32: return kSigmaZero;
    case 23: return kPiZero;
    case 33: return kASigmaPlus;
    case 34: case 35: return kXsiZero;
    case 36: case 37: return kXsiMinus;
    case 38: case 39: return kOmega;
    default: return {};
  }
}

// Codes that do not decay: the stable and reserved ones, and the light
// ions and the other codes below 1, which never decay in transport.
bool is_stable(int ij) {
  if (ij <= 7 || ij >= 63) return true;
  return (ij >= 26 && ij <= 30) || ij == 40 || ij == 43 || ij == 44;
}

void warn(const char* text, int ij, double eke) {
  if (iermsg >= kMaxWarnings) return;
  ++iermsg;
  write_free(11, {text, ij, eke});
  write_free(15, {text, ij, eke});
}

// Entry `slot` takes the parent with weight w: code, direction, energies.
void copy_parent(int slot, const Parent& p, int code, double w) {
  Genstk& g = GENSTK;
  g.kpart[slot] = code;
  g.cxr[slot] = p.txi;
  g.cyr[slot] = p.tyi;
  g.czr[slot] = p.tzi;
  g.tki[slot] = p.eke;
  g.plr[slot] = p.poo;
  g.wei[slot] = w;
  g.agesec[slot] = 0.0;
}

void copy_polarisation(int slot, double txpol, double typol, double tzpol) {
  Genstk& g = GENSTK;
  g.cxrpol[slot] = txpol;
  g.cyrpol[slot] = typol;
  g.czrpol[slot] = tzpol;
}

// Decay biasing: the surviving copy of the parent in entry 1 and the weight
// of the products.
void bias(Parent& p, double& biadec) {
  Genstk& g = GENSTK;
  const double m = biadec;
  g.np0 = 0;
  bool survivor = false;
  double wsurv = p.wdcpro;
  if (m > kTiny) {
    survivor = true;
    wsurv = (1.0 - m) * p.wdcpro;
    p.wdcpro = m * p.wdcpro;
  } else if (m < -kTiny) {
    biadec = -m;
    wsurv = p.wdcpro;
    p.wdcpro = biadec * p.wdcpro;
    survivor = !(zqrndm() < biadec);
  }
  if (survivor) {
    g.np0 = 1;
    copy_parent(1, p, p.ij, wsurv);
    copy_polarisation(1, p.txipol, p.tyipol, p.tzipol);
  }
  g.np = g.np0;
}

// A particle put back on GENSTK, as it came or under another code.
void put_back(const Parent& p, int code, bool with_polarisation) {
  Genstk& g = GENSTK;
  const int slot = ++g.np;
  copy_parent(slot, p, code, p.wdcpro);
  if (with_polarisation)
    copy_polarisation(slot, p.txipol, p.tyipol, p.tzipol);
  else
    copy_polarisation(slot, -2.0, 0.0, 0.0);
}

// Plain phase space into two or three products (codes[2] = 0 for two), in
// a random order of the slots.
void phase_space(const Parent& p, const int* codes, bool dalitz) {
  Genstk& g = GENSTK;
  const int n = codes[2] > 0 ? 3 : 2;
  const int s1 = g.np0 + 1;
  g.np = g.np0 + n;
  int c[3] = {codes[0], codes[1], codes[2]};
  const double xi = zqrndm();
  if (n == 2) {
    if (xi >= 0.5) std::swap(c[0], c[1]);
  } else {
    double r;
    if (xi < 1.0 / 3.0) {
      r = 3.0 * xi;
    } else if (xi < 2.0 / 3.0) {
      std::swap(c[0], c[1]);
      r = 3.0 * xi - 1.0;
    } else {
      std::swap(c[0], c[2]);
      r = 3.0 * xi - 2.0;
    }
    if (r >= 0.5) std::swap(c[1], c[2]);
  }
  double am[3];
  for (int j = 0; j < n; ++j) {
    const int slot = s1 + j;
    g.kpart[slot] = c[j];
    am[j] = PART.am[PART.iptokp[c[j]]];
    copy_polarisation(slot, -2.0, 0.0, 0.0);
    g.wei[slot] = p.wdcpro;
    g.agesec[slot] = 0.0;
  }
  gnbdcy(PART.am[PART.iptokp[p.ij]], p.poo, p.eke, p.txi, p.tyi, p.tzi, n, am, g.tki.at(s1), g.plr.at(s1),
         g.cxr.at(s1), g.cyr.at(s1), g.czr.at(s1), dalitz);
}

// Draws a channel of the table and decays the parent through it.
void decay_by_table(const Parent& p, std::span<const Channel> table, bool scaled) {
  double total = 0.0;
  for (const Channel& c : table) total += c.w;
  const double xi = zqrndm();
  const double x = scaled ? xi * total : xi;
  double lo = 0.0;
  std::size_t k = 0;
  for (; k + 1 < table.size(); ++k) {
    if (x < lo + table[k].w) break;
    lo += table[k].w;
  }
  const Channel& c = table[k];
  const int* codes = p.sign >= 0 ? c.plus : c.minus;
  if (c.halves) codes = (x - lo) / c.w < 0.5 ? c.plus : c.minus;
  switch (c.how) {
    case How::pikdcy:
      if (p.units == 1) return pikdcy(p.ij, p.poo, p.eke, p.txi, p.tyi, p.tzi, p.wdcpro, codes[0], codes[1]);
      return phase_space(p, codes, false);
    case How::kl3dcy:
      if (p.units <= 2)
        return kl3dcy(p.ij, p.poo, p.eke, p.txi, p.tyi, p.tzi, p.wdcpro, codes[0], codes[1], codes[2]);
      return phase_space(p, codes, false);
    case How::dalitz: return phase_space(p, codes, true);
    default: return phase_space(p, codes, false);
  }
}

void decay_muon(Parent& p) {
  if (p.units == 1 || p.units == 2) {
    if (p.units == 2) p.txipol = -2.0;
    return muodcy(p.ij, p.poo, p.eke, p.txi, p.tyi, p.tzi, p.txipol, p.tyipol, p.tzipol, p.wdcpro);
  }
  static constexpr int plus[3] = {4, 5, 28}, minus[3] = {3, 6, 27};
  phase_space(p, p.sign >= 0 ? plus : minus, false);
}

void decay_tau(Parent& p) {
  const double xi = zqrndm();
  const int only = PART.idcflg[p.ij] / 100;
  const double x = only == 1 ? 0.3518 * xi : only == 2 ? 0.6482 * xi + 0.1783 + 0.1735 : xi;
  if (x >= 0.3518) {
    if (p.units >= 2) p.txipol = -2.0;
    return tahdcy(p.ij, p.poo, p.eke, p.txi, p.tyi, p.tzi, p.txipol, p.tyipol, p.tzipol, p.wdcpro);
  }
  if (p.units == 1 || p.units == 2) {
    if (p.units == 2) p.txipol = -2.0;
    return taldcy(p.ij, p.poo, p.eke, p.txi, p.tyi, p.tzi, p.txipol, p.tyipol, p.tzipol, p.wdcpro);
  }
  static constexpr int electron[2][3] = {{4, 5, 44}, {3, 6, 43}}, muon[2][3] = {{10, 27, 44}, {11, 28, 43}};
  const int m = p.sign >= 0 ? 0 : 1;
  phase_space(p, x < 0.1783 ? electron[m] : muon[m], false);
}

}  // namespace

void reset_dcayev_warnings() { iermsg = 0; }

void dcayev(int ijij, double poo, double eke, double txi, double tyi, double tzi, double txxpol, double tyypol,
            double tzzpol, double we, double& biadec) {
  DCDRBS.ldcdbc = false;
  Parent p{ijij, poo, eke, txi, tyi, tzi, txxpol, tyypol, tzzpol, we, 0, 1};
  bias(p, biadec);

  if (is_stable(ijij)) {
    warn(" *** Dcayev: stable particle asked for decay ", ijij, eke);
    return put_back(p, ijij, true);
  }
  if (ijij == 24 || ijij == 25) {
    warn(" *** K0/K0bar in dcayev!!", ijij, eke);
    return put_back(p, zqrndm() > 0.5 ? 12 : 19, false);
  }
  const int kp = PART.iptokp[ijij];
  p.sign = PART.ibar[kp] != 0 ? PART.ibar[kp] : (PART.ich[kp] < 0 ? -1 : 1);
  p.units = PART.idcflg[ijij] % 100;
  if (ijij == 10 || ijij == 11) return decay_muon(p);
  if (ijij == 41 || ijij == 42) return decay_tau(p);
  if (ijij >= 45 && ijij <= 62)
    return chddcy(ijij, poo, eke, txi, tyi, tzi, p.txipol, p.tyipol, p.tzipol, p.wdcpro);
  bool scaled = true;
  const std::span<const Channel> table = channels_of(ijij, scaled);
  if (table.empty()) {
    warn(" *** Dcayev: stable particle asked for decay ", ijij, eke);
    return put_back(p, ijij, true);
  }
  decay_by_table(p, table, scaled);
}

}  // namespace zqora
