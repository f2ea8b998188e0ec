// Pieces of the product placement around an in-nucleus inelastic
// collision that every product-creating routine shares: the decoding of
// the potential options, the mass of a light residual nucleus, the family
// of a product and the pairing of neutral kaons of undefined strangeness.
// Energies in GeV.
#pragma once

namespace zqora {

// The energy-dependent nucleon potential options of INCPOT iinvin: the
// millions part v; nitedv = v div 1000, kitedv = v mod 100. kitedv other
// than 0 or 99 aborts the run as routine `routine` with "LITEDV NOT
// IMPLEMENTED".
struct PotentialMode {
  int nitedv = 0;
  int kitedv = 0;
};
PotentialMode decode_potential_mode(int iinvin, const char* routine);

// Mass (GeV) of the residual nucleus (ia, iz) of a light target: above
// iaaft protons, the excess as positive pions at 1 MeV more each; below
// zero charge, the deficit as negative pions; else the nuclear mass.
double light_residual_mass(int ia, int iz);

// Product families as the placement counts and treats them.
enum class ProductFamily { Lepton, Nucleon, Antinucleon, Pion, Kaon, Antikaon, Hyperon, Antihyperon, Charmed };
// The family of generator code kp (K0L and K0S must have been turned into
// K0 or anti-K0 before); a family value above 22 aborts the run as routine
// `routine` with "UNKNOWN JPTYPE".
ProductFamily product_family(int kp, const char* routine);

// K0L/K0S products turned into K0 (24) or anti-K0 (25): the odd ones of a
// collision draw r and take K0 when r < 0.5, the even ones use 1 - r of the
// previous draw, so that pairs come out as K0 + anti-K0.
struct NeutralKaonPairing {
  int seen = 0;
  double r = 0;
  int next();
};

}  // namespace zqora
