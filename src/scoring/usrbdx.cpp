// Boundary-crossing estimators: reading, set-up, printout and the
// end-of-run result files. Cell (e, a) of estimator n (e = 0 .. nebxbn-1
// energy bins, a = 0 .. nabxbn-1 angle bins) is gmstor(kbusbx + e +
// nebxbn*a); the neutron-group cells follow, group g of angle bin a at
// gmstor(kbusbx + nebxbn*nabxbn + g-1 + igmusx*a).
#include "scoring/usrbdx.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>

#include "input/cardreader.h"
#include "input/optcards_util.h"
#include "records/blnkcm.h"
#include "records/sumcou.h"
#include "records/thrscm.h"
#include "records/usrbx.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/units.h"
#include "runtime/workarea.h"
#include "scoring/estbins.h"
#include "scoring/estout.h"
#include "scoring/usrtrk.h"

namespace zqora {

namespace {

// Turns USRBDX cards into estimators, gives them storage, and prints and writes them. usrbdx fills
// the tables USRBX and USXCH card by card; usxset then brings the limits into run form, with
// energies as log10 for logarithmic binnings and angles in units of 2 pi, and lays out the cells.
// usxpro prints physical values without touching the tables. usxend converts the tables themselves
// back to physical values before normalising and writing, so it has to come last and run once.
constexpr double kTwoPi = 2.0 * std::numbers::pi;

// The first card, even an INI-ONLY one, triggers the clearing.
bool lfirst = true;  // the tables still need their first clearing
int nxlast = 0;      // estimator a continuation card may complete (0 none)

void initialise_tables() {
  lfirst = false;
  static const Usrbx fresh_usrbx{};
  static const Usxch fresh_usxch{};
  USRBX = fresh_usrbx;
  USXCH = fresh_usxch;
  nxlast = 0;
}

// WHAT(1) = t + 10 d + 100 f: binning type t, two-way when d is not 0,
// fluence when f is not 0 (99, 98, 9, 8, 109, 108 spell a negative type).
void decode_kind(int n, int i) {
  // For 99, h is 1, leaving -1, so w is 0 and t is -1: one-way fluence, logarithmic in energy. For
  // 109, h is 1, leaving 9, so w is 1 and t is again -1: the same but two-way.
  const int h = (std::abs(i) >= 80 && std::abs(i) <= 99) ? (i >= 0 ? 1 : -1) : i / 100;
  USRBX.lfusbx[n] = h != 0;
  const int r = i - 100 * h;
  const int w = (std::abs(r) >= 7 && std::abs(r) <= 9) ? (r >= 0 ? 1 : -1) : r / 10;
  USRBX.lwusbx[n] = w != 0;
  const int t = i - 10 * w - 100 * h;
  // The sign of the type selects the energy scale and a magnitude of 2 the logarithmic angle
  // scale. Zero counts as 1, and larger magnitudes are cut to 2.
  USRBX.itusbx[n] = t == 0 ? 1 : std::clamp(t, -2, 2);
}

// The limits of the binnings go into the result record as 4-byte reals.
void check_limits(const Array<double, 1, 6>& what) {
  static constexpr const char* meaning[] = {"the upper energy limit in GeV", "the lower energy limit in GeV", "",
                                            "the upper angular limit in sr", "the lower angular limit in sr"};
  for (int i : {1, 2, 4, 5})
    opt::check_what_real4("USRBDX", what, i, std::string(meaning[i - 1]) + ", a 4-byte real of the result record");
}

void continue_estimator(const Array<double, 1, 6>& what) {
  check_limits(what);
  if (nxlast < 1) {
    write_fmt(11, "(1X,'*** No user defined bdrx card to be continued',', card ignored!!!')");
  } else {
    const int n = nxlast;
    USRBX.ebxhgh[n] = what[1];
    USRBX.ebxlow[n] = what[2];
    USRBX.nebxbn[n] = opt::nint(what[3]);
    USRBX.abxhgh[n] = what[4];
    USRBX.abxlow[n] = what[5];
    USRBX.nabxbn[n] = opt::nint(what[6]);
  }
  // One continuation completes one estimator; a second in a row finds 0 here and is ignored with a
  // message.
  nxlast = 0;
}

void define_estimator(const Array<double, 1, 6>& what, const FString<10>& sdum) {
  opt::check_what_unit("USRBDX", what, 3);
  // The results are divided by the area and written as 4-byte reals.
  opt::check_what_real4("USRBDX", what, 6, "the detector area in cm**2, a 4-byte real of the result record");
  USRBX.lusbdx = true;
  if (USRBX.nusrbx + 1 > MXUSBX) {
    write_fmt(11, "(1X,'*** The maximum number of user-bdrx is ',I4,', card ignored!!!')", {MXUSBX});
    // The refused card must also cancel the continuation, or the card that follows it would
    // overwrite the last accepted estimator.
    nxlast = 0;
    return;
  }
  const int n = ++USRBX.nusrbx;
  nxlast = n;
  decode_kind(n, opt::nint(what[1]));
  const int id = opt::nint(what[2]);
  // Zero entries take defaults: particle 201, output unit 11, and further down an area of 1.
  // Region numbers below 1 become 1 for the first region and 2 for the second.
  USRBX.idusbx[n] = id == 0 ? 201 : id;
  const int iu = opt::nint(what[3]);
  USRBX.ipusbx[n] = iu == 0 ? 11 : iu;
  USRBX.nr1usx[n] = std::max(opt::nint(what[4]), 1);
  const int r2 = opt::nint(what[5]);
  USRBX.nr2usx[n] = r2 < 1 ? 2 : r2;
  USRBX.ausbdx[n] = what[6] == 0.0 ? 1.0 : what[6];
  USXCH.titusx[n] = sdum;
  // These quantities cannot be scored at a boundary, and asking for one stops the run instead of
  // skipping the card.
  if (code_in(USRBX.idusbx[n], {219, 220, 221, 222, 228, 231, 232, 233, 234, 235, 238, 239, 241, 242, 243})) {
    for (int unit : {11, 15})
      write_fmt(unit,
                "(1X,'*** Activity/fission/momentum/neutron balance','/Dose/Net charge/Dose with Q(L) scoring ***',/,"
                "1X,'*** cannot be boundary crossing estimators!!! ***')");
    zqstop_error();
  }
}

bool log_energy(int n) { return USRBX.itusbx[n] < 0; }
bool log_angle(int n) { return std::abs(USRBX.itusbx[n]) >= 2; }

// Energy binning in its run form; returns the lower limit in GeV.
double energy_binning(int n) {
  double& lo = USRBX.ebxlow[n];
  double& hi = USRBX.ebxhgh[n];
  int& nb = USRBX.nebxbn[n];
  const bool lg = log_energy(n);
  // e0 is taken before drop_bins_below_groups may change the limits, and usxset passes it to
  // groups_scored to find the number of neutron groups.
  const double e0 = complete_energy_binning(lo, hi, USRBX.debxbn[n], nb, lg, 10);
  if (THRSCM.llownt && (USRBX.idusbx[n] == 8 || USRBX.jdusbx[n] == 8))
    drop_bins_below_groups(lo, hi, USRBX.debxbn[n], nb, lg);
  return e0;
}

// Angle binning in units of 2 pi sr (log10 of them when logarithmic).
void angle_binning(int n) {
  int& na = USRBX.nabxbn[n];
  double& lo = USRBX.abxlow[n];
  double& hi = USRBX.abxhgh[n];
  // This must precede the choice of branch: the logarithmic formula divides by na - 1, which would
  // be zero for a single bin.
  if (na == 1) USRBX.itusbx[n] = USRBX.itusbx[n] < 0 ? -1 : 1;  // one angle bin is always linear
  // One-way estimators cover the half sphere, 2 pi sr, and two-way ones the full sphere, 4 pi sr.
  const double whole = USRBX.lwusbx[n] ? 2.0 * kTwoPi : kTwoPi;
  if (!log_angle(n)) {
    if (lo <= 0.0) lo = 0.0;
    if (hi <= 0.0) hi = whole;
    if (na < 1) na = 1;
    lo /= kTwoPi;
    hi /= kTwoPi;
    USRBX.dabxbn[n] = (hi - lo) / na;
  } else {
    if (lo <= 0.0) lo = 0.001;
    if (hi <= 0.0) hi = whole;
    if (na < 1) na = 3;
    // lo is the upper edge of the first bin, which starts at 0, so only na - 1 bins share the
    // ratio. With lo = 0.01, hi = 1 and 3 bins the ratio is 10 and the bins end at 0.01, 0.1 and
    // 1.
    const double g = std::pow(hi / lo, 1.0 / (na - 1));
    USRBX.dabxbn[n] = std::log10(g);
    hi = std::log10(hi / kTwoPi);
    lo = std::log10(lo / kTwoPi);
  }
}

void clear_cells(int n) {
  const long cells = (static_cast<long>(USRBX.nebxbn[n]) + USRBX.igmusx[n]) * USRBX.nabxbn[n];
  for (long k = 0; k < cells; ++k) BLNKCM.gmstor(USRBX.kbusbx[n] + k) = 0.0;
}

void settle_conversion_set(int n) {
  FString<10>& d = USXCH.dequsx[n];
  // The conversion set matters for particle code 240 only, where a blank name becomes AMB74; for
  // other codes any name is erased.
  if (USRBX.idusbx[n] != 240)
    d = "";
  else if (d.blank())
    d = "AMB74";
}

// The binning as printed: physical values (GeV, sr; ratios for logarithmic
// binnings).
struct Shown {
  double elo, ehi, de, alo, ahi, da;
};

Shown shown_from_run_form(int n) {
  const Usrbx& b = USRBX;
  // Works on a copy, so the tables keep the run form. The logarithmic step turns into the ratio
  // between neighbouring edges: 0.5 becomes about 3.16.
  Shown s{b.ebxlow[n], b.ebxhgh[n], b.debxbn[n], b.abxlow[n], b.abxhgh[n], b.dabxbn[n]};
  if (log_energy(n)) s.elo = std::pow(10.0, s.elo), s.ehi = std::pow(10.0, s.ehi), s.de = std::pow(10.0, s.de);
  if (log_angle(n)) {
    s.alo = kTwoPi * std::pow(10.0, s.alo), s.ahi = kTwoPi * std::pow(10.0, s.ahi), s.da = std::pow(10.0, s.da);
  } else {
    s.alo *= kTwoPi, s.ahi *= kTwoPi, s.da *= kTwoPi;
  }
  return s;
}

// Lines 1 to 6 of an estimator's description.
void definition_lines(int unit, int n, const Shown& s) {
  // The limits come in through s and not from the tables, because this is called both while the
  // tables hold the run form and after they have been made physical.
  const Usrbx& b = USRBX;
  write_fmt(unit,
            "(/,3X,'Bdrx n. ',I3,'  \"',A10,'\" , generalized particle n. ',I4,', from region n. ',I5,"
            "' to region n. ',I5,/,6X,'detector area: ',1P,E11.4,' cm**2')",
            {n, USXCH.titusx[n].view(), b.idusbx[n], b.nr1usx[n], b.nr2usx[n], b.ausbdx[n]});
  if (b.llnusx[n]) write_fmt(unit, "(6X,'low energy neutrons scored from group 1 to group ',I5)", {b.igmusx[n]});
  write_fmt(unit, b.lwusbx[n] ? "(6X,'this is a two ways estimator')" : "(6X,'this is a one way only estimator')");
  write_fmt(unit, b.lfusbx[n] ? "(6X,'this is a fluence like estimator')" : "(6X,'this is a current like estimator')");
  if (log_energy(n))
    write_fmt(unit, "(6X,'logar. energy binning from ',1P,E11.4,' to ',E11.4,' GeV, ',I5,' bins (ratio :',E11.4,')')",
              {s.elo, s.ehi, b.nebxbn[n], s.de});
  else
    write_fmt(unit, "(6X,'linear energy binning from  ',1P,E11.4,' to ',E11.4,' GeV, ',I5,' bins (',E11.4,' GeV wide)')",
              {s.elo, s.ehi, b.nebxbn[n], s.de});
  if (log_angle(n))
    write_fmt(unit,
              "(6X,'logar. angular binning, first bin = ',1P,E11.4,' sr, upper limit ',E11.4,' sr, ',I5,"
              "' bins ( ratio :',E11.4,')')",
              {s.alo, s.ahi, b.nabxbn[n], s.da});
  else
    write_fmt(unit, "(6X,'linear angular binning from ',1P,E11.4,' to ',E11.4,' sr , ',I5,' bins (',E11.4,' sr wide )')",
              {s.alo, s.ahi, b.nabxbn[n], s.da});
}

}  // namespace

void usrbdx(const Array<double, 1, 6>& what, const FString<10>& sdum) {
  if (lfirst) initialise_tables();
  if (sdum.view().substr(0, 8) == "INI-ONLY") return;
  // An ampersand anywhere in the name marks a continuation card.
  if (sdum.view().find('&') != std::string_view::npos) {
    continue_estimator(what);
    return;
  }
  define_estimator(what, sdum);
}

void usrbdx_reader(CardIo& io) { usrbdx(io.what, io.sdum10); }

void usrbdx_reset() {
  lfirst = true;
  nxlast = 0;
}

void usxset() {
  if (!USRBX.lusbdx) return;
  const std::int32_t s = blnk_next_start();
  // The word ahead of the cells holds the number of estimators. It is written only if it fits, but
  // the layout goes on regardless, so that the claim at the end gets the full size needed.
  if (s <= ADDRCM.mblnmx && s <= BLNKCM.words()) BLNKCM.nstor(s) = USRBX.nusrbx;
  // The position is kept in 64 bits, since the sum over large binnings could exceed a 32-bit word
  // index.
  std::int64_t p = s + 1;
  for (int n = 1; n <= USRBX.nusrbx; ++n) {
    // Both binnings must be settled before the cells are counted, because they fill in or change
    // the numbers of bins.
    const double e0 = energy_binning(n);
    angle_binning(n);
    if (USRBX.ipusbx[n] == 0) USRBX.ipusbx[n] = 11;
    USRBX.kbusbx[n] = first_slot(p, "bdrx", true);
    USRBX.llnusx[n] = false;
    USRBX.igmusx[n] = 0;
    // Only these particle codes get group cells, and only with low-energy neutrons on; for the
    // rest the count stays 0.
    if (THRSCM.llownt && code_in(USRBX.idusbx[n], {8, 201, 203, 206, 207, 208, 210, 223, 236, 240, 249, 250})) {
      USRBX.igmusx[n] = groups_scored(e0);
      USRBX.llnusx[n] = USRBX.igmusx[n] > 0;
    }
    // A cell takes two integer words, so 40 energy bins without groups and 10 angle bins use 800
    // words.
    p += 2 * (static_cast<std::int64_t>(USRBX.nebxbn[n]) + USRBX.igmusx[n]) * USRBX.nabxbn[n];
    if (p + 1 <= ADDRCM.mblnmx && p + 1 <= BLNKCM.words()) clear_cells(n);
    settle_conversion_set(n);
  }
  static constexpr BlnkKind kind{"Usrbdx", "bdrx"};
  blnk_claim(kind, s, p + 1, ADDRCM.mblnmx, ADDRCM.kuxbgn, ADDRCM.kuxlst);
}

void usxpro() {
  write_fmt(11, "(/,/,1X,'******* \"USRBDX\" option:')");
  if (!USRBX.lusbdx) {
    write_fmt(11, "(/,/,1X,'No user bdrx defined')");
    return;
  }
  for (int n = 1; n <= USRBX.nusrbx; ++n) {
    definition_lines(11, n, shown_from_run_form(n));
    write_unit_and_selection_lines(11, USRBX.ipusbx[n], USRBX.idusbx[n], USXCH.dequsx[n].view(), USRBX.jdusbx[n]);
  }
}

namespace {

// The binning back in physical values: GeV and sr, ratios for logarithmic
// binnings.
void to_physical(int n) {
  // The result replaces the run form in the tables, so a second call on the same estimator would
  // raise 10 to values that are already physical.
  const Shown s = shown_from_run_form(n);
  USRBX.ebxlow[n] = s.elo, USRBX.ebxhgh[n] = s.ehi, USRBX.debxbn[n] = s.de;
  USRBX.abxlow[n] = s.alo, USRBX.abxhgh[n] = s.ahi, USRBX.dabxbn[n] = s.da;
}

double energy_width(int n, int ie) {
  if (!log_energy(n)) return USRBX.debxbn[n];
  const double r = USRBX.debxbn[n];
  // Needs the physical form, where debxbn is a ratio. With a lower limit of 1 and a ratio of 10,
  // bin 2 is 100 - 10 = 90 wide.
  return USRBX.ebxlow[n] * (std::pow(r, ie) - std::pow(r, ie - 1));
}

double angle_width(int n, int ia) {
  if (!log_angle(n)) return USRBX.dabxbn[n];
  const double r = USRBX.dabxbn[n];
  // The first bin reaches from 0 to abxlow; bin ia ends at abxlow times the ratio to the power ia
  // - 1. With 0.01 and 10, bin 3 is 1 - 0.1 = 0.9 wide.
  const double lower = ia == 1 ? 0.0 : USRBX.abxlow[n] * std::pow(r, ia - 2);
  return USRBX.abxlow[n] * std::pow(r, ia - 1) - lower;
}

// Every cell divided in place by its energy and solid-angle width, the area
// and the primary weight: per GeV, sr, cm2 and unit primary weight. A cell
// of no width, or a run without primary weight, is written as 0.
void normalise(int n) {
  // The factor is common to all cells of the estimator, and it is zero when the area or the
  // primary weight is.
  const double f = bounded_product(USRBX.ausbdx[n], SUMCOU.weipri);
  const int ne = USRBX.nebxbn[n], na = USRBX.nabxbn[n], ng = USRBX.igmusx[n];
  const long k0 = USRBX.kbusbx[n];
  int ngroups = 0;
  const double* edge = ng > 0 ? neutron_group_edges(ngroups) : nullptr;
  bool zero_width = false;
  auto divide = [&](long k, double de, double da) {
    double& v = BLNKCM.gmstor(k);
    if (de > 0.0 && da > 0.0 && f != 0.0) {
      v = bounded_quotient(v, bounded_product(bounded_product(de, da), f));
    } else {
      v = 0.0;
      // A zero width is noted only if f is not zero, so that a missing weight or area is not
      // reported a second time as a width problem.
      zero_width = zero_width || f != 0.0;
    }
  };
  for (int ia = 1; ia <= na; ++ia) {
    const double da = angle_width(n, ia);
    for (int ie = 1; ie <= ne; ++ie) divide(k0 + ie - 1 + static_cast<long>(ne) * (ia - 1), energy_width(n, ie), da);
    // Group edges run from high to low energy, hence the earlier minus the later one. The group
    // cells follow all energy cells: with 10 energy bins, 2 angle bins and 5 groups, group 3 of
    // angle bin 2 lies at offset 20 + 2 + 5 = 27.
    for (int ig = 1; ig <= ng; ++ig)
      divide(k0 + static_cast<long>(ne) * na + ig - 1 + static_cast<long>(ng) * (ia - 1), edge[ig - 1] - edge[ig], da);
  }
  if (f == 0.0) note_zero_normalisation(SUMCOU.weipri == 0.0 ? "Zero primary weight" : "Zero area", "bdrx n.", n);
  if (zero_width) note_zero_normalisation("Zero bin width", "bdrx n.", n);
}

void write_records(int unit, int n) {
  const Usrbx& b = USRBX;
  RecordWriter d;
  // The order and the 4-byte widths of these items are the layout of the result record, so
  // changing either breaks programs that read it.
  d.i4(n).chars(USXCH.titusx[n].view(), 10).i4(b.itusbx[n]).i4(b.idusbx[n]).i4(b.nr1usx[n]).i4(b.nr2usx[n]);
  d.r4(real4(b.ausbdx[n])).l4(b.lwusbx[n]).l4(b.lfusbx[n]).l4(b.llnusx[n]);
  d.r4(real4(b.ebxlow[n])).r4(real4(b.ebxhgh[n])).i4(b.nebxbn[n]);
  d.r4(real4(b.debxbn[n])).r4(real4(b.abxlow[n])).r4(real4(b.abxhgh[n]));
  d.i4(b.nabxbn[n]).r4(real4(b.dabxbn[n]));
  d.write(unit);
  // The flag llnusx, written in the record above, tells a reader whether this group record is
  // present.
  if (b.llnusx[n]) write_group_record(unit, b.igmusx[n]);
  write_cells_record(unit, b.kbusbx[n], (static_cast<long>(b.nebxbn[n]) + b.igmusx[n]) * b.nabxbn[n]);
}

void write_text_block(int unit, int n) {
  const Usrbx& b = USRBX;
  const long k0 = b.kbusbx[n];
  const long ecells = static_cast<long>(b.nebxbn[n]) * b.nabxbn[n];
  unit_write(unit, "1");
  // The tables are physical by now and are copied as they stand; going through shown_from_run_form
  // would convert them twice.
  definition_lines(unit, n, Shown{b.ebxlow[n], b.ebxhgh[n], b.debxbn[n], b.abxlow[n], b.abxhgh[n], b.dabxbn[n]});
  write_data_block(unit, k0, ecells, b.llnusx[n] ? b.igmusx[n] : 0, static_cast<long>(b.igmusx[n]) * b.nabxbn[n], true);
}

}  // namespace

void usxend() {
  if (!USRBX.lusbdx) return;
  // All estimators are converted before any is handled, because the width functions and both
  // writers expect physical limits.
  for (int n = 1; n <= USRBX.nusrbx; ++n) to_physical(n);
  write_estimators(kUsrbdxWords, USRBX.nusrbx, {[](int n) { return USRBX.ipusbx[n]; }, normalise, write_text_block, write_records});
}

}  // namespace zqora
