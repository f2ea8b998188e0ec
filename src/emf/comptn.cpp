// Compton scattering of the top photon of the shower stack on a free
// electron at rest: Klein-Nishina energy and angle, the optional
// incoherent-scattering-function acceptance, the azimuth (and the new
// polarisation of a linearly polarised photon), the recoil electron.
#include <cmath>

#include "emf/emfint.h"
#include "emf/emfprod.h"
#include "emf/kleinnishina.h"
#include "records/array.h"
#include "records/atffac.h"
#include "records/emfcmp.h"
#include "records/emfstk.h"
#include "records/emfswt.h"
#include "records/resnuc.h"
#include "runtime/fortfmt.h"
#include "runtime/random.h"

namespace zqora {

namespace {

// Cumulative electron shares of the elements of the medium being sampled.
Array<double, 1, MXEMEL> zhelp{};

// Kahn's rejection method (k up to 1 + sqrt 3): eta = E/E'.
double kahn_eta(double k) {
  // k is the photon energy in electron masses. r1 places eta in [1, a], t is the chance of the
  // first branch, and s is r2 stretched back onto [0, 1) within its branch.
  const double a = 1.0 + 2.0 * k, t = a / (a + 8.0);
  double r1 = zqrndm(), eta = 1.0;
  for (long trial = 1;; ++trial) {
    const double r2 = zqrndm();
    eta = 1.0 + 2.0 * k * r1;
    double s, v;
    if (r2 < t) {
      s = r2 / t;
      v = 4.0 * (eta - 1.0) / (eta * eta);
    } else {
      eta = a / eta;
      s = (r2 - t) / (1.0 - t);
      // c is the scattering cosine that belongs to eta.
      const double c = 1.0 + 1.0 / k - eta / k;
      v = 0.5 * (c * c + 1.0 / eta);
    }
    if (s < v) return eta;
    if (trial >= kMaxEmfTrials) {
      emf_trial_warning("COMPTN");
      return eta;
    }
    // A rejected s lies in [v, 1), so rescaling it gives a fresh uniform and each retry draws only
    // one new number.
    r1 = (s - v) / (1.0 - v);
  }
}

// Exact composition of the four terms of the cross section in eta (k above
// 1 + sqrt 3).
double composition_eta(double k) {
  const double b = 1.0 + 2.0 * k, g = 1.0 - 1.0 / (b * b);
  // The weights are the integrals over eta in [1, b] of the terms in 1/eta, 1/eta^3, 1/eta^2 and a
  // constant. w1 is negative below k = 1 + sqrt 3, so this road must not be used there.
  const double w1 = std::log(b) * (1.0 - (b + 1.0) / (k * k)), w2 = 0.5 * g, w3 = 2.0 / k, w4 = 2.0 / k;
  const double r = zqrndm() * (w1 + w2 + w3 + w4);
  // The single uniform r picks the term, and what is left of it inside that term is inverted for
  // eta.
  if (r < w1) return std::pow(b, r / w1);
  if (r < w1 + w2) return 1.0 / std::sqrt(1.0 - g * (r - w1) / w2);
  if (r < w1 + w2 + w3) return b / (1.0 + 2.0 * k * (r - w1 - w2) / w3);
  return 1.0 + 2.0 * k * (r - w1 - w2 - w3) / w4;
}

}  // namespace

// Leaves npemf, cmpemf and the polarisation alone; comptn sets those itself.
void compton_place(int i, int charge, double e, double p, const Vec3& d) {
  Emfstk& st = EMFSTK;
  st.ichemf[i] = charge;
  st.etemf[i] = e;
  st.pmemf[i] = p;
  st.uemf[i] = d.x;
  st.vemf[i] = d.y;
  st.wemf[i] = d.z;
}

// Returns an index into the element arrays, not an atomic number. A medium with fewer than two
// elements costs no random number.
int compton_slot(int mmat) {
  const Emfcmp& c = EMFCMP;
  const int i0 = c.ic0emf[mmat], n = c.iclemf[mmat];
  if (n < 2) return i0 + 1;
  double sum = 0.0;
  for (int i = 1; i <= n; ++i) {
    sum += c.zetemf[i0 + i] * c.pzemf[i0 + i];
    zhelp[i] = sum;
  }
  // With cumulative shares 2 and 10, a uniform of 0.15 gives x = 1.5 and the first element, 0.5
  // gives x = 5 and the second.
  const double x = zqrndm() * zhelp[n];
  for (int i = 1; i <= n; ++i)
    if (x <= zhelp[i]) return i0 + i;
  for (int u : {11, 15}) write_free(u, {" *** Compton: Zcomff, Csi8", zhelp[n], x});
  return i0 + n;
}

void compton_energy_angle(ComptonScatter& s, double m) {
  const double k = s.e0 / m;
  const double eta = k <= 2.7320508075689 ? kahn_eta(k) : composition_eta(k);
  s.e1 = s.e0 / eta;
  const double k1 = k / eta;
  // Compton's relation 1/k1 - 1/k = 1 - cos. For k = 1 and eta = 3, k1 is 1/3 and the cosine is
  // -1, straight backwards.
  s.cth = 1.0 - (k - k1) / (k * k1);
  s.sth = std::sqrt(std::max(0.0, (1.0 - s.cth) * (1.0 + s.cth)));
}

// Unpolarised photon: uniform azimuth, the shared rotation.
void compton_turn_unpolarised(ComptonScatter& s) {
  // The azimuth is kept in s because compton_electron_direction needs the same one for the recoil.
  sample_azimuth(s.cphi, s.sphi);
  s.u1 = emf_rotate(s.sth, s.cth, s.cphi, s.sphi, s.u0.x, s.u0.y, s.u0.z);
}

// Linearly polarised photon: the final polarisation state, the azimuth and
// the new polarisation vector.
void compton_turn_polarised(ComptonScatter& s, const Vec3& e, bool quiet) {
  // u, e and n form the frame of the turn, so e must be a unit vector perpendicular to u.
  const Vec3 u = s.u0, n = cross(u, e);
  const double c = s.cth, sn = s.sth;
  // dpar and dperp weight the two final polarisation states; their sum is twice the Klein-Nishina
  // factor e0/e1 + e1/e0 - sin^2.
  const double kk = s.e0 / s.e1 + s.e1 / s.e0 - 2.0, dpar = kk + 2.0 + 2.0 * c * c, dperp = kk;
  const double r = zqrndm() * (dpar + dperp);
  double cphi, sphi, up;
  int iparal;
  Vec3 u1, e1;
  if (r >= dpar) {
    iparal = 0;
    up = (r - dpar) / dperp;
    sample_azimuth(cphi, sphi);
    if (u.z < 0.0) sphi = -sphi;
    u1 = {c * u.x + sn * (cphi * e.x + sphi * n.x), c * u.y + sn * (cphi * e.y + sphi * n.y),
          c * u.z + sn * (cphi * e.z + sphi * n.z)};
    const double nn = std::sqrt(sn * sn * sphi * sphi + c * c), f = (up >= 0.5 ? 1.0 : -1.0) / nn;
    // This vector is perpendicular to both the old polarisation and the new direction; up picks
    // its sign with equal chance.
    e1 = {f * (c * n.x - sn * sphi * u.x), f * (c * n.y - sn * sphi * u.y), f * (c * n.z - sn * sphi * u.z)};
  } else {
    iparal = 1;
    // The azimuth density kk + 4 (1 - sin^2 theta cos^2 phi) splits into a flat part and a sin^2
    // phi part, whose share is p.
    const double x = r / dpar, p = sn * sn / (2.0 * c * c + 0.5 * kk + sn * sn);
    if (x >= p) {
      up = (x - p) / (1.0 - p);
      sample_azimuth(cphi, sphi);
    } else {
      up = x / p;
      weighted_azimuth(up, false, cphi, sphi, quiet ? "COMPDP" : "COMPTN");
    }
    if (u.z < 0.0) sphi = -sphi;
    u1 = {c * u.x + sn * (cphi * e.x + sphi * n.x), c * u.y + sn * (cphi * e.y + sphi * n.y),
          c * u.z + sn * (cphi * e.z + sphi * n.z)};
    const double nn = std::sqrt(1.0 - sn * sn * cphi * cphi), f = (up >= 0.5 ? 1.0 : -1.0) / nn;
    // The old polarisation less its component along u1, which is sn * cphi, divided by the length
    // that remains.
    e1 = {f * (e.x - sn * cphi * u1.x), f * (e.y - sn * cphi * u1.y), f * (e.z - sn * cphi * u1.z)};
  }
  emf_unit_length(u1, quiet ? "" : " Comptn_1:");
  emf_unit_length(e1, quiet ? "" : " Comptn_2:");
  const double t = emf_perpendicular(u1, e1);
  if (!quiet && std::abs(t) > 1e-12) write_free(15, {" Comptn_p:", " TXYZ,IPARAL:", t, iparal});
  s.u1 = u1;
  s.pol = e1;
}

// Direction of the recoil electron of momentum pe and total energy ee.
Vec3 compton_electron_direction(const ComptonScatter& s, double ee, double pe2) {
  // The polarised turn does not store its azimuth in s, so the direction comes from the momentum
  // balance instead.
  if (s.polarised) {
    const Vec3 p{s.e0 * s.u0.x - s.e1 * s.u1.x, s.e0 * s.u0.y - s.e1 * s.u1.y, s.e0 * s.u0.z - s.e1 * s.u1.z};
    const double a = std::sqrt(dot(p, p));
    if (a <= 0.0) return s.u0;
    return {p.x / a, p.y / a, p.z / a};
  }
  double ce = 0.0, se = -1.0;
  if (pe2 > 0.0) {
    // Momentum balance along the photon, with ee + e1 = e0 + m. The negative sine below puts the
    // electron opposite the scattered photon, so the transverse momenta cancel.
    ce = (ee + s.e1) * (1.0 - s.e1 / s.e0) / std::sqrt(pe2);
    se = -std::sqrt(std::max(0.0, (1.0 + ce) * (1.0 - ce)));
  } else if (pe2 < 0.0) {
    for (int u : {11, 15}) write_free(u, {" ***Compton: Psq", pe2});
  }
  return emf_rotate(se, ce, s.cphi, s.sphi, s.u0.x, s.u0.y, s.u0.z);
}

double fsqzhf(double qqsq, int iz) {
  const Atffac& a = ATFFAC;
  const double g = EMFSWT.emf2mv * EMFSWT.emf2mv;
  // Elements without a fitted first coefficient take the simple form below, which is 0.25 at x =
  // 1.
  if (a.asqzft[iz] > 5e-16) {
    const double x = std::pow(a.asqzft[iz] * qqsq * g, a.bsqzft[iz]);
    const double b = a.csqzft[iz] * qqsq * g;
    return x / (1.0 + x) * std::pow(b, a.dsqzft[iz]) /
           std::pow(1.0 + std::pow(b, a.dsqzft[iz] / a.esqzft[iz]), a.esqzft[iz]);
  }
  const double x = qqsq * a.apginz[iz];
  return x * x / ((1.0 + x) * (1.0 + x));
}

void comptn(bool lsqzif, bool& lrejec, int mmat) {
  Emfstk& st = EMFSTK;
  const int np = st.npemf;
  const double m = EMFSWT.ameemf;
  ComptonScatter s;
  s.e0 = st.etemf[np];
  s.u0 = {st.uemf[np], st.vemf[np], st.wemf[np]};
  compton_energy_angle(s, m);
  if (lsqzif) {
    // A negative mmat is itself minus the atomic number; otherwise an element of the medium is
    // drawn.
    const int iz = mmat < 0 ? -mmat : static_cast<int>(std::lround(EMFCMP.zetemf[compton_slot(mmat)]));
    const double q2 = 2.0 * s.e0 * s.e1 * (1.0 - s.cth);
    if (zqrndm() >= fsqzhf(q2, iz)) {
      // The rejection comes before any write to the stack, so the photon stays as it was.
      lrejec = true;
      RESNUC.ichbln = 0;
      return;
    }
  }
  lrejec = false;
  st.lloemf[np] += 1;
  const double ee = s.e0 - s.e1 + m;
  s.polarised = emf_polarised(np);
  if (s.polarised)
    compton_turn_polarised(s, {st.upol[np], st.vpol[np], st.wpol[np]}, false);
  else
    compton_turn_unpolarised(s);
  emf_stack_room("Compton ");
  const int nt = np + 1;
  emf_copy_parent(np, nt);
  const double pe2 = (ee - m) * (ee + m);
  const double pe = std::sqrt(std::max(0.0, pe2));
  const Vec3 de = compton_electron_direction(s, ee, pe2);
  // The particle with less kinetic energy goes on top; on a tie that is the electron.
  const int ie = ee - m <= s.e1 ? nt : np, ig = ie == nt ? np : nt;
  // Saved first, because the electron may take slot np and clear the value there.
  const double cmp = st.cmpemf[np];
  compton_place(ie, -1, ee, pe, de);
  st.cmpemf[ie] = 0.0;
  emf_unpolarise(ie);
  compton_place(ig, 0, s.e1, s.e1, s.u1);
  st.cmpemf[ig] = cmp;
  st.upol[ig] = s.pol.x;
  st.vpol[ig] = s.pol.y;
  st.wpol[ig] = s.pol.z;
  if (!s.polarised) emf_unpolarise(ig);
  st.npemf = nt;
  RESNUC.ichbln = 1;
  RESNUC.pxres = RESNUC.pyres = RESNUC.pzres = 0.0;
}

}  // namespace zqora
