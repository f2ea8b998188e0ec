#include "input/scorecards.h"

#include <cmath>
#include <string>

#include "input/decaycards.h"
#include "input/opencard.h"
#include "input/optcards_util.h"
#include "records/fstring.h"
#include "records/mgddcm.h"
#include "records/quemgd.h"
#include "records/scexfl.h"
#include "records/usrbn.h"
#include "records/usrbx.h"
#include "records/usrtc.h"
#include "records/usryl.h"
#include "records/zqgsco.h"
#include "records/paprop.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/units.h"

namespace zqora {

namespace {

int niscor = 0;      // entries of the score table filled by SCORE cards
bool lfrdsc = true;  // the next AUXSCORE card is the first of the run

constexpr double kGiven = 5e-16;
constexpr int kUsrbin = 42, kUsrbdx = 43, kUsrtrack = 44, kUsryield = 31;  // keyword positions

// The three switches of one USERWEIG group from its value n: negative clears
// all three; 1 or 2 the first variant, 3 or more the second; even n the hook.
void weighting_group(int n, bool& before, bool& after, bool& hook) {
  if (n < 0) {
    before = after = hook = false;
  } else if (n > 0) {
    hook = n % 2 == 0;
    before = n <= 2;
    after = n >= 3;
  }
}

// Generalised particles that cannot serve as AUXSCORE filters.
bool not_a_filter(int code) {
  return code == 208 || code == 211 || (code >= 219 && code <= 222) || (code >= 228 && code <= 243);
}

}  // namespace

void scrcrd(CardIo& io) {
  auto& t = PAPROP.iscore;
  if (niscor == 0)
    for (int k = 1; k <= 4; ++k) t[k] = 0;
  for (int k = 1; k <= 6 && niscor < 12; ++k) {
    int v = opt::nint(io.what[k]);
    if (v == 219 || v == 221) PAPROP.lsclwf = true;
    if (v == 242) ZQGSCO.lntchr = true;
    if (v == 222) PAPROP.lscnbl = true;
    if (v < -6 || (v >= 65 && v <= 200) || (v >= 231 && v <= 241) || v > 242) v = 0;
    // A zero entry is taken by the next value.
    t[niscor + 1] = v;
    if (v != 0) ++niscor;
  }
}

void uwgcrd(CardIo& io) {
  const auto& w = io.what;
  weighting_group(opt::nint(w[3]), ZQGSCO.lufzqo, ZQGSCO.lufflo, ZQGSCO.luffld);
  const int n5 = opt::nint(w[5]);
  if (n5 > 0) SCEXFL.lufrnc = true;
  if (n5 < 0) SCEXFL.lufrnc = false;
  weighting_group(opt::nint(w[6]), SCEXFL.lufden, SCEXFL.lufdeo, SCEXFL.lufded);
}

void auxcrd(CardIo& io) {
  if (lfrdsc) {
    lfrdsc = false;
    call_estimator_initialisation(io, {kUsrbin, kUsrbdx, kUsrtrack, kUsryield});
  }
  auto& w = io.what;
  int kind = opt::nint(w[1]);
  if (kind < 1 || kind > 5) {
    kind = 2;
    w[1] = 2.0;
  }
  int filter = opt::nint(w[2]);
  if (filter >= -99 && filter <= -7) {
    filter = 0;
    w[2] = 0.0;
  }
  if (not_a_filter(filter)) {
    unit_write(11, "");
    write_fmt(11, "(1X,'!!!!! Generalized particle n. ',I5,'(',A8,') ',A)",
              {filter, CHPPRP.gnname[filter - 200].view(), "cannot be used with the AUXSCORE card, ignored !!!!!"});
    unit_write(11, "");
    filter = 0;
    w[2] = 0.0;
  }
  const opt::Range r = opt::what_range(w, 4, 1);
  auto apply = [&](auto& filters, auto& names, int cap, const char* kindname) {
    opt::check_range(r, cap, "AUXSCORE", std::string(kindname) + " estimator");
    for (long long i = 0; i < r.count; ++i) {
      filters[r.at(i)] = filter;
      names[r.at(i)] = io.sdum10;
    }
  };
  switch (kind) {
    case 1: apply(USRBX.jdusbx, USXCH.dequsx, 1100, "USRBDX"); break;
    case 2: apply(USRBN.jdusbn, USRCH.dequsb, 400, "USRBIN"); break;
    case 3: apply(USRTC.jdustc, USTCH.dequtc, 2500, "USRTRACK"); break;
    case 4: apply(USRTC.jdustc, USTCH.dequtc, 2500, "USRCOLL"); break;
    default: apply(USRYL.jdusyl, USYCH.dequyl, 1000, "USRYIELD"); break;
  }
}

void dmpcrd(CardIo& io) {
  const auto& w = io.what;
  if (io.sdum10 == "UDQUENCH") {
    // Birks coefficients of the quenched deposits, in pairs.
    auto& q = QUEMGD;
    for (int k = 1; k <= 5; k += 2) {
      if (!(std::fabs(w[k]) > kGiven || std::fabs(w[k + 1]) > kGiven)) continue;
      q.lqemgd = true;
      if (q.nqemgd >= MXQEMG) {
        const std::string text =
            std::string(" ") + " *** Maximum number of quenching options for" + " Mgdraw exceeded. Last ignored ***";
        opt::write_main_and_log({"", text, ""});
        continue;
      }
      ++q.nqemgd;
      q.brkmg1[q.nqemgd] = opt::capped_product(w[k], 1000.0);
      q.brkmg2[q.nqemgd] = opt::capped_product(w[k + 1], 1e6);
    }
    return;
  }

  if (std::abs(opt::nint(w[1])) < 100) {
    opt::write_main_and_log({" *** Old dump file obsolete and no longer implemented ***"});
    zqstop_error();
  }
  auto& d = MGDDCM;
  const int n4 = opt::nint(w[4]);
  if (n4 > 0) d.ludraw = true;
  if (n4 < 0) d.ludraw = false;
  if (w[1] <= -100.0 || w[2] < 0.0) {
    d.lsdraw = d.lddraw = d.ledraw = d.ludraw = false;
  } else {
    // Records dumped: source, trajectories, deposits.
    const int n3 = opt::nint(w[3]);
    static constexpr bool pick[8][3] = {{true, true, true},  {true, false, false}, {false, true, false},
                                        {false, false, true}, {true, true, false},  {true, false, true},
                                        {false, true, true},  {false, false, false}};
    const int c = n3 <= 0 ? 0 : (n3 >= 7 ? 7 : n3);
    d.lsdraw = pick[c][0];
    d.lddraw = pick[c][1];
    d.ledraw = pick[c][2];
  }
  if (w[2] > 0.0) {
    // The dump is a new file of its own: a unit the run itself writes or
    // reads would lose either the dump or the run's own file.
    const int unit = opt::nint(w[2]);
    if (reserved_unit(unit)) opt::refuse("USERDUMP", "unit " + std::to_string(unit) + " cannot take the dump");
    d.iodraw = unit;
  }
  if (io.sdum10.len_trim() > 0) CHMGDD.cfdraw = io.sdum10;
}

void scorecards_reset_for_tests() {
  niscor = 0;
  lfrdsc = true;
}

}  // namespace zqora
