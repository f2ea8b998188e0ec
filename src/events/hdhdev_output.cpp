// The two-chain event, last stage: both chains hadronised in their rest
// frames, reflected where the transverse-momentum stage asked for it,
// placed in the collision frame (AUXPAR), recorded before decay (CMSRES),
// decayed, written as final hadrons (HADPAR) in the caller's frame and
// checked against the totals of the collision.
#include <cmath>

#include "chain/chainkin.h"
#include "decay/generator_decay.h"
#include "events/hadnuc.h"
#include "events/hdhdev_state.h"
#include "records/cmblnc.h"
#include "records/cmsres.h"
#include "records/finpar.h"
#include "records/hadpar.h"
#include "records/parevt.h"
#include "records/part.h"
#include "runtime/fortfmt.h"

namespace zqora::twochain {

namespace {

// Remakes of one call after an energy-momentum failure, and after a pair
// of chains too large for the lists, before the event is given back.
constexpr int kMaxRemakes = 100;
constexpr int kMaxOverflows = 10;

void both_units(std::initializer_list<FItem> items) {
  write_free(11, items);
  write_free(15, items);
}

// The hadrons of chain k in FINPAR, reflected when asked.
int chain_hadrons(State& s, int k) {
  int ihad = 0;
  if (s.nnchn[k] != 0) {
    parjet(ihad, s.ichain[k], s.amchn[k]);
    return ihad;
  }
  const int(&q)[5] = s.iqbj[k];
  const bool(&l)[5] = s.lqbj[k];
  int ichtau = 0;
  clsrlt(ihad, q[1], q[2], q[3], q[4], l[1], l[2], l[3], l[4], s.amchn[k], false, false, ichtau, s.ptx[k], s.pty[k],
         s.ilwch[k]);
  if (k == 1 ? s.lch1rf : s.lch2rf) {
    Finpar& f = FINPAR;
    for (int i = 1; i <= ihad; ++i) f.pzf[i] = -f.pzf[i];
  }
  return ihad;
}

// An energy-momentum failure: the event made again from the ends, and
// given back after kMaxRemakes.
Next remake(State& s, int& nhad) {
  if (++s.remakes <= kMaxRemakes) return Next::ends;
  give_back(s, nhad, " *** Hdhdev: energy-momentum not conserved: resampling! ****");
  return Next::give_back;
}

// Chain k placed into AUXPAR from entry first.
void place(const State& s, int k, int ihad, int first) {
  if (s.nptflg == 1) lortra(ihad, first, s.gamch[k], s.etchx[k], s.etchy[k], s.etchz[k]);
  else lrbsch(ihad, first, s.amchn[k], s.ptx[k], s.pty[k], s.ptz[k], s.pndx[k][1], s.pndy[k][1], s.pndz[k][1]);
}

// Both chains became the colliding hadrons again.
bool elastic_like(const State& s) {
  if (s.nnchn[1] == 0 || s.nnchn[2] == 0 || s.lxproj || s.lxtarg || CMBLNC.levdif) return false;
  const int a = s.ichain[1], b = s.ichain[2];
  return (a == s.kproj && b == s.ktarg) || (a == s.ktarg && b == s.kproj);
}

// The chain hadrons into CMSRES from nres0 + 1 (the whole final state
// reflected along z first when ltrncm).
void record_chain_hadrons(const State& s, int naux) {
  Auxpar& a = AUXPAR;
  Cmsres& c = CMSRES;
  for (int i = 1; i <= naux; ++i) {
    const int j = s.nres0 + i;
    if (s.ltrncm) a.pza[i] = -a.pza[i];
    c.pxr[j] = a.pxa[i], c.pyr[j] = a.pya[i], c.pzr[j] = a.pza[i];
    c.her[j] = a.hepa[i], c.amr[j] = a.ama[i];
    c.ichr[j] = a.icha[i], c.ibarr[j] = a.ibara[i], c.nrer[j] = a.nrea[i];
    CHCMSR.anr[j] = CHAXPR.ana[i];
    a.ichnfa(3, i) = j;
    for (int m = 1; m <= 3; ++m) c.ichnr(m, j) = a.ichnfa(m, i);
  }
  c.nres = s.nres0 + naux;
}

int transport_index(int kp) { return kp >= KPLOW && kp <= KPHIGH ? PART.kptoip[kp] : 0; }

// The decays; false when the strangeness test cannot apply.
bool decays(int& naux) {
  decaux(naux, 2);
  const Auxpar& a = AUXPAR;
  Parevt& e = PAREVT;
  bool lissu = true;
  for (int i = 1; i <= naux; ++i) {
    const int ij = transport_index(a.nrea[i]);
    if (ij < 1 || ij > 64) {
      write_free(15, {" Hdhdev: Ijnrea = 0, > 64 !!", ij, a.nrea[i], i, a.hepa[i]});
      lissu = false, e.lchdcr = true;
    } else if (e.lchdcy && PART.iptype[ij] >= 12 && PART.iptype[ij] <= 22) {
      lissu = false, e.lchdcr = true;
    }
  }
  if (!lissu && e.lchdcy) decaux(naux, 3);
  return lissu;
}

struct Sums {
  int iccu = 0, ibbu = 0, issu = 0;
  double evz = 0, pvx = 0, pvy = 0, pvz = 0;
};

// Energy and z momentum taken to the laboratory, the momentum then brought
// onto the mass shell at fixed energy.
void to_laboratory(const State& s, double& e, double& px, double& py, double& pz, double am) {
  const double e0 = e, z0 = pz;
  e = s.bgcm * z0 + s.gamcm * e0;
  pz = s.bgcm * e0 + s.gamcm * z0;
  const double p2 = px * px + py * py + pz * pz;
  if (p2 * p2 > 1e-5 * am * am) {
    const double f = std::sqrt((e - am) * (e + am) / p2);
    px *= f, py *= f, pz *= f;
  }
}

// The final hadrons in HADPAR with their sums.
void final_hadrons(const State& s, int naux, bool& lissu, Sums& u) {
  const Auxpar& a = AUXPAR;
  Hadpar& h = HADPAR;
  Parevt& e = PAREVT;
  for (int i = 1; i <= naux; ++i) {
    h.heph[i] = a.hepa[i], h.pxh[i] = a.pxa[i], h.pyh[i] = a.pya[i], h.pzh[i] = a.pza[i];
    if (s.llabfr) to_laboratory(s, h.heph[i], h.pxh[i], h.pyh[i], h.pzh[i], a.ama[i]);
    h.amh[i] = a.ama[i], h.ichh[i] = a.icha[i], h.ibarh[i] = a.ibara[i], h.nreh[i] = a.nrea[i];
    h.infoh[i] = 0;  // no resonance-model state above it
    CHHDPR.anh[i] = CHAXPR.ana[i];
    for (int m = 1; m <= 3; ++m) h.ichnh(m, i) = a.ichnfa(m, i);
    u.iccu += h.ichh[i], u.ibbu += h.ibarh[i];
    u.evz += h.heph[i], u.pvx += h.pxh[i], u.pvy += h.pyh[i], u.pvz += h.pzh[i];
    const int ij = transport_index(h.nreh[i]);
    if (ij >= 1 && ij <= 64) {
      for (int m = 1; m <= 3; ++m) u.issu += QQUARK.iqschr[QQUARK.mquark(m, ij)];
      continue;
    }
    lissu = false, e.lchdcr = true;
    if (e.lchdcy) both_units({" Hdhdev: Ijnreh = 0, > 64 after decay!!", ij, h.nreh[i], i, h.heph[i]});
  }
}

// The quantum numbers, the first failing test only.
void quantum_numbers(const State& s, bool lissu, const Sums& u) {
  const char* msg = nullptr;
  if (s.ichtot != u.iccu) msg = " Hdhdev: charge conservation failure: ";
  else if (s.ibtot != u.ibbu) msg = " Hdhdev: baryon conservation failure: ";
  else if (lissu && s.istot != u.issu) msg = " Hdhdev: strangeness conservation failure: ";
  if (msg == nullptr) return;
  both_units({msg, " ICCU,ICHTOT,IBBU,IBTOT,ISSU,ISTOT", u.iccu, s.ichtot, u.ibbu, s.ibtot, u.issu, s.istot});
  CMBLNC.lresmp = true;
}

// Energy and momentum within epseps of the totals of the collision.
bool conserved(const State& s, const Sums& u) {
  const double pd = s.pproj + s.umo;
  return std::fabs(u.evz - s.etarg - s.eproj) / (s.etarg + s.eproj) <= s.epseps &&
         std::fabs(u.pvx) / pd <= s.epseps && std::fabs(u.pvy) / pd <= s.epseps &&
         std::fabs(u.pvz - s.pproj - s.ptarg) / pd <= s.epseps;
}

// Chains too large for the lists: remade, and given back after kMaxOverflows.
Next overflow(State& s, int& nhad) {
  if (++s.overflows < kMaxOverflows) return Next::ends;
  give_back(s, nhad, " *** Hdhdev: more than 800 hadrons, the event will be resampled ***");
  return Next::give_back;
}

}  // namespace

Next hadronise(State& s, int& nhad) {
  Cmsres& c = CMSRES;
  const int ihad1 = chain_hadrons(s, 1);
  if (ihad1 > MXFINP || s.nres0 + ihad1 > MXCMSR) return overflow(s, nhad);
  place(s, 1, ihad1, 1);
  c.nres1 = ihad1;
  const int ihad2 = chain_hadrons(s, 2);
  if (ihad1 + ihad2 > MXFINP || s.nres0 + ihad1 + ihad2 > MXCMSR) return overflow(s, nhad);
  place(s, 2, ihad2, ihad1 + 1);
  c.nres2 = ihad2;
  int naux = ihad1 + ihad2;
  if (elastic_like(s)) {
    if (++s.kelsct <= 9) return Next::ends;
    both_units({" *** Hdhdev: elastic selected", s.kproj, s.ktarg, s.ichain[1], s.ichain[2]});
  }
  record_chain_hadrons(s, naux);
  bool lissu = decays(naux);
  Sums u;
  final_hadrons(s, naux, lissu, u);
  nhad = naux;
  if (s.llabfr)
    for (int j = s.nres0 + 1; j <= c.nres; ++j) to_laboratory(s, c.her[j], c.pxr[j], c.pyr[j], c.pzr[j], c.amr[j]);
  quantum_numbers(s, lissu, u);
  if (!conserved(s, u)) return remake(s, nhad);
  if (CMBLNC.lresmp) c.nres = s.nres0;
  return Next::give_back;
}

}  // namespace zqora::twochain
