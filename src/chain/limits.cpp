// The energy limits at a string break: the energy each flavour of the new
// pair (and each diquark of a new diquark pair) would leave above the least
// masses of what the chain must still form, and the least energy the rest of
// the chain keeps after the hadron of the break.
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <utility>

#include "chain/fragment.h"
#include "records/inpdat.h"
#include "records/part.h"
#include "records/sorlcm.h"
#include "runtime/variates.h"

namespace zqora {

namespace {

// Slack for comparisons with zero: a parameter at or below it counts as switched off.
constexpr double kTiny = 5e-16;


// The kinds of break that the limits tell apart; they decide how many new flavours are charged and
// which threshold corrections apply.
enum class VertexClass { Meson, DiquarkPair, BaryonAtPair, Popcorn };

// Codes above 5 fold onto 1 to 5, so 7 is treated as 2. Codes 4 and 5 share a class, and callers
// that must know which end flavour stays look at the folded code again.
VertexClass vertex_class(int ivx) {
  switch (ivx > 5 ? ivx - 5 : ivx) {
    case 2: return VertexClass::DiquarkPair;
    case 3: return VertexClass::BaryonAtPair;
    case 4:
    case 5: return VertexClass::Popcorn;
    default: return VertexClass::Meson;
  }
}

// Reduced constituent mass of flavour f.
double reduced(const QuarkFactors& fr, int f) { return fr[f] * INPDAT.qrkmss[f]; }

// f must be 1 to 6, since it indexes the array directly.
double quark_parameter(int f) {
  const Inpdat& d = INPDAT;
  const double q[6] = {d.uqmsrl, d.dqmsrl, d.sqmsrl, d.cqmsrl, d.bqmsrl, d.tqmsrl};
  return q[f - 1];
}

// Has to run after the table is filled; the later corrections and shifts touch only cells 1 to 3
// and so leave these zeros alone.
void clear_heavy_pairs(DiquarkLimits& dx) {
  for (int k = 4; k <= 6; ++k)
    for (int i = 4; i <= 6; ++i) dx(k, i) = 0.0;
}

// The baryon or antibaryon that the flavour pair (p, q) of the other side must still form.
void pair_rule(int p, int q, FlavourLimits& rx) {
  // The correction follows the number of 3s among p, q and the new flavour: one takes suusrl, two
  // ssusrl, three ssssrl. Three equal light flavours take uuusrl, and a mixed light triple takes
  // none.
  const Inpdat& d = INPDAT;
  if (p == 3 && q == 3) {
    rx[1] -= d.ssusrl, rx[2] -= d.ssusrl, rx[3] -= d.ssssrl;
  } else if (p == q) {
    rx[p] -= d.uuusrl, rx[3] -= d.suusrl;
  } else if (p == 3 || q == 3) {
    rx[1] -= d.suusrl, rx[2] -= d.suusrl, rx[3] -= d.ssusrl;
  } else {
    rx[3] -= d.suusrl;
  }
}

// Also rejects 0, so an absent flavour gets no correction.
bool light_or_strange(int f) { return f >= 1 && f <= 3; }

// Threshold corrections of the baryon the single end a forms with the new diquark.
void diquark_baryon_corrections(int a, DiquarkLimits& dx) {
  const Inpdat& d = INPDAT;
  const auto sub = [&](double t, std::initializer_list<std::pair<int, int>> cells) {
    for (const auto& [k, i] : cells) dx(k, i) -= t;
  };
  if (a == 1 || a == 2) {
    sub(d.uuusrl, {{a, a}});
    sub(d.suusrl, {{3, 1}, {1, 3}, {3, 2}, {2, 3}});
    sub(d.ssusrl, {{3, 3}});
  } else if (a == 3) {
    sub(d.suusrl, {{1, 1}, {2, 1}, {1, 2}, {2, 2}});
    sub(d.ssusrl, {{3, 1}, {1, 3}, {3, 2}, {2, 3}});
    sub(d.ssssrl, {{3, 3}});
  }
}

// Threshold corrections of the antibaryon the new antidiquark forms with the other end's single code c.
void diquark_antibaryon_corrections(int c, DiquarkLimits& dx) {
  const Inpdat& d = INPDAT;
  if (c == 3) {
    for (const auto& [k, i] : {std::pair{1, 1}, {2, 2}, {2, 1}, {1, 2}}) dx(k, i) -= d.suusrl;
    for (const auto& [k, i] : {std::pair{1, 3}, {2, 3}, {3, 1}, {3, 2}}) dx(k, i) -= d.ssusrl;
    dx(3, 3) -= d.ssssrl;
  } else if (c == 1 || c == 2) {
    // The other light flavour: c = 1 gives 2, and c = 2 gives 1.
    const int o = 3 - c;
    dx(c, c) -= d.uuusrl;
    for (const auto& [k, i] : {std::pair{c, 3}, {3, c}, {o, 3}, {3, o}}) dx(k, i) -= d.suusrl;
    dx(3, 3) -= d.ssusrl;
  }
}

// Threshold corrections of the baryon the end diquark (a, b) forms with the new quark.
void pair_end_corrections(int a, int b, FlavourLimits& rx) {
  const Inpdat& d = INPDAT;
  // A pair with a flavour above 3 has no correction.
  if (a > 3 || b > 3) return;
  if (a == b && a <= 2) {
    rx[a] -= d.uuusrl;
  } else if (a == 3 && b == 3) {
    rx[1] -= d.ssusrl, rx[2] -= d.ssusrl, rx[3] -= d.ssssrl;
  } else if (a <= 2 && b <= 2) {
    rx[3] -= d.suusrl;
  } else {
    rx[1] -= d.suusrl, rx[2] -= d.suusrl, rx[3] -= d.ssusrl;
  }
}

// Lifts the limits so that at least one flavour stays open. g is the smallest gap between a
// flavour's threshold and its limit. With D = 0.1, a parameter of 0.3 and a limit of 0.25, g is
// 0.15, and adding 0.16 puts that limit 0.01 above its threshold. The shift is common, so
// differences between flavours survive.
void guarantees(VertexClass v, double D, FlavourLimits& rx, DiquarkLimits& dx) {
  const Inpdat& d = INPDAT;
  double g = 1e300;
  for (int f = 1; f <= 6; ++f) g = std::min(g, D + quark_parameter(f) - rx[f]);
  if (g > -0.01)
    for (int f = 1; f <= 6; ++f) rx[f] += g + 0.01;
  if (v != VertexClass::DiquarkPair) return;
  const double h = std::min({D + d.uqmsrl - dx(1, 3), D + d.dqmsrl - dx(2, 3), D + d.sqmsrl - dx(3, 3)});
  // Flavour 3 is open by itself but no diquark containing it as i is, so it is closed. This must
  // follow the shift above, which would otherwise raise the zero again.
  if (rx[3] > D + d.sqmsrl && h > -kTiny) rx[3] = 0.0;
  // The same lift for diquarks, judged by the four light cells but applied to all nine cells up to
  // flavour 3.
  const double h2 = std::min({D + d.uqmsrl - dx(1, 1), D + d.uqmsrl - dx(1, 2), D + d.dqmsrl - dx(2, 2),
                              D + d.dqmsrl - dx(2, 1)});
  if (h2 > -0.01)
    for (int k = 1; k <= 3; ++k)
      for (int i = 1; i <= 3; ++i) dx(k, i) += h2 + 0.01;
}

// The exact thresholds of the whole remaining system (jc0flg = 2).
void exact_thresholds(const LimitState& s, int a, int b, int ivx, FlavourLimits& rx, DiquarkLimits& dx) {
  const Inpdat& d = INPDAT;
  const QuarkFactors& fr = *s.frdqms;
  const auto M = [&](int f) { return reduced(fr, f); };
  // A zero code makes the product 0, which means a single flavour at the other end.
  const int no = s.c * s.d < 1 ? 1 : 2;
  double A = M(s.c) + M(s.d) + M(a) + M(b) - (s.lctsqs ? 0.0 : s.eother);
  const VertexClass v = vertex_class(ivx);
  const int base = ivx > 5 ? ivx - 5 : ivx;
  // n counts the flavours of the piece left on the other side: 2 for a meson, 3 for a baryon,
  // which also costs dm0srl. The new quark joins meson, while staying remains with the chain.
  int n = no + 1, meson = a, staying = b;
  double D = 0.0;
  switch (v) {
    case VertexClass::Popcorn:
      n = no + 2;
      if (base == 5) meson = b, staying = a;
      break;
    // The second new flavour is not known yet, so flavour 1 stands in for it in A; the dx table
    // below takes M(1) out again and charges M(k).
    case VertexClass::DiquarkPair: n = no + 2, D = d.diqsrl / 4.0, A += M(1); break;
    case VertexClass::BaryonAtPair: D = d.diqsrl / 2.0; break;
    case VertexClass::Meson: break;
  }
  if (n == 3) A += d.dm0srl;
  for (int f = 1; f <= 6; ++f) rx[f] = s.rxhdsl - A - M(f) - D;
  // What the table mass of entry 96 exceeds the masses already charged for a pair of 3s, and never
  // negative.
  const double phi_excess = std::max(0.0, PART.am[96] - M(3) - d.sqmsrl);
  if (v == VertexClass::DiquarkPair) {
    FlavourLimits r = rx;
    // r[i] already carries one D, so each cell is charged three in all, or 3/4 of diqsrl.
    for (int k = 1; k <= 6; ++k)
      for (int i = 1; i <= 6; ++i) dx(k, i) = M(1) + r[i] - 2.0 * D - M(i) - M(k);
    clear_heavy_pairs(dx);
    diquark_baryon_corrections(a, dx);
    if (n == 3) diquark_antibaryon_corrections(s.c, dx);
  } else if (v == VertexClass::BaryonAtPair) {
    pair_end_corrections(a, b, rx);
    if (n == 3 && light_or_strange(s.c) && light_or_strange(s.d)) pair_rule(s.c, s.d, rx);
  } else {
    if (meson == 3) rx[3] -= phi_excess;
    // A popcorn break leaves the staying flavour beside c; otherwise the other end supplies both
    // flavours.
    const int y = v == VertexClass::Popcorn ? staying : s.d;
    if (n == 3 && light_or_strange(s.c) && light_or_strange(y)) pair_rule(s.c, y, rx);
    if (n == 2 && s.c == 3) rx[3] -= phi_excess;
  }
  // Comes last because it compares the fully corrected limits with the thresholds.
  guarantees(v, D, rx, dx);
}

// Only the rest of the chain counts (jc0flg = 1).
void rest_of_chain(const LimitState& s, int a, int b, int ivx, FlavourLimits& rx, DiquarkLimits& dx) {
  const Inpdat& d = INPDAT;
  const QuarkFactors& fr = *s.frdqms;
  const auto M = [&](int f) { return reduced(fr, f); };
  double A = M(s.c) + M(s.d) - (s.lctsqs ? 0.0 : s.eother);
  int n = s.c * s.d < 1 ? 1 : 2;
  const VertexClass v = vertex_class(ivx);
  const int base = ivx > 5 ? ivx - 5 : ivx;
  // Of the near end only the flavour that stays is charged: b for code 4, a for code 5.
  if (v == VertexClass::Popcorn) n += 2, A += M(base == 4 ? b : a);
  else if (v == VertexClass::DiquarkPair) n += 2, A += M(1);
  else n += 1;
  if (n == 3) A += d.dm0srl;
  for (int f = 1; f <= 6; ++f) rx[f] = s.rxhdsl - A - M(f);
  if (v == VertexClass::DiquarkPair) {
    for (int k = 1; k <= 6; ++k)
      for (int i = 1; i <= 6; ++i) dx(k, i) = rx[k] - d.diqsrl / 2.0;
    clear_heavy_pairs(dx);
  }
}

}  // namespace

// Picks one of three models by a digit of im0srl: 2 takes the exact thresholds, 1 charges only the
// rest of the chain, and anything else gives every flavour the full rxhdsl. lokfth is true only
// for the first.
void rxfla_dxfla(const LimitState& s, FlavourLimits& rxfla, DiquarkLimits& dxfla, bool& lokfth) {
  const Sorlcm& r = SORLCM;
  // The end flavours come from the previous break, while the vertex code belongs to the current
  // one.
  const int j = s.it - 1;
  const int a = flavour_of(r.kfr1(j, s.ll)), b = flavour_of(r.kfr2(j, s.ll));
  const int ivx = r.iv(s.it, s.ll);
  const int jc0flg = digit_of(INPDAT.im0srl, 8);
  dxfla = DiquarkLimits{};
  lokfth = false;
  if (jc0flg == 2) {
    exact_thresholds(s, a, b, ivx, rxfla, dxfla);
    lokfth = true;
  } else if (jc0flg == 1) {
    rest_of_chain(s, a, b, ivx, rxfla, dxfla);
  } else {
    for (int f = 1; f <= 6; ++f) rxfla[f] = s.rxhdsl;
    if (vertex_class(ivx) == VertexClass::DiquarkPair) {
      for (int k = 1; k <= 6; ++k)
        for (int i = 1; i <= 6; ++i) dxfla(k, i) = rxfla[k];
      clear_heavy_pairs(dxfla);
    }
  }
}

namespace {

// Baryon threshold correction of three flavours all u, d or s.
double three_quark_correction(int f1, int f2, int f3) {
  const Inpdat& d = INPDAT;
  const int s = (f1 == 3) + (f2 == 3) + (f3 == 3);
  if (s == 3) return d.ssssrl;
  if (s == 2) return d.ssusrl;
  if (s == 1) return d.suusrl;
  // Flavours 1, 1, 2 get no correction; 1, 1, 1 get uuusrl.
  return f1 == f2 && f2 == f3 ? d.uuusrl : 0.0;
}

// The least mass of the remaining system (light-cone limits).
double least_mass(const MinimumState& s, int a, int b, int p, int q) {
  const Inpdat& d = INPDAT;
  const QuarkFactors& fr = *s.frdqms;
  double m = reduced(fr, p) + reduced(fr, q) + reduced(fr, a) + reduced(fr, b);
  const bool pair_new = a * b > 0, pair_other = p * q > 0;
  if (pair_new && pair_other) m += std::max(d.tm0srl, PART.am[13]);
  if (pair_new != pair_other) {
    m += d.dm0srl;
    // With exactly one pair, the single end has a zero beside its flavour, so max picks the real
    // one: (2, 0) gives 2.
    const int f1 = pair_new ? a : p, f2 = pair_new ? b : q, f3 = pair_new ? std::max(p, q) : std::max(a, b);
    if (light_or_strange(f1) && light_or_strange(f2) && light_or_strange(f3)) m += three_quark_correction(f1, f2, f3);
  }
  return m;
}

// Returns the value zqnrrn writes to its argument, so a draw can stand inside an expression.
double normal() {
  double g = 0.0;
  zqnrrn(g);
  return g;
}

// Builds the minimum from the masses of the new flavours, and for lm0flg 2 or 3 those of the other
// end too, then scales it by fm0srl. km0flg up to 3 takes plain masses, above that reduced ones.
double minimum_by_masses(const MinimumState& s, int km0flg, int lm0flg, int a, int b) {
  const Inpdat& d = INPDAT;
  const QuarkFactors& fr = *s.frdqms;
  double v = km0flg <= 3 ? d.qrkmss[a] + d.qrkmss[b] : reduced(fr, a) + reduced(fr, b);
  const bool pair_new = a * b > 0, pair_other = s.c * s.d > 0;
  if (lm0flg == 2 || lm0flg == 3) {
    v += lm0flg == 2 ? d.qrkmss[s.c] + d.qrkmss[s.d] : reduced(fr, s.c) + reduced(fr, s.d);
    const int pairs = int(pair_new) + int(pair_other);
    if (pairs == 1) v += d.dm0srl;
    // eother is taken off and the smearing may be negative, hence the cut at zero below.
    v += (pairs == 2 ? 2.0 : 1.0) * d.tm0srl - s.eother;
    if (d.rm0srl > kTiny) v += std::min(d.rm0srl, 1.0) * normal() * d.em0srl;
    v = std::max(v, 0.0);
  } else if (pair_new && (lm0flg != 1 || !pair_other)) {
    v += d.dm0srl;
  }
  v *= d.fm0srl;
  if (d.sm0srl > kTiny) v *= std::exp(normal() * d.sm0srl);
  return v;
}

// The first hadron of the chain keeps at least the least mass of the side.
void first_hadron_rule(const MinimumState& s, double& eabbrc, double& am0abb, double& rxmnm) {
  const Inpdat& d = INPDAT;
  const int ivx = SORLCM.iv(s.it, s.ll);
  if (vertex_class(ivx) == VertexClass::Popcorn && !s.lfrpop) {
    am0abb = std::max(am0abb - d.dm0srl, 0.0);
    eabbrc = std::max(eabbrc - d.dm0srl, 0.0);
  }
  // delta is the energy left for the hadron; if it covers eabbrc, the minimum stands.
  const double delta = s.x - rxmnm;
  if (eabbrc <= delta) return;
  // Below am0abb the hadron gets exactly am0abb, as far as x allows. Between am0abb and eabbrc its
  // share is am0abb + (delta - am0abb)^2 / (eabbrc - am0abb), which meets both limits without a
  // jump. With x = 10, rxmnm = 8, am0abb = 1 and eabbrc = 3, delta is 2, the share 1.5 and rxmnm
  // becomes 8.5.
  if (delta < am0abb) rxmnm = std::max(s.x - am0abb, 0.0);
  else rxmnm = s.x - (delta - am0abb) * (delta - am0abb) / (eabbrc - am0abb) - am0abb;
}

}  // namespace

// Sets the energy the rest must keep and the energy on offer. eabbrc and am0abb can come back
// lowered, but only at the first break.
void rxmnm_rxhdsl(const MinimumState& s, double& eabbrc, double& am0abb, double& rxmnm, double& rxhdsl) {
  const Inpdat& d = INPDAT;
  const Sorlcm& r = SORLCM;
  const int a = flavour_of(r.kfr1(s.it, s.ll)), b = flavour_of(r.kfr2(s.it, s.ll));
  if (s.lctsqs) {
    // Sides are numbered 0 and 1, so this is the opposite one.
    const int o = 1 - s.ll;
    rxmnm = least_mass(s, a, b, flavour_of(r.kfr1(s.it, o)), flavour_of(r.kfr2(s.it, o)));
    rxhdsl = s.crsqrs;
    return;
  }
  const int km0flg = digit_of(d.im0srl, 3), lm0flg = digit_of(d.im0srl, 4);
  if (km0flg == 0 || eabbrc >= s.rxabbr || (s.both_entered && s.it == 1)) rxmnm = 0.0;
  else if (km0flg == 1) rxmnm = eabbrc * d.fm0srl * (d.sm0srl > kTiny ? std::exp(normal() * d.sm0srl) : 1.0);
  else if (km0flg <= 7) rxmnm = minimum_by_masses(s, km0flg, lm0flg, a, b);
  // Any other digit keeps the previous break's value (0 at the first break).
  if (rxmnm > kTiny) rxmnm = std::min(rxmnm, s.x * (1.0 - d.sm0srl));
  // Runs after the cap on rxmnm, so the first hadron's rule has the last word.
  if (s.it == 1) first_hadron_rule(s, eabbrc, am0abb, rxmnm);
  rxhdsl = s.x;
}

}  // namespace zqora
