// Photonuclear interactions of muons and charged hadrons: the virtual-photon
// cross section in the fractional energy transfer v, a two-component model
// of the photon-nucleus interaction (a soft, shadowed component and a hard
// one, each with a transverse and a longitudinal part), and its integral as
// macroscopic cross section or energy loss for the per-material tables.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "dedx/dedxtab.h"
#include "dedx/muphot.h"
#include "records/cmphnu.h"
#include "records/paprop.h"
#include "records/sgtbcm.h"
#include "records/zqxmat.h"
#include "runtime/abort.h"
#include "runtime/numerics.h"
#include "runtime/numerics/gauss_adaptive.h"
#include "xsection/photonuclear.h"

namespace zqora {

namespace {

constexpr double kScale = 1e10;

// The Q^2 range of the cross section at v and the zeta and w
// ranges; false when the range is empty for a free nucleon.
bool q2_range(double v) {
  Cmphnu& c = CMPHNU;
  const double e = c.eprphn, p = c.pprphn, m2 = c.amphsq, bigm = c.amnphn;
  const double nu = v * e;
  const double ep = e - nu;
  const double pp = std::sqrt(std::max(ep * ep - m2, 0.0));
  const double q = e * pp - p * ep;
  c.qph2mn = v * v * m2 / (1.0 - v) + q * q / (e * ep);
  const double h = p * pp + e * ep - m2;
  if (c.amtphn > 1.2) {
    c.qph2mx = 2.0 * std::min(h, nu * bigm);
    if (c.qph2mn > c.qph2mx) zqstop("QPH2", 1);
  } else {
    const double mpi = PAPROP.am[23];
    c.qph2mx = 2.0 * std::min(h, nu * bigm - mpi * (bigm + mpi / 2.0));
    if (c.qph2mn >= c.qph2mx) return false;
  }
  c.zphnmn = c.qph2mn / c.asqph1;
  c.zphnmx = c.qph2mx / c.asqph1;
  c.wphnmn = c.qph2mn / c.asqph2;
  c.wphnmx = c.qph2mx / c.asqph2;
  c.qu2phn = 2.0 * h;
  c.enhphn = nu;
  return true;
}

// Shadowing of the soft component.
double shadowing(double sigma) {
  const Cmphnu& c = CMPHNU;
  const double x = 0.00282 * c.a13phn * sigma / c.amtphn;
  double g;
  if (x > 0.001) g = 3.0 * (x * x / 2.0 - 1.0 + std::exp(-x) * (1.0 + x)) / (x * x * x);
  else g = 1.0 - 0.375 * x * (1.0 - 0.2666666666666667 * x * (1.0 - 0.2083333333333333 * x));
  if (g < 5e-16) zqstop("GXSHDW", 1);
  return g;
}

// The v-dependent auxiliaries of the zeta integrals.
void auxiliaries(double v) {
  Cmphnu& c = CMPHNU;
  const double zmn = c.zphnmn, zmx = c.zphnmx, e1 = c.epsph1;
  c.vvsqrd = v * v;
  c.t1mvov = 2.0 * (1.0 - v) / c.vvsqrd;
  c.vsq44v = c.vvsqrd + 4.0 * (1.0 - v);
  c.difzph = zmx - zmn;
  c.phozp1 = c.difzph / ((zmx + 1.0) * (zmn + 1.0));
  c.afactz = (1.0 / zmn + 1.0) / (1.0 / zmx + 1.0);
  c.aloga1 = std::log(c.afactz);
  c.rrphn1 = e1 / v;
  c.rrsqr1 = c.epssq1 / c.vvsqrd;
  c.rrphn2 = c.epsph2 / v;
  c.rrsqr2 = c.epssq2 / c.vvsqrd;
  c.lphncl = std::fabs(v - e1) < 1.2e-4 * e1;
  if (c.lphncl) {
    c.alogb1 = 0.5 * c.phozp1 * c.phozp1 * (zmx + zmn + 2.0 * zmn * zmx) / c.difzph;
  } else {
    c.alogb1 = std::log((c.epssq1 + c.vvsqrd / zmn) / (c.epssq1 + c.vvsqrd / zmx) / c.afactz);
    c.dphnsq = (v - e1) * (v + e1) / c.vvsqrd;
    c.denphn = c.dphnsq * c.dphnsq;
  }
}

}  // namespace

void phnprp(int kode, int mmat, double ekin, double pla, const char* stop) {
  Cmphnu& c = CMPHNU;
  const int slot = SGTBCM.ijsigi[kode];
  const double m = PAPROP.am[kode];
  if (slot != c.ipphnu || slot == 0 || m != c.ampphn) {
    c.ipphnu = slot;
    c.ampphn = m;
    c.amphsq = m * m;
    c.arsqp1 = 2.0 * c.amphsq / c.asqph1;
    c.arsqp2 = 2.0 * c.amphsq / c.asqph2;
  }
  if (mmat != c.matphn) {
    const Zqxmat& zm = ZQXMAT;
    if (zm.icomp[mmat] >= 1) zqstop(stop, 1);
    c.matphn = mmat;
    c.amtphn = zm.amss[mmat];
    c.zmtphn = zm.ztar[mmat];
    c.rhophn = zm.rho[mmat];
    c.a13phn = std::cbrt(c.amtphn);
    c.aocphn = c.rhophn * 0.60221367 / c.amtphn;
  }
  const double e = m + ekin;
  c.eprphn = e;
  c.pprphn = pla;
  c.epsph1 = c.amphn1 / e;
  c.epsph2 = c.amphn2 / e;
  c.epssq1 = c.epsph1 * c.epsph1;
  c.epssq2 = c.epsph1 * c.epsph2;
  c.amrphe = c.amphsq / (e * c.amnphn);
  c.cstphn = c.aocphn * 1.1614098140372235e-9 * (e / pla) * (e / pla);
  c.vvphmn = 0.145 / e;
  c.vvphmx = 1.0 - m / e;
}

double dspvt2() {
  const Cmphnu& c = CMPHNU;
  const double wmn = c.wphnmn, wmx = c.wphnmx;
  const double kappa2 = 1.0 + c.arsqp2 + c.t1mvov;
  return c.phnord * (kappa2 * std::log((1.0 / wmn + 1.0) / (1.0 / wmx + 1.0)) - c.arsqp2 * (1.0 / wmn - 1.0 / wmx));
}

double dspvl2() {
  const Cmphnu& c = CMPHNU;
  const double wmn = c.wphnmn, wmx = c.wphnmx;
  return c.phnord * c.t1mvov * (std::log1p(wmn) / wmn - std::log1p(wmx) / wmx);
}

double dspvt1(double v) {
  const Cmphnu& c = CMPHNU;
  const double zmn = c.zphnmn, zmx = c.zphnmx;
  const double l = c.aloga1, p = c.phozp1, b = c.alogb1, q = c.vsq44v, r = c.rrsqr1, v2 = c.vvsqrd;
  const double kappa1 = 1.0 + c.arsqp1 + c.t1mvov;
  const double k = c.amrp1n * c.rrphn1 / 4.0;
  const double ord = kappa1 * (l - p) - c.arsqp1 * (1.0 / zmn - 1.0 / zmx - l);
  const double str = (l - p) * c.amrphe / v - p * k * (v2 + q) / v2;
  double s3, s4;
  if (c.lphncl) {
    s3 = q * r * (r * b - p) / (2.0 * v2);
    s4 = b * r * k / v2;
  } else {
    const double d = c.dphnsq, dd = c.denphn;
    s3 = q * r * (r * b - p * d) / (2.0 * v2 * dd);
    s4 = (b - p * d) * q * r * k / (v2 * dd);
  }
  return c.phnord * ord + c.phnstr * str + c.phnexo * s3 + c.phnexs * s4;
}

double dspvl1(double v) {
  const Cmphnu& c = CMPHNU;
  const double zmn = c.zphnmn, zmx = c.zphnmx;
  const double l = c.aloga1, p = c.phozp1, b = c.alogb1, q = c.vsq44v, r = c.rrsqr1, v2 = c.vvsqrd;
  const double k = c.amrp1n * c.rrphn1 / 4.0;
  const double ord = p * c.t1mvov;
  const double str = (std::log((1.0 + zmx) / (1.0 + zmn)) - p) * (-0.5 * c.amphn1 * c.epsph1 * c.t1mvov) /
                     (v * c.amnphn);
  const double lz = std::log(zmx / zmn);
  double u3, u4;
  if (c.lphncl) {
    u3 = -0.5 * q * r * b / v2;
    u4 = (q * k / v2) * (lz - l - p - b);
  } else {
    const double d = c.dphnsq, dd = c.denphn;
    u3 = -0.5 * q * r * (b - d * p) / (v2 * dd);
    u4 = (q * k / v2) * (lz - l - (b - r * d * p) / dd);
  }
  return c.phnord * ord + c.phnstr * str + c.phnexo * u3 + c.phnexs * u4;
}

double dsphdv(double v, double& sig1t, double& sig2t, double& sig1l, double& sig2l) {
  Cmphnu& c = CMPHNU;
  sig1t = sig2t = sig1l = sig2l = 0.0;
  if (!(v > c.vvphmn && v < c.vvphmx)) return 0.0;
  if (!q2_range(v)) return 0.0;
  const double sigma = sganuc(c.enhphn - c.qph2mn / (2.0 * c.amnphn), c.amtphn, c.zmtphn, 0);
  c.sgphub = sigma;
  c.cstphv = sigma * v * c.cstphn;
  if (sigma <= 5e-16) return 0.0;
  c.gxshdw = shadowing(sigma);
  auxiliaries(v);
  sig1t = dspvt1(v) * c.fr1phn * c.yess1t * c.gxshdw;
  sig2t = dspvt2() * c.fr2phn * c.yess2t;
  sig1l = dspvl1(v) * c.fr1phn * c.yess1l * c.xlnphn * c.gxshdw;
  sig2l = dspvl2() * c.fr2phn * c.yess2l * c.xlnphn;
  return (sig1t + sig2t + sig1l + sig2l) * c.cstphv;
}

double dsphiv(double y) {
  double a, b, cc, d;
  const double v = std::exp(y);
  return dsphdv(v, a, b, cc, d) * v * kScale;
}

double dsphjv(double u) {
  double a, b, cc, d;
  const double v = 1.0 / u;
  return dsphdv(v, a, b, cc, d) * v * v * kScale;
}

double dvsphv(double v) {
  double a, b, cc, d;
  return dsphdv(v, a, b, cc, d) * v * CMPHNU.eprphn * kScale;
}

// --- Points kept over the elements of one tabulation ---------------------------

namespace {

// The cross section at one point of an integral without its target: v,
// whether v lies in the range with a non-empty Q^2 range, the free proton
// and neutron cross sections at sganuc's photon energy, and (once a target
// needed them) the four soft and hard integrals before their weights.
struct PointParts {
  double v = 0.0;
  bool open = false;
  double proton = 0.0, neutron = 0.0;
  bool integrals = false;
  double t1 = 0.0, t2 = 0.0, l1 = 0.0, l2 = 0.0;
};

std::uint64_t bits(double x) { return std::bit_cast<std::uint64_t>(x); }

// The points of one projectile, energy, kind of target and integration
// variable, by the bits of the variable: an open-addressed index, kept at
// most half full, into the parts in the order they were added.
struct PointTable {
  std::uint64_t mass = 0, energy = 0, momentum = 0;
  bool nucleus = false, logarithmic = false;
  std::vector<PointParts> parts;
  // A key is read only where its slot holds an index, so the keys start
  // unset.
  std::unique_ptr<std::uint64_t[]> keys = std::make_unique_for_overwrite<std::uint64_t[]>(4096);
  std::vector<int> index = std::vector<int>(4096, -1);

  std::size_t home(std::uint64_t key) const {
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 40) & (index.size() - 1);
  }
  std::size_t slot(std::uint64_t key) const {
    std::size_t i = home(key);
    while (index[i] >= 0 && keys[i] != key) i = (i + 1) & (index.size() - 1);
    return i;
  }
  // The parts of key; added says they are new (and unset).
  PointParts& find(std::uint64_t key, bool& added) {
    std::size_t i = slot(key);
    added = index[i] < 0;
    if (!added) return parts[index[i]];
    if (2 * (parts.size() + 1) > index.size()) {
      grow();
      i = slot(key);
    }
    keys[i] = key;
    index[i] = static_cast<int>(parts.size());
    return parts.emplace_back();
  }
  void grow() {
    std::unique_ptr<std::uint64_t[]> old_keys = std::make_unique_for_overwrite<std::uint64_t[]>(index.size() * 2);
    std::vector<int> old_index(index.size() * 2, -1);
    old_keys.swap(keys);
    old_index.swap(index);
    for (std::size_t j = 0; j < old_index.size(); ++j) {
      if (old_index[j] < 0) continue;
      const std::size_t i = slot(old_keys[j]);
      keys[i] = old_keys[j];
      index[i] = old_index[j];
    }
  }
};

// The target-independent parts at v (the steps of dsphdv before the target
// enters).
PointParts parts_at(double v) {
  const Cmphnu& c = CMPHNU;
  PointParts pt;
  pt.v = v;
  if (!(v > c.vvphmn && v < c.vvphmx) || !q2_range(v)) return pt;
  pt.open = true;
  const double e = c.enhphn - c.qph2mn / (2.0 * c.amnphn);
  pt.proton = sggmpn(e, 1);
  pt.neutron = sggmpn(e, 2);
  return pt;
}

void integrals_at(PointParts& pt) {
  const double v = pt.v;
  q2_range(v);
  auxiliaries(v);
  pt.t1 = dspvt1(v);
  pt.t2 = dspvt2();
  pt.l1 = dspvl1(v);
  pt.l2 = dspvl2();
  pt.integrals = true;
}

// dsphdv of the current target from the kept parts: the same steps on the
// same values.
double cross_section(PointParts& pt) {
  Cmphnu& c = CMPHNU;
  if (!pt.open) return 0.0;
  const double sigma = c.zmtphn * pt.proton + (c.amtphn - c.zmtphn) * pt.neutron;
  const double cstphv = sigma * pt.v * c.cstphn;
  if (sigma <= 5e-16) return 0.0;
  const double g = shadowing(sigma);
  if (!pt.integrals) integrals_at(pt);
  const double sig1t = pt.t1 * c.fr1phn * c.yess1t * g;
  const double sig2t = pt.t2 * c.fr2phn * c.yess2t;
  const double sig1l = pt.l1 * c.fr1phn * c.yess1l * c.xlnphn * g;
  const double sig2l = pt.l2 * c.fr2phn * c.yess2l * c.xlnphn;
  return (sig1t + sig2t + sig1l + sig2l) * cstphv;
}

// The integrand of dsphiv (logarithmic: y = ln v) or dsphjv (u = 1/v) on
// the kept points.
struct KeptIntegrand {
  PointTable& table;
  double operator()(double x) const {
    bool added = false;
    PointParts& pt = table.find(bits(x), added);
    if (added) pt = parts_at(table.logarithmic ? std::exp(x) : 1.0 / x);
    const double v = pt.v;
    return table.logarithmic ? cross_section(pt) * v * kScale : cross_section(pt) * v * v * kScale;
  }
};

}  // namespace

struct PhotonuclearPoints::Tables {
  std::vector<PointTable> list;
  PointTable& find(bool logarithmic) {
    const Cmphnu& c = CMPHNU;
    const std::uint64_t m = bits(c.ampphn), e = bits(c.eprphn), p = bits(c.pprphn);
    const bool nucleus = c.amtphn > 1.2;
    for (PointTable& t : list)
      if (t.mass == m && t.energy == e && t.momentum == p && t.nucleus == nucleus && t.logarithmic == logarithmic)
        return t;
    PointTable& t = list.emplace_back();
    t.mass = m;
    t.energy = e;
    t.momentum = p;
    t.nucleus = nucleus;
    t.logarithmic = logarithmic;
    return t;
  }
};

PhotonuclearPoints::PhotonuclearPoints() : tables(std::make_unique<Tables>()) {}
PhotonuclearPoints::~PhotonuclearPoints() = default;

void phncvr(int kprj, int mmat, double ekin, double pla, double& dedxph) {
  phncvr(kprj, mmat, ekin, pla, dedxph, nullptr);
}

void phncvr(int kprj, int mmat, double ekin, double pla, double& dedxph, PhotonuclearPoints* points) {
  phnprp(std::abs(kprj), mmat, ekin, pla, "PHNCVR");
  const Cmphnu& c = CMPHNU;
  dedxph = 0.0;
  if (c.vvphmx <= c.vvphmn) return;
  if (kprj <= 0 && points) {
    const bool logarithmic = c.eprphn > 0.01;
    const KeptIntegrand f{points->tables->find(logarithmic)};
    if (logarithmic) dedxph = dgausf_of(f, std::log(c.vvphmn), std::log(c.vvphmx), 1e-4) / kScale;
    else dedxph = dgausf_of(f, 1.0 / c.vvphmx, 1.0 / c.vvphmn, 1e-4) / kScale;
    return;
  }
  if (kprj > 0) {
    dedxph = dgausf(dvsphv, c.vvphmn, c.vvphmx, 1e-4) / kScale;
  } else if (c.eprphn > 0.01) {
    dedxph = dgausf(dsphiv, std::log(c.vvphmn), std::log(c.vvphmx), 1e-4) / kScale;
  } else {
    dedxph = dgausf(dsphjv, 1.0 / c.vvphmx, 1.0 / c.vvphmn, 1e-4) / kScale;
  }
}

}  // namespace zqora
