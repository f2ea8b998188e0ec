// Loader of the fluorescence data file "fluodt.dat": edge energies, K and L
// fluorescence yields, X-ray line branching and the shell bookkeeping,
// checked against the built-in subshell occupancies.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "dedx/dedx.h"
#include "records/emfswt.h"
#include "records/fluoxr.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/recread.h"
#include "runtime/system.h"
#include "runtime/units.h"

namespace zqora {

namespace {

constexpr int kUnit = 13;

// One record of exactly n items of one kind; false when the file ends,
// or the record is damaged or of another length (the caller tries again).
bool whole_record(DataFileReader& in, std::size_t bytes) {
  if (!in.next_or_end() || in.bytes() != bytes) return false;
  return true;
}

template <class A>
bool read_f64(DataFileReader& in, A& a, std::size_t n) {
  if (!whole_record(in, 8 * n)) return false;
  in.r8s(a.data(), n);
  return true;
}

template <class A>
bool read_i32(DataFileReader& in, A& a, std::size_t n) {
  if (!whole_record(in, 4 * n)) return false;
  in.i4s(a.data(), n);
  return true;
}

template <std::size_t W, class A>
bool read_chars(DataFileReader& in, A& a, std::size_t n) {
  if (!whole_record(in, W * n)) return false;
  FString<W>* p = a.data();
  for (std::size_t i = 0; i < n; ++i) p[i] = in.chars(W);
  return true;
}

// An index table of the record just read: each entry within lo .. hi and,
// for cumulative offsets (stride > 0), never below the entry one stride
// before it.
bool indices_within(const DataFileReader& in, const int* p, std::size_t n, int lo, int hi, std::size_t stride = 0) {
  for (std::size_t i = 0; i < n; ++i) {
    if (p[i] >= lo && p[i] <= hi && !(stride > 0 && i >= stride && p[i] < p[i - stride])) continue;
    in.report("the index " + std::to_string(p[i]) + " lies outside its table or falls");
    zqstop("FLUOIN", 1);
  }
  return true;
}

// A table of fluorescence yields or cumulative line shares, the record
// just read: each value is a probability, within 0 to 1 (a yield above 1
// made every vacancy fluoresce, a negative one none).
bool probabilities(const DataFileReader& in, const double* p, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    if (p[i] >= 0.0 && p[i] <= 1.0) continue;
    char text[64];
    std::snprintf(text, sizeof text, "the probability %.6g lies outside 0 to 1", p[i]);
    in.report(text);
    zqstop("FLUOIN", 1);
  }
  return true;
}

// The records in file order; false at the first that cannot be read whole.
// The index tables point into the shell and edge tables.
bool read_all(DataFileReader& in) {
  Fluoxr& f = FLUOXR;
  return read_f64(in, f.zphoto, 920) && read_f64(in, f.azphot, 455) && read_f64(in, f.bzphot, 455) &&
         read_f64(in, f.ziedge, 1612) && read_f64(in, f.ziedft, 1612) && read_f64(in, f.eiedge, 455) &&
         read_f64(in, f.hallcr, 100) && read_f64(in, f.brrlxl, 1200) && probabilities(in, f.brrlxl.data(), 1200) &&
         read_f64(in, f.brrkxl, 800) && probabilities(in, f.brrkxl.data(), 800) && read_f64(in, f.flyldk, 100) &&
         probabilities(in, f.flyldk.data(), 100) && read_f64(in, f.flyldl, 300) &&
         probabilities(in, f.flyldl.data(), 300) && read_i32(in, f.ktoxtr, 8) &&
         indices_within(in, f.ktoxtr.data(), 8, 0, 29) && read_i32(in, f.ltoxtr, 12) &&
         indices_within(in, f.ltoxtr.data(), 12, 0, 29) && read_i32(in, f.nflndx, 303) &&
         indices_within(in, f.nflndx.data(), 303, 0, 1612, 3) && read_i32(in, f.nflnft, 101) &&
         indices_within(in, f.nflnft.data(), 101, 0, 1612, 1) && read_i32(in, f.ishell, 30) &&
         indices_within(in, f.ishell.data(), 30, 0, 7) && read_i32(in, f.nshell, 8) &&
         indices_within(in, f.nshell.data(), 8, 0, 29) && read_chars<8>(in, CHFLUO.chkxln, 8) &&
         read_chars<8>(in, CHFLUO.chlxln, 12);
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
  for (;;) {
    DataFileReader in(kUnit, "fluodt.dat");
    if (unit_is_open(kUnit) && read_all(in)) break;
    if (++failures >= 3) {
      if (unit_is_open(kUnit)) in.report("premature end of file or a record of another length");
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
