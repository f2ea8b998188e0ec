// User routines of a test build of the program: a source that puts a
// proton on the stack and two RAYs above it (one along +z, one along -z,
// from the same point), and an end-of-event hook that writes what the
// event left on the stack, so the listing shows what the ray tracing took.
#include <algorithm>

#include "records/zqxstk.h"
#include "records/sumcou.h"
#include "run/geo_services.h"
#include "run/user.h"
#include "runtime/fortfmt.h"

namespace zqora {
namespace {

void push(int code, double w) {
  Zqxstk& s = ZQXSTK;
  const int n = ++s.npzqxa;
  s.nstmax = std::max(s.nstmax, n);
  s.ilozqx[n] = code;
  s.lraddc[n] = false;
  s.igroup[n] = 0;
  s.lozqx[n] = 1;
  s.louse[n] = 0;
  s.wtzqx[n] = 1.0;
  s.tkezqx[n] = 1.0;
  s.pmozqx[n] = 1.0;
  s.dfnear[n] = 0.0;
  s.agestk[n] = 0.0;
  s.aknshr[n] = -2.0;
  s.txzqx[n] = 0.0;
  s.tyzqx[n] = 0.0;
  s.tzzqx[n] = w;
  s.txpol[n] = -2.0;
  s.xzqx[n] = s.yzqx[n] = 0.0;
  s.zzqx[n] = -5.0;
  geocrs(0.0, 0.0, w);
  int nreg = 0, idisc = 0;
  georeg(0.0, 0.0, -5.0, nreg, idisc);
  s.nrgzqx[n] = nreg;
  s.nlattc[n] = geo_lattice_cell();
  geohsm(s.nhspnt[n], 1, -11, s.nlattc[n]);
}

}  // namespace

void source(int& nomore) {
  nomore = 0;
  push(1, 1.0);
  push(0, 1.0);
  push(0, -1.0);
  SUMCOU.weipri += 1.0;
}

void usreou() {
  const Zqxstk& s = ZQXSTK;
  write_fmt(11, "(' usreou: stack',I3,' top',I3)", {s.npzqxa, s.npzqxa > 0 ? s.ilozqx[s.npzqxa] : -99});
}

}  // namespace zqora
