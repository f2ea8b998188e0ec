// The geometry step of the shower particle on top of the stack: a step
// inside the safety distance skips the geometry; a charged particle in a
// field region is tracked along its curved path; otherwise the straight
// distance to the next boundary is searched. The (possibly shortened) step
// and the region beyond are left in EMFAUX and EMFTRN.
#include <cmath>

#include "emf/shower.h"
#include "geometry/navigation.h"
#include "records/cmemfl.h"
#include "records/cmmdnr.h"
#include "records/emfstk.h"
#include "records/emfswt.h"
#include "records/ltclcm.h"
#include "records/mulbou.h"
#include "records/trackr.h"
#include "runtime/fortfmt.h"
#include "transport/field.h"

namespace zqora {

namespace {

constexpr int kCountLimit = 1999999999;
constexpr double kQuietDrift = 2e-15;  // direction drift renormalised silently
constexpr double kLoudDrift = 1e-12;   // drift renormalised with a report
constexpr double kGrowth = 1.000000000000001;

int ncoun = 0;  // calls

// Brings the direction of entry n back to unit length.
void check_direction(int n) {
  Emfstk& s = EMFSTK;
  const double t = s.uemf[n] * s.uemf[n] + s.vemf[n] * s.vemf[n] + s.wemf[n] * s.wemf[n] - 1.0;
  if (std::fabs(t) <= kQuietDrift) return;
  if (std::fabs(t) > kLoudDrift) {
    const Mulbou& m = MULBOU;
    write_fmt(15, "(A,I10,A,1P,G23.15,A,G15.7,0P,I3,/,A,1P,3G23.15,/,A,3G23.15,/,A,G23.15,0P,I10)",
              {" EMFGEO, NCOUN:", ncoun, " TXYZ:", t + 1.0, " ETEMF, ICHEMF:", EMFSWT.emf2gv * s.etemf[n],
               s.ichemf[n], " X,Y,Z", s.xemf[n], s.yemf[n], s.zemf[n], " U,V,W", s.uemf[n], s.vemf[n], s.wemf[n],
               " USTEP,NREG", EMFAUX.ustep, s.iremf[n]});
    write_fmt(15, "(A,5L3)", {" LAGAIN,LSNSCT,LLDA,LSTNEW,LSENSE", m.lagain, m.lsnsct, m.llda, m.lstnew, m.lsense});
  }
  const double f = 1.0 - t / 2.0 + 3.0 * t * t / 8.0;
  s.uemf[n] *= f;
  s.vemf[n] *= f;
  s.wemf[n] *= f;
}

// A safety distance that proved longer than the way to the boundary is
// reported and dropped.
void check_safety(int n, const char* tag, int nreg, int newreg) {
  Emfstk& s = EMFSTK;
  if (s.dnear[n] <= EMFAUX.ustep) return;
  write_free(15, {tag, "Ustep, Dnear, Nreg, Newreg, Ichemf(npemf), X, Y, Z, Ddnear", EMFAUX.ustep, s.dnear[n], nreg,
                  newreg, s.ichemf[n], s.xemf[n], s.yemf[n], s.zemf[n], CMMDNR.ddnear});
  s.dnear[n] = 0.0;
  CMMDNR.ddnear = 0.0;
}

void field_step(int n, int nreg, int nfrom) {
  Emfstk& s = EMFSTK;
  Emftrn& e = EMFTRN;
  e.uemfld = s.uemf[n], e.vemfld = s.vemf[n], e.wemfld = s.wemf[n];
  const double p = EMFSWT.emf2gv * s.pmemf[n];
  const double dpdx = EMFSWT.emf2gv * s.etemf[n] * e.dedxem / s.pmemf[n];
  const double z = s.ichemf[n];
  int newreg = nreg;
  if (EMFAUX.ustep < s.dnear[n]) {
    mageas(e.xemfld, e.yemfld, e.zemfld, e.uemfld, e.vemfld, e.wemfld, EMFAUX.ustep, nreg, p, dpdx, z);
  } else {
    magnew(e.xemfld, e.yemfld, e.zemfld, e.uemfld, e.vemfld, e.wemfld, EMFAUX.ustep, nreg, e.idisc, newreg, p,
           dpdx, z, nfrom);
    if (s.dnear[n] > EMFAUX.ustep) MULBOU.ddsens = 0.0;
    check_safety(n, " *** Emfgeo_mag: ", nreg, newreg);
    s.dnear[n] = CMMDNR.ddnear;
  }
  e.intrck = 0;
  e.irnew = newreg;
  // The movers give the electric field's energy in GeV; the shower counts
  // its energies in its own units.
  e.demelf = CMEMFL.denelf * EMFSWT.gv2emf;
}

void straight_step(int n, int nreg, int nfrom) {
  Emfstk& s = EMFSTK;
  Emftrn& e = EMFTRN;
  if (EMFAUX.ustep >= s.dnear[n]) {
    e.demelf = 0.0;
    e.uemfld = s.uemf[n], e.vemfld = s.vemf[n], e.wemfld = s.wemf[n];
    int nnreg = nreg, newreg = nreg, nsurf = e.intrck, from = nfrom;
    geofar(e.xemfld, e.yemfld, e.zemfld, e.uemfld, e.vemfld, e.wemfld, nnreg, EMFAUX.ustep, e.idisc, newreg, nsurf,
           from);
    e.intrck = nsurf;
    e.irnew = newreg;
    check_safety(n, " *** Emfgeo: ", nreg, newreg);
    s.dnear[n] = CMMDNR.ddnear;
    return;
  }
  Mulbou& m = MULBOU;
  m.tslttc[m.nulttc] += EMFAUX.ustep;
  e.irnew = nreg;
  e.intrck = 0;
  Ltclcm& l = LTCLCM;
  l.newlat = l.mlatld = l.mlatm1 = l.mltsen = l.mltsm1 = l.mlattc;
}

}  // namespace

void emfgeo() {
  const double ustold = EMFAUX.ustep;
  if (ncoun > kCountLimit) {
    write_free(15, {" *** Emfgeo: Ncoun", ncoun});
    ncoun = 0;
  }
  ++ncoun;
  Emfstk& s = EMFSTK;
  Emftrn& e = EMFTRN;
  const int n = s.npemf;
  e.xemfld = s.xemf[n], e.yemfld = s.yemf[n], e.zemfld = s.zemf[n];
  check_direction(n);
  const int nreg = s.iremf[n];
  const int ip = TRACKR.iprodc;
  e.lemagn = s.ichemf[n] != 0 && (CMEMFL.lmgfon(nreg, ip) || CMEMFL.lelfon(nreg, ip));
  const int nfrom = 5000 + s.ichemf[n];
  if (e.lemagn) field_step(n, nreg, nfrom);
  else straight_step(n, nreg, nfrom);
  MULBOU.lnorml = false;
  if (EMFAUX.ustep > ustold * kGrowth) write_free(15, {" *** Emfgeo: Ustep,Ustold", EMFAUX.ustep, ustold});
}

}  // namespace zqora
