// N-body phase space by sequential two-body splits.
//
// The invariant masses of the nested subsystems of the first k particles are
// sampled from ordered uniform numbers; one uniform number tests the product
// of the momentum factors of all splits (each normalised by its largest
// value) level by level, with an early exit at the first failing level. The
// accepted configuration is built by emitting particles n, n-1, ..., 3 from
// the current subsystem, each followed by a boost of the remainder, and a
// final back-to-back split of particles 1 and 2. When next to no kinetic
// energy is left, two cyclically adjacent particles share it and the others
// stay at rest.
#include "deexcite/explod.h"

#include <algorithm>
#include <cmath>

#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/random.h"
#include "runtime/variates.h"

namespace zqora {

namespace {

constexpr double kRound = 1e-15;           // relative rounding allowance at thresholds
constexpr double kNoEnergy = 2e-15;        // relative kinetic energy that counts as none
constexpr double kBalance = 10.0 * 2e-15;  // conservation tolerance, relative to the energy

// Reduced momentum x(z, u) = 2 p* M' / M^2 of the split of M into M' and m,
// with z = (M'/M)^2 and u = m/M.
double reduced(double z, double u) {
  const double a = 1.0 - u * u;
  return std::sqrt(std::max(0.0, z * (a * a + z * (z - 2.0 - 2.0 * u * u))));
}

// The z at which reduced(z, u) is largest.
double turning(double u) {
  const double u2 = u * u;
  return (1.0 - u2) * (1.0 - u2) / (2.0 + 2.0 * u2 + std::sqrt(1.0 + 14.0 * u2 + u2 * u2));
}

// Largest reduced momentum for z in [zlow, zhigh].
double largest_reduced(double zlow, double zhigh, double u) {
  const double zt = turning(u);
  if (zlow > zt) return reduced(zlow, u);
  if (zhigh < zt) return reduced(zhigh, u);
  return reduced(zt, u);
}

// Insertion sort of a[0 .. n-1] (at most ten numbers) into ascending order.
void sort_ascending(double* a, int n) {
  for (int i = 1; i < n; ++i) {
    const double v = a[i];
    int j = i;
    for (; j > 0 && a[j - 1] > v; --j) a[j] = a[j - 1];
    a[j] = v;
  }
}

// A four-vector (energy, momentum).
struct Four {
  double e = 0.0, x = 0.0, y = 0.0, z = 0.0;
};

class Explosion {
 public:
  Explosion(int n, const double* m, double e, double* et, double* px, double* py, double* pz)
      : n_(n), m_(m), etot_(e), et_(et), px_(px), py_(py), pz_(pz) {}

  void run() {
    amtot_ = 0.0;
    for (int k = 1; k <= n_; ++k) amtot_ += mass(k);
    if (amtot_ >= etot_) {
      if (etot_ < amtot_ * (1.0 - kRound)) energy_below_masses();
      if (n_ > 2) {
        for (int k = 1; k <= n_; ++k) put(k, {mass(k), 0.0, 0.0, 0.0});
        return;
      }
    }
    if (n_ > MXEXPL) {
      write_free(11, {" *** Explod: too many particles!!", n_, MXEXPL});
      zqabrt("EXPLOD", "STOP:EXPLOD-NPEXPL-NCYCMX");
    }
    ekavai_ = etot_ - amtot_;
    ekncmn_ = std::min(0.05 * ekavai_ / n_, kNoEnergy * amtot_);
    at_rest();
    if (n_ <= 2) {
      final_split(1, 2, etot_);
    } else if (ekavai_ < kNoEnergy * amtot_) {
      pair_mode();
    } else {
      sequential_mode();
    }
    check_balance();
  }

 private:
  double mass(int k) const { return m_[k - 1]; }
  void put(int k, const Four& p) {
    et_[k - 1] = p.e;
    px_[k - 1] = p.x;
    py_[k - 1] = p.y;
    pz_[k - 1] = p.z;
  }

  [[noreturn]] void energy_below_masses() {
    FItems items{" *** Explod: total energy < mass !!", etot_, amtot_, n_};
    for (int k = 1; k <= n_; ++k) items.emplace_back(mass(k));
    const char* format = "(A,1P,2G22.15,I5,(12G22.15))";
    write_fmt(15, format, items);
    write_fmt(11, format, items);
    zqabrt("EXPLOD", "STOP:EXPLOD-AMTOT-ETOTEX");
  }

  // The current subsystem becomes the whole system at rest.
  void at_rest() {
    moving_ = false;
    gamma_ = 1.0;
    eta_ = {};
    ecmcur_ = etot_;
    ncurr_ = n_;
  }

  // Particle k gets (es, +p) and the rest (er, -p), both taken from the
  // rest frame of the current subsystem into the explosion frame.
  void split(double es, double er, const Four& p, Four& part, Four& rest) const {
    if (!moving_) {
      part = {es, p.x, p.y, p.z};
      rest = {er, -p.x, -p.y, -p.z};
      return;
    }
    const double e = eta_.x * p.x + eta_.y * p.y + eta_.z * p.z;
    const double a = es + e / (gamma_ + 1.0), b = er - e / (gamma_ + 1.0);
    part = {gamma_ * es + e, p.x + eta_.x * a, p.y + eta_.y * a, p.z + eta_.z * a};
    rest = {gamma_ * er - e, -p.x + eta_.x * b, -p.y + eta_.y * b, -p.z + eta_.z * b};
  }

  // A direction of length p drawn isotropically.
  static Four random_momentum(double p) {
    double u, v, w;
    raco(u, v, w);
    return {0.0, p * u, p * v, p * w};
  }

  // Back-to-back split of particles j1 and j2 from a subsystem of mass mm;
  // false when it lies below threshold beyond rounding (a new attempt).
  bool final_split(int j1, int j2, double mm) {
    const double m1 = mass(j1), m2 = mass(j2);
    const double e1 = 0.5 * (mm + (m1 - m2) * (m1 + m2) / mm), e2 = mm - e1;
    double p = 0.0;
    if (m2 > e2) {
      if (e2 < m2 * (1.0 - kRound)) {
        for (int u : {11, 15}) write_free(u, {" *** Explod:Npexpl,Ecms2,Amexpl(j2),Ecmcur", n_, e2, m2, mm});
        if (n_ == 2) zqabrt("EXPLOD", "STOP:EXPLOD-2-BODY-BELOW-MASS");
        return false;
      }
    } else {
      p = std::sqrt((e2 - m2) * (e2 + m2));
    }
    Four a, b;
    split(e1, e2, random_momentum(p), a, b);
    put(j1, a);
    put(j2, b);
    return true;
  }

  // Next to no kinetic energy: one of the n cyclically adjacent pairs shares
  // it, every other particle stays at rest.
  void pair_mode() {
    do {
      at_rest();
      const int k = static_cast<int>(std::floor(zqrndm() * n_ + 0.5));
      const int j1 = k >= 1 ? k : n_;
      const int j2 = k + 1 <= n_ ? k + 1 : 1;
      double mm = etot_;
      for (int j = 1; j <= n_; ++j) {
        if (j == j1 || j == j2) continue;
        put(j, {mass(j), 0.0, 0.0, 0.0});
        mm -= mass(j);
      }
      mm = std::max(mm, (mass(j1) + mass(j2)) * (1.0 + kRound));
      if (final_split(j1, j2, mm)) return;
    } while (true);
  }

  // Largest masses of the nested subsystems and largest momentum factors.
  void set_up_levels() {
    mucum_[1] = mass(1);
    mmax_[2] = ekavai_ + mass(1) + mass(2);
    for (int k = 3; k <= n_; ++k) {
      mucum_[k - 1] = mucum_[k - 2] + mass(k - 1);
      mmax_[k] = mmax_[k - 1] + mass(k);
      wmax_[k] = level_maximum(k);
    }
    mcyc_[n_] = mmax_[n_] = etot_;
    wmax_[n_] = level_maximum(n_);
    const double m1 = mass(1), m2 = mass(2);
    vmax_ = pair_factor(m1, m2, mmax_[2]);
  }

  double level_maximum(int k) const {
    const double u = mass(k) / mmax_[k];
    const double zlow = (mucum_[k - 1] / mmax_[k]) * (mucum_[k - 1] / mmax_[k]);
    return largest_reduced(zlow, (1.0 - u) * (1.0 - u), u);
  }

  // y(M) = 2 p* / M of the final split of M into m1 and m2.
  static double pair_factor(double m1, double m2, double mm) {
    const double a = (m1 + m2) * (m1 - m2) / (mm * mm);
    return std::sqrt(std::max(0.0, a * a + 1.0 - 2.0 * (m1 * m1 + m2 * m2) / (mm * mm)));
  }

  // One sampling attempt of the subsystem masses; true when accepted.
  bool sample_masses() {
    double r[MXEXPL];
    zqrnlp(r, n_ - 1);
    double acc = r[0];
    sort_ascending(r + 1, n_ - 2);
    double kin = ekavai_ * r[n_ - 2];
    if (kin < ekncmn_) return false;
    mcyc_[n_ - 1] = mucum_[n_ - 1] + kin;
    const double u = mass(n_) / etot_, z = (mcyc_[n_ - 1] / etot_) * (mcyc_[n_ - 1] / etot_);
    double f = reduced(z, u) / wmax_[n_];
    if (acc >= f) return false;
    acc /= f;
    for (int k = n_ - 1; k >= 3; --k) {
      if (r[k - 2] > r[k - 1]) zqstop_error("STOP:EXPLOD-ORDER");
      kin = ekavai_ * r[k - 2];
      if (kin < ekncmn_) return false;
      mcyc_[k - 1] = mucum_[k - 1] + kin;
      const double uk = mass(k) / mcyc_[k], zk = (mcyc_[k - 1] / mcyc_[k]) * (mcyc_[k - 1] / mcyc_[k]);
      f = reduced(zk, uk) / wmax_[k] * mcyc_[k] / mmax_[k];
      if (acc >= f) return false;
      acc /= f;
    }
    f = pair_factor(mass(1), mass(2), mcyc_[2]) / vmax_;
    return acc < f;
  }

  void rounding_report(int k, double mm, double mrest) const {
    FItems second{" Ecmcur,Ncurr,Amcycl(icycle),Amexpl(icycle+2),Npexpl", mm, ncurr_, mrest, mass(k), n_,
                  " Ekavai,Ekncmn,Icycle,Amexpl(k)", ekavai_, ekncmn_, k - 2};
    for (int j = 1; j <= n_; ++j) second.emplace_back(mass(j));
    for (int u : {11, 15}) {
      write_free(u, {" *** Probable rounding problem in Explod ***"});
      write_free(u, second);
    }
  }

  // Emission of particle k from the current subsystem; false when rounding
  // leaves the subsystem below the threshold of the split.
  bool emit(int k) {
    const double mm = ecmcur_, mk = mass(k), mrest = mcyc_[k - 1];
    double es = mk, er = mrest, p = 0.0;
    if (mm <= mk + mrest) {
      if (mm <= (mk + mrest) * (1.0 - kRound)) {
        rounding_report(k, mm, mrest);
        return false;
      }
    } else {
      es = 0.5 * (mm + (mk - mrest) * (mk + mrest) / mm);
      er = mm - es;
      p = std::sqrt((es - mk) * (es + mk));
    }
    Four part, rest;
    split(es, er, random_momentum(p), part, rest);
    put(k, part);
    const double prest = std::sqrt(rest.x * rest.x + rest.y * rest.y + rest.z * rest.z);
    const double m2 = (rest.e - prest) * (rest.e + prest);
    if (!(m2 > 0.0)) {
      rounding_report(k, mm, mrest);
      return false;
    }
    ecmcur_ = std::sqrt(m2);
    gamma_ = rest.e / ecmcur_;
    eta_ = {0.0, rest.x / ecmcur_, rest.y / ecmcur_, rest.z / ecmcur_};
    moving_ = true;
    --ncurr_;
    return true;
  }

  void sequential_mode() {
    set_up_levels();
    for (;;) {
      at_rest();
      if (!sample_masses()) continue;
      bool done = true;
      for (int k = n_; k >= 3 && done; --k) done = emit(k);
      if (done && final_split(1, 2, ecmcur_)) return;
    }
  }

  void check_balance() const {
    double echck = etot_, pxchck = 0.0, pychck = 0.0, pzchck = 0.0;
    for (int k = 0; k < n_; ++k) {
      echck -= et_[k];
      pxchck -= px_[k];
      pychck -= py_[k];
      pzchck -= pz_[k];
    }
    if (std::fabs(echck) + std::fabs(pxchck) + std::fabs(pychck) + std::fabs(pzchck) <= kBalance * etot_) return;
    write_free(15, {" *** Explod:energy or momentum conservation failure:"});
    write_free(15, {" NPEXPL,ETOTEX,ECHCK,PXCHCK,PYCHCK,PZCHCK", n_, etot_, echck, pxchck, pychck, pzchck});
  }

  const int n_;
  const double* m_;
  const double etot_;
  double *et_, *px_, *py_, *pz_;
  double amtot_ = 0.0, ekavai_ = 0.0, ekncmn_ = 0.0;
  // By level k = 1 .. n: cumulative masses, largest and sampled subsystem
  // masses, largest momentum factors.
  double mucum_[MXEXPL + 1] = {}, mmax_[MXEXPL + 1] = {}, mcyc_[MXEXPL + 1] = {}, wmax_[MXEXPL + 1] = {};
  double vmax_ = 0.0;
  // The current subsystem: moving flag, Lorentz factor, momentum over mass,
  // mass and particle count.
  bool moving_ = false;
  double gamma_ = 1.0;
  Four eta_;
  double ecmcur_ = 0.0;
  int ncurr_ = 0;
};

}  // namespace

void explod(int npexpl, const double* amexpl, double etotex, double* etexpl, double* pxexpl, double* pyexpl,
            double* pzexpl) {
  Explosion(npexpl, amexpl, etotex, etexpl, pxexpl, pyexpl, pzexpl).run();
}

}  // namespace zqora
