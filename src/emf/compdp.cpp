// Compton scattering of the top photon of the shower stack on an electron
// bound in an atom of the medium: the atom and its isotope, the shell and
// the electron's momentum from the shell's Compton profile, Klein-Nishina
// scattering in the electron's rest frame, the binding test, the vacancy's
// relaxation and the recoil of the atom.
#include <cmath>

#include "emf/emfint.h"
#include "emf/emfset.h"
#include "emf/emfprod.h"
#include "emf/kleinnishina.h"
#include "nuclear/nuclear.h"
#include "records/cmdpcm.h"
#include "records/emfcmp.h"
#include "records/emfstk.h"
#include "records/emfswt.h"
#include "records/fluoxr.h"
#include "records/isotop.h"
#include "records/resnuc.h"
#include "records/zqxmat.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/numerics.h"
#include "runtime/random.h"
#include "runtime/variates.h"

namespace zqora {

namespace {

constexpr double kAlpha = 0.00729735307917286;  // atomic unit of momentum in m_e c

using Four = double[4];

Vec3 space(const Four& a) { return {a[0], a[1], a[2]}; }

// a / a4, brought back to unit length without a message.
Vec3 unit_direction(const Four& a, double norm) {
  Vec3 d{a[0] / norm, a[1] / norm, a[2] / norm};
  emf_unit_length(d, "");
  return d;
}

// The boosts between the laboratory and the rest frame of the electron of
// momentum p (m_e c): lrnitr with the electron's own four-momentum goes into
// its rest frame, with the reversed momentum back out.
struct Boost {
  Four lab, back;
  explicit Boost(const double* p) {
    const double e = std::sqrt(1.0 + p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
    for (int i = 0; i < 3; ++i) {
      lab[i] = p[i];
      back[i] = -p[i];
    }
    lab[3] = back[3] = e;
  }
  void to_rest(const Four& a, Four& out) const { lrnitr(lab, a, out); }
  void to_lab(const Four& a, Four& out) const { lrnitr(back, a, out); }
};

// The photon's polarisation e (laboratory) in the electron's rest frame,
// transverse to the rest-frame direction ur; nnorm its length before
// normalisation.
Vec3 polarisation_to_rest(const Boost& b, const Vec3& e, const Four& krest, const Vec3& ur, double& nnorm) {
  const Four pl{e.x, e.y, e.z, 0.0};
  Four e4;
  b.to_rest(pl, e4);
  for (int i = 0; i < 3; ++i) e4[i] -= krest[i] * e4[3] / krest[3];
  nnorm = std::sqrt(e4[0] * e4[0] + e4[1] * e4[1] + e4[2] * e4[2]);
  Vec3 er{e4[0] / nnorm, e4[1] / nnorm, e4[2] / nnorm};
  emf_unit_length(er, "");
  const double t = dot(er, ur);
  if (std::abs(t) > 2e-15) {
    er = {er.x - t * ur.x, er.y - t * ur.y, er.z - t * ur.z};
    const double a = std::sqrt(dot(er, er));
    er = {er.x / a, er.y / a, er.z / a};
  }
  return er;
}

// The scattered photon's rest-frame polarisation er (of length nnorm) back in
// the laboratory, transverse to its laboratory direction d.
Vec3 polarisation_to_lab(const Boost& b, const Vec3& er, double nnorm, const Four& klab, const Vec3& d) {
  const Four pr{nnorm * er.x, nnorm * er.y, nnorm * er.z, 0.0};
  Four e4;
  b.to_lab(pr, e4);
  for (int i = 0; i < 3; ++i) e4[i] -= klab[i] * e4[3] / klab[3];
  Vec3 e = space(e4);
  const double t = dot(e, e) - 1.0;
  if (std::abs(t) > 2e-15) {
    const double f = emf_unit_factor(t);
    e = {e.x * f, e.y * f, e.z * f};
  }
  emf_perpendicular(d, e);
  return e;
}

// An entry that starts a new path.
void set_entry(int i, int charge, double e, double p, const Vec3& d) {
  compton_place(i, charge, e, p, d);
  EMFSTK.cmpemf[i] = 0.0;
}

// The relaxation products whose energies zqdeex left above the top entry:
// isotropic photons, then electrons, their momenta taken from the recoil.
void push_products(int nxray, int nauger, Vec3& recoil) {
  Emfstk& st = EMFSTK;
  const int top = st.npemf;
  const double m = EMFSWT.ameemf;
  for (int k = 1; k <= nxray + nauger; ++k) {
    const int i = top + k;
    emf_copy_parent(top, i);
    emf_unpolarise(i);
    st.cmpemf[i] = 0.0;
    const bool photon = k <= nxray;
    st.ichemf[i] = photon ? 0 : -1;
    st.pmemf[i] = photon ? st.etemf[i] : std::sqrt((st.etemf[i] + m) * (st.etemf[i] - m));
    double cphi, sphi;
    sample_azimuth(cphi, sphi);
    const double cth = 1.0 - 2.0 * zqrndm(), sth = std::sqrt((1.0 - cth) * (1.0 + cth));
    st.uemf[i] = sth * cphi;
    st.vemf[i] = sth * sphi;
    st.wemf[i] = cth;
    recoil = {recoil.x - st.pmemf[i] * st.uemf[i], recoil.y - st.pmemf[i] * st.vemf[i],
              recoil.z - st.pmemf[i] * st.wemf[i]};
  }
  st.npemf = top + nxray + nauger;
}

// The residual atom after a relaxation with products (recoil in the shower unit).
void residual_atom(const Vec3& recoil) {
  Resnuc& r = RESNUC;
  r.ibres = r.ibtar;
  r.icres = r.ichtar;
  r.amnres = r.amntar;
  r.ammres = r.ammtar;
  r.ptres = std::sqrt(dot(recoil, recoil));
  const double mm = EMFSWT.gv2emf * r.amntar;
  if (r.ptres < 0.001 * mm) {
    const double x = 0.5 * (r.ptres / mm) * (r.ptres / mm);
    r.ekres = mm * (1.0 - 0.5 * x) * x;
  } else {
    r.ekres = std::sqrt(r.ptres * r.ptres + mm * mm) - mm;
  }
}

}  // namespace

void slctti(int mmat) {
  Resnuc& r = RESNUC;
  const Isotop& t = ISOTOP;
  const int iz = static_cast<int>(std::lround(ZQXMAT.ztar[mmat]));
  r.ichtar = iz;
  int ia = ZQXMAT.mssnum[mmat];
  if (ia <= 0) {
    const int first = t.isondx(1, iz), last = t.isondx(2, iz);
    if (last < first || first < 1) zqabrt("SLLCTI", "1000 CONTINUE");
    double x = zqrndm();
    int pick = 0;
    for (int i = first; i <= last && pick == 0; ++i) {
      if (x < t.abuiso[i])
        pick = i;
      else
        x -= t.abuiso[i];
    }
    if (pick == 0) zqabrt("SLLCTI", "1000 CONTINUE");
    ia = t.isomnm[pick];
  }
  r.ibtar = ia;
  int izz0 = 0;
  r.amntar = 0.001 * exmsaz(ia, iz, true, izz0) + 0.9312389069362119 * ia;
  r.ammtar = amnama(r.amntar, ia, iz);
}

void cmpdop(int iz, double* pel, double& enshll, double& ekhole, int& isash) {
  const Cmdpcm& d = CMDPCM;
  if (!d.lcmdpr || !d.lcmfla) cmpdin(true, 11);
  const Fluoxr& f = FLUOXR;
  const int nshell = f.nflndx(1, iz) - f.nflndx(1, iz - 1);
  const double c = iz * zqrndm();
  double sum = 0.0;
  int ks = 1;
  for (; ks <= 32; ++ks) {
    sum += f.zelshl(ks, iz);
    if (sum > c) break;
  }
  if (ks > 32) zqabrt("CMPDOP", "500 CONTINUE");
  isash = f.ielshl(ks, iz);
  if (isash > nshell) zqabrt("CMPDOP", "ISASH>KNSHLL");
  const double q = f.ziedge[f.nflndx(3, iz - 1) + isash];
  enshll = f.ehydro * q * q / EMFSWT.ameemf;
  const double p = oepsmp(iz, d.ksh2nu(ks, iz), true) * kAlpha;
  double ux, uy, uz;
  raco(ux, uy, uz);
  pel[0] = p * ux;
  pel[1] = p * uy;
  pel[2] = p * uz;
  ekhole = p < 0.0005 ? 0.5 * p * p * (1.0 - 0.25 * p * p) : std::sqrt(1.0 + p * p) - 1.0;
}

void compdp(bool lfluor, double flpcut, double flecut, bool& lrejec, int mmat) {
  Emfstk& st = EMFSTK;
  Resnuc& res = RESNUC;
  const double m = EMFSWT.ameemf;
  res.ichbln = 1;
  const int npold = st.npemf, np = npold;
  const double e0 = st.etemf[np];
  const Vec3 u0{st.uemf[np], st.vemf[np], st.wemf[np]};
  lrejec = false;
  const Four klab0{e0 / m * u0.x, e0 / m * u0.y, e0 / m * u0.z, e0 / m};

  const int slot = compton_slot(mmat);
  const int iz = static_cast<int>(std::lround(EMFCMP.zetemf[slot]));
  slctti(EMFCMP.memfmt[slot]);
  double pel[3], enshll, ekhole;
  int isash;
  cmpdop(iz, pel, enshll, ekhole, isash);
  enshll *= m;
  ekhole *= m;
  const Boost boost(pel);

  // The photon in the electron's rest frame.
  Four krest;
  boost.to_rest(klab0, krest);
  ComptonScatter s;
  s.u0 = unit_direction(krest, krest[3]);
  s.e0 = m * krest[3];
  s.polarised = emf_polarised(np);
  const Vec3 pol0{st.upol[np], st.vpol[np], st.wpol[np]};
  double nnorm = 1.0;
  Vec3 er;
  if (s.polarised) er = polarisation_to_rest(boost, pol0, krest, s.u0, nnorm);

  compton_energy_angle(s, m);
  const double eh = s.e0 - s.e1 + m;
  if (eh <= m) zqabrt("COMPDP", "ESEHOL < 0");
  const double ph2 = (m + eh) * (eh - m), ph = std::sqrt(ph2);
  if (s.polarised)
    compton_turn_polarised(s, er, true);
  else
    compton_turn_unpolarised(s);
  const Vec3 ue = compton_electron_direction(s, eh, ph2);

  // Back to the laboratory; the electron must pay its binding.
  Four klab, elab;
  boost.to_lab(Four{s.e1 * s.u1.x, s.e1 * s.u1.y, s.e1 * s.u1.z, s.e1}, klab);
  boost.to_lab(Four{ph * ue.x, ph * ue.y, ph * ue.z, eh}, elab);
  const double ee = elab[3] - enshll - ekhole;
  if (ee <= m) {
    res.ichbln = 0;
    st.npemf = npold;
    lrejec = true;
    return;
  }
  const double eg = klab[3], pe = std::sqrt((m + ee) * (ee - m));
  if (eg > e0) {
    write_free(15, {" ESG > Eprim ", eg, e0});
    zqabrt("COMPDP", "ESG > EPRIM");
  }

  int nxray = 0, nauger = 0;
  if (lfluor) {
    EMFTRN.edep = 0.0;
    if (st.npemf >= MXEMST - 1) emf_stack_full("Compton ");
    zqdeex(iz, isash, flpcut, flecut, &st.etemf[st.npemf + 2], EMFTRN.edep, nxray, nauger,
           MXEMST - 1 - st.npemf);
    res.ichbln += nauger;
  } else {
    EMFTRN.edep = enshll;
  }
  st.lloemf[np] += 1;
  st.cmpemf[np] = 0.0;
  emf_stack_room("Compton ");
  const int nt = np + 1;
  emf_copy_parent(np, nt);

  const int ie = ee - m <= eg ? nt : np, ig = ie == nt ? np : nt;
  const Vec3 de = unit_direction(elab, std::sqrt(dot(space(elab), space(elab))));
  const Vec3 dg = unit_direction(klab, klab[3]);
  set_entry(ie, -1, ee, pe, de);
  emf_unpolarise(ie);
  set_entry(ig, 0, eg, eg, dg);
  const Vec3 pol = s.polarised ? polarisation_to_lab(boost, s.pol, nnorm, klab, dg) : pol0;
  st.upol[ig] = pol.x;
  st.vpol[ig] = pol.y;
  st.wpol[ig] = pol.z;
  st.npemf = nt;

  Vec3 recoil{e0 * u0.x - pe * de.x - eg * dg.x, e0 * u0.y - pe * de.y - eg * dg.y,
              e0 * u0.z - pe * de.z - eg * dg.z};
  if (nxray + nauger >= 1) push_products(nxray, nauger, recoil);
  res.pxres = recoil.x;
  res.pyres = recoil.y;
  res.pzres = recoil.z;
  if (nxray + nauger >= 1) residual_atom(recoil);
}

}  // namespace zqora
