// Delta rays of the heavy fragments followed by the heavy-ion transport:
// the cross section above the material's threshold and one event, whose
// electron goes on the main stack or, when that is nearly full, through the
// electromagnetic shower at once.
#include <cmath>

#include "dedx/dedxtab.h"
#include "geometry/navigation.h"
#include "records/dpdxcm.h"
#include "records/emfswt.h"
#include "records/fheavy.h"
#include "records/paprop.h"
#include "records/rdcycm.h"
#include "records/resnuc.h"
#include "records/sumcou.h"
#include "records/trackr.h"
#include "records/zqxmat.h"
#include "records/zqxstk.h"
#include "run/user.h"
#include "runtime/fortfmt.h"
#include "runtime/random.h"
#include "transport/delta_rays.h"
#include "transport/kaskad_standins.h"

namespace zqora {

namespace {

int overflows = 0;

// Spin 1/2 for a fragment kind: the light kinds by their transport code,
// the heavier ones by an odd mass number.
bool fragment_spin_half(int kind) {
  if (kind <= 6) return PAPROP.jspinp[-kind] % 2 != 0;
  return FHEAVY.ibheav[kind] % 2 != 0;
}

// The electron as a new entry on top of the main stack.
void push_electron(const DeltaKick& k, double t, double xx, double yy, double zz, double wee, double dunear,
                   double ageevt, int mreg, int mlattc, int llo, int h) {
  Zqxstk& s = ZQXSTK;
  ++s.nparma;
  const int n = ++s.npzqxa;
  if (s.nstmax < n) s.nstmax = n;
  s.ilozqx[n] = 3;
  s.numpar[n] = s.nparma;
  s.nevent[n] = SUMCOU.numdec + SUMCOU.ntstar + SUMCOU.neulow;
  s.pmozqx[n] = k.pel;
  s.tkezqx[n] = t;
  s.dfnear[n] = std::max(dunear, 0.0);
  s.agestk[n] = ageevt;
  s.aknshr[n] = -2.0;
  s.igroup[n] = 0;
  s.nrgzqx[n] = mreg;
  s.nlattc[n] = mlattc;
  s.xzqx[n] = xx;
  s.yzqx[n] = yy;
  s.zzqx[n] = zz;
  s.txzqx[n] = k.uel;
  s.tyzqx[n] = k.vel;
  s.tzzqx[n] = k.wel;
  s.txpol[n] = -2.0;
  s.typol[n] = s.tzpol[n] = 0.0;
  s.wtzqx[n] = wee;
  s.lraddc[n] = RDCYCM.lrddcy;
  s.raddly[n] = RDCYCM.dlrdcy;
  s.lchzqx[n] = false;
  s.dchzqx[n] = 0.0;
  s.lfrphn[n] = false;
  s.lozqx[n] = llo + 1;
  s.nhspnt[n] = h;
}

// No room on the main stack: the electron through the shower at once,
// with the user variables a stacked electron would have been given.
void shower_electron(int ij, const DeltaKick& k, double t, double xx, double yy, double zz, double wee,
                     double ageevt, int mreg, int& mlattc, int llo) {
  Trackr& tk = TRACKR;
  const int louse = tk.llouse;
  const Array<double, 1, 11> spausr = tk.spausr;
  const Array<int, 1, 11> ispusr = tk.ispusr;
  const int lattice = mlattc;
  Zqxstk& s = ZQXSTK;
  if (s.npzqxa <= 69999) {
    const int n = ++s.npzqxa;
    stuprf(-ij, mreg, xx, yy, zz, 1, 0);
    tk.llouse = s.louse[n];
    for (int j = 1; j <= MKBMX1; ++j) tk.spausr[j] = s.sparek(j, n);
    for (int j = 1; j <= MKBMX2; ++j) tk.ispusr[j] = s.ispark(j, n);
    --s.npzqxa;
  }
  kasemf(3, PAPROP.am[3] + t, k.pel, xx, yy, zz, k.uel, k.vel, k.wel, wee, ageevt, mreg, mlattc, llo);
  georst();
  tk.llouse = louse;
  tk.spausr = spausr;
  tk.ispusr = ispusr;
  mlattc = lattice;
}

}  // namespace

double delths(int ij, double eke, double pla, int imat) {
  const Dpdxcm& d = DPDXCM;
  const int mat = d.maltmt[imat] > 0 ? d.maltmt[imat] : imat;
  const double m = FHEAVY.amnhea[ij];
  const double e = m + eke;
  const double tmax = delta_tmax(m, pla, e);
  const double t1 = d.t0dpdx[mat];
  if (tmax <= t1) return 1e-30;
  const double b2 = (pla / e) * (pla / e);
  const int z = FHEAVY.icheav[ij];
  const double k = z * z * d.d0dpdx[mat] * ZQXMAT.rho[mat] / b2;
  return k * delta_spectrum_integral(t1, tmax, tmax, b2, e, fragment_spin_half(ij));
}

void delthr(int ij, double& eke, double& pla, double xx, double yy, double zz, double& txx, double& tyy, double& tzz,
            double wee, double dunear, double ageevt, int mmat, int mreg, int mlattc, int llo, bool& lovflw,
            bool& lrejec) {
  lrejec = false;
  lovflw = false;
  Trackr& tk = TRACKR;
  geohsm(tk.ihspnt, 1, -11, mlattc);
  const int h = tk.ihspnt;
  auto finish = [&]() {
    tk.ihspnt = h;
    geohsm(tk.ihspnt, -1, 1, mlattc);
  };
  auto rejected = [&]() {
    lrejec = true;
    RESNUC.ichbln = 0;
    finish();
  };
  const double m = FHEAVY.amnhea[ij];
  const int z = FHEAVY.icheav[ij];
  if (z > 1 && m > 1.87561339 && delta_charge_thinning(z, m, pla, mmat)) return rejected();
  const double e = m + eke;
  const double tmax = delta_tmax(m, pla, e);
  const double t1 = DPDXCM.t0dpdx[mmat];
  if (tmax <= t1) return rejected();
  const double b2 = (pla / e) * (pla / e);
  const double t = delta_sample_plain(t1, tmax, tmax, b2, e, fragment_spin_half(ij), "DELTHR");
  if (t < 0.0) return rejected();
  DeltaKick k;
  delta_kinematics(m, eke, pla, t, txx, tyy, tzz, DeltaReport::delthr, k);
  eke = k.tpr;
  pla = k.ppr;
  txx = k.upr;
  tyy = k.vpr;
  tzz = k.wpr;
  // Room on the main stack.
  const int top = ZQXSTK.npzqxa;
  if (top >= 69750) lovflw = true;
  else if (top > 69699) lovflw = zqrndm() < 0.5;
  if (!lovflw) {
    push_electron(k, t, xx, yy, zz, wee, dunear, ageevt, mreg, mlattc, llo, h);
    int hh = h;
    geohsm(hh, 1, 0, 0);
    stuprf(-ij, mreg, xx, yy, zz, 1, 0);
    RESNUC.ichbln = 1;
    return finish();
  }
  ++overflows;
  if (overflows <= 10) {
    write_free(11, {" **** Delthr: stack overflow ****"});
    write_free(15, {" **** Delthr: stack overflow ****"});
  }
  if (EMFSWT.lemfon) {
    shower_electron(ij, k, t, xx, yy, zz, wee, ageevt, mreg, mlattc, llo);
    lovflw = false;
    RESNUC.ichbln = 1;
  } else {
    RESNUC.ichbln = PAPROP.ijdisc[3] > 0 ? 1 : 0;
  }
  finish();
}

}  // namespace zqora
