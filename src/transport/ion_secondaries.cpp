// Nuclei among the secondaries and on the stacks: the full code of a
// generic heavy-ion secondary, the heavy fragments of an interaction moved
// to the secondary list, the radioactive residuals moved to the main stack,
// and the splitting of light ions into nucleons, with the break-up energy
// of deuterons.
#include <algorithm>
#include <cmath>
#include <string>

#include "geometry/navigation.h"
#include "nuclear/nuclear.h"
#include "records/cmmdnr.h"
#include "records/fheavy.h"
#include "records/genstk.h"
#include "records/genthr.h"
#include "records/ltclcm.h"
#include "records/paprop.h"
#include "records/rdcycm.h"
#include "records/rdpstk.h"
#include "records/sumcou.h"
#include "records/trackr.h"
#include "records/zqxmat.h"
#include "records/zqxstk.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/random.h"
#include "runtime/units.h"
#include "transport/secondaries.h"
#include "transport/track_copy.h"

namespace zqora {

namespace {

constexpr int kHeavyKind = 30;        // fragment kind of the current heavy ion
constexpr int kSplitRoom = 69990;     // highest stack occupancy ion splitting may reach
constexpr double kTwoProtons = 1.87654462;   // twice the proton mass (GeV)
constexpr double kTwoNeutrons = 1.87913126;  // twice the neutron mass (GeV)

// Code of a nucleus from its identity; the sign is the caller's.
int nucleus_code(int ih, int im, int iz, int ia) { return 1000000000 * ih + 10000000 * im + 100000 * iz + 100 * ia; }

// Transport code of light fragment kind k: a lone neutron (kind 1) or
// proton (kind 2), the residual of an interaction that left one nucleon,
// is a nucleon; -k would name an optical photon or the generic heavy ion.
int light_code(int k) {
  if (k == 1) return 8;
  if (k == 2) return 1;
  return -k;
}

// Secondary m of GENSTK from fragment j of FHEAVY.
void fragment_to_genstk(int j, int m) {
  Fheavy& f = FHEAVY;
  Genstk& g = GENSTK;
  const int k = f.kheavy[j];
  g.kpart[m] = k <= 6 ? light_code(k) : -(nucleus_code(f.ihheav[k], f.imheav[k], f.icheav[k], f.ibheav[k]) + k);
  g.tki[m] = f.tkheav[j];
  g.plr[m] = f.pheavy[j];
  g.cxr[m] = f.cxheav[j];
  g.cyr[m] = f.cyheav[j];
  g.czr[m] = f.czheav[j];
  g.wei[m] = f.wheavy[j];
  g.cxrpol[m] = -2.0;
  g.cyrpol[m] = g.czrpol[m] = 0.0;
  g.agesec[m] = f.agheav[j];
  g.infext[m] = f.infhea[j];
  f.agheav[j] = 0.0;
  f.infhea[j] = 0;
  if (k > 6) f.icheav[k] = f.ibheav[k] = f.imheav[k] = f.ihheav[k] = 0;
}

// The top entry of the main stack from waiting nucleus i of RDPSTK.
void residual_to_stack(int i, int n) {
  const Rdpstk& r = RDPSTK;
  Zqxstk& z = ZQXSTK;
  z.ilozqx[n] = nucleus_code(0, r.imrdpr[i], r.izrdpr[i], r.iardpr[i]);
  z.nevent[n] = r.nevrdp[i];
  z.tkezqx[n] = -r.t12rdp[i];
  z.pmozqx[n] = r.exmrdp[i];
  z.xzqx[n] = r.xrdprd[i];
  z.yzqx[n] = r.yrdprd[i];
  z.zzqx[n] = r.zrdprd[i];
  z.dfnear[n] = r.dnrdpr[i];
  z.agestk[n] = r.agrdpr[i];
  z.txzqx[n] = 1.0;
  z.tyzqx[n] = z.tzzqx[n] = 0.0;
  z.txpol[n] = -2.0;
  z.typol[n] = z.tzpol[n] = 0.0;
  z.txnor[n] = -2.0;
  z.tynor[n] = z.tznor[n] = 0.0;
  z.wtzqx[n] = r.wtrdpr[i];
  z.nrgzqx[n] = r.nrgrdp[i];
  z.nlattc[n] = r.nltrdp[i];
  z.nhspnt[n] = r.nhsrdp[i];
  z.lraddc[n] = true;
  z.lozqx[n] = r.lordpr[i];
  z.louse[n] = r.lourdp[i];
  z.numpar[n] = r.numrdp[i];
  z.cmpath[n] = z.raddly[n] = z.aknshr[n] = 0.0;
  z.igroup[n] = -(r.indrdp[i] + 1000000 * r.kgrdpr[i]);
  z.lfrphn[n] = false;
  for (int j = 1; j <= MKBMX1; ++j) z.sparek(j, n) = r.sprdpr(j, i);
  for (int j = 1; j <= MKBMX2; ++j) z.ispark(j, n) = r.isprdp(j, i);
}

// Where the nucleons of a split start: position, safety distance, region
// (negative inside a region) and lattice cell.
struct SplitPlace {
  double x, y, z, dnear;
  int region, lattice;
};

// One nucleon of a split ion pushed on the main stack.
void push_nucleon(int code, double ekin, double p, const SplitPlace& at, double wee) {
  Zqxstk& z = ZQXSTK;
  const int n = push_track_copy(at.x, at.y, at.z, at.dnear, at.region, at.lattice);
  z.ilozqx[n] = code;
  z.igroup[n] = 0;
  z.pmozqx[n] = p;
  z.tkezqx[n] = ekin;
  z.aknshr[n] = 0.0;
  z.dchzqx[n] = 0.0;
  z.cmpath[n] = 0.0;
  z.wtzqx[n] = wee;
  z.lchzqx[n] = false;
}

// Depth law of the deuteron break-up: c (E^1.925 + 0.18 E^2.85) for
// x = E^1.925 and y = E^2.85.
constexpr double kDepthExp = 1.925;
constexpr double kDepthExp2 = 2.85;
constexpr double kDepthCoef = 0.18;
constexpr double kRatioExp = 1.4805194805194806;   // 2.85 / 1.925
constexpr double kEnergyExp = 0.5194805194805194;  // 1 / 1.925

}  // namespace

void sthvio(int& ionid) {
  const Paprop& p = PAPROP;
  Fheavy& f = FHEAVY;
  const int iz = p.ichrge[-2], ia = p.ibarch[-2];
  ionid = -(nucleus_code(0, 0, iz, ia) + kHeavyKind);
  f.icheav[kHeavyKind] = iz;
  f.ibheav[kHeavyKind] = ia;
  f.imheav[kHeavyKind] = 0;
  f.ihheav[kHeavyKind] = 0;
  f.amnhea[kHeavyKind] = p.am[-2];
  f.amheav[kHeavyKind] = amnama(p.am[-2], ia, iz);
}

void hv2stk(int& npsecn, bool) {
  Fheavy& f = FHEAVY;
  Genstk& g = GENSTK;
  for (int j = f.npheav; j >= 1; --j) {
    if (++g.np > MXP) zqabrt("HV2STK", "GENSTK STACK EXCEEDED");
    fragment_to_genstk(j, g.np);
    --f.npheav;
  }
  npsecn = g.np;
}

void gtrdpr() {
  Rdpstk& r = RDPSTK;
  Zqxstk& z = ZQXSTK;
  if (!RDCYCM.ldordc) {
    r.nprdpr = 0;
    return;
  }
  for (int i = 1; i <= r.nprdpr; ++i) {
    if (++z.npzqxa > MFSTCK) {
      unit_write(11, "");
      unit_write(11, "");
      unit_write(11, std::string(" ") + " *** Zqora stack exceeded in Gtrdpr." + " Execution terminated ***");
      zqabrt(" GTRDPR", "ZQORA STACK EXCEEDED");
    }
    z.nstmax = std::max(z.nstmax, z.npzqxa);
    residual_to_stack(i, z.npzqxa);
  }
  r.nprdpr = 0;
}

void doiosp(int ij, double ekin, int mreg, int newreg, double xx, double yy, double zz, double& wee) {
  if (!GENTHR.lionsp) zqabrt("DOIOSP", ".NOT.LIONSP");
  const bool labdrx = newreg != mreg;
  const int ia = PAPROP.ibarch[ij];
  // The splitting window takes every code below 0, the optical photon
  // (code -1) too: a particle without nucleons has nothing to split into.
  if (ia < 1) return;
  if (ZQXSTK.npzqxa + ia > kSplitRoom) {
    write_free(15, {"*** Doiosp: ion splitting ", " not performed for missing room in Zqora stack ***"});
    return;
  }
  const SplitPlace at{xx, yy, zz, labdrx && mreg >= 0 ? 0.0 : CMMDNR.ddnear, labdrx ? newreg : -newreg,
                      LTCLCM.newlat};
  Trackr& t = TRACKR;
  if (t.ihspnt > 0) geohsm(t.ihspnt, ia, 0, 0);
  else geohsm(t.ihspnt, ia, -11, at.lattice);
  const int iz = PAPROP.ichrge[ij];
  const double e = ekin / ia;
  const double pp = std::sqrt(e * (e + kTwoProtons)), pn = std::sqrt(e * (e + kTwoNeutrons));
  for (int k = 0; k < iz; ++k) push_nucleon(1, e, pp, at, wee);
  for (int k = iz; k < ia; ++k) push_nucleon(8, e, pn, at, wee);
  wee = 0.0;
}

double rndied(int kproj, double ekin, int mmat) {
  const double emxspi = GENTHR.emxspi;
  if (kproj != -3) zqabrt("RNDIED", "KPROJ!=-3");
  if (GENTHR.iflspi != 3) zqabrt("RNDIED", "IFLSPI!=3");
  if (ekin / 2.0 > emxspi * 1.000000000000001) zqabrt("RNDIED", "EK/N>EMXSPI");
  const double c = 10.9 * std::pow(ZQXMAT.amss[mmat], 2.0 / 3.0) / ZQXMAT.ztar[mmat];
  const double e0 = std::min(2.0 * emxspi, ekin);
  const double d0 = c * (std::pow(e0, kDepthExp) + kDepthCoef * std::pow(e0, kDepthExp2));
  const double d = -std::log(1.0 - zqrndm());
  if (d >= d0) return 0.0;
  // Remaining depth: solve c (x + 0.18 x^(2.85/1.925)) = d0 - d for x.
  const double rc = (d0 - d) / c;
  double xold = std::pow(e0, kDepthExp), y = std::pow(e0, kDepthExp2);
  for (int pass = 1; pass <= 5; ++pass) {
    const double x = std::max(0.0, rc - kDepthCoef * y);
    if (std::fabs(x - xold) < 0.0025 * (x + xold)) return x > 5e-16 ? 0.5 * std::pow(x, kEnergyExp) : 0.0;
    xold = x;
    y = x > 5e-16 ? std::pow(x, kRatioExp) : 0.0;
  }
  zqabrt("RNDIED", "NOT CONVERGED!");
}

}  // namespace zqora
