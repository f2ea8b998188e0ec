// The interface between the card loop and the card readers.
//
// Every dispatched card reaches its reader as one CardIo: the keyword, the
// six WHATs (which a reader may change, as the originals do), the
// 10-character SDUM, the raw card line, the current input unit for the
// readers that read following lines, and the outputs some readers give back.
// The dispatch table (card_readers.cpp) holds one reader per keyword
// position; replacing a placeholder by the real reader is an edit of its entry.
#pragma once

#include <string_view>

#include "records/array.h"
#include "records/fstring.h"

namespace zqora {

struct CardIo {
  FString<8> keyword;         // the keyword as written
  int isw = 0;                // its position in the keyword table
  Array<double, 1, 6> what{};  // WHAT(1..6)
  FString<10> sdum10;         // the 10-character SDUM
  std::string_view acard;     // the card line as read (132 columns)
  // Input position: readers that read lines after the card use these.
  int luinpt = 5;             // current input unit
  bool lokinp = true;         // the preprocessor's answer whether cards are active
  // Outputs.
  bool lexit = false;         // COMPOUND: fatal error in the composition, the driver returns
  bool lfanal = false;        // GLOBAL: forced-analogue flag, kept by the driver
  bool lseedi = false;        // RANDOMIZ: the random generator was started from a seed file

  std::string_view sdum() const { return sdum10.view().substr(0, 8); }
};

using CardReader = void (*)(CardIo&);

// The reader of keyword position isw (1..91); nullptr for the positions the
// driver handles itself (START, STOP).
CardReader card_reader(int isw);

// The line a placeholder writes on the main output for a card whose reader
// is not available yet.
void card_not_supported(const CardIo& io);

}  // namespace zqora
