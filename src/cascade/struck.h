// The struck nucleons of the current collision in the current nucleus:
// their Fermi momentum vectors.
#pragma once

namespace zqora {

// The Fermi momentum vector of target nucleon |jjnuc| of the current
// collision, from the magnitude pfnclv gave it: isotropic for the first
// nucleon of the event, later ones balanced against (the spread option
// INCPOT lunrnf) or drawn away from the momentum already removed.
void pfcscr(int jjnuc);

}  // namespace zqora
