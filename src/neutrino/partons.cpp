// The partonic final state of a deep-inelastic collision: the partons the
// lepton may strike at its energy (nunpck), the struck parton (nunpfi,
// fpinun), valence or sea (nunvck), the outgoing flavour with Cabibbo
// mixing (nunpfo) and the smallest W2 of the flavour transition (nunhqk).
#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "neutrino/neutrino.h"
#include "records/nikncm.h"
#include "records/nuncom.h"
#include "records/part.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/random.h"

namespace zqora {

namespace {

// A uniform number below this picks the Cabibbo-favoured flavour, one at or above it the
// suppressed one: 0.5 gives the favoured, 0.97 the suppressed.
constexpr double kCos2 = 0.94809169;

// Generator codes of the threshold particles.
constexpr int kP = 1, kNeu = 8, kPip = 13, kPim = 14, kKp = 15, kLam = 17, kPi0 = 23, kK0 = 24;
constexpr int kDm = 118, kAd0 = 119, kLamc = 137;

// Flavour codes.
constexpr int kU = 1, kD = 2, kS = 3, kC = 4, kUb = 7, kDb = 8, kSb = 9, kCb = 10;

// Mass sum of the particles plus extra (GeV).
double mass_sum(std::initializer_list<int> codes, double extra) {
  double x = extra;
  for (const int k : codes) x += PART.am[k];
  return x;
}

// Lepton energy in the target rest frame at which mass X and the lepton
// can just be produced.
double threshold(std::initializer_list<int> codes, double extra = 0.0) {
  // Fixed-target threshold for a massless projectile, E = ((X + m)^2 - M^2) / 2M, with m the
  // lepton and M the target. X + m = 2 and M = 1 give (4 - 1) / 2 = 1.5. amlnik and amtnik must
  // already belong to the current collision.
  const Nikncm& n = NIKNCM;
  const double x = mass_sum(codes, extra), m = n.amlnik, am = n.amtnik;
  return ((x + m) * (x + m) - am * am) / (2.0 * am);
}

// Sets flags and never clears one; nunpck empties mfiprt before a row runs.
void allow(std::initializer_list<int> positions) {
  for (const int j : positions) NUNCOM.mfiprt[j] = 1;
}

void allow_above(double t, std::initializer_list<int> positions) {
  if (NIKNCM.eneink >= t) allow(positions);
}

enum class Row { Both, Dis, Charm, None };

// The combined case is tested first, since id 3 alone would match Dis. Row::None opens no parton
// and leaves the thresholds as they were; nunpfi then aborts.
Row row_of() {
  const int id = NIKNCM.idnikn;
  if (NUNCOM.irdcid == 5 && id == 3) return Row::Both;
  if (id == 2 || id == 3) return Row::Dis;
  if (id == 4) return Row::Charm;
  return Row::None;
}

// Positions 2, 4, 3 and 17 are d, ubar, s and cbar, the flavours a neutrino can change by a
// charged current. The last parameter is unnamed because no row here sets enetp1.
void nu_proton(Row r, double& pf, double&) {
  if (r == Row::Both) {
    // With both channels on, enetpf holds the charm threshold, while the strange one is only
    // computed on the spot. charged_outgoing later compares the lepton energy with enetpf to open
    // the mixing.
    pf = threshold({kPip, kLamc});
    allow({2, 4});
    allow_above(threshold({kKp, kP}), {3});
    allow_above(pf, {17});
  } else if (r == Row::Dis) {
    pf = threshold({kKp, kP}, 0.02);
    allow({2, 4});
    allow_above(pf, {3});
  } else if (r == Row::Charm) {
    pf = threshold({kKp, kLamc}, 0.06);
    allow({2, 17});
    allow_above(pf, {3});
  }
}

// Positions keep the proton's naming: on a neutron 1 stands for d and 5 for ubar, as fpinun
// translates them. In the combined row pf is the strange threshold and p1 the charm one.
void nu_neutron(Row r, double& pf, double& p1) {
  if (r == Row::Both) {
    pf = threshold({kKp, kNeu});
    p1 = threshold({kPi0, kLamc});
    allow({1, 5});
    allow_above(pf, {3});
    allow_above(p1, {17});
  } else if (r == Row::Dis) {
    pf = threshold({kKp, kNeu}, 0.02);
    allow({1, 5});
    allow_above(pf, {3});
  } else if (r == Row::Charm) {
    pf = threshold({kLamc, kK0}, 0.06);
    p1 = threshold({kLamc, kPi0}, 0.06);
    allow_above(pf, {3});
    // Below p1 neither d nor cbar is opened, and ibreak is set to 1 instead of ending the run; s
    // depends on pf alone.
    if (NIKNCM.eneink >= p1) {
      allow({1, 17});
    } else {
      NUNCOM.ibreak = 1;
    }
  }
}

// An antineutrino needs u, dbar, sbar (6) or c (15). In the charm row dbar and c are open at any
// energy and only sbar waits for pf.
void nubar_proton(Row r, double& pf, double& p1) {
  if (r == Row::Both) {
    pf = threshold({kPi0, kLam});
    p1 = threshold({kAd0, kNeu});
    allow({1, 5});
    allow_above(pf, {6});
    allow_above(p1, {15});
  } else if (r == Row::Dis) {
    pf = threshold({kPi0, kLam}, 0.02);
    allow({1, 5});
    allow_above(pf, {6});
  } else if (r == Row::Charm) {
    pf = threshold({kAd0, kLam}, 0.06);
    allow({5, 15});
    allow_above(pf, {6});
  }
}

void nubar_neutron(Row r, double& pf, double& p1) {
  if (r == Row::Both) {
    pf = threshold({kLam, kPim});
    p1 = threshold({kDm, kNeu});
    allow({2, 4});
    allow_above(pf, {6});
    allow_above(p1, {15});
  } else if (r == Row::Dis) {
    pf = threshold({kLam, kPim}, 0.02);
    allow({2, 4});
    allow_above(pf, {6});
  } else if (r == Row::Charm) {
    pf = threshold({kLam, kDm}, 0.06);
    allow({4, 15});
    allow_above(pf, {6});
  }
}

// The neutral current; kaon and anticharm meson of the target's row.
void neutral(Row r, int kaon, int dmeson, double& pf, double& p1) {
  // The neutral current keeps the flavour, so a heavy quark and its antiquark open together at one
  // threshold. In the charm row nothing is allowed below pf, and nunpfi would abort on the empty
  // flags.
  if (r == Row::Both) {
    pf = threshold({kLam, kaon});
    p1 = threshold({dmeson, kLamc});
    allow({1, 2, 4, 5});
    allow_above(pf, {3, 6});
    allow_above(p1, {15, 17});
  } else if (r == Row::Dis) {
    pf = threshold({kLam, kaon}, 0.02);
    allow({1, 2, 4, 5});
    allow_above(pf, {3, 6});
  } else if (r == Row::Charm) {
    pf = threshold({kLamc, dmeson}, 0.06);
    allow_above(pf, {15, 17});
  }
}

// The valence share P(valence)/P(flavour) judged for a struck u (1) or d (2).
double valence_share(int flavour, bool proton) {
  const auto& p = NUNCOM.pdfval;
  // u of the proton and d of the neutron share densities 1 and 23, the other two 2 and 24. A
  // struck d on a neutron gives false == false, hence the first pair. A zero density returns -1
  // instead of dividing, which nunvck takes as valence.
  const bool u_of_proton = (flavour == 1) == proton;
  return u_of_proton ? (p[1] == 0.0 ? -1.0 : p[23] / p[1]) : (p[2] == 0.0 ? -1.0 : p[24] / p[2]);
}

// Outgoing flavour of a charged current, r the call's uniform.
int charged_outgoing(int in, double r) {
  const Nikncm& n = NIKNCM;
  const Nuncom& nu = NUNCOM;
  const bool both = nu.irdcid == 5 && n.idnikn == 3;
  // Below enetpf the u, ubar, c and cbar cases cannot reach a strange flavour: they go to d or
  // dbar whatever r is.
  const bool above = n.eneink >= nu.enetpf;
  switch (in) {
    case kU:
      if (n.idnikn == 4 && nu.irdcid != 5) zqabrt("NUNPFO", "Illegal flavour u for CHM");
      return above && r >= kCos2 ? kS : kD;
    case kD:
      // Energy is not tested here. With both channels r alone decides between c and u; otherwise
      // the channel fixes the result, and an id outside 2 to 4 keeps the earlier npfonk.
      if (both) return r >= kCos2 ? kC : kU;
      return n.idnikn == 4 ? kC : (n.idnikn == 2 || n.idnikn == 3) ? kU : n.npfonk;
    case kS:
      if (both) return r >= kCos2 ? kU : kC;
      return n.idnikn == 4 ? kC : (n.idnikn == 2 || n.idnikn == 3) ? kU : n.npfonk;
    case kC:
      if (n.idnikn < 4 && nu.irdcid != 5) zqabrt("NUNPFO", "Illegal flavour c for RES+DIS");
      return above ? (r < kCos2 ? kS : kD) : kD;
    case kUb:
      if (n.idnikn == 4 && nu.irdcid != 5) zqabrt("NUNPFO", "Illegal flavour ubar for CHM");
      return above && r >= kCos2 ? kSb : kDb;
    case kDb:
      if (both) return r >= kCos2 ? kCb : kUb;
      return n.idnikn == 4 ? kCb : (n.idnikn == 2 || n.idnikn == 3) ? kUb : n.npfonk;
    case kSb:
      if (both) return r >= kCos2 ? kUb : kCb;
      return n.idnikn == 4 ? kCb : (n.idnikn == 2 || n.idnikn == 3) ? kUb : n.npfonk;
    case kCb:
      if (n.idnikn < 4 && nu.irdcid != 5) zqabrt("NUNPFO", "Illegal flavour cbar for DIS");
      return above ? (r < kCos2 ? kSb : kDb) : kDb;
    default: return n.npfonk;
  }
}

struct Transition {
  int in, out;
};

bool is_one_of(int in, int out, std::initializer_list<Transition> list) {
  return std::any_of(list.begin(), list.end(), [=](const Transition& t) { return t.in == in && t.out == out; });
}

// Mass sum of a charged-current transition, or a negative value for a light one.
double charged_mass(int in, int out) {
  const Nikncm& n = NIKNCM;
  const bool proton = n.ktnikn == 1;
  if (n.isnikn == -1) {
    // Each list pairs a quark transition with its crossed antiquark one, which moves the same
    // charge: d to u goes with ubar to dbar.
    if (is_one_of(in, out, {{kD, kU}, {kUb, kDb}})) return -1.0;
    if (is_one_of(in, out, {{kD, kC}, {kCb, kDb}})) return mass_sum({proton ? kPip : kPi0, kLamc}, 0.06);
    if (is_one_of(in, out, {{kS, kC}, {kCb, kSb}})) return mass_sum({proton ? kKp : kK0, kLamc}, 0.06);
    if (is_one_of(in, out, {{kUb, kSb}, {kS, kU}})) return mass_sum({kKp, proton ? kP : kNeu}, 0.02);
    // zqabrt does not come back; if it did, a neutrino would run on into the antineutrino lists
    // below.
    zqabrt("NUNHQK", proton ? "Illegal quark transfer nu-p" : "Illegal quark transfer nu-n");
  }
  const int pion = proton ? kPi0 : kPim, dmeson = proton ? kAd0 : kDm;
  if (is_one_of(in, out, {{kU, kD}, {kDb, kUb}})) return -1.0;
  if (is_one_of(in, out, {{kU, kS}, {kSb, kUb}})) return mass_sum({pion, kLam}, 0.02);
  if (is_one_of(in, out, {{kDb, kCb}, {kC, kD}})) return mass_sum({dmeson, kNeu}, 0.06);
  if (is_one_of(in, out, {{kSb, kCb}, {kC, kS}})) return mass_sum({dmeson, kLam}, 0.06);
  zqabrt("NUNHQK", proton ? "Illegal quark transfer nub-p" : "Illegal quark transfer nub-n");
}

// Mass sum of a neutral-current transition, or a negative value for a light one.
double neutral_mass(int out) {
  const Nikncm& n = NIKNCM;
  if (n.ktnikn != 1 && n.ktnikn != 8) zqabrt("NUNHQK", "Not allowed nu-N option, NC");
  const bool proton = n.ktnikn == 1;
  if (out == kS || out == kSb) return mass_sum({proton ? kKp : kK0, kLam}, 0.02);
  if (out == kC || out == kCb) return mass_sum({proton ? kAd0 : kDm, kLamc}, 0.06);
  return -1.0;
}

// The lower W2 of a light transition by the transition option.
double light_w2() {
  const Nikncm& n = NIKNCM;
  switch (n.iwrsds) {
    case 0:
    case 2: return n.w2mnnk;
    case 1: {
      // The larger bound counts: wrsdsl = 1.4 gives 1.96 when w2mnnk is 1.0, but 4.0 when w2mnnk
      // is 4.0.
      const double w = std::max(n.wrsdsl, std::sqrt(n.w2mnnk));
      return w * w;
    }
    default:
      write_fmt(15, "(A)", {n.icnikn == 0 && n.ktnikn == 1 ? " NUNHQK :OPTION NOT YET IMPLEMENTED"
                                                           : " NUNHQK: OPTION NOT YET IMPLEMENTED"});
      return n.w2mnnk;
  }
}

}  // namespace

void nunpck(int) {
  Nuncom& nu = NUNCOM;
  const Nikncm& n = NIKNCM;
  // Both resets must precede the rows: allow only adds flags, so partons of the previous target
  // would stay open. enetpf and enetp1 are not reset, and a row that does not set them leaves the
  // earlier values.
  nu.ibreak = 0;
  nu.mfiprt.fill(0);
  const Row r = row_of();
  double& pf = nu.enetpf;
  double& p1 = nu.enetp1;
  if (n.icnikn == 1) {
    if (n.ktnikn != 1 && n.ktnikn != 8) zqabrt("NUNPCK", "Nucleon is not p or n, KTNIKN");
    const bool proton = n.ktnikn == 1;
    if (n.isnikn == -1) {
      proton ? nu_proton(r, pf, p1) : nu_neutron(r, pf, p1);
    } else if (n.isnikn == 1) {
      proton ? nubar_proton(r, pf, p1) : nubar_neutron(r, pf, p1);
    } else {
      zqabrt("NUNPCK", "Unknown neutrino type, ISNIKN");
    }
  } else if (n.icnikn == 0) {
    if (n.ktnikn == 1) neutral(r, kKp, kAd0, pf, p1);
    if (n.ktnikn == 8) neutral(r, kK0, kDm, pf, p1);
  } else {
    zqabrt("NUNPCK", "Not CC or NC interactions, ICNIKN");
  }
}

void nunpfi(int) {
  const Nuncom& nu = NUNCOM;
  double cumul[kNunPartons];
  int pos[kNunPartons];
  int n = 0;
  double total = 0.0;
  // Running sum over the allowed positions. Densities 0.6 at position 2 and 0.2 at 4 give sums 0.6
  // and 0.8; a draw of 0.5 makes rho 0.4 and picks 2, a draw of 0.9 makes 0.72 and picks 4.
  for (int j = 1; j <= kNunPartons; ++j) {
    if (nu.mfiprt[j] != 1) continue;
    total += nu.pdfval[j];
    cumul[n] = total;
    pos[n++] = j;
  }
  if (n == 0) zqabrt("NUNPFI", "Something wrong, MFIPRT(1:26)=0");
  const double rho = zqrndm() * total;
  // Rounding (or an all-zero table) can leave rho on the total: the last
  // allowed parton then takes it.
  int k = 0;
  while (k < n - 1 && !(cumul[k] > rho)) ++k;
  NIKNCM.npfink = static_cast<int>(fpinun(pos[k]));
}

double fpinun(int indpar) {
  const Nikncm& n = NIKNCM;
  if (n.ktnikn != 1 && n.ktnikn != 8) zqabrt("FPINUN", "Nucleon is not p or n, KTNIKN");
  const bool p = n.ktnikn == 1;
  // 0 means no flavour and ends in the abort below. For a neutrino, position 1 is d on a neutron
  // but u on a proton, which cannot take part, so it stays 0 there.
  int code = 0;
  if (n.icnikn == 1) {
    if (n.isnikn == -1) {
      switch (indpar) {
        case 1: code = p ? 0 : kD; break;
        case 2: code = p ? kD : 0; break;
        case 3: code = kS; break;
        case 4: code = p ? kUb : 0; break;
        case 5: code = p ? 0 : kUb; break;
        case 17: code = kCb; break;
        default: break;
      }
    } else if (n.isnikn == 1) {
      switch (indpar) {
        case 1: code = p ? kU : 0; break;
        case 2: code = p ? 0 : kU; break;
        case 4: code = p ? 0 : kDb; break;
        case 5: code = p ? kDb : 0; break;
        case 6: code = kSb; break;
        case 15: code = kC; break;
        default: break;
      }
    } else {
      zqabrt("FPINUN", "Unknown neutrino type, IPNIKN");
    }
  } else if (n.icnikn == 0) {
    switch (indpar) {
      case 1: code = p ? kU : kD; break;
      case 2: code = p ? kD : kU; break;
      case 3: code = kS; break;
      case 4: code = p ? kUb : kDb; break;
      case 5: code = p ? kDb : kUb; break;
      case 6: code = kSb; break;
      case 15: code = kC; break;
      case 17: code = kCb; break;
      default: break;
    }
  } else {
    zqabrt("FPINUN", "Not CC or NC interaction, ICNIKN");
  }
  if (code == 0) zqabrt("FPINUN", "No flavour for this parton position, INDPAR");
  return code;
}

void nunvck(int) {
  Nikncm& n = NIKNCM;
  n.lvcknk = false;
  // Only codes 1 and 2, u and d, can be valence; the others leave as sea without using a random
  // number.
  if (n.npfink != 1 && n.npfink != 2) return;
  const double share = valence_share(n.npfink, n.ktnikn != 8);
  n.lvcknk = share < 0.0 || zqrndm() < share;
}

void nunpfo(int) {
  Nikncm& n = NIKNCM;
  if (n.icnikn != 1) {
    n.npfonk = n.npfink;
    return;
  }
  // One number is drawn for every charged-current call, even where the flavour leaves no choice,
  // so the random sequence advances equally for all flavours.
  const double r = zqrndm();
  n.npfonk = charged_outgoing(n.npfink, r);
}

void nunhqk(int) {
  Nuncom& nu = NUNCOM;
  const Nikncm& n = NIKNCM;
  // nunpfi and nunpfo must have run, since their flavours are read here. A heavy transition gives
  // the square of its mass sum; a negative x only marks a light one and is not squared.
  const double x = n.icnikn == 1 ? charged_mass(n.npfink, n.npfonk) : neutral_mass(n.npfonk);
  double w2 = x < 0.0 ? light_w2() : x * x;
  if (std::fabs(w2 - n.w2mnnk) < 1e-30) w2 = n.w2mnnk;
  nu.w2mnhq = w2;
}

}  // namespace zqora
