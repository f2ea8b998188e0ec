// Set-up of the decay-direction biasing of one decay: whether it is biased,
// which product is biased, with what strength, and the rest-frame axis
// about which that product is to be emitted so that, in the laboratory, it
// leaves preferentially along the preferred direction.
#include <cmath>
#include <numbers>

#include "decay/decay.h"
#include "records/dcdrbs.h"
#include "run/user.h"
#include "runtime/random.h"
#include "runtime/variates.h"

namespace zqora {

namespace {

constexpr double kTiny = 5e-16;

bool is_neutrino(int code) { return code == 5 || code == 6 || code == 27 || code == 28 || code == 43 || code == 44; }

bool is_wished(int code, int k12) { return code == k12 % 1000 || code == k12 / 1000; }

// The candidate product: its position in kpdcdr, the number of products in
// nprod; true when the decay can be biased at all.
bool choose_candidate(int kpa, int kp2, int kp3, int& nprod) {
  Dcdrbs& d = DCDRBS;
  if (kp3 < 1) {
    nprod = 2;
    d.kpdcdr = 2;
    return kpa == 4 || is_neutrino(kp2);
  }
  nprod = 3;
  if (!is_neutrino(kp2)) {
    d.kpdcdr = 3;
    return is_neutrino(kp3);
  }
  d.kpdcdr = 2;
  if (is_neutrino(kp3)) {
    const bool w2 = is_wished(kp2, d.k12ddb), w3 = is_wished(kp3, d.k12ddb);
    if (w2 == w3)
      d.kpdcdr = zqrndm() < 0.5 ? 2 : 3;
    else
      d.kpdcdr = w2 ? 2 : 3;
  }
  return true;
}

// An isotropic axis for a decay that is not biased.
void unbiased_axis() {
  Dcdrbs& d = DCDRBS;
  d.cth0dc = 2.0 * zqrndm() - 1.0;
  d.sth0dc = std::sqrt((1.0 - d.cth0dc) * (1.0 + d.cth0dc));
  sfecfe(d.sph0dc, d.cph0dc);
  d.aldcdc = 2.0;
}

// The azimuth of the preferred direction from its components.
void preferred_azimuth() {
  Dcdrbs& d = DCDRBS;
  d.sdcdrb = std::sqrt(d.udcdrb * d.udcdrb + d.vdcdrb * d.vdcdrb);
  if (d.sdcdrb < kTiny) {
    d.cpdcdr = 1.0;
    d.spdcdr = 0.0;
  } else {
    d.cpdcdr = d.udcdrb / d.sdcdrb;
    d.spdcdr = d.vdcdrb / d.sdcdrb;
  }
}

// In flight: the rest-frame direction of a massless product that travels
// along the preferred direction in the laboratory.
void axis_in_flight(double etax, double etay, double etaz, double gamcms) {
  Dcdrbs& d = DCDRBS;
  const bool along_z = d.sdcdrb < kTiny;
  double ex, ey, ez;
  if (along_z) {
    const double s = d.wdcdrb > 0.0 ? 1.0 : -1.0;
    ex = s * etax;
    ey = s * etay;
    ez = s * etaz;
  } else {
    const double c = d.cpdcdr * etax + d.spdcdr * etay;
    ex = d.wdcdrb * c - d.sdcdrb * etaz;
    ey = d.cpdcdr * etay - d.spdcdr * etax;
    ez = d.wdcdrb * etaz + d.sdcdrb * c;
  }
  const double eperp = std::sqrt(ex * ex + ey * ey);
  const double phi0 = (eperp >= kTiny ? std::atan2(ey, ex) : 0.0) - std::numbers::pi;
  const double t = eperp / (gamcms + 1.0 - ez);
  const double st0 = 2.0 * t / (1.0 + t * t), ct0 = (1.0 - t) * (1.0 + t) / (1.0 + t * t);
  const double sp0 = std::sin(phi0), cp0 = std::cos(phi0);
  if (along_z) {
    const double s = d.wdcdrb > 0.0 ? 1.0 : -1.0;
    d.sth0dc = st0;
    d.cth0dc = s * ct0;
    d.cph0dc = s * cp0;
    d.sph0dc = s * sp0;
    return;
  }
  const double rx = st0 * cp0, ry = st0 * sp0, rz = ct0;
  const double x = d.wdcdrb * rx * d.cpdcdr - ry * d.spdcdr + d.sdcdrb * rz * d.cpdcdr;
  const double y = d.sdcdrb * rz * d.spdcdr + ry * d.cpdcdr + d.wdcdrb * rx * d.spdcdr;
  d.sth0dc = std::sqrt(x * x + y * y);
  d.cth0dc = d.wdcdrb * rz - d.sdcdrb * rx;
  if (d.sth0dc < kTiny) {
    d.cph0dc = 1.0;
    d.sph0dc = 0.0;
  } else {
    d.cph0dc = x / d.sth0dc;
    d.sph0dc = y / d.sth0dc;
  }
}

}  // namespace

void stdcdb(int kpa, int, int kp2, int kp3, double etax, double etay, double etaz, double gamcms, bool ldcrst) {
  Dcdrbs& d = DCDRBS;
  int nprod = 0;
  const bool candidate = choose_candidate(kpa, kp2, kp3, nprod);
  const bool allowed = kpa >= -6 && kpa <= 64 && d.ldcdrb[kpa];
  d.ldcdbc = candidate && allowed && (nprod == 2 || d.l3bddb);
  if (!d.ldcdbc) {
    unbiased_axis();
    return;
  }
  if (d.aldcdr > kTiny) {
    d.aldcdc = d.aldcdr;
  } else {
    d.aldcdc = udcdrl(kpa, d.kpdcdr, nprod, d.udcdrb, d.vdcdrb, d.wdcdrb);
    if (std::fabs(d.udcdrb) > 1.0 + 1e-15 || d.aldcdc < kTiny) {
      unbiased_axis();
      d.ldcdbc = false;
      return;
    }
    preferred_azimuth();
  }
  if (ldcrst) {
    d.cth0dc = d.wdcdrb;
    d.sth0dc = d.sdcdrb;
    d.cph0dc = d.cpdcdr;
    d.sph0dc = d.spdcdr;
    return;
  }
  axis_in_flight(etax, etay, etaz, gamcms);
}

}  // namespace zqora
