// The interaction dispatcher's entry into the ion-ion (BME) model: one
// event of the steering for the current projectile ion on the target, its
// particles and light residual nuclei put on GENSTK, the other residual
// nuclei closed with them in energy and momentum in their centre of mass,
// turned into the projectile's laboratory direction, de-excited and filed
// as heavy fragments of kinds of their own on FHEAVY.
#include <algorithm>
#include <cmath>

#include "cascade/bookkeeping.h"
#include "cascade/umfadj.h"
#include "events/events.h"
#include "events/partbl.h"
#include "ionion/ionion.h"
#include "nuclear/nuclear.h"
#include "records/cmblnc.h"
#include "records/dtevt.h"
#include "records/fheavy.h"
#include "records/frbkcm.h"
#include "records/genstk.h"
#include "records/parevt.h"
#include "records/part.h"
#include "records/resnuc.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/random.h"
#include "runtime/variates.h"

namespace zqora {

namespace {

constexpr int kMaxResiduals = 25;
constexpr int kMaxCms = MXP + kMaxResiduals;  // every new secondary and residual
// Nucleon masses of the binding threshold of a light residual (GeV).
constexpr double kNeutron = 0.93956563, kProton = 0.93827231;

struct ResidualList {
  Array<int, 1, kMaxResiduals> ibrsnc{}, icrsnc{};
  Array<double, 1, kMaxResiduals> anrsnc{}, amrsnc{}, tvrsnc{}, ersnc{}, ekrsnc{};
  Array<double, 1, kMaxResiduals> pxrsnc{}, pyrsnc{}, pzrsnc{};
  int nresnc = 0;
};
ResidualList res;

// Centre-of-mass energies, momenta and masses of the products (from 0).
double etcms[kMaxCms], pxcms[kMaxCms], pycms[kMaxCms], pzcms[kMaxCms], amcms[kMaxCms];

struct State {
  bool lsmpan = true;
  double sinth0 = 0, costh0 = 1, cosph0 = 1, sinph0 = 0;
  double eckbme = 0, pxkbme = 0, pykbme = 0, pzkbme = 0;
  double echeck = 0, pxchck = 0, pychck = 0, pzchck = 0;
  double amnow = 0, tvnow = 0, etnow = 0, pxnow = 0, pynow = 0, pznow = 0;
  int ibnow = 0, icnow = 0, ibtot = 0, ichtot = 0;
  int ij = 0, iap = 0, izp = 0, iat = 0, izt = 0;
  double amprct = 0, epernu = 0, ppernu = 0, tzi = 1;
  double e0 = 0;  // projectile plus target energy, the scale of the checks
  int npheav0 = 0;
};
State s;

// The kinds this call wrote, with their earlier contents, so that a
// resampled interaction leaves FHEAVY as it found it.
struct KindSave {
  int kind;
  double amnhea, amheav;
  int icheav, ibheav, imheav, ihheav;
  FString<8> anheav;
};
KindSave saved[MXHEAV];
int nsaved = 0;

void save_kind(int q) {
  const Fheavy& f = FHEAVY;
  saved[nsaved++] = {q, f.amnhea[q], f.amheav[q], f.icheav[q], f.ibheav[q], f.imheav[q], f.ihheav[q], FHEAVC.anheav[q]};
}

// The interaction handed back for a new attempt, GENSTK and FHEAVY as at entry.
void resample() {
  CMBLNC.lresmp = true;
  GENSTK.np = GENSTK.np0;
  Fheavy& f = FHEAVY;
  f.npheav = s.npheav0;
  while (nsaved > 0) {
    const KindSave& k = saved[--nsaved];
    f.amnhea[k.kind] = k.amnhea, f.amheav[k.kind] = k.amheav;
    f.icheav[k.kind] = k.icheav, f.ibheav[k.kind] = k.ibheav, f.imheav[k.kind] = k.imheav, f.ihheav[k.kind] = k.ihheav;
    FHEAVC.anheav[k.kind] = k.anheav;
  }
}

void ignore_event(const char* what) {
  write_free(15, {what});
  write_free(15, {"      should ignore this event"});
  resample();
}

// The rotation of the projectile direction.
void set_direction(double txi, double tyi, double tzi) {
  s.tzi = tzi;
  s.lsmpan = txi * txi + tyi * tyi < 2.5e-31;
  if (s.lsmpan) return;
  s.sinth0 = std::sqrt(txi * txi + tyi * tyi);
  s.cosph0 = txi / s.sinth0;
  s.sinph0 = tyi / s.sinth0;
  s.costh0 = tzi;
}

// A model-frame vector (projectile along +z) in the laboratory.
void rotate(double cx, double cy, double cz, double& x, double& y, double& z) {
  if (s.lsmpan) {
    x = cx, y = cy, z = cz * s.tzi;
    return;
  }
  x = cx * s.cosph0 * s.costh0 - cy * s.sinph0 + cz * s.cosph0 * s.sinth0;
  y = cx * s.sinph0 * s.costh0 + cy * s.cosph0 + cz * s.sinph0 * s.sinth0;
  z = cz * s.costh0 - cx * s.sinth0;
}

// 2., 3. The projectile and the initial balance.
void set_projectile(int ijij) {
  const Part& pt = PART;
  const Resnuc& r = RESNUC;
  const Cmblnc& b = CMBLNC;
  s.ij = pt.iptokp[ijij];
  s.amprct = pt.am[s.ij], s.izp = pt.ich[s.ij], s.iap = pt.ibar[s.ij];
  s.izt = r.ichtar, s.iat = r.ibtar;
  if (s.ij >= 0) {
    write_free(11, {" ---> Evebme called for a particle"});
    for (int u : {11, 15}) write_free(u, {" ---> Evebme only implemented for A>1", s.iap, s.iat});
    zqabrt("EVEBME", "EVEBME: A=<1");
  }
  s.eckbme = b.ekprct + s.amprct + r.amntar;
  s.pxkbme = s.pykbme = 0.0;
  s.pzkbme = b.ptprct;
  s.ibtot = s.iap + s.iat;
  s.ichtot = s.izp + s.izt;
  const double mu = s.amprct / kBmeAmu;
  s.epernu = b.ekprct / mu;
  s.ppernu = b.ptprct / mu;
  s.e0 = pt.am[s.ij] + b.ekprct + r.amntar;
}

// The sums and the hand-over area cleared.
void clear_sums() {
  res.nresnc = 0;
  s.amnow = s.tvnow = s.etnow = s.pxnow = s.pynow = s.pznow = 0.0;
  s.ibnow = s.icnow = 0;
  Resnuc& r = RESNUC;
  r.ibres = r.icres = 0;
  r.ekres = r.ptres = r.pxres = r.pyres = r.pzres = 0.0;
}

// The common fields of a new secondary.
int new_secondary(int code, double tki, double plr, double cx, double cy, double cz, double we) {
  Genstk& g = GENSTK;
  const int i = ++g.np;
  g.kpart[i] = code;
  g.tki[i] = tki;
  g.plr[i] = plr;
  g.cxr[i] = cx, g.cyr[i] = cy, g.czr[i] = cz;
  g.cxrpol[i] = -2.0, g.cyrpol[i] = g.czrpol[i] = 0.0;
  g.wei[i] = we;
  g.agesec[i] = 0.0;
  return i;
}

bool genstk_full() {
  if (GENSTK.np <= MXP - 1) return false;
  ignore_event(" ---> too many secondaries from EVEBME");
  return true;
}

// A final-state particle of the event record; false when the
// interaction is to be generated again.
bool take_particle(int i, double we) {
  const Dtevt1& d = DTEVT1;
  const Part& pt = PART;
  const int g = mcihad(d.idhkk[i]);
  const int t = pt.kptoip[g];
  if (t < 1) {
    write_free(15, {"   EVEBME: unknown particle id "});
    write_free(15, {"           BME id, part id, paprop id", DTEVT2.idbam[i], g, t, i, d.nhkk});
    return true;
  }
  if (genstk_full()) return false;
  const double e = d.phkk(4, i), m = pt.am[pt.iptokp[t]];
  const double p = std::sqrt(d.phkk(1, i) * d.phkk(1, i) + d.phkk(2, i) * d.phkk(2, i) + d.phkk(3, i) * d.phkk(3, i));
  double tki = e - m, plr = 0.0;
  if (tki < 0.0) {
    for (int u : {11, 15}) write_free(u, {" *** Negative kinetic energy from Evebme ", tki, t, m, " ***"});
    tki = 2.5e-11;
    plr = std::sqrt(tki * (tki + 2.0 * m));
  } else {
    plr = std::sqrt((e - m) * (e + m));
  }
  double cx = 0, cy = 0, cz = 0;
  if (p > 0.0) cx = d.phkk(1, i) / p, cy = d.phkk(2, i) / p, cz = d.phkk(3, i) / p;
  else raco(cx, cy, cz);  // a particle at rest in the record has no direction of its own
  s.eckbme -= tki + m;
  s.pxkbme -= plr * cx, s.pykbme -= plr * cy, s.pzkbme -= plr * cz;
  double x = 0, y = 0, z = 0;
  rotate(cx, cy, cz, x, y, z);
  new_secondary(t, tki, plr, x, y, z, we);
  s.amnow += m;
  s.etnow += tki + m;
  s.pxnow += plr * x, s.pynow += plr * y, s.pznow += plr * z;
  s.ibnow += pt.ibar[pt.iptokp[t]];
  s.icnow += pt.ich[pt.iptokp[t]];
  return true;
}

// The code of a light nucleus that may become a secondary, 0 for others.
int light_code(int a, int z) {
  struct Light {
    int a, z, code;
  };
  static constexpr Light table[] = {{1, 0, 8}, {1, 1, 1}, {2, 1, -3}, {3, 1, -4}, {3, 2, -5}, {4, 2, -6}};
  for (const Light& l : table)
    if (l.a == a && l.z == z) return l.code;
  return 0;
}

// A light residual either turned into a secondary (its excitation
// dropped, its kinetic energy kept) or left in the list; false when the
// interaction is to be generated again.
bool light_residual(int k, int code, double we) {
  const int a = res.ibrsnc[k], z = res.icrsnc[k];
  const double m = PART.am[code];
  const double b = (a - z) * kNeutron + z * kProton - m + 0.0005 * a;
  const double p = res.tvrsnc[k] > b && a > 1 ? (res.tvrsnc[k] - b) / std::min(b, 0.005 * a) : 0.0;
  if (zqrndm() < p) return true;
  if (genstk_full()) return false;
  res.tvrsnc[k] = 0.0;
  res.anrsnc[k] = m;
  const double tki = res.ekrsnc[k], plr = std::sqrt(tki * (tki + 2.0 * m));
  const double q = std::sqrt(res.pxrsnc[k] * res.pxrsnc[k] + res.pyrsnc[k] * res.pyrsnc[k] + res.pzrsnc[k] * res.pzrsnc[k]);
  double cx = 0, cy = 0, cz = 0;
  if (q >= 1e-30) cx = res.pxrsnc[k] / q, cy = res.pyrsnc[k] / q, cz = res.pzrsnc[k] / q;
  else raco(cx, cy, cz);
  new_secondary(PART.kptoip[code], tki, plr, cx, cy, cz, we);
  res.ersnc[k] = m + tki;
  res.pxrsnc[k] = plr * cx, res.pyrsnc[k] = plr * cy, res.pzrsnc[k] = plr * cz;
  --res.nresnc;
  return true;
}

// A residual nucleus of the event record; false when the interaction
// is to be generated again.
bool take_residual(int i, double we) {
  if (res.nresnc >= kMaxResiduals) {
    ignore_event(" ---> too many residuals from EVEBME");
    return false;
  }
  const Dtevt1& d = DTEVT1;
  const int k = ++res.nresnc;
  const int a = DTEVT2.idres[i], z = DTEVT2.idxres[i];
  res.ibrsnc[k] = a, res.icrsnc[k] = z;
  int iz0 = 0;
  res.anrsnc[k] = 0.001 * exmsaz(a, z, true, iz0) + a * kBmeAmu;
  res.amrsnc[k] = amnama(res.anrsnc[k], a, z);
  const double e = d.phkk(4, i);
  const double p = std::sqrt(d.phkk(1, i) * d.phkk(1, i) + d.phkk(2, i) * d.phkk(2, i) + d.phkk(3, i) * d.phkk(3, i));
  res.tvrsnc[k] = d.phkk(5, i) - res.anrsnc[k];
  double mx = 0, my = 0, mz = 0;  // model-frame momentum
  if (p < 1e-30 && a == RESNUC.ibtar && z == RESNUC.ichtar &&
      res.tvrsnc[k] < (res.anrsnc[k] + CMBLNC.ettot) * 2e-15) {
    res.ersnc[k] = res.anrsnc[k];
    res.tvrsnc[k] = res.ekrsnc[k] = 0.0;
  } else {
    res.ersnc[k] = e;
    const double ek = res.ekrsnc[k] = e - d.phkk(5, i);
    const double q = std::sqrt(ek * (ek + 2.0 * (res.anrsnc[k] + res.tvrsnc[k])));
    if (p >= 1e-30) mx = d.phkk(1, i) / p * q, my = d.phkk(2, i) / p * q, mz = d.phkk(3, i) / p * q;
  }
  s.eckbme -= res.ekrsnc[k] + res.anrsnc[k] + res.tvrsnc[k];
  s.pxkbme -= mx, s.pykbme -= my, s.pzkbme -= mz;
  rotate(mx, my, mz, res.pxrsnc[k], res.pyrsnc[k], res.pzrsnc[k]);
  const int code = light_code(a, z);
  if (code != 0 && !light_residual(k, code, we)) return false;
  s.ibnow += a, s.icnow += z;
  s.amnow += res.anrsnc[k] + res.tvrsnc[k];
  s.tvnow += res.tvrsnc[k];
  s.etnow += res.ersnc[k];
  s.pxnow += res.pxrsnc[k], s.pynow += res.pyrsnc[k], s.pznow += res.pzrsnc[k];
  return true;
}

// The event record walked; false when the interaction is to be
// generated again.
bool take_products(double we) {
  const Dtevt1& d = DTEVT1;
  for (int i = 1; i <= d.nhkk; ++i) {
    if (d.isthkk[i] == 1) {
      if (!take_particle(i, we)) return false;
    } else if (d.isthkk[i] == 1001 && DTEVT2.idres[i] > 0) {
      if (!take_residual(i, we)) return false;
    }
  }
  return true;
}

void residual_lines() {
  for (int k = 1; k <= res.nresnc; ++k)
    write_free(15, {" KP,IBRSNC(KP),ICRSNC(KP),TVRSNC(KP),ANRSNC(KP),EKRSNC(KP)", k, res.ibrsnc[k], res.icrsnc[k],
                    res.tvrsnc[k], res.anrsnc[k], res.ekrsnc[k]});
}

void projectile_line() {
  const Part& pt = PART;
  write_free(15, {" *** EVEBME: IJ,IBAR(IJ),ICH(IJ),IBTAR,ICHTAR,PPERNU,EPERNU", s.ij, pt.ibar[s.ij], pt.ich[s.ij],
                  RESNUC.ibtar, RESNUC.ichtar, s.ppernu, s.epernu});
}

double largest(double a, double b, double c, double d) {
  return std::max({std::fabs(a), std::fabs(b), std::fabs(c), std::fabs(d)});
}

// 7., 8. The model-frame balance and the quantum numbers (diagnostics).
void model_checks() {
  if (largest(s.eckbme, s.pxkbme, s.pykbme, s.pzkbme) > std::max(6e-8 * s.e0, 0.01)) {
    projectile_line();
    write_free(15, {" ECKBME,PXKBME,PYKBME,PZKBME", s.eckbme, s.pxkbme, s.pykbme, s.pzkbme});
    residual_lines();
  }
  if (s.ibnow != s.ibtot || s.icnow != s.ichtot) {
    projectile_line();
    write_free(15, {" IBTOT,IBNOW,ICHTOT,ICNOW", s.ibtot, s.ibnow, s.ichtot, s.icnow});
    residual_lines();
  }
}

// One product (energy e, momentum p, mass m) into the centre of mass of
// the products at index j; its kinetic energy there is returned.
double into_cms(int j, double gam, const double eta[3], double m, double e, double px, double py, double pz) {
  const double ep = eta[0] * px + eta[1] * py + eta[2] * pz;
  amcms[j] = m;
  etcms[j] = gam * e - ep;
  const double f = e - ep / (gam + 1.0);
  pxcms[j] = px - eta[0] * f, pycms[j] = py - eta[1] * f, pzcms[j] = pz - eta[2] * f;
  return etcms[j] - m;
}

// Every product in the centre of mass of the products: their number;
// kin the kinetic sum, mtot their invariant mass.
int to_cms(double& kin, double& mtot) {
  const Genstk& g = GENSTK;
  kin = mtot = 0.0;
  if (!(s.etnow > 0.0)) return 0;  // nothing taken from the record
  const double p2 = s.pxnow * s.pxnow + s.pynow * s.pynow + s.pznow * s.pznow;
  mtot = std::sqrt(s.etnow * s.etnow - p2);
  const double gam = s.etnow / mtot;
  const double eta[3] = {s.pxnow / mtot, s.pynow / mtot, s.pznow / mtot};
  int j = 0;
  for (int i = g.np0 + 1; i <= g.np; ++i, ++j) {
    const double m = PART.am[PART.iptokp[g.kpart[i]]];
    kin += into_cms(j, gam, eta, m, g.tki[i] + m, g.plr[i] * g.cxr[i], g.plr[i] * g.cyr[i], g.plr[i] * g.czr[i]);
  }
  for (int k = 1; k <= res.nresnc; ++k, ++j)
    kin += into_cms(j, gam, eta, res.anrsnc[k] + res.tvrsnc[k], res.ersnc[k], res.pxrsnc[k], res.pyrsnc[k],
                    res.pzrsnc[k]);
  return j;
}

// A single product: the residual at rest with the whole invariant mass.
void close_single() {
  if (res.nresnc != 1 || GENSTK.np != GENSTK.np0) zqabrt("EVEBME", "(NRESNC!=1||NP!=NP0)&&NTTPRT==1");
  const double umo = CMBLNC.umoini;
  etcms[0] = amcms[0] = umo;
  pxcms[0] = pycms[0] = pzcms[0] = 0.0;
  if (res.ibrsnc[1] != s.ibtot) zqabrt("EVEBME", "IBRSNC(1)!=IBTOT");
  if (res.icrsnc[1] != s.ichtot) zqabrt("EVEBME", "ICRSNC(1)!=ICHTOT");
  const double x = umo - res.anrsnc[1];
  if (std::fabs(x - res.tvrsnc[1]) > std::max(0.05 * x, 0.001)) zqabrt("EVEBME", "TVRSNC(1)!=EEXCTN");
  res.tvrsnc[1] = x;
}

// Several products: the excitations scaled with the kinetic energy
// available, then the momenta rescaled to the invariant mass of the
// initial state; false when too little energy is left to close the event.
bool close_several(int n, double kin, double mtot) {
  const double umo = CMBLNC.umoini;
  const double avail = umo - s.amnow;
  const double den = kin + s.tvnow;
  if (!(den > 0.0) || avail + s.tvnow < 0.1 * den || avail <= 0.05 * kin) {
    resample();
    return false;
  }
  const double r = (avail + s.tvnow) / den;
  for (int k = 1; k <= res.nresnc; ++k) {
    const int j = n - res.nresnc + k - 1;
    const double t = res.tvrsnc[k];
    res.tvrsnc[k] = r * t;
    amcms[j] -= (1.0 - r) * t;
    const double e = std::sqrt(amcms[j] * amcms[j] + pxcms[j] * pxcms[j] + pycms[j] * pycms[j] + pzcms[j] * pzcms[j]);
    mtot += e - etcms[j];
    etcms[j] = e;
  }
  umfadj(etcms, amcms, pxcms, pycms, pzcms, n, mtot, umo);
  return true;
}

// Centre-of-mass entry j in the laboratory: energy e and momentum p.
void into_lab(int j, double gam, const double eta[3], double& e, double& px, double& py, double& pz) {
  const double f = eta[0] * pxcms[j] + eta[1] * pycms[j] + eta[2] * pzcms[j];
  e = f + gam * etcms[j];
  const double g = f / (gam + 1.0) + etcms[j];
  px = pxcms[j] + eta[0] * g, py = pycms[j] + eta[1] * g, pz = pzcms[j] + eta[2] * g;
}

// Every product back in the laboratory, with the balance against the
// initial state.
void to_lab() {
  const Cmblnc& b = CMBLNC;
  Genstk& g = GENSTK;
  const double gam = b.ettot / b.umoini;
  const double eta[3] = {b.pxttot / b.umoini, b.pyttot / b.umoini, b.pzttot / b.umoini};
  int j = 0;
  double e = 0, px = 0, py = 0, pz = 0;
  for (int i = g.np0 + 1; i <= g.np; ++i, ++j) {
    into_lab(j, gam, eta, e, px, py, pz);
    const double m = amcms[j];
    g.tki[i] = std::max(e - m, 0.0);
    g.plr[i] = std::sqrt(g.tki[i] * (g.tki[i] + 2.0 * m));
    const double q = std::sqrt(px * px + py * py + pz * pz);
    if (q > 0.0) g.cxr[i] = px / q, g.cyr[i] = py / q, g.czr[i] = pz / q;
    s.echeck -= g.tki[i] + PART.am[PART.iptokp[g.kpart[i]]];
    s.pxchck -= g.plr[i] * g.cxr[i], s.pychck -= g.plr[i] * g.cyr[i], s.pzchck -= g.plr[i] * g.czr[i];
  }
  for (int k = 1; k <= res.nresnc; ++k, ++j) {
    into_lab(j, gam, eta, e, px, py, pz);
    res.ersnc[k] = e;
    const double ek = res.ekrsnc[k] = std::max(e - amcms[j], 0.0);
    const double f = std::sqrt(ek * (ek + 2.0 * amcms[j]) / std::max(px * px + py * py + pz * pz, 1e-30));
    res.pxrsnc[k] = px * f, res.pyrsnc[k] = py * f, res.pzrsnc[k] = pz * f;
    s.echeck -= ek + res.anrsnc[k] + res.tvrsnc[k];
    s.pxchck -= res.pxrsnc[k], s.pychck -= res.pyrsnc[k], s.pzchck -= res.pzrsnc[k];
  }
}

// The laboratory balance (diagnostic).
void lab_check() {
  if (largest(s.echeck, s.pxchck, s.pychck, s.pzchck) <= std::max(1e-6 * s.e0, 0.01)) return;
  const Part& pt = PART;
  write_free(15, {" *** EVEBME: IJ,IBAR(IJ),ICH(IJ),IBTAR,ICHTAR,PPERNU", s.ij, pt.ibar[s.ij], pt.ich[s.ij],
                  RESNUC.ibtar, RESNUC.ichtar, s.ppernu});
  write_free(15, {" ECHECK,PXCHCK,PYCHCK,PZCHCK", s.echeck, s.pxchck, s.pychck, s.pzchck});
}

// The momentum of RESNUC scaled to the length ptres.
void scale_residual_momentum(const double p[3]) {
  Resnuc& r = RESNUC;
  const double f = r.ptres / std::sqrt(std::max(p[0] * p[0] + p[1] * p[1] + p[2] * p[2], 1e-30));
  r.pxres = p[0] * f, r.pyres = p[1] * f, r.pzres = p[2] * f;
}

// Residual k handed to RESNUC and de-excited when de-excitation is on.
void deexcite(int k, double we) {
  Resnuc& r = RESNUC;
  Genstk& g = GENSTK;
  r.eres = res.ersnc[k];
  r.ekres = res.ekrsnc[k];
  r.angres = r.anxres = r.anyres = r.anzres = 0.0;
  r.amnres = res.anrsnc[k];
  r.ammres = res.amrsnc[k];
  r.ibres = res.ibrsnc[k], r.icres = res.icrsnc[k];
  g.tvcms = res.tvrsnc[k];
  g.tvrecl = res.ekrsnc[k];
  const double p[3] = {res.pxrsnc[k], res.pyrsnc[k], res.pzrsnc[k]};
  if (!PAREVT.levprt) {
    r.istres = r.ismres = r.ihyres = 0;
    r.ptres2 = r.ekres * (r.ekres + 2.0 * (r.amnres + g.tvcms));
    r.ptres = std::sqrt(r.ptres2);
    scale_residual_momentum(p);
    return;
  }
  const double m = FRBKCM.lncmss ? r.amnres : r.ammres;
  r.ptres2 = r.ekres * (r.ekres + 2.0 * (m + g.tvcms));
  r.ptres = std::sqrt(r.ptres2);
  scale_residual_momentum(p);
  r.lrnfss = r.lfragm = false;
  r.anow = r.ibres, r.znow = r.icres;
  Parevt& pe = PAREVT;
  const bool lviknu = pe.lviknu;
  pe.lviknu = false;
  pe.levbme = true;
  evevap(we);
  pe.lviknu = lviknu;
  pe.levbme = false;
  r.ptres2 = r.pxres * r.pxres + r.pyres * r.pyres + r.pzres * r.pzres;
  r.ptres = std::sqrt(r.ptres2);
}

// What is left of the residual in RESNUC filed as a fragment of a new
// kind; false when the interaction is to be generated again.
bool file_fragment(double we) {
  Resnuc& r = RESNUC;
  Fheavy& f = FHEAVY;
  if (r.ibres <= 0) return true;
  // Neutrons alone form no nucleus: such a residual left by the model and
  // not broken up by the de-excitation cannot be filed as a fragment.
  if (r.icres == 0 && r.ibres > 1) {
    ignore_event(" ---> multi-neutron residual from EVEBME");
    return false;
  }
  int nctr = 0, mxctr = 6;
  for (int i = 1; i <= f.npheav; ++i) {
    if (f.kheavy[i] <= 6) continue;
    ++nctr;
    mxctr = std::max(mxctr, f.kheavy[i]);
  }
  if (nctr > 23) {
    ignore_event(" ---> too many heavy ions FHEAVY");
    return false;
  }
  if (f.npheav > 99) {
    ignore_event(" ---> too many secondaries FHEAVY");
    return false;
  }
  if (nctr + 6 != mxctr) zqabrt("EVEBME", " MXCTR NCTR MISMATCH");
  const int i = f.npheav + 1, q = nctr + 7;
  save_kind(q);
  f.kheavy[i] = q;
  if (r.ptres > 1e-30) f.cxheav[i] = r.pxres / r.ptres, f.cyheav[i] = r.pyres / r.ptres, f.czheav[i] = r.pzres / r.ptres;
  else raco(f.cxheav[i], f.cyheav[i], f.czheav[i]);
  f.tkheav[i] = r.ekres;
  f.pheavy[i] = std::sqrt(r.ekres * (r.ekres + 2.0 * (r.amnres + GENSTK.tvcms)));
  f.agheav[i] = 0.0;
  f.wheavy[i] = we;
  f.amnhea[q] = r.amnres;
  f.amheav[q] = r.ammres;
  FHEAVC.anheav[q] = "bme  AZ ";
  f.icheav[q] = r.icres, f.ibheav[q] = r.ibres;
  f.imheav[q] = r.ismres, f.ihheav[q] = r.ihyres;
  r.ibres = r.icres = 0;
  GENSTK.tvrecl = 0.0;
  f.npheav = i;
  return true;
}

}  // namespace

void bme_file_event(int ijij, double txi, double tyi, double tzi, double we, bool run_model) {
  nsaved = 0;
  s.npheav0 = FHEAVY.npheav;
  set_direction(txi, tyi, tzi);
  set_projectile(ijij);
  const Cmblnc& b = CMBLNC;
  s.echeck = s.eckbme;
  s.pxchck = b.ptprct * txi, s.pychck = b.ptprct * tyi, s.pzchck = b.ptprct * tzi;
  if (run_model) {
    zrbmcm();
    bool lbmerj = false;
    runbme(s.epernu, s.iap, s.izp, s.iat, s.izt, lbmerj);
  }
  clear_sums();
  if (!take_products(we)) return;
  model_checks();
  double kin = 0.0, mtot = 0.0;
  const int n = to_cms(kin, mtot);
  if (n <= 1) close_single();
  else if (!close_several(n, kin, mtot)) return;
  to_lab();
  lab_check();
  for (int k = 1; k <= res.nresnc; ++k) {
    deexcite(k, we);
    if (CMBLNC.lresmp) {
      resample();  // the de-excitation asked for a new interaction
      return;
    }
    if (!file_fragment(we)) return;
  }
  rstppr(0);
  spochi();
}

void evebme(int ijij, double /*pooo*/, double /*ekee*/, double txi, double tyi, double tzi, double we, int /*imat*/) {
  bme_file_event(ijij, txi, tyi, tzi, we, true);
}

}  // namespace zqora
