// ISOTOP (with CHISTP): the nuclide tables of the nuclear data file, by
// nuclide (mass number A = 1..330 fastest, charge slot 1..34; slot iz of mass
// A holds Z = inwaps(A) + iz - 1), by isomer (1..593, ordered by A) and by
// natural (1..304) and long-lived (305..350) isotope.
#pragma once

#include "records/array.h"
#include "records/fstring.h"

namespace zqora {

constexpr int MXNUCA = 330;  // mass numbers of the nuclide tables
constexpr int MXNUCZ = 34;   // charge slots per mass number
constexpr int MXISOM = 593;  // isomers
constexpr int MXNATI = 304;  // natural isotopes
constexpr int MXLLIV = 46;   // long-lived isotopes without natural ones

template <class T>
using ByNuclide = Array2<T, 1, MXNUCA, 1, MXNUCZ>;

struct Isotop {
  ByNuclide<double> waps{};    // measured atomic mass excess (MeV), 0 where none
  ByNuclide<double> tfexms{};  // systematic atomic mass excess (MeV), 0 where none
  ByNuclide<double> shllms{};  // shell correction of the mass table, first set
  ByNuclide<double> shllmn{};  // shell correction of the mass table, second set
  ByNuclide<double> dfenms{};
  ByNuclide<double> t12nuc{};  // ground-state half-life (s); 1e30 stable
  Array3<double, 1, 3, 1, MXNUCA, 1, MXNUCZ> brdecy{};  // branchings of modes 1..3
  Array3<double, 0, 2, 1, MXNUCA, 1, MXNUCZ> thrnci{};  // photon, neutron, proton thresholds
  Array<double, 1, MXISOM> wapism{};                   // atomic mass excess of the isomer
  Array<double, 1, MXISOM> t12ism{};                   // half-life of the isomer (s)
  Array2<double, 1, 3, 1, MXISOM> brdism{};
  Array<double, 1, MXNATI> abuiso{};                   // natural abundance (fraction)
  Array<double, 1, 350> amnsti{}, ammsti{};            // nuclear and atomic mass (GeV)
  Array2<double, 1, 2, 1, 100> astlin{};               // by Z: mean A, its spread
  Array2<double, 1, 2, 1, 260> zstlin{};               // by A: mean Z, its spread
  Array<double, 1, 100> amssst{};                      // atomic weight (u) of element Z
  Array2<int, 1, 2, 1, 100> isondx{};                  // natural isotopes of Z: first, last
  Array2<int, 1, 2, 1, 100> isqndx{};                  // long-lived isotopes of Z: first, last
  Array<bool, 1, 100> lzmetl{};                        // element Z is a metal
  Array<int, 1, MXNATI> isomnm{}, isoznm{};            // A and Z of natural isotope k
  Array<int, 1, 100> izmetl{};                         // conduction electrons per atom
  Array<int, 1, MXLLIV> isqmnm{}, isqznm{};            // A and Z of long-lived isotope k
  ByNuclide<int> jspnuc{};  // ground-state spin (2J), negative when unknown
  ByNuclide<int> jptnuc{};  // ground-state parity, 0 when unknown
  ByNuclide<int> nexlev{}, nmxclv{}, nmxslv{};
  ByNuclide<int> kdxnuc{};  // word before the level block; below klvbgn when none
  ByNuclide<int> ngmlns{}, kgmlns{}, ncelns{}, kcelns{}, nallns{}, kallns{}, nbtspc{}, kbtspc{};
  ByNuclide<int> ngxbzr{}, kgxbzr{};
  ByNuclide<int> kqmdin{};
  Array3<int, 1, 4, 1, MXNUCA, 1, MXNUCZ> idcnuc{};  // decay-mode codes of modes 1..4
  Array<int, 1, MXNUCA> inwaps{};                    // charge of slot 1 of mass A
  Array2<int, 1, 2, 1, MXNUCA> inwexp{};             // lowest, highest Z with a waps value
  Array2<int, 1, 2, 1, MXNUCA> inwadm{};             // lowest, highest Z with a tfexms value
  Array3<int, 0, 2, 1, MXNUCA, 1, MXNUCZ> ithnci{};
  Array<int, 1, MXISOM> jspism{}, jptism{};
  Array<int, 1, 350> is2zwa{};  // slot of stable isotope k in the nuclide tables
  Array2<int, 1, 4, 1, MXISOM> idcism{};
  Array<int, 1, MXISOM> izwism{};       // charge of the isomer
  Array<int, 0, MXNUCA> inwism{};       // isomers with mass number <= A
  Array<int, 1, MXISOM> ngmism{}, kgmism{}, nceism{}, kceism{}, nalism{}, kalism{}, nbtism{}, kbtism{};
  Array<int, 1, 33> idcydz{}, idcyda{};  // change of Z and A of decay mode m
  Array<int, 0, 500> nsum1n = [] {
    Array<int, 0, 500> a{};
    for (int k = 0; k <= 500; ++k) a[k] = k * (k + 1) / 2;
    return a;
  }();
  int mxaexp = 0, mxzexp = 0;
  bool listrd = false;  // the file has been read
};
inline Isotop ISOTOP;

struct Chistp {
  Array<FString<5>, 1, 33> chdecy{};  // names of the decay modes
};
inline Chistp CHISTP;

}  // namespace zqora
