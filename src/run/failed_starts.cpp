// Primaries that start in no region of the geometry: a beam placed outside
// it, or a source whose points the geometry does not reach. Each such start
// writes the geometry's location messages and is discarded; the run keeps
// those messages for the first few, and a run whose primaries keep starting
// there is stopped instead of filling the disk with them.
#include <cctype>
#include <string>

#include "records/geowrk.h"
#include "records/gomloc.h"
#include "run/run.h"
#include "runtime/abort.h"
#include "runtime/units.h"

namespace zqora {

namespace {

int in_row = 0;  // starts in no region since the last start in a region
int total = 0;   // starts in no region in the run

void write_both(const std::string& line) {
  unit_write(11, line);
  unit_write(15, line);
}

}  // namespace

void reset_failed_starts() {
  in_row = 0;
  total = 0;
}

int failed_starts() { return total; }

void count_primary_start(bool outside, std::string_view routine, std::string_view cause) {
  if (!outside) {
    in_row = 0;
    return;
  }
  // Without zones of the built-in geometry (none read, or a geometry of the
  // user's own outside it) a region 0 is no verdict of the geometry.
  if (GOMLOC.numr < 1) return;
  ++total;
  if (++in_row >= kFailedStartLimit) {
    write_both(" **** " + std::to_string(in_row) + " primaries in a row started in no region of the geometry: " +
               std::string(cause) + " ****");
    std::string reason(cause);
    for (char& ch : reason) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    zqabrt(routine, reason);
  }
  if (total == kFailedStartLimit)
    write_both(" **** " + std::to_string(total) +
               " primaries started in no region of the geometry: later ones are discarded without message ****");
}

GeometryMessagesHeld::GeometryMessagesHeld() : saved_(GEODEB.ljomes) {
  if (total >= kFailedStartLimit) GEODEB.ljomes = false;
}

GeometryMessagesHeld::~GeometryMessagesHeld() { GEODEB.ljomes = saved_; }

}  // namespace zqora
