// The energy of a hadron split off a chain end: its arguments.
#pragma once

#include "chain/chain.h"

namespace zqora {

// What energi reads and writes. The chain driver fills the inputs, and
// reads the outputs after the call.
struct EnergiArgs {
  int it = 1;    // hadron slot in FINPAR
  int ll = 0;    // chain side
  int ie00 = 0;  // side whose light-cone component is cplght
  int lt = 0;    // print switch of the candidate choice
  const RankInt* iv = nullptr;  // vertex kinds
  RankReal* re = nullptr;       // energy left at each break; (it, ll) is written
  double rxmnm = 0;             // energy (or transverse mass) the remainder keeps
  double rnptbf = 0;            // uniform number of the direction rescaling
  double b3ptbf = 0, q3ptbf = 0;  // slope factors of the direction rescaling
  double a1b = 0, a1m = 0, anb = 0, anm = 0, bzb = 0, bzm = 0;  // fragmentation parameters
  double epc = 0, rmxpop = 0;   // popcorn weight exponent and normalisation
  double crsqrs = 0;            // energy of the chain system (light-cone mode)
  double cplght = 0, cmlght = 0, cxlght = 0, cylght = 0;  // remaining chain
  int ifrflg = 0;               // option word
  bool lctsqs = false;          // light-cone mode
  // Results.
  double hma = 0, hps = 0, hpx = 0, hpy = 0, hpz = 0, he = 0;
  bool lirsmp = false;  // the caller must start the step again
  bool lvrsmp = false;  // never set
};

void energi(EnergiArgs& a);

}  // namespace zqora
