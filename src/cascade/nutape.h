// The nu-tape file of outside neutrino events, as the event source holds
// it for the whole run: the table of cumulative event sizes, the header
// words and the one-record buffer (module state of nutape.cpp).
#pragma once

#include "records/array.h"

namespace zqora {

constexpr int kNuTapeWords = 6000;  // words per record
constexpr int kNuTapeSlots = 1500;  // particle entries per data record
constexpr int kNuTapeMaxEvents = 59959;
constexpr int kNuTapeTableRecords = 10;

struct NuTape {
  Array<int, 0, kNuTapeMaxEvents> mult{};  // cumulative entry counts
  Array<int, 1, kNuTapeSlots> kbuf{};      // the buffer: entry codes
  Array<float, 1, kNuTapeSlots> pxbuf{}, pybuf{}, pzbuf{};
  int icoll = 0;   // events in the file
  int isec = 0;
  int irec = 0;    // word 3 of record 1
  int mbuff = 0;   // entries per data record as the file says
  int jrffst = 0;  // J, the last table record
};

NuTape& nutape();
// Opens "nu-tape" on unit 20 and reads and checks its table; false (nothing
// read) when the file cannot be opened.
bool nutape_open();
// Test use: closes the file and forgets the table and the buffer.
void nutape_reset();

}  // namespace zqora
