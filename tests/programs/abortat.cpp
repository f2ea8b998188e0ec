// User routines of a test build of the program that end the run by an
// abort, at a point the environment names, the way a consistency check
// does in the middle of a long run:
// - ZQTEST_ABORT_AT=n: usrein aborts at the start of primary n, before it
//   scores anything;
// - ZQTEST_ABORT_IN=n: mdstck aborts at the first interaction of primary n
//   or a later one, with that primary's track partly scored and its
//   secondaries on the stack;
// - ZQTEST_ABORT_END=1: ftelos, the last user routine of the end of the run,
//   aborts too.
#include <cstdlib>

#include "records/caslim.h"
#include "run/user.h"
#include "runtime/abort.h"

namespace zqora {
namespace {

int from_environment(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::atoi(v) : 0;
}

}  // namespace

void usrein() {
  const int at = from_environment("ZQTEST_ABORT_AT");
  if (at > 0 && CASLIM.ncase == at) zqabrt("USREIN", "FORCED ABORT AT THE START OF A PRIMARY");
}

void mdstck(int, int&) {
  const int in = from_environment("ZQTEST_ABORT_IN");
  if (in > 0 && CASLIM.ncase >= in) zqabrt("MDSTCK", "FORCED ABORT AFTER AN INTERACTION");
}

void ftelos() {
  if (from_environment("ZQTEST_ABORT_END") > 0) zqabrt("FTELOS", "FORCED ABORT AT THE END OF THE RUN");
}

}  // namespace zqora
