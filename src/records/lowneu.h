// LOWNEU / CHLWNT: low-energy neutron settings per material and medium, the
// group counts, the location of the group library in the work area, the
// thermal-group tables, the library switches and the biasing fields of the
// low-energy neutron transport. LOWNPT: per-medium pointers into the
// library and the counts that describe it.
//
// Groups run from 1 (the highest energy) to nmgp; the thermal groups are the
// last ones, from igrthn on (thermal index t = g - igrthn + 1). Materials
// and media are indexed 1..710; tables of the library that are sized by
// groups and media are indexed by the reading order of the medium
// (imd2nr). Pointers into the work area are zero pointers: a table whose
// pointer is p starts at word p + 1 (gmstor(p + 1) for pointers in
// double-precision units).
#pragma once

#include "records/array.h"
#include "records/fstring.h"

namespace zqora {

constexpr int MXLWMD = 710;  // library media (and materials)
constexpr int MXTHGR = 35;   // thermal groups

struct Lowneu {
  Array<double, 1, 710> atolow{};    // atom density given for the medium (atoms per barn-cm)
  // Biasing members (variance-reduction subsystem); the per-group values are 1 at start-up.
  Array2<double, 1, 300, 1, 5> wshpln{};  // weight-window profiles: factor of group g in profile j
  double extwwl = 1.0;                     // factor applied to the region window limits
  Array<double, 1, 300> shpimp{};          // group importance profile (WW-PROFI)
  Array<double, 1, 300> extetl{};          // exponential-transform factor of each group
  double wwamfl = 10.0;                    // relaxation factor of the low-energy neutron window
  // Thermal groups: velocities (cm/s) by thermal index and material (0: at
  // the temperature of the library), mean energies (GeV) at the library
  // temperature, and the rescaling factors of absorption and total cross
  // section by rescaled-group index j = g - igtmrt(m) + 1 and material.
  Array2<double, 1, MXTHGR, 0, 710> vllnth{};
  Array<double, 1, MXTHGR> enlnth{};
  Array2<double, 1, MXTHGR, 1, 710> ablnth{};
  Array2<double, 1, MXTHGR, 1, 710> stlnth{};
  Array<double, 1, 710> tmrtln{};    // actual over nominal temperature (start-up: 1)
  double fnadef = 0.85;              // survival probability of the regions without a non-analogue value
  Array<double, 1, 710> tmnmln{};    // nominal temperature (K); negative: the library medium's
  Array<int, 1, 710> ichcpt{};       // by reading order: explicit 14N(n,p) active
  Array<int, 1, 710> igtmrt{};       // thermal groups rescaled; after the set-up the first rescaled group
  Array<int, 1, 710> neumed{};       // library medium of the material, 0 none
  Array<int, 1, 710> id1med{};       // identifiers of the medium: Z, second, temperature (K)
  Array<int, 1, 710> id2med{};
  Array<int, 1, 710> id3med{};
  Array<int, 1, 710> imd2nr{};       // reading order of the medium (0 black hole, 1000 vacuum)
  Array<bool, 1, 710> lcompn{};      // LOW-MAT WHAT(5) flag of the material
  Array<bool, 1, 710> lrecpr{};      // by reading order: explicit recoil protons from hydrogen
  Array<int, 1, 710> icnmed{};       // point-wise code of the medium, 0 group data only
  Array<int, 1, 710> klnrnc{};       // zero pointer of the medium's residual-nuclei block, 0 none
  Array<int, 1, 710> ipwsgc{};       // reserved
  int kprlow = 0;        // printing level of the library
  int nmgp = 260;        // neutron groups of the library
  int nmtg = 302;        // neutron plus gamma groups
  int igrthn = 31;       // thermal groups; after the set-up the first thermal group
  bool limprn = false;   // the low-energy neutron importance table exists
  bool lbiasn = false;   // the non-analogue absorption and cut-off tables exist
  bool ldownn = false;   // the biased down-scattering tables exist
  bool llowww = false;   // low-energy neutron weight-window group limits were given
  bool llowet = false;   // group exponential-transform factors were given
  int iclmed = 0;        // library media linked so far
  int ikrbgn = 0;        // zero pointer (word) of the kerma table
  int ikpbgn = 0;        // zero pointer (word) of the partial kermas, -1,000,000 without
  int inabgn = 0;        // index base of the permanent non-analogue survival probabilities
  int idwbgn = 0;        // index base of the permanent down-scattering factors
  int ietbgn = 0;        // reserved (never set)
  int i0xsec = 0;        // zero pointer (word, even) of the group structure
  int idxsec = 0;        // gmstor offset of the group structure (<= 0: library not read)
  int isenav = 0;        // gmstor offsets of the group average energies, velocities, momenta
  int isveln = 0;
  int ispnav = 0;
  int iwwlwb = 100000000;  // group thresholds of the low-energy neutron window
  int iwwlwt = 100000000;
  int ipxbgn = 0;        // zero pointer (word) of the partial probabilities
  int npxsec = 0;        // partial probabilities per group
  int npkerm = 0;        // partial kermas per group
  int nnuchi = 0;        // fission-neutron values per group
  int ngnaof = 0;        // offset added to nmgp for the default non-analogue absorption group limit
  int ngctff = 100000;   // first group below the neutron transport cut-off
  bool lpwxsc = false;   // point-wise data requested
  bool lnfcrt = false;   // second point-wise option (tens digit of LOW-NEUT WHAT(6))
  bool lexkrp = false;   // the library carries partial kermas
  bool lexnnu = false;   // the library carries fission-neutron data
};
inline Lowneu LOWNEU;

// CHLWNT: names of the library media.
struct Chlwnt {
  Array<FString<10>, 1, 710> titlow;
};
inline Chlwnt CHLWNT;

// LOWNPT: per-medium pointers into the library. jndwg and jsdwv are
// absolute zero pointers (words) of the downscatter counts and entry
// offsets; the others are the library file's own addresses of the medium's
// vectors, turned into words by adding jxffst. jnnuch is the absolute zero
// pointer of the fission-neutron block (-1,000,000,000 without).
struct Lownpt {
  Array<int, 1, 710> jndwg{};
  Array<int, 1, 710> jsdwv{};
  Array<int, 1, 710> jnusct{};  // PNUP
  Array<int, 1, 710> jgvctg{};  // gamma generation (GAMGEN)
  Array<int, 1, 710> jnvctg{};  // non-absorption probability (PNABS)
  Array<int, 1, 710> janmtx{};  // discrete scattering cosines
  Array<int, 1, 710> jpdwpm{};  // downscatter probabilities
  Array<int, 1, 710> jangpr{};  // discrete-angle probabilities
  Array<int, 1, 710> jtpn2g{};  // neutron-to-gamma transfers
  Array<int, 1, 710> jxstlc{};  // total cross section (SIGT)
  Array<int, 1, 710> jstrsz{};  // length in words of the cross-section table
  Array<int, 1, 710> jfsspg{};  // fission-neutron production (NU*FIS)
  Array<int, 1, 710> jxsslc{};  // SIGST
  Array<int, 1, 710> jxffst{};  // offset from the file's addresses to words
  Array<int, 1, 710> jnnuch{};
  int ngrpn = 0;   // neutron groups of the library
  int ngrpg = 0;   // gamma groups of the library
  int nxsmed = 0;  // distinct media of the materials 3 and up
  int nansct = 0;  // discrete angles per downscatter entry
  int nupsc = 0;   // upscatter entries leading each group's row
};
inline Lownpt LOWNPT;

}  // namespace zqora
