// Yield estimators: reading, set-up with the reference beam and frames,
// printout and the end-of-run result files. Bin i (1..neylbn) of the first
// variable of estimator n is gmstor(kbusyl + i), neutron group g follows at
// gmstor(kbusyl + neylbn + g).
#include "scoring/usryld.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>

#include "input/cardreader.h"
#include "input/optcards_util.h"
#include "records/beamcm.h"
#include "records/blnkcm.h"
#include "records/dpdxcm.h"
#include "records/paprop.h"
#include "records/sumcou.h"
#include "records/thrscm.h"
#include "records/usryl.h"
#include "records/zqxmat.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/units.h"
#include "runtime/workarea.h"
#include "scoring/estbins.h"
#include "scoring/estout.h"
#include "scoring/usrtrk.h"
#include "transport/kaskad_services.h"

namespace zqora {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kDegree = 0.017453292519943295;

bool lfirst = true;   // the tables still need their first clearing
int nylast = 0;       // estimator a continuation card may complete (0 none)
// Set by reference_beam and read by normalisation for the cross section, so the beam has to be
// settled before the loop over the estimators.
double tkproj = 0.0;  // kinetic energy of the reference projectile (GeV)

// Indexed by the variable kind, with entry 0 left empty. The degree kinds 24, 25 and 37 have been
// turned into radian kinds before the printout, so an estimator asked for in degrees appears under
// its radian name.
constexpr std::string_view kNames[38] = {
    "",
    " Laboratory Kinetic Energy",
    " Laboratory Total Momentum",
    " Laboratory Rapidity",
    " CMS rapidity",
    " Laboratory Pseudorapidity",
    " CMS Pseudorapidity",
    " Laboratory X",
    " CMS Feynmann X",
    " Transverse Momentum",
    " Transverse Mass",
    " Lab. Longitudinal Momentum",
    " CMS Longitudinal Momentum",
    " Laboratory Total Energy",
    " Laboratory Angle (radians)",
    " CMS Angle (radians)",
    " Squared transverse momentum",
    " Weighted Lab. Angle (radians)",
    " Weighted transverse momentum",
    " Fractional momentum",
    " Transverse kinetic energy",
    " Excitation energy",
    " Particle charge",
    " Particle LET",
    " Laboratory Angle (degrees)",
    " CMS Angle (degrees)",
    " Lab. Kinetic Energy / nucleon",
    " Laboratory Momentum / nucleon",
    " Particle baryonic charge",
    " four momentum transfer -t",
    " CMS Long. Feynmann X",
    " Excited mass squared",
    " Excited mass squared / s",
    " Time (s)",
    " Not used",
    " Not used",
    " Not used",
    " Weighted Lab. Angle (degrees)",
};

void initialise_tables() {
  lfirst = false;
  static const Usryl fresh_usryl{};
  static const Usych fresh_usych{};
  USRYL = fresh_usryl;
  USYCH = fresh_usych;
  nylast = 0;
}

// Holds one reference for all yield estimators, so a later card replaces an earlier one. Values
// are stored as read; reference_beam and reference_frames put in the defaults and normalise the
// direction.
void beam_definition(const Array<double, 1, 6>& what) {
  // The momentum and the direction go into the beam record as 4-byte reals.
  opt::check_what_real4("USRYIELD", what, 3, "the reference momentum in GeV/c, a 4-byte real of the result record");
  for (int i = 4; i <= 6; ++i)
    opt::check_what_real4("USRYIELD", what, i, "a reference direction cosine, a 4-byte real of the result record");
  USRYL.ijusyl = opt::nint(what[1]);
  USRYL.jtusyl = opt::nint(what[2]);
  USRYL.pusryl = what[3];
  USRYL.uusryl = what[4];
  USRYL.vusryl = what[5];
  USRYL.wusryl = what[6];
}

// The texts are indexed by WHAT number minus one. The third is empty because WHAT(3) is the bin
// count, which is not checked as a real.
void continue_estimator(const Array<double, 1, 6>& what) {
  // The limits of both variables go into the result record as 4-byte reals.
  static constexpr const char* meaning[] = {"the upper limit of the first variable", "the lower limit of the first variable",
                                            "", "the upper limit of the second variable",
                                            "the lower limit of the second variable"};
  for (int i : {1, 2, 4, 5})
    opt::check_what_real4("USRYIELD", what, i, std::string(meaning[i - 1]) + ", a 4-byte real of the result record");
  if (nylast < 1) {
    write_fmt(11, "(1X,'*** No user defined yield card to be continued, card ignored!!!')");
  } else {
    const int n = nylast;
    USRYL.eylhgh[n] = what[1];
    USRYL.eyllow[n] = what[2];
    USRYL.neylbn[n] = opt::nint(what[3]);
    USRYL.aylhgh[n] = what[4];
    USRYL.ayllow[n] = what[5];
    // At least 1, so a blank field selects the default material and a computed cross section in
    // normalisation.
    USRYL.ixusyl[n] = std::max(opt::nint(what[6]), 1);
  }
  nylast = 0;
}

void define_estimator(const Array<double, 1, 6>& what, const FString<10>& sdum) {
  opt::check_what_unit("USRYIELD", what, 3);
  // The results are divided by the normalisation and written as 4-byte reals.
  opt::check_what_real4("USRYIELD", what, 6, "the user normalisation, a 4-byte real of the result record");
  USRYL.lusryl = true;
  // The test comes before the count is raised, so a refused card leaves nusryl unchanged. Clearing
  // nylast keeps its continuation from overwriting the last accepted estimator.
  if (USRYL.nusryl + 1 > MXUSYL) {
    write_fmt(11, "(1X,'*** The maximum number of user-yield is 1000, card ignored!!!')");
    nylast = 0;
    return;
  }
  const int n = ++USRYL.nusryl;
  nylast = n;
  const int it = opt::nint(what[1]);
  // Both variable kinds stay packed in one number, first + 100 * second, until decode_variables
  // splits them during the set-up.
  USRYL.itusyl[n] = it == 0 ? 1 : it;
  const int id = opt::nint(what[2]);
  USRYL.idusyl[n] = id == 0 ? 201 : id;
  const int iu = opt::nint(what[3]);
  USRYL.ipusyl[n] = iu == 0 ? 11 : iu;
  const int r1 = opt::nint(what[4]), r2 = opt::nint(what[5]);
  // Absent regions get two different marks, -1 for the first and -2 for the second. Regions 5 and
  // 0 are stored as 5 and -2, and lscuyl is raised only when neither region is given.
  USRYL.nr1uyl[n] = r1 < 1 ? -1 : r1;
  USRYL.nr2uyl[n] = r2 < 1 ? -2 : r2;
  if (USRYL.nr1uyl[n] == -1 && USRYL.nr2uyl[n] == -2) USRYL.lscuyl = true;
  // A factor of 1 leaves the results unscaled, where a 0 would be a zero divisor in normalise.
  USRYL.usnryl[n] = what[6] == 0.0 ? 1.0 : what[6];
  USYCH.tituyl[n] = sdum;
  if (code_in(USRYL.idusyl[n],
         {219, 220, 221, 222, 228, 231, 232, 233, 234, 235, 236, 237, 238, 239, 241, 242, 243, 249, 250})) {
    for (int unit : {11, 15})
      write_fmt(unit,
                "(1X,'*** Activity/fission/momentum/neutron balance/1 MeV eq/Had.>20 MeV Dose/Net charge/Dose with "
                "Q(L)  scoring ***',/,1X,'*** cannot be yield estimators!!! ***')");
    zqstop_error();
  }
}

// A code without a slot in the particle properties cannot define the
// reference beam or target.
void refuse_code(const char* what, int code) {
  for (int unit : {11, 15})
    write_fmt(unit, "(/,1X,'*** USRYIELD BEAMDEF: ',A,' code ',I11,' is not a particle code (-6 to 64) ***')",
              {what, code});
  zqstop_error();
}

// Fills in what BEAMDEF left open from the beam record. The codes are checked after the defaults
// are in, because the beam's own code can also lie outside the particle table, and before they
// index the masses.
void reference_beam() {
  Usryl& y = USRYL;
  // Zero and negative codes are both replaced by the beam particle, so a negative projectile code
  // can only come from the beam itself.
  if (y.ijusyl <= 0) y.ijusyl = BEAMCM.ijbeam;
  if (y.jtusyl < 1) y.jtusyl = 1;
  if (y.ijusyl < -6 || y.ijusyl > 64) refuse_code("projectile", y.ijusyl);
  if (y.jtusyl > 64) refuse_code("target", y.jtusyl);
  // True when BEAMDEF gave a positive momentum. reference_frames uses it to tell a requested
  // reference from one taken over from the beam.
  y.lusydf = !(y.pusryl < 5e-16);
  if (!y.lusydf) y.pusryl = BEAMCM.pbeam;
  const double m = PAPROP.am[y.ijusyl];
  // Total energy minus mass: a momentum of 1 GeV/c and a mass of 0.938 GeV give 1.371 - 0.938 =
  // 0.433 GeV.
  tkproj = std::hypot(y.pusryl, m) - m;
}

// A degree variable (24, 25, 37) becomes its radian kind (14, 15, 17) and
// its limits radians.
void degrees_to_radians(int& k, double& lo, double& hi) {
  // The sign, which marks logarithmic bins, is set aside for the test and put back at the end. The
  // limits are scaled as plain values, so this must come before the binning takes logarithms.
  int m = std::abs(k);
  if (m != 24 && m != 25 && m != 37) return;
  lo *= kDegree;
  hi *= kDegree;
  // 24 and 25 go down by 10 to 14 and 15, and 37 goes down by 20 to 17.
  m -= m >= 30 ? 20 : 10;
  k = k < 0 ? -m : m;
}

void decode_variables(int n) {
  Usryl& y = USRYL;
  // Rounding instead of cutting lets the first kind be negative: 1399 splits into 14 and -1, where
  // cutting would give 13 and 99. A value of -1401 gives -14 and -1, and the second kind then
  // loses its sign.
  int a = opt::nint(y.itusyl[n] / 100.0);
  int e = y.itusyl[n] - 100 * a;
  a = std::abs(a);
  if (a == 0) a = 1;
  // Kinds 3 to 8 are binned linearly even when given with a minus sign, and -20 is taken as kind
  // 30, also linear.
  if (e >= -8 && e <= -3) e = -e;
  if (e == -20) e = 30;
  degrees_to_radians(e, y.eyllow[n], y.eylhgh[n]);
  degrees_to_radians(a, y.ayllow[n], y.aylhgh[n]);
  // Stored back in decoded form, which is what the result record carries: 2401 becomes 1401 and
  // its second limits are in radians.
  y.itusyl[n] = e + 100 * a;
  y.ieusyl[n] = e;
  y.iausyl[n] = a;
}

// The particle the estimator counts, without the projectile marking.
int counted_particle(int n) { return USRYL.idusyl[n] < -80 ? -USRYL.idusyl[n] - 100 : USRYL.idusyl[n]; }

// First-variable binning in its run form; returns the threshold energy.
double first_variable_binning(int n) {
  Usryl& y = USRYL;
  const int e = y.ieusyl[n];
  // A first kind of 0 counts as logarithmic too, in step with the function logarithmic.
  const bool lg = e < 1;
  const double threshold =
      complete_energy_binning(y.eyllow[n], y.eylhgh[n], y.deylbn[n], y.neylbn[n], lg, lg ? 10 : 50, e <= 2);
  const int id = counted_particle(n);
  // A jdusyl of 8 counts as neutrons only with linear bins; an estimator of particle 8 does so
  // with either binning.
  const bool neutrons = id == 8 || (!lg && y.jdusyl[n] == 8);
  // Groups are intervals of kinetic energy, so bins are given up to them only when the first
  // variable is kind 1 and a first region is given.
  if (THRSCM.llownt && neutrons && std::abs(e) == 1 && y.nr1uyl[n] >= 1)
    drop_bins_below_groups(y.eyllow[n], y.eylhgh[n], y.deylbn[n], y.neylbn[n], lg);
  return threshold;
}

// The normalising cross section (mb) and the material of estimator n.
void normalisation(int n) {
  Usryl& y = USRYL;
  const int x = y.ixusyl[n];
  // ixusyl packs the material and a selector as 100 * material + selector: 502 means material 5
  // and selector 2. Materials below 3, including none, become 3. The upper bound is checked next,
  // before the number is used as an index.
  y.jmtuyl[n] = std::max(x / 100, 3);
  if (y.jmtuyl[n] > ZQXMAT.nmat) {
    for (int unit : {11, 15})
      write_fmt(unit, "(/,1X,'*** USRYIELD: yield n. ',I4,' names material ',I11,' of ',I4,' materials defined ***')",
                {n, y.jmtuyl[n], ZQXMAT.nmat});
    zqstop_error();
  }
  // The LET (variable kind 23) is read from the stopping-power tables of
  // the material, which exist only for a material that a region holds;
  // another one (material 3 by default) would be read from empty tables.
  const bool let = std::abs(y.ieusyl[n]) == 23 || y.iausyl[n] == 23;
  if (let && DPDXCM.kdpdxt(1, y.jmtuyl[n]) < 1) {
    for (int unit : {11, 15})
      write_fmt(unit,
                "(/,1X,'*** USRYIELD: yield n. ',I4,' scores the LET in material ',I4,' (',A8,'), which no region "
                "holds ***')",
                {n, y.jmtuyl[n], CHZQXM.matnam[y.jmtuyl[n]].view()});
    zqstop_error();
  }
  // Selectors 3 to 52 keep the factor at 1, so the results are not scaled by a cross section. With
  // 505 the material is 5 and the factor 1, while 502 has the cross section computed.
  const int k = x % 100;
  if (k < 3 || k > 52) {
    double sine = 0.0, ainl = 0.0;
    // Needs the projectile as reference_beam left it. reference_frames may later replace an ion by
    // a proton and scale its momentum, so it has to run after this.
    siginm(y.ijusyl, y.jmtuyl[n], tkproj, y.pusryl, sine, ainl);
    y.sgusyl[n] = sine;
    if (sine == 0.0)
      write_fmt(11, "(/,1X,'*** Yield n. ',I4,': the adopted cross section is 0, its results are written as zeros ***')",
                {n});
  } else {
    y.sgusyl[n] = 1.0;
  }
}

void settle_conversion_set(int n) {
  FString<10>& d = USYCH.dequyl[n];
  if (USRYL.idusyl[n] != 240)
    d = "";
  else if (d.blank())
    d = "AMB74";
}

// The centre-of-mass frame of the reference projectile on the target.
void reference_frames() {
  // Computes the boost from the laboratory, with the target at rest, to the centre of mass: gamuyl
  // is its gamma and etxuyl, etyuyl, etzuyl are gamma times the velocity. The projectile's
  // momentum and direction in that frame are kept as well.
  Usryl& y = USRYL;
  double m = PAPROP.am[y.ijusyl];
  // The momentum and energy of the actual projectile are saved before the replacement of an ion
  // below changes pusryl.
  y.pusryt = y.pusryl;
  y.eusryt = std::hypot(y.pusryl, m);
  if (y.lusydf || y.ijusyl >= -1) {
    y.eusryl = y.eusryt;
  } else {
    // An ion beam at the beam momentum: the reference is a proton at the
    // same velocity.
    const double mp = PAPROP.am[1];
    y.ijusyl = 1;
    // Equal velocity means equal momentum per mass: an ion four times as heavy as the proton with
    // 8 GeV/c becomes a proton with 2 GeV/c.
    if (m > 0.0) y.pusryl *= mp / m;
    m = mp;
    y.eusryl = std::hypot(mp, y.pusryl);
  }
  // No direction cosines on the card means the beam's direction. The vector is scaled to unit
  // length afterwards, so the card may give any nonzero length.
  if (std::fabs(y.uusryl) + std::fabs(y.vusryl) + std::fabs(y.wusryl) < 5e-16) {
    y.uusryl = BEAMCM.ubeam;
    y.vusryl = BEAMCM.vbeam;
    y.wusryl = BEAMCM.wbeam;
  }
  const double norm = std::sqrt(y.uusryl * y.uusryl + y.vusryl * y.vusryl + y.wusryl * y.wusryl);
  if (norm > 0.0) y.uusryl /= norm, y.vusryl /= norm, y.wusryl /= norm;
  const double mt = PAPROP.am[y.jtusyl], e = y.eusryl, p = y.pusryl;
  // Invariant mass for a target at rest. With both masses 1 and a projectile energy of 2, it is
  // sqrt(1 + 1 + 4) = 2.449, and gamma is 3 / 2.449 = 1.225.
  y.sqsuyl = std::sqrt(mt * mt + m * m + 2.0 * mt * e);
  // Stands in as divisor when the invariant mass is 0, so the components below stay finite.
  const double s = y.sqsuyl > 0.0 ? y.sqsuyl : 1.0;
  y.gamuyl = y.sqsuyl > 0.0 ? (e + mt) / s : 1.0;
  y.etxuyl = p * y.uusryl / s;
  y.etyuyl = p * y.vusryl / s;
  y.etzuyl = p * y.wusryl / s;
  const double etap = p * (y.etxuyl * y.uusryl + y.etyuyl * y.vusryl + y.etzuyl * y.wusryl);
  // Common factor of the Lorentz boost p - eta * (e - eta.p / (gamma + 1)), applied to each
  // component on the next line.
  const double h = e - etap / (y.gamuyl + 1.0);
  const double px = p * y.uusryl - y.etxuyl * h, py = p * y.vusryl - y.etyuyl * h, pz = p * y.wusryl - y.etzuyl * h;
  y.pcmuyl = std::sqrt(px * px + py * py + pz * pz);
  // A projectile at rest in this frame has no direction of its own, so the laboratory direction is
  // kept and the division by zero avoided.
  if (y.pcmuyl > 0.0) {
    y.ucmuyl = px / y.pcmuyl, y.vcmuyl = py / y.pcmuyl, y.wcmuyl = pz / y.pcmuyl;
  } else {
    y.ucmuyl = y.uusryl, y.vcmuyl = y.vusryl, y.wcmuyl = y.wusryl;
  }
}

// Valid only after decode_variables has filled ieusyl. Logarithmic limits are exponents from
// usyset until usyend.
bool logarithmic(int n) { return USRYL.ieusyl[n] < 1; }

// The description of estimator n, from its heading to the names of its
// variables; the binning given as limits and width (or ratio) as values.
void description_lines(int unit, int n, double lo, double hi, double width) {
  const Usryl& y = USRYL;
  write_fmt(unit,
            "(/,3X,'Yield n. ',I3,'  \"',A10,'\" , generalized particle n. ',I4,', from region n. ',I5,"
            "' to region n. ',I5,/,6X,'user normalization: ',1P,E11.4,', adopted cross section (if any): ',E11.4,"
            "' mb')",
            {n, USYCH.tituyl[n].view(), y.idusyl[n], y.nr1uyl[n], y.nr2uyl[n], y.usnryl[n], y.sgusyl[n]});
  if (y.llnuyl[n]) write_fmt(unit, "(6X,'low energy neutrons scored from group 1 to group ',I5)", {y.igmuyl[n]});
  if (logarithmic(n))
    write_fmt(unit, "(6X,'logar. 1st variable binning from ',1P,E11.4,' to ',E11.4,' ',I5,' bins (ratio :',E11.4,')')",
              {lo, hi, y.neylbn[n], width});
  else
    write_fmt(unit, "(6X,'linear 1st variable binning from  ',1P,E11.4,' to ',E11.4,' ',I5,' bins (',E11.4,' wide)')",
              {lo, hi, y.neylbn[n], width});
  write_fmt(unit, "(6X,'2nd variable ranges from  ',1P,E11.4,' to ',E11.4)", {y.ayllow[n], y.aylhgh[n]});
  // The first kind may carry the minus sign of logarithmic bins, which has no entry in the name
  // table; the second kind is already positive.
  write_fmt(unit, "(6X,'1st variable is:',A30)", {yield_variable_name(std::abs(y.ieusyl[n]))});
  write_fmt(unit, "(6X,'2nd variable is:',A30)", {yield_variable_name(y.iausyl[n])});
}

}  // namespace

std::string yield_variable_name(int k) {
  std::string name(k >= 1 && k <= 37 ? kNames[k] : std::string_view());
  // Padding to the full field keeps the names left-aligned, since a Fortran A30 edit would set a
  // shorter text to the right.
  name.resize(30, ' ');
  return name;
}

// The SDUM selects the form of the card, and the tables are cleared before any of them is handled.
// BEAMDEF leaves nylast alone, so it may stand between a definition and its continuation.
void usryld(const Array<double, 1, 6>& what, const FString<10>& sdum) {
  if (lfirst) initialise_tables();
  if (sdum.view().substr(0, 8) == "INI-ONLY") return;
  if (sdum == "BEAMDEF") {
    beam_definition(what);
    return;
  }
  if (sdum.view().find('&') != std::string_view::npos) {
    continue_estimator(what);
    return;
  }
  define_estimator(what, sdum);
}

void usryield_reader(CardIo& io) { usryld(io.what, io.sdum10); }

void usryld_reset() {
  lfirst = true;
  nylast = 0;
  tkproj = 0.0;
}

// The order inside matters: beam, then for each estimator kinds, binning, groups and cross
// section, and the frames last. Without an estimator nothing is done, not even for a BEAMDEF card.
void usyset() {
  Usryl& y = USRYL;
  if (!y.lusryl) return;
  reference_beam();
  const std::int32_t s = blnk_next_start();
  ADDRCM.kylbgn = s - 1;
  if (s <= ADDRCM.mblnmx && s <= BLNKCM.words()) BLNKCM.nstor(s) = y.nusryl;
  // 64-bit counters, so the size of an oversized request is still right in the overflow message.
  std::int64_t counter = s + 1;
  std::int64_t kyllst = counter + 1;
  for (int n = 1; n <= y.nusryl; ++n) {
    // Must precede the binning, which needs the sign of the first kind and limits already in
    // radians.
    decode_variables(n);
    const double threshold = first_variable_binning(n);
    if (y.ipusyl[n] == 0) y.ipusyl[n] = 11;
    y.kbusyl[n] = first_slot(counter, "yield", true);
    y.llnuyl[n] = false;
    y.igmuyl[n] = 0;
    // Group slots need a particle code from this list, kinetic energy as the first variable and a
    // real first region; otherwise igmuyl stays 0.
    if (THRSCM.llownt && code_in(counted_particle(n), {8, 201, 203, 206, 207, 208, 210, 223, 236, 240}) &&
        std::abs(y.ieusyl[n]) == 1 && y.nr1uyl[n] > 0) {
      y.igmuyl[n] = groups_scored(threshold);
      y.llnuyl[n] = y.igmuyl[n] > 0;
    }
    // Each slot is a double and takes two words: 10 bins and no groups move the counter by 20.
    const long slots = static_cast<long>(y.neylbn[n]) + y.igmuyl[n];
    counter += 2 * slots;
    kyllst = counter + 1;
    // The last slot ends one word after kyllst.
    if (kyllst + 1 <= ADDRCM.mblnmx && kyllst + 1 <= BLNKCM.words()) {
      for (long k = 1; k <= slots; ++k) BLNKCM.gmstor(y.kbusyl[n] + k) = 0.0;
      settle_conversion_set(n);
      normalisation(n);
    }
  }
  static constexpr BlnkKind kind{"Usryld", "yield"};
  // Checked after the loop so that the message can give the need of all estimators together.
  // Passing it also means that kyllst fits the 32-bit fields it is stored in below.
  if (kyllst + 1 > ADDRCM.mblnmx) {
    blnk_overflow_message(kind, ADDRCM.mblnmx - s + 1, kyllst + 1 - s + 1);
    zqstop_error();
  }
  ADDRCM.kyllst = static_cast<std::int32_t>(kyllst);
  write_fmt(11,
            "(/,1X,'Starting location in blank common of yield data:',I8,/,1X,"
            "'Last location in blank common of yield data:',4X,I8)",
            {ADDRCM.kylbgn, ADDRCM.kyllst});
  // kblnkl covers the last word written, made odd.
  ADDRCM.kblnkl = static_cast<std::int32_t>(kyllst + 1 + ((kyllst + 1) % 2 == 1 ? 0 : 1));
  // Runs last because it may change the projectile code and momentum that the cross sections above
  // were computed with.
  reference_frames();
}

// Belongs between usyset and usyend, because it raises stored logarithms to values for printing.
// It does so on copies and leaves the records unchanged.
void usypro() {
  write_fmt(11, "(/,/,1X,'******* \"Usryield\" option:')");
  if (!USRYL.lusryl) {
    write_fmt(11, "(/,/,1X,'No user yield estimator defined')");
    return;
  }
  for (int n = 1; n <= USRYL.nusryl; ++n) {
    const Usryl& y = USRYL;
    if (logarithmic(n))
      description_lines(11, n, std::pow(10.0, y.eyllow[n]), std::pow(10.0, y.eylhgh[n]), std::pow(10.0, y.deylbn[n]));
    else
      description_lines(11, n, y.eyllow[n], y.eylhgh[n], y.deylbn[n]);
    write_unit_and_selection_lines(11, y.ipusyl[n], y.idusyl[n], USYCH.dequyl[n].view(), y.jdusyl[n]);
  }
}

namespace {

// Only these two kinds are turned into solid angles; kind 17 keeps its plain width in radians.
bool angle_kind(int k) { return k == 14 || k == 15; }

// The interval of the second variable: a solid angle (sr) for the angle
// kinds, its width otherwise.
double second_interval(int n) {
  const double lo = USRYL.ayllow[n], hi = USRYL.aylhgh[n];
  if (!angle_kind(USRYL.iausyl[n])) return hi - lo;
  if (hi < 0.9424777960769379) {
    // Small angles: the tangent form keeps the difference exact.
    const double t1 = std::tan(lo / 2.0), t2 = std::tan(hi / 2.0);
    return 4.0 * kPi * (t2 - t1) * (t2 + t1) / ((1.0 + t1 * t1) * (1.0 + t2 * t2));
  }
  // Limits of 0 and pi give 2 pi * (1 + 1) = 4 pi, the full sphere.
  return 2.0 * kPi * (std::cos(lo) - std::cos(hi));
}

// The width of bin ie of the first variable (values, not logarithms).
double bin_width(int n, int ie) {
  const Usryl& y = USRYL;
  if (logarithmic(n)) return y.eyllow[n] * (std::pow(y.deylbn[n], ie) - std::pow(y.deylbn[n], ie - 1));
  if (angle_kind(y.ieusyl[n])) {
    // Edges are held at pi, so a bin wholly beyond it gets width 0 and its slot is written as 0.
    // From 0 in steps of 2, bin 2 covers 2 to pi and bin 3 nothing.
    const double a0 = std::min(y.eyllow[n] + (ie - 1) * y.deylbn[n], kPi);
    const double a1 = std::min(y.eyllow[n] + ie * y.deylbn[n], kPi);
    return 2.0 * kPi * (std::cos(a0) - std::cos(a1));
  }
  return y.deylbn[n];
}

// Every slot divided in place by its width, the second-variable interval,
// the user factor and the primary weight, and multiplied by the cross
// section. Slots of no width, or a run without primary weight, are 0.
void normalise(int n) {
  const Usryl& y = USRYL;
  const double f = bounded_product(y.usnryl[n], SUMCOU.weipri);
  const double domega = second_interval(n);
  const int nb = y.neylbn[n], ng = y.igmuyl[n];
  const long k0 = y.kbusyl[n];
  int ngroups = 0;
  const double* edge = ng > 0 ? neutron_group_edges(ngroups) : nullptr;
  bool zero_width = false;
  auto divide = [&](long k, double width) {
    double& v = BLNKCM.gmstor(k);
    if (width > 0.0 && domega > 0.0 && f != 0.0) {
      v = bounded_quotient(bounded_product(v, y.sgusyl[n]), bounded_product(bounded_product(f, width), domega));
    } else {
      v = 0.0;
      // Also raised when the second variable has no interval. With a zero f it stays false, so
      // that case is reported by its own message alone.
      zero_width = zero_width || f != 0.0;
    }
  };
  for (int ie = 1; ie <= nb; ++ie) divide(k0 + ie, bin_width(n, ie));
  // Groups follow the bins, so group 1 is at k0 + nb + 1. The edges fall, which makes each
  // difference positive.
  for (int ig = 1; ig <= ng; ++ig) divide(k0 + nb + ig, edge[ig - 1] - edge[ig]);
  if (f == 0.0) note_zero_normalisation("Zero primary weight", "yield n.", n);
  if (zero_width) note_zero_normalisation("Zero bin width", "yield n.", n);
}

// Holds the reference as reference_frames left it: when an ion beam was replaced, the code is 1
// and the momentum is the scaled one.
void write_beam_record(int unit) {
  const Usryl& y = USRYL;
  RecordWriter r;
  r.i4(y.ijusyl).i4(y.jtusyl).r4(real4(y.pusryl)).r4(real4(y.sqsuyl));
  r.r4(real4(y.uusryl)).r4(real4(y.vusryl)).r4(real4(y.wusryl));
  r.write(unit);
}

void write_records(int unit, int n) {
  const Usryl& y = USRYL;
  RecordWriter a;
  a.i4(n).chars(USYCH.tituyl[n].view(), 10).i4(y.itusyl[n]).i4(y.ixusyl[n]).i4(y.idusyl[n]);
  a.i4(y.nr1uyl[n]).i4(y.nr2uyl[n]).r4(real4(y.usnryl[n])).r4(real4(y.sgusyl[n]));
  a.l4(y.llnuyl[n]).r4(real4(y.eyllow[n])).r4(real4(y.eylhgh[n])).i4(y.neylbn[n]);
  a.r4(real4(y.deylbn[n])).r4(real4(y.ayllow[n])).r4(real4(y.aylhgh[n]));
  a.write(unit);
  if (y.llnuyl[n]) write_group_record(unit, y.igmuyl[n]);
  // The bins start one past kbusyl, unlike the track and collision estimators, whose first slot is
  // kbustc itself.
  write_cells_record(unit, y.kbusyl[n] + 1, static_cast<long>(y.neylbn[n]) + y.igmuyl[n]);
}

void write_text_block(int unit, int n) {
  const Usryl& y = USRYL;
  const long k0 = y.kbusyl[n] + 1;
  const int nb = y.neylbn[n];
  unit_write(unit, "1");
  description_lines(unit, n, y.eyllow[n], y.eylhgh[n], y.deylbn[n]);
  write_data_block(unit, k0, nb, y.llnuyl[n] ? y.igmuyl[n] : 0, y.igmuyl[n], false);
}

}  // namespace

// Turns the exponents of the first variable into values before normalise and the writers use them,
// and must run only once. The second variable needs no such step, as its limits were never turned
// into logarithms.
void usyend() {
  Usryl& y = USRYL;
  if (!y.lusryl) return;
  for (int n = 1; n <= y.nusryl; ++n) {
    if (!logarithmic(n)) continue;
    y.eyllow[n] = std::pow(10.0, y.eyllow[n]);
    y.eylhgh[n] = std::pow(10.0, y.eylhgh[n]);
    y.deylbn[n] = std::pow(10.0, y.deylbn[n]);
  }
  write_estimators(kUsrylWords, y.nusryl,
                   {[](int n) { return USRYL.ipusyl[n]; }, normalise, write_text_block, write_records, write_beam_record});
}

}  // namespace zqora
