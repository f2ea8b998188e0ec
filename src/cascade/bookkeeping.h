// Bookkeeping the event generators call after an interaction: the
// particle-table entry a temporary nucleus may have used, and the counts of
// emitted nucleons and light fragments.
#pragma once

namespace zqora {

// rstppr(idpart), declared with the dispatcher's services in
// events/events.h, clears particle-table entry 0 (generator code 0 and its
// transport code), which an interaction may have filled with a temporary
// nucleus; idpart must be 0.

// Counts the protons, neutrons and other new secondaries on GENSTK and the
// deuterons, tritons, helium-3 and alphas on FHEAVY into RESNUC, and clears
// the pre-equilibrium and evaporation counters.
void spochi();

}  // namespace zqora
