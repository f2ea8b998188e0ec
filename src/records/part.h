// PART / PART2, CHPART, QQUARK, DECAYC / DCYCCH, HAMCIN: the event generators'
// particle table.
//
// Generator codes run from -6 to 450: light ions, the transport particles
// under their own numbers (1..30), resonance-model states, further hadrons,
// leptons, heavy-flavour states and partons. Each code carries its mass,
// width, mean life, quantum numbers, partners, decay-channel range and the
// maps to transport codes, resonance-model indices and PDG codes. The load
// values live in events/part_data.cpp (generated from tools/particles.csv and
// tools/channels.csv), so the constructors below are defined there.
#pragma once

#include "records/array.h"
#include "records/fstring.h"

namespace zqora {

constexpr int KPLOW = -6;    // lowest generator code
constexpr int KPHIGH = 450;  // highest generator code
constexpr int IPLOW = -6;    // lowest transport code
constexpr int IPHIGH = 64;   // highest transport code
constexpr int kLastUncharmedCode = 44;  // codes above it that are hadrons carry charm
constexpr int IAHIGH = 120;  // highest resonance-model index
constexpr int MXCHAN = 2000; // highest decay channel
constexpr int KHMCHI = 410;  // highest generator code with a PDG entry

using KpReal = Array<double, KPLOW, KPHIGH>;
using KpInt = Array<int, KPLOW, KPHIGH>;

// The record is seen under two sets of names: PART (am, amdisc, ich, ibar)
// and PART2 (aam, aamdsc, iich, iibar) for routines that also see PAPROP,
// whose am and amdisc have the same names. Each pair is one storage.
struct Part {
  union { KpReal am{}; KpReal aam; };          // mass, GeV
  KpReal ga{};                                 // full width, GeV
  KpReal tau{};                                // mean life, s (1e18 stable)
  union { KpReal amdisc{}; KpReal aamdsc; };   // discard energy, GeV
  KpReal zmnabs{};                             // lowest sampled mass
  KpReal atnmna{};                             // arctangent of the lower Breit-Wigner limit
  double atxn14 = 0;                           // working values of the mass sampler
  double atmn14 = 0;
  Array<double, -10, 10> rnrn14{};
  union { KpInt ich{}; KpInt iich; };          // charge, units of e
  union { KpInt ibar{}; KpInt iibar; };        // baryon number (ions: mass number)
  KpInt isosym{};                              // isospin partner, 0 none
  KpInt ichcon{};                              // charge conjugate, 0 none
  KpInt k1{};                                  // first decay channel
  KpInt k2{};                                  // last decay channel
  KpInt kptoip{};                              // transport code of a generator code
  Array<int, IPLOW, IPHIGH> iptokp{};          // generator code of a transport code
  KpInt kptoia{};                              // resonance-model index
  Array<int, KPLOW, IAHIGH> iatokp{};          // generator code of a resonance-model index
  Array<int, IPLOW, IPHIGH> idcflg{};          // decay option per transport code
  Array<int, IPLOW, IPHIGH> iptype{};          // particle family per transport code

  Part();  // the load values
};
inline Part PART;
inline Part& PART2 = PART;

struct Chpart {
  Array<FString<8>, KPLOW, KPHIGH> aname;  // name of every generator code
  Chpart();
};
inline Chpart CHPART;

// Quantum numbers of the quark flavours (1 u, 2 d, 3 s, 4 c, 5 b, 6 t,
// negative for the antiquark) and the valence quarks of transport codes 1..64.
struct Qquark {
  using Flv = Array<int, -6, 7>;
  Flv iqechr{{-2, 1, -2, 1, 1, -2, 0, 2, -1, -1, 2, -1, 2, 0}};  // 3 x charge
  Flv iqbchr{{-1, -1, -1, -1, -1, -1, 0, 1, 1, 1, 1, 1, 1, 0}};  // 3 x baryon number
  Flv iqichr{{0, 0, 0, 0, 1, -1, 0, 1, -1, 0, 0, 0, 0, 0}};      // 2 x I3
  Flv iqschr{{0, 0, 0, 1, 0, 0, 0, 0, 0, -1, 0, 0, 0, 0}};       // strangeness
  Flv iqcchr{{0, 0, -1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0}};       // charm
  Flv iquchr{{0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, -1, 0, 0}};       // bottom
  Flv iqtchr{{-1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0}};       // top
  Array2<int, 1, 3, 1, IPHIGH> mquark{};                         // valence flavours
  Qquark();
};
inline Qquark QQUARK;

// Decay channels -6..2000. Word j of nzk holds product j as its value modulo
// 1000 and product j+3 as its value divided by 1000.
struct Decayc {
  Array<double, -6, MXCHAN> wt{};
  Array2<int, -6, MXCHAN, 1, 3> nzk{};
  Decayc();
};
inline Decayc DECAYC;

struct Dcycch {
  Array<FString<8>, -6, MXCHAN> zkname;
  Dcycch();
};
inline Dcycch DCYCCH;

struct Hamcin {
  Array<int, KPLOW, KHMCHI> khmcin{};  // PDG code of each generator code
  Hamcin();
};
inline Hamcin HAMCIN;

// Product j (1..6) of decay channel k, 0 when there is none.
inline int decay_product(int k, int j) {
  const int w = DECAYC.nzk(k, j <= 3 ? j : j - 3);
  return j <= 3 ? w % 1000 : w / 1000;
}

}  // namespace zqora
