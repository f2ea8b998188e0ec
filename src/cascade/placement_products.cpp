// The event steps of the shared product-placement block: the light-target
// re-test, the deuteron split, the production point, the resonance
// lengths, the products into PARNUC with their totals and family counts,
// the Coulomb balance with the feasibility test and resampling, and the
// conservation message.
#include <algorithm>
#include <cmath>

#include "cascade/cascade.h"
#include "cascade/placement.h"
#include "cascade/placement_tables.h"
#include "nuclear/nuclear.h"
#include "records/chncmm.h"
#include "records/chnglb.h"
#include "records/cmblnc.h"
#include "records/currpt.h"
#include "records/incpot.h"
#include "records/ncsfta.h"
#include "records/nucflg.h"
#include "records/nucge.h"
#include "records/nucgeo.h"
#include "records/nucgii.h"
#include "records/nucpar.h"
#include "records/parevt.h"
#include "records/parnuc.h"
#include "records/part.h"
#include "records/resnuc.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/random.h"
#include "runtime/variates.h"

namespace zqora {

namespace {

constexpr double kHbarc = 0.197327053;
// Counted once per event reported by step21_conservation, although each report goes to two units.
int conservation_lines = 0;  // conservation messages written in the run

}  // namespace

int block_conservation_messages() { return conservation_lines; }

// The policy's own cases are tried before the general product_family. A type of 12, for example,
// is an antihyperon at once under AntihyperonFromNine, while any other policy leaves it to
// product_family.
ProductFamily block_family(const BlockPolicy& p, int kp) {
  const int f = PART.iptype[PART.kptoip[kp]];
  if (p.families == FamilyDispatch::AntihyperonFromNine && f >= 9) return ProductFamily::Antihyperon;
  if (p.families == FamilyDispatch::StandardKeepResonances && f == 25) return ProductFamily::Resonance;
  return product_family(kp, p.routine);
}

// A kprtyp of 3 sets only ipibef, 1 sets neither flag, and any other value sets only iotbef. Step
// 16 needs iotbef at 0 to allow the two-nucleon mode, and step 22 counts with ipibef, so this must
// run before both.
void step13_before_counts(BlockState& s) {
  s.ipibef = s.kprtyp == 3 ? 1 : 0;
  s.iotbef = s.kprtyp != 1 && s.kprtyp != 3 ? 1 : 0;
}

// Builds a lower bound on the mass of the final state, residual plus products, and closes the
// event by setting four energies to 1e30 when the bound reaches the available umoini.
void step14_light_retest(const BlockPolicy& p, BlockState& s, CollisionArgs& a) {
  if (!p.light_target || !s.lschck || !a.lbimpc) return;
  const int ia = RESNUC.ibtar, iz = RESNUC.ichtar;
  // One struck nucleon has left the target, so the residual starts at ia - 1.
  const int iaaft = ia - 1, izaft = iz - PART.ich[s.kncusd];
  int iaext = 0, izext = 0;
  double sum = 0;
  const Nucpar& n = NUCPAR;
  for (int i = 1; i <= s.nhadrn; ++i) {
    const int kp = n.nrenu[i];
    const int f = PART.iptype[PART.kptoip[kp]];
    const double m = PART.am[kp];
    if (f == 1) {
      ++iaext, izext += PART.ich[kp];
    } else if (f == 2) {
      sum += m - 0.05;
    } else if (f == 6) {
      sum += m - 0.03;
    } else if (f == 3) {
      // The reduction needs a residual of more than one nucleon, and for codes 13 and 14 also a
      // neutron or a proton left in it. With ia = 4, iz = 2 and a struck proton, iaaft = 3 and
      // izaft = 1, so code 13 counts as m - 0.024.
      const bool bound = iaaft > 1 && (kp == 23 || (kp == 13 && iaaft - izaft > 0) || (kp == 14 && izaft > 0));
      sum += bound ? m - iaaft * 0.008 : m;
    } else {
      sum += m;
    }
  }
  const double umomin = light_residual_mass(iaaft + iaext, izaft + izext) + sum + (5 - ia) * 0.001;
  if (umomin >= CMBLNC.umoini) s.efpimn = s.efmsmn = s.efhymn = s.emnabc = 1e30;
}

namespace {

// NUCPAR entry i takes code kp and four-momentum (e, px, py, pz).
void set_entry(int i, int kp, double e, double px, double py, double pz) {
  // Leaves infonu and ichnnu as they were, so a caller that builds a new entry has to write those
  // itself.
  Nucpar& n = NUCPAR;
  n.nrenu[i] = kp;
  n.amnu[i] = PART.am[kp];
  n.ichnu[i] = PART.ich[kp];
  n.ibarnu[i] = PART.ibar[kp];
  CHNCPR.annu[i] = CHPART.aname[kp];
  n.hepnu[i] = e, n.pxnu[i] = px, n.pynu[i] = py, n.pznu[i] = pz;
}

// Has to carry the same fields as swap_entries; a field added to one and not the other would part
// an entry from its data.
void copy_entry(int to, int from) {
  Nucpar& n = NUCPAR;
  n.pxnu[to] = n.pxnu[from], n.pynu[to] = n.pynu[from], n.pznu[to] = n.pznu[from];
  n.hepnu[to] = n.hepnu[from], n.amnu[to] = n.amnu[from];
  n.ichnu[to] = n.ichnu[from], n.ibarnu[to] = n.ibarnu[from], n.nrenu[to] = n.nrenu[from];
  n.infonu[to] = n.infonu[from];
  for (int k = 1; k <= 3; ++k) n.ichnnu(k, to) = n.ichnnu(k, from);
  CHNCPR.annu[to] = CHNCPR.annu[from];
}

void swap_entries(int i, int j) {
  Nucpar& n = NUCPAR;
  std::swap(n.pxnu[i], n.pxnu[j]), std::swap(n.pynu[i], n.pynu[j]), std::swap(n.pznu[i], n.pznu[j]);
  std::swap(n.hepnu[i], n.hepnu[j]), std::swap(n.amnu[i], n.amnu[j]);
  std::swap(n.ichnu[i], n.ichnu[j]), std::swap(n.ibarnu[i], n.ibarnu[j]), std::swap(n.nrenu[i], n.nrenu[j]);
  std::swap(n.infonu[i], n.infonu[j]);
  for (int k = 1; k <= 3; ++k) std::swap(n.ichnnu(k, i), n.ichnnu(k, j));
  std::swap(CHNCPR.annu[i], CHNCPR.annu[j]);
}

// The deuteron in entry 1 becomes a proton (1) and a neutron (2) with its
// momentum; returns the energy gained.
double split_deuteron(BlockState& s) {
  Nucpar& n = NUCPAR;
  // Runs from the top down so that no entry is overwritten before it is copied: with three
  // products 3 goes to 4, 2 to 3, 1 to 2. It writes entry nhadrn + 1, hence the caller's test
  // against MXFINP. The deuteron is then read from entry 2.
  for (int i = s.nhadrn; i >= 1; --i) copy_entry(i + 1, i);
  ++s.nhadrn;
  // Products are placed from the last entry to the first, so entry 1 gets the last place. With
  // nhadrn 3 and nreso1 2 the split gives 4 and 3: entry 2 takes place 3, in the first group, and
  // entry 1 takes place 4, in the second.
  block_raise_nreso1();
  const double mp = PART.am[1], mn = PART.am[8], md = n.amnu[2];
  const double ed = n.hepnu[2], dx = n.pxnu[2], dy = n.pynu[2], dz = n.pznu[2];
  // Half the mass difference between the free pair and the deuteron. The root in the next line
  // needs it not to be negative. With e = 0.0011 and mp + mn = 1.878 the momentum is about 0.045.
  const double e = 0.5 * (mp + mn - md);
  const double pdeubn = std::sqrt(e * (mp + mn + e));
  double ux = 0, uy = 0, uz = 1;
  raco(ux, uy, uz);
  const double ep = std::sqrt(pdeubn * pdeubn + mp * mp), en = std::sqrt(pdeubn * pdeubn + mn * mn);
  // The two momenta are equal and opposite, so the energy sum is the pair's invariant mass.
  const double mpair = ep + en;
  // The pair's velocity: its mass with the deuteron's momentum.
  const double gx = dx / mpair, gy = dy / mpair, gz = dz / mpair;
  const double gam = std::sqrt(1 + gx * gx + gy * gy + gz * gz);
  // Lorentz boost out of the pair's rest frame. The opposite momenta cancel in the sum, so the
  // pair keeps exactly the deuteron's momentum; only the energy grows, and that growth is the
  // return value.
  auto boost = [&](double e0, double x, double y, double z, int i, int kp) {
    const double dot = gx * x + gy * y + gz * z;
    const double f = e0 + dot / (gam + 1);
    set_entry(i, kp, gam * e0 + dot, x + gx * f, y + gy * f, z + gz * f);
  };
  boost(ep, pdeubn * ux, pdeubn * uy, pdeubn * uz, 1, 1);
  // Entry 2 still holds the deuteron's flags here, and both nucleons inherit them.
  const int flags = n.infonu[2];
  const int c1 = n.ichnnu(1, 2), c2 = n.ichnnu(2, 2), c3 = n.ichnnu(3, 2);
  boost(en, -pdeubn * ux, -pdeubn * uy, -pdeubn * uz, 2, 8);
  for (int i = 1; i <= 2; ++i) {
    n.infonu[i] = flags;
    n.ichnnu(1, i) = c1, n.ichnnu(2, i) = c2, n.ichnnu(3, i) = c3;
  }
  const double tp = n.hepnu[1] - mp, tn = n.hepnu[2] - mn;
  const double r = zqrndm();
  // With tp = 0.03 and tn = 0.01 the neutron goes first in three cases out of four, so the more
  // energetic nucleon tends to end in entry 2.
  if (r < tp / (tp + tn)) swap_entries(1, 2);
  return n.hepnu[1] + n.hepnu[2] - ed;
}

}  // namespace

// ldeutr is set even when the split itself is skipped, on a single nucleon or with a full product
// table, and step 22 reads it to choose its target flag.
void step15_deuteron(const BlockPolicy& p, BlockState& s) {
  s.ldeutr = false;
  if (!p.deuteron_split) return;
  const BlockResonances h = block_resonances();
  const bool single = block_single();
  if (h.jreso[2] != 0 && NUCPAR.nrenu[1] == -3) {
    s.ldeutr = true;
    if (single || s.nhadrn >= MXFINP) return;
    const double potdeu = split_deuteron(s);
    Nucge2& g = NUCGE2;
    Resnuc& r = RESNUC;
    // The energy gained by the split is booked in full in potinc and eres, and by halves in each
    // pair of projectile and target wells.
    g.potinc += potdeu;
    r.eres += potdeu;
    g.vprwll += 0.5 * potdeu;
    s.vtrwll += 0.5 * potdeu;
    s.vprncl += 0.5 * potdeu;
    s.vtrncl += 0.5 * potdeu;
    // Has to follow the change of eres, since the invariant mass depends on it. The factored form
    // loses less to rounding than a difference of squares.
    s.umo2 = (r.eres - r.ptres) * (r.eres + r.ptres);
    s.umo = std::sqrt(std::max(s.umo2, 0.0));
    return;
  }
  if (!single && h.jreso[1] == -3) zqabrt(p.routine, p.deuteron_reason);
}

namespace {

// The radial bin holding radius r, walked from bin b; aborts when the walk
// leaves the table.
// Without an abort text the walk stops at the edge of the table.
int walk_bin(int b, double r, const BlockPolicy& p) {
  // Bin b holds radtba(b) <= r < radtbb(b), so a radius exactly on an outer edge belongs to the
  // next bin. The first comparison picks the direction, and only one of the two loops runs.
  const int nb = NCSFTA.mcsfbn[CURRPT.iptcur];
  auto off = [&](int edge) {
    if (p.bin_reason) zqabrt(p.routine, p.bin_reason);
    return edge;
  };
  if (b < 1) return off(1);
  if (b > nb) return off(nb);
  if (radtbb(b) <= r) {
    while (radtbb(b) <= r)
      if (++b > nb) return off(nb);
  } else {
    while (radtba(b) > r)
      if (--b < 1) return off(1);
  }
  return b;
}

}  // namespace

// Works in two ways. With a second resonance it takes only the group limit nreso1 and leaves
// point, bin and densities unset, because step 19 then uses the two collision bins. Otherwise all
// products form one group starting from one common point.
void step16_production_point(const BlockPolicy& p, BlockState& s) {
  s.lpauli = false;
  s.lrshnc = false;
  s.npprod = s.nhadrn;
  s.lsppot = p.energy_dependent && INCPOT.linedp && s.iotbef == 0 && s.nhadrn <= 4;
  // Without the resonance policy the default zeros stand, which selects the common-point path
  // below.
  BlockResonances h;
  if (p.resonances) h = block_resonances();
  s.jreso1 = h.jreso[1], s.jreso2 = h.jreso[2];
  if (h.jreso[2] != 0) {
    s.nreso1 = h.nreso1;
    return;
  }
  s.nreso1 = s.nhadrn;
  const Nucge2& g = NUCGE2;
  const Nucgeo& n = NUCGEO;
  const int ipt = CURRPT.iptcur;
  const double tx = n.ximpcj(1, ipt), ty = n.yimpcj(1, ipt), tz = n.zimpcj(1, ipt);
  s.ximprd = 0.5 * (g.ximptr + tx), s.yimprd = 0.5 * (g.yimptr + ty), s.zimprd = 0.5 * (g.zimptr + tz);
  s.rimprd = std::sqrt(s.ximprd * s.ximprd + s.yimprd * s.yimprd + s.zimprd * s.zimprd);
  const double dx = g.ximptr - tx, dy = g.yimptr - ty, dz = g.zimptr - tz;
  const double half = 0.5 * std::sqrt(dx * dx + dy * dy + dz * dz);
  // Half the distance between the two impact points, but at least 0.875 ftfrdc; -1 marks that
  // there is no resonance to decay.
  s.declen = h.jreso[1] < 1 ? -1.0 : std::max(0.875 * PARNUC.ftfrdc, half);
  // The walk starts from the lower of the two collision bins.
  const int isfhlp = std::min(n.isftaj(1, ipt), NUCGE3.isfcol);
  s.isfprd = block_single() ? isfhlp : walk_bin(isfhlp, s.rimprd, p);
  s.rhoprd[1] = block_density(s.isfprd, 1);
  s.rhoprd[2] = block_density(s.isfprd, 2);
}

namespace {

// Decay length and formation time of resonance r (1 or 2).
void resonance_length(const BlockResonances& h, int r, double qsqcur, double& delre, double& taure) {
  const double ftfrdc = PARNUC.ftfrdc;
  // Of delre and taure one is set and the other is -1. The logarithm turns a uniform draw into an
  // exponential one of mean 1, and 1 - r keeps a draw of 0 finite. Widths below 0.1 count as 0.1,
  // so 0.05 gives a mean length of 1.97 ftfrdc / areso.
  if (h.greso[r] > 5e-16) {
    delre = -std::log(1 - zqrndm()) * ftfrdc * kHbarc / (std::max(h.greso[r], 0.1) * h.areso[r]);
    taure = -1;
  } else if (NUCFLG.irsrei == 2) {
    delre = -1;
    taure = kHbarc / std::max(qsqcur, 1e-30);
  } else {
    delre = -std::log(1 - zqrndm()) * 0.875 * ftfrdc / h.areso[r];
    taure = -1;
  }
}

}  // namespace

void step17_resonance_lengths(const BlockPolicy&, BlockState& s) {
  if (s.jreso2 == 0) return;
  const BlockResonances h = block_resonances();
  const Nucge2& g = NUCGE2;
  const int kprin = NUCGE3.kprin;
  const double eproj = PART.am[kprin] + g.ekewll;
  // When projectile and struck particle are of the same kind, the sign of cmszr[1] tells which
  // resonance continues the projectile; otherwise it is the first.
  const double scadot = kprin == s.kncusd ? h.cmszr[1] : 1.0;
  const int r = scadot >= 0 ? 1 : 2;
  const double de = h.ereso[r] - eproj, dx = h.pxres[r] - g.pxproj, dy = h.pyres[r] - g.pyproj,
               dz = h.pzres[r] - g.pzproj;
  const double qsqcur = s.qsqcur = std::abs(de * de - (dx * dx + dy * dy + dz * dz));
  // An odd irsrei gives both resonances a formation time and draws no random number.
  if (NUCFLG.irsrei % 2 != 0) {
    s.delre1 = s.delre2 = -1;
    s.taure1 = s.taure2 = kHbarc / std::max(qsqcur, 1e-30);
    return;
  }
  resonance_length(h, 1, qsqcur, s.delre1, s.taure1);
  resonance_length(h, 2, qsqcur, s.delre2, s.taure2);
}

// Sets up the struck particle's rest frame and the projectile's direction in it, which
// block_transverse needs; both are skipped, and stay unset, without struck_frame.
void step18_begin(const BlockPolicy& p, BlockState& s) {
  step18_counters(s);
  if (!p.struck_frame) return;
  const Chnglb& c = CHNGLB;
  const double e = c.ehttrg[1], px = c.phtrgx[1], py = c.phtrgy[1], pz = c.phtrgz[1];
  const double m = std::sqrt(std::max(e * e - (px * px + py * py + pz * pz), 1e-30));
  s.gamtr = e / m, s.etatrx = px / m, s.etatry = py / m, s.etatrz = pz / m;
  double qx, qy, qz;
  block_to_struck_frame(s, c.ehtprj[1], c.phprjx[1], c.phprjy[1], c.phprjz[1], qx, qy, qz);
  const double q = std::sqrt(qx * qx + qy * qy + qz * qz);
  // A projectile at rest in this frame has no direction, so the z axis stands in and the division
  // by zero is avoided.
  if (q > 0) s.cxprtr = qx / q, s.cyprtr = qy / q, s.czprtr = qz / q;
  else s.cxprtr = 0, s.cyprtr = 0, s.czprtr = 1;
}

// iccu and ibbu start at the charge and baryon number going in, and step18_product takes each
// product off, so they end at 0 if conserved. issu is not set here; step20_resample restores it.
void step18_counters(BlockState& s) {
  const int kprin = NUCGE3.kprin;
  s.iccu = PART.ich[kprin] + PART.ich[s.kncusd];
  s.ibbu = PART.ibar[kprin] + PART.ibar[s.kncusd];
  s.k0pair = {};
  s.ileppr = s.inclpr = s.iancpr = s.ipiopr = s.ikaopr = s.ikbapr = s.ihyppr = s.iahypr = s.ichrmd = 0;
  s.incpr1 = s.nchre1 = s.nchre2 = s.icmstg = s.ibmstg = 0;
  s.bndsum = s.amoutg = s.amstgo = s.couout = 0;
  // Element 0 of the running sums must be 0, because step 19 builds place jp on place jp - 1.
  s.ekesum[0] = s.eksall[0] = s.ekencl[0] = 0;
  for (int& k : s.npncpr) k = 0;
}

void block_to_struck_frame(const BlockState& s, double e, double px, double py, double pz, double& qx, double& qy,
                           double& qz) {
  // The inverse boost takes the struck particle itself to rest: with eta = (0, 0, 0.75), gamma
  // 1.25 and unit mass, f = 0.5625 / 2.25 - 1.25 = -1, and qz = 0.75 - 0.75 = 0.
  const double dot = s.etatrx * px + s.etatry * py + s.etatrz * pz;
  const double f = dot / (s.gamtr + 1) - e;
  qx = px + s.etatrx * f, qy = py + s.etatry * f, qz = pz + s.etatrz * f;
}

double block_transverse(const BlockState& s, double e, double px, double py, double pz) {
  double qx, qy, qz;
  block_to_struck_frame(s, e, px, py, pz, qx, qy, qz);
  const double l = qx * s.cxprtr + qy * s.cyprtr + qz * s.czprtr;
  // Rounding can leave a tiny negative difference for a product along the axis, so it is cut at 0
  // before the root.
  return std::sqrt(std::max(qx * qx + qy * qy + qz * qz - l * l, 0.0));
}

// Moves generator entry i to a new PARNUC slot and returns the slot, or 0 when none is free. The
// balances are already reduced by then.
int step18_product(const BlockPolicy& pol, BlockState& s, CollisionArgs& a, int i, int jp) {
  const Nucpar& n = NUCPAR;
  s.imotrs[jp] = n.ichnnu(3, i);
  int kp = n.nrenu[i];
  // The code drawn from k0pair replaces the entry's own from here on, so balances, mass and slot
  // agree on it.
  if (PART.iptype[PART.kptoip[kp]] == -4) kp = s.k0pair.next();
  s.amoutg += PART.am[kp];
  s.iccu -= PART.ich[kp];
  s.ibbu -= PART.ibar[kp];
  s.issu -= flavour_count(kp);
  const int k = parnuc_slot();
  if (k == 0) return 0;
  Parnuc& p = PARNUC;
  p.kpnucl[k] = kp;
  p.krsnce[k] = 0;
  p.kionpr[k] = 0;
  p.krfnuc[k] = a.krflin + 1;
  p.ennuc[k] = n.hepnu[i];
  p.pxnucl[k] = n.pxnu[i], p.pynucl[k] = n.pynu[i], p.pznucl[k] = n.pznu[i];
  p.pnucl[k] = std::sqrt(n.pxnu[i] * n.pxnu[i] + n.pynu[i] * n.pynu[i] + n.pznu[i] * n.pznu[i]);
  if (pol.struck_frame) s.ptttra[jp] = block_transverse(s, n.hepnu[i], n.pxnu[i], n.pynu[i], n.pznu[i]);
  return k;
}

namespace {

// The mass of slot kp from its energy and momentum: a resonance kept whole
// carries the mass the generator gave it, which may lie below the nominal
// mass of its code; its kinetic energy counts from that mass.
double own_mass(int kp) {
  const Parnuc& p = PARNUC;
  return std::sqrt(std::max((p.ennuc[kp] - p.pnucl[kp]) * (p.ennuc[kp] + p.pnucl[kp]), 0.0));
}

}  // namespace

void step19_count(const BlockPolicy& p, BlockState& s, int jp) {
  const Parnuc& pn = PARNUC;
  // Relies on this event's slots following npncld without a gap, and on step18_product having just
  // filled this one.
  const int kp = s.frame.npncld + jp;
  const int code = pn.kpnucl[kp];
  const int q = PART.ich[code];
  const ProductFamily family = block_family(p, code);
  const double m = PART.am[code];
  s.amprod[jp] = family == ProductFamily::Resonance ? own_mass(kp) : m;
  const double t = pn.ennuc[kp] - s.amprod[jp];
  const int ipt = CURRPT.iptcur;
  int bin;
  if (s.jreso2 != 0) {
    const bool first = jp <= s.nreso1;
    // With two resonances the first nreso1 places belong to the projectile's bin and the rest to
    // the target's; the charges are counted apart in the same way.
    bin = first ? NUCGE3.isfcol : NUCGEO.isftaj(1, ipt);
    (first ? s.nchre1 : s.nchre2) += std::abs(q);
  } else {
    bin = s.isfprd;
    s.nchre1 += std::abs(q);
  }
  // Sign opposite to the charge: at a potential of 0.010 a charge of -1 gives +0.010 and a charge
  // of +1 gives -0.010.
  s.vcousc[jp] = -q * block_coulomb(bin);
  s.couout += s.vcousc[jp];
  s.eksall[jp] = s.eksall[jp - 1] + t;
  // Leptons and charmed products set this sum back to the previous place below, so ekesum leaves
  // them out while eksall keeps them.
  s.ekesum[jp] = s.ekesum[jp - 1] + t;
  const bool single = block_single();
  // Books mass, charge and baryon number of a product that feasibility counts beside the residual
  // nucleus rather than within it.
  auto stray = [&] { s.amstgo += m, s.icmstg += q, s.ibmstg += PART.ibar[code]; };
  switch (family) {
    case ProductFamily::Lepton: ++s.ileppr, s.ekesum[jp] = s.ekesum[jp - 1], stray(); break;
    case ProductFamily::Charmed: ++s.ichrmd, s.ekesum[jp] = s.ekesum[jp - 1], stray(); break;
    case ProductFamily::Nucleon:
      ++s.inclpr;
      if (s.lsppot && s.inclpr <= 4) s.npncpr[s.inclpr] = kp;
      // Integer division maps proton code 1 to index 1 and neutron code 8 to index 2.
      s.bndsum += NUCGEO.bnenrg(code / 8 + 1, ipt);
      s.ekencl[s.inclpr] = s.ekencl[s.inclpr - 1] + t;
      if (jp <= s.nreso1) s.incpr1 = s.inclpr;
      break;
    case ProductFamily::Antinucleon: ++s.iancpr, s.lrshnc = t < 5e-16; break;
    case ProductFamily::Pion: ++s.ipiopr; break;
    case ProductFamily::Kaon: ++s.ikaopr, stray(); break;
    case ProductFamily::Antikaon: ++s.ikbapr, s.lrshnc = t < std::max(s.vcousc[jp] + 0.003, 0.01) && !single; break;
    case ProductFamily::Hyperon:
      ++s.ihyppr, stray();
      s.lrshnc = t < std::max(s.vcousc[jp] + 0.003, 0.01) && !single;
      break;
    case ProductFamily::Antihyperon:
      ++s.iahypr, stray();
      s.lrshnc = t < std::max(s.vcousc[jp] + 0.003, 0.01) && !single;
      break;
    case ProductFamily::Resonance: break;
  }
}

// Entries run downwards while places run upwards, and each place is counted before the next is
// filled because the sums chain from place to place.
void step18_19_products(const BlockPolicy& p, BlockState& s, CollisionArgs& a) {
  step18_begin(p, s);
  for (int i = s.nhadrn, jp = 1; i >= 1; --i, ++jp) {
    if (step18_product(p, s, a, i, jp) == 0) {
      // No room left in PARNUC: the collision cannot be placed.
      s.lpauli = true;
      return;
    }
    step19_count(p, s, jp);
  }
}

namespace {

void coulomb_balance(BlockState& s) {
  if (!s.lsaloc || std::abs(s.couout - s.couinc) <= 5e-16) return;
  const int nch = s.nchre1 + s.nchre2;
  if (nch < 1) {
    // With no charged product there is nothing to share the difference, so the incoming side
    // absorbs it. For couinc = -0.008 and couout = 0, d is 0.008: each well loses 0.004 and potinc
    // 0.008.
    const double d = s.couout - s.couinc;
    s.couinc = s.couout;
    s.vprncl -= 0.5 * d;
    s.vtrncl -= 0.5 * d;
    NUCGE2.potinc -= d;
    return;
  }
  // Shared by absolute charge, so that the vcousc add up to couinc. A gap of 0.006 over two unit
  // charges adds 0.003 to each.
  const double share = (s.couinc - s.couout) / nch;
  const Parnuc& p = PARNUC;
  for (int jp = 1; jp <= s.npprod; ++jp) s.vcousc[jp] += share * std::abs(PART.ich[p.kpnucl[s.frame.npncld + jp]]);
}

void feasibility(BlockState& s) {
  const int ipt = CURRPT.iptcur;
  if (NUCGII.nuscin[ipt] >= 1 || block_single()) return;
  const int kprin = NUCGE3.kprin;
  // The nucleus that would remain if everything but the stray products were absorbed.
  int iaaft = RESNUC.ibtar + PART.ibar[kprin] - s.ibmstg;
  int izaft = RESNUC.ichtar + PART.ich[kprin] - s.icmstg;
  double amstgo = s.amstgo;
  if (izaft > iaaft) {
    // A residual cannot hold more charge than nucleons, so the excess leaves as particles of code
    // 13; negative charge leaves likewise as code 14. With 3 nucleons and charge 4, one mass is
    // added and the charge becomes 3.
    amstgo += (izaft - iaaft) * PART.am[13];
    izaft = iaaft;
  }
  if (izaft < 0) {
    amstgo += -izaft * PART.am[14];
    izaft = 0;
  }
  int izz0 = 0;
  const double amnaft = iaaft >= 1 ? iaaft * 0.9312389069362119 + exmsaz(iaaft, izaft, true, izz0) * 0.001 : 0.0;
  const double umomin = amnaft + amstgo + 0.005 * zqrndm();
  if (umomin >= CMBLNC.umoini) s.lrshnc = true;
  else s.efabex = std::max(0.0, umomin - CMBLNC.umoini + 0.005);
}

}  // namespace

// Returns true when the event must be drawn again. A collision that is already blocked returns
// false at once, with its balance untouched.
bool step20_balance(const BlockPolicy& p, BlockState& s) {
  if (s.lpauli) return false;
  coulomb_balance(s);
  s.efabex = 0;
  if (p.feasibility) feasibility(s);
  return s.lrshnc;
}

bool step20_resample(const BlockPolicy& p, BlockState& s, CollisionArgs& a) {
  // Dropping npnuc to its earlier value discards the products placed by this event; the energies
  // and potentials then go back to the saved copy, which undoes the changes of steps 15 and 20.
  PARNUC.npnuc = s.frame.npncld;
  s.issu = s.issusv;
  const BlockState::Copy& c = s.copy;
  s.umo = c.umo, s.umo2 = c.umo2;
  Resnuc& r = RESNUC;
  r.eres = c.eres, r.pxres = c.pxres, r.pyres = c.pyres, r.pzres = c.pzres, r.ptres = c.ptres;
  Nucge2& g = NUCGE2;
  g.potinc = c.potinc, s.couinc = c.couinc, g.vprwll = c.vprwll;
  s.vtrwll = c.vtrwll, s.vprncl = c.vprncl, s.vtrncl = c.vtrncl;
  // The counter rises only under Regenerate. A limit of 3 allows two new tries, and the third call
  // refuses the collision.
  if (p.resample == ResampleMode::Regenerate && ++s.resamplings < p.resample_limit) return true;
  if (p.resample == ResampleMode::Regenerate && s.resample_messages < 20) {
    ++s.resample_messages;
    for (int unit : {11, 15}) write_free(unit, {p.resample_text});
  }
  s.lpauli = true;
  block_refuse(s, a);
  return false;
}

void step21_conservation(const BlockPolicy& p, const BlockState& s) {
  // A flavour_counts function in the policy decides alone. Without one, a flavour imbalance is
  // ignored only if conservation_lchdcr and lchdcr are both set. Charge and baryon number are
  // tested regardless.
  const bool counts = p.flavour_counts ? p.flavour_counts() : !p.conservation_lchdcr || !PAREVT.lchdcr;
  const bool flavour = s.issu != 0 && counts;
  if (!flavour && s.iccu == 0 && s.ibbu == 0) return;
  ++conservation_lines;
  for (int unit : {11, 15}) write_free(unit, {p.conservation_text, s.issu, s.iccu, s.ibbu});
}

}  // namespace zqora
