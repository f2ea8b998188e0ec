// The default user dump: an unformatted sequential file of single-precision
// records with the trajectory of every step, every point deposit and the
// primaries of every event. Post-processing tools read this layout. All
// entries are weak symbols: a user's own module replaces them.
#include <string>

#include "records/caslim.h"
#include "records/fheavy.h"
#include "records/mgddcm.h"
#include "records/quemgd.h"
#include "records/paprop.h"
#include "records/sourcm.h"
#include "records/sumcou.h"
#include "records/trackr.h"
#include "records/zqxstk.h"
#include "run/mgdraw.h"
#include "run/run.h"
#include "runtime/abort.h"
#include "runtime/units.h"
#include "scoring/detect.h"
#include "scoring/responses.h"

#define ZQ_WEAK __attribute__((weak))

namespace zqora {

namespace {

bool lopen = false;  // the dump file is open
Dtquen dtquen{};     // quenched deposits of the current step, per coefficient set

// Opened by the first call that writes: a new file, never overwritten. A
// unit already connected (to the event-by-event output, say) is refused:
// opening the dump there would close that file and send its later records
// into the dump.
void open_dump() {
  if (lopen) return;
  const std::string name(ftext_trim(CHMGDD.cfdraw));
  if (const auto other = unit_inquire(MGDDCM.iodraw)) {
    unit_write(11, " *** User dump: unit " + std::to_string(MGDDCM.iodraw) + " is already connected to " +
                       (other->name.empty() ? std::string("another file") : other->name) + " ***");
    zqabrt("MGDRAW", "DUMP UNIT ALREADY IN USE");
  }
  // The histograms of the detectors are written on unit 17 at the end of
  // the run: they would end up among the dump's records.
  if (detect_holds_unit(MGDDCM.iodraw)) {
    unit_write(11, " *** User dump: unit " + std::to_string(MGDDCM.iodraw) + " takes the DETECT results ***");
    zqabrt("MGDRAW", "DUMP UNIT ALREADY IN USE");
  }
  OpenSpec opts;
  opts.status = FileStatus::New;
  opts.form = FileForm::Unformatted;
  std::string why;
  if (!unit_open(MGDDCM.iodraw, name, opts, &why)) {
    unit_write(11, " *** User dump: cannot open the new file " + name + ": " + why + " ***");
    zqabrt("MGDRAW", "CANNOT OPEN THE DUMP FILE");
  }
  lopen = true;
}

float r4(double v) { return real4(v); }

// The quenched deposits after a track (n deposits) or a point deposit
// (n = 1): set by set, deposit by deposit.
void write_quench(int icode, int mreg, double rull, int n) {
  quenmg(icode, mreg, rull, dtquen);
  RecordWriter w;
  for (int j = 1; j <= QUEMGD.nqemgd; ++j)
    for (int i = 1; i <= n; ++i) w.r4(r4(dtquen(i, j)));
  w.write(MGDDCM.iodraw);
}

// Identity and energy of stack entry i in the source record, by the kind
// of the entry itself (the products of a colliding-beam interaction mix
// hadrons, light fragments and ions): a radioactive nucleus to be decayed
// keeps its code and gives minus its kinetic energy; an ion is written as
// its heavy-fragment code with its total energy; a particle or heavy
// fragment keeps its code with its total energy.
void source_entry(int i, int& id, double& e) {
  const Zqxstk& s = ZQXSTK;
  const int code = s.ilozqx[i];
  id = code;
  if (code >= 100000 && s.lraddc[i]) {
    e = -s.tkezqx[i];
  } else if (code > 9999 || code < -9999) {
    dcdion(id);
    e = s.tkezqx[i] + FHEAVY.amnhea[-id];
  } else if (code >= -6) {
    e = s.tkezqx[i] + PAPROP.am[code];
  } else {
    e = s.tkezqx[i] + FHEAVY.amnhea[-code];
  }
}

}  // namespace

ZQ_WEAK void mgdraw(int icode, int mreg) {
  open_dump();
  const Trackr& t = TRACKR;
  RecordWriter w;
  w.i4(t.ntrack).i4(t.mtrack).i4(t.jtrack).r4(r4(t.etrack)).r4(r4(t.wtrack));
  w.write(MGDDCM.iodraw);
  w.clear();
  for (int i = 0; i <= t.ntrack; ++i) w.r4(r4(t.xtrack[i])).r4(r4(t.ytrack[i])).r4(r4(t.ztrack[i]));
  for (int i = 1; i <= t.mtrack; ++i) w.r4(r4(t.dtrack[i]));
  w.r4(r4(t.ctrack));
  w.write(MGDDCM.iodraw);
  if (QUEMGD.lqemgd && t.mtrack >= 1) write_quench(icode, mreg, 0.0, t.mtrack);
}

ZQ_WEAK void bxdraw(int, int, int, double, double, double) {}
ZQ_WEAK void eedraw(int) {}

ZQ_WEAK void endraw(int icode, int mreg, double rull, double xsco, double ysco, double zsco) {
  open_dump();
  const Trackr& t = TRACKR;
  RecordWriter w;
  w.i4(0).i4(icode).i4(t.jtrack).r4(r4(t.etrack)).r4(r4(t.wtrack));
  w.write(MGDDCM.iodraw);
  w.clear();
  w.r4(r4(xsco)).r4(r4(ysco)).r4(r4(zsco)).r4(r4(rull));
  w.write(MGDDCM.iodraw);
  if (QUEMGD.lqemgd) write_quench(icode, mreg, rull, 1);
}

ZQ_WEAK void sodraw() {
  open_dump();
  const Zqxstk& s = ZQXSTK;
  const int n = s.npzqxa;
  RecordWriter w;
  w.i4(-CASLIM.ncase).i4(n).i4(s.nstmax).r4(r4(SOURCM.tkesum)).r4(r4(SUMCOU.weipri));
  w.write(MGDDCM.iodraw);
  w.clear();
  for (int i = 1; i <= n; ++i) {
    int id = 0;
    double e = 0.0;
    source_entry(i, id, e);
    w.i4(id).r4(r4(e)).r4(r4(s.wtzqx[i])).r4(r4(s.xzqx[i])).r4(r4(s.yzqx[i])).r4(r4(s.zzqx[i]));
    w.r4(r4(s.txzqx[i])).r4(r4(s.tyzqx[i])).r4(r4(s.tzzqx[i]));
  }
  w.write(MGDDCM.iodraw);
}

ZQ_WEAK void usdraw(int, int, double, double, double) { open_dump(); }

int user_dump_unit() { return lopen ? MGDDCM.iodraw : -1; }

}  // namespace zqora
