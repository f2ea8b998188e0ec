// Written by tools/neutlib/thermal_data.py from the neutron tables of the
// periodictable package (1.6.0): do not edit.
#pragma once

namespace neutlib {

struct Residual {
  int a, z;
  double share;  // of the captures
};

struct ThermalData {
  const char* name;
  int z, id2;
  int kind;           // 0 ordinary, 1 hydrogen bound in water, 2 free hydrogen
  double mass;        // atomic mass, u
  double scatter;     // bound scattering cross section, b
  double capture;     // (n,gamma) at 2200 m/s, b
  double np, na;      // (n,p) and (n,alpha) at 2200 m/s, b
  double qcap;        // (n,gamma) Q value, MeV (capture-weighted)
  double qnp, qna;    // Q values of (n,p) and (n,alpha), MeV
  int nres;           // residual nuclei of capture listed
  Residual res[8];
};

constexpr double kNeutronMass = 1.00866491597;  // u
constexpr double kLi7Level = 0.4776;  // MeV
constexpr double kLi7Branch = 0.94;

constexpr ThermalData kMedia[] = {
    {"HYDROGEN", 1, 1, 1, 1.00794, 82.02, 0.3326, 0, 0, 2.224567, 0.000000, 0.000000, 0, {}},
    {"HYDROGEN", 1, -5, 2, 1.00794, 82.02, 0.3326, 0, 0, 2.224567, 0.000000, 0.000000, 0, {}},
    {"CARBON", 6, -2, 0, 12.0107, 5.551, 0.0035, 0, 0, 4.959809, 0.000000, 0.000000, 0, {}},
    {"NITROGEN", 7, -2, 0, 14.0067, 11.51, 0.075, 1.83, 0, 10.833297, 0.625872, 0.000000, 0, {}},
    {"OXYGEN", 8, -2, 0, 15.9994, 4.232, 0.00019, 0, 0, 5.986585, 0.000000, 0.000000, 3, {{17, 8, 5.256870e-01}, {18, 8, 4.725845e-01}, {19, 8, 1.728454e-03}}},
    {"BORON-10", 5, 10, 0, 10.012937, 3.1, 0, 0, 3835, 11.454039, 0.000000, 2.789514, 0, {}},
    {"SODIUM", 11, -2, 0, 22.98977, 3.28, 0.53, 0, 0, 6.959431, 0.000000, 0.000000, 0, {}},
    {"MAGNESIU", 12, -2, 0, 24.305, 3.71, 0.063, 0, 0, 8.411255, 0.000000, 0.000000, 0, {}},
    {"ALUMINUM", 13, -2, 0, 26.981538, 1.503, 0.231, 0, 0, 7.725045, 0.000000, 0.000000, 0, {}},
    {"SILICON", 14, -2, 0, 28.0855, 2.167, 0.171, 0, 0, 8.496150, 0.000000, 0.000000, 0, {}},
    {"POTASSIU", 19, -2, 0, 39.0983, 1.96, 2.1, 0, 0, 7.791424, 0.000000, 0.000000, 0, {}},
    {"CALCIUM", 20, -2, 0, 40.078, 2.83, 0.43, 0, 0, 8.356510, 0.000000, 0.000000, 0, {}},
    {"IRON", 26, -2, 0, 55.845, 11.62, 2.56, 0, 0, 7.778380, 0.000000, 0.000000, 4, {{55, 26, 5.128989e-02}, {57, 26, 9.268074e-01}, {58, 26, 2.049497e-02}, {59, 26, 1.407744e-03}}},
    {"CADMIUM", 48, -2, 0, 112.411, 6.5, 2520, 0, 0, 9.041329, 0.000000, 0.000000, 0, {}},
    {"LEAD", 82, -2, 0, 207.2, 11.118, 0.171, 0, 0, 7.302496, 0.000000, 0.000000, 0, {}},
};

}  // namespace neutlib
