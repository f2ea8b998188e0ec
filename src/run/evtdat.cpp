// Event-by-event output. Every event is written as increments: the module
// keeps the energy balance, the primary weight and energy and a copy of
// every per-region SCORE accumulator as they stood after the last event
// written, the copies in the work area so that an event costs one pass
// over the distributions and allocates nothing.
#include "run/evtdat.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "input/optcards_util.h"
#include "records/beamcm.h"
#include "records/blnkcm.h"
#include "records/caslim.h"
#include "records/cmrnsd.h"
#include "records/ctitle.h"
#include "records/paprop.h"
#include "records/rdcycm.h"
#include "records/sourcm.h"
#include "records/sumcou.h"
#include "records/zqxmat.h"
#include "run/run.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/numerics.h"
#include "runtime/units.h"
#include "scoring/detect.h"

namespace zqora {

namespace {

constexpr int kMainOutput = 11;
constexpr std::int32_t kSeedsMark = -246811958;  // bit pattern of the single-precision -1.0e30

struct EventOutput {
  int idtout = 0;             // signed unit of the card (11 for the main output)
  int lout = 0;               // unit written
  std::string filedt;         // file name of the card
  bool lopen = false;         // the module opened the unit and closes it
  int nsco = 0;               // SCORE distributions written
  std::int64_t iscmem[5] = {0, 0, 0, 0, 0};  // double index before the copy of distribution i
  double enprim = 0.0;        // energy of one beam primary
  double weipr0 = 0.0, tkesu0 = 0.0, enepre = 0.0;
  Array2<double, 1, 11, 1, 2> edppre{};
  std::vector<float> gains;   // one distribution's gains, reused every event
  RecordWriter rec;           // the record being built; keeps its buffer between events
};
EventOutput E;

bool unformatted() { return E.idtout < 0; }

RecordWriter& fresh_record() {
  E.rec.clear();
  return E.rec;
}

int score_count() {
  int n = 0;
  for (int i = 1; i <= 4; ++i)
    if (PAPROP.iscore[i] > 0) n = i;
  return n;
}

double beam_primary_energy() {
  const int ij = BEAMCM.ijbeam;
  if (ij < -6 || ij > 64) return 0.0;
  const double m = PAPROP.am[ij];
  return kinetic_from_momentum(BEAMCM.pbeam, m) + PAPROP.amdisc[ij];
}

// The saved copies of the per-region distributions, after kblnkl.
void reserve_copies() {
  Addrcm& a = ADDRCM;
  const std::int64_t nregs = ZQXMAT.nregs;
  const std::int64_t k = a.kblnkl / 2;
  const std::int64_t n = E.nsco * nregs;
  if (k + 1 >= a.mblnmx / 2 - n - 3) {
    write_fmt(kMainOutput,
              "(/,' **** Insufficient dynamic allocation for Event-data',I7,' cells available when',I7,"
              "' requested ****',/,' **** Zqora stopped in evtdat: increase the blank',' common',' dimension ****')",
              {static_cast<long long>(a.mblnmx) - a.kblnkl - 1, static_cast<long long>(2 * n + 6)});
    zqstop_error();
  }
  for (int i = 1; i <= E.nsco; ++i) E.iscmem[i] = k + 2 + (i - 1) * nregs;
  for (std::int64_t j = k + 3; j <= k + 2 + n; ++j) BLNKCM.gmstor(j) = 0.0;
  a.kblnkl = static_cast<std::int32_t>(2 * (k + 2 + n) + 2);
  E.gains.assign(static_cast<std::size_t>(nregs), 0.0f);
}

// The next unit after `from` that nothing holds; when none is left up to
// unit 99 the run stops, naming the first unit tried.
int next_free_unit(int from, int first) {
  int next = from + 1;
  while (next <= kMaxUnit && (unit_is_open(next) || detect_holds_unit(next))) ++next;
  if (next <= kMaxUnit) return next;
  const std::string line =
      " *** EVENTDAT: no unit from " + std::to_string(first) + " to " + std::to_string(kMaxUnit) + " could be opened ***";
  unit_write(kMainOutput, line);
  unit_write(15, line);
  zqstop_error();
}

// Opens the unit, sequential and new; a failed open is retried on the next
// free unit, up to unit 99. Without a file name of the card each unit is
// tried with its own default file, so the files a previous run left are
// passed over; a name that exists can never be opened new.
void open_unit() {
  OpenSpec opts;
  opts.status = FileStatus::New;
  opts.form = unformatted() ? FileForm::Unformatted : FileForm::Formatted;
  const int first = E.lout;
  while (!unit_open(E.lout, E.filedt.empty() ? "fort." + std::to_string(E.lout) : E.filedt, opts)) {
    const int next = next_free_unit(E.lout, first);
    write_fmt(kMainOutput,
              "(/,5X,'***** I/O unit ',I4,' cannot be opened to write',' formatted (unformatted) event-data  *****',/,"
              "5X,'***** because of an unrecognized error, try with ',' unit ',I4,' *****')",
              {E.lout, next});
    E.lout = next;
  }
}

void choose_unit() {
  if (E.idtout == 0 || E.idtout == kMainOutput) {
    E.idtout = E.lout = kMainOutput;
    E.lopen = false;
    return;
  }
  E.lout = std::abs(E.idtout);
  // The histograms of the detectors rewrite the file of unit 17 at the end
  // of the run, the rays of a RAY beam write their records on unit 10, and
  // a file already open in the other form (the geometry listing for
  // unformatted data) or for reading only (a file of the user's, such as
  // one an OPEN card opened "READONLY") cannot carry them: the event data go
  // to the next free unit.
  const std::optional<UnitInfo> open = unit_inquire(E.lout);
  const FileForm form = unformatted() ? FileForm::Unformatted : FileForm::Formatted;
  const char* other = detect_holds_unit(E.lout)                        ? "DETECT results"
                      : E.lout == kRayRecordUnit && BEAMCM.ijbeam == 0 ? "RAY records"
                      : open && open->readonly                         ? "file open for reading only"
                      : open && open->form != form                     ? "file of the other form"
                                                                       : nullptr;
  if (other != nullptr) {
    const int next = next_free_unit(E.lout, E.lout);
    write_fmt(kMainOutput, "(/,1X,'*** EVENTDAT: unit ',I4,' takes the ',A,', event data written on unit ',I4,' ***')",
              {E.lout, other, next});
    E.lout = next;
  }
  E.lopen = !unit_is_open(E.lout);
  if (E.lopen) open_unit();
}

void write_header() {
  const int nregs = ZQXMAT.nregs;
  if (unformatted()) {
    RecordWriter w;
    w.chars(CTITLE.runtit.view(), 80).chars(CTITLE.runtim.view(), 32).i4(nregs).i4(E.nsco);
    for (int i = 1; i <= E.nsco; ++i) w.i4(PAPROP.iscore[i]);
    w.write(E.lout);
    return;
  }
  write_free(E.lout, {" **** Event-Data ****"});
  if (E.lopen) {
    write_free(E.lout, {CTITLE.runtit.trimmed()});
    write_free(E.lout, {CTITLE.runtim.trimmed()});
  }
  write_free(E.lout, {"  No. of regions.", nregs, "  No. of distr. scored", E.nsco});
}

// A line (or record) of single-precision values.
void write_reals(const float* v, int n) {
  if (unformatted()) {
    RecordWriter& w = fresh_record();
    for (int i = 0; i < n; ++i) w.r4(v[i]);
    w.write(E.lout);
    return;
  }
  std::vector<FItem> items;
  items.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) items.emplace_back(v[i]);
  write_free(E.lout, items);
}

void write_event_head(float w, float e) {
  if (unformatted()) {
    RecordWriter& r = fresh_record();
    r.i4(CASLIM.ncase).r4(w).r4(e);
    r.write(E.lout);
    return;
  }
  write_free(E.lout, {});
  write_free(E.lout, {"  Event #", CASLIM.ncase});
  write_free(E.lout, {"  Primary Weight", w, "  Primary Energy", e, " GeV"});
  write_free(E.lout, {"      Contributions to the energy deposition ", "     (GeV not normalized to the weight):"});
}

// The energy balance gained during the event, with the unaccounted energy:
// the event's primary energy less what contributions 1-9 of both columns
// gained, so that prompt radiation counts in a run that also decays its
// radioactive products, as it does in the run summary's missing energy.
void write_balance(double e) {
  const Sumcou& s = SUMCOU;
  double h = 0.0;
  for (int c = 1; c <= 2; ++c)
    for (int j = 1; j <= 9; ++j) h += s.edpsco(j, c);
  const double g = h - E.enepre;
  E.enepre = h;
  float v[12];
  for (int j = 1; j <= 11; ++j) v[j - 1] = real4(s.edpsco(j, 1) - E.edppre(j, 1));
  v[11] = real4(e - g);
  write_reals(v, 12);
  if (RDCYCM.ldordc) {
    for (int j = 1; j <= 11; ++j) v[j - 1] = real4(s.edpsco(j, 2) - E.edppre(j, 2));
    write_reals(v, 11);
  }
  E.edppre = s.edpsco;
}

void write_distributions() {
  const int nregs = ZQXMAT.nregs;
  for (int i = 1; i <= E.nsco; ++i) {
    const std::int64_t base = E.iscmem[i];
    for (int r = 1; r <= nregs; ++r) {
      double& saved = BLNKCM.gmstor(base + r);
      const double now = score_accumulated(i, r);
      E.gains[static_cast<std::size_t>(r - 1)] = real4(now - saved);
      saved = now;
    }
    if (unformatted()) {
      RecordWriter& w = fresh_record();
      w.i4(i).i4(PAPROP.iscore[i]);
      w.write(E.lout);
    } else {
      write_free(E.lout, {"     Generalized scoring distribution #", PAPROP.iscore[i]});
      write_free(E.lout, {"     from first to last region:"});
    }
    write_reals(E.gains.data(), nregs);
  }
}

std::uint32_t word_of(double d, int half) {
  std::uint32_t w[2];
  std::memcpy(w, &d, sizeof d);
  return w[half];
}

}  // namespace

void evtdat(const Array<double, 1, 6>& what, const FString<10>& sdum) {
  E.idtout = opt::nint(what[1]);
  const int unit = std::abs(E.idtout);
  // The seed files, the input and the run's own listings cannot take the
  // event data (the main output only in its formatted form).
  const bool reserved = unit == 1 || unit == 2 || unit == 5 || unit == 9 || (unit >= 12 && unit <= 16) ||
                        E.idtout == -kMainOutput;
  if (unit > kMaxUnit || reserved)
    opt::refuse("EVENTDAT", "unit " + std::to_string(E.idtout) + " cannot take the event data");
  E.filedt = std::string(sdum.trimmed());
  CASLIM.levtdt = true;
}

void evtset() {
  E.weipr0 = E.tkesu0 = E.enepre = 0.0;
  E.edppre.fill(0.0);
  E.enprim = beam_primary_energy();
  E.nsco = score_count();
  reserve_copies();
  choose_unit();
  write_header();
}

void evtprn() {
  const double w = SUMCOU.weipri - E.weipr0;
  const double e = SOURCM.lussrc ? SOURCM.tkesum - E.tkesu0 : w * E.enprim;
  write_event_head(real4(w), real4(e));
  write_balance(e);
  write_distributions();
  E.weipr0 = SUMCOU.weipri;
  E.tkesu0 = SOURCM.tkesum;
}

void evtsee(int iseed1, int iseed2, double seed1, double seed2) {
  const double s1 = CMRNSD.sseed[1], s2 = CMRNSD.sseed[2];
  if (unformatted()) {
    RecordWriter w;
    w.i4(CASLIM.ncase).i4(kSeedsMark).i4(kSeedsMark);
    w.write(E.lout);
    w.clear();
    w.i4(iseed1).i4(iseed2).r8(seed1).r8(seed2).r8(s1).r8(s2);
    w.write(E.lout);
    return;
  }
  if (E.lout == kMainOutput) return;
  write_free(E.lout, {"  Seeds after event #", CASLIM.ncase});
  const auto u = [](std::int32_t v) { return static_cast<unsigned>(static_cast<std::uint32_t>(v)); };
  write_fmt(E.lout, "(1X,'***',2Z8,8Z8,'***')",
            {u(iseed1), u(iseed2), unsigned(word_of(seed1, 0)), unsigned(word_of(seed1, 1)),
             unsigned(word_of(seed2, 0)), unsigned(word_of(seed2, 1)), unsigned(word_of(s1, 0)),
             unsigned(word_of(s1, 1)), unsigned(word_of(s2, 0)), unsigned(word_of(s2, 1))});
}

void evtfin() {
  if (E.lopen) unit_close(E.lout);
  E.lopen = false;
}

int event_data_unit() {
  if (!CASLIM.levtdt || E.lout < 1 || E.lout == kMainOutput || !unit_is_open(E.lout)) return -1;
  return E.lout;
}

void evtdat_reset() { E = EventOutput{}; }

}  // namespace zqora
