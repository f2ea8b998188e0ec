// The decay of a transport particle through the generator decay table,
// shared by the hadronic tau decays and the charmed-hadron decays.
#pragma once

namespace zqora {

struct TableDecay {
  const char* routine;   // name under which a full GENSTK stops the run
  int istab;             // stability mode of the generator decays
  const char* troubles;  // message on a polarisation off unit length; null: polarisation not used
};

// Decays particle ij (transport code) of kinetic energy ekin, direction
// (txx, tyy, tzz) and weight we at rest in the final-state list, takes the
// products to GENSTK after entry np0, biases a neutrino's direction where
// DCDRBS asks for it, and boosts the products into the laboratory. With
// t.troubles set and |txxpol| <= 1 the decay is generated in the frame of
// the polarisation, which is normalised in place.
void table_decay(const TableDecay& t, int ij, double ekin, double txx, double tyy, double tzz, double& txxpol,
                 double& tyypol, double& tzzpol, double we);

}  // namespace zqora
