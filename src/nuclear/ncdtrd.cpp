// Reader of the nuclear data file "nuclear.bin": the nuclide tables, shell
// and pairing terms, isotopes, geometry, nucleon-nucleus coefficients,
// Compton profiles, Mott tables, break-up levels, the level schemes and line
// data in the work area, decay data; then the derived tables and the
// defaults of the de-excitation options.
#include <cmath>
#include <string>
#include <string_view>

#include "nuclear/nuclear.h"
#include "records/blnkcm.h"
#include "records/cmdpcm.h"
#include "records/cmshpr.h"
#include "records/evaflg.h"
#include "records/evapix.h"
#include "records/evaprd.h"
#include "records/frbkcm.h"
#include "records/isotop.h"
#include "records/mttbjk.h"
#include "records/nucgid.h"
#include "records/nuclev.h"
#include "records/phnccm.h"
#include "records/xsepar.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/recread.h"
#include "runtime/system.h"
#include "runtime/units.h"

namespace zqora {

namespace {

constexpr int kUnit = 14;
constexpr int kCap = 50;  // stored transitions per level
// No value of the tables before the decay data is beyond this in magnitude
// (the largest are a few thousand); the decay data hold 1E30 for "stable".
constexpr double kTableLimit = 1e5;
// Levels a nuclide may have in the level tables.
constexpr int kMaxLevels = 500;

// Lets the file be read once per process; reset_nuclear_data clears it so that the next ncdtrd
// call reads again.
bool file_read = false;

// One record fills one whole array in storage order, so the calls to this helper and to reals()
// must follow the order of the records in the file.
template <class A>
void ints(DataFileReader& r, A& a) {
  r.record_i4(a.data(), a.size());
}

template <class A>
void reals(DataFileReader& r, A& a) {
  r.record_r8(a.data(), a.size());
}

// One title record; the second carries the version and sub-version.
void read_title(DataFileReader& r, bool versioned) {
  r.next();
  const int len = r.i4();
  if (len < 1 || len > 80) r.fail("title length outside 1..80");
  const std::string title = r.chars(static_cast<std::size_t>(len));
  unit_write(11, "");
  if (!versioned) {
    write_fmt(11, "(A)", {title});
    return;
  }
  const int version = r.i4(), sub = r.i4();
  write_fmt(11, sub > 9 ? "(A,I5,'.',I2)" : "(A,I5,'.',I1)", {title, version, sub});
}

// The isotopes of each element: an empty range (last before first) or one
// within the table of `size` entries.
template <class Ranges>
void check_isotope_ranges(const DataFileReader& r, const Ranges& ndx, int size, std::string_view what) {
  for (int z = 1; z <= 100; ++z) {
    const int first = ndx(1, z), last = ndx(2, z);
    // An element without isotopes is stored as last < first and passes with whatever bounds it
    // has, because loops over such a range make no turn.
    if (last >= first && (first < 1 || last > size))
      r.fail(std::string(what) + " isotopes " + std::to_string(first) + " to " + std::to_string(last) + " of Z = " +
             std::to_string(z) + " lie outside 1 to " + std::to_string(size));
  }
}

// The mass number of each isotope of an element: from Z to the highest the
// nuclide tables hold.
template <class Ranges, class Masses>
void check_isotope_masses(const DataFileReader& r, const Ranges& ndx, const Masses& mass, std::string_view what) {
  // Here k indexes mass directly, so check_isotope_ranges must already have accepted the same
  // ranges.
  for (int z = 1; z <= 100; ++z)
    for (int k = ndx(1, z); k <= ndx(2, z); ++k)
      if (mass[k] < z || mass[k] > MXNUCA)
        r.fail(std::string(what) + " isotope " + std::to_string(k) + " of Z = " + std::to_string(z) +
               " has the mass number " + std::to_string(mass[k]));
}

void read_isotopes(DataFileReader& r) {
  Isotop& t = ISOTOP;
  ints(r, t.isondx);
  check_isotope_ranges(r, t.isondx, MXNATI, "natural");
  ints(r, t.isomnm);
  check_isotope_masses(r, t.isondx, t.isomnm, "natural");
  ints(r, t.isoznm);
  ints(r, t.isqndx);
  check_isotope_ranges(r, t.isqndx, MXLLIV, "long-lived");
  ints(r, t.isqmnm);
  check_isotope_masses(r, t.isqndx, t.isqmnm, "long-lived");
  ints(r, t.isqznm);
  reals(r, t.abuiso);
  for (int k = 1; k <= MXNATI; ++k) {
    if (t.abuiso[k] < 0.0) r.fail("a negative natural abundance");
    // A value above 1 is cut to 1 rather than refused, whereas a negative one stops the reading.
    t.abuiso[k] = std::min(t.abuiso[k], 1.0);
  }
}

// The charges of the mass tables: slot 1 of each mass number a charge, and
// the ranges of charges with a value within the slots of that mass number.
void check_charge_slots(const DataFileReader& r, const Isotop& t) {
  for (int a = 1; a <= MXNUCA; ++a) {
    if (t.inwaps[a] < 0 || t.inwaps[a] > 200)
      r.fail("the charge of slot 1 of A = " + std::to_string(a) + " is " + std::to_string(t.inwaps[a]));
    for (const auto* ranges : {&t.inwexp, &t.inwadm}) {
      // Slot s of mass number A holds the charge inwaps[A] + s - 1, so the last usable charge is
      // inwaps[A] + MXNUCZ - 1. Code that turns a charge into a slot relies on the ranges staying
      // inside this window. A range with hi < lo is empty and accepted.
      const int lo = (*ranges)(1, a), hi = (*ranges)(2, a);
      if (hi >= lo && (lo < t.inwaps[a] || hi > t.inwaps[a] + MXNUCZ - 1))
        r.fail("the charges " + std::to_string(lo) + " to " + std::to_string(hi) + " of A = " + std::to_string(a) +
               " lie outside its charge slots");
    }
  }
}

void read_mass_tables(DataFileReader& r) {
  Isotop& t = ISOTOP;
  Cmshpr& c = CMSHPR;
  reals(r, c.cmppae);
  reals(r, c.cmnpae);
  reals(r, c.cmpspp);
  reals(r, c.cmnspp);
  r.next();
  t.mxaexp = r.i4();
  t.mxzexp = r.i4();
  ints(r, t.inwaps);
  ints(r, t.inwexp);
  ints(r, t.inwadm);
  // Needs all three charge arrays, and comes before the tables that are indexed by these slots are
  // read.
  check_charge_slots(r, t);
  for (auto* a : {&t.waps, &t.tfexms, &t.shllms, &t.shllmn, &t.dfenms}) reals(r, *a);
  reals(r, EVAPIX.alpdst);
  reals(r, EVAPIX.betdst);
  write_free(11, {" *** Evaporation: using NNDC (1996) data ***"});
}

// Atomic excesses of the evaporation ejectiles; the file places Z = 1 in
// slot 1 of A = 2, 3 and 4.
void ejectile_excesses() {
  // The indices are mass number and charge slot. With Z = 1 in slot 1, waps(3, 1) is the triton,
  // waps(3, 2) helium-3 and waps(4, 2) the alpha particle. The mass tables must have been read by
  // now.
  const Isotop& t = ISOTOP;
  Evaprd& e = EVAPRD;
  e.exmsev[0] = 0.0;
  e.exmsev[1] = t.waps(1, 1);
  e.exmsev[2] = t.waps(1, 2);
  e.exmsev[3] = t.waps(2, 1);
  e.exmsev[4] = t.waps(3, 1);
  e.exmsev[5] = t.waps(3, 2);
  e.exmsev[6] = t.waps(4, 2);
}

void check_geometry_record(DataFileReader& r) {
  r.next();
  const double c1 = r.r8(), c2 = r.r8();
  // The tolerance is only some rounding units of a double, so the file must have been written with
  // practically the same two constants, 0.1 and 0.9.
  if (std::fabs(c1 - 0.1) > 2e-15 * 0.1 || std::fabs(c2 - 0.9) > 2e-15 * 0.9) {
    write_free(11, {" *** Inconsistent Nuclear Geometry data on file ***"});
    zqstop_error();
  }
}

void read_geometry_and_atoms(DataFileReader& r) {
  Nucgid& g = NUCGID;
  Xsepar& x = XSEPAR;
  Cmdpcm& d = CMDPCM;
  Mttbjk& m = MTTBJK;
  check_geometry_record(r);
  // These nine arrays share a single record, unlike those read through reals(), which have one
  // each. The order of the list is therefore the layout of the record; the two lists that follow
  // work the same way.
  r.next();
  for (auto* a : {&g.rhotab, &g.rhatab, &g.awstab, &g.radtab, &g.skitab, &g.haltab, &g.ekatab, &g.pfatab, &g.pfrtab})
    r.r8s(a->data(), a->size());
  r.next();
  for (auto* a : {&x.aanxse, &x.bbnxse, &x.ccnxse, &x.ddnxse, &x.eenxse, &x.zznxse, &x.emnxse, &x.xmnxse})
    r.r8s(a->data(), a->size());
  r.next();
  for (auto* a : {&x.aapxse, &x.bbpxse, &x.ccpxse, &x.ddpxse, &x.eepxse, &x.ffpxse, &x.zzpxse, &x.empxse, &x.xmpxse})
    r.r8s(a->data(), a->size());
  reals(r, d.cstfit);
  reals(r, d.cumel);
  ints(r, d.numrel);
  ints(r, d.numshl);
  r.record_l4(ISOTOP.lzmetl.data(), ISOTOP.lzmetl.size());
  ints(r, ISOTOP.izmetl);
  reals(r, m.bjkmtt);
  reals(r, m.cmttmx);
  reals(r, m.rnrmtt);
  reals(r, m.bmnbjk);
  // Entry 100 serves as the sign that shell data were on the file; a zero there turns the flag
  // off.
  d.lcmdpr = d.numshl[100] != 0;
}

void read_breakup(DataFileReader& r) {
  Frbkcm& f = FRBKCM;
  r.next();
  f.iposst = r.i4();
  // Declarators are initialised from left to right, so the four counts take consecutive words of
  // the record; reordering them would change their meaning.
  const int np = r.i4(), na = r.i4(), nn = r.i4(), nz = r.i4();
  f.ifbstf = r.i4();
  // The number of levels must match the compiled array size exactly, because the records that
  // follow are read into arrays of fixed size; nn and nz need only stay within their limits.
  if (na != 16 || nn > 12 || nz > 10 || np != MXFBLV) {
    write_free(11, {" *** Inconsistent Fermi BreakUp data in the Nuclear Data file ***"});
    zqabrt("NCDTRD", "STOP:NCDTRD-INCONS-FERMI-BREAKUP-DATA");
  }
  if (f.iposst < 0 || f.iposst > MXFBLV) r.fail("break-up level count outside 0..700");
  for (auto* a : {&f.ifrbkn, &f.ifrbkz, &f.ifbksp, &f.ifbkpr, &f.ifbkst}) ints(r, *a);
  for (auto* a : {&f.eexfbk, &f.weifbk, &f.gamfbk}) reals(r, *a);
  ints(r, f.ifbklv);
}

// Carve a work-area kind of s words after the last word in use: its
// first-word pointer is the word before its data.
void allocate(const DataFileReader& r, std::string_view overflow, std::string_view location, std::int64_t s,
              std::int32_t& bgn, std::int32_t& lst) {
  // Example: with kblnkl = 1000 and s = 300, bgn becomes 1000, the data take words 1001 to 1300,
  // and lst and kblnkl become 1300, where the next kind continues. A size of 0 leaves bgn equal to
  // lst. The sum is formed in 64 bits, so a huge size cannot wrap past the test.
  Addrcm& ad = ADDRCM;
  if (s < 0) r.fail("negative size of a work-area kind");
  const std::int64_t limit = std::min<std::int64_t>(ad.mblnmx, BLNKCM.words());
  if (limit < ad.kblnkl + s) {
    unit_write(11, " ******* Stopped in ncdtrd: insufficient space for " + std::string(overflow));
    unit_write(11, "");
    write_fmt(11, "(' ******* ',I9,' I*4  memory position  available when ',I9,' needed *******')",
              {static_cast<long long>(limit - ad.kblnkl), static_cast<long long>(s)});
    zqstop_error();
  }
  bgn = ad.kblnkl;
  lst = static_cast<std::int32_t>(ad.kblnkl + s);
  ad.kblnkl = lst;
  write_fmt(11, "(/,A,A,I8,/,A,A,4X,I8)",
            {" Starting location in blank common of ", location, bgn + 1, " Last location in blank common of ",
             location, lst});
}

// Words of the level block of a nuclide with q levels, per record.
std::int64_t level_words(int q) {
  const Isotop& t = ISOTOP;
  // Level j takes min(j, 51) words, so beyond 50 levels each one adds 51. For q = 60 that is 1275
  // + 510 = 1785, and with one more word per level 1845. The accessors in levels.cpp compute their
  // offsets by the same rule, so the two must change together.
  const std::int64_t tq = q <= kCap ? t.nsum1n[q] : t.nsum1n[kCap] + 51LL * (q - kCap);
  return q + tq;
}

void read_level_block(DataFileReader& r, std::int32_t first, int q) {
  if (q < 0) r.fail("negative level count");
  const std::int64_t w = level_words(q);
  // The block is w reals followed by w integers, hence 2 * w. The test comes before the first
  // store, so that a wrong index or count cannot write past the level area.
  if (first + 2 * w > ADDRCM.klvlst) zqabrt("RIPLRE", "IADDR2 > KLVLST");
  r.next();
  // Energies, gamma weights and widths go in as reals at first + 1 to first + w. The flag words,
  // transition codes and spin codes follow as integers in the next w words, using the same word
  // numbering.
  for (std::int64_t i = 1; i <= w; ++i) BLNKCM.siggtt(first + i) = r.r4();
  r.next();
  for (std::int64_t i = 1; i <= w; ++i) BLNKCM.nstor(first + w + i) = r.i4();
}

template <class A>
void offset_all(A& a, std::int32_t by) {
  // Indices on file count from the start of their own kind; adding its bgn makes them positions in
  // the work area. It must be applied exactly once, after allocate has set bgn.
  for (std::size_t i = 0; i < a.size(); ++i) a.data()[i] += by;
}

// The level counts of every nuclide: from 0 to `most` (a bound, or the
// nuclide's number of levels).
int bound_of(int most, int, int) { return most; }
// Overload for a limit that differs by nuclide; it lets check_level_counts take either a plain
// number or a table as its bound.
int bound_of(const ByNuclide<int>& most, int a, int s) { return most(a, s); }

template <class Bound>
void check_level_counts(const DataFileReader& r, const ByNuclide<int>& n, const Bound& most, std::string_view what) {
  for (int a = 1; a <= MXNUCA; ++a)
    for (int s = 1; s <= MXNUCZ; ++s)
      if (n(a, s) < 0 || n(a, s) > bound_of(most, a, s))
        r.fail(std::string("the ") + std::string(what) + " " + std::to_string(n(a, s)) + " of A = " +
               std::to_string(a) + ", charge slot " + std::to_string(s) + " is outside 0 to " +
               std::to_string(bound_of(most, a, s)));
}

void read_levels(DataFileReader& r) {
  Isotop& t = ISOTOP;
  Addrcm& ad = ADDRCM;
  r.next();
  const std::int64_t s = r.i4();
  r.next();
  // The cap on transitions fixes the length of each level's words, so a file built with another
  // cap could not be addressed with these offsets.
  if (r.i4() != kCap) zqabrt("NCDTRD", "STOP-INCONS-NEXMXB-VALUE");
  ints(r, t.nexlev);
  // Comes before the two checks below, which use nexlev as their upper bound.
  check_level_counts(r, t.nexlev, kMaxLevels, "level count");
  ints(r, t.nmxclv);
  check_level_counts(r, t.nmxclv, t.nexlev, "count of complete levels");
  ints(r, t.nmxslv);
  check_level_counts(r, t.nmxslv, t.nexlev, "count of levels with spins");
  ints(r, t.kdxnuc);
  allocate(r, "LVL allocation in blank common *******", "LVL data:", s, ad.klvbgn, ad.klvlst);
  // A negative index on file marks a nuclide without a block. After the shift it lies below
  // klvbgn, which is what the loop below and find_block in levels.cpp test for.
  offset_all(t.kdxnuc, ad.klvbgn);
  // The blocks are stored with the mass number as outer and the charge slot as inner index. Each
  // present block takes two records, even with no levels, so skipping one or swapping the loops
  // would put the reader out of step.
  for (int a = 1; a <= MXNUCA; ++a)
    for (int iz = 1; iz <= MXNUCZ; ++iz)
      if (t.kdxnuc(a, iz) >= ad.klvbgn) read_level_block(r, t.kdxnuc(a, iz), t.nexlev(a, iz));
}

// The data record of a kind: s raw words into the work area after bgn.
void read_kind_data(DataFileReader& r, std::int32_t bgn, std::int64_t s) {
  r.next();
  for (std::int64_t i = 1; i <= s; ++i) BLNKCM.nstor(bgn + i) = r.i4();
}

// Holds references into the ADDRCM and ISOTOP records, so read_lines fills those directly and
// nothing has to be copied back.
struct LineKind {
  std::string_view overflow, location;
  std::int32_t &bgn, &lst;
  ByNuclide<int>&n, &k;
  Array<int, 1, MXISOM>&ni, &ki;
};

void read_lines(DataFileReader& r, const LineKind& kind) {
  r.next();
  const std::int64_t s = r.i4();
  ints(r, kind.n);
  ints(r, kind.k);
  ints(r, kind.ni);
  ints(r, kind.ki);
  // The index arrays are read before the space is carved, so both the ground-state and the isomer
  // indices can be shifted only after this call.
  allocate(r, kind.overflow, kind.location, s, kind.bgn, kind.lst);
  offset_all(kind.k, kind.bgn);
  offset_all(kind.ki, kind.bgn);
  read_kind_data(r, kind.bgn, s);
}

void read_line_kinds(DataFileReader& r) {
  Isotop& t = ISOTOP;
  Addrcm& ad = ADDRCM;
  // The order of this table is the order of the kinds in the file, and also the order in which
  // they are placed in the work area.
  const LineKind kinds[] = {
      {" CE   lines allocation in blank common *******", " CE   data:", ad.kcebgn, ad.kcelst, t.ncelns, t.kcelns,
       t.nceism, t.kceism},
      {"alpha lines allocation in blank common *******", "alpha data:", ad.kalbgn, ad.kallst, t.nallns, t.kallns,
       t.nalism, t.kalism},
      {"gamma lines allocation in blank common *******", "gamma data:", ad.kggbgn, ad.kgglst, t.ngmlns, t.kgmlns,
       t.ngmism, t.kgmism},
      {"beta spectra allocation in blank common *******", "beta data:", ad.kbbbgn, ad.kbblst, t.nbtspc, t.kbtspc,
       t.nbtism, t.kbtism},
  };
  for (const LineKind& k : kinds) read_lines(r, k);
}

void read_gdr_and_gx(DataFileReader& r) {
  Gdrdcm& g = GDRDCM;
  Addrcm& ad = ADDRCM;
  r.next();
  std::int64_t s = r.i4();
  r.next();
  g.ltgdrt = r.l4();
  ints(r, g.ngdrpn);
  ints(r, g.igdrpn);
  reals(r, g.egdrth);
  allocate(r, "GDR allocation in blank common *******", "GDR data:", s, ad.kgrbgn, ad.kgrlst);
  // Only positive indices are shifted, so an entry of 0 or less stays recognisable as having no
  // data. The (g,x) indices below are shifted without such a test.
  for (int k = 1; k <= 350; ++k)
    if (g.igdrpn[k] > 0) g.igdrpn[k] += ad.kgrbgn;
  read_kind_data(r, ad.kgrbgn, s);
  r.next();
  s = r.i4();
  ints(r, ISOTOP.ngxbzr);
  ints(r, ISOTOP.kgxbzr);
  allocate(r, "(g,x) allocation in blank common *******", "(g,x) data:", s, ad.kgxbgn, ad.kgxlst);
  offset_all(ISOTOP.kgxbzr, ad.kgxbgn);
  read_kind_data(r, ad.kgxbgn, s);
}

// Half-lives of a record just read: none negative (1E30 s stands for a
// stable state).
template <class A>
void check_half_lives(const DataFileReader& r, const A& a) {
  // Written as a negated comparison so that a NaN, for which x >= 0 is false, is caught as well.
  for (std::size_t i = 0; i < a.size(); ++i)
    if (!(a.data()[i] >= 0.0)) r.check_value(a.data()[i], 0.0, 1e30, "a half-life");
}

// Branching ratios of the three decay modes of each state, just read: each
// within 0 to 1, together at most 1.
template <class A>
void check_branchings(const DataFileReader& r, const A& a) {
  const double* v = a.data();
  // The decay mode is the fastest index, so three consecutive values belong to one state. The
  // margin of 1e-6 admits rounded ratios: three times 0.3333334 gives 1.0000002 and passes.
  for (std::size_t i = 0; i + 2 < a.size(); i += 3) {
    for (std::size_t m = 0; m < 3; ++m)
      if (!(v[i + m] >= 0.0 && v[i + m] <= 1.0)) r.check_value(v[i + m], 0.0, 1.0, "a branching ratio");
    if (v[i] + v[i + 1] + v[i + 2] > 1.0 + 1e-6) r.fail("the branching ratios of a state add up to more than 1");
  }
}

void read_decay_data(DataFileReader& r) {
  Isotop& t = ISOTOP;
  ints(r, t.jspnuc);
  ints(r, t.jptnuc);
  ints(r, t.inwism);
  ints(r, t.izwism);
  reals(r, t.wapism);
  ints(r, t.jspism);
  ints(r, t.jptism);
  reals(r, CMSHPR.aprime);
  reals(r, t.t12nuc);
  check_half_lives(r, t.t12nuc);
  reals(r, t.brdecy);
  check_branchings(r, t.brdecy);
  ints(r, t.idcnuc);
  reals(r, t.t12ism);
  check_half_lives(r, t.t12ism);
  reals(r, t.brdism);
  check_branchings(r, t.brdism);
  ints(r, t.idcism);
  ints(r, t.idcydz);
  ints(r, t.idcyda);
  // All 33 decay names, five characters each, come from this one record.
  r.next();
  for (int m = 1; m <= 33; ++m) CHISTP.chdecy[m] = r.chars(5);
}

// The liquid-drop formula stores the hydrogen and neutron excesses at its
// first call, which must be this one.
void initialise_liquid_drop() {
  int izz0 = 0;
  const double exh = exmsaz(1.0, 1.0, false, izz0), exn = exmsaz(1.0, 0.0, false, izz0);
  if (enrg(exh, exn) > -2e15) zqabrt("NCDTRD", "STOP:NCDTRD-ENRG-INI");
}

void medium_energies(bool shell) {
  const Cmshpr& c = CMSHPR;
  Nuclev& n = NUCLEV;
  // Column 1 of both target arrays is for protons, up to Z = 130, and column 2 for neutrons, up to
  // N = 200. The flag selects pairing plus shell terms into shenuc, or pairing alone into paenuc.
  for (int z = 1; z <= 130; ++z) {
    if (shell) n.shenuc(z, 1) = (c.cmppae[z] + c.cmpspp[z]) * 0.001;
    else n.paenuc(z, 1) = c.cmppae[z] * 0.001;
  }
  for (int k = 1; k <= 200; ++k) {
    if (shell) n.shenuc(k, 2) = (c.cmnpae[k] + c.cmnspp[k]) * 0.001;
    else n.paenuc(k, 2) = c.cmnpae[k] * 0.001;
  }
}

void option_defaults() {
  Evaflg& e = EVAFLG;
  Cmshpr& c = CMSHPR;
  if (e.ilvmod < 1) e.ilvmod = e.loldev ? 2 : 6;
  if (e.imssfr < 1) e.imssfr = e.loldev ? 1 : 6;
  // Only the last two digits are filled in and the higher ones are kept: 300 with imssfr = 6
  // becomes 306. This needs imssfr already resolved by the line above.
  if (e.jmssfr % 100 < 1) e.jmssfr += e.imssfr;
  if (!e.loldev) e.llvmod = false;
  // Cook's values replace the pairing terms read from the file for Z up to 98 and N up to 150;
  // heavier entries keep the file's values. Because of the line above this happens only with
  // loldev set.
  if (e.llvmod) {
    for (int z = 1; z <= 98; ++z) c.cmppae[z] = c.pzcook[z];
    for (int k = 1; k <= 150; ++k) c.cmnpae[k] = c.pncook[k];
  }
  if (!e.loldev)
    for (int a = 1; a <= 400; ++a) {
      // Overwrites the betdst values from the file, using the cube roots filled in by read_file. A
      // = 216 has r = 6 and gives 0.01167 / 1.1267 = 0.0104; the result turns negative from A =
      // 296 on.
      const double r = EVAPIX.a21o3[a];
      EVAPIX.betdst[a] = (2.22 / (r * r) - 0.05) / (2.2 / r + 0.76);
    }
}

void level_density_lines() {
  static constexpr const char* kModel[7] = {
      nullptr,
      " ****     Standard EVAP T=0 level density used              ****",
      " **** Gilbert & Cameron T=0 N, Z-dep. level density used    ****",
      " ****       Julich T=0 A-dependent level density used       ****",
      " **** Brancazio & Cameron T=0 N, Z-dep. level density used  ****",
      " **** Ign. self-cons. +B&C T=0 N,Z-dep. level density used  ****",
      " **** RIPL2/Ign. self-cons. T=0 N,Z-dep. level density used ****"};
  unit_write(11, "");
  const int il = EVAFLG.ilvmod;
  // Checked before il is used as an index, since entry 0 of kModel is a null pointer.
  if (il < 1 || il > 6) {
    write_free(11, {" ****       Unknown T=0 level density option requested      ****"});
    zqstop("NCDTRD-ILVMOD", 1);
  }
  write_free(11, {kModel[il]});
}

void energy_dependence() {
  static constexpr const char* kFirst1 = " ****      Ignyatuk (1975, 1st) level density en. dep. used ****";
  static constexpr const char* kFirst4 = " ****      Ignyatuk (1975, 2nd) level density en. dep. used ****";
  struct Set {
    const char *first, *second;
    double alp, bet, gam, pow;
  };
  // The four numbers become alpign, betign, gamign and powign, which damping() in levden.cpp
  // combines as |alp| + bet * A^pow, with a pow of 0 meaning A itself. A negative gam selects a
  // mass-dependent damping constant. A null second text marks a number without parameters, which
  // stops the program.
  static constexpr Set kSets[10] = {
      {},
      {kFirst1, " **** with Ignyatuk (1975, 1st) set of parameters for T=oo  ****", 0.154, -6.3e-05, 0.054, 0.0},
      {kFirst1, nullptr, 0, 0, 0, 0},
      {kFirst1, nullptr, 0, 0, 0, 0},
      {kFirst4, " **** with Ignyatuk (1975, 2nd) set of parameters for T=oo  ****", 0.114, 0.162, 0.054, -1.0 / 3.0},
      {kFirst4, " **** with Iljinov & Mebel 1st set of parameters for T=oo   ****", 0.114, 0.098, 0.051, -1.0 / 3.0},
      {kFirst4, " **** with Iljinov & Mebel 2nd set of parameters for T=oo   ****", 0.111, 0.107, -0.46, -1.0 / 3.0},
      {kFirst4, " **** with Iljinov & Mebel 3rd set of parameters for T=oo   ****", 0.072, 0.257, 0.059, -1.0 / 3.0},
      {kFirst4, " **** with Iljinov & Mebel 4th set of parameters for T=oo   ****", 0.077, 0.229, -0.37, -1.0 / 3.0},
      {" ****      RIPL-2 / Ignyatuk level density en. dep. used    ****",
       " **** with Moller, Nix self-cons set of parameters for T=oo ****", -0.1125, 0.000122, -0.325, 0.0},
  };
  Cmshpr& c = CMSHPR;
  const int jl = EVAFLG.jlvmod;
  if (jl < 1) {
    // A zero constant is enough to switch the energy dependence off: damping() in levden.cpp then
    // returns gu = 1 for ground states and leaves the other three parameters unread.
    c.gamign = 0.0;
    write_free(11, {" **** No Excitation energy dependence for level densities   ****"});
    return;
  }
  if (jl > 9) {
    write_free(11, {" ****       Unknown T=oo level density option requested     ****"});
    zqstop("NCDTRD-JLVMOD", 1);
  }
  const Set& s = kSets[jl];
  write_free(11, {s.first});
  if (!s.second) {
    write_free(11, {" ****      with UNKNOWN set of parameters for T=oo          ****"});
    zqstop("NCDTRD-JLVMOD", 1);
  }
  write_free(11, {s.second});
  c.alpign = s.alp;
  c.betign = s.bet;
  c.gamign = s.gam;
  c.powign = s.pow;
}

void pairing_line() {
  if (EVAFLG.llvmod)
    write_free(11, {" ****        Cook's modified pairing energy used            ****"});
  else
    write_free(11, {" ****       Original Gilbert/Cameron pairing energy used    ****"});
}

void read_file() {
  DataFileReader r(kUnit, "nuclear.bin");
  r.check_frames();
  r.limit_reals(kTableLimit);
  read_title(r, false);
  read_title(r, true);
  read_title(r, false);
  unit_write(11, "");
  read_isotopes(r);
  read_mass_tables(r);
  ejectile_excesses();
  // Despite the name, a21o3 holds A^(1/3). Both option_defaults and the level-density code divide
  // by it, so it must be filled before either runs.
  for (int a = 1; a <= 400; ++a) EVAPIX.a21o3[a] = std::cbrt(static_cast<double>(a));
  read_geometry_and_atoms(r);
  read_breakup(r);
  read_levels(r);
  read_line_kinds(r);
  read_gdr_and_gx(r);
  // Raised only at this point, so that every table before the decay data is still held to the
  // tighter limit.
  r.limit_reals(1e30);
  read_decay_data(r);
}

}  // namespace

void ncdtrd() {
  if (file_read) return;
  // Set before the reading starts, so a further call made while it is under way returns at once.
  file_read = true;
  ISOTOP.kqmdin.fill(-1);
  unit_close(kUnit);
  int ierr = 0;
  oauxfi("nuclear.bin", kUnit, "UNFORMATTED", ierr);
  write_fmt(11, "(A,I2)", {"  *** Reading evaporation and nuclear data from unit: ", kUnit});
  if (unit_is_open(kUnit)) unit_rewind(kUnit);
  read_file();
  unit_close(kUnit);
  ISOTOP.listrd = true;
  initialise_liquid_drop();
  // Must come before option_defaults, which may replace the pairing terms with Cook's: shenuc is
  // built from the values on file, while the second call at the end builds paenuc from the pairing
  // terms finally chosen.
  medium_energies(true);
  stalin();
  // Settles the option flags that the three reporting steps below read; energy_dependence also
  // stores the chosen parameters.
  option_defaults();
  level_density_lines();
  energy_dependence();
  pairing_line();
  medium_energies(false);
}

void reset_nuclear_data() {
  // The flag and the liquid-drop state are cleared together because the next ncdtrd call expects
  // to make the first call of the liquid-drop formula again. The tables stay as they are until
  // that call overwrites them.
  file_read = false;
  reset_liquid_drop();
}

}  // namespace zqora
