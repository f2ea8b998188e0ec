// Products of a group collision: the residual clean-up and the kerma split
// of the light targets, the gammas from the neutron-to-gamma transfer row
// (hydrogen capture with its two-body kinematics, the lithium-7 line), the
// fission neutrons of the Watt spectrum, and the two-body reactions
// 14N(n,p)14C and 10B(n,alpha)7Li with exact kinematics, their recoils on
// FHEAVY.
#include <algorithm>
#include <cmath>

#include "lowneut/eveneu_state.h"
#include "nuclear/nuclear.h"
#include "records/fheavy.h"
#include "records/nucdat.h"
#include "records/paprop.h"
#include "records/resnuc.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/random.h"
#include "runtime/variates.h"

namespace zqora {

namespace {

constexpr double kQnp14n = 0.00062581;      // GeV, 14N(n,p)14C
constexpr double kQna10bGround = 0.00278949;  // GeV, 10B(n,alpha)7Li to the ground state
constexpr double kLi7Level = 0.00047761;    // GeV, first level of lithium-7
constexpr double kQcapture = 0.00222455;    // GeV, 1H(n,gamma)2H
constexpr double kDeuteronMass = 1.87561339;  // GeV
constexpr int kRecoilKind = 7;              // the FHEAVY kind the explicit recoils take

struct Vec {
  double x = 0, y = 0, z = 0;
};
Vec operator*(double a, const Vec& v) { return {a * v.x, a * v.y, a * v.z}; }
Vec operator+(const Vec& a, const Vec& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
double dot(const Vec& a, const Vec& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
double norm(const Vec& v) { return std::sqrt(dot(v, v)); }

double ratio(double x, double y) { return y != 0.0 ? x / y : 0.0; }

// The boost of the centre of mass of the neutron (energy e in total with
// its target, momentum p along d) into the laboratory.
struct Boost {
  double sqs = 0, gamma = 1;
  Vec eta;
};
Boost cm_boost(double e, double p, const Vec& d) {
  Boost b;
  b.sqs = std::sqrt((e + p) * (e - p));
  b.gamma = e / b.sqs;
  b.eta = (p / b.sqs) * d;
  return b;
}
// A momentum pcm (energy ecm) of the centre of mass in the laboratory.
Vec to_lab(const Boost& b, const Vec& pcm, double ecm) {
  return pcm + (ecm + dot(b.eta, pcm) / (b.gamma + 1.0)) * b.eta;
}

void genstk_overflow(const char* what) {
  write_free(11, {" **** Eveneu: overflow of Genstk common", what});
  zqstop_error();
}

// Kinetic energy of a light ion of mass m and momentum p.
double light_ion_energy(double p, double m) {
  if (p < 0.001 * m) {
    const double h = (p / m) * (p / m) * 0.5;
    return m * h * (1.0 - 0.5 * h);
  }
  return std::sqrt(m * m + p * p) - m;
}

// Kinetic energy of a recoil nucleus of mass m and momentum p.
double recoil_energy(double p, double m) {
  const double h = (p / m) * (p / m) * 0.5;
  if (h < 0.001) return m * h * (1.0 - 0.5 * h * (1.0 - h * (1.0 - 1.25 * h)));
  return std::sqrt(m * m + p * p) - m;
}

// One recoil of kind 7 on FHEAVY with momentum p and weight w.
void push_recoil(const Vec& p, double mass, int a, int z, const char* name, double w) {
  Fheavy& f = FHEAVY;
  const int k = ++f.npheav;
  const double pt = norm(p);
  f.infhea[k] = 0;
  f.agheav[k] = 0.0;
  f.wheavy[k] = w;
  if (pt > 0.0) {
    f.cxheav[k] = p.x / pt;
    f.cyheav[k] = p.y / pt;
    f.czheav[k] = p.z / pt;
  } else {
    f.cxheav[k] = 0.0;
    f.cyheav[k] = 0.0;
    f.czheav[k] = 1.0;
  }
  f.pheavy[k] = pt;
  f.tkheav[k] = recoil_energy(pt, mass);
  f.kheavy[k] = kRecoilKind;
  f.icheav[kRecoilKind] = z;
  f.ibheav[kRecoilKind] = a;
  f.imheav[kRecoilKind] = 0;
  f.ihheav[kRecoilKind] = 0;
  f.amnhea[kRecoilKind] = mass;
  f.amheav[kRecoilKind] = amnama(mass, a, z);
  FHEAVC.anheav[kRecoilKind] = name;
}

// A secondary of GENSTK with no polarisation and no age.
int push_secondary(int code, double tki, double plr, const Vec& dir, double w, int* igsec) {
  Genstk& g = GENSTK;
  const int n = ++g.np;
  g.kpart[n] = code;
  g.tki[n] = tki;
  g.plr[n] = plr;
  g.cxr[n] = dir.x;
  g.cyr[n] = dir.y;
  g.czr[n] = dir.z;
  g.wei[n] = w;
  g.cxrpol[n] = -2.0;
  g.cyrpol[n] = g.czrpol[n] = 0.0;
  g.agesec[n] = 0.0;
  igsec[n] = 0;
  return n;
}

Vec isotropic() {
  Vec d;
  raco(d.x, d.y, d.z);
  return d;
}

}  // namespace

// After a residual of the library in a nitrogen or boron medium: the
// nucleus and the light particle that the explicit reaction makes are not
// scored twice.
void GroupCollision::light_target_cleanup() {
  Resnuc& r = RESNUC;
  if (lnpnit) {
    r.ievpro = 0;
    if (r.ibres == 14 && r.icres == 6) r.ibres = r.icres = 0;
  } else if (lbor10) {
    r.ievalp = 0;
    if (r.ibres == 7 && r.icres == 3) r.ibres = r.icres = 0;
  } else {
    return;
  }
  r.ievaph = r.ievdeu + r.ievtri + r.ievhe3 + r.ievalp;
  c_->lrsncs = r.ievaph > 0 || r.ibres > 0;
}

// The library kerma of a nitrogen or boron medium without the energy of
// the products made explicitly.
void GroupCollision::kerma_split() {
  if (!lnpnit && !lbor10) return;
  LowCollision& c = *c_;
  const bool exk = LOWNEU.lexkrp;
  const double px = lnpnit ? probnp : probna;
  const double kel = exk ? pkerma(2) : probel * c.ekneu * (lnpnit ? 28.0 / 225.0 : 20.0 / 121.0);
  double kx;
  if (lnpnit) kx = exk ? trsclf * pkerma(13) : probnp * (c.ekneu + kQnp14n);
  else kx = exk ? trsclf * pkerma(14) : probna * (c.ekneu + kQna10bGround - pr1li7 * kLi7Level);
  const double tknidi = exk ? trsclf * pkerma(19) : 0.0;
  tvelsc = ratio(kel, probel);
  const double damage = ratio(c.tkniel - tknidi, std::max(1.0 - px, probel + pronel));
  if (mode_ == Mode::analogue) {
    switch (channel_) {
      case Channel::nonelastic:
        tv() = ratio(std::max(tv() - kx - kel, 0.0), std::max(1.0 - px - probel, pronel));
        if (exk) c.tkniel = damage;
        if (lbor10) qna10b = kQna10bGround - pr1li7 * kLi7Level;
        break;
      case Channel::np14:
      case Channel::na10: tv() = c.tkniel = 0.0; break;
      case Channel::elastic:
        tv() = ratio(kel, probel);
        if (exk) c.tkniel = damage;
        break;
    }
    return;
  }
  tv() = std::max(tv() - kx, kel);
  if (mode_ == Mode::standard) c.tkniel = exk && (lbor10 || mgpro > 0) ? damage : 0.0;
}

void GroupCollision::gammas() {
  n1sli7 = 0;
  if (mggam <= 0) return;
  LowCollision& c = *c_;
  if (lcd113) {
    cd113a(c.ekneu, c.planeu, c.u, c.v, c.w, wgout, c.igsec);
    return;
  }
  if (lxenon) {
    xengam(c.ekneu, c.planeu, c.u, c.v, c.w, wgout, c.igsec, iatrgt);
    return;
  }
  const Lownpt& p = LOWNPT;
  const int ngrpg = p.ngrpg;
  const std::int64_t iggoff = static_cast<std::int64_t>(p.jxffst[c.imed]) + p.jtpn2g[c.imed] +
                              static_cast<std::int64_t>(c.ig - 1) * ngrpg;
  if (GENSTK.np + mggam > MXP) genstk_overflow(" during gamma generation !!! **** ");
  for (int k = 0; k < mggam; ++k) {
    // The gamma group: the first whose running sum reaches the random
    // number (a group of zero probability is never taken).
    const float xi = static_cast<float>(zqrndm());
    float sum = 0.0f;
    int i = ngrpg;
    for (int j = 1; j <= ngrpg; ++j) {
      const float t = BLNKCM.siggtt(iggoff + j);
      sum += t;
      if (sum >= xi && t > 0.0f) {
        i = j;
        break;
      }
    }
    const int n = push_secondary(7, 0.0, 0.0, isotropic(), wgout, c.igsec);
    const std::int64_t ioffst = static_cast<std::int64_t>(p.ngrpn) + LOWNEU.idxsec + i + 1;
    gamma_energy(n, i, BLNKCM.gmstor(ioffst + 1), BLNKCM.gmstor(ioffst));
    GENSTK.plr[n] = GENSTK.tki[n];
  }
}

// Energy of gamma n of gamma group i spanning [lower, upper].
void GroupCollision::gamma_energy(int n, int i, double lower, double upper) {
  Genstk& g = GENSTK;
  if (lrdhyd) {
    hydrogen_capture_photon(n);
    return;
  }
  if (lbor10 && lnab10) {
    if (mode_ == Mode::analogue) {
      g.tki[n] = kLi7Level;
      n1sli7 = n;
      return;
    }
    if (upper > kLi7Level && kLi7Level > lower) {
      const std::int64_t iggoff = static_cast<std::int64_t>(LOWNPT.jxffst[c_->imed]) + LOWNPT.jtpn2g[c_->imed] +
                                  static_cast<std::int64_t>(c_->ig - 1) * LOWNPT.ngrpg;
      const double probig = pgen * BLNKCM.siggtt(iggoff + i);
      const double pronal = probig > 0.0 ? std::min(1.0, pr1li7 / probig) : 1.0;
      const double xi = zqrndm();
      g.tki[n] = xi < pronal ? kLi7Level : lower + (xi - pronal) / (1.0 - pronal) * (upper - lower);
      return;
    }
  }
  g.tki[n] = lower + zqrndm() * (upper - lower);
}

// Capture on hydrogen: the photon of n + p -> gamma + d, the deuteron
// recoil left locally.
void GroupCollision::hydrogen_capture_photon(int n) {
  LowCollision& c = *c_;
  Genstk& g = GENSTK;
  if (c.ekneu <= 1e-8) {
    const double e = c.ekneu + kQcapture;
    tv() = e * e * 0.5 / kDeuteronMass;
    g.tki[n] = e - tv();
  } else {
    const double e = c.ekneu + PAPROP.am[1] + PAPROP.am[8];
    const Boost b = cm_boost(e, c.planeu, {c.u, c.v, c.w});
    const double pcms = (b.sqs - kDeuteronMass) * (b.sqs + kDeuteronMass) * 0.5 / b.sqs;
    const Vec d{g.cxr[n], g.cyr[n], g.czr[n]};
    const Vec p = to_lab(b, pcms * d, pcms);
    const double pt = norm(p);
    g.tki[n] = pt;
    g.cxr[n] = p.x / pt;
    g.cyr[n] = p.y / pt;
    g.czr[n] = p.z / pt;
    tv() = c.ekneu + kQcapture - pt;
  }
  c.tkniel = ratio(wgout * tknino, c.wate);
}

void GroupCollision::fission_neutrons() {
  if (mgfis <= 0) return;
  LowCollision& c = *c_;
  if (LOWNEU.lnfcrt) {
    wfout *= mgfis;
    mgfis = 1;
  }
  if (GENSTK.np + mgfis > MXP) genstk_overflow(" during fission n generation !!! **** ");
  const double m = PAPROP.am[8];
  for (int k = 0; k < mgfis; ++k) {
    const Vec d = isotropic();
    const double t = k == 0 ? fisspc(c.ekneu, iztrgt, iatrgt) : fisdum(c.ekneu);
    push_secondary(8, t, std::sqrt(t * (2.0 * m + t)), d, wfout, c.igsec);
    c.wninou += wfout;
  }
}

// The damage energy and the charge balance after a two-body reaction made
// with weight wout on a target of the given charge: cleared and lowered by
// the target's charge when every collision makes the reaction, else the
// damage of the reaction's products taken off and the charge lowered with
// the reaction's share as probability.
void GroupCollision::pair_bookkeeping(double wout, int charge) {
  LowCollision& c = *c_;
  if (mode_ == Mode::analogue || wout >= 0.999999999999999 * c.wate) {
    c.tkniel = 0.0;
    RESNUC.ichbln -= charge;
    return;
  }
  if (LOWNEU.lexkrp) c.tkniel -= trsclf * pkerma(19);
  if (zqrndm() < wout / c.wate) RESNUC.ichbln -= charge;
}

void GroupCollision::nitrogen_np() {
  if (!lnpn14) return;
  lnpnit = lnpn14 = false;
  LowCollision& c = *c_;
  if (GENSTK.np + mgpro > MXP) genstk_overflow(" during proton (n,p) generation !!! **** ");
  const double m14c = 13.04087438564 + NUCDAT.elbnde[6];
  const double m14n = 13.04020688658 + NUCDAT.elbnde[7];
  const double mp = PAPROP.am[1];
  const Boost b = cm_boost(m14n + c.ekneu + PAPROP.am[8], c.planeu, {c.u, c.v, c.w});
  const double ep = (mp * mp + (m14c + b.sqs) * (b.sqs - m14c)) * 0.5 / b.sqs;
  const double pcms = std::sqrt((ep - mp) * (ep + mp));
  const Vec d = isotropic();
  const Vec p = to_lab(b, pcms * d, ep);
  const double pt = norm(p);
  push_secondary(1, light_ion_energy(pt, mp), pt, (1.0 / pt) * p, wpout, c.igsec);
  push_recoil(to_lab(b, -pcms * d, b.sqs - ep), m14c, 14, 6, "14-C", wpout);
  pair_bookkeeping(wpout, 7);
}

void GroupCollision::boron_nalpha() {
  if (!lnab10) return;
  lbor10 = lnab10 = false;
  LowCollision& c = *c_;
  Genstk& g = GENSTK;
  if (g.np + mgalp > MXP) genstk_overflow(" during alpha (n,a) generation !!! **** ");
  const double m10b = 9.3244390347 + NUCDAT.elbnde[5];
  const double m7li = 6.53383499282 + NUCDAT.elbnde[3];
  const double mli = l1sli7 ? m7li + kLi7Level : m7li;
  const double ma = PAPROP.am[-6];
  const Boost b = cm_boost(m10b + c.ekneu + PAPROP.am[8], c.planeu, {c.u, c.v, c.w});
  const double ea = (ma * ma + (mli + b.sqs) * (b.sqs - mli)) * 0.5 / b.sqs;
  const double pcms = std::sqrt((ea + ma) * (ea - ma));
  const Vec d = isotropic();
  const Vec p = to_lab(b, pcms * d, ea);
  const double pt = norm(p);
  push_secondary(-6, light_ion_energy(pt, ma), pt, (1.0 / pt) * p, waout, c.igsec);
  Vec pli = to_lab(b, -pcms * d, b.sqs - ea);
  if (l1sli7) {
    // The level decays in flight, isotropically in the lithium frame.
    const double eli = std::sqrt(mli * mli + dot(pli, pli));
    const Boost bl{mli, eli / mli, (1.0 / mli) * pli};
    const double estar = 0.5 * (mli * mli - m7li * m7li) / mli;
    const Vec dg = isotropic();
    if (n1sli7 > 0) {
      const Vec pg = to_lab(bl, estar * dg, estar);
      const double pgt = norm(pg);
      g.plr[n1sli7] = g.tki[n1sli7] = pgt;
      g.cxr[n1sli7] = pg.x / pgt;
      g.cyr[n1sli7] = pg.y / pgt;
      g.czr[n1sli7] = pg.z / pgt;
    }
    pli = to_lab(bl, -estar * dg, mli - estar);
  }
  push_recoil(pli, m7li, 7, 3, "7-LI", waout);
  pair_bookkeeping(waout, 5);
  l1sli7 = false;
}

}  // namespace zqora
