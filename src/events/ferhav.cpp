// The collision of the intermediate-energy model's projectile with one
// bound nucleon: ferset places the nucleon in the Fermi sea (momentum,
// on-shell energy, residual nucleus and its recoil) and keeps the nuclear
// energy account from going negative; ferhav builds the collision with the
// nucleon's off-shell energy, runs the resonance or the chain model in the
// nucleon's rest frame, brings the products back into the laboratory and
// checks their mass shells, the energy and momentum balance and the
// strangeness.
#include <algorithm>
#include <cmath>

#include "events/events.h"
#include "events/partbl.h"
#include "events/voskel.h"
#include "nuclear/nuclear.h"
#include "records/cmblnc.h"
#include "records/finlsp.h"
#include "records/genthr.h"
#include "records/hadflg.h"
#include "records/nucdat.h"
#include "records/nucfrh.h"
#include "records/parevt.h"
#include "records/part.h"
#include "records/resnuc.h"
#include "runtime/fortfmt.h"
#include "runtime/random.h"
#include "runtime/variates.h"

namespace zqora {

namespace {

constexpr double kAmu = 0.9312389069362119;
constexpr double kElectron = 0.00051099906;
constexpr int kMaxBaryonFree = 6;  // resonance-model calls under pseudo-masses

struct Vec3 {
  double x, y, z;
};
Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 operator*(double s, Vec3 a) { return {s * a.x, s * a.y, s * a.z}; }
double dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// The boost into the struck nucleon's rest frame and the projectile's
// direction there.
struct Frame {
  double gamtrg;
  Vec3 ettrg;
  double eprojx, pprojx;
  double uuold, vvold, wwold, sinth0, cosph0, sinph0;
  bool lsmpan;
};

double table_mass(int k) { return k <= 94 ? ABLTIS.am[k] : rgpart(k, 1, false); }
int table_baryon(int k) { return k <= 94 ? ABLTIS.ibar[k] : igpart(k, 2, false); }

// Strangeness (and charm) of the valence quarks of transport code j.
int strangeness(int j) {
  int s = 0;
  for (int q = 1; q <= 3; ++q) s += QQUARK.mquark(q, j) / 3;
  return s;
}

// A pair at threshold: the projectile at rest in the nucleon's frame,
// oriented at random, the boost that of the pair.
void threshold_frame(Frame& f, double echck, Vec3 p, double amproj, double amtar) {
  f.eprojx = amproj, f.pprojx = 0.0;
  double cth, sth, sf, cf;
  udplth(cth, sth);
  sfecfe(sf, cf);
  f.uuold = sth * cf, f.vvold = sth * sf, f.wwold = cth;
  f.lsmpan = false;
  f.sinth0 = sth, f.cosph0 = cf, f.sinph0 = sf;
  f.gamtrg = echck / (amproj + amtar);
  f.ettrg = (1.0 / (amproj + amtar)) * p;
}

// The pair split into an on-shell projectile along t (tilted towards P
// when the transverse momentum is too large) and the nucleon, whose rest
// frame the products are made in.
void split_frame(Frame& f, double echck, Vec3 p, Vec3 t, double umo2, double amproj, double amtar) {
  const double am2 = amproj * amproj, at2 = amtar * amtar;
  f.pprojx = std::sqrt(f.eprojx * f.eprojx - am2);
  const double amtrmx = (umo2 - am2 - at2) / (2.0 * amproj);
  const double ptoold = dot(t, p), p2 = dot(p, p);
  double ptrasq = p2 - ptoold * ptoold;
  const double amtrsq = at2 + ptrasq;
  Vec3 tt = t;
  double umotr2, etacms, eprcms, pprcms;
  if (amtrmx * amtrmx < amtrsq) {
    const double ppchck = std::sqrt(p2);
    ptrasq = amtrmx * amtrmx - at2;
    const double ppartt = std::sqrt(p2 - ptrasq);
    const double x =
        (std::sqrt((ppchck - ptoold) * (ppchck + ptoold) / (ppchck - ppartt) / (ppchck + ppartt)) * ppartt - ptoold) /
        ppchck;
    tt = (1.0 / std::sqrt(x * x + 1.0 + 2.0 * x * ptoold / ppchck)) * (t + (x / ppchck) * p);
    umotr2 = umo2 + ptrasq;
    etacms = ppartt / std::sqrt(umotr2);
    eprcms = amproj, pprcms = 0.0;
  } else {
    umotr2 = umo2 + ptrasq;
    etacms = ptoold / std::sqrt(umotr2);
    eprcms = (am2 + umotr2 - amtrsq) / (2.0 * std::sqrt(umotr2));
    pprcms = std::sqrt(std::max(eprcms * eprcms - am2, 0.0));
  }
  const double gamcms = echck / std::sqrt(umotr2);
  const double eprlab = pprcms * etacms + eprcms * gamcms;
  const double pprlab = std::sqrt(std::max(eprlab * eprlab - am2, 0.0));
  const Vec3 pn = p - pprlab * tt;
  f.gamtrg = (echck - eprlab) / amtar;
  f.ettrg = (1.0 / amtar) * pn;
  const double etapcm = dot(f.ettrg, tt) * pprlab;
  const Vec3 prest = pprlab * tt - (eprlab - etapcm / (f.gamtrg + 1.0)) * f.ettrg;
  f.uuold = prest.x / f.pprojx, f.vvold = prest.y / f.pprojx, f.wwold = prest.z / f.pprojx;
  const double sint02 = f.uuold * f.uuold + f.vvold * f.vvold;
  if (sint02 > 2.5e-31) {
    f.sinth0 = std::sqrt(sint02);
    f.cosph0 = f.uuold / f.sinth0, f.sinph0 = f.vvold / f.sinth0;
    f.lsmpan = false;
  } else {
    f.sinth0 = 0.0, f.cosph0 = 1.0, f.sinph0 = 0.0;
    f.lsmpan = true;
  }
}

// The hadron-nucleon model in the nucleon's rest frame, projectile
// along +z.
void run_model(int kp, const Frame& f) {
  Parevt& pe = PAREVT;
  const int itta = NUCFRH.itta;
  if (!NUCFRH.lvmass) {
    if (f.pprojx <= GENTHR.pthrsh[std::clamp(kp, 1, 64)]) {
      pe.lhadri = true;
      hadriv(kp, f.pprojx, f.eprojx, 0.0, 0.0, 1.0, itta);
    } else {
      pe.lhadri = false;
      hinhev(kp, f.pprojx, f.eprojx, itta);
    }
    return;
  }
  pe.lhadri = true;
  const Finlsp& fl = FINLSP;
  for (int call = 1; call <= kMaxBaryonFree; ++call) {
    hadriv(kp, f.pprojx, f.eprojx, 0.0, 0.0, 1.0, itta);
    int baryons = 0;
    for (int i = 1; i <= fl.ir; ++i) baryons += std::abs(table_baryon(fl.itr[i]));
    if (baryons == 0) break;
  }
  HADFLG.ioldhd = 0;
}

// Product i rotated onto the projectile's direction and boosted into
// the laboratory; its mass-shell test (without pseudo-masses) and its
// strangeness. Returns false when it is off its mass shell.
bool product_to_lab(int i, const Frame& f, int& issu, double& echck, Vec3& p) {
  Finlsp& fl = FINLSP;
  const double c1 = fl.cxr[i], c2 = fl.cyr[i], c3 = fl.czr[i];
  Vec3 d;
  if (!f.lsmpan) {
    d = {c1 * f.cosph0 * f.wwold - c2 * f.sinph0 + c3 * f.uuold, c1 * f.sinph0 * f.wwold + c2 * f.cosph0 + c3 * f.vvold,
         -c1 * f.sinth0 + c3 * f.wwold};
  } else {
    d = {c1, c2, c3 * f.wwold};
  }
  const int k = fl.itr[i];
  const double m = table_mass(k);
  double po, px, py, pz, eo;
  lorntz(f.gamtrg, f.ettrg.x, f.ettrg.y, f.ettrg.z, fl.plr[i] * d.x, fl.plr[i] * d.y, fl.plr[i] * d.z, fl.elr[i], po,
         px, py, pz, eo, true);
  fl.plr[i] = po, fl.elr[i] = eo;
  if (po > 0.0) fl.cxr[i] = px / po, fl.cyr[i] = py / po, fl.czr[i] = pz / po;
  bool on_shell = true;
  if (!NUCFRH.lvmass) {
    const double mp = std::sqrt((eo + po) * std::max(eo - po, 0.0));
    const double s = std::max({eo, kElectron, m});
    on_shell = std::abs(m - mp) <= 0.02 * s;
  }
  const int j = PART.kptoip[k <= 94 ? PART.iatokp[k] : k];
  if (j >= 1 && j <= 64) issu -= strangeness(j);
  echck -= eo;
  p = p - Vec3{px, py, pz};
  return on_shell;
}

void diagnostic(int kp, const Frame& f, double eproj, double pproj, Vec3 t) {
  const Cmblnc& b = CMBLNC;
  write_free(15, {" Ferhav: kp,plabs,elabs,pprox,y,z,pfrmix,y,z", kp, f.pprojx, f.eprojx, pproj * t.x, pproj * t.y,
                  pproj * t.z, b.pxfrm, b.pyfrm, b.pzfrm});
  write_free(15, {"   Lvmass,Am(kp),Eproj:", NUCFRH.lvmass, ABLTIS.am[kp], eproj});
}

}  // namespace

void ferset() {
  Nucfrh& h = NUCFRH;
  Nucdat& n = NUCDAT;
  Resnuc& r = RESNUC;
  Cmblnc& b = CMBLNC;
  const int itj = h.itj;
  double p = 0.0;
  if (r.ibtar >= 2) p = n.pfrmmx[itj] * std::max({zqrndm(), zqrndm(), zqrndm()});
  const int a = r.ibtar - 1, z = r.ichtar - (itj == 1 ? 1 : 0);
  int izz = 0;
  r.amnres = kAmu * a + 0.001 * exmsaz(a, z, true, izz);
  r.ammres = amnama(r.amnres, a, z);
  double delctr = 0.0;
  if (PAREVT.latmss) {
    delctr = (r.ichtar - z) * kElectron;
    h.amttar = r.ammtar;
    h.deleft = (r.ammtar - r.amntar) - delctr;
    h.amtres = r.ammres;
  } else {
    h.amttar = r.amntar;
    h.deleft = 0.0;
    h.amtres = r.amnres;
  }
  h.ekrecl = std::sqrt(h.amtres * h.amtres + p * p) - h.amtres;
  double cth, sth, sf, cf;
  udplth(cth, sth);
  sfecfe(sf, cf);
  b.pxfrm = p * sth * cf, b.pyfrm = p * sth * sf, b.pzfrm = p * cth;
  b.efrm = std::sqrt(p * p + n.amnusq[itj]);
  b.tveuz = n.v0well[itj] - b.efrm + n.ebndng[itj] + h.amttar - h.amtres - delctr;
  if (b.tveuz < 0.0) {
    h.v0extr = 5.000000000000001e-15 - b.tveuz;
    b.tveuz += h.v0extr;
    n.v0well[itj] += h.v0extr;
  } else {
    h.v0extr = 0.0;
  }
}

void ferhav(int kp, double eproj, double pproj, double txx, double tyy, double tzz) {
  Nucfrh& h = NUCFRH;
  Nucdat& n = NUCDAT;
  Cmblnc& b = CMBLNC;
  const int itj = h.itj;
  const double amproj = ABLTIS.am[kp], amtar = ABLTIS.am[h.itta];
  double echck = b.efrm + eproj - n.v0well[itj] - h.ekrecl - n.ebndng[itj];
  const Vec3 t{txx, tyy, tzz};
  Vec3 p = pproj * t + Vec3{b.pxfrm, b.pyfrm, b.pzfrm};
  const double umin2 = (amproj + amtar) * (amproj + amtar);
  double umo2 = echck * echck - dot(p, p);
  n.frmrfc = 1.0;
  Frame f{};
  if (std::abs(umo2 - umin2) <= 1e-15 * umo2) {
    umo2 = umin2;
    threshold_frame(f, echck, p, amproj, amtar);
  } else {
    f.eprojx = (umo2 - amproj * amproj - amtar * amtar) / (2.0 * amtar);
    if (f.eprojx < amproj) {
      write_free(15, {" Ferhav: trouble with pseudo-masses!!", f.eprojx, amproj, h.lvmass});
      b.lresmp = true;
      return;
    }
    split_frame(f, echck, p, t, umo2, amproj, amtar);
  }
  if (f.pprojx < 0.0001 || f.pprojx > 10.0) diagnostic(kp, f, eproj, pproj, t);
  int issu = strangeness(std::clamp(kp, 1, 64));
  run_model(kp, f);
  Finlsp& fl = FINLSP;
  for (int i = 1; i <= fl.ir; ++i)
    if (!product_to_lab(i, f, issu, echck, p)) b.lresmp = true;
  // A projectile at rest has no momentum scale: its energy gives the
  // tolerance of the momentum balance instead of a zero one.
  const double ptol = 1e-11 * (pproj > 0.0 ? pproj : eproj);
  if (fl.ir > 1 && (std::abs(echck) > 1e-11 * eproj || std::abs(p.x) > ptol || std::abs(p.y) > ptol ||
                    std::abs(p.z) > ptol))
    b.lresmp = true;
  if (issu != 0) {
    for (int unit : {11, 15}) write_free(unit, {" *** Strangeness non conservation in Hadriv", issu, kp, h.itta, " ***"});
    b.lresmp = true;
  }
  n.v0well[itj] -= h.v0extr;
}

}  // namespace zqora
