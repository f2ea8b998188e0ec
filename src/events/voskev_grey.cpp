// The grey-nucleon stage and the closure of the residual nucleus of the
// intermediate-energy event: grey protons and neutrons leave one at a
// time, each taking its energy from its kind's budget through rbkekv, an
// emission that would leave the residual below its mass shell being
// corrected or refused; then the residual's excitation is fixed from the
// energy left, a single secondary is placed by two-body kinematics against
// the excited residual, and a residual of one nucleon is itself emitted.
#include <algorithm>
#include <cmath>

#include "events/events.h"
#include "events/voskel.h"
#include "events/voskev_state.h"
#include "records/cmblnc.h"
#include "records/genstk.h"
#include "records/hadflg.h"
#include "records/nucdat.h"
#include "records/nucfrh.h"
#include "records/parevt.h"
#include "records/resnuc.h"
#include "runtime/fortfmt.h"
#include "runtime/numerics.h"
#include "runtime/random.h"
#include "runtime/abort.h"
#include "runtime/variates.h"

namespace zqora::voskel {

namespace {

constexpr double kEthr = 0.001;
constexpr double kElectron = 0.00051099906;
constexpr int kRefusalsKept = 3;  // refusals that give the energy back; the next ends the kind's stage
constexpr int kCorrections = 3;   // energy corrections of one emission before it is refused
constexpr int kTwoBodyTries = 4;

struct Vec3 {
  double x, y, z;
};
double length(Vec3 a) { return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z); }

// The stage's state: which kinds are still emitted, their refusals.
struct Stage {
  bool active[3];
  int rejected[3];
  Exsop exsop;
};

double& tv() { return GENSTK.tv; }
int nint(double x) { return static_cast<int>(std::lround(x)); }
int code_of(int k) { return k == 1 ? 1 : 8; }
double& budget(Event& e, int k) { return k == 1 ? e.tpk : e.tnk; }
// Nucleons of kind k left in the nucleus.
double left_of(int k) { return k == 1 ? RESNUC.znow : RESNUC.anow - RESNUC.znow; }

// The momentum not yet carried away by the products and grey nucleons.
Vec3 remaining_momentum() {
  const Cmblnc& b = CMBLNC;
  return {b.pxttot - b.pxnucr - b.pxintr, b.pyttot - b.pynucr - b.pyintr, b.pzttot - b.pznucr - b.pzintr};
}

void end_kind(Event& e, Stage& s, int k) {
  s.active[k] = false;
  tv() += budget(e, k);
  budget(e, k) = 0.0;
}

// Which kinds start.
void start_stage(Event& e, Stage& s) {
  const Resnuc& r = RESNUC;
  CMBLNC.eincp = CMBLNC.eincn = 0.0;
  s.active[1] = e.tpk > e.tpkte && r.znow > 0.5 && r.anow > 1.5;
  if (!s.active[1]) tv() += e.tpk, e.tpk = 0.0;
  s.active[2] = e.tnk > e.tnkte && r.anow - r.znow >= 0.5 && r.anow >= 1.5;
  if (!s.active[2]) tv() += e.tnk, e.tnk = 0.0;
  s.rejected[1] = s.rejected[2] = 0;
}

// The kind of the next grey nucleon: the pion-absorption pair first.
int next_kind(Event& e, double zsamp, double ansmp) {
  if (e.lnnabs) {
    int k;
    if (e.innab1 > 0) k = e.innab1, e.innab1 = -1;
    else if (e.innab2 > 0) k = e.innab2, e.innab2 = -1, e.lnnabs = false;
    else zqabrt("VOSKEV", "VOSKEV-LNNABS-INNAB1-INNAB2");
    return k == 1 ? 1 : 2;
  }
  return zqrndm() < ansmp / (ansmp + zsamp) ? 2 : 1;
}

// One sampled grey nucleon.
struct Nucleon {
  double tkin, tstrck, pstrck, tkrecl, cod, sid;
  Vec3 dir;
};

// The on-shell test of the residual the emission leaves, with up to
// three corrections of the nucleon's energy; false to refuse it.
bool residual_on_shell(Event& e, Nucleon& n, double t2, Vec3 plast, double pplast) {
  const Cmblnc& b = CMBLNC;
  residual_masses();
  const double mres = RESNUC.amnres;
  double eleft = b.ettot - b.enucr - b.eintr - n.tstrck - t2;
  tv() = eleft - e.tpk - e.tnk - mres;
  bool first = true;
  int corrections = 0;
  for (;;) {
    const Vec3 pl{plast.x - n.pstrck * n.dir.x, plast.y - n.pstrck * n.dir.y, plast.z - n.pstrck * n.dir.z};
    const double umo2 = eleft * eleft - (pl.x * pl.x + pl.y * pl.y + pl.z * pl.z);
    const double deltu2 = mres * mres - umo2;
    if (deltu2 <= 0.0) return true;
    if (first) {
      first = false;
      if (n.pstrck >= pplast && pplast > 0.0) {
        n.dir = {plast.x / pplast, plast.y / pplast, plast.z / pplast};
        continue;
      }
    }
    const double pldotu = n.dir.x * pl.x + n.dir.y * pl.y + n.dir.z * pl.z;
    const double den = eleft - (t2 + n.tstrck) * pldotu / n.pstrck;
    if (den == 0.0 || ++corrections > kCorrections) return false;
    const double deltae = 0.51 * deltu2 / den;
    if (deltae >= n.tstrck) return false;
    n.tstrck -= deltae;
    n.pstrck = std::sqrt((2.0 * t2 + n.tstrck) * n.tstrck);
    n.tkrecl += deltae;
    eleft += deltae;
  }
}

// The direction of the nucleon; false when it must pass the on-shell
// test.
bool emission_direction(Event& e, Nucleon& n, Vec3& plast, double& pplast) {
  const double frsurv = RESNUC.anow / e.bbtar;
  double sf, cf;
  sfecfe(sf, cf);
  if (RESNUC.anow >= 30.0 && frsurv >= 0.66) {
    ttrans(e.cx, e.cy, e.cz, n.cod, n.sid, sf, cf, n.dir.x, n.dir.y, n.dir.z);
    return true;
  }
  plast = remaining_momentum();
  pplast = length(plast);
  Vec3 ref{e.cx, e.cy, e.cz};
  if (pplast * pplast > 1e-6 * CMBLNC.pttot * CMBLNC.pttot) {
    ref = {plast.x / pplast, plast.y / pplast, plast.z / pplast};
    const double cdmin = std::min(n.pstrck / pplast, 1.0) * (1.0 - 0.8 * frsurv);
    n.cod = std::min(1.0 - (1.0 - cdmin) * (1.0 - n.cod) / 2.0, 1.0);
    n.sid = std::sqrt(1.0 - n.cod * n.cod);
  }
  ttrans(ref.x, ref.y, ref.z, n.cod, n.sid, sf, cf, n.dir.x, n.dir.y, n.dir.z);
  return false;
}

void nucleon_leaves(int k, double sign) {
  RESNUC.anow -= sign;
  if (k == 1) RESNUC.znow -= sign;
}

// A refused emission: the nucleon back in the nucleus, the energy given back (the
// fourth refusal ends the kind's stage).
void refuse(Event& e, Stage& s, int k, double tkin) {
  nucleon_leaves(k, -1.0);
  if (++s.rejected[k] <= kRefusalsKept) {
    budget(e, k) += tkin;
    return;
  }
  const int o = 3 - k;
  s.active[k] = false;
  if (s.active[o]) budget(e, o) += budget(e, k) + tkin;
  else tv() += budget(e, k) + tkin;
  budget(e, k) = 0.0;
}

// Appends a grey nucleon of code kp (total energy et, momentum p along dir)
// to GENSTK and to the grey sums.
int append_grey(int kp, double et, double p, Vec3 dir) {
  Genstk& g = GENSTK;
  Cmblnc& b = CMBLNC;
  if (g.np >= MXP) genstk_overflow();
  const int j = ++g.np;
  g.kpart[j] = kp;
  g.elr()[j] = et;
  g.plr[j] = p;
  g.cxr[j] = dir.x, g.cyr[j] = dir.y, g.czr[j] = dir.z;
  b.eintr += et;
  b.pxintr += p * dir.x, b.pyintr += p * dir.y, b.pzintr += p * dir.z;
  b.icintr += product_charge(kp);
  b.ibintr += product_baryon(kp);
  return j;
}

// One grey nucleon of kind k.
void emit(Event& e, Stage& s, int k) {
  Cmblnc& b = CMBLNC;
  Resnuc& r = RESNUC;
  const int code = code_of(k);
  const double t2 = ABLTIS.am[code];
  Nucleon n{};
  rbkekv(k, s.exsop, e.toeff, e.bbtar, n.tkin, n.tstrck, n.pstrck, r.anow, n.tkrecl, n.cod, n.sid);
  double& bud = budget(e, k);
  bud -= n.tkin;
  if (left_of(k) < 1.5 || bud <= kEthr) {
    s.active[k] = false;
    const bool withheld = zqrndm() > 0.9 || tv() + bud < 0.0;
    tv() += bud + (withheld ? n.tkin : 0.0);
    bud = 0.0;
    if (withheld) return;
  }
  if (n.tkin < kEthr) {
    tv() += n.tkin;
    return;
  }
  nucleon_leaves(k, 1.0);
  Vec3 plast{0, 0, 0};
  double pplast = 0.0;
  if (!emission_direction(e, n, plast, pplast) && !residual_on_shell(e, n, t2, plast, pplast)) {
    refuse(e, s, k, n.tkin);
    return;
  }
  append_grey(code, n.tstrck + t2, n.pstrck, n.dir);
  ++(k == 1 ? r.igreyp : r.igreyn);
  (k == 1 ? b.eincp : b.eincn) += n.tkin;
  const double exc = n.tkin + n.tkrecl - n.tstrck - NUCDAT.ebndng[k];
  b.tvgrey += exc;
  tv() += exc;
}

// Grey nucleons while a kind is active.
void grey_stage(Event& e) {
  Stage s{};
  start_stage(e, s);
  const Resnuc& r = RESNUC;
  while (s.active[1] || s.active[2]) {
    for (int k = 1; k <= 2; ++k)
      if (s.active[k] && left_of(k) <= 0.5) end_kind(e, s, k);
    const double zsamp = s.active[1] ? r.znow : 0.0, ansmp = s.active[2] ? r.anow - r.znow : 0.0;
    if (!s.active[1] && !s.active[2]) break;
    if (nint(r.anow) < 1) {
      write_free(15, {" Voskev: <<<< ANOW < 0 >>>>", r.anow, r.znow, s.active[1], s.active[2]});
      break;
    }
    const int k = next_kind(e, zsamp, ansmp);
    const double thr = k == 1 ? e.tpkte : e.tnkte;
    if (left_of(k) < 0.5 || budget(e, k) <= thr) {
      end_kind(e, s, k);
      continue;
    }
    emit(e, s, k);
  }
}

// The fallback of a single secondary that cannot be placed: the
// target left excited, without secondaries.
void excited_target(const Event& e, double w) {
  Resnuc& r = RESNUC;
  Cmblnc& b = CMBLNC;
  r.anow = e.bbtar, r.znow = e.zztar;
  r.ktarp = r.ktarn = r.igreyp = r.igreyn = 0;
  b.enucr = b.pxnucr = b.pynucr = b.pznucr = 0.0;
  b.eintr = b.pxintr = b.pyintr = b.pzintr = 0.0;
  b.icnucr = b.ibnucr = b.icintr = b.ibintr = 0;
  b.tvgrey = 0.0;
  const double amttar = PAREVT.latmss ? r.ammtar : r.amntar;
  tv() = b.tvgre0 = w - amttar;
  GENSTK.np = GENSTK.np0;
}

// The single secondary j and the excited residual as a two-body state;
// false when it fell back to the excited target.
bool place_single(const Event& e) {
  Genstk& g = GENSTK;
  Cmblnc& b = CMBLNC;
  Resnuc& r = RESNUC;
  const Nucfrh& h = NUCFRH;
  if (tv() <= 0.001) tv() = e.tveuz0;
  const int j = g.np;
  const double amemit = product_mass(g.kpart[j]);
  const double etot = b.ettot + h.deleft;
  const double umo2 = etot * etot - b.pttot * b.pttot;
  for (int fails = 1;; ++fails) {
    const double amstar = h.amtres + tv(), sum = amemit + amstar;
    if (sum * sum < umo2) break;
    const double step = 0.51 * (sum * sum - umo2) / sum;
    if (tv() < step || fails == kTwoBodyTries) {
      write_free(15, {" Voskev: single particle emiss", "ion not possible for missing invariant mass!!", nint(r.anow),
                      nint(r.znow), sum * sum, umo2, g.kpart[j], fails});
      excited_target(e, std::sqrt(std::max(umo2, 0.0)));
      return false;
    }
    tv() -= step;
  }
  const double w = std::sqrt(umo2), gam = etot / w;
  const double ex = b.pxttot / w, ey = b.pyttot / w, ez = b.pzttot / w;
  double po, px, py, pz, eo;
  lorntz(gam, ex, ey, ez, g.plr[j] * g.cxr[j], g.plr[j] * g.cyr[j], g.plr[j] * g.czr[j], g.elr()[j], po, px, py, pz,
         eo, false);
  Vec3 u = po > 0.0 ? Vec3{px / po, py / po, pz / po} : Vec3{e.cx, e.cy, e.cz};
  const double amstar = h.amtres + tv();
  const double es = w - (amstar * amstar + umo2 - amemit * amemit) / (2.0 * w);
  const double ps = std::sqrt(std::max(es * es - amemit * amemit, 0.0));
  lorntz(gam, ex, ey, ez, ps * u.x, ps * u.y, ps * u.z, es, po, px, py, pz, eo, true);
  g.elr()[j] = eo, g.plr[j] = po;
  if (po > 0.0) g.cxr[j] = px / po, g.cyr[j] = py / po, g.czr[j] = pz / po;
  b.enucr = eo;
  b.pxnucr = px, b.pynucr = py, b.pznucr = pz;
  r.ktarp += r.igreyp, r.ktarn += r.igreyn;
  r.igreyp = r.igreyn = 0;
  b.eintr = b.pxintr = b.pyintr = b.pzintr = 0.0;
  b.tvgrey = b.tvgre0 = 0.0;
  b.tveuz = tv();
  return true;
}

// A residual of one nucleon is emitted as well; false when its
// excitation is negative (the event is generated again).
bool last_nucleon() {
  Resnuc& r = RESNUC;
  Cmblnc& b = CMBLNC;
  if (nint(r.anow) != 1) return true;
  if (tv() < 0.0) {
    b.lresmp = true;
    return false;
  }
  const bool proton = nint(r.znow) >= 1;
  const int code = proton ? 1 : 8;
  if (proton) ++r.igreyp, r.znow -= 1.0;
  else ++r.igreyn;
  r.anow -= 1.0;
  const Vec3 pl = remaining_momentum();
  r.pxres = pl.x, r.pyres = pl.y, r.pzres = pl.z;
  const double len = std::max(length(pl), 5e-16);
  const double m = ABLTIS.am[code];
  const double t = b.ettot - m - b.enucr - b.eintr;
  (proton ? b.eincp : b.eincn) += t;
  const double p = std::sqrt(std::max((2.0 * m + t) * t, 0.0));
  r.ptres = p;
  tv() = 0.0;
  append_grey(code, m + t, p, {pl.x / len, pl.y / len, pl.z / len});
  return true;
}

// The closure of the residual; false when the event is to be generated
// again.
bool closure(const Event& e) {
  Resnuc& r = RESNUC;
  Nucfrh& h = NUCFRH;
  const Cmblnc& b = CMBLNC;
  const Genstk& g = GENSTK;
  residual_masses();
  h.deleft = 0.0;
  if (nint(r.anow) >= 1 && PAREVT.latmss) h.deleft = (r.ammtar - r.amntar) - (r.ichtar - r.znow) * kElectron;
  const int nsec = g.np - g.np0;
  if (nsec == 0) {
    tv() = b.ettot - r.amnres;
  } else if (nsec >= 2) {
    tv() = b.ettot + h.deleft - h.amtres - b.enucr - b.eintr;
    if (tv() <= 0.0) write_free(15, {" *** Voskel failure: Tv < 0!!", tv()});
  } else if (!place_single(e)) {
    return true;
  }
  return last_nucleon();
}

}  // namespace

bool grey_stage_and_closure(Event& e) {
  grey_stage(e);
  return closure(e);
}

}  // namespace zqora::voskel
