// The residual nuclei of an interaction. Every call refills RSNCCM from
// empty: the residual of RESNUC, for a negative caller code the evaporated
// light nuclei and the fission or break-up fragments of HIGFIS, each in its
// given isomeric state or, with isomer production, in a state chosen at
// random (analogue decay) or split over all its states by weight. With
// radioactive decay on, the radioactive entries go onto the decay stack.
#include "scoring/stprnc.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "decay/raddecay.h"
#include "nuclear/nuclear.h"
#include "records/cmmdnr.h"
#include "records/higfis.h"
#include "records/ltclcm.h"
#include "records/rdcycm.h"
#include "records/rdpstk.h"
#include "records/resnuc.h"
#include "records/rsnccm.h"
#include "records/scexfl.h"
#include "records/sumcou.h"
#include "records/trackr.h"
#include "records/zqxstk.h"
#include "geometry/navigation.h"
#include "run/user.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/random.h"

namespace zqora {

namespace {

constexpr int kDaughterCall = 999999;        // daughter of a radioactive decay in activity mode
constexpr int kLowNeutronCall = -1006;       // low-energy neutron collision without heavy fragments
constexpr int kMaxIsomers = 4;               // states 0..4 of the isomer choice
constexpr double kAmu = 0.9312389069362119;  // nuclear mass unit of the isomer masses (GeV)
constexpr double kStable = 1e30;             // half-lives from here up mark a stable state (s)

bool full_noted = false;     // the list overflow has been reported
bool isomers_noted = false;  // a nuclide with more than four isomers has been reported

struct Recoil {
  double ek = 0.0, px = 0.0, py = 0.0, pz = 0.0;
};

// One nucleus to record: identity, given state, hyperon content, weight,
// recoil with its magnitude, and the ground-state mass (GeV).
struct Nucleus {
  int ia = 0, iz = 0, s0 = 0, ih = 0;
  double w = 0.0;
  Recoil r;
  double ptot = 0.0;
  double amass = 0.0;
};

// Where the interaction happened, for the user hook.
struct Place {
  double x, y, z;
  int mreg, icall;
};

void note_full() {
  if (full_noted) return;
  full_noted = true;
  for (int unit : {11, 15})
    write_fmt(unit, "(1X,'*** STPRNC: more than ',I3,' residual nuclei in one interaction, the others are dropped ***')",
              {MXRSDL});
}

// Append an entry; 0 when the list is full and the nucleus is dropped.
int append(int ia, int iz, int is, int ih, double w, const Recoil& r) {
  Rsnccm& l = RSNCCM;
  if (l.nprsdl >= MXRSDL) {
    note_full();
    return 0;
  }
  const int i = ++l.nprsdl;
  l.iarsdl[i] = ia;
  l.izrsdl[i] = iz;
  l.isrsdl[i] = is;
  l.ihrsdl[i] = ih;
  l.wersdl[i] = w;
  l.ekrsdl[i] = r.ek;
  l.pxrsdl[i] = r.px;
  l.pyrsdl[i] = r.py;
  l.pzrsdl[i] = r.pz;
  return i;
}

void set_recoil(int i, const Recoil& r) {
  RSNCCM.ekrsdl[i] = r.ek;
  RSNCCM.pxrsdl[i] = r.px;
  RSNCCM.pyrsdl[i] = r.py;
  RSNCCM.pzrsdl[i] = r.pz;
}

// The user hook sees entry i once and may change its weight.
void user_hook(int i, const Place& at) {
  if (!SCEXFL.lufrnc) return;
  Rsnccm& l = RSNCCM;
  const double w0 = l.wersdl[i];
  double w = w0;
  usrrnc(l.izrsdl[i], l.iarsdl[i], l.isrsdl[i], at.x, at.y, at.z, at.mreg, w, at.icall);
  if (w0 != 0.0) l.wersdl[i] = l.wersdl[i] * w / w0;
}

// Isomeric states known for (ia, iz), at most four; 207Pb gets none.
int isomer_count(int ia, int iz) {
  if (ia == 207 && iz == 82) return 0;
  Array<int, 1, 4> ka{}, kz{}, idc{};
  Array<double, 1, 4> t12{}, br{};
  int isomer = -1;
  tim1o2(ia, iz, ka, kz, t12, br, idc, isomer);
  const int n = std::abs(isomer);
  if (n <= kMaxIsomers) return n;
  if (!isomers_noted) {
    isomers_noted = true;
    for (int unit : {11, 15})
      write_fmt(unit, "(1X,'*** STPRNC: A = ',I3,', Z = ',I3,' has ',I3,' isomers, only the first ',I1,' are produced ***')",
                {ia, iz, n, kMaxIsomers});
  }
  return kMaxIsomers;
}

// The recoil of isomer k of the nucleus: the kinetic energy left once the
// isomer's mass is paid from the ground state's total energy, along the
// old direction.
Recoil isomer_recoil(const Nucleus& nu, int k) {
  int izz0 = 0;
  const double mk = nu.ia * kAmu + exmazm(nu.ia, nu.iz, k, true, izz0) * 0.001;
  const double t = std::max(nu.amass + nu.r.ek - mk, 0.0);
  if (!(t > 1e-30)) return Recoil{};
  const double f = nu.ptot > 0.0 ? std::sqrt(t * (t + 2.0 * mk)) / nu.ptot : 0.0;
  return Recoil{t, nu.r.px * f, nu.r.py * f, nu.r.pz * f};
}

// Analogue choice: every state 0..n equally likely.
int chosen_state(int n) {
  const double xi = zqrndm();
  int k = 0;
  while (k < n && !(k + 1 > xi * (n + 1))) ++k;
  return k;
}

void record(const Nucleus& nu, const Place& at) {
  const int i = append(nu.ia, nu.iz, nu.s0, nu.ih, nu.w, nu.r);
  if (i == 0) return;
  if (nu.s0 >= 1 || !RDCYCM.lismpt || nu.ih != 0) return user_hook(i, at);
  const int n = isomer_count(nu.ia, nu.iz);
  const bool moving = nu.r.ek > 5e-16;
  if (RDCYCM.lardcy && n > 0) {
    const int k = chosen_state(n);
    RSNCCM.isrsdl[i] = k;
    if (k > 0 && moving) set_recoil(i, isomer_recoil(nu, k));
    return user_hook(i, at);
  }
  // Weight splitting over the ground state and the n isomers.
  const double w = nu.w / (n + 1);
  RSNCCM.wersdl[i] = w;
  for (int k = 1; k <= n; ++k) {
    const int j = append(nu.ia, nu.iz, k, nu.ih, w, moving ? isomer_recoil(nu, k) : nu.r);
    if (j != 0) user_hook(j, at);
  }
  user_hook(i, at);
}

// Nuclei at rest recorded without any choice of state: the daughter of a
// decay, the evaporated light nuclei.
void record_at_rest(int ia, int iz, int is, int ih, double w, const Place& at) {
  const int i = append(ia, iz, is, ih, w, Recoil{});
  if (i != 0) user_hook(i, at);
}

void record_residual(double w, const Place& at) {
  const Resnuc& r = RESNUC;
  Nucleus nu;
  nu.ia = r.ibres, nu.iz = r.icres, nu.s0 = r.ismres, nu.ih = r.ihyres, nu.w = w;
  nu.r = Recoil{r.ekres, r.pxres, r.pyres, r.pzres};
  nu.ptot = r.ptres;
  nu.amass = r.amnres;
  record(nu, at);
}

void record_evaporated(double w, const Place& at) {
  const Resnuc& r = RESNUC;
  const int counts[5] = {r.ievpro, r.ievdeu, r.ievtri, r.ievhe3, r.ievalp};
  static constexpr int kA[5] = {1, 2, 3, 3, 4}, kZ[5] = {1, 1, 1, 2, 2};
  for (int kind = 0; kind < 5; ++kind)
    for (int j = 0; j < counts[kind]; ++j) record_at_rest(kA[kind], kZ[kind], 0, 0, w, at);
}

void record_fragments(double w, const Place& at) {
  const Higfis& h = HIGFIS;
  const int nf = std::min(h.nfiss, MXFISS);
  for (int j = 1; j <= nf; ++j) {
    const long a = std::lround(h.afiss[j]);
    if (a < 1) continue;
    Nucleus nu;
    nu.ia = static_cast<int>(a), nu.iz = static_cast<int>(std::lround(h.zfiss[j]));
    nu.s0 = h.ismfis[j], nu.ih = h.ihyfis[j], nu.w = w;
    record(nu, at);
  }
}

[[noreturn]] void stack_exceeded() {
  write_fmt(11, "(/,/,1X,' *** Radioactive product stack exceeded in Stprnc.',' Execution terminated')");
  zqabrt(" STPRNC", "STACK EXCEEDED");
}

// One copy of entry i on top of the decay stack.
void push_copy(int i, const Place& at, int ihist, int copies, int k, double t12, double exm) {
  Rdpstk& d = RDPSTK;
  if (d.nprdpr >= MXRDPR) stack_exceeded();
  const int t = ++d.nprdpr;
  const Trackr& tr = TRACKR;
  const Rsnccm& l = RSNCCM;
  d.t12rdp[t] = t12;
  d.exmrdp[t] = exm * 0.001;
  d.xrdprd[t] = at.x, d.yrdprd[t] = at.y, d.zrdprd[t] = at.z;
  d.wtrdpr[t] = l.wersdl[i] / copies;
  d.dnrdpr[t] = std::max(CMMDNR.ddnear, 0.0);
  d.agrdpr[t] = tr.atrack + (RDCYCM.lardcy ? rntirr(0.0) : 0.0);
  for (int j = 1; j <= MXSPUS; ++j) {
    d.sprdpr(j, t) = tr.spausr[j];
    d.isprdp(j, t) = tr.ispusr[j];
  }
  d.iardpr[t] = l.iarsdl[i], d.izrdpr[t] = l.izrsdl[i], d.imrdpr[t] = l.isrsdl[i];
  d.kgrdpr[t] = tr.ktrack;
  d.lordpr[t] = tr.ltrack;
  d.lourdp[t] = tr.llouse;
  d.nrgrdp[t] = at.mreg;
  d.nltrdp[t] = LTCLCM.mlattc;
  d.nhsrdp[t] = ihist;
  const std::int64_t events = std::int64_t{SUMCOU.numdec} + SUMCOU.ntstar + SUMCOU.neulow;
  d.nevrdp[t] = static_cast<int>(events);
  d.numrdp[t] = ZQXSTK.nparma;
  d.indrdp[t] = k;
}

// Every radioactive entry goes onto the decay stack, in analogue mode as
// nrpdcy copies sharing its weight; stable nuclei and nuclei the tables do
// not hold stay off it.
void push_radioactive(const Place& at) {
  const int copies = RDCYCM.lardcy ? std::max(RDCYCM.nrpdcy, 1) : 1;
  int ihist = -1;
  for (int i = 1; i <= RSNCCM.nprsdl; ++i) {
    if (RSNCCM.ihrsdl[i] != 0) zqabrt("STPRNC", "IIHRES != 0");
    int ia = RSNCCM.iarsdl[i], iz = RSNCCM.izrsdl[i], is = RSNCCM.isrsdl[i];
    int k = 0, jsp = 0, jpt = 0;
    double t12 = 0.0, exm = 0.0;
    ismrch(ia, iz, is, k, t12, exm, jsp, jpt);
    if (t12 >= kStable || k <= 0) continue;
    for (int c = 1; c <= copies; ++c) {
      if (ihist < 0)
        geohsm(ihist, 1, -11, LTCLCM.mlattc);
      else
        geohsm(ihist, 1, 0, 0);
      push_copy(i, at, ihist, copies, k, t12, exm);
    }
  }
}

}  // namespace

void stprnc(double xx, double yy, double zz, int mreg, double wernc0, int icall) {
  RSNCCM.nprsdl = 0;
  RSNCCM.iprsdl = 0;
  // Products of a radioactive decay followed with cooling-time weights
  // leave nothing when they interact.
  if (RDCYCM.lrddcy && !RDCYCM.lardcy && !EVTFLG.lrdcay) return;
  const Place at{xx, yy, zz, mreg, icall};
  const Resnuc& r = RESNUC;
  if (icall == kDaughterCall) {
    record_at_rest(r.ibres, r.icres, r.ismres, r.ihyres, wernc0, at);
    return;
  }
  if (r.ibres > 0) record_residual(wernc0, at);
  if (icall < 0) {
    record_evaporated(wernc0, at);
    if (r.lrnfss || r.lfragm || (icall == kLowNeutronCall && TRACKR.lfsssc)) record_fragments(wernc0, at);
  }
  if (RDCYCM.ldordc) push_radioactive(at);
}

void stprnc_reset() {
  full_noted = false;
  isomers_noted = false;
}

}  // namespace zqora
