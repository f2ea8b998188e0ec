// Reader of the bremsstrahlung data file: the scaled cross sections of the
// elements 1 to 100 for electrons and positrons on the file's grids of
// kinetic energy and reduced photon energy.
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "emf/emfset.h"
#include "lowneut/lowneut.h"
#include "records/emfcmp.h"
#include "records/rslbrm.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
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

// The next record, at least `bytes` long; otherwise the read-error stop.
std::vector<unsigned char> record(std::size_t bytes) {
  std::vector<unsigned char> r;
  if (!unit_read_record(kUnit, r) || r.size() < bytes) read_error();
  return r;
}

std::int32_t word(const std::vector<unsigned char>& r, std::size_t k) {
  std::int32_t v;
  std::memcpy(&v, r.data() + 4 * k, 4);
  return v;
}
float real(const std::vector<unsigned char>& r, std::size_t k) {
  float v;
  std::memcpy(&v, r.data() + 4 * k, 4);
  return v;
}

// Header: the two switches and the grid sizes, compared word for word.
void read_header() {
  const std::vector<unsigned char> h = record(28);
  if (word(h, 0) != (CMPEMF.lbrslf ? 1 : 0)) zqstop_error("LBRSLF");
  if (word(h, 1) != (CMPEMF.lpored ? 1 : 0)) zqstop_error("LPORED");
  if (word(h, 2) != NKTLBR) zqstop_error("NKTL");
  if (word(h, 3) != NEBNBR) zqstop_error("NEBIN");
  Rslbrm& b = RSLBRM;
  const int mant = word(h, 4), expo = word(h, 5), per_decade = word(h, 6);
  if (per_decade <= 0 || mant <= 0) read_error();
  b.emrb0 = mant * std::pow(10.0, expo);
  b.emrbrt = std::pow(10.0, 1.0 / per_decade);
  b.almrb0 = std::log(b.emrb0);
  b.amrbrt = std::log(b.emrbrt);
  const std::vector<unsigned char> g = record(4 * NKTLBR);
  for (int i = 1; i <= NKTLBR; ++i) b.bktild[i] = wrea8(real(g, static_cast<std::size_t>(i - 1)));
}

void store_table(const std::vector<unsigned char>& r, int l, int z) {
  Rslbrm& b = RSLBRM;
  for (int j = 1; j <= NEBNBR; ++j)
    for (int i = 1; i <= NKTLBR; ++i)
      b.chitab(i, j, l, z) = wrea8(real(r, static_cast<std::size_t>((j - 1) * NKTLBR + i - 1)));
}

}  // namespace

void bersel() {
  Rslbrm& b = RSLBRM;
  std::array<bool, 101> loaded{};
  for (int z = 1; z <= 100; ++z) b.indchi[z] = 0;
  int ierr = 0;
  oauxfi(file_name(), kUnit, "UNFORMATTED OLD", ierr);
  if (ierr > 0) zqabrt("BERSEL", "BREMSS FILE NOT FOUND");
  read_header();
  int count = 0;
  for (int block = 1; block <= 100; ++block) {
    if (unit_at_end(kUnit)) missing_elements();
    const std::vector<unsigned char> h = record(8);
    const int z = word(h, 1);
    if (z < 1 || z > 100) read_error();
    if (loaded[static_cast<std::size_t>(z)]) {
      std::vector<unsigned char> skip;
      if (!unit_read_record(kUnit, skip) || !unit_read_record(kUnit, skip)) read_error();
      continue;
    }
    b.lbrflg[z] = word(h, 0) != 0;
    store_table(record(4 * kTableValues), 1, z);
    store_table(record(4 * kTableValues), 2, z);
    b.indchi[z] = z;
    loaded[static_cast<std::size_t>(z)] = true;
    if (++count == 100) {
      unit_close(kUnit);
      return;
    }
  }
  missing_elements();
}

}  // namespace zqora
