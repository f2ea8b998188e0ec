// Radioactive decay of one residual nucleus taken from the stack: one
// random decay chain with its decay times (analogue mode), or the
// radiations of every member of the chain weighted by its total branching
// and marked with its index for the cooling-time weights (activity mode).
#include <algorithm>
#include <cmath>
#include <numbers>

#include "decay/raddecay.h"
#include "decay/radiations.h"
#include "nuclear/nuclear.h"
#include "records/fheavy.h"
#include "records/genstk.h"
#include "records/rdcycm.h"
#include "records/rddgtr.h"
#include "records/resnuc.h"
#include "records/thrscm.h"
#include "runtime/abort.h"
#include "runtime/random.h"

namespace zqora {

namespace {

constexpr double kAmu = 0.93149432;  // atomic mass unit (GeV)
constexpr double kStable = 1e30;     // half-lives from here up are stable (s)

// The nucleus the chain has reached.
struct Nuclide {
  int ia, iz, is, kindx;
  double exm;  // mass excess (MeV)
};

void reset_event(int iacurr, int izcurr, double exmcur) {
  Genstk& g = GENSTK;
  g.np = g.np0 = 0;
  g.tv = g.tvcms = g.tvheav = g.tvrecl = 0.0;
  FHEAVY.npheav = 0;
  Resnuc& r = RESNUC;
  r.ibres = r.icres = 0;
  r.ibtar = iacurr;
  r.ichtar = izcurr;
  r.ammtar = iacurr * kAmu + exmcur;
  r.amntar = amaamn(r.ammtar, iacurr, izcurr);
}

void record_daughter(const Nuclide& d) {
  Rddgtr& t = RDDGTR;
  if (t.ndaugh >= MXRDAU) zqabrt("RDCYEV", "TOO MANY DAUGHTERS");
  const int n = ++t.ndaugh;
  t.brctot[n] = 1.0;
  t.iadgtr[n] = d.ia;
  t.izdgtr[n] = d.iz;
  t.isdgtr[n] = d.is;
}

// The slot drawn by u: the first valid one whose running sum of branchings
// exceeds u; an invalid slot passes its share on. 0 when none is drawn.
int drawn_slot(const Array<int, 1, 4>& ka, const Array<double, 1, 4>& br, double u) {
  double sum = 0.0;
  for (int i = 1; i <= 4; ++i) {
    if (br[i] > 0.0) sum += br[i];
    if (ka[i] > 0 && sum > u) return i;
  }
  return 0;
}

// The table index and mass excess of a nuclide.
void look_up(Nuclide& n) {
  int ia = n.ia, iz = n.iz, is = n.is, jsp = 0, jpt = 0;
  double t12 = 0.0;
  n.kindx = 0;
  ismrch(ia, iz, is, n.kindx, t12, n.exm, jsp, jpt);
}

// One random chain; the nucleus it ends on comes back.
Nuclide analogue_chain(Nuclide c, double wee, bool ldordy) {
  const double ln2 = std::numbers::ln2;
  const double tcutof = CMTIME.tcutof;
  double tdelay = 0.0;
  for (;;) {
    Array<int, 1, 4> ka{}, kz{}, idc{};
    Array<double, 1, 4> t12d{}, br{};
    int isomer = c.is;
    const double t = tim1o2(c.ia, c.iz, ka, kz, t12d, br, idc, isomer);
    if (t >= kStable || t < 0.0) return c;
    tdelay -= std::log(1.0 - zqrndm()) * t / ln2;
    if (tdelay > tcutof) return c;
    if (c.kindx > 0 && ldordy) slgmbt(c.ia, c.iz, c.is, c.kindx, tdelay, wee, RDCYCM.lbspcr);
    const int k = drawn_slot(ka, br, zqrndm());
    if (k == 0) return c;
    c = {ka[k] % 1000, kz[k], ka[k] / 1000, 0, 0.0};
    record_daughter(c);
    look_up(c);
    if (t12d[k] >= kStable || c.ia <= 0) return c;
  }
}

// The final nucleus of an analogue chain as a heavy fragment at rest of a
// kind of its own.
void final_on_fheavy(const Nuclide& c, double wee) {
  Fheavy& f = FHEAVY;
  int kind = 6;
  for (int i = 1; i <= f.npheav; ++i) kind = std::max(kind, f.kheavy[i]);
  ++kind;
  if (f.npheav >= 100 || kind > MXHEAV) zqabrt("RDCYEV", "FHEAVY FULL");
  const int n = ++f.npheav;
  f.kheavy[n] = kind;
  f.ibheav[kind] = c.ia;
  f.icheav[kind] = c.iz;
  f.imheav[kind] = c.is;
  f.ihheav[kind] = 0;
  f.amheav[kind] = c.ia * kAmu + c.exm * 0.001;
  f.amnhea[kind] = amaamn(f.amheav[kind], c.ia, c.iz);
  f.tkheav[n] = f.pheavy[n] = 0.0;
  f.cxheav[n] = f.cyheav[n] = 0.0;
  f.czheav[n] = 1.0;
  f.wheavy[n] = wee;
  RESNUC.ichbln -= c.iz;
}

// The chain's daughters, total branchings and activities: computed by the
// activity evolution unless the record or the cache holds them.
void chain_tables(int ia, int iz, int is) {
  Rddgtr& t = RDDGTR;
  const Rdcycm& r = RDCYCM;
  const bool held = ia == t.iacact && iz == t.izcact && is == t.iscact;
  if (held || !ldcmtx(ia, iz, is)) {
    t.ndaugh = t.ndcact;
    return;
  }
  t.iacact = ia, t.izcact = iz, t.iscact = is;
  const ActivView activ{t.activr, std::max(r.nirrdt, 1), std::max(r.ntrdcy, 1), r.nxidau};
  zqlact(ia, iz, is, t.ndaugh, t.iadgtr, t.izdgtr, t.isdgtr, activ, t.brctot, MXRDAU);
  t.ndcact = t.ndaugh;
  for (int m = 1; m <= t.ndaugh; ++m)
    for (int id = 1; id <= r.ntrdcy; ++id) {
      double sum = 0.0;
      for (int ir = 1; ir <= r.nirrdt; ++ir) sum += r.birrdt[ir] * activ(ir, id, m);
      t.actxbm(id, m) = sum;
    }
  svdmtx(ia, iz, is);
}

// The radiations of every daughter, nrpdcy times each, with age -m.
void activity_radiations(double wee, bool ldordy) {
  const Rddgtr& t = RDDGTR;
  const int nrp = std::max(RDCYCM.nrpdcy, 1);
  for (int m = 1; m <= t.ndaugh; ++m) {
    if (t.iadgtr[m] <= 0) continue;
    const double w = wee / nrp * t.brctot[m];
    Nuclide d{t.iadgtr[m], t.izdgtr[m], t.isdgtr[m], 0, 0.0};
    look_up(d);
    if (d.kindx <= 0 || !ldordy) continue;
    for (int k = 1; k <= nrp; ++k) slgmbt(d.ia, d.iz, d.is, d.kindx, -m, w, RDCYCM.lbspcr);
  }
}

}  // namespace

void rdcyev(int iacurr, int izcurr, int iscurr, double t12cur, double exmcur, int kindx, double wee, bool ldordy,
            bool lstkrs) {
  if (!lstkrs) reset_event(iacurr, izcurr, exmcur);
  Rddgtr& t = RDDGTR;
  t.ndaugh = 0;
  t.idausv = -1;
  RESNUC.ichbln = 0;
  if (t12cur >= kStable) return;
  if (!RDCYCM.lardcy) {
    chain_tables(iacurr, izcurr, iscurr);
    activity_radiations(wee, ldordy);
    return;
  }
  const Nuclide head{iacurr, izcurr, iscurr, kindx, 1000.0 * exmcur};
  const Nuclide last = analogue_chain(head, wee, ldordy);
  if (lstkrs && t.ndaugh > 0) final_on_fheavy(last, wee);
}

}  // namespace zqora
