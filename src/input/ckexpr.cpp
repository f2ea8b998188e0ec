/*
 * Matches an annotation line against the old layouts, then warns or aborts according to
 * GLOBAL.lldmvn. A line with @ is tested only as an expression, the others against a list of
 * lower-case keywords. Lines that match nothing return without output.
 */
#include "input/ckexpr.h"

#include <string>

#include "input/parser.h"
#include "records/global.h"
#include "runtime/abort.h"

namespace zqora {

void ckexpr(std::string_view card) {
  if (card.empty() || (card[0] != '!' && card[0] != '*')) zqabrt("CKEXPR", "CARD(1:1)!=!");
  std::size_t l = ftext_len(card);
  if (l <= 1) return;
  std::string_view body = card.substr(1, l - 1);  // columns 2..L
  auto col = [&](std::string_view w) -> std::size_t {  // column of the first occurrence, 0 if none
    std::size_t p = body.find(w);
    // Index 0 of body is column 2, which leaves 0 free to mean not found.
    return p == std::string_view::npos ? 0 : p + 2;
  };

  std::string kind, upper;
  if (col("@") != 0) {
    bool eq = col("=") != 0;
    // An equals sign is required; with it, what. may stand anywhere, while alpha counts only if
    // the first @ is in column 3, as in "! @alpha=1".
    if (!(eq && (col("what.") != 0 || (col("@") == 3 && col("alpha") != 0)))) return;
    kind = "Expression";
    upper = "EXPRESSION";
  } else {
    static const struct { const char* word; const char* name; const char* up; } words[] = {
        {"point", "Point", "POINT"},    {"ruler", "Ruler", "RULER"},   {"arrow", "Arrow", "ARROW"},
        {"mesh", "Mesh", "MESH"},       {"spline", "Spline", "SPLINE"}, {"coffee", "Coffee", "COFFEE"},
        {"light", "Light", "LIGHT"}};
    std::size_t q = 0;
    for (const auto& w : words) {
      q = col(w.word);
      if (q != 0) {
        kind = w.name;
        upper = w.up;
        break;
      }
    }
    if (q == 0) return;
    // Only blanks may stand between the marker and the keyword: "! point" gives q = 3 and tests
    // column 2, while "! the point" passes as ordinary text.
    if (ftext_len(card.substr(1, q - 2)) != 0) return;
  }

  std::string first80(card.substr(0, std::min<std::size_t>(80, card.size())));
  write_out_err("");
  write_out_err(" **** Old Movan " + kind + " format no longer supported ****");
  if (GLOBAL.lldmvn) {
    write_out_err(" **** remove as soon as possible, temporary support ****");
    write_out_err(" **** will stop with the next release ****");
    write_out_err(" " + first80);
    write_out_err("");
    return;
  }
  write_out_err(" **** set SDUM=OLDMOVAN in GLOBAL to temporarily allow them at ****");
  write_out_err("");
  write_out_err(" **** your own risk: you have been warned ****");
  write_out_err(" " + first80);
  write_out_err("");
  zqabrt("CKEXPR", "OLD " + upper + " FORMAT NO LONGER SUPPORTED");
}

}  // namespace zqora
