// DIFSCT: the single-diffraction values of the current collision and the
// diffraction parameters of the chain models (their defaults are installed
// by the chain-model set-up); DFXSTB: the kinematics of the current
// diffractive configuration. Arrays X(2,2) are indexed (mass class, side),
// side 1 the projectile excited, 2 the target excited.
#pragma once

#include "records/array.h"

namespace zqora {

namespace difsct_data {

// Resonance of mass class 1 and 2 and the class weights per transport
// index; a particle not listed diffracts into class 1 only, without a
// named resonance.
struct LowMassClass {
  int ij, k1;
  double w1;
  int k2;
  double w2;
};
inline constexpr LowMassClass kClasses[] = {
    {1, 208, 0.75, 219, 0.25}, {2, 184, 0.75, 221, 0.25}, {8, 209, 0.75, 220, 0.25}, {9, 185, 0.75, 222, 0.25},
    {13, 186, 0.5, 216, 0.5},  {14, 188, 0.5, 218, 0.5},  {23, 187, 0.5, 217, 0.5},  {26, 187, 0.5, 217, 0.5},
    {15, 190, 1.0, 0, 0.0},    {16, 191, 1.0, 0, 0.0},    {24, 192, 1.0, 0, 0.0},    {25, 193, 1.0, 0, 0.0},
    {17, 194, 1.0, 0, 0.0},    {18, 195, 1.0, 0, 0.0},    {20, 198, 1.0, 0, 0.0},    {21, 196, 1.0, 0, 0.0},
    {22, 197, 1.0, 0, 0.0},    {31, 199, 1.0, 0, 0.0},    {32, 200, 1.0, 0, 0.0},    {33, 201, 1.0, 0, 0.0},
    {34, 202, 1.0, 0, 0.0},    {35, 204, 1.0, 0, 0.0},    {36, 203, 1.0, 0, 0.0},    {37, 205, 1.0, 0, 0.0},
    {38, 206, 1.0, 0, 0.0},    {39, 207, 1.0, 0, 0.0},
};

inline Array2<double, 1, 2, 1, 64> brlwmd() {
  Array2<double, 1, 2, 1, 64> a{};
  for (int ij = 1; ij <= 64; ++ij) a(1, ij) = 1.0;
  for (const LowMassClass& c : kClasses) a(1, c.ij) = c.w1, a(2, c.ij) = c.w2;
  return a;
}

inline Array2<int, 1, 2, 1, 64> ijlwmd() {
  Array2<int, 1, 2, 1, 64> a{};
  for (const LowMassClass& c : kClasses) a(1, c.ij) = c.k1, a(2, c.ij) = c.k2;
  return a;
}

// Transport index of the charge conjugate (0 where there is none).
inline Array<int, 1, 64> ijchco() {
  Array<int, 1, 64> a{};
  constexpr int pairs[][2] = {{1, 2},   {3, 4},   {5, 6},   {8, 9},   {10, 11}, {13, 14}, {15, 16},
                              {17, 18}, {20, 33}, {21, 31}, {22, 32}, {24, 25}, {27, 28}, {34, 35},
                              {36, 37}, {38, 39}, {41, 42}, {43, 44}, {45, 46}, {47, 48}, {49, 50},
                              {51, 57}, {52, 58}, {53, 59}, {54, 60}, {55, 61}, {56, 62}};
  for (const auto& p : pairs) a[p[0]] = p[1], a[p[1]] = p[0];
  for (int ij : {7, 12, 19, 23, 26, 29, 30}) a[ij] = ij;
  return a;
}

}  // namespace difsct_data

struct Difsct {
  double crvesc = 0;  // curvature of the elastic diffraction peak, GeV^-4; <= 5e-16: no correction
  int iflgdf = 5112, nlwmdf = 2;  // option word, number of mass classes
  bool lmcldf = true;             // no diffraction in one of several collisions inside a nucleus
  bool lmndfs = false, lmndft = false;
  bool lrsdif = true, lscdif = true;  // event flags of the diffractive event
  double b0podf = -1, aprdff = -1, epsdff = 0;  // Pomeron b0, alpha', epsilon (negative: the PMRNCM value)
  double zbdff0 = 2.0, dfcoml = 2.0;
  double acsgdf = 0.9, bcsgdf = 36, ccsgdf = 36;  // energy dependence of the normalisation
  double sdftot = 0;                              // single-diffraction cross section of the collision, mb
  Array<double, 1, 2> sdfprt{};                   // per side
  Array2<int, 1, 2, 1, 64> ijlwmd = difsct_data::ijlwmd();  // resonance of each class per transport index
  // The per-collision values, appended.
  Array<double, 1, 2> sdflwm{};                  // per class
  Array3<double, 1, 2, 1, 2, 1, 2> sdfrsc{};     // resonance-region parts (k, class, side)
  Array2<double, 1, 2, 1, 2> sdfres{}, sdfnrs{};  // resonance region, continuum
  Array2<double, 1, 2, 1, 2> zbdiff{}, zbmxdf{}, zbrhlp{}, adfhlp{}, amdfrs{}, gadfrs{};
  Array2<double, 1, 2, 1, 2> atzmnd{}, atzmxd{}, atzbdf{}, amdfms{}, almxdf{}, aldmdf{};
  Array2<double, 1, 2, 1, 2> exdmdf{}, prdmdf{}, b0sldf{}, bmaxdf{}, sg0hdf{}, sg0rdf{};
  Array2<double, 1, 2, 1, 64> brlwmd = difsct_data::brlwmd();  // class weights per transport index
  double amdifx = 0, amdfxs = 0, bsldif = 0;  // excited mass, its square, slope of the current event
  Array<int, 1, 64> ijchco = difsct_data::ijchco();
  Array2<int, 1, 2, 1, 2> ijdfpt{};  // resonance of (class, side) of the collision
  Array<int, 1, 2> mlwmdf{};         // last class accepted per side
  int idifpt = 0, ilwmdf = 0;        // current side and class
};
inline Difsct DIFSCT;

struct Dfxstb {
  double umsqdf = 0, umodff = 0, pcm0df = 0;  // s, sqrt(s), centre-of-mass momentum
  double ecmha0 = 0, amdfha = 0;              // the hadron that stays intact
  double ecmhx0 = 0, amdfhx = 0;              // the hadron that is excited
};
inline Dfxstb DFXSTB;

}  // namespace zqora
