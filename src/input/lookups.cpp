// Interim tables for the look-ups of the input layer, used until the
// particle and material records of their owners are in place.
#include "input/lookups.h"

#include "records/fstring.h"

namespace zqora {

namespace {

struct Particle {
  const char* name;
  double mass;
};
// Transport codes -6..64: names and masses (GeV).
constexpr Particle particles[71] = {
    {"4-HELIUM", 3.72738},  {"3-HELIUM", 2.80839},  {"TRITON", 2.80892},     {"DEUTERON", 1.87561},
    {"HEAVYION", 0},        {"OPTIPHOT", 0},        {"RAY", 0},              {"PROTON", 0.93827231},
    {"APROTON", 0.93827231}, {"ELECTRON", 0.00051099906}, {"POSITRON", 0.00051099906}, {"NEUTRIE", 0},
    {"ANEUTRIE", 0},        {"PHOTON", 0},          {"NEUTRON", 0.93956563}, {"ANEUTRON", 0.93956563},
    {"MUON+", 0.105658389}, {"MUON-", 0.105658389}, {"KAONLONG", 0.497671},  {"PION+", 0.13956995},
    {"PION-", 0.13956995},  {"KAON+", 0.493646},    {"KAON-", 0.493646},     {"LAMBDA", 1.11563},
    {"ALAMBDA", 1.11563},   {"KAONSHRT", 0.497671}, {"SIGMA-", 1.19743},     {"SIGMA+", 1.18937},
    {"SIGMAZER", 1.19255},  {"PIZERO", 0.134976},   {"KAONZERO", 0.497671},  {"AKAONZER", 0.497671},
    {"RESERVED", 0.134976}, {"NEUTRIM", 0},         {"ANEUTRIM", 0},         {"RESERVED", 0.54745},
    {"RESERVED", 0},        {"ASIGMA-", 1.18937},   {"ASIGMAZE", 1.19255},   {"ASIGMA+", 1.19743},
    {"XSIZERO", 1.3149},    {"AXSIZERO", 1.3149},   {"XSI-", 1.32132},       {"AXSI+", 1.32132},
    {"OMEGA-", 1.67243},    {"AOMEGA+", 1.67243},   {"WWLOWNEU", 0.93956563}, {"TAU+", 1.777},
    {"TAU-", 1.777},        {"NEUTRIT", 0},         {"ANEUTRIT", 0},         {"D+", 1.8693},
    {"D-", 1.8693},         {"D0", 1.8646},         {"D0BAR", 1.8646},       {"DS+", 1.9683},
    {"DS-", 1.9683},        {"LAMBDAC+", 2.2849},   {"XSIC+", 2.4679},       {"XSIC0", 2.471},
    {"XSIPC+", 2.5741},     {"XSIPC0", 2.5788},     {"OMEGAC0", 2.73},       {"ALAMBDC-", 2.2849},
    {"AXSIC-", 2.4679},     {"AXSIC0", 2.471},      {"AXSIPC-", 2.5741},     {"AXSIPC0", 2.5788},
    {"AOMEGAC0", 2.73},     {"RESERVED", 0},        {"RESERVED", 0},
};

constexpr const char* generalised[60] = {
    "ALL-PART", "ALL-CHAR", "ALL-NEUT", "ALL-NEGA", "ALL-POSI", "NUCLEONS", "NUC&PI+-", "ENERGY",
    "PIONS+-",  "BEAMPART", "EM-ENRGY", "MUONS",    "E+&E-",    "AP&AN",    "KAONS",    "STRANGE",
    "KAONS+-",  "HAD-CHAR", "FISSIONS", "HE-FISS",  "LE-FISS",  "NEU-BALA", "HAD-NEUT", "KAONS0",
    "C-MESONS", "C-(A)BAR", "CHARMED",  "DOSE",     "UNB-ENER", "UNB-EMEN", "X-MOMENT", "Y-MOMENT",
    "Z-MOMENT", "ACTIVITY", "ACTOMASS", "SI1MEVNE", "HADGT20M", "NIEL-DEP", "DPA-SCO",  "DOSE-EQ",
    "DOSE-EM",  "NET-CHRG", "DOSEQLET", "RES-NIEL", "BLANK",    "BLANK",    "BLANK",    "BLANK",
    "HEHAD-EQ", "THNEU-EQ", "BLANK",    "BLANK",    "BLANK",    "BLANK",    "BLANK",    "BLANK",
    "BLANK",    "BLANK",    "BLANK",    "BLANK",
};

constexpr const char* materials[25] = {
    "BLCKHOLE", "VACUUM",   "HYDROGEN", "HELIUM",   "BERYLLIU", "CARBON",   "NITROGEN",
    "OXYGEN",   "MAGNESIU", "ALUMINUM", "IRON",     "COPPER",   "SILVER",   "SILICON",
    "GOLD",     "MERCURY",  "LEAD",     "TANTALUM", "SODIUM",   "ARGON",    "CALCIUM",
    "TIN",      "TUNGSTEN", "TITANIUM", "NICKEL",
};

bool name8_equal(std::string_view stored, std::string_view name8) {
  return FString<8>(stored) == FString<8>(name8.substr(0, std::min<std::size_t>(8, name8.size())));
}

}  // namespace

bool lookup_prname(std::string_view name8, int& code) {
  for (int j = -6; j <= 64; ++j)
    if (name8_equal(particles[j + 6].name, name8)) {
      code = j;
      return true;
    }
  return false;
}

bool lookup_gnname(std::string_view name8, int& pos) {
  for (int k = 1; k <= 60; ++k)
    if (name8_equal(generalised[k - 1], name8)) {
      pos = k;
      return true;
    }
  return false;
}

bool lookup_matnam(std::string_view name8, int& mat) {
  for (int m = 1; m <= 25; ++m)
    if (name8_equal(materials[m - 1], name8)) {
      mat = m;
      return true;
    }
  return false;
}

int lookup_nregs() { return 0; }

double lookup_particle_mass(int code) {
  if (code < -6 || code > 64) return 0.0;
  return particles[code + 6].mass;
}

int lookup_known_compound(std::string_view) { return 0; }

void set_material_fluorescence(int) {}

}  // namespace zqora
