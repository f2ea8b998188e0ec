// Stand-in shared by the hadronic tau and charmed-hadron decays until their
// generators exist: the dominant channel of the generator decay table.
#pragma once

namespace zqora {

// Decays transport particle ij through the heaviest-weighted channel of the
// generator decay table that yields two or three transport particles
// within its mass (none of them a charged lepton when hadronic_only), by
// phase space, unpolarised, appending the products to GENSTK with weight
// we. At its first call for a routine (`announced` false) writes `note`
// on the main output. Stops the run when the table offers no such channel.
void dominant_channel_decay(const char* routine, const char* note, bool& announced, int ij, double ekin,
                            double txx, double tyy, double tzz, double we, bool hadronic_only);

}  // namespace zqora
