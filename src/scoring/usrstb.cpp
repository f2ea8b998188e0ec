// Track-length mesh scoring. For every track-length binning that selects
// the step, the step's points are copied, moved into the binning's frame
// (transformation, axis of an R-Phi-Z mesh, mirroring of the symmetric
// kinds) and each segment is shared over the cells by the walkers, in
// proportion to the length inside each cell. Point quantities (energy,
// momentum, activity and charge deposits) go to the cell of their point, or
// along the step for the track forms of a mesh.
#include "scoring/usrstb.h"

#include <cmath>

#include "dedx/dedxtab.h"
#include "geometry/transform.h"
#include "records/blnkcm.h"
#include "records/scexfl.h"
#include "records/scohlp.h"
#include "records/trackr.h"
#include "records/usrbn.h"
#include "records/zqgsco.h"
#include "records/paprop.h"
#include "records/rdcycm.h"
#include "records/rsnccm.h"
#include "records/zqxmat.h"
#include "run/user.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "scoring/deq99c.h"
#include "scoring/filters.h"
#include "scoring/fluence_select.h"
#include "scoring/trkwalk.h"
#include "scoring/ubrmsm.h"

namespace zqora {
namespace {

// The binning's own copy of the step's points.
Array<double, 0, MXTRCK> xtruck, ytruck, ztruck;

// A quantity this module cannot weight yet: the binning scores nothing and
// the main output says so once per kind.
void note_missing(int kind, const char* what) {
  static bool noted[8] = {};
  if (noted[kind]) return;
  noted[kind] = true;
  write_fmt(11, "(/,' *** Mesh binnings ',A,' score nothing: not available yet ***')", {what});
}

// Adds a share to an element of binning iubn in the binning's storage. A
// dose-equivalent factor that is deferred to the first share inside the
// mesh multiplies that share and every later one, or drops them all when
// the binning's contribution comes out below 1e-60.
struct BinSink final : MeshSink {
  int iubn;
  explicit BinSink(int nb) : iubn(nb) {}

  // Defer the factor of particle ij (kinetic energy econtr, generation llo)
  // for a binning whose whole contribution is rulll.
  void defer_dose(DoseCache& cache, int ij, double econtr, int llo, double rulll) {
    dose_ = &cache;
    ij_ = ij, econtr_ = econtr, llo_ = llo, rulll_ = rulll;
  }

  void add(long element, double amount) override {
    if (dose_) take_dose();
    if (dropped_) return;
    amount *= factor_;
    ubchck(iubn, static_cast<int>(element));
    if (USRBN.lrmabn[iubn])
      ubrmsm(iubn, static_cast<int>(element), amount);
    else if (USRBN.lsngbn[iubn])
      BLNKCM.siggtt(element) = static_cast<float>(BLNKCM.siggtt(element) + amount);
    else
      BLNKCM.gmstor(element) += amount;
  }

 private:
  DoseCache* dose_ = nullptr;
  int ij_ = 0, llo_ = 0;
  double econtr_ = 0.0, rulll_ = 0.0;
  double factor_ = 1.0;
  bool dropped_ = false;

  void take_dose() {
    factor_ = dose_->get(ij_, -econtr_, llo_, USRCH.dequsb[iubn]);
    dose_ = nullptr;
    dropped_ = rulll_ * factor_ < 1e-60;
  }
};

long nearest(double v) { return static_cast<long>(v >= 0.0 ? v + 0.5 : v - 0.5); }

// Region meshes: the cell of region mreg, or -1.
long region_cell(int nb, int mreg) {
  const double lo[3] = {USRBN.xlow[nb], USRBN.ylow[nb], USRBN.zlow[nb]};
  const double hi[3] = {USRBN.xhigh[nb], USRBN.yhigh[nb], USRBN.zhigh[nb]};
  const double st[3] = {USRBN.dxusbn[nb], USRBN.dyusbn[nb], USRBN.dzusbn[nb]};
  for (int r = 0; r < 3; ++r) {
    const long l = nearest(lo[r]), h = nearest(hi[r]), s = nearest(st[r]);
    if (s == 0 || mreg < l || mreg > h || (mreg - l) % s != 0) continue;
    return (mreg - l) / s;
  }
  return -1;
}

// Share the prepared copy of the step over the cells of binning nb: by
// length (ldadj), or each segment's own deposit.
// idmom (1..3) selects a momentum component's deposits instead of the energy's.
void distribute(int nb, bool rphiz, bool lphibn, double facadj, bool ldadj, MeshSink& sink, int idmom = 0) {
  const MeshAxes m = {{USRBN.xlow[nb], USRBN.ylow[nb], USRBN.zlow[nb]},
                      {USRBN.xhigh[nb], USRBN.yhigh[nb], USRBN.zhigh[nb]},
                      {USRBN.dxusbn[nb], USRBN.dyusbn[nb], USRBN.dzusbn[nb]},
                      {USRBN.nxbin[nb], USRBN.nybin[nb], USRBN.nzbin[nb]},
                      USRBN.kbusbn[nb]};
  for (int i = 1; i <= TRACKR.ntrack; ++i) {
    const double p0[3] = {xtruck[i - 1], ytruck[i - 1], ztruck[i - 1]}, p1[3] = {xtruck[i], ytruck[i], ztruck[i]};
    const double own = idmom > 0 ? TRACKR.dptrck(idmom, i) : TRACKR.dtrack[i];
    const double amount = ldadj ? facadj * TRACKR.ttrack[i] : facadj * own * TRACKR.wscrng;
    if (rphiz)
      walk_rphiz(m, lphibn, p0, p1, amount, sink);
    else
      walk_cartesian(m, p0, p1, amount, sink);
  }
}

}  // namespace

void usrstb(int ij, double xb, double yb, double zb, int kreg, double rul0, int icall, int llo, double ekcont) {
  if (!(rul0 > 0.0)) {
    if (rul0 < 0.0)
      for (int unit : {11, 15})
        write_free(unit, {" *** Usrsco: neg. en. dep.", static_cast<float>(rul0), " icall #", icall, " ***"});
    return;
  }
  DoseCache dose;
  for (int nb = 1; nb <= USRBN.nusrbn; ++nb) {
    if (!USRBN.ltrkbn[nb]) continue;
    double xa = xb, ya = yb, za = zb;
    const int mreg = kreg;
    const double rull = rul0, econtr = ekcont;
    double rulll = rull * USRBN.clusbn[nb];
    SCOHLP.jscrng = nb;
    SCOHLP.iscrng = 2;
    if (ZQGSCO.lufzqo) {
      SCOHLP.lsczer = false;
      rulll *= fluence_user_weight(ij, ekcont, rull, xa, ya, za, mreg, llo, icall);
      if (SCOHLP.lsczer) continue;
    }
    const int id = USRBN.idusbn[nb];
    bool lscore;
    if (ij == id || (ij < -6 && id == -2)) {
      lscore = true;
    } else if (id <= 200) {
      lscore = false;
    } else if (id == 210) {
      lscore = llo == 1;
    } else if (ij > 64) {
      lscore = false;
    } else if (id == 237) {
      lscore = ltrue(ij, 37) ? econtr > 0.02 : (ij >= -6 && PAPROP.lhadro[ij]);
    } else {
      lscore = ltrue(ij, id - 200);
      if (lscore && (id == 236 || id == 249 || id == 250)) {
        note_missing(0, "of silicon damage and hadron or thermal-neutron equivalents");
        lscore = false;
      }
    }
    if (lscore && USRBN.bkusbn[nb] > 5e-16) {
      note_missing(1, "with Birks quenching");
      lscore = false;
    }
    lscore = lscore && TRACKR.atrack < USRBN.tcusbn[nb];
    if (!lscore || !ldcyok(USRBN.kdcyub[nb], rulll)) continue;
    const int krot = USRBN.krtnbn[nb];
    if (krot > 0) dotrsf(1, &xa, &ya, &za, krot);
    if (krot < 0) undotr(1, &xa, &ya, &za, -krot);
    const int kind = USRBN.itusbn[nb];
    BinSink sink(nb);
    if (kind == 12) {
      const long cell = region_cell(nb, mreg);
      if (cell < 0) continue;
      if (USRBN.jdusbn[nb] != 0 && !lauxid(ij, llo, USRBN.jdusbn[nb])) continue;
      if (ZQGSCO.lufflo) {
        SCOHLP.lsczer = false;
        rulll *= fluence_user_weight(ij, ekcont, rull, xa, ya, za, mreg, llo, icall);
        if (SCOHLP.lsczer) continue;
      }
      if (id == 240) {
        rulll *= dose.get(ij, -econtr, llo, USRCH.dequsb[nb]);
        if (rulll < 1e-60) continue;
      }
      sink.add(USRBN.kbusbn[nb] + cell, rulll);
      continue;
    }
    const bool rphiz = kind == 11 || kind == 17;
    if (!rphiz && !(kind == 10 || (kind >= 13 && kind <= 16))) {
      if (kind == 18) note_missing(3, "of user-defined meshes");
      continue;
    }
    const int n = TRACKR.ntrack;
    if (n <= 0) zqabrt("USRSCO", rphiz ? "RZ-NTRACK" : "NTRACK=<0");
    for (int i = 0; i <= n; ++i) {
      xtruck[i] = TRACKR.xtrack[i];
      ytruck[i] = TRACKR.ytrack[i];
      ztruck[i] = TRACKR.ztrack[i];
    }
    if (!rphiz && ZQGSCO.luffld)
      zqdscp(ij, econtr, 0.0, 0.0, 0.0, n, xtruck.data(), ytruck.data(), ztruck.data(), mreg, 0, llo, icall);
    if (krot > 0) dotrsf(n + 1, xtruck.data(), ytruck.data(), ztruck.data(), krot);
    if (krot < 0) undotr(n + 1, xtruck.data(), ytruck.data(), ztruck.data(), -krot);
    const bool lphibn = rphiz && (USRBN.nybin[nb] >= 2 || USRBN.yhigh[nb] - USRBN.ylow[nb] - 2 * 3.141592653589793 > 2e-15);
    double strack = 0.0;
    for (int i = 1; i <= n; ++i) strack += TRACKR.ttrack[i];
    if (!(strack > 0.0)) continue;
    double facadj = rulll / strack;
    if (rphiz && std::fabs(USRBN.xaxusb[nb]) + std::fabs(USRBN.yaxusb[nb]) > 5e-16)
      for (int i = 0; i <= n; ++i) {
        xtruck[i] -= USRBN.xaxusb[nb];
        ytruck[i] -= USRBN.yaxusb[nb];
      }
    if (USRBN.jdusbn[nb] != 0 && !lauxid(ij, llo, USRBN.jdusbn[nb])) continue;
    if (ZQGSCO.lufflo) {
      SCOHLP.lsczer = false;
      const double f = fluence_user_weight(ij, ekcont, rull, xa, ya, za, mreg, llo, icall);
      if (SCOHLP.lsczer) continue;
      facadj *= f;
      rulll *= f;
    }
    // The dose-equivalent factor is taken at the first share inside the mesh.
    if (id == 240) sink.defer_dose(dose, ij, econtr, llo, rulll);
    // Mirrored kinds score the mirrored copy, then the track as transported.
    const bool mx = kind == 13 || kind == 16, my = kind == 14 || kind == 16, mz = kind == 15 || kind == 16 || kind == 17;
    const int passes = mx || my || mz ? 2 : 1;
    for (int pass = 0; pass < passes; ++pass) {
      if (passes == 2)
        for (int i = 0; i <= n; ++i) {
          if (mx) xtruck[i] = -xtruck[i];
          if (my) ytruck[i] = -ytruck[i];
          if (mz) ztruck[i] = -ztruck[i];
        }
      distribute(nb, rphiz, lphibn, facadj, true, sink);
    }
  }
  SCOHLP.iscrng = 0;
  SCOHLP.jscrng = 0;
}

namespace {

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

// An amount per unit mass of region mreg: divided by the density of the
// region's material for the current production kind times the region's
// density factor for processes other than ionisation. Nothing is added
// where the material has no density (vacuum, black hole).
double per_unit_mass(int mreg, double amount) {
  const int m = mreg >= 1 && mreg <= MXXRGN ? ZQXMAT.medzqx(mreg, TRACKR.iprodc == 2 ? 2 : 1) : 0;
  if (m < 1 || m > MXXMDF || !(ZQXMAT.rho[m] >= 1e-30)) return 0.0;
  double sfrhio = 1.0, sfrhot = 1.0;
  gtrhsc(mreg, sfrhio, sfrhot);
  return amount / (sfrhot * ZQXMAT.rho[m]);
}

bool in_set(int v, std::initializer_list<int> set) {
  for (int x : set)
    if (x == v) return true;
  return false;
}

}  // namespace

namespace {

// What a point-quantity call scores; the kind of estimator seen by the
// density weighting function is the value.
enum class Point { Energy = 1, Momentum = 4, Activity = 5, Charge = 6 };

// Energy, momentum, activity or charge deposits into the mesh binnings.
void deposit(Point mode, int ij, double xb, double yb, double zb, int kreg, double rul0, int icall, int llo) {
  const bool momentum = mode == Point::Momentum;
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
    double xa = xb, ya = yb, za = zb;
    const int mreg = kreg;
    const double rull = rul0;
    double rulll = rull * USRBN.clusbn[nb];
    SCOHLP.jscrng = nb;
    if (mode == Point::Energy && in_set(id, {243, 238, 239, 244})) {
      note_missing(4, "of LET-weighted dose, NIEL and DPA deposits");
      continue;
    }
    // Dose: the energy per unit mass.
    if (mode == Point::Energy && (id == 228 || id == 241)) rulll = per_unit_mass(mreg, rulll);
    if (mode == Point::Activity) {
      if (id == 235) rulll = per_unit_mass(mreg, rulll);
      RSNCCM.iprsdl = 0;
    }
    SCOHLP.iscrng = static_cast<int>(mode);
    if (SCEXFL.lufden) {
      SCOHLP.lsczer = false;
      rulll *= comscw(ij, xa, ya, za, mreg, rull, llo, icall);
      if (SCOHLP.lsczer) continue;
    }
    bool lscore;
    if (mode == Point::Activity)
      lscore = RDCYCM.lrddcy;
    else if (mode == Point::Charge)
      lscore = true;
    else
      lscore = ij == id || (momentum && ij < -6 && id == -2);
    if (!lscore && mode == Point::Energy && id > 200)
      lscore = (ij == 211 && in_set(id, {208, 228, 238, 239, 241, 243, 244, 245})) ||
               (ij == 208 && in_set(id, {228, 238, 239, 243, 244, 245}));
    if (lscore && mode == Point::Energy && USRBN.bkusbn[nb] > 5e-16) {
      note_missing(1, "with Birks quenching");
      lscore = false;
    }
    lscore = lscore && TRACKR.atrack < USRBN.tcusbn[nb];
    if (!lscore || !ldcyok(USRBN.kdcyub[nb], rulll)) continue;
    bool ldlyuw = SCEXFL.lufdeo;
    const int krot = USRBN.krtnbn[nb];
    if (krot > 0) dotrsf(1, &xa, &ya, &za, krot);
    if (krot < 0) undotr(1, &xa, &ya, &za, -krot);
    const int kind = USRBN.itusbn[nb];
    BinSink sink(nb);
    // point_form: a Cartesian or R-Phi-Z cell, where an activity binning
    // takes the weight of the produced nucleus.
    auto tail = [&](bool point_form) {
      if (USRBN.jdusbn[nb] != 0 && !lauxid(ij, llo, USRBN.jdusbn[nb])) return false;
      if (point_form && mode == Point::Activity) {
        if (USRBN.kdcyub[nb] <= 0 || !RDCYCM.lrddcy || RSNCCM.nprsdl > 1) zqabrt("USRACT", "LRDDCY && NPRSDL > 1");
        if (RSNCCM.nprsdl < 1) return false;
        RSNCCM.iprsdl = RSNCCM.nprsdl;
        rulll = rulll * RSNCCM.wersdl[RSNCCM.iprsdl] / rul0;
      }
      if (ldlyuw) {
        ldlyuw = false;
        SCOHLP.lsczer = false;
        rulll *= comscw(ij, xa, ya, za, mreg, rull, llo, icall);
        if (SCOHLP.lsczer) return false;
      }
      return true;
    };
    const bool track_kind = kind == 10 || kind == 11 || (kind >= 13 && kind <= 17);
    if (track_kind && TRACKR.mtrack > 0) {
      const bool rphiz = kind == 11 || kind == 17;
      const int n = TRACKR.ntrack;
      if (n <= 0) zqabrt("USRSCO", rphiz ? "RZ-NTRACK" : "NTRACK=<0");
      for (int i = 0; i <= n; ++i) {
        xtruck[i] = TRACKR.xtrack[i];
        ytruck[i] = TRACKR.ytrack[i];
        ztruck[i] = TRACKR.ztrack[i];
      }
      if (!rphiz && SCEXFL.lufded) endscp(ij, n, xtruck.data(), ytruck.data(), ztruck.data(), mreg, llo, icall);
      if (krot > 0) dotrsf(n + 1, xtruck.data(), ytruck.data(), ztruck.data(), krot);
      if (krot < 0) undotr(n + 1, xtruck.data(), ytruck.data(), ztruck.data(), -krot);
      const bool lphibn = rphiz && (USRBN.nybin[nb] >= 2 || USRBN.yhigh[nb] - USRBN.ylow[nb] - 2 * 3.141592653589793 > 2e-15);
      // A charge is shared by length: the step's own deposits are energies.
      const bool ldadj = TRACKR.mtrack < n || mode == Point::Charge;
      double strack = 0.0;
      for (int i = 1; i <= n; ++i) strack += TRACKR.ttrack[i];
      if (ldadj && !(strack > 0.0)) continue;
      if (rphiz && std::fabs(USRBN.xaxusb[nb]) + std::fabs(USRBN.yaxusb[nb]) > 5e-16)
        for (int i = 0; i <= n; ++i) {
          xtruck[i] -= USRBN.xaxusb[nb];
          ytruck[i] -= USRBN.yaxusb[nb];
        }
      if (!ldadj && rull == 0.0) continue;
      if (!tail(false)) continue;
      const double facadj = ldadj ? rulll / strack : rulll / rull;
      const bool mx = kind == 13 || kind == 16, my = kind == 14 || kind == 16,
                 mz = kind == 15 || kind == 16 || kind == 17;
      const int passes = mx || my || mz ? 2 : 1;
      for (int pass = 0; pass < passes; ++pass) {
        if (passes == 2)
          for (int i = 0; i <= n; ++i) {
            if (mx) xtruck[i] = -xtruck[i];
            if (my) ytruck[i] = -ytruck[i];
            if (mz) ztruck[i] = -ztruck[i];
          }
        distribute(nb, rphiz, lphibn, facadj, ldadj, sink, momentum ? id - 230 : 0);
      }
      continue;
    }
    const int base = kind >= 10 ? kind - 10 : kind;
    long cell;
    bool point_form = false;
    if (base == 2) {
      cell = region_cell(nb, mreg);
    } else if (base == 0 || base == 1 || (base >= 3 && base <= 7)) {
      if (base == 3 || base == 6) xa = std::fabs(xa);
      if (base == 4 || base == 6) ya = std::fabs(ya);
      if (base == 5 || base == 6 || base == 7) za = std::fabs(za);
      cell = point_cell(nb, base == 1 || base == 7, xa, ya, za);
      point_form = true;
    } else {
      if (base == 8) note_missing(3, "of user-defined meshes");
      continue;
    }
    if (cell < 0 || !tail(point_form)) continue;
    sink.add(USRBN.kbusbn[nb] + cell, rulll);
  }
  SCOHLP.iscrng = 0;
  SCOHLP.jscrng = 0;
}

}  // namespace

void usrsco(int ij, double xb, double yb, double zb, int kreg, double rul0, int icall, int llo, double /*ekcont*/) {
  if (!(rul0 > 0.0) && icall != 1004) {
    if (rul0 < 0.0)
      for (int unit : {11, 15})
        write_free(unit, {" *** Usrsco: neg. en. dep.", static_cast<float>(rul0), " icall #", icall, " ***"});
    return;
  }
  deposit(Point::Energy, ij, xb, yb, zb, kreg, rul0, icall, llo);
}

void usrsmb(int ij, double xb, double yb, double zb, int kreg, double rul0, int icall, int llo, double /*ekcont*/) {
  if (std::fabs(rul0) < 1e-30) return;
  deposit(Point::Momentum, ij, xb, yb, zb, kreg, rul0, icall, llo);
}

void usract(int ij, double xb, double yb, double zb, int kreg, double rul0, int icall, int llo, double /*ekcont*/) {
  // Activity is scored only while decay radiation is transported in the
  // non-analogue (cooling-time) mode.
  if (std::fabs(rul0) < 1e-30 || !RDCYCM.lrddcy || RDCYCM.lardcy) return;
  deposit(Point::Activity, ij, xb, yb, zb, kreg, rul0, icall, llo);
}

void usrchr(int ij, double xb, double yb, double zb, int kreg, double rul0, int icall, int llo, double /*ekcont*/) {
  if (std::fabs(rul0) < 1e-30) return;
  deposit(Point::Charge, ij, xb, yb, zb, kreg, rul0, icall, llo);
}

}  // namespace zqora

