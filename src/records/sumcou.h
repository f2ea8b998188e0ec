// SUMCOU: run counters filled by the transports and printed by the run
// summary. Arrays over particle codes have a second index: 1 prompt
// radiation, 2 radiation from radioactive decay. Counts carry into a
// billions part when they pass 999,999,999.
#pragma once

#include "records/array.h"

namespace zqora {

struct Sumcou {
  using ByCode = Array2<double, -6, 64, 1, 2>;
  ByCode westar{};  // weight of inelastic interactions, by projectile
  ByCode westop{};  // weight of particles stopped at the end of their range
  ByCode wedaug{};  // weight of decay products
  ByCode wekill{};  // weight of particles killed by the time cut
  ByCode wedecy{};  // weight of decays, by decaying code
  ByCode weifis{};  // weight of inelastic interactions ending in fission
  ByCode deccts{};  // decay-path sums (c tau times weight)
  ByCode wdecct{};  // weight of decays in flight above threshold
  ByCode weprdc{};  // weight of secondaries of inelastic interactions and decays
  Array2<double, 1, 8, 1, 2> wlwnsc{};   // low-energy neutron secondaries by kind
  Array2<double, 1, 4, 1, 2> wophsc{};   // optical-photon fates
  Array2<double, 1, 11, 1, 2> edpsco{};  // energy balance (GeV times weight)
  double woptph = 0.0;  // weight of optical photons generated
  double wneulw = 0.0;  // weight of low-energy neutron interactions
  double weipri = 0.0;  // weight of the primaries
  double westrs = 0.0;  // weight of elastic interactions
  int numdec = 0, ntstar = 0, nestar = 0, neulow = 0, numoph = 0;  // counts
  int mumdec = 0, mtstar = 0, mestar = 0, meulow = 0, mumoph = 0;  // their billions
  double erays = 0.0;   // weight times kinetic energy of the RAY pseudo-particles traced
};
inline Sumcou SUMCOU;

// One more event in a count held as units (0 to 999,999,999) and billions:
// at 999,999,999 the units restart at 0 as the billions take the carry, so
// the pair always reads units + 10^9 x billions.
inline void count_one(int& units, int& billions) {
  if (units >= 999999999) {
    units = 0;
    ++billions;
  } else {
    ++units;
  }
}

}  // namespace zqora
