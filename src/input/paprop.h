// Start-up derivation of the transport particle table from the generator
// particle table, and the name look-ups that the card parser resolves
// particle and material names with.
#pragma once

#include <optional>
#include <string_view>

namespace zqora {

// Discard energies of every generator code (PART amdisc): the mass less the
// baryon number times the proton mass, with the ion, lepton and neutron
// exceptions.
void compute_discard_energies();

// PAPROP mass, discard energy, charge, baryon number, mean life, family,
// spin and parity of every transport code from its generator particle, then
// the decay option idcflg of PART set to 1 for every transport code. Run after
// compute_discard_energies().
void derive_paprop();

// Name look-ups. The first 8 characters of the text (a shorter text padded
// with blanks) are compared with the 8-character names, case sensitive; the
// first equal entry in table order wins.

// Transport particle code -6..64 of a name of CHPPRP prname.
std::optional<int> particle_code_of_name(std::string_view name);
// As particle_code_of_name, then the generalised particles: 200 + position
// (201..260) of a name of CHPPRP gnname.
std::optional<int> scoring_particle_code_of_name(std::string_view name);
// Material number 1..nmat of a name of CHZQXM matnam.
std::optional<int> material_number_of_name(std::string_view name);

}  // namespace zqora
