// Cost of the services a cascade collision asks of the lead-208 target:
// the partner's level and momentum vector (pfnclv with pfcscr, and the
// hole booked by fxnclv) per struck nucleon, the position unfolding unfldg
// per call, and the potential tables setvpi builds for an entering proton
// and an entering positive pion. The block is the one the set-up computes.
#include <benchmark/benchmark.h>

#include <cmath>

#include "cascade/medium.h"
#include "cascade/potentials.h"
#include "cascade/potframe.h"
#include "cascade/rhohar.h"
#include "cascade/setup.h"
#include "cascade/struck.h"
#include "cascade/unfold.h"
#include "lead_target.h"
#include "input/paprop.h"
#include "nucmod/entrance.h"
#include "nuclear/structure.h"
#include "records/blnkcm.h"
#include "records/currpt.h"
#include "records/ncsfta.h"
#include "records/nucdat.h"
#include "records/nucge.h"
#include "records/nucgeo.h"
#include "records/nucsft.h"
#include "records/part.h"
#include "runtime/random.h"
#include "runtime/workarea.h"
#include "support/nuclear_load.h"

namespace {

using namespace zqora;

// Events of 20 collisions of one partner each, the partners alternating
// in kind and cycling through the density bins.
void BM_StruckNucleon(benchmark::State& state) {
  lead_current();
  const int nr = NCSFTA.mrsfbn[2];
  int strike = 0;
  for (auto _ : state) {
    if (strike % 20 == 0) nclvin();
    const int k = strike % 2 + 1, isf = strike % nr + 1;
    ++strike;
    NUCGEO.isftaj(1, 2) = isf;
    NUCGEO.ekfimj(1, 2) = fekfnc(isf, k);
    NUCGEO.pfrimj(1, 2) = fpfrnc(isf, k);
    const double p = NUCGEO.pnfrmj(1, 2) = pfnclv(k, true);
    if (p < -100) continue;
    pfcscr(1);
    fxnclv();
    benchmark::DoNotOptimize(NUCGEO.pxferj(1, 2));
  }
}
BENCHMARK(BM_StruckNucleon);

// Points at 1 to 6 fm from the centre, the exponential kernel of 1 fm over
// the proton density.
void BM_Unfldg(benchmark::State& state) {
  lead_current();
  const int nr = NCSFTA.mrsfbn[2];
  const double* radsft = &BLNKCM.gmstor(NCSFTA.isfrat[2]);
  const double* rho = &BLNKCM.gmstor(NCSFTA.isfrpt[2] + 1);
  const double dr = NUCSFT.dradsf[2];
  int call = 0;
  for (auto _ : state) {
    const double r = 1 + call++ % 6;
    const int isf = r <= radsft[1] ? 1 : nr - static_cast<int>((radsft[nr] - r) / dr);
    int isfnew;
    double x, y, z, rnew;
    unfldg(isf, isfnew, 0.6 * r, 0, 0.8 * r, r, x, y, z, rnew, 1.0, nr, radsft, dr, rho, 0.0, 0.0, 1);
    benchmark::DoNotOptimize(x);
  }
}
BENCHMARK(BM_Unfldg);

void BM_Setvpi(benchmark::State& state, int kproj) {
  lead_current();
  NUCGE2.ekecon = 0.1;
  NUCGE3.kprin = kproj;
  const int jptype = PART.iptype[PART.kptoip[kproj]];
  const Array<double, 1, 2> sgrhfl{};
  for (auto _ : state) {
    double vbarmx = 0;
    bool lblwbr = false, lbrblw = false;
    setvpi(kproj, vbarmx, sgrhfl, lblwbr, lbrblw, jptype, true);
    benchmark::DoNotOptimize(vbarmx);
  }
}
BENCHMARK_CAPTURE(BM_Setvpi, proton, 1);
BENCHMARK_CAPTURE(BM_Setvpi, piplus, 13);

}  // namespace

BENCHMARK_MAIN();
