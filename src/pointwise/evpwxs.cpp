// Point-wise collision of a low-energy neutron: the hand-off from the group
// collision (evepwn) and the general generator of a data set read from a
// file (evpwxs): the exact energy inside the group, the target, the channel
// chosen from the continuous-energy cross sections, its products, and the
// charge balance.
#include <cmath>

#include "lowneut/lowneut.h"
#include "pointwise/intpwx.h"
#include "pointwise/pointwise.h"
#include "pointwise/pw_kin.h"
#include "records/blnkcm.h"
#include "records/cmblnc.h"
#include "records/lowneu.h"
#include "records/lwnpwx.h"
#include "records/paprop.h"
#include "records/resnuc.h"
#include "records/thrscm.h"
#include "runtime/random.h"
#include "runtime/variates.h"

namespace zqora {

using namespace pwkin;

namespace {

// What one collision keeps between its steps.
struct PwState {
  double sigpwx[MXPWCH] = {};
  double cumcum[MXPWCH + 1] = {};  // cumcum[i] for channel i
  int irslct = 0;
  // Where the random draw fell inside the chosen channel, as a fraction from 0 to 1; inelastic
  // uses it again to pick the level without a new draw.
  double rndint = 0.0;
  int kpwxs = 0;
  double ekneu0 = 0.0, tmprtr = 0.0;
  bool lnwths = false, lcnen0 = false;
  double coeflg[51] = {};
  double ekthrm = 0.0, wnout = 0.0, wgout = 0.0;
};
// One object serves all collisions and is not reset as a whole: a field keeps the previous
// collision's value until the present one sets it, and two collisions cannot run at the same time.
PwState st;

void clear_residual_momentum() {
  Resnuc& r = RESNUC;
  r.ekres = 0.0;
  r.pxres = r.pyres = r.pzres = 0.0;
  r.ptres = 0.0;
}

// The residual of RESNUC takes the whole system's energy and momentum.
void residual_takes_system() {
  Resnuc& r = RESNUC;
  const Cmblnc& b = CMBLNC;
  r.eres = b.ettot;
  r.ekres = b.ettot - r.amnres;
  r.pxres = b.pxttot;
  r.pyres = b.pyttot;
  r.pzres = b.pzttot;
  r.ptres = b.pttot;
  r.ptres2 = b.pttot * b.pttot;
}

// The residual (ib, ic) with the whole system's energy and momentum.
void residual_with_system(int ib, int ic) {
  Resnuc& r = RESNUC;
  r.ibres = ib;
  r.icres = ic;
  r.amnres = nuclear_mass(ib, ic);
  r.ammres = amnama(r.amnres, ib, ic);
  residual_takes_system();
}

// The target and the system four-momentum.
void target_and_system(const LowCollision& c) {
  Resnuc& r = RESNUC;
  const int code = LWNPWX.iazpwx[st.kpwxs];
  // The code holds the charge, the mass number and a last digit that is dropped here: 922350 gives
  // charge 92 and mass number 235.
  r.ichtar = code / 10000;
  r.ibtar = (code % 10000) / 10;
  r.ichbln = -r.ichtar;
  r.amntar = nuclear_mass(r.ibtar, r.ichtar);
  r.ammtar = amnama(r.amntar, r.ibtar, r.ichtar);
  Cmblnc& b = CMBLNC;
  b.ettot = r.amntar + kMn + c.ekneu;
  b.pttot = c.planeu;
  b.pxttot = c.planeu * c.u;
  b.pyttot = c.planeu * c.v;
  b.pzttot = c.planeu * c.w;
  b.umoini = std::sqrt((b.ettot - b.pttot) * (b.ettot + b.pttot));
  st.tmprtr = LWNPWX.tmppwx[st.kpwxs];
}

// The cross sections and the channel.
void choose_channel(double ekneu) {
  sgpwxs(ekneu, st.kpwxs, st.sigpwx, 2, 6);
  sgpwxs(ekneu, st.kpwxs, st.sigpwx, 48, MXPWCH);
  double* cum = st.cumcum;
  cum[1] = 0.0;
  for (int i = 2; i <= 6; ++i) cum[i] = cum[i - 1] + st.sigpwx[i - 1];
  // Channels 7 to 47 are the levels that inelastic resolves once channel 3 is chosen, so they get
  // no width here and cannot be selected.
  for (int i = 7; i <= 47; ++i) cum[i] = cum[6];
  for (int i = 48; i <= MXPWCH; ++i) cum[i] = cum[i - 1] + st.sigpwx[i - 1];
  const double s = zqrndm() * cum[MXPWCH];
  // The first bound above s wins, so a channel of zero width is passed over and the division below
  // is never by zero. With bounds 4 and 5 for channels 2 and 3, s = 4.25 selects channel 3 with
  // rndint 0.25.
  for (int i = 2; i <= MXPWCH; ++i)
    if (s < cum[i]) {
      st.irslct = i;
      st.rndint = (s - cum[i - 1]) / (cum[i] - cum[i - 1]);
      return;
    }
  zqabrt("EVPWXS", "NO CHANNEL SELECTED");
}

void capture(LowCollision& c) {
  const Resnuc& r = RESNUC;
  st.ekthrm = 0.0;
  residual_with_system(r.ibtar + 1, r.ichtar);
  st.wgout = c.wate;
  ngpwxs(st.wgout, c.igsec, st.kpwxs);
  st.wnout = 0.0;
  c.ig = -1;
  c.wate = c.ekneu = c.planeu = 0.0;
  c.lcnene = false;
}

void one_charged_product(LowCollision& c) {
  const Paprop& p = PAPROP;
  const Resnuc& r = RESNUC;
  const int idin = 8, idout = LWNPWX.kscpwx(1, st.irslct);
  st.ekthrm = 0.0;
  // The residual follows from baryon number and charge: target (14, 7) with a proton out gives 1 +
  // 14 - 1 = 14 and 0 + 7 - 1 = 6.
  residual_with_system(p.ibarch[idin] + r.ibtar - p.ibarch[idout], p.ichrge[idin] + r.ichtar - p.ichrge[idout]);
  st.wnout = st.wgout = c.wate;
  xypwxs(c.ekneu, c.planeu, c.u, c.v, c.w, idin, idout, st.wnout, st.wgout, c.igsec, st.kpwxs);
  c.ig = -1;
  c.wate = st.wnout;
  // evpwxs started wninou at minus the entry weight; the weight that xypwxs leaves in wnout is
  // added back, so a channel without an outgoing neutron keeps the full loss.
  c.wninou += st.wnout;
  c.lcnene = st.wnout > 1e-30;
}

void neutron_and_product(LowCollision& c) {
  const Paprop& p = PAPROP;
  Resnuc& r = RESNUC;
  const int idin = 8, idout = LWNPWX.kscpwx(1, st.irslct), idout2 = LWNPWX.kscpwx(2, st.irslct);
  st.ekthrm = 0.0;
  r.ibres = p.ibarch[idin] + r.ibtar - p.ibarch[idout] - p.ibarch[idout2];
  r.icres = p.ichrge[idin] + r.ichtar - p.ichrge[idout] - p.ichrge[idout2];
  r.amnres = nuclear_mass(r.ibres, r.icres);
  r.ammres = amnama(r.amnres, r.ibres, r.icres);
  st.wnout = st.wgout = c.wate;
  yzpwxs(c.ekneu, c.planeu, c.u, c.v, c.w, idin, idout, idout2, st.wnout, st.wgout, c.igsec, st.kpwxs, st.irslct);
  c.wninou = 0.0;
  c.ig = -1;
  c.wate = st.wnout;
  c.lcnene = st.wnout > 1e-30;
}

void inelastic(LowCollision& c) {
  st.ekthrm = 0.0;
  sgpwxs(c.ekneu, st.kpwxs, st.sigpwx, 7, 47);
  double* cum = st.cumcum;
  cum[6] = 0.0;
  for (int i = 7; i <= 47; ++i) cum[i] = cum[i - 1] + st.sigpwx[i - 1];
  const double s = st.rndint * cum[47];
  int level = 0;
  for (int i = 7; i <= 47 && level == 0; ++i)
    if (s < cum[i]) {
      level = i;
      st.rndint = (s - cum[i - 1]) / (cum[i] - cum[i - 1]);
    }
  if (level == 0) zqabrt("EVPWXS", "NO INELASTIC CHANNEL SELECTED");
  int icurlv = level - 5;
  Resnuc& r = RESNUC;
  st.wnout = c.wate;
  r.icres = r.ichtar;
  r.ibres = r.ibtar;
  r.ammres = r.ammtar;
  r.amnres = r.amntar;
  residual_takes_system();
  st.wgout = st.wnout;
  bool lrejec = false;
  nipwxs(c.ekneu, c.planeu, c.u, c.v, c.w, st.wnout, st.wgout, c.igsec, icurlv, st.kpwxs, lrejec);
  c.wninou = 0.0;
  if (lrejec) {
    r.ibres = r.icres = r.ichbln = 0;
    clear_residual_momentum();
    c.lcnene = st.lcnen0;
    return;
  }
  c.ig = -1;
  c.wate = st.wnout;
  c.lcnene = st.wnout > 1e-30;
}

// The recoil's fragment kind.
int recoil_kind() {
  const Resnuc& r = RESNUC;
  const int a = r.ibtar, z = r.ichtar;
  if (a == 4 && z == 2) return 6;
  if (a == 3 && z == 2) return 5;
  if (a == 3 && z == 1) return 4;
  if (a == 2 && z == 1) return 3;
  // Loads entry 7 with this target's numbers and masses; scatter and recoil_threshold read its
  // mass later, so this call has to come first.
  set_kind7(a, z, r.amntar, r.ammtar);
  return 7;
}

// The neutron's centre-of-mass direction.
Vec cms_direction() {
  const Lwnpwx& p = LWNPWX;
  const int n = st.kpwxs;
  // coeflg has room for 50 coefficients above the l = 0 term, so a longer expansion is cut there
  // for the sampling.
  const int ncf = std::min(p.nellcf[n], 50);
  for (double& a : st.coeflg) a = 0.0;
  st.coeflg[0] = 0.5;
  if (p.nelsen[n] >= 1 && ncf >= 1) {
    double row[51];
    intpwx(st.ekneu0, &BLNKCM.siggtt(p.kelpwx[n] + 1), p.nellcf[n] + 1, p.nelsen[n], 0, row);
    for (int l = 1; l <= ncf; ++l) st.coeflg[l] = row[l - 1];
  }
  if (std::fabs(st.coeflg[1]) + std::fabs(st.coeflg[2]) < 1e-30) {
    Vec d;
    raco(d[0], d[1], d[2]);
    return d;
  }
  const double mu = cslgnd(ncf, st.coeflg);
  double sf, cf;
  sfecfe(sf, cf);
  const Cmblnc& b = CMBLNC;
  // The polar axis is the total momentum, which free_gas_target may have changed, not the
  // neutron's own direction in c.
  return rotate({b.pxttot / b.pttot, b.pyttot / b.pttot, b.pzttot / b.pttot}, mu, cf, sf);
}

// The target's momentum from the free gas; returns p_T and cos_T.
void free_gas_target(const LowCollision& c, double& pt, double& cost) {
  Resnuc& r = RESNUC;
  Cmblnc& b = CMBLNC;
  const double sigma = std::sqrt(st.tmprtr * kBoltz * r.amntar);
  double px, py, pz;
  zqnrr2(px, py);
  zqnrrn(pz);
  px *= sigma, py *= sigma, pz *= sigma;
  // Adds the target's motion to the totals set by target_and_system, so this may run once per
  // collision and has to come before scatter builds its frame.
  b.pxttot += px;
  b.pyttot += py;
  b.pzttot += pz;
  b.pttot = std::sqrt(b.pxttot * b.pxttot + b.pyttot * b.pyttot + b.pzttot * b.pzttot);
  pt = std::sqrt(px * px + py * py + pz * pz);
  cost = pt > 0.0 ? (c.u * px + c.v * py + c.w * pz) / pt : 0.0;
  // Kinetic energy M (sqrt(1 + 2y) - 1) expanded to y - y^2/2 + y^3/2, because a thermal y is far
  // too small for the direct difference.
  const double y = pt * pt / (2.0 * r.amntar * r.amntar);
  st.ekthrm = r.amntar * y * (1.0 - 0.5 * y * (1.0 - y));
  b.ettot += st.ekthrm;
}

// The two-body scattering in the centre-of-mass frame; the
// recoil into FHEAVY entry k.
void scatter(LowCollision& c, int k, int kind, double pt, double cost) {
  const Resnuc& r = RESNUC;
  Fheavy& f = FHEAVY;
  Cmblnc& b = CMBLNC;
  const double rs = std::sqrt((b.ettot - b.pttot) * (b.ettot + b.pttot));
  const Frame fr(b.ettot, {b.pxttot, b.pyttot, b.pzttot}, rs);
  // x is the product of the two four-momenta minus the product of the masses, written without the
  // large mass term so that small energies keep their digits. For a target at rest it is the
  // target mass times ekneu.
  const double x = st.ekthrm * kMn + r.amntar * c.ekneu + c.ekneu * st.ekthrm - pt * c.planeu * cost;
  const double ps = std::sqrt(x * (x + 2.0 * kMn * r.amntar)) / rs;
  const Vec d = cms_direction();
  const Vec pstar{ps * d[0], ps * d[1], ps * d[2]};
  const double es = ekin(ps, kMn) + kMn;
  const Vec pl = fr.lab(pstar, es);
  c.planeu = norm(pl);
  c.u = pl[0] / c.planeu, c.v = pl[1] / c.planeu, c.w = pl[2] / c.planeu;
  c.ekneu = ekin(c.planeu, kMn);
  // Rounding could put rs - es below the recoil's own energy at momentum ps; taking the larger
  // value keeps it from falling below its mass shell.
  const double er = std::max(rs - es, r.amntar + ekin(ps, r.amntar));
  const Vec prl = fr.partner(pstar, er);
  const double m = f.amnhea[kind];
  f.pheavy[k] = norm(prl);
  const Vec dir = unit(prl);
  f.cxheav[k] = dir[0], f.cyheav[k] = dir[1], f.czheav[k] = dir[2];
  f.tkheav[k] = ekin(f.pheavy[k], m);
  Resnuc& rr = RESNUC;
  rr.eres = b.ettot - (c.ekneu + kMn) - (f.tkheav[k] + m);
  rr.pxres = b.pxttot - pl[0] - prl[0];
  rr.pyres = b.pyttot - pl[1] - prl[1];
  rr.pzres = b.pzttot - pl[2] - prl[2];
}

// The transport threshold of a recoil of this kind.
double recoil_threshold(int kind) {
  const Thrscm& t = THRSCM;
  if (kind < 7) return t.ethrij[-kind];
  // Other recoils take the alpha's threshold momentum scaled by mass, which means the same
  // threshold velocity.
  const double m = FHEAVY.amnhea[7];
  return ekin(t.pthrij[-6] * m / PAPROP.am[-6], m);
}

void elastic(LowCollision& c) {
  Resnuc& r = RESNUC;
  Fheavy& f = FHEAVY;
  Genstk& g = GENSTK;
  c.lrsncs = false;
  const int kind = recoil_kind();
  const int k = put_heavy(kind, 0.0, 0.0, {0.0, 0.0, 1.0}, c.wate, "Evpwxs");
  const double kt = st.tmprtr * kBoltz;
  // The energy below which target motion counts is higher for light targets: with masses in GeV,
  // 1.88 gives about 455 kT and 222 about 8.8 kT.
  const double eth = (845.609067 / r.amntar + 5.0) * kt;
  // With lnwths set, nthrsc does the whole thermal collision below eth. Otherwise scatter does it,
  // with a target drawn from the gas below eth and one at rest above.
  if (c.ekneu < eth && st.lnwths) {
    nthrsc(c.ekneu, c.planeu, c.u, c.v, c.w, c.imed, st.tmprtr, st.ekthrm);
    f.tkheav[k] = r.ekres;
    f.pheavy[k] = r.ptres;
    const Vec dir = unit({r.pxres, r.pyres, r.pzres});
    f.cxheav[k] = dir[0], f.cyheav[k] = dir[1], f.czheav[k] = dir[2];
    r.ibres = r.icres = 0;
  } else {
    double pt = 0.0, cost = 0.0;
    st.ekthrm = 0.0;
    if (c.ekneu < eth) free_gas_target(c, pt, cost);
    scatter(c, k, kind, pt, cost);
  }
  f.infhea[k] = 0;
  f.wheavy[k] = c.wate;
  f.agheav[k] = 0.0;
  // A recoil above half its threshold stays in FHEAVY and its energy is taken off the deposit. A
  // slower one becomes the residual instead; lowering npheav by one works because the recoil is
  // the last entry, and its values can still be read at k.
  if (f.tkheav[k] > 0.5 * recoil_threshold(kind)) {
    r.ibres = r.icres = 0;
    g.tv = st.ekneu0 - c.ekneu - f.tkheav[k];
    clear_residual_momentum();
  } else {
    f.npheav -= 1;
    r.amnres = f.amnhea[kind];
    r.ibres = f.ibheav[kind];
    r.ammres = f.amheav[kind];
    r.icres = f.icheav[kind];
    r.ekres = f.tkheav[k];
    r.eres = r.amnres + r.ekres;
    r.ptres2 = f.pheavy[k] * f.pheavy[k];
    r.pxres = f.pheavy[k] * f.cxheav[k];
    r.pyres = f.pheavy[k] * f.cyheav[k];
    r.pzres = f.pheavy[k] * f.czheav[k];
    g.tv = st.ekneu0 - c.ekneu;
    g.tvrecl = r.ekres;
  }
  st.wnout = c.wate;
  c.wninou = 0.0;
  c.ig = -1;
  c.lcnene = true;
}

// The residual's leftovers and the charge balance.
void final_checks(LowCollision& c) {
  Resnuc& r = RESNUC;
  if (r.ibres == 0) {
    r.icres = 0;
    clear_residual_momentum();
    r.ievaph = r.ievpro + r.ievdeu + r.ievtri + r.ievhe3 + r.ievalp;
    c.lrsncs = c.lrsncs && r.ievaph > 0;
  } else {
    r.ptres = std::sqrt(r.pxres * r.pxres + r.pyres * r.pyres + r.pzres * r.pzres);
  }
  // The neutron brings no charge, so residual, secondaries and heavy fragments together must carry
  // exactly the target's charge.
  int charge = r.icres;
  for (int i = 1; i <= GENSTK.np; ++i) charge += PAPROP.ichrge[GENSTK.kpart[i]];
  for (int i = 1; i <= FHEAVY.npheav; ++i) charge += FHEAVY.icheav[FHEAVY.kheavy[i]];
  if (charge != r.ichtar) zqabrt("EVPWXS", "CHARGE BALANCE");
  // ichbln is minus the target charge: an elastic recoil left as the residual gives 0, one moved
  // to FHEAVY gives -ichtar times the weight.
  c.wcinou = (r.icres + r.ichbln) * c.wrsnc;
}

}  // namespace

double pwxs_group_energy(int ig, double tempcr) {
  const double ehi = BLNKCM.gmstor(LOWNEU.idxsec + ig), elo = BLNKCM.gmstor(LOWNEU.idxsec + ig + 1);
  const double kt = tempcr * kBoltz;
  // The constant is 5 times Boltzmann's constant in GeV per kelvin, so a group lying wholly above
  // 5 kT is drawn uniformly in ln E.
  if (elo > tempcr * 4.3086925e-13) return std::exp(std::log(elo) + zqrndm() * (std::log(ehi) - std::log(elo)));
  const double xlo = elo / kt;
  double xhi = ehi / kt;
  if (xhi > 5.0) {
    xhi = 5.0;
    const double w1 = 25.0 * std::exp(-5.0) * (std::log(ehi) - std::log(elo));
    const double w2 = (1.0 + xlo) * std::exp(-xlo) - 6.0 * std::exp(-5.0);
    const double s = zqrndm() * (w1 + w2);
    if (s < w1) return std::exp(std::log(elo) + (s / w1) * (std::log(ehi) - std::log(elo)));
  }
  for (;;) {
    // Minus the logarithm of the product of two uniform numbers follows x exp(-x). Values outside
    // the group are drawn again, and 1 - r keeps a zero draw out of the logarithm.
    const double x = -std::log((1.0 - zqrndm()) * (1.0 - zqrndm()));
    if (x >= xlo && x <= xhi) return x * kt;
  }
}

void evepwn(LowCollision& c) {
  GENSTK.np = 0;
  FHEAVY.npheav = 0;
  Resnuc& r = RESNUC;
  // final_checks adds these counters up, and evpwxs does not clear them itself.
  r.ievpro = r.ievdeu = r.ievtri = r.ievhe3 = r.ievalp = 0;
  r.icres = r.ibres = r.istres = r.ismres = r.ihyres = 0;
  r.pxres = r.pyres = r.pzres = 0.0;
  r.lrnfss = r.lfragm = false;
  const double tempcr = LOWNEU.tmnmln[c.imat];
  c.lrsncs = c.lrsncs && LOWNEU.klnrnc[c.imed] > 0;
  const int code = LOWNEU.icnmed[c.imed];
  // The code packs data set and generator: 2001 gives k = 2 and kind 1, 3006 gives k = 3 and kind
  // 6.
  const int k = code / 1000, kind = code - 1000 * k;
  if (k >= 1 && k <= LWNPWX.nmpwxs && LWNPWX.emnpwx[k] <= c.ekneu && c.ekneu <= LWNPWX.emxpwx[k]) {
    if (kind == 1)
      ev1hpw(c, tempcr, k);
    else if (kind == 6)
      e6lipw(c, tempcr, k);
    else
      evpwxs(c, tempcr);
    return;
  }
  // Tells the caller that no point-wise collision was made, because the medium has no data set or
  // the energy is outside its range.
  c.lcnint = false;
}

void evpwxs(LowCollision& c, double tempcr) {
  Genstk& g = GENSTK;
  g.np = g.np0 = 0;
  FHEAVY.npheav = 0;
  g.tv = 0.0;
  c.lexplc = true;
  c.lfsslw = false;
  c.wfiss = c.tkniel = c.tkrnie = c.tkedpa = 0.0;
  c.wninou = -c.wate;
  c.wrsnc = c.wate;
  st.lcnen0 = c.lcnene;
  if (!c.lcnene) {
    c.ekneu = pwxs_group_energy(c.ig, tempcr);
    c.planeu = std::sqrt(c.ekneu * (c.ekneu + kTwoMn));
  }
  st.ekneu0 = c.ekneu;
  st.lnwths = c.ekneu < 0.02;
  st.kpwxs = LOWNEU.icnmed[c.imed] / 1000;
  if (st.kpwxs < 1 || st.kpwxs > LWNPWX.nmpwxs) zqabrt("EVPWXS", "KPWXS=<0 OR >NMPWXS");
  target_and_system(c);
  choose_channel(c.ekneu);
  switch (st.irslct) {
    case 2: elastic(c); break;
    case 3: inelastic(c); break;
    case 6: capture(c); break;
    case 64: case 65: case 66: case 67: case 68: one_charged_product(c); break;
    case 4: case 49: case 53: case 56: case 57: case 58: neutron_and_product(c); break;
    case 5: zqabrt("EVPWXS", "POINTWISE FISSION NOT YET IMPLEMENTED");
    default:
      // No product routine for this channel: the neutron goes on unchanged
      // (with the energy drawn inside its group, now exact) and the target
      // stays as it was, so no charge moves.
      c.wninou = 0.0;
      c.lcnene = true;
      c.lrsncs = false;
      c.wrsnc = c.wcinou = 0.0;
      RESNUC.ibres = RESNUC.icres = RESNUC.ichbln = 0;
      clear_residual_momentum();
      // Leaves before final_checks: with the residual and both product lists empty, its charge sum
      // would be 0 instead of ichtar and it would abort.
      return;
  }
  final_checks(c);
}

}  // namespace zqora
