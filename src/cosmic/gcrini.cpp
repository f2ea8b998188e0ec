// The GCR-SPE card and the set-up of the cosmic-ray environment: the
// normalisation switch, the field option, the atmosphere shells and their
// surfaces, the planet, the dipole and the optional description file.
#include "cosmic/cosmic.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "input/optcards_util.h"
#include "records/csmcry.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/system.h"
#include "runtime/units.h"

namespace zqora {

namespace {

constexpr double kFourPi = 12.566370614359172;
constexpr double kDegree = 0.017453292519943295;
constexpr double kHalfPi = 1.5707963267948966;
constexpr double kEarthRadius = 6.37814e8;
constexpr int kSurUnit = 1;

// Radii of the shell boundaries of a standard atmosphere of n + 1 values,
// from the top down to the surface: r_k = R + round(s0 (q^k - 1)/(q - 1)),
// k = n .. 0, so that the steps grow by the factor q from s0 at the ground.
struct ShellTable {
  double r[MXATSH + 1] = {};
  ShellTable(int n, double s0, double q) {
    for (int k = n; k >= 0; --k) r[n - k + 1] = kEarthRadius + std::round(s0 * (std::pow(q, k) - 1.0) / (q - 1.0));
  }
};

const ShellTable& shell_table(int natmsh) {
  static const ShellTable t51(50, 32000.0, 1.05), t101(100, 26000.0, 1.018), t201(200, 24000.0, 1.007);
  return natmsh == 51 ? t51 : natmsh == 101 ? t101 : t201;
}

void window_defaults(Csmcry& c) {
  c.lgcrin = true;
  c.almgmg = c.phmgmg = 0.0;
  c.doscrn = kFourPi;
  c.alpscr = 90.0;
  c.dphscr = 360.0;
  c.besmpl = 90.0;
  c.dosmpl = kFourPi;
  c.tmnsmp = 0.0;
  c.tmxsmp = 180.0;
  c.pmnsmp = -180.0;
  c.pmxsmp = 180.0;
  c.rplnts = kEarthRadius;
  c.crbnnr = 1.0;
}

void decode_what(const Array<double, 1, 6>& what) {
  Atnucm& a = ATNUCM;
  Csmcry& c = CSMCRY;
  const long n = std::lround(what[1]);
  a.natmsh = n / 1000 >= 1 ? static_cast<int>(n / 1000) : 101;
  a.imgflg = static_cast<int>(n % 1000);
  a.iflg3d = static_cast<int>(std::lround(what[2]));
  const long m = std::lround(what[3]);
  a.iflams = static_cast<int>(m / 1000);
  a.iflosc = static_cast<int>(m % 1000);
  c.rplant = what[4] > 5e-16 ? what[4] : kEarthRadius;
  a.bequat = what[5] > 5e-16 ? what[5] : 3.12e-5;
  c.lgmfld = a.imgflg == 0 || a.imgflg == 1 || a.imgflg == 3;
  a.eardip = a.bequat * c.rplant * c.rplant * c.rplant;
}

void shell_surfaces() {
  const Atnucm& a = ATNUCM;
  Csmcry& c = CSMCRY;
  if (a.natmsh != 51 && a.natmsh != 101 && a.natmsh != 201 && a.natmsh != 10000)
    zqabrt(" GCRINI", " UNKNOWN ATM. SHELL NUMBER");
  const double d = c.rplant - kEarthRadius;
  const int top = std::min(a.natmsh, MXATSH);
  for (int i = 1; i <= top; ++i) {
    const double r = a.natmsh == 10000 ? 0.28209479177387814 : d + shell_table(a.natmsh).r[i];
    c.srscrn[i] = kFourPi * r * r;
  }
  c.ratmsp = a.natmsh == 10000 ? 1e30 : d + shell_table(a.natmsh).r[1];
}

// The 80-column records of the description file: columns 10-80 hold the
// values, columns 1-9 a free label.
class SurFile {
 public:
  explicit SurFile(std::string name) : name_(std::move(name)) {}
  bool line(std::string& text) {
    std::string l;
    ++record_;
    if (!unit_read(kSurUnit, l)) return false;
    text = l.size() > 9 ? l.substr(9, 71) : std::string();
    return true;
  }
  // A later record that is missing or unreadable ends the run; the
  // message names that record.
  [[noreturn]] void fail() const {
    write_free(11, {" *** Unreadable record", record_, "of file " + name_});
    unit_close(kSurUnit);
    zqstop_error();
  }
  void real(double& v) {
    std::string t;
    if (!line(t) || !read_free(t, {v}) || !within_real(v)) fail();
  }
  // The values are reals: one beyond the range of a 4-byte real cannot be
  // read into one (and overflows where the windows are printed).
  static bool within_real(double v) { return std::fabs(v) <= 3.4028234663852886e38; }

 private:
  std::string name_;
  int record_ = 0;
};

void read_windows(SurFile& f, const std::string& first) {
  Csmcry& c = CSMCRY;
  if (!read_free(first, {c.almgmg})) f.fail();
  for (double* v : {&c.phmgmg, &c.doscrn, &c.alpscr, &c.dphscr, &c.besmpl, &c.dosmpl, &c.tmnsmp, &c.tmxsmp,
                    &c.pmnsmp, &c.pmxsmp}) {
    f.real(*v);
    // The sampling solid angle divides the flux normalisation.
    if (v == &c.dosmpl && !(c.dosmpl > 0.0)) f.fail();
  }
}

// Shell records k = 1 .. natmsh: the index, then the surface. With 10000
// unit shells only the first 201 surfaces have room; the later records
// are checked for their index and not stored.
void read_surfaces(SurFile& f) {
  Csmcry& c = CSMCRY;
  for (int k = 1; k <= ATNUCM.natmsh; ++k) {
    std::string t;
    int j = 0;
    double s = 0.0;
    // A surface is positive: the shell radii are its square roots.
    if (!f.line(t) || !read_free(t, {j, s}) || !(s > 0.0) || !SurFile::within_real(s)) f.fail();
    if (j != k) {
      unit_close(kSurUnit);
      zqabrt("GCRINI", "GCRINI-J-NOT-I");
    }
    if (k <= MXATSH) c.srscrn[k] = s;
  }
}

void description_file() {
  const std::string stem = ATNUCH.fldate.str();
  // The stem names a file of the working or data directories, nothing else.
  if (stem.find('/') != std::string::npos) zqabrt("GCRINI", "INVALID FILE STEM");
  const std::string name = stem + ".sur";
  int ierr = 0;
  oauxfi(name, kSurUnit, "OLD FORMATTED", ierr);
  if (ierr != 0) {
    // The stem keeps the blanks of its seven characters: a shorter stem
    // names a file with a blank before ".sur". Show the name in quotes.
    unit_write(11, " *** Gcrini: cannot open \"" + name +
                       "\" (the stem is the first 7 characters of SDUM, blanks included);"
                       " the default windows and shell surfaces stay ***");
    return;
  }
  SurFile f(name);
  std::string first;
  double probe = 0.0;
  if (!f.line(first) || !read_free(first, {probe}) || !SurFile::within_real(probe)) {
    unit_close(kSurUnit);
    return;
  }
  read_windows(f, first);
  read_surfaces(f);
  unit_close(kSurUnit);
}

void dipole_axis(const Array<double, 1, 6>& what) {
  Atnucm& a = ATNUCM;
  if (a.imgflg == 0) {
    a.udipol = a.vdipol = 0.0;
    a.wdipol = -1.0;
  } else if (a.imgflg == 3) {
    a.blattd = what[2] * kDegree;
    a.wdipol = std::cos(kHalfPi - a.blattd);
    a.udipol = std::sin(kHalfPi - a.blattd);
    a.vdipol = 0.0;
  }
}

}  // namespace

void gcrcrd(const Array<double, 1, 6>& what, std::string_view sdum) {
  // Shells and field option, 3-D option and atmosphere options are rounded
  // to integers; the planet radius is cubed with the dipole field.
  constexpr double code = opt::kMaxCardInteger;
  opt::check_what_between("GCR-SPE", what, 1, -code, code, "the shells and field option");
  opt::check_what_between("GCR-SPE", what, 2, -code, code, "the 3-D option or the dipole latitude in degrees");
  opt::check_what_between("GCR-SPE", what, 3, -code, code, "the atmosphere options");
  opt::check_what_range("GCR-SPE", what, 4, 5);
  const FString<8> s(sdum);
  if (s.view() == "NO-NORM ") CSMCRY.lgcrnr = false;
  if (s.view() == "NORMALIZ") CSMCRY.lgcrnr = true;
  gcrini(what, sdum);
}

void gcrini(const Array<double, 1, 6>& what, std::string_view sdum) {
  window_defaults(CSMCRY);
  decode_what(what);
  shell_surfaces();
  ATNUCH.fldate = FString<8>(sdum).sub(1, 7);
  if (!ATNUCH.fldate.blank() && ATNUCH.fldate.view() != "0000000")
    description_file();
  else
    ATNUCH.fldate = "0000000";
  dipole_axis(what);
  write_free(11, {" *** Gcrini initialization terminated ***"});
}

double atmosphere_shell_radius(int natmsh, int i) {
  if (natmsh != 51 && natmsh != 101 && natmsh != 201) return 0.0;
  if (i < 1 || i > natmsh) return 0.0;
  return shell_table(natmsh).r[i];
}

}  // namespace zqora
