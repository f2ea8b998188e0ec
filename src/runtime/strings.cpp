#include "runtime/strings.h"

namespace zqora {

namespace {

constexpr std::string_view calpuc = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr std::string_view calplc = "abcdefghijklmnopqrstuvwxyz";

// Replace every character found in `from` by the one at the same position of
// `to`; a byte found in neither alphabet (digits, blanks, non-ASCII) stays.
void translate(std::span<char> card, std::string_view from, std::string_view to) {
  for (char& c : card) {
    std::size_t k = from.find(c);
    if (k != std::string_view::npos) c = to[k];
  }
}

}  // namespace

void go2ucs(std::span<char> card) { translate(card, calplc, calpuc); }

void go2lcs(std::span<char> card) { translate(card, calpuc, calplc); }

int ifnbln(std::string_view card) {
  for (std::size_t i = 0; i < card.size(); ++i)
    if (card[i] != ' ') return static_cast<int>(i) + 1;
  return static_cast<int>(card.size()) + 1;
}

int lstnbl(std::string_view card) {
  for (std::size_t i = card.size(); i > 0; --i)
    if (card[i - 1] != ' ') return static_cast<int>(i);
  return 0;
}

}  // namespace zqora
