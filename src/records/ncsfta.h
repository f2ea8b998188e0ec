// NCSFTA: index of the intranuclear tables of the nuclei kept in the work
// area. Each tabulated isotope has one block (header, scalar parameters,
// radial and level tables); kasftb holds the block base of every isotope
// slot, and the members indexed by the table set (1 projectile nucleus, 2
// target nucleus) hold the bin counts and the GMSTOR starts of the tables
// of the nucleus made current in that set.
#pragma once

#include "records/array.h"

namespace zqora {

constexpr int MXSFTB = 2480;  // isotope slots: 350 listed isotopes, then further ones
constexpr int MXSFBN = 49;    // most radial bins of a table set

using BySet = Array<int, 1, 2>;

struct Ncsfta {
  Array<int, 1, MXSFTB> kasftb{};  // block base of slot s (header word i is nstor(k0 + i)); negative: no tables
  BySet icriso{};                  // slot of the nucleus loaded into each table set
  int nextis = 0;                  // slots above 350 in use
  BySet mrsfbn{};                  // bins of the density-derived tables
  BySet mvsfbn{};                  // bins of the nuclear potential (and of every density sub-table)
  BySet mcsfbn{};                  // bins of the Coulomb table (the radius table has mcsfbn + 1 edges)
  BySet isfaut{};                  // scalar block: gmstor(isfaut + w), w = 1..61
  BySet isfrat{};                  // radius edges: gmstor(isfrat + k), k = 0..mcsfbn
  BySet isfrpt{}, isfrnt{};        // proton and neutron density sub-tables
  BySet nsfrht{};                  // density sub-tables per kind (2, 3, 5 or 6)
  BySet isfrit{};                  // nucleons inside the outer radius of each bin
  BySet isfvpt{};                  // nuclear potential, proton block then neutron block
  BySet isfcot{};                  // Coulomb potential
  BySet isfpft{};                  // Fermi momenta, proton block then neutron block
  BySet isflvt{}, isfrlt{}, isfret{}, isfeet{};  // level energy, radius, occupancy weight, excitation
  BySet isflpt{};                  // the two radial tables rhlptb, rhsltb
  BySet isfvet{};                  // ratio of the second to the first potential slot, per kind
  BySet isfrpp{}, isfrnp{};        // density sub-tables read by rhoppr, rhopne
  BySet isfrpc{}, isfrnc{};        // density sub-tables of the intranuclear transport
  int isfpon = 0;                  // six zero doubles: every table of a single-nucleon set
};
inline Ncsfta NCSFTA;

}  // namespace zqora
