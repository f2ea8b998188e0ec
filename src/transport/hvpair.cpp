// One explicit pair-production event of a muon, charged hadron or heavy
// ion: the pair energy and its sharing (muons and hadrons by rejection
// from an analytic majorant of the double-differential cross section,
// heavy ions from the equivalent-photon spectrum), the directions of both
// leptons, the projectile after the event and the recoil, written to
// GENSTK and RESNUC.
#include <algorithm>
#include <cmath>

#include "dedx/radiative.h"
#include "records/atffac.h"
#include "records/brprhv.h"
#include "records/cmpair.h"
#include "records/dpdxcm.h"
#include "records/genstk.h"
#include "records/hvtemp.h"
#include "records/paprop.h"
#include "records/resnuc.h"
#include "records/zqxmat.h"
#include "runtime/abort.h"
#include "runtime/random.h"
#include "runtime/variates.h"
#include "transport/kaskad_event_services.h"
#include "transport/radiative_events.h"

namespace zqora {

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kTwoMe = 0.00102199812;

// Reference points in v of the majorant per slot, scaled at the first call
// (first column by 1.6, second by 4), with their 1.5th powers.
struct MajorantTables {
  // Set by scale_tables on the first muon or hadron event; the heavy-ion branch never reads these
  // tables.
  bool scaled = false;
  // Log of (1 - 0.6)/(1 - 0.9) = 4, which turns a density ratio between rho 0.9 and 0.6 into a
  // power of 1 - rho.
  double alr1r0 = 0.0;
  // The second index is the slot ip, 1 to 33; element 0 stays unused.
  double vrec[2][34] = {};
  double alvrec[2][34] = {};
  double fappro[34] = {};
};
MajorantTables tables;

// Each value is computed from literals, not from the previous contents. For slot 1 the points
// become 1.6 x 0.00015 = 0.00024 and 4 x 0.005 = 0.02. In each slot the first point lies below the
// second, and build_majorant relies on that order.
void scale_tables() {
  MajorantTables& t = tables;
  t.scaled = true;
  t.alr1r0 = std::log(4.000000000000001);
  for (int ip = 1; ip <= 33; ++ip) {
    double a = 0.00015, b = 0.005;
    if (ip <= 2) a = 0.00015, b = 0.005;
    else if (ip <= 6) a = ip <= 4 ? 0.0015 : 0.0018, b = 0.02;
    else if (ip <= 8) a = 0.0003, b = 0.008;
    else if (ip <= 12) a = 8e-5, b = 0.005;
    else if (ip <= 14) a = 7e-5, b = 0.005;
    else if (ip <= 28) a = 3e-5, b = 0.004;
    t.vrec[0][ip] = 1.6 * a;
    t.vrec[1][ip] = 4.0 * b;
    t.alvrec[0][ip] = std::pow(t.vrec[0][ip], 1.5);
    t.alvrec[1][ip] = std::pow(t.vrec[1][ip], 1.5);
    t.fappro[ip] = ip <= 6 ? 2.3 : (ip <= 16 ? 2.7 : 3.0);
  }
}

// The four-piece majorant in v: constant on [J, K], K/v, aktil2 v^-1.5 and
// aktil3 v^-3 up to I, with the masses of the pieces.
struct Majorant {
  // The vvref values are the piece boundaries after clipping to [vthr, vmax], and vvrfa1 and
  // vvrfa2 are the 1.5th powers that go with vvref1 and vvref2. akapp0 is one over the total mass,
  // so the pieces times akapp0 form a normalised density.
  double vthr = 0.0, vmax = 0.0, k = 0.0;
  double prob0 = 0.0, prob1 = 0.0, prob2 = 0.0, prob3 = 0.0;
  double vvref0 = 0.0, vvref1 = 0.0, vvref2 = 0.0, vvrfa1 = 0.0, vvrfa2 = 0.0;
  double aktil2 = 0.0, aktil3 = 0.0, akapp0 = 0.0, fextra = 0.0, vrsmpm = 0.0;
};

// Here j and i are the lower and upper limits of v, and l and v the slot's two reference points.
// The pieces meet without a jump: K/v is 1 at K, aktil2 v^-1.5 equals K/l at l, and aktil3 v^-3
// takes over at the second point. Pieces lying wholly outside [j, i] keep zero mass, so majorant_v
// cannot select them. f collects the margins of the chosen case.
Majorant build_majorant(int ip, double e, double j, double i) {
  const MajorantTables& t = tables;
  Majorant mj;
  mj.vthr = j;
  mj.vmax = i;
  const double k = std::min(i, (0.0102199812 / e) * i);
  mj.k = k;
  mj.prob0 = k > j ? k - j : 0.0;
  mj.vvref0 = std::max(k, j);
  const double l = t.vrec[0][ip], v = t.vrec[1][ip], al = t.alvrec[0][ip], av = t.alvrec[1][ip];
  double f = 1.0, vref1 = 0.0, vref2 = 0.0, vrfa2 = 0.0;
  bool region2 = false;
  mj.vvrfa1 = 0.0;
  // With the first reference point at or below K there is no 1/v piece: prob1 stays zero, and
  // aktil2 = K^1.5 makes the v^-1.5 piece start from density 1 at K.
  if (l <= k) {
    vref1 = k;
    mj.vvref1 = mj.vvref0;
    const double fa = 1.5 + 0.2 * k / l;
    if (v <= k) {
      // Regions 2 and 3 join region 0 at K: v^-3 continues its density 1 there.
      f = fa;
      vref2 = k;
      mj.vvref2 = mj.vvref0;
      mj.aktil2 = std::pow(k, 1.5);
      vrfa2 = std::pow(k, 1.5);
    } else if (v <= j) {
      f = fa * (1.0 + v / (3.0 * j)) * (1.0 + 5.0 * j / i);
      vref2 = v;
      mj.vvref2 = j;
      mj.aktil2 = std::pow(k, 1.5);
      vrfa2 = av;
    } else {
      f = fa * (1.0 + v / (3.0 * j));
      vref2 = v;
      mj.vvref2 = std::min(v, i);
      mj.aktil2 = std::pow(k, 1.5);
      vrfa2 = av;
      region2 = true;
    }
  } else {
    vref1 = l;
    const double fb = 1.0 + 0.5 * k / l;
    vref2 = v;
    mj.aktil2 = k * al / l;
    vrfa2 = av;
    if (j >= l) {
      mj.vvref1 = j;
      if (v <= j) {
        f = fb * (1.0 + std::min(l / j, 0.5)) * (1.0 + v / (3.0 * j)) * (1.0 + 5.0 * j / i);
        mj.vvref2 = j;
      } else {
        f = fb * (1.0 + std::min(l / j, 0.5)) * (1.0 + j / (3.0 * v));
        mj.vvref2 = std::min(v, i);
        region2 = true;
      }
    } else {
      const double fc = fb * (1.0 + std::min(j / l, 0.5)) * (1.0 + std::min(0.25 * j / k, 0.7));
      // The whole range ends before the first reference point, so 1/v runs up to i. The second
      // point is then above i as well, which gives prob3 = 0 below.
      if (i <= l) {
        f = 1.5 * fc;
        mj.vvref1 = i;
        mj.prob1 = k * std::log(i / mj.vvref0);
        mj.vvref2 = v;
      } else {
        f = fc;
        mj.vvref1 = l;
        mj.prob1 = k * std::log(l / mj.vvref0);
        mj.vvref2 = std::min(v, i);
        mj.vvrfa1 = al;
        region2 = true;
      }
    }
  }
  if (mj.vvrfa1 <= 0.0) mj.vvrfa1 = std::pow(mj.vvref1, 1.5);
  mj.vvrfa2 = mj.vvref2 >= i ? std::pow(i, 1.5) : (mj.vvref2 == v ? av : std::pow(mj.vvref2, 1.5));
  // Since x / x^1.5 = x^-0.5, this is the integral of aktil2 v^-1.5 between the two clipped
  // boundaries.
  if (region2) mj.prob2 = 2.0 * mj.aktil2 * (mj.vvref1 / mj.vvrfa1 - mj.vvref2 / mj.vvrfa2);
  const double span3 = 1.0 / (mj.vvref2 * mj.vvref2) - 1.0 / (i * i);
  if (vref2 >= i) {
    mj.prob3 = 0.0;
    f *= 1.5;
  } else if (vref2 <= j) {
    mj.aktil3 = 2.0 / span3;
    mj.prob3 = 1.0;
  } else {
    mj.aktil3 = vref2 * vref2 * vref2 * mj.aktil2 / vrfa2;
    mj.prob3 = 0.5 * mj.aktil3 * span3;
  }
  mj.akapp0 = 1.0 / (mj.prob0 + mj.prob1 + mj.prob2 + mj.prob3);
  // The margin is kept out of akapp0 because it belongs to the rejection test, not to the
  // normalised density that v is drawn from.
  mj.fextra = f * t.fappro[ip];
  mj.vrsmpm = std::max(j, vref1);
  return mj;
}

// v from the majorant with its density g (ivint set).
double majorant_v(const Majorant& mj, double& g) {
  const double q = zqrndm() / mj.akapp0;
  Hvtemp& h = HVTEMP;
  if (q < mj.prob0) {
    h.ivint = 0;
    g = mj.akapp0;
    return mj.vthr + q;
  }
  if (q < mj.prob0 + mj.prob1) {
    h.ivint = 1;
    const double v = mj.vvref0 * std::exp((q - mj.prob0) / mj.k);
    g = mj.akapp0 * mj.k / v;
    return v;
  }
  if (q < mj.prob0 + mj.prob1 + mj.prob2) {
    h.ivint = 2;
    const double qq = q - mj.prob0 - mj.prob1;
    // The inversion gives s, the square root of v, so v * s below is v^1.5.
    const double s = 1.0 / (mj.vvref1 / mj.vvrfa1 - qq / (2.0 * mj.aktil2));
    const double v = s * s;
    g = mj.akapp0 * mj.aktil2 / (v * s);
    return v;
  }
  h.ivint = 3;
  const double qq = q - mj.prob0 - mj.prob1 - mj.prob2;
  const double v = 1.0 / std::sqrt(1.0 / (mj.vvref2 * mj.vvref2) - 2.0 * qq / mj.aktil3);
  g = mj.akapp0 * mj.aktil3 / (v * v * v);
  return v;
}

// rho from a density flat on [0, 0.6] and growing as (1 - rho)^-b above,
// with b measured from the cross-section ratio at 0.9 and 0.6.
double majorant_rho(const Majorant& mj, double v, double& g) {
  if (HVTEMP.ivint <= 1 || v < mj.vrsmpm) return zqrndm();
  const double r = dsdvdr(v, 0.9) / dsdvdr(v, 0.6);
  // Written as a negation so that a ratio that is not a number, such as 0/0, also falls back to
  // the uniform draw.
  if (!(r >= 1.3)) return zqrndm();
  const double a = 1.9 - 0.78 * (v - 1.0) * (v - 1.0);
  // Between rho 0.6 and 0.9 the density (1 - rho)^-b grows by 4^b, so a * r = 2 gives b = 0.5. The
  // cap at 0.99 keeps the density integrable up to rho = 1 and the exponent 1/(1 - b) finite.
  const double b = std::min(0.99, std::log(a * r) / tables.alr1r0);
  // Height of the flat part that makes the total 1: c (0.6 + 0.4/(1 - b)) = 1. For b = 0.5, c =
  // 0.5/0.7 = 0.714.
  const double c = (1.0 - b) / (1.0 - 0.6 * b);
  const double u = zqrndm();
  if (u <= 0.6 * c) {
    g *= c;
    return u / c;
  }
  // t falls from 1 at rho = 0.6 to 0 at rho = 1, and t / zeta is the growth of the density over
  // its flat part.
  const double t = 1.0 - ((1.0 - b) / 0.4) * (u / c - 0.6);
  const double zeta = std::pow(t, 1.0 / (1.0 - b));
  g = t * c * g / zeta;
  return 1.0 - 0.4 * zeta;
}

// Lepton total energies of one muon or hadron event; false when the trial
// loop ran out.
bool sample_muon_pair(int ij, double ekin, int mmat, double sigpai, double fcsfty, double& eminus, double& eplus) {
  if (!tables.scaled) scale_tables();
  if (!BRPRHV.lhpair[mmat]) zqabrt("HVPAIR", "HVPAIR-MMAT");
  const int ip = DPDXCM.ijdpdx[ij];
  const double z = ZQXMAT.ztar[mmat];
  const int iz = std::clamp(static_cast<int>(std::lround(z)), 1, 100);
  Cmpair& c = CMPAIR;
  dsvrin(ij, ekin, z, z * (z + 1.0), 121.0 * ATFFAC.gmoliz[iz], ZQXMAT.rho[mmat], ZQXMAT.amss[mmat]);
  // This rescales the record in place, so it has to stay after dsvrin and run once per event. The
  // ratio test compares against a normalised density, hence the division by the total sigpai.
  c.cost = c.cost / sigpai / fcsfty;
  const double e = c.eproj, ekthre = std::max(BRPRHV.t0pair[mmat], 0.0);
  const double i = pair_vmax(e, c.amproj, c.z13), vmin = pair_vmin(e);
  if (vmin > i) zqstop_error("VVMIN");
  // v is the pair's total energy over e, so the two rest masses are added to the threshold before
  // dividing.
  const double j = std::max((ekthre + kTwoMe) / e, vmin);
  c.vthres = j;
  if (j > i) zqstop_error("VVMAX");
  const Majorant mj = build_majorant(ip, e, j, i);
  for (long trial = 0; trial < kRadiativeTrialLimit; ++trial) {
    ++HVTEMP.ismpef;
    double g = 0.0;
    const double v = majorant_v(mj, g);
    const double rho = majorant_rho(mj, v, g);
    // The majorant covers rho up to 1; a value beyond the kinematic limit costs a trial and is
    // drawn again together with v, since clipping it would pile events up at the limit.
    if (rho > pair_rhomax(v, e, c.amproj)) continue;
    g = 0.5 * mj.fextra * g;
    const double ratio = dsdvdr(v, rho) / g;
    radiative_record_ratio(ratio, v, rho);
    if (zqrndm() >= ratio) continue;
    // rho is drawn without a sign, so the larger share is computed first and a fair draw decides
    // which lepton gets it. Taking the other as ep - major keeps the sum at ep.
    const double ep = v * e, major = 0.5 * ep * (1.0 + rho);
    if (zqrndm() >= 0.5) {
      eminus = major;
      eplus = ep - major;
    } else {
      eplus = major;
      eminus = ep - major;
    }
    return true;
  }
  radiative_trials_exhausted("HVPAIR");
  return false;
}

// Lepton total energies of one heavy-ion event from the equivalent photons.
void sample_ion_pair(double ekin, double& eminus, double& eplus) {
  const double gamma = ekin / PAPROP.am[-2] + 1.0, lg = std::log(gamma), x = CMPAIR.xracah;
  double pwmax = lg >= 2.0 ? 0.7785 * lg * lg - 2.165 * lg + 2.0 : 0.004 * gamma * gamma + gamma / 10.0 - 0.2;
  pwmax *= 1.0 + (x - 1.7) / 3.0;
  const double l2 = std::log(2.0), lmax = std::log(gamma * x);
  double xi = zqrndm(), r0 = 0.0, w = 0.0;
  for (int trial = 1;; ++trial) {
    // After 999 rejections the pair is put at its rest energy, shared equally.
    if (trial == 1000) {
      const double ep = 0.0010219981200000011;
      eminus = eplus = 0.5 * ep;
      return;
    }
    const double r = (xi - r0) / (1.0 - r0);
    w = std::exp(l2 + (lmax - l2) * r);
    r0 = hippsw(w) * std::log(gamma * x / w) / pwmax;
    xi = zqrndm();
    if (xi < r0) break;
  }
  const double me = kPairMe, ep = w * me;
  // The sharing weight rs at equal energies, where em = epl = ep/2. The bound rmax raises it by 1
  // percent below 0.01 and by a slowly growing factor above; the two forms agree at 0.01, where 1
  // + 0.42 (1 - exp(-0.08 x 0.303)) is about 1.01.
  const double rmid = (2.0 / 3.0) * ep * ep * std::log(ep / (2.0 * me));
  const double rmax = ep >= 0.01 ? rmid * (1.0 + 0.42 * (1.0 - std::exp(-0.08 * (std::log(1000.0 * ep) - 2.0))))
                                 : 1.01 * rmid;
  double share = 0.5;
  xi = zqrndm();
  r0 = 0.0;
  for (int trial = 1; trial < 1000; ++trial) {
    const double s = (xi - r0) / (1.0 - r0);
    // The share s runs from me at 0 to ep - me at 1, so neither lepton drops below its rest energy
    // and the two add up to ep. If no trial succeeds, share stays at one half.
    const double em = s * ep + (1.0 - 2.0 * s) * me, epl = (1.0 - s) * ep - (1.0 - 2.0 * s) * me;
    const double rs = std::log(2.0 * em * epl / (me * ep)) * (ep * ep - (4.0 / 3.0) * em * epl);
    r0 = rs / rmax;
    xi = zqrndm();
    if (xi < r0) {
      share = s;
      break;
    }
  }
  // The electron mass is taken again from PAPROP, the table put_lepton subtracts from, so the
  // kinetic energies come out as fractions of tp.
  const double m3 = PAPROP.am[3], tp = ep - 2.0 * m3;
  eminus = m3 + share * tp;
  eplus = m3 + (1.0 - share) * tp;
}

void put_lepton(int slot, int code, double etot, double wee) {
  Genstk& g = GENSTK;
  const double t = etot - PAPROP.am[code];
  g.kpart[slot] = code;
  g.tki[slot] = t;
  g.plr[slot] = std::sqrt(std::max(t * (t + 2.0 * PAPROP.am[code]), 0.0));
  g.wei[slot] = wee;
  // -2 is outside the range of a direction cosine, so it cannot be mistaken for a polarisation
  // vector.
  g.cxrpol[slot] = -2.0;
  g.cyrpol[slot] = g.czrpol[slot] = 0.0;
  g.agesec[slot] = 0.0;
}

// Polar angle of the slot-3 lepton: wide (sin theta e^(-theta/width)) or
// narrow (Student t) mode.
double lepton_angle(double p2, double p3) {
  double xi = zqrndm();
  const double r = p3 / p2;
  double wl = 0.0;
  if (xi < r) {
    xi /= r;
    wl = std::max(0.0, 1.0 - p2 / 0.08);
  } else {
    xi = (xi - r) / (1.0 - r);
    wl = std::max(0.0, 1.0 - p3 / 0.08);
  }
  // Degrees turned into radians: p3 = 0.021 gives 48/24 = 2 degrees.
  const double width = (48.0 / (1000.0 * p3 + 3.0)) * 0.017453292519943295;
  if (xi < wl) {
    xi /= wl;
    double r0 = 0.0;
    for (;;) {
      const double u1 = 1.0 - (xi - r0) / (1.0 - r0), u2 = 1.0 - zqrndm();
      // The log of two uniform numbers gives theta e^(-theta/width), and accepting with
      // sin(theta)/theta turns the factor theta into sin(theta). Angles cut to pi are practically
      // always rejected, as the sine vanishes there.
      const double th = std::min(kPi, -width * std::log(u1 * u2));
      r0 = th > 0.0 ? std::sin(th) / th : 1.0;
      xi = zqrndm();
      if (xi < r0) return th;
    }
  }
  for (;;) {
    const double th = std::fabs(smstud(3)) / (2780.0 * p3);
    if (th <= kPi) return th;
  }
}

// Local direction (along the projectile as z) of slot s.
struct Local {
  double a = 0.0, b = 0.0, c = 1.0;
};

// The pair taken as produced in the projectile's rest frame: each lepton's
// longitudinal component reversed and boosted along the projectile.
void boost_leptons(double ekin, double pla, Local* dir) {
  const double gamma = ekin / PAPROP.am[-2] + 1.0, gb = pla / PAPROP.am[-2];
  Genstk& g = GENSTK;
  for (int s = 2; s <= 3; ++s) {
    const double m = PAPROP.am[g.kpart[s]], e = g.tki[s] + m, p = g.plr[s];
    const double el = gamma * e - gb * p * dir[s].c;
    const double px = p * dir[s].a, py = p * dir[s].b, pz = gb * e - gamma * p * dir[s].c;
    const double pn = std::sqrt(px * px + py * py + pz * pz);
    if (pn > 0.0) dir[s] = {px / pn, py / pn, pz / pn};
    const double t = el - m;
    g.tki[s] = t;
    g.plr[s] = std::sqrt(std::max(t * (t + 2.0 * m), 0.0));
  }
}

// The two leptons in slots 2 and 3 with their directions; returns the pair energy.
double place_leptons(int ij, double ekin, double pla, double txx, double tyy, double tzz, double wee, double eminus,
                     double eplus) {
  Genstk& g = GENSTK;
  g.np = 3;
  // The more energetic lepton goes into slot 2, which lepton_angle and the momentum balance below
  // depend on.
  const bool electron_first = eminus > eplus;
  put_lepton(2, electron_first ? 3 : 4, electron_first ? eminus : eplus, wee);
  put_lepton(3, electron_first ? 4 : 3, electron_first ? eplus : eminus, wee);
  const double p2 = g.plr[2], p3 = g.plr[3];
  const double th = lepton_angle(p2, p3);
  double cphi = 1.0, sphi = 0.0;
  radiative_azimuth(cphi, sphi);
  Local dir[4];
  // Slot 2 gets the opposite azimuth and the same transverse momentum as slot 3, so the pair's
  // transverse momentum cancels about the projectile. The bound at 1 protects the square root
  // below from rounding.
  const double st = std::sin(th), st2 = p2 > 0.0 ? std::min(st * p3 / p2, 1.0) : 0.0;
  dir[3] = {st * cphi, st * sphi, std::cos(th)};
  dir[2] = {-st2 * cphi, -st2 * sphi, std::sqrt(1.0 - st2 * st2)};
  if (ij == -2 && zqrndm() < 0.5) boost_leptons(ekin, pla, dir);
  radiative_rotate(2, dir[2].a, dir[2].b, dir[2].c, txx, tyy, tzz, 2e-13, " Hvpair TXYZ-2:");
  radiative_rotate(3, dir[3].a, dir[3].b, dir[3].c, txx, tyy, tzz, 2e-13, " Hvpair TXYZ-3:");
  // Summed from the slots and not from eminus and eplus, because a boost changes the energies.
  return g.tki[2] + PAPROP.am[g.kpart[2]] + g.tki[3] + PAPROP.am[g.kpart[3]];
}

}  // namespace

// Slots 2 and 3 take the leptons, slot 1 the projectile. With am = 1 and ztar = 20, eth2 is 100:
// below ekin = 10 the projectile goes on alone.
void hvpair(int ij, double ekin, double pla, double txx, double tyy, double tzz, double txxpol, double tyypol,
            double tzzpol, double wee, int mmat, double sigpai) {
  radiative_clear();
  auto alone = [&] { radiative_projectile_alone(ij, ekin, pla, txx, tyy, tzz, txxpol, tyypol, tzzpol, wee); };
  double eminus = 0.0, eplus = 0.0, ep = 0.0;
  if (ij != -2) {
    const double am = PAPROP.am[ij];
    const double eth2 = std::max(am * am * 2000.0 / ZQXMAT.ztar[mmat], 0.4121116559023781);
    if (ekin * ekin < eth2) return alone();
    GENSTK.np = 0;
    // Falls from 1.5625 at the threshold to 1 at 1.25 times the threshold energy, so the two cases
    // join without a jump.
    const double fcsfty = ekin * ekin < 1.5625 * eth2 ? 1.5625 * eth2 / (ekin * ekin) : 1.0;
    if (!sample_muon_pair(ij, ekin, mmat, sigpai, fcsfty, eminus, eplus)) return alone();
    ep = place_leptons(ij, ekin, pla, txx, tyy, tzz, wee, eminus, eplus);
  } else {
    // A boosted pair may not take more than the ion's kinetic energy: the
    // event is drawn again, and after 100 tries taken unboosted.
    for (int attempt = 1;; ++attempt) {
      GENSTK.np = 0;
      sample_ion_pair(ekin, eminus, eplus);
      // Passing 0 in place of the ion's code makes the boost test in place_leptons fail; the code
      // has no other use there.
      ep = place_leptons(attempt <= 100 ? ij : 0, ekin, pla, txx, tyy, tzz, wee, eminus, eplus);
      if (ep <= ekin || attempt > 100) break;
    }
  }
  radiative_projectile_after(ij, ekin, ep, txx, tyy, tzz, wee);
  radiative_polarisation(txxpol, tyypol, tzzpol, ep / ekin);
  Genstk& g = GENSTK;
  Resnuc& r = RESNUC;
  // The recoil is the incoming momentum less that of all three outgoing particles, so it can only
  // be formed once slot 1 holds the projectile after its loss.
  r.pxres = pla * txx;
  r.pyres = pla * tyy;
  r.pzres = pla * tzz;
  for (int s = 1; s <= 3; ++s) {
    r.pxres -= g.plr[s] * g.cxr[s];
    r.pyres -= g.plr[s] * g.cyr[s];
    r.pzres -= g.plr[s] * g.czr[s];
  }
}

}  // namespace zqora
