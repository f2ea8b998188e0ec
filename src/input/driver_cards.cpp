/*
 * Carries out cards that need little or no decoding, straight from the CardIo it is handed. A
 * function copies the six WHATs and the SDUM into a record, passes them on to the routine that
 * does the work, writes a message, or ends the run. The title and OPEN cards also take a further
 * line from io.luinpt, so reading resumes after it.
 */
#include "input/driver_cards.h"

#include <cmath>
#include <string>

#include "geometry/geoinput.h"
#include "records/zqxmat.h"
#include "input/globdef.h"
#include "input/inputfiles.h"
#include "input/parser.h"
#include "input/preproc.h"
#include "input/zqoram.h"
#include "records/ctitle.h"
#include "records/genflg.h"
#include "run/user.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/system.h"
#include "runtime/units.h"

namespace zqora {

namespace {

// Next line of the current input unit for a reader; false at the end.
bool reader_line(CardIo& io, std::string& line) {
  line.clear();
  return input_read(io.luinpt, line);
}

// All six values and the SDUM are replaced without a test for zero or blank, so with repeated
// cards the last one counts entirely.
void copy_generator_card(const CardIo& io, Array<double, 1, 6>& wh, FString<8>& sd) {
  for (int j = 1; j <= 6; ++j) wh[j] = io.what[j];
  sd = io.sdum();
}

}  // namespace

void card_not_supported(const CardIo& io) {
  unit_write(11, " *** The " + std::string(io.keyword.trimmed()) +
                     " card is not supported yet: it was read and has no effect ***");
}

void not_supported_card(CardIo& io) { card_not_supported(io); }

void open_not_supported(CardIo& io) {
  card_not_supported(io);
  // The line is read and dropped; left in the input, it would be taken for the next card.
  if (io.acard.substr(0, std::min<std::size_t>(80, io.acard.size())).find("SCRATCH") != std::string_view::npos) return;
  std::string line;
  reader_line(io, line);
}

void title_card(CardIo& io) {
  std::string line;
  // At the end of the input the title is stored blank and the run goes on.
  if (!reader_line(io, line)) line.clear();
  CTITLE.runtit = line;
  unit_write(11, "");
  unit_write(11, "");
  unit_write(11, "     " + CTITLE.runtit.str());
  unit_write(11, "");
  unit_write(11, "");
}

void comment_card(CardIo&) {
  write_out_err("  The COMMENT card is obsolete ");
  zqstop_error();
}

void crystal_card(CardIo&) { zqabrt("ZQOMA", "UNSUPPORTED CARD"); }

// Accepted silently, whereas a placeholder reader writes a line on unit 11.
void evxtest_card(CardIo&) {}

void vortan_card(CardIo& io) { copy_generator_card(io, GENFLG.whvort, CHGNFL.sdvort); }
void rqmd_card(CardIo& io) { copy_generator_card(io, GENFLG.whrqmd, CHGNFL.sdrqmd); }
void myqmd_card(CardIo& io) { copy_generator_card(io, GENFLG.whmqmd, CHGNFL.sdmqmd); }
void bme_card(CardIo& io) { copy_generator_card(io, GENFLG.whtbme, CHGNFL.sdubme); }

// The user-call cards hand their six WHATs and their SDUM to the user's
// routine as the card is read.
void usricall_card(CardIo& io) { usrini(io.what, io.sdum()); }
void usrocall_card(CardIo& io) { usrout(io.what, io.sdum()); }
void usrgcall_card(CardIo& io) { usrglo(io.what, io.sdum()); }

void global_card(CardIo& io) { glbcrd(io.what, io.sdum(), io.lfanal); }

void defaults_card(CardIo& io) { deflts(io.what, io.sdum()); }

void geobegin_card(CardIo& io) {
  FString<8> sd(io.sdum());
  // An unknown SDUM only draws this message: geoinp below still receives it as written.
  if (!(sd.blank() || sd == "COMBINAT" || sd == "COMBNAME" || sd == "ZQOGG")) {
    unit_write(11, "");
    unit_write(11, " Unknown geometry requested - Default combinatorial geometry assumed.");
    unit_write(11, "");
  }
  // Only the result of the second dtimed call is printed; the first call's is overwritten.
  double tdiff = 0.0;
  dtimed(tdiff);
  geoinp(io.what, io.sdum(), io.luinpt, ZQXMAT.nregs, ZQXMAT.nregcg);
  dtimed(tdiff);
  unit_write(11, "");
  unit_write(11, "");
  unit_write(11, " Total time used for geometry initialization: " + fixed_or_scientific(tdiff, 10, 3, 1000.0) + " s");
  unit_write(11, "");
  unit_write(11, "");
  // This has to follow geoinp, which is given the same input unit.
  io.lokinp = lflprs("", io.luinpt);
}

}  // namespace zqora
