// Test support: the tables of the nuclear data file that the stopping-power
// tests read, set without reading the file (the Mott tables of the kinematic
// factor 1 - beta^2 T/Tmax alone, expanded about beta = 0.7181287, and the
// standard atomic weights).
#pragma once

#include "records/isotop.h"
#include "records/mttbjk.h"

namespace zqora {

inline void mttbjk_kinematic_only() {
  constexpr double c = 0.7181287;
  MTTBJK = Mttbjk{};
  for (int iz = 1; iz <= 100; ++iz) {
    MTTBJK.bjkmtt(0, 1, iz) = 1.0;
    MTTBJK.bjkmtt(2, 1, iz) = -c * c / 2.0;
    MTTBJK.bjkmtt(2, 2, iz) = -c;
    MTTBJK.bjkmtt(2, 3, iz) = -0.5;
    for (int ib = 1; ib <= 40; ++ib) MTTBJK.cmttmx(ib, iz) = 1.0;
  }
}

// Standard atomic weights (g/mol) of Z = 1..100 (longest-lived isotope for
// the elements without a stable one).
inline void standard_atomic_weights() {
  constexpr double w[100] = {
      1.00794,    4.002602,  6.941,     9.012182,  10.811,    12.0107,   14.0067,   15.9994,   18.9984032,
      20.1797,    22.98977,  24.305,    26.981538, 28.0855,   30.973761, 32.065,    35.453,    39.948,
      39.0983,    40.078,    44.95591,  47.867,    50.9415,   51.9961,   54.938049, 55.845,    58.9332,
      58.6934,    63.546,    65.409,    69.723,    72.64,     74.9216,   78.96,     79.904,    83.798,
      85.4678,    87.62,     88.90585,  91.224,    92.90638,  95.94,     97.907,    101.07,    102.9055,
      106.42,     107.8682,  112.411,   114.818,   118.71,    121.76,    127.6,     126.90447, 131.293,
      132.90545,  137.327,   138.9055,  140.116,   140.90765, 144.24,    144.913,   150.36,    151.964,
      157.25,     158.92534, 162.5,     164.93032, 167.259,   168.93421, 173.04,    174.967,   178.49,
      180.9479,   183.84,    186.207,   190.23,    192.217,   195.078,   196.96655, 200.59,    204.3833,
      207.2,      208.98038, 208.982,   209.987,   222.018,   223.02,    226.025,   227.028,   232.0381,
      231.03588,  238.02891, 237.048,   244.064,   243.061,   247.07,    247.07,    251.08,    252.083,
      257.095};
  for (int z = 1; z <= 100; ++z) ISOTOP.amssst[z] = w[z - 1];
}

// What the stopping-power tests read of the nuclear data file.
inline void nuclear_file_tables() {
  mttbjk_kinematic_only();
  standard_atomic_weights();
}

}  // namespace zqora
