// Set-up of the multiple and single Coulomb scattering at the start of the
// run: for every material a region uses, the Moliere screening constant and
// its velocity dependence, the characteristic-angle constant, the Fano and
// Mott terms, the nuclear-size thresholds, the lowest scattering energy of
// every charged particle, and the matching constants of the shower medium.
#include <cmath>
#include <string>

#include "dedx/dedx.h"
#include "emf/emflkp.h"
#include "records/atffac.h"
#include "records/dpdxcm.h"
#include "records/emfcmp.h"
#include "records/emfmat.h"
#include "records/emfswt.h"
#include "records/fluoxr.h"
#include "records/mulhd.h"
#include "records/paprop.h"
#include "records/thrscm.h"
#include "records/usplc.h"
#include "records/zqxcmp.h"
#include "records/zqxmat.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/units.h"
#include "transport/mulhad.h"

namespace zqora {
namespace {

bool first_call = true;
bool told_unmapped = false;  // the missing shower media were reported
Array<bool, 1, MXXMDF> to_treat = [] {
  Array<bool, 1, MXXMDF> a{};
  a.fill(true);
  return a;
}();

constexpr double kAlpha = 0.00729735307917286;
constexpr double kPiAlpha = 0.02292531082418031;
constexpr double kRe2 = 7.94079101942107e-26;  // classical electron radius squared, cm2
constexpr double kAvog = 6.0221367e23;
constexpr double kScreen = 6702.406471682476;
constexpr double kAngle = 22.696289249612786;
constexpr double kFano = 1127.2721425229884;
constexpr double kOmegaB3 = 6.695178974395889;  // Omega0 at which B = 3
constexpr int kMaxElements = 90;

// Mean ionisation constant U(Z) of the Fano term.
double uinfan(int iz) {
  struct Band { int zhi; double u; };
  constexpr Band band[] = {{1, 3.6},  {2, 4.0},  {3, 4.3},  {4, 4.6},  {5, 4.8},  {6, 5.0},  {11, 5.1},
                           {14, 5.2}, {17, 5.3}, {20, 5.4}, {24, 5.5}, {29, 5.6}, {34, 5.7}, {40, 5.8},
                           {47, 5.9}, {55, 6.0}, {65, 6.1}, {76, 6.2}, {88, 6.3}, {100, 6.4}};
  for (const Band& b : band)
    if (iz <= b.zhi) return b.u;
  return 6.4;
}

// K-edge energy of element iz from the fluorescence data (shower unit).
double k_edge(int iz) { return FLUOXR.eiedge[FLUOXR.nflndx(2, iz - 1) + 1]; }

// Velocity correction variable of the screening at 1/beta^2 = y.
double velocity_c(double y, bool lmlrg) {
  if (lmlrg) return y;
  const double beta2 = 1.0 / y;
  return y * std::sqrt(std::max(0.0, 1.0 - std::sqrt(std::max(0.0, 1.0 - beta2))));
}

struct Element {
  double z, a, f;
};

// Screening sums of one particle class (hadrons with xi_h, or the shower
// medium with xi_e) and its screening constant at a velocity point.
struct Screening {
  double s = 0, e = 0, x = 0, t = 0, h = 0;
  void add(const Element& el, double xi) {
    const double w = el.f * el.z * (el.z + xi);
    s += w;
    e += w * (-2.0 / 3.0) * std::log(el.z);
    x += w * std::log(1.0 + 3.34 * (kAlpha * el.z) * (kAlpha * el.z));
    t += el.f * el.z * (el.z * el.z - xi);
    h += w;
  }
};

double screening_b(const Screening& sc, double xsum, double density, double aw) {
  return kScreen * density * sc.s / aw * std::exp(sc.e / sc.s) / std::exp(xsum / sc.s);
}

// Least-squares velocity coefficient over the 29-point grid; writes the
// warning when the fit misses by more than 1 %.
double velocity_fit(const Element* el, int n, double xi, const Screening& sc, double density,
                    double aw, bool lmlrg, const char* name, const char* bname) {
  double y[29], bc[29];
  double yk = 1.0;
  for (int k = 0; k < 29; ++k) {
    if (k > 0) yk *= k + 1 <= 15 ? 1.1167573 : (k + 1 <= 25 ? 1.24714686710329 : 1.555375308125551);
    const double c = velocity_c(yk, lmlrg);
    double xc = 0.0;
    for (int i = 0; i < n; ++i)
      xc += el[i].f * el[i].z * (el[i].z + xi) *
            std::log(1.0 + 3.34 * (kAlpha * el[i].z) * (kAlpha * el[i].z) * c);
    y[k] = c;
    bc[k] = screening_b(sc, xc, density, aw);
  }
  const double b1 = screening_b(sc, sc.x, density, aw);
  double num = 0.0, den = 0.0;
  for (int k = 0; k < 29; ++k) {
    const double r = b1 / bc[k];
    num += (1.0 - r) * (y[k] - 1.0);
    den += (r - y[k]) * (y[k] - 1.0);
  }
  const double a = den != 0.0 ? num / den : 0.0;
  double errmax = 0.0, b2max = 1.0;
  yk = 1.0;
  for (int k = 0; k < 29; ++k) {
    if (k > 0) yk *= k + 1 <= 15 ? 1.1167573 : (k + 1 <= 25 ? 1.24714686710329 : 1.555375308125551);
    const double fit = b1 * (1.0 + a) / (1.0 + a * y[k]);
    const double err = std::fabs(fit - bc[k]) / bc[k];
    if (err > errmax) {
      errmax = err;
      b2max = 1.0 / yk;
    }
  }
  if (errmax > 0.01) {
    unit_write(11, "");
    unit_write(11, std::string(" **** Warning!!! Least square fit for ") + name +
                       " failed to keep max. rel. " + bname + " err. below 1% ****");
    write_fmt(11, "(' **** Max. error is ',F5.1,' %, for beta2 = ',F7.5,' ****')", {100.0 * errmax, b2max});
    unit_write(11, "");
  }
  return a;
}

}  // namespace

void mcs_setup_reset() {
  first_call = true;
  told_unmapped = false;
  to_treat.fill(true);
}

void mulini() {
  for (int ir = 1; ir <= ZQXMAT.nregs; ++ir) {
    const int m = ZQXMAT.medzqx(ir, 1);
    if (m > 2 && m <= MXXMDF && to_treat[m]) {
      to_treat[m] = false;
      mulmix(m);
    }
    if (m > 2 && m <= MXXMDF) {
      const int ma = DPDXCM.maltmt[m];
      if (ma > 2 && ma <= MXXMDF && to_treat[ma]) {
        to_treat[ma] = false;
        mulmix(ma);
      }
    }
  }
}

namespace {

// The corrections the option word of a material selects.
struct ScatteringOptions {
  bool lnsreq;        // nuclear finite-size effects requested
  bool first_order;   // spin-relativistic correction to first order
  bool second_order;  // and to second order
  double e_floor;     // 1e30 when every correction (and the scattering) is off
};

// Sums over the elements of a material (atom fractions f, charges Z, weights A).
struct ElementSums {
  double sf = 0, aw = 0, sbrem = 0, scou = 0, srad = 0, sz = 0, sinv = 0;
  double fz = 0, fzz = 0, fl = 0, fek = 0, fw = 0;
  Screening hs, es;  // the hadrons' and the shower medium's screening sums
};

// Constants of the matching shower medium, stored once it is known.
struct ShowerConstants {
  double zsqemf = 0, amsemf = 0, gmolie = 0, accrit = 0, es1lpm = 0, as1lpm = 0, zinvrt = 0, e0lpm = 0;
  double blcce = 0, blccre = 0, tfemf0 = 0, xcce = 0, xr0emf = 0;
};

void first_call_setup(Mulhd& mh) {
  first_call = false;
  mh.hmsamp = mh.hmreje = mh.hmsngl = 0.0;
  if (USPLC.lhsnsc) USPLC.atmnh = kOmegaB3;
  // The per-element screening constants at their start-up values when
  // the electromagnetic set-up has not filled them.
  if (ATFFAC.alradz[1] <= 0.0) atffac_screening_startup();
  // The K edges of the shower media's mean edge energy.
  if (FLUOXR.flyldk[100] <= 5e-16) fluoin();
}

// The first electromagnetic medium of the material (or of one with the
// same name and energy-loss material); 0 while no medium is mapped yet.
int matching_em_medium(int mediu) {
  for (int im = 1; im <= EMFMAT.nmdemf && im <= 702; ++im) {
    const int mt = EMFCMP.metozq[im];
    if (mt == mediu ||
        (mt >= 1 && mt <= MXXMDF && CHZQXM.matnam[mt] == CHZQXM.matnam[mediu] &&
         DPDXCM.maltmt[mt] == DPDXCM.maltmt[mediu]))
      return im;
  }
  bool mapped = false;
  for (int im = 1; im <= EMFMAT.nmdemf && im <= 702; ++im) mapped = mapped || EMFCMP.metozq[im] != 0;
  if (mapped) zqabrt("MULMIX", "MEDEM NOT FOUND");
  // The materials have no electromagnetic media yet: the hadron constants
  // are set, the shower-medium ones are not.
  if (!told_unmapped) {
    told_unmapped = true;
    unit_write(11, " *** Mulmix: electromagnetic media not mapped yet: their scattering constants are not set ***");
  }
  return 0;
}

// Option word: the highest set bit selects the corrections.
ScatteringOptions scattering_options(Mulhd& mh, int mediu) {
  const int w = ZQXMAT.mulflg[mediu] % 32768;
  int j = -7;
  if (w > 1) {
    int hb = 0;
    while ((w >> (hb + 1)) != 0) ++hb;
    j = hb - 7;
  }
  const bool lnsreq = j < 0;
  if (j < -2) j = 0;
  const int aj = std::abs(j);
  const bool all_off = aj >= 3;
  if (all_off) mh.ltopt[mediu] = false;
  return {lnsreq, !all_off && aj >= 1, !all_off && aj == 2, all_off ? 1e30 : 0.0};
}

// Elements of the material into el; returns their number and sets the
// density, zsqtar, ae1o3 and, for a compound, cona13 and sumzmf.
int material_elements(Mulhd& mh, int mediu, double xih, Element* el, double& density) {
  density = 0.0;
  const int ic0 = ZQXMAT.icomp[mediu];
  if (ic0 <= 0) {
    el[0] = {ZQXMAT.ztar[mediu], ZQXMAT.amss[mediu], 1.0};
    density = ZQXMAT.rho[mediu];
    mh.ae1o3[mediu] = std::cbrt(el[0].a);
    ZQXMAT.zsqtar[mediu] = el[0].z * el[0].z;
    return 1;
  }
  const int n = ZQXCMP.icompl[mediu];
  if (n > kMaxElements) {
    write_fmt(11, "(' Program stopped in Mulmix!! Too many elements',' for medium ',I4)", {mediu});
    write_fmt(11, "(' N = ',I3,' maximum allowed is ',I3)", {n, kMaxElements});
    zqstop_error();
  }
  double prev = 0.0, sumf = 0.0, sumfz2 = 0.0, amax = 0.0;
  for (int i = 0; i < n; ++i) {
    const int slot = ic0 + i, mt = ZQXCMP.matnum[slot];
    el[i] = {ZQXMAT.ztar[mt], ZQXMAT.amss[mt], ZQXCMP.sumacn[slot] - prev};
    prev = ZQXCMP.sumacn[slot];
    ZQXCMP.cona13[slot] = std::cbrt(el[i].a);
    density += ZQXCMP.contnt[slot];
    sumf += el[i].f;
    sumfz2 += el[i].f * el[i].z * el[i].z;
  }
  ZQXMAT.zsqtar[mediu] = sumf > 0.0 ? sumfz2 / sumf : 0.0;
  double cum = 0.0;
  for (int i = 0; i < n; ++i) {
    cum += el[i].f * el[i].z * (el[i].z + xih);
    ZQXCMP.sumzmf[ic0 + i] = cum;
    if (el[i].f >= 0.1 / n) amax = std::max(amax, el[i].a);
  }
  for (int i = 0; i < n; ++i)
    if (cum > 0.0) ZQXCMP.sumzmf[ic0 + i] /= cum;
  mh.ae1o3[mediu] = std::cbrt(amax);
  return n;
}

void print_composition(int mediu, const Element* el, int n, double density) {
  const int ic0 = ZQXMAT.icomp[mediu];
  unit_write(11, "");
  write_fmt(11, "(' **** Subroutine Mulmix: medium n.',I5,' ****')", {mediu});
  unit_write(11, "");
  write_fmt(11, "(' Number of elements = ',I3,',  Density=',1P,G15.6,' (g/cm**3)')", {n, density});
  unit_write(11, "0  I         Z              Pa            F_i            Rho_i ");
  unit_write(11, " Index    Atomic         Atomic       Proportion     Proportion ");
  unit_write(11, "          Number         Weight        by Number      by weight ");
  unit_write(11, "");
  for (int i = 0; i < n; ++i) {
    const double rhoi = ic0 > 0 ? ZQXCMP.contnt[ic0 + i] : density;
    write_fmt(11, "(I5,1P,4G15.6)", {i + 1, el[i].z, el[i].a, el[i].f, rhoi});
  }
}

ElementSums element_sums(const Element* el, int n, double xih, double xie) {
  ElementSums s;
  for (int i = 0; i < n; ++i) {
    const Element& e = el[i];
    const int iz = std::clamp(static_cast<int>(std::lround(e.z)), 1, 100);
    const double xi = ATFFAC.xsielz[iz], fc = ATFFAC.fclmbz[iz], lrad = ATFFAC.alradz[iz];
    const double wz = e.f * e.z * (e.z + xi);
    s.sf += e.f;
    s.aw += e.f * e.a;
    s.sbrem += wz;
    s.scou += wz * fc;
    s.srad += wz * lrad;
    s.sz += e.f * e.z;
    s.sinv += e.f * e.z * (e.z + 1.0);
    s.hs.add(e, xih);
    s.es.add(e, xie);
    s.fz += e.f * e.z;
    s.fzz += e.f * e.z * e.z;
    s.fl += e.f * e.z * (std::log(kFano / std::pow(e.z, 4.0 / 3.0)) + uinfan(iz));
    // The K edge weighted by the element's photoelectric cross section just
    // above it (by the atom fraction alone under lnwpex).
    const double ek = k_edge(iz);
    const double wk = e.f * (FLUOXR.lnwpex ? 1.0 : sigpho(1.1 * ek, iz));
    s.fek += wk * ek;
    s.fw += wk;
  }
  return s;
}

// Radiation length, and the shower medium's bremsstrahlung and
// Landau-Pomeranchuk-Migdal constants that follow from it.
void radiation_constants(Mulhd& mh, int mediu, const ElementSums& s, double density, ShowerConstants& sh) {
  mh.rldzqo[mediu] = 1.0 / ((s.srad - s.scou) * 4.0 * kAlpha * kRe2 * kAvog * density / s.aw);
  const double ame = EMFSWT.ameemf;
  sh.zsqemf = s.fzz;
  sh.amsemf = s.aw;
  sh.gmolie = std::pow(s.sbrem / s.sf, 1.0 / 6.0) / 121.0;
  // Electrons per cm3: the dielectric photon energy accrit E is gamma times
  // the plasma energy of the medium (61 eV in lead, 21 eV in water).
  const double ne = density * kAvog / s.aw * s.sz;
  sh.accrit = std::sqrt(std::max(0.0, ne) * 2.8179409183694874e-13 * 5.886983025836459e-20 / 3.141592653589793);
  sh.es1lpm = std::exp(-2.0 * s.srad / s.sbrem);
  sh.as1lpm = std::log(sh.es1lpm);
  sh.zinvrt = s.sinv / 18.0 / (s.srad - s.scou);
  const double es_ = 41.49753042861474 * ame;
  sh.e0lpm = (4.0 * ame / es_) * (4.0 * ame / es_) * mh.rldzqo[mediu] * ame * 12948023557.916258;
}

// Mott coefficients: the effective Z of the spin-relativistic correction
// of hadrons (second order only) and of the shower medium.
void mott_coefficients(Mulhd& mh, int mediu, double zh, double ze, const ScatteringOptions& opt) {
  for (int k = 0; k <= 2; ++k) mh.ztilde(mediu, k) = mh.alpztl(mediu, k) = mh.alpzt2(mediu, k) = 0.0;
  if (opt.second_order) {
    mh.ztilde(mediu, 1) = zh;
    mh.alpztl(mediu, 1) = zh * kPiAlpha;
    mh.alpzt2(mediu, 1) = mh.alpztl(mediu, 1) * mh.alpztl(mediu, 1);
  }
  mh.ztilde(mediu, 2) = ze;
  mh.alpztl(mediu, 2) = ze * kPiAlpha;
  mh.alpzt2(mediu, 2) = mh.alpztl(mediu, 2) * mh.alpztl(mediu, 2);
  mh.lsrcrh[mediu] = opt.first_order;
}

void fano_terms(Mulhd& mh, int mediu, const ElementSums& s) {
  if (mh.lhfano[mediu]) {
    mh.zdfano[mediu] = s.fzz / s.fz;
    mh.fanolc[mediu] = s.fl / s.fz;
  } else {
    mh.zdfano[mediu] = mh.fanolc[mediu] = 0.0;
  }
}

// Screening constants at beta = 1, their velocity coefficients, the
// characteristic-angle constants and the paths at which B reaches its
// smallest value (3 for hadrons, 4.5 for the shower medium).
void screening_constants(Mulhd& mh, int mediu, const Element* el, int n, double xih, double xie,
                         const ElementSums& s, double density, double zh, double ze, ShowerConstants& sh) {
  const Screening& hs = s.hs;
  const Screening& es = s.es;
  const double aw = s.aw;
  mh.blcc[mediu] = screening_b(hs, hs.x, density, aw);
  sh.blcce = screening_b(es, es.x, density, aw);
  const bool lmlrge = MULTS.lmlrge[-1];
  mh.blccra[mediu] = velocity_fit(el, n, xih, hs, density, aw, mh.lmlrgh, "blccra", "Blcc");
  unit_write(11, "");
  write_fmt(11, "(' ZTILDE,AE1O3,BLCCRA=',1P,4E14.5)", {zh, mh.ae1o3[mediu], mh.blccra[mediu]});
  sh.blccre = velocity_fit(el, n, xie, es, density, aw, lmlrge, "blccre", "Blcce");
  unit_write(11, "");
  write_fmt(11, "(' ZTILDE,AE1O3,BLCCRE=',1P,4E14.5)", {ze, mh.ae1o3[mediu], sh.blccre});

  mh.tfzqo0[mediu] = (std::exp(3.0) / 3.0) / mh.blcc[mediu];
  sh.tfemf0 = (std::exp(4.5) / 4.5) / sh.blcce;
  mh.xcc[mediu] = std::sqrt(hs.s * density / aw) * kAngle / 57.29577951308232 * 1e-3;
  sh.xcce = std::sqrt(es.s * density / aw) * kAngle / 57.29577951308232 * 1e-3 * EMFSWT.gv2emf;
  mh.xr0zqo[mediu] = std::sqrt(3.0 * mh.tfzqo0[mediu]) * mh.xcc[mediu];
  sh.xr0emf = std::sqrt(4.5 * sh.tfemf0) * sh.xcce;
  write_fmt(11, "(' BLCC,XCC,TFZQO0,XR0ZQO=',1P,4E14.5)",
            {mh.blcc[mediu], mh.xcc[mediu], mh.tfzqo0[mediu], mh.xr0zqo[mediu]});
  write_fmt(11, "(' BLCCE,XCCE,TFEMF0,XR0EMF=',1P,4E14.5)",
            {sh.blcce, sh.xcce, sh.tfemf0, sh.xr0emf});
  mh.blcc[mediu] *= 1.0 + mh.blccra[mediu];
  sh.blcce *= 1.0 + sh.blccre;
}

void store_shower_constants(int medem, const ElementSums& s, const ShowerConstants& sh) {
  EMFMAT.avekdg[medem] = s.fw > 0.0 ? s.fek / s.fw : 0.0;
  EMFCMP.zsqemf[medem] = sh.zsqemf;
  EMFMAT.amsemf[medem] = sh.amsemf;
  BREANG.gmolie[medem] = sh.gmolie;
  BREANG.accrit[medem] = sh.accrit;
  EMFMAT.es1lpm[medem] = sh.es1lpm;
  EMFMAT.as1lpm[medem] = sh.as1lpm;
  EMFMAT.zinvrt[medem] = sh.zinvrt;
  EMFMAT.e0lpm[medem] = sh.e0lpm;
  ELEINP.blcce[medem] = sh.blcce;
  ELEINP.blccre[medem] = sh.blccre;
  ELEINP.tfemf0[medem] = sh.tfemf0;
  ELEINP.xcce[medem] = sh.xcce;
  ELEINP.xr0emf[medem] = sh.xr0emf;
}

// Lowest scattering energy of one charged particle: the beta^2 at which
// the step of smallest B equals the path over which the angle is defined.
void lowest_scattering_energy(Mulhd& mh, int mediu, int kp, int iz, double e_floor) {
  const double z2 = static_cast<double>(iz) * iz, am = PAPROP.am[kp];
  const double bz = z2 * mh.blcc[mediu], az = z2 * mh.blccra[mediu];
  const double x2 = z2 * mh.xcc[mediu] * mh.xcc[mediu];
  const double h = bz * am * am / (x2 * std::exp(3.0));
  double beta2;
  if (mh.lmlrgh) {
    beta2 = (1.0 - az + std::sqrt((1.0 + az) * (1.0 + az) + 4.0 * h * az)) / (2.0 * (h + 1.0));
  } else {
    beta2 = 1.0 / (h / (az + 1.0) + 1.0);
    bool done = false;
    for (int it = 0; it < 1000 && !done; ++it) {
      const double bn = 1.0 / (1.0 + h / (1.0 + az * velocity_c(1.0 / beta2, false)));
      done = std::fabs(bn - beta2) <= 1e-6 * bn;
      beta2 = bn;
    }
    if (!done) write_free(11, {" *** Mulmix: lowest beta2 not converged, medium, particle", mediu, kp});
  }
  if (!(beta2 >= -1e-14 && beta2 < 1.0)) {
    write_free(11, {" *** Beta2min for multiple scattering out of bounds for media", mediu, ":",
                    static_cast<float>(beta2)});
    mh.ecutm(mediu, kp, 1) = std::max(e_floor, am + mh.thmspr);
    mh.ecutm(mediu, kp, 2) = std::max(e_floor, am + mh.thmssc);
    return;
  }
  beta2 = std::max(beta2, 0.0);
  const double emin = am / std::sqrt(1.0 - beta2);
  if (beta2 > 0.0) {
    const double b = bz / (1.0 + az * velocity_c(1.0 / beta2, mh.lmlrgh));
    const double tmin = beta2 * kOmegaB3 / b;
    const double lg = std::log(beta2 * emin * emin * b / x2);
    const double tmax = lg > 0.0 ? beta2 * beta2 * emin * emin / (x2 * lg) : 0.0;
    if (std::fabs(tmax - tmin) > 1e-4 * tmin)
      write_free(11, {" *** Error 1 in Ecopt calculation ! ***", tmax, tmin});
    const double one = tmax * x2 * 3.0 / ((emin * beta2) * (emin * beta2));
    if (std::fabs(one - 1.0) > 1e-4) write_free(11, {" *** Error 2 in Ecopt calculation ! ***", one, 1.0});
  }
  mh.ecutm(mediu, kp, 1) = std::max({emin, am + mh.thmspr, e_floor});
  mh.ecutm(mediu, kp, 2) = std::max({emin, am + mh.thmssc, e_floor});
}

// Lowest scattering energy and nuclear-size threshold of every particle.
void particle_thresholds(Mulhd& mh, int mediu, const ScatteringOptions& opt) {
  const int kfirst = THRSCM.lhvtrn ? -THRSCM.khvtrn : 1;
  for (int kp = kfirst; kp <= 64; ++kp) {
    const int iz = PAPROP.ichrge[kp];
    if (iz == 0) {
      mh.ecutm(mediu, kp, 1) = mh.ecutm(mediu, kp, 2) = 1e30;
      mh.hthnsz(mediu, kp) = 1e30;
      continue;
    }
    lowest_scattering_energy(mh, mediu, kp, iz, opt.e_floor);
    mh.lnscrh[mediu] = opt.lnsreq;
    mh.hthnsz(mediu, kp) = opt.lnsreq ? thnszh(mediu, kp) : 1e30;
    write_fmt(11,
              "(' Particle n.:',I5,'  Ecutm (prim. & sec.) = ',1P,G11.4,' GeV ',G11.4,' GeV,    Hthnsz = ',"
              "G11.4,' GeV')",
              {kp, mh.ecutm(mediu, kp, 1), mh.ecutm(mediu, kp, 2), mh.hthnsz(mediu, kp)});
  }
}

void closing_messages(Mulhd& mh, int mediu, const ScatteringOptions& opt) {
  if (mh.lhfano[mediu]) {
    unit_write(11, " **** Atomic electron contribution accounted via the Fano correction  ****");
    write_fmt(11, "(' **** f_Fano =',1P,E10.3,', Z_Fano =',1P,E10.3,25X,' ****')",
              {mh.fanolc[mediu], mh.zdfano[mediu]});
  }
  if (opt.second_order) {
    unit_write(11, " **** 2nd Born approx. for the spin-relativistic correction requested ****");
  } else if (opt.first_order) {
    unit_write(11, " **** 1st Born approx. for the spin-relativistic correction requested ****");
  }
  if (opt.lnsreq) {
    if (mh.lnscrh[mediu]) {
      unit_write(11, " **** Nuclear finite size effects requested and implemented ****");
    } else {
      unit_write(11, " **** Nuclear finite size effects requested but not implemented ****");
      mh.lnscrh[mediu] = true;
    }
  }
  if (mh.ltopt[mediu]) unit_write(11, " **** Step optimization requested and implemented ****");
}

}  // namespace

void mulmix(int mediu) {
  Mulhd& mh = MULHD;
  if (first_call) first_call_setup(mh);
  const int medem = matching_em_medium(mediu);
  const ScatteringOptions opt = scattering_options(mh, mediu);
  const double xih = mh.elmcsf(mediu, 1), xie = mh.elmcsf(mediu, 2);

  Element el[kMaxElements];
  double density = 0.0;
  const int n = material_elements(mh, mediu, xih, el, density);
  print_composition(mediu, el, n, density);
  if (!(density > 0.0) || el[0].a <= 0.0 || el[0].z <= 0.0) {
    write_fmt(11, "(' *** Mulmix: medium n.',I5,' has no composition data: no scattering constants ***')", {mediu});
    return;
  }

  const ElementSums s = element_sums(el, n, xih, xie);
  ShowerConstants sh;
  radiation_constants(mh, mediu, s, density, sh);
  const double zh = std::min(87.0, s.hs.t / s.hs.h), ze = std::min(87.0, s.es.t / s.es.h);
  mott_coefficients(mh, mediu, zh, ze, opt);
  fano_terms(mh, mediu, s);
  screening_constants(mh, mediu, el, n, xih, xie, s, density, zh, ze, sh);
  if (medem > 0) store_shower_constants(medem, s, sh);
  particle_thresholds(mh, mediu, opt);
  closing_messages(mh, mediu, opt);
}

double thnszh(int mediu, int kpart) {
  const double p = 0.05404023906705872 / (std::sin(3.141592653589793 / 4.0) * 1.12 * MULHD.ae1o3[mediu]);
  const double am = PAPROP.am[kpart];
  return std::sqrt(p * p + am * am);
}

}  // namespace zqora
