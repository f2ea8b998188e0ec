// The potential tables of the particles other than nucleons and pions in
// the current nucleus, their point functions, and the dispatch setvpi that
// builds the tables of any particle. Energies in GeV, lengths in fm,
// densities in fm^-3. The builders take the argument list of nucvpi and
// piovpi (cascade/medium.h, cascade/setup.h): the bin counts and table
// slices of the current table set, and the in-medium cross sections.
#pragma once

#include "cascade/potframe.h"
#include "records/array.h"

namespace zqora {

// The tables of the particle of generator index kproj and family jptype
// (the particle table's iptype) in the current table set; NUCGE3 kprin,
// NUCGE2 ekecon and radpro describe it. vbarmx is raised to the new
// barrier maximum; lblwbr (nucleons) and lbrblw (pions, antikaons) are
// set when an entering particle (lbimsl) is below the barrier.
void setvpi(int kproj, double& vbarmx, const Array<double, 1, 2>& sgrhfl, bool& lblwbr, bool& lbrblw, int jptype,
            bool lbimsl);

// Antinucleon kpanc (2 antiproton, 9 antineutron) at a point of the local
// proton and neutron densities and unit-charge Coulomb potential vcolcl.
double vpoanc(int kpanc, double ekefre, double rhploc, double rhnloc, double vcolcl, double rlploc, double rlsloc);

// Baryon and meson resonance kres: the point functions at a point of the
// local Fermi kinetic energy ekfloc of the nucleons of the resonance's
// charge class, unit-charge Coulomb potential and reduction value rtmloc.
double vpobrs(int kres, double ekefre, double ekfloc, double vcoulc, double rtmloc);
double vpomrs(int kres, double ekefre, double ekfloc, double vcolcl, double rtmloc);

// Kaons (transport code), antikaons, hyperons and antihyperons (generator
// index): the Coulomb energy alone.
double vpokao(int kp, double ekefre, double rhploc, double rhnloc, double vcolcl, double rlploc, double rlsloc);
double vpokba(int kp, double ekefre, double rhploc, double rhnloc, double vcolcl, double rlploc, double rlsloc);
double vpohyp(int kp, double ekefre, double rhploc, double rhnloc, double vcolcl, double rlploc, double rlsloc);
double vpoahy(int kp, double ekefre, double rhploc, double rhnloc, double vcolcl, double rlploc, double rlsloc);

// The table builders of the particle NUCGE3 kprin (kres for the resonances).
void ancvpi(const BuilderTables& t, const Array<double, 1, 2>& sgrhfl);
void brsvpi(int kres, const BuilderTables& t, const Array<double, 1, 2>& sgrhfl);
void mrsvpi(int kres, const BuilderTables& t, const Array<double, 1, 2>& sgrhfl);
void kaovpi(const BuilderTables& t, const Array<double, 1, 2>& sgrhfl);
void kbavpi(const BuilderTables& t, const Array<double, 1, 2>& sgrhfl);
void hypvpi(const BuilderTables& t, const Array<double, 1, 2>& sgrhfl);
void ahyvpi(const BuilderTables& t, const Array<double, 1, 2>& sgrhfl);

// The run of the frame that the builders above share: potential(i) gives
// bin i of the density and potential regions (the same formula in both),
// the local kinetic energy takes bnddff in addition, the edge potential is
// 0, the barrier is taken over every potential bin without folding, the
// Coulomb region holds charge times the Coulomb table, and the densities
// are renormalised whatever the nucleus.
template <class Potential>
void run_plain_frame(TableFrame& f, Potential potential, double charge);

}  // namespace zqora

#include "cascade/potentials_frame.h"
