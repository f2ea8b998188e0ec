// LWNPWX: the point-wise low-energy neutron data sets loaded into the run
// (from point-wise files, or built in for hydrogen-1 and lithium-6), with
// their places in the work area; LCHPWX: the 76 reaction channels by name.
//
// Data set n (1..nmpwxs) travels as 1000 n. Pointers are zero pointers
// (a table with pointer p starts at word p + 1; the thermal tables' kthpwx
// count double-precision elements). Per-set arrays of (6, 710) are indexed
// (thermal table j, set n).
#pragma once

#include "records/array.h"
#include "records/fstring.h"

namespace zqora {

constexpr int MXPWXS = 710;   // data sets
constexpr int MXPWCH = 76;    // reaction channels
constexpr int MXPWTH = 6;     // thermal tables per set

// Particles each channel emits (transport codes; 0 none), channel by channel.
constexpr Array2<int, 1, 4, 1, MXPWCH> pwxs_channel_products() {
  Array2<int, 1, 4, 1, MXPWCH> k{};
  auto set = [&k](int c, int a, int b = 0, int d = 0, int e = 0) {
    k(1, c) = a, k(2, c) = b, k(3, c) = d, k(4, c) = e;
  };
  set(2, 8);
  set(3, 8);
  set(4, 8, 8);
  for (int c = 7; c <= 47; ++c) set(c, 8);
  set(48, 8, 8, 8);
  set(49, 8, -6);
  set(50, 8, -6, -6, -6);
  set(51, 8, 8, -6);
  set(52, 8, 8, 8, -6);
  set(53, 8, 1);
  set(54, 8, 8, -6, -6);
  set(55, 8, 8, -6, -6);
  set(56, 8, -3);
  set(57, 8, -4);
  set(58, 8, -5);
  set(59, 8, -3, -6, -6);
  set(60, 8, -4, -6, -6);
  set(61, 8, 8, 8, 8);
  set(62, 8, 8, 1);
  set(63, 8, 8, 8, 1);
  set(64, 1);
  set(65, -3);
  set(66, -4);
  set(67, -5);
  set(68, -6);
  set(69, -6, -6);
  set(70, -6, -6, -6);
  set(71, 1, 1);
  set(72, 1, -6);
  set(73, -4, -6, -6);
  set(74, -3, -6, -6);
  set(75, 1, -3);
  set(76, 1, -4);
  return k;
}

struct Lwnpwx {
  Array<double, 1, MXPWXS> emnpwx{};  // energy range of the set (GeV)
  Array<double, 1, MXPWXS> emxpwx{};
  Array<double, 1, MXPWXS> tmppwx{};  // temperature of the set as requested (K)
  Array2<double, 1, MXPWTH, 1, MXPWXS> thmnpw{};  // thermal table j: lower energy, ln E step, upper energy
  Array2<double, 1, MXPWTH, 1, MXPWXS> dlthpw{};
  Array2<double, 1, MXPWTH, 1, MXPWXS> thmxpw{};
  double emnsab = 3.059023e-9;  // lower end of bound hydrogen's range (GeV)
  double emnfrg = 1e-14;        // lower end of free hydrogen's range (GeV)
  Array2<int, 1, MXPWTH, 1, MXPWXS> ithpwx{};  // thermal table j: channel, pointer (doubles), points
  Array2<int, 1, MXPWTH, 1, MXPWXS> kthpwx{};
  Array2<int, 1, MXPWTH, 1, MXPWXS> mthpwx{};
  Array2<int, 1, 4, 1, MXPWCH> kscpwx = pwxs_channel_products();
  Array<int, 1, MXPWXS> kbgpwx{};  // zero pointer (word) of the set's block
  Array<int, 1, MXPWXS> kelpwx{};  // word before the first elastic angular record
  Array<int, 1, MXPWXS> iazpwx{};  // ZA code
  Array<int, 1, MXPWXS> kmdpwx{};  // library medium
  Array<int, 1, MXPWXS> nrcpwx{};  // reactions in the reaction table
  Array<int, 1, MXPWXS> nellcf{};  // Legendre coefficients per elastic angular record
  Array<int, 1, MXPWXS> nelsen{};  // elastic angular records
  Array<int, 1, MXPWXS> nnglev{};  // capture-gamma scheme: levels, word of the count (-1 none)
  Array<int, 1, MXPWXS> kngpwx{};
  Array<int, 1, MXPWXS> ninlev{};  // inelastic levels, word of the count (-1 none)
  Array<int, 1, MXPWXS> kinpwx{};
  // Outgoing-energy tables: incident energies, values per energy, packed
  // descriptor, word of the count (-1 none); the inelastic continuum, then
  // (n,p), (n,alpha), (n,d), (n,t), (n,3He), (n,2n), (n,3n).
  Array<int, 1, MXPWXS> nincen{}, ninden{}, knincd{}, kicpwx{};
  Array<int, 1, MXPWXS> nnpenr{}, nnpden{}, knnpdt{}, knppwx{};
  Array<int, 1, MXPWXS> nnaenr{}, nnaden{}, knnadt{}, knapwx{};
  Array<int, 1, MXPWXS> nndenr{}, nndden{}, knnddt{}, kndpwx{};
  Array<int, 1, MXPWXS> nntenr{}, nntden{}, knntdt{}, kntpwx{};
  Array<int, 1, MXPWXS> nn3enr{}, nn3den{}, knn3dt{}, kn3pwx{};
  Array<int, 1, MXPWXS> n2nenr{}, n2nden{}, kn2ndt{}, k2npwx{};
  Array<int, 1, MXPWXS> n3nenr{}, n3nden{}, kn3ndt{}, k3npwx{};
  Array<int, 1, MXPWXS> nthpwx{};  // thermal tables of the set
  Array<int, 1, MXPWXS> kbnpwx{};  // bound-hydrogen code (0 free)
  int nmpwxs = 0;                  // sets loaded
  bool lpwxsp = false;             // print each set read from a file
};
inline Lwnpwx LWNPWX;

// The channel names, blank-padded.
inline Array<FString<8>, 1, MXPWCH> pwxs_channel_names() {
  static const char* const fixed[] = {"TOTA", "N,NE", "N,NI", "N,2N", "FISS", "CAPT"};
  static const char* const rest[] = {"NICO",   "N,3N",   "N,NA",   "N,N3A",  "N,2NA",  "N,3NA", "N,NP",
                                     "N,N2A",  "N,2N2A", "N,ND",   "N,NT",   "N,N3HE", "N,ND2A", "N,NT2A",
                                     "N,4N",   "N,2NP",  "N,3NP",  "N,P",    "N,D",    "N,T",    "N,3HE",
                                     "N,A",    "N,2A",   "N,3A",   "N,2P",   "N,PA",   "N,T2A",  "N,D2A",
                                     "N,PD",   "N,PT"};
  Array<FString<8>, 1, MXPWCH> c;
  for (int i = 1; i <= 6; ++i) c[i] = fixed[i - 1];
  for (int l = 1; l <= 40; ++l) {
    const char name[5] = {'N', 'I', static_cast<char>('0' + l / 10), static_cast<char>('0' + l % 10), 0};
    c[6 + l] = name;
  }
  for (int i = 47; i <= MXPWCH; ++i) c[i] = rest[i - 47];
  return c;
}

struct Lchpwx {
  Array<FString<8>, 1, MXPWCH> chrpwx = pwxs_channel_names();
};
inline Lchpwx LCHPWX;

}  // namespace zqora
