// SGTBCM: the stepping cross-section tables of the hadron, muon and ion
// transport (built at START in the work area), the position on their common
// energy grid shared by the look-ups, the neutral-kaon state of the particle
// in transport and the delta-ray part held in the total tables.
#pragma once

#include "records/array.h"

namespace zqora {

constexpr int MXSGTT = 36;  // total-table columns
constexpr int MXSGTE = 35;  // elastic columns
constexpr int MXSGTI = 39;  // inelastic columns
constexpr int MXSGTB = 14;  // bremsstrahlung / pair / delta-ray columns

// The fixed column maps: per particle code its total, elastic, inelastic
// and bremsstrahlung/pair/delta-ray column (0: none). The light ions and the
// generic heavy ion hold the last five columns of every table; particles of
// equal mass and opposite charge share a bremsstrahlung/pair column, both
// muons and both taus an elastic column; the photon's elastic column holds
// muon-pair production, its inelastic column the photonuclear cross section.
struct SgtColumns {
  int ij, total, elastic, inelastic, radiative;
};
inline constexpr SgtColumns kSgtColumnMap[] = {
    {-6, 35, 34, 38, 13}, {-5, 34, 33, 37, 12}, {-4, 33, 32, 36, 11}, {-3, 32, 31, 35, 10},
    {-2, 36, 35, 39, 14}, {1, 1, 1, 1, 1},      {2, 2, 2, 2, 1},      {3, 0, 0, 30, 0},
    {4, 0, 0, 32, 0},     {7, 0, 30, 31, 0},    {8, 3, 3, 3, 0},      {9, 4, 4, 4, 0},
    {10, 5, 5, 5, 3},     {11, 6, 5, 6, 3},     {12, 7, 6, 7, 0},     {13, 8, 7, 8, 2},
    {14, 9, 8, 9, 2},     {15, 10, 9, 10, 4},   {16, 11, 10, 11, 4},  {17, 12, 11, 12, 0},
    {18, 13, 12, 13, 0},  {19, 14, 13, 14, 0},  {20, 15, 14, 15, 5},  {21, 16, 15, 16, 6},
    {22, 17, 16, 17, 0},  {23, 18, 17, 18, 0},  {24, 19, 18, 19, 0},  {25, 20, 19, 20, 0},
    {31, 21, 20, 21, 6},  {32, 22, 21, 22, 0},  {33, 23, 22, 23, 5},  {34, 24, 23, 24, 0},
    {35, 25, 24, 25, 0},  {36, 26, 25, 26, 7},  {37, 27, 26, 27, 7},  {38, 28, 27, 28, 8},
    {39, 29, 28, 29, 8},  {41, 30, 29, 33, 9},  {42, 31, 29, 34, 9},
};

// One of the maps as its load value.
template <int SgtColumns::*column>
constexpr Array<int, -6, 64> sgt_column_map() {
  Array<int, -6, 64> a{};
  for (const SgtColumns& c : kSgtColumnMap) a[c.ij] = c.*column;
  return a;
}

struct Sgtbcm {
  // Column of each particle code (0: no table of that kind); the set-up
  // clears the ion columns that are not transported.
  Array<int, -6, 64> ijsigt = sgt_column_map<&SgtColumns::total>();
  Array<int, -6, 64> ijsige = sgt_column_map<&SgtColumns::elastic>();
  Array<int, -6, 64> ijsigi = sgt_column_map<&SgtColumns::inelastic>();
  Array<int, -6, 64> ijsigb = sgt_column_map<&SgtColumns::radiative>();
  // First word - 1 of each table in the single-precision view: node j is
  // siggtt(pointer + j + 1).
  Array2<int, 1, MXSGTT, 1, 710> ktsigt{};
  Array2<int, 1, MXSGTE, 1, 710> kesigt{};
  Array2<int, 1, MXSGTI, 1, 710> kisigt{};
  Array2<int, 1, MXSGTB, 1, 710> kbsigt{};
  Array2<int, 1, MXSGTB, 1, 710> kpsigt{};
  int npsig3 = 0;  // intervals of the top section of the grid
  // Grid position of the last look-up.
  int npsgmn = 0, npsgmx = 0;   // first node of the section and of the next
  double elke0 = 0, elke1 = 0;  // ln of the section's first node energy, ln of its ratio
  double essgtb = 0;            // continuous position within the section
  double desgtb = 0;            // interpolation fraction towards node iesgtb + 1
  int iesgtb = 0;               // lower node of the interval
  // Neutral-kaon state of the particle being transported.
  double ageka0 = 0.0;  // age at which the state was last set (s)
  double akaon0 = 0.0;  // K0 amplitude of the state
  double ak0bar = 0.0;  // anti-K0 amplitude of the state
  bool lkaon0 = false;  // a K0 or anti-K0 followed as a state
  bool lkaosl = false;  // a K-long or K-short
  bool lkshrt = false;  // the state is followed with the short mean life
  bool lk0bar = false;  // K-long/K-short: anti-K0 strangeness drawn for an interaction
  bool lexdcy = true;   // decays are not contained in the total tables
  // Delta-ray part of the total tables per material and delta-ray column:
  // node indices counted from 1 and the values at kdltie-1 .. kdltie+2,
  // kdltix-1, kdltix, and the largest delta-ray cross section.
  Array2<int, 1, 710, 1, MXSGTB> kdltie{}, kdltix{};
  Array2<float, 1, 710, 1, MXSGTB> sgdlje{}, sgdlie{}, sgdlke{}, sgdlme{}, sgdljx{}, sgdlix{};
  Array2<double, 1, 710, 1, MXSGTB> sgdlmx{};
  // Grid and tabulation constants of the set-up.
  double eksig4 = 0.0;  // energy (GeV, per nucleon for ions) of the highest node
  double ekiold = 0.0;  // last kinetic energy handled by the total look-up
  // Per material and delta-ray column: the energy at which explicit delta
  // rays start (1e30: none) and where their cross section is largest
  // (-1e30: not computed yet).
  Array2<double, 1, 710, 1, MXSGTB> eksdth{}, eksdmx{};
  Array2<int, 1, MXSGTB, 1, 710> kpsigd{};  // reserved
};
inline Sgtbcm SGTBCM;

}  // namespace zqora
