// Built-in hadron-nucleus and nucleus-nucleus tables that are completed by
// the generator tools/xstables/gen_nucleus_tables.py
// (nucleus_tables_data.cpp). Cross sections in mb.
#pragma once

namespace zqora::nuctables {

// sigelh: nucleon elastic on the momenta 0.3 .. 10 GeV/c (points 4..16 of
// its grid) and pion elastic on all 16 momenta 0.13 .. 10 GeV/c, by
// reference nucleus (Be, C, Al, Ti, Fe, Cu, Cd, Pb, U).
extern const double sigelh_sig[9][13];
extern const double sigelh_seg[9][16];

// spitnw: pion reaction and elastic cross sections [pi+, pi-][reference
// nucleus He .. U][kinetic-energy point 0..44].
extern const double pion_reac[2][20][45];
extern const double pion_elas[2][20][45];

// sancat: antinucleon reaction and elastic cross sections [antiproton,
// antineutron][reference nucleus 2H, 3H, He .. U][kinetic-energy point 0..52].
extern const double anuc_reac[2][22][53];
extern const double anuc_elas[2][22][53];

// dpmxs: the shape polynomials (coefficients of x^0 .. x^4, x = log10 of
// sqrt(s) in GeV), and the shape, offset and scale of each pair of groups
// [target group][projectile group], stored for target group >= projectile
// group (the other triangle is 0).
extern const double dpm_px[54][5];
extern const int dpm_mblock[37][37];
extern const double dpm_zeroxs[37][37];
extern const double dpm_slopxs[37][37];

}  // namespace zqora::nuctables
