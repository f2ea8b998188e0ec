// Virtual-photon to substitute-particle frame conversion: a photon is
// replaced by a particle of a chosen mass with the same invariant mass on
// the target nucleus, the event is generated in the substitute's target
// rest frame, and its products are afterwards boosted back through every
// pending conversion into the photon's laboratory frame.
#include <cmath>

#include "events/events.h"
#include "records/fheavy.h"
#include "records/genstk.h"
#include "records/paprop.h"
#include "records/parevt.h"
#include "records/resnuc.h"
#include "runtime/abort.h"

namespace zqora {

namespace {

constexpr int kMaxConversions = 3;

struct Boost {
  double gam = 1.0, ex = 0.0, ey = 0.0, ez = 0.0;
};

struct Conversions {
  int ntrns = 0;
  Boost cms[kMaxConversions + 1];  // photon-target centre of mass in the laboratory
  Boost lab[kMaxConversions + 1];  // substitute's target rest frame in the centre of mass
  bool lasqzr = false;
  double umo0 = 0.0, ephtt0 = 0.0;
} cv;

// Inverse boost of (e, p) out of the frame b.
void unboost(const Boost& b, double& e, double& x, double& y, double& z) {
  const double ep = b.ex * x + b.ey * y + b.ez * z;
  const double f = ep / (b.gam + 1.0) + e;
  e = b.gam * e + ep;
  x += b.ex * f, y += b.ey * f, z += b.ez * f;
}

void unboost_all(double& e, double& x, double& y, double& z) {
  for (int n = cv.ntrns; n >= 1; --n) {
    unboost(cv.lab[n], e, x, y, z);
    unboost(cv.cms[n], e, x, y, z);
  }
}

// Kinetic energy t, momentum p and direction of a particle of mass m,
// boosted back.
void unboost_particle(double m, double& t, double& p, double& cx, double& cy, double& cz) {
  double e = m + t, x = p * cx, y = p * cy, z = p * cz;
  unboost_all(e, x, y, z);
  const double q = std::sqrt(x * x + y * y + z * z);
  if (q > 0.0) cx = x / q, cy = y / q, cz = z / q;
  t = e - m;
  p = std::sqrt(std::max(t * (t + 2.0 * m), 0.0));
}

}  // namespace

void vph2xx(double& e, double& p, double avmdsq, double& ttx, double& tty, double& ttz) {
  Parevt& pe = PAREVT;
  if (std::abs(avmdsq) < 1e-30) {
    cv.lasqzr = true;
    return;
  }
  const double big_m = RESNUC.amntar;
  const double etot = e + big_m;
  const double w = std::sqrt((etot - p) * (etot + p));
  if (!pe.lvp2xx) {
    pe.lvp2xx = true;
    cv.lasqzr = false;
    cv.ntrns = 0;
    cv.umo0 = w;
    cv.ephtt0 = etot;
  }
  if (cv.ntrns >= kMaxConversions) zqabrt("VPH2XX", "TOO MANY CONVERSIONS");
  const int n = ++cv.ntrns;
  Boost& c = cv.cms[n];
  c = Boost{etot / w, p * ttx / w, p * tty / w, p * ttz / w};
  // The photon's direction in the centre-of-mass frame.
  const double ep = c.ex * p * ttx + c.ey * p * tty + c.ez * p * ttz;
  const double f = e - ep / (c.gam + 1.0);
  double dx = p * ttx - c.ex * f, dy = p * tty - c.ey * f, dz = p * ttz - c.ez * f;
  const double dn = std::sqrt(dx * dx + dy * dy + dz * dz);
  if (dn > 0.0) dx /= dn, dy /= dn, dz /= dn;
  // Two bodies of the same invariant mass.
  const double ecmtar = (big_m * big_m + w * w - avmdsq) / (2.0 * w);
  const double ecmvmd = w - ecmtar;
  const double pcms = std::sqrt(std::max(ecmvmd * ecmvmd - avmdsq, 0.0));
  Boost& l = cv.lab[n];
  l = Boost{ecmtar / big_m, -pcms * dx / big_m, -pcms * dy / big_m, -pcms * dz / big_m};
  // The substitute in the target rest frame.
  const double qx = pcms * dx, qy = pcms * dy, qz = pcms * dz;
  const double eq = l.ex * qx + l.ey * qy + l.ez * qz;
  const double g = ecmvmd - eq / (l.gam + 1.0);
  const double x = qx - l.ex * g, y = qy - l.ey * g, z = qz - l.ez * g;
  e = l.gam * ecmvmd - eq;
  p = std::sqrt(x * x + y * y + z * z);
  if (p > 0.0) ttx = x / p, tty = y / p, ttz = z / p;
}

void xx2vph() {
  Parevt& pe = PAREVT;
  if ((!pe.lvp2xx || cv.ntrns < 1) && !cv.lasqzr) zqabrt("VPH2XX", "LVP2XX=FALSE || NTRNS<=0");
  Genstk& g = GENSTK;
  Fheavy& h = FHEAVY;
  for (int i = g.np0 + 1; i <= g.np; ++i) {
    const int k = g.kpart[i];
    const double m = (k >= -6 && k <= 64) ? PAPROP.am[k] : (k <= -7 && k >= -30) ? h.amnhea[-k] : 0.0;
    unboost_particle(m, g.tki[i], g.plr[i], g.cxr[i], g.cyr[i], g.czr[i]);
  }
  for (int i = 1; i <= h.npheav; ++i)
    unboost_particle(h.amnhea[h.kheavy[i]], h.tkheav[i], h.pheavy[i], h.cxheav[i], h.cyheav[i], h.czheav[i]);
  Resnuc& r = RESNUC;
  if (r.ibres > 0) {
    const double m = r.amnres + g.tvcms;
    double e = m + r.ekres, x = r.pxres, y = r.pyres, z = r.pzres;
    unboost_all(e, x, y, z);
    r.eres = e;
    r.ekres = g.tvrecl = e - m;
    r.ptres2 = (2.0 * m + r.ekres) * r.ekres;
    r.ptres = std::sqrt(std::max(r.ptres2, 0.0));
    const double q = std::sqrt(x * x + y * y + z * z);
    if (q > 0.0) r.pxres = r.ptres * x / q, r.pyres = r.ptres * y / q, r.pzres = r.ptres * z / q;
  }
  pe.lvp2xx = false;
  cv.ntrns = 0;
}

void sm12xx() {
  cv.ntrns -= 1;
  PAREVT.lvp2xx = cv.ntrns > 0;
}

void rst2xx() {
  PAREVT.lvp2xx = false;
  cv = Conversions{};
}

}  // namespace zqora
