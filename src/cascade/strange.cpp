// The potentials of kaons, antikaons, hyperons and antihyperons: strange
// particles feel no nuclear mean field, only their Coulomb energy; their
// tables add a binding-difference term shaped by the Coulomb potential.
#include <cmath>

#include "cascade/potentials.h"
#include "records/currpt.h"
#include "records/incpot.h"
#include "records/nucflg.h"
#include "records/nucge.h"
#include "records/nucgeo.h"
#include "records/nucpot.h"
#include "records/nucsft.h"
#include "records/paprop.h"
#include "records/part.h"
#include "runtime/abort.h"

namespace zqora {

namespace {

// Smallest binding difference, in absolute value, that still counts; below it the added term is
// dropped.
constexpr double kTiny = 5e-16;

using PointFunction = double (*)(int, double, double, double, double, double, double);

// Each builder works on its own frame, so filling one family's tables leaves the other three
// frames as they are.
TableFrame kaon_frame, antikaon_frame, hyperon_frame, antihyperon_frame;

// One branch of the strange-particle tables: neutral (Coulomb-free) or
// charged with charge q.
void strange_tables(TableFrame& f, const BuilderTables& t, PointFunction point, bool neutral, double q) {
  const int ipt = CURRPT.iptcur;
  NUCSFT.ivcomx[ipt] = t.mcsfbn;
  NUCSFT.vcoumx[ipt] = 0.0;
  const int kprin = NUCGE3.kprin;
  // Picks the density column that is read for both nucleon kinds: nsfrht with lrhfl3 set,
  // otherwise the first.
  const int irp = INCPOT.lrhfl3[ipt] ? t.nsfrht : 1;
  const double b = NUCPOT.bnddff;
  const bool binding = std::fabs(b) > kTiny;
  // The Coulomb reference: the first bin beyond the potential region.
  const double vptbzr = (neutral ? 1.0 : q) * t.vcosft[t.mvsfbn];
  const auto potential = [&](int i) {
    // A neutral particle gets zero Coulomb input, so its point value is zero and only the binding
    // term below can fill its table.
    const double c = neutral ? 0.0 : f.vcosft(i);
    const double v = point(kprin, NUCPOT.ekcopo, f.rhosft(i, irp, 1), f.rhosft(i, irp, 2), c, t.rlpsft[i - 1],
                           t.rlpsft[i - 1 + t.mvsfbn]);
    // Leaving here also avoids 0/0 below, when both b and r are zero.
    if (!binding) return v;
    const double r = (neutral ? f.vcosft(i) : v) - vptbzr;
    // The term is zero where r is zero, b/2 where |r| equals |b|, and tends to b far above that:
    // with b = 0.002, r = 0.002 gives 0.001 and r = 0.02 gives about 0.00198. It keeps the sign of
    // b whatever the sign of r.
    const double term = b * r * r / (r * r + b * b);
    return neutral ? term : v + term;
  };
  // The lambda holds its surroundings by reference, so it may be called only while this function
  // runs.
  run_plain_frame(f, potential, neutral ? 0.0 : q);
}

enum class KaonBranch { neutral, charged };

// The branch of a kaon builder: the neutral code, the charged code, and
// the long- and short-lived neutral kaons (12, 19) as neutral.
KaonBranch kaon_branch(int kprin, int neutral_code, int charged_code, const char* routine) {
  if (kprin == charged_code) return KaonBranch::charged;
  if (kprin == neutral_code || kprin == 12 || kprin == 19) return KaonBranch::neutral;
  zqabrt(routine, "UNKNOWN KAON CODE");
}

void kaon_tables(TableFrame& f, const BuilderTables& t, const Array<double, 1, 2>& sgrhfl, PointFunction point,
                 int neutral_code, int charged_code, double q, const char* routine, bool store_well) {
  const int kprin = NUCGE3.kprin;
  const KaonBranch branch = kaon_branch(kprin, neutral_code, charged_code, routine);
  // Binding comes before strange_tables, whose potential reads the Coulomb and density tables
  // through the frame.
  f.bind(t.mrsfbn, t.mvsfbn, t.mcsfbn, t.nsfrht, t.vcosft, t.rhosft, t.radsft, sgrhfl);
  f.setup(NUCGEO.bnenrg(3, CURRPT.iptcur));
  strange_tables(f, t, point, branch == KaonBranch::neutral, q);
  // Codes 12 and 19 take the neutral branch but match neither test, so ipwell keeps its earlier
  // value for them.
  if (store_well && kprin == neutral_code) NUCGE3.ipwell = 2;
  if (store_well && kprin == charged_code) NUCGE3.ipwell = 1;
}

void hyperon_tables(TableFrame& f, const BuilderTables& t, const Array<double, 1, 2>& sgrhfl, PointFunction point) {
  f.bind(t.mrsfbn, t.mvsfbn, t.mcsfbn, t.nsfrht, t.vcosft, t.rhosft, t.radsft, sgrhfl);
  f.setup(NUCGEO.bnenrg(3, CURRPT.iptcur));
  // No code list guards this builder: the charge in the particle table alone chooses the neutral
  // or charged branch.
  const double q = PART.ich[NUCGE3.kprin];
  strange_tables(f, t, point, q == 0, q);
}

}  // namespace

double vpokao(int kp, double, double, double, double vcolcl, double, double) {
  if (NUCFLG.lpntrg()) return 0.0;
  return PAPROP.ichrge[kp] * vcolcl;
}
double vpokba(int kp, double e, double rp, double rn, double vc, double l1, double l2) {
  return vpokao(kp, e, rp, rn, vc, l1, l2);
}
// Unlike in vpokao, kp is first converted through kptoip, because ichrge is indexed by the
// converted code.
double vpohyp(int kp, double, double, double, double vcolcl, double, double) {
  if (NUCFLG.lpntrg()) return 0.0;
  return PAPROP.ichrge[PART.kptoip[kp]] * vcolcl;
}
double vpoahy(int kp, double e, double rp, double rn, double vc, double l1, double l2) {
  return vpohyp(kp, e, rp, rn, vc, l1, l2);
}

void kaovpi(const BuilderTables& t, const Array<double, 1, 2>& sgrhfl) {
  kaon_tables(kaon_frame, t, sgrhfl, vpokao, 24, 15, 1.0, "KAOVPI", true);
}
// With store_well false, this builder leaves ipwell untouched.
void kbavpi(const BuilderTables& t, const Array<double, 1, 2>& sgrhfl) {
  kaon_tables(antikaon_frame, t, sgrhfl, vpokba, 25, 16, -1.0, "KBAVPI", false);
}
void hypvpi(const BuilderTables& t, const Array<double, 1, 2>& sgrhfl) {
  hyperon_tables(hyperon_frame, t, sgrhfl, vpohyp);
}
void ahyvpi(const BuilderTables& t, const Array<double, 1, 2>& sgrhfl) {
  hyperon_tables(antihyperon_frame, t, sgrhfl, vpoahy);
}

}  // namespace zqora
