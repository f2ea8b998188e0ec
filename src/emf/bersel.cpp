// Reader of the bremsstrahlung data file: the scaled cross sections of the
// elements 1 to 100 for electrons and positrons on the file's grids of
// kinetic energy and reduced photon energy.
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "emf/emfset.h"
#include "lowneut/lowneut.h"
#include "records/emfcmp.h"
#include "records/rslbrm.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/recread.h"
#include "runtime/system.h"
#include "runtime/units.h"

namespace zqora {

namespace {

constexpr int kUnit = 1;
constexpr int kTableValues = NKTLBR * NEBNBR;

const char* file_name() {
  const Cmpemf& c = CMPEMF;
  if (c.lbrslf) return c.lpored ? "brems_fin.bin" : "brems_bas.bin";
  return c.lpored ? "brems_pos.bin" : "brems_egs.bin";
}

// The run ends, status 1, after the line on the main output and the error log.
[[noreturn]] void stop_with(const char* line) {
  unit_close(kUnit);
  write_free(11, {line});
  write_free(15, {line});
  zqstop_error();
}
[[noreturn]] void read_error() { stop_with(" *** End of (bremss) file or read error on unit 1 ***"); }
[[noreturn]] void missing_elements() { stop_with(" *** Not all element data on (bremms) file ***"); }

// The next record, of exactly `bytes` data bytes; the end of the file
// gives the read-error stop.
void record(DataFileReader& in, std::size_t bytes) {
  if (!in.next_or_end()) {
    in.report("premature end of file");
    read_error();
  }
  in.expect_bytes(bytes);
}

// A header mismatch: the reader's line, then the plain stop with its text.
[[noreturn]] void mismatch(const DataFileReader& in, const char* text) {
  in.report(std::string("the header does not match: ") + text);
  zqstop_error(text);
}

// Header: the two switches and the grid sizes, compared word for word; the
// first grid energy as a decimal mantissa and exponent, and the points per
// decade, within what the layout allows.
void read_header(DataFileReader& in) {
  record(in, 28);
  if (in.i4() != (CMPEMF.lbrslf ? 1 : 0)) mismatch(in, "LBRSLF");
  if (in.i4() != (CMPEMF.lpored ? 1 : 0)) mismatch(in, "LPORED");
  if (in.i4() != NKTLBR) mismatch(in, "NKTL");
  if (in.i4() != NEBNBR) mismatch(in, "NEBIN");
  Rslbrm& b = RSLBRM;
  const int mant = in.count(1, 9, "the mantissa of the first energy");
  const int expo = in.count(-30, 30, "the decimal exponent of the first energy");
  const int per_decade = in.count(1, 1000, "the energies per decade");
  b.emrb0 = mant * std::pow(10.0, expo);
  b.emrbrt = std::pow(10.0, 1.0 / per_decade);
  b.almrb0 = std::log(b.emrb0);
  b.amrbrt = std::log(b.emrbrt);
  record(in, 4 * NKTLBR);
  for (int i = 1; i <= NKTLBR; ++i) {
    b.bktild[i] = wrea8(in.r4());
    if (!(b.bktild[i] >= 0.0 && b.bktild[i] <= 1.0) || (i > 1 && !(b.bktild[i] > b.bktild[i - 1])))
      in.fail("the reduced photon energies do not ascend within 0 to 1");
  }
}

// The table of particle l of element z as the file's single-precision
// values, held exactly in the doubles of the table until the element is
// converted (bersel_element): only the elements of the shower media are
// ever summed. The rounding keeps the sign of every value (zero gives
// zero), so a value is negative as read when it is negative converted.
void store_table(DataFileReader& in, int l, int z) {
  record(in, 4 * kTableValues);
  std::array<float, kTableValues> values;
  in.r4s(values.data(), values.size());
  Rslbrm& b = RSLBRM;
  for (int j = 1; j <= NEBNBR; ++j)
    for (int i = 1; i <= NKTLBR; ++i) {
      const float chi = values[static_cast<std::size_t>((j - 1) * NKTLBR + i - 1)];
      if (chi < 0.0f) in.fail("a scaled cross section is negative");
      b.chitab(i, j, l, z) = chi;
    }
}

}  // namespace

void bersel() {
  Rslbrm& b = RSLBRM;
  std::array<bool, 101> loaded{};
  for (int z = 1; z <= 100; ++z) b.indchi[z] = 0;
  int ierr = 0;
  oauxfi(file_name(), kUnit, "UNFORMATTED OLD", ierr);
  if (ierr > 0) zqabrt("BERSEL", "BREMSS FILE NOT FOUND");
  DataFileReader in(kUnit, file_name());
  if (!in.frames_whole()) read_error();
  // The scaled cross sections lie below some 100 mb for every element and
  // energy; a value beyond this limit is a damaged exponent.
  in.limit_reals(1e4);
  read_header(in);
  int count = 0;
  for (int block = 1; block <= 100; ++block) {
    if (!in.next_or_end()) {
      in.report("premature end of file, an element is missing");
      missing_elements();
    }
    in.expect_bytes(8);
    const bool flag = in.i4() != 0;
    const int z = in.count(1, 100, "the atomic number");
    if (loaded[static_cast<std::size_t>(z)]) {
      record(in, 4 * kTableValues);
      record(in, 4 * kTableValues);
      continue;
    }
    b.lbrflg[z] = flag;
    store_table(in, 1, z);
    store_table(in, 2, z);
    b.indchi[z] = z;
    b.chirnd[z] = false;
    loaded[static_cast<std::size_t>(z)] = true;
    if (++count == 100) {
      unit_close(kUnit);
      return;
    }
  }
  missing_elements();
}

void bersel_element(int z) {
  Rslbrm& b = RSLBRM;
  if (b.chirnd[z]) return;
  for (int l = 1; l <= 2; ++l)
    for (int j = 1; j <= NEBNBR; ++j)
      for (int i = 1; i <= NKTLBR; ++i) {
        double& chi = b.chitab(i, j, l, z);
        chi = wrea8(static_cast<float>(chi));
      }
  b.chirnd[z] = true;
}

}  // namespace zqora
