// The deep-inelastic and charm event driver: dodsnc, doqanc and dochnc
// sample one lepton-nucleon collision set up in NIKNCM and append its
// final state to the start buffer NDNICM in the lepton-nucleon
// centre-of-mass frame (the lepton first, then the hadrons); fnunev turns
// the partons of the internal generator into hadrons through the chain
// generator. Without a generator the collision is made quasi-elastic.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "chain/chain.h"
#include "chain/chainkin.h"
#include "events/hadnuc.h"
#include "neutrino/dis_internal.h"
#include "neutrino/frames.h"
#include "neutrino/neutrino.h"
#include "records/chncmm.h"
#include "records/cmblnc.h"
#include "records/cmsres.h"
#include "records/hadflg.h"
#include "records/hadpar.h"
#include "records/inpdat.h"
#include "records/ndnicm.h"
#include "records/nikncm.h"
#include "records/nucpar.h"
#include "records/parevt.h"
#include "records/part.h"
#include "runtime/abort.h"
#include "runtime/random.h"
#include "runtime/variates.h"

namespace zqora {

namespace {

// The chain generator's marker of a target four-momentum that is not given.
constexpr double p4targ[4] = {1.0e30, 1.0e30, 1.0e30, 1.0e30};
// Chain failures in a row after which the whole event is generated again.
constexpr int kMaxChainFailures = 1000;

int nunevt = 0;        // deep-inelastic events sampled in the run
double xbjork = 0.0;   // the last sampled x
FnunevTrace trace;

// Signed flavour of a parton code: 1..6 the quarks, 7..12 their antiquarks.
int signed_flavour(int code) { return code <= 6 ? code : 6 - code; }

// Appends one product to NDNICM; more than the buffer holds stops the run.
void append(int code, int tag, double e, double m, double px, double py, double pz) {
  Ndnicm& d = NDNICM;
  if (d.ncdcsc >= MXNDNI) zqabrt("FNUNEV", "NDNICM FULL");
  const int k = ++d.ncdcsc;
  d.kncdcs[k] = code;
  d.irndni[k] = tag;
  d.etndni[k] = e;
  d.amndni[k] = m;
  d.pxndni[k] = px, d.pyndni[k] = py, d.pzndni[k] = pz;
}

// The lepton of the internal generator's event, appended; its momentum in p.
void lepton(double (&p)[3]) {
  const Nikncm& n = NIKNCM;
  const double cth = 1.0 - n.omcsnk;
  const double sth = std::sqrt(std::max(n.omcsnk * (1.0 + cth), 0.0));
  double sfe = 0.0, cfe = 0.0;
  sfecfe(sfe, cfe);
  p[0] = n.pcmonk * sth * cfe, p[1] = n.pcmonk * sth * sfe, p[2] = n.pcmonk * cth;
  append(n.klnikn, 0, n.ecmlnk, PART.am[n.klnikn], p[0], p[1], p[2]);
}

// The resonance-model flags and the hadron count before a chain attempt.
void reset_chain_flags(int& nhad) {
  Hadflg& g = HADFLG;
  g.jresoj[1] = g.jresoj[2] = 0;
  g.nreso1 = g.nreso2 = 0;
  g.gresoj[1] = g.gresoj[2] = 0.0;
  g.lsyman = false;
  PAREVT.lchdcr = false;
  nhad = 0;
}

// The valence quarks of the target nucleon.
void target_valence(int (&m)[3]) {
  const int ip = PART.kptoip[NIKNCM.ktnikn];
  for (int i = 0; i < 3; ++i) m[i] = QQUARK.mquark(i + 1, ip);
}

// Struck valence quark: one chain of the outgoing quark and the two
// spectators, of mass W.
void valence_chain(int& nhad, int qin, int qout, double w) {
  int m[3];
  target_valence(m);
  int q[3] = {0, 0, 0};
  int next = 1;
  for (int i = 0; i < 3; ++i) {
    if (q[0] == 0 && m[i] == qin) {
      q[0] = qout;
      continue;
    }
    if (next > 2) zqabrt("FNUNEV", " ??? IQT2/3 != 0");
    q[next++] = m[i];
  }
  if (q[0] == 0) zqabrt("FNUNEV", " ??? IQT1 = 0");
  trace.valence = true;
  for (int i = 0; i < 3; ++i) trace.chain[i] = q[i];
  scflev(nhad, q[0], q[1], q[2], 0.0, 0.0, 0.0, 1.0, w, 0.0, 0.0, false, false, p4targ);
}

// The lightest meson-baryon split of the sea quark q1, the antiquark q2
// and the target's valence quarks: its meson and baryon masses; the
// heaviest split's threshold in top.
void sea_thresholds(int q1, int q2, double& mmes, double& mbar, double& top) {
  int m[3];
  target_valence(m);
  double thr[3], ms[3], mb[3];
  for (int i = 0; i < 3; ++i) {
    int i8 = 0, i10 = 0, i2nd8 = 0;
    hselec(q2, m[i], 0, i8, i10, i2nd8, true);
    ms[i] = PART.am[i8];
    hselec(q1, m[(i + 1) % 3], m[(i + 2) % 3], i8, i10, i2nd8, true);
    mb[i] = PART.am[i8];
    thr[i] = ms[i] + mb[i];
  }
  int low = 0, high = 0;
  for (int i = 1; i < 3; ++i) {
    if (thr[i] < thr[low]) low = i;
    if (thr[i] > thr[high]) high = i;
  }
  mmes = ms[low], mbar = mb[low], top = thr[high];
}

// The exponents of the pair's momentum fraction by the flavours of its members.
void sea_exponents(int a1, int a2, double& gam, double& uno) {
  const Chncmm& c = CHNCMM;
  if (a1 >= 3 && a2 >= 3) {
    gam = c.gamstr, uno = c.unostr;
  } else if (a1 <= 2) {
    gam = c.gammes, uno = c.unomes;
  } else {
    gam = c.gamstr, uno = c.unomes;
  }
}

// Struck sea parton: the quark q1 and antiquark q2 left by the collision
// share the energy of the lightest meson of the split, the outgoing parton
// taking the larger fraction, and form the chains of the sea on the target.
void sea_chains(int& nhad, int qin, int qout, double w) {
  const int q1 = qout >= 1 ? qout : -qin;
  const int q2 = qout >= 1 ? -qin : qout;
  double mmes = 0.0, mbar = 0.0, top = 0.0;
  sea_thresholds(q1, q2, mmes, mbar, top);
  const double urminn = top + 0.05 * (1.0 + zqrndm());
  const double em = 0.5 * (w + (mmes * mmes - mbar * mbar) / w);
  const double pm = std::sqrt(std::max((em - mmes) * (em + mmes), 0.0));
  const int a1 = std::abs(q1), a2 = std::abs(q2);
  const Array<double, 0, 6>& qm = INPDAT.qrkmss;
  const double msum = qm[a1] + qm[a2];
  const double xmin = std::min(0.45, qm[std::max(a1, a2)] / msum * std::min(1.0, msum / em));
  double gam = 0.0, uno = 0.0;
  sea_exponents(a1, a2, gam, uno);
  const double xp = betrst(gam, uno, xmin, 1.0 - xmin, 0.0);
  const double big = std::max(xp, 1.0 - xp), small = 1.0 - big;
  const double f1 = q1 == qout ? big : small, f2 = 1.0 - f1;
  trace.valence = false;
  trace.chain[0] = q1, trace.chain[1] = q2, trace.chain[2] = 0;
  trace.fraction[0] = f1, trace.fraction[1] = f2;
  trace.urminn = urminn;
  svflev(nhad, q1, q2, NIKNCM.ktnikn, f1 * em, 0.0, 0.0, f1 * pm, f2 * em, 0.0, 0.0, f2 * pm, w, urminn, 0.0,
         false, false, p4targ);
}

// The hadrons of HADPAR into NUCPAR, transport-code neutrinos by their own code.
void copy_hadrons(int nhad) {
  const Hadpar& h = HADPAR;
  Nucpar& u = NUCPAR;
  for (int j = 1; j <= nhad; ++j) {
    u.pxnu[j] = h.pxh[j], u.pynu[j] = h.pyh[j], u.pznu[j] = h.pzh[j];
    u.hepnu[j] = h.heph[j];
    u.amnu[j] = h.amh[j];
    CHNCPR.annu[j] = CHHDPR.anh[j];
    u.ichnu[j] = h.ichh[j];
    u.ibarnu[j] = h.ibarh[j];
    const int ip = PART.kptoip[h.nreh[j]];
    u.nrenu[j] = ip == 27 || ip == 28 ? ip : h.nreh[j];
    u.infonu[j] = 0;
    for (int k = 1; k <= 3; ++k) u.ichnnu(k, j) = h.ichnh(k, j);
  }
}

// The resonances of the event and the hadrons from the hadronic rest frame
// to the lepton-nucleon centre of mass; the hadrons appended to NDNICM.
void boost_and_append(int nhad, double gam, const double (&eta)[3]) {
  Cmsres& c = CMSRES;
  for (int k = c.nres0 + 1; k <= c.nres; ++k) lorentz_boost(gam, eta, c.her[k], c.pxr[k], c.pyr[k], c.pzr[k]);
  Nucpar& u = NUCPAR;
  for (int j = 1; j <= nhad; ++j) {
    lorentz_boost(gam, eta, u.hepnu[j], u.pxnu[j], u.pynu[j], u.pznu[j]);
    append(u.nrenu[j], u.ichnnu(3, j), u.hepnu[j], u.amnu[j], u.pxnu[j], u.pynu[j], u.pznu[j]);
  }
}

// Without a generator: the same lepton, nucleon and energy as a
// quasi-elastic collision, lepton and baryon back to back.
void quasi_elastic(int& ismpln) {
  Nikncm& n = NIKNCM;
  const bool cc = n.icnikn == 1;
  const int icccur = cc && n.isnikn == n.itnikn ? 1 : 0;
  bool lblwth = false;
  niknst(n.kpnikn, n.ktnikn, icccur, 1, n.eneink, true, lblwth);
  if (lblwth)
    zqstop_error(cc ? " STOP:DORS/DISNC-CC-BELOW-THRESHOLD" : " STOP:DORS/DISNC-NC-BELOW-THRESHOLD");
  doqenc(ismpln);
  const double cth = 1.0 - n.omcsnk;
  const double sth = std::sqrt(std::max(n.omcsnk * (2.0 - n.omcsnk), 0.0));
  double sfe = 0.0, cfe = 0.0;
  sfecfe(sfe, cfe);
  const double px = n.pcmonk * sth * cfe, py = n.pcmonk * sth * sfe, pz = n.pcmonk * cth;
  append(n.klnikn, 0, n.ecmlnk, PART.am[n.klnikn], px, py, pz);
  append(n.kbnikn, 0, n.umnikn - n.ecmlnk, PART.am[n.kbnikn], -px, -py, -pz);
}

// The whole body of the three entries.
void event(int& ismpln) {
  const Nikncm& n = NIKNCM;
  if (n.lnunok) {
    nundis(ismpln, nunevt, xbjork);
    if (CMBLNC.lresmp) return;
    fnunev(ismpln);
    return;
  }
  if (n.lnuxok) zqabrt("DODSNC", "outside neutrino generator not available");
  quasi_elastic(ismpln);
}

}  // namespace

void dodsnc(int& ismpln) { event(ismpln); }
void doqanc(int& ismpln) { event(ismpln); }
void dochnc(int& ismpln) { event(ismpln); }

void fnunev(int&) {
  Nikncm& n = NIKNCM;
  Cmblnc& b = CMBLNC;
  Cmsres& c = CMSRES;
  b.lresmp = false;
  c.nres = c.nres0 = c.nvrres = 0;
  const int first = NDNICM.ncdcsc;
  double pl[3];
  lepton(pl);
  const double eh = n.umnikn - n.ecmlnk;
  const double ph = std::sqrt(pl[0] * pl[0] + pl[1] * pl[1] + pl[2] * pl[2]);
  const double w = std::sqrt(std::max((eh - ph) * (eh + ph), 0.0));
  const double gam = eh / w;
  const double eta[3] = {-pl[0] / w, -pl[1] / w, -pl[2] / w};
  if (n.npfink < 1 || n.npfonk < 1) zqabrt("FNUNEV", "NPFINK/NPFONK <= 0");
  const int qin = signed_flavour(n.npfink), qout = signed_flavour(n.npfonk);
  trace = FnunevTrace{};
  int nhad = 0;
  for (;;) {
    reset_chain_flags(nhad);
    if (n.lvcknk) valence_chain(nhad, qin, qout, w);
    else sea_chains(nhad, qin, qout, w);
    if (!b.lresmp) break;
    b.lresmp = false;
    c.nres0 = c.nres = 0;
    if (++trace.failures < kMaxChainFailures) continue;
    // The chains keep failing for these partons: the whole event again.
    NDNICM.ncdcsc = first;
    b.lresmp = true;
    return;
  }
  trace.nhad = nhad;
  copy_hadrons(nhad);
  boost_and_append(nhad, gam, eta);
}

const FnunevTrace& fnunev_trace() { return trace; }

void reset_dis_events() {
  nunevt = 0;
  xbjork = 0.0;
  trace = FnunevTrace{};
}

}  // namespace zqora
