// Electromagnetic-dissociation events: the case (which nucleus breaks up,
// which emits) and the photon energy are drawn from the tables of the last
// cross-section evaluation, the impact-parameter corrections are applied,
// the emitter (and, with biasing, a surviving copy of the projectile) goes
// to GENSTK and the virtual photon to the photonuclear generator. When the
// projectile breaks up, the event is made in its rest frame (the target
// nucleus moving) and every product is boosted back to the laboratory.
#include <algorithm>
#include <cmath>

#include "nuclear/nuclear.h"
#include "records/blnkcm.h"
#include "records/cmblnc.h"
#include "records/cmelds.h"
#include "records/fheavy.h"
#include "records/genstk.h"
#include "records/isotop.h"
#include "records/ncsfta.h"
#include "records/paprop.h"
#include "records/parevt.h"
#include "records/part.h"
#include "records/phnccm.h"
#include "records/resnuc.h"
#include "records/zqxmat.h"
#include "run/setup_services.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/numerics.h"
#include "runtime/random.h"
#include "runtime/variates.h"
#include "transport/interaction_services.h"
#include "transport/kaskad_event_services.h"
#include "xsection/elastic.h"
#include "xsection/emd.h"
#include "xsection/nucleus.h"
#include "xsection/photonuclear.h"

namespace zqora {

namespace {

constexpr double kTwoAlpha = 0.01459470615834572;
constexpr double kPi = 3.14159265358979323846;
constexpr double kHbarc = 0.197327053;        // GeV fm
constexpr double kE2 = 0.001439965177813656;  // e^2, GeV fm
constexpr double kBelowOne = 0.999999999999999;
constexpr int kMaxTries = 1000;  // draws of a rejection loop before the event is given up
constexpr int kScratchMaterial = 710;

// The particle slot of the heavy-ion code, borrowed while a target nucleus
// heavier than an alpha moves in the projectile's frame.
struct BorrowedSlot {
  bool saved = false;
  double am = 0, ga = 0, tau = 0, amdisc = 0, zmnabs = 0, atnmna = 0;
  int ich = 0, ibar = 0, iptype = 0, isosym = 0, ichcon = 0, k1 = 0, k2 = 0;
};

int heavy_slot() { return PART.iptokp[-2]; }

void borrow(BorrowedSlot& b, int a, int z, double mass) {
  Part& p = PART;
  const int k = heavy_slot();
  b = BorrowedSlot{true,         p.am[k],        p.ga[k],     p.tau[k],    p.amdisc[k], p.zmnabs[k], p.atnmna[k],
                   p.ich[k],     p.ibar[k],      p.iptype[-2], p.isosym[k], p.ichcon[k], p.k1[k],     p.k2[k]};
  p.am[k] = p.amdisc[k] = mass;
  p.ich[k] = z;
  p.ibar[k] = a;
  p.tau[k] = p.tau[p.iptokp[1]];
  p.ga[k] = 0.0;
  p.iptype[-2] = z * 100000 + a * 100 + 29;
  FHEAVY.icheav[29] = FHEAVY.ibheav[29] = 0;
  prtopp(k);
}

void give_back(BorrowedSlot& b) {
  if (!b.saved) return;
  Part& p = PART;
  const int k = heavy_slot();
  p.am[k] = b.am, p.ga[k] = b.ga, p.tau[k] = b.tau, p.amdisc[k] = b.amdisc, p.zmnabs[k] = b.zmnabs;
  p.atnmna[k] = b.atnmna, p.ich[k] = b.ich, p.ibar[k] = b.ibar, p.iptype[-2] = b.iptype, p.isosym[k] = b.isosym;
  p.ichcon[k] = b.ichcon, p.k1[k] = b.k1, p.k2[k] = b.k2;
  prtopp(k);
  b.saved = false;
}

// The photonuclear component weights of PHNCCM, set to 1 while the photon
// energy is drawn and restored on every path.
struct Weights {
  double w[4] = {1, 1, 1, 1};
  bool held = false;
  void to_one() {
    Phnccm& p = PHNCCM;
    if (!held) w[0] = p.wgdrtt, w[1] = p.wgdelt, w[2] = p.wquade, w[3] = p.wgamhg;
    held = true;
    p.wgdrtt = p.wgdelt = p.wquade = p.wgamhg = 1.0;
  }
  void restore() {
    if (!held) return;
    Phnccm& p = PHNCCM;
    p.wgdrtt = w[0], p.wgdelt = w[1], p.wquade = w[2], p.wgamhg = w[3];
    held = false;
  }
};

// Working values of one event.
struct Event {
  int idiss = 0, iemit = 0, itargt = 0, jdiss = 0;
  bool lptswp = false;
  double eta[3] = {0, 0, 0}, gp = 1.0;  // the projectile's frame (lptswp)
  double edir[3] = {0, 0, 1};           // emitter's direction before emission
  double ekemit = 0.0;                  // emitter's kinetic energy before emission
  int kmove = 0;                        // code of the moving target nucleus (lptswp)
  int kcopy = 0, kemit = 0;             // codes of the projectile copy and of the emitter
  int khvmax = 0;
  double omega = 0.0, wmin = 0.0, wmax = 0.0, r = 0.0;
  bool ldfrrj = false;
  double w = 0.0;                       // weight of the products
  BorrowedSlot slot;
  Weights weights;
};

// Rescaled to unit length by 1 - t/2 + 3t^2/8; the caller reports first.
double length_error(const double* d) { return d[0] * d[0] + d[1] * d[1] + d[2] * d[2] - 1.0; }
void renormalise(double* d, double t) {
  const double f = 1.0 - t / 2.0 + 3.0 * t * t / 8.0;
  for (int i = 0; i < 3; ++i) d[i] *= f;
}

// The code of nucleus (A, Z) of mass m as a heavy fragment of kind k.
int heavy_code(int k, double mass, int a, int z) {
  if (k > MXHEAV) zqabrt("ELDSEV", "FHEAVY KINDS EXHAUSTED");
  Fheavy& f = FHEAVY;
  f.amnhea[k] = mass;
  f.amheav[k] = amnama(mass, a, z);
  f.ibheav[k] = a;
  f.icheav[k] = z;
  f.imheav[k] = f.ihheav[k] = 0;
  return -(z * 100000 + a * 100 + k);
}

int largest_kind(int floor) {
  int k = floor;
  for (int n = 1; n <= FHEAVY.npheav; ++n) k = std::max(k, FHEAVY.kheavy[n]);
  return k;
}

int light_code(int a, int z) {
  if (a == 1) return 8 - 7 * z;
  if (a == 2 && z == 1) return -3;
  if (a == 3 && z == 1) return -4;
  if (a == 3 && z == 2) return -5;
  if (a == 4 && z == 2) return -6;
  return 0;
}

// Which nucleus breaks up and which emits.
void choose_case(Event& e, double pproj, double ekproj, const double* dir) {
  Cmelds& c = CMELDS;
  double x = e.r * (c.xsteld[1] + c.xsteld[2]);
  if (c.xsteld[1] > x) {
    int k = 0;
    for (int i = 1; i <= c.ntelds && k == 0; ++i)
      if ((x -= c.xselds(0, i)) < 0.0) k = i;
    if (k == 0) zqabrt("ELDSEV", "NO IEMIT SELECTED");
    e.idiss = 0, e.iemit = e.itargt = k, e.jdiss = 1 - k, e.lptswp = true;
    const int a = c.iaelds[k], z = c.izelds[k];
    const double mk = c.amelds[k];
    if (a > 4 || z > 2 || a - z > 2) {
      borrow(e.slot, a, z, mk);
      e.kmove = -2;
    } else {
      e.kmove = light_code(a, z);
    }
    for (int i = 0; i < 3; ++i) e.eta[i] = pproj / c.amelds[0] * dir[i];
    e.gp = (c.amelds[0] + ekproj) / c.amelds[0];
    Cmblnc& b = CMBLNC;
    b.pxttot = -e.eta[0] * mk, b.pyttot = -e.eta[1] * mk, b.pzttot = -e.eta[2] * mk;
    b.pttot = std::sqrt(b.pxttot * b.pxttot + b.pyttot * b.pyttot + b.pzttot * b.pzttot);
    for (int i = 0; i < 3; ++i) e.edir[i] = b.pttot > 0.0 ? -e.eta[i] * mk / b.pttot : -dir[i];
    e.ekemit = (e.gp - 1.0) * mk;
    return;
  }
  x -= c.xsteld[1];
  int k = 0;
  for (int i = 1; i <= c.ntelds && k == 0; ++i)
    if ((x -= c.xselds(i, 0)) < 0.0) k = i;
  if (k == 0) zqabrt("ELDSEV", "NO IDISS SELECTED");
  e.idiss = e.jdiss = e.itargt = k, e.iemit = 0, e.lptswp = false;
  for (int i = 0; i < 3; ++i) e.edir[i] = dir[i];
  e.ekemit = ekproj;
}

// The codes of the projectile copy and of the emitter.
void choose_codes(Event& e, int jproj) {
  const Cmelds& c = CMELDS;
  const int khvmxx = largest_kind(7);
  const auto kind_of_copy = [&] {
    int k = khvmxx + 2;
    if (k > 99) zqabrt("ELDSEV", "KHVMAX>99");
    k = std::clamp(k, 28, 99);
    if (k <= khvmxx) zqabrt("ELDSEV", "KHVMAX<=KHVMXX");
    return k;
  };
  if (jproj == -2) {
    e.khvmax = kind_of_copy();
    e.kcopy = heavy_code(e.khvmax, c.amelds[0], c.iaelds[0], c.izelds[0]);
  } else {
    e.kcopy = jproj;
    e.khvmax = e.lptswp ? kind_of_copy() : 10000000;
  }
  const int a = c.iaelds[e.iemit], z = c.izelds[e.iemit];
  if (!e.lptswp && c.iaelds[e.idiss] == c.iaelds[0] && c.izelds[e.idiss] == c.izelds[0]) {
    e.kemit = e.kcopy;
  } else if (e.lptswp || a > 1) {
    if (a < 1) zqabrt("ELDSEV", "IAELDS(IEMIT) < 0");
    e.kemit = light_code(a, z);
    if (e.kemit != 0) return;
    int k = khvmxx + 1;
    if (k > 98) zqabrt("ELDSEV", "KHVMXI>98");
    if (k >= e.khvmax) zqabrt("ELDSEV", "KHVMXI>=KHVMAX");
    k = std::min({std::max(k, 27), e.khvmax - 1, 98});
    if (k == e.khvmax) zqabrt("ELDSEV", "KHVMXI==KHVMAX");
    if (k <= khvmxx) zqabrt("ELDSEV", "KHVMXI<=KHVMXX");
    e.kemit = heavy_code(k, c.amelds[e.iemit], a, z);
  } else {
    e.kemit = jproj;
  }
}

// The photon energy in the chosen segment by rejection; false when
// no energy was accepted within the limit of draws.
bool photon_energy(Event& e, int& n) {
  Cmelds& c = CMELDS;
  double y = zqrndm() * c.xselds(e.idiss, e.iemit) / c.anelds[e.itargt];
  n = 0;
  for (int i = 1; i <= c.nbzeld[e.jdiss] && n == 0; ++i)
    if ((y -= c.xselbz(i, e.jdiss)) < 0.0) n = i;
  if (n == 0) zqabrt("ELDSEV", "NO ENERGY INTERVAL SELECTED");
  const double w0 = c.ebzeld(n - 1, e.jdiss), w1 = c.ebzeld(n, e.jdiss);
  const double wa = std::max(w0, e.wmin), wb = std::min(w1, e.wmax * kBelowOne);
  const double* p = &c.pbzeld(0, n, e.jdiss);
  double v = zqrndm(), f = 0.0;
  for (int t = 0; t < kMaxTries; ++t) {
    const double s = (v - f) / (1.0 - f);
    const double w = wa + s * (wb - wa);
    c.epheld = w;
    const double b = fbezie((w - w0) / (w1 - w0), p);
    f = b / w * std::log(e.wmax / w) / (p[4] * std::log(e.wmax / w0));
    v = zqrndm();
    if (v < f) {
      e.omega = w;
      e.r = v / f;
      return true;
    }
  }
  for (int u : {11, 15}) write_free(u, {" *** Eldsev: no photon energy accepted, event rejected ***"});
  return false;
}

// The extension segment, the impact-parameter corrections and
// the photonuclear check; false rejects the event.
bool corrections(Event& e, int n, double flux) {
  Cmelds& c = CMELDS;
  const int ad = c.iaelds[e.idiss], zd = c.izelds[e.idiss];
  if (n > ISOTOP.ngxbzr(std::abs(ad), std::max(c.izweld[e.idiss], 1))) {
    const double f = flux * xtgnuc(e.omega, ad, zd) / c.pbzeld(0, n, e.jdiss);
    e.weights.restore();
    if (f <= e.r) return false;
    e.r /= f;
  }
  const double beta = c.etaeld / c.gameld, gam = c.gameld;
  const double td = (gam - 1.0) * c.amelds[e.idiss];
  const double m0 = c.amelds[0], mt = c.amelds[e.itargt];
  // Coulomb shift of the closest approach, pi/2 times the half distance of
  // closest approach a0 = Z0 Zt e^2 / (mu v^2); in relativistic motion the
  // deflection goes with the momentum gamma mu v, so the shift falls as 1/gamma.
  const double db = (kPi / 2.0) * (c.izelds[0] * c.izelds[e.itargt] * kE2 / (beta * beta)) * (m0 + mt) / (m0 * mt) / gam;
  double sine = 0.0, amd = c.amelds[e.idiss], ame = c.amelds[e.iemit];
  sigiaa(zd, std::abs(ad), amd, c.izelds[e.iemit], std::abs(c.iaelds[e.iemit]), ame, td, sine);
  const double radius = std::sqrt(std::max(sine, 0.0) / 10.0 / kPi);
  double f = 1.0 / (1.0 + 0.15 * std::cbrt(std::abs(ad)) * e.omega / 1800.0);
  if (f <= e.r) return false;
  e.r /= f;
  const double xi = e.omega * (radius + db) / (c.etaeld * kHbarc);
  const double k0 = besk0d(xi), k1 = besk1d(xi);
  const double ff = (xi * k0 * k1 - (k1 + k0) * (k1 - k0) * (xi * xi / 2.0) * (1.0 - 1.0 / (gam * gam))) / (beta * beta);
  f = ff / (std::log(e.wmax / e.omega) * c.crreld);
  e.ldfrrj = f <= e.r;
  e.r = e.ldfrrj ? (e.r - f) / (1.0 - f) : e.r / f;
  e.weights.to_one();
  const double sg = xtgnuc(e.omega, ad, zd);
  if (sg < 5e-16) return false;
  if (e.ldfrrj) {
    Phnccm& p = PHNCCM;
    if ((sg - p.sgdrtt) / sg <= e.r) return false;
    p.sgamtt -= p.sgdrtt * p.wgdrtt;
    p.wgdrtt = 0.0;
    p.sgdrtt = 0.0;
  }
  return true;
}

void set_entry(int n, int code, double t, double p, const double* d, double w) {
  Genstk& g = GENSTK;
  g.kpart[n] = code, g.tki[n] = t, g.plr[n] = p, g.wei[n] = w, g.agesec[n] = 0.0;
  g.cxr[n] = d[0], g.cyr[n] = d[1], g.czr[n] = d[2];
  g.cxrpol[n] = -2.0, g.cyrpol[n] = g.czrpol[n] = 0.0;
}

// The emitter after emission and the
// photon's momentum, direction and Q^2.
void emitter_and_photon(Event& e, double* pg) {
  Cmelds& c = CMELDS;
  const double m = c.amelds[e.iemit], eta = c.etaeld, p = eta * m, en = m * std::sqrt(eta * eta + 1.0);
  const double v = e.omega / en, ep = en - e.omega, pp = std::sqrt(std::max((ep - m) * (ep + m), 0.0));
  const double q2min = m * m * v * v / (1.0 - v) + (en * pp - p * ep) * (en * pp - p * ep) / (en * ep);
  const double q2max = 2.0 * (en * ep + p * pp - m * m);
  c.qu2eld = q2min;
  double t2 = 0.0;  // tan^2(theta/2) at Q^2 = Q^2min
  if (q2min > q2max) write_free(15, {" *** Eldsev:Qqsq,Qqmxx", q2min, q2max});
  const double cth = (1.0 - t2) / (1.0 + t2), sth = 2.0 * std::sqrt(t2) / (1.0 + t2);
  double cfe = 1.0, sfe = 0.0, d[3];
  disc_azimuth(cfe, sfe, " *** Eldsev: no azimuth drawn, azimuth 0 taken ***");
  ttrans(e.edir[0], e.edir[1], e.edir[2], cth, sth, sfe, cfe, d[0], d[1], d[2]);
  const double t = length_error(d);
  if (std::fabs(t) > 1e-13) {
    const bool along = e.edir[0] * e.edir[0] + e.edir[1] * e.edir[1] < 2.5e-31;
    write_free(15, {along ? " Eldsev: cosine troubles!! 1sm" : " Eldsev: cosine troubles!! 1la", " TXYZ,TXYZ0,TXYZE,COSTHE",
                    t + 1.0, length_error(e.edir) + 1.0, d[2], cth});
  }
  renormalise(d, t);
  const int n = GENSTK.np0 + 1;
  const double tk = e.ekemit - e.omega;
  set_entry(n, e.kemit, tk, std::sqrt(std::max(tk * (tk + 2.0 * m), 0.0)), d, e.w);
  GENSTK.np = n;
  for (int i = 0; i < 3; ++i) pg[i] = p * e.edir[i] - pp * d[i];
  c.ppheld = std::sqrt(pg[0] * pg[0] + pg[1] * pg[1] + pg[2] * pg[2]);
}

// The intranuclear tables of the dissociating nucleus.
void nucleus_tables(int a, int z, int s) {
  Ncsfta& t = NCSFTA;
  const auto build = [&] {
    if (ZQXMAT.nmat > 709) zqabrt("ELDSEV", " NMAT >= MXXMDF");
    ZQXMAT.mssnum[kScratchMaterial] = a;
    ZQXMAT.ztar[kScratchMaterial] = z;
    setitb();
  };
  if (s >= 1 && s <= MXNATI + MXLLIV) {
    t.icriso[2] = s;
    if (t.kasftb[s] < 0 && a > 1) build();
    return;
  }
  for (int k = 351; k <= 350 + t.nextis; ++k)
    if (t.kasftb[k] >= 0 && BLNKCM.nstor(t.kasftb[k] + 1) == a && BLNKCM.nstor(t.kasftb[k] + 2) == z) {
      t.icriso[2] = k;
      return;
    }
  build();
  t.icriso[2] = t.nextis + 350;
}

// Boost of the four-momentum (e, p) of mass squared m2 by the projectile's
// frame; the light-cone form where the plain one cancels.
void boost(const Event& ev, double& e, double* p, double m2) {
  const double eta2 = ev.eta[0] * ev.eta[0] + ev.eta[1] * ev.eta[1] + ev.eta[2] * ev.eta[2];
  const double ep = ev.eta[0] * p[0] + ev.eta[1] * p[1] + ev.eta[2] * p[2];
  const double e1 = ev.gp * e + ep;
  if (e1 >= 0.01 * ev.gp * e || eta2 <= 0.0) {
    for (int i = 0; i < 3; ++i) p[i] += ev.eta[i] * (e + ep / (ev.gp + 1.0));
    e = e1;
    return;
  }
  const double ae = std::sqrt(eta2), pl = ep / ae;
  double pt[3];
  for (int i = 0; i < 3; ++i) pt[i] = p[i] - pl * ev.eta[i] / ae;
  const double pt2 = pt[0] * pt[0] + pt[1] * pt[1] + pt[2] * pt[2];
  const double plus = (pt2 + m2) / (e - pl), minus = e - pl;  // E + p_par, E - p_par
  const double up = (ev.gp + ae) * plus, down = minus / (ev.gp + ae);
  e = (up + down) / 2.0;
  const double pl1 = (up - down) / 2.0;
  for (int i = 0; i < 3; ++i) p[i] = pt[i] + pl1 * ev.eta[i] / ae;
}

double kinetic_from(double p2, double m) {
  if (m <= 0.0) return std::sqrt(p2);
  const double x = p2 / (m * m);
  return x <= 1e-4 ? m * x / 2.0 * (1.0 - x / 4.0 * (1.0 - x / 2.0)) : std::sqrt(p2 + m * m) - m;
}

// The residual nucleus of the projectile's frame becomes a new heavy
// fragment (before the fragments are boosted).
void residual_as_fragment(const Event& ev, int jproj) {
  Resnuc& r = RESNUC;
  Genstk& g = GENSTK;
  Fheavy& f = FHEAVY;
  if (r.ibres <= 0) return;
  const int k = largest_kind(6) + 1;
  if (k > MXHEAV) zqabrt("ELDSEV", "FHEAVY KINDS EXHAUSTED");
  if (f.npheav >= 100) zqabrt("ELDSEV", "TOO MANY FRAGMENTS");
  const int n = ++f.npheav;
  f.kheavy[n] = k;
  f.amheav[k] = r.ammres, f.amnhea[k] = r.amnres, f.ibheav[k] = r.ibres, f.icheav[k] = r.icres;
  f.imheav[k] = r.ismres, f.ihheav[k] = r.ihyres;
  f.tkheav[n] = r.ekres;
  f.pheavy[n] = std::sqrt(r.ekres * (r.ekres + 2.0 * r.amnres));
  f.wheavy[n] = ev.w;
  f.agheav[n] = 0.0;
  if (r.ptres > 5e-16) {
    f.cxheav[n] = r.pxres / r.ptres, f.cyheav[n] = r.pyres / r.ptres, f.czheav[n] = r.pzres / r.ptres;
  } else {
    const int ip = PART.iptokp[jproj];
    write_free(15, {" ***ELDSEV:", " LPTSWP,PTRES,IBRES,ICRES,IBTAR,ICHTAR", ev.lptswp, r.ptres, r.ibres, r.icres, r.ibtar,
                    r.ichtar});
    write_free(15, {" JPROJ,EKIN,ICH(IPTOKP(JPROJ)),IBAR(IPTOKP(JPROJ))", jproj, ev.ekemit, PART.ich[ip], PART.ibar[ip]});
    raco(f.cxheav[n], f.cyheav[n], f.czheav[n]);
  }
  r.ibres = r.icres = 0;
  r.ekres = 0.0;
  g.tv = g.tvrecl = g.tvheav = 0.0;
}

// Back to the laboratory (projectile dissociation).
void to_laboratory(const Event& ev, const double* pg, int jproj) {
  Genstk& g = GENSTK;
  const Cmelds& c = CMELDS;
  const double m = c.amelds[ev.iemit];
  for (int n = g.np0; n <= g.np; ++n) {
    double e = 0.0, p[3], mass = 0.0;
    if (n == g.np0) {
      e = ev.omega;
      for (int i = 0; i < 3; ++i) p[i] = pg[i];
      boost(ev, e, p, -c.qu2eld);
      for (int i = 0; i < 3; ++i) p[i] = -p[i];  // (m, 0) minus the photon
      mass = m;
    } else {
      if (std::abs(g.kpart[n]) > 9999) zqabrt("ELDSEV", "KPART(KP)???");
      mass = PART.am[PART.iptokp[g.kpart[n]]];
      e = mass + g.tki[n];
      p[0] = g.plr[n] * g.cxr[n], p[1] = g.plr[n] * g.cyr[n], p[2] = g.plr[n] * g.czr[n];
      boost(ev, e, p, mass * mass);
    }
    const double p2 = p[0] * p[0] + p[1] * p[1] + p[2] * p[2], pm = std::sqrt(p2);
    g.tki[n] = n == g.np0 ? kinetic_from(p2, mass) : std::max(e - mass, 0.0);
    g.plr[n] = std::sqrt(g.tki[n] * (g.tki[n] + 2.0 * mass));
    if (pm > 0.0) g.cxr[n] = p[0] / pm, g.cyr[n] = p[1] / pm, g.czr[n] = p[2] / pm;
  }
  residual_as_fragment(ev, jproj);
  Fheavy& f = FHEAVY;
  for (int n = 1; n <= f.npheav; ++n) {
    const double mass = f.amnhea[f.kheavy[n]];
    double e = mass + f.tkheav[n];
    double p[3] = {f.pheavy[n] * f.cxheav[n], f.pheavy[n] * f.cyheav[n], f.pheavy[n] * f.czheav[n]};
    boost(ev, e, p, mass * mass);
    const double pm = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
    f.tkheav[n] = std::max(e - mass, 0.0);
    f.pheavy[n] = std::sqrt(f.tkheav[n] * (f.tkheav[n] + 2.0 * mass));
    if (pm > 0.0) f.cxheav[n] = p[0] / pm, f.cyheav[n] = p[1] / pm, f.czheav[n] = p[2] / pm;
  }
}

// Every entry and fragment of unit direction; `what` names the
// code and energy of the line written for a large error.
void unit_direction(double& x, double& y, double& z, const char* what, int code, double energy) {
  double d[3] = {x, y, z};
  const double t = length_error(d);
  if (std::fabs(t) <= 2e-15) return;
  if (std::fabs(t) > 1e-13) {
    write_free(15, {" ELDSEV, TXYZ:", t + 1.0, d[0], d[1], d[2]});
    write_free(15, {what, code, energy});
  }
  renormalise(d, t);
  x = d[0], y = d[1], z = d[2];
}

void check_directions() {
  Genstk& g = GENSTK;
  for (int n = 1; n <= g.np; ++n) unit_direction(g.cxr[n], g.cyr[n], g.czr[n], " Kpart, Tki", g.kpart[n], g.tki[n]);
  Fheavy& f = FHEAVY;
  for (int n = 1; n <= f.npheav; ++n)
    unit_direction(f.cxheav[n], f.cyheav[n], f.czheav[n], " Kheavy, Tkheav", f.kheavy[n], f.tkheav[n]);
}

// No event: the products cleared and the event rejected.
void reject(Event& e, bool& lrejec) {
  Genstk& g = GENSTK;
  g.np = g.np0 = 0;
  RESNUC.ichbln = 0;
  e.weights.restore();
  give_back(e.slot);
  lrejec = true;
}

// The projectile copy by the biasing parameter; the products' weight.
void projectile_copy(Event& e, double pproj, double ekproj, const double* dir, const double* pol, double wee,
                     double& biaine) {
  Genstk& g = GENSTK;
  double wcopy = 0.0;
  if (biaine > 5e-16) {
    wcopy = (1.0 - biaine) * wee;
    e.w = biaine * wee;
  } else if (biaine < -5e-16) {
    biaine = std::fabs(biaine);
    e.w = biaine * wee;
    if (zqrndm() >= biaine) wcopy = wee;
  } else {
    e.w = wee;
  }
  g.np0 = 0;
  if (wcopy <= 0.0) return;
  g.np0 = 1;
  set_entry(1, e.kcopy, ekproj, pproj, dir, wcopy);
  g.cxrpol[1] = pol[0], g.cyrpol[1] = pol[1], g.czrpol[1] = pol[2];
}

// The event switches, then the virtual photon to the generator;
// false when the generator made no interaction.
bool photon_interaction(Event& e, const double* pg, int mmat) {
  Cmelds& c = CMELDS;
  Genstk& g = GENSTK;
  Resnuc& r = RESNUC;
  const int a = std::abs(c.iaelds[e.idiss]), z = c.izelds[e.idiss];
  double d[3] = {pg[0] / c.ppheld, pg[1] / c.ppheld, pg[2] / c.ppheld};
  const double t = length_error(d);
  if (std::fabs(t) > 2e-15) {
    if (std::fabs(t) > 1e-13) {
      write_free(15, {" ELDSEV IN, TXYZ:", t + 1.0, d[0], d[1], d[2]});
      write_free(15, {" Epheld", c.epheld});
    }
    renormalise(d, t);
  }
  r.amntar = c.amelds[e.idiss];
  r.ammtar = amnama(r.amntar, a, z);
  r.ibtar = a;
  r.ichtar = z;
  nucleus_tables(a, z, c.iselds[e.idiss]);
  Parevt& pe = PAREVT;
  if (!pe.levfin) {
    pe.levfin = true;
    pe.lvp2xx = false;
    pe.lrvkin = e.lptswp;
    pe.lnwv2x = pe.lv2xnw || e.lptswp;
    pe.rnswtc = zqrndm();
  }
  g.np0 = g.np;  // the emitter's entry
  const int before = g.np0;
  c.lemdev = c.lemdsw = true;
  phncev(7, c.ppheld, e.omega, d[0], d[1], d[2], -2.0, 0.0, 0.0, e.w, -mmat - 1000000000);
  c.lemdev = c.lemdsw = false;
  return g.np0 != before + 1;
}

}  // namespace

void eldsev(int jproj, double pproj, double ekproj, double tix, double tiy, double tiz, double txxpol, double tyypol,
            double tzzpol, double wee, int mmat, double& biaine, bool lcheck, bool& lrejec) {
  Cmelds& c = CMELDS;
  if (!c.leldss) zqabrt("ELDSEV", ".NOT.LELDSS");
  lrejec = false;
  Event e;
  e.r = zqrndm();
  if (lcheck) {
    const double old = c.xsteld[1] + c.xsteld[2];
    double now = 0.0;
    xeldis(jproj, pproj, mmat, now);
    const double ratio = old > 0.0 ? now / old : 0.0;
    if (e.r >= ratio) {
      lrejec = true;
      return;
    }
    e.r /= ratio;
  }
  double dir[3] = {tix, tiy, tiz};
  const double t = length_error(dir);
  if (std::fabs(t) > 1e-13)
    write_fmt(15, "(A,/,2(1P,G22.14),/,2(1P,G22.14))",
              {" **** Eldsev: Badly normalized cosines !!!", t + 1.0, tix, tiy, tiz});
  renormalise(dir, t);
  PAREVT.lrvkin = PAREVT.lvp2xx = false;
  const double ampori = PART.am[PART.iptokp[jproj]];
  choose_case(e, pproj, ekproj, dir);
  e.wmin = c.omedmn[e.idiss];
  e.wmax = c.omedmx[e.iemit];
  if (e.wmin >= e.wmax) {
    give_back(e.slot);
    lrejec = true;
    return;
  }
  choose_codes(e, jproj);
  e.weights.to_one();
  const double ze = c.izelds[e.iemit], flux = ze * ze * kTwoAlpha / kPi;
  int n = 0;
  if (!photon_energy(e, n) || !corrections(e, n, flux)) return reject(e, lrejec);
  if (std::fabs(pproj / ampori - c.etaeld) > 2e-15 * c.gameld) {
    c.etaeld = pproj / ampori;
    c.gameld = (ampori + ekproj) / ampori;
  }
  c.jeelds = e.iemit;
  c.jdelds = e.idiss;
  const double pol[3] = {txxpol, tyypol, tzzpol};
  projectile_copy(e, pproj, ekproj, dir, pol, wee, biaine);
  double pg[3];
  emitter_and_photon(e, pg);
  if (!photon_interaction(e, pg, mmat)) return reject(e, lrejec);
  if (e.lptswp) to_laboratory(e, pg, jproj);
  give_back(e.slot);
  Genstk& g = GENSTK;
  g.np0 -= 1;
  e.weights.restore();
  check_directions();
  // The charge left is that of the target nucleus of the event: in a
  // compound it was drawn here among all its nuclides, and the element
  // material passed in need not be its element.
  RESNUC.ichbln = -PART.ich[PART.iptokp[jproj]] - c.izelds[e.itargt];
}

}  // namespace zqora
