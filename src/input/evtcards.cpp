// Which fragments the interaction models emit and which are transported
// (IONTRANS), and the older EVENTYPE card that selects the built-in event
// generators and still accepts the fragment choice.
#include "input/evtcards.h"

#include <algorithm>
#include <string>

#include "input/runctl_util.h"
#include "records/genflg.h"
#include "records/parevt.h"
#include "records/thrscm.h"
#include "runtime/abort.h"

namespace zqora {

namespace {

// Writes the four fragment settings together, so that a choice leaves no mix of old and new ones.
// A caller that wants liontr kept passes its present value, THRSCM.liontr.
void set_fragments(bool lheavy, bool lhvtrn, bool liontr, int khvtrn) {
  PAREVT.lheavy = lheavy;
  THRSCM.lhvtrn = lhvtrn;
  THRSCM.liontr = liontr;
  THRSCM.khvtrn = khvtrn;
}

void write_box_lines(const std::string* lines, int n) {
  for (int u : {11, 15})
    for (int i = 0; i < n; ++i) unit_write(u, lines[i]);
}

}  // namespace

// The codes run downwards from zero: -4 turns lheavy and lhvtrn on, stores khvtrn = 4 and keeps
// liontr, while -2 also turns liontr on, with khvtrn = 6. Zero and codes below -6 match no branch
// and change nothing.
void iotcrd(CardIo& io) {
  const int n = nint(io.what[1]);
  if (n >= -6 && n <= -3) set_fragments(true, true, THRSCM.liontr, -n);
  else if (n == -2) set_fragments(true, true, true, 6);
  else if (n == -1) set_fragments(true, false, false, 0);
  else if (n >= 1) set_fragments(false, false, false, 0);
}

void evtcrd(CardIo& io) {
  const Array<double, 1, 6>& what = io.what;
  const std::string sdum = pad8(io.sdum());
  if (sdum != "        " && sdum != "EVAP    " && sdum != "VORTAN  ")
    unit_write(11, " Unknown production requested - EVAP model assumed.");
  // Set whatever SDUM holds, so an unknown one gets the same flags as EVAP after the message.
  GENFLG.laltgn = false;
  GENFLG.levpgn = true;

  if (nint(what[1]) != 0 || nint(what[2]) != 0) {
    const std::string q = "   " + std::string(70, '?');
    const std::string lines[] = {
        "", q, q,
        "   ?????" + std::string(" Are you sure you want to change evaporation parameters us- ") + "?????",
        "   ?????" + std::string(" ing the old EVENTYPE interface instead of the PHYSICS card ") + "?????",
        q, q};
    write_box_lines(lines, 7);
    zqabrt("EVTCRD", "IMPROPER USE OF EVENTYPE");
  }

  const int n = nint(what[3]);
  if (n != 0) {
    const std::string stars = " " + std::string(78, '*');
    const std::string empty = " ****" + std::string(70, ' ') + "****";
    const std::string text = " ****" + std::string(8, ' ') + "EVENTYPE: WHAT(3) is obsolete, use card IONTRANS instead" +
                             std::string(8, ' ') + "****";
    const std::string lines[] = {"", stars, empty, text, empty, stars, ""};
    write_box_lines(lines, 7);
  }

  // The choice is still carried out after the notice above. Signs differ from iotcrd: positive
  // codes turn the fragments on here, so 5 stores khvtrn = 5 and 9 is cut to 6. Zero keeps the
  // settings unless SDUM is VORTAN.
  if (n >= 3) set_fragments(true, true, THRSCM.liontr, std::min(n, 6));
  else if (n == 2) set_fragments(true, true, true, 6);
  else if (n == 1) set_fragments(true, false, false, 0);
  else if (n == 0 && sdum == "VORTAN  ") set_fragments(true, true, true, 6);
  else if (n == -1) set_fragments(true, true, false, 6);
  else if (n <= -2) set_fragments(false, false, false, 0);
}

}  // namespace zqora
