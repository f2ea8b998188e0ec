// Every call of the cosmic-ray source: the element and isotope, the energy
// from the importance-sampling law with its weight, the particle, the
// point on the emission sphere (or the beam point, or the flat emission
// plane) with an inward flux-weighted direction, the geomagnetic cut-off
// and the black-hole test. Rejected primaries count as histories.
#include "cosmic/gcrspe.h"

#include <algorithm>
#include <cmath>

#include "cosmic/source_state.h"
#include "nuclear/nuclear.h"
#include "records/beamcm.h"
#include "records/csmcry.h"
#include "records/fheavy.h"
#include "records/genthr.h"
#include "records/isotop.h"
#include "records/ltclcm.h"
#include "records/nucdat.h"
#include "records/paprop.h"
#include "records/rrcoun.h"
#include "records/sourcm.h"
#include "records/sumcou.h"
#include "records/thrscm.h"
#include "records/usryl.h"
#include "records/zqxmat.h"
#include "records/zqxstk.h"
#include "run/geo_services.h"
#include "run/run.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/random.h"
#include "runtime/variates.h"

namespace zqora {

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kAmu = 0.9312389069362119;
constexpr double kElectronMass = 0.00051099906;
constexpr double kProtonMass = 0.93827231;
constexpr double kSmall = 5e-16;

// One primary in the making.
struct Primary {
  double eksamp = 0.0;  // energy per nucleon, then total kinetic energy
  double ambeam = 0.0;
  double zzbeam = 1.0;  // charge for the cut-off
  double wzcrrt = 1.0;  // correction of the element choice
  double amcsmr = 0.0;  // nuclear mass of the isotope
  int iapins = 0;
  double p = 0.0;       // momentum of the beam-like modes
  double cosamp = 0.0;  // direction cosine of the test mode
  double weight = 0.0;
  int n = 0;            // stack entry
};

bool ion_mode() { return CSMCRY.iflxfl % 1000 == 3; }

void running_averages(const CosmicSource& s) {
  const double w = SUMCOU.weipri;
  if (!(w > 1.0) || std::lround(w) % s.ktprnt != 0) return;
  const double tot = s.iblckh + s.ivacuu;
  const FItem pairs[6][2] = {{"  <Blckhl> :", tot > 0 ? s.iblckh / tot : 0.0}, {"  <Z_ion>  :", s.avzion / w},
                             {"  <Weight> :", s.waver / w},                    {"  <E_k_sam>:", s.eavers / w},
                             {"  <E_k>    :", s.eavert / w},                   {"  <P_co>   :", s.pcoave / w}};
  for (const auto& p : pairs)
    for (int unit : {6, 11}) write_free(unit, {p[0], p[1]});
}

// Element by its probability, isotope by its abundance; xi is
// rescaled for the energy.
void choose_isotope(const CosmicSource& s, Primary& q, double& xi) {
  Csmcry& c = CSMCRY;
  double sum = 0.0;
  int z = 0;
  for (int k = s.izmin; k <= s.izmax; ++k) {
    if (xi < sum + s.wzpnsk[k]) {
      z = k;
      break;
    }
    sum += s.wzpnsk[k];
  }
  if (z == 0) zqstop_error(" STOP:GCRSPE-FCUMUL");
  c.izpins = z;
  xi = (xi - sum) / s.wzpnsk[z];
  double abu = 0.0;
  int iso = 0;
  for (int k = ISOTOP.isondx(1, z); k <= ISOTOP.isondx(2, z); ++k) {
    if (xi < abu + ISOTOP.abuiso[k]) {
      iso = k;
      break;
    }
    abu += ISOTOP.abuiso[k];
  }
  if (iso == 0) zqstop_error(" STOP:GCRSPE-ABUTOT");
  xi = (xi - abu) / ISOTOP.abuiso[iso];
  q.iapins = ISOTOP.isomnm[iso];
  int izz0 = 0;
  q.amcsmr = q.iapins * kAmu + 0.001 * exmsaz(q.iapins, z, true, izz0);
  q.zzbeam = z;
  q.wzcrrt = c.fpinst[z] / s.fpnskt / s.wzpnsk[z];
}

void beam_momentum(Primary& q, double xi) {
  const Beamcm& b = BEAMCM;
  q.p = (xi - 0.5) * b.dpbeam + b.pbeam;
  const double m = PAPROP.am[b.ijbeam];
  q.eksamp = std::sqrt(q.p * q.p + m * m) - m;
}

void out_of_range(const char* what, double e, double limit, double et) {
  for (int unit : {77, 6}) write_free(unit, {what, e, limit, et});
}

// Energy and the weight q of the sampling law.
double sample_energy(const CosmicSource& s, Primary& q, double xi) {
  const int mode = CSMCRY.iflxfl;
  if (mode == 10) {
    beam_momentum(q, xi);
    q.cosamp = zqrndm();
    return q.cosamp;
  }
  if (mode == 100) {
    beam_momentum(q, xi);
    return 1.0;
  }
  if (s.lsingl) {
    q.eksamp = s.eknsam;
    if (std::fabs(q.eksamp - s.eprmax) > 1e-10 * s.eprmax) write_free(15, {" Gcrspe 1: Eksamp = ", q.eksamp});
    return 1.0;
  }
  const double g = s.gammas;
  if (xi < s.asint1) {
    q.eksamp = std::pow(s.aprsmn - xi * (g - 1.0) / s.asnorm, 1.0 / (1.0 - g));
    if (q.eksamp < s.eprmin || q.eksamp > s.eknsam)
      out_of_range(" ^^^GCRSPE:EKSAMP,EPRMIN,EKNSAM", q.eksamp, s.eprmin, s.eknsam);
    return std::pow(q.eksamp, g) / s.asnorm * spprot(q.eksamp);
  }
  const double x2 = (xi - s.asint1) / s.asint2;
  q.eksamp = std::exp(x2 * s.almxmn + s.aleskn);
  if (q.eksamp < s.eknsam || q.eksamp > s.eprmax)
    out_of_range(" ^^^GCRSPE:EKSAMP,EPRMAX,EKNSAM", q.eksamp, s.eprmax, s.eknsam);
  return q.eksamp / s.bsnorm * spprot(q.eksamp);
}

bool usrmed_materials() { return RRCOUN.lmducl[8] || RRCOUN.lmducl[20]; }

void ion_identity(const CosmicSource& s, Primary& q) {
  Zqxstk& z = ZQXSTK;
  const int iz = CSMCRY.izpins, a = q.iapins;
  q.zzbeam = iz;
  q.eksamp = q.eksamp * q.amcsmr / kAmu;
  if (!usrmed_materials() && !s.lfllio && GENTHR.vqjiot > 6.0 &&
      (GENTHR.emnspi > 10.0 || GENTHR.emnspi > GENTHR.emxspi))
    zqstop_error(" STOP:GCRSPE-LMDUCL-8/20");
  if (a > 4) {
    z.ilozqx[q.n] = -7;
    Fheavy& h = FHEAVY;
    h.ibheav[7] = a;
    h.icheav[7] = iz;
    h.amnhea[7] = q.amcsmr;
    h.amheav[7] = q.amcsmr + iz * kElectronMass - NUCDAT.elbnde[iz];
  } else if (a >= 3) {
    if (iz != 2) zqstop_error(" GCRSPE:IZPINS-NOT-2");
    z.ilozqx[q.n] = a == 4 ? -6 : -5;
  } else {
    if (iz != 1) zqstop_error(" GCRSPE:IZPINS-NOT-1");
    z.ilozqx[q.n] = a == 2 ? -3 : 1;
  }
  q.ambeam = a >= 2 ? q.amcsmr : kProtonMass;
}

// Mode 2: the nucleon becomes a neutron (or an alpha particle with the
// flags) by the n/p ratio; false when the primary is rejected.
bool nucleon_identity(const CosmicSource& s, Primary& q) {
  Zqxstk& z = ZQXSTK;
  const double r = rstanv(q.eksamp), fn = r / (r + 1.0);
  const double zeta = zqrndm();
  if (usrmed_materials() || s.lfllio) {
    const double fa = fn / 2.0, fp = 1.0 - 2.0 * fn;
    if (zeta >= fa + fp) return false;
    if (zeta < fa) {
      q.eksamp *= 4.0;
      z.ilozqx[q.n] = -6;
      q.zzbeam = 2.0;
      q.ambeam = FHEAVY.amnhea[6];
    }
    return true;
  }
  if (zeta < fn) {
    z.ilozqx[q.n] = 8;
    q.ambeam = PAPROP.am[8];
    q.zzbeam = 0.0;
  }
  return true;
}

void stack_fields(const Primary& q) {
  Zqxstk& z = ZQXSTK;
  const int n = q.n;
  z.lozqx[n] = 1;
  z.louse[n] = 0;
  for (int j = 1; j <= MKBMX1; ++j) z.sparek(j, n) = 0.0;
  for (int j = 1; j <= MKBMX2; ++j) z.ispark(j, n) = 0;
  z.ispark(MKBMX2, n) = n;
  ++z.nparma;
  z.numpar[n] = z.nparma;
  z.nevent[n] = 0;
  z.dfnear[n] = 0.0;
  z.lraddc[n] = false;
  z.raddly[n] = 0.0;
  z.lchzqx[n] = false;
  z.dchzqx[n] = 0.0;
  z.igroup[n] = 0;
  z.aknshr[n] = -2.0;
  z.tkezqx[n] = q.eksamp;
}

struct Placement {
  double xh = 0, yh = 0, zh = 0;  // unit vector of the emission point
  double u = 0, v = 0, w = 1;
  double age = 0.0;
  bool rejected = false;
};

// The flux through the sphere at a point of the sampling window, inward,
// cosine-weighted; the cut-off decides whether the primary can arrive.
void sphere_point(CosmicSource& s, const Primary& q, Placement& pl) {
  const Csmcry& c = CSMCRY;
  const double ct0 = s.csthmn + zqrndm() * (s.csthmx - s.csthmn);
  const double st0 = std::sqrt((1.0 + ct0) * (1.0 - ct0));
  const double phi0 = c.pmnsmp + zqrndm() * (c.pmxsmp - c.pmnsmp);
  pl.xh = st0 * std::cos(phi0);
  pl.yh = st0 * std::sin(phi0);
  pl.zh = ct0;
  const double z3 = zqrndm(), sn = std::sqrt(z3), cs = std::sqrt(1.0 - z3);
  double sf, cf;
  sfecfe(sf, cf);
  const double tr = -cs, tp = -sn * sf, tt = -sn * cf;
  if (st0 > kSmall) {
    pl.u = tr * pl.xh + (tt * pl.xh * pl.zh - tp * pl.yh) / st0;
    pl.v = tr * pl.yh + (tp * pl.xh + tt * pl.yh * pl.zh) / st0;
    pl.w = tr * pl.zh - tt * st0;
  } else {
    pl.u = tt;
    pl.v = tp;
    pl.w = tr * pl.zh;
  }
  if (!c.lgmgco) return;
  // The cut-off sees the direction through the sine of its angle with the
  // magnetic meridian plane: the direction's component along the local
  // west, the product of the sines of the zenith angle and of the azimuth
  // from the meridian. It vanishes for a vertical arrival, whatever the
  // azimuth, and is 1 for a horizontal arrival from the east.
  const double west = -tp;
  const int iz = static_cast<int>(std::lround(q.zzbeam));
  double pc = 0.0;
  const bool cut = lcostr(iz, ZQXSTK.pmozqx[q.n], st0, ct0, west, s.rademi, pc);
  if (iz > 0) s.pcoave += pc / q.zzbeam;
  pl.rejected = cut;
}

// The start point without the emission sphere: the beam point.
void beam_like_point(const Primary& q, Placement& pl) {
  const Beamcm& b = BEAMCM;
  Zqxstk& z = ZQXSTK;
  if (cosmic_source().lgeofl) {
    const double zeta = zqrndm(), sn = std::sqrt(zeta), cs = std::sqrt(1.0 - zeta);
    double sf, cf;
    sfecfe(sf, cf);
    pl.u = -sn * cf;
    pl.v = -sn * sf;
    pl.w = -cs;
    return;
  }
  z.pmozqx[q.n] = q.p;
  if (CSMCRY.iflxfl == 100) {
    pl.u = b.ubeam;
    pl.v = b.vbeam;
    pl.w = b.wbeam;
    return;
  }
  double a, bb;
  sfecfe(a, bb);
  pl.w = q.cosamp;
  const double s = std::sqrt((1.0 + pl.w) * (1.0 - pl.w));
  pl.u = a * s;
  pl.v = bb * s;
  const double f = pl.w < 0.001 ? 1000.0 : std::max(1.0 / pl.w, kPi);
  const double m = PAPROP.am[b.ijbeam];
  pl.age = CMTIME.tdelap[b.ijbeam] - f * (z.tkezqx[q.n] + m) * (2.0 * std::fabs(b.zbeam) / 29979245800.0) / q.p;
  if (pl.age < 0.0) pl.age = 0.0;
}

int spare_code(int ij, int old) {
  if (ij == 8) return 8;
  if (ij >= 12 && ij <= 32) return 13;
  if (ij == -7) return -2;
  if (ij >= -6 && ij <= -3) return -6;
  if (ij == 1) return 1;
  if (ij == 7) return 7;
  return old;
}

// The entry's direction, position, energy sum and region.
void finish_entry(const CosmicSource& s, const Primary& q, const Placement& pl) {
  Zqxstk& z = ZQXSTK;
  const Beamcm& b = BEAMCM;
  const int n = q.n;
  z.agestk[n] = pl.age;
  z.txzqx[n] = pl.u;
  z.tyzqx[n] = pl.v;
  z.tzzqx[n] = pl.w;
  USRYL.uusryl = pl.u;
  USRYL.vusryl = pl.v;
  USRYL.wusryl = pl.w;
  z.txpol[n] = -2.0;
  z.typol[n] = z.tzpol[n] = 0.0;
  const double r = s.lgeofl || CSMCRY.iflxfl == 100 || CSMCRY.iflxfl == 10 ? 0.0 : s.rademi;
  z.xzqx[n] = r * pl.xh + b.xbeam;
  z.yzqx[n] = r * pl.yh + b.ybeam;
  z.zzqx[n] = r * pl.zh + b.zbeam;
  const int ij = z.ilozqx[n];
  const double t = z.tkezqx[n];
  SOURCM.tkesum += ij < -6 ? q.weight * t : q.weight * (t + PAPROP.amdisc[ij]);
  z.ispark(9, n) = spare_code(ij, z.ispark(9, n));
  z.ispark(10, n) = z.ispark(9, n);
  geocrs(pl.u, pl.v, pl.w);
  int nreg = 0, idisc = 0;
  georeg(z.xzqx[n], z.yzqx[n], z.zzqx[n], nreg, idisc);
  z.nrgzqx[n] = idisc != 0 ? 0 : nreg;
}

// The primary is accepted.
void accept(CosmicSource& s, const Primary& q) {
  Zqxstk& z = ZQXSTK;
  Csmcry& c = CSMCRY;
  const int n = q.n;
  ++s.ivacuu;
  const int mlattc = geo_lattice_cell();
  geohsm(z.nhspnt[n], 1, -11, mlattc);
  z.nlattc[n] = LTCLCM.mlattc;
  z.cmpath[n] = 0.0;
  soevsv();
  c.xcrcrr = z.xzqx[n];
  c.ycrcrr = z.yzqx[n];
  c.zcrcrr = z.zzqx[n];
  c.txcrcr = z.txzqx[n];
  c.tycrcr = z.tyzqx[n];
  c.tzcrcr = z.tzzqx[n];
  c.pcrcrr = z.pmozqx[n];
  const int ij = z.ilozqx[n];
  if (ij < -6) {
    c.iacrcr = FHEAVY.ibheav[7];
    c.izcrcr = FHEAVY.icheav[7];
  } else {
    c.iacrcr = PAPROP.ibarch[ij];
    c.izcrcr = PAPROP.ichrge[ij];
  }
  if (ij < -6 && s.lfllio) {
    BEAMCM.ijhion = c.izcrcr * 100000 + c.iacrcr * 100 + 30;
    int ion = BEAMCM.ijhion;
    dcdion(ion);
    setion(ion);
    z.ilozqx[n] = BEAMCM.ijhion;
  }
}

// One attempt; false when the primary is rejected (taken off the stack).
bool attempt(CosmicSource& s) {
  Zqxstk& z = ZQXSTK;
  if (z.npzqxa > 0) zqstop_error(" STOP:GCRSPE-NPZQXA>0");
  running_averages(s);
  Primary q;
  double xi = zqrndm();
  if (ion_mode()) choose_isotope(s, q, xi);
  // The beam-like and power-law modes start the beam particle itself: the
  // cut-off sees its charge (a neutron always arrives, a negative particle
  // meets the east-west effect mirrored, a helium nucleus twice the
  // rigidity's momentum).
  if (CSMCRY.iflxfl == 100 || CSMCRY.iflxfl == 1) q.zzbeam = PAPROP.ichrge[BEAMCM.ijbeam];
  const double weight = sample_energy(s, q, xi);
  s.eavers += q.eksamp;
  q.weight = weight * q.wzcrrt;
  s.eavert += q.eksamp * q.weight;
  q.n = ++z.npzqxa;
  z.nstmax = std::max(z.nstmax, z.npzqxa);
  z.wtzqx[q.n] = q.weight;
  SUMCOU.weipri += 1.0;
  s.waver += q.weight;
  s.avzion += q.wzcrrt * q.zzbeam;
  z.ilozqx[q.n] = BEAMCM.ijbeam;
  q.ambeam = PAPROP.am[BEAMCM.ijbeam];
  bool kept = true;
  if (ion_mode()) ion_identity(s, q);
  else if (CSMCRY.iflxfl == 2) kept = nucleon_identity(s, q);
  if (!kept) {
    --z.npzqxa;
    return false;
  }
  stack_fields(q);
  z.pmozqx[q.n] = std::sqrt(q.eksamp * (q.eksamp + 2.0 * q.ambeam));
  Placement pl;
  const int mode = CSMCRY.iflxfl;
  if (s.lgeofl || mode == 100 || mode == 10) beam_like_point(q, pl);
  else sphere_point(s, q, pl);
  if (pl.rejected) {
    --z.npzqxa;
    return false;
  }
  {
    const GeometryMessagesHeld quiet;
    finish_entry(s, q, pl);
  }
  const int reg = z.nrgzqx[q.n];
  // A start in no region at all is a geometry that does not reach the
  // source: the run is stopped when it keeps happening.
  count_primary_start(reg < 1, "GCRSPE", "the cosmic-ray source starts its primaries outside the geometry");
  if (reg < 1 || ZQXMAT.medzqx(reg, 1) == 1) {
    ++s.iblckh;
    SUMCOU.edpsco(5, 1) += q.weight * z.tkezqx[q.n];
    --z.npzqxa;
    return false;
  }
  accept(s, q);
  return true;
}

}  // namespace

bool lcostr(int iz, double p, double coslam, double, double sinthe, double r, double& pcutof) {
  const double sigma = iz < 0 ? -1.0 : 1.0;
  const double c2 = coslam * coslam, ratio = CSMCRY.rplant / r;
  const double d = 1.0 + std::sqrt(1.0 - sigma * c2 * coslam * sinthe);
  pcutof = std::abs(iz) * CSMCRY.pearth * ratio * ratio * c2 * c2 / (d * d);
  return pcutof >= p;
}

void gcrspe(int& nomore) {
  nomore = 0;
  CosmicSource& s = cosmic_source();
  if (s.lfirst) gcrspe_first_call();
  for (int tries = 0;; ++tries) {
    if (attempt(s)) return;
    if (tries >= 1000000) zqabrt("GCRSPE", "EVERY PRIMARY REJECTED");
  }
}

}  // namespace zqora
