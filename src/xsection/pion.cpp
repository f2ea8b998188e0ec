// The pion data file "sigmapi.bin" (pion-nucleon channel tables, and
// optionally the antikaon-nucleon partial waves and the kaon tables), the
// look-ups of the pion-nucleon total and channel cross sections on its
// momentum grid, the pion-nucleon inelastic cross section, and the Regge
// elastic cross section.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "records/cmkbsg.h"
#include "records/cmpisg.h"
#include "records/kaxscm.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/recread.h"
#include "runtime/system.h"
#include "runtime/units.h"
#include "xsection/xsection.h"

namespace zqora {

namespace {

constexpr int kUnit = 1;
constexpr int kDims[8] = {MXPIGR, MXPILN, MXPILG, MXPIIS, MXPIEX, MXPICH, MXPIMN, MXPIRC};

// A record of the file that cannot be read ends the run.
[[noreturn]] void unreadable(int recno) {
  write_fmt(11, "(' **** Pisgrd: error in reading record',I4,' of the pion data file sigmapi.bin ****')", {recno});
  unit_close(kUnit);
  zqstop("PISGRD", 1);
}

[[noreturn]] void inconsistent(const DataFileReader& in) {
  in.report("the dimensions or counts do not match the program's");
  write_free(11, {" **** Inconsistent parameters in the pion", " cross section file ****"});
  unit_close(kUnit);
  zqstop("", 1);
}

// Reads the file record by record; every item list must fill its record
// exactly, and every real must be finite.
class FileRecords {
 public:
  // No real of the file is beyond a few thousand in magnitude.
  FileRecords() : in_(kUnit, "sigmapi.bin") { in_.limit_reals(1e6); }
  // The frames of the whole file, before the first record is read.
  void check_frames() {
    const long bad = unit_damaged_frame(kUnit);
    if (bad != 0) unreadable(static_cast<int>(bad));
  }
  // The next record; its items are read with the reader that follows.
  DataFileReader& next() {
    if (!in_.next_or_end()) unreadable(in_.record());
    return in_;
  }
  void check() const {
    if (in_.remaining() != 0) unreadable(in_.record());
  }
  const DataFileReader& reader() const { return in_; }

 private:
  DataFileReader in_;
};

template <class T>
void reals(DataFileReader& r, T& a) {
  r.r8s(a.data(), a.size());
}

template <class T>
void ints(DataFileReader& r, T& a) {
  int* p = a.data();
  for (std::size_t i = 0; i < a.size(); ++i) p[i] = r.i4();
}

// Every entry of an index table within lo .. hi.
template <class T>
void check_indices(const FileRecords& f, const T& a, int lo, int hi, const char* what) {
  const int* p = a.data();
  for (std::size_t i = 0; i < a.size(); ++i)
    if (p[i] < lo || p[i] > hi) f.reader().fail(std::string(what) + " " + std::to_string(p[i]) + " is outside " +
                                                std::to_string(lo) + " to " + std::to_string(hi));
}

// Every value of a table of the record just read within lo .. hi: cross
// sections are not negative, branching shares lie within 0 to 1.
template <class T>
void check_within(const FileRecords& f, const T& a, double lo, double hi, const char* what) {
  const double* p = a.data();
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (p[i] >= lo && p[i] <= hi) continue;
    char text[96];
    std::snprintf(text, sizeof text, "%s %.6g is outside %g to %g", what, p[i], lo, hi);
    f.reader().fail(text);
  }
}

// One record: its items are read by `items` from the front of the record.
template <class F>
void record(FileRecords& f, F&& items) {
  DataFileReader& r = f.next();
  items(r);
  f.check();
}

void read_header(FileRecords& f) {
  int dims[8];
  record(f, [&](DataFileReader& r) {
    for (int& d : dims) d = r.i4();
    CMPISG.npirvr = r.i4();
  });
  for (int i = 0; i < 8; ++i)
    if (dims[i] != kDims[i]) inconsistent(f.reader());
}

void read_pion_tables(FileRecords& f) {
  Cmpisg& c = CMPISG;
  record(f, [&](DataFileReader& r) {
    for (double* v : {&c.pmnpis, &c.pmmpis, &c.pispis, &c.pexpis, &c.pmxpis, &c.amnpis, &c.ammpis, &c.aispis,
                      &c.aexpis, &c.amxpis, &c.dppisg, &c.rtpisg, &c.arpisg})
      *v = r.r8();
  });
  record(f, [&](DataFileReader& r) { reals(r, c.ppithr), reals(r, c.apithr); });
  record(f, [&](DataFileReader& r) { reals(r, c.sgpicu); });
  check_within(f, c.sgpicu, 0.0, 1e6, "a cross section");
  record(f, [&](DataFileReader& r) { reals(r, c.sgpidf); });
  check_within(f, c.sgpidf, 0.0, 1e6, "a cross section");
  record(f, [&](DataFileReader& r) { reals(r, c.sgpiin); });
  check_within(f, c.sgpiin, 0.0, 1e6, "a cross section");
  record(f, [&](DataFileReader& r) { reals(r, c.sgpiis); });
  check_within(f, c.sgpiis, 0.0, 1e6, "a cross section");
  record(f, [&](DataFileReader& r) { reals(r, c.sgrtrs); });
  record(f, [&](DataFileReader& r) { reals(r, c.brrein), reals(r, c.brreou), reals(r, c.brdeou), reals(r, c.brd3ou); });
  check_within(f, c.brrein, 0.0, 1.0, "a branching share");
  check_within(f, c.brreou, 0.0, 1.0, "a branching share");
  check_within(f, c.brdeou, 0.0, 1.0, "a branching share");
  check_within(f, c.brd3ou, 0.0, 1.0, "a branching share");
  record(f, [&](DataFileReader& r) { reals(r, c.bpislo), reals(r, c.cpislo), reals(r, c.spislo); });
  record(f, [&](DataFileReader& r) {
    ints(r, c.kpiire), ints(r, c.kpiore), ints(r, c.ipirea), ints(r, c.ipiine), ints(r, c.jstokp), ints(r, c.kptojs);
  });
  // The maps index the particle properties, the channels and the sets.
  check_indices(f, c.kpiire, -6, 64, "a particle code of the channels");
  check_indices(f, c.kpiore, -6, 64, "a particle code of the channels");
  check_indices(f, c.ipirea, 0, MXPICH, "a channel of a pair");
  check_indices(f, c.ipiine, 1, MXPIRC, "an inelastic set of a pair");
  check_indices(f, c.jstokp, -6, 64, "a particle code of the map");
  check_indices(f, c.kptojs, 0, 5, "an index of the map");
  record(f, [&](DataFileReader& r) {
    for (int i = 1; i <= 10; ++i) CHPISG.chpire[i] = r.chars(8);
  });
}

void read_antikaon_section(FileRecords& f) {
  Cmkbsg& k = CMKBSG;
  int n = 0;
  record(f, [&](DataFileReader& r) { n = r.i4(); });
  if (n > MXKBEN || n < 0) inconsistent(f.reader());
  k.nekbtb = n;
  record(f, [&](DataFileReader& r) { ints(r, k.kbnout), ints(r, k.ipkbar); });
  check_indices(f, k.kbnout, -6, 64, "a particle code of the antikaon channels");
  check_indices(f, k.ipkbar, -4, 4, "a reaction of the antikaon channels");
  record(f, [&](DataFileReader& r) {
    bool* p = k.lcxkbr.data();
    for (std::size_t i = 0; i < k.lcxkbr.size(); ++i) p[i] = r.l4();
  });
  for (int ie = 1; ie <= k.nekbtb; ++ie)
    record(f, [&](DataFileReader& r) {
      k.ekbtab[ie] = r.r8();
      for (int c = 1; c <= 3; ++c)
        for (int w = 1; w <= 11; ++w) {
          k.re0kba(ie, w, c) = r.r8();
          k.re1kba(ie, w, c) = r.r8();
          k.aim0kb(ie, w, c) = r.r8();
          k.aim1kb(ie, w, c) = r.r8();
        }
      if (ie > 1 && !(k.ekbtab[ie] > k.ekbtab[ie - 1])) r.fail("the energies of the antikaon amplitudes do not increase");
    });
}

void read_kaon_tables(FileRecords& f) {
  Kaxscm& x = KAXSCM;
  record(f, [&](DataFileReader& r) { reals(r, x.xskpnc), reals(r, x.xskmnc), reals(r, x.xsklnc); });
  record(f, [&](DataFileReader& r) { reals(r, x.pkpmnc), reals(r, x.pklonc), reals(r, x.pkpmax), reals(r, x.pkloax); });
  record(f, [&](DataFileReader& r) { reals(r, x.xskpla), reals(r, x.xskmia), reals(r, x.xskloa); });
  record(f, [&](DataFileReader& r) { reals(r, x.akaxsc), reals(r, x.a23kxs); });
}

// Grid point i and fraction d of a momentum; `above` when it lies beyond
// the last point (then the last point's value is used).
struct GridPos {
  int i;
  double d;
  bool above;
};

GridPos grid_position(double pla, double algpla) {
  const Cmpisg& c = CMPISG;
  if (pla >= c.pmmpis) {
    if (algpla > c.amxpis) return {67, 1.0, true};
    const double u = (algpla - c.ammpis) / c.arpisg;
    const int n = static_cast<int>(u);
    // The last point itself is the end of the last interval.
    if (n + 21 >= MXPIGR) return {67, 1.0, false};
    return {n + 21, u - n, false};
  }
  const double u = (std::max(pla, c.pmnpis) - c.pmnpis) / c.dppisg;
  const int n = static_cast<int>(u);
  return {n + 1, u - n, false};
}

// Channel r at grid position g: the tabulated part and the additive part of
// the table that point g.i selects, for both points.
double channel_value(int r, const GridPos& g) {
  const Cmpisg& c = CMPISG;
  const int i = g.i;
  double v0 = c.sgpicu(20, i, r), v1 = c.sgpicu(20, i + 1, r);
  if (i <= 40) {
    v0 += c.sgpiis(i, r);
    v1 += c.sgpiis(i + 1, r);
  } else {
    v0 += c.spislo(i, r);
    v1 += c.spislo(i + 1, r);
  }
  return (1 - g.d) * v0 + g.d * v1;
}

void above_grid(const char* text, double pla) {
  for (int unit : {11, 15}) write_free(unit, {text, pla, CMPISG.pmxpis});
}

}  // namespace

void pisgrd() {
  unit_close(kUnit);
  int ierr = 0;
  oauxfi("sigmapi.bin", kUnit, "UNFORMATTED OLD", ierr);
  if (ierr != 0) unreadable(1);
  FileRecords f;
  f.check_frames();
  read_header(f);
  read_pion_tables(f);
  if (unit_at_end(kUnit)) {
    unit_close(kUnit);
    return;
  }
  read_antikaon_section(f);
  read_kaon_tables(f);
  unit_close(kUnit);
}

double piresg(int ir, double pla, double algpla) {
  if (pla <= CMPISG.ppithr[ir]) return 0.0;
  const GridPos g = grid_position(pla, algpla);
  if (g.above) above_grid(" *** Piresg:Pla,Pmxpis", pla);
  return channel_value(ir, g);
}

double pincsg(int ip, int it, double pla, double algpla, double* piprsg) {
  const Cmpisg& c = CMPISG;
  const int t = c.kptojs[it], j = c.kptojs[ip];
  const int e = c.ipirea(1, t, j), x = c.ipirea(2, t, j), n = c.ipiine(t, j);
  const GridPos g = grid_position(pla, algpla);
  if (g.above) above_grid(" *** Pincsg:Pla,Pmxpis", pla);
  const double sel = channel_value(e, g);
  const double scx = (x < 1 || pla <= c.ppithr[x]) ? 0.0 : channel_value(x, g);
  const double sin = g.i <= 14 ? 0.0 : (1 - g.d) * c.sgpiin(g.i, n) + g.d * c.sgpiin(g.i + 1, n);
  piprsg[0] = sel;
  piprsg[1] = scx;
  piprsg[2] = sin;
  piprsg[3] = piprsg[4] = piprsg[5] = 0.0;
  return sel + scx + sin;
}

double piinsg(int ip, int it, double pla, double algpla) {
  const Cmpisg& c = CMPISG;
  if (pla >= c.pmmpis && algpla > c.amxpis) return it == 1 ? shpine(ip, pla) : shnine(ip, pla);
  const GridPos g = grid_position(pla, algpla);
  const int n = c.ipiine(c.kptojs[it], c.kptojs[ip]);
  if (g.i < 15) return 0.0;
  return (1 - g.d) * c.sgpiin(g.i, n) + g.d * c.sgpiin(g.i + 1, n);
}

double seregg(double s, const double* set) {
  constexpr double kHbarc = 0.197327053;
  const double* p = set;
  const double* r = set + 6;
  const double L = std::log(s);
  const double rhop = std::tan(p[1] * 1.5707963267948966), rhor = std::tan(r[1] * 1.5707963267948966);
  const double bp = p[2] + p[4] * L, br = r[2] + r[4] * L, bpr = bp + br;
  const double cp = p[3] + p[5] * L, cr = r[3] + r[5] * L, cpr = cp + cr;
  const double ap = p[0] * std::pow(s, p[1]) / kHbarc, ar = r[0] * std::pow(s, r[1]) / kHbarc;
  auto term = [](double rho, double a, double b, double c) {
    const double q = c / (b * b);
    return (1 + rho * rho) * a * a / (1005.3096491487338 * b) * (1 + q * (1 + 1.5 * q));
  };
  const double q = cpr / (bpr * bpr);
  const double spr = ap * ar / (251.32741228718345 * bpr) * (1 + rhop * rhor) * (1 + 2 * q * (1 + 12 * q));
  return term(rhop, ap, bp, cp) + term(rhor, ar, br, cr) + spr;
}

}  // namespace zqora
