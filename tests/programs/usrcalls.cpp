// User routines of a test build of the program, linked over the defaults
// the way a user links his own: each writes on the main output what its
// card (or, for the medium hook, its caller) handed it, so the listing
// shows when it was called and with what. The interaction hook of the user
// dump writes what the radioactive-decay records tell it.
#include <string>
#include <string_view>

#include "records/array.h"
#include "records/rdcycm.h"
#include "records/sourcm.h"
#include "run/mgdraw.h"
#include "run/run.h"
#include "run/user.h"
#include "runtime/fortfmt.h"

namespace zqora {
namespace {

void report(const char* routine, const Array<double, 1, 6>& what, std::string_view sdum) {
  write_fmt(11, "(1X,A,':',6(1X,1P,E12.5),' |',A,'|')",
            {routine, what[1], what[2], what[3], what[4], what[5], what[6], std::string(sdum)});
}

}  // namespace

void usrini(const Array<double, 1, 6>& what, std::string_view sdum) { report("usrini", what, sdum); }
void usrglo(const Array<double, 1, 6>& what, std::string_view sdum) { report("usrglo", what, sdum); }
void usrout(const Array<double, 1, 6>& what, std::string_view sdum) { report("usrout", what, sdum); }

// The medium hook writes each region change it is told of (particle code,
// region left, region entered); calls inside one region write nothing.
void usrmed(int ij, double, double, double&, int mreg, int newreg, double, double, double, double&, double&,
            double&) {
  if (mreg != newreg) write_fmt(11, "(1X,A,3I6)", {"usrmed:", ij, mreg, newreg});
}

// The interaction hook of the user dump: at a radioactive decay the nucleus
// the decay records describe, and at the first interaction of each
// decay-radiation particle of a new decay delay that delay.
void usdraw(int icode, int, double, double, double) {
  static double last_delay = 1e300;
  const Rdcycm& r = RDCYCM;
  if (icode == 110) {
    write_fmt(11, "(1X,A,I4,3I5,2I4,3(1X,1P,E12.5))",
              {"usdraw:", icode, r.iardcy, r.izrdcy, r.isrdcy, r.mrrdcy, r.mlrdcy, r.xprdcy, r.yprdcy, r.zprdcy});
    return;
  }
  if (!r.lrddcy || r.dlrdcy == last_delay) return;
  last_delay = r.dlrdcy;
  write_fmt(11, "(1X,A,1P,E12.5)", {"usdraw: decay radiation of delay", r.dlrdcy});
}

// A source that runs dry: the beam particle of the BEAM card for the first
// WHAT(1) calls of the SOURCE card, then no more.
void source(int& nomore) {
  static int given = 0;
  nomore = given >= static_cast<int>(SOURCM.whasou[1]) ? 1 : 0;
  if (nomore == 1) return;
  ++given;
  zqdfsr();
}

}  // namespace zqora
