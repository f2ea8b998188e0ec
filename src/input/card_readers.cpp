// The dispatch table: one reader per keyword position of the keyword table.
#include "input/cardreader.h"
#include "input/driver_cards.h"
#include "records/cdwrcm.h"
#include "runtime/random.h"

namespace zqora {

namespace {

// Adapters from the card to the readers' own arguments.
void randomiz_card(CardIo& io) { rndcrd(io.what, io.sdum(), io.lseedi); }

// Index = keyword position; entry 0 is unused. START and STOP are handled
// by the driver itself.
const CardReader readers[MXCDWR + 1] = {
    /*  0 -        */ nullptr,
    /*  1 TITLE    */ title_card,
    /*  2 BEAM     */ not_supported_card,
    /*  3 BEAMPOS  */ not_supported_card,
    /*  4 BEAMAXES */ not_supported_card,
    /*  5 SOURCE   */ not_supported_card,
    /*  6 POLARIZA */ not_supported_card,
    /*  7 EVENTYPE */ not_supported_card,
    /*  8 HI-PROPE */ not_supported_card,
    /*  9 EVXTEST  */ evxtest_card,
    /* 10 MATERIAL */ not_supported_card,
    /* 11 COMPOUND */ not_supported_card,
    /* 12 CORRFACT */ not_supported_card,
    /* 13 ASSIGNMA */ not_supported_card,
    /* 14 USERWEIG */ not_supported_card,
    /* 15 USERDUMP */ not_supported_card,
    /* 16 OPEN     */ open_not_supported,
    /* 17 OPT-PROP */ not_supported_card,
    /* 18 OPT-PROD */ not_supported_card,
    /* 19 START    */ nullptr,
    /* 20 COMMENT  */ comment_card,
    /* 21 DISCARD  */ not_supported_card,
    /* 22 THRESHOL */ not_supported_card,
    /* 23 MCSTHRES */ not_supported_card,
    /* 24 ELCFIELD */ not_supported_card,
    /* 25 MGNFIELD */ not_supported_card,
    /* 26 RANDOMIZ */ randomiz_card,
    /* 27 MUPHOTON */ not_supported_card,
    /* 28 DCYTIMES */ not_supported_card,
    /* 29 DCYSCORE */ not_supported_card,
    /* 30 VORTAN   */ vortan_card,
    /* 31 USRYIELD */ not_supported_card,
    /* 32 SCORE    */ not_supported_card,
    /* 33 PAIRBREM */ not_supported_card,
    /* 34 IONFLUCT */ not_supported_card,
    /* 35 PHYSICS  */ not_supported_card,
    /* 36 SORLEN   */ not_supported_card,
    /* 37 EMF      */ not_supported_card,
    /* 38 EMF-BIAS */ not_supported_card,
    /* 39 ZQORAFIX */ not_supported_card,
    /* 40 EMFFIX   */ not_supported_card,
    /* 41 EMFCUT   */ not_supported_card,
    /* 42 USRBIN   */ not_supported_card,
    /* 43 USRBDX   */ not_supported_card,
    /* 44 USRTRACK */ not_supported_card,
    /* 45 USRCOLL  */ not_supported_card,
    /* 46 DETECT   */ not_supported_card,
    /* 47 STEPSIZE */ not_supported_card,
    /* 48 EMFRAY   */ not_supported_card,
    /* 49 BIASING  */ not_supported_card,
    /* 50 LOW-NEUT */ not_supported_card,
    /* 51 LOW-BIAS */ not_supported_card,
    /* 52 LOW-MAT  */ not_supported_card,
    /* 53 PART-THR */ not_supported_card,
    /* 54 MULSOPT  */ not_supported_card,
    /* 55 EMFFLUO  */ not_supported_card,
    /* 56 LOW-DOWN */ not_supported_card,
    /* 57 DELTARAY */ not_supported_card,
    /* 58 EVENTBIN */ not_supported_card,
    /* 59 TIME-CUT */ not_supported_card,
    /* 60 EVENTDAT */ not_supported_card,
    /* 61 MAT-PROP */ not_supported_card,
    /* 62 LAM-BIAS */ not_supported_card,
    /* 63 WW-THRES */ not_supported_card,
    /* 64 WW-FACTO */ not_supported_card,
    /* 65 WW-PROFI */ not_supported_card,
    /* 66 TCQUENCH */ not_supported_card,
    /* 67 EXPTRANS */ not_supported_card,
    /* 68 PHOTONUC */ not_supported_card,
    /* 69 RESNUCLE */ not_supported_card,
    /* 70 USRICALL */ not_supported_card,
    /* 71 USROCALL */ not_supported_card,
    /* 72 STERNHEI */ not_supported_card,
    /* 73 GLOBAL   */ global_card,
    /* 74 DPM-PARA */ not_supported_card,
    /* 75 PLOTGEOM */ plotgeom_not_supported,
    /* 76 DEFAULTS */ defaults_card,
    /* 77 ROTPRBIN */ not_supported_card,
    /* 78 ROT-DEFI */ not_supported_card,
    /* 79 RQMD     */ rqmd_card,
    /* 80 MYQMD    */ myqmd_card,
    /* 81 BME      */ bme_card,
    /* 82 RADDECAY */ not_supported_card,
    /* 83 IRRPROFI */ not_supported_card,
    /* 84 GEOBEGIN */ geobegin_card,
    /* 85 AUXSCORE */ not_supported_card,
    /* 86 USRGCALL */ not_supported_card,
    /* 87 SPECSOUR */ not_supported_card,
    /* 88 GCR-SPE  */ not_supported_card,
    /* 89 CRYSTAL  */ crystal_card,
    /* 90 IONTRANS */ not_supported_card,
    /* 91 STOP     */ nullptr,
};

}  // namespace

CardReader card_reader(int isw) {
  if (isw < 1 || isw > MXCDWR) return nullptr;
  return readers[isw];
}

}  // namespace zqora
