// LOWNEU: low-energy neutron transport (members written by the default sets only).
#pragma once

#include "records/array.h"
#include "records/fstring.h"

namespace zqora {

struct Lowneu {
  int nmgp = 260;        // neutron groups of the library
  int idxsec = 0;        // gmstor offset of the group-boundary table (<= 0: library not read)
  int nmtg = 302;        // neutron plus gamma groups
  int kprlow = 0;        // printing level of the set-up
  int igrthn = 31;       // thermal groups
  int ngnaof = 0;        // offset added to nmgp for the default non-analogue absorption group limit
  double fnadef = 0.85;  // survival probability of the regions without a non-analogue value
  bool lpwxsc = false;   // point-wise data in use
  // Members of the LOW-NEUT and LOW-MAT cards.
  bool lnfcrt = false;               // second point-wise option (tens digit of LOW-NEUT WHAT(6))
  int iclmed = 0;                    // library media linked so far
  Array<int, 1, 710> neumed{};       // library medium of the material, 0 none
  Array<bool, 1, 710> lcompn{};      // LOW-MAT WHAT(5) flag of the material
  Array<int, 1, 710> id1med{};       // identifiers of the medium: Z, second, temperature (K)
  Array<int, 1, 710> id2med{};
  Array<int, 1, 710> id3med{};
  Array<double, 1, 710> atolow{};    // atom density given for the medium (atoms per barn-cm)
  Array<double, 1, 710> tmrtln{};    // actual over nominal temperature (start-up: 1)
  Array<int, 1, 710> igtmrt{};       // groups rescaled
  Array<double, 1, 710> tmnmln{};    // nominal temperature (K); negative: the library medium's
  bool limprn = false;  // the low-energy neutron importance table exists
  // Biasing members (variance-reduction subsystem). Groups run from 1 (the
  // highest energy) to nmgp; the per-group values are 1 at start-up.
  Array2<double, 1, 300, 1, 5> wshpln{};  // weight-window profiles: factor of group g in profile j
  double extwwl = 1.0;                     // factor applied to the region window limits
  Array<double, 1, 300> shpimp{};          // group importance profile (WW-PROFI)
  Array<double, 1, 300> extetl{};          // exponential-transform factor of each group
  double wwamfl = 10.0;                    // relaxation factor of the low-energy neutron window
  bool lbiasn = false;  // the non-analogue absorption and cut-off tables exist
  bool ldownn = false;  // the biased down-scattering tables exist
  bool llowww = false;  // low-energy neutron weight-window group limits were given
  bool llowet = false;  // group exponential-transform factors were given
  int inabgn = 0;       // index base of the permanent non-analogue survival probabilities
  int idwbgn = 0;       // index base of the permanent down-scattering factors
  int ietbgn = 0;       // reserved (never set)
  int iwwlwb = 100000000;  // group thresholds of the low-energy neutron window
  int iwwlwt = 100000000;
};
inline Lowneu LOWNEU;

// CHLWNT: names of the library media.
struct Chlwnt {
  Array<FString<10>, 1, 710> titlow;
};
inline Chlwnt CHLWNT;

}  // namespace zqora
