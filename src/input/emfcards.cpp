/*
 * Stores the options of the electromagnetic shower and the step control in the records: run-wide
 * for EMF, by region for EMFRAY, by material for EMFFLUO and ZQORAFIX. EMFFIX instead appends
 * (step, material) entries to a list, and its counter imdfx lives on between cards, so successive
 * cards extend the list.
 */
#include "input/emfcards.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "input/optcards_util.h"
#include "records/emfmat.h"
#include "records/emfrgn.h"
#include "records/emfswt.h"
#include "records/fstring.h"
#include "records/mulhd.h"
#include "records/zqxmat.h"
#include "runtime/units.h"

namespace zqora {

namespace {

constexpr double kGiven = 5e-16;
constexpr double kElectronMass = 0.00051099906;  // GeV
constexpr int kFluoBit = 1 << 30;               // fluorescence part of mulflg
constexpr double kSqrt15 = 1.2247448713915887;  // step-control parameter at load

int imdfx = 0;  // EMFFIX entries filled so far

bool sdum_is(const CardIo& io, std::string_view word) { return ftext_equal(io.sdum(), word); }

}  // namespace

void emfcrd(CardIo& io) {
  const auto& w = io.what;
  auto& s = EMFSWT;
  // Any SDUM other than EMF-OFF switches the showers on, even after an earlier EMF-OFF card.
  s.lemfon = !sdum_is(io, "EMF-OFF");
  const int n1 = opt::nint(w[1]);
  s.lemfph = n1 == 1 || n1 == 3;
  s.lemfeh = n1 == 2 || n1 == 3;
  double e = 0.0;
  if (w[2] > 0.0) {
    s.emfpth = w[2];
    e = w[2] + kElectronMass;
  } else {
    s.emfpth = 0.0;
  }
  // Without WHAT(3) the threshold follows from WHAT(2) plus the electron mass: 0.001 gives
  // 0.00151099906. With neither given, both thresholds are zero.
  s.emfeth = w[3] > 0.0 ? w[3] : e;
  // Only a message: the values stored above stay in force.
  if (n1 > 0 || w[4] > 1e-30 || w[5] > 1e-30 || w[6] > 1e-30) {
    const char* text = " !!!! Old (ZQORA87-92) style photo/electrohadro production no longer working !!!!";
    for (int unit : {11, 15}) {
      unit_write(unit, "");
      unit_write(unit, "");
      unit_write(unit, text);
      unit_write(unit, "");
      unit_write(unit, "");
    }
  }
}

void erycrd(CardIo& io) {
  auto& w = io.what;
  const opt::Range r = opt::what_range_kept(w, 2, 2);
  // Codes above 6 act as -1, which stores 0; this also keeps the index into the table below in
  // range.
  if (opt::nint(w[1]) > 6) w[1] = -1.0;
  const int n1 = opt::nint(w[1]);
  if (n1 == 0) return;
  // Option code: Rayleigh on when positive, binding by S(q,Z) when |c| <= 2
  // and c is not 0, Doppler broadening by Pz(q,Z) when |c| = 2.
  static constexpr int code[7] = {0, 1, 3, -1, 2, 3, -2};
  // WHAT(1) = 2 gives 3, Rayleigh without binding; 6 gives -2, binding and Doppler broadening
  // without Rayleigh.
  const int c = n1 > 0 ? code[n1] : 0;
  opt::check_range(r, MXXRGN, "EMFRAY", "region");
  for (long long i = 0; i < r.count; ++i) EMFRGN.iraylr[r.at(i)] = c;
}

void eflcrd(CardIo& io) {
  const auto& w = io.what;
  const opt::Range r = opt::what_range_kept(w, 2, 3);
  const int n1 = opt::nint(w[1]);
  if (n1 == 0) return;
  opt::check_range(r, 710, "EMFFLUO", "material");
  for (long long i = 0; i < r.count; ++i) {
    int& flag = ZQXMAT.mulflg[r.at(i)];
    // f is 1 when the bit is already set, so setting it twice adds nothing and clearing it twice
    // subtracts nothing; the other bits of the flag survive.
    const int f = std::min(flag / kFluoBit, 1);
    if (n1 > 0) flag += (1 - f) * kFluoBit;
    if (n1 < 0) flag -= f * kFluoBit;
  }
}

void efxcrd(CardIo& io) {
  const auto& w = io.what;
  EMFMAT.lfxtmx = true;
  const bool mark = sdum_is(io, "PRINT") || sdum_is(io, "NOPRINT");
  for (int k = 1; k <= 5; k += 2) {
    const int mat = opt::nint(w[k]);
    // A zero material skips its pair without using up an entry.
    if (mat != 0) {
      if (imdfx >= MXEMFX) opt::refuse("EMFFIX", "more than " + std::to_string(MXEMFX) + " entries");
      ++imdfx;
      EMFMAT.estepe[imdfx] = std::min(w[k + 1], 1.0);
      EMFMAT.istpe[imdfx] = mat;
    }
    // The print flag goes to the last entry; before the first entry there
    // is none to mark.
    if (mark && imdfx >= 1) EMFMAT.lpemdt[imdfx] = sdum_is(io, "PRINT");
  }
}

void zqfxcd(CardIo& io) {
  auto& w = io.what;
  double s = w[1] <= kGiven ? 0.1 : w[1];
  s = std::min(s, 0.2);
  double p = kSqrt15;
  // WHAT(2) = 12 gives 6, while values up to 1 keep the default. For huge values the root is split
  // so that the product with 3 cannot overflow.
  if (w[2] > 1.000000000000001) p = w[2] < 1e300 ? std::sqrt(3.0 * w[2]) : std::sqrt(3.0) * std::sqrt(w[2]);
  const double h = std::clamp(w[3], 0.012, 1.0);
  const opt::Range r = opt::what_range_kept(w, 4, 3);
  opt::check_range(r, 710, "ZQORAFIX", "material");
  for (long long i = 0; i < r.count; ++i) {
    const int m = r.at(i);
    MULHD.estepf[m] = s;
    MULHD.parnsr[m] = p;
    MULHD.heesli[m] = h;
  }
  // The card is left holding the values in force, so WHAT(2) now contains the derived p.
  w[1] = s;
  w[2] = p;
  w[3] = h;
}

// Only the counter goes back to zero; the entries in EMFMAT stay until overwritten.
void efxcrd_reset_for_tests() { imdfx = 0; }

}  // namespace zqora
