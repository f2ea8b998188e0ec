// The high-energy hadron-nucleon event driver: it chooses the kind of
// event (diffractive, single chain, low-mass, two chains, or the resonance
// model just below the chain threshold), has its generator make it in the
// centre-of-mass frame with the projectile along +z, turns and boosts the
// hadrons into the caller's frame, puts them on their mass shell and checks
// energy, momentum, charge and baryon number against the initial state.
// Four entries: a hadron (hhflev), the valence quarks of a hadron
// (vvflev), a sea pair (svflev) and one chain of a quark and a diquark
// (scflev), all on a target nucleon.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "chain/chain.h"
#include "events/hadnuc.h"
#include "records/cmblnc.h"
#include "records/cmsres.h"
#include "records/finlsp.h"
#include "records/genthr.h"
#include "records/hadflg.h"
#include "records/hadpar.h"
#include "records/parevt.h"
#include "records/part.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/random.h"

namespace zqora {

namespace {

enum class Entry { hadron, valence, sea, single };

struct Vec4 {
  double e = 0, x = 0, y = 0, z = 0;
};

// The state of one call, rebuilt at every entry.
struct State {
  Entry entry = Entry::hadron;
  bool lreflc = false, llowse = false, lhdcll = false, lsmpan = false;
  int kproj = 0, ktarg = 0, iqsea1 = 0;
  double esyst = 0, psyst = 0, pxsyst = 0, pysyst = 0, pzsyst = 0;
  double amproj = 0, amtarg = 0, urmin = 0;
  double ecmspr = 0, ecmstr = 0, pcms = 0, eeqlab = 0, peqlab = 0;
  int iqp1 = 0, iqp2 = 0, iqp3 = 0;
  double eqp1 = 0, eqp2 = 0, eqp3 = 0, pqp1 = 0, pqp2 = 0, pqp3 = 0;
  Vec4 quark1, quark2;  // the quark and its companion as given
  double gamcms = 1, etax = 0, etay = 0, etaz = 0;
  double cxcms = 0, cycms = 0, czcms = 1;
  int ichprj = 0, ibaprj = 0, ichtrg = 0, ibatrg = 0;
  double etest = 0, pxtest = 0, pytest = 0, pztest = 0, pchmin = 0, echmin = 0;
  double frmssg = 0, frhdcl = 0;
  int nres00 = 0;
};
State st;

// Low-mass switches of the sea and single-chain entries, per flavour u, d, s, c.
constexpr bool lsvlwm[5] = {false, true, true, true, true};
constexpr bool lsclwm[5] = {false, true, true, true, true};
bool low_mass_flavour(const bool (&table)[5], int iq) {
  const int f = std::max(std::abs(iq), 1);
  return f <= 4 && table[f];
}

void both_units(std::initializer_list<FItem> items) {
  write_free(11, items);
  write_free(15, items);
}

// Centre-of-mass energies and momentum, and the equivalent laboratory
// momentum on a target at rest, of the projectile and target masses.
void collision_kinematics(double umo) {
  const double mp = st.amproj = PART.am[st.kproj];
  const double mt = st.amtarg = PART.am[st.ktarg];
  st.ecmspr = 0.5 * (umo + (mp - mt) * (mp + mt) / umo);
  st.ecmstr = umo - st.ecmspr;
  st.pcms = std::sqrt(std::max((st.ecmspr - mp) * (st.ecmspr + mp), 0.0));
  st.eeqlab = (umo * umo - mp * mp - mt * mt) / (2.0 * mt);
  st.peqlab = std::sqrt(std::max((st.eeqlab - mp) * (st.eeqlab + mp), 0.0));
}

void target_totals() {
  st.ichtrg = PART.ich[st.ktarg];
  st.ibatrg = PART.ibar[st.ktarg];
}

void flavour_totals(std::initializer_list<int> flavours) {
  const Qquark& q = QQUARK;
  int c = 0, b = 0;
  for (int f : flavours) c += q.iqechr[f], b += q.iqbchr[f];
  st.ichprj = c / 3;
  st.ibaprj = b / 3;
}

// The system of the quark entries: the sum of the given four-momenta, and
// the target's with llabfr; otherwise their momentum is the direction.
void quark_system(const Vec4& a, const Vec4& b, bool llabfr, const double (&p4targ)[4]) {
  st.quark1 = a, st.quark2 = b;
  st.esyst = a.e + b.e;
  st.pxsyst = a.x + b.x, st.pysyst = a.y + b.y, st.pzsyst = a.z + b.z;
  if (llabfr) {
    st.esyst += p4targ[3];
    st.pxsyst += p4targ[0], st.pysyst += p4targ[1], st.pzsyst += p4targ[2];
  }
  st.psyst = std::sqrt(st.pxsyst * st.pxsyst + st.pysyst * st.pysyst + st.pzsyst * st.pzsyst);
}

// The centre-of-mass frame, the axis, the test four-momentum and the
// quark energies and momenta there.
void frame(double umo, bool llabfr, const double (&p4targ)[4]) {
  const auto backward = [](const Vec4& p, double& e, double& pp) {
    const double etapcm = st.etax * p.x + st.etay * p.y + st.etaz * p.z;
    const double phelp = p.e - etapcm / (st.gamcms + 1.0);
    const double x = p.x - st.etax * phelp, y = p.y - st.etay * phelp, z = p.z - st.etaz * phelp;
    e = st.gamcms * p.e - etapcm;
    pp = std::sqrt(x * x + y * y + z * z);
    return Vec4{e, x, y, z};
  };
  double ax = st.pxsyst, ay = st.pysyst, az = st.pzsyst;
  if (llabfr) {
    st.gamcms = st.esyst / umo;
    st.etax = st.pxsyst / umo, st.etay = st.pysyst / umo, st.etaz = st.pzsyst / umo;
    double et = 0, pt = 0;
    const Vec4 t = backward(Vec4{p4targ[3], p4targ[0], p4targ[1], p4targ[2]}, et, pt);
    ax = -t.x, ay = -t.y, az = -t.z;
    st.etest = st.esyst, st.pxtest = st.pxsyst, st.pytest = st.pysyst, st.pztest = st.pzsyst;
    st.echmin = 1e-10 * st.esyst;
    // A system at rest gets the energy's tolerance, so that it can pass.
    st.pchmin = st.psyst < 1e-10 * st.esyst ? 1e-10 * st.esyst : 1e-10 * st.psyst;
    if (st.entry == Entry::sea || st.entry == Entry::valence) {
      backward(st.quark1, st.eqp1, st.pqp1);
      backward(st.quark2, st.eqp2, st.pqp2);
    }
  } else {
    st.gamcms = 1.0, st.etax = st.etay = st.etaz = 0.0;
    st.etest = umo, st.pxtest = st.pytest = st.pztest = 0.0;
    st.pchmin = st.echmin = 1e-10 * umo;
    if (st.entry == Entry::sea || st.entry == Entry::valence) {
      const Vec4& a = st.quark1;
      const Vec4& b = st.quark2;
      st.eqp1 = a.e, st.pqp1 = std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
      st.eqp2 = b.e, st.pqp2 = std::sqrt(b.x * b.x + b.y * b.y + b.z * b.z);
    }
  }
  const double a = std::sqrt(ax * ax + ay * ay + az * az);
  if (a > 0.0) st.cxcms = ax / a, st.cycms = ay / a, st.czcms = az / a;
  else st.cxcms = 0.0, st.cycms = 0.0, st.czcms = 1.0;
  if (st.entry == Entry::single) st.eqp1 = st.eqp2 = st.eqp3 = st.pqp1 = st.pqp2 = st.pqp3 = -1e30;
  if (st.entry == Entry::valence && st.iqp3 != 0) {
    st.eqp2 *= 0.5, st.pqp2 *= 0.5;
    st.eqp3 = st.eqp2, st.pqp3 = st.pqp2;
  }
}

int transport_index(int kp) { return kp >= KPLOW && kp <= KPHIGH ? PART.kptoip[kp] : 0; }

// The resonance-model fallback's permission and the threshold fractions.
void fallback_permission() {
  const Part& p = PART;
  const bool hadron_entry = st.entry == Entry::hadron || st.entry == Entry::valence;
  st.lhdcll = hadron_entry && p.iptype[transport_index(st.ktarg)] == 1 &&
              p.iptype[transport_index(st.kproj)] <= 5 && st.kproj != 30;
  st.frmssg = st.llowse ? 0.001 : 0.25;
  st.frhdcl = st.lhdcll ? 1.0 : st.frmssg;
}

double threshold(int kp) { return GENTHR.pthrsh[kp]; }

// The two intermediate states of the resonance model appended to CMSRES,
// taken into the centre-of-mass frame along z; their slots in slot[1..2].
// False when they do not fit.
bool append_intermediate_states(double gamltr, double etaltr, int (&slot)[3]) {
  const Hadflg& g = HADFLG;
  const Part& p = PART;
  Cmsres& c = CMSRES;
  c.nres0 = c.nres;
  if (!cmsres_room("Hhflev", 2)) return false;
  for (int j = 1; j <= 2; ++j) {
    const int s = slot[j] = ++c.nres;
    c.her[s] = gamltr * g.eresoj[j] + etaltr * g.pzresj[j];
    c.pzr[s] = etaltr * g.eresoj[j] + gamltr * g.pzresj[j];
    c.pxr[s] = g.pxresj[j], c.pyr[s] = g.pyresj[j];
    c.amr[s] = g.aresoj[j];
    c.ichnr(1, s) = -10000, c.ichnr(2, s) = -10, c.ichnr(3, s) = s;
    // Resonance-model indices above 94 differ from the particle codes.
    const int ia = g.jresoj[j];
    const int kp = ia > 94 && ia <= IAHIGH ? p.iatokp[ia] : ia;
    c.nrer[s] = kp;
    c.ichr[s] = p.ich[kp], c.ibarr[s] = p.ibar[kp];
    CHCMSR.anr[s] = CHPART.aname[kp];
  }
  return true;
}

// The resonance model on the target at rest with the equivalent
// laboratory momentum, taken into the centre-of-mass frame along z.
void fallback(int& nhad, int kp) {
  if (!st.lhdcll) {
    both_units({" *** Hhflev: call to Hadriv not possible !! ***", st.peqlab, threshold(kp), st.kproj,
                PAREVT.lviknu});
    zqabrt("HHFLEV", "STOP:HHFLEV-HADRIV");
  }
  if (st.kproj == 26) st.kproj = 23;
  Hadflg& g = HADFLG;
  const int saved[4] = {g.ielflg, g.icxflg, g.istflg, g.ianflg};
  g.ielflg = g.icxflg = 1;
  g.ianflg = 0;
  hadriv(st.kproj, st.peqlab, st.eeqlab, 0.0, 0.0, 1.0, st.ktarg);
  g.ielflg = saved[0], g.icxflg = saved[1], g.istflg = saved[2], g.ianflg = saved[3];
  const Finlsp& f = FINLSP;
  nhad = f.ir;
  const double gamltr = st.ecmstr / st.amtarg, etaltr = -st.pcms / st.amtarg;
  int slot[3] = {0, 0, 0};
  const bool states = g.jresoj[2] > 0;
  if (states && !append_intermediate_states(gamltr, etaltr, slot)) {
    nhad = 0;
    return;
  }
  const Part& p = PART;
  Hadpar& h = HADPAR;
  for (int i = 1; i <= nhad; ++i) {
    const double pz = f.plr[i] * f.czr[i];
    h.heph[i] = gamltr * f.elr[i] + etaltr * pz;
    h.pzh[i] = etaltr * f.elr[i] + gamltr * pz;
    h.pxh[i] = f.plr[i] * f.cxr[i], h.pyh[i] = f.plr[i] * f.cyr[i];
    const int kh = h.nreh[i] = f.itr[i];
    h.amh[i] = p.am[kh], h.ichh[i] = p.ich[kh], h.ibarh[i] = p.ibar[kh];
    CHHDPR.anh[i] = CHPART.aname[kh];
    h.ichnh(1, i) = -10000, h.ichnh(2, i) = -10;
    if (!states) h.infoh[i] = 0, h.ichnh(3, i) = -10000;
    // The resonance model lists the descendants of the second state first.
    else if (i > g.nreso2) h.infoh[i] = 1, h.ichnh(3, i) = slot[1];
    else h.infoh[i] = -1, h.ichnh(3, i) = slot[2];
  }
  if (st.peqlab < st.frmssg * threshold(kp))
    both_units({" *** Hhflev: call to Hadriv !! ***", st.peqlab, threshold(kp), st.kproj, PAREVT.lviknu});
}

// The hadron and valence entries (and the sea entry below its
// threshold): the fallback, or the event kind by its probability. False
// when a generator asked for a resample (the turn to the caller's axis is then skipped).
bool hadron_event(int& nhad, double umo, double crndst, bool from_sea) {
  const int kp = transport_index(st.kproj);
  if (kp < 1 || kp > 64) zqabrt("HHFLEV", "PROJECTILE WITHOUT TRANSPORT INDEX");
  Cmblnc& b = CMBLNC;
  if (from_sea || (st.peqlab < st.frhdcl * threshold(kp) && st.kproj != 30)) {
    fallback(nhad, kp);
    return true;
  }
  const double prdiff = difpro(st.kproj, st.ktarg, st.peqlab, st.eeqlab, umo);
  const double prscha = pschhn(st.kproj, st.ktarg, st.peqlab);
  const double r = zqrndm();
  if (r < prdiff) {
    b.levdif = true;
    difevv(nhad, st.kproj, st.ktarg, st.peqlab, st.eeqlab, umo, false);
  } else if (r < prdiff + prscha) {
    b.lschai = true;
    schevv(nhad, st.kproj, st.ktarg, st.peqlab, st.eeqlab, umo, false);
  } else if (st.entry == Entry::valence) {
    seavev(nhad, st.iqp1, st.iqp2, st.iqp3, st.eqp1, st.eqp2, st.eqp3, st.pqp1, st.pqp2, st.pqp3, st.ktarg, umo,
           crndst, false, true, true);
  } else {
    hdhdev(nhad, st.kproj, st.ktarg, st.peqlab, st.eeqlab, umo, crndst, false, true, true);
  }
  if (!b.lresmp) return true;
  const bool lseavl = st.entry == Entry::sea;
  both_units({" *** Hhflev: something went wrong into ...evv: resample ", st.kproj, st.ktarg, umo, b.levdif,
              b.lschai, lseavl, st.lhdcll, " ***"});
  return false;
}

// The sea entry. False when it goes on as a hadron below threshold.
bool sea_event(int& nhad, double umo, double crndst) {
  if (umo < 1.1 * st.urmin && low_mass_flavour(lsvlwm, st.iqp1)) {
    lwmsev(nhad, st.iqp1, st.iqp2, st.iqp3, st.eqp1, st.eqp2, st.eqp3, st.pqp1, st.pqp2, st.pqp3, st.ktarg, umo,
           false);
    return true;
  }
  const int kp = transport_index(st.kproj);
  if (st.peqlab < st.frhdcl * threshold(std::max(kp, 1))) return false;
  double prscha = 0.0, r = 1.0;
  if (kp >= 1) {
    prscha = pschhn(st.kproj, st.ktarg, st.peqlab);
    r = zqrndm();
  }
  if (r < prscha)
    schevv(nhad, st.kproj, st.ktarg, st.peqlab, st.eeqlab, umo, false);
  else
    seavev(nhad, st.iqp1, st.iqp2, st.iqp3, st.eqp1, st.eqp2, st.eqp3, st.pqp1, st.pqp2, st.pqp3, st.ktarg, umo,
           crndst, false, false, true);
  return true;
}

// The single-chain entry.
void single_chain_event(int& nhad, int iqval1, int iqval2, int iqval3, double umo) {
  if (umo < 1.1 * st.urmin && low_mass_flavour(lsclwm, st.iqp1)) {
    lwmsev(nhad, iqval1, -iqval1, 0, -1e30, -1e30, -1e30, -1e30, -1e30, -1e30, st.ktarg, umo, false);
    return;
  }
  schqev(nhad, iqval1, iqval2, iqval3, true, true, true, umo, false);
}

// From the collision axis along +z to the caller's axis (z reflected first).
void rotate(double& px, double& py, double& pz, double sinth0, double cosph0, double sinph0) {
  if (st.lreflc) pz = -pz;
  if (st.lsmpan) {
    pz = st.czcms * pz;
    return;
  }
  const double x = px, y = py, z = pz;
  px = st.cxcms * z + cosph0 * st.czcms * x - sinph0 * y;
  py = st.cycms * z + sinph0 * st.czcms * x + cosph0 * y;
  pz = st.czcms * z - sinth0 * x;
}

void rotation(int nhad) {
  const double sint02 = st.cxcms * st.cxcms + st.cycms * st.cycms;
  double sinth0 = 0, cosph0 = 1, sinph0 = 0;
  st.lsmpan = sint02 <= 2.5e-31;
  if (!st.lsmpan) {
    sinth0 = std::sqrt(sint02);
    cosph0 = st.cxcms / sinth0, sinph0 = st.cycms / sinth0;
  }
  Hadpar& h = HADPAR;
  for (int i = 1; i <= nhad; ++i) rotate(h.pxh[i], h.pyh[i], h.pzh[i], sinth0, cosph0, sinph0);
  Cmsres& c = CMSRES;
  for (int s = st.nres00 + 1; s <= c.nres; ++s) rotate(c.pxr[s], c.pyr[s], c.pzr[s], sinth0, cosph0, sinph0);
}

// The forward boost into the caller's frame, then the mass shell with
// the energy kept when (|p|^2)^2 > 1e-5 m^2.
void boost_on_shell(double& e, double& px, double& py, double& pz, double am) {
  const double etapcm = st.etax * px + st.etay * py + st.etaz * pz;
  const double phelp = e + etapcm / (st.gamcms + 1.0);
  e = st.gamcms * e + etapcm;
  px += st.etax * phelp, py += st.etay * phelp, pz += st.etaz * phelp;
  const double p2 = px * px + py * py + pz * pz;
  if (p2 * p2 > 1e-5 * am * am) {
    const double f = std::sqrt(std::max((e - am) * (e + am), 0.0) / p2);
    px *= f, py *= f, pz *= f;
  }
}

// The caller's frame, the sums and the check; true when it passes.
bool frame_and_check(int nhad, double umo, bool llabfr) {
  Hadpar& h = HADPAR;
  double eu = -st.etest, pux = -st.pxtest, puy = -st.pytest, puz = -st.pztest;
  int icuu = 0, ibuu = 0;
  for (int i = 1; i <= nhad; ++i) {
    if (llabfr) boost_on_shell(h.heph[i], h.pxh[i], h.pyh[i], h.pzh[i], h.amh[i]);
    eu += h.heph[i], pux += h.pxh[i], puy += h.pyh[i], puz += h.pzh[i];
    icuu += h.ichh[i], ibuu += h.ibarh[i];
  }
  Cmsres& c = CMSRES;
  if (llabfr)
    for (int s = st.nres00 + 1; s <= c.nres; ++s) boost_on_shell(c.her[s], c.pxr[s], c.pyr[s], c.pzr[s], c.amr[s]);
  const int ichtot = st.ichprj + st.ichtrg, ibtot = st.ibaprj + st.ibatrg;
  const bool balanced = std::fabs(pux) < st.pchmin && std::fabs(puy) < st.pchmin && std::fabs(puz) < st.pchmin &&
                        std::fabs(eu) < st.echmin;
  const bool quantum = icuu == ichtot && ibuu == ibtot;
  if (balanced && quantum) return true;
  if (st.entry == Entry::valence)
    write_free(15, {" *** Vvflev: failure!!!: NHAD, KPROJ, KTARG, UMO: ", nhad, st.kproj, st.ktarg, umo});
  else if (st.entry == Entry::sea)
    write_free(15, {" *** Svflev: failure!!!: NHAD, IQSEA1, KTARG, UMO: ", nhad, st.iqsea1, st.ktarg, umo});
  else
    write_free(15, {" *** Hhflev: failure!!!: NHAD, KPROJ, KTARG, UMO: ", nhad, st.kproj, st.ktarg, umo});
  write_free(15, {"  ICHTOT, ICUU, IBTOT, IBUU, LHDCLL: ", ichtot, icuu, ibtot, ibuu, st.lhdcll});
  write_free(15, {"  PXTEST, PYTEST, PZTEST, PUXX, PUYY, PUZZ: ", st.pxtest, st.pytest, st.pztest, pux, puy, puz});
  write_free(15, {"  ETEST, EUZZ: ", st.etest, eu});
  return quantum;
}

// The whole event after the entry's own set-up.
void generate(int& nhad, double umo, double crndst, bool llabfr, const double (&p4targ)[4], int iqval[3]) {
  Cmblnc& b = CMBLNC;
  Cmsres& c = CMSRES;
  b.levdif = b.lschai = false;
  c.nres0 = c.nres;
  st.nres00 = c.nres;
  frame(umo, llabfr, p4targ);
  fallback_permission();
  bool chains = true;
  if (st.entry == Entry::sea) chains = sea_event(nhad, umo, crndst);
  if (st.entry == Entry::single) single_chain_event(nhad, iqval[0], iqval[1], iqval[2], umo);
  if (st.entry == Entry::hadron || st.entry == Entry::valence || !chains)
    if (!hadron_event(nhad, umo, crndst, !chains)) return;
  rotation(nhad);
  if (!frame_and_check(nhad, umo, llabfr)) b.lresmp = true;
  if (!b.lresmp) return;
  both_units({" *** Something not conserved in HHFLEV", " the event will be resampled ***"});
  c.nres = c.nres0;
  nhad = 0;
}

// A fresh state; the hadron entries also clear the event's mark of
// hadrons the transport cannot carry.
void entry_start(Entry e) {
  st = State{};
  st.entry = e;
  if (e == Entry::hadron || e == Entry::valence) PAREVT.lchdcr = false;
}

}  // namespace

bool cmsres_room(std::string_view routine, int n) {
  Cmsres& c = CMSRES;
  if (c.nres + n <= MXCMSR) return true;
  CMBLNC.lresmp = true;
  c.nres = c.nres0;
  const std::string line = " *** " + std::string(routine) + ": more than 800 hadrons, the event will be resampled ***";
  write_free(11, {line});
  write_free(15, {line});
  return false;
}

void hhflev(int& nhad, int kkproj, int kktarg, double psystm, double esystm, double psystx, double psysty,
            double psystz, double umo, double crndst, bool llabfr, const double (&p4targ)[4]) {
  entry_start(Entry::hadron);
  st.kproj = kkproj, st.ktarg = kktarg;
  st.esyst = esystm, st.psyst = psystm;
  st.pxsyst = psystx, st.pysyst = psysty, st.pzsyst = psystz;
  collision_kinematics(umo);
  st.ichprj = PART.ich[kkproj], st.ibaprj = PART.ibar[kkproj];
  target_totals();
  int none[3] = {0, 0, 0};
  generate(nhad, umo, crndst, llabfr, p4targ, none);
}

void vvflev(int& nhad, int iqval1, int iqval2, int iqval3, int kkproj, int kktarg, double eqval, double pxqval,
            double pyqval, double pzqval, double eqbdv, double pxqbdv, double pyqbdv, double pzqbdv, double umo,
            double crndst, bool llabfr, const double (&p4targ)[4]) {
  entry_start(Entry::valence);
  quark_system(Vec4{eqval, pxqval, pyqval, pzqval}, Vec4{eqbdv, pxqbdv, pyqbdv, pzqbdv}, llabfr, p4targ);
  st.iqp1 = iqval1, st.iqp2 = iqval2, st.iqp3 = iqval3;
  flavour_totals({iqval1, iqval2, iqval3});
  st.kproj = kkproj, st.ktarg = kktarg;
  target_totals();
  collision_kinematics(umo);
  int none[3] = {0, 0, 0};
  generate(nhad, umo, crndst, llabfr, p4targ, none);
}

void svflev(int& nhad, int iqsea1, int iqsea2, int kktarg, double eqsea, double pxqsea, double pyqsea,
            double pzqsea, double eqbse, double pxqbse, double pyqbse, double pzqbse, double umo, double urminn,
            double crndst, bool llabfr, bool lrflct, const double (&p4targ)[4]) {
  entry_start(Entry::sea);
  st.lreflc = lrflct;
  st.iqsea1 = iqsea1;
  quark_system(Vec4{eqsea, pxqsea, pyqsea, pzqsea}, Vec4{eqbse, pxqbse, pyqbse, pzqbse}, llabfr, p4targ);
  if (iqsea1 < 1) zqabrt("HHFLEV", "IQSEA1<=0");
  st.iqp1 = iqsea1;
  if (iqsea2 == 0) {
    st.iqp2 = -iqsea1;
    st.kproj = iqsea1 == 1 ? 23 : 26;
  } else {
    st.iqp2 = iqsea2;
    int i8 = 0, i10 = 0, i2nd8 = 0;
    hselec(iqsea2, iqsea1, 0, i8, i10, i2nd8, true);
    st.kproj = i8;
    if (iqsea2 > 0) zqabrt("HHFLEV", "IQSEA2>0");
  }
  st.iqp3 = 0;
  flavour_totals({st.iqp1, st.iqp2});
  st.ktarg = kktarg;
  target_totals();
  st.llowse = (st.iqp2 == -1 || st.iqp2 == -2) && st.iqp1 + st.iqp2 == 0;
  if (st.llowse) {
    collision_kinematics(umo);
  } else {
    st.amproj = PART.am[st.kproj], st.amtarg = PART.am[kktarg];
    st.eeqlab = st.peqlab = 1e30;
  }
  st.urmin = urminn;
  int none[3] = {0, 0, 0};
  generate(nhad, umo, crndst, llabfr, p4targ, none);
}

void scflev(int& nhad, int iqval1, int iqval2, int iqval3, double eqval, double pxqval, double pyqval,
            double pzqval, double umo, double urminn, double crndst, bool llabfr, bool lrflct,
            const double (&p4targ)[4]) {
  entry_start(Entry::single);
  st.lreflc = lrflct;
  st.esyst = eqval, st.pxsyst = pxqval, st.pysyst = pyqval, st.pzsyst = pzqval;
  if (llabfr) {
    st.esyst += p4targ[3];
    st.pxsyst += p4targ[0], st.pysyst += p4targ[1], st.pzsyst += p4targ[2];
  }
  st.psyst = std::sqrt(st.pxsyst * st.pxsyst + st.pysyst * st.pysyst + st.pzsyst * st.pzsyst);
  const long p12 = static_cast<long>(iqval1) * iqval2, p13 = static_cast<long>(iqval1) * iqval3;
  if (p12 == 0) zqabrt("SCFLEV", "IQVAL1=0 || IQVAL2=0");
  if (p12 < 0 && iqval3 != 0) zqabrt("SCFLEV", "IQVAL1*IQVAL2<0 && IQVAL3!=0");
  if (iqval3 != 0 && (p12 < 0 || p13 < 0)) zqabrt("SCFLEV", "IQVAL1,IQVAL2,IQVAL3 NOT SAME SIGN!");
  st.iqp1 = iqval1, st.iqp2 = -iqval1, st.iqp3 = 0;
  constexpr int neutral_meson[5] = {0, 23, 26, 29, 122};
  const int f = std::abs(iqval1);
  if (f < 1 || f > 4) zqabrt("SCFLEV", "UNKNOWN QUARK");
  st.kproj = neutral_meson[f];
  const int k3 = iqval2 > 0 && iqval3 > 0 ? f : iqval2 < 0 && iqval3 < 0 ? -f : 0;
  int i8 = 0, i10 = 0, i2nd8 = 0;
  hselec(iqval2, iqval3, k3, i8, i10, i2nd8, true);
  st.ktarg = i8 >= 1 ? i8 : i10;
  flavour_totals({st.iqp1, st.iqp2});
  target_totals();
  st.amproj = PART.am[st.kproj], st.amtarg = PART.am[st.ktarg];
  st.ecmspr = st.pcms = st.eeqlab = st.peqlab = 1e30;
  st.llowse = false;
  st.urmin = urminn;
  int q[3] = {iqval1, iqval2, iqval3};
  generate(nhad, umo, crndst, llabfr, p4targ, q);
}

}  // namespace zqora
