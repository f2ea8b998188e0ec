// The target nuclides of a material and of a single nucleus, shared by the
// inelastic and elastic cross sections of materials.
#include "xsection/nuclide_list.h"

#include <cmath>
#include <string>

#include "records/isotop.h"
#include "records/zqxcmp.h"
#include "records/zqxmat.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"

namespace zqora {

namespace {

[[noreturn]] void refuse(std::string_view routine, int mmat, std::string_view why, std::string_view reason) {
  write_fmt(11, "(/,' *** ',A,': material ',A8,' (# ',I4,') ',A,' ***')",
            {std::string(routine), CHZQXM.matnam[mmat].view(), mmat, std::string(why)});
  zqabrt(routine, reason);
}

// Entries are numbered from 1, and the limit is tested before the count grows, so n never passes
// 270. Equal nuclides from different components stay separate entries.
void append(std::string_view routine, int mmat, NuclideList& l, int z, double a, double n) {
  if (l.n >= MXNUCL) refuse(routine, mmat, "expands to more than 270 nuclides", "TOO MANY NUCLIDES");
  ++l.n;
  l.ztargt[l.n] = z;
  l.atargt[l.n] = a;
  l.antrgt[l.n] = n;
  l.anttot += n;
  // With several hydrogen-1 entries, i1hiso keeps the position of the first.
  if (z == 1 && std::lround(a) == 1 && !l.l1htrg) {
    l.l1htrg = true;
    l.i1hiso = l.n;
  }
}

// Component m at partial density rho_c.
void add_component(std::string_view routine, int mmat, NuclideList& l, int m, double rhoc) {
  const Zqxmat& x = ZQXMAT;
  const int z = static_cast<int>(std::lround(x.ztar[m]));
  // The 1e-27 in the constant turns mb into cm2, so n times a cross section in mb is in 1/cm: 1
  // g/cm3 at mass 12 gives 5.02e-5.
  const double n = rhoc * kAvogadroMb / x.amss[m];
  if (x.mssnum[m] >= 1) return append(routine, mmat, l, z, x.mssnum[m], n);
  if (z > 100) refuse(routine, mmat, "holds a natural element above Z = 100", "NATURAL Z > 100");
  if (z < 1) return;  // no natural isotopes
  const Isotop& t = ISOTOP;
  // A first index below 1 adds nothing; otherwise the abundances split n among the isotopes.
  for (int k = t.isondx(1, z); k >= 1 && k <= t.isondx(2, z); ++k)
    append(routine, mmat, l, z, t.isomnm[k], n * t.abuiso[k]);
}

}  // namespace

// Only the counters and flags are reset; array entries beyond n may be left from an earlier
// material.
void build_nuclide_list(std::string_view routine, int mmat, NuclideList& l) {
  const Zqxmat& x = ZQXMAT;
  l.n = 0;
  l.anttot = 0.0;
  l.l1htrg = false;
  l.i1hiso = 0;
  l.rhomat = x.rho[mmat];
  if (x.icomp[mmat] <= 0) return add_component(routine, mmat, l, mmat, x.rho[mmat]);
  const int first = x.icomp[mmat];
  // With icomp 5 and icompl 3, components 5, 6 and 7 are read, contnt serving as partial density.
  for (int i = first; i < first + ZQXCMP.icompl[mmat]; ++i)
    add_component(routine, mmat, l, ZQXCMP.matnum[i], ZQXCMP.contnt[i]);
}

void single_nuclide_list(double zzz, double aaa, NuclideList& l) {
  l.n = 1;
  l.rhomat = 1.0;
  l.ztargt[1] = zzz;
  l.atargt[1] = aaa;
  // A mass below 0.99 gets zero density, which also avoids dividing by zero.
  l.antrgt[1] = aaa >= 0.99 ? kAvogadroMb / aaa : 0.0;
  l.anttot = l.antrgt[1];
  l.l1htrg = std::lround(zzz) == 1 && std::lround(aaa) == 1;
  l.i1hiso = l.l1htrg ? 1 : 0;
}

}  // namespace zqora
