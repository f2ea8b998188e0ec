// Group collision of a low-energy neutron: the start (and the hand-off of
// point-wise media), the collision quantities of the incident group with
// the thermal rescaling, the special targets (hydrogen with recoil protons,
// nitrogen-14 with (n,p), boron-10 with (n,alpha), the capture cascades of
// cadmium-113 and xenon), the channel choice in the analogue, biased and
// standard modes, and the residual nuclei. The products follow in
// eveneu_products.cpp, the outgoing neutron in eveneu_neutron.cpp.
#include <algorithm>
#include <cmath>

#include "lowneut/eveneu_state.h"
#include "records/fheavy.h"
#include "records/global.h"
#include "records/higfis.h"
#include "records/rdcycm.h"
#include "records/resnuc.h"
#include "records/zqxmat.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/random.h"
#include "runtime/variates.h"

namespace zqora {

namespace {

GroupCollision collision;

constexpr double kAmu = 0.93149432;          // GeV
constexpr double kNeutronMass = 0.93956563;  // GeV
constexpr double kSmall = 5e-16;

// Integer part of x, plus one when a fresh uniform number is below its fraction.
int sampled_count(double x) {
  const int n = static_cast<int>(x);
  return zqrndm() < x - n ? n + 1 : n;
}

double ratio(double x, double y) { return y != 0.0 ? x / y : 0.0; }

}  // namespace

void eveneu(LowCollision& c) { collision.run(c); }

void GroupCollision::run(LowCollision& c) {
  c_ = &c;
  if (start()) return;
  quantities();
  special_targets();
  if (GLOBAL.lgbana) {
    mode_ = Mode::analogue;
    analogue();
  } else if (GLOBAL.lgbias) {
    mode_ = Mode::biased;
    biased();
    residual_weights();
  } else {
    mode_ = Mode::standard;
    standard();
    residual_weights();
  }
  c.lrsncs = c.lrsncs && (c.wrsnc > 1e-30 || (c.lfsslw && c.wfiss > 1e-30));
  kerma_split();
  gammas();
  fission_neutrons();
  nitrogen_np();
  boron_nalpha();
  if (survival()) {
    outgoing_group();
    outgoing_energy();
    scattering_angle();
    recoil_proton();
    extra_neutrons();
  }
  closing_balance();
}

// The collision's records cleared and the point-wise hand-off; true when the point-wise collision
// was made.
bool GroupCollision::start() {
  LowCollision& c = *c_;
  c.lcnint = LOWNEU.icnmed[c.imed] > 0;
  Resnuc& r = RESNUC;
  r.ibres = r.icres = r.ihyres = r.ismres = 0;
  r.ptres = 0.0;
  r.ievpro = r.ievdeu = r.ievtri = r.ievhe3 = r.ievalp = 0;
  r.ichbln = 0;
  Genstk& g = GENSTK;
  g.tv = g.tvheav = g.tvcms = 0.0;
  g.np = g.np0 = 0;
  HIGFIS.nfiss = 0;
  FHEAVY.npheav = 0;
  c.wrsnc = 0.0;
  if (!c.lcnint) return false;
  evepwn(c);
  return c.lcnint;
}

void GroupCollision::quantities() {
  LowCollision& c = *c_;
  const Lowneu& l = LOWNEU;
  const Lownpt& p = LOWNPT;
  const int ig = c.ig, imed = c.imed;
  c.lfsslw = c.lcnene = c.lexplc = false;
  med = l.imd2nr[imed];
  igoff = static_cast<std::int64_t>(ig) + p.jxffst[imed];
  const std::int64_t row = static_cast<std::int64_t>(med - 1) * p.ngrpn + ig - 1;
  ipx0_ = l.ipxbgn + l.npxsec * row;
  kp0_ = l.ikpbgn + l.npkerm * row;
  c.wninou = -c.wate;
  Resnuc& r = RESNUC;
  r.pxres = c.planeu * c.u;
  r.pyres = c.planeu * c.v;
  r.pzres = c.planeu * c.w;
  r.ptres = 0.0;
  c.lrsncs = c.lrsncs && l.klnrnc[imed] > 0;

  const double s = sg(igoff + p.jnvctg[imed]);
  igthrm = ig - l.igtmrt[c.imat] + 1;
  if (igthrm > 0) {
    trsclf = l.ablnth(igthrm, c.imat);
    pnab = s * trsclf + 1.0 - trsclf;
  } else {
    trsclf = 1.0;
    pnab = s;
  }
  kerma_ = sg(l.ikrbgn + row + 1);
  tv() = trsclf * kerma_;
  c.tkniel = tknisv = l.lexkrp ? trsclf * pkerma(16) : 0.0;
  if (tv() < 0.0) {
    for (int u : {11, 15})
      write_free(u, {" *** Negative kerma for mat.", med, " Group", ig, " ", CHLWNT.titlow[imed].view(), " ",
                     l.id1med[imed], l.id2med[imed], l.id3med[imed], trsclf,
                     static_cast<std::int64_t>(med - 1) * p.ngrpn + l.ikrbgn + ig, " ****"});
    tv() = 0.0;
  }
  wfout = 1e30;
  sinpsi = stheta = sinphi = cosphi = -1e30;
  mgneu = mggam = mgfis = mgpro = mgalp = 0;
  pgen = trsclf * sg(igoff + p.jgvctg[imed]);
  fgen = trsclf * sg(igoff + p.jfsspg[imed]);
  igthrm = ig - l.igrthn + 1;
  iztrgt = l.id1med[imed];
  iatrgt = l.id2med[imed];
  r.ichtar = iztrgt;
  r.ibtar = iatrgt;
  atarg = iatrgt > 0 ? iatrgt : ZQXMAT.amss[c.imat];
  const double p1 = partial(1);
  pronel = pronel_lib = trsclf * p1;
  probel = 1.0 - ratio(pronel, pronel + 1.0 - p1);
  probxn = profis = probnp = probna = 0.0;
  xig_drawn = false;
}

// The targets with products of their own.
void GroupCollision::special_targets() {
  const LowCollision& c = *c_;
  const Lowneu& l = LOWNEU;
  lrdhyd = lnpnit = lnpn14 = lbor10 = lnab10 = l1sli7 = lcd113 = lxenon = false;
  if (l.lrecpr[med]) {
    qna10b = 1e30;
    lrdhyd = edge(c.ig) < 0.001;
    // The elastic kerma and damage go to the recoil proton.
    const double kel = l.lexkrp ? pkerma(2) : 0.5 * c.ekneu * probel;
    const double nel = l.lexkrp ? pkerma(17) : 0.0;
    tv() = std::max(tv() - kel, 0.0);
    c_->tkniel = std::max(c.tkniel - nel, 0.0);
    tvelsc = ratio(kel, probel);
    tkelni = ratio(nel, probel);
    tvnoel = ratio(tv(), pronel);
    tknino = ratio(c.tkniel, pronel);
  } else {
    tkelni = tknino = 1e30;
    if (l.ichcpt[med] > 0) {
      lnpnit = edge(c.ig) < 0.0065;
    } else if (iztrgt == 5 && iatrgt == 10) {
      lbor10 = true;
      probna = trsclf * partial(6);
      const double x = c.ekneu / 0.0002;
      double a = (0.094 / (x * x + 1.0) + 0.06) * 14.384615384615397;
      a = a / (a + 1.0);
      const double b = ratio(pgen, probna);
      pr1li7 = std::min(a, b);
      qna10b = 0.00278949 - pr1li7 * 0.00047761;
      const double shortfall = tv() - probna * (c.ekneu + qna10b) - probel * c.ekneu * 20.0 / 121.0;
      if (shortfall < 0.0 && probna > 0.0) pr1li7 = std::min(pr1li7 - shortfall / (probna * 0.00047761), b);
    } else if (l.lpwxsc) {
      lcd113 = iztrgt == 48 && (iatrgt == 113 || iatrgt < 0) && c.ekneu < 0.00022;
      lxenon = iztrgt == 54 && iatrgt > 0 && iatrgt != 135 && c.ekneu < 3.9e-5;
    }
  }
  // A group with fission neutrons but no fission probability is treated
  // as not fissile.
  lfssnb = fgen > kSmall && partial(3) > 0.0;
}

// One exclusive channel.
void GroupCollision::analogue() {
  LowCollision& c = *c_;
  wgout = -1e30;
  mggam = 0;
  if (lfssnb) {
    const double amtarg = atarg * kAmu;
    const double umosq = (amtarg + kNeutronMass) * (amtarg + kNeutronMass) + 2.0 * amtarg * c.ekneu;
    if (LOWNEU.lexkrp) {
      tvelsc = ratio(pkerma(2), probel);
    } else {
      const double acoef1 = 0.93 * (1.0 - std::exp(-std::pow(1000.0 * c.ekneu, 0.7) / 1.5));
      tvelsc = (1.0 - acoef1) * 2.0 * amtarg * c.planeu * c.planeu / umosq;
    }
  }
  const double xi1 = zqrndm();
  if (lnpnit) {
    probnp = trsclf * partial(5);
    pronel = std::max(pronel - probnp, 0.0);
    probel = std::max(probel, 1.0 - probnp - pronel);
    probna = 0.0;
  } else if (lbor10) {
    pronel = std::max(trsclf * partial(4), pronel - probna);
    probnp = 0.0;
    probel = std::max(probel, 1.0 - probna - pronel);
    pgen = std::min(5.0 * pronel, pgen - probna * pr1li7);
  } else {
    probnp = probna = 0.0;
  }
  if (xi1 < pronel) {
    channel_ = Channel::nonelastic;
    analogue_nonelastic(xi1);
  } else if (xi1 < pronel + probnp) {
    channel_ = Channel::np14;
    lnpn14 = true;
    mgpro = 1;
    wpout = c.wate;
    tv() = c.tkniel = 0.0;
    c.wrsnc = c.wate;
    if (c.lrsncs) residual(false);
  } else if (xi1 < pronel + probnp + probna) {
    channel_ = Channel::na10;
    lnab10 = true;
    const double r = (xi1 - pronel - probnp) / probna;
    l1sli7 = r < pr1li7;
    mggam = l1sli7 ? 1 : 0;
    qna10b = l1sli7 ? 0.00231188 : 0.00278949;
    mgalp = 1;
    waout = wgout = c.wate;
    tv() = c.tkniel = 0.0;
    c.wrsnc = c.wate;
    if (c.lrsncs) residual(false);
  } else {
    channel_ = Channel::elastic;
    mgneu = 1;
    wnout = c.wate;
    c.lrsncs = false;
    c.wrsnc = 0.0;
    if (lfssnb && !lnpnit && !lbor10) tv() = tvelsc;
  }
}

void GroupCollision::analogue_nonelastic(double xi1) {
  LowCollision& c = *c_;
  probxn = trsclf * partial(2);
  if (lfssnb) {
    profis = trsclf * partial(3);
    pronel = std::max(pronel - profis, 0.0);
    anuprm = ratio(fgen, profis);
    double anudly = 0.0, cstdly[6] = {};
    int ncsdly = 6;
    const int mass_number = static_cast<int>(std::lround(atarg));
    stfspr(c.ig, c.ekneu, c.planeu, c.lcnene, mass_number, iztrgt, c.imed, trsclf, probel, pronel, probxn, profis,
           tv(), tvelsc, tvfiss, tvnxn, tvoine, anuprm, anudly, cstdly, ncsdly);
  } else {
    profis = 0.0;
  }
  if (xi1 < probxn) {
    // (n,xn): the neutrons of the non-absorbed non-elastic collisions.
    const double r = xi1 / probxn;
    const double pnabxn = pnab - 1.0 + pronel;
    const double amgneu = pnabxn / probxn;
    mgneu = static_cast<int>(amgneu);
    if (r < amgneu - mgneu) ++mgneu;
    const double top = edge(c.ig);
    const int mnmax = top < 0.002 ? 1 : top < 0.008 ? 2 : 3;
    if (mgneu > mnmax) {
      const double pxnneg = probxn * (amgneu - mnmax);
      if (pxnneg > 0.0005 * pnab)
        write_free(15, {" *** Eveneu: Pxnneg,Ig,Med,Probxn,Pnabxn", pxnneg, c.ig, med, probxn, pnabxn});
      mgneu = mnmax;
    }
    mgfis = 0;
    wnout = c.wate;
    if (lfssnb) tv() = tvnxn;
  } else if (xi1 < probxn + profis) {
    mgneu = 0;
    mgfis = ipoids(anuprm);
    c.lfsslw = true;
    wfout = c.wfiss = c.wate;
    tv() = tvfiss;
  } else {
    mgneu = mgfis = 0;
    wfout = 0.0;
    if (lfssnb) tv() = tvoine;
  }
  if (lxenon) pgen = pronel;
  // A non-elastic collision that is all fission has no gamma share.
  if (pgen > kSmall && pronel > 0.0) {
    mggam = sampled_count(pgen / pronel);
    wgout = c.wate;
  }
  mgpro = mgalp = 0;
  c.wrsnc = c.wate;
  if (c.lrsncs) residual(c.lfsslw);
}

// Every product once, weighted with its probability.
void GroupCollision::biased() {
  LowCollision& c = *c_;
  if (lxenon) pgen = 1.0 - pnab;
  if (pgen > kSmall) {
    wgout = pgen * c.wate;
    mggam = (lcd113 || lxenon) ? (zqrndm() < (1.0 - pnab) / pgen ? 1 : 0) : 1;
  } else {
    wgout = -1e30;
    mggam = 0;
  }
  if (lfssnb) {
    profis = trsclf * partial(3);
    mgfis = 1;
    wfout = c.wate * fgen;
    c.wfiss = c.wate * profis;
    c.lfsslw = true;
  } else {
    profis = wfout = c.wfiss = 0.0;
    mgfis = 0;
  }
  if (lnpnit) {
    lnpn14 = true;
    probnp = trsclf * partial(5);
    probna = 0.0;
    mgpro = 1;
    mgalp = 0;
    wpout = probnp * c.wate;
  } else if (lbor10) {
    lnab10 = true;
    probnp = 0.0;
    probna = trsclf * partial(6);
    mgpro = 0;
    mgalp = 1;
    waout = probna * c.wate;
    l1sli7 = zqrndm() < pr1li7;
    qna10b = 0.00278949;
    pr1li7 *= probna;
  } else {
    mgpro = mgalp = 0;
    probnp = probna = 0.0;
  }
  mgneu = 0;
}

// Integer numbers of products around the library means.
void GroupCollision::standard() {
  LowCollision& c = *c_;
  if (lxenon) pgen = 1.0 - pnab;
  if (pgen > kSmall) {
    xig = zqrndm();
    xig_drawn = true;
    wgout = c.wate;
    double amggam = pgen, xi = xig;
    if (lcd113 || lxenon) {
      // The cascade belongs to the absorptions only.
      if (xi < pnab) {
        amggam = 0.0;
      } else {
        amggam = pgen / (1.0 - pnab);
        xi = (xi - pnab) / (1.0 - pnab);
      }
    }
    mggam = static_cast<int>(amggam);
    if (xi < amggam - mggam) ++mggam;
  } else {
    mggam = 0;
  }
  if (lfssnb) {
    mgfis = sampled_count(fgen);
    profis = trsclf * partial(3);
    wfout = c.wate;
    c.wfiss = c.wate * profis;
    c.lfsslw = true;
  } else {
    profis = wfout = 0.0;
    mgfis = 0;
  }
  if (lnpnit) {
    probnp = trsclf * partial(5);
    pronel = std::max(pronel - probnp, 0.0);
    probel = std::max(probel, 1.0 - probnp - pronel);
    probna = 0.0;
    mgpro = sampled_count(probnp);
    lnpn14 = mgpro > 0;
    wpout = c.wate;
    mgalp = 0;
  } else if (lbor10) {
    probnp = 0.0;
    probna = trsclf * partial(6);
    pronel = std::max(trsclf * partial(4), pronel - probna);
    probel = std::max(probel, 1.0 - probna - pronel);
    const double xia = zqrndm();
    mgalp = static_cast<int>(probna);
    const double fraction = probna - mgalp;
    l1sli7 = false;
    if (xia < fraction) {
      ++mgalp;
      l1sli7 = xia / fraction < pr1li7;
    }
    lnab10 = mgalp > 0;
    waout = c.wate;
    qna10b = 0.00278949;
    pr1li7 *= probna;
  } else {
    mgpro = mgalp = 0;
    probnp = probna = 0.0;
  }
}

// The residual nuclei of the biased and standard modes, with the
// roulette of rare residuals when the run follows radioactive decay.
void GroupCollision::residual_weights() {
  LowCollision& c = *c_;
  if (c.lrsncs) {
    if (c.lfsslw) pronel = std::max(pronel, profis);
    // The library shares its residual nuclei among all the non-elastic
    // collisions, the (n,p) of nitrogen and the (n,alpha) of boron-10
    // included; the clean-up drops the nuclei that those reactions make
    // explicitly. The residual of such a medium therefore carries the whole
    // non-elastic probability: with only what the standard mode leaves of
    // it (the captures), the capture nuclei would come out short by the
    // captures' share of the absorptions.
    const double pnel = lnpnit || lbor10 ? pronel_lib : pronel;
    const double pnelnf = pnel - profis;
    c.wrsnc = std::max(pnelnf * c.wate, 0.0);
    if (RDCYCM.ldordc && pnel < 0.1) {
      const double h = pnel / 0.1;
      if (zqrndm() < h) {
        c.wrsnc = std::max(c.wrsnc / h, 0.0);
        c.wfiss = std::max(c.wfiss / h, 0.0);
      } else {
        c.lrsncs = false;
        c.wrsnc = c.wfiss = 0.0;
      }
    }
    if (c.lfsslw && c.lrsncs) {
      if (lnpnit) zqabrt("EVENEU", "LNPNIT && LFSSLW");
      if (lbor10) zqabrt("EVENEU", "LBOR10 && LFSSLW");
      if (zqrndm() * pronel < profis) {
        c.wrsnc = 0.0;
        c.wfiss = ratio(pronel * c.wfiss, profis);
        residual(true);
      } else {
        c.wfiss = 0.0;
        c.wrsnc = ratio(pronel * c.wrsnc, pnelnf);
        residual(false);
      }
    } else if (c.lrsncs) {
      residual(false);
    }
  }
  c.lfsslw = c.lfsslw && c.wfiss >= 1e-30;
}

// The residual nucleus: the fission fragments after a fission, else the
// library's residual nuclei without those the explicit reactions make.
void GroupCollision::residual(bool after_fission) {
  LowCollision& c = *c_;
  if (after_fission) {
    lnfrnc(c.ig, c.ekneu, c.imed, iztrgt, iatrgt, c.lrsncs);
    return;
  }
  lnrsnc(c.ig, c.imed, c.lrsncs);
  light_target_cleanup();
}

}  // namespace zqora
