// Built-in tables of the hadron cross sections that are completed by the
// generator tools/xstables/gen_xstables.py (xstables_data.cpp).
#pragma once

namespace zqora::xstables {

// Nucleon-proton elastic cross sections (mb) on the 108 kinetic energies of
// sinnel: 0 to 2 GeV in steps of 0.02, then 2.2, 2.5, 3, 3.5, 4, 5, 10 GeV.
extern const double selapp[108];
extern const double selanp[108];

// Hadron-nucleus inelastic cross sections of nizl (mb), [momentum point]
// [reference nucleus], on the 20 momenta and 10 mass numbers of nizl.
extern const double sig[20][10];    // nucleons
extern const double segp[20][10];   // positive and neutral pions
extern const double seg[20][10];    // negative pions
extern const double sigkm[20][10];  // negative kaons, neutral antikaons
extern const double sigkp[20][10];  // positive and neutral kaons
extern const double sigap[20][10];  // antinucleons

}  // namespace zqora::xstables
