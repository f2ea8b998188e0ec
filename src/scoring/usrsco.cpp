// Mesh scoring of point quantities: energy deposits (and the dose, NIEL,
// damage and LET-weighted dose made from them), momentum, activity and
// charge deposits, each into the cell of its point, or along the step for
// the track forms of a mesh while the step carries deposits.
#include <cmath>
#include <initializer_list>

#include "dedx/dedxtab.h"
#include "geometry/transform.h"
#include "records/rdcycm.h"
#include "records/rsnccm.h"
#include "records/scexfl.h"
#include "records/scohlp.h"
#include "records/trackr.h"
#include "records/usrbn.h"
#include "records/zqxmat.h"
#include "run/user.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "scoring/filters.h"
#include "scoring/meshsco.h"
#include "scoring/responses.h"
#include "scoring/usrstb.h"

namespace zqora {
namespace {

// What a point-quantity call scores; the kind of estimator seen by the
// density weighting function is the value.
enum class Point { Energy = 1, Momentum = 4, Activity = 5, Charge = 6 };

bool in_set(int v, std::initializer_list<int> set) {
  for (int x : set)
    if (x == v) return true;
  return false;
}

// An amount per unit mass of region mreg: divided by the density of the
// region's material for the current production kind times the region's
// density factor for processes other than ionisation. Nothing is added
// where the material has no density (vacuum, black hole).
double per_unit_mass(int mreg, double amount) {
  const int m = mreg >= 1 && mreg <= MXXRGN ? scoring_material(mreg) : 0;
  if (m < 1 || m > MXXMDF || !(ZQXMAT.rho[m] >= 1e-30)) return 0.0;
  double sfrhio = 1.0, sfrhot = 1.0;
  gtrhsc(mreg, sfrhio, sfrhot);
  return amount / (sfrhot * ZQXMAT.rho[m]);
}

// Displacements per atom of the step's damage energy (GeV) in the material
// of region mreg by the NRT model, 0.8 E_damage / (2 E_d), per atom density
// (atoms per cm3); 0 where the material has no atoms. The atoms of a region
// whose density is scaled are scaled with it, by the same factor (for
// processes other than ionisation) as the mass of the dose.
double displacements_per_atom(int mreg, double damage) {
  const int m = scoring_material(mreg);
  if (m <= 2 || !(ZQXMAT.dmgene[m] > 0.0) || !(ZQXMAT.aocmbm[m] > 0.0)) return 0.0;
  double sfrhio = 1.0, sfrhot = 1.0;
  gtrhsc(mreg, sfrhio, sfrhot);
  return damage * 0.8 * 0.5 / ZQXMAT.dmgene[m] / (sfrhot * ZQXMAT.aocmbm[m] / 1e-24);
}

// The binning's quantity made from an energy deposit: false when the
// binning has nothing to add (a LET-weighted dose where the material has no
// density is not weighted either, so the quality factor never sees vacuum).
bool deposit_quantity(int id, MeshItem& it) {
  const double w = TRACKR.wscrng;
  switch (id) {
    case 228: case 241: it.rulll = per_unit_mass(it.mreg, it.rulll); return true;
    case 243: it.rulll = per_unit_mass(it.mreg, it.rulll); return it.rulll != 0.0;
    case 238: it.rulll = TRACKR.tkniel * w; break;
    case 244: it.rulll = TRACKR.tkrnie * w; break;
    case 239: it.rulll = w * displacements_per_atom(it.mreg, TRACKR.tkedpa); break;
    default: return true;
  }
  return it.rulll >= 1e-30;
}

// Whether binning nb counts the point quantity of ij.
bool point_selected(Point mode, int nb, int ij) {
  const int id = USRBN.idusbn[nb];
  switch (mode) {
    case Point::Activity: return RDCYCM.lrddcy;
    case Point::Charge: return true;
    case Point::Momentum: return ij == id || (ij < -6 && id == -2);
    case Point::Energy: break;
  }
  if (ij == id) return true;
  if (id <= 200) return false;
  return (ij == 211 && in_set(id, {208, 228, 238, 239, 241, 243, 244, 245})) ||
         (ij == 208 && in_set(id, {228, 238, 239, 243, 244, 245}));
}

// Point forms: the cell of (xa, ya, za) in a Cartesian or R-Phi-Z mesh, or -1.
long point_cell(int nb, bool rphiz, double xa, double ya, double za) {
  auto index = [](double v, double lo, double w, int n, const char* what) {
    int i = static_cast<int>((v - lo) / w);
    if (i >= n) {
      write_free(15, {what, i, n, v});
      i = n - 1;
    }
    return i;
  };
  if (!(USRBN.zlow[nb] <= za && za < USRBN.zhigh[nb])) return -1;
  int i1, i2;
  if (rphiz) {
    const double x = xa - USRBN.xaxusb[nb], y = ya - USRBN.yaxusb[nb];
    const double r = std::sqrt(x * x + y * y);
    if (r * 1.000000000000001 >= USRBN.xhigh[nb] || r < USRBN.xlow[nb]) return -1;
    const double phi = r > 1e-30 ? std::atan2(y, x) : 1e-30;
    if (!(USRBN.ylow[nb] <= phi && phi < USRBN.yhigh[nb])) return -1;
    i1 = index(r, USRBN.xlow[nb], USRBN.dxusbn[nb], USRBN.nxbin[nb], " Usrsco: ir, nr, r, rmaxp9");
    i2 = index(phi, USRBN.ylow[nb], USRBN.dyusbn[nb], USRBN.nybin[nb], " Usrsco: iphi, nphi, phi");
  } else {
    if (!(USRBN.xlow[nb] <= xa && xa < USRBN.xhigh[nb] && USRBN.ylow[nb] <= ya && ya < USRBN.yhigh[nb])) return -1;
    i1 = index(xa, USRBN.xlow[nb], USRBN.dxusbn[nb], USRBN.nxbin[nb], " Usrsco: ix, nx, x");
    i2 = index(ya, USRBN.ylow[nb], USRBN.dyusbn[nb], USRBN.nybin[nb], " Usrsco: iy, ny, y");
  }
  const int i3 = index(za, USRBN.zlow[nb], USRBN.dzusbn[nb], USRBN.nzbin[nb], " Usrsco: iz, nz, z");
  return i1 + static_cast<long>(USRBN.nxbin[nb]) * (i2 + static_cast<long>(USRBN.nybin[nb]) * i3);
}

// A Cartesian or R-Phi-Z mesh scoring a point: the cell of the point, where
// an activity binning takes the weight of the produced nucleus.
void score_point_cell(Point mode, MeshItem& it, MeshCaches& caches, int base) {
  const int nb = it.nb;
  if (base == 3 || base == 6) it.xa = std::fabs(it.xa);
  if (base == 4 || base == 6) it.ya = std::fabs(it.ya);
  if (base == 5 || base == 6 || base == 7) it.za = std::fabs(it.za);
  const long cell = point_cell(nb, base == 1 || base == 7, it.xa, it.ya, it.za);
  if (cell < 0) return;
  if (USRBN.jdusbn[nb] != 0 && !lauxid(it.ij, it.llo, USRBN.jdusbn[nb])) return;
  if (mode == Point::Activity) {
    if (USRBN.kdcyub[nb] <= 0 || !RDCYCM.lrddcy || RSNCCM.nprsdl > 1) zqabrt("USRACT", "LRDDCY && NPRSDL > 1");
    if (RSNCCM.nprsdl < 1) return;
    RSNCCM.iprsdl = RSNCCM.nprsdl;
    it.rulll = it.rulll * RSNCCM.wersdl[RSNCCM.iprsdl] / it.rull;
  }
  BinSink sink(it, caches);
  sink.add(USRBN.kbusbn[nb] + cell, point_quench(it) * it.rulll);
}

// The mesh of binning nb for a point quantity, once selected.
void dispatch(Point mode, MeshItem& it, MeshCaches& caches) {
  const int nb = it.nb, kind = USRBN.itusbn[nb];
  const bool track_kind = kind == 10 || kind == 11 || (kind >= 13 && kind <= 17);
  if (track_kind && TRACKR.mtrack > 0) {
    // A charge is shared by length: the step's own deposits are energies.
    const bool ldadj = TRACKR.mtrack < TRACKR.ntrack || mode == Point::Charge;
    score_along_track(it, caches, ldadj, mode == Point::Momentum ? USRBN.idusbn[nb] - 230 : 0);
    return;
  }
  const int base = kind >= 10 ? kind - 10 : kind;
  if (base == 2)
    score_region_mesh(it, caches);
  else if (base == 8)
    score_user_mesh(it, caches);
  else if (base == 0 || base == 1 || (base >= 3 && base <= 7))
    score_point_cell(mode, it, caches, base);
}

// Energy, momentum, activity or charge deposits into the mesh binnings.
void deposit(Point mode, int ij, double xb, double yb, double zb, int kreg, double rul0, int icall, int llo,
             double ekcont) {
  MeshCaches caches;
  for (int nb = 1; nb <= USRBN.nusrbn; ++nb) {
    const int id = USRBN.idusbn[nb];
    switch (mode) {
      case Point::Energy: if (USRBN.ltrkbn[nb]) continue; break;
      case Point::Momentum: if (!USRBN.lmombn[nb]) continue; break;
      case Point::Activity: if (id != 234 && id != 235) continue; break;
      case Point::Charge:
        if (id != 242) continue;
        if (USRBN.ltrkbn[nb]) zqabrt("USRSCO", "CHARGE && LTRKBN");
        break;
    }
    MeshItem it;
    it.nb = nb, it.ij = ij, it.mreg = kreg, it.icall = icall, it.llo = llo;
    it.xa = xb, it.ya = yb, it.za = zb;
    it.rull = rul0, it.econtr = ekcont;
    it.rulll = rul0 * USRBN.clusbn[nb];
    SCOHLP.jscrng = nb;
    if (mode == Point::Energy && !deposit_quantity(id, it)) continue;
    if (mode == Point::Activity) {
      if (id == 235) it.rulll = per_unit_mass(kreg, it.rulll);
      RSNCCM.iprsdl = 0;
    }
    SCOHLP.iscrng = static_cast<int>(mode);
    if (SCEXFL.lufden) {
      SCOHLP.lsczer = false;
      it.rulll *= comscw(ij, it.xa, it.ya, it.za, kreg, rul0, llo, icall);
      if (SCOHLP.lsczer) continue;
    }
    bool lscore = point_selected(mode, nb, ij);
    it.lbirks = mode == Point::Energy && USRBN.bkusbn[nb] > 5e-16;
    lscore = lscore && TRACKR.atrack < USRBN.tcusbn[nb];
    if (!lscore || !ldcyok(USRBN.kdcyub[nb], it.rulll)) continue;
    it.ldlyuw = SCEXFL.lufdeo;
    it.lqltuw = id == 243;
    const int krot = USRBN.krtnbn[nb];
    if (krot > 0) dotrsf(1, &it.xa, &it.ya, &it.za, krot);
    if (krot < 0) undotr(1, &it.xa, &it.ya, &it.za, -krot);
    dispatch(mode, it, caches);
  }
  SCOHLP.iscrng = 0;
  SCOHLP.jscrng = 0;
}

}  // namespace

void usrsco(int ij, double xb, double yb, double zb, int kreg, double rul0, int icall, int llo, double ekcont) {
  if (!(rul0 > 0.0) && icall != 1004) {
    if (rul0 < 0.0)
      for (int unit : {11, 15})
        write_free(unit, {" *** Usrsco: neg. en. dep.", static_cast<float>(rul0), " icall #", icall, " ***"});
    return;
  }
  deposit(Point::Energy, ij, xb, yb, zb, kreg, rul0, icall, llo, ekcont);
}

void usrsmb(int ij, double xb, double yb, double zb, int kreg, double rul0, int icall, int llo, double ekcont) {
  if (std::fabs(rul0) < 1e-30) return;
  deposit(Point::Momentum, ij, xb, yb, zb, kreg, rul0, icall, llo, ekcont);
}

void usract(int ij, double xb, double yb, double zb, int kreg, double rul0, int icall, int llo, double ekcont) {
  // Activity is scored only while decay radiation is transported in the
  // non-analogue (cooling-time) mode.
  if (std::fabs(rul0) < 1e-30 || !RDCYCM.lrddcy || RDCYCM.lardcy) return;
  deposit(Point::Activity, ij, xb, yb, zb, kreg, rul0, icall, llo, ekcont);
}

void usrchr(int ij, double xb, double yb, double zb, int kreg, double rul0, int icall, int llo, double ekcont) {
  if (std::fabs(rul0) < 1e-30) return;
  deposit(Point::Charge, ij, xb, yb, zb, kreg, rul0, icall, llo, ekcont);
}

}  // namespace zqora
