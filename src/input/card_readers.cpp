// The dispatch table: one reader per keyword position of the keyword table.
#include "input/cardreader.h"
#include "biasing/biascards.h"
#include "emf/emfset.h"
#include "input/asgcards.h"
#include "input/beamcards.h"
#include "input/cmpcrd.h"
#include "input/driver_cards.h"
#include "scoring/detect.h"
#include "scoring/rotdefi.h"
#include "scoring/rsncli.h"
#include "scoring/usrbdx.h"
#include "scoring/usrbin.h"
#include "scoring/usrtrk.h"
#include "scoring/usryld.h"
#include "input/decaycards.h"
#include "input/eloscards.h"
#include "input/emfcards.h"
#include "input/fieldcards.h"
#include "input/lowncards.h"
#include "input/mulscards.h"
#include "input/opencard.h"
#include "input/optcards_util.h"
#include "input/phnucards.h"
#include "input/physcard.h"
#include "input/scorecards.h"
#include "input/evtcards.h"
#include "input/matcards.h"
#include "input/thrcards.h"
#include "chain/chain.h"
#include "cosmic/cosmic.h"
#include "events/chnini.h"
#include "geometry/plotgeom.h"
#include "optical/optical.h"
#include "records/cdwrcm.h"
#include "run/evtdat.h"
#include "runtime/random.h"

namespace zqora {

namespace {

// Adapters from the card to the readers' own arguments.
// The generator takes its seed as one integer: a larger seed would run as
// the largest one, the same sequence for every such request.
void randomiz_card(CardIo& io) {
  if (io.what[2] > 0.0)
    opt::check_value_between("RANDOMIZ", "WHAT(2)", io.what[2], 0.0, 2147483647.0,
                             "the seed of the random-number generator");
  rndcrd(io.what, io.sdum(), io.lseedi);
}
void emfbias_card(CardIo& io) { emfbss(io.what, io.sdum()); }
void emfcut_card(CardIo& io) { emfcts(io.what, io.sdum()); }
void eventdat_card(CardIo& io) { evtdat(io.what, io.sdum10); }
// The plot reads its title and description from the lines after the card.
void plotgeom_card(CardIo& io) { pgmini(io.what, io.sdum(), io.luinpt); }
void sorlen_card(CardIo& io) { hdrinp(io.what, io.sdum()); }
void dpmpara_card(CardIo& io) { chninp(io.what, io.sdum()); }
void optprop_card(CardIo& io) { rdoppr(io.what, io.sdum()); }
void optprod_card(CardIo& io) { rdcrtr(io.what, io.sdum()); }
void gcrspe_card(CardIo& io) { gcrcrd(io.what, io.sdum()); }

// Index = keyword position; entry 0 is unused. START and STOP are handled
// by the driver itself.
const CardReader readers[MXCDWR + 1] = {
    /*  0 -        */ nullptr,
    /*  1 TITLE    */ title_card,
    /*  2 BEAM     */ beacrd,
    /*  3 BEAMPOS  */ bmpcrd,
    /*  4 BEAMAXES */ bmacrd,
    /*  5 SOURCE   */ srccrd,
    /*  6 POLARIZA */ polcrd,
    /*  7 EVENTYPE */ evtcrd,
    /*  8 HI-PROPE */ hipcrd,
    /*  9 EVXTEST  */ evxtest_card,
    /* 10 MATERIAL */ matcrd,
    /* 11 COMPOUND */ cmpcrd,
    /* 12 CORRFACT */ crfcrd,
    /* 13 ASSIGNMA */ asmcrd,
    /* 14 USERWEIG */ uwgcrd,
    /* 15 USERDUMP */ dmpcrd,
    /* 16 OPEN     */ opncrd,
    /* 17 OPT-PROP */ optprop_card,
    /* 18 OPT-PROD */ optprod_card,
    /* 19 START    */ nullptr,
    /* 20 COMMENT  */ comment_card,
    /* 21 DISCARD  */ discrd,
    /* 22 THRESHOL */ thrcrd,
    /* 23 MCSTHRES */ mthcrd,
    /* 24 ELCFIELD */ efdcrd,
    /* 25 MGNFIELD */ mfdcrd,
    /* 26 RANDOMIZ */ randomiz_card,
    /* 27 MUPHOTON */ muphcd,
    /* 28 DCYTIMES */ dctcrd,
    /* 29 DCYSCORE */ dsccrd,
    /* 30 VORTAN   */ vortan_card,
    /* 31 USRYIELD */ usryield_reader,
    /* 32 SCORE    */ scrcrd,
    /* 33 PAIRBREM */ pbrcrd,
    /* 34 IONFLUCT */ iflcrd,
    /* 35 PHYSICS  */ phycrd,
    /* 36 SORLEN   */ sorlen_card,
    /* 37 EMF      */ emfcrd,
    /* 38 EMF-BIAS */ emfbias_card,
    /* 39 ZQORAFIX */ zqfxcd,
    /* 40 EMFFIX   */ efxcrd,
    /* 41 EMFCUT   */ emfcut_card,
    /* 42 USRBIN   */ usrbin_reader,
    /* 43 USRBDX   */ usrbdx_reader,
    /* 44 USRTRACK */ usrtrack_reader,
    /* 45 USRCOLL  */ usrcoll_reader,
    /* 46 DETECT   */ detect_reader,
    /* 47 STEPSIZE */ stzcrd,
    /* 48 EMFRAY   */ erycrd,
    /* 49 BIASING  */ biasing_card,
    /* 50 LOW-NEUT */ lwncrd,
    /* 51 LOW-BIAS */ lowbias_card,
    /* 52 LOW-MAT  */ lwmcrd,
    /* 53 PART-THR */ pthcrd,
    /* 54 MULSOPT  */ mlscrd,
    /* 55 EMFFLUO  */ eflcrd,
    /* 56 LOW-DOWN */ lowdown_card,
    /* 57 DELTARAY */ dltcrd,
    /* 58 EVENTBIN */ evtbin_reader,
    /* 59 TIME-CUT */ tctcrd,
    /* 60 EVENTDAT */ eventdat_card,
    /* 61 MAT-PROP */ mtpcrd,
    /* 62 LAM-BIAS */ lambias_card,
    /* 63 WW-THRES */ wwthres_card,
    /* 64 WW-FACTO */ wwfacto_card,
    /* 65 WW-PROFI */ wwprofi_card,
    /* 66 TCQUENCH */ tcquench_reader,
    /* 67 EXPTRANS */ exptrans_card,
    /* 68 PHOTONUC */ phncrd,
    /* 69 RESNUCLE */ resnucle_reader,
    /* 70 USRICALL */ usricall_card,
    /* 71 USROCALL */ usrocall_card,
    /* 72 STERNHEI */ strncr,
    /* 73 GLOBAL   */ global_card,
    /* 74 DPM-PARA */ dpmpara_card,
    /* 75 PLOTGEOM */ plotgeom_card,
    /* 76 DEFAULTS */ defaults_card,
    /* 77 ROTPRBIN */ rotprbin_reader,
    /* 78 ROT-DEFI */ setrot_card,
    /* 79 RQMD     */ rqmd_card,
    /* 80 MYQMD    */ myqmd_card,
    /* 81 BME      */ bme_card,
    /* 82 RADDECAY */ rdycrd,
    /* 83 IRRPROFI */ irpcrd,
    /* 84 GEOBEGIN */ geobegin_card,
    /* 85 AUXSCORE */ auxcrd,
    /* 86 USRGCALL */ usrgcall_card,
    /* 87 SPECSOUR */ spscrd,
    /* 88 GCR-SPE  */ gcrspe_card,
    /* 89 CRYSTAL  */ crystal_card,
    /* 90 IONTRANS */ iotcrd,
    /* 91 STOP     */ nullptr,
};

}  // namespace

CardReader card_reader(int isw) {
  if (isw < 1 || isw > MXCDWR) return nullptr;
  return readers[isw];
}

}  // namespace zqora
