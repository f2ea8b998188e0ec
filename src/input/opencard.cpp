#include "input/opencard.h"

#include <cstdlib>
#include <string>

#include "input/inputfiles.h"
#include "input/optcards_util.h"
#include "records/cexpck.h"
#include "records/fstring.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/system.h"
#include "runtime/units.h"

namespace zqora {

namespace {

[[noreturn]] void reserved_refused() {
  unit_write(11, "");
  unit_write(11, " *********************************************************");
  unit_write(11, " **** Attempt to open incorrectly a reserved I/O unit ****");
  unit_write(11, " ****     ZQORA stopped in main: check your input!    ****");
  unit_write(11, " *********************************************************");
  zqstop_error();
}

}  // namespace

bool reserved_unit(int unit) { return unit == 1 || unit == 2 || unit == 5 || unit == 9 || (unit >= 11 && unit <= 16); }

void opncrd(CardIo& io) {
  const int u = opt::nint(io.what[1]);
  const int unit = std::abs(u);
  if (unit < 1 || unit > kMaxUnit)
    opt::refuse("OPEN", "unit " + std::to_string(u) + " outside 1 to " + std::to_string(kMaxUnit));
  FString<8> sdum(io.sdum());
  if (reserved_unit(unit)) {
    const bool reading = sdum.len_trim() == 0 || sdum == "READONLY" || sdum == "OLD";
    if (!reading || unit == 11) reserved_refused();
    sdum = "READONLY";
  } else if (sdum.len_trim() == 0) {
    sdum = "NEW";
  }
  const bool scratch = sdum == "SCRATCH";
  const bool readonly = sdum == "READONLY";
  const bool registered = !readonly && !scratch;
  if (registered && CEXPCK.iopout >= MXOPUN)
    opt::refuse("OPEN", "more than " + std::to_string(MXOPUN) + " output units opened");

  if (unit_is_open(unit)) unit_close(unit);

  // The file name is the next line of the file the card stands in.
  FString<80> name;
  if (!scratch) {
    std::string line;
    if (!input_read(io.luinpt, line)) opt::refuse("OPEN", "the file-name line is missing at the end of the input");
    name = line;
    unit_write(11, "          File to be opened: " + name.str());
  }

  // Options of the opening: the SDUM as a word, and "UNFORMATTED" for a
  // negative unit. A "READONLY" file is opened for reading only, so that no
  // output asked on its unit can write into it; a reserved unit is opened
  // with no word, as the system may write there itself (the seed files).
  std::string options;
  if (!readonly || !reserved_unit(unit)) options = std::string(sdum.trimmed()) + " ";
  if (u < 0) options += "UNFORMATTED ";

  if (registered) {
    ++CEXPCK.iopout;
    CEXPCK.ioutun[CEXPCK.iopout] = unit;
  }
  int ierr = 0;
  oauxfi(name.view(), unit, options, ierr);
  if (ierr != 0) {
    for (int l : {11, 15}) {
      unit_write(l, "");
      unit_write(l, "");
      write_fmt(l, "(' **** Error opening unit: ',I6,' file: ')", {unit});
      unit_write(l, " " + name.str());
      unit_write(l, " **** Run terminated ****");
    }
    zqstop_error();
  }
}

}  // namespace zqora
