// The inelastic hadron-nucleon event inside the nucleus: the final state of
// one collision of the cascade particle on the nucleons of the CHNGLB hit
// list, from the resonance model or the chain models, in the frame of the
// nucleus, appended to NUCPAR. Energies in GeV, momenta in GeV/c.
#pragma once

namespace zqora {

// Restarts of one event on generator resample requests before the event is
// given up (the caller then refuses the collision as Pauli-blocked).
constexpr int kHncnevRestarts = 1000;

// kprjh1..ktrgh2 are not read (the whole hit list is used). lchexc, lstexc,
// lannih false: the resonance model leaves out charge exchange, strangeness
// exchange, annihilation; lannly: annihilation only. nhadrn: entries of
// NUCPAR on entry and on return. Returns false when the event was given up
// after kHncnevRestarts restarts, or at once when the resonance model had no
// open channel but the elastic one it must leave out (NUCPAR then holds
// nhadrn entries as on entry).
bool hncnev(int& kprjh1, int& kprjh2, int& ktrgh1, int& ktrgh2, bool& lchexc, bool& lstexc, bool& lannih,
            bool& lannly, int& nhadrn);
// Test-only: the count of given-up events whose message was written.
void reset_hncnev_for_tests();

}  // namespace zqora
