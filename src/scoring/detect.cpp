// Energy-deposition event histograms. Each detector sums the deposits of
// its regions (and, apart, of its trigger regions) over one primary
// history; when a later event deposits, or at the end of the run, the
// event is closed: its sum is counted in one of 1,024 channels at
// nstor(kdtbgn + 2 + 1024*(d-1) + c), unless the trigger refuses it.
// Events without any deposit are closed with zero sums, so every primary
// is classified once.
#include "scoring/detect.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "input/cardreader.h"
#include "input/optcards_util.h"
#include "records/blnkcm.h"
#include "records/caslim.h"
#include "records/cexpck.h"
#include "records/detct.h"
#include "runtime/fortfmt.h"
#include "runtime/units.h"
#include "runtime/workarea.h"
#include "scoring/estout.h"

namespace zqora {

namespace {

constexpr double kChannelFraction = 0.0009765625;  // 1/1024
constexpr double kMinCut = 1e-9;                   // lowest trigger cut-off (GeV)
constexpr int kMaxOverflowLines = 100;
constexpr int kUnit = 17;
constexpr std::int64_t kBillion = 1000000000;

// The event whose sums are being accumulated, in units and billions.
int nclast = 1, mclast = 0;
// Detector a continuation card extends (0 none) and its slots filled.
int ndlast = 0, nrdlst = 0;
// The same for combinations.
int nslast = 0, ndslst = 0;
int iovmsg = 0;  // histogram-overflow lines written

// The detector slots of each region, made by detset: entries slot_first[r]
// .. slot_first[r + 1] - 1 of slot_detector, in detector and slot order,
// hold the detector of each slot (negative for a trigger slot). At most
// 100 slots exist, so the offsets fit in a byte.
std::uint8_t slot_first[MXDTRG + 2] = {};
int slot_detector[MXDTDT * MXDTDT] = {};

std::int64_t event_number(int units, int billions) { return units + kBillion * billions; }
std::int64_t last_event() { return event_number(nclast, mclast); }

void advance() {
  if (nclast >= 999999999) {
    nclast = 0;
    ++mclast;
  } else {
    ++nclast;
  }
}

// --- Cards ---------------------------------------------------------------

// The card messages; the limit they quote is 10 detectors, combinations
// or slots, or 20,000 regions.
void msg_max_detectors() {
  write_fmt(11, "(1X,'*** The maximum number of detectors is ',I4,', card ignored!!!')", {MXDTDT});
}
void msg_max_regions() {
  write_fmt(11, "(1X,'*** The maximum number of regions per detector is ',I4,', region ignored!!!')", {MXDTDT});
}
void msg_max_combinations() {
  write_fmt(11, "(1X,'*** The maximum number of detector combination is ',I4,', card ignored!!!')", {MXDTDT});
}
void msg_max_members() {
  write_fmt(11, "(1X,'*** The maximum number of detectors per combination',' is ',I4,', detector ignored!!!')",
            {MXDTDT});
}
void msg_no_detector() { write_fmt(11, "(1X,'*** No detector card to be continued',', card ignored!!!')"); }
void msg_no_combination() { write_fmt(11, "(1X,'*** No combination card to be continued',', card ignored!!!')"); }
void msg_max_region_number() {
  write_fmt(11, "(1X,'*** The maximum number of allocated regions is ',I4,', region ignored!!!')", {MXDTRG});
}
void msg_bad_member() {
  write_fmt(11, "(1X,'*** The maximum number of detectors is ',I4,', detector ignored!!!')", {MXDTDT});
}
void msg_empty_range() { write_fmt(11, "(1X,'*** Detector energy range is empty, card ignored!!!')"); }

// Add region r (negative: a trigger region) to detector ndlast; false when
// the rest of the card is to be dropped.
bool add_region(int r) {
  if (r == 0) return true;
  if (std::abs(r) > MXDTRG) {
    msg_max_region_number();
    return false;
  }
  if (++nrdlst > MXDTDT) {
    msg_max_regions();
    ndlast = nrdlst = 0;
    return false;
  }
  DETCT.kdtreg(nrdlst, ndlast) = r;
  ++DETCT.idtreg[std::abs(r)];
  return true;
}

// Add detector d (negative: in anti-coincidence) to combination nslast;
// false when the combination is full.
bool add_member(int d) {
  if (d == 0) return true;
  if (++ndslst > MXDTDT) {
    msg_max_members();
    nslast = ndslst = 0;
    return false;
  }
  if (std::abs(d) > MXDTDT) {
    msg_bad_member();
    return true;
  }
  DETCT.kdtdet(ndslst, nslast) = d;
  if (d > 0) ++DETCT.kdtscd[nslast];
  return true;
}

void define_detector(const Array<double, 1, 6>& what, const FString<10>& card2) {
  Detct& t = DETCT;
  if (t.ndtdet >= MXDTDT) {
    msg_max_detectors();
    ndlast = nrdlst = 0;
    return;
  }
  opt::check_what_range("DETECT", what, 2, 4);
  // An upper limit not above the lower one leaves no channel width.
  if (!(what[3] > what[2])) {
    msg_empty_range();
    ndlast = nrdlst = 0;
    return;
  }
  const int d = ++t.ndtdet;
  ndlast = d;
  nrdlst = 0;
  t.edtmin[d] = what[2];
  t.edtbin[d] = (what[3] - what[2]) * kChannelFraction;
  t.edtcut[d] = std::max(what[4], kMinCut);
  DETLOC.icoinc[d] = opt::nint(what[5]) >= 1 ? 1 : -1;
  add_region(opt::nint(what[6]));
  DETCH.titdet[d] = card2;
}

void continue_detector(const Array<double, 1, 6>& what) {
  if (ndlast <= 0) {
    msg_no_detector();
    ndlast = nrdlst = 0;
    return;
  }
  for (int k = 2; k <= 6; ++k)
    if (!add_region(opt::nint(what[k]))) return;
}

void add_members(const Array<double, 1, 6>& what) {
  for (int k = 2; k <= 6; ++k)
    if (!add_member(opt::nint(what[k]))) return;
}

void define_combination(const Array<double, 1, 6>& what, const FString<10>& card2) {
  Detct& t = DETCT;
  if (t.ndtsco >= MXDTDT) {
    msg_max_combinations();
    nslast = ndslst = 0;
    return;
  }
  nslast = ++t.ndtsco;
  ndslst = 0;
  add_members(what);
  if (nslast > 0) DETCH.titsco[nslast] = card2;
}

void continue_combination(const Array<double, 1, 6>& what) {
  if (nslast <= 0) {
    msg_no_combination();
    return;
  }
  add_members(what);
}

// --- Events --------------------------------------------------------------

std::int64_t channel_word(int d, int c) { return ADDRCM.kdtbgn + 2 + std::int64_t{NDTCHN} * (d - 1) + c; }

void overflow_line(int d) {
  if (iovmsg >= kMaxOverflowLines) return;
  ++iovmsg;
  write_free(15, {" *** Detect: histogram overflow", nclast, d, static_cast<float>(DETLOC.accump[d]), " ****"});
}

// Count the event whose sums DETLOC holds.
void close_event() {
  const Detct& t = DETCT;
  const Detloc& s = DETLOC;
  for (int d = 1; d <= t.ndtdet; ++d) {
    const double e = s.accump[d];
    if (e < t.edtmin[d]) continue;
    if (s.icoinc[d] == 1 && s.accumn[d] < t.edtcut[d]) continue;
    if (s.icoinc[d] == -1 && s.accumn[d] > t.edtcut[d]) continue;
    // The range is tested before any conversion, so that a huge deposit
    // is an overflow and never an integer overflow.
    const double q = e - t.edtmin[d];
    const int c = q < NDTCHN * t.edtbin[d] ? static_cast<int>(q / t.edtbin[d]) : NDTCHN;
    if (c > NDTCHN - 1) {
      overflow_line(d);
      continue;
    }
    ++BLNKCM.nstor(channel_word(d, c));
  }
}

void map_region_slots() {
  const Detct& t = DETCT;
  int first = 0;
  for (int r = 1; r <= MXDTRG; ++r) {
    slot_first[r] = static_cast<std::uint8_t>(first);
    if (t.idtreg[r] == 0) continue;
    for (int d = 1; d <= t.ndtdet; ++d)
      for (int k = 1; k <= MXDTDT && t.kdtreg(k, d) != 0; ++k)
        if (std::abs(t.kdtreg(k, d)) == r) slot_detector[first++] = t.kdtreg(k, d) > 0 ? d : -d;
  }
  slot_first[MXDTRG + 1] = static_cast<std::uint8_t>(first);
}

void zero_sums() {
  for (int d = 1; d <= MXDTDT; ++d) DETLOC.accump[d] = DETLOC.accumn[d] = 0.0;
}

// --- Result file ---------------------------------------------------------

void cannot_open() {
  for (int unit : {11, 15}) write_fmt(unit, "(1X,'*** Detect: unit 17 cannot be opened, histograms not written ***')");
}

// Open unit 17 when needed; false when it cannot take unformatted records.
// `header`: the file is new to this writer (opened here, or taken over
// from an OPEN card).
bool open_unit(bool& header) {
  const std::optional<UnitInfo> info = unit_inquire(kUnit);
  if (!info) {
    OpenSpec o;
    o.status = FileStatus::Unknown;
    o.form = FileForm::Unformatted;
    header = true;
    return unit_open(kUnit, "fort.17", o);
  }
  if (info->form != FileForm::Unformatted || info->readonly) return false;
  header = false;
  for (int k = 1; k <= CEXPCK.iopout && k <= MXOPUN; ++k) {
    if (CEXPCK.ioutun[k] != kUnit) continue;
    CEXPCK.ioutun[k] = -kUnit;
    header = true;
    break;
  }
  return true;
}

void write_detector(int d) {
  const Detct& t = DETCT;
  RecordWriter a;
  a.i4(d).chars(DETCH.titdet[d].view(), 10).i4(NDTCHN);
  a.r4(real4(t.edtmin[d])).r4(real4(t.edtbin[d])).r4(real4(t.edtcut[d]));
  a.write(kUnit);
  RecordWriter b;
  for (int c = 0; c < NDTCHN; ++c) b.i4(BLNKCM.nstor(channel_word(d, c)));
  b.write(kUnit);
}

// --- Printout ------------------------------------------------------------

// One list of regions in the printout: the count, then the regions.
void region_line(const int* regions, int count) {
  FItems items;
  items.emplace_back(count);
  for (int k = 0; k < count; ++k) items.emplace_back(regions[k]);
  if (count == 1)
    write_fmt(11, "(6X,'energy deposition in ',I3,' regions, (n.:',I4,')')", items);
  else
    write_fmt(11, "(6X,'energy deposition in ',I3,' regions, (n.:',1(10(I4,','),I4,')',/))", items);
}

}  // namespace

void detini(const Array<double, 1, 6>& what, const FString<10>& card2) {
  const bool continuation = card2.view().find('&') != std::string_view::npos;
  const bool detector = opt::nint(what[1]) == 0;
  if (continuation) {
    if (detector)
      continue_detector(what);
    else
      continue_combination(what);
    return;
  }
  DETCT.ldtctr = true;
  if (detector)
    define_detector(what, card2);
  else
    define_combination(what, card2);
}

void detect_reader(CardIo& io) { detini(io.what, io.sdum10); }

bool detect_holds_unit(int unit) { return unit == kUnit && DETCT.ldtctr; }

void detect_reset(int units, int billions) {
  nclast = units, mclast = billions;
  ndlast = nrdlst = 0;
  nslast = ndslst = 0;
  iovmsg = 0;
}

void detset() {
  Detct& t = DETCT;
  if (!t.ldtctr) return;
  const std::int32_t s = blnk_next_start();
  static constexpr BlnkKind kind{"Detect", "detector"};
  blnk_claim(kind, s, s + std::int64_t{NDTCHN} * t.ndtdet + 1, ADDRCM.mblnmx, ADDRCM.kdtbgn, ADDRCM.kdtlst);
  BLNKCM.nstor(ADDRCM.kdtbgn) = t.ndtdet;
  BLNKCM.nstor(ADDRCM.kdtbgn + 1) = t.ndtsco;
  for (std::int64_t k = ADDRCM.kdtbgn + 2; k <= ADDRCM.kdtlst; ++k) BLNKCM.nstor(k) = 0;
  for (int d = 1; d <= t.ndtdet; ++d) {
    bool trigger = false;
    for (int k = 1; k <= MXDTDT; ++k) trigger = trigger || t.kdtreg(k, d) < 0;
    if (!trigger) {
      DETLOC.icoinc[d] = 0;
      t.edtcut[d] = 0.0;
    }
  }
  map_region_slots();
  zero_sums();
}

void detpro() {
  write_fmt(11, "(/,/,1X,'******* \"Detect\" option:')");
  const Detct& t = DETCT;
  if (!t.ldtctr) {
    write_fmt(11, "(/,/,1X,'No detector defined')");
    return;
  }
  for (int d = 1; d <= t.ndtdet; ++d) {
    write_fmt(11,
              "(/,3X,'Detector n. ',I3,'  \"',A10,'\" , Ecutoff =',1P,E10.3,' GeV',/,3X,I5,' energy bins',E10.3,"
              "' GeV wide, from',E10.3,' to',E10.3,' GeV')",
              {d, DETCH.titdet[d].view(), t.edtcut[d], NDTCHN, t.edtbin[d], t.edtmin[d],
               t.edtmin[d] + NDTCHN * t.edtbin[d]});
    int summed[MXDTDT], trigger[MXDTDT], ns = 0, nt = 0;
    for (int k = 1; k <= MXDTDT && t.kdtreg(k, d) != 0; ++k) {
      const int r = t.kdtreg(k, d);
      if (r > 0) summed[ns++] = r;
      else trigger[nt++] = -r;
    }
    region_line(summed, ns);
    if (nt == 0) continue;
    write_fmt(11, DETLOC.icoinc[d] == -1 ? "(10X,'in anti-coincidence with')" : "(10X,'in coincidence with')");
    region_line(trigger, nt);
  }
}

void detect(int mreg, double edep, int /*ij*/) {
  if (mreg < 1 || mreg > MXDTRG) return;
  const Caslim& c = CASLIM;
  if (nclast != c.ncoinc || mclast != c.mcoinc) {
    advance();
    close_event();
    zero_sums();
    // The events in between had no deposit in any detector.
    while (event_number(c.ncoinc, c.mcoinc) > last_event()) {
      advance();
      close_event();
    }
  }
  // Each slot of the region adds the deposit once (a region listed twice
  // in a detector adds it twice), in detector and slot order.
  Detloc& s = DETLOC;
  for (int k = slot_first[mreg]; k < slot_first[mreg + 1]; ++k) {
    const int d = slot_detector[k];
    if (d > 0)
      s.accump[d] += edep;
    else
      s.accumn[-d] += edep;
  }
}

void detend() {
  if (!DETCT.ldtctr) return;
  // Every primary started is closed once: the event in progress, then those
  // after the last deposit. (A source that ends the run has started no
  // primary at its last call.)
  const Caslim& c = CASLIM;
  const std::int64_t last = std::min(event_number(c.ncoinc, c.mcoinc), event_number(c.ncase, c.mcase));
  if (last_event() <= last) close_event();
  while (last > last_event()) {
    zero_sums();
    advance();
    close_event();
  }
  // Every event is closed: the sums wait for the next one.
  zero_sums();
  if (last_event() <= last) advance();
  bool header = false;
  if (!open_unit(header)) {
    cannot_open();
    return;
  }
  if (header) write_unf_header(kUnit);
  for (int d = 1; d <= DETCT.ndtdet; ++d) write_detector(d);
  unit_close(kUnit);
}

}  // namespace zqora
