// The catalogue of low-mass chain break-ups: the hadron species with their
// mass points, the chain types, and the list of break-ups of each type. It
// is built once per run at the generator set-up; the break-ups themselves
// are enumerated in lmchin_breakups.cpp.
#include <cmath>
#include <numbers>

#include "chain/lowmass.h"
#include "events/hnmodels.h"
#include "records/cphspc.h"
#include "records/paprop.h"
#include "records/part.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"

namespace zqora {

namespace {

bool linmch = false;  // the catalogue is built
BreakupRanges ranges;

constexpr double kAtan4 = 1.3258176636680326;

// The species slots: minus a transport code, or a particle-table index.
constexpr int kpphhl[MXPHSL] = {-1,  -8,  53,  54,  55,  56,  208, 209, -13, -23, -14, 32,
                                33,  34,  31,  35,  96,  -17, -20, -21, -22, 104, 105, 106,
                                -34, -36, -38, -15, -24, -16, -25, 36,  37,  38,  39};

// Twice the spin, parity and quark content of the resonances of the list.
struct Resonance {
  int kp, spin2, parity;
  int q[2][3];
};
constexpr Resonance kResonances[] = {
    {53, 3, 1, {{1, 1, 1}, {}}},     {54, 3, 1, {{1, 1, 2}, {}}},      {55, 3, 1, {{1, 2, 2}, {}}},
    {56, 3, 1, {{2, 2, 2}, {}}},     {208, 1, 1, {{1, 1, 2}, {}}},     {209, 1, 1, {{1, 2, 2}, {}}},
    {32, 2, -1, {{1, -2, 0}, {}}},   {33, 2, -1, {{1, -1, 0}, {2, -2, 0}}},
    {34, 2, -1, {{2, -1, 0}, {}}},   {31, 0, -1, {{1, -1, 0}, {2, -2, 0}}},
    {35, 2, -1, {{1, -1, 0}, {2, -2, 0}}},                            {96, 2, -1, {{3, -3, 0}, {}}},
    {104, 3, 1, {{1, 1, 3}, {}}},    {105, 3, 1, {{1, 2, 3}, {}}},     {106, 3, 1, {{2, 2, 3}, {}}},
    // The K*(892) are vector mesons: 2J = 2 as for the rho, omega and phi.
    {36, 2, -1, {{1, -3, 0}, {}}},   {37, 2, -1, {{2, -3, 0}, {}}},    {38, 2, -1, {{3, -1, 0}, {}}},
    {39, 2, -1, {{3, -2, 0}, {}}},
};

// Slot j of a transport-code species: quark content, spin and parity.
void transport_species(int j, int ip) {
  Cphspc& c = CPHSPC;
  c.kpphsp[j] = PART.iptokp[ip];
  for (int i = 1; i <= 3; ++i) {
    c.iqphsp(i, 1, j) = QQUARK.mquark(i, ip);
    c.iqphsp(i, 2, j) = 0;
  }
  if (ip == 23) c.iqphsp(1, 2, j) = 2, c.iqphsp(2, 2, j) = -2;
  c.jsphsp[j] = PAPROP.jspinp[ip];
  c.ipphsp[j] = PAPROP.iparty[ip];
}

void resonance_species(int j, int kp) {
  Cphspc& c = CPHSPC;
  for (const Resonance& r : kResonances) {
    if (r.kp != kp) continue;
    for (int a = 1; a <= 2; ++a)
      for (int i = 1; i <= 3; ++i) c.iqphsp(i, a, j) = r.q[a - 1][i - 1];
    c.jsphsp[j] = r.spin2;
    c.ipphsp[j] = r.parity;
    return;
  }
  zqabrt("LMCHIN", "UNKNOWN PARTICLE");
}

// The six mass points of a resonance of slot j: the lower edges of six bins
// of equal probability of its Breit-Wigner, truncated below at atnmna.
void mass_points(int j, int kp) {
  Cphspc& c = CPHSPC;
  (void)ampart(1, 2);  // its first call sets the lower limits atnmna
  const double m = PART.am[kp], g = PART.ga[kp];
  const double ahi = kAtan4, alo = std::min(PART.atnmna[kp], ahi);
  for (int k = 1; k <= MXPHMP; ++k) {
    const double x = ((k - 1) * c.dmphsp) * (alo + ahi) - alo;
    c.amphsp(k, j) = std::sqrt(m * (m + g * std::tan(x)));
    c.wephsp(k, j) = c.dmphsp;
  }
  c.lmphsp[j] = MXPHMP;
}

void species() {
  Cphspc& c = CPHSPC;
  for (int j = 1; j <= MXPHSL; ++j) {
    const int entry = kpphhl[j - 1];
    if (entry < 1) transport_species(j, -entry);
    else c.kpphsp[j] = entry, resonance_species(j, entry);
    const int kp = c.kpphsp[j];
    c.kcphsp[j] = PART.ichcon[kp];
    c.ibphsp[j] = PART.ibar[kp];
    c.icphsp[j] = PART.ich[kp];
    c.gaphsp[j] = PART.ga[kp];
    if (PART.ga[kp] < 0.001) {
      c.amphsp(1, j) = PART.am[kp];
      c.wephsp(1, j) = 1.0;
      c.lmphsp[j] = 1;
    } else {
      mass_points(j, kp);
    }
  }
}

// idphsp at (q1, q2, q3, 0) for every order of the three flavours, signed.
void set_baryon_type(int t, int a, int b, int d) {
  Cphspc& c = CPHSPC;
  const int q[3] = {a, b, d};
  static constexpr int kOrders[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
  for (const auto& o : kOrders) {
    c.idphsp(q[o[0]], q[o[1]], q[o[2]], 0) = t;
    c.idphsp(-q[o[0]], -q[o[1]], -q[o[2]], 0) = -t;
  }
  c.iqcphs(1, t) = a, c.iqcphs(2, t) = b, c.iqcphs(3, t) = d, c.iqcphs(4, t) = 0;
}

// Meson type t of quark a and antiquark -b, in either order; the
// exchanged flavours give -t.
void set_meson_type(int t, int a, int b) {
  Cphspc& c = CPHSPC;
  c.idphsp(a, -b, 0, 0) = t, c.idphsp(-b, a, 0, 0) = t;
  c.idphsp(b, -a, 0, 0) = -t, c.idphsp(-a, b, 0, 0) = -t;
  c.iqcphs(1, t) = a, c.iqcphs(2, t) = -b, c.iqcphs(3, t) = 0, c.iqcphs(4, t) = 0;
}

void chain_types() {
  Cphspc& c = CPHSPC;
  c.idphsp.fill(0);
  static constexpr int kBaryons[10][3] = {{1, 1, 1}, {1, 1, 2}, {1, 2, 2}, {2, 2, 2}, {1, 1, 3},
                                          {1, 2, 3}, {2, 2, 3}, {1, 3, 3}, {2, 3, 3}, {3, 3, 3}};
  for (int t = 1; t <= 10; ++t) set_baryon_type(t, kBaryons[t - 1][0], kBaryons[t - 1][1], kBaryons[t - 1][2]);
  c.idphsp(1, -1, 0, 0) = 11, c.idphsp(2, -2, 0, 0) = 11, c.idphsp(-1, 1, 0, 0) = 11, c.idphsp(-2, 2, 0, 0) = 11;
  for (int i = 1; i <= 4; ++i) c.iqcphs(i, 11) = 0;
  set_meson_type(12, 1, 2);
  set_meson_type(13, 1, 3);
  set_meson_type(14, 2, 3);
}

// Every break-up of the range whose net flavour counts equal f joins the list.
void add_matching(const BreakupRange& r, const int f[4], int& count) {
  Cphspc& c = CPHSPC;
  for (int ic = r.first; ic <= r.last; ++ic) {
    if (c.ifphsp(1, ic) != f[0] || c.ifphsp(2, ic) != f[1] || c.ifphsp(3, ic) != f[2] || c.ifphsp(4, ic) != f[3])
      continue;
    if (count == MXPHBU) zqabrt("LMCHIN", "TOO MANY BREAK-UPS");
    c.mcphsp[++count] = ic;
  }
}

void type_lists() {
  Cphspc& c = CPHSPC;
  int count = 0;
  for (int t = 1; t <= MXPHCT; ++t) {
    c.k0phsp[t] = count + 1;
    c.k1phsp[t] = count;
    int f[4] = {0, 0, 0, 0};
    for (int i = 1; i <= 3; ++i) {
      const int q = c.iqcphs(i, t);
      if (q > 0) ++f[q - 1];
      else if (q < 0) --f[-q - 1];
    }
    const bool baryon = c.iqcphs(3, t) != 0;
    for (int n = 2; n <= 6; ++n) add_matching(baryon ? ranges.ntnbdy[n] : ranges.mtnbdy[n], f, count);
    c.k1phsp[t] = count;
  }
}

void count_lines() {
  const Cphspc& c = CPHSPC;
  for (int n = 2; n <= 6; ++n)
    write_free(11, {" Lmchin:", n, " hadrons:", ranges.ntnbdy[n].size(), " baryon-type and",
                    ranges.mtnbdy[n].size(), " meson-type break-ups"});
  for (int t = 1; t <= MXPHCT; ++t)
    write_free(11, {" Lmchin: chain type", t, " :", c.k1phsp[t] - c.k0phsp[t] + 1, " break-ups"});
}

}  // namespace

void lmchin() {
  if (linmch) return;
  linmch = true;
  CPHSPC.dmphsp = 1.0 / 6.0;
  species();
  enumerate_breakups(ranges);
  chain_types();
  type_lists();
  count_lines();
}

void lmchin_forget() { linmch = false; }

const BreakupRanges& lmchin_ranges() { return ranges; }

int chain_type(int q1, int q2, int q3, int q4) {
  auto in = [](int q) { return q >= -4 && q <= 4; };
  if (!in(q1) || !in(q2) || !in(q3) || !in(q4)) return 0;
  return CPHSPC.idphsp(q1, q2, q3, q4);
}

int breakup_hadrons(int ic, int* codes, const char* routine) {
  const Cphspc& c = CPHSPC;
  const int n = c.ifphsp(7, ic);
  if (n < 2 || n > 8) zqabrt(routine, "MBDY!=1");
  int pos = n - 1, rec = ic;
  codes[pos] = c.ifphsp(6, rec);
  while (c.ifphsp(5, rec) < 0) {
    rec = -c.ifphsp(5, rec);
    if (--pos < 1) zqabrt(routine, "MBDY!=1");
    codes[pos] = c.ifphsp(6, rec);
  }
  if (pos != 1) zqabrt(routine, "MBDY!=1");
  codes[0] = c.ifphsp(5, rec);
  return n;
}

}  // namespace zqora
