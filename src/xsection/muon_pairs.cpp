// Muon pairs made by photons on nuclei (coherent production on the whole
// nucleus with its form factor and the Coulomb correction): the kinematic
// and momentum-transfer limits, the double-differential cross section in the
// energy and angle of one muon, its integral on the fixed grid kept for the
// event, and the macroscopic cross section of a material.
#include <cmath>
#include <cstdlib>

#include "nuclear/nuclear.h"
#include "records/atffac.h"
#include "records/isotop.h"
#include "records/phnccm.h"
#include "records/resnuc.h"
#include "records/zqxcmp.h"
#include "records/zqxmat.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "xsection/photonuclear.h"

namespace zqora {

namespace {

constexpr double kMuon = 0.105658389;                  // GeV
constexpr double kMuon2 = 0.011163695166075321;        // its square
constexpr double kTwoMuons = 0.211316778;              // GeV
constexpr double kAmuNuclear = 0.9312389069362119;     // GeV
constexpr double kAvogadroMb = 0.00060221367;          // atoms per mb-cm from g/cm3 over g/mol
constexpr double kPi = 3.14159265358979323846;
constexpr int kEnergyCells = 200, kAngleCells = 50;
constexpr int kMaxNuclides = 270;

// Nuclear mass (GeV) of (A, Z).
double nuclear_mass(int ia, int iz) {
  int slot = 0;
  // The factor 0.001 takes the mass excess from MeV to GeV.
  return kAmuNuclear * ia + 0.001 * exmsaz(ia, iz, true, slot);
}

// The kinematic limits' warnings: free format on unit 15.
void warn(std::initializer_list<FItem> items) { write_free(15, items); }

// The common rejection result: a minimum photon energy no beam reaches, an open angle and an empty
// momentum range, so that no output is left unset.
void no_kinematics(double& egamin, double& cthmax, double& pmin, double& pmax, int& irej) {
  egamin = 1.0e30;
  cthmax = -1.0;
  pmin = pmax = 0.0;
  irej = 1;
}

// One nuclide of a material: mass number, charge and atom-density weight.
struct Nuclide {
  int a, z;
  double w;
};

// The nuclides of element material e at partial density rho, appended.
void element_nuclides(int e, double rho, Nuclide* list, int& n) {
  const Zqxmat& zm = ZQXMAT;
  const int z = static_cast<int>(std::lround(zm.ztar[e]));
  const auto add = [&](int a, double w) {
    if (n >= kMaxNuclides) zqabrt("SGMUPR", "TOO MANY NUCLIDES");
    list[n++] = {a, z, w};
  };
  // A material with a mass number counts as a single isotope. Otherwise the density is shared by
  // the natural abundances, using the mean atomic mass for each isotope; a charge outside 1..100
  // adds nothing.
  if (zm.mssnum[e] > 0) {
    add(zm.mssnum[e], rho / zm.amss[e]);
    return;
  }
  if (z < 1 || z > 100) return;
  const Isotop& t = ISOTOP;
  for (int s = t.isondx(1, z); s >= 1 && s <= t.isondx(2, z); ++s) add(t.isomnm[s], rho / zm.amss[e] * t.abuiso[s]);
}

// One cell of the grid: muon energy e (momentum p, fraction x) at reduced angle rho.
double grid_cell(double engamm, double e, double p, double x, double rho, double delsql, double am, int ia,
                 int iz) {
  const Phmpcm& m = PHMPCM;
  // The reduced angle rho is theta in units of m/E, so one grid suits narrow and wide cones alike.
  // At E = 10.57 GeV, rho = 1 means about 0.01 rad.
  const double theta = rho * kMuon / e;
  double egamin = 0.0, cthmax = 0.0, pmin = 0.0, pmax = 0.0;
  int irej = 0;
  klphmu(egamin, cthmax, pmin, pmax, engamm, x, std::cos(theta), am, am, 1111, irej);
  if (irej != 0) return 0.0;
  if (egamin > engamm) {
    write_free(15, {" SIGPMU: Engamm < Egamin ", engamm, egamin});
    return 0.0;
  }
  const double d2 = s2phmu(engamm, x, theta, am, ia, iz, 10);
  const double r = kMuon / e;
  // The factors turn the density per momentum and solid angle into a cell integral: 2 pi theta
  // dtheta, with theta standing for its sine, and dp = (e/p) dE. m.dltmup must already hold the
  // energy step of this photon, which sigpmu sets.
  return std::max(0.0, d2 * 2.0 * kPi * rho * r * r * (e / p) * m.dltmup * delsql);
}

}  // namespace

// The decimal digits of jmode select the work: thousands the pair threshold, hundreds the lowest
// photon energy, tens the angle limit, units the momentum range. A positive sign turns the
// warnings on. Thus 1111 does everything, while 10 finds the angle limit alone.
void klphmu(double& egamin, double& cthmax, double& pmin, double& pmax, double egam, double xmu, double cth,
            double am, double amf, int jmode, int& irej) {
  const int mode = std::abs(jmode);
  const bool threshold = mode / 1000 % 10 == 1, lowest = mode / 100 % 10 == 1, angle = mode / 10 % 10 == 1,
             momenta = mode % 10 == 1;
  const bool talk = jmode > 0;
  const double c = std::min(cth, 1.0);
  const double emu = egam * xmu;
  if (emu < kMuon) {
    if (talk) warn({" Warning: x < m/k !!!", emu, xmu, egam});
    return no_kinematics(egamin, cthmax, pmin, pmax, irej);
  }
  const double pmu = std::sqrt(emu * emu - kMuon2);
  // All limits follow from one condition: the recoiling nucleus and the other muon have an
  // invariant mass of at least amf + m. f1 and f2 collect its constant terms, f3 is the total
  // laboratory energy and f4 the squared centre-of-mass energy.
  const double f1 = (amf * amf - am * am) / 2.0 + amf * kMuon;
  const double f2 = egam * am - f1;
  const double f3 = egam + am;
  const double f4 = am * (am + 2.0 * egam);
  if (threshold) {
    // With am = amf = M this is 2m + 2m^2/M, about 0.235 GeV for a proton mass.
    egamin = ((amf + kTwoMuons) * (amf + kTwoMuons) - am * am) / (2.0 * am);
    if (egam < egamin) {
      if (talk) warn({"Warning: k to small for muon pair prod. !!!", egam, egamin, am, amf});
      return no_kinematics(egamin, cthmax, pmin, pmax, irej);
    }
  }
  // Either branch replaces the threshold value of egamin, so the energy returned is the one for
  // this muon energy and angle, or 1e30 if it was not requested.
  if (lowest && cth <= 1.0) {
    const double g = am - emu + c * pmu;
    if (g <= 0.0) {
      if (talk) warn({"Warning: FCHCK < 0 in k_min !!!", am, emu, pmu, g});
      return no_kinematics(egamin, cthmax, pmin, pmax, irej);
    }
    egamin = (f1 + emu * am) / g;
  } else {
    egamin = 1.0e30;
  }
  if (angle) {
    // Despite its name this is the smallest allowed cosine, the one at the largest angle. A value
    // of -1 leaves all angles open.
    cthmax = (emu * f3 - f2) / (egam * pmu);
    if (cthmax <= -1.0) cthmax = -1.0;
    if (c < cthmax) {
      if (talk) warn({"Warning: cos(theta) < cos(theta_max) !!!", c, cthmax, egam, emu, xmu, am, amf});
      pmin = pmax = 0.0;
      irej = 1;
      return;
    }
  } else {
    cthmax = -1.0;
  }
  pmin = pmax = 0.0;
  irej = 0;
  if (!momenta) return;
  const double g = f2 * f2 - f4 * kMuon2;
  if (g <= 0.0) {
    if (talk) warn({"Warning: FCHCK < 0 in p_lim !!!", f2, f4, am, amf, egam, xmu});
    irej = 1;
    return;
  }
  // The two roots are the extreme momenta of a forward muon. A negative lower root means that the
  // range starts at rest.
  const double pp = egam * f2 / f4 + std::sqrt(g) * f3 / f4, pm = egam * f2 / f4 - std::sqrt(g) * f3 / f4;
  pmin = std::max(0.0, std::min(pp, pm));
  pmax = std::max(pp, pm);
}

void tbphmu(double& tmin, double& tmax, double& uu, double egam, double xmu, double ctheta, double am,
            double amf, int& irej) {
  irej = 0;
  // Everything is scaled by the photon energy, so a, f, e and x are pure numbers until k is
  // multiplied back in.
  const double k = egam, a = am / k, f = amf / k, e = kMuon / k, x = xmu;
  const double t1 = a * (1.0 - x);
  const double t2 = x * x - e * e;
  const double t3 = ctheta * std::sqrt(std::max(t2, 0.0));
  // This is the squared invariant mass of the other muon and the recoiling nucleus, over k^2. A
  // negative value is no physical state, and the call then returns without setting tmin, tmax or
  // uu.
  const double u = 2.0 * t1 + a * a + e * e - 2.0 * x + 2.0 * t3;
  const double theta = std::acos(std::min(std::max(ctheta, -1.0), 1.0));
  if (u < 0.0) {
    write_free(15, {" TBOUND-Warning: UQ < 1 !!! ", theta, egam, xmu});
    irej = 1;
    return;
  }
  uu = k * std::sqrt(u);
  const double eps = (e * e - f * f + u) / 2.0;
  const double g = a - x + t3;
  const double s = a * x + x - t3 - e * e;
  const double p = a * std::sqrt(std::max(t2 + 1.0 - 2.0 * t3, 0.0));
  const double t4 = e * e - x + t3 - (g - s) * eps / u;
  const double t5 = p / u * std::sqrt(std::max(eps * eps - e * e * u, 0.0));
  // The two signs of t5 belong to opposite directions of the other muon in the rest frame of that
  // pair, which bound the momentum transfer. Both limits are positive for a physical transfer.
  tmax = -2.0 * k * k * (t4 - t5);
  const double t = -2.0 * k * k * (t4 + t5);
  if (t >= tmax) {
    tmin = t;
    write_free(15, {" TBOUND-Warning: t_min > t_max !!! ", tmin, tmax});
    irej = 1;
    return;
  }
  // At high energy the lower limit is a tiny difference of large terms and loses its digits, so
  // the direct value is kept only if it is positive and the photon is below 1e4 GeV.
  if (t > 0.0 && egam < 1e4) {
    tmin = t;
    return;
  }
  // The small-angle form; none for a muon taking the whole energy.
  if (x * (1.0 - x) <= 0.0) {
    tmin = t;
    irej = 1;
    return;
  }
  const double l = (theta * x / e) * (theta * x / e);
  // For k = 100 GeV, x = 0.5 and a zero angle, q is 0.01116 / 50 = 2.23e-4 GeV and tmin about 5e-8
  // GeV^2.
  const double q = (1.0 + l) * kMuon2 / (2.0 * k * x * (1.0 - x));
  tmin = q * q;
}

double s2phmu(double egam, double xmu, double theta, double aam, int /*ia*/, int iz, int /*jproc*/) {
  const double k = egam, x = xmu;
  if (x < 1e-30 || x >= 1.0) return 0.0;
  const double l = (k * theta * x / kMuon) * (k * theta * x / kMuon);
  double egamin = 0.0, cthmax = 0.0, pmin = 0.0, pmax = 0.0, tmin = 0.0, tmax = 0.0, uu = 0.0;
  int irej = 0;
  const double ct = std::cos(theta);
  klphmu(egamin, cthmax, pmin, pmax, egam, x, ct, aam, aam, 1111, irej);
  // chi stays 0 if either limit routine rejects the point, and the cross section is then 0.
  double chi = 0.0;
  if (irej == 0) tbphmu(tmin, tmax, uu, egam, x, ct, aam, aam, irej);
  if (irej == 0 && tmin > 0.0) {
    const double d = 0.16224458 / std::pow(aam, 2.0 / 3.0);
    const double xmin = tmin / d, xmax = tmax / d;
    const double z2 = static_cast<double>(iz) * iz;
    // The logarithmic term is the integral over the momentum transfer from tmin to tmax with the
    // nuclear form factor. The Coulomb correction is subtracted from it and can make chi negative,
    // hence the floor at 0 on return.
    chi = z2 * ((1.0 + 2.0 * xmin) * std::log(xmax * (1.0 + xmin) / (xmin * (1.0 + xmax))) -
                (1.0 - xmin / xmax) * (1.0 + 2.0 * xmax) / (1.0 + xmax)) -
          2.0 * z2 * ATFFAC.fclmbz[std::min(std::max(iz, 1), 100)];
  }
  const double b = 1.0 + l;
  const double dsig =
      0.0007729181827517777 * k * x * x * x * x / (b * b) * (1.0 / (x * x) + 2.0 * (1.0 - 1.0 / x) * (1.0 - 2.0 * l / (b * b))) * chi;
  return std::max(0.0, dsig);
}

// Stores the target in RESNUC and the running sum over a 200 by 50 grid in PHMPCM, where it stays
// for later use. Each call overwrites both, so they describe only the nucleus and photon energy of
// the last call.
void sigpmu(double engamm, int iznum, int ianum, double& xsgmu) {
  Phmpcm& m = PHMPCM;
  Resnuc& r = RESNUC;
  // The start-up must come before the grid, because s2phmu reads its Coulomb correction from
  // ATFFAC.
  if (ATFFAC.alradz[1] <= 0.0) atffac_screening_startup();
  r.ibtar = ianum;
  r.ichtar = iznum;
  r.amntar = nuclear_mass(ianum, iznum);
  r.ammtar = amnama(r.amntar, ianum, iznum);
  const double am = r.amntar;

  double egamin = 0.0, cthmax = 0.0, pmin = 0.0, pmax = 0.0;
  int irej = 0;
  // Only the momentum range is wanted here, so the muon fraction 1 is a mere placeholder that
  // passes the mass test.
  klphmu(egamin, cthmax, pmin, pmax, engamm, 1.0, 1.0, am, am, 1, irej);
  m.emupmx = std::sqrt(pmax * pmax + kMuon2);
  m.emupmn = std::sqrt(pmin * pmin + kMuon2);
  m.dltmup = (m.emupmx - m.emupmn) / kEnergyCells;
  xsgmu = 0.0;
  // Without phase space the cross section is 0 and the running sum is not refilled.
  if (irej != 0 || m.dltmup <= 0.0) return;

  m.cmphmp[0] = 0.0;
  int cell = 0;
  for (int i = 1; i <= kEnergyCells; ++i) {
    const double e = m.emupmn + m.dltmup * (i - 0.5);
    const double x = e / engamm;
    const double p = std::sqrt(e * e - kMuon2);
    klphmu(egamin, cthmax, pmin, pmax, engamm, x, 1.0, am, am, 10, irej);
    if (irej != 0) {
      // A rejected energy still takes its 50 entries, repeating the sum. This keeps entry 50 (i -
      // 1) + j tied to energy i and angle j.
      for (int j = 1; j <= kAngleCells; ++j, ++cell) m.cmphmp[cell + 1] = m.cmphmp[cell];
      continue;
    }
    const double rhomax = std::acos(cthmax) * e / kMuon;
    // The cone is cut at rho = 7, so an angular step is at most 0.14.
    m.delsql[i] = std::min(rhomax, 7.0) / kAngleCells;
    for (int j = 1; j <= kAngleCells; ++j, ++cell) {
      const double rho = (j - 0.5) * m.delsql[i];
      m.cmphmp[cell + 1] = m.cmphmp[cell] + grid_cell(engamm, e, p, x, rho, m.delsql[i], am, ianum, iznum);
    }
  }
  xsgmu = m.cmphmp[kEnergyCells * kAngleCells];
}

// Takes the mass number before the charge, the reverse of sigpmu, and has the same effect on the
// stored grid.
double xgphmu(double egamma, int numa, int numz) {
  double xs = 0.0;
  sigpmu(egamma, numz, numa, xs);
  return xs;
}

// The sum runs over nuclides weighted by their density in mol/cm3, and the last factor makes it an
// inverse length in cm. Afterwards the stored grid belongs to the last nuclide evaluated, not to
// the material.
void sgmupr(double ekin, int mmat, double& phmpsg) {
  const Zqxmat& zm = ZQXMAT;
  const Zqxcmp& zc = ZQXCMP;
  Nuclide list[kMaxNuclides];
  int n = 0;
  if (zm.icomp[mmat] > 0) {
    for (int c = zm.icomp[mmat]; c < zm.icomp[mmat] + zc.icompl[mmat]; ++c)
      element_nuclides(zc.matnum[c], zc.contnt[c], list, n);
  } else {
    element_nuclides(mmat, zm.rho[mmat], list, n);
  }
  double s = 0.0;
  for (int k = 0; k < n; ++k) {
    const double m = nuclear_mass(list[k].a, list[k].z);
    const double w = m + kTwoMuons + 0.01;
    // A nuclide counts only if the centre-of-mass energy exceeds its threshold by more than 10
    // MeV. For a mass of 0.938 GeV the photon needs about 0.247 GeV.
    if (m * m + 2.0 * m * ekin <= w * w) continue;
    s += xgphmu(ekin, list[k].a, list[k].z) * list[k].w;
  }
  phmpsg = s * kAvogadroMb;
}

}  // namespace zqora
