// The card parser: format switch lines, free-format splitting, region
// expressions, and the parsing of one card into keyword, WHATs and SDUM.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "records/array.h"
#include "records/fstring.h"

namespace zqora {

constexpr int kMaxElements = 66;  // elements a free-format card line may yield

// Elements of a free-format line.
struct ParseResult {
  Array<FString<60>, 1, kMaxElements> txelem;  // element texts, cut to 60 characters
  Array<int, 1, kMaxElements> length{};        // full element lengths
  int nelem = 0;
};

// A "FREE" or "FIXED" switch line or a blank line is consumed (lnxcrd true).
// A line holding a TAB stops the run.
void frfxfm(std::string_view card, bool& lnxcrd, bool lprint);

// Split the first lrcl characters of txline into elements separated by blanks
// and the separators of IPRSCM. Elements beyond kMaxElements are dropped.
void parse(std::string_view txline, ParseResult& out, int lrcl);

// Split a free-format region expression into operands and operators.
void rparse(std::string_view txline, std::vector<std::string>& txelem, int& nelem,
            std::vector<int>& lenel, int mxelem, int lenrec);

// Parse one card of the current pass (see the card loop).
void cncprs(std::string_view acard, int ipass, FString<8>& cntcrd, Array<double, 1, 6>& what,
            FString<10>& sdum10, int& isw, bool& lskip, int& ncskip, int& ncread, int& luinpt);

// The TAB message on the main output and the error log, then the error stop.
[[noreturn]] void stop_on_tab(std::string_view card);

// Whether a line holds text beyond the card columns; an annotation (from
// the first "!" on) does not count.
bool text_beyond_card(std::string_view line);

// Whether a free-format card read from its first 132 columns loses part of
// its keyword, WHATs or SDUM (its first eight elements) to the cut; text
// beyond them, like an annotation, is ignored anyway.
bool free_card_cut(std::string_view line);

// The message of a line whose text runs beyond the card columns (the
// columns a free-format card or geometry card is read from), then the
// error stop: what stands there would otherwise be lost unseen.
[[noreturn]] void stop_on_overlong_line(std::string_view line);

// The message of a WHAT text longer than a field can hold (field j of
// card), then the error stop.
[[noreturn]] void stop_overlong_what(int j, std::string_view text, std::string_view card);

// Write a line on the main output and on the error log.
void write_out_err(std::string_view line);

}  // namespace zqora
