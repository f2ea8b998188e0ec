// The default beam source: one primary per event from the beam definition
// (momentum spread, spot, flood and shell positions, divergence,
// polarisation, radioactive-isotope beams), the copy of the event's
// primaries, and the largest beam momentum the tables must cover.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "decay/raddecay.h"
#include "nuclear/nuclear.h"
#include "records/beamcm.h"
#include "records/caslim.h"
#include "records/paprop.h"
#include "records/rdcycm.h"
#include "records/souevt.h"
#include "records/sumcou.h"
#include "records/zqxmat.h"
#include "records/zqxstk.h"
#include "run/geo_services.h"
#include "run/run.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/numerics.h"
#include "runtime/random.h"
#include "runtime/units.h"
#include "runtime/variates.h"

namespace zqora {

namespace {

// The Gaussian widths dpbeam, xspot, yspot and divbm are full widths at half maximum; dividing by
// this factor gives the standard deviation that scales a unit deviate.
constexpr double kFwhm = 2.354820045030949;  // FWHM of a unit Gaussian
constexpr double kPi = std::numbers::pi;
constexpr int kMomentumTries = 1000000;  // samplings of the beam momentum before giving up

double normal_deviate() {
  double g = 0.0;
  zqnrrn(g);
  return g;
}

// d -> bmaxis d: components of d along the beam-frame axes.
void to_geometry_frame(double& x, double& y, double& z) {
  // The second index of bmaxis picks the beam axis, so (0, 0, 1) maps to the third column. The
  // results go through temporaries because each row needs the old x, y and z.
  const auto& b = BEAMCM.bmaxis;
  const double u = x * b(1, 1) + y * b(1, 2) + z * b(1, 3);
  const double v = x * b(2, 1) + y * b(2, 2) + z * b(2, 3);
  const double w = x * b(3, 1) + y * b(3, 2) + z * b(3, 3);
  x = u;
  y = v;
  z = w;
}

// An angle beyond pi in magnitude folded back into [-pi, pi].
double fold_angle(double th) {
  if (std::fabs(th) <= kPi) return th;
  const double s = th < 0.0 ? -1.0 : 1.0;
  // The count of turns is whole but may exceed the integer range.
  const double n = std::floor((std::fabs(th) - kPi) * 0.999999999999999 / (2.0 * kPi)) + 1.0;
  // For th = 4, n is 1 and the result is 4 - 6.283 = -2.283; th = -4 gives +2.283.
  return s * (std::fabs(th) - 2.0 * kPi * n);
}

}  // namespace

void stbmpm() {
  Zqxstk& s = ZQXSTK;
  const int n = s.npzqxa;
  const Beamcm& b = BEAMCM;
  double p = 0.0;
  int tries = 0;
  // The negated test in the loop condition also rejects a NaN momentum, which then ends at the try
  // counter.
  do {
    // A beam whose spread leaves (almost) no positive momentum would loop
    // for ever.
    if (++tries > kMomentumTries) {
      write_fmt(11, "(/,' *** No positive beam momentum in ',I8,' samplings: check the BEAM card ***')",
                {kMomentumTries});
      zqabrt("STBMPM", "NO POSITIVE BEAM MOMENTUM");
    }
    if (b.ldpgss) {
      double g = 0.0;
      // Cutting the deviate at 12 standard deviations keeps p within about 5.1 dpbeam of pbeam,
      // inside the 6 dpbeam margin that cmpmax allows for a Gaussian spread.
      do g = normal_deviate();
      while (std::fabs(g) > 12.0);
      p = b.pbeam + g * b.dpbeam / kFwhm;
    } else {
      // The flat spread covers half of dpbeam on each side: pbeam 10, dpbeam 2 and a draw of 0.25
      // give 9.5.
      p = b.pbeam - (0.5 - zqrndm()) * b.dpbeam;
    }
  } while (!(p > 5e-16));
  s.pmozqx[n] = p;
}

void stbmps(bool& ldirec) {
  Zqxstk& s = ZQXSTK;
  const int n = s.npzqxa;
  const Beamcm& b = BEAMCM;
  s.xzqx[n] = b.xbeam;
  s.yzqx[n] = b.ybeam;
  s.zzqx[n] = b.zbeam;
  ldirec = false;
  double dx = 0.0, dy = 0.0, dz = 0.0;
  // A flood source fixes position and direction together, so ldirec tells stbmdv to leave the
  // direction alone. This path returns before the beam-frame rotation.
  if (b.lflood) {
    double x, y, z, u, v, w;
    sflood(x, y, z, u, v, w);
    s.xzqx[n] += b.rflood * x;
    s.yzqx[n] += b.rflood * y;
    s.zzqx[n] += b.rflood * z;
    s.txzqx[n] = u;
    s.tyzqx[n] = v;
    s.tzzqx[n] = w;
    ldirec = true;
    return;
  }
  // The first shape whose flag is set wins, with volumes ahead of spots. With no shape or width
  // the offsets stay zero and the beam starts from a point.
  if (b.lvlcar) {
    rncrvl(dx, dy, dz, b.dxvlmn, b.dxvlmx, b.dyvlmn, b.dyvlmx, b.dzvlmn, b.dzvlmx, false);
  } else if (b.lvlsph) {
    rnspvl(dx, dy, dz, b.rvlmin, b.rvlmax);
  } else if (b.lvlcyl) {
    rncyvl(dx, dy, dz, b.rvlmin, b.rvlmax, b.dzvlmn, b.dzvlmx, false);
  } else if (b.xspot > 0.0 && b.lbeamc) {
    // Uniform over the ring between yspot and xspot.
    const double r = std::sqrt(zqrndm() * (b.xspot * b.xspot - b.yspot * b.yspot) + b.yspot * b.yspot);
    double sfe, cfe;
    sfecfe(sfe, cfe);
    // The radius was drawn uniformly in r squared, which gives equal areas equal probability:
    // xspot 5, yspot 3 and a draw of 0.5 give sqrt(0.5 * 16 + 9) = 4.12.
    dx = r * cfe;
    dy = r * sfe;
  } else {
    // Each width spreads its own axis: a spot with a y width alone is a
    // line along y.
    if (b.xspot > 0.0) dx = b.ldxgss ? normal_deviate() * b.xspot / kFwhm : (zqrndm() - 0.5) * b.xspot;
    if (b.yspot > 0.0) dy = b.ldygss ? normal_deviate() * b.yspot / kFwhm : (zqrndm() - 0.5) * b.yspot;
  }
  // Only the offset is rotated; the beam centre is already in the stack entry and must not turn
  // with it.
  if (b.lbaxis) to_geometry_frame(dx, dy, dz);
  s.xzqx[n] += dx;
  s.yzqx[n] += dy;
  s.zzqx[n] += dz;
}

void stbmdv(bool& ldirec) {
  if (ldirec) return;
  Zqxstk& s = ZQXSTK;
  const int n = s.npzqxa;
  const Beamcm& b = BEAMCM;
  double u = b.ubeam, v = b.vbeam, w = b.wbeam;
  if (b.divbm >= 5e-16) {
    double cth = 1.0, sth = 0.0, sfe = 0.0, cfe = 1.0;
    if (b.ldvgss) {
      double thx = 0.0, thy = 0.0;
      do {
        thx = fold_angle(normal_deviate() * b.divbm / kFwhm);
        thy = fold_angle(normal_deviate() * b.divbm / kFwhm);
      } while ((std::fabs(thx) > kPi / 2) != (std::fabs(thy) > kPi / 2));
      // The tangent used in the general case diverges at a quarter turn, so both such angles are
      // handled apart with a polar cosine of exactly 0.
      if (std::fabs(std::fabs(thx) - kPi / 2) <= 5e-16) {
        cth = 0.0;
        sth = 1.0;
        cfe = thx < 0.0 ? -1.0 : 1.0;
        sfe = 0.0;
      } else if (std::fabs(std::fabs(thy) - kPi / 2) <= 5e-16) {
        cth = 0.0;
        sth = 1.0;
        cfe = 0.0;
        sfe = thy < 0.0 ? -1.0 : 1.0;
      } else {
        // The two projected angles combine through their tangents: 0.1 and 0.1 give t = 0.1419 and
        // a polar angle of 0.1410.
        const double ta = std::tan(thx), tb = std::tan(thy);
        const double t = std::sqrt(ta * ta + tb * tb);
        // With both tangents zero the azimuth keeps its starting values, which avoids 0/0.
        if (t > 0.0) {
          sfe = ta / t;
          cfe = tb / t;
        }
        const double th = std::atan(t);
        cth = std::cos(th);
        sth = std::sin(th);
      }
    } else {
      sfecfe(sfe, cfe);
      // At exactly 2 pi the cone formula below already spans the whole sphere, since c0 = -1.
      // Beyond that c0 would rise again and narrow the cone, so wider values are drawn
      // isotropically here.
      if (b.divbm > 2.0 * kPi) {
        cth = 2.0 * zqrndm() - 1.0;
      } else {
        // Uniform in solid angle within a half-angle of divbm / 2: for divbm = 2 pi / 3, c0 is 0.5
        // and a draw of 0.5 gives cth = 0.75.
        const double c0 = std::cos(b.divbm / 2.0);
        cth = zqrndm() * (1.0 - c0) + c0;
      }
      // The factored form keeps precision when cth is close to 1, where 1 - cth * cth would lose
      // digits.
      sth = std::sqrt((1.0 - cth) * (1.0 + cth));
    }
    ttrans(b.ubeam, b.vbeam, b.wbeam, cth, sth, sfe, cfe, u, v, w);
  }
  if (b.lbaxis) to_geometry_frame(u, v, w);
  s.txzqx[n] = u;
  s.tyzqx[n] = v;
  s.tzzqx[n] = w;
}

// Reads the direction from the stack entry, so it has to run after stbmps and stbmdv.
void stbmpl() {
  Zqxstk& s = ZQXSTK;
  const int n = s.npzqxa;
  const Beamcm& b = BEAMCM;
  double px = b.ubmpol, py = b.vbmpol, pz = b.wbmpol;
  // A component above 1 in magnitude cannot be a direction cosine; it serves as a flag and is
  // passed on without rotation. The value -2 set further down for the unpolarised share works the
  // same way.
  if (std::fabs(px) >= 1.000000000000001) {
    s.txpol[n] = px;
    s.typol[n] = py;
    s.tzpol[n] = pz;
    return;
  }
  if (b.lbaxis) to_geometry_frame(px, py, pz);
  const double dx = s.txzqx[n], dy = s.tyzqx[n], dz = s.tzzqx[n];
  // Removes the component along the flight direction and renormalises: direction (0, 0, 1) with
  // (0.6, 0, 0.8) becomes (1, 0, 0). A polarisation parallel to the flight leaves a null vector,
  // which the pn test protects from division by zero.
  if (b.lpperp) {
    const double pd = px * dx + py * dy + pz * dz;
    px -= pd * dx;
    py -= pd * dy;
    pz -= pd * dz;
    const double pn = std::sqrt(px * px + py * py + pz * pz);
    if (pn > 0.0) {
      px /= pn;
      py /= pn;
      pz /= pn;
    }
  }
  // With polfra 0.7 a draw of 0.8 enters this branch. A fraction of 1 consumes no random number.
  if (b.polfra < 0.999999999999999 && zqrndm() >= b.polfra) {
    if (!b.lpfrac) {
      px = -2.0;
      py = 0.0;
      pz = 0.0;
    } else {
      // The cross product is perpendicular to both vectors, and has unit length only if the
      // polarisation was a unit vector normal to the flight.
      const double qx = dy * pz - dz * py, qy = dz * px - dx * pz, qz = dx * py - dy * px;
      px = qx;
      py = qy;
      pz = qz;
    }
  }
  s.txpol[n] = px;
  s.typol[n] = py;
  s.tzpol[n] = pz;
}

void stisbm(int iares, int izres, int iisres) {
  if (!BEAMCM.lrdbea) zqabrt("STISBM", ".NOT.LRDBEA");
  Zqxstk& s = ZQXSTK;
  const int n = s.npzqxa;
  // Packs the isotope into one code: A 60, Z 27, m 0 gives 2706000, and m 1 gives 12706000.
  s.ilozqx[n] = izres * 100000 + iares * 100 + iisres * 10000000;
  s.lraddc[n] = true;
  int k = 0, jsp = 0, jpt = 0, ia = iares, iz = izres, is = iisres;
  double t12 = 0.0, exm = 0.0;
  ismrch(ia, iz, is, k, t12, exm, jsp, jpt);
  if (k <= 0) {
    const char* fmt =
        "(/,2X,' Unknown isotope requested as beam: A ',I3,'  Z ',I3,'  m ',I3,' execution terminated',/)";
    write_fmt(11, fmt, {iares, izres, iisres});
    write_fmt(15, fmt, {iares, izres, iisres});
    zqabrt("STISBM", "UNKNOWN ISOTOPE");
  }
  // For an isotope these slots hold the negated t12 and the scaled exm instead of kinetic energy
  // and momentum, so readers must look at lraddc first.
  s.tkezqx[n] = -t12;
  s.pmozqx[n] = exm * 0.001;
  s.igroup[n] = -k;
  // Semi-analogue decays: the nucleus was made at a time drawn from the
  // irradiation profile.
  if (RDCYCM.lardcy) s.agestk[n] += rntirr(0.0);
}

void zqdfsr() {
  Zqxstk& s = ZQXSTK;
  const Beamcm& b = BEAMCM;
  s.npzqxa = 1;
  constexpr int n = 1;
  s.lozqx[n] = 1;
  s.louse[n] = 0;
  s.numpar[n] = s.nparma + 1;
  s.nparma = s.numpar[n];
  s.nevent[n] = 0;
  s.dfnear[n] = 0.0;
  // Must be cleared before stisbm, which adds the irradiation time to it.
  s.agestk[n] = 0.0;
  s.aknshr[n] = -2.0;
  s.cmpath[n] = 0.0;
  s.frcphn[n] = 0.0;
  s.raddly[n] = 0.0;
  s.lchzqx[n] = false;
  s.dchzqx[n] = 0.0;
  if (b.lrdbea) {
    stisbm(IOIOCM.iproa, IOIOCM.iproz, IOIOCM.iprom);
    s.lfrphn[n] = false;
  } else {
    s.lraddc[n] = false;
    s.igroup[n] = 0;
    s.ilozqx[n] = b.ijbeam;
    // The range test comes first so that the name lookup never runs with a code outside -6 to 64.
    const bool neutrino = b.ijbeam >= -6 && b.ijbeam <= 64 &&
                          ftext_trim(CHPPRP.prname[b.ijbeam]).find("NEUTRI") != std::string_view::npos;
    s.lfrphn[n] = neutrino && b.lnufin;
  }
  for (int i = 1; i <= MKBMX1; ++i) s.sparek(i, n) = 0.0;
  for (int i = 1; i <= MKBMX2; ++i) s.ispark(i, n) = 0;
  // Has to follow the clearing loop, which zeroes this last element too.
  s.ispark(MKBMX2, n) = n;
  if (!b.lrdbea) {
    stbmpm();
    double am = PAPROP.am[b.ijbeam];
    // For code -2 the mass is read again once dcdion and setion have run for ijhion, and the stack
    // entry takes the ion's own code.
    if (b.ijbeam == -2) {
      int ion = b.ijhion;
      dcdion(ion);
      setion(ion);
      s.ilozqx[n] = b.ijhion;
      am = PAPROP.am[-2];
    }
    const double p = s.pmozqx[n];
    s.tkezqx[n] = kinetic_from_momentum(p, am);
  }
  s.wtzqx[n] = b.beawei;
  // This sum is the divisor with which zqxend normalises its tables.
  SUMCOU.weipri += b.beawei;
  bool ldirec = false;
  stbmps(ldirec);
  stbmdv(ldirec);
  stbmpl();

  geocrs(s.txzqx[n], s.tyzqx[n], s.tzzqx[n]);
  int nreg = 0, idisc = 0;
  georeg(s.xzqx[n], s.yzqx[n], s.zzqx[n], nreg, idisc);
  s.nrgzqx[n] = nreg;
  s.nlattc[n] = geo_lattice_cell();
  int mlattc = s.nlattc[n];
  geohsm(s.nhspnt[n], 1, -11, mlattc);

  if (s.lfrphn[n]) {
    // A region number outside the table counts as medium 0 and so stops the run like vacuum.
    const int med = nreg >= 1 && nreg <= MXXRGN ? ZQXMAT.medzqx(nreg, 1) : 0;
    if (med <= 2) {
      write_fmt(11,
                "(/,/,' **** Run stopped in Zqdfsr because of forced',' interaction requested in vacuum/blackhole "
                "reg. n. ',I8,' ****',/,' **** Check you BEAM.... cards!!! ****')",
                {nreg});
      zqabrt("ZQDFSR", "FORCE INTER. IN VACUUM");
    }
  }
}

void soevsv() {
  const Zqxstk& s = ZQXSTK;
  Souevt& e = SOUEVT;
  // Primaries beyond MXSOEV are left out of the copy.
  e.npsoev = std::min(s.npzqxa, MXSOEV);
  for (int i = 1; i <= e.npsoev; ++i) {
    e.xsoevt[i] = s.xzqx[i];
    e.ysoevt[i] = s.yzqx[i];
    e.zsoevt[i] = s.zzqx[i];
    e.txsoev[i] = s.txzqx[i];
    e.tysoev[i] = s.tyzqx[i];
    e.tzsoev[i] = s.tzzqx[i];
    e.txpsov[i] = s.txpol[i];
    e.typsov[i] = s.typol[i];
    e.tzpsov[i] = s.tzpol[i];
    e.wtsoev[i] = s.wtzqx[i];
    e.pmsoev[i] = s.pmozqx[i];
    e.tksoev[i] = s.tkezqx[i];
    e.agsoev[i] = s.agestk[i];
    e.aksoev[i] = s.aknshr[i];
    e.rdsoev[i] = s.raddly[i];
    e.dcsoev[i] = s.dchzqx[i];
    for (int j = 1; j <= 11; ++j) {
      e.ussoev(j, i) = s.sparek(j, i);
      e.iusoev(j, i) = s.ispark(j, i);
    }
    e.ijsoev[i] = s.ilozqx[i];
    e.igsoev[i] = s.igroup[i];
    e.nrsoev[i] = s.nrgzqx[i];
    e.nlsoev[i] = s.nlattc[i];
    e.lrsoev[i] = s.lraddc[i];
    e.lcsoev[i] = s.lchzqx[i];
    e.losoev[i] = s.louse[i];
  }
}

void cmpmax() {
  Beamcm& b = BEAMCM;
  // For pbeam 10 and dpbeam 0.1 the margin is 2, giving 12; at pbeam 1 the floor of 1.3 takes
  // over, giving 2.3.
  const double delta = std::max({0.2 * b.pbeam, 1.3, 4.0 * b.dpbeam});
  b.pbmmax = b.pbeam + delta;
  if (b.ldpgss) b.pbmmax += 2.0 * b.dpbeam;
  const int ij = b.ijbeam;
  const int a = (ij >= -6 && ij <= 64) ? std::abs(PAPROP.ibarch[ij]) : 1;
  if (a > 1) b.pbmmax *= 2.0;
  const double m = (ij >= -6 && ij <= 64) ? PAPROP.am[ij] : 0.0;
  double e = std::hypot(m, b.pbmmax) - m;  // no overflow at any momentum
  if (a > 1) {
    // From here both values are per nucleon; e had to be computed first, from the momentum and
    // mass of the whole nucleus.
    b.pbmmax /= a;
    e /= a;
  }
  const double m_alpha = PAPROP.am[-6];
  // The product of roots is the momentum of a particle of mass m_alpha with kinetic energy e,
  // split in two so that a large e does not overflow when squared.
  b.pbmmax = std::max(b.pbmmax, 1.5 * std::sqrt(e) * std::sqrt(e + 2.0 * m_alpha));
}

}  // namespace zqora
