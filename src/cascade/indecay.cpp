// The break-up of a system decaying inside the nucleus: masses of the
// products, N-body phase space in the rest frame, the record in NDNICM
// and the further decay of products without a transport code.
#include "cascade/indecay.h"

#include <algorithm>
#include <cmath>

#include "decay/generator_decay.h"
#include "deexcite/explod.h"
#include "events/chain_checks.h"
#include "events/hnmodels.h"
#include "records/finpar.h"
#include "records/ndnicm.h"
#include "records/part.h"
#include "records/resnuc.h"
#include "cascade/cascade.h"
#include "cascade/placement.h"
#include "cascade/rhohar.h"
#include "records/currpt.h"
#include "records/nucge.h"
#include "records/nucgeo.h"
#include "records/parnuc.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"

namespace zqora {

// Breaks up a decaying system and enters its products into the cascade. decay_at_rest fills
// DecayProducts in the rest frame and passes the list through dcyhlp, by way of the shared FINPAR,
// when a product has no transport code. decay_boost and decay_products_into_parnuc then carry the
// list into PARNUC, gathering sums in DecayEntry. decay_potential_share needs those sums and the
// filled slots, so it comes last.
void dcyhlp(int& npexpl, int* idexpl, double* amexpl, double* etexpl, double* pxexpl, double* pyexpl, double* pzexpl,
            int numu, int mxexpl) {
  Finpar& f = FINPAR;
  const Part& p = PART;
  for (int i = 1; i <= npexpl; ++i) {
    const int k = idexpl[i - 1];
    f.pxf[i] = pxexpl[i - 1], f.pyf[i] = pyexpl[i - 1], f.pzf[i] = pzexpl[i - 1];
    f.hef[i] = etexpl[i - 1];
    f.amf[i] = amexpl[i - 1];
    f.ichf[i] = p.ich[k];
    f.ibarf[i] = p.ibar[k];
    f.nref[i] = k;
    CHFNPR.anf[i] = CHPART.aname[k];
  }
  decay(npexpl, numu);
  const int n = std::min(npexpl, mxexpl);
  for (int i = 1; i <= n; ++i) {
    pxexpl[i - 1] = f.pxf[i], pyexpl[i - 1] = f.pyf[i], pzexpl[i - 1] = f.pzf[i];
    etexpl[i - 1] = f.hef[i];
    amexpl[i - 1] = f.amf[i];
    idexpl[i - 1] = f.nref[i];
  }
}

void decay_at_rest(double umo, DecayProducts& d) {
  const Ndnicm& nd = NDNICM;
  d.npexpl = nd.ncdcsc;
  // Larger than any place, so std::min below keeps the first one found, and decay_potential_share
  // can tell that there was none.
  d.n1strs = 10000;
  d.lrsnnc = false;
  // Checked before the loop, because the arrays of d end at place 11.
  if (d.npexpl > kMaxDecayProducts) zqabrt("NUCDCY", "MORE THAN 10 PRODUCTS");
  for (int k = 1; k <= d.npexpl; ++k) {
    d.idexpl[k] = nd.kncdcs[k];
    d.amexpl[k] = ampart(nd.kncdcs[k], 3);
    if (PART.kptoip[d.idexpl[k]] < 1) {
      d.lrsnnc = true;
      d.n1strs = std::min(d.n1strs, k);
    }
  }
  explod(d.npexpl, &d.amexpl[1], umo, &d.etexpl[1], &d.pxexpl[1], &d.pyexpl[1], &d.pzexpl[1]);
  Ndnicm& w = NDNICM;
  const Resnuc& r = RESNUC;
  w.etndni[0] = umo;
  w.pxndni[0] = r.pxres, w.pyndni[0] = r.pyres, w.pzndni[0] = r.pzres;
  // Copied before dcyhlp overwrites d, so NDNICM keeps the products of the first break-up.
  for (int k = 1; k <= d.npexpl; ++k) {
    w.etndni[k] = d.etexpl[k], w.amndni[k] = d.amexpl[k];
    w.pxndni[k] = d.pxexpl[k], w.pyndni[k] = d.pyexpl[k], w.pzndni[k] = d.pzexpl[k];
  }
  d.nres = d.npexpl;
  if (!d.lrsnnc) return;
  // The limit passed is 11, one above the allowed count: an overrun still fits the arrays, and the
  // returned npexpl, which is not cut, triggers the abort below.
  dcyhlp(d.npexpl, &d.idexpl[1], &d.amexpl[1], &d.etexpl[1], &d.pxexpl[1], &d.pyexpl[1], &d.pzexpl[1], 2,
         kMaxDecayProducts + 1);
  if (d.npexpl > kMaxDecayProducts) zqabrt("NUCDCY", "MORE THAN 10 PRODUCTS");
}

DecayBoost decay_boost(double umo) {
  const Resnuc& r = RESNUC;
  // Gamma is E/m and eta is p/m, so umo must not be zero. For umo 1.2, eres 1.5 and momentum 0.9
  // they are 1.25 and 0.75, and 1.25² - 0.75² = 1.
  return {umo, r.eres / umo, r.pxres / umo, r.pyres / umo, r.pzres / umo, r.ptres / umo};
}

namespace {

// The family count of product place i and its kinetic energy in the running
// sum (leptons and photons carry the sum on).
void count_product(int i, int kp, double eke, bool paired, DecayEntry& e) {
  const ProductFamily f = product_family(kp, "NUCDCY");
  e.ekesum[i] = e.ekesum[i - 1] + (f == ProductFamily::Lepton ? 0.0 : eke);
  switch (f) {
    case ProductFamily::Lepton: ++e.ileppr; break;
    case ProductFamily::Nucleon:
      ++e.inclpr;
      // Integer division picks the nucleon index: code 1 gives 1, code 8 gives 2.
      e.bndsum += NUCGEO.bnenrg(kp / 8 + 1, CURRPT.iptcur);
      break;
    case ProductFamily::Antinucleon: zqstop("NUCDCY_IANCPR", 1);
    case ProductFamily::Pion: ++e.ipiopr; break;
    case ProductFamily::Kaon: ++e.ikaopr; break;
    case ProductFamily::Antikaon:
      ++e.ikbapr;
      // An antikaon is tolerated only when the K0 pairing made it.
      if (!paired) e.lrshnc = true;
      break;
    case ProductFamily::Hyperon:
      ++e.ihyppr;
      e.lrshnc = true;
      break;
    default:
      ++e.iahypr;
      e.lrshnc = true;
      break;
  }
}

}  // namespace

bool decay_products_into_parnuc(const DecayProducts& d, const DecayBoost& b, int krflin, int isfprd, DecayEntry& e) {
  const int kprin = NUCGE3.kprin, knuc = NUCGEO.knucij(1, CURRPT.iptcur);
  // The balances start from projectile plus first hit nucleon and each product is taken off, so
  // zero at the end means charge and baryon number are conserved.
  e.iccu = PART.ich[kprin] + PART.ich[knuc];
  e.ibbu = PART.ibar[kprin] + PART.ibar[knuc];
  e.ekesum[0] = 0.0;
  // Local to the call, so the pairing starts afresh with each decay.
  NeutralKaonPairing k0;
  Parnuc& p = PARNUC;
  for (int i = 1; i <= d.npexpl; ++i) {
    int kp = d.idexpl[i];
    bool paired = false;
    if (PART.iptype[PART.kptoip[kp]] == -4) {
      kp = k0.next();
      paired = kp == 25;
    }
    e.paired[i] = paired;
    e.amoutg += d.amexpl[i];
    e.iccu -= PART.ich[kp];
    e.ibbu -= PART.ibar[kp];
    e.issu -= valence_strangeness(PART.kptoip[kp]);
    const double etapcm = b.etax * d.pxexpl[i] + b.etay * d.pyexpl[i] + b.etaz * d.pzexpl[i];
    // With gamma 1.25 and eta 0.75 along z, a product at rest with energy 1 has etapcm 0 and
    // phelpp 1, and leaves with energy 1.25 and pz 0.75.
    const double phelpp = d.etexpl[i] + etapcm / (b.gamcms + 1.0);
    // Uses the rest-frame energy: a product with twice its mass in energy gets half of tfrdcy.
    e.taucms[i] = d.amexpl[i] * p.tfrdcy / d.etexpl[i];
    const int k = parnuc_slot();
    // Products placed before this point keep their slots and stay counted in e; nothing is undone
    // here.
    if (k == 0) return false;
    p.kpnucl[k] = kp;
    p.krsnce[k] = 0;
    p.kionpr[k] = 0;
    p.krfnuc[k] = krflin + 1;
    p.ennuc[k] = etapcm + b.gamcms * d.etexpl[i];
    p.pxnucl[k] = d.pxexpl[i] + b.etax * phelpp;
    p.pynucl[k] = d.pyexpl[i] + b.etay * phelpp;
    p.pznucl[k] = d.pzexpl[i] + b.etaz * phelpp;
    e.vcousc[i] = -PART.ich[kp] * vcoutb(isfprd);
    count_product(i, kp, p.ennuc[k] - d.amexpl[i], paired, e);
  }
  return true;
}

void decay_forbidden_stop(const DecayEntry& e) {
  for (int unit : {11, 15})
    write_free(unit, {" $$$ NUCDCY_RES:IAHYPR,IHYPPR,IKBAPR,IKAOPR,ILEPPR", e.iahypr, e.ihyppr, e.ikbapr, e.ikaopr,
                      e.ileppr});
  zqstop("STOP:NUCDCY-LRSHNC", 1);
}

void decay_potential_share(const DecayProducts& d, int npncld, DecayEntry& e) {
  Nucge2& g = NUCGE2;
  // Adds to potinc in place, so a second call for the same decay would count the binding energy
  // twice.
  g.potinc += e.bndsum;
  const int n = d.npexpl;
  e.llppot = e.ekesum[n] <= 1e-30;
  if (e.llppot) {
    const Parnuc& p = PARNUC;
    // Relies on the products lying in consecutive slots from npncld + 1, in the order of d.
    auto eke = [&](int i) { return p.ennuc[npncld + i] - d.amexpl[i]; };
    // With n = 4, nres = 3 and n1strs = 2, places 2 and 3 add their kinetic energy and place 4
    // carries the sum on. Without a secondary decay npexp0 is n + 1 and the loop is empty.
    const int npexp0 = std::min(n + 1, d.n1strs), npexp1 = npexp0 + (n - d.nres);
    for (int i = npexp0; i <= n; ++i) e.ekesum[i] = e.ekesum[i - 1] + (i <= npexp1 ? eke(i) : 0.0);
    // Still no kinetic energy: the sum is rebuilt over the whole list, whatever the family.
    if (e.ekesum[n] < 1e-30)
      for (int i = 1; i <= n; ++i) e.ekesum[i] = e.ekesum[i - 1] + eke(i);
  }
  // A potinc of 0.05 over a sum of 0.2 gives 0.25; a zero sum gives no share instead of a division
  // by zero.
  e.potfac = e.ekesum[n] > 0.0 ? g.potinc / e.ekesum[n] : 0.0;
}

}  // namespace zqora
