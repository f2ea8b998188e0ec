// Helpers of the Fermi break-up event: the energy rescaling of a set of
// particles at rest as a whole (ecmsex), the orbital angular momentum of a
// channel with its weight (frbkjp), and the test whether a compound without
// an open channel may still be broken up (lckfbk).
#include <algorithm>
#include <cmath>
#include <numbers>

#include "deexcite/breakup.h"
#include "records/frbkcm.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/random.h"
#include "runtime/variates.h"
#include "deexcite/explod.h"

namespace zqora {

namespace {

constexpr double kTiny = 5e-16;
constexpr int kMaxIterations = 100;  // of the rescaling
constexpr int kBase = 73;            // base of the packed multiplicities
constexpr int kWays = 128;           // doubled spins of the orbital coupling

// Kinetic energy of a particle; the series avoids the cancellation in E - m
// for one nearly at rest.
double kinetic(double m, double e, double p2) {
  const double x = p2 / (m * m);
  if (x < 2e-4) return x * (m / 2.0) * (1.0 - (x / 4.0) * (1.0 - x / 2.0));
  return e - m;
}

class Rescaling {
 public:
  Rescaling(int n, double etot, double de, const double* m, double* e, double* px, double* py, double* pz)
      : n_(n), etot_(etot), de_(de), enew_(etot + de), m_(m), e_(e), px_(px), py_(py), pz_(pz) {}

  void run() {
    if (n_ == 2) {
      two_particles();
      return;
    }
    double amtot = 0.0;
    for (int k = 0; k < n_; ++k) amtot += m_[k];
    sums();
    if (amtot >= etot_ || amtot >= enew_) {
      write_free(11, {" *** Ecmsex: total energy < mass!!", etot_, enew_, amtot});
      zqstop_error("STOP:ECMSEX-AMTOT-ETOTEX");
    }
    if (a_ <= 0.0) {
      at_rest();
    } else {
      iterate(amtot);
    }
    check();
  }

 private:
  void two_particles() {
    double u, v, w;
    const double p1 = std::sqrt(px_[0] * px_[0] + py_[0] * py_[0] + pz_[0] * pz_[0]);
    if (p1 > kTiny) {
      u = px_[0] / p1, v = py_[0] / p1, w = pz_[0] / p1;
    } else {
      raco(u, v, w);
    }
    const double m1 = m_[0], m2 = m_[1];
    const double e1 = 0.5 * (enew_ + (m1 - m2) * (m1 + m2) / enew_), e2 = enew_ - e1;
    const double p = std::sqrt(std::max(0.0, (e1 - m1) * (e1 + m1)));
    e_[0] = e1, px_[0] = p * u, py_[0] = p * v, pz_[0] = p * w;
    e_[1] = e2, px_[1] = -p * u, py_[1] = -p * v, pz_[1] = -p * w;
  }

  // Kinetic energy and the first two derivative sums of the set.
  void sums() {
    t_ = a_ = b_ = 0.0;
    for (int k = 0; k < n_; ++k) {
      const double p2 = px_[k] * px_[k] + py_[k] * py_[k] + pz_[k] * pz_[k];
      t_ += kinetic(m_[k], e_[k], p2);
      a_ += p2 / e_[k];
      b_ += p2 * p2 / (e_[k] * e_[k] * e_[k]);
    }
  }

  // Every particle at rest: no momentum to scale, so the set gets a new
  // phase-space configuration of the raised energy.
  void at_rest() { explod(n_, m_, enew_, e_, px_, py_, pz_); }

  void iterate(double amtot) {
    const double goal = t_ + de_;
    const double eps = std::sqrt(5e-16 * 1e-12 * enew_ * (enew_ - amtot));
    double delta = de_;
    for (int c = 1;; ++c) {
      if (c > kMaxIterations) {
        write_free(15, {" *** Ecmsex: no convergence", delta, de_, n_});
        return;
      }
      const double alpha = 4.0 * delta / (a_ + std::sqrt(std::max(0.0, a_ * a_ - 2.0 * b_ * delta)));
      if (c > 3) slow_line(delta, c, alpha);
      const double f = std::sqrt(1.0 + alpha);
      for (int k = 0; k < n_; ++k) {
        px_[k] *= f, py_[k] *= f, pz_[k] *= f;
        e_[k] = std::sqrt(px_[k] * px_[k] + py_[k] * py_[k] + pz_[k] * pz_[k] + m_[k] * m_[k]);
      }
      sums();
      delta = goal - t_;
      if (std::fabs(delta) <= eps) return;
    }
  }

  void slow_line(double delta, int c, double alpha) const {
    FItems items{" *** Ecmsex:Denow,Detcms,Icycl,Alphap,Etotex,Npexpl,Ekexpl", delta, de_, c, alpha, etot_, n_};
    for (int k = 0; k < n_; ++k) items.emplace_back(e_[k] - m_[k]);
    write_free(15, items);
  }

  void check() const {
    double de = enew_, sx = 0.0, sy = 0.0, sz = 0.0;
    for (int k = 0; k < n_; ++k) de -= e_[k], sx += px_[k], sy += py_[k], sz += pz_[k];
    if (std::fabs(de) + std::fabs(sx) + std::fabs(sy) + std::fabs(sz) <= 2e-15 * enew_) return;
    write_free(15, {" *** Ecmsex:energy or momentum conservation failure:"});
    write_free(15, {" NPEXPL,ETOTNW,ECHCK,PXCHCK,PYCHCK,PZCHCK", n_, enew_, de, -sx, -sy, -sz});
  }

  const int n_;
  const double etot_, de_, enew_;
  const double* m_;
  double *e_, *px_, *py_, *pz_;
  double t_ = 0.0, a_ = 0.0, b_ = 0.0;
};

// +1 or -1 from one uniform number.
int random_sign() { return 2.0 * zqrndm() - 1.0 >= 0.0 ? 1 : -1; }

// Smallest even 2L >= llmin (steps of 4 keep the parity of L) for which the
// compound spin 2J lies in the range reached by the channel spins; false
// when the trials run out.
bool smallest_orbital(int jj, int smin, int smax, int& llmin, int& tmin, int& tmax) {
  const int q = (smin - jj) / 4;
  const int cmax = std::max(2, q + 2);
  for (int trial = 1;; ++trial) {
    tmax = smax + llmin;
    if (llmin <= smin) tmin = smin - llmin;
    else if (llmin < smax) tmin = smin % 2;
    else tmin = llmin - smax;
    if (jj > tmax) {
      llmin += 4 * ((jj - tmax + 3) / 4);
      trial = cmax - 1;
    } else if (jj < tmin) {
      llmin += 4;
    } else {
      return true;
    }
    if (trial >= cmax) return false;
  }
}

// The penetration factor of the centrifugal barrier V against energy K.
double barrier_factor(double v, double ek) {
  if (v >= ek) return 0.0;
  const double mu = std::sqrt(1.0 - v / ek), q = std::numbers::pi / 4.0;
  return q * mu + mu * mu * mu * mu * ((1.0 - q) - (29.0 / 320.0) * (1.0 - mu * mu));
}

}  // namespace

void ecmsex(int npexpl, double etotex, double detcms, const double* amexpl, double* etexpl, double* pxexpl,
            double* pyexpl, double* pzexpl) {
  Rescaling(npexpl, etotex, detcms, amexpl, etexpl, pxexpl, pyexpl, pzexpl).run();
}

void frbkjp(int, int, int jjsprs, int iprres, int ifb, double ekavai, int& llmin, int& lorbmx,
            Array<double, 0, 36>& wlorbi) {
  const Frbkcm& f = FRBKCM;
  const int lmax = f.ifbpsf;
  int parity = f.ifbcha(9, ifb);
  if (parity == 0) parity = random_sign();
  llmin = iprres * parity < 0 ? 2 : 0;
  const int smin = f.ifbcha(6, ifb) % 1000, smax = f.ifbcha(6, ifb) / 1000;
  if (-std::abs(jjsprs - smax) == llmin + smax - smin) {
    wlorbi[0] = 1.0;
    lorbmx = 0;
    return;
  }
  int tmin = 0, tmax = 0;
  if (!smallest_orbital(jjsprs, smin, smax, llmin, tmin, tmax)) {
    lorbmx = -1;
    return;
  }
  // Multiplicities of the channel spins smin, smin + 2, ..., smax.
  int mult[kWays] = {};
  int word[2] = {f.ifbcha(7, ifb), f.ifbcha(8, ifb)};
  double sum = 1.0;
  for (int s = smin, k = 0; s <= smax; s += 2, ++k) {
    mult[s] = word[k / 5] % kBase;
    word[k / 5] /= kBase;
    sum += mult[s];
  }
  const auto at = [](const int* a, int s) { return s >= 0 && s < kWays ? a[s] : 0; };
  if (llmin == 0) {
    lorbmx = 0;
    wlorbi[0] = at(mult, jjsprs) / sum;
    return;
  }
  const int l = llmin / 2;
  if (l > 36 || tmax >= kWays) {
    write_free(11, {" *** Frbkjp: orbital momentum beyond the weight table for channel", ifb, l});
    zqabrt("FRMBRK", "CAPACITY EXCEEDED");
  }
  if (llmin > 2 * lmax) {
    lorbmx = l;
    wlorbi[l] = std::pow(f.frbkls, -l);
    return;
  }
  int ways[kWays] = {};
  for (int s = smin; s <= smax; s += 2) {
    if (mult[s] < 1) zqstop_error("STOP:FRBKJP-JJMULT(JJO,JJOLD)=0");
    for (int t = std::abs(s - llmin); t <= s + llmin; t += 2) ways[t] += mult[s];
  }
  lorbmx = l;
  wlorbi[l] = at(ways, jjsprs) / sum * barrier_factor(l * (l + 1) * f.cenfbk[ifb], ekavai);
}

bool lckfbk(int in, int iz) {
  const Frbkcm& f = FRBKCM;
  const auto levels = [&](int n, int z) { return f.ipsind(n, z, 1) > 0 && f.ipsind(n, z, 2) >= f.ipsind(n, z, 1); };
  if (in <= 12 && iz <= 10 && levels(in, iz)) return true;
  if (in > iz) {
    if (iz > 10) return false;
    int k = std::min(in - 1, 12);
    while (k >= iz && !levels(k, iz)) --k;
    if (k < iz) k = iz;
    const int nf = in - k + 1;
    return iz > 1 ? nf <= 6 : nf <= 7;
  }
  if (in > 12) return false;
  int k = std::min(iz - 1, 10);
  while (k >= in && !levels(in, k)) --k;
  if (k < in) k = in;
  const int nf = iz - k + 1;
  return in > 1 ? nf <= 6 : nf <= 7;
}

}  // namespace zqora
