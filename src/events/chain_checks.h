// The steps the chain hadronisations (clsrlt, cllwmc) share once a chain is
// in FINPAR in its rest frame with its axis along z: the tilt of the axis,
// the copy to AUXPAR and CMSRES, the decays, the scan for hadrons the
// transport cannot carry, the sums and the checks; and the checks that the
// single-chain event repeats on its own sums.
#pragma once

#include <initializer_list>
#include <string_view>

#include "runtime/fortfmt.h"

namespace zqora {

// One list-directed line on the main output (unit 11) and the error log (15).
void write_main_and_log(std::initializer_list<FItem> items);

// Strangeness of the valence quarks of transport index ip (0 outside 1..64).
int valence_strangeness(int ip);

// The turn of the chain axis: polar angle (sinth0, costh0), azimuth
// (sinph0, cosph0) and the new axis's transverse components uold, vold.
struct ChainTilt {
  double sinth0 = 0, costh0 = 1, sinph0 = 0, cosph0 = 1, uold = 0, vold = 0;
  bool isotropic = false;
};

// The tilt of a chain of mass amchai by an intrinsic transverse momentum
// drawn from the fragmentation parameters (the baryon factor for a chain
// with a diquark end); the identity without lptint.
ChainTilt chain_tilt(double amchai, bool diquark_chain, bool lptint);

// The bookkeeping of routine ("Clsrlt" or "Cllwmc", as its messages spell
// it) for ihad hadrons in FINPAR of the chain of end flavours ends[0..3]
// and mass amchai: tilt, AUXPAR, CMSRES, decays, scan, sums, checks. nhad
// and ichtau are its results; a failed check sets CMBLNC lresmp.
void chain_bookkeeping(std::string_view routine, int ihad, const int (&ends)[4], double amchai, bool diquark_chain,
                       bool lptint, int& nhad, int& ichtau);

// The first failing of the charge, baryon-number and (when lissu)
// strangeness comparisons, written on units 11 and 15 as
// " <routine>: ... conservation failure: " with the six values; true when
// one failed.
bool quantum_numbers_fail(std::string_view routine, int iccu, int ichtot, int ibbu, int ibtot, int issu, int istot,
                          bool lissu);

// The energy-momentum rule on the relative deviations of energy, x, y and z
// momentum, in this order: the first above 1e-12 decides, and fails the
// event when it is also above 1e-8.
bool energy_momentum_fails(const double (&dev)[4]);

// Momentum factor that puts a hadron of energy e and mass m on its mass
// shell with its energy kept; 1 for a momentum below 1e-15 GeV/c.
double mass_shell_factor(double e, double m, double p2);

// The line " *** Something not conserved in <routine> the event will be
// resampled ***" on units 11 and 15.
void resample_line(std::string_view routine);

}  // namespace zqora
