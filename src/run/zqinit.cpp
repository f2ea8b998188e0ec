// The run initialisation at START: the event generators, then the set-up
// of every subsystem in a fixed order (later steps read the tables earlier
// ones built, and the work-area allocations follow one another), and the
// announcement of an analogue or a fully biased run.
#include "emf/emfset.h"
#include "records/emfswt.h"
#include "records/genflg.h"
#include "records/rdcycm.h"
#include "records/sidmcm.h"
#include "records/global.h"
#include "records/usrbn.h"
#include "records/usrbx.h"
#include "records/usrsnc.h"
#include "records/usrtc.h"
#include "records/usryl.h"
#include "records/zqgsco.h"
#include "records/zqxmat.h"
#include "run/cnschk.h"
#include "run/fiprou.h"
#include "run/later_stubs.h"
#include "run/outside.h"
#include "run/run.h"
#include "run/setup_services.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"

namespace zqora {

namespace {

// Estimator switches (the USRBDX, USRYIELD and RESNUCLE records carry no
// switch of their own: their counts tell).
bool usrbdx_defined() { return USRBX.nusrbx > 0; }
bool usryield_defined() { return USRYL.nusryl > 0; }
bool track_estimators_defined() { return USRTC.lustrk || USRBN.lustkb; }
bool collision_estimators_defined() { return USRTC.luscll; }
bool residual_or_activity_scoring() { return USRSNC.nursnc > 0 || USRBN.lusact; }

constexpr const char* kFullyAnalogue =
    "('1',/,1X,77('!'),/,1X,28('!'),' FULLY ANALOGUE RUN ',28('!'),/,1X,77('!'))";

}  // namespace

void evxini(const Array<double, 1, 6>& what, std::string_view sdum) {
  if (GENFLG.laltgn) evuini(what, sdum);
  else if (GENFLG.levpgn) evvini(what, sdum);
  else zqabrt("EVXINI", "UNKNOWN GENERATOR");
}

void zqinit(bool lgbare) {
  Zqgsco& g = ZQGSCO;
  g.lbnflx = usrbdx_defined() || usryield_defined();
  g.ltrflx = track_estimators_defined();
  g.lbxflx = g.lbnflx;
  g.lclflx = collision_estimators_defined();
  g.lfluxs = g.ltrflx || g.lbxflx || g.lclflx;
  g.lrnstp = RDCYCM.ldordc || residual_or_activity_scoring() || g.lniels;

  cnschk();
  thrini();
  mtprin();
  emfmnb();
  mulini();
  if (GENFLG.levpgn) setitb();
  rddcyi();
  blnset();
  lowset();
  fuflin();
  if (EMFSWT.lemfon) emfini();
  usbset();
  usxset();
  utcset();
  usyset();
  rsnset();
  detset();
  fiprou();
  nthset();
  // A load of the silicon-damage functions asked for before the neutron
  // library was read is done now that it may be there.
  if (SIDMCM.lclsdi) sidain();

  if (lgbare) {
    GLOBAL.lgbias = false;
    if (GLOBAL.lgbana) {
      write_fmt(11, kFullyAnalogue);
    } else {
      GLOBAL.lgbana = true;
      write_fmt(11,
                "('1',/,1X,77('!'),/,1X,26('!'),' ANALOGUE FLAG FORCED BY ',26('!'),/,1X,26('!'),' THE USER.   DO "
                "YOU KNOW ',26('!'),/,1X,26('!'),' WHAT ARE YOU DOING????? ',26('!'),/,1X,77('!'))");
    }
  } else if (GLOBAL.lgbias) {
    GLOBAL.lgbana = false;
    write_fmt(11, "('1',/,1X,77('!'),/,1X,28('!'),' FULLY BIASED   RUN ',28('!'),/,1X,77('!'))");
  } else if (GLOBAL.lgbana) {
    write_fmt(11, kFullyAnalogue);
  }
  ZQXMAT.nregs = ZQXMAT.nregcg;
}

}  // namespace zqora
