// The two-chain hadron-nucleon event: each colliding system splits into
// two ends (quark and diquark of a baryon, quark and antiquark of a
// meson), two colour chains are stretched between the projectile and the
// target ends, share the light-cone momenta of both sides, get a relative
// transverse momentum and are hadronised one by one; the hadrons are
// decayed and checked against the totals of the collision. Three entries
// share the body: two hadrons (hdhdev), a given quark system on a hadron
// (seavev) and two given quark systems (seasev). This file holds the
// entries, the set-up of a call, the choice of the chain ends, the hadron
// candidates of the chains and the resampling loop with its bounds.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "chain/chain.h"
#include "events/hadnuc.h"
#include "events/hdhdev_state.h"
#include "records/chncmm.h"
#include "records/cmblnc.h"
#include "records/cmsres.h"
#include "records/part.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/random.h"

namespace zqora::twochain {

namespace {

State st;

// Passages through the end choice in one call before the event is given back.
constexpr int kMaxEndPassages = 1000;

// The mode flags of an entry.
void set_mode(State& s, bool valence, bool sea_valence, bool sea_sea) {
  s.lvalvl = valence, s.lseavl = sea_valence, s.lsease = sea_sea;
  s.lxproj = !valence;
  s.lxtarg = sea_sea;
  s.lxreal = valence ? CHNCMM.lrealx : true;
  s.ltrncm = false;
}

// The collapse levels of light chains from the digits of ilwmjv.
void collapse_levels(State& s) {
  const Chncmm& c = CHNCMM;
  if (!c.llwmjv) {
    s.nlwmjv = s.nlwmj1 = s.nlwmj2 = 0;
    s.gaextr = 0.3;
    return;
  }
  s.nlwmjv = c.ilwmjv % 10000 / 1000;
  const int nnlwmj = c.ilwmjv / 10000 % 10;
  if (nnlwmj >= 2 && s.lvalvl) {
    s.nlwmj1 = s.nlwmj2 = 0;
  } else if (nnlwmj == 1 && s.lvalvl) {
    // Taken as before the first call, on every such call.
    s.nlwmj1 = s.nlwmj2 = 0;
  } else if (s.nlwmjv >= 5 && s.nlwmjv <= 8) {
    const double r = zqrndm();
    double r2 = 0;
    if (r < 0.5) s.nlwmj1 = s.nlwmjv - 4, r2 = 2.0 * r;
    else s.nlwmj1 = 0, r2 = 2.0 * (r - 0.5);
    s.nlwmj2 = r2 < 0.5 ? s.nlwmjv - 4 : 0;
  } else if (s.nlwmjv <= 4) {
    s.nlwmj1 = s.nlwmj2 = s.nlwmjv;
  } else {
    s.nlwmj1 = s.nlwmj2 = 0;
  }
  const bool odd = s.nlwmjv % 2 == 1 && !(nnlwmj >= 2 && s.lvalvl);
  s.gaextr = odd ? zqrndm() * c.gaexwd + c.gaext0 + PART.am[23] : 0.3;
}

// What every call sets.
void call_setup(State& s, double umo, bool llabfr, bool lvlprj, bool lvltrg) {
  s.umo = umo, s.llabfr = llabfr, s.lvlprj = lvlprj, s.lvltrg = lvltrg;
  s.nres0 = CMSRES.nres;
  s.kelsct = 0;
  s.gapamp = 1.5, s.iopamp = 3;
  s.xmtrmn = std::min(CHNCMM.fslmtr / umo, 1.0 / 3.0);
  s.lch1rf = s.lch2rf = s.lmnmss = false;
  collapse_levels(s);
  s.epseps = 1e-9;
  s.end_passages = s.remakes = s.overflows = 0;
}

// A side given by its particle index.
void hadron_side(int kp, int (&iq)[4], double (&eq)[4], double (&pq)[4], int& ib, int& ij) {
  const Part& p = PART;
  ij = p.kptoip[kp];
  if (ij < 1 || ij > IPHIGH) zqabrt("HDHDEV", "PARTICLE WITHOUT TRANSPORT INDEX");
  for (int k = 1; k <= 3; ++k) iq[k] = QQUARK.mquark(k, ij), eq[k] = pq[k] = 0.0;
  ib = p.ibar[kp];
}

// A side given as quarks: three in their order, or quark and antiquark
// with the quark first. Its energy, momentum and mass from the quarks.
void quark_side(const int (&gq)[3], const double (&ge)[3], const double (&gp)[3], int (&iq)[4], double (&eq)[4],
                double (&pq)[4], int& ib, double& e, double& p, double& m, double& msq) {
  for (int k = 1; k <= 3; ++k) iq[k] = gq[k - 1], eq[k] = ge[k - 1], pq[k] = gp[k - 1];
  if (iq[3] != 0) {
    ib = iq[3] < 0 ? -1 : 1;
  } else {
    if (iq[1] < 0) std::swap(iq[1], iq[2]), std::swap(eq[1], eq[2]), std::swap(pq[1], pq[2]);
    eq[3] = pq[3] = 0.0;
    ib = 0;
  }
  e = eq[1] + eq[2] + eq[3];
  p = pq[1] + pq[2] + pq[3];
  msq = (e - p) * (e + p);
  m = msq > 0.0 ? std::sqrt(msq) : 0.0;
}

void hadron_projectile(State& s, int kkproj, double ppproj, double eeproj) {
  s.kproj = kkproj;
  if (s.llabfr) {
    s.eproj = eeproj, s.pproj = ppproj;
    s.amprsq = (s.eproj + s.pproj) * (s.eproj - s.pproj);
    s.amproj = s.amprsq > 0.0 ? std::sqrt(s.amprsq) : 0.0;
  } else {
    s.eproj = s.pproj = -1e30;
    s.amproj = PART.am[kkproj];
    s.amprsq = s.amproj * s.amproj;
  }
  hadron_side(kkproj, s.iqp, s.eqp, s.pqp, s.ibproj, s.ijproj);
}

void hadron_target(State& s, int kktarg) {
  s.ktarg = kktarg;
  s.amtarg = PART.am[kktarg];
  s.amtasq = s.amtarg * s.amtarg;
  if (s.llabfr) s.etarg = s.amtarg, s.ptarg = 0.0;
  else s.etarg = s.ptarg = -1e30;
  hadron_side(kktarg, s.iqt, s.eqt, s.pqt, s.ibtarg, s.ijtarg);
}

// Totals of the collision and the frame change.
void totals_and_frame(State& s) {
  const Qquark& q = QQUARK;
  s.ibtot = s.ibproj + s.ibtarg;
  int c = 0, st3 = 0;
  for (int k = 1; k <= 3; ++k) {
    c += q.iqechr[s.iqp[k]] + q.iqechr[s.iqt[k]];
    st3 += q.iqschr[s.iqp[k]] + q.iqschr[s.iqt[k]];
  }
  s.istot = st3;
  s.ichtot = c / 3;
  if (!s.llabfr) {
    s.gamcm = 1.0, s.bgcm = 0.0;
    return;
  }
  s.gamcm = (s.etarg + s.eproj) / s.umo;
  s.bgcm = (s.pproj + s.ptarg) / s.umo;
  const auto to_cms = [&](double& e, double& p) {
    const double e0 = e, p0 = p;
    e = s.gamcm * e0 - s.bgcm * p0;
    p = s.gamcm * p0 - s.bgcm * e0;
  };
  for (int k = 1; k <= 3; ++k) {
    if (s.lxproj) to_cms(s.eqp[k], s.pqp[k]);
    if (s.lxtarg) to_cms(s.eqt[k], s.pqt[k]);
  }
}

// Restart at the ends.
void restart_at_ends(State& s) {
  CMSRES.nres = s.nres0;
  for (int k = 1; k <= 4; ++k) s.iqbj[2][k] = 0, s.lqbj[2][k] = false;
  s.nnchn[1] = s.nnchn[2] = 0;
}

// Pick one of three: the k-th quark becomes the single end, the other
// two, in their order, the pair.
void pick_one_of_three(const int (&iq)[4], bool given, int& single, int& pair1, int& pair2) {
  const int k = given ? 1 : static_cast<int>(3.0 * zqrndm() + 1.0);
  single = iq[k];
  pair1 = iq[k == 1 ? 2 : 1];
  pair2 = iq[k == 3 ? 2 : 3];
}

// The two exchanges from one number: the projectile pair (when it has
// one), then the target pair.
void exchanges(State& s, bool proj_pair, int& p1, int& p2, bool targ_pair, int& t1, int& t2) {
  if (!proj_pair && !targ_pair) return;
  const double r = zqrndm();
  double r2 = r;
  if (proj_pair) {
    double r1 = s.lxproj ? 0.5 * r : r;
    if (r1 >= 0.5) std::swap(p1, p2), r1 -= 0.5;
    r2 = 2.0 * r1;
  }
  if (s.lxtarg) r2 *= 0.5;
  if (targ_pair && r2 >= 0.5) std::swap(t1, t2);
}

void set_fraction_choice(State& s, int p1, int t1, int p2, int t2) {
  s.ixfchn[1][1] = p1, s.ixfchn[2][1] = t1;
  s.ixfchn[1][2] = p2, s.ixfchn[2][2] = t2;
}

// The ends by the baryon numbers of the two sides.
void choose_ends(State& s) {
  if (s.ibproj != 0) {
    pick_one_of_three(s.iqp, s.lxproj, s.ibf, s.iff1, s.iff2);
    if (s.ibproj > 0) {
      pick_one_of_three(s.iqt, s.lxtarg, s.ifb, s.ibb1, s.ibb2);
      exchanges(s, true, s.iff1, s.iff2, true, s.ibb1, s.ibb2);
      set_fraction_choice(s, 2, 1, 1, 2);
    } else {
      if (s.ibtarg <= 0) zqabrt("HDHDEV", "ANTIBARYON PROJECTILE ON A NON-BARYON TARGET");
      pick_one_of_three(s.iqt, s.lxtarg, s.ibb, s.ifb1, s.ifb2);
      exchanges(s, true, s.iff1, s.iff2, true, s.ifb1, s.ifb2);
      set_fraction_choice(s, 2, 2, 1, 1);
    }
    return;
  }
  s.iff = s.iqp[1], s.ibf = s.iqp[2];
  int dummy1 = 0, dummy2 = 0;
  if (s.ibtarg >= 1) {
    pick_one_of_three(s.iqt, s.lxtarg, s.ibb, s.ifb1, s.ifb2);
    exchanges(s, false, dummy1, dummy2, true, s.ifb1, s.ifb2);
    set_fraction_choice(s, 1, 2, 2, 1);
  } else if (s.ibtarg == 0) {
    s.ifb = s.iqt[2], s.ibb = s.iqt[1];
    set_fraction_choice(s, 1, 2, 2, 1);
  } else {
    pick_one_of_three(s.iqt, s.lxtarg, s.ifb, s.ibb1, s.ibb2);
    exchanges(s, false, dummy1, dummy2, true, s.ibb1, s.ibb2);
    set_fraction_choice(s, 1, 1, 2, 2);
  }
}

void set_chain(State& s, int k, int a1, int a2, int b1, int b2) {
  const int q[5] = {0, a1, a2, b1, b2};
  for (int j = 1; j <= 4; ++j) {
    s.iqbj[k][j] = q[j];
    s.lqbj[k][j] = q[j] != 0 && (j <= 2 ? s.lvlprj : s.lvltrg);
  }
}

void candidates_of(State& s, int k, int q1, int q2, int q3) {
  hselec(q1, q2, q3, s.ichmna[k], s.ichmnb[k], s.ichmnc[k], s.lmnmss);
}

// The annihilation set-up of an antibaryon projectile on a baryon.
void annihilation_setup(State& s) {
  const struct {
    int& q;
    int& qbar;
    int& rest_q;
    int& rest_qbar;
  } order[4] = {{s.ifb1, s.iff1, s.ifb2, s.iff2},
                {s.ifb2, s.iff1, s.ifb1, s.iff2},
                {s.ifb1, s.iff2, s.ifb2, s.iff1},
                {s.ifb2, s.iff2, s.ifb1, s.iff1}};
  s.lannih = false;
  for (const auto& o : order) {
    if (o.q != -o.qbar) continue;
    s.lannih = true;
    s.iaiff = o.rest_qbar, s.liaiff = s.lvlprj;
    s.ifbalt = o.rest_q, s.lvlifb = s.lvltrg;
    hselec(s.iaiff, s.ifbalt, 0, s.ifps, s.ifv, s.if2nps, s.lmnmss);
    int i10 = 0, i2 = 0;
    hselec(o.qbar, o.q, 0, s.ifps2, i10, i2, s.lmnmss);
    s.amfv = PART.am[s.ifv];
    s.ichmna[1] = s.ifps, s.ichmnb[1] = s.ifv, s.ichmnc[1] = s.if2nps;
    break;
  }
  const Part& p = PART;
  int a1 = 0, b1 = 0, a2 = 0, b2 = 0, i10 = 0, i2 = 0;
  hselec(-1, s.iff1, s.iff2, a1, i10, i2, s.lmnmss);
  hselec(1, s.ifb1, s.ifb2, b1, i10, i2, s.lmnmss);
  hselec(-2, s.iff1, s.iff2, a2, i10, i2, s.lmnmss);
  hselec(2, s.ifb1, s.ifb2, b2, i10, i2, s.lmnmss);
  s.extrae = std::max(1.5 * (p.ga[a1] + p.ga[b1] + p.ga[a2] + p.ga[b2]), 0.3);
  s.amff0 = std::min(p.am[a1] + p.am[b1], p.am[a2] + p.am[b2]) + s.extrae;
}

// The end slots and the hadron candidates of both chains.
void set_candidates(State& s) {
  s.lannih = true;
  if (s.ibproj > 0) {
    set_chain(s, 1, s.iff1, s.iff2, s.ifb, 0);
    set_chain(s, 2, s.ibf, 0, s.ibb1, s.ibb2);
    candidates_of(s, 1, s.ifb, s.iff1, s.iff2);
    candidates_of(s, 2, s.ibf, s.ibb1, s.ibb2);
  } else if (s.ibproj < 0) {
    set_chain(s, 1, s.iff1, s.iff2, s.ifb1, s.ifb2);
    set_chain(s, 2, s.ibf, 0, s.ibb, 0);
    s.ichmna[1] = s.ichmnb[1] = s.ichmnc[1] = 0;
    candidates_of(s, 2, s.ibf, s.ibb, 0);
    annihilation_setup(s);
  } else if (s.ibtarg >= 1) {
    set_chain(s, 1, s.iff, 0, s.ifb1, s.ifb2);
    set_chain(s, 2, s.ibf, 0, s.ibb, 0);
    candidates_of(s, 1, s.iff, s.ifb1, s.ifb2);
    candidates_of(s, 2, s.ibf, s.ibb, 0);
  } else if (s.ibtarg == 0) {
    set_chain(s, 1, s.iff, 0, s.ifb, 0);
    set_chain(s, 2, s.ibf, 0, s.ibb, 0);
    candidates_of(s, 1, s.ifb, s.iff, 0);
    candidates_of(s, 2, s.ibf, s.ibb, 0);
  } else {
    set_chain(s, 1, s.iff, 0, s.ifb, 0);
    set_chain(s, 2, s.ibf, 0, s.ibb1, s.ibb2);
    candidates_of(s, 1, s.ifb, s.iff, 0);
    candidates_of(s, 2, s.ibf, s.ibb1, s.ibb2);
  }
  if (!CHNCMM.l2ndmp)
    for (int k = 1; k <= 2; ++k) s.ichmnc[k] = s.ichmnb[k];
}

// The minimum-mass test; false when the loop restarts.
bool minimum_mass(State& s, Next& next) {
  const Part& p = PART;
  const auto lowest = [&](int k, double f) { return p.am[s.ichmna[k]] - f * p.ga[s.ichmna[k]]; };
  s.am1mna = s.lannih ? lowest(1, s.gapamp) : 0.0;
  s.am2mna = lowest(2, s.gapamp);
  const double ammnmm = (s.lannih ? lowest(1, 0.75) : 0.0) + lowest(2, 0.75);
  if (s.umo > ammnmm) return true;
  s.lmnmss = true;
  next = ++s.iammnm > 9 ? Next::ends : Next::candidates;
  return false;
}

// The resampling loop of one call, from the choice of the chain ends to the
// hadronisation, with the three restart points.
void run(State& s, int& nhad) {
  Next next = Next::ends;
  for (;;) {
    if (next == Next::ends) {
      if (++s.end_passages > kMaxEndPassages) {
        give_back(s, nhad, " *** Hdhdev: no two-chain configuration found: resampling! ****");
        return;
      }
      restart_at_ends(s);
      choose_ends(s);
      s.iammnm = 0;
      s.ixpxt = 0;
    }
    set_candidates(s);
    if (!minimum_mass(s, next)) continue;
    prepare_fractions(s);
    do next = sample_chains(s, nhad);
    while (next == Next::attempt);
    if (next == Next::give_back) return;
    if (next != Next::go_on) continue;
    next = chain_pair_pt(s, nhad);
    if (next == Next::give_back) return;
    next = hadronise(s, nhad);
    if (next == Next::give_back) return;
  }
}

}  // namespace

State& state() { return st; }

void give_back(State& s, int& nhad, const char* line) {
  write_free(11, {line});
  write_free(15, {line});
  CMBLNC.lresmp = true;
  nhad = 0;
  CMSRES.nres = s.nres0;
}

}  // namespace zqora::twochain

namespace zqora {

using twochain::State;

void hdhdev(int& nhad, int kkproj, int kktarg, double ppproj, double eeproj, double umo, double /*crndst*/,
            bool llabfr, bool lvlprj, bool lvltrg) {
  State& s = twochain::state();
  twochain::set_mode(s, true, false, false);
  if (kktarg == kkproj) s.ltrncm = zqrndm() >= 0.5;
  twochain::call_setup(s, umo, llabfr, lvlprj, lvltrg);
  twochain::hadron_projectile(s, kkproj, ppproj, eeproj);
  if (s.iqp[1] == 0 || s.iqp[2] == 0 || PART.am[kkproj] <= 0.0) {
    quark_less_collision(nhad, kkproj, kktarg, umo);
    return;
  }
  twochain::hadron_target(s, kktarg);
  twochain::totals_and_frame(s);
  twochain::run(s, nhad);
}

void seavev(int& nhad, int iiqp1, int iiqp2, int iiqp3, double eeqp1, double eeqp2, double eeqp3, double ppqp1,
            double ppqp2, double ppqp3, int kktarg, double umo, double /*crndst*/, bool llabfr, bool lvlprj,
            bool lvltrg) {
  State& s = twochain::state();
  twochain::set_mode(s, false, true, false);
  twochain::call_setup(s, umo, llabfr, lvlprj, lvltrg);
  twochain::quark_side({iiqp1, iiqp2, iiqp3}, {eeqp1, eeqp2, eeqp3}, {ppqp1, ppqp2, ppqp3}, s.iqp, s.eqp, s.pqp,
                       s.ibproj, s.eproj, s.pproj, s.amproj, s.amprsq);
  s.kproj = s.ijproj = 0;
  twochain::hadron_target(s, kktarg);
  twochain::totals_and_frame(s);
  twochain::run(s, nhad);
}

void seasev(int& nhad, int iiqp1, int iiqp2, int iiqp3, double eeqp1, double eeqp2, double eeqp3, double ppqp1,
            double ppqp2, double ppqp3, int iiqt1, int iiqt2, int iiqt3, double eeqt1, double eeqt2, double eeqt3,
            double ppqt1, double ppqt2, double ppqt3, double umo, double /*crndst*/, bool llabfr, bool lvlprj,
            bool lvltrg) {
  State& s = twochain::state();
  twochain::set_mode(s, false, false, true);
  twochain::call_setup(s, umo, llabfr, lvlprj, lvltrg);
  twochain::quark_side({iiqp1, iiqp2, iiqp3}, {eeqp1, eeqp2, eeqp3}, {ppqp1, ppqp2, ppqp3}, s.iqp, s.eqp, s.pqp,
                       s.ibproj, s.eproj, s.pproj, s.amproj, s.amprsq);
  twochain::quark_side({iiqt1, iiqt2, iiqt3}, {eeqt1, eeqt2, eeqt3}, {ppqt1, ppqt2, ppqt3}, s.iqt, s.eqt, s.pqt,
                       s.ibtarg, s.etarg, s.ptarg, s.amtarg, s.amtasq);
  s.kproj = s.ijproj = s.ktarg = s.ijtarg = 0;
  twochain::totals_and_frame(s);
  twochain::run(s, nhad);
}

}  // namespace zqora
