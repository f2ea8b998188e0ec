// The blank work area and its allocation rules.
#include "runtime/workarea.h"

#include <sys/mman.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "records/blnkcm.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"

namespace zqora {

// Reserves the blank work area as one anonymous mapping and hands out word ranges from both ends
// of it. The bounds live in ADDRCM: permanent claims raise kblnkl, temporary ones lower ktmbgn. A
// permanent table takes its start from blnk_next_start and then passes it to blnk_claim, which
// moves kblnkl.
Blnkcm BLNKCM;

namespace {

std::int32_t* map_words(std::int64_t words) {
  // Anonymous private mappings are zero-filled and take physical memory only
  // for the pages that are touched.
  void* p = mmap(nullptr, static_cast<std::size_t>(words) * 4, PROT_READ | PROT_WRITE,
                 MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (p == MAP_FAILED) {
    std::fprintf(stderr, "zqora: cannot reserve the work area of %lld words\n", static_cast<long long>(words));
    std::abort();
  }
  return static_cast<std::int32_t*>(p);
}

}  // namespace

Blnkcm::Blnkcm() : w_(map_words(kBlnkWords)), words_(kBlnkWords) {}

Blnkcm::~Blnkcm() {
  if (w_) munmap(w_, static_cast<std::size_t>(words_) * 4);
}

void Blnkcm::reserve(std::int64_t words) {
  // The old mapping goes first and nothing is copied, so pointers into the previous area are
  // invalid afterwards.
  if (w_) munmap(w_, static_cast<std::size_t>(words_) * 4);
  w_ = map_words(words);
  words_ = words;
}

std::int32_t blnk_next_start() {
  std::int32_t s = ADDRCM.kblnkl + 2;
  if (s % 2 == 0) s = ADDRCM.kblnkl + 3;
  return s;
}

void blnk_overflow_message(const BlnkKind& kind, std::int64_t available, std::int64_t needed) {
  std::string f = "(1X,'******* Stopped in ";
  f.append(kind.stopped_in);
  f.append(": insufficient space for ','allocation in blank common *******',/,/,1X,'******* ',I8,"
           "' I*4 memory position available when ',I8,' needed',' *******')");
  write_fmt(11, f, {static_cast<long long>(available), static_cast<long long>(needed)});
}

void blnk_claim(const BlnkKind& kind, std::int32_t s, std::int64_t last, std::int64_t limit,
                std::int32_t& bgn, std::int32_t& lst, bool quiet) {
  bgn = s;
  if (last > limit) {
    // Both ends count: with s = 9, limit = 20 and last = 30, the message gives 12 available and 22
    // needed.
    blnk_overflow_message(kind, limit - s + 1, last - s + 1);
    zqstop_error();
  }
  // Narrowed only after the 64-bit comparison with limit.
  lst = static_cast<std::int32_t>(last);
  if (!quiet) {
    std::string f = "(/,1X,'Starting location in blank common of ";
    f.append(kind.data_word).append(" data:',I8,/,1X,'Last location in blank common of ");
    f.append(kind.data_word).append(" data:',4X,I8)");
    write_fmt(11, f, {bgn, lst});
  }
  // Keeps kblnkl odd: a last word of 12 gives 13, and the next kind starts at 15.
  ADDRCM.kblnkl = lst % 2 == 1 ? lst : lst + 1;
}

bool blnk_take_temporary(std::int64_t n, std::int32_t& start) {
  std::int64_t t = static_cast<std::int64_t>(ADDRCM.ktmbgn) - n;
  // At least one word stays free between the areas: with kblnkl = 13 and ktmbgn = 20, n = 5
  // succeeds at 15 but n = 6 is refused.
  if (n < 0 || t - 1 <= ADDRCM.kblnkl) return false;
  ADDRCM.ktmbgn = static_cast<std::int32_t>(t);
  start = ADDRCM.ktmbgn;
  return true;
}

void blnk_reset(std::int64_t words) {
  BLNKCM.reserve(words);
  ADDRCM = Addrcm{};
  ADDRCM.mblnmx = static_cast<std::int32_t>(words);
  ADDRCM.ktmbgn = static_cast<std::int32_t>(words);
}

}  // namespace zqora
