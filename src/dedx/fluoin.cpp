// Loader of the fluorescence data file "fluodt.dat": edge energies, K and L
// fluorescence yields, X-ray line branching and the shell bookkeeping,
// checked against the built-in subshell occupancies.
#include <cmath>
#include <vector>

#include "dedx/dedx.h"
#include "records/emfswt.h"
#include "records/fluoxr.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/system.h"
#include "runtime/units.h"

namespace zqora {

namespace {

constexpr int kUnit = 13;

template <class A>
bool read_f64(A& a, std::size_t n) {
  std::vector<unsigned char> rec;
  if (!unit_read_record(kUnit, rec) || rec.size() != 8 * n) return false;
  RecordReader r(rec);
  double* p = a.data();
  for (std::size_t i = 0; i < n; ++i) p[i] = r.r8();
  return r.ok();
}

template <class A>
bool read_i32(A& a, std::size_t n) {
  std::vector<unsigned char> rec;
  if (!unit_read_record(kUnit, rec) || rec.size() != 4 * n) return false;
  RecordReader r(rec);
  int* p = a.data();
  for (std::size_t i = 0; i < n; ++i) p[i] = r.i4();
  return r.ok();
}

template <std::size_t W, class A>
bool read_chars(A& a, std::size_t n) {
  std::vector<unsigned char> rec;
  if (!unit_read_record(kUnit, rec) || rec.size() != W * n) return false;
  RecordReader r(rec);
  FString<W>* p = a.data();
  for (std::size_t i = 0; i < n; ++i) p[i] = r.chars(W);
  return r.ok();
}

bool read_all() {
  Fluoxr& f = FLUOXR;
  return read_f64(f.zphoto, 920) && read_f64(f.azphot, 455) && read_f64(f.bzphot, 455) &&
         read_f64(f.ziedge, 1612) && read_f64(f.ziedft, 1612) && read_f64(f.eiedge, 455) &&
         read_f64(f.hallcr, 100) && read_f64(f.brrlxl, 1200) && read_f64(f.brrkxl, 800) &&
         read_f64(f.flyldk, 100) && read_f64(f.flyldl, 300) && read_i32(f.ktoxtr, 8) && read_i32(f.ltoxtr, 12) &&
         read_i32(f.nflndx, 303) && read_i32(f.nflnft, 101) && read_i32(f.ishell, 30) && read_i32(f.nshell, 8) &&
         read_chars<8>(CHFLUO.chkxln, 8) && read_chars<8>(CHFLUO.chlxln, 12);
}

// The pause between two read attempts.
void pause_between_attempts() {
  volatile double sink = 0.0;
  for (int i = 0; i < 50000; ++i) sink = std::sin(static_cast<double>(i));
  (void)sink;
}

}  // namespace

void fluoin() {
  Fluoxr& f = FLUOXR;
  unit_close(kUnit);
  int ierr = 0;
  oauxfi("fluodt.dat", kUnit, "UNFORMATTED OLD", ierr);
  int failures = 0;
  while (!read_all()) {
    if (++failures >= 3) {
      write_free(11, {" **** Program stopped in fluoin:", " error in reading fluorescence data", " ****"});
      unit_close(kUnit);
      zqstop("FLUOIN", 1);
    }
    pause_between_attempts();
    // Retry from the first record.
    if (unit_is_open(kUnit)) unit_rewind(kUnit);
  }
  f.ehydro = 1.3605697953179905e-5 * EMFSWT.em2emf;
  f.emxedg = 100.0 * EMFSWT.gv2emf;
  for (int i = 1; i <= 455; ++i) f.eiedge[i] *= EMFSWT.em2emf;
  f.ktbedg.fill(-2140000000);
  for (int iz = 1; iz <= 100; ++iz) {
    const int knshll = f.nflndx(1, iz) - f.nflndx(1, iz - 1);
    double zeltot = 0.0;
    int isash = 0;
    for (int ks = 1; ks <= 32; ++ks) {
      zeltot += f.zelshl(ks, iz);
      if (f.zelshl(ks, iz) > 5e-16) f.ielshl(ks, iz) = ++isash;
    }
    if (isash != knshll) zqabrt("FLUOIN", "ISASH!=KNSHLL");
    if (std::fabs(zeltot - iz) > 2e-15 * zeltot) zqabrt("FLUOIN", "ZELTOT!=IZ");
  }
  unit_close(kUnit);
  write_free(11, {" **** Fluorescence data successfully", " retrieved from unit", kUnit, " ****"});
}

}  // namespace zqora
