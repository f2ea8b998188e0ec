// Members that the option-card readers write or read in records whose
// headers other modules are adding now (materials, particle tables, field
// record, beam record). Each struct mirrors, under the record's own name in
// namespace `pending`, only the members these readers use, with their load
// values. When the owner's header is in, the readers name the record itself
// (pending::ZQXMAT -> ZQXMAT, ...) and this header goes away.
#pragma once

#include "records/array.h"
#include "records/fstring.h"

namespace zqora::pending {

// ZQXMAT / CHZQXM: per-material option word and material names.
struct Zqxmat {
  Array<int, 1, 710> mulflg{};  // multiple-scattering option bits; 2^30: fluorescence
};
inline Zqxmat ZQXMAT;

struct Chzqxm {
  Array<FString<8>, 1, 710> matnam{{
      "BLCKHOLE", "VACUUM", "HYDROGEN", "HELIUM", "BERYLLIU", "CARBON", "NITROGEN",
      "OXYGEN", "MAGNESIU", "ALUMINUM", "IRON", "COPPER", "SILVER", "SILICON", "GOLD",
      "MERCURY", "LEAD", "TANTALUM", "SODIUM", "ARGON", "CALCIUM", "TIN", "TUNGSTEN",
      "TITANIUM", "NICKEL"}};  // material names (25 predefined)
};
inline Chzqxm CHZQXM;

// PAPROP / CHPPRP: the per-region score table and the generalised-particle names.
struct Paprop {
  Array<int, 1, 12> iscore{{201, 210, 208, 211, 0, 0, 0, 0, 0, 0, 0, 0}};
  bool lsclwf = false;  // fissions scored
  bool lscnbl = false;  // neutron balance scored
};
inline Paprop PAPROP;

struct Chpprp {
  Array<FString<8>, 1, 60> gnname{{
      "ALL-PART", "ALL-CHAR", "ALL-NEUT", "ALL-NEGA", "ALL-POSI", "NUCLEONS", "NUC&PI+-", "ENERGY",
      "PIONS+-",  "BEAMPART", "EM-ENRGY", "MUONS",    "E+&E-",    "AP&AN",    "KAONS",    "STRANGE",
      "KAONS+-",  "HAD-CHAR", "FISSIONS", "HE-FISS",  "LE-FISS",  "NEU-BALA", "HAD-NEUT", "KAONS0",
      "C-MESONS", "C-(A)BAR", "CHARMED",  "DOSE",     "UNB-ENER", "UNB-EMEN", "X-MOMENT", "Y-MOMENT",
      "Z-MOMENT", "ACTIVITY", "ACTOMASS", "SI1MEVNE", "HADGT20M", "NIEL-DEP", "DPA-SCO",  "DOSE-EQ",
      "DOSE-EM",  "NET-CHRG", "DOSEQLET", "RES-NIEL", "BLANK",    "BLANK",    "BLANK",    "BLANK",
      "HEHAD-EQ", "THNEU-EQ", "BLANK",    "BLANK",    "BLANK",    "BLANK",    "BLANK",    "BLANK",
      "BLANK",    "BLANK",    "BLANK",    "BLANK"}};
};
inline Chpprp CHPPRP;

// PART: decay option per transport code.
struct Part {
  Array<int, -6, 64> idcflg{};
};
inline Part PART;

// CMEMFL: tracking parameters in fields and the uniform fields.
struct Cmemfl {
  double delfld = 0.05;  // precision of the field tracking
  double anglmg = 1.0;   // largest turning angle per step (rad)
  double dstpmg = 0.1;   // smallest step (cm)
  double bifuni = 0.0;   // uniform magnetic field (T)
  double umgfld = 0.0, vmgfld = 0.0, wmgfld = 0.0;  // its direction cosines
  double elfuni = 0.0;   // uniform electric field (GV/cm)
  double uelfld = 0.0, velfld = 0.0, welfld = 0.0;  // its direction cosines
};
inline Cmemfl CMEMFL;

// BEAMCM: neutrino interaction channels and the forcing of neutrino primaries.
struct Beamcm {
  int nucdbm = 3333;
  bool lnufin = true;
};
inline Beamcm BEAMCM;

}  // namespace zqora::pending
