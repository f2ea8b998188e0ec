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

struct Sgtbcm {
  // Column of each particle code (0: no table of that kind).
  Array<int, -6, 64> ijsigt{}, ijsige{}, ijsigi{}, ijsigb{};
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
  bool lexdcy = false;  // decays are not contained in the total tables
  // Delta-ray part of the total tables per material and delta-ray column:
  // node indices counted from 1 and the values at kdltie-1 .. kdltie+2,
  // kdltix-1, kdltix, and the largest delta-ray cross section.
  Array2<int, 1, 710, 1, MXSGTB> kdltie{}, kdltix{};
  Array2<float, 1, 710, 1, MXSGTB> sgdlje{}, sgdlie{}, sgdlke{}, sgdlme{}, sgdljx{}, sgdlix{};
  Array2<double, 1, 710, 1, MXSGTB> sgdlmx{};
};
inline Sgtbcm SGTBCM;

}  // namespace zqora
