// Reduced-memory storage of mesh binnings and the merging of their lists.
#include "scoring/ubrmsm.h"

#include <cmath>
#include <string_view>

#include "records/blnkcm.h"
#include "records/usrbn.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/units.h"

namespace zqora {

namespace {

// Stores a mesh binning as a growing list of pairs, cell numbers from kausbn and values from
// kbusbn, with nusdbn pairs in use out of narmbn. ubrmsm adds to a recent pair of the same cell or
// appends a new one, so a cell may appear more than once. reduced_list_merge folds such duplicates
// together, either when the list fills up or when called for the end of an event or of the run.
// Both go through mesh_value and set_mesh_value, which pick the precision of the binning.
Array<int, 1, MXUSBN> icmpss{};  // insertions before the fill fraction may trigger a compression again
constexpr int kSearchDepth = 50;

long nint_l(double x) { return static_cast<long>(std::lround(x)); }

void abort_if(bool bad, std::string_view routine, std::string_view reason) {
  if (bad) zqabrt(routine, reason);
}

}  // namespace

double mesh_value(int nb, long k) {
  if (USRBN.lsngbn[nb]) return BLNKCM.siggtt(USRBN.kbusbn[nb] + k);
  return BLNKCM.gmstor(USRBN.kbusbn[nb] + k);
}

void set_mesh_value(int nb, long k, double v) {
  if (USRBN.lsngbn[nb])
    BLNKCM.siggtt(USRBN.kbusbn[nb] + k) = real4(v);
  else
    BLNKCM.gmstor(USRBN.kbusbn[nb] + k) = v;
}

void ubrmsm_reset() { icmpss = {}; }

void ubchck(int nb, int j) {
  long first = USRBN.kbusbn[nb];
  // The bounds are those of the full mesh, not of the list: a 2 x 3 x 4 binning starting at 100
  // accepts 100 to 123.
  long last = first + static_cast<long>(USRBN.nxbin[nb]) * USRBN.nybin[nb] * USRBN.nzbin[nb] - 1;
  if (j < first) zqabrt("UBCHCK", " IXYZ-0");
  if (j > last) zqabrt("UBCHCK", " IXYZ-1");
}

int reduced_list_merge(int nb, MergeCaller caller, const std::function<double(int)>& divisor, bool* zero_seen) {
  const int j0 = USRBN.kausbn[nb];
  const int n0 = USRBN.nusdbn[nb];
  const bool sng = USRBN.lsngbn[nb];
  const std::string_view routine = caller == MergeCaller::Storage ? "UBRMSM" : "USRBIN";
  auto cell = [&](long i) -> std::int32_t& { return BLNKCM.nstor(j0 + i - 1); };
  int nhitcl = 0;
  for (long j = 1; j <= USRBN.nusdbn[nb]; ++j) {
    abort_if(USRBN.kausbn[nb] != j0, routine, "KAUSBN(NB).NE.J0");
    if (caller == MergeCaller::EventEnd && sng)
      abort_if(j0 + j - 1 > ADDRCM.kublst || USRBN.kbusbn[nb] + j - 1 > ADDRCM.kublst, "USRBIN", "J0/K0 KUBLST");
    double v = mesh_value(nb, j - 1);
    // Such a pair is reported on both units but stays in the list and is counted and merged like
    // the others.
    if (cell(j) < 1 || !(v > 0.0)) {
      for (int unit : {11, 15}) {
        if (caller == MergeCaller::RunEnd)
          write_fmt(unit, "(' *** Problem with reduced memory binning',I10,1P,G20.12)", {cell(j), v});
        else
          write_fmt(unit, "(' *** Problem with reduced memory binning',I10,1P,G20.12,4I10)",
                    {cell(j), v, n0, static_cast<int>(j), USRBN.nusdbn[nb], nb});
      }
    }
    ++nhitcl;
    // Merge every later pair of the same cell into pair j.
    for (long k = j + 1; k <= USRBN.nusdbn[nb];) {
      if (cell(k) != cell(j)) {
        ++k;
        continue;
      }
      set_mesh_value(nb, j - 1, mesh_value(nb, j - 1) + mesh_value(nb, k - 1));
      const long last = USRBN.nusdbn[nb];
      for (long m = k; m < last; ++m) {
        cell(m) = cell(m + 1);
        set_mesh_value(nb, m - 1, mesh_value(nb, m));
      }
      if (caller == MergeCaller::EventEnd && sng)
        abort_if(j0 + last - 1 > ADDRCM.kublst || USRBN.kbusbn[nb] + last - 1 > ADDRCM.kublst, "USRBIN",
                 "J0/K0 NUSDBN KUBLST");
      cell(last) = 0;
      set_mesh_value(nb, last - 1, 0.0);
      --USRBN.nusdbn[nb];
    }
    // The division waits until all pairs of the cell are folded into slot j, so the sum is divided
    // once.
    if (caller == MergeCaller::RunEnd && divisor) {
      double d = divisor(cell(j));
      if (d != 0.0) {
        set_mesh_value(nb, j - 1, mesh_value(nb, j - 1) / d);
      } else {
        set_mesh_value(nb, j - 1, 0.0);
        if (zero_seen) *zero_seen = true;
      }
    }
  }
  // Each pass settles one distinct cell, so the passes must equal the final length of the list.
  if (nhitcl != USRBN.nusdbn[nb]) {
    std::string_view r = caller == MergeCaller::Storage ? "UBRMSM" : caller == MergeCaller::EventEnd ? "USEVPR" : "USBEND";
    zqabrt(r, "NHITCL.NE.NUSDBN(NB)");
  }
  return nhitcl;
}

void ubrmsm(int nb, int j, double value) {
  // Zero is dropped, and so is NaN, for which the comparison is false.
  if (!(std::fabs(value) > 0.0)) return;
  // Cell numbers in the list start at 1; the address kbusbn itself gives 1.
  const int c = j - USRBN.kbusbn[nb] + 1;
  // This is a reference, so after a merge the capacity test and the append below see the shortened
  // list.
  int& nused = USRBN.nusdbn[nb];
  const int narm = USRBN.narmbn[nb];
  const double f = narm > 0 ? static_cast<double>(nused) / narm : 1.0;
  // The newest pairs first: a cell scored again soon is found at once.
  const int j0 = USRBN.kausbn[nb];
  // With 200 pairs in use, slots 200 down to 150 are searched. An older pair of the same cell is
  // missed and a duplicate is added.
  const int ilow = nused - kSearchDepth > 1 ? nused - kSearchDepth : 1;
  for (int i = nused; i >= ilow; --i) {
    if (BLNKCM.nstor(j0 + i - 1) == c) {
      set_mesh_value(nb, i - 1, mesh_value(nb, i - 1) + value);
      return;
    }
  }
  // Checkpoints at fill fractions of 0.9 and 1.0, at the list's resolution.
  long check = 1;
  if (f > 0.8) {
    if (narm <= 1999)
      check = nint_l(1000.0 * f) % 100;
    else if (narm <= 19999)
      check = nint_l(10000.0 * f) % 1000;
    else
      check = nint_l(100000.0 * f) % 10000;
  }
  // A full list is merged whatever the counter says; the counter only holds back checkpoints. It
  // restarts at narm / 50 + 30, which is 50 for a capacity of 1000, and drops by one with each
  // later insertion that does not merge.
  if (nused >= narm || (check == 0 && icmpss[nb] <= 0)) {
    const int before = nused;
    icmpss[nb] = narm / 50 + 30;
    reduced_list_merge(nb, MergeCaller::Storage);
    write_fmt(15, "(' *** Binning ',I5,I10,I10,I10,' successfully compressed ***')", {nb, before, nused, narm});
  } else {
    --icmpss[nb];
  }
  // A full list stops the run before the count grows: the results of the
  // primaries completed are still written, and must list only real pairs.
  if (nused + 1 > narm) {
    for (int unit : {11, 15})
      write_fmt(unit, "(' *** Maximum allocated bins exceeded for binning n. ',I5,I9)", {nb, narm});
    zqabrt("UBRMSM", "NARMBN EXCEEDED");
  }
  ++nused;
  BLNKCM.nstor(j0 + nused - 1) = c;
  set_mesh_value(nb, nused - 1, value);
}

}  // namespace zqora
