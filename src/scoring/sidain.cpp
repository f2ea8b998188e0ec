// The silicon displacement-damage weights: read once per run from the four
// damage files and, for neutrons, averaged over the groups of the
// multigroup neutron library, so the library must be loaded first.
#include <cmath>
#include <string>

#include "records/blnkcm.h"
#include "records/lowneu.h"
#include "records/sidmcm.h"
#include "run/setup_services.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/numerics.h"
#include "runtime/system.h"
#include "runtime/units.h"
#include "scoring/responses.h"

namespace zqora {
namespace {

constexpr int kIsotopes = 3;
constexpr double kFraction[kIsotopes] = {0.9223, 0.0467, 0.031};  // natural 28Si, 29Si, 30Si
constexpr int kNeutronPoints = 1376;
constexpr double kOneMevDamage = 95000.0;  // damage of 1 MeV neutrons in the file's unit
constexpr double kT = 2.524893805e-11;     // 293 K in GeV
constexpr double kLnHuge = 69.07755278982137;  // ln 1e30
// No particle displaces a million times what a 1 MeV neutron displaces in
// silicon (low-energy protons, the most damaging, reach a few hundred): a
// weight beyond this is a damaged file, not a physical value.
constexpr double kMaxWeight = 1e6;

// One damage file open on a unit of its own.
class DamageFile {
 public:
  explicit DamageFile(const char* name) : name_(name) {
    for (unit_ = 98; unit_ > 20 && (unit_is_open(unit_) || unit_ == 88); --unit_) {
    }
    if (unit_is_open(unit_)) zqabrt("SIDAIN", std::string("NO FREE UNIT FOR ") + name);
    int ierr = 0;
    oauxfi(name, unit_, "OLD", ierr);
    if (ierr != 0) zqabrt("SIDAIN", std::string("CANNOT OPEN ") + name);
  }
  ~DamageFile() { unit_close(unit_); }
  DamageFile(const DamageFile&) = delete;
  DamageFile& operator=(const DamageFile&) = delete;

  void skip(int lines) {
    std::string line;
    for (int i = 0; i < lines; ++i) next(line);
  }
  // The first n values of the next line, finite numbers.
  void values(double* v, int n) {
    std::string line;
    next(line);
    bool ok = n == 1 ? read_free(line, {v[0]}) : read_free(line, {v[0], v[1]});
    for (int i = 0; i < n; ++i) ok = ok && std::isfinite(v[i]);
    if (!ok) damaged("UNREADABLE LINE IN ");
  }
  // A value the tables take the logarithm of must be positive.
  void positive(double x) {
    if (!(x > 0.0)) damaged("NON-POSITIVE VALUE IN ");
  }
  // A damage weight, in 1 MeV neutron equivalents, lies within 0 to
  // kMaxWeight: a negative one would score negative damage.
  void weight(double x) {
    if (!(x >= 0.0 && x <= kMaxWeight)) damaged("WEIGHT OUTSIDE 0 TO 1E+06 IN ");
  }
  // The energies of a block descend: the look-up reads them reversed as
  // an ascending grid.
  void below(double e, double previous) {
    if (!(e < previous)) damaged("ENERGIES NOT DESCENDING IN ");
  }

 private:
  std::string name_;
  int unit_ = 0;
  long line_ = 0;

  void next(std::string& line) {
    if (!unit_read(unit_, line)) damaged("PREMATURE END OF ");
    ++line_;
  }
  // The line naming the file and the line, then the abort.
  [[noreturn]] void damaged(const std::string& what) {
    unit_write(11, " *** Error reading the data file " + name_ + ", line " + std::to_string(line_) + ": " + what +
                       name_ + " ***");
    zqabrt("SIDAIN", what + name_);
  }
};

// The point-wise neutron damage of natural silicon: the three isotope
// blocks summed with their fractions, as logarithms of GeV and of the
// damage of 1 MeV neutrons.
void read_neutron_file() {
  Sidmne& t = SIDMNE;
  DamageFile f("sidan.dat");
  for (int j = 0; j < kIsotopes; ++j) {
    f.skip(6);
    for (int i = 1; i <= kNeutronPoints; ++i) {
      double v[2] = {0.0, 0.0};
      f.values(v, 2);
      f.positive(v[0]);
      f.positive(v[1]);
      f.weight(v[1] / kOneMevDamage);
      const int k = kNeutronPoints + 1 - i;
      if (j == 0) {
        if (i > 1) f.below(v[0], t.ensidm[k + 1]);
        t.ensidm[k] = v[0];
        t.snsdmh[k] = v[1] * kFraction[0];
      } else {
        if (std::fabs(v[0] - t.ensidm[k]) > 1e-10 * std::fabs(t.ensidm[k]))
          zqstop_error(" STOP:SIDAIN:INCONSISTENT-SI-DAMAGE-ENERGIES");
        t.snsdmh[k] += v[1] * kFraction[j];
      }
    }
  }
  for (int k = 1; k <= kNeutronPoints; ++k) {
    t.ensidm[k] = std::log(t.ensidm[k] / 1000.0);
    t.snsdmh[k] = std::log(t.snsdmh[k] / kOneMevDamage);
  }
  t.nsidmn = kNeutronPoints;
}

void write_pair(double e, double w) { write_fmt(11, "(2X,2(F12.5,1X))", {e, w}); }

void neutron_high_energy_table() {
  Sidmcm& s = SIDMCM;
  s.emnsdn = 0.015;
  s.emxsdn = 1.005;
  s.desdmn = 0.01;
  unit_write(11, "");
  unit_write(11, " *** Neutron (High Energy) Damage function ***");
  for (int i = 1; i <= 100; ++i) {
    const double e = 0.015 + (i - 1) * 0.01;
    s.sidmgn[i] = 1e-5 * fsidmn(std::log(e));
    write_pair(e, s.sidmgn[i]);
  }
}

// The average over ln E of the damage in the energy interval lo..hi (GeV).
double log_average(double lo, double hi) {
  const double a = std::log(lo), b = std::log(hi);
  return 1e-5 * zqgaus(fsidmn, a, b, 1e-5, 2, 0) / (b - a);
}

void neutron_group_table() {
  Sidmcm& s = SIDMCM;
  const Lowneu& l = LOWNEU;
  unit_write(11, " *** Neutron (Groups) Damage function ***");
  const int ngroups = std::min(l.nmgp, MXSDMG);
  for (int g = 1; g <= ngroups; ++g) {
    const double hi = BLNKCM.gmstor(l.idxsec + g), lo = BLNKCM.gmstor(l.idxsec + g + 1);
    const double a = lo / kT, b = hi / kT;
    if (g >= l.igrthn && b < kLnHuge) {
      const double norm = (1.0 + a) * std::exp(-a) - (1.0 + b) * std::exp(-b);
      s.sngsdm[g] = norm > 0.0 ? 1e-5 * zqgaus(fsithn, lo, hi, 1e-5, 2, 0) / norm : 0.0;
    } else {
      s.sngsdm[g] = lo > 0.0 && hi > lo ? log_average(lo, hi) : 0.0;
    }
    write_fmt(11, "(2X,I4,1X,F12.5)", {g, s.sngsdm[g]});
  }
}

// A file of 100 weights, one per line after its header lines; with
// `pairs` each line holds an energy (not used) before the weight.
void read_weights(const char* name, int header, bool pairs, Array<double, 1, 100>& tab) {
  DamageFile f(name);
  f.skip(header);
  for (int i = 1; i <= 100; ++i) {
    double v[2] = {0.0, 0.0};
    f.values(v, pairs ? 2 : 1);
    tab[i] = pairs ? v[1] : v[0];
    f.weight(tab[i]);
  }
}

void print_table(const char* title, const Array<double, 1, 100>& tab, double lo, double step, bool logarithmic) {
  unit_write(11, "");
  unit_write(11, title);
  for (int i = 1; i <= 100; ++i) {
    const double x = lo + (i - 1) * step;
    write_pair(logarithmic ? std::pow(10.0, x) : x, tab[i]);
  }
}

void charged_tables() {
  Sidmcm& s = SIDMCM;
  read_weights("sidap.dat", 4, false, s.sidmgp);
  s.emnsdp = -2.98, s.emxsdp = 0.98, s.desdmp = 0.04;
  print_table(" *** Proton Damage function ***", s.sidmgp, s.emnsdp, s.desdmp, true);
  read_weights("sidae.dat", 4, false, s.sidmge);
  s.emnsde = -3.98, s.emxsde = -0.02, s.desdme = 0.04;
  print_table(" *** Electron Damage function ***", s.sidmge, s.emnsde, s.desdme, true);
  read_weights("sidapi.dat", 1, true, s.sidmpi);
  s.emndpi = 0.015, s.emxdpi = 1.005, s.desdpi = 0.01;
  print_table(" *** Pions Damage function ***", s.sidmpi, s.emndpi, s.desdpi, false);
  unit_write(11, "");
}

}  // namespace

void sidain() {
  Sidmcm& s = SIDMCM;
  if (s.lsidmi) return;
  if (LOWNEU.idxsec <= 0) {
    // Without the group structure the tables stay empty: every weight is 0
    // until a later call finds the library loaded.
    if (!s.lclsdi)
      unit_write(11, " *** SIDAIN: the multigroup neutron library is not loaded: silicon-damage weights are 0 ***");
    s.lclsdi = true;
    return;
  }
  s.lclsdi = false;
  s.lsidmi = true;
  unit_write(11, "");
  unit_write(11, "");
  unit_write(11, " Loading Si-Damage weighting functions");
  read_neutron_file();
  neutron_high_energy_table();
  neutron_group_table();
  charged_tables();
}

}  // namespace zqora
