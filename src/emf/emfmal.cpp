// Work-area tables of the shower set-up: permanent double and single
// tables carved from the bottom, temporary double tables from the top.
// Nothing is given back here; the set-up restores the temporary area's
// lower edge when it is done.
#include <cstdint>
#include <limits>
#include <string>

#include "emf/emfset.h"
#include "records/blnkcm.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/units.h"

namespace zqora {

namespace {

// A word index held in the allocation table (a request too large for it
// fails anyway).
std::int32_t word(std::int64_t w) {
  constexpr std::int64_t lo = std::numeric_limits<std::int32_t>::min();
  constexpr std::int64_t hi = std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(w < lo ? lo : (w > hi ? hi : w));
}

[[noreturn]] void lack_of_memory(const char* routine, std::int64_t shortfall) {
  const std::string head = std::string(" *** Program stopped in ") + routine + ": because of lack of";
  write_fmt(11, "(/,A,A,I10,A)", {head, " at least ", static_cast<long long>(shortfall), " I*4 memory cells ***"});
  zqstop_error();
}

}  // namespace

int maletb(int mxtaba) {
  const std::int64_t k = ADDRCM.kblnkl;
  // A double table starts on an odd word.
  const std::int64_t first = k % 2 == 0 ? k + 1 : k + 2;
  const std::int64_t last = first + 2 * static_cast<std::int64_t>(mxtaba) + 1;
  ADDRCM.kblnkl = word(last);
  if (last >= ADDRCM.ktmbgn) lack_of_memory("Maletb", last - ADDRCM.ktmbgn);
  return static_cast<int>(first / 2 + 1);
}

int malets(int mxtaba) {
  const std::int64_t first = static_cast<std::int64_t>(ADDRCM.kblnkl) + 1;
  const std::int64_t last = first + mxtaba;
  ADDRCM.kblnkl = word(last);
  if (last >= ADDRCM.ktmbgn) lack_of_memory("Malets", last - ADDRCM.ktmbgn);
  write_fmt(11, "(/,A,I10,A,I10,A)",
            {" *** Blank common cells from ", static_cast<long long>(first), " to ", static_cast<long long>(last),
             " allocated for an EMF R*4 tab. array"});
  return static_cast<int>(first);
}

int malett(int mxtaba) {
  std::int64_t a = static_cast<std::int64_t>(ADDRCM.ktmbgn) - 2 * static_cast<std::int64_t>(mxtaba);
  // The table's first word a + 1 is odd.
  if (a % 2 != 0) --a;
  ADDRCM.ktmbgn = word(a + 1);
  if (ADDRCM.kblnkl >= a + 1) lack_of_memory("Malett", ADDRCM.kblnkl - (a + 1));
  return static_cast<int>(a / 2);
}

}  // namespace zqora
