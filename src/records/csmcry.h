// CSMCRY: set-up and state of the cosmic-ray source; ATNUCM: field-model
// and atmosphere options; ATNUCH: stem of the atmosphere description file.
#pragma once

#include "records/array.h"
#include "records/fstring.h"

namespace zqora {

constexpr int MXATSH = 201;   // shell surfaces kept
constexpr int MXAFLX = 79;    // points of the all-nucleon spectrum
constexpr int MXPINS = 100;   // energy points of a per-element table
constexpr int MXZPIN = 28;    // elements of the per-element tables

struct Csmcry {
  // Scoring window (degrees until the source's first call, then radians).
  double almgmg = 0.0;  // geomagnetic latitude of its centre
  double phmgmg = 0.0;  // geomagnetic longitude of its centre
  double doscrn = 0.0;  // its solid angle (sr)
  double alpscr = 0.0;  // half-width in latitude
  double dphscr = 0.0;  // full width in longitude
  // Sampling window.
  double besmpl = 0.0;                   // half-width in latitude (printed only)
  double dosmpl = 0.0;                   // solid angle (sr)
  double tmnsmp = 0.0, tmxsmp = 0.0;     // polar-angle limits from the geomagnetic north pole
  double pmnsmp = 0.0, pmxsmp = 0.0;     // azimuth limits
  double pearth = 0.0;                   // Stormer rigidity constant at the surface (GV)
  double rplant = 6.37814e8;             // planet radius (cm)
  double rplnts = 0.0;                   // reference planet radius (cm)
  double ratmsp = 0.0;                   // radius of the outermost shell (cm), or 1e30
  double rmnctf = 0.0, rmxctf = 0.0;     // reserved
  double crbnnr = 1.0;                   // normalisation of track-length and dose binnings
  Array<double, 1, MXATSH> srscrn{};     // surface of each shell boundary (cm2), 1 the outermost
  double gammae = 0.0;                   // spectral index of the true spectrum
  double spnorm = 0.0;                   // spectrum normalisation
  double csthpr = 0.0;
  Array<double, 1, MXAFLX> aflux{}, xflux{}, fflux{}, rflux{};  // all-nucleon spectrum table
  Array2<double, 1, MXPINS, 1, MXZPIN> flpins{};               // per-element flux tables
  Array<double, 1, MXZPIN> fpinst{};                           // integrated flux per element
  // The last primary placed on the stack.
  double xcrcrr = 0.0, ycrcrr = 0.0, zcrcrr = 0.0;
  double txcrcr = 0.0, tycrcr = 0.0, tzcrcr = 0.0;
  double pcrcrr = 0.0;
  double thenpd = 11.8, phinpd = 291.0;                 // geomagnetic north pole (degrees), not read
  double rdipld = 4.33e7, thedpl = 74.7, phidpl = 151.1;  // eccentric dipole, not read
  int iacrcr = 0, izcrcr = 0;
  int izpins = 0;  // element being sampled or integrated
  int nepins = 0;  // energy points of the per-element tables
  int iflxfl = 0;  // source mode
  bool lgmgco = false;  // geomagnetic cut-off applied
  bool lmbckt = false, lcfcrc = false;  // reserved
  bool lgcrin = false;  // the set-up has run
  bool lgmfld = false;  // the user field routine returns the geomagnetic field
  bool lgcrnr = true;   // estimators rescaled to unit incident flux
};
inline Csmcry CSMCRY;

struct Atnucm {
  double bequat = 0.0;                             // equatorial surface field of the dipole (T)
  double eardip = 0.0;                             // dipole moment, field times radius cubed (T cm3)
  double udipol = 0.0, vdipol = 0.0, wdipol = 0.0;  // unit vector of the dipole axis
  double blattd = 0.0;                             // latitude (rad) of the vertical axis of option 3
  double xdipol = 0.0, ydipol = 0.0, zdipol = 0.0;  // reserved
  Array<double, 1, 5> alatdt{}, alondt{};          // reserved
  int nnudtc = 0, inudtc = 0;                      // reserved
  int imgflg = 0;  // field option: 0 centred dipole, 1 reference field, 2 none, 3 vertical-axis dipole
  int iflg3d = 0;
  int iflosc = 0;
  int iflams = 0;
  int natmsh = 0;  // atmosphere shells: 51, 101, 201, or 10000 for unit surfaces
  Array<bool, 1, 5> lcfloc{};  // reserved
};
inline Atnucm ATNUCM;

struct Atnuch {
  FString<7> fldate;  // stem of the description and spectrum files
};
inline Atnuch ATNUCH;

}  // namespace zqora
