// Variance reduction: the biasing cards, the per-region biasing tables and
// their printout.
//
// blnini reads the biasing cards into temporary per-slot tables at the top
// of the work area, blnset (run/setup_services.h) turns them at START into
// permanent per-region tables, and blnpro prints them, handing every
// region's values to the user hook ubsset on the way. lmbsin reads the
// LAM-BIAS card (decay-length, interaction-length and decay-direction
// biasing per particle and material).
#pragma once

#include <string_view>

#include "records/array.h"

namespace zqora {

// Card codes of blnini: the nearest integer to WHAT(1) for BIASING (0..3 or
// negative), then one code per card.
constexpr int kBlniniFirstCall = -999999999;  // before the first card after TITLE, DEFAULTS, COMMENT, GLOBAL
constexpr int kLowBias = 4;
constexpr int kLowDown = 5;
constexpr int kWwFacto = 6;
constexpr int kExpTrans = 7;
constexpr int kWwThres = 8;
constexpr int kWwProfi = 9;

// One biasing card; some WHATs receive their defaults in place.
void blnini(int iarg, Array<double, 1, 6>& what, std::string_view sdum);
// The per-region biasing tables, printed after the user hook (first printout).
void blnpro();
// One LAM-BIAS card; WHAT(4..6) receive their defaults in place.
void lmbsin(Array<double, 1, 6>& what, std::string_view sdum);

// Test support: forget the temporary tables and the creation list.
void reset_biasing_for_tests();

}  // namespace zqora
