// The reference-system distributions of the pre-equilibrium ejectiles: the
// choice of the reference system standing for the current pair, and the
// angular distributions and spectrum parameters read from its files.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "ionion/ionion.h"
#include "ionion/refsys.h"
#include "records/anensa.h"
#include "records/ionpbm.h"
#include "records/outmer.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/random.h"
#include "runtime/system.h"
#include "runtime/units.h"

namespace zqora {

namespace {

constexpr int kUnit = 1;
constexpr int kLines = 45;  // energies 12, 14, ..., 100 MeV per nucleon
constexpr const char* kTags[6] = {"neu", "pro", "deu", "alf", "he3", "tri"};

// A short text (a file name of at most 25 characters, a message) built
// without allocating.
class ShortText {
 public:
  ShortText& operator<<(std::string_view part) {
    const std::size_t k = std::min(part.size(), sizeof(c_) - n_);
    part.copy(c_ + n_, k);
    n_ += k;
    return *this;
  }
  std::string_view view() const { return {c_, n_}; }

 private:
  char c_[48];
  std::size_t n_ = 0;
};

std::string_view system_name() { return AESCH2.chosys.view().substr(0, ANENSA.isyste); }

// The line buffer of the reads, kept between calls.
std::string line_buffer;

// Open a reference file on unit 1; a file that cannot be opened ends the run.
void open_reference(std::string_view name) {
  int ierr = 0;
  oauxfi(name, kUnit, "OLD", ierr);
  if (ierr == 0) return;
  write_free(6, {" error in opening ", name});
  zqstop_error();
}

[[noreturn]] void unreadable(std::string_view name) {
  write_free(6, {" error in reading ", name});
  zqstop_error();
}

// One list-directed read of n values from the next record on: the values
// may run over several records, what is left of the last one is ignored.
void read_values(std::string_view name, double* v, int n) {
  int got = 0;
  std::string& line = line_buffer;
  while (got < n) {
    if (!unit_read(kUnit, line)) unreadable(name);
    std::size_t i = 0;
    while (got < n) {
      i = line.find_first_not_of(" \t,", i);
      if (i == std::string::npos) break;
      const std::size_t j = line.find_first_of(" \t,", i);
      const std::string_view tok = std::string_view(line).substr(i, j == std::string::npos ? j : j - i);
      if (tok == "/") unreadable(name);
      double x = 0.0;
      const auto [end, ec] = std::from_chars(tok.data(), tok.data() + tok.size(), x);
      // Forms plain decimal conversion does not take (a D exponent, an
      // exponent without its letter) are read as list-directed input reads them.
      if ((ec != std::errc() || end != tok.data() + tok.size()) && !read_free(tok, {x})) unreadable(name);
      // Decimal conversion also takes "nan" and "inf", which no table holds.
      if (!std::isfinite(x)) unreadable(name);
      v[got++] = x;
      if (j == std::string::npos) break;
      i = j;
    }
  }
}

// Skip `lines` records (one value read from each), read the 89 values of
// the next one, close the file.
void read_line_of(std::string_view name, int lines, double* v) {
  double skip = 0.0;
  for (int k = 0; k < lines; ++k) read_values(name, &skip, 1);
  read_values(name, v, MXRFAN);
  unit_close(kUnit);
}

[[noreturn]] void elabpn_outside(const char* routine, const char* side, bool with_energy) {
  ShortText message;
  message << " " << routine << " routine: elabpn too " << side;
  const std::string_view text = message.view();
  if (with_energy) {
    write_free(6, {text, IONPBM.elabpn});
  } else {
    write_free(6, {text});
  }
  zqstop_error();
}

// The energy line: the lower neighbouring tabulated energy with probability
// (upper energy - E) / 2, else the upper one; a plain stop outside the table.
int energy_line(const char* routine, bool with_energy) {
  const double e = IONPBM.elabpn;
  const double h = (e - 10.0) / 2.0;
  int iskip = static_cast<int>(h < -1000.0 ? -1000.0 : h > 1000.0 ? 1000.0 : h);  // truncated
  if (zqrndm() <= iskip + 1 - h) --iskip;
  if (iskip < 0) {
    elabpn_outside(routine, "low", with_energy);
  }
  if (iskip > kLines - 1) {
    if (e > 101.0) {
      elabpn_outside(routine, "high", with_energy);
    }
    iskip = kLines - 1;
  }
  return iskip;
}

// Reference system by nearest mass asymmetry, equal asymmetries shared at random.
int nearest_system() {
  const Ionpbm& p = IONPBM;
  const double s = static_cast<double>(p.iaheav - p.ialigh) / (p.ialigh + p.iaheav);
  if (s < 0.0) zqabrt("BME/ANGDIS", "IAHEAV < IALIGH");
  if (s == 0.0) return zqrndm() < 0.5 ? 1 : 2;
  const Array<double, 1, MXREFS>& a = ANENSA.asympa;
  int i = 0;
  locate(a.data(), MXREFS, s, i);
  if (i <= MXREFS - 1 && s - a[i] > a[i + 1] - s) ++i;
  if (i == 2) return zqrndm() < 0.5 ? 1 : 2;
  if (i == 7 || i == 9) {
    const double r = zqrndm();
    return r < 1.0 / 3.0 ? 7 : r < 2.0 / 3.0 ? 8 : 9;
  }
  if (i == 12 || i == 13) return zqrndm() < 0.5 ? 12 : 13;
  return i;
}

void choose_system() {
  ANENSA.lsysid = false;
  int i = bme::reference_system_of_pair();
  if (i == 0) i = nearest_system();
  const Outmer& o = OUTMER;
  if (o.lprbme) write_free(o.luncfe, {" Taken angular distributions and", " spectra of the system ", AESACH.system[i].view()});
  AESCH2.chosys = AESACH.system[i];
  const std::size_t blank = AESCH2.chosys.view().find(' ');
  ANENSA.isyste = static_cast<int>(blank == std::string_view::npos ? 11 : blank);
}

}  // namespace

int bme::reference_system_of_pair() {
  const Ionpbm& p = IONPBM;
  for (int i = 0; i < MXREFS; ++i) {
    const RefSystem& r = kRefSystems[i];
    if (r.alight == p.ialigh && r.zlight == p.izligh && r.aheavy == p.iaheav && r.zheavy == p.izheav) return i + 1;
  }
  return 0;
}

void locate(const double* xx, int n, double x, int& j) {
  int jl = 0, ju = n + 1;
  const bool ascending = xx[n - 1] > xx[0];
  while (ju - jl > 1) {
    const int jm = (ju + jl) / 2;
    if (ascending == (x > xx[jm - 1])) {
      jl = jm;
    } else {
      ju = jm;
    }
  }
  j = jl;
}

void angdis(int ip) {
  if (ANENSA.lsysid) choose_system();
  const Outmer& o = OUTMER;
  if (ip < 1 || ip > 6) {
    if (o.lprbme) {
      write_free(o.lunbme, {" ANGDIS routine: no info on particle", ip});
      write_free(o.luncfe, {" ANGDIS routine: no info on particle", ip});
    }
    zqabrt("BME/ANGDIS", "no info on particle IP");
  }
  AESCH2.partty = kTags[ip - 1];
  ShortText file;
  file << "Fad/F_" << kTags[ip - 1] << "_" << system_name() << ".dat";
  open_reference(file.view());
  read_line_of(file.view(), energy_line("ANGDIS", true), ANENSA.fthfth.data());
  // A cumulative probability: within 0 to 1 and never decreasing.
  const Array<double, 1, MXRFAN>& f = ANENSA.fthfth;
  for (int j = 1; j <= MXRFAN; ++j)
    if (!(f[j] >= (j > 1 ? f[j - 1] : 0.0) && f[j] <= 1.0)) unreadable(file.view());
}

namespace {

// The emission samples E^p0 exp(-p2 E) (E in MeV) by rejection under its
// peak at p0/p2, below a bound found between 1 and 1000 times the peak. The
// shipped exponents are all 1; one above 10 is damage: with the slopes
// allowed below, E^p0 overflows up to that bound once p0 passes about 40
// (at 99 the run ended on a signal), while at 10 it stays below 1E+70. A
// slope above 10 per MeV (a temperature below 0.1 MeV, where the coldest
// of the shipped files is 3.1 MeV) leaves the rejection over at least
// 0.5 MeV accepting next to nothing, so that the run all but never ends
// (at 300 per MeV twenty interactions took minutes, not seconds); one
// below 0.001 per MeV (a temperature above a GeV) puts the energies where
// the momenta overflow.
void spectrum_within_reach(std::string_view p0_file, std::string_view p2_file) {
  const double p0 = ANENSA.p0p0p0, p2 = ANENSA.p2p2p2;
  if (p0 > 10.0) unreadable(p0_file);
  if (p2 < 1e-3 || p2 > 10.0) unreadable(p2_file);
}

}  // namespace

void ddspec(double angle) {
  ShortText p0, p2;
  p0 << "DDS/" << system_name() << "_" << AESCH2.partty.view() << "_P0.dat";
  p2 << "DDS/" << system_name() << "_" << AESCH2.partty.view() << "_P2.dat";
  double v[MXRFAN];
  open_reference(p0.view());
  const int iskip = energy_line("DDSPEC", false);
  read_line_of(p0.view(), iskip, v);
  const double h = angle / 2.0;
  int jskip = static_cast<int>(h);
  if (zqrndm() <= jskip + 1 - h) --jskip;
  jskip = jskip < 0 ? 0 : jskip > MXRFAN - 1 ? MXRFAN - 1 : jskip;
  ANENSA.p0p0p0 = v[jskip];
  open_reference(p2.view());
  read_line_of(p2.view(), iskip, v);
  ANENSA.p2p2p2 = v[jskip];
  // The spectrum's slope divides its exponent: it must be positive.
  if (!(ANENSA.p2p2p2 > 0.0)) unreadable(p2.view());
  spectrum_within_reach(p0.view(), p2.view());
}

}  // namespace zqora
