// Start-up of the neutrino generators: which generators are present, their
// default options, the resonance envelope, the set-up line on the listing,
// and the reader of the resonance, deep-inelastic and charm cross-section
// tables ("nunstab.data" for the built-in generators, "nuxstab.data" for an
// outside one) into NUXSNC.
#include <algorithm>
#include <cmath>
#include <span>
#include <string>
#include <string_view>

#include "events/events.h"
#include "neutrino/neutrino.h"
#include "neutrino/nu_tables.h"
#include "records/nikncm.h"
#include "records/nuncom.h"
#include "records/nurscm.h"
#include "records/nuxsnc.h"
#include "run/outside.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/system.h"
#include "runtime/units.h"

namespace zqora {

namespace {

constexpr int kUnit = 1;
constexpr double kTiny = 5e-16;  // file values not above this count as zero

// Values of one point record, in the order the built-in layout lists them:
// CC nu_e, nu_mu, nu_tau, CC anti-nu_e, anti-nu_mu, anti-nu_tau, NC nu,
// NC anti-nu; as (current, projectile index).
struct Column {
  bool cc;
  int in;
};
constexpr Column kLayout1[8] = {{true, 1}, {true, 3}, {true, 5}, {true, 2},
                                {true, 4}, {true, 6}, {false, 1}, {false, 2}};
// The outside generator's layout: the neutrinos with their NC, then the
// antineutrinos with theirs.
constexpr Column kLayout2[8] = {{true, 1}, {true, 3}, {true, 5}, {false, 1},
                                {true, 2}, {true, 4}, {true, 6}, {false, 2}};

// The values of one point: channel (0 resonance, 1 deep-inelastic, 2 charm),
// target, column.
struct PointValues {
  double v[3][2][8] = {};
};

[[noreturn]] void not_readable() {
  unit_close(kUnit);
  zqabrt("NUCSRD", "NUNSTAB.DATA NOT READABLE");
}

// Number of values on a line (blanks and commas separate them; a slash
// ends the list, counted as enough).
std::size_t values_on(std::string_view s, bool& slash) {
  std::size_t n = 0, i = 0;
  while (i < s.size()) {
    while (i < s.size() && (s[i] == ' ' || s[i] == ',' || s[i] == '\t')) ++i;
    if (i >= s.size()) break;
    if (s[i] == '/') {
      slash = true;
      return n;
    }
    ++n;
    while (i < s.size() && s[i] != ' ' && s[i] != ',' && s[i] != '\t') ++i;
  }
  return n;
}

// One list-directed record of unit 1: its lines until the targets are
// filled. False at the end of the file before the first line; an end met
// after it, or a value that cannot be read, ends the run.
bool read_record(std::span<const FTarget> targets) {
  // The buffers of the lines, kept from record to record.
  thread_local std::string text, line;
  text.clear();
  std::size_t have = 0;
  bool slash = false;
  bool first = true;
  while (have < targets.size() && !slash) {
    if (!unit_read(kUnit, line)) {
      if (first) return false;
      not_readable();
    }
    first = false;
    have += values_on(line, slash);
    text += line;
    text += ' ';
  }
  if (!read_free(text, targets)) not_readable();
  return true;
}
bool read_record(std::initializer_list<FTarget> targets) {
  return read_record(std::span<const FTarget>(targets.begin(), targets.size()));
}

// A skipped record; false at the end of the file.
bool skip_record() {
  std::string line;
  return unit_read(kUnit, line);
}
void skip_records(int n) {
  for (int i = 0; i < n; ++i) {
    if (!skip_record()) not_readable();
  }
}

// A text record, as an 80-column card.
std::string read_card() {
  std::string line;
  if (!unit_read(kUnit, line)) not_readable();
  line.resize(80, ' ');
  return line;
}

// The eight values of a point record after `lead` leading numbers.
bool read_values(int lead, double (&v)[8]) {
  double ehelp = 0.0;
  int i1 = 0, i2 = 0;
  FTarget t[11] = {v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[0], v[0], v[0]};
  int k = 0;
  if (lead == 3) {
    t[k++] = ehelp, t[k++] = i1, t[k++] = i2;
  } else if (lead == 2) {
    t[k++] = ehelp, t[k++] = i1;
  } else {
    t[k++] = i1;
  }
  for (int j = 0; j < 8; ++j) t[k++] = v[j];
  return read_record(std::span<const FTarget>(t, static_cast<std::size_t>(k)));
}

// Every (channel, current) table with each of its target and projectile
// slots, handed to f(table, it, in).
template <class F>
void each_slot(F&& f) {
  for (int ch = 2; ch <= 4; ++ch) {
    for (const bool cc : {true, false}) {
      const NuTable t = nu_table(ch, cc);
      for (int in = 1; in <= t.nproj; ++in) {
        for (int it = 1; it <= 2; ++it) f(t, it, in);
      }
    }
  }
}

// The grid, per table slot, with no point in use yet.
void start_tables(double a0, double da) {
  const double e0 = std::pow(10.0, a0);
  each_slot([&](const NuTable& t, int it, int in) {
    const int s = t.slot(it, in);
    t.e0[s] = e0;
    t.a0[s] = a0;
    t.da[s] = da;
    t.me[s] = MXNUXS;
  });
}

// Tables that never yield a cross section (file missing).
void inert_tables() {
  each_slot([](const NuTable& t, int it, int in) {
    const int s = t.slot(it, in);
    t.e0[s] = 1e10;
    t.me[s] = 1000000000;
  });
}

// The values of point ie are cross sections: none is negative (it would
// count as none), none beyond 1E10 (1E-28 cm2/GeV, ten orders above any
// neutrino cross section; a damaged exponent).
void values_physical(int ie, const PointValues& p) {
  for (const auto& channel : p.v)
    for (const auto& target : channel)
      for (double v : target) {
        if (v >= 0.0 && v <= 1e10) continue;
        write_fmt(11, "(' *** Neutrino xsec file energy point',I5,': a cross section',1P,G13.5,"
                      "' is negative or beyond 1E+10 ***')",
                  {ie, v});
        not_readable();
      }
}

// Point ie completed: its values, as logarithms, into the tables.
void store_point(int ie, const PointValues& p, const Column (&layout)[8]) {
  for (int ch = 0; ch < 3; ++ch) {
    for (int cur = 0; cur < 2; ++cur) {
      const NuTable t = nu_table(ch + 2, cur == 0);
      for (int it = 1; it <= 2; ++it) {
        for (int j = 0; j < 8; ++j) {
          if (layout[j].cc != (cur == 0)) continue;
          const int in = layout[j].in, s = t.slot(it, in);
          const double v = p.v[ch][it - 1][j];
          t.ne[s] = ie;
          double& e = t.column(it, in)[ie];
          if (v > kTiny) {
            t.me[s] = std::min(t.me[s], ie);
            e = std::log10(v);
          } else {
            e = -30.0;
          }
        }
      }
    }
  }
}

// The grid record: an increasing grid whose energies, from point 0 to the
// last, are numbers (a step of 0 divides the interpolation, and a damaged
// logarithm overflows the energy of point 0).
void grid_within_range(double a0, double da) {
  if (da > 0.0 && std::fabs(a0) <= 300.0 && a0 + MXNUXS * da <= 300.0) return;
  write_fmt(11, "(' *** Neutrino xsec file energy grid',1P,2G13.5,' is not an increasing grid of energies ***')",
            {a0, da});
  not_readable();
}

double five_decimals(double x) { return std::nearbyint(x * 1e5) * 1e-5; }

// Record 4 against the deep-inelastic options in force.
void check_dis_options(const int (&f)[5], int& iierr) {
  const Nuncom& nu = NUNCOM;
  const int now[5] = {nu.ipdfid, nu.iq2sam, nu.ixcorr, nu.if1cor, nu.iq2exp};
  if (std::equal(f, f + 5, now)) return;
  for (int u : {15, 11}) {
    write_free(u, {" !!!!NUCSRD :  Parameter mismatch"});
    write_free(u, {f[0], f[1], f[2], f[3], f[4]});
    write_free(u, {now[0], now[1], now[2], now[3], now[4]});
  }
  iierr = 2;
}

// Record 6 against the transition settings in force.
void check_transition(double wrsd, double swrs, double frs, int iwrs, int& iierr) {
  const Nikncm& n = NIKNCM;
  const double fr = NURSCM.frsenh;
  const bool bad = iwrs != n.iwrsds || std::fabs(n.wrsdsl - wrsd) > std::max(1e-5 * wrsd, 1e-5) ||
                   std::fabs(n.swrsds - swrs) > std::max(1e-5 * swrs, 1e-5) || std::fabs(frs - fr) > kTiny * fr;
  if (!bad) return;
  constexpr const char* kLine = "(2X,F6.3,2X,E12.4,2X,E12.4,2X,I5)";
  for (int u : {15, 11}) {
    write_free(u, {" !!!!NUCSRD :  Parameter mismatch"});
    write_fmt(u, kLine, {wrsd, swrs, frs, iwrs});
    write_fmt(u, kLine, {n.wrsdsl, n.swrsds, fr, n.iwrsds});
  }
  iierr = 2;
}

// Header of the built-in layout up to the grid record.
void header_1(bool lskck, int& iierr, double& a0, double& da) {
  const std::string head = read_card();
  unit_write(11, "");
  unit_write(11, "");
  unit_write(11, " *** Neutrino xsec file header: " + head.substr(0, 32) + " ***");
  const std::string date = read_card();
  unit_write(11, " *** Neutrino xsec file generated on: " + date.substr(0, 32) + " ***");
  skip_records(1);
  int f[5] = {0, 0, 0, 0, 0};
  if (!read_record({f[0], f[1], f[2], f[3], f[4]})) not_readable();
  if (!lskck) check_dis_options(f, iierr);
  skip_records(1);
  double wrsd = 0.0, swrs = 0.0, frs = 0.0;
  int iwrs = 0;
  if (!read_record({wrsd, swrs, frs, iwrs})) not_readable();
  if (!lskck) check_transition(wrsd, swrs, frs, iwrs, iierr);
  if (!read_record({a0, da})) not_readable();
  skip_records(1);
}

void header_2(double& a0, double& da) {
  skip_records(8);
  if (!read_record({a0, da})) not_readable();
  skip_records(2);
}

// One point of the built-in layout; false at an allowed end of file.
bool point_1(PointValues& p) {
  skip_records(3);
  for (int it = 0; it < 2; ++it) {
    if (!read_values(3, p.v[0][it])) not_readable();
  }
  if (!skip_record()) return false;
  for (int it = 0; it < 2; ++it) {
    if (!read_values(3, p.v[1][it])) return false;
  }
  skip_records(1);
  for (int it = 0; it < 2; ++it) {
    if (!read_values(3, p.v[2][it])) not_readable();
  }
  skip_records(1);
  return true;
}

// One point of the outside generator's layout; false at an allowed end.
bool point_2(PointValues& p) {
  if (!read_values(2, p.v[1][0])) return false;
  if (!read_values(1, p.v[1][1])) return false;
  skip_records(1);
  for (int it = 0; it < 2; ++it) {
    if (!read_values(1, p.v[0][it])) not_readable();
  }
  skip_records(1);
  for (int it = 0; it < 2; ++it) {
    if (!read_values(1, p.v[2][it])) not_readable();
  }
  skip_records(1);
  return true;
}

}  // namespace

void fnunex(bool& lnunok) { lnunok = true; }

void fresex(bool& lresok) { lresok = true; }

void nunini(int) {
  Nuncom& nu = NUNCOM;
  nu.nenmal = nu.nenmil = nu.nq2mal = nu.nq2mil = nu.nxbmal = nu.nxbmil = 0;
  nu.qselmi = nu.qselma = nu.xsemli = nu.xsemla = -1.0;
}

void nuevin(int icx) {
  Nikncm& n = NIKNCM;
  n.lnuxok = n.lnurok = false;
  fnunex(n.lnunok);
  fnuxex(n.lnuxok);
  fresex(n.lnurok);
  if (n.lnurok) {
    NURSCM.frsenh = 1.0;
    n.swrsds = 2.0;
    n.iwrsds = 2;
    n.wrsdsl = 1.4;
    resini();
  } else {
    n.wrsdsl = n.swrsds = 0.0;
    n.iwrsds = 0;
  }
  if (n.lnunok) {
    Nuncom& nu = NUNCOM;
    nu.ipdfid = 4;
    nu.isimid = 1;
    nu.iq2sam = 2;
    nu.nunsil = 0;
    nu.ixcorr = 0;
    nu.if1cor = 0;
    nu.iq2exp = 2;
    nu.ificlc = 1;
    nunini(0);
  }
  write_fmt(11, "(/,/,' **** ',A,3L3,' ****',/)", {" Neutrino generators initialized", n.lnuxok, n.lnunok, n.lnurok});
  if (icx != 0) {
    int iierr = 0;
    nucsrd(false, iierr);
  }
}

void nucsrd(bool lskck, int& iierr) {
  Nuxsnc& x = NUXSNC;
  const Nikncm& n = NIKNCM;
  iierr = 0;
  if (x.lfrsds) return;
  if (!n.lnuxok && !n.lnunok) {
    for (int u : {15, 11}) {
      unit_write(u, " no neutrino model available");
      unit_write(u, " use NUNDIS cx ");
    }
  }
  const char* file = n.lnuxok ? "nuxstab.data" : "nunstab.data";
  int ierr = 0;
  oauxfi(file, kUnit, "OLD", ierr);
  if (ierr != 0) {
    const std::string msg = std::string(" !!! error in opening ") + file;
    for (int u : {15, 11}) unit_write(u, msg);
    iierr = 1;
    inert_tables();
    return;
  }
  x.lfrsds = true;
  double a0 = 0.0, da = 0.0;
  if (n.lnuxok) header_2(a0, da);
  else header_1(lskck, iierr, a0, da);
  a0 = five_decimals(a0);
  da = five_decimals(da);
  grid_within_range(a0, da);
  start_tables(a0, da);
  int ie = 0;
  for (; ie <= MXNUXS; ++ie) {
    PointValues p;
    if (!(n.lnuxok ? point_2(p) : point_1(p))) break;
    values_physical(ie, p);
    store_point(ie, p, n.lnuxok ? kLayout2 : kLayout1);
  }
  // A table cut short at an allowed place is used as far as it goes, but
  // not in silence: a damaged copy shows here.
  if (ie <= MXNUXS)
    for (int u : {11, 15})
      unit_write(u, std::string(" *** ") + file + " ends after " + std::to_string(ie) + " of its " +
                        std::to_string(MXNUXS + 1) + " energy points: the neutrino cross sections stop there ***");
  unit_close(kUnit);
}

}  // namespace zqora
