// Track-length and collision fluence estimators: reading, set-up,
// printout and the end-of-run result files.
#include "scoring/usrtrk.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "input/cardreader.h"
#include "input/optcards_util.h"
#include "records/beamcm.h"
#include "records/blnkcm.h"
#include "records/lowneu.h"
#include "records/sumcou.h"
#include "records/thrscm.h"
#include "records/usrtc.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/units.h"
#include "runtime/workarea.h"
#include "scoring/estbins.h"
#include "scoring/estout.h"

namespace zqora {

namespace {

// Both card readers share this flag and the records, so whichever card comes first clears the
// tables for both kinds.
bool lfirst = true;  // the tables still need their first clearing
int ntlast = 0;      // track-length estimator a continuation card may complete
int nclast = 0;      // collision estimator a continuation card may complete

// Stand-in neutron group structure, used until the low-energy neutron
// library is read: equal logarithmic widths from the group limit down to
// 1e-14 GeV. It is a placeholder, not the library's structure, and the set-up
// says so on the main output when an estimator uses it.
constexpr int kMaxGroups = 300;
double standin_edges[kMaxGroups + 1];
bool standin_noted = false;

// Rounds halves away from zero: 2.5 gives 3 and -2.5 gives -3. Values of 2e9 and beyond are cut to
// plus or minus 2000000000 before the conversion can overflow an int. The negated test sends a NaN
// there too, and it comes out positive.
int nint(double x) {
  if (!(std::fabs(x) < 2.0e9)) return x < 0 ? -2000000000 : 2000000000;
  return static_cast<int>(std::lround(x));
}

void initialise_tables() {
  lfirst = false;
  static const Usrtc fresh_usrtc{};
  static const Ustch fresh_ustch{};
  USRTC = fresh_usrtc;
  USTCH = fresh_ustch;
  ntlast = nclast = 0;
}

// Handles both cards; track selects the flags, the index list and the pending continuation. The
// SDUM decides the form in this order: initialise only, choice of energy, continuation,
// definition. The clearing comes first so that an INI-ONLY card still does it.
void read_card(const Array<double, 1, 6>& what, const FString<10>& sdum, bool track) {
  if (lfirst) initialise_tables();
  const std::string_view s = sdum.trimmed();
  if (sdum.view().substr(0, 8) == "INI-ONLY") return;
  // These SDUM values set one flag for the whole kind, not for one estimator, and the last such
  // card wins. The pending continuation is left as it was.
  if (s == "ENERGY" || s == "EN-NUCL") {
    (track ? USRTC.ltrken : USRTC.lcllen) = s == "EN-NUCL";
    return;
  }
  // A separate pending number per kind keeps a USRCOLL continuation from completing a USRTRACK
  // estimator, and the reverse.
  int& last = track ? ntlast : nclast;
  const char* card = track ? "USRTRACK" : "USRCOLL";
  if (sdum.view().find('&') != std::string_view::npos) {
    // The energy limits are written into the result record as 4-byte reals.
    opt::check_what_real4(card, what, 1, "the upper energy limit in GeV, a 4-byte real of the result record");
    opt::check_what_real4(card, what, 2, "the lower energy limit in GeV, a 4-byte real of the result record");
    if (last < 1) {
      write_fmt(11, track ? "(1X,'*** No user defined track card to be continued, card ignored!!!')"
                          : "(1X,'*** No user defined coll  card to be continued, card ignored!!!')");
    } else {
      USRTC.etchgh[last] = what[1];
      USRTC.etclow[last] = what[2];
    }
    // A definition takes one continuation; a second one in a row finds 0 and is ignored with the
    // message above.
    last = 0;
    return;
  }
  opt::check_what_unit(card, what, 3);
  // The results are divided by the volume and written as 4-byte reals.
  opt::check_what_real4(card, what, 5, "the detector volume in cm**3, a 4-byte real of the result record");
  USRTC.lusrtc = true;
  // Both kinds draw from one numbering and one limit. With the tables full, the pending number is
  // dropped, so a following continuation cannot overwrite the limits of an earlier estimator.
  const int n = USRTC.nusrtc + 1;
  if (n > MXUSTC) {
    write_fmt(11, "(1X,'*** The maximum number of user-track/coll is 2500, card ignored!!!')");
    last = 0;
    return;
  }
  USRTC.nusrtc = n;
  if (track) {
    USRTC.lustrk = true;
    // Maps the running number within the kind to the common number. Cards track, coll, track give
    // iustrk = 1, 3 and iuscll = 2.
    USRTC.iustrk[++USRTC.nustrk] = n;
  } else {
    USRTC.luscll = true;
    USRTC.iuscll[++USRTC.nuscll] = n;
  }
  last = n;
  const int kind = track ? 1 : 2;
  // The magnitude holds the kind and the sign the binning: WHAT(1) = -1 on USRCOLL is stored as
  // -2, a logarithmic collision estimator. Zero gives linear bins.
  USRTC.itustc[n] = nint(what[1]) < 0 ? -kind : kind;
  const int id = nint(what[2]);
  USRTC.idustc[n] = id == 0 ? 201 : id;
  const int iu = nint(what[3]);
  USRTC.ipustc[n] = iu == 0 ? 11 : iu;
  const int ir = nint(what[4]);
  USRTC.nrustc[n] = ir == 0 ? 1 : ir;
  // A volume of 1 leaves the results undivided, where a stored 0 would make normalise write zeros.
  USRTC.vusrtc[n] = what[5] == 0.0 ? 1.0 : what[5];
  USRTC.netcbn[n] = nint(what[6]);
  USTCH.titutc[n] = sdum;
  const int q = USRTC.idustc[n];
  // The two lists differ: 219 to 222 are refused here but accepted for collision estimators.
  if (track && code_in(q, {219, 220, 221, 222, 228, 231, 232, 233, 234, 235, 238, 239, 241, 242, 243})) {
    for (int unit : {11, 15}) {
      write_fmt(unit, "(1X,'*** Activity/fission/momentum/neutron balance/Dose/net charge/Dose with Q(L) scorings ***')");
      write_fmt(unit, "(1X,'*** cannot be track-length estimators!!! ***')");
    }
    zqstop_error();
  }
  if (!track && code_in(q, {228, 231, 232, 233, 234, 235, 238, 239, 241, 242, 243})) {
    for (int unit : {11, 15}) {
      write_fmt(unit, "(1X,'*** Activity/momentum/Dose/net charge/Dose with Q(L) scoring ***')");
      write_fmt(unit, "(1X,'*** cannot be collision estimators!!! ***')");
    }
    zqstop_error();
  }
}

// Logarithmic limits are held as base-10 logarithms from utcset until utcend turns them back into
// values, so code that reads them must know which side of utcend it runs on.
bool logarithmic(int n) { return USRTC.itustc[n] < 0; }

// The heading lines of an estimator (printout and formatted results).
void heading_lines(int unit, int n) {
  const bool track = std::abs(USRTC.itustc[n]) == 1;
  write_fmt(unit,
            "(/,3X,A,I3,'  \"',A10,'\" , generalized particle n. ',I4,', region n. ',I5,/,6X,"
            "'detector volume: ',1P,E11.4,' cm**3')",
            {track ? "Track n. " : "Coll  n. ", n, USTCH.titutc[n].str(), USRTC.idustc[n], USRTC.nrustc[n],
             USRTC.vusrtc[n]});
}

// The binning line from lower and upper limit and width (or ratio) as values.
void binning_line(int unit, int n, double lo, double hi, double width) {
  if (logarithmic(n))
    write_fmt(unit, "(6X,'logar. energy binning from ',1P,E11.4,' to ',E11.4,' GeV, ',0P,I5,' bins (ratio :',1P,E11.4,')')",
              {lo, hi, USRTC.netcbn[n], width});
  else
    write_fmt(unit, "(6X,'linear energy binning from  ',1P,E11.4,' to ',E11.4,' GeV, ',0P,I5,' bins (',1P,E11.4,' GeV wide)')",
              {lo, hi, USRTC.netcbn[n], width});
}

}  // namespace

const double* neutron_group_edges(int& ngroups) {
  if (LOWNEU.idxsec > 0) {
    ngroups = std::min(LOWNEU.nmgp, kMaxGroups);
    return BLNKCM.double_ptr(LOWNEU.idxsec + 1);
  }
  // At least one group keeps the division for the step defined when nmgp is 0.
  ngroups = std::clamp(LOWNEU.nmgp, 1, kMaxGroups);
  const double top = THRSCM.ennmax > 0.0 ? THRSCM.ennmax : 0.02;
  const double bottom = 1e-14;
  // For example, two groups from 0.02 to 1e-14 GeV have a step of ln(2e12) / 2 = 14.16, which puts
  // the middle edge at 1.41e-8 GeV.
  const double step = std::log(top / bottom) / ngroups;
  for (int g = 0; g <= ngroups; ++g) standin_edges[g] = top * std::exp(-step * g);
  // Set directly, so that rounding in the exponential cannot shift the lowest edge.
  standin_edges[ngroups] = bottom;
  if (!standin_noted) {
    standin_noted = true;
    write_fmt(11,
              "(/,1X,'*** Low-energy neutron groups: a generated stand-in structure of ',I4,' groups of equal',"
              "' logarithmic width from ',1P,E11.4,' to ',E11.4,' GeV is used (placeholder until the',"
              "' multigroup library is read) ***')",
              {ngroups, top, bottom});
  }
  return standin_edges;
}

void usrtrk(const Array<double, 1, 6>& what, const FString<10>& sdum) { read_card(what, sdum, true); }
void usrcll(const Array<double, 1, 6>& what, const FString<10>& sdum) { read_card(what, sdum, false); }
void usrtrack_reader(CardIo& io) { usrtrk(io.what, io.sdum10); }
void usrcoll_reader(CardIo& io) { usrcll(io.what, io.sdum10); }

// Leaves the records themselves alone; the next card clears them because lfirst is true again.
void usrtrk_reset() {
  lfirst = true;
  ntlast = nclast = 0;
  standin_noted = false;
}

// Lays out blank common as one word for the number of estimators, then two words for each slot, a
// slot being a double. The cards must all have been read, since the bin counts fix the addresses.
void utcset() {
  if (!USRTC.lusrtc) return;
  const std::int32_t ktcbgn = blnk_next_start();
  if (ktcbgn <= ADDRCM.mblnmx && ktcbgn <= BLNKCM.words()) BLNKCM.nstor(ktcbgn) = USRTC.nusrtc;
  // Counted in 64 bits so that large binnings add up without wrapping before the space is checked.
  std::int64_t counter = ktcbgn + 1;
  for (int n = 1; n <= USRTC.nusrtc; ++n) {
    double& lo = USRTC.etclow[n];
    double& hi = USRTC.etchgh[n];
    int& nb = USRTC.netcbn[n];
    const bool lg = logarithmic(n);
    // Completes the limits, width and bin count in place. The returned threshold is taken before
    // bins are dropped below and later decides how many groups are scored.
    const double threshold = complete_energy_binning(lo, hi, USRTC.detcbn[n], nb, lg, 10);
    // Below the group limit neutrons are scored by group: drop those bins.
    if (THRSCM.llownt && (USRTC.idustc[n] == 8 || USRTC.jdustc[n] == 8))
      drop_bins_below_groups(lo, hi, USRTC.detcbn[n], nb, lg);
    if (USRTC.ipustc[n] == 0) USRTC.ipustc[n] = 11;
    // Slot k, counted from 0, is gmstor(kbustc + k): the energy bins come first and the neutron
    // groups directly after them.
    USRTC.kbustc[n] = first_slot(counter, "track/coll", false);
    USRTC.llnutc[n] = false;
    USRTC.igmutc[n] = 0;
    if (THRSCM.llownt && code_in(USRTC.idustc[n], {8, 201, 203, 206, 207, 208, 210, 223, 236, 240, 249, 250})) {
      USRTC.igmutc[n] = groups_scored(threshold);
      USRTC.llnutc[n] = USRTC.igmutc[n] > 0;
    }
    // Uses the bin count left after the dropping: 50 bins and 20 groups make 70 slots, or 140
    // words.
    const long slots = static_cast<long>(nb) + USRTC.igmutc[n];
    counter += 2 * slots;
    ADDRCM.ktclst = static_cast<std::int32_t>(std::min<std::int64_t>(counter + 1, INT32_MAX));
    // An estimator that does not fit is not cleared, as that would write outside the array, but
    // the loop goes on so that blnk_claim receives the full need.
    if (counter + 1 <= ADDRCM.mblnmx && counter + 1 <= BLNKCM.words()) {
      for (long k = 0; k < slots; ++k) BLNKCM.gmstor(USRTC.kbustc[n] + k) = 0.0;
      if (USRTC.idustc[n] == 240) {
        if (USTCH.dequtc[n].blank()) USTCH.dequtc[n] = "AMB74";
      } else {
        USTCH.dequtc[n] = "";
      }
    }
  }
  static constexpr BlnkKind kind{"Usrtrk", "track/coll"};
  blnk_claim(kind, ktcbgn, counter + 1, ADDRCM.mblnmx, ADDRCM.ktcbgn, ADDRCM.ktclst);
}

// With only one kind defined, the heading of the empty kind comes first, so that the other heading
// stands directly above its estimators.
void utcpro() {
  const char* track_head = "(/,/,1X,'******* \"USRTRACK\" option:')";
  const char* coll_head = "(/,/,1X,'******* \"USRCOLL\"  option:')";
  if (USRTC.lustrk && USRTC.luscll) {
    write_fmt(11, track_head);
    write_fmt(11, coll_head);
  } else if (USRTC.lustrk) {
    write_fmt(11, coll_head);
    write_fmt(11, "(/,/,1X,'No user collision density estimator defined')");
    write_fmt(11, track_head);
  } else if (USRTC.luscll) {
    write_fmt(11, track_head);
    write_fmt(11, "(/,/,1X,'No user track-length estimator defined')");
    write_fmt(11, coll_head);
  } else {
    write_fmt(11, track_head);
    write_fmt(11, "(/,/,1X,'No user track-length estimator defined')");
    write_fmt(11, coll_head);
    write_fmt(11, "(/,/,1X,'No user collision density estimator defined')");
  }
  if (!USRTC.lusrtc) return;
  for (int n = 1; n <= USRTC.nusrtc; ++n) {
    const bool track = std::abs(USRTC.itustc[n]) == 1;
    heading_lines(11, n);
    const bool per_nucleon = track ? USRTC.ltrken : USRTC.lcllen;
    write_fmt(11, "(/,1X,'Energy for ',A,' estimators is kinetic energy ',A,/)",
              {track ? "Tracklength" : "Collision", per_nucleon ? "per nucleon" : "           "});
    if (!track) write_fmt(11, "(6X,'Warning! Collision estimators not implemented for electrons/positrons and photons')");
    if (USRTC.llnutc[n]) write_fmt(11, "(6X,'low energy neutrons scored from group 1 to group ',I5)", {USRTC.igmutc[n]});
    // Only copies are raised to powers of ten: a stored limit of -3 prints as 1E-3 and a stored
    // width of 0.1 as the ratio 1.259. This holds only between utcset and utcend.
    if (logarithmic(n))
      binning_line(11, n, std::pow(10.0, USRTC.etclow[n]), std::pow(10.0, USRTC.etchgh[n]), std::pow(10.0, USRTC.detcbn[n]));
    else
      binning_line(11, n, USRTC.etclow[n], USRTC.etchgh[n], USRTC.detcbn[n]);
    write_unit_and_selection_lines(11, USRTC.ipustc[n], USRTC.idustc[n], USTCH.dequtc[n].view(), USRTC.jdustc[n]);
  }
}

namespace {

// Divide the slots of estimator n, in place, by volume, primary weight and
// bin width (energy bins) or group width (neutron groups).
void normalise(int n) {
  const double f = bounded_product(USRTC.vusrtc[n], SUMCOU.weipri);
  const int nb = USRTC.netcbn[n];
  const int k0 = USRTC.kbustc[n];
  bool zero = false;
  // A zero divisor clears the slot instead of dividing, and the cause is reported once after the
  // loops rather than for each slot.
  auto divide = [&](long k, double d) {
    double& v = BLNKCM.gmstor(k0 + k);
    if (d != 0.0) {
      v = bounded_quotient(v, d);
    } else {
      v = 0.0;
      zero = true;
    }
  };
  for (int ie = 1; ie <= nb; ++ie) {
    double width = USRTC.detcbn[n];
    // The limits are values again here and detcbn is the ratio. With a lower limit of 0.001 and a
    // ratio of 10, bin 2 runs from 0.01 to 0.1 and its width is 0.001 * (100 - 10) = 0.09.
    if (logarithmic(n))
      width = USRTC.etclow[n] * (std::pow(USRTC.detcbn[n], ie) - std::pow(USRTC.detcbn[n], ie - 1));
    divide(ie - 1, bounded_product(f, width));
  }
  if (USRTC.llnutc[n]) {
    int ng = 0;
    const double* edge = neutron_group_edges(ng);
    // The edges fall with the group number, so upper minus lower is edge[ig - 1] - edge[ig]. The
    // groups start at slot nb, right after the energy bins.
    for (int ig = 1; ig <= USRTC.igmutc[n]; ++ig) divide(nb + ig - 1, bounded_product(f, edge[ig - 1] - edge[ig]));
  }
  if (zero)
    note_zero_normalisation(f == 0.0 ? (SUMCOU.weipri == 0.0 ? "Zero primary weight" : "Zero volume") : "Zero bin width",
                            "track/coll n.", n);
}

// Records A (definition), B (neutron groups) and C (values) of estimator n.
void write_records(int unit, int n) {
  // The order and the 4-byte sizes are the layout of the result file. The llnutc flag in the first
  // record tells a reader whether a group record follows.
  const int nb = USRTC.netcbn[n];
  RecordWriter a;
  a.i4(n).chars(USTCH.titutc[n].view(), 10).i4(USRTC.itustc[n]).i4(USRTC.idustc[n]).i4(USRTC.nrustc[n]);
  a.r4(real4(USRTC.vusrtc[n])).l4(USRTC.llnutc[n]);
  a.r4(real4(USRTC.etclow[n])).r4(real4(USRTC.etchgh[n])).i4(nb);
  a.r4(real4(USRTC.detcbn[n]));
  a.write(unit);
  if (USRTC.llnutc[n]) write_group_record(unit, USRTC.igmutc[n]);
  write_cells_record(unit, USRTC.kbustc[n], static_cast<long>(nb) + USRTC.igmutc[n]);
}

void write_text_block(int unit, int n) {
  const int nb = USRTC.netcbn[n];
  const int ng = USRTC.igmutc[n];
  const int k0 = USRTC.kbustc[n];
  unit_write(unit, "1");
  heading_lines(unit, n);
  if (USRTC.llnutc[n]) write_fmt(unit, "(6X,'low energy neutrons scored from group 1 to group ',I5)", {ng});
  binning_line(unit, n, USRTC.etclow[n], USRTC.etchgh[n], USRTC.detcbn[n]);
  write_data_block(unit, k0, nb, USRTC.llnutc[n] ? ng : 0, ng, false);
}

}  // namespace

// Raises the logarithmic limits in place before anything is normalised or written, because both
// steps work with values. It may run only once: a second call would raise them again.
void utcend() {
  if (!USRTC.lusrtc) return;
  for (int n = 1; n <= USRTC.nusrtc; ++n) {
    if (!logarithmic(n)) continue;
    USRTC.etclow[n] = std::pow(10.0, USRTC.etclow[n]);
    USRTC.etchgh[n] = std::pow(10.0, USRTC.etchgh[n]);
    USRTC.detcbn[n] = std::pow(10.0, USRTC.detcbn[n]);
  }
  write_estimators(kUsrtcWords, USRTC.nusrtc, {[](int n) { return USRTC.ipustc[n]; }, normalise, write_text_block, write_records});
}

}  // namespace zqora
