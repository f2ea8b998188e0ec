// Allocation in the blank work area.
//
// Permanent tables are carved from the bottom upwards and never released;
// temporary tables needed while the input is read are carved from the top
// downwards. Each kind of table keeps its first and last word in ADDRCM.
#pragma once

#include <cstdint>
#include <string_view>

namespace zqora {

// The words an allocating kind puts into its messages: the word after
// "Stopped in" and the word(s) before "data" (e.g. "usrbin", "binning").
struct BlnkKind {
  std::string_view stopped_in;
  std::string_view data_word;
};

// Start word of the next permanent table kind: kblnkl + 2, or kblnkl + 3
// when that is even, so that every kind starts on an odd word.
std::int32_t blnk_next_start();

// Claim words s..last for a permanent table kind. `limit` is the highest
// word the kind may reach (mblnmx, or ktmbgn while the temporary area may be
// occupied). Past it, the kind's overflow lines are written on the main
// output and the run ends with no further text. Otherwise the kind's start
// and last word are stored in `bgn`/`lst`, the success lines are written
// (unless `quiet`) and kblnkl moves to `last`, or `last` + 1 when even.
void blnk_claim(const BlnkKind& kind, std::int32_t s, std::int64_t last, std::int64_t limit,
                std::int32_t& bgn, std::int32_t& lst, bool quiet = false);

// The overflow lines of a kind, with A words available and N needed.
void blnk_overflow_message(const BlnkKind& kind, std::int64_t available, std::int64_t needed);

// Take n words from the top: ktmbgn goes down by n and the new ktmbgn is the
// table's first word. False (with ktmbgn unchanged) when the temporary area
// would reach the permanent one; the owner then stops with its own message.
bool blnk_take_temporary(std::int64_t n, std::int32_t& start);

// Test-only: a fresh, zero-filled work area of `words` words with an empty
// allocation table.
void blnk_reset(std::int64_t words);

}  // namespace zqora
