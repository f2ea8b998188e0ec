// Storing one event of an outside neutrino generator in the start buffer
// NDNICM: the entries are read and classified (struck nucleon, projectile,
// outgoing particles, decay products of an outgoing tau), the momentum
// imbalance is shared out among the products in proportion to their
// momentum components, and the products are rescaled in their rest frame
// so that the event conserves energy and momentum exactly for the
// neutrino on the nucleon at rest. Tau decay products are prepared in the
// tau rest frame with the z axis along the tau and scaled to the tau mass.
//
// The entries are outside input: a code outside the particle table, more
// products or decay products than the buffer holds, fewer than two
// products, a missing struck nucleon or masses that reach the invariant
// mass reject the event (lrsmpl), so that it is never stored in part.
#include <cmath>
#include <utility>

#include "cascade/encoded_entries.h"
#include "cascade/umfadj.h"
#include "lowneut/lowneut.h"
#include "records/ndnicm.h"
#include "records/part.h"
#include "runtime/abort.h"

namespace zqora {

namespace {

constexpr double kEps = 5e-16;
constexpr int kTauMinus = 42, kTauPlus = 41;  // transport codes

struct Vec {
  double x = 0.0, y = 0.0, z = 0.0;
  double norm() const { return std::sqrt(x * x + y * y + z * z); }
};

// What the walk over the entries gathers besides NDNICM.
struct Walk {
  double m = 0.0;      // struck-nucleon mass
  bool nucleon = false;
  Vec pnu;             // projectile momentum as read
  double etnutr = 0.0;
  Vec pabs;            // sums of |p| per component of the products
  double ettdcy = 0.0;  // sums of the decay products
  Vec ptdcy;
};

// Generator code of transport code kt, 0 when the table has none there.
int generator_code(long kt) {
  if (kt < IPLOW || kt > IPHIGH) return 0;
  return PART.iptokp[kt];
}

double on_shell(double px, double py, double pz, double m) { return std::sqrt(px * px + py * py + pz * pz + m * m); }

// The entry of code c with momentum (px, py, pz); false rejects the event.
bool take_entry(int c, double px, double py, double pz, int ijpapr, Walk& w) {
  Ndnicm& d = NDNICM;
  if (c < 0 && c > -50000) {
    const int kp = generator_code(-c);
    if (kp == 0) return false;
    const int b = PART.ibar[kp];
    if (b > 0) {
      d.ndnitr = -c;
      w.m = PART.am[kp];
      w.nucleon = true;
      d.etndni[0] = -w.m;
      d.pxndni[0] = d.pyndni[0] = d.pzndni[0] = 0.0;
      w.pabs = Vec{};
    } else if (b == 0) {
      if (-c != ijpapr) zqstop_error("STOP:TPEVST-IJPAPR-KBUF");
      w.pnu = Vec{px, py, pz};
      w.etnutr = w.pnu.norm();
    }
    return true;
  }
  if (c <= -50000) {
    const int kp = generator_code(-static_cast<long>(c) - 100000);
    if (kp == 0 || d.nnitdc >= MXNDTD) return false;
    const int k = ++d.nnitdc;
    d.lnitdc = true;
    d.knitdc[k] = kp;
    d.pxnitd[k] = px, d.pynitd[k] = py, d.pznitd[k] = pz;
    d.etnitd[k] = on_shell(px, py, pz, PART.am[kp]);
    w.ettdcy += d.etnitd[k];
    w.ptdcy.x += px, w.ptdcy.y += py, w.ptdcy.z += pz;
    return true;
  }
  const int kp = generator_code(c);
  if (kp == 0 || d.ncdcsc >= MXNDNI) return false;
  const int k = ++d.ncdcsc;
  d.kncdcs[k] = kp;
  d.irndni[k] = 0;
  d.amndni[k] = PART.am[kp];
  d.pxndni[k] = px, d.pyndni[k] = py, d.pzndni[k] = pz;
  d.etndni[k] = on_shell(px, py, pz, d.amndni[k]);
  d.etndni[0] += d.etndni[k];
  d.pxndni[0] += px, d.pyndni[0] += py, d.pzndni[0] += pz;
  w.pabs.x += std::abs(px), w.pabs.y += std::abs(py), w.pabs.z += std::abs(pz);
  return true;
}

// The entries of event jcoll; false rejects the event.
bool read_entries(int* kbuf, float* pxbuf, float* pybuf, float* pzbuf, const int* mult, int nbuff, int nbufp,
                  int& jrec, int jcoll, int jrffst, int ijpapr, Walk& w) {
  Ndnicm& d = NDNICM;
  const int iscev = mult[jcoll] - mult[jcoll - 1];
  auto position = [&](int js) { return js + mult[jcoll - 1] - (jrec - jrffst - 1) * nbuff; };
  for (int js = 1; js <= iscev; ++js) {
    int is = position(js);
    if (is > nbuff) {
      ++jrec;
      if (nbuff == nbufp) nutape_read_record(jrec, kbuf, pxbuf, pybuf, pzbuf);
      is = position(js);
    }
    if (is < 1 || is > nbufp) zqabrt("TPEVST", "ENTRY OUTSIDE THE BUFFER");
    const double px = wrea8(pxbuf[is - 1]), py = wrea8(pybuf[is - 1]), pz = wrea8(pzbuf[is - 1]);
    if (!take_entry(kbuf[is - 1], px, py, pz, ijpapr, w)) return false;
  }
  return w.nucleon && d.ncdcsc >= 2;
}

// Elements i and j exchanged in each of the arrays.
template <class... A>
void swap_elements(int i, int j, A&... a) {
  (std::swap(a[i], a[j]), ...);
}

void swap_products(int i, int j) {
  Ndnicm& d = NDNICM;
  swap_elements(i, j, d.kncdcs, d.etndni, d.amndni, d.pxndni, d.pyndni, d.pzndni);
}

// The decay products' masses sit in amndni while they are prepared.
void swap_decay_products(int i, int j) {
  Ndnicm& d = NDNICM;
  swap_elements(i, j, d.knitdc, d.etnitd, d.amndni, d.pxnitd, d.pynitd, d.pznitd);
}

void clear_sum(double m) {
  Ndnicm& d = NDNICM;
  d.pxndni[0] = d.pyndni[0] = d.pzndni[0] = 0.0;
  d.etndni[0] = -m;
}

// The neutrino momentum and the share-out of the imbalance.
void share_imbalance(const Walk& w, double enefix) {
  Ndnicm& d = NDNICM;
  Vec nu;
  if (enefix > kEps) {
    nu.z = enefix;
  } else {
    const double f = d.etndni[0] / std::max(w.etnutr, kEps);
    nu = Vec{f * w.pnu.x, f * w.pnu.y, f * w.pnu.z};
  }
  const Vec delta{nu.x - d.pxndni[0], nu.y - d.pyndni[0], nu.z - d.pzndni[0]};
  clear_sum(w.m);
  d.amndni[0] = 0.0;
  for (int k = 1; k <= d.ncdcsc; ++k) {
    d.pxndni[k] += std::abs(d.pxndni[k]) / std::max(w.pabs.x, kEps) * delta.x;
    d.pyndni[k] += std::abs(d.pyndni[k]) / std::max(w.pabs.y, kEps) * delta.y;
    d.pzndni[k] += std::abs(d.pzndni[k]) / std::max(w.pabs.z, kEps) * delta.z;
    d.etndni[k] = on_shell(d.pxndni[k], d.pyndni[k], d.pzndni[k], PART.am[d.kncdcs[k]]);
    d.etndni[0] += d.etndni[k];
    d.pxndni[0] += d.pxndni[k], d.pyndni[0] += d.pyndni[k], d.pzndni[0] += d.pzndni[k];
  }
}

// (gamma, eta) of a boost into or out of a frame.
struct Boost {
  double gam = 1.0;
  Vec eta;
  void into(double& e, double& x, double& y, double& z) const {
    const double ep = eta.x * x + eta.y * y + eta.z * z;
    const double h = e - ep / (gam + 1.0);
    e = gam * e - ep;
    x -= eta.x * h, y -= eta.y * h, z -= eta.z * h;
  }
  void out(double& e, double& x, double& y, double& z) const {
    const double ep = eta.x * x + eta.y * y + eta.z * z;
    const double h = ep / (gam + 1.0) + e;
    e = gam * e + ep;
    x += eta.x * h, y += eta.y * h, z += eta.z * h;
  }
};

// The rescaling to the initial state's invariant mass; false
// when the products cannot reach it.
bool close_event(double m, double enefix) {
  Ndnicm& d = NDNICM;
  const int n = d.ncdcsc;
  const bool exchange = PART.am[d.kncdcs[n]] < 0.5 * PART.am[d.kncdcs[1]];
  if (exchange) swap_products(1, n);
  double ptndni = Vec{d.pxndni[0], d.pyndni[0], d.pzndni[0]}.norm();
  double ratfix = 1.0;
  if (enefix > 0.0) {
    d.pxndni[0] = d.pyndni[0] = 0.0;
    ratfix = enefix / std::max(ptndni, kEps);
  }
  const double e = m + d.etndni[0];
  const double uma2 = (e - ptndni) * (e + ptndni);
  const double umo = std::sqrt(m * (m + 2.0 * ratfix * ptndni));
  double masses = 0.0;
  for (int k = 1; k <= n; ++k) masses += d.amndni[k];
  if (uma2 <= 0.0 || masses >= umo) return false;
  double uma = std::sqrt(uma2);
  const Vec p0{d.pxndni[0], d.pyndni[0], d.pzndni[0]};
  const Boost fin{e / uma, {p0.x / uma, p0.y / uma, p0.z / uma}};
  const Boost ini{(m + ratfix * ptndni) / umo, {ratfix * p0.x / umo, ratfix * p0.y / umo, ratfix * p0.z / umo}};
  for (int k = 1; k <= n; ++k) fin.into(d.etndni[k], d.pxndni[k], d.pyndni[k], d.pzndni[k]);
  umfadj(&d.etndni[1], &d.amndni[1], &d.pxndni[1], &d.pyndni[1], &d.pzndni[1], n, uma, umo);
  if (exchange) swap_products(1, n);
  clear_sum(m);
  for (int k = 1; k <= n; ++k) {
    ini.out(d.etndni[k], d.pxndni[k], d.pyndni[k], d.pzndni[k]);
    d.etndni[0] += d.etndni[k];
    d.pxndni[0] += d.pxndni[k], d.pyndni[0] += d.pyndni[k], d.pzndni[0] += d.pzndni[k];
  }
  return true;
}

// The last product that is a tau lepton, 0 for none.
int last_tau() {
  const Ndnicm& d = NDNICM;
  int ktauou = 0;
  for (int k = 1; k <= d.ncdcsc; ++k) {
    const int kt = PART.kptoip[d.kncdcs[k]];
    if (kt == kTauMinus || kt == kTauPlus) ktauou = k;
  }
  return ktauou;
}

// The decay product exchanged with the last one for the rescaling, 0 for none.
int decay_exchange() {
  const Ndnicm& d = NDNICM;
  const int n = d.nnitdc;
  const auto mass = [&](int k) { return PART.am[d.knitdc[k]]; };
  if (!(mass(n) < 0.5 * mass(1) || mass(n) < kEps)) return 0;
  if (mass(1) > kEps || n <= 2) return 1;
  if (mass(2) > kEps || n <= 3) return 2;
  return 3;
}

// The tau decay products in the tau rest frame, z along the
// tau, scaled to the tau mass; false when they cannot reach it.
bool prepare_tau_decay(const Walk& w) {
  Ndnicm& d = NDNICM;
  const int ktauou = last_tau();
  if (ktauou <= 0) zqstop_error(" STOP:TPEVST-LNITDC.AND.KTAUOU=<0");
  if (ktauou != 1) swap_products(1, ktauou);
  const int n = d.nnitdc;
  const double umo = d.amndni[1];
  double masses = 0.0;
  for (int k = 1; k <= n; ++k) masses += PART.am[d.knitdc[k]];
  const double pttdcy = w.ptdcy.norm();
  const double uma2 = (w.ettdcy - pttdcy) * (w.ettdcy + pttdcy);
  if (n < 2 || uma2 <= 0.0 || masses >= umo) return false;
  const int iswapp = decay_exchange();
  if (iswapp > 0) swap_decay_products(iswapp, n);
  const double p = Vec{d.pxndni[1], d.pyndni[1], d.pzndni[1]}.norm();
  const double sin2 = p > kEps ? (d.pxndni[1] * d.pxndni[1] + d.pyndni[1] * d.pyndni[1]) / (p * p) : 0.0;
  const double cost = p > kEps ? d.pzndni[1] / p : 1.0;
  const bool rotate = sin2 > 2.5e-31;
  const double sint = rotate ? std::sqrt(sin2) : 0.0;
  const double cosp = rotate ? d.pxndni[1] / (sint * p) : 1.0;
  const double sinp = rotate ? d.pyndni[1] / (sint * p) : 0.0;
  double uma = std::sqrt(uma2);
  const Boost rest{w.ettdcy / uma, {w.ptdcy.x / uma, w.ptdcy.y / uma, w.ptdcy.z / uma}};
  for (int k = 1; k <= n; ++k) {
    rest.into(d.etnitd[k], d.pxnitd[k], d.pynitd[k], d.pznitd[k]);
    d.amndni[k] = PART.am[d.knitdc[k]];
    const double u = d.pxnitd[k], v = d.pynitd[k], s = d.pznitd[k];
    if (rotate) {
      d.pxnitd[k] = cost * cosp * u + cost * sinp * v - sint * s;
      d.pynitd[k] = cosp * v - sinp * u;
      d.pznitd[k] = sint * cosp * u + sint * sinp * v + cost * s;
    } else {
      d.pznitd[k] = cost * s;
    }
  }
  umfadj(&d.etnitd[1], &d.amndni[1], &d.pxnitd[1], &d.pynitd[1], &d.pznitd[1], n, uma, umo);
  if (iswapp > 0) swap_decay_products(iswapp, n);
  return true;
}

}  // namespace

void tpevst(int* kbuf, float* pxbuf, float* pybuf, float* pzbuf, const int* mult, int nbuff, int nbufp,
            int mxevtp, int& jrec, int jcoll, int jrffst, int ijpapr, double enefix, bool& lrsmpl) {
  Ndnicm& d = NDNICM;
  if (jcoll < 1 || jcoll > mxevtp) zqabrt("TPEVST", "EVENT NUMBER OUTSIDE THE TABLE");
  d.jntpcl = jcoll;
  d.lnitdc = false;
  d.nnitdc = 0;
  d.ncdcsc = 0;
  lrsmpl = true;
  Walk w;
  if (!read_entries(kbuf, pxbuf, pybuf, pzbuf, mult, nbuff, nbufp, jrec, jcoll, jrffst, ijpapr, w)) return;
  if (PART.iptype[PART.kptoip[d.kncdcs[1]]] != 0) return;
  share_imbalance(w, enefix);
  if (!close_event(w.m, enefix)) return;
  if (d.lnitdc && !prepare_tau_decay(w)) return;
  lrsmpl = false;
}

}  // namespace zqora
