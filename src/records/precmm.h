// PRECMM: one batch of events of an outside neutrino generator linked into
// the program (event slots 1..nevvik, entries 1..300 per event). Nothing in
// this system fills it; the batch reader takes over a batch when lupvik is
// set.
#pragma once

#include "records/array.h"

namespace zqora {

constexpr int MXVIKE = 300;  // entries per event
constexpr int MXVIKV = 10;   // events per batch

struct Precmm {
  using BySlot = Array<float, 0, MXVIKV>;
  using ByEntry = Array2<float, 1, MXVIKE, 0, MXVIKV>;
  BySlot xxxvik{}, yyyvik{}, qq2vik{}, ww2vik{};  // not read by this system
  ByEntry xr1vik{}, xr2vik{}, xr3vik{};           // momentum of entry i of event k, GeV/c
  ByEntry pppvik{};                               // not read by this system
  Array2<int, 1, MXVIKE, 0, MXVIKV> icovik{};     // sign x (iflag x 100000 + |particle number|)
  Array<bool, 0, MXVIKV> lusvik{};                // handed out or discarded
  Array<int, 0, MXVIKV> icuvik{}, itrvik{};       // not read by this system
  Array<int, 0, MXVIKV> nouvik{};                 // counted entries of event k
  Array<bool, 0, MXVIKV> luevik{}, ltavik{};      // not read by this system
  int nevvik = 0;        // events in the batch
  bool lupvik = false;   // a new batch waits to be taken over
  int nokvik = 0;        // slot chosen last while unused events remained
};
inline Precmm PRECMM;

}  // namespace zqora
