// INCPOT: option words and switches of the nuclear potential model and of
// the cascade codes that read it (k nucleon kind, ipt table set). The
// packed words iflgft, nflgft, iflgnc and nflgnc are split into their digit
// fields once, at the first event (dflgft).
#pragma once

#include "records/array.h"

namespace zqora {

struct Incpot {
  int nflgnc = -1;   // packed word; keeps its last two digits after the split (high part in kflgnc)
  int mesfbn = 0;    // bin of the matter edge of the current particle's tables
  int iflgft = -695;  // packed word, split into jflgft(1..5, 1)
  int iflgnc = -1;   // packed word; keeps its last two digits after the split (high part in jflgnc)
  int nflgft = -695;  // packed word, split into jflgft(1..5, 2)
  int jflgnc = 0, kflgnc = 0;  // high parts of iflgnc and nflgnc
  int ifpshf = 1000000;
  int iinvar = 2006000000, iinvan = 0, iinvpi = 0, iinvka = 0, iinvhy = 0, iinvah = 0, iinvrs = 0,
      iinvin = 99000000;  // per-family option words
  int irmncn = -1;
  int irhfl1 = 1;  // global density folding: positive selects five or six density sub-tables
  int iunrhf = 4;
  Array2<int, 1, 5, 1, 2> jflgft{};  // digit fields of iflgft (column 1) and nflgft (column 2)
  Array<int, 1, 2> iflgnp{{-432, -432}}, kflgnp{{-432, -432}};  // option words of the two potential slots
  Array<int, 1, 2> ieptrd{}, keptrd{};  // form of the density dependence at/below and above the Fermi level
  Array<int, 1, 2> ivpsws{{1, 1}}, kvpsws{{1, 1}};  // shape sub-options of the two slots
  Array2<bool, 1, 2, 1, 2> lexpif{};  // (k, ipt) exponential energy dependence below the Fermi level
  Array2<bool, 1, 2, 1, 2> lexpkf{};  // exponential above
  Array2<bool, 1, 2, 1, 2> lexpln{{true, true, true, true}};  // linear below, exponential above
  Array<bool, 1, 2> lrhfl1{{true, true}}, lrhfl2{{true, true}}, lrhfl3{{true, true}};  // density folding options
  Array<bool, 1, 2> lshmdl{{true, true}};  // shell-model density
  Array<bool, 1, 2> listrm{}, laprad{};    // per-kind set-up switches
  Array<bool, 1, 2> lptbar{};
  bool lrhfla = false, lncptf = false, lfpshf = false, lpreen = false, lsrmss = false;
  bool linvar = true, linvan = true, linvpi = true, linvka = true, linvhy = true, linvah = true, linvrs = true;
  bool lrmncn = false, lrmann = false, lrmpin = false, lrmkan = false, lrmhyn = false, lrmahn = false,
       lrmlpn = false;
  bool lrmpre = true;
  bool lncedp = false, lanedp = false, lpiedp = false, lkaedp = false, lhyedp = false, lahedp = false,
       lrsedp = false;
  bool linedp = true;
  bool lnptun = false, liblob = false, labvpr = true;
  bool lrhblb = false, lunfrm = false, lbnzm1 = false, lsacou = false;
  bool lunrnf = true;
  bool lftail = false;
};
inline Incpot INCPOT;

}  // namespace zqora
