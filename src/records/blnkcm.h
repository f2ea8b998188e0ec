// BLNKCM: the blank work area, and ADDRCM: its allocation table.
//
// The work area is one block of 4-byte words, numbered from 1, from which
// every run-sized table is carved. It is viewed through several element
// types at once:
//   nstor(i), mfisb(i)           4-byte integer, element i is word i
//   siggtt(i) (siggdr, xnrval, xfisb)  4-byte real, element i is word i
//   lbstor(i)                    4-byte logical, element i is word i
//   jvstor(i)                    2-byte integer, elements 2i-1, 2i are the halves of word i
//   gmstor(j) (comsco, brmbrr, brmexp, brmsig)  8-byte real covering words 2j-1 and 2j
//   chblnk(j)                    8 characters covering words 2j-1 and 2j
// An 8-byte table must therefore start on an odd word w; it is addressed as
// gmstor((w+1)/2).
//
// The block is reserved as zero-filled virtual memory: pages cost nothing
// until they are written, so a run that uses little of it stays small.
#pragma once

#include <cstdint>

#include "records/array.h"

namespace zqora {

constexpr std::int32_t kBlnkWords = 170000000;  // default capacity in words

class Blnkcm {
 public:
  Blnkcm();
  ~Blnkcm();
  Blnkcm(const Blnkcm&) = delete;
  Blnkcm& operator=(const Blnkcm&) = delete;

  std::int64_t words() const { return words_; }

  std::int32_t& nstor(std::int64_t i) { check_word(i); return w_[i - 1]; }
  std::int32_t& mfisb(std::int64_t i) { return nstor(i); }
  float& siggtt(std::int64_t i) { check_word(i); return reinterpret_cast<float*>(w_)[i - 1]; }
  float& siggdr(std::int64_t i) { return siggtt(i); }
  float& xnrval(std::int64_t i) { return siggtt(i); }
  float& xfisb(std::int64_t i) { return siggtt(i); }
  // A logical is a word: nonzero is true.
  std::int32_t& lbstor(std::int64_t i) { return nstor(i); }
  std::int16_t& jvstor(std::int64_t i) { check_word((i + 1) / 2); return reinterpret_cast<std::int16_t*>(w_)[i - 1]; }
  double& gmstor(std::int64_t j) { check_word(2 * j); return reinterpret_cast<double*>(w_)[j - 1]; }
  double& comsco(std::int64_t j) { return gmstor(j); }
  double& brmbrr(std::int64_t j) { return gmstor(j); }
  double& brmexp(std::int64_t j) { return gmstor(j); }
  double& brmsig(std::int64_t j) { return gmstor(j); }
  // The 8 characters of element j (not terminated).
  char* chblnk(std::int64_t j) { check_word(2 * j); return reinterpret_cast<char*>(w_) + 8 * (j - 1); }

  // Pointers for routines that work on a run of elements.
  std::int32_t* word_ptr(std::int64_t i) { check_word(i); return w_ + (i - 1); }
  double* double_ptr(std::int64_t j) { check_word(2 * j); return reinterpret_cast<double*>(w_) + (j - 1); }

  // Replace the block by a zero-filled one of `words` words (tests use small
  // areas; the program keeps the default).
  void reserve(std::int64_t words);

 private:
  void check_word(std::int64_t i) const { ZQORA_BOUND(i, 1, words_); (void)i; }
  std::int32_t* w_ = nullptr;
  std::int64_t words_ = 0;
};
extern Blnkcm BLNKCM;

struct Addrcm {
  std::int32_t mblnmx = kBlnkWords;  // capacity in words
  std::int32_t kblnkl = 0;           // last word taken by a permanent table
  // First and last word of each kind of table.
  std::int32_t kgmbgn = 0, kgmlst = 0;  // geometry bodies and regions
  std::int32_t kcmbgn = 0, kcmlst = 0;
  std::int32_t krfbgn = 0, krflst = 0;  // per-region density scaling factors (word before the first, last word)
  std::int32_t kisbgn = 0, kislst = 0;  // isotope tables of the nuclear-interaction set-up
  std::int32_t kdtbgn = 0, kdtlst = 0;  // DETECT histograms
  std::int32_t kubbgn = 0, kublst = 0;  // USRBIN and EVENTBIN cells
  std::int32_t kuxbgn = 0, kuxlst = 0;  // USRBDX accumulators
  std::int32_t ktcbgn = 0, ktclst = 0;  // USRTRACK and USRCOLL accumulators
  std::int32_t krnbgn = 0, krnlst = 0;  // RESNUCLE accumulators
  std::int32_t kylbgn = 0, kyllst = 0;  // USRYIELD accumulators
  std::int32_t kxsbgn = 0, kxslst = 0;  // low-energy-neutron group cross sections
  // Per-region biasing tables: the pair holds the word before the first
  // entry and the last word.
  std::int32_t kihbgn = 0, kihlst = 0;  // importances of hadrons
  std::int32_t kinbgn = 0, kinlst = 0;  // importances of low-energy neutrons
  std::int32_t kiebgn = 0, kielst = 0;  // importances of electromagnetic particles
  std::int32_t krrbgn = 0, krrlst = 0;  // Russian-roulette factors
  std::int32_t kglbgn = 0, kgllst = 0;  // non-analogue absorption group limits
  std::int32_t knabgn = 0, knalst = 0;  // non-analogue survival probabilities
  std::int32_t kgdbgn = 0, kgdlst = 0;  // biased down-scattering group limits
  std::int32_t kdwbgn = 0, kdwlst = 0;  // biased down-scattering factors
  std::int32_t kgcbgn = 0, kgclst = 0;  // cut-off groups
  std::int32_t kwlbgn = 0, kwllst = 0;  // lower weight-window limits
  std::int32_t kwhbgn = 0, kwhlst = 0;  // upper weight-window limits
  std::int32_t kwmbgn = 0, kwmlst = 0;  // weight-window factors
  std::int32_t kwsbgn = 0, kwslst = 0;  // weight-window profile indices
  std::int32_t ketbgn = 0, ketlst = 0;  // not used
  std::int32_t kndbgn = 0, kndlst = 0;  // not used
  std::int32_t kdpbgn = 0, kdplst = 0;  // stopping-power tables
  std::int32_t krgbgn = 0, krglst = 0;  // range tables
  std::int32_t ksgbgn = 0, ksglst = 0;  // hadronic cross-section tables per material
  std::int32_t kbrbgn = 0, kbrlst = 0;  // electromagnetic bremsstrahlung tables
  // Nuclear-data tables loaded from the nuclear data file.
  std::int32_t klvbgn = 0, klvlst = 0;
  std::int32_t kggbgn = 0, kgglst = 0;
  std::int32_t kcebgn = 0, kcelst = 0;
  std::int32_t kalbgn = 0, kallst = 0;
  std::int32_t kbbbgn = 0, kbblst = 0;
  std::int32_t kgxbgn = 0, kgxlst = 0;
  std::int32_t kgrbgn = 0, kgrlst = 0;
  std::int32_t kfybgn = 0, kfylst = 0;  // fission-yield tables
  std::int32_t kpwbgn = 0, kpwlst = 0;  // point-wise neutron data
  std::int32_t kvobgn = 0, kvolst = 0;  // voxel geometry
  std::int32_t kffbgn = 0, kfflst = 0;  // atomic form factors
  std::int32_t kedbgn = 0, kedlst = 0;  // photon cross sections
  std::int32_t kdmbgn = 0, kdmlst = 0;  // radioactive-decay tables
  std::int32_t ksmbgn = 0, ksmlst = 0;  // step-size tables of the geometry input
  std::int32_t ksxbgn = 0, ksxlst = 0;
  std::int32_t ktmbgn = kBlnkWords;  // lowest word of the temporary area at the top
};
inline Addrcm ADDRCM;

}  // namespace zqora
