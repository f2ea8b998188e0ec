// The radii of the single-particle levels of one nucleon kind: each level
// is a uniformly filled sphere holding its nucleons, and the spheres are
// shrunk, bin by bin from the surface inwards, until the nucleons they put
// into each radial bin follow the density profile as well as this greedy
// scheme allows.
#include <array>
#include <cmath>

#include "cascade/setup.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"

namespace zqora {

namespace {

constexpr double kFourPi3 = 4.1887902047863905;
constexpr double kBelow = 0.999999999999999;  // 1 - 1e-15
constexpr double kAbove = 1.000000000000001;  // 1 + 1e-15

// Nearest integer, halves away from zero.
long nint(double x) { return std::lround(x); }

class Zones {
 public:
  Zones(const SetrmxArgs& a) : a_(a) {}

  void run() {
    lerr_ = a_.lout > 0 ? a_.lout : 15;
    setup();
    if (ncurr_ > 0)
      for (int ir = mxsfbn_; ir >= 2; --ir) adjust(ir);
    final_step();
  }

 private:
  double volbin(int ir) const {
    const double ra = a_.radsft[ir - 1], rb = a_.radsft[ir];
    return kFourPi3 * (rb - ra) * (ra * ra + ra * rb + rb * rb);
  }
  double hownuc(int ir) const { return anorm_ * (a_.rhisfj[ir] - a_.rhisfj[ir - 1]); }
  bool covers(double r, int jr) const { return r >= a_.radsft[jr] * kBelow; }
  double density(double w, double r) const { return w / (kFourPi3 * r * r * r); }
  // The sphere of radius r and density rho added (sign +1) to or taken
  // (-1) from the bins it covers of table t.
  void add_sphere(std::array<double, 101>& t, double r, double rho, double sign) const {
    for (int jr = 1; jr <= mxsfbn_; ++jr)
      if (covers(r, jr)) t[jr] += sign * rho * volbin(jr);
  }

  void setup() {
    const int n = a_.nlvlnz;
    mxsfbn_ = 1;
    for (int ir = a_.mrsfbn; ir >= 1; --ir)
      if (a_.rhisfj[ir] - a_.rhisfj[ir - 1] > 1e-6 * n) {
        mxsfbn_ = ir;
        break;
      }
    // A kind with no nucleons in its bins has no target to scale.
    const double inside = a_.rhisfj[mxsfbn_];
    anorm_ = inside > 0.0 ? (a_.weilst + (n - 1) * a_.weilev) / inside : 0.0;
    const double edge = a_.radsft[mxsfbn_];
    rlvnew_[n] = std::fmin(edge, a_.rlvsft[n - 1]);
    rhocur_ = density(a_.weilst, rlvnew_[n]);
    for (int ir = 1; ir <= mxsfbn_; ++ir) rfrcnz_[ir] = roldnz_[ir] = rhocur_ * volbin(ir);
    for (int il = n - 1; il >= 1; --il) {
      rlvnew_[il] = std::fmin(edge, a_.rlvsft[il - 1]);
      if (rlvnew_[il] > rlvnew_[il + 1] * kAbove) zqabrt("SETRMX", "STOP:SETRMX-RLVSFT-IL-IL+1");
      const double rho = density(a_.weilev, rlvnew_[il]);
      for (int ir = 1; ir <= mxsfbn_; ++ir)
        if (a_.rlvsft[il - 1] >= a_.radsft[ir] * kBelow) roldnz_[ir] += rho * volbin(ir);
    }
    ncurr_ = n - 1;
    if (ncurr_ > 0) rhocur_ = density(a_.weilev, rlvnew_[ncurr_]);
  }

  [[noreturn]] void outside(const char* reason) const {
    write_free(lerr_, {" *** Ncrrn, Ncurr", ncrrn_, ncurr_, rlvnew_[ncrrn_], rlvnew_[ncurr_]});
    zqabrt("SETRMX", reason);
  }

  // The level to try at bin ir.
  void choose(int ir) {
    nmnir_ = ncurr_;
    for (int il = 1; il <= ncurr_; ++il)
      if (rlvnew_[il] >= a_.radsft[ir] * kBelow) {
        nmnir_ = il;
        break;
      }
    int k = ncurr_;
    for (int il = 1; il <= ncurr_; ++il)
      if (rlvnew_[il] >= rlvnew_[ncurr_] * kBelow) {
        k = il;
        break;
      }
    ncrrn_ = std::min(k, nmnir_);
  }

  void freeze_current() {
    add_sphere(rfrcnz_, rlvnew_[ncurr_], density(a_.weilev, rlvnew_[ncurr_]), 1.0);
    --ncurr_;
    rhocur_ = density(a_.weilev, rlvnew_[ncurr_]);
  }

  // The levels of bin ir shrunk until the bin holds its share of nucleons.
  void adjust(int ir) {
    double delcur = 0.0;
    for (int jr = ir; jr <= mxsfbn_; ++jr) delcur += roldnz_[jr] - hownuc(jr);
    for (;;) {
      choose(ir);
      rhocur_ = density(a_.weilev, rlvnew_[ncrrn_]);
      if (rlvnew_[ncrrn_] > rlvnew_[ncurr_] * kAbove) outside("STOP:SETRMX-NCRRN-NCURR-RLVNEW-1");
      if (!(delcur > 0.0 && covers(rlvnew_[ncurr_], ir))) return;
      const double radnew = a_.radsft[ir - 1];
      const double rhonew = density(a_.weilev, radnew);
      double delcnw = 0.0;
      for (int jr = 1; jr <= mxsfbn_; ++jr) {
        if (covers(rlvnew_[ncrrn_], jr)) roldnz_[jr] -= rhocur_ * volbin(jr);
        if (covers(radnew, jr)) roldnz_[jr] += rhonew * volbin(jr);
        if (jr >= ir) delcnw += roldnz_[jr] - hownuc(jr);
      }
      if (!(std::fabs(delcnw) < std::fabs(delcur))) {
        add_sphere(roldnz_, rlvnew_[ncrrn_], rhocur_, 1.0);
        add_sphere(roldnz_, radnew, rhonew, -1.0);
        if (ncurr_ > 1) freeze_current();
        return;
      }
      delcur = delcnw;
      rlvnew_[ncrrn_] = radnew;
      if (rlvnew_[ncrrn_] > rlvnew_[ncurr_] * kAbove) outside("STOP:SETRMX-NCRRN-NCURR-RLVNEW-2");
      if (ncurr_ == 1) {
        rhocur_ = rhonew;
        return;
      }
      if (ncrrn_ != ncurr_) continue;
      rhocur_ = rhonew;
      freeze_current();
    }
  }

  // The final spheres, the count and the report.
  void final_step() {
    for (int il = ncurr_; il >= 1; --il) add_sphere(rfrcnz_, rlvnew_[il], density(a_.weilev, rlvnew_[il]), 1.0);
    const bool print = a_.lout > 0;
    const long total = nint(anorm_ * a_.rhisfj[mxsfbn_]);
    if (print) {
      write_free(a_.lout);
      write_free(a_.lout, {"    SETRMX:", total, " nucleons on ", a_.nlvlnz, " levels"});
      write_free(a_.lout);
    }
    for (int ir = 1; ir <= mxsfbn_; ++ir) {
      if (std::fabs(roldnz_[ir] - rfrcnz_[ir]) > 1e-6 * rfrcnz_[ir])
        write_free(lerr_, {" *** Setrmx error", ir, roldnz_[ir], rfrcnz_[ir], total, a_.nlvlnz});
      if (print) write_fmt(a_.lout, "(A,I4,F11.7,A,F11.7)", {" ir:", ir, hownuc(ir), " vs ", roldnz_[ir]});
    }
    if (print) {
      write_free(a_.lout);
      write_fmt(a_.lout, "(A)", {" New radii: "});
    }
    for (int il = 1; il <= a_.nlvlnz; ++il) {
      a_.rlvsft[il - 1] = rlvnew_[il];
      if (print) write_fmt(a_.lout, "(A,I4,A,F11.7)", {" Level ", il, "  Radius ", a_.rlvsft[il - 1]});
      if (il > 1 && a_.rlvsft[il - 2] * kBelow > a_.rlvsft[il - 1]) zqabrt("SETRMX", "STOP:SETRMX-FINAL-RADII");
    }
    if (print) write_free(a_.lout);
  }

  const SetrmxArgs& a_;
  int lerr_ = 15, mxsfbn_ = 1, ncurr_ = 0, ncrrn_ = 0, nmnir_ = 0;
  double anorm_ = 0.0, rhocur_ = 0.0;
  std::array<double, MXNCLV + 1> rlvnew_{};
  std::array<double, 101> roldnz_{}, rfrcnz_{};
};

}  // namespace

void setrmx(const SetrmxArgs& a) {
  if (a.nlvlnz < 1 || a.nlvlnz > MXNCLV || a.mrsfbn < 1 || a.mrsfbn > 100)
    zqabrt("SETRMX", "LEVEL OR BIN COUNT OUT OF RANGE");
  Zones z(a);
  z.run();
}

}  // namespace zqora
