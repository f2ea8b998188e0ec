// Start-up reset of the electromagnetic records: every field the shower
// engine reads before the set-up at START gets its start value here.
#include <cmath>

#include "emf/emfloss.h"
#include "emf/emfset.h"
#include "records/atffac.h"
#include "records/emfbcm.h"
#include "records/emfbrm.h"
#include "records/emfcmp.h"
#include "records/emfmat.h"
#include "records/emfrgn.h"
#include "records/emfstk.h"
#include "records/emfswt.h"
#include "records/fluoxr.h"
#include "records/isotop.h"

namespace zqora {

namespace {

void reset_stack() {
  Emfstk& s = EMFSTK;
  for (int n = 1; n <= MXEMST; ++n) {
    s.lloemf[n] = s.louemf[n] = s.nhpemf[n] = s.irlatt[n] = 0;
    s.cmpemf[n] = s.rdlyem[n] = s.dchemf[n] = 0.0;
    s.upol[n] = -2.0;
    s.lrdemf[n] = s.lchemf[n] = false;
    for (int k = 1; k <= MKEMSP; ++k) {
      s.espark(k, n) = 0.0;
      s.iespak(k, n) = 0;
    }
  }
  s.npemf = 0;
}

void reset_regions() {
  // A limit too large to be reached, converted with emf2gv like the energies it stands beside; a
  // factor of 0.001, for instance, makes it 1e27. The factor must already be set, because a zero
  // here would turn both limits into zero.
  const double never = 1.0e30 * EMFSWT.emf2gv;
  for (int r = 1; r <= MXXRGN; ++r) {
    EMFRGN.elethr[r] = EMFRGN.phothr[r] = 0.0;
    EMFRGN.medemf(r, 1) = EMFRGN.medemf(r, 2) = 0;
    EMFRGN.iraylr[r] = 0;
    EMFBCM.lpbemf[r] = 0;
    EMFBCM.pthlpb[r] = EMFBCM.ethlpb[r] = never;
  }
}

// Screening, radiation logarithm and Coulomb correction of every element,
// the nuclear and atomic-electron screening parameters of pair production,
// and the fit coefficients of the incoherent scattering function (squared
// and halved once).
void reset_elements() {
  atffac_screening_startup();
  constexpr double kA[4] = {122.8, 90.8, 100.0, 106.0};
  constexpr double kB[4] = {282.4, 265.8, 418.6, 571.4};
  const double ame = EMFSWT.ameemf;
  const double sqrt_e = std::exp(0.5);
  Atffac& f = ATFFAC;
  for (int iz = 1; iz <= 100; ++iz) {
    // Transforms the coefficients in place, so it may run once only: a second pass would turn a 3
    // that had become 9 into 81 and halve the other two again. Entries at or below 5e-16 are left
    // as they are.
    if (!f.lsqzfd && f.asqzft[iz] > 5e-16) {
      f.asqzft[iz] *= f.asqzft[iz];
      f.csqzft[iz] *= f.csqzft[iz];
      f.bsqzft[iz] *= 0.5;
      f.dsqzft[iz] *= 0.5;
    }
    const double z3 = std::cbrt(static_cast<double>(iz));
    const double a = iz <= 4 ? kA[iz - 1] : 111.7;
    const double b = iz <= 4 ? kB[iz - 1] : 724.2;
    f.aagelz[iz] = a / (z3 * ame);
    f.apginz[iz] = b / (z3 * z3 * ame);
    // The logarithms need the unsquared parameters, so the squaring has to come after them. The
    // element and mass factors cancel, leaving 0.5 + ln(a): 5.311 for iz = 1, where a is 122.8.
    f.ph10o4[iz] = std::log(sqrt_e * z3 * ame * f.aagelz[iz]);
    f.ps10o4[iz] = std::log(sqrt_e * z3 * z3 * ame * f.apginz[iz]);
    f.aagelz[iz] *= f.aagelz[iz];
    f.apginz[iz] *= f.apginz[iz];
    ISOTOP.lzmetl[iz] = false;
    ISOTOP.izmetl[iz] = 0;
  }
  // Set after the loop, since setting it inside would leave the elements after the first
  // untransformed.
  f.lsqzfd = true;
}

void reset_media() {
  Emfmat& m = EMFMAT;
  Eleinp& e = ELEINP;
  Phoinp& p = PHOINP;
  m.malemf[0] = 0;
  for (int k = 1; k <= MXXMDE; ++k) {
    m.malemf[k] = 0;
    m.lemfla[k] = m.lpemdt[k] = m.lxfluo[k] = false;
    m.iraylm[k] = 0;
    m.estepe[k] = 0.0;
    m.istpe[k] = 0;
    m.ltmin[k] = true;
    MULTS.lsrcre[k] = MULTS.lnscre[k] = false;
    EMFBRM.lnwbrm[k] = false;
    // A zero pointer means that no table is held: the reserve step of zqlemf takes new space for
    // pointers at or below zero and refills the space of positive ones.
    for (EmMedInt* t : {&e.ieddxt, &e.ipddxt, &e.iednxt, &e.ipdnxt, &e.iedrxt, &e.ipdrxt, &e.iedpxt, &e.ipdpxt,
                        &e.itxset, &e.itxspt, &e.iesigt, &e.ipsigt, &e.iebrst, &e.ipbrst, &e.ieinst, &e.ipinst,
                        &e.ieimpt, &e.ipimpt, &e.ielast, &e.iplast, &e.ipannt, &p.igsigt, &p.igcmpt, &p.igprnt,
                        &p.igpret, &p.igphet, &p.igrayt, &p.igprmt})
      (*t)[k] = 0;
  }
}

// Runs over the MXXMDF materials, not the MXXMDE media of reset_media. nlbemf is the one field
// here that starts at 1 instead of zero.
void reset_materials() {
  Emfthr& t = EMFTHR;
  for (int n = 1; n <= MXXMDF; ++n) {
    for (int k = 1; k <= 2; ++k) {
      EMFBCM.rlbemf(n, k) = 0.0;
      EMFBCM.ilbemf(n, k) = 0;
      EMFBCM.nlbemf(n, k) = 1;
    }
    t.upcmpt[n] = t.upphel[n] = t.uppair[n] = t.uprlgh[n] = t.upphnc[n] = 0.0;
    t.uebrms[n] = t.uebhml[n] = t.ueannh[n] = t.uephnc[n] = 0.0;
  }
}

void reset_scalars() {
  EMFRGN.noscat = EMFRGN.nollda = 0;
  EMFRGN.emreje = EMFRGN.emsamp = EMFRGN.emsngl = 0.0;
  for (int q = -1; q <= 1; ++q) MULTS.lmlrge[q] = false;
  EMFMAT.nmdemf = 1;
  EMFMCH.cmdemf(1, 1) = "C";
  EMFMCH.cmdemf(2, 1) = "U";
  EMFTRN.intrck = 0;
  EMFTRN.dedxem = 0.0;
  EMFMAT.lfxtmx = false;
  EMFAUX.srhemo = EMFAUX.srhemi = 1.0;
  FLUOXR.lnwpex = true;
}

}  // namespace

// emf2gv and ameemf in EMFSWT must hold their values before this call, because reset_regions
// scales with the first and reset_elements divides by the second.
void zeremf() {
  reset_stack();
  reset_regions();
  reset_elements();
  reset_media();
  reset_materials();
  reset_scalars();
  brmmem_reset();
  sgdedx_node_tables_clear();
}

}  // namespace zqora
