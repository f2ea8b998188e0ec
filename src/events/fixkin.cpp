// Final kinematic balance of an interaction: every product (secondaries,
// heavy fragments, the excited residual) is taken into the products' common
// centre-of-mass frame, the momenta are rescaled so that the energies add up
// to the invariant mass of the initial state, and the products are boosted
// back with the initial state's velocity.
#include <algorithm>
#include <cmath>

#include "cascade/umfadj.h"
#include "events/events.h"
#include "records/array.h"
#include "records/cmblnc.h"
#include "records/fheavy.h"
#include "records/genstk.h"
#include "records/paprop.h"
#include "records/part.h"
#include "records/resnuc.h"
#include "runtime/fortfmt.h"

namespace zqora {

namespace {

constexpr int kSlots = MXP + 101;  // secondaries, fragments and the residual
// Per product: mass and centre-of-mass energy and momentum (index 0 unused).
BulkArray<double, 0, kSlots> am, ec, px, py, pz;

struct Four {
  double e, x, y, z;
};

// The products in the order secondaries, fragments, residual; f(k, e, p, m)
// is called for each with its slot k.
template <class F>
int each_product(F f) {
  const Genstk& g = GENSTK;
  const Fheavy& h = FHEAVY;
  const Resnuc& r = RESNUC;
  int k = 0;
  for (int i = g.np0 + 1; i <= g.np; ++i) {
    const double m = secondary_mass(g.kpart[i]);
    f(++k, Four{g.tki[i] + m, g.plr[i] * g.cxr[i], g.plr[i] * g.cyr[i], g.plr[i] * g.czr[i]}, m);
  }
  for (int i = 1; i <= h.npheav; ++i) {
    const double m = h.amnhea[h.kheavy[i]];
    f(++k, Four{h.tkheav[i] + m, h.pheavy[i] * h.cxheav[i], h.pheavy[i] * h.cyheav[i], h.pheavy[i] * h.czheav[i]}, m);
  }
  if (r.ibres >= 1) f(++k, Four{r.eres, r.pxres, r.pyres, r.pzres}, r.amnres + GENSTK.tvcms);
  return k;
}

// The kinetic energy of mass m at momentum p, by a series at low speed.
double kinetic(double p, double m) {
  const double c = (p / m) * (p / m);
  if (c > 1e-4) return std::sqrt(p * p + m * m) - m;
  return m * (c / 2.0) * (1.0 - (c / 4.0) * (1.0 - c / 2.0));
}

void set_direction(double x, double y, double z, double& cx, double& cy, double& cz) {
  const double p = std::sqrt(x * x + y * y + z * z);
  if (p <= 0.0) return;
  cx = x / p, cy = y / p, cz = z / p;
}

// Writes slot k's laboratory four-vector back into its record.
void store_products() {
  Genstk& g = GENSTK;
  Fheavy& h = FHEAVY;
  Resnuc& r = RESNUC;
  int k = 0;
  for (int i = g.np0 + 1; i <= g.np; ++i) {
    ++k;
    g.tki[i] = std::max(ec[k] - am[k], 0.0);
    g.plr[i] = std::sqrt(g.tki[i] * (g.tki[i] + 2.0 * am[k]));
    set_direction(px[k], py[k], pz[k], g.cxr[i], g.cyr[i], g.czr[i]);
  }
  for (int i = 1; i <= h.npheav; ++i) {
    ++k;
    h.tkheav[i] = std::max(ec[k] - am[k], 0.0);
    h.pheavy[i] = std::sqrt(h.tkheav[i] * (h.tkheav[i] + 2.0 * am[k]));
    set_direction(px[k], py[k], pz[k], h.cxheav[i], h.cyheav[i], h.czheav[i]);
  }
  if (r.ibres < 1) return;
  ++k;
  r.pxres = px[k], r.pyres = py[k], r.pzres = pz[k];
  r.ptres2 = px[k] * px[k] + py[k] * py[k] + pz[k] * pz[k];
  r.ptres = std::sqrt(r.ptres2);
  r.ekres = kinetic(r.ptres, am[k]);
  GENSTK.tvrecl = r.ekres;
  r.eres = GENSTK.tvcms + r.amnres + r.ekres;
}

void check_balance() {
  const Cmblnc& b = CMBLNC;
  Four s{0, 0, 0, 0};
  each_product([&](int, const Four& p, double) { s.e += p.e, s.x += p.x, s.y += p.y, s.z += p.z; });
  const double d[4] = {b.ettot - s.e, b.pxttot - s.x, b.pyttot - s.y, b.pzttot - s.z};
  const double eps = 1e-10 * b.ettot;
  double worst = 0.0;
  for (double v : d) worst = std::max(worst, std::abs(v));
  if (worst <= eps) return;
  if (worst > std::max(1e4 * eps, 0.01))
    write_free(15, {" *** FIXKIN: ECHECK,PXCHCK,PYCHCK,PZCHCK", d[0], d[1], d[2], d[3]});
}

}  // namespace

double secondary_mass(int code) {
  if (code < -6 || code > 64) return 0.0;
  return PART.am[PART.iptokp[code]];
}

void fixkin() {
  Cmblnc& b = CMBLNC;
  // Sums and the products' frame.
  Four s{0, 0, 0, 0};
  each_product([&](int, const Four& p, double) { s.e += p.e, s.x += p.x, s.y += p.y, s.z += p.z; });
  const double ps = std::sqrt(s.x * s.x + s.y * s.y + s.z * s.z);
  const double w = std::sqrt(std::max((s.e - ps) * (s.e + ps), 0.0));
  if (w <= 0.0) {
    // Massless products moving together have no rest frame to balance in.
    b.lresmp = true;
    return;
  }
  const double gam = s.e / w, ex = s.x / w, ey = s.y / w, ez = s.z / w;
  // Into that frame.
  double msum = 0.0;
  const int n = each_product([&](int k, const Four& p, double m) {
    const double ep = ex * p.x + ey * p.y + ez * p.z;
    const double f = p.e - ep / (gam + 1.0);
    ec[k] = gam * p.e - ep;
    px[k] = p.x - ex * f, py[k] = p.y - ey * f, pz[k] = p.z - ez * f;
    am[k] = m;
    msum += m;
  });
  // The invariant mass the products must carry.
  const double w0 = std::sqrt((b.ettot - b.pttot) * (b.ettot + b.pttot));
  if (msum >= 0.999999999999999 * w0) {
    b.lresmp = true;
    return;
  }
  // Rescaling.
  double uma = 0.0;
  for (int k = 1; k <= n; ++k) uma += ec[k];
  if (n >= 2) umfadj(&ec[1], &am[1], &px[1], &py[1], &pz[1], n, uma, w0);
  // Back with the initial state's velocity.
  const double g0 = b.ettot / w0, fx = b.pxttot / w0, fy = b.pyttot / w0, fz = b.pzttot / w0;
  for (int k = 1; k <= n; ++k) {
    const double ep = fx * px[k] + fy * py[k] + fz * pz[k];
    const double f = ec[k] + ep / (g0 + 1.0);
    ec[k] = g0 * ec[k] + ep;
    px[k] += fx * f, py[k] += fy * f, pz[k] += fz * f;
  }
  store_products();
  // What is left over.
  check_balance();
}

}  // namespace zqora
