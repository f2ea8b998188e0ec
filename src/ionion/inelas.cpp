// Inelastic scattering of two nuclei that share no nucleon: one of them
// loses a nucleon, which the partner absorbs (two bodies, PF + CN) or which
// flies off (three bodies, PF + SN + UN with the partner unchanged).
#include <cmath>

#include "ionion/ionion.h"
#include "ionion/percol.h"
#include "nuclear/nuclear.h"
#include "records/denove.h"
#include "records/dtevt.h"
#include "records/excsha.h"
#include "records/ionpbm.h"
#include "records/outmer.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/random.h"

namespace zqora {

namespace {

constexpr double kTwoPi = 2.0 * 3.141592653589793;
// Bounds the rejection loop of sharing_fraction, so that a draw which never succeeds ends in an
// abort and not in an endless loop.
constexpr long kMaxTrials = 1000000;

double excess_of(int a, int z) {
  int iz0 = 0;
  return exmsaz(a, z, true, iz0);
}

// The choice of the loss: which nucleus loses which nucleon.
struct Loss {
  // fdir also gives the sense of the z axis in set_polar, so the polar angles count from the
  // loser's own direction of motion.
  double fdir = 1.0;  // +1 projectile loses it, -1 target
  // Mass and charge number of the loser before the loss; pf holds them after it.
  int aipf = 0, zipf = 0;
  BmeBody pf, sn, un;
  double fkadpf = 0.0;
};

// The loser is drawn with the two ontpro values as weights: 1 for the projectile and 3 for the
// target give the projectile in a quarter of the cases. The masses of SN and UN are not set here,
// so three_body must fill them before it uses them.
Loss choose_loser() {
  const Ionpbm& p = IONPBM;
  double pperbu = 0.0, tperbu = 0.0;
  ontpro(p.aapbme, pperbu);
  ontpro(p.aatbme, tperbu);
  Loss l;
  const bool projectile = zqrndm() < pperbu / (pperbu + tperbu);
  l.fdir = projectile ? 1.0 : -1.0;
  l.aipf = projectile ? p.iapbme : p.iatbme;
  l.zipf = projectile ? p.izpbme : p.iztbme;
  l.un.a = projectile ? p.iatbme : p.iapbme;
  l.un.z = projectile ? p.iztbme : p.izpbme;
  l.pf.a = l.aipf - 1;
  l.sn.a = 1;
  // A proton goes with probability Z/A, one half for A = 12, Z = 6. The cast is needed because the
  // integer quotient would be 0 for Z below A.
  l.sn.z = zqrndm() < static_cast<double>(l.zipf) / l.aipf ? 1 : 0;
  l.pf.z = l.zipf - l.sn.z;
  l.pf.m0 = bme_ground_mass(l.pf.a, l.pf.z);
  l.fkadpf = bme_angle_slope(bme_k0(7.4, 0.25), l.pf.a, l.aipf, BmeTag::PF);
  return l;
}

// Momentum magnitude of PF (mean p0 returned in p0) at polar angle theta.
double pf_momentum(const BmeCm& cm, const Loss& l, double theta, double cut, double& p0) {
  const double e = IONPBM.elabpn;
  double pmax = 0.0;
  p0 = bme_mean_momentum(cm, l.aipf, l.pf.a, theta, 0, pmax);
  // For the loss of one nucleon the root in fsigma is 1, so both widths are its s0 in GeV/c:
  // option 2 tends to 0.00464 at high energy.
  return bme_truncated_momentum(p0, pmax, fsigma(l.aipf, l.pf.a, l.un.a, e, -2), fsigma(l.aipf, l.pf.a, l.un.a, e, 2),
                                cut);
}

// With sign_t = -1 the body lies at the opposite azimuth for the same phi, which keeps PF and SN
// on opposite sides of the axis.
void set_polar(BmeBody& b, double p, double theta, double phi, double fdir, double sign_t) {
  b.p[0] = sign_t * p * std::sin(theta) * std::cos(phi);
  b.p[1] = sign_t * p * std::sin(theta) * std::sin(phi);
  b.p[2] = fdir * p * std::cos(theta);
}

double sharing_fraction(int bbpf) {
  const Ionpbm& p = IONPBM;
  const double e = static_cast<double>(bbpf) / (p.iapbme + p.iatbme);
  for (long n = 0; n < kMaxTrials; ++n) {
    const double g = 2.0 * zqrndm() - 1.0;
    if (zqrndm() < std::exp(-0.5 * g * g)) return 1.0 - (e + std::min(e, 1.0 - e) * g);
  }
  zqabrt("BME/PERCOL", "DRAW DOES NOT CONVERGE");
}

// CN takes the lost nucleon and recoils against PF. When no excitation can be shared, lresampl is
// set before anything goes into the event record.
void two_body(const BmeCm& cm, Loss& l, bool& lresampl) {
  BmeBody& pf = l.pf;
  BmeBody cn;
  cn.a = l.sn.a + l.un.a;
  cn.z = l.sn.z + l.un.z;
  cn.m0 = bme_ground_mass(cn.a, cn.z);
  const double theta = bme_polar_draw(l.fkadpf);
  double p0 = 0.0;
  const double p = pf_momentum(cm, l, theta, 0.001, p0);
  const double phi = kTwoPi * zqrndm();
  set_polar(pf, p, theta, phi, l.fdir, 1.0);
  for (int k = 0; k < 3; ++k) cn.p[k] = -pf.p[k];
  Excsha& s = EXCSHA;
  // Case 2 of enecon uses p2firs for both bodies, so p2seco needs no value; eesha1 is the share of
  // the second body, CN.
  s.iicase = 2;
  s.p2firs = p * p;
  s.fmfirs = pf.m0;
  s.fmseco = cn.m0;
  s.eesha1 = sharing_fraction(pf.a);
  BmeBody bodies[2] = {pf, cn};
  double exctot = 0.0;
  if (!bme_share_excitation(bodies, 2, false, exctot)) {
    lresampl = true;
    return;
  }
  // The split must match the one in enecon, or energy would not balance: 0.010 GeV with eesha1 =
  // 0.54 gives 0.0046 to PF and 0.0054 to CN.
  bodies[0].exc = (1.0 - s.eesha1) * exctot;
  bodies[1].exc = s.eesha1 * exctot;
  bme_table_header();
  for (BmeBody& b : bodies) {
    bme_to_lab(b, cm);
    bme_table_line(b, b.exc);
  }
  OUTMER.linesc = true;
  DTEVT1.nhkk = 2;
  bme_write_entry(1, bodies[0], false);
  bme_write_entry(2, bodies[1], false);
}

// The PF and SN draws of the three-body form under the angle constraint;
// false after 11 x 11 rejected pairs.
bool three_body_draws(const BmeCm& cm, Loss& l, double& ppf, double& thpf, double& psn, double& thsn) {
  const Ionpbm& ip = IONPBM;
  const double e = ip.elabpn;
  const double fkadsn = e / 30.0 + 4.5;
  // Mass excess of the loser minus those of its two products, turned into GeV; it is negative when
  // the nucleon is bound.
  const double qvalue = 0.001 * (excess_of(l.aipf, l.zipf) - excess_of(l.pf.a, l.pf.z) - excess_of(1, l.sn.z));
  for (int jcheck = 0; jcheck <= 10; ++jcheck) {
    thpf = bme_polar_draw(l.fkadpf);
    double p0pf = 0.0;
    ppf = pf_momentum(cm, l, thpf, 0.0, p0pf);
    for (int icheck = 0; icheck <= 10; ++icheck) {
      thsn = bme_polar_draw(fkadsn);
      // The fragment's mass number, not the nucleon's, enters the energy loss.
      const double pmax = l.sn.a * cm.pipt / l.aipf;
      const double p0sn = std::sqrt(feloss(l.aipf, l.pf.a, e, thsn, 0)) * pmax;
      // For a parent of 4 nucleons SN gets no draw of its own: a PF 10% above its mean momentum
      // puts SN at its mean divided by 1.1.
      if (l.aipf == 4) {
        psn = p0sn * p0pf / ppf;
      } else {
        psn = bme_truncated_momentum(p0sn, pmax, fsigma(l.aipf, l.sn.a, l.un.a, e, -2),
                                     fsigma(l.aipf, l.sn.a, l.un.a, e, 2), 0.0);
      }
      // Non-relativistic energy left for UN's recoil and the excitations: centre-of-mass kinetic
      // energy plus qvalue less the kinetic energies of PF and SN. It divides by l.sn.m0, which
      // three_body sets before the call.
      const double t = ip.iapbme * e * 0.001 * ip.fmtarg / (ip.fmtarg + ip.fmproj) + qvalue -
                       ppf * ppf / (2.0 * l.pf.m0) - psn * psn / (2.0 * l.sn.m0);
      // Multiplied out, the test below asks that |PF + SN|^2 be at most 2 t M of UN, so the recoil
      // of UN costs no more than t. The angle between PF and SN is thpf + thsn because they fly on
      // opposite sides of the axis.
      const double xsixsi = (ppf * ppf + psn * psn - 2.0 * t * l.un.m0) / (2.0 * psn);
      if (-std::cos(thpf + thsn) * ppf - xsixsi >= 0.0) return true;
    }
  }
  return false;
}

// Three-body form; false when the angle constraint sends the event to the
// two-body form.
bool three_body(const BmeCm& cm, Loss& l, bool& lresampl) {
  BmeBody& pf = l.pf;
  BmeBody& sn = l.sn;
  BmeBody& un = l.un;
  un.m0 = bme_ground_mass(un.a, un.z);
  sn.m0 = bme_ground_mass(1, sn.z);
  double ppf = 0.0, thpf = 0.0, psn = 0.0, thsn = 0.0;
  if (!three_body_draws(cm, l, ppf, thpf, psn, thsn)) {
    const Outmer& o = OUTMER;
    if (o.lprbme) {
      write_free(o.lunbme, {" Incomplete Fusion due to"});
      write_free(o.lunbme, {" angle constraint (IS)"});
    }
    return false;
  }
  const double phi = kTwoPi * zqrndm();
  set_polar(pf, ppf, thpf, phi, l.fdir, 1.0);
  set_polar(sn, psn, thsn, phi, l.fdir, -1.0);
  for (int k = 0; k < 3; ++k) un.p[k] = -(pf.p[k] + sn.p[k]);
  Excsha& s = EXCSHA;
  const Ionpbm& ip = IONPBM;
  s.iicase = 3;
  s.p2firs = ppf * ppf;
  s.p2seco = psn * psn;
  s.p2thir = un.p[0] * un.p[0] + un.p[1] * un.p[1] + un.p[2] * un.p[2];
  s.fmfirs = pf.m0, s.fmseco = sn.m0, s.fmthir = un.m0;
  // UN's share is fixed by mass, not drawn: 12 / 23 = 0.522 for 12 + 12. Case 3 of enecon gives
  // the rest to PF and none to the nucleon.
  s.eesha1 = static_cast<double>(un.a) / (ip.iapbme + ip.iatbme - sn.a);
  BmeBody bodies[3] = {pf, sn, un};
  double exctot = 0.0;
  if (!bme_share_excitation(bodies, 3, true, exctot)) {
    lresampl = true;
    return true;
  }
  bodies[0].exc = (1.0 - s.eesha1) * exctot;
  bodies[2].exc = s.eesha1 * exctot;
  bme_table_header();
  for (BmeBody& b : bodies) bme_to_lab(b, cm);
  bme_table_line(bodies[0], bodies[0].exc);
  // SN carries no excitation, so its line shows fdir in that place.
  bme_table_line(bodies[1], l.fdir);
  bme_table_line(bodies[2], bodies[2].exc);
  DTEVT1.nhkk = 3;
  bme_write_entry(1, bodies[0], false);
  bme_write_entry(2, bodies[1], true);
  bme_write_entry(3, bodies[2], false);
  OUTMER.linesc = true;
  return true;
}

}  // namespace

// lresampl is only ever raised here, so the caller must clear it first. A draw below fifpro goes
// straight to the two-body form; a three-body try that fails the angle constraint joins it with
// the same loser and nucleon but new angles and momenta.
void bme_inelastic(const BmeCm& cm, bool& lresampl) {
  const Outmer& o = OUTMER;
  if (o.lprbme) {
    write_free(o.lunbme, {" INELASTIC SCATTERING"});
    write_free(o.lunbme, {" impact parameter [fm] ", DENOVE.bimpar});
  }
  Loss l = choose_loser();
  double fifpro = 0.0;
  oninfu(IONPBM.elabpn, 0.0, fifpro);
  if (zqrndm() >= fifpro && three_body(cm, l, lresampl)) return;
  two_body(cm, l, lresampl);
}

}  // namespace zqora
