// Hadron-nucleon total and elastic cross sections on a proton, a neutron
// and a deuteron: the low-momentum models of the projectile's family, 33
// five-parameter fits in the laboratory momentum, the Regge continuation
// above each fit joined by a linear blend, small low-momentum tables and the
// rules that map any other hadron onto a tabulated reaction.
#include <algorithm>
#include <cmath>
#include <string>

#include "records/array.h"
#include "records/cmpisg.h"
#include "records/paprop.h"
#include "records/part.h"
#include "runtime/fortfmt.h"
#include "xsection/xsection.h"

namespace zqora {

namespace {

constexpr int kRows = 33;
constexpr int kSets = 13;
constexpr double kPi = 3.14159265358979323846;
constexpr double kMpConst = 0.93827231;  // target masses of the charge-exchange correction
constexpr double kMnConst = 0.93956563;

struct FitRow {
  double plamin, plamax, a, b, n, c, d;
};

// sigma(p) = A + B p^n + C ln^2 p + D ln p, valid from plamin to plamax.
constexpr FitRow kFits[kRows] = {
    {3.0, 183.0, 0.147, 0, 0, 0.0022, -0.017},          // 1 gamma p total
    {2.0, 17.8, 0.3, 0, 0, 0.0095, -0.057},             // 2 gamma d total
    {3.79, 340.0, 16.4, 19.3, -0.42, 0.19, 0},          // 3 pi+ p, pi- n total
    {2.5, 370.0, 33.0, 14.0, -1.36, 0.456, -4.03},      // 4 pi- p, pi+ n total
    {2.5, 370.0, 56.8, 42.2, -1.45, 0.65, -5.39},       // 5 pi d total
    {2.0, 310.0, 18.1, 0, 0, 0.26, -1.0},               // 6 K+ p, K0 n total
    {2.0, 310.0, 18.7, 0, 0, 0.21, -0.89},              // 7 K+ n, K0 p total
    {2.0, 310.0, 34.2, 7.9, -2.1, 0.346, -0.99},        // 8 K d total
    {2.2, 310.0, 32.1, 0, 0, 0.66, -5.6},               // 9 K- p, anti-K0 n total
    {2.2, 310.0, 25.2, 0, 0, 0.38, -2.9},               // 10 K- n, anti-K0 p total
    {3.0, 310.0, 57.6, 0, 0, 1.17, -9.5},               // 11 antikaon d total
    {3.0, 2100.0, 48.0, 0, 0, 0.522, -4.51},            // 12 p p, n n total
    {3.0, 370.0, 47.3, 0, 0, 0.513, -4.27},             // 13 n p, p n total
    {3.0, 370.0, 91.3, 0, 0, 1.05, -8.8},               // 14 nucleon d total
    {5.0, 1730000.0, 38.4, 77.6, -0.64, 0.26, -1.2},    // 15 antinucleon-nucleon total
    {1.1, 280.0, 0, 133.6, -0.7, -1.22, 13.7},          // 16 (not consulted)
    {2.0, 280.0, 112.0, 125.0, -1.08, 1.14, -12.4},     // 17 antinucleon d total
    {0.01, 21.0, 18.0, 0.121, -3.92, 0, 0},             // 18 hyperon-nucleon total
    {2.0, 200.0, 0, 11.4, -0.4, 0.079, 0},              // 19 pi+ p, pi- n elastic
    {2.0, 360.0, 1.76, 11.2, -0.64, 0.043, 0},          // 20 pi- p, pi+ n elastic
    {2.0, 175.0, 5.0, 8.1, -1.8, 0.16, -1.3},           // 21 kaon-nucleon elastic
    {3.0, 175.0, 7.3, 0, 0, 0.29, -2.4},                // 22 antikaon-nucleon elastic
    {3.0, 2100.0, 11.9, 26.9, -1.21, 0.169, -1.85},     // 23 nucleon-nucleon elastic
    {2.0, 384.0, 16.1, 0, 0, 0.32, -3.4},               // 24 nucleon d elastic (not consulted)
    {5.0, 1730000.0, 10.2, 52.7, -1.16, 0.125, -1.28},  // 25 antinucleon-nucleon elastic
    {2.0, 159000.0, 10.6, 53.1, -1.19, 0.136, -1.41},   // 26 antinucleon-nucleon elastic, below 25
    {1.1, 5.55, 36.5, 0, 0, 0, -11.9},                  // 27 (not consulted)
    {0.9, 24.0, 0.49, 16.7, -0.55, 0, 0},               // 28 hyperon-nucleon elastic
    {2.0, 175.0, 7.24, 46.0, -4.71, 0.279, -2.35},      // 29 antikaon-nucleon elastic, below 22
    {3.5, 200.0, 0, 0.912, -1.22, 0, 0},                // 30 (not consulted)
    {2.0, 40.0, 0, 3.39, -1.75, 0, 0},                  // 31 (not consulted)
    {2.0, 12.8, 0, 7.18, -2.01, 0, 0},                  // 32 (not consulted)
    {3.0, 350.0, 0, 18.8, -2.01, 0, 0},                 // 33 (not consulted)
};

// Regge sets: P term X, eps, b0, c0, b1, c1, then R term Y, eta, b0, c0, b1, c1.
constexpr double kRegge[kSets][12] = {
    {22.0, 0.079, 4.6, 3.5, 0.24, 0, 56.1, -0.46, 0.1, 3.5, 1.64953017, 0},          // p p
    {22.0, 0.079, 4.6, 3.5, 0.24, 0, 55.0, -0.46, 0.1, 3.5, 1.64953017, 0},          // n p
    {22.0, 0.079, 4.6, 3.5, 0.24, 0, 98.2, -0.46, 3.4264482, 3.5, 2.10312017, 0},    // pbar p
    {22.0, 0.079, 4.6, 3.5, 0.24, 0, 92.7, -0.46, 3.4264482, 3.5, 2.10312017, 0},    // pbar n
    {13.7, 0.079, 3.45, 3.5, 0.24, 0, 27.8, -0.45, 2.2778139, 3.5, 0.93, 0},         // pi+ p
    {13.7, 0.079, 3.45, 3.5, 0.24, 0, 35.9, -0.45, 4.3218919, 3.5, 0.93, 0},         // pi- p
    {12.2, 0.079, 3.5, 3.5, 0.24, 0, 8.3, -0.5, 0.8222304, 3.5, 0.45331279, 0},      // kaon N
    {12.2, 0.079, 3.5, 3.5, 0.24, 0, 26.4, -0.5, 1.5218589, 3.5, 1.44589896, 0},     // antikaon N
    {35.7, 0.09, 4.6, 3.5, 0.24, 0, 179.0, -0.45, 0.1, 3.5, 1.64953017, 0},          // nucleon d
    {35.7, 0.09, 4.6, 3.5, 0.24, 0, 270.6, -0.45, 3.4264482, 3.5, 2.10312017, 0},    // antinucleon d
    {23.2, 0.088, 3.45, 3.5, 0.24, 0, 85.5, -0.43, 3.3010101, 3.5, 0.93, 0},         // pi d
    {21.7, 0.082, 3.5, 3.5, 0.24, 0, 26.2, -0.47, 0.8222304, 3.5, 0.45331279, 0},    // kaon d
    {21.7, 0.082, 3.5, 3.5, 0.24, 0, 64.8, -0.47, 1.5218589, 3.5, 1.44589896, 0},    // antikaon d
};

// Low-momentum grid and its tables.
constexpr double kPlaetb[16] = {0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 1.0, 1.2, 1.5, 2.0, 2.5, 3.0, 4.0, 4.5, 5.0};
constexpr double kSitapp[16] = {1129, 424, 239, 195, 172, 150, 124, 117, 109, 100, 90.2, 81.5, 78.0, 72.0, 67.0, 64.8};
constexpr double kSieapp[11] = {142, 95.1, 75.0, 70.0, 62.0, 57.0, 48.0, 44.5, 43.5, 38.0, 33.0};
constexpr double kScxkpn[11] = {0.9, 1.5, 2.6, 3.5, 4.4, 6.3, 6.7, 6.3, 5.0, 2.8, 1.8};
constexpr double kSit1kb[11] = {43.0, 43.0, 43.0, 45.0, 37.0, 32.0, 32.0, 40.0, 28.0, 27.0, 26.0};

using CodeTable = Array<int, 1, 64>;

// A code table from its (code, value) entries: codes listed in `zero` hold
// 0, every other code -1.
template <std::size_t N, std::size_t Z>
CodeTable code_table(const int (&pairs)[N][2], const int (&zero)[Z]) {
  CodeTable t;
  t.fill(-1);
  for (int c : zero) t[c] = 0;
  for (const auto& p : pairs) t[p[0]] = p[1];
  return t;
}

// The codes that are not hadrons of the tables (-1 in every table).
bool non_hadron(int c, bool elastic) {
  return (c >= 3 && c <= 6) || (elastic && c == 7) || c == 10 || c == 11 || (c >= 27 && c <= 30) || c >= 40;
}

// The Regge-set table of a target: listed entries, 0 for the other codes up
// to 39, -1 for the codes that are not hadrons.
template <std::size_t N>
CodeTable regge_table(const int (&pairs)[N][2]) {
  CodeTable t;
  for (int c = 1; c <= 64; ++c) t[c] = non_hadron(c, false) ? -1 : 0;
  for (const auto& p : pairs) t[p[0]] = p[1];
  return t;
}

struct Limits {
  double plamin, plamax;
  double plabot, platop, plattp;
};

struct Module {
  CodeTable jptrea, jntrea, jdtrea, jperea, jnerea;
  CodeTable jpregg, jnregg, jdregg;
  Array<double, 1, kRows> plamax{};
  Array<double, 1, 16> apletb{}, astapp{};
  Array<double, 1, 11> aseapp{}, asxkpn{}, ast1kb{};
  double pltop0 = 1.1, plttp0 = 1.5, plbot0 = 2.0 / 3.0;
  bool lcmfit = true;
  Limits lim[2][kRows + 1]{};  // [elastic][row]: the row limits derived from the state above

  // The limits and blend factors of every row from the current limits,
  // Regge tables and switches.
  void refresh() {
    for (int ela = 0; ela < 2; ++ela)
      for (int row = 1; row <= kRows; ++row) {
        Limits& l = lim[ela][row];
        l = {kFits[row - 1].plamin, plamax[row], plbot0, pltop0, plttp0};
        if ((row == 15 || (ela && row == 25)) && jpregg[2] < 1) l.plamax = 1e30;
        const double L = std::log(l.plamax);
        if (lcmfit && L > 3.0) {
          l.plabot = plbot0 / std::exp(0.7 * (L - 3.0) * (L + 1.0) / (L + 5.0));
          l.platop = pltop0 / std::exp(0.6 * (L - 3.0) * (L + 3.0) / (L + 15.0));
        }
      }
  }

  Module() {
    const int zero_p[] = {12, 18, 19, 23, 26, 31, 32, 33, 35, 37, 39};
    const int hyp[] = {17, 20, 21, 22, 34, 36, 38};
    {
      const int pairs[][2] = {{1, 12}, {2, 15}, {7, 1}, {8, 13}, {9, 15}, {13, 3}, {14, 4}, {15, 6}, {16, 9},
                              {17, 18}, {20, 18}, {21, 18}, {22, 18}, {24, 7}, {25, 10}, {34, 18}, {36, 18},
                              {38, 18}};
      jptrea = code_table(pairs, zero_p);
    }
    {
      const int pairs[][2] = {{1, 13}, {2, 15}, {8, 12}, {9, 15}, {13, 4}, {14, 3}, {15, 7}, {16, 10},
                              {17, 18}, {20, 18}, {21, 18}, {22, 18}, {24, 6}, {25, 9}, {34, 18}, {36, 18},
                              {38, 18}};
      const int zero[] = {7, 12, 18, 19, 23, 26, 31, 32, 33, 35, 37, 39};
      jntrea = code_table(pairs, zero);
    }
    {
      const int pairs[][2] = {{1, 14}, {2, 17}, {7, 2},  {8, 14},  {9, 17},  {13, 5},
                              {14, 5}, {15, 8}, {16, 11}, {23, 5}, {24, 8}, {25, 11}};
      const int zero[] = {12, 17, 18, 19, 20, 21, 22, 26, 31, 32, 33, 34, 35, 36, 37, 38, 39};
      jdtrea = code_table(pairs, zero);
    }
    {
      const int pairs[][2] = {{1, 23},  {2, 25},  {9, 25},  {13, 19}, {14, 20}, {15, 21}, {16, 22}, {17, 28},
                              {20, 28}, {21, 28}, {22, 28}, {24, 21}, {25, 22}, {34, 28}, {36, 28}, {38, 28}};
      const int zero[] = {8, 12, 18, 19, 23, 26, 31, 32, 33, 35, 37, 39};
      jperea = code_table(pairs, zero);
    }
    {
      const int pairs[][2] = {{2, 25},  {8, 23},  {9, 25},  {13, 20}, {14, 19}, {15, 21}, {16, 22}, {17, 28},
                              {20, 28}, {21, 28}, {22, 28}, {24, 21}, {25, 22}, {34, 28}, {36, 28}, {38, 28}};
      const int zero[] = {1, 12, 18, 19, 23, 26, 31, 32, 33, 35, 37, 39};
      jnerea = code_table(pairs, zero);
    }
    {
      const int pairs[][2] = {{1, 1}, {2, 3}, {8, 2}, {9, 4}, {13, 5}, {14, 6}, {15, 7}, {16, 8}, {24, 7}, {25, 8}};
      jpregg = regge_table(pairs);
      for (int c : hyp) jpregg[c] = 1;
    }
    {
      const int pairs[][2] = {{1, 2}, {2, 4}, {8, 1}, {9, 3}, {13, 6}, {14, 5}, {15, 7}, {16, 8}, {24, 7}, {25, 8}};
      jnregg = regge_table(pairs);
      for (int c : hyp) jnregg[c] = 1;
    }
    {
      const int pairs[][2] = {{1, 9},   {2, 10},  {8, 9},   {9, 10},  {13, 11}, {14, 11},
                              {23, 11}, {15, 12}, {24, 12}, {16, 13}, {25, 13}};
      jdregg = regge_table(pairs);
    }
    for (int r = 1; r <= kRows; ++r) plamax[r] = kFits[r - 1].plamax;
    refresh();
  }
};

Module M;

enum class Entry { P, N, D, PEla, NEla };

struct EntryInfo {
  const char* name;      // "Shptot"
  const char* table;     // "Jptrea"
  int target;            // particle code of the target (-3 the deuteron)
  bool elastic;
};

constexpr EntryInfo kEntries[] = {
    {"Shptot", "Jptrea", 1, false}, {"Shntot", "Jntrea", 8, false}, {"Shdtot", "Jdtrea", -3, false},
    {"Shpela", "Jperea", 1, true},  {"Shnela", "Jnerea", 8, true},
};

const EntryInfo& info(Entry e) { return kEntries[static_cast<int>(e)]; }

const CodeTable& reaction_table(Entry e) {
  switch (e) {
    case Entry::P: return M.jptrea;
    case Entry::N: return M.jntrea;
    case Entry::D: return M.jdtrea;
    case Entry::PEla: return M.jperea;
    case Entry::NEla: return M.jnerea;
  }
  return M.jptrea;
}

const CodeTable& regge_of(Entry e) {
  switch (e) {
    case Entry::P:
    case Entry::PEla: return M.jpregg;
    case Entry::N:
    case Entry::NEla: return M.jnregg;
    case Entry::D: return M.jdregg;
  }
  return M.jpregg;
}

double mass(int ip) { return PAPROP.am[ip]; }
double kinetic(int ip, double pla) {
  const double m = mass(ip);
  return std::sqrt(pla * pla + m * m) - m;
}
int baryon_number(int ip) { return PART.iibar[PART.iptokp[ip]]; }
int charge(int ip) { return PART.iich[PART.iptokp[ip]]; }
int family(int ip) { return PART.iptype[ip]; }

double fit(int row, double p) {
  const FitRow& f = kFits[row - 1];
  const double lp = std::log(p);
  double s = f.a + f.c * lp * lp + f.d * lp;
  if (f.b != 0.0) s += f.b * std::pow(p, f.n);
  return s;
}

// Interpolation in (ln p, ln sigma) on the first n points of the grid.
double log_table(double pla, const double* lnsig, int n) {
  int k = n;
  for (int i = 2; i <= n; ++i)
    if (pla <= kPlaetb[i - 1]) {
      k = i;
      break;
    }
  const double x0 = M.apletb[k - 1], x1 = M.apletb[k];
  const double y0 = lnsig[k - 2], y1 = lnsig[k - 1];
  return std::exp(y0 + (std::log(pla) - x0) * (y1 - y0) / (x1 - x0));
}

void message(int unit_mask, const std::string& text, int ip, double pla) {
  if (unit_mask & 1) write_free(11, {text, ip, pla});
  if (unit_mask & 2) write_free(15, {text, ip, pla});
}

double momentum_of(double t, double m) { return std::sqrt(t * (t + 2 * m)); }

// --- The low-momentum models of the projectile's family -------------

bool kaon_model(Entry e, int ip, double pla, double& sigma) {
  const int target = info(e).target;
  const double t = kinetic(ip, pla);
  double st, si, se, sx;
  sgkaon(ip, target, pla, t, st, si, se, sx);
  sigma = info(e).elastic ? se : st;
  return true;
}

bool antikaon_model(Entry e, int ip, double pla, double& sigma) {
  const int target = info(e).target;
  const double t = kinetic(ip, pla);
  double st, si, se, sx, s1, s2, s3, s4;
  sgkbar(ip, target, pla, t, st, si, se, sx, s1, s2, s3, s4);
  sigma = info(e).elastic ? se : st;
  return true;
}

// Nucleon-nucleon below the fits: elastic from sinnel (of the equivalent
// pair on a proton) plus the inelastic tables.
bool nucleon_model(Entry e, int ip, double pla, double& sigma) {
  const double mp = mass(1), mn = mass(8);
  const double t = kinetic(ip, pla);
  // Elastic of the pair on a neutron as the equivalent pair on a proton.
  auto on_neutron = [&](double& sel) {
    if (ip == 1) {
      const double tn = t * mn / mp;
      sinnel(8, tn, momentum_of(tn, mn), sel);
    } else {
      const double tp = (mn * t + 2 * (mn + mp) * (mn - mp)) / mp;
      sinnel(1, tp, momentum_of(tp, mp), sel);
    }
  };
  double sel = 0.0;
  switch (e) {
    case Entry::P:
      if (pla > 3.5) return false;
      sinnel(ip, t, pla, sel);
      sigma = sel + (ip == 1 ? sppine(t) : snpine(t));
      return true;
    case Entry::N:
      if (pla > 3.5) return false;
      on_neutron(sel);
      sigma = sel + (ip == 1 ? spnine(t) : snnine(t));
      return true;
    case Entry::PEla:
      if (pla >= (ip == 1 ? 3.5 : 5.0)) return false;
      sinnel(ip, t, pla, sigma);
      return true;
    case Entry::NEla:
      if (pla >= (ip == 8 ? 3.5 : 5.0)) return false;
      on_neutron(sigma);
      return true;
    case Entry::D: return false;
  }
  return false;
}

bool pion_model(Entry e, int ip, double pla, double& sigma) {
  if (ip == 26) ip = 23;
  const double alg = pla >= CMPISG.pmmpis ? std::log(pla) : 0.0;
  const int target = info(e).target;
  if (!info(e).elastic) {
    double piprsg[7] = {};
    sigma = pincsg(ip, target, pla, alg, piprsg);
  } else {
    const int t = target == 1 ? 1 : 2;
    sigma = piresg(CMPISG.ipirea(1, t, CMPISG.kptojs[ip]), pla, alg);
  }
  return true;
}

bool antinucleon_model(Entry e, int ip, double pla, double& sigma) {
  double st, sel, sr, sx, sn, sa;
  sapnpn(ip, info(e).target, pla, st, sel, sr, sx, sn, sa);
  sigma = info(e).elastic ? sel : st;
  return true;
}

// The neutral-kaon mixture's elastic below 2 GeV/c from its two tables.
double kaon_mixture_elastic(int ip, double pla) {
  const double s1 = log_table(pla, M.asxkpn.data(), 11);
  const double s2 = log_table(pla, M.ast1kb.data(), 11);
  double sin = 0.0, zl = 0.0;
  nizl(ip, 1.0, 1e30, pla, sin, zl);
  return 0.5 * s1 + 0.5 * std::max(s2 - sin, 0.0);
}

bool low_momentum(Entry e, int ip, double pla, double& sigma) {
  if (e == Entry::D) return false;
  const int f = family(ip);
  if (f == 4 && pla <= 1.5) return kaon_model(e, ip, pla, sigma);
  if (f == 5 && pla <= 1.8) return antikaon_model(e, ip, pla, sigma);
  if (f == 1 && nucleon_model(e, ip, pla, sigma)) return true;
  if (f == 3 && pla <= 3.8) return pion_model(e, ip, pla, sigma);
  if (f == 2 && pla <= 35.0) return antinucleon_model(e, ip, pla, sigma);
  if (info(e).elastic && f == -4 && pla <= 2.0) {
    sigma = kaon_mixture_elastic(ip, pla);
    return true;
  }
  return false;
}

// --- The reactions a projectile is evaluated as --------------

struct Reaction {
  int code;       // reference code: selects the fit row and the Regge set
  double weight;
};

// Fills the reactions of ip; false (after message 2 where it applies) when
// the call returns 0.
bool map_projectile(Entry e, int ip, double pla, Reaction* r, int& nr) {
  nr = 1;
  r[0].weight = 1.0;
  const int f = family(ip);
  if (f == -4 || (e == Entry::D && (ip == 12 || ip == 19))) {
    r[0] = {24, 0.5};
    r[1] = {25, 0.5};
    nr = 2;
    return true;
  }
  if (e == Entry::PEla && ip == 8) {
    r[0].code = 1;
    return true;
  }
  if (e == Entry::NEla && ip == 1) {
    r[0].code = 8;
    return true;
  }
  const bool neutron_entry = e == Entry::N || e == Entry::NEla;
  if (ip < (neutron_entry ? 17 : 18)) {
    std::string text = std::string(" *** ") + info(e).name + ": Ip,Pla,Jreac," + info(e).table + "(ip)";
    write_free(15, {text, ip, pla, 0, reaction_table(e)[ip]});
    return false;
  }
  const int b = baryon_number(ip);
  if (b > 0) {
    r[0].code = neutron_entry ? 8 : 1;
  } else if (b < 0) {
    if (e == Entry::D || e == Entry::PEla) r[0].code = 2;
    else if (e == Entry::NEla) r[0].code = 9;
    else r[0].code = charge(ip) != 0 ? 2 : 9;
  } else {
    if (e == Entry::D) {
      std::string text = std::string(" *** ") + info(e).name + ": Ip,Pla,Jreac," + info(e).table + "(ip)";
      write_free(15, {text, ip, pla, 0, reaction_table(e)[ip]});
      return false;
    }
    r[0] = {13, 0.5};
    r[1] = {14, 0.5};
    nr = 2;
  }
  return true;
}

// --- One reaction ------------------------------------------------

enum class Outcome { Value, LowEnergy, HighEnergy };

// The limits of a fit row and its blend factors, kept per row for
// the total and the elastic entries.
const Limits& limits(Entry e, int row) { return M.lim[info(e).elastic ? 1 : 0][row]; }

// The deuteron-nucleon total below its fit.
double nucleon_deuteron_low(int ip, double pla) {
  const double x = std::log10(kinetic(ip, pla));
  const double g = x + 0.74517;
  return std::pow(10.0, 2.0856 - 0.33484 * x + 0.087347 * x * x + 0.0084316 * x * x * x -
                            0.56442 * std::exp(-g * g / (2 * 0.2414936164)));
}

double target_mass(Entry e) {
  const int t = info(e).target;
  return PAPROP.am[t];
}

// The charge-exchange correction of the K0 p and K+ n elastic fits.
bool has_cx_correction(Entry e, int code) {
  return (e == Entry::PEla && code == 24) || (e == Entry::NEla && code == 15);
}

double cx_correction(Entry e, int ip, int code, double pla) {
  const int target = info(e).target;
  const double bigm = target == 1 ? kMpConst : kMnConst;
  const double m = mass(ip);
  const double t15 = std::sqrt(m * m + 2.25) - m;
  double st, si, se, sx;
  sgkaon(code, target, 1.5, t15, st, si, se, sx);
  if (sx <= 5e-16) return 0.0;
  const double s15 = (m + bigm) * (m + bigm) + 2 * bigm * t15;
  const double s = (m + bigm) * (m + bigm) + 2 * bigm * kinetic(ip, pla);
  return 0.125 * sx * std::sqrt(s15 / s);
}

Outcome evaluate_reaction(Entry e, int ip, int code, double pla, double& sigma);

// Above the fit without a Regge set: a substitute fit row takes over.
Outcome substitute_above(Entry e, int ip, int row, const Limits& l, double pla, double sfit, double& sigma) {
  const bool ela = info(e).elastic;
  const int anti_row = ela ? 25 : 15;
  const int b = baryon_number(ip);
  if (b != 0) {
    const int sub = (b > 0 && pla < 2100.0) ? (ela ? 23 : 12) : anti_row;
    const double ssub = fit(sub, pla);
    if (pla >= l.plattp * l.plamax) {
      sigma = ssub;
    } else {
      const double w = (l.plattp * l.plamax - pla) / ((l.plattp - l.plabot) * l.plamax);
      sigma = w * sfit + (1 - w) * ssub;
    }
    return Outcome::Value;
  }
  const double r = fit(row, l.plamax) / fit(anti_row, l.plamax);
  const double ssub = r * fit(anti_row, pla);
  if (pla >= l.plamax) {
    sigma = ssub;
  } else {
    const double w = (l.plamax - pla) / (l.plamax * (1 - l.plabot));
    sigma = w * sfit + (1 - w) * ssub;
  }
  return Outcome::Value;
}

// Inside the fit, or above it towards the Regge set.
Outcome fit_or_regge(Entry e, int ip, int code, int row, double plamin, double pla, double& sigma) {
  const Limits& l = limits(e, row);
  const double sfit = fit(row, pla);
  Outcome out = Outcome::Value;
  if (pla <= l.plabot * l.plamax || ip == 7) {
    // A photon's fit serves at every higher momentum.
    sigma = sfit;
    if (e == Entry::D && row == 14 && pla < 1.3 * plamin) {
      const double w = (pla - plamin) / (0.3 * plamin);
      sigma = w * sfit + (1 - w) * nucleon_deuteron_low(ip, pla);
    }
  } else if (const int k = regge_of(e)[code]; k >= 1) {
    const double bigm = target_mass(e), m = mass(ip);
    const double s = bigm * bigm + m * m + 2 * bigm * std::sqrt(pla * pla + m * m);
    const double sr = info(e).elastic ? seregg(s, kRegge[k - 1]) : stregg(s, kRegge[k - 1]);
    if (pla >= l.platop * l.plamax) {
      sigma = sr;
    } else {
      const double w = (l.platop * l.plamax - pla) / ((l.platop - l.plabot) * l.plamax);
      sigma = w * sfit + (1 - w) * sr;
    }
  } else if (e == Entry::D) {
    message(3, " *** Shdtot called at high energy", ip, pla);
    return Outcome::HighEnergy;
  } else {
    out = substitute_above(e, ip, row, l, pla, sfit, sigma);
  }
  if (has_cx_correction(e, code)) sigma -= cx_correction(e, ip, code, pla);
  return out;
}

// The K0 p and K+ n elastic fits start at 2.5 GeV/c.
double lower_limit(Entry e, int code, int row) {
  if (row == 21 && has_cx_correction(e, code)) return 2.5;
  return kFits[row - 1].plamin;
}

// A kaon or antikaon between its partial-wave model and the fit: the model
// at 1.5 (1.8) GeV/c and the fit at its lower limit, joined by a sine.
double kaon_join(Entry e, int ip, int code, int row, double plamin, double pla) {
  const bool kaon = family(ip) == 4;
  const bool ela = info(e).elastic;
  const double pref = kaon ? 1.5 : 1.8;
  const double m = mass(ip);
  const double tref = std::sqrt(m * m + pref * pref) - m;
  double s0;
  if (kaon) {
    double st, si, se, sx;
    sgkaon(ip, info(e).target, pref, tref, st, si, se, sx);
    s0 = ela ? se : st;
  } else {
    double st, si, se, sx, s1, s2, s3, s4;
    sgkbar(ip, info(e).target, pref, tref, st, si, se, sx, s1, s2, s3, s4);
    s0 = ela ? se : st;
  }
  double sf = fit(row, plamin);
  if (ela && kaon) sf -= cx_correction(e, ip, code, pla);
  const double w = std::sin((pla - pref) / (plamin - pref) * kPi / 2);
  return (1 - w) * s0 + w * sf;
}

// The rules below the fit once no row continues the fit downwards.
Outcome below_every_row(Entry e, int ip, int code, int row, double plamin, double pla, double& sigma) {
  const bool ela = info(e).elastic;
  const int b = baryon_number(ip);
  if (ela && row == 26 && b < 0) {
    sigma = log_table(pla, M.aseapp.data(), 11);
    return Outcome::Value;
  }
  if (b > 0 && (ela || (e == Entry::P && ip > 16) || (e == Entry::N && ip >= 17))) {
    // An equivalent nucleon of the same centre-of-mass energy on the target.
    const double mp = mass(1), m = mass(ip);
    const int sub = e == Entry::P ? 8 : 1;
    const double t2 = kinetic(ip, pla) + (m - mass(sub)) * (m + 2 * mp) / (2 * mp);
    const double p2 = momentum_of(t2, mass(sub));
    if (ela) {
      sinnel(1, t2, p2, sigma);
      return Outcome::Value;
    }
    if (low_momentum(e, sub, p2, sigma)) return Outcome::Value;
    return evaluate_reaction(e, ip, code, p2, sigma);
  }
  const int f = family(ip);
  if ((f == 4 || f == 5) && e != Entry::D) {
    sigma = kaon_join(e, ip, code, row, plamin, pla);
    return Outcome::Value;
  }
  if (e == Entry::D && row == 14) {
    sigma = nucleon_deuteron_low(ip, pla);
    return Outcome::Value;
  }
  message(3, std::string(" *** ") + info(e).name + " called at low energy", ip, pla);
  return Outcome::LowEnergy;
}

// Below the lower limit of the row. The row may move to the one
// that continues it downwards; evaluation then resumes inside the fit.
Outcome below_fit(Entry e, int ip, int code, int row, double pla, double& sigma) {
  const bool ela = info(e).elastic;
  double plamin = lower_limit(e, code, row);
  while (pla < plamin) {
    if (!ela && row == 15) {
      sigma = log_table(pla, M.astapp.data(), 16);
      return Outcome::Value;
    }
    if (!ela && e != Entry::D && baryon_number(ip) < 0) {
      row = 15;
    } else if (ela && row == 25) {
      row = 26;
    } else if (ela && row == 22) {
      row = 29;
    } else if (ela && row == 28) {
      row = 18;
    } else {
      return below_every_row(e, ip, code, row, plamin, pla, sigma);
    }
    plamin = kFits[row - 1].plamin;
    if (row == 29 && !((e == Entry::PEla && code == 16) || (e == Entry::NEla && code == 25))) plamin = 3.0;
  }
  return fit_or_regge(e, ip, code, row, plamin, pla, sigma);
}

// The reaction of reference code `code`: below, inside or above its fit.
Outcome evaluate_reaction(Entry e, int ip, int code, double pla, double& sigma) {
  const int row = reaction_table(e)[code];
  if (pla < lower_limit(e, code, row)) return below_fit(e, ip, code, row, pla, sigma);
  return fit_or_regge(e, ip, code, row, lower_limit(e, code, row), pla, sigma);
}

// The pipeline shared by the five entries.
double evaluate(Entry e, int ip, double pla) {
  double sigma = 0.0;
  if (ip >= 1 && ip <= 64 && low_momentum(e, ip, pla, sigma)) return sigma;
  const int j = ip >= 1 && ip <= 64 ? reaction_table(e)[ip] : -1;
  if (j < 0) {
    message(3, std::string(" *** ") + info(e).name + " inconsistently called", ip, pla);
    return 0.0;
  }
  Reaction r[2] = {{ip, 1.0}, {0, 0.0}};
  int nr = 1;
  if (j == 0 && !map_projectile(e, ip, pla, r, nr)) return 0.0;
  double total = 0.0;
  for (int i = 0; i < nr; ++i) {
    double s = 0.0;
    if (evaluate_reaction(e, ip, r[i].code, pla, s) != Outcome::Value) return 0.0;
    total += r[i].weight * s;
  }
  return total;
}

}  // namespace

double shptot(int ip, double pla) { return evaluate(Entry::P, ip, pla); }
double shntot(int ip, double pla) { return evaluate(Entry::N, ip, pla); }
double shdtot(int ip, double pla) { return evaluate(Entry::D, ip, pla); }
double shpela(int ip, double pla) { return evaluate(Entry::PEla, ip, pla); }
double shnela(int ip, double pla) { return evaluate(Entry::NEla, ip, pla); }
double shdela(int, double) { return 0.0; }

double shxini(int) {
  M.lcmfit = M.lcmfit && M.jpregg[1] > 0;
  M.pltop0 = 1.1;
  M.plttp0 = 1.5;
  M.plbot0 = M.lcmfit ? 2.0 / 3.0 : 0.9;
  for (int i = 1; i <= 16; ++i) {
    M.apletb[i] = std::log(kPlaetb[i - 1]);
    M.astapp[i] = std::log(kSitapp[i - 1]);
  }
  for (int i = 1; i <= 11; ++i) {
    M.aseapp[i] = std::log(kSieapp[i - 1]);
    M.asxkpn[i] = std::log(kScxkpn[i - 1]);
    M.ast1kb[i] = std::log(kSit1kb[i - 1]);
  }
  M.refresh();
  return 0.0;
}

double shslft(int iflag) {
  if (iflag == 0) {
    M.lcmfit = true;
  } else if (iflag == 1) {
    M.lcmfit = false;
    M.jpregg.fill(-1);
    M.jnregg.fill(-1);
  } else if (iflag == 2) {
    M.lcmfit = false;
    double cap = 40.0;
    for (int ip = 1; ip <= 64; ++ip) {
      if (PAPROP.ibarch[ip] != 0) cap = 40.0;
      else if (PAPROP.lhadro[ip]) cap = 20.0;
      for (const CodeTable* t : {&M.jptrea, &M.jntrea, &M.jperea, &M.jnerea}) {
        const int row = (*t)[ip];
        if (row > 0) M.plamax[row] = std::min(M.plamax[row], cap);
      }
    }
    M.plamax[26] = std::min(M.plamax[26], 40.0);
    M.plamax[29] = std::min(M.plamax[29], 20.0);
  }
  M.refresh();
  return 0.0;
}

}  // namespace zqora
