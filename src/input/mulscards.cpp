#include "input/mulscards.h"

#include <algorithm>
#include <cmath>

#include "input/optcards_util.h"
#include "records/fstring.h"
#include "records/mulhd.h"
#include "records/usplc.h"
#include "records/zqxmat.h"

namespace zqora {

namespace {

constexpr double kGiven = 5e-16;
constexpr double kOmemnm = 29.68263182051532;  // load value of the step lower-limit parameter
constexpr double kTmsopt = 88.66867318716781;  // load value of the step-optimisation parameter
constexpr double kTmsUnit = 6.695178974395889;  // WHAT(3) = 20 gives kTmsopt
constexpr int kFluoBit = 1 << 30;               // fluorescence part of mulflg

// Parts of the last per-material option word with WHAT(1) > 0: the
// optimisation digit, the hadron count and the electron count.
int kept_t = 0;
int kept_h = 0;
int kept_e = 0;

bool sdum_is(const CardIo& io, std::string_view word) { return ftext_equal(io.sdum(), word); }

// The run-wide options: "GLOBAL" for both families, "GLOBHAD" hadrons and
// muons only, "GLOBEMF" electrons and positrons only.
void global_options(CardIo& io, bool had, bool emf) {
  const auto& w = io.what;
  auto& s = USPLC;
  if (w[1] < -kGiven)
    s.omemnm = kOmemnm;
  else if (w[1] >= 0.2)
    s.omemnm = opt::capped_product(w[1], kOmemnm);

  int k = opt::nint(w[2]);
  const int j = k / 100;
  k -= 100 * j;
  if (k < 0) {
    s.iopsns = 1;
    s.lhxmcs = false;
    s.lexmcs = false;
  } else if (k > 0) {
    s.iopsns = k;
  }

  if (w[3] < -kGiven)
    s.tmsopt = kTmsopt;
  else if (w[3] >= 0.2)
    s.tmsopt = opt::capped_product(w[3], kOmemnm / kTmsUnit);

  const int n4 = opt::nint(w[4]), n5 = opt::nint(w[5]), n6 = opt::nint(w[6]);
  auto family = [&](bool& check, bool& boundary, bool& below, int& count) {
    if (j > 0) check = true;
    if (n4 > 0) boundary = true;
    if (n4 < 0) boundary = false;
    if (n5 > 0) below = boundary;
    if (n5 < 0) below = false;
    if (n6 > 0) count = n6;
    if (n6 < 0) count = 1;
  };
  if (had) family(s.lhxmcs, s.lhsnsc, s.lhsnth, s.nhsnsc);
  if (emf) family(s.lexmcs, s.lesnsc, s.lesnth, s.nesnsc);
}

void material_options(CardIo& io) {
  auto& w = io.what;
  if (sdum_is(io, "MLSH-ON")) MULHD.lmlrgh = true;
  if (sdum_is(io, "MLSH-OFF")) MULHD.lmlrgh = false;

  // WHAT(1) = e * 100000 + h * 10 + t: optimisation digit t, hadron count
  // h (four digits), electron count e (the digits from hundred-thousands up).
  const int n1 = opt::nint(w[1]);
  if (n1 > 0) {
    kept_t = n1 - 10 * (n1 / 10);
    const int r = n1 - kept_t;
    kept_h = (r - 100000 * (r / 100000)) / 10;
    kept_e = (n1 - 10 * kept_h - kept_t) / 100000;
  }

  // Scattering levels of hadrons/muons and of electrons/positrons, -3..3,
  // as single bits 7 + a and 22 + b of the option word.
  w[2] = std::clamp(w[2], -3.0, 3.0);
  w[3] = std::clamp(w[3], -3.0, 3.0);
  const int a = opt::nint(w[2]), b = opt::nint(w[3]);
  const int bits = (1 << (a + 7)) + (1 << (b + 22));

  const opt::Range r = opt::what_range(w, 4, 3);
  opt::check_range(r, 710, "MULSOPT", "material");
  for (long long i = 0; i < r.count; ++i) {
    const int x = r.at(i);
    if (n1 < 0) {
      MULHD.ltopt[x] = false;
      USPLC.mhsnsc[x] = -1;
      USPLC.mesnsc[x] = -1;
    } else {
      if (kept_t > 0) MULHD.ltopt[x] = true;
      if (kept_h > 0) USPLC.mhsnsc[x] = kept_h - 1;
      if (kept_e > 0) USPLC.mesnsc[x] = kept_e - 1;
    }
    int& flag = ZQXMAT.mulflg[x];
    const int f = std::min(flag / kFluoBit, 1);
    flag = f * kFluoBit + bits;
    if (sdum_is(io, "FANO-ON")) MULHD.lhfano[x] = true;
    if (sdum_is(io, "FANO-OFF")) MULHD.lhfano[x] = false;
  }
}

}  // namespace

void mlscrd(CardIo& io) {
  if (sdum_is(io, "GLOBAL"))
    global_options(io, true, true);
  else if (sdum_is(io, "GLOBHAD"))
    global_options(io, true, false);
  else if (sdum_is(io, "GLOBEMF"))
    global_options(io, false, true);
  else
    material_options(io);
}

void mthcrd(CardIo& io) {
  const auto& w = io.what;
  MULHD.lmcspr = true;
  MULHD.thmspr = w[1] < 0.0 ? std::fabs(w[1]) : 0.0;
  MULHD.lmcssc = true;
  MULHD.thmssc = w[2] < 0.0 ? std::fabs(w[2]) : 0.0;
}

void mlscrd_reset_for_tests() { kept_t = kept_h = kept_e = 0; }

}  // namespace zqora
