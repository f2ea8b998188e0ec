// The struck nucleons of the current collision in the current nucleus: the
// shell-level scheme of the table set CURRPT iptcur (their level, momentum
// magnitude and hole) and their Fermi momentum vectors.
#pragma once

namespace zqora {

// Build the shell-level scheme of the nucleus (na, nz) that rtwstp has just
// made current in table set iptcur from its stored level tables.
void nclvst(int na, int nz);
// Start the level bookkeeping of a new event for table set iptcur.
void nclvin();
// Choose the level and momentum of a target nucleon of kind inc (1 proton,
// 2 neutron) at the position of entry nprnuc + 1 of the collision list
// (entry 1 and a fresh list with linnew): books it as the next listed
// nucleon and returns the magnitude of its momentum (GeV/c). A result below
// -100 (-1e30 or -200) means no partner is in reach; nothing is booked then.
double pfnclv(int inc, bool linnew);
// Book the holes of every nucleon listed for the current collision, once
// the collision is accepted. The argument and the value have no meaning.
double fxnclv(double dummy = 0.0);

// The Fermi momentum vector of target nucleon |jjnuc| of the current
// collision, from the magnitude pfnclv gave it: isotropic for the first
// nucleon of the event, later ones balanced against (the spread option
// INCPOT lunrnf) or drawn away from the momentum already removed.
void pfcscr(int jjnuc);

}  // namespace zqora
