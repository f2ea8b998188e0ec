#include "input/decaycards.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "input/driver_cards.h"
#include "input/optcards_util.h"
#include "records/cdwrcm.h"
#include "records/fstring.h"
#include "records/prvsdc.h"
#include "records/rdcycm.h"
#include "records/usrbn.h"
#include "records/usrbx.h"
#include "records/usrsnc.h"
#include "records/usrtc.h"
#include "records/usryl.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/units.h"

namespace zqora {

namespace {

// Biasing switches of one particle group: (kind, phase).
using PhaseSwitches = Array2<bool, 1, 3, 1, 2>;

bool lfrdsc = true;  // the next DCYSCORE card is the first of the run

// Keyword positions of the estimator readers.
constexpr int kUsrbin = 42, kUsrbdx = 43, kUsrtrack = 44, kUsryield = 31, kResnucle = 69;

// A table of the decay record is full: the message on units 11 and 15 and
// the stop with its text.
[[noreturn]] void table_full(const char* what, int limit, int count, const char* stop_text) {
  for (int unit : {11, 15}) {
    unit_write(unit, "");
    write_fmt(unit, "(A,I6,' exceeded',I6,' ****')", {what, limit, count});
    unit_write(unit, " **** Execution terminated ****");
  }
  zqstop_error(stop_text);
}

// Whether a cooling time t stands already in the list as T: closer than
// 1e-10 times the larger of |t| and 1e-5. Values of opposite sign are
// compared without forming their difference, which could overflow.
bool same_time(double t, double T) {
  const double tol = 1e-10 * std::max(std::fabs(t), 1e-5);
  if ((t >= 0.0) == (T >= 0.0)) return std::fabs(t - T) < tol;
  return std::fabs(t) < tol && std::fabs(T) < tol && std::fabs(t) + std::fabs(T) < tol;
}

// The digit d of RADDECAY WHAT(4) for the pair (k, prompt), (k, decay):
// 1 prompt only, 2 decay only, 3 both, anything else leaves the pair.
void set_phases(PhaseSwitches& s, int k, int d) {
  if (d < 1 || d > 3) return;
  s(k, 1) = d != 2;
  s(k, 2) = d != 1;
}

}  // namespace

void rdycrd(CardIo& io) {
  const auto& w = io.what;
  auto& r = RDCYCM;
  const int n1 = opt::nint(w[1]);
  if (n1 < 0) r.ldordc = false;
  if (n1 > 0) {
    r.ldordc = true;
    r.lardcy = n1 > 1;
    r.lismpt = n1 == 1;
  }
  const int n2 = opt::nint(w[2]);
  if (n2 < 0) r.lismpt = false;
  if (n2 > 0) r.lismpt = true;

  // Number of samplings of each decay: 1 for semi-analogue decays, 3 for
  // the evolution at the cooling times, 0 without decay.
  const int n3 = opt::nint(w[3]);
  if (n3 > 0)
    r.nrpdcy = n3;
  else if (n3 < 0 || r.nrpdcy < 1)
    r.nrpdcy = !r.ldordc ? 0 : (r.lardcy ? 1 : 3);

  // Biasing switches: nine digits, hundred-millions first, for hadrons and
  // muons, electromagnetic particles and low-energy neutrons (kinds 1..3).
  const int n4 = opt::nint(w[4]);
  auto& p = PRVSDC;
  if (n4 > 0) {
    PhaseSwitches* group[3] = {&p.lpvdhm, &p.lpvdem, &p.lpvdne};
    int div = 100000000;
    for (int i = 0; i < 9; ++i, div /= 10) set_phases(*group[i / 3], i % 3 + 1, (n4 / div) % 10);
  } else if (n4 < 0) {
    const Prvsdc load;
    p.lpvdhm = load.lpvdhm;
    p.lpvdem = load.lpvdem;
    p.lpvdne = load.lpvdne;
  }

  // Threshold multipliers: v = 100000 x (10 x decay) + 10 x prompt.
  const double v = w[5];
  if (std::fabs(v) >= 0.5) {
    const double i = std::trunc(v / 100000.0);
    double decay = i / 10.0;
    double prompt = (v - 100000.0 * i) / 10.0;
    auto limit = [](double x) { return x < 1.0 ? 1.0 : (x > 9999.0 ? 1e30 : x); };
    p.emctml[1] = limit(prompt);
    p.emctml[2] = limit(decay);
  }
}

void irpcrd(CardIo& io) {
  const auto& w = io.what;
  auto& r = RDCYCM;
  for (int k = 1; k <= 5; k += 2) {
    const double t = w[k], b = w[k + 1];
    if (t > 1e-30) {
      if (r.nirrdt == 0) {
        r.tirrdt[0] = 0.0;
        r.cirrdt[0] = 0.0;
      }
      if (r.nirrdt + 1 > MXIRRD)
        table_full(" **** Maximum number of irradiation intervals ", MXIRRD, r.nirrdt + 1, " STOP: NIRRDT > MXIRRD");
      const int n = ++r.nirrdt;
      r.tirrdt[n] = opt::capped_sum(r.tirrdt[n - 1], t);
      r.birrdt[n] = std::max(b, 0.0);
      r.cirrdt[n] = opt::capped_sum(opt::capped_product(r.tirrdt[n] - r.tirrdt[n - 1], r.birrdt[n]), r.cirrdt[n - 1]);
    } else if (t < -1e-30 && r.nirrdt > 0) {
      const int n = r.nirrdt--;
      r.birrdt[n] = 0.0;
      r.cirrdt[n] = 0.0;
      r.tirrdt[n] = 0.0;
    }
  }
}

void dctcrd(CardIo& io) {
  const auto& w = io.what;
  auto& r = RDCYCM;
  for (int k = 1; k <= 6; ++k) {
    const double t = w[k];
    bool known = false;
    for (int i = 1; i <= r.ntrdcy && !known; ++i)
      known = same_time(t, r.tirdcy[i]);
    if (known) continue;
    if (r.ntrdcy + 1 > MXTRDC)
      table_full(" **** Maximum number of decay times ", MXTRDC, r.ntrdcy + 1, " STOP: NTRDCY > MXTRDC");
    r.tirdcy[++r.ntrdcy] = t;
  }
}

void dsccrd(CardIo& io) {
  if (lfrdsc) {
    lfrdsc = false;
    call_estimator_initialisation(io, {kUsrbin, kUsrbdx, kUsrtrack, kUsryield, kResnucle});
  }
  auto& w = io.what;
  if (opt::nint(w[1]) < -1) w[1] = -1.0;
  const opt::Range r = opt::what_range(w, 4, 1);
  const int index = opt::nint(w[1]);
  const std::string_view s = io.sdum();
  auto apply = [&](auto& table, int cap, const char* kind) {
    opt::check_range(r, cap, "DCYSCORE", std::string(kind) + " estimator");
    for (long long i = 0; i < r.count; ++i) table[r.at(i)] = index;
  };
  if (ftext_equal(s, "USRBIN") || ftext_equal(s, "EVENTBIN"))
    apply(USRBN.kdcyub, 400, "USRBIN");
  else if (ftext_equal(s, "USRBDX"))
    apply(USRBX.kdcyux, 1100, "USRBDX");
  else if (ftext_equal(s, "USRTRACK") || ftext_equal(s, "USRCOLL"))
    apply(USRTC.kdcyut, 2500, "USRTRACK/USRCOLL");
  else if (ftext_equal(s, "USRYIELD"))
    apply(USRYL.kdcyuy, 1000, "USRYIELD");
  else if (ftext_equal(s, "RESNUCLE"))
    apply(USRSNC.kdcyur, 400, "RESNUCLE");
}

void check_cooling_time_indices() {
  const int n = RDCYCM.ntrdcy;
  auto check = [n](const auto& table, const char* kind) {
    for (long j = table.lo; j <= table.hi; ++j)
      if (table[j] > n) {
        const std::string why = "cooling-time index " + std::to_string(table[j]) + " of " + kind + " estimator " +
                                std::to_string(j) + " exceeds the number of cooling times " + std::to_string(n);
        opt::refuse("DCYSCORE", why);
      }
  };
  check(USRBN.kdcyub, "USRBIN/EVENTBIN");
  check(USRBX.kdcyux, "USRBDX");
  check(USRTC.kdcyut, "USRTRACK/USRCOLL");
  check(USRYL.kdcyuy, "USRYIELD");
  check(USRSNC.kdcyur, "RESNUCLE");
}

void call_estimator_initialisation(const CardIo& io, std::initializer_list<int> positions) {
  for (int isw : positions) {
    CardReader reader = card_reader(isw);
    if (reader == nullptr || reader == not_supported_card) continue;
    CardIo ini;
    ini.keyword = CDWRCH.contcd[isw];
    ini.isw = isw;
    ini.what = io.what;
    ini.sdum10 = "INI-ONLY  ";
    ini.luinpt = io.luinpt;
    reader(ini);
  }
}

void dsccrd_reset_for_tests() { lfrdsc = true; }

}  // namespace zqora
