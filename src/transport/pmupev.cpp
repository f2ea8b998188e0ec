// Muon pair made by a shower photon on a nucleus: the first muon's energy
// and angle from the cumulative table of the cross-section routine, the
// kinematic tests, the second muon from the minimum momentum transfer,
// the recoil balance, and the two muons pushed onto the main stack.
#include <cmath>

#include "records/emfswt.h"
#include "records/phnccm.h"
#include "records/resnuc.h"
#include "records/trackr.h"
#include "records/zqxstk.h"
#include "runtime/fortfmt.h"
#include "runtime/numerics.h"
#include "runtime/random.h"
#include "runtime/variates.h"
#include "transport/kaskad_services.h"
#include "transport/photon_handover.h"
#include "xsection/photonuclear.h"

namespace zqora {

namespace {

constexpr double kMuon = 0.105658389, kTwoMuon = 0.211316778;
constexpr int kCells = 10000;
constexpr int kMaxResamplings = 10000;  // rejected samplings of one pair before it is given up

int nmssrm = 0;  // pairs lost for lack of room in the run

double momentum(double t) { return std::sqrt(t * (t + kTwoMuon)); }

// One muon in the photon frame: total energy, kinetic energy, momentum and
// its components.
struct Muon {
  double e = 0.0, t = 0.0, p = 0.0;
  double px = 0.0, py = 0.0, pz = 0.0;
};

// The first cell k whose upper normalised value exceeds r (strictly).
int sample_cell(double r, double total) {
  const Phmpcm& c = PHMPCM;
  int lo = 1, hi = kCells;
  while (lo < hi) {
    const int mid = (lo + hi) / 2;
    if (r < c.cmphmp[mid] / total) hi = mid;
    else lo = mid + 1;
  }
  return lo;
}

// First muon and the scaled cosine of its angle; false on a kinematic
// rejection (below the energy threshold or in tbphmu), with its line on the error log.
bool first_muon(double engamm, double total, Muon& mu, double& tmin) {
  const Phmpcm& c = PHMPCM;
  const double am = RESNUC.amntar;
  const double r = zqrndm();
  const int k = sample_cell(r, total), n = k - 1, i = n / 50, j = n % 50;
  mu.e = c.emupmn + (i + zqrndm()) * c.dltmup;
  mu.t = mu.e - kMuon;
  mu.p = momentum(mu.t);
  const double c0 = c.cmphmp[n] / total, c1 = c.cmphmp[k] / total;
  const double s = (j + (r - c0) / (c1 - c0)) * c.delsql[i + 1];
  const double th = kMuon * s / mu.e;
  double sf = 0.0, cf = 0.0;
  sfecfe(sf, cf);
  const double cth = std::cos(th), sth = std::sin(th);
  const double x = mu.e / engamm;
  double egamin = 0.0, cthmax = 0.0, pmin = 0.0, pmax = 0.0, tmax = 0.0, uu = 0.0;
  int irej = 0;
  klphmu(egamin, cthmax, pmin, pmax, engamm, x, cth, am, am, 100, irej);
  if (engamm < egamin) {
    write_free(15, {" PMUPEV: k < k_min ! ", engamm, egamin});
    return false;
  }
  mu.px = mu.p * sth * cf;
  mu.py = mu.p * sth * sf;
  mu.pz = mu.p * cth;
  irej = 0;
  tbphmu(tmin, tmax, uu, engamm, x, cth, am, am, irej);
  if (irej != 0) {
    write_free(15, {" PMUPEV: rejection in Tbphmu ! TMIN,TMAX = ", tmin, tmax});
    return false;
  }
  return true;
}

// Second muon opposite in transverse momentum, the recoil taking the
// minimum momentum transfer; false when no energy is left for it.
bool second_muon(double engamm, const Muon& m1, double tmin, Muon& m2) {
  const double tr = tmin / (2.0 * RESNUC.amntar);
  m2.e = engamm - m1.e - tr;
  if (m2.e < kMuon) return false;
  m2.t = m2.e - kMuon;
  m2.p = momentum(m2.t);
  m2.px = -m1.px;
  m2.py = -m1.py;
  const double pt = std::sqrt(m2.px * m2.px + m2.py * m2.py);
  if (m2.p < pt) {
    write_free(15, {" PMUPEV: Ptmuo2 > Pmuo2, PXMUO2,PYMUO2,PTMUO2,PMUO2 ", m2.px, m2.py, pt, m2.p});
    m2.px *= m2.p / pt;
    m2.py *= m2.p / pt;
    m2.pz = 0.0;
  } else {
    m2.pz = std::sqrt(m2.p * m2.p - pt * pt);
  }
  return true;
}

// The recoil's balance is reported when large; its kinetic energy goes to
// the second muon.
void balance(double engamm, const Muon& m1, Muon& m2) {
  const double am = RESNUC.amntar;
  const double px = -m1.px - m2.px, py = -m1.py - m2.py, pz = engamm - m1.pz - m2.pz;
  const double erec = engamm + am - m1.e - m2.e, tr = erec - am;
  const double prec = std::sqrt(std::fmax(0.0, (2.0 * am + tr) * tr));
  if (prec > 0.1 || tr > 0.001) {
    write_free(15, {" PMUPEV: rather large balance ?! "});
    write_free(15, {"         PXRCL,PYRCL,PZRCL ", px, py, pz});
    write_free(15, {"         ERCL,EKRCL        ", erec, tr});
  }
  const double pt2 = m2.px * m2.px + m2.py * m2.py;
  m2.e += tr;
  m2.t = m2.e - kMuon;
  m2.p = momentum(m2.t);
  m2.pz = std::sqrt(std::fmax(0.0, m2.p * m2.p - pt2));
}

// Pushes a muon with its photon-frame momentum turned into the laboratory.
int push_muon(const HandoverSite& site, double w, const Muon& mu, double txx, double tyy, double tzz) {
  const int k = push_handover(site, w, site.llo + 1);
  Zqxstk& z = ZQXSTK;
  z.tkezqx[k] = mu.t;
  z.pmozqx[k] = mu.p;
  const double pt = std::sqrt(mu.px * mu.px + mu.py * mu.py);
  const double cth = mu.pz / mu.p, sth = pt / mu.p;
  const double cf = sth < 5e-16 ? 1.0 : mu.px / pt, sf = sth < 5e-16 ? 0.0 : mu.py / pt;
  ttrans(txx, tyy, tzz, cth, sth, sf, cf, z.txzqx[k], z.tyzqx[k], z.tzzqx[k]);
  z.txpol[k] = -2.0;
  z.typol[k] = z.tzpol[k] = 0.0;
  return k;
}

}  // namespace

void pmupev(double engamm, double txx, double tyy, double tzz, double, double, double, double xx, double yy,
            double zz, int mreg, int mmlatt, double& wee, double dunear, double agehlp, int llo, int llouhl,
            const double* spauhl, const int* ispuhl, int& ihsptr, double, bool& lpsurv) {
  const int m = handover_material(mreg);
  const double bias = PHMPCM.biphmp[m];
  const double w0 = wee;
  Resnuc& r = RESNUC;
  r.pxres = r.pyres = r.pzres = 0.0;
  const double b = std::fabs(bias) <= 5e-16 ? 0.0 : bias;
  double w = 0.0;
  if (!handover_share(b, PHMPCM.lprbmp, llo, wee, w, lpsurv)) return;
  const auto goes_on = [&] {
    lpsurv = true;
    wee = w0;
  };
  if (!handover_room(" **** Photomuon interaction not performed", "PMUPEV_NMSSRM", nmssrm)) return goes_on();
  TRACKR.wscrng = w;
  const double total = PHMPCM.cmphmp[kCells];
  if (total <= 0.0) return goes_on();
  Muon m1, m2;
  for (int tries = 0;; ++tries) {
    if (tries >= kMaxResamplings) {
      write_free(15, {" PMUPEV: no muon pair after", kMaxResamplings, " samplings: the photon goes on"});
      return goes_on();
    }
    double tmin = 0.0;
    if (first_muon(engamm, total, m1, tmin) && second_muon(engamm, m1, tmin, m2)) break;
  }
  balance(engamm, m1, m2);
  const HandoverSite site{xx, yy, zz, mreg, mmlatt, dunear, agehlp, llo, llouhl, spauhl, ispuhl, &ihsptr};
  const int k1 = push_muon(site, w, m1, txx, tyy, tzz);
  const int k2 = push_muon(site, w, m2, txx, tyy, tzz);
  Zqxstk& z = ZQXSTK;
  const bool plus_first = zqrndm() <= 0.5;
  z.ilozqx[k1] = plus_first ? 10 : 11;
  z.ilozqx[k2] = plus_first ? 11 : 10;
  const double g = EMFSWT.gv2emf;
  r.pxres = (engamm * txx - m1.p * z.txzqx[k1] - m2.p * z.txzqx[k2]) * g;
  r.pyres = (engamm * tyy - m1.p * z.tyzqx[k1] - m2.p * z.tyzqx[k2]) * g;
  r.pzres = (engamm * tzz - m1.p * z.tzzqx[k1] - m2.p * z.tzzqx[k2]) * g;
}

}  // namespace zqora
