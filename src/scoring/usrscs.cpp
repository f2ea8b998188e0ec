// Star density in the mesh binnings. Stars carry no calibration factor,
// time cut, quenching or response function: a selected star adds its weight
// (or, for the neutron balance, the interaction's neutron weight) to the
// cell of the interaction point, or of the user's hooks in a user-defined
// mesh.
#include "scoring/usrscs.h"

#include <cmath>

#include "records/scexfl.h"
#include "records/scohlp.h"
#include "records/trackr.h"
#include "records/usrbn.h"
#include "run/user.h"
#include "runtime/fortfmt.h"
#include "scoring/filters.h"
#include "scoring/meshsco.h"
#include "geometry/transform.h"

namespace zqora {
namespace {

// Index of v in cells of width w from lo; an index at or beyond the count
// (rounding at the upper face) is logged and clamped to the last cell.
int cell_index(double v, double lo, double w, int n, const char* what) {
  int i = static_cast<int>((v - lo) / w);
  if (i >= n) {
    write_free(15, {what, i, n, v});
    i = n - 1;
  }
  return i;
}

// Whether binning nb counts a star of ij (generation llo, energy group ktruck).
bool star_selected(int nb, int ij, int llo, int ktruck) {
  const int id = USRBN.idusbn[nb];
  // A particle binning counts only stars of high-energy particles.
  if (ij == id || (ij < -6 && id == -2)) return ktruck < 1;
  if (id < 201) return false;
  switch (id) {
    case 210: return llo == 1;                              // BEAMPART
    case 219: return TRACKR.lfsssc;                         // FISSIONS
    case 220: return TRACKR.lfsssc && ktruck < 1;           // HE-FISS
    case 221: return TRACKR.lfsssc && ktruck >= 1;          // LE-FISS
    case 222: return true;                                  // NEU-BALA
    default: return ltrue(ij, id - 200) && ktruck < 1;
  }
}

}  // namespace

void usrscs(int ij, double xb, double yb, double zb, int kreg, double rul0, int icall, int llo, double ekcont) {
  for (int nb = 1; nb <= USRBN.nusrbn; ++nb) {
    if (USRBN.ltrkbn[nb]) continue;
    double xa = xb, ya = yb, za = zb;
    const int mreg = kreg;
    const double rull = rul0;
    const int ktruck = TRACKR.ktrack;
    const int id = USRBN.idusbn[nb];
    double rulll = id == 222 ? TRACKR.wninou : rul0;
    SCOHLP.iscrng = 2;
    SCOHLP.jscrng = nb;
    if (SCEXFL.lufden) {
      SCOHLP.lsczer = false;
      rulll *= comscw(ij, xa, ya, za, mreg, rull, llo, icall);
      if (SCOHLP.lsczer) continue;
    }
    if (!star_selected(nb, ij, llo, ktruck)) continue;
    if (!ldcyok(USRBN.kdcyub[nb], rulll)) continue;
    const int krot = USRBN.krtnbn[nb];
    if (krot >= 1) dotrsf(1, &xa, &ya, &za, krot);
    if (krot < 0) undotr(1, &xa, &ya, &za, -krot);

    const int kind = USRBN.itusbn[nb];
    if (kind == 8) {
      // A user-defined mesh bins the star by the user's hooks.
      MeshItem it;
      it.nb = nb, it.ij = ij, it.mreg = mreg, it.icall = icall, it.llo = llo;
      it.xa = xa, it.ya = ya, it.za = za;
      it.rull = rull, it.econtr = ekcont, it.rulll = rulll;
      it.ldlyuw = SCEXFL.lufdeo;
      MeshCaches caches;
      score_user_mesh(it, caches, false);
      continue;
    }
    if (kind < 0 || kind > 7) continue;
    if (kind == 3 || kind == 6) xa = std::fabs(xa);
    if (kind == 4 || kind == 6) ya = std::fabs(ya);
    if (kind == 5 || kind == 6 || kind == 7) za = std::fabs(za);
    const int form = kind == 7 ? 1 : kind <= 2 ? kind : 0;

    // The filter and the delayed user weight, once the star lies in the mesh.
    auto accepted = [&]() {
      if (USRBN.jdusbn[nb] != 0 && !lauxid(ij, llo, USRBN.jdusbn[nb])) return false;
      if (SCEXFL.lufdeo) {
        SCOHLP.lsczer = false;
        rulll *= comscw(ij, xa, ya, za, mreg, rull, llo, icall);
        if (SCOHLP.lsczer) return false;
      }
      return true;
    };
    long cell;
    if (form == 0) {
      if (!(USRBN.xlow[nb] <= xa && xa < USRBN.xhigh[nb] && USRBN.ylow[nb] <= ya && ya < USRBN.yhigh[nb] &&
            USRBN.zlow[nb] <= za && za < USRBN.zhigh[nb]))
        continue;
      if (!accepted()) continue;
      const int ixbin = cell_index(xa, USRBN.xlow[nb], USRBN.dxusbn[nb], USRBN.nxbin[nb], " Usrsco: ix, nx, x");
      const int iybin = cell_index(ya, USRBN.ylow[nb], USRBN.dyusbn[nb], USRBN.nybin[nb], " Usrsco: iy, ny, y");
      const int izbin = cell_index(za, USRBN.zlow[nb], USRBN.dzusbn[nb], USRBN.nzbin[nb], " Usrsco: iz, nz, z");
      cell = ixbin + static_cast<long>(USRBN.nxbin[nb]) * (iybin + static_cast<long>(USRBN.nybin[nb]) * izbin);
    } else if (form == 1) {
      if (!(USRBN.zlow[nb] <= za && za < USRBN.zhigh[nb])) continue;
      const double x = xa - USRBN.xaxusb[nb], y = ya - USRBN.yaxusb[nb];
      const double r = std::sqrt(x * x + y * y);
      if (r >= USRBN.xhigh[nb] || r < USRBN.xlow[nb]) continue;
      const double phi = r > 1e-30 ? std::atan2(y, x) : 1e-30;
      if (!(USRBN.ylow[nb] <= phi && phi < USRBN.yhigh[nb])) continue;
      if (!accepted()) continue;
      const int irbin = cell_index(r, USRBN.xlow[nb], USRBN.dxusbn[nb], USRBN.nxbin[nb], " Usrsco: ir, nr, r");
      const int ipbin = cell_index(phi, USRBN.ylow[nb], USRBN.dyusbn[nb], USRBN.nybin[nb], " Usrsco: iphi, nphi, phi");
      const int izbin = cell_index(za, USRBN.zlow[nb], USRBN.dzusbn[nb], USRBN.nzbin[nb], " Usrsco: iz, nz, z");
      cell = irbin + static_cast<long>(USRBN.nxbin[nb]) * (ipbin + static_cast<long>(USRBN.nybin[nb]) * izbin);
    } else {
      // Region mesh: the first of the three region ranges that holds mreg on
      // one of its steps gives the cell.
      cell = region_cell(nb, mreg);
      if (cell < 0 || !accepted()) continue;
    }
    add_to_binning(nb, USRBN.kbusbn[nb] + cell, rulll);
  }
  SCOHLP.iscrng = 0;
  SCOHLP.jscrng = 0;
}

}  // namespace zqora
