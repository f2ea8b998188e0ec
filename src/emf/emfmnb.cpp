// Materials to electromagnetic media: every material a region uses (other
// than black hole and vacuum) becomes a medium, numbered in the order the
// regions first use it, with the alternate stopping-power material right
// after it; then the Rayleigh option of each medium.
#include <vector>

#include "emf/emfini_steps.h"
#include "emf/emfset.h"
#include "geometry/geoinput.h"
#include "records/dpdxcm.h"
#include "records/emfbcm.h"
#include "records/emfcmp.h"
#include "records/emfmat.h"
#include "records/emfrgn.h"
#include "records/global.h"
#include "records/zqxmat.h"
#include "run/outside.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"

namespace zqora {

namespace {

// Whether each material has its medium (black hole and vacuum count as mapped).
struct Mapped {
  std::vector<bool> done = std::vector<bool>(MXXMDF + 1, false);
  Mapped() { done[1] = done[2] = true; }
};

int medium_of_material(int m) {
  for (int k = 1; k <= EMFMAT.nmdemf; ++k)
    if (EMFCMP.metozq[k] == m) return k;
  write_fmt(11, "(' Stopped in subroutine Emfmnb because Mmat = ',I5,' was not found in the metozq-array')", {m});
  zqstop_error();
}

// An existing medium whose material has the name and the alternate material of m.
int medium_named_like(int m) {
  for (int k = 1; k <= EMFMAT.nmdemf; ++k) {
    const int mk = EMFCMP.metozq[k];
    if (CHZQXM.matnam[mk] == CHZQXM.matnam[m] && DPDXCM.maltmt[mk] == DPDXCM.maltmt[m]) return k;
  }
  return 0;
}

int map_material(int m, Mapped& mapped);

// A new medium for material m, and the one of its alternate material.
int new_medium(int m, Mapped& mapped) {
  Emfmat& e = EMFMAT;
  if (e.nmdemf >= MXXMDE) {
    write_fmt(11, "(' Stopped in subroutine Emfmnb because Nmdemf = ',I5,' is larger than Mxxmde = ',I5,/,"
                  "' increase the Mxxmde parameter')",
              {e.nmdemf + 1, MXXMDE});
    zqstop_error();
  }
  const int n = ++e.nmdemf;
  for (int c = 1; c <= 8; ++c) EMFMCH.cmdemf(c, n)(1) = CHZQXM.matnam[m](c);
  EMFCMP.metozq[n] = m;
  mapped.done[m] = true;
  const int a = DPDXCM.maltmt[m];
  if (a > 2) e.malemf[n] = map_material(a, mapped);
  return n;
}

int map_material(int m, Mapped& mapped) {
  if (mapped.done[m]) return medium_of_material(m);
  const int k = medium_named_like(m);
  if (k > 0) return k;
  return new_medium(m, mapped);
}

void map_region(int r, Mapped& mapped) {
  Emfrgn& g = EMFRGN;
  for (int c = 1; c <= 2; ++c) {
    const int m = ZQXMAT.medzqx(r, c);
    if (c == 2 && m == ZQXMAT.medzqx(r, 1)) {
      g.medemf(r, 2) = g.medemf(r, 1);
      return;
    }
    if (m <= 2) {
      g.medemf(r, c) = 0;
      if (emf_lattice_cell(r)) {
        g.elethr[r] = g.phothr[r] = 0.0;
        g.iraylr[r] = 0;
        EMFBCM.lpbemf[r] = 0;
      }
      continue;
    }
    g.medemf(r, c) = map_material(m, mapped);
  }
}

void rayleigh_option() {
  Emfmat& e = EMFMAT;
  for (int k = 1; k <= e.nmdemf; ++k) e.iraylm[k] = 0;
  for (int r = 1; r <= EMFRGN.nrgemf; ++r) {
    const int k = EMFRGN.medemf(r, 1);
    if (EMFRGN.iraylr[r] > 0 && k >= 1) e.iraylm[k] = 1;
  }
  for (int k = 1; k <= e.nmdemf; ++k)
    if (e.iraylm[k] == 1) write_fmt(11, "(' Rayleigh option requested for medium number',I5,/)", {k});
}

}  // namespace

bool emf_lattice_cell(int r) { return (GLOBAL.lflgeo ? iltcll(r) : iltcwr(r)) > 0; }

void emfmnb() {
  EMFMAT.nmdemf = 0;
  EMFRGN.nrgemf = ZQXMAT.nregs;
  EMFMCH.cmdemf.fill(FString<4>());
  EMFCMP.metozq[0] = 2;
  Mapped mapped;
  for (int r = 1; r <= ZQXMAT.nregs; ++r) map_region(r, mapped);
  rayleigh_option();
}

}  // namespace zqora
