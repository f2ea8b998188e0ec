// First call of the cosmic-ray source: the mode, the spectrum and its
// importance-sampling law, the flux normalisation, the rescaling of the
// estimators to unit incident flux, the window checks and the cut-off
// constants, with the printout that documents them.
#include <cmath>
#include <string>

#include "cosmic/cosmic.h"
#include "cosmic/gcrspe.h"
#include "cosmic/source_state.h"
#include "input/optcards_util.h"
#include "records/beamcm.h"
#include "records/csmcry.h"
#include "records/sourcm.h"
#include "records/usrbx.h"
#include "records/usrsnc.h"
#include "records/usrtc.h"
#include "records/usryl.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/numerics.h"
#include "runtime/units.h"

namespace zqora {

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kFourPi = 12.566370614359172;
constexpr double kDegree = 0.017453292519943295;
constexpr double kProtonMass = 0.93827231;
// Tolerance for comparing indices with 0 or 1 and for the sign test of WHAT(2). It is absolute, so
// it suits only values of order one.
constexpr double kSmall = 5e-16;

// Single precision is for printed values only; the calculations keep the double.
float sp(double x) { return static_cast<float>(x); }
void line(std::initializer_list<FItem> items) { write_free(11, items); }
double what(int i) { return SOURCM.whasou[i]; }
long nearest(double x) { return std::lround(x); }

// The ion codes 3, 1003 and 2003 all leave 3 when divided by 1000, which is how the sampling code
// recognises an ion mode. A further ion spectrum needs a code of the same form.
int mode_of(std::string_view sdum) {
  if (sdum == "GCR-BEAM") return 100;
  if (sdum == "GCR-ISOF") return 1;
  if (sdum == "GCR-ALLF") return 2;
  if (sdum == "GCR-IONF") return 3;
  if (sdum == "SPE-SPEC" || sdum == "SPE-2005") return 1003;
  if (sdum == "SPE-2003") return 2003;
  if (sdum == "GCR-MGTS") return 10;
  zqstop_error(" STOP:UNKNOWN-SDUSOU");
}

// WHAT(2..8) of the SOURCE card, shared by the spectral modes.
void read_numbers(CosmicSource& s) {
  // The sign of WHAT(2) is dropped here, so a mode that gives it a meaning must test the card
  // value itself.
  s.rademi = std::fabs(what(2));
  s.eprmin = what(3);
  s.eprmax = what(4);
  s.gammas = what(5);
  s.eknsam = what(6);
  CSMCRY.lgmgco = nearest(what(7)) > 0;
  // A negative pcover marks "not given": windows_and_cutoff then derives the vertical rigidity
  // from the dipole moment. WHAT(8) counts only when WHAT(7) rounds to 2.
  s.pcover = nearest(what(7)) == 2 ? what(8) : -1.0;
}

// Importance-sampling law: E^-g up to Et, continued by c/E up to Emax.
void sampling_spectrum(CosmicSource& s) {
  const double g = s.gammas, emin = s.eprmin, emax = s.eprmax;
  // Here the whole range is sampled as 1/E. With asint1 = 0 no random number falls below it, so
  // sample_energy never reaches the power-law piece, whose constants stay unset. An index of 1
  // would divide by zero in the formulas below.
  if (g < kSmall || std::fabs(g - 1.0) < kSmall || emin >= s.eknsam) {
    s.eknsam = emin;
    s.asint1 = 0.0;
    s.asint2 = 1.0;
    s.aleskn = std::log(s.eknsam);
    s.almxmn = std::log(emax / s.eknsam);
    s.bsnorm = 1.0 / s.almxmn;
    return;
  }
  // The transition lies at or above Emax, so the power law covers the whole range. With asint1 = 1
  // each random number below 1 selects it, and the 1/E constants are not needed.
  if (s.eknsam >= emax) {
    s.eknsam = emax;
    s.asint1 = 1.0;
    s.asint2 = 0.0;
    s.aprsmn = std::pow(emin, 1.0 - g);
    s.asnorm = (g - 1.0) / (s.aprsmn - std::pow(emax, 1.0 - g));
    return;
  }
  // The factor c = Et^(1-g) joins the two pieces without a step, since c/Et equals Et^-g. Example:
  // g = 2, Emin = 1, Et = 10, Emax = 100 gives c = 0.1, i1 = 0.9 and a 1/E integral of 0.1 ln 10 =
  // 0.230. Then asnorm is 0.885 and asint1 is 0.796, so about 80% of the primaries start below Et.
  const double c = std::pow(s.eknsam, 1.0 - g);
  const double i1 = (std::pow(emin, 1.0 - g) - c) / (g - 1.0);
  s.aprsmn = std::pow(emin, 1.0 - g);
  s.aleskn = std::log(s.eknsam);
  s.almxmn = std::log(emax / s.eknsam);
  s.asnorm = 1.0 / (i1 + s.almxmn * c);
  s.asint1 = i1 * s.asnorm;
  s.asint2 = s.almxmn * c * s.asnorm;
  s.bsnorm = s.asnorm * c;
}

// Prints spnorm as it stands, so callers must call this while it still holds the integral, before
// they replace it by its reciprocal.
void spectrum_lines(const CosmicSource& s, const char* unit) {
  line({" *** Samp. transition energy:", sp(s.eknsam)});
  line({" *** Samp. spectral index:", sp(s.gammas)});
  line({" *** Real  spectral index:", sp(CSMCRY.gammae)});
  line({" *** Minimum energy:", sp(s.eprmin), " GeV ***"});
  line({" *** Maximum energy:", sp(s.eprmax), " GeV ***"});
  if (unit)
    line({" *** Spnorm:", sp(CSMCRY.spnorm), unit});
  else
    line({" *** Spnorm:", sp(CSMCRY.spnorm)});
}

void emission_lines(const CosmicSource& s) {
  line({" *** Emission radius:", sp(s.rademi), " cm ***"});
  line({" *** Flux:", sp(s.fluxpr), " Part/pr/cmq ***"});
}

// Sets to zero the sums that each attempt adds to and running_averages divides by the number of
// primaries.
void clear_running_sums(CosmicSource& s) {
  s.iblckh = s.ivacuu = 0;
  s.waver = s.eavers = s.eavert = s.pcoave = s.avzion = 0.0;
}

// Shell radius and volume of estimator region j (shell 1 the outermost).
double shell_radius(int j) { return std::sqrt(CSMCRY.srscrn[j] / CSMCRY.doscrn); }
// The volume doscrn (ro^3 - ri^3) / 3, factored so that a thin shell does not lose digits in the
// difference of two large cubes. With ro = 2 and ri = 1 it is 7/3 of doscrn. It reads shell j + 1,
// so j must not be the last one.
double shell_volume(int j) {
  const double ro = shell_radius(j), ri = shell_radius(j + 1);
  return CSMCRY.doscrn * (ro - ri) * (ri * ri + ro * ro + ro * ri) / 3.0;
}
bool surface_shell(int j) { return j > 0 && j <= ATNUCM.natmsh && ATNUCM.natmsh <= MXATSH; }
// Strictly below natmsh, because shell_volume also needs the radius of shell j + 1; the last index
// has a surface but no volume.
bool volume_shell(int j) { return j > 0 && j < ATNUCM.natmsh && ATNUCM.natmsh <= MXATSH; }

// How the estimators are rescaled: PowerLaw multiplies by the flux per primary alone, while
// Spherical and Flat also divide by the absolute flux fluxst. Flat leaves out the shell areas and
// uses thicknesses instead of volumes.
enum class Rules { PowerLaw, Spherical, Flat };

void rescale_crossings(double f, Rules r) {
  for (int k = 1; k <= USRBX.nusrbx; ++k) {
    USRBX.ausbdx[k] *= f;
    const int j = USRBX.nr2usx[k];
    // Only estimators tied to an atmospheric shell get its area; the others, with j outside the
    // shell range, get the factor f alone.
    if (r != Rules::Flat && surface_shell(j)) USRBX.ausbdx[k] *= CSMCRY.srscrn[j];
  }
}
void rescale_yields(double f, Rules r) {
  for (int k = 1; k <= USRYL.nusryl; ++k) {
    USRYL.usnryl[k] *= f;
    const int j = USRYL.nr2uyl[k];
    if (r != Rules::Flat && surface_shell(j)) USRYL.usnryl[k] *= CSMCRY.srscrn[j];
  }
}
void rescale_tracks(double f, Rules r) {
  for (int k = 1; k <= USRTC.nusrtc; ++k) {
    USRTC.vusrtc[k] *= f;
    const int j = USRTC.nrustc[k];
    if (r == Rules::Flat) {
      // On a flat plane the result refers to unit area, so the volume reduces to the shell
      // thickness.
      if (j > 0 && j < ATNUCM.natmsh && j + 1 <= MXATSH) USRTC.vusrtc[k] *= shell_radius(j) - shell_radius(j + 1);
    } else if (volume_shell(j)) {
      USRTC.vusrtc[k] *= shell_volume(j);
    }
  }
}
void rescale_residuals(double f) {
  for (int k = 1; k <= USRSNC.nursnc; ++k) {
    USRSNC.vursnc[k] *= f;
    const int j = USRSNC.nrursn[k];
    // An estimator with "AllAtmo" in its title gets f but no shell volume, even when its region
    // index names a shell.
    if (volume_shell(j) && USRSCH.tiursn[k].view().find("AllAtmo") == std::string_view::npos)
      USRSNC.vursnc[k] *= shell_volume(j);
  }
}

// Multiplies the stored factors in place, so it may run only once per run, after fluxpr and,
// except for PowerLaw, fluxst are set.
void rescale_estimators(const CosmicSource& s, Rules r) {
  const double f = r == Rules::PowerLaw ? s.fluxpr : s.fluxpr / s.fluxst;
  const char* done = r == Rules::PowerLaw ? " normalized to incident unit flux ***" : " already in absolute units ***";
  rescale_crossings(f, r);
  line({" *** Boundary crossing estimators", done});
  rescale_yields(f, r);
  line({" *** Particle yield estimators", done});
  if (r == Rules::PowerLaw) {
    rescale_residuals(f);
    line({" *** Residual Nuclei estimators", " already in absolute units ***", sp(s.fluxpr), sp(s.fluxst)});
    rescale_tracks(f, r);
    line({" *** Track length/Collision estimators", " already in absolute units ***"});
    return;
  }
  rescale_tracks(f, r);
  line({" *** Track length/Collision estimators", " already in absolute units ***"});
  if (r == Rules::Flat) return;
  rescale_residuals(f);
  line({" *** Residual Nuclei estimators", " already in absolute units ***"});
}

void power_law_mode(CosmicSource& s) {
  Csmcry& c = CSMCRY;
  c.crbnnr = 1.0;
  c.gammae = what(1);
  read_numbers(s);
  sampling_spectrum(s);
  c.csthpr = 1.0;
  const double g = c.gammae;
  // The integral of E^-g from Emin to Emax; ln(Emax/Emin) for g = 1.
  c.spnorm = std::fabs(g - 1.0) < kSmall ? std::log(s.eprmax / s.eprmin)
                                          : (std::pow(s.eprmin, 1.0 - g) - std::pow(s.eprmax, 1.0 - g)) / (g - 1.0);
  spectrum_lines(s, nullptr);
  BEAMCM.beawei = 1.0;
  // From here spnorm is the normalisation factor, the reciprocal of the integral. For g = 2
  // between 1 and 100 the integral is 0.99 and the factor 1.0101.
  c.spnorm = 1.0 / c.spnorm;
  clear_running_sums(s);
  // Fluence per primary for inward cosine-weighted emission: four over the emitting area. For the
  // full sphere, dosmpl = 4 pi, this is 1/(pi R^2), one primary per cross-section of the sphere.
  s.fluxpr = 4.0 / (c.dosmpl * s.rademi * s.rademi);
  emission_lines(s);
  if (c.lgcrnr) rescale_estimators(s, Rules::PowerLaw);
  // Number of primaries between two printouts of the running averages. It is the divisor of a
  // remainder there and must not be zero.
  s.ktprnt = 100;
}

double shadow_limit() { return 100000.00000000012; }

void all_nucleon_mode(CosmicSource& s) {
  Csmcry& c = CSMCRY;
  const long sel = nearest(what(1));
  s.selector = sel == 2 || sel == 3 ? static_cast<int>(sel) : 1;
  load_all_nucleon_spectrum(s.selector);
  c.gammae = 2.75;
  read_numbers(s);
  // A negative WHAT(2) selects the flat emission plane, with its magnitude as the height. The card
  // is tested because read_numbers has already removed the sign from rademi.
  s.lgeofl = what(2) < -kSmall;
  s.leshdw = s.rademi >= shadow_limit();
  // Limits of the substituted variable x = (E + m)^-1.75 / 1.75, in which a spectrum falling as (E
  // + m)^-2.75 is flat. It decreases with energy, so the lower limit comes from Emax and the upper
  // one from Emin.
  s.xprmin = 1.0 / std::pow(s.eprmax + kProtonMass, 1.75) / 1.75;
  s.xprmax = 1.0 / std::pow(s.eprmin + kProtonMass, 1.75) / 1.75;
  c.spnorm = 1e10;
  // The result is divided by the same 1e10 that spnorm holds during the call; change the two
  // together.
  c.spnorm = dgausf(fstani, s.xprmin, s.xprmax, 1e-10) / 1e10;
  sampling_spectrum(s);
  line({" *** Agrawal-Stanev-Gaisser-Lipari flux ***"});
  spectrum_lines(s, " nuc/sr/cm^2/s");
  // Needs spnorm as the integral, so it must stay ahead of the reciprocal below. Shadowing leaves
  // half of the full solid angle.
  s.fluxst = (s.leshdw ? 2.0 * kPi : kFourPi) * c.spnorm;
  line({" *** Fluxst:", sp(s.fluxst), " nuc/cm^2/s"});
  c.spnorm = 1.0 / c.spnorm;
  write_free(6, {" SPCHCK:", sp(dgausf(fstani, s.xprmin, s.xprmax, 1e-10))});
  write_free(6, {" SPCHCK:", sp(dgausf(fstanv, s.eprmin, s.eprmax, 1e-10))});
  line({s.selector == 2 ? " *** Maximum flux ***" : s.selector == 3 ? " *** Minimum flux ***" : " *** Average flux ***"});
  BEAMCM.beawei = 1.0;
  clear_running_sums(s);
  if (s.lgeofl) {
    // Two is the mean of 1/cos over a cosine-weighted hemisphere: one primary per unit area of the
    // plane gives a fluence of 2.
    s.fluxpr = 2.0;
    line({" *** Emission height:", sp(s.rademi), " cm ***"});
    line({" *** Flux:", sp(s.fluxpr), " Part/pr/cmq ***"});
    if (c.lgcrnr) rescale_estimators(s, Rules::Flat);
    else c.crbnnr = 1.0;
  } else {
    s.fluxpr = 4.0 / (c.dosmpl * s.rademi * s.rademi);
    // The same half is in fluxst, so shadowing cancels in the ratio fluxpr / fluxst that rescales
    // the estimators.
    if (s.leshdw) s.fluxpr *= 0.5;
    emission_lines(s);
    if (c.lgcrnr) rescale_estimators(s, Rules::Spherical);
    else c.crbnnr = 1.0;
  }
  if (c.lgcrnr) c.crbnnr = s.fluxpr / s.fluxst;
  unit_close(1);
  s.ktprnt = 100;
}

// A value up to 99 means Z = 1 to that value; a larger one packs both ends, so 626 means Z = 6 to
// 26 and 606 carbon alone. The upper end is capped at 28. Zero, negative values and a reversed
// range such as 2600 end in the abort.
void element_range(CosmicSource& s) {
  const long n = nearest(what(1));
  if (n <= 99) {
    s.izmin = 1;
    s.izmax = static_cast<int>(std::min<long>(n, 28));
  } else {
    s.izmin = static_cast<int>(n / 100);
    s.izmax = static_cast<int>(std::min<long>(n % 100, 28));
  }
  write_free(6, {" From Z = ", s.izmin, " To Z = ", s.izmax});
  if (s.izmin < 1 || s.izmax < s.izmin) zqabrt("GCRSPE", "EMPTY ELEMENT RANGE");
}

void spectrum_check(CosmicSource& s, int z) {
  Csmcry& c = CSMCRY;
  c.izpins = z;
  // The factor is inverted for the first integral only and put back before the second. The element
  // reaches the integrands through the shared izpins, which keeps the value z afterwards.
  c.fpinst[z] = 1.0 / c.fpinst[z];
  write_free(6, {" SPCHCK:", sp(dgausf(fpinsi, s.xprmin, s.xprmax, 1e-10))});
  c.fpinst[z] = 1.0 / c.fpinst[z];
  write_free(6, {" SPCHCK:", sp(dgausf(fpinsk, s.eprmin, s.eprmax, 1e-10))});
}

const char* ion_model_line(int mode) {
  if (mode == 3) return " *** NASA - O'Neill (Pinsky) flux ***";
  if (mode == 1003) return " *** SAMPEX - SEP 20-Jan-2005 flux ***";
  return " *** SAMPEX - SEP 28-Oct-2003 flux ***";
}

void ion_mode(CosmicSource& s) {
  Csmcry& c = CSMCRY;
  element_range(s);
  c.gammae = c.iflxfl == 3 ? 2.75 : 1.5;
  read_numbers(s);
  s.leshdw = what(2) >= shadow_limit();
  // Limits less than 1% apart, such as 1.000 and 1.005 GeV, mean a single energy: no sampling law
  // is built and each primary gets Emax. Only mode 3 accepts this.
  s.lsingl = std::fabs((s.eprmax - s.eprmin) / s.eprmin) < 0.01;
  const long np = nearest(what(9));
  c.nepins = np < 1 ? (c.iflxfl == 3 ? 50 : 81) : static_cast<int>(np);
  if (c.nepins > MXPINS) zqabrt("GCRSPE", "TOO MANY ENERGY POINTS");
  const double g = c.gammae;
  if (!s.lsingl) {
    s.xprmin = 1.0 / std::pow(s.eprmax, g - 1.0) / (g - 1.0);
    s.xprmax = 1.0 / std::pow(s.eprmin, g - 1.0) / (g - 1.0);
  } else if (c.iflxfl != 3) {
    zqabrt("GCRSPE", "IONF FLUX SINGLE EN. RUN");
  }
  c.spnorm = 0.0;
  // Cleared before the spectra are loaded, because fpnskt and avzion are read as totals right
  // after.
  s.fpnskt = s.wzpnst = s.avzion = 0.0;
  load_ion_spectra(nearest(what(11)) >= 1);
  if (s.lsingl) {
    s.eknsam = s.eprmax;
    line({" *** Fixed Energy option ***"});
    line({" *** Sampled energy:", sp(s.eknsam)});
  } else {
    sampling_spectrum(s);
    line({ion_model_line(c.iflxfl)});
    spectrum_lines(s, " nuc/sr/cm^2/s");
    s.fluxst = (s.leshdw ? 2.0 * kPi : kFourPi) * s.fpnskt;
    line({" *** Fluxst:", sp(s.fluxst), " ions/cm^2/s"});
    line({s.leshdw ? " *** for full earth shadowing ***" : " *** for no shadowing ***"});
    line({" *** <Z_ion>:", sp(s.avzion), " ***"});
    // Checks hydrogen, helium and the heaviest element, as far as the range holds them: Z = 1 to
    // 26 checks 1, 2 and 26, while Z = 6 to 6 checks only 6.
    if (s.izmin < 2) spectrum_check(s, 1);
    if (s.izmin <= 2 && s.izmax > 1) spectrum_check(s, 2);
    if (s.izmax > 2) spectrum_check(s, s.izmax);
  }
  BEAMCM.beawei = 1.0;
  // Must follow the <Z_ion> printout: avzion holds the mean charge of the spectrum until here and
  // is a running sum from now on.
  clear_running_sums(s);
  s.fluxpr = 4.0 / (c.dosmpl * s.rademi * s.rademi);
  if (s.leshdw) s.fluxpr *= 0.5;
  // Makes the ratio fluxpr / fluxst equal to one, since a single energy has no integrated spectrum
  // to refer to.
  if (s.lsingl) s.fluxst = s.fluxpr;
  emission_lines(s);
  if (c.lgcrnr) {
    rescale_estimators(s, Rules::Spherical);
    c.crbnnr = s.fluxpr / s.fluxst;
    line({" *** Track length and Dose binnings", " already in absolute units ***"});
  } else {
    c.crbnnr = 1.0;
  }
  s.ktprnt = 4000;
}

void window_lines() {
  const Csmcry& c = CSMCRY;
  line({" *** Geomagnetic latitude : ", sp(c.almgmg), " (deg) ***"});
  line({" *** Scoring range     +/-: ", sp(c.alpscr), " (deg) ***"});
  line({" *** Geomagnetic longitude: ", sp(c.phmgmg), " (deg) ***"});
  line({" *** Scoring range     +/-: ", sp(c.dphscr / 2.0), " (deg) ***"});
  line({" *** Sampling latitude +/-: ", sp(90.0 - c.tmnsmp), sp(90.0 - c.tmxsmp), " (deg) ***"});
  line({" *** Sampling longit.  +/-: ", sp(c.pmxsmp), sp(c.pmnsmp), " (deg) ***"});
}

// Runs once, as it converts the shared angles from degrees to radians in place; window_lines must
// come first because it prints degrees.
void windows_and_cutoff(CosmicSource& s) {
  Csmcry& c = CSMCRY;
  window_lines();
  for (double* a : {&c.almgmg, &c.alpscr, &c.phmgmg, &c.besmpl, &c.tmnsmp, &c.pmnsmp, &c.dphscr, &c.tmxsmp, &c.pmxsmp})
    *a *= kDegree;
  // Recomputes the scoring solid angle as the difference of the cosines of the colatitudes times
  // the longitude width, and stops if it disagrees with doscrn. Latitude 0 with a half-range of 30
  // degrees gives cos 60 - cos 120 = 1. The limits 0 and pi keep a window that passes a pole on
  // the sphere.
  const double d = (std::cos(std::max(kPi / 2 - c.almgmg - c.alpscr, 0.0)) -
                    std::cos(std::min(kPi / 2 - c.almgmg + c.alpscr, kPi))) *
                   c.dphscr;
  if (std::fabs(d - c.doscrn) > 1e-13 * c.doscrn) zqstop_error(" STOP:GCRSPE-DOSCRN-DOCHCK");
  // The cosine falls with the polar angle, so the smallest angle gives the largest cosine.
  // sphere_point samples uniformly between these two.
  s.csthmx = std::cos(c.tmnsmp);
  s.csthmn = std::cos(c.tmxsmp);
  const double ds = (c.pmxsmp - c.pmnsmp) * (s.csthmx - s.csthmn);
  if (std::fabs(ds - c.dosmpl) > 1e-13 * c.dosmpl) zqstop_error(" STOP:GCRSPE-DOSMPL-DOCHCK");
  const double cl = std::cos(c.almgmg), cl4 = cl * cl * cl * cl;
  // The vertical rigidity is pearth / 4 * cos^4 of the latitude, which is what lcostr gives for a
  // vertical arrival at the planet's radius, where its denominator is 2^2.
  if (s.pcover < 0.0) {
    c.pearth = ATNUCM.eardip * 0.00299792458 / (c.rplant * c.rplant);
    s.pcover = c.pearth / 4.0 * cl4;
  } else {
    // The inverse of the other branch: the given rigidity fixes pearth and then the dipole moment.
    // With 1 GV at 45 degrees, cos^4 is 0.25 and pearth is 16 GV.
    c.pearth = 4.0 * s.pcover / cl4;
    ATNUCM.eardip = c.pearth * c.rplant * c.rplant * 1e13 / 2.99792458e10;
  }
  if (!c.lgmgco) s.pcover = 0.0;
  line({" *** P: R_Earth=R_Stormer : ", sp(c.pearth), " (GV)  ***"});
  line({" *** Vertical rigidity    : ", sp(s.pcover), " (GV)  ***"});
  s.ivacuu = s.iblckh = 0;
  s.avzion = 0.0;
}

}  // namespace

namespace {

// The field of value k of the SPECSOUR cards in a message.
std::string source_field(int k) {
  // Six values per card: k = 8 gives WHAT(2) of the first continuation card. The table has three
  // entries, so k must lie in 1 to 18.
  const int card = (k - 1) / 6, i = k - 6 * card;
  static constexpr const char* after[] = {"", " of the first continuation card", " of the second continuation card"};
  return "WHAT(" + std::to_string(i) + ")" + after[card];
}

void check_value(int k, double lo, double hi, const char* meaning) {
  opt::check_value_between("SPECSOUR", source_field(k), what(k), lo, hi, meaning);
}

// Indices of the power laws: E^(1-g) of the energies stays finite.
constexpr double kMaxIndex = 10.0;
// The lowest energy of a spectrum (GeV).
constexpr double kMinSpectrumEnergy = 1e-9;

// WHAT(2) to WHAT(8), read by every spectral mode.
void check_numbers(double emax, bool single_energy_allowed) {
  constexpr double big = opt::kMaxCardValue, code = opt::kMaxCardInteger;
  const double r = std::fabs(what(2));
  // Written as a negated range so that a NaN is refused as well.
  if (!(r >= 1e-10 && r <= big))
    opt::refuse("SPECSOUR", "WHAT(2) = " + opt::number_text(what(2)) +
                                " is outside 1.0000E-10 to 1.0000E+30 in magnitude (the emission radius in cm)");
  check_value(3, kMinSpectrumEnergy, emax, "the lowest energy of the spectrum in GeV");
  check_value(4, what(3), emax, "the highest energy of the spectrum in GeV");
  if (!single_energy_allowed && !(what(4) > what(3)))
    opt::refuse("SPECSOUR", "WHAT(4) = " + opt::number_text(what(4)) +
                                " is not above WHAT(3), the spectrum has no width");
  check_value(5, -kMaxIndex, kMaxIndex, "the index of the sampling spectrum");
  // Values below Emin, negative ones included, are allowed: sampling_spectrum then samples the
  // whole range as 1/E.
  check_value(6, -big, emax, "the transition energy of the sampling in GeV");
  check_value(7, -code, code, "the cut-off option");
  check_value(8, -big, big, "the vertical cut-off rigidity in GV");
}

}  // namespace

// Checks only the values that the chosen mode reads, so the beam-like modes stop after the flux
// option. WHAT(1) is a real index for the power law and an integer code otherwise.
void gcrspe_check(double emax) {
  constexpr double code = opt::kMaxCardInteger;
  check_value(12, -code, code, "the flux option");
  const int mode = mode_of(CHSOCM.sdusou.view());
  if (mode == 100 || mode == 10) return;
  if (mode == 1) check_value(1, -kMaxIndex, kMaxIndex, "the spectral index");
  else check_value(1, -code, code, mode == 2 ? "the flux selection" : "the element range");
  check_numbers(emax, mode != 1 && mode != 2);
  if (mode == 1 || mode == 2) return;
  check_value(9, -code, code, "the number of energy points");
  check_value(11, -code, code, "the spectrum option");
}

void gcrspe_first_call() {
  CosmicSource& s = cosmic_source();
  Csmcry& c = CSMCRY;
  s.lfirst = false;
  SOURCM.tkesum = 0.0;
  SOURCM.lussrc = true;
  if (!c.lgcrin) {
    Array<double, 1, 6> w{};
    w[1] = 1e7;
    gcrini(w, "");
  }
  // Reset for every mode, because each is set by only some of them while the sampling code tests
  // lgeofl and lsingl in others too.
  s.lgeofl = s.lsingl = s.leshdw = false;
  s.lfllio = nearest(what(12)) > 0;
  c.iflxfl = mode_of(CHSOCM.sdusou.view());
  switch (c.iflxfl) {
    // The two beam-like modes return early: they do not start on the emission sphere, so they need
    // neither spectrum, windows nor cut-off constants.
    case 100:
      s.pcover = 0.0;
      s.rademi = 1.0;
      s.ktprnt = 200000;
      c.crbnnr = 1.0;
      return;
    case 10:
      s.rademi = 1.0;
      s.ktprnt = 10000;
      return;
    case 1: power_law_mode(s); break;
    case 2: all_nucleon_mode(s); break;
    default: ion_mode(s); break;
  }
  windows_and_cutoff(s);
}

}  // namespace zqora
