/*
 * Applies one card of physics settings to the global records that hold the run's model switches
 * and limits. phycrd compares the card's SDUM with the names in a table and calls the handler
 * stored beside the matching one, which reads the six WHATs and writes straight into the records.
 * In most handlers a zero WHAT leaves its setting alone, so successive cards build on each other.
 * Some limits are capped by a threshold that the same or another card sets, which makes the order
 * of assignments, and sometimes of cards, significant.
 */
#include "input/physcard.h"

#include <algorithm>
#include <string_view>

#include "input/optcards_util.h"
#include "records/brprhv.h"
#include "records/clsccm.h"
#include "records/cmelds.h"
#include "records/cmshpr.h"
#include "records/dpdxcm.h"
#include "records/evaflg.h"
#include "records/frbkcm.h"
#include "records/fstring.h"
#include "records/genthr.h"
#include "records/parevt.h"
#include "records/part.h"
#include "records/beamcm.h"

namespace zqora {

namespace {

// Values within this distance of zero count as not given; a free-format field left empty arrives
// here as 0.0.
constexpr double kGiven = 5e-16;

using Whats = Array<double, 1, 6>;

// A switch WHAT: positive sets, negative clears, zero leaves.
void apply_switch(double x, bool& flag) {
  const int n = opt::nint(x);
  if (n > 0) flag = true;
  if (n < 0) flag = false;
}
bool value_given(double x) { return x > kGiven; }
bool reset_asked(double x) { return x < -kGiven; }

void charm_decays(const Whats& w) {
  // The sense is the reverse of apply_switch at 1: 1 clears the flag, while 2 or more and negative
  // values set it. Zero changes nothing.
  const int n = opt::nint(w[1]);
  if (n == 1) PAREVT.lchdcy = false;
  if (n >= 2 || n < 0) PAREVT.lchdcy = true;
}

void coalescence(const Whats& w) {
  apply_switch(w[1], CLSCCM.lclscn);
  // Tests the flag after the switch, so a card with WHAT(1) = 0 also sets the two values below
  // when the flag was already on. Switching off leaves both as they are.
  if (CLSCCM.lclscn) {
    CLSCCM.laclsc = true;
    CLSCCM.ndclsc = 1;
  }
}

void decays(const Whats& w) {
  // Transport codes from n(4) (below 1: 1) to n(5) (below 1: the first) in
  // steps of n(6) (0: 1).
  int first = opt::nint(w[4]);
  if (first < 1) first = 1;
  int last = opt::nint(w[5]);
  // A missing or negative last code selects the first code alone: WHAT(4) = 8 with WHAT(5) = 0
  // gives 8 to 8.
  if (last < 1) last = first;
  const opt::Range r = opt::counted(first, last, opt::nint(w[6]));
  opt::check_range(r, -6, 64, "PHYSICS", "particle code");
  const int n1 = opt::nint(w[1]);
  for (long long i = 0; i < r.count; ++i) {
    const int k = r.at(i);
    if (n1 > 0) PART.idcflg[k] = n1;
    // A negative value puts back 1, the option derive_paprop gives every transport code.
    if (n1 < 0) PART.idcflg[k] = 1;
  }
}

void dedx_terms(const Whats& w) {
  apply_switch(w[1], DPDXCM.lncddx);
  apply_switch(w[3], DPDXCM.lzl1bk);
  apply_switch(w[4], DPDXCM.lz2l2b);
  apply_switch(w[5], DPDXCM.lhmott);
}

void dpm_thresholds(const Whats& w) {
  auto& g = GENTHR;
  // The thresholds are stored before WHAT(4) and WHAT(5) are handled, because half of vqjiot and
  // half of vqjhdt cap those widths. With vqjiot = 3, a WHAT(4) of 1.8 is cut to 1.5.
  if (value_given(w[1])) g.vqjhdt = w[1];
  if (value_given(w[2])) g.vqjiot = w[2];
  if (value_given(w[3])) g.qmdiot = w[3];
  if (value_given(w[4])) {
    g.dpqmsm = std::min({w[4], 0.5 * g.vqjiot, 2.0});
    g.laasmr = true;
  } else if (reset_asked(w[4])) {
    g.dpqmsm = 0.0;
    g.laasmr = false;
  }
  if (value_given(w[5])) {
    g.zqdpsm = std::min(w[5], 0.5 * g.vqjhdt);
    g.lfdsmr = true;
  } else if (reset_asked(w[5])) {
    g.zqdpsm = 0.0;
    g.lfdsmr = false;
  }
  apply_switch(w[6], g.lvqjhp);
}

void em_dissociation(const Whats& w) {
  const int n = opt::nint(w[1]);
  if (n > 0) {
    // 1 turns all three flags off, as a negative value does; 2 turns all on, 3 leaves out ltelds,
    // 4 leaves out lpelds, and 5 or more sets leldss alone.
    CMELDS.leldss = n >= 2;
    CMELDS.lpelds = n == 2 || n == 3;
    CMELDS.ltelds = n == 2 || n == 4;
  } else if (n < 0) {
    CMELDS.leldss = CMELDS.lpelds = CMELDS.ltelds = false;
  }
}

void evaporation(const Whats& w) {
  auto& e = EVAFLG;
  const int n = opt::nint(w[1]);
  if (n > 0) {
    e.loldev = n == 1;
    // WHAT(1) = 3 + 100 Z + 10000 A: heavy fragments up to charge Z and
    // mass A (at least 4 and 7), with Fermi break-up only.
    e.lhvevp = n % 100 == 3 && FRBKCM.lfrmbk;
    if (e.lhvevp) {
      // For example 562603 leaves 3 modulo 100, then gives z = 5626 % 100 = 26 and a = 56. A part
      // that is zero keeps its present limit.
      const int z = (n / 100) % 100, a = n / 10000;
      if (z > 0) e.mxzhev = std::max(z, 4);
      if (a > 0) e.mxahev = std::max(a, 7);
    }
  } else if (n < 0) {
    e.loldev = false;
  }
  if (e.loldev) {
    // Parameter set of the older evaporation model.
    e.fdscst = 1.0;
    e.ievfss = 1;
    e.ifsbcr = 0;
    e.imssfr = 0;
    e.jmssfr = 0;
    e.ilvmod = 2;
    e.jlvmod = 1;
    e.mpmode = 0;
    e.msmode = 0;
    e.mumode = 1;
    e.mfmode = 0;
    e.mrmode = 0;
    e.ifssbr = 0;
    CMSHPR.gamfss = 0.0;
  }
}

void ion_pair_brems(const Whats& w) {
  apply_switch(w[1], BRPRHV.lhvipr);
  apply_switch(w[2], BRPRHV.lhvibr);
  apply_switch(w[3], DPDXCM.lhvnff);
}

void ion_splitting(const Whats& w) {
  auto& g = GENTHR;
  apply_switch(w[1], g.lionsp);
  if (value_given(w[2])) g.emnspi = w[2];
  if (value_given(w[3])) g.emxspi = w[3];
  const int n4 = opt::nint(w[4]), n5 = opt::nint(w[5]), n6 = opt::nint(w[6]);
  if (n4 > 0) g.iamspi = std::max(n4, 2);
  if (n5 > 0) g.iaxspi = std::max(n5, 2);
  // Unlike the other fields of this card, zero is not neutral here: each card without a positive
  // WHAT(6) resets iflspi to 0.
  g.iflspi = n6 > 0 ? n6 : 0;
}

void neutrino_channels(const Whats& w) {
  // Digits of nucdbm: quasi-elastic, resonance, deep-inelastic, charm; each
  // 0 off, 1 neutral current, 2 charged current, 3 both.
  int& word = BEAMCM.nucdbm;
  // The word is split so that a zero WHAT keeps its own digit. From 1233, WHAT(1) = -1 and WHAT(3)
  // = 5 turn the digits 3, 3, 2, 1 into 0, 3, 3, 1, stored as 1330.
  int digit[4] = {word % 10, (word / 10) % 10, (word / 100) % 10, (word / 1000) % 10};
  for (int k = 0; k < 4; ++k) {
    const int n = opt::nint(w[k + 1]);
    if (n > 0) digit[k] = std::min(n, 3);
    if (n < 0) digit[k] = 0;
  }
  word = digit[0] + 10 * digit[1] + 100 * digit[2] + 1000 * digit[3];
  apply_switch(w[6], BEAMCM.lnufin);
}

void cascade_limits(const Whats& w) {
  auto& g = GENTHR;
  auto rise = [](double x, double& v) {
    // A limit can only go up: a value below the present one has no effect, so repeated cards leave
    // the largest whatever their order.
    if (value_given(x)) v = std::max(v, x);
  };
  rise(w[1], g.viknct);
  rise(w[2], g.vikpit);
  rise(w[3], g.vikkat);
  rise(w[4], g.vikkbt);
  rise(w[5], g.vikant);
  rise(w[6], g.vikhyt);
  rise(w[6], g.vikaht);
}

void qmd_thresholds(const Whats& w) {
  auto& g = GENTHR;
  if (value_given(w[1])) g.qmmiot = w[1];
  if (value_given(w[2])) g.bmeiot = w[2];
  if (value_given(w[3])) {
    // The cap uses qmdiot, which dpm_thresholds sets from its WHAT(3); a DPMTHRES card has to come
    // first for its value to count here.
    g.rqmdmy = std::min({w[3], 0.5 * g.qmdiot, 0.2});
    g.lqqsmr = true;
  } else if (reset_asked(w[3])) {
    g.rqmdmy = 0.0;
    g.lqqsmr = false;
  }
  if (value_given(w[4])) {
    g.qmybme = std::min({w[4], 0.5 * g.qmmiot, 0.15});
    g.lqbsmr = true;
  } else if (reset_asked(w[4])) {
    g.qmybme = 0.0;
    g.lqbsmr = false;
  }
  if (value_given(w[5]))
    g.zqxiom = std::min(w[5], 0.05);
  else if (reset_asked(w[5]))
    g.zqxiom = 0.0;
  if (value_given(w[6])) {
    g.rqmbme = std::min(w[6], 0.025);
    g.lqbsmr = true;
  } else if (reset_asked(w[6])) {
    g.rqmbme = 0.0;
    // lqbsmr serves both qmybme and rqmbme, so clearing rqmbme leaves it on while qmybme is still
    // above zero.
    g.lqbsmr = g.qmybme > kGiven;
  }
}

void resonance_to_dpm(const Whats& w) {
  auto& g = GENTHR;
  // Settled first because a quarter of phaswt caps both widths below; after a reset to 5.0 that
  // cap is 1.25.
  if (value_given(w[1]))
    g.phaswt = w[1];
  else if (reset_asked(w[1]))
    g.phaswt = 5.0;
  if (value_given(w[2])) {
    g.phasmr = std::min(w[2], 0.25 * g.phaswt);
    g.lhasmr = true;
  } else if (reset_asked(w[2])) {
    g.phasmr = 0.0;
    g.lhasmr = false;
  }
  if (value_given(w[3])) {
    g.phnsmr = std::min(w[3], 0.25 * g.phaswt);
    g.lhnsmr = true;
  } else if (reset_asked(w[3])) {
    g.phnsmr = 0.0;
    g.lhnsmr = false;
  }
}

// Lets a name stand in the table as a known option whose card changes no setting.
void no_effect(const Whats&) {}

struct Option {
  const char* sdum;
  void (*apply)(const Whats&);
};

constexpr Option options[] = {
    {"CHARMDEC", charm_decays},    {"COALESCE", coalescence},     {"DECAYS", decays},
    {"DEDX-SET", dedx_terms},      {"DPMTHRES", dpm_thresholds},  {"EM-DISSO", em_dissociation},
    {"EVAPORAT", evaporation},     {"IONBRPAI", ion_pair_brems},  {"IONSPLIT", ion_splitting},
    {"LIMITS", no_effect},         {"NEUTRINO", neutrino_channels}, {"VIKTHRES", cascade_limits},
    {"QMDTHRES", qmd_thresholds},  {"RESTODPM", resonance_to_dpm}, {"RQMDFLAG", no_effect},
};

}  // namespace

void phycrd(CardIo& io) {
  // An SDUM that names no option is ignored without a message.
  for (const Option& o : options)
    if (ftext_equal(io.sdum(), o.sdum)) {
      o.apply(io.what);
      return;
    }
}

}  // namespace zqora
