// The event loop: primaries from the source, the transport of each history,
// the progress table with the generator state, the seed file, the stop file
// and the end tests of the run.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>

#include "cosmic/gcrspe.h"
#include "records/beamcm.h"
#include "records/caslim.h"
#include "records/cmrnsd.h"
#include "records/thrscm.h"
#include "records/usrbn.h"
#include "records/comput.h"
#include "records/mgddcm.h"
#include "records/mulbou.h"
#include "records/rdpstk.h"
#include "records/sourcm.h"
#include "records/sumcou.h"
#include "records/zqxstk.h"
#include "run/evtdat.h"
#include "run/history.h"
#include "run/later_stubs.h"
#include "run/mgdraw.h"
#include "run/run.h"
#include "run/user.h"
#include "scoring/usrbin.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/random.h"
#include "runtime/system.h"
#include "runtime/units.h"
#include "runtime/variates.h"

namespace zqora {

namespace {

constexpr double kBillion = 1.0e9;
constexpr int kMaxUnits = 999999999;

void increment_pair(int& units, int& billions) {
  if (units + 1 > kMaxUnits) {
    units = units - kMaxUnits;
    ++billions;
  } else {
    ++units;
  }
}

void decrement_pair(int& units, int& billions) {
  if (units - 1 < 0) {
    units = units + kMaxUnits;
    --billions;
  } else {
    --units;
  }
}

// The main output and the error log, which both carry the progress table.
constexpr int kTableUnits[] = {11, 15};

// The records of a format on the main output, then on the error log.
void write_both(std::string_view format, std::initializer_list<FItem> items = {}) {
  write_fmt(11, format, items);
  write_fmt(15, format, items);
}

// A line of one record on both, formatted once.
void write_line_both(std::string_view format, std::initializer_list<FItem> items) {
  write_fmt_units(kTableUnits, format, items);
}

// A line already made, on both.
void write_text_both(std::string_view line) {
  for (const int unit : kTableUnits) unit_write(unit, line);
}

void low_high_words(double d, std::uint32_t& w1, std::uint32_t& w2) {
  std::uint32_t w[2];
  std::memcpy(w, &d, sizeof d);
  w1 = w[0];
  w2 = w[1];
}

// The seeds line: the two counters of numbers drawn, the two spare double
// words and the four words of the seed record.
void seeds_line(int& icoun1, int& icoun2, double& spare1, double& spare2) {
  int imagic = 0, jmagic = 0;
  zqrnoc(imagic, jmagic, icoun1, icoun2);
  CMRNSD.ksseed[1] = imagic;
  CMRNSD.ksseed[2] = jmagic;
  zqnrut(spare1, spare2);
  spare1 = 0.0;
  spare2 = 0.0;
  std::uint32_t a1, a2, b1, b2;
  low_high_words(spare1, a1, a2);
  low_high_words(spare2, b1, b2);
  const auto word = [](std::int32_t v) { return static_cast<std::uint32_t>(v); };
  // The line of "(' NEXT SEEDS:',2Z8,8Z8)", each word a Z8 field.
  const std::uint32_t words[10] = {word(icoun1), word(icoun2), a1, a2, b1, b2, word(CMRNSD.ksseed[1]),
                                   word(CMRNSD.ksseed[2]), word(CMRNSD.ksseed[3]), word(CMRNSD.ksseed[4])};
  constexpr std::string_view kTitle = " NEXT SEEDS:";
  char line[kTitle.size() + 8 * 10];
  char* at = std::copy(kTitle.begin(), kTitle.end(), line);
  for (const std::uint32_t w : words) at = put_z8(at, w);
  write_text_both(std::string_view(line, sizeof line));
}

// Leading digit and power of ten of a count: a = d * 10^k + rest.
void leading_digit(double a, long long n, long long& j, long long& d) {
  const int k = static_cast<int>(std::log10(a * 1.000000000001));
  j = 1;
  for (int i = 0; i < k; ++i) j *= 10;
  d = n / j;
}

struct StopFile {
  std::string filnam;  // file to delete, empty for none
  bool lexist = false;
};

std::string first_word(std::string_view s) {
  const std::size_t b = s.find(' ');
  return std::string(s.substr(0, b));
}

// Look for the stop file of this kind of system.
void look_for_stop_file(StopFile& sf) {
  const int komput = COMPUT.komput;
  sf.filnam.clear();
  sf.lexist = false;
  if (komput == 1) {
    sf.filnam = "ZQORA$STOP";
  } else if (komput >= 5) {
    sf.filnam = first_word(ftext_trim(CHCMPT.inpfil)) + ".stop";
  }
  std::error_code ec;
  if (!sf.filnam.empty()) sf.lexist = std::filesystem::exists(sf.filnam, ec);
  if (!sf.lexist && komput >= 5) {
    // Honoured but never deleted: it stops every run in the directory.
    sf.lexist = std::filesystem::exists("rzqora.stop", ec);
    sf.filnam.clear();
  }
}

// The primary being followed: its counts as they were before it started,
// taken back when an error end cuts the run short during it.
struct Unfinished {
  bool open = false;
  double weipri = 0.0;
  double tkesum = 0.0;
};
Unfinished unfinished;

// What a run whose primaries start in no region is told, by source.
const char* start_cause() {
  if (!BEAMCM.lsourc) return "the beam starts outside the geometry";
  if (BEAMCM.isourc == 2) return "the cosmic-ray source starts its primaries outside the geometry";
  return "the source starts its primaries outside the geometry";
}

// The primaries one source call left on the stack: every one in no region
// of the geometry is a failed start (an empty stack tells nothing).
void check_start() {
  const Zqxstk& z = ZQXSTK;
  if (z.npzqxa < 1) return;
  bool outside = true;
  for (int k = 1; k <= z.npzqxa && outside; ++k) outside = std::abs(z.nrgzqx[k]) < 1;
  count_primary_start(outside, "FEEDER", start_cause());
}

// A RAY deposits nothing: the energy of the rays traced is kept apart from
// the energy balance.
void book_rays() {
  const Zqxstk& z = ZQXSTK;
  for (int k = z.npzqxa; k >= 1 && z.ilozqx[k] == 0; --k) SUMCOU.erays += z.wtzqx[k] * z.tkezqx[k];
}

std::string big_count_text(double v) {
  std::vector<std::string> f = format_fmt("(1X,F15.0,6X)", {v});
  std::string s = f.empty() ? std::string(22, ' ') : f[0];
  s.resize(22, ' ');
  s[15] = ' ';
  return s;
}

// The counters and times of the loop over the primaries that the progress
// lines, the stop file and the end of the loop share.
struct Progress {
  StopFile sf;
  bool lchkst = false;  // the stop file was looked for during this primary
  int icoun1 = 0, icoun2 = 0;
  double spare1 = 0.0, spare2 = 0.0;
  double tleft = 0.0, ancass = 0.0;
  long long ndelta = 0;
  double tdelta = 0.0, tseed = 0.0, tstop = 0.0, tdiff = 0.0;
  double anleft = 0.0, anlfta = 0.0, anappr = 0.0;
  int nappr = 0;
  bool lendcn = false;
};

void write_progress_header(Progress& g) {
  write_both("('1NUMBER OF BEAM       NUMBER OF BEAM        APPROXIMATE',' NUMBER    AVERAGE TIME USED     TIME "
             "LEFT (RESERVED   NUMBER',' OF STARS')");
  write_both("(' PARTICLES HANDLED    PARTICLES LEFT        OF BEAM ','PARTICLES     BY A BEAM PARTICLE    ',F8.1,"
             "' SECONDS      ','CREATED')",
             {CASLIM.trnlim});
  write_both("(44X,'THAT CAN STILL BE',27X,'FOR PRINTOUT)',/,44X,'HANDLED',/)");
  seeds_line(g.icoun1, g.icoun2, g.spare1, g.spare2);
}

// Progress step: a fiftieth of the request cut to one significant digit.
void progress_step(Progress& g) {
  const long long n = std::llround(std::min(g.ancass, kBillion)) / 50;
  if (n < 2) {
    g.ndelta = n;
    CASLIM.lpseed = true;
    return;
  }
  long long j = 1, d = 0;
  leading_digit(static_cast<double>(n), n, j, d);
  if (d > 9) zqstop("FEEDER-IDELTA", 1);
  g.tdelta = g.tleft / 110.0;
  g.ndelta = d * j;
}

// One call of the source (or of the beam) and the transport of what it
// put on the stack. False when the source has no more primaries: the run
// ends, and the primary not started is not counted.
bool follow_source_call(Progress& g, int& kendcn, int& ncsrun, int& mcsrun, double& ancase, double& ancsrn,
                        int& ierr) {
  Caslim& c = CASLIM;
  if (BEAMCM.lsourc) {
    int nomore = 0;
    {
      const GeometryMessagesHeld quiet;
      switch (BEAMCM.isourc) {
        case 0: source(nomore); break;
        case 1: ppsour(nomore); break;
        case 2: gcrspe(nomore); break;
        default: zqabrt("FEEDER", "UNKNOWN ISOURC OPTION");
      }
    }
    if (nomore == 1) {
      if (c.nsouit == 1) {
        decrement_pair(c.ncase, c.mcase);
        if (c.mcase < 0) zqabrt("FEEDER", "NONSENSE MCASE");
        decrement_pair(ncsrun, mcsrun);
        if (mcsrun < 0) zqabrt("FEEDER", "NONSENSE MCSRUN");
        ancase -= 1.0;
        ancsrn -= 1.0;
      }
      unfinished.open = false;
      write_free(11, {" *** RUN TERMINATION FORCED FROM SOURCE ***"});
      g.lendcn = true;
      g.tleft = 0.0;
      kendcn = 2;
      return false;
    }
  } else {
    const GeometryMessagesHeld quiet;
    zqdfsr();
    soevsv();
  }
  check_start();
  if (c.nsouit == 1) usrein();
  if (MGDDCM.lsdraw) sodraw();
  if (ZQXSTK.npzqxa >= 1 && ZQXSTK.ilozqx[ZQXSTK.npzqxa] == 0) {
    book_rays();
    kasray();
    ierr = 0;
  } else {
    kaskad(ierr);
  }
  MULBOU.lmgnmv = false;
  return true;
}

// CPU time of this primary and what the time left can still cover; true
// when a progress line is due (at the end, for the first primaries, every
// ndelta primaries, at a stop file or at a round count after tdelta).
bool progress_due(Progress& g, double ancase) {
  Caslim& c = CASLIM;
  dtimed(g.tdiff);
  c.tprmax = std::max(c.tprmax, g.tdiff);
  c.trntot += g.tdiff;
  c.tpmean = c.trntot / ancase;
  dtimel(g.tleft);
  g.anleft = g.ancass - ancase;
  g.anlfta = c.tpmean > 0.0 ? (g.tleft - c.trnlim) / c.tpmean : 1.0e14;
  if (ancase > g.ancass - 0.5 || g.tleft < c.trnlim + c.tprmax) {
    g.lendcn = true;
    return true;
  }
  g.lendcn = false;
  g.anappr = g.anlfta <= g.anleft ? g.anlfta : g.anleft;
  g.nappr = g.anappr > kBillion ? 1000000000 : static_cast<int>(std::lround(g.anappr));
  bool progress = c.lpseed || g.nappr <= 50;
  g.tseed += g.tdiff;
  g.tstop += g.tdiff;
  if (!progress && ((c.ncase == 1 && c.mcase == 0) || (g.ndelta > 0 && c.ncase % g.ndelta == 0))) progress = true;
  if (!progress && g.tstop > 300.0) {
    g.tstop = 0.0;
    g.lchkst = true;
    look_for_stop_file(g.sf);
    rnwrit(2);
    if (g.sf.lexist) progress = true;
    else g.sf.filnam.clear();
  }
  if (!progress && g.tseed >= g.tdelta) {
    const double a = std::min(ancase, kBillion);
    const long long na = std::llround(a);
    long long j = 1, d = 0;
    leading_digit(a, na, j, d);
    if (d > 9) zqabrt("FEEDER", "FEEDER-IDELTA-2");
    if (c.ncase == d * j) progress = true;
  }
  return progress;
}

// Progress line, the seeds and the seed file.
void progress_line(Progress& g, double ancase) {
  const Caslim& c = CASLIM;
  g.tseed = 0.0;
  g.tstop = 0.0;
  std::string chntst;
  if (SUMCOU.mtstar < 1) {
    chntst = format_fmt("(I10)", {SUMCOU.ntstar})[0];
  } else {
    chntst = format_fmt("(F18.0)", {SUMCOU.ntstar + kBillion * SUMCOU.mtstar})[0];
  }
  chntst.resize(17, ' ');
  if (std::max({ancase, g.anleft, g.anappr}) > 999999999.0) {
    const std::string chcase = big_count_text(ancase), chleft = big_count_text(g.anleft),
                      chappr = big_count_text(g.anappr);
    write_line_both("(3A22,2(1X,1P,E14.7,7X),0P,1X,A17)", {chcase, chleft, chappr, c.tpmean, g.tleft, chntst});
  } else {
    write_line_both("(3(1X,I10,11X),2(1X,1P,E14.7,7X),0P,1X,A17)",
                    {c.ncase, static_cast<int>(std::lround(g.anleft)), g.nappr, c.tpmean, g.tleft, chntst});
  }
  seeds_line(g.icoun1, g.icoun2, g.spare1, g.spare2);
  rnwrit(2);
  flush_all_units();
  if (c.levtdt) evtsee(g.icoun1, g.icoun2, g.spare1, g.spare2);
}

// The stop file, at most once for this primary: one that can be opened
// ends the run.
void stop_file_check(Progress& g) {
  if (!g.lchkst) {
    g.lchkst = true;
    look_for_stop_file(g.sf);
  }
  if (!g.sf.lexist) return;
  bool honoured = true;
  if (!g.sf.filnam.empty()) {
    OpenSpec opts;
    opts.status = FileStatus::Old;
    if (unit_open(1, g.sf.filnam, opts)) unit_close(1, true);
    else honoured = false;
  }
  if (honoured) {
    write_free(11, {" *** RUN TERMINATION FORCED FROM OUTSIDE ***"});
    g.lendcn = true;
    g.tleft = 0.0;
  }
}

// The end of the loop: all primaries done (1) or the time left too short
// (2). True when the loop ends.
bool loop_ends(const Progress& g, double ancase, int& kendcn) {
  if (!g.lendcn) return false;
  if (ancase >= g.ancass - 0.5) {
    kendcn = 1;
    return true;
  }
  if (CASLIM.trnlim + CASLIM.tprmax > g.tleft) {
    kendcn = 2;
    return true;
  }
  return false;
}

}  // namespace

bool feeder_take_back_unfinished() {
  if (!unfinished.open) return false;
  unfinished.open = false;
  decrement_pair(CASLIM.ncase, CASLIM.mcase);
  SUMCOU.weipri = unfinished.weipri;
  SOURCM.tkesum = unfinished.tkesum;
  return true;
}

void feeder(int& kendcn) {
  Caslim& c = CASLIM;
  Progress g;
  write_progress_header(g);

  unfinished = Unfinished{};
  reset_failed_starts();
  const bool lusevt = USRBN.lusevt;
  if (c.levtdt) evtset();
  if (lusevt) usevst();

  kendcn = 0;
  CMTIME.tcutof = 1.0e30;
  CMTIME.tstart = 0.0;
  SOURCM.tkesum = 0.0;
  ZQXSTK.nparma = 0;
  ZQXSTK.nstmax = 1;

  dtimel(g.tleft);
  g.ancass = c.ncases + kBillion * c.mcases;
  progress_step(g);
  dtimed(g.tdiff);
  int ncsrun = 0, mcsrun = 0;
  double ancsrn = 0.0, ancase = 0.0;
  int ierr = 0;

  while (ancsrn <= g.ancass - 0.5) {
    g.lchkst = false;
    increment_pair(ncsrun, mcsrun);
    increment_pair(c.ncase, c.mcase);
    c.ncoinc = c.ncase;
    c.mcoinc = c.mcase;
    RDPSTK.nprdpr = 0;
    c.nsouit = 0;
    SOURCM.lsouit = false;
    ancase = c.ncase + kBillion * c.mcase;
    ancsrn = ncsrun + kBillion * mcsrun;
    unfinished = Unfinished{true, SUMCOU.weipri, SOURCM.tkesum};

    // The source loop of one event.
    begin_history();
    bool exhausted = false;
    do {
      ++c.nsouit;
      exhausted = !follow_source_call(g, kendcn, ncsrun, mcsrun, ancase, ancsrn, ierr);
    } while (!exhausted && SOURCM.lsouit);
    if (exhausted) break;

    usreou();
    if (c.levtdt) evtprn();
    if (lusevt) usevpr();
    unfinished.open = false;
    if (ierr == 4) {
      kendcn = 3;
      break;
    }
    if (!progress_due(g, ancase)) continue;
    progress_line(g, ancase);
    stop_file_check(g);
    if (loop_ends(g, ancase, kendcn)) break;
  }

  if (kendcn != 3) rnwrit(2);
  if (c.levtdt) evtfin();
  if (failed_starts() > kFailedStartLimit) {
    const std::string line = " **** " + std::to_string(failed_starts()) +
                             " primaries started in no region of the geometry and were discarded ****";
    unit_write(11, line);
    unit_write(15, line);
  }
}

}  // namespace zqora
