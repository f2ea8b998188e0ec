// State of the cosmic-ray source kept between its calls, shared by its
// set-up, its spectra and its sampling (one source per run).
#pragma once

#include "records/array.h"

namespace zqora {

struct CosmicSource {
  bool lfirst = true;   // first call still to come
  bool lgeofl = false;  // flat emission geometry
  bool lsingl = false;  // single-energy run
  bool leshdw = false;  // the planet shadows half of the sky
  bool lfllio = false;  // heavy primaries as real ions; nucleons may become alphas in mode 2
  int selector = 1;     // all-nucleon spectrum: 1 average, 2 maximum, 3 minimum
  double eprmin = 0.0, eprmax = 0.0;  // energy limits (GeV, per nucleon in modes 2 and above)
  double gammas = 0.0, eknsam = 0.0;  // index and transition energy of the sampling spectrum
  double asint1 = 0.0, asint2 = 0.0, asnorm = 0.0, bsnorm = 0.0, aprsmn = 0.0, aleskn = 0.0, almxmn = 0.0;
  double xprmin = 0.0, xprmax = 0.0;  // x of eprmax and of eprmin
  double rademi = 0.0;                // emission radius (cm) or height of the flat geometry
  double pcover = 0.0;                // vertical cut-off rigidity (GV), negative: from the dipole
  double fluxpr = 0.0;                // crossings per cm2 per primary
  double fluxst = 0.0;                // total incident flux (per cm2 per s)
  double csthmx = 1.0, csthmn = -1.0;  // cosine limits of the sampling window
  int izmin = 0, izmax = 0;           // element range of the ion modes
  int ktprnt = 100;                   // interval of the running averages
  // Running sums.
  int iblckh = 0, ivacuu = 0;
  double waver = 0.0, eavers = 0.0, eavert = 0.0, pcoave = 0.0, avzion = 0.0;
  // Per-element sums of the ion modes.
  double fpnskt = 0.0, wzpnst = 0.0;
  Array<double, 1, 28> wzpnsk{};
};
CosmicSource& cosmic_source();

// Spectra (loaded at the source's first call).
void load_all_nucleon_spectrum(int selector);
void load_ion_spectra(bool element_bias);
double fstani(double x);
double fstanv(double ek);
double rstanv(double ek);
double fpinsi(double x);
double fpinsk(double e);
double spprot(double e);

}  // namespace zqora
