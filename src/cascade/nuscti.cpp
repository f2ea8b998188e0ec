// The neutrino interaction set-up before the cascade: the encoded neutrino
// code is decoded; events from outside are drawn from the nu-tape file (or
// a batch of an outside generator) and stored in the start buffer, or the
// channel switches and per-nucleon cross sections of the built-in
// generator are set; then the target isotope of the material is chosen in
// proportion to its weight.
#include <cmath>

#include "cascade/encoded_entries.h"
#include "cascade/isotope_candidates.h"
#include "cascade/nutape.h"
#include "neutrino/neutrino.h"
#include "records/ncsfta.h"
#include "records/ndnicm.h"
#include "records/nuinfo.h"
#include "records/part.h"
#include "records/resnuc.h"
#include "records/spcsmp.h"
#include "runtime/abort.h"
#include "runtime/random.h"
#include "runtime/units.h"

namespace zqora {

namespace {

constexpr int kBatchBuffer = 1000000;  // the whole batch sits in the buffer
constexpr int kMaxRejections = 1000;   // consecutive events refused before the run stops
constexpr double kTwoNucleonMasses = 1.87783794;

struct Table {
  Array<int, 1, kMaxIsotopeCandidates> izsigm{}, insigm{}, isindx{};
  Array<double, 0, kMaxIsotopeCandidates> sgnusc{};
  int isocou = 0;
};

struct State {
  bool lfirst = true;
  bool source_ready = false;  // the file (or the outside generator) has been looked for
  int mmat = 0;
  int ijpapr = 0;
  int ij = 0;
  double sgnunc[2] = {0.0, 0.0};
  Table table;
  int ischoi = 0;
  long rejected = 0;  // events refused by the storer, whole run
};
State st;

// ijij = 10000 ijpapr + nuclid; a selector 9999 below a multiple
// of 10000 asks for events from outside.
void decode(int ijij) {
  const int rest = ijij % 10000;
  if (rest == 9999) {
    st.ijpapr = (ijij + 1) / 10000;
    NDNICM.nuclid = -1;
  } else {
    st.ijpapr = ijij / 10000;
    NDNICM.nuclid = rest;
  }
  if (st.ijpapr < IPLOW || st.ijpapr > IPHIGH || PART.iptokp[st.ijpapr] == 0)
    zqabrt("NUSCTI", "UNKNOWN NEUTRINO CODE");
  st.ij = PART.iptokp[st.ijpapr];
}

// The file, or the outside generator when there is none.
void find_source() {
  st.source_ready = true;
  if (nutape_open()) return;
  NDNICM.lndixg = true;
  nutape().jrffst = 2;
  unit_write(11, "");
  unit_write(11, " *** Neutrino events from an external event generator *** ");
  unit_write(11, "");
}

// Events are drawn until one can be stored.
void store_outside_event() {
  if (!st.source_ready) find_source();
  NuTape& t = nutape();
  Ndnicm& d = NDNICM;
  for (int rejected = 0;; ++rejected) {
    if (rejected >= kMaxRejections) zqstop_error(" STOP:NUSCTI-NO-EVENT");
    d.lnditp = true;
    int jrec = 0, jcoll = 0, nbuff = kNuTapeSlots;
    if (d.lndixg) {
      extgni(t.kbuf.data(), t.pxbuf.data(), t.pybuf.data(), t.pzbuf.data(), t.mult.data(), kNuTapeSlots,
             kNuTapeMaxEvents, t.icoll, jcoll);
      if (jcoll < 1) zqstop_error(" STOP:NUSCTI-NO-EVENT");
      jrec = t.jrffst + 1;
      nbuff = kBatchBuffer;
    } else {
      jcoll = static_cast<int>(zqrndm() * t.icoll) + 1;
      jrec = t.mult[jcoll - 1] / nbuff + t.jrffst + 1;
      if (nutape_record_held() != jrec)
        nutape_read_record(jrec, t.kbuf.data(), t.pxbuf.data(), t.pybuf.data(), t.pzbuf.data());
    }
    bool lrsmpl = false;
    tpevst(t.kbuf.data(), t.pxbuf.data(), t.pybuf.data(), t.pzbuf.data(), t.mult.data(), nbuff, kNuTapeSlots,
           kNuTapeMaxEvents, jrec, jcoll, t.jrffst, st.ijpapr, -1.0, lrsmpl);
    if (!lrsmpl) return;
    ++st.rejected;
  }
}

// Digit 1 neutral current, 2 charged current, 3 both.
void set_switches(int nuclid) {
  Nuinfo& n = NUINFO;
  auto digit = [&](int place, bool& cc, bool& nc) {
    const int d = nuclid > 0 ? nuclid / place % 10 : 0;
    cc = d == 2 || d == 3;
    nc = d == 1 || d == 3;
  };
  digit(1, n.lqelcc, n.lqelnc);
  digit(10, n.lrescc, n.lresnc);
  digit(100, n.ldiscc, n.ldisnc);
  digit(1000, n.lchacc, n.lchanc);
}

// The special cross sections raise a nucleon's values.
void special_sampling() {
  Nuinfo& n = NUINFO;
  for (int i = 1; i <= 2; ++i) {
    const double xsspct = 1e11 * SPCSMP.xspcsm[i];
    const double sg = st.sgnunc[i - 1];
    if (xsspct <= sg) continue;
    if (sg > 1e-30) {
      const double f = xsspct / sg;
      for (Nuinfo::ByNucleon* v : {&n.sgrtcc, &n.sgrtnc, &n.sgqecc, &n.sgqenc, &n.sgrscc, &n.sgrsnc, &n.sgdscc,
                                   &n.sgdsnc, &n.sgchcc, &n.sgchnc})
        (*v)[i] *= f;
    } else {
      n.sgrtcc[i] = 0.0;
      n.sgrtnc[i] = n.sgqenc[i] = xsspct;
    }
  }
}

// The built-in generator's switches and cross sections.
void set_cross_sections(double eke) {
  Nuinfo& n = NUINFO;
  set_switches(NDNICM.nuclid);
  NDNICM.lnitdc = false;
  NDNICM.nnitdc = 0;
  const double entrno = eke * (1.0 + 2.0 * (n.pfnunc + n.efnunc) / kTwoNucleonMasses);
  nixsst(st.ij, -1, -1, -1, entrno, true, st.sgnunc);
  for (int i = 1; i <= 2; ++i) {
    n.sgrtcc[i] = n.sfnunc * (n.sgqecc[i] + n.sgrscc[i] + n.sgdscc[i] + n.sgchcc[i]);
    n.sgrtnc[i] = n.sfnunc * (n.sgqenc[i] + n.sgrsnc[i] + n.sgdsnc[i] + n.sgchnc[i]);
    st.sgnunc[i - 1] *= n.sfnunc;
  }
  if (SPCSMP.lspcsm) special_sampling();
}

// The isotope table of material mmat with its cumulative weights.
void build_table() {
  Table& t = st.table;
  t.isocou = 0;
  t.sgnusc[0] = 0.0;
  double s = 0.0;
  const int nuclid = NDNICM.nuclid;
  for_each_isotope(st.mmat, [&](const IsotopeCandidate& c) {
    if (t.isocou >= kMaxIsotopeCandidates) zqabrt("NUSCTI", "MORE THAN 270 ISOTOPES");
    const int k = ++t.isocou;
    t.izsigm[k] = c.z, t.insigm[k] = c.n, t.isindx[k] = c.index;
    s += c.r;
    double w = 0.0;
    if (nuclid >= 0) w = c.r * (c.z * st.sgnunc[0] + c.n * st.sgnunc[1]);
    else w = c.r * (NDNICM.ndnitr == 1 ? c.z : c.n);
    t.sgnusc[k] = t.sgnusc[k - 1] + w;
  });
  NUINFO.stnusc = s > 0.0 ? t.sgnusc[t.isocou] / s : 0.0;
}

// The target isotope.
void choose_target() {
  const Table& t = st.table;
  const double x = zqrndm() * t.sgnusc[t.isocou];
  int chosen = 0;
  for (int k = 1; k <= t.isocou && chosen == 0; ++k)
    if (t.sgnusc[k] > x) chosen = k;
  if (chosen == 0) {
    const Spcsmp& s = SPCSMP;
    const bool keep = s.lspcsm && NDNICM.nuclid >= 1 && std::abs(s.xspcsm[1] + s.xspcsm[2]) <= 1e-30;
    if (!keep || st.ischoi < 1 || st.ischoi > t.isocou) zqstop_error("NUSCTI_8000");
    chosen = st.ischoi;
  }
  st.ischoi = chosen;
  RESNUC.ichtar = t.izsigm[chosen];
  RESNUC.ibtar = t.izsigm[chosen] + t.insigm[chosen];
  NCSFTA.icriso[2] = t.isindx[chosen];
}

}  // namespace

void nuscti(int& ij, int ijij, double& eke, int mmmat, bool& lnupau) {
  if (mmmat == 0) zqabrt("NUSCTI", "MMMAT==0");
  if (mmmat < 0 && st.lfirst) zqabrt("NUSCTI", "LFIRST&&MMMAT<0");
  if (mmmat > MXXMDF) zqabrt("NUSCTI", "UNKNOWN MATERIAL");
  if (mmmat > 0) {
    st.mmat = mmmat;
    decode(ijij);
    ij = st.ij;
  }
  const int nuclid = NDNICM.nuclid;
  if (nuclid == -1) store_outside_event();
  else if (nuclid != 0) set_cross_sections(eke);
  st.lfirst = false;
  if (mmmat < 0) return;
  if (!lnupau || st.table.isocou == 0) build_table();
  choose_target();
}

long nuscti_rejected() { return st.rejected; }

void nuscti_reset() {
  st = State{};
  nutape_reset();
  NDNICM.lndixg = false;
}

}  // namespace zqora
