// PAPROP / CHPPRP: properties and names of the transport particle codes -6..64
// and the names of the generalised particles 201..260 that name scoring
// quantities. Only the hadron and discard flags and the SCORE list have values
// at load; the start-up copies the rest from the generator table (PART).
#pragma once

#include "records/array.h"
#include "records/fstring.h"

namespace zqora {

constexpr int MXGNPR = 60;  // generalised particles 201..260

using IpReal = Array<double, -6, 64>;
using IpInt = Array<int, -6, 64>;
using IpBool = Array<bool, -6, 64>;

struct Paprop {
  IpReal am{};      // mass, GeV
  IpReal amdisc{};  // discard energy, GeV
  IpReal tmnlf{};   // mean life at rest, s (1e18 stable)
  IpReal biasdc{};  // decay-length biasing factor, 0 none
  IpReal biasin{};  // interaction-length biasing factor, 0 none
  IpInt ichrge{};   // charge, units of e
  IpInt ibarch{};   // baryon number
  // 1: not transported (discarded); the six neutrinos at load
  IpInt ijdisc{{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}};
  IpInt jspinp{};   // twice the spin
  IpInt iparty{};   // intrinsic parity, 0 undefined
  IpInt iparid{};   // particle family
  // hadrons: the light ions, nucleons, mesons and (anti)baryons
  IpBool lhadro{{true,  true,  true,  true,  false, false, false,         // -6..0
                 true,  true,  false, false, false, false, false,         // 1..7
                 true,  true,  false, false, true,  true,  true,  true,   // 8..15
                 true,  true,  true,  true,  true,  true,  true,  true,   // 16..23
                 true,  true,  true,  false, false, true,  true,  true,   // 24..31
                 true,  true,  true,  true,  true,  true,  true,  true,   // 32..39
                 false, false, false, false, false, true,  true,  true,   // 40..47
                 true,  true,  true,  true,  true,  true,  true,  true,   // 48..55
                 true,  true,  true,  true,  true,  true,  true,  false,  // 56..63
                 false}};                                                 // 64
  IpBool lbsdcy{};  // biasdc is a maximum decay length (cm), not a factor
  // quantities scored per region (SCORE card), as generalised-particle codes
  Array<int, 1, 12> iscore{{201, 210, 208, 211, 0, 0, 0, 0, 0, 0, 0, 0}};
  bool lprbsd = false;  // decay biasing only for primaries
  bool lprbsi = false;  // interaction-length biasing only for primaries
  bool lsclwf = false;  // SCORE options
  bool lscnbl = false;
};
inline Paprop PAPROP;

struct Chpprp {
  Array<FString<8>, -6, 64> prname{{
      "4-HELIUM", "3-HELIUM", "TRITON",   "DEUTERON", "HEAVYION", "OPTIPHOT", "RAY",
      "PROTON",   "APROTON",  "ELECTRON", "POSITRON", "NEUTRIE",  "ANEUTRIE", "PHOTON",
      "NEUTRON",  "ANEUTRON", "MUON+",    "MUON-",    "KAONLONG", "PION+",    "PION-",
      "KAON+",    "KAON-",    "LAMBDA",   "ALAMBDA",  "KAONSHRT", "SIGMA-",   "SIGMA+",
      "SIGMAZER", "PIZERO",   "KAONZERO", "AKAONZER", "RESERVED", "NEUTRIM",  "ANEUTRIM",
      "RESERVED", "RESERVED", "ASIGMA-",  "ASIGMAZE", "ASIGMA+",  "XSIZERO",  "AXSIZERO",
      "XSI-",     "AXSI+",    "OMEGA-",   "AOMEGA+",  "WWLOWNEU", "TAU+",     "TAU-",
      "NEUTRIT",  "ANEUTRIT", "D+",       "D-",       "D0",       "D0BAR",    "DS+",
      "DS-",      "LAMBDAC+", "XSIC+",    "XSIC0",    "XSIPC+",   "XSIPC0",   "OMEGAC0",
      "ALAMBDC-", "AXSIC-",   "AXSIC0",   "AXSIPC-",  "AXSIPC0",  "AOMEGAC0", "RESERVED",
      "RESERVED"}};
  Array<FString<8>, 1, MXGNPR> gnname{{
      "ALL-PART", "ALL-CHAR", "ALL-NEUT", "ALL-NEGA", "ALL-POSI", "NUCLEONS", "NUC&PI+-",
      "ENERGY",   "PIONS+-",  "BEAMPART", "EM-ENRGY", "MUONS",    "E+&E-",    "AP&AN",
      "KAONS",    "STRANGE",  "KAONS+-",  "HAD-CHAR", "FISSIONS", "HE-FISS",  "LE-FISS",
      "NEU-BALA", "HAD-NEUT", "KAONS0",   "C-MESONS", "C-(A)BAR", "CHARMED",  "DOSE",
      "UNB-ENER", "UNB-EMEN", "X-MOMENT", "Y-MOMENT", "Z-MOMENT", "ACTIVITY", "ACTOMASS",
      "SI1MEVNE", "HADGT20M", "NIEL-DEP", "DPA-SCO",  "DOSE-EQ",  "DOSE-EM",  "NET-CHRG",
      "DOSEQLET", "RES-NIEL", "BLANK",    "BLANK",    "BLANK",    "BLANK",    "HEHAD-EQ",
      "THNEU-EQ", "BLANK",    "BLANK",    "BLANK",    "BLANK",    "BLANK",    "BLANK",
      "BLANK",    "BLANK",    "BLANK",    "BLANK"}};
};
inline Chpprp CHPPRP;

}  // namespace zqora
