// Residual nucleus of a group collision: one outcome drawn from the
// medium's residual-nuclei block (cumulative probabilities of the residual
// nuclei, mean numbers of the emitted light charged particles).
#include <cstdint>

#include "lowneut/lowneut.h"
#include "records/blnkcm.h"
#include "records/higfis.h"
#include "records/lowneu.h"
#include "records/resnuc.h"
#include "runtime/random.h"

namespace zqora {

namespace {

// The number of particles of mean b: its integer part, plus one with the
// probability of its fraction.
int particles(double b) {
  const int n = b > 1.0 ? static_cast<int>(b) : 0;
  const double f = b - n;
  return zqrndm() < f ? n + 1 : n;
}

void add_light(int code, int n) {
  Resnuc& r = RESNUC;
  switch (code) {
    case -2: r.ievpro += n; break;
    case -3: r.ievdeu += n; break;
    case -4: r.ievtri += n; break;
    case -5: r.ievhe3 += n; break;
    case -6: r.ievalp += n; break;
    default: break;
  }
}

}  // namespace

void lnrsnc(int ig, int imat, bool& lrsncs) {
  Resnuc& r = RESNUC;
  Blnkcm& b = BLNKCM;
  r.ievneu = r.ievpro = r.ievdeu = r.ievtri = r.ievhe3 = r.ievalp = 0;
  r.ibres = r.icres = r.istres = r.ismres = r.ihyres = 0;
  HIGFIS.nfiss = 0;
  r.lfragm = r.lrnfss = false;

  const std::int64_t k = LOWNEU.klnrnc[imat];
  const std::int64_t nazrsd = b.nstor(k + 2);
  const std::int64_t kazgrp = k + 2 + 2 * nazrsd;
  const std::int64_t first = ig > 1 ? b.nstor(kazgrp + ig - 1) : 0, last = b.nstor(kazgrp + ig);
  const std::int64_t base = kazgrp + LOWNEU.nmgp;
  double xi = zqrndm();
  for (std::int64_t e = base + first + 1; e < base + last; e += 2) {
    const int index = b.nstor(e);
    const double value = b.siggtt(e + 1);
    if (index > 0) {
      if (value > xi) {
        r.ibres = b.nstor(k + 2 + 2 * index - 1);
        r.icres = b.nstor(k + 2 + 2 * index);
        xi = 1e30;
      }
    } else if (index < 0) {
      add_light(index, particles(value));
    }
  }
  r.ievaph = r.ievdeu + r.ievtri + r.ievhe3 + r.ievalp;
  lrsncs = r.ievaph > 0 || r.ibres > 0;
}

}  // namespace zqora
