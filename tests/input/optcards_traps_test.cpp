// Extreme WHAT values reach every option-card reader with the floating-point
// traps on, as in the real program: no reader may overflow or divide by zero.
#include "input/decaycards.h"
#include "input/eloscards.h"
#include "input/emfcards.h"
#include "input/fieldcards.h"
#include "input/lowncards.h"
#include "input/mulscards.h"
#include "input/phnucards.h"
#include "input/physcard.h"
#include "input/scorecards.h"
#include "optcards_fixture.h"
#include "runtime/system.h"

namespace {

using namespace zqora;

TEST(OptCardsTraps, ExtremeValuesRaiseNoTrap) {
  zqtest::TempDir dir;
  const zqtest::ChildResult r = zqtest::run_child(dir.path(), [] {
    trapfpe();
    struct Reader {
      void (*fn)(CardIo&);
      const char* sdums[4];
    };
    const Reader readers[] = {
        {lwncrd, {""}},
        {lwmcrd, {"X"}},
        {mfdcrd, {""}},
        {efdcrd, {""}},
        {mlscrd, {"GLOBAL", "", "FANO-ON"}},
        {mthcrd, {""}},
        {emfcrd, {""}},
        {erycrd, {""}},
        {eflcrd, {""}},
        {efxcrd, {"PRINT"}},
        {zqfxcd, {""}},
        {iflcrd, {"", "PRIM-ION", "SECO-ION"}},
        {dltcrd, {""}},
        {pbrcrd, {""}},
        {muphcd, {"", "SIGIFACT"}},
        {phncrd, {"", "MUMUPAIR"}},
        {phycrd, {"DPMTHRES", "QMDTHRES", "RESTODPM", "EVAPORAT"}},
        {rdycrd, {""}},
        {irpcrd, {""}},
        {dctcrd, {""}},
        {dsccrd, {"USRBIN"}},
        {scrcrd, {""}},
        {uwgcrd, {""}},
        {auxcrd, {""}},
        {dmpcrd, {"", "UDQUENCH"}},
    };
    const double values[] = {1.7976931348623157e308, -1.7976931348623157e308, 4.9e-324, 2147483648.5, -0.5};
    THRSCM.ethrij[8] = 1.7976931348623157e308;
    for (const Reader& rd : readers)
      for (const char* sdum : rd.sdums) {
        if (sdum == nullptr) break;
        for (double v : values) {
          CardIo io;
          for (int k = 1; k <= 6; ++k) io.what[k] = v;
          io.sdum10 = sdum;
          try {
            rd.fn(io);
          } catch (const RunStopped&) {
            // refusals are fine; only a trap fails the test
          }
        }
        // Mixed signs: a huge value next to its negative.
        CardIo io;
        for (int k = 1; k <= 6; ++k) io.what[k] = k % 2 ? 1e308 : -1e308;
        io.sdum10 = sdum;
        try {
          rd.fn(io);
        } catch (const RunStopped&) {
        }
      }
    return 0;
  });
  EXPECT_EQ(r.signal, 0) << r.err;
  EXPECT_EQ(r.status, 0) << r.err;
}

}  // namespace
