// The outgoing neutron of a group collision: survival or absorption with
// the non-analogue absorption of LOW-BIAS, the outgoing group from the
// transfer row with the biased downscatter of LOW-DOWN, the energy of a
// neutron scattered into the thermal groups, the discrete scattering
// angles, the recoil proton of hydrogen, the further neutrons, and the
// closing momentum balance of the residual nucleus.
#include <algorithm>
#include <cmath>
#include <vector>

#include "lowneut/eveneu_state.h"
#include "records/fheavy.h"
#include "records/global.h"
#include "records/prvsdc.h"
#include "records/paprop.h"
#include "records/resnuc.h"
#include "records/thrscm.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/random.h"
#include "runtime/variates.h"

namespace zqora {

namespace {

constexpr int kMaxRow = 300;          // entries of a transfer row the biased row can hold
constexpr double kRowEnd = 0.999998;  // a cumulative probability this large ends a row
constexpr double kMaxBias = 20.0;     // largest bias factor of a downscatter entry

int region_table(std::int32_t bgn, int nreg) { return BLNKCM.nstor(static_cast<std::int64_t>(bgn) + nreg); }

// Kinetic energy of thermal group g in material imat (the group's energy
// moved to the material's temperature).
double thermal_energy(int g, int imat) {
  const Lowneu& l = LOWNEU;
  const int t = g - l.igrthn + 1;
  const double r = l.vllnth(t, imat) / l.vllnth(t, 0);
  return l.enlnth[t] * r * r;
}

// |t| = |u^2 + v^2 + w^2 - 1| above 2e-15: renormalised, and reported
// above 1e-11 with the words of the caller.
void normalise(double& u, double& v, double& w, const char* what, double a, double b) {
  const double t = u * u + v * v + w * w - 1.0;
  if (std::fabs(t) <= 2e-15) return;
  if (std::fabs(t) > 1e-11) write_free(15, {" EVENEU:", " TXYZ:", t + 1.0, what, a, b, " U,V,W", u, v, w});
  const double f = 1.0 - 0.5 * t + 0.375 * t * t;
  u *= f;
  v *= f;
  w *= f;
}

}  // namespace

// Whether the neutron survives, and its outgoing group; false when it is absorbed.
bool GroupCollision::survival() {
  LowCollision& c = *c_;
  const Lownpt& p = LOWNPT;
  igpr = c.ig;
  ekorig = c.ekneu;
  plorig = c.planeu;
  watold = c.wate;
  ndsk = BLNKCM.nstor(static_cast<std::int64_t>(p.jndwg[c.imed]) + c.ig);
  ndwsum = BLNKCM.nstor(static_cast<std::int64_t>(p.jsdwv[c.imed]) + c.ig);
  igsc = static_cast<std::int64_t>(p.jxffst[c.imed]) + p.jpdwpm[c.imed] + ndwsum;
  double ek = 0, ew = 0, da = 0;
  if (mode_ == Mode::analogue) {
    if (mgneu < 1) {
      c.wate = 0.0;
      lowres(igpr, c.nreg, 0, ek, ew, da);
      return false;
    }
    noutgo = mgneu;
    lowres(igpr, c.nreg, noutgo, ek, ew, da);
    if (lrdhyd) {
      if (!LOWNEU.lrecpr[med]) zqabrt("EVENEU", " LRDHYD && !LRECPR");
      tv() = c.tkniel = 0.0;
    }
  } else {
    const bool nonanalogue = igpr >= region_table(ADDRCM.kglbgn, c.nreg) && PRVSDC.lpvdne(1, c.iprodc);
    double pnabef = pnab;
    if (nonanalogue) pnabef = nonanalogue_absorption() ? pnab : std::min(BLNKCM.gmstor(LOWNEU.inabgn + c.nreg), 0.9999);
    if (pnabef <= 1.0) {
      // With the correlated hydrogen capture of the standard mode, the
      // gamma's random number decides; otherwise a fresh one.
      const bool correlated = lrdhyd && mode_ == Mode::standard && xig_drawn;
      const double r = correlated ? 1.0 - xig : zqrndm();
      if (r >= pnabef) {
        c.wate = 0.0;
        lowres(igpr, c.nreg, 0, ek, ew, da);
        return false;
      }
      noutgo = 1;
      lowres(igpr, c.nreg, noutgo, ek, ew, da);
      if (lrdhyd) tv() = 0.0;
      lrdhyd = false;
    } else {
      noutgo = static_cast<int>(pnab);
      if (zqrndm() < pnab - noutgo) ++noutgo;
      lowres(igpr, c.nreg, noutgo, ek, ew, da);
    }
  }
  // Room for the neutrons and the recoil proton of hydrogen.
  if (noutgo + GENSTK.np + (LOWNEU.lrecpr[med] ? 1 : 0) > MXP) {
    write_free(11, {" **** Eveneu: overflow of Genstk common", " during neutron generation !!! **** "});
    zqstop_error();
  }
  return true;
}

// The non-analogue absorption of the region: the reference weight, and
// true when the collision stays analogue (the weight is at or above it).
bool GroupCollision::nonanalogue_absorption() {
  LowCollision& c = *c_;
  const double pnabef = std::min(BLNKCM.gmstor(LOWNEU.inabgn + c.nreg), 0.9999);
  const double vs = pnab / pnabef;
  if (vs > 1.0) {
    double ref;
    if (c.weiref >= 2e15) {
      ref = pnab < 0.9995 ? (1.0 - pnabef) / (1.0 - pnab) : 1000.0;
      if (LOWNEU.limprn) ref = ref / LOWNEU.shpimp[igpr] * 10000.0 / region_table(ADDRCM.kinbgn, c.nreg);
    } else {
      ref = c.weiref / vs;
    }
    c.weiref = ref;
    if (watold >= ref) {
      if (mode_ == Mode::biased && lrdhyd) {
        tv() = std::max(trsclf * kerma_ - tvelsc * probel, 0.5 * pgen * 0.00222455 * 0.00222455 / 1.87561339);
        c.tkniel = tknisv - probel * tkelni;
        lrdhyd = false;
      }
      return true;
    }
  }
  c.wate = watold * vs;
  c.wratio *= vs;
  if (lrdhyd) {
    tv() = std::max(trsclf * kerma_ - tvelsc * probel, 0.5 * pgen * 0.00222455 * 0.00222455 / 1.87561339);
    c.tkniel = tknisv - probel * tkelni;
    lrdhyd = false;
  }
  return false;
}

// The entry of the transfer row taken by the neutron.
void GroupCollision::outgoing_group() {
  LowCollision& c = *c_;
  uold = c.u;
  vold = c.v;
  wold = c.w;
  biased_row = false;
  const int bias_group = region_table(ADDRCM.kgdbgn, c.nreg);
  if (bias_group > 0 && igthrm < 1 && PRVSDC.lpvdne(1, c.iprodc)) {
    if (sg(igsc + LOWNPT.nupsc + 1) >= 1.0) {
      igdw = LOWNPT.nupsc + 1;
    } else {
      build_biased_row(bias_group);
      double h = 1.0;
      igdw = biased_entry(h);
      c.wratio *= h;
      c.wate *= h;
    }
  } else {
    igdw = unbiased_entry();
  }
  c.ig = igdw + igpr - LOWNPT.nupsc - 1;
}

// The cumulative row with the bias factors of LOW-DOWN: unbiased up to the
// region's bias group, then each entry favoured by the region's factor
// over the one before, up to 20.
void GroupCollision::build_biased_row(int bias_group) {
  const LowCollision& c = *c_;
  if (ndsk > kMaxRow) zqabrt("EVENEU", "IIDW-NDSK");
  biased_row = true;
  accump[0] = 0.0;
  fdwbia[0] = 1.0;
  const int idsk = std::max(0, std::min(ndsk, LOWNPT.nupsc + bias_group - igpr + 1));
  for (int d = 1; d <= idsk; ++d) {
    fdwbia[d] = 1.0;
    accump[d] = accump[d - 1] + sg(igsc + d);
    if (accump[d] >= kRowEnd) {
      ndskmx = d;
      return;
    }
  }
  const double f = BLNKCM.gmstor(LOWNEU.idwbgn + c.nreg);
  double a = accump[idsk];
  ndskmx = ndsk;
  for (int d = idsk + 1; d <= ndsk; ++d) {
    const double pd = sg(igsc + d);
    a += pd;
    fdwbia[d] = std::min(f * fdwbia[d - 1], kMaxBias);
    accump[d] = accump[d - 1] + pd * fdwbia[d];
    if (a >= kRowEnd) {
      ndskmx = d;
      return;
    }
  }
}

// An entry of the biased row and the weight factor of its choice.
int GroupCollision::biased_entry(double& weight_factor) {
  const double r = zqrndm() * accump[ndskmx];
  int d = 0;
  for (int k = 1; k <= ndskmx; ++k)
    if (accump[k] > r) {
      d = k;
      break;
    }
  if (d == 0) {
    d = ndskmx;
    FItems items{" *** Eveneu: no bias. downsc. group", " selected, rndown, accump, igpr ***", r};
    for (int k = 0; k <= kMaxRow; ++k) items.emplace_back(accump[k]);
    items.emplace_back(igpr);
    for (int u : {11, 15}) write_free(u, items);
  }
  weight_factor = accump[ndskmx] / fdwbia[d];
  return d;
}

// An entry of the row, by a single-precision running sum (an entry of zero
// probability is never taken).
int GroupCollision::unbiased_entry() {
  const float xi = static_cast<float>(zqrndm());
  float sum = 0.0f;
  for (int d = 1; d <= ndsk; ++d) {
    const float p = BLNKCM.siggtt(igsc + d);
    sum += p;
    if (sum >= xi && p > 0.0f) return d;
  }
  for (int u : {11, 15})
    write_free(u, {" *** Eveneu: no downsc. group selected", ", cusngl, rsngl, igpr ***", sum, xi, igpr});
  return ndsk;
}

// A neutron scattered from above into the thermal groups takes an
// energy uniform in its group.
void GroupCollision::outgoing_energy() {
  LowCollision& c = *c_;
  if (igthrm < 1 && c.ig - LOWNEU.igrthn + 1 > 0) {
    const double lo = edge(c.ig + 1), hi = edge(c.ig);
    c.ekneu = lo + zqrndm() * (hi - lo);
    c.planeu = std::sqrt(c.ekneu * (2.0 * PAPROP.am[8] + c.ekneu));
    c.lcnene = true;
  }
  c.wninou += c.wate;
}

// The direction frame of the incident direction.
void GroupCollision::frame_of_old_direction() {
  const double s2 = vold * vold + wold * wold;
  if (s2 < 2.5e-31) {
    cosphi = 1.0;
    sinphi = 0.0;
    stheta = 0.0;
  } else {
    stheta = std::sqrt(s2);
    cosphi = vold / stheta;
    sinphi = wold / stheta;
  }
}

// The incident direction turned by the polar cosine cospsi_in at the
// azimuth (sineta, coseta).
void GroupCollision::rotate(double cospsi_in, double& uu, double& vv, double& ww) const {
  const double sp = std::sqrt((1.0 - cospsi_in) * (1.0 + cospsi_in));
  uu = cospsi_in * uold - coseta * sp * stheta;
  vv = cospsi_in * vold + sp * coseta * uold * cosphi - sp * sinphi * sineta;
  ww = cospsi_in * wold + sp * coseta * uold * sinphi + sp * cosphi * sineta;
}

// The discrete cosine of transfer entry `entry` (the first angle when the
// cumulative probabilities stay below the random number).
double GroupCollision::discrete_cosine(int entry, int igout) {
  const Lownpt& p = LOWNPT;
  const int imed = c_->imed;
  const std::int64_t j0 = static_cast<std::int64_t>(entry + ndwsum - 1) * p.nansct;
  const std::int64_t pr = static_cast<std::int64_t>(p.jxffst[imed]) + p.jangpr[imed] + j0;
  const std::int64_t co = static_cast<std::int64_t>(p.jxffst[imed]) + p.janmtx[imed] + j0;
  const float xi = static_cast<float>(zqrndm());
  for (int a = 1; a <= p.nansct; ++a)
    if (BLNKCM.siggtt(pr + a) >= xi) return sg(co + a);
  for (int u : {11, 15})
    write_fmt(u, "(1X,'Incident group: ',I4,'  Outcoming group: ',I4,' Nansct: ',I4,' Fin. prob: ',F10.7,'  Rndm: ',F10.7)",
              {igpr, igout, p.nansct, sg(pr + p.nansct), static_cast<double>(xi)});
  return sg(co + 1);
}

// The neutron's scattering angle.
void GroupCollision::scattering_angle() {
  LowCollision& c = *c_;
  const Lownpt& p = LOWNPT;
  bool discrete = p.nansct > 0;
  if (discrete) {
    const std::int64_t j0 = static_cast<std::int64_t>(igdw + ndwsum - 1) * p.nansct;
    discrete = sg(static_cast<std::int64_t>(p.jxffst[c.imed]) + p.jangpr[c.imed] + j0 + 1) >= 0.0;
    if (!discrete && noutgo == 1 && LOWNEU.lrecpr[med]) {
      // Elastic scattering on hydrogen without angles: the cosine of the
      // neutron is the root of a uniform (c + 1)/2.
      const double cc = 2.0 * zqrndm() - 1.0;
      cospsi = std::sqrt((cc + 1.0) * 0.5);
      discrete = true;
    } else if (discrete) {
      cospsi = discrete_cosine(igdw, igdw + igpr - 1);
    }
  }
  if (discrete) {
    sinpsi = std::sqrt((1.0 - cospsi) * (1.0 + cospsi));
    sfecfe(sineta, coseta);
    frame_of_old_direction();
    rotate(cospsi, c.u, c.v, c.w);
  } else {
    raco(c.u, c.v, c.w);
    if (noutgo > 1) frame_of_old_direction();
  }
  normalise(c.u, c.v, c.w, " IGOLD, IG:", igpr, c.ig);
}

// The proton of a scattering on hydrogen.
void GroupCollision::recoil_proton() {
  LowCollision& c = *c_;
  if (!LOWNEU.lrecpr[med]) return;
  Resnuc& r = RESNUC;
  if (noutgo != 1) {
    r.ichbln = 0;
    return;
  }
  const Lowneu& l = LOWNEU;
  double ekepro;
  if (c.ig == igpr && c.ig < l.nmgp) {
    ekepro = std::min(sinpsi * sinpsi * ekorig, edge(c.ig) - edge(c.ig + 1));
  } else {
    double eg;
    if (c.lcnene) eg = c.ekneu;
    else if (c.ig - l.igrthn + 1 <= 0) eg = BLNKCM.gmstor(l.isenav + c.ig);
    else eg = thermal_energy(c.ig, c.imat);
    ekepro = ekorig - eg;
  }
  ekepro = std::max(ekepro, 0.0);
  if (ekepro <= THRSCM.ethrij[1] / 5.0 / 10.0) {
    // Too soft to be followed: the proton's energy stays here. The
    // scattering leaves the target proton as it was, only moved: no
    // residual nucleus is made.
    tv() += ekepro;
    return;
  }
  Genstk& g = GENSTK;
  const int n = ++g.np;
  g.kpart[n] = 1;
  g.wei[n] = c.wate;
  g.tki[n] = ekepro;
  g.plr[n] = std::sqrt(ekepro * (ekepro + 2.0 * PAPROP.am[1]));
  double cs = g.plr[n] * 0.999311508780366 / plorig;
  if (std::fabs(cs) >= 1.0) {
    if (c.ig < igpr) cs = 2.0 * zqrndm() - 1.0;
    cs = cs >= 0.0 ? 0.999999999999999 : -0.999999999999999;
  }
  // Opposite to the neutron in azimuth.
  sineta = -sineta;
  coseta = -coseta;
  rotate(cs, g.cxr[n], g.cyr[n], g.czr[n]);
  normalise(g.cxr[n], g.cyr[n], g.czr[n], " UDTULD, IG:", 2.0 * (uold * c.u + vold * c.v + wold * c.w), c.ig);
  c.igsec[n] = 0;
  g.cxrpol[n] = -2.0;
  g.cyrpol[n] = g.czrpol[n] = 0.0;
  g.agesec[n] = 0.0;
  r.ichbln -= 1;
}

// The neutrons beyond the first.
void GroupCollision::extra_neutrons() {
  LowCollision& c = *c_;
  const Lowneu& l = LOWNEU;
  const Lownpt& p = LOWNPT;
  Genstk& g = GENSTK;
  for (int k = 2; k <= noutgo; ++k) {
    double w = watold;
    int d;
    if (biased_row) {
      double h = 1.0;
      d = biased_entry(h);
      w = watold * h;
    } else {
      d = unbiased_entry();
    }
    const int igout = d + igpr - p.nupsc - 1;
    const int n = ++g.np;
    g.kpart[n] = 8;
    g.wei[n] = w;
    c.igsec[n] = igout;
    const bool thermal_out = igout - l.igrthn + 1 > 0;
    if (igthrm < 1 && thermal_out) {
      const double lo = edge(igout + 1), hi = edge(igout);
      g.tki[n] = lo + zqrndm() * (hi - lo);
      g.plr[n] = std::sqrt(g.tki[n] * (2.0 * PAPROP.am[8] + g.tki[n]));
    } else if (!thermal_out) {
      g.tki[n] = BLNKCM.gmstor(l.isenav + igout);
      g.plr[n] = BLNKCM.gmstor(l.ispnav + igout);
    } else {
      g.tki[n] = thermal_energy(igout, c.imat);
      g.plr[n] = std::sqrt(g.tki[n] * (2.0 * PAPROP.am[8] + g.tki[n]));
    }
    c.wninou += w;
    const std::int64_t j0 = static_cast<std::int64_t>(d + ndwsum - 1) * p.nansct;
    const bool discrete =
        p.nansct >= 1 && sg(static_cast<std::int64_t>(p.jxffst[c.imed]) + p.jangpr[c.imed] + j0 + 1) >= 0.0;
    if (!discrete) {
      raco(g.cxr[n], g.cyr[n], g.czr[n]);
    } else {
      const double cs = discrete_cosine(d, igout);
      sfecfe(sineta, coseta);
      rotate(cs, g.cxr[n], g.cyr[n], g.czr[n]);
      normalise(g.cxr[n], g.cyr[n], g.czr[n], " IGOLD, IG:", igpr, igout);
    }
    g.cxrpol[n] = -2.0;
    g.cyrpol[n] = g.czrpol[n] = 0.0;
    g.agesec[n] = 0.0;
  }
}

// What the secondaries and the neutron do not carry away is the
// residual's momentum.
void GroupCollision::closing_balance() {
  LowCollision& c = *c_;
  Resnuc& r = RESNUC;
  const Genstk& g = GENSTK;
  const Fheavy& f = FHEAVY;
  const double inv = watold > 0.0 ? 1.0 / watold : 0.0;
  for (int k = 1; k <= g.np; ++k) {
    const double q = g.wei[k] * g.plr[k] * inv;
    r.pxres -= g.cxr[k] * q;
    r.pyres -= g.cyr[k] * q;
    r.pzres -= g.czr[k] * q;
  }
  for (int k = 1; k <= f.npheav; ++k) {
    const double q = f.wheavy[k] * f.pheavy[k] * inv;
    r.pxres -= f.cxheav[k] * q;
    r.pyres -= f.cyheav[k] * q;
    r.pzres -= f.czheav[k] * q;
  }
  if (c.wate > 1e-30) {
    if (!c.lcnene) {
      if (c.ig - LOWNEU.igrthn + 1 > 0) {
        c.ekneu = thermal_energy(c.ig, c.imat);
        c.planeu = std::sqrt(c.ekneu * (2.0 * PAPROP.am[8] + c.ekneu));
      } else {
        c.ekneu = BLNKCM.gmstor(LOWNEU.isenav + c.ig);
        c.planeu = BLNKCM.gmstor(LOWNEU.ispnav + c.ig);
      }
    }
    const double q = c.wate * c.planeu * inv;
    r.pxres -= c.u * q;
    r.pyres -= c.v * q;
    r.pzres -= c.w * q;
  } else {
    c.ig = -1;
    c.ekneu = c.planeu = 0.0;
    c.lcnene = false;
  }
  r.ptres = std::sqrt(r.pxres * r.pxres + r.pyres * r.pyres + r.pzres * r.pzres);
  c.wcinou = watold * r.ichbln;
  c.tkrnie = c.tkedpa = c.tkniel;
}

}  // namespace zqora
