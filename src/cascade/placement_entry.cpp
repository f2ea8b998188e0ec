// The entry steps of the shared product-placement block: the entry state,
// nucleon accounting, channel flag, projectile family, light-target
// thresholds, floors, potential options, the potentials before the
// collision, the energy-dependent pair potential set-up, the totals, the
// hit list and the saved copy.
#include <algorithm>
#include <cmath>

#include "cascade/inmedium.h"
#include "cascade/medium.h"
#include "cascade/placement.h"
#include "cascade/placement_tables.h"
#include "records/chnglb.h"
#include "records/cmblnc.h"
#include "records/currpt.h"
#include "records/incpot.h"
#include "records/nucflg.h"
#include "records/nucge.h"
#include "records/nucgeo.h"
#include "records/nucpot.h"
#include "records/parnuc.h"
#include "records/part.h"
#include "records/resnuc.h"
#include "runtime/abort.h"

namespace zqora {

// Prepares a collision before any product is placed: it resets the block state, counts nucleons,
// sets energy floors and works out the potentials and totals that the closing steps use. The steps
// build on each other: the projectile family is needed by the light-target test, which can raise
// floors that step06_floors combines, and the incoming potentials feed the energy-dependent
// set-up. step12_save then copies the totals and potentials. Only step05_light_target can refuse
// the collision, by returning false. flavour_count, used for the totals, sums mquark / 3 over
// three entries and gives 0 for a code outside 1 to IPHIGH.
int flavour_count(int kp) {
  const int ip = PART.kptoip[kp];
  if (ip < 1 || ip > IPHIGH) return 0;
  int n = 0;
  for (int k = 1; k <= 3; ++k) n += QQUARK.mquark(k, ip) / 3;
  return n;
}

void step01_entry(const BlockPolicy& p, BlockState& s, CollisionArgs& a) {
  a.ltrnxt = false;
  s.lschck = false;
  // Open limits: the maximum in step06_floors then lets efmsmn stand, and no antinucleon is too
  // energetic, until step05_light_target narrows them.
  s.efpimn = -1e30;
  s.efanmx = 1e30;
  s.emnabc = 0.005;
  s.efmsmn = s.efhymn = s.efahmn = 0;
  // Everything above this slot counts as a product of this collision, and block_refuse returns to
  // it, so it must be taken before any product is added.
  s.frame.npncld = PARNUC.npnuc;
  s.frame.isfsav = NUCGE3.isfcol;
  s.kncusd = NUCGEO.knucij(1, CURRPT.iptcur);
  s.lpauli = s.lrshnc = s.ldeutr = s.lsppot = s.lvpall = false;
  s.resamplings = 0;
  s.efabex = 0;
  s.efabpr = s.efabtr = -1e30;
  s.vexfrm = s.vexfpr = s.vexftr = 0;
  s.nitedv = s.kitedv = 0;
  s.lsaloc = p.coulomb == CoulombSwitch::Always;
}

void step02_nucleon_accounting(const BlockPolicy&, BlockState& s) {
  s.nactot = nnucac(s.nproac, s.nneuac, &s.kncusd, 1, s.emnabc, s.efmsmn, s.efhymn, s.efahmn);
}

void step03_channel_flag(const BlockPolicy& p, BlockState&, CollisionArgs& a) {
  // The policy names its channel flag by a member pointer. The flag must be up on entry and is
  // used up here, so entering again without raising it aborts.
  bool& f = NUCFLG.*p.flag;
  if (!f) zqabrt(p.routine, p.flag_reason);
  f = false;
  a.erecmn = 0;
}

void step04_projectile(const BlockPolicy&, BlockState& s) {
  const int kprin = NUCGE3.kprin;
  s.kprtyp = PART.iptype[PART.kptoip[kprin]];
  // Stays zero for a projectile that is not a nucleon, so step23_binding counts only the struck
  // nucleon's binding.
  s.bnprin = 0;
  s.ipfrmi = 0;
  if (s.kprtyp != 1) return;
  s.ipfrmi = kprin / 8 + 1;
  s.bnprin = NUCGEO.bnenrg(s.ipfrmi, CURRPT.iptcur);
}

namespace {

// The hyperon-pair threshold of an antinucleon on a light target.
void hyperon_pair_threshold(BlockState& s, int ia, int iz) {
  const auto& ich = PART.ich;
  const auto& am = PART.am;
  const int kprin = NUCGE3.kprin;
  const int iaaft = ia - 1;
  int izaft;
  double pair, margin;
  // Opposite charges, such as an antiproton on a proton, leave a neutral pair: a target with iz =
  // 2 keeps charge 1. Otherwise the pair with mass am[21] is taken and its charges come off the
  // residual.
  if (ich[kprin] + ich[s.kncusd] == 0) {
    izaft = iz + ich[kprin];
    pair = am[17] + am[18];
    margin = (5 - ia) * 0.003;
  } else {
    izaft = iz + ich[kprin] - ich[17] - ich[21];
    pair = am[17] + am[21];
    margin = (5 - ia) * 0.004;
  }
  const double umomin = light_residual_mass(iaaft, izaft) + pair + margin;
  const double umoini = CMBLNC.umoini;
  if (umoini < umomin) {
    // Below threshold the floors become unreachable, which shuts out hyperons and antihyperons.
    // Just above it they stay possible with a small floor and lschck set; higher up the floors are
    // left alone.
    s.efhymn = s.efahmn = 1e30;
  } else if (umoini < umomin + (5 - ia) * 0.004) {
    s.lschck = true;
    s.efhymn = s.efahmn = (5 - ia) * 0.001;
  }
}

}  // namespace

bool step05_light_target(const BlockPolicy& p, BlockState& s, CollisionArgs& a) {
  if (!p.light_target) return true;
  const int ia = RESNUC.ibtar, iz = RESNUC.ichtar;
  // From here on ia is at most 4, so every margin built on (5 - ia) is positive.
  if (ia >= 5) return true;
  if (NUCFLG.lpnncl[CURRPT.iptcur]) {
    s.lschck = false;
    return true;
  }
  const auto& am = PART.am;
  if (!a.lbimpc && s.nactot > 1) {
    const int kori = PARNUC.kpori;
    const bool nucleons = s.kprtyp == 1 && PART.iptype[PART.kptoip[kori]] == 1;
    // In a later collision with more than one active nucleon the test applies only if projectile
    // and original particle are both nucleons.
    if (!nucleons) {
      s.lschck = false;
      return true;
    }
  }
  const bool antinucleon = s.kprtyp == 2;
  const double umomin = am[PARNUC.kpori] + RESNUC.amntar + am[23] + (5 - ia) * 0.001;
  const double umoini = CMBLNC.umoini;
  if (umomin > umoini) {
    if (!antinucleon) {
      // Too little energy for the original particle, the target, mass am[23] and the margin:
      // refused at once, with the products dropped.
      s.lpauli = true;
      block_refuse(s, a);
      return false;
    }
    s.efpimn = (5 - ia) * 0.001;
    // An antinucleon may go on, but a negative upper limit keeps it out of the products. For ia =
    // 4 the limits are 0.001 and -0.001.
    s.efanmx = -(5 - ia) * 0.001;
  } else if (umoini < umomin + (5 - ia) * 0.005) {
    s.lschck = true;
  }
  if (antinucleon) hyperon_pair_threshold(s, ia, iz);
  return true;
}

void step06_floors(const BlockPolicy&, BlockState& s, CollisionArgs& a) {
  // Must follow step05_light_target, which may have raised efpimn.
  s.efpimn = std::max(s.efpimn, s.efmsmn);
  if (!a.lbimpc) return;
  Nucge2& g = NUCGE2;
  Nucgeo& n = NUCGEO;
  const int ipt = CURRPT.iptcur;
  g.rhomem = 0.5 * (g.rhoimt + n.rhoimp());
  g.ekfmem = 0.5 * (n.ekfimj(1, ipt) + std::max(n.ekfpro[ipt], 0.0));
}

void step07_potential_options(const BlockPolicy& p, BlockState& s) {
  if (p.potential_options) {
    // Decoded before the Coulomb switch below, whose Options case reads kitedv.
    const PotentialMode m = decode_potential_mode(INCPOT.iinvin, p.routine);
    s.nitedv = m.nitedv, s.kitedv = m.kitedv;
  } else {
    s.nitedv = s.kitedv = 0;
  }
  switch (p.coulomb) {
    case CoulombSwitch::Options: s.lsaloc = INCPOT.lsacou || s.kitedv > 0; break;
    case CoulombSwitch::Lsacou: s.lsaloc = INCPOT.lsacou; break;
    case CoulombSwitch::Always: s.lsaloc = true; break;
  }
}

void step08_incoming_potentials(const BlockPolicy&, BlockState& s) {
  const int ipt = CURRPT.iptcur;
  Nucge2& g = NUCGE2;
  const Nucgeo& n = NUCGEO;
  const int kprin = NUCGE3.kprin;
  s.vcprji = -PART.ich[kprin] * block_coulomb(NUCGE3.isfcol);
  s.itfrmi = s.kncusd / 8 + 1;
  const int bin = n.isftaj(1, ipt);
  s.ekfloc = n.ekfimj(1, ipt);
  s.vcoloc = block_coulomb(bin);
  // Only a struck proton, kind 1, has a Coulomb part.
  s.vctrgi = s.itfrmi == 1 ? -s.vcoloc : 0.0;
  s.rtmloc = block_ratio(bin, s.itfrmi);
  s.efabtr = NUCPOT.efabun(1, ipt);
  s.vtrwll = n.ekfexj(1, ipt) - block_nucleon_well(s.itfrmi, s.efabtr, s.ekfloc, bin, s.vcoloc, s.rtmloc);
  s.vprwll = g.vprwll;
  s.vprncl = g.vprwll - s.vcprji;
  s.efabpr = g.ekewll - g.vprwll + NUCGE3.bndnuc;
  s.vtrncl = s.vtrwll - s.vctrgi;
  if (s.lsaloc) {
    // Splits the same total in two: a projectile well of 0.05 with Coulomb part -0.01 enters as
    // 0.06 nuclear and -0.01 Coulomb. In the other branch potinc holds the full wells.
    s.couinc = s.vcprji + s.vctrgi;
    g.potinc = s.vprncl + s.vtrncl;
  } else {
    s.couinc = 0;
    g.potinc = g.vprwll + s.vtrwll;
  }
}

void step09_energy_dependent(const BlockPolicy& p, BlockState& s) {
  if (!p.energy_dependent || s.kitedv < 1) {
    s.vexfrm = s.vexfpr = s.vexftr = 0;
    return;
  }
  s.efabpi = s.efabpr;
  s.efabti = s.efabtr;
  s.vexfrm = NUCGEO.ekfexj(1, CURRPT.iptcur);
  const int kprin = NUCGE3.kprin;
  if (kprin == 1 || kprin == 8) {
    s.efabav = 0.5 * (s.efabpr + s.efabti);
    // Width of the Gaussian in the energy difference, never under 0.03. Energies 0.14 and 0.10
    // average 0.12, so the width is 0.03 and the factor about 0.41.
    const double sigvex = std::max(s.efabav / 5, 0.03);
    const double d = s.efabpr - s.efabti;
    s.vexmns = s.vexfrm * std::exp(-d * d / (2 * sigvex * sigvex));
    // Lies at least 0.001 below both potentials, which keeps dd positive. For 0.05 and 0.03 it is
    // -0.01, dd is 0.10 and the target weight 0.4.
    s.vnat00 = std::min({s.vprncl - 0.001, s.vtrncl - 0.001, -0.01});
    const double dd = s.vprncl + s.vtrncl - 2 * s.vnat00;
    // Equal energies above the Fermi level give no slope.
    s.dwdebf = d == 0 ? 0.0 : (s.vprncl - s.vtrncl) / dd / d;
    s.weitrg = (s.vtrncl - s.vnat00) / dd;
  } else {
    s.nitedv = 2;
    s.vexmns = s.efabav = s.vnat00 = s.dwdebf = 0;
    s.weitrg = 1;
  }
  s.vexfpr = s.vexftr = 1e30;
}

void step10_totals(const BlockPolicy&, BlockState& s) {
  Resnuc& r = RESNUC;
  r.ptres = std::sqrt(r.ptres2);
  // The factored form loses less precision than a difference of squares. umo2 may come out
  // slightly negative; only the root is clamped.
  s.umo2 = (r.eres - r.ptres) * (r.eres + r.ptres);
  s.umo = std::sqrt(std::max(s.umo2, 0.0));
  s.issu = flavour_count(NUCGE3.kprin);
}

void step11_hit_list(BlockState& s, bool with_collision) {
  Chnglb& c = CHNGLB;
  const Nucge2& g = NUCGE2;
  const Nucgeo& n = NUCGEO;
  const int ipt = CURRPT.iptcur;
  const int kprin = NUCGE3.kprin;
  c.nhtprj = 1;
  c.ihtprj[1] = kprin;
  c.ehtprj[1] = g.ekewll + PART.am[kprin];
  c.phprjx[1] = g.pxproj, c.phprjy[1] = g.pyproj, c.phprjz[1] = g.pzproj;
  c.rhprjp[1] = NUCGE3.rhonct[1], c.rhprjn[1] = NUCGE3.rhoint;
  c.nhttrg = n.ntargt[ipt];
  c.ihttrg[1] = s.kncusd;
  c.ehttrg[1] = PART.am[s.kncusd] + n.ekferj(1, ipt);
  c.phtrgx[1] = n.pxferj(1, ipt), c.phtrgy[1] = n.pyferj(1, ipt), c.phtrgz[1] = n.pzferj(1, ipt);
  c.rhtrgp[1] = n.rhoncj(1, 1, ipt), c.rhtrgn[1] = n.rhoncj(1, 2, ipt);
  // The summed entry is left out for callers that do not want it and while lglcur is set. It uses
  // umo2, so step10_totals must have run.
  if (!with_collision || c.lglcur) return;
  c.nhtcll = 1;
  c.ehtcll[1] = c.ehtprj[1] + c.ehttrg[1];
  c.phtclx[1] = c.phprjx[1] + c.phtrgx[1];
  c.phtcly[1] = c.phprjy[1] + c.phtrgy[1];
  c.phtclz[1] = c.phprjz[1] + c.phtrgz[1];
  c.shtcll[1] = s.umo2;
  c.smnhtc[1] = 0;
}

void step12_save(BlockState& s) {
  const Resnuc& r = RESNUC;
  const Nucge2& g = NUCGE2;
  // Taken before step23_binding adds the binding change to potinc, so the copy holds the value
  // before that change. The list order must match the members of the copy.
  s.copy = {s.umo, s.umo2, r.eres, r.pxres, r.pyres, r.pzres, r.ptres, g.potinc, s.couinc,
            g.vprwll, s.vtrwll, s.vprncl, s.vtrncl};
  s.issusv = s.issu;
}

}  // namespace zqora
