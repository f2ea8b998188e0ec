// Yield scoring: one particle crossing a boundary, or coming out of (or
// going into, for a marked projectile) an inelastic interaction, added to
// every USRYIELD estimator that counts it, in the bin of its first
// kinematic variable when its second variable lies in the estimator's
// interval, times the estimator's kinematic factor. Laboratory quantities
// are measured to the beam axis (or to the boundary normal for the kinds
// whose scoring code ends in 6), centre-of-mass quantities in the frame of
// the reference beam on its target.
#include "scoring/usrscy.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "dedx/dedxtab.h"
#include "geometry/navigation.h"
#include "records/blnkcm.h"
#include "records/fheavy.h"
#include "records/paprop.h"
#include "records/part.h"
#include "records/resnuc.h"
#include "records/scohlp.h"
#include "records/trackr.h"
#include "records/usryl.h"
#include "records/zqgsco.h"
#include "run/user.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "scoring/deq99c.h"
#include "scoring/estbins.h"
#include "scoring/filters.h"

namespace zqora {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kTwoPi = 2.0 * kPi;
constexpr int kKinds = 37;

double floor30(double x) { return std::max(x, 1e-30); }

// What the caller hands over, the same for every estimator.
struct Argument {
  int ij;
  double xa, ya, za, txx, tyy, tzz;
  int mreg, nreg;
  double rull;
  int icall, llo;
  double econtr, pcontr;
};

// The state of one call: the particle, its variables (each computed at
// most once), the boundary normal and the centre-of-mass kinematics.
class Call {
 public:
  explicit Call(const Argument& a) : arg_(a) {
    ijabs_ = a.ij >= -80 ? a.ij : -100 - a.ij;
    properties();
  }
  // Score the particle in estimator n; false when the call must end (the
  // normal found for the crossing is not crossed).
  bool score(int n);

 private:
  const Argument& arg_;
  int n_ = 0;  // the estimator being scored
  int ijabs_;
  double amij_ = 0.0;
  int ichij_ = 0, ibaij_ = 0;
  // Per estimator: the energy and momentum (a user weighting may replace
  // the momentum), the reference axis and the crossing's direction.
  double econtr_ = 0.0, pcontr_ = 0.0;
  double ax_ = 0.0, ay_ = 0.0, az_ = 1.0;
  int signus_ = 1;
  double costhe_ = 0.0;
  // Variable cache; the laboratory angles belong to one axis.
  double etylsv_[kKinds + 1] = {};
  bool have_[kKinds + 1] = {};
  int let_material_ = 0;
  int axis_key_ = 0, cached_axis_ = 0;  // 0 beam axis, +-1 the normal turned by signus
  bool lab_ok_ = false;
  double cth_ = 1.0, sth_ = 0.0;
  // The boundary normal.
  bool lnrmal_ = false;
  double unor_ = 0.0, vnor_ = 0.0, wnor_ = 0.0, costhn_ = 0.0;
  // Centre-of-mass kinematics.
  double pconcm_ = -1.0, econcm_ = 0.0, txxcms_ = 0.0, tyycms_ = 0.0, tzzcms_ = 1.0;
  bool lrstpc_ = false, cms_angle_ok_ = false;
  double cthc_ = 1.0, sthc_ = 0.0;
  DoseCache dose_;

  void properties();
  bool user_weight(double& rulll);
  bool selected(int n, double& rulll, int& iduabs);
  bool reference_axis(int n, bool& abandon);
  void lab_angle();
  void cms();
  void cms_angle();
  double get(int k);
  double compute(int k);
  void side(int k, double v);
  double let();
  double factor(int n, int k1, int k2, double x1, double x2);
  double jacobian(int k1, int k2, double x1, double x2);
};

void Call::properties() {
  const int i = ijabs_;
  if (i < -6) {
    if (i >= -30) amij_ = FHEAVY.amnhea[-i], ichij_ = FHEAVY.icheav[-i], ibaij_ = FHEAVY.ibheav[-i];
  } else if (i <= 64) {
    amij_ = PAPROP.am[i], ichij_ = PAPROP.ichrge[i], ibaij_ = PAPROP.ibarch[i];
  }
}

// The user's fluence weighting: false when it drops the contribution. It
// may replace the momentum (returned at -5e-16 or below, negated).
bool Call::user_weight(double& rulll) {
  SCOHLP.lsczer = false;
  const Argument& a = arg_;
  rulll *= zquscw(a.ij, pcontr_, a.txx, a.tyy, a.tzz, a.rull, a.xa, a.ya, a.za, a.nreg, a.mreg, a.llo, a.icall);
  if (SCOHLP.lsczer) return false;
  if (pcontr_ <= -5e-16) {
    pcontr_ = -pcontr_;
    econtr_ = std::sqrt(pcontr_ * pcontr_ + amij_ * amij_) - amij_;
    pconcm_ = -1.0;
    cms_angle_ok_ = false;
    lrstpc_ = true;
  }
  return true;
}

// Codes, particle, regions, cooling time and filter: false when estimator
// n does not count the particle. Sets the direction of a crossing.
bool Call::selected(int n, double& rulll, int& iduabs) {
  const Usryl& y = USRYL;
  const int id = y.idusyl[n];
  if (arg_.ij >= -80) {
    if (id < -80) return false;
    iduabs = id;
  } else {
    if (id >= -20) return false;
    iduabs = -100 - id;
  }
  const int ij = ijabs_;
  if (iduabs == ij || (ij < -6 && iduabs == -2)) {
  } else if (iduabs < 201) {
    // A neutral kaon counts half for the short- and long-lived ones.
    const bool kaon = iduabs >= -6 && iduabs <= 64 && PART.iptype[iduabs] == -4 && (ij == 24 || ij == 25);
    if (!kaon) return false;
    rulll *= 0.5;
  } else if (ij == 211) {
    if (iduabs != 208) return false;
  } else if (iduabs == 210) {
    if (arg_.llo != 1) return false;
  } else if (iduabs == 211) {
    if (!lemtru(ij)) return false;
  } else if (iduabs != 208 && !ltrue(ij, iduabs - 200)) {
    return false;
  }
  if (arg_.mreg == y.nr1uyl[n] && arg_.nreg == y.nr2uyl[n]) {
    signus_ = 1;
  } else if (arg_.mreg == y.nr2uyl[n] && arg_.nreg == y.nr1uyl[n] && y.ixusyl[n] % 10 == 6) {
    signus_ = -1;
  } else {
    return false;
  }
  if (!ldcyok(y.kdcyuy[n], rulll)) return false;
  return y.jdusyl[n] == 0 || lauxid(ij, arg_.llo, y.jdusyl[n]);
}

// The reference axis of estimator n: the boundary normal turned against the
// crossing for the kinds ending in 6 (at a crossing), the beam axis
// otherwise. `abandon` when the normal is not crossed.
bool Call::reference_axis(int n, bool& abandon) {
  const Usryl& y = USRYL;
  abandon = false;
  const bool crossing = arg_.nreg >= 1;
  if ((y.ixusyl[n] % 50) % 10 == 6 && crossing) {
    if (!lnrmal_) {
      lnrmal_ = true;
      geonor(arg_.xa, arg_.ya, arg_.za, arg_.txx, arg_.tyy, arg_.tzz, arg_.nreg, arg_.mreg, 0, unor_, vnor_, wnor_);
      costhn_ = unor_ * arg_.txx + vnor_ * arg_.tyy + wnor_ * arg_.tzz;
      if (costhn_ >= 0.0) {
        write_free(15, {" **** Usrscy:costhe,mreg,nreg,txx,tyy,tzz,xa,ya,za", costhn_, arg_.mreg, arg_.nreg, arg_.txx,
                        arg_.tyy, arg_.tzz, arg_.xa, arg_.ya, arg_.za});
        abandon = true;
        return false;
      }
    }
    costhe_ = signus_ < 0 ? -std::fabs(costhn_) : std::fabs(costhn_);
    ax_ = -signus_ * unor_, ay_ = -signus_ * vnor_, az_ = -signus_ * wnor_;
    axis_key_ = signus_;
  } else {
    ax_ = y.uusryl, ay_ = y.vusryl, az_ = y.wusryl;
    axis_key_ = 0;
  }
  if (axis_key_ != cached_axis_) {
    // Angles to another axis: the laboratory quantities no longer hold.
    for (int k : {3, 5, 9, 10, 11, 14, 16, 17, 18, 20}) have_[k] = false;
    lab_ok_ = false;
    cached_axis_ = axis_key_;
  }
  return true;
}

void Call::lab_angle() {
  if (lab_ok_) return;
  const double u = arg_.txx, v = arg_.tyy, w = arg_.tzz;
  cth_ = u * ax_ + v * ay_ + w * az_;
  const double cx = v * az_ - w * ay_, cy = w * ax_ - u * az_, cz = u * ay_ - v * ax_;
  sth_ = std::sqrt(cx * cx + cy * cy + cz * cz);
  lab_ok_ = true;
}

void Call::cms() {
  if (pconcm_ >= 0.0) return;
  const Usryl& y = USRYL;
  const double m = amij_, t = econtr_, p = pcontr_;
  const double etap = p * (y.etxuyl * arg_.txx + y.etyuyl * arg_.tyy + y.etzuyl * arg_.tzz);
  econcm_ = (m + t) * y.gamuyl - etap - m;
  const double h = (m + t) - etap / (y.gamuyl + 1.0);
  const double px = p * arg_.txx - h * y.etxuyl, py = p * arg_.tyy - h * y.etyuyl, pz = p * arg_.tzz - h * y.etzuyl;
  pconcm_ = std::sqrt(px * px + py * py + pz * pz);
  if (pconcm_ > 0.0) {
    txxcms_ = px / pconcm_, tyycms_ = py / pconcm_, tzzcms_ = pz / pconcm_;
  } else {
    txxcms_ = y.ucmuyl, tyycms_ = y.vcmuyl, tzzcms_ = y.wcmuyl;
  }
  cms_angle_ok_ = false;
}

void Call::cms_angle() {
  cms();
  if (cms_angle_ok_) return;
  const Usryl& y = USRYL;
  const double u = txxcms_, v = tyycms_, w = tzzcms_;
  cthc_ = u * y.ucmuyl + v * y.vcmuyl + w * y.wcmuyl;
  const double cx = v * y.wcmuyl - w * y.vcmuyl, cy = w * y.ucmuyl - u * y.wcmuyl, cz = u * y.vcmuyl - v * y.ucmuyl;
  sthc_ = std::sqrt(cx * cx + cy * cy + cz * cz);
  cms_angle_ok_ = true;
}


void Call::side(int k, double v) {
  if (have_[k]) return;
  etylsv_[k] = v;
  have_[k] = true;
}

// Rapidity -ln((E - pL)/mT), from the form that does not cancel.
double rapidity(double e, double pl, double mt) {
  mt = floor30(mt);
  if (pl >= 0.0) return std::log(floor30(e + pl) / mt);
  return -std::log(floor30(e - pl) / mt);
}

double pseudorapidity(double theta) { return -std::log(std::max(std::fabs(std::tan(theta / 2.0)), 1e-30)); }

// The LET of the particle in the estimator's material, kept per material.
double Call::let() {
  const int mat = USRYL.jmtuyl[n_];
  if (!have_[23] || let_material_ != mat) {
    const bool charged_code = ijabs_ >= -30 && ijabs_ <= 64;
    etylsv_[23] = charged_code ? getlet(ijabs_, econtr_, pcontr_, -1.0, mat) : 0.0;
    let_material_ = mat;
    have_[23] = true;
  }
  return etylsv_[23];
}

double Call::get(int k) {
  if (k == 23) return let();
  if (!have_[k]) {
    etylsv_[k] = compute(k);
    have_[k] = true;
  }
  return etylsv_[k];
}

// Variable kind k of the particle; fills the side quantities it yields.
double Call::compute(int k) {
  const Usryl& y = USRYL;
  const double m = amij_, t = econtr_, e = m + t, p = pcontr_;
  switch (k) {
    case 1: return t;
    case 2: return p;
    case 3: {
      lab_angle();
      const double pt = p * sth_, pl = p * cth_, mt = std::sqrt(pt * pt + m * m), th = std::atan2(sth_, cth_);
      for (int s : {9, 18}) side(s, pt);
      side(16, pt * pt), side(10, mt), side(20, mt - m), side(11, pl), side(14, th), side(17, th);
      return rapidity(e, pl, mt);
    }
    case 4: {
      cms_angle();
      const double pt = pconcm_ * sthc_, pl = pconcm_ * cthc_, mt = std::sqrt(pt * pt + m * m);
      for (int s : {9, 18}) side(s, pt);
      side(16, pt * pt), side(10, mt), side(12, pl), side(15, std::atan2(sthc_, cthc_));
      return rapidity(m + econcm_, pl, mt);
    }
    case 5: {
      lab_angle();
      const double th = std::atan2(sth_, cth_), pt = p * sth_;
      for (int s : {9, 18}) side(s, pt);
      side(16, pt * pt), side(14, th), side(17, th);
      return pseudorapidity(th);
    }
    case 6: {
      cms_angle();
      const double th = std::atan2(sthc_, cthc_), pt = pconcm_ * sthc_;
      for (int s : {9, 18}) side(s, pt);
      side(16, pt * pt), side(15, th);
      return pseudorapidity(th);
    }
    case 7: return e / floor30(y.eusryl);
    case 8: {
      cms_angle();
      const double pl = pconcm_ * cthc_;
      side(30, pl / floor30(y.pcmuyl));
      return 2.0 * pl / floor30(y.sqsuyl);
    }
    case 9:
    case 18: {
      // The centre-of-mass angle, once known, gives the transverse momentum.
      double pt;
      if (cms_angle_ok_) {
        pt = pconcm_ * sthc_;
      } else {
        lab_angle();
        pt = p * sth_;
      }
      side(k == 9 ? 18 : 9, pt);
      side(16, pt * pt);
      return pt;
    }
    case 10: {
      const double pt = get(9), mt = std::sqrt(pt * pt + m * m);
      side(20, mt - m);
      return mt;
    }
    case 11: lab_angle(); return p * cth_;
    case 12: cms_angle(); return pconcm_ * cthc_;
    case 13: return e;
    case 14:
    case 17: {
      lab_angle();
      const double th = std::atan2(sth_, cth_), pt = p * sth_;
      side(k == 14 ? 17 : 14, th);
      for (int s : {9, 18}) side(s, pt);
      side(16, pt * pt);
      return th;
    }
    case 15: {
      cms_angle();
      const double pt = pconcm_ * sthc_;
      for (int s : {9, 18}) side(s, pt);
      side(16, pt * pt);
      return std::atan2(sthc_, cthc_);
    }
    case 16: {
      const double pt = get(9);
      return pt * pt;
    }
    case 19: return p / floor30(y.pusryl);
    case 20: return get(10) - m;
    case 21: {
      const double tm = RESNUC.amntar;
      const double px = y.pusryl * y.uusryl - p * arg_.txx, py = y.pusryl * y.vusryl - p * arg_.tyy,
                   pz = y.pusryl * y.wusryl - p * arg_.tzz;
      const double em = y.eusryl + tm - t - m;
      return std::sqrt(std::max(em * em - (px * px + py * py + pz * pz), 0.0)) - tm;
    }
    case 22: return ichij_;
    case 26: return t / std::max(std::abs(ibaij_), 1);
    case 27: return p / std::max(std::abs(ibaij_), 1);
    case 28: return ibaij_;
    case 29: {
      const double de = e - y.eusryt;
      const double dx = p * arg_.txx - y.pusryt * y.uusryl, dy = p * arg_.tyy - y.pusryt * y.vusryl,
                   dz = p * arg_.tzz - y.pusryt * y.wusryl;
      return -(de * de - (dx * dx + dy * dy + dz * dz));
    }
    case 30: {
      cms_angle();
      const double pl = pconcm_ * cthc_;
      side(8, 2.0 * pl / floor30(y.sqsuyl));
      return pl / floor30(y.pcmuyl);
    }
    case 31:
    case 32: {
      cms();
      const double r = y.sqsuyl - econcm_ - m, v = r * r - pconcm_ * pconcm_;
      const double scaled = v / floor30(y.sqsuyl * y.sqsuyl);
      side(k == 31 ? 32 : 31, k == 31 ? scaled : v);
      return k == 31 ? v : scaled;
    }
    case 33: return TRACKR.atrack;
    default: return 0.0;
  }
}

// The invariant-yield Jacobian of the pair (first kind k1, second kind k2);
// an unlisted pair stops the run.
double Call::jacobian(int k1, int k2, double /*x1*/, double /*x2*/) {
  const Usryl& y = USRYL;
  const double m = amij_, e = m + econtr_, p = floor30(pcontr_), p2 = p * p, pc = floor30(y.pcmuyl);
  auto pt = [&] { return get(9); };
  auto pt2 = [&] { return floor30(2.0 * get(9)); };
  auto mt = [&] { return floor30(get(10)); };
  auto pl = [&] {
    const double q = get(9);
    return std::sqrt(std::max(pcontr_ * pcontr_ - q * q, 0.0));
  };
  auto estar = [&] {
    cms();
    return m + econcm_;
  };
  auto j8_14 = [&] {
    lab_angle();
    double c = cth_;
    if (std::fabs(c) < 5e-16) c = c < 0.0 ? -5e-16 : 5e-16;
    return (estar() - e * y.gamuyl * (1.0 - c * c)) / c / p2 / pc;
  };
  auto j8_15 = [&] {
    const double x8 = get(8);
    cms_angle();
    const double r = cthc_ / pc;
    return estar() * r * r * r / floor30(x8 * x8);
  };
  auto in = [&](std::initializer_list<int> set) { return std::find(set.begin(), set.end(), k1) != set.end(); };
  switch (k2) {
    case 1:
      if (k1 == 14) return 1.0 / p;
      break;
    case 2:
      if (k1 == 9) return e * pl() / (kTwoPi * floor30(pcontr_ * pt()));
      if (k1 == 14) return e / p2;
      break;
    case 3:
    case 4:
      if (k1 == 16) return 1.0 / kPi;
      if (k1 == 9) return 1.0 / (kTwoPi * floor30(pt()));
      if (k1 == 10 || k1 == 20) return 1.0 / (kTwoPi * mt());
      break;
    case 6:
      if (k1 == 16) return 1.0 / kPi;
      if (k1 == 9) return 1.0 / (kTwoPi * floor30(pt()));
      break;
    case 8:
      if (k1 == 16) return estar() / (kPi * pc);
      if (k1 == 9) return estar() / (kPi * pc) / pt2();
      if (k1 == 14) return j8_14();
      if (k1 == 15) return j8_15();
      break;
    case 9:
      if (k1 == 2) return e * pl() / (kTwoPi * floor30(pcontr_ * pt()));
      if (in({3, 4, 6})) return 1.0 / (kTwoPi * floor30(pt()));
      if (k1 == 7) return pl() / (kPi * floor30(y.eusryl)) / pt2();
      if (k1 == 8) return estar() / (kPi * pc) / pt2();
      if (k1 == 11) return e / kPi / pt2();
      if (k1 == 12) return estar() / kPi / pt2();
      break;
    case 10:
    case 20:
      if (k1 == 3 || k1 == 4) return 1.0 / (kTwoPi * mt());
      break;
    case 11:
      if (k1 == 16) return e / kPi;
      if (k1 == 9) return e / kPi / pt2();
      break;
    case 12:
      if (k1 == 16) return estar() / kPi;
      if (k1 == 9) return estar() / kPi / pt2();
      break;
    case 14:
      if (k1 == 1 || k1 == 13) return 1.0 / p;
      if (k1 == 2) return e / p2;
      if (k1 == 7) return e / (p2 * floor30(e * y.eusryl / p));
      if (k1 == 8) return j8_14();
      break;
    case 15:
      if (k1 == 8) return j8_15();
      break;
    case 16:
      if (in({3, 4, 6})) return 1.0 / kPi;
      if (k1 == 7) return pl() / (kPi * floor30(y.eusryl));
      if (k1 == 8) return estar() / (kPi * pc);
      if (k1 == 11) return e / kPi;
      if (k1 == 12) return estar() / kPi;
      break;
    default: break;
  }
  for (int unit : {11, 15}) write_free(unit, {" *** Jacobian not available for", " Ed3s/d3p for this combination *** "});
  zqabrt("USRSCO", "USRSCO-YIELD-JACOBIAN");
}

// The factor of estimator n (its scoring kind K = ixusyl mod 50) for the
// unbinned variables x1 and x2.
double Call::factor(int n, int k1, int k2, double x1, double x2) {
  const int kk = USRYL.ixusyl[n] % 50;
  double w = 1.0;
  if (k1 == 17 || k2 == 17)
    w = 1.0 / (kTwoPi * floor30(std::sin(get(17))));
  else if (k1 == 18 || k2 == 18)
    w = 1.0 / (kTwoPi * floor30(get(18)));
  const bool crossing = arg_.nreg >= 1;
  const double ac = std::fabs(costhe_), c = ac <= 2e-6 ? 1e-6 : ac;
  switch (kk) {
    case 0:
    case 1:
    case 3: return w;
    case 2: return jacobian(k1, k2, x1, x2);
    case 4: return x2 * w;
    case 5: return x1 * w;
    case 6:
    case 36:
    case 46: return crossing ? 1.0 / c : 1.0;
    case 16: return crossing ? x2 * w / c : 1.0;
    case 26: return crossing ? x1 * w / c : 1.0;
    case 7: return x2 * x2 * w;
    case 8: return x1 * x1 * w;
    case 9: return x2 == 0.0 ? 9.999999999999999e29 : 1.0 / x2;
    case 10: return x1 == 0.0 ? 9.999999999999999e29 : 1.0 / x1;
    default: return 1.0;
  }
}

bool Call::score(int n) {
  const Usryl& y = USRYL;
  n_ = n;
  econtr_ = arg_.econtr;
  pcontr_ = arg_.pcontr;
  if (lrstpc_) {
    pconcm_ = -1.0;
    cms_angle_ok_ = false;
    lrstpc_ = false;
  }
  SCOHLP.iscrng = 5;
  SCOHLP.jscrng = n;
  double rulll = arg_.rull;
  if (ZQGSCO.lufzqo && !user_weight(rulll)) return true;
  int iduabs = 0;
  if (!selected(n, rulll, iduabs)) return true;
  if (ZQGSCO.lufflo && !user_weight(rulll)) return true;
  if (iduabs == 240) {
    rulll *= dose_.get(arg_.ij, pcontr_, arg_.llo, USYCH.dequyl[n]);
    if (SCOHLP.lsczer || rulll < 1e-60) return true;
  }
  if (iduabs == 208 || iduabs == 211) rulll *= econtr_;
  const int ktruck = TRACKR.ktrack;
  const bool group = ktruck >= 1 && y.llnuyl[n];
  if (group && y.igmuyl[n] < ktruck) return true;
  bool abandon = false;
  if (!reference_axis(n, abandon)) return !abandon;
  const int k1 = std::abs(y.ieusyl[n]), k2 = y.iausyl[n];
  if (k1 == 0 || k1 > 33) zqabrt("USRSCO", "USRSCO-IEHLP");
  if (k1 == 24 || k1 == 25 || k2 <= 0 || k2 == 24 || k2 == 25 || k2 > 33) zqabrt("USRSCO", "USRSCO-IAHLP");
  const double x1 = get(k1), x2 = get(k2);
  long index = y.kbusyl[n] + static_cast<long>(y.neylbn[n]) + ktruck;
  double v = x1;
  if (!group) {
    if (y.neylbn[n] < 1 || !(y.deylbn[n] > 0.0)) return true;
    if (y.ieusyl[n] < 1) v = std::log10(std::max(x1, 1e-30));
    if (v < y.eyllow[n] || v > y.eylhgh[n]) return true;
  }
  if (!(x2 >= y.ayllow[n] && x2 < y.aylhgh[n])) return true;
  if (!group) index = y.kbusyl[n] + std::min(bin_index((v - y.eyllow[n]) / y.deylbn[n]) + 1, y.neylbn[n]);
  BLNKCM.gmstor(index) += factor(n, k1, k2, x1, x2) * rulll;
  return true;
}

}  // namespace

void usrscy(int ij, double xb, double yb, double zb, double txi, double tyi, double tzi, int kreg, int jreg,
            double rul0, int icall, int llo, double ekcont, double ppcont) {
  const Argument a{ij, xb, yb, zb, txi, tyi, tzi, kreg, jreg, rul0, icall, llo, ekcont, ppcont};
  Call call(a);
  for (int n = 1; n <= USRYL.nusryl; ++n)
    if (!call.score(n)) break;
  SCOHLP.iscrng = 0;
  SCOHLP.jscrng = 0;
}

}  // namespace zqora
