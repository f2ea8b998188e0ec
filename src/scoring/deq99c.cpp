// Fluence-to-dose conversion. The set name of the estimator being scored
// selects one of eight conversion sets: effective dose for three
// irradiation geometries with the ICRP or the Pelliccioni radiation
// weighting factors, or ambient dose equivalent H*(10) from two data sets.
// Within a set the particle's kind selects a table on an energy grid; the
// coefficient is interpolated log-log, except for the AMBGS hadron
// histograms (10 bins per decade), which are read bin by bin.
#include "scoring/deq99c.h"

#include <cmath>
#include <cstring>
#include <string_view>

#include "records/paprop.h"
#include "records/scohlp.h"
#include "records/usrbn.h"
#include "records/usrbx.h"
#include "records/usrtc.h"
#include "records/usryl.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/units.h"
#include "scoring/deq99c_data.h"

namespace zqora {
namespace {

constexpr double kLn10 = 2.302585092994045684;
constexpr int kSets = 8;

enum Kind { kNone, kNeutron, kProton, kPionPos, kPionNeg, kMuon, kPhoton, kElectron, kKinds };

// The transport code that stands for each kind.
constexpr int kCodeOfKind[kKinds] = {0, 8, 1, 13, 14, 10, 7, 3};

// Kinds of the transport codes 1..40 (index 0 unused).
constexpr Kind kKindOfCode[41] = {
    kNone,     kProton,  kProton,  kElectron, kElectron, kNone,   kNone,    kPhoton,  kNeutron,  // 0..8
    kNeutron,  kMuon,    kMuon,    kNone,     kPionPos,  kPionNeg, kPionPos, kPionNeg,          // 9..16
    kNeutron,  kNeutron, kNone,    kPionNeg,  kPionPos,  kNone,   kNone,                        // 17..23
    kNone,     kNone,    kNone,    kNone,     kNone,     kNone,   kNone,    kNone,    kNone,     // 24..32
    kNone,     kNone,    kNone,    kNone,     kNone,     kNone,   kNone,    kNone};              // 33..40

// The sets' names in both spellings, and their announcement.
struct SetName {
  const char* upper;
  const char* lower;
  bool ambient;
  const char* lines[2];
};
constexpr SetName kSetNames[kSets] = {
    {"EAP74", "eap74", false, {"- ICRP radiation weighting factors Wr", "- anterior-posterior irradiation"}},
    {"ERT74", "ert74", false, {"- ICRP radiation weighting factors Wr", "- rotational irradiation geometry"}},
    {"EWT74", "ewt74", false, {"- ICRP radiation weighting factors Wr", "- worst possible geometry for the irradiation"}},
    {"EAPMP", "eapmp", false, {"- Pelliccioni radiation weighting factors Wr", "- anterior-posterior irradiation"}},
    {"ERTMP", "ertmp", false, {"- Pelliccioni radiation weighting factors Wr", "- rotational irradiation geometry"}},
    {"EWTMP", "ewtmp", false,
     {"- Pelliccioni radiation weighting factors Wr", "- worst possible geometry for the irradiation"}},
    {"AMB74", "amb74", true, {"- ICRP74 and Pelliccioni conversion factors", nullptr}},
    {"AMBGS", "ambgs", true, {"- GRS conversion factors", nullptr}},
};

// An energy grid with its base-10 logarithms. The interval of a point is
// found by bisection below point `split` (0-based) and directly on the
// logarithmic scale from there on, where the grid is nearly equidistant.
struct Grid {
  const double* e;
  int n;
  int split;
  double lg[81] = {};
  double rdu[81] = {};       // 1 / (lg[k+1] - lg[k])
  double u0 = 0, per = 0;  // lg[split] and intervals per unit of log10 beyond it

  Grid(const double* energies, int points, int bisected) : e(energies), n(points), split(bisected) {
    for (int k = 0; k < n; ++k) lg[k] = std::log10(e[k]);
    for (int k = 0; k + 1 < n; ++k) rdu[k] = 1.0 / (lg[k + 1] - lg[k]);
    u0 = lg[split];
    per = split < n - 1 ? (n - 1 - split) / (lg[n - 1] - u0) : 0.0;
  }

  // The k with lg[k] <= u < lg[k+1], for lg[0] <= u < lg[n-1].
  int interval(double u) const {
    if (u < u0) {
      int lo = 0, hi = split;
      while (hi - lo > 1) {
        const int mid = (lo + hi) / 2;
        (u >= lg[mid] ? lo : hi) = mid;
      }
      return lo;
    }
    int k = split + static_cast<int>((u - u0) * per);
    if (k > n - 2) k = n - 2;
    while (u < lg[k]) --k;
    while (u >= lg[k + 1]) ++k;
    return k;
  }
};

// A table on a grid: its values, their logarithms and the rule below the
// grid's first point (the first value, or 0).
struct Table {
  Grid* g = nullptr;
  const double* v = nullptr;
  bool first_below = false;
  double lv[81] = {};

  void prepare() {
    for (int k = 0; k < g->n; ++k) lv[k] = std::log10(v[k] > 0.0 ? v[k] : 5e-16);
  }

  double look_up(double ekin) const {
    if (!(ekin > 0.0)) return first_below ? v[0] : 0.0;
    const double u = std::log10(ekin);
    if (u >= g->lg[g->n - 1]) return v[g->n - 1];
    if (u < g->lg[0]) return first_below ? v[0] : 0.0;
    const int k = g->interval(u);
    const double t = (u - g->lg[k]) * g->rdu[k];
    return std::exp((lv[k] + t * (lv[k + 1] - lv[k])) * kLn10);
  }
};

// An AMBGS histogram: bin k = int(10 (u + 11)) + 1 of 150.
double histogram(const double* h, double ekin) {
  if (!(ekin > 0.0)) return 0.0;
  const double x = 10.0 * (std::log10(ekin) + 11.0);
  if (!(x > -1.0 && x < 150.0)) return 0.0;
  return h[static_cast<int>(x)];
}

// The tables of every set and kind, and the once-only state of the run.
struct Tables {
  Grid neutron{deqdat::e_neutron, 81, 46}, proton{deqdat::e_proton, 64, 0},
      proton_amb{deqdat::e_proton_amb, 61, 0}, pion{deqdat::e_pion, 71, 0}, photon{deqdat::e_photon, 81, 0},
      electron{deqdat::e_electron, 41, 0}, electron_amb{deqdat::e_electron_amb, 81, 0},
      muon_gs{deqdat::e_muon_gs, 16, 15};
  Table n[7], p[7], pp[7], pm[7], mu[8], ph[7], el[7];  // by set - 1; AMBGS muons in mu[7]

  Tables() {
    for (int s = 0; s < 7; ++s) {
      set(n[s], neutron, deqdat::neutron[s], true);
      set(p[s], s < 6 ? proton : proton_amb, s < 6 ? deqdat::proton[s] : deqdat::proton_amb, false);
      set(pp[s], pion, deqdat::pion_pos[s], false);
      set(pm[s], pion, deqdat::pion_neg[s], false);
    }
    for (int s = 3; s < 7; ++s) set(mu[s], pion, deqdat::muon[s - 3], false);
    set(mu[7], muon_gs, deqdat::gs_muon, true);
    const int photon_sets[4] = {0, 1, 2, 6};
    for (int i = 0; i < 4; ++i) set(ph[photon_sets[i]], photon, deqdat::photon[i], true);
    for (int s = 0; s < 3; ++s) set(el[s], electron, deqdat::electron[s], false);
    set(el[6], electron_amb, deqdat::electron_amb, true);
  }
  static void set(Table& t, Grid& g, const double* v, bool first_below) {
    t.g = &g;
    t.v = v;
    t.first_below = first_below;
    t.prepare();
  }

  // The coefficient of kind k under set s (1..8) at kinetic energy ekin.
  double coefficient(int s, Kind k, double ekin) const {
    if (s == 8) {
      switch (k) {
        case kNeutron: return histogram(deqdat::gs_neutron, ekin);
        case kProton: return histogram(deqdat::gs_proton, ekin);
        case kPionPos:
        case kPionNeg: return histogram(deqdat::gs_pion, ekin);
        case kMuon: return mu[7].look_up(ekin);
        default: return 0.0;
      }
    }
    const Table* t = nullptr;
    switch (k) {
      case kNeutron: t = &n[s - 1]; break;
      case kProton: t = &p[s - 1]; break;
      case kPionPos: t = &pp[s - 1]; break;
      case kPionNeg: t = &pm[s - 1]; break;
      case kMuon: t = &mu[s - 1]; break;
      case kPhoton: t = &ph[s - 1]; break;
      case kElectron: t = &el[s - 1]; break;
      default: break;
    }
    return t && t->v ? t->look_up(ekin) : 0.0;
  }
};

// The logarithms of grids and tables, taken at the first call.
const Tables& tables() {
  static const Tables t;
  return t;
}

bool announced[kSets] = {};

void announce(int s) {
  if (announced[s - 1]) return;
  announced[s - 1] = true;
  const SetName& n = kSetNames[s - 1];
  unit_write(11, n.ambient ? " DEQ99C:  direct conversion of fluence to ambient dose eq. requested with"
                           : " DEQ99C:  direct conversion of fluence to effective dose requested with");
  for (const char* l : n.lines)
    if (l) unit_write(11, std::string("            ") + l);
}

// The conversion set of the estimator being scored; nullptr outside 1..5.
const FString<10>* estimator_set() {
  const int j = SCOHLP.jscrng;
  switch (SCOHLP.iscrng) {
    case 1: return &USXCH.dequsx[j];
    case 2: return &USRCH.dequsb[j];
    case 3:
    case 4: return &USTCH.dequtc[j];
    case 5: return &USYCH.dequyl[j];
    default: return nullptr;
  }
}

// A name must start with the first three characters of a set name.
void check_prefix(const FString<10>& name) {
  const std::string_view p = name.sub(1, 3);
  for (const SetName& s : kSetNames)
    if (p == std::string_view(s.upper, 3) || p == std::string_view(s.lower, 3)) return;
  for (int unit : {11, 15}) {
    write_free(unit);
    write_free(unit, {" *** Invalid fluence-to-dose conversion set", name.view(), " ***"});
    write_free(unit, {" *** Run stopped *** "});
  }
  zqabrt("DEQ99C", "INVALID CONV. COEFF.");
}

// Kinetic energy from minus the energy or from the momentum of code c.
double kinetic_energy(double pla, int c) {
  if (pla < 0.0) return -pla;
  const double m = PAPROP.am[c];
  return pla * pla / (std::sqrt(pla * pla + m * m) + m);
}

// The set a kind uses under a name: muons take the Pelliccioni tables of
// an ICRP74 effective-dose name, photons and electrons the ICRP74 tables of
// a Pelliccioni one; 0 when the name selects no table for the kind.
int set_of_name(char name[5], Kind k) {
  const std::string_view tail(name + 3, 2);
  if (k == kMuon && tail == "74") {
    if (name[0] == 'E') std::memcpy(name + 3, "MP", 2);
    if (name[0] == 'e') std::memcpy(name + 3, "mp", 2);
  } else if (k == kPhoton || k == kElectron) {
    if ((name[0] == 'E' || name[0] == 'e') && (tail == "MP" || tail == "mp")) std::memcpy(name + 3, "74", 2);
    const std::string_view head(name, 3);
    if ((head == "AMB" || head == "amb") && (tail == "GS" || tail == "gs")) return 0;
  }
  const std::string_view five(name, 5);
  for (int s = 1; s <= kSets; ++s)
    if (five == kSetNames[s - 1].upper || five == kSetNames[s - 1].lower) return s;
  return 0;
}

// The working copy of the last set name met, and the set it selects for
// muons, for photons and electrons, and for the other kinds (-1: not yet
// worked out), so that a name is checked and matched once, not per call.
struct NameMemo {
  char name[10];
  bool known = false;
  int set[3];
};
NameMemo memo;

int& memo_set(const FString<10>& name, Kind k) {
  if (!memo.known || std::memcmp(memo.name, name.data(), 10) != 0) {
    check_prefix(name);
    std::memcpy(memo.name, name.data(), 10);
    memo.known = true;
    memo.set[0] = memo.set[1] = memo.set[2] = -1;
  }
  return memo.set[k == kMuon ? 0 : (k == kPhoton || k == kElectron) ? 1 : 2];
}

// The same for a set given by number.
int set_of_number(int s, Kind k) {
  if (k == kMuon && s >= 1 && s <= 3) return s + 3;
  if (k == kPhoton || k == kElectron) {
    if (s == 4 || s == 5) return s - 3;
    if (s == 6) return 3;
  }
  return s;
}

// A request by number: iij = -(10000 s + c).
double by_number(int iij, double pla, int& llo) {
  const int s = -(iij / 10000), c = -(iij % 10000);
  if (s < 1 || s > kSets || c < 1 || c > 40) {
    llo = -1;
    return 0.0;
  }
  const Kind k = kKindOfCode[c];
  llo = kCodeOfKind[k];
  if (k == kNone || pla == 0.0) return 0.0;
  const double ekin = kinetic_energy(pla, c);
  return tables().coefficient(set_of_number(s, k), k, ekin);
}

}  // namespace

double deq99c(int iij, double pla, int& llo) {
  SCOHLP.lsczer = false;
  if (iij < -10000) return by_number(iij, pla, llo);
  const FString<10>* set = estimator_set();
  if (!set) return 1.0;
  const Kind k = iij >= 1 && iij <= 40 ? kKindOfCode[iij] : kNone;
  int& s = memo_set(*set, k);
  if (k == kNone || pla == 0.0) return 0.0;
  const double ekin = kinetic_energy(pla, iij);
  if (s < 0) {
    char five[5];
    std::memcpy(five, set->data(), 5);
    s = set_of_name(five, k);
  }
  if (s == 0) return 0.0;
  announce(s);
  return tables().coefficient(s, k, ekin);
}

}  // namespace zqora
