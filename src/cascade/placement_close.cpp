// The closing steps of the shared product-placement block: binding-energy
// bookkeeping, placement of every product with its potential and the
// Pauli test, the momentum rescale, the refusal exits, the collision
// record, the transport attributes, the exciton counts and the
// configuration update.
#include <algorithm>
#include <cmath>

#include "cascade/cascade.h"
#include "cascade/intra_services.h"
#include "cascade/placement.h"
#include "cascade/placement_tables.h"
#include "cascade/potentials.h"
#include "cascade/setup.h"
#include "cascade/struck.h"
#include "records/chnglb.h"
#include "records/cmpisg.h"
#include "records/cmsres.h"
#include "records/currpt.h"
#include "records/nucflg.h"
#include "records/nucge.h"
#include "records/nucgeo.h"
#include "records/nucgii.h"
#include "records/nucpot.h"
#include "records/parnuc.h"
#include "records/part.h"
#include "runtime/abort.h"

namespace zqora {

// Finishes a collision whose products sit in the PARNUC slots above s.frame.npncld. step23_binding
// turns the potential energy to be paid into a fraction of kinetic energy, step24_place charges it
// and puts the products into their potentials, and step25_rescale fits the momenta to the new
// energies. Failures on the way only set s.lpauli; step26_refusal then calls block_refuse, which
// drops the products by putting npnuc back to its entry count and raises ltrnxt. step27_record has
// to precede step28_attributes, which reads the age and collision number it sets.
void block_refuse(BlockState& s, CollisionArgs& a) {
  PARNUC.npnuc = s.frame.npncld;
  a.ltrnxt = true;
}

void step23_binding(const BlockPolicy& p, BlockState& s) {
  const int ipt = CURRPT.iptcur;
  Nucge2& g = NUCGE2;
  // Binding energy before the collision: projectile (zero unless step04_projectile found a
  // nucleon) plus struck nucleon.
  s.bndinc = s.bnprin + NUCGEO.bnenrg(s.itfrmi, ipt);
  s.bnddec = s.bndsum - s.bndinc;
  // Adds the binding change to potinc in place, so a second call without restoring potinc would
  // count it twice. potfac starts as the same energy and is divided below by a kinetic energy sum.
  g.potinc = s.potfac = s.bnddec + g.potinc;
  const int n = s.npprod;
  // With no kinetic energy to share the potential, the policy decides: refuse here, or go on to
  // the branch for products that are all leptons or charmed.
  if (s.ekesum[n] < 1e-30 && !p.zero_sum_abort) {
    s.lpauli = true, s.potfac = 0;
  } else if (s.ekesum[n] < 1e-30) {
    // A zero sum is accepted only if leptons and charmed products make up the whole list; anything
    // else aborts the run.
    if (n != s.ileppr + s.ichrmd) zqabrt(p.routine, p.binding_reason);
    // Makes step24_product and step25_rescale treat leptons and charmed products as carriers of
    // the potential too.
    s.lvpall = true;
    // Nothing at all can carry the potential energy: refused.
    if (s.eksall[n] < 1e-30) s.lpauli = true, s.potfac = 0;
    else s.potfac /= s.eksall[n];
  } else {
    s.lvpall = false;
    // potfac is now a fraction: 0.05 to be paid over a sum of 0.5 gives 0.1, and a product with
    // kinetic energy 0.2 later loses 0.02.
    s.potfac /= s.ekesum[n];
  }
  // step24_product adds to both sums product by product, so they must start from zero here.
  g.potout = 0;
  s.couout = 0;
}

namespace {

// The densities and Coulomb value at a product's bin.
struct Local {
  double vcolcl = 0, rhploc = 0, rhnloc = 0, rhoplc = 0, rhonlc = 0, rlploc = 0, rlsloc = 0;
};

Local local_values(int bin) {
  Local l;
  l.vcolcl = block_coulomb(bin);
  // Outside the density bins only the Coulomb value is filled; the densities keep their zeros.
  if (!block_in_density(bin)) return l;
  l.rhploc = rhotpr(bin), l.rhnloc = rhotne(bin);
  l.rhoplc = rhoppr(bin), l.rhonlc = rhopne(bin);
  l.rlploc = rhlptb(bin), l.rlsloc = rhsltb(bin);
  return l;
}

// The start point, bin, densities, decay length and formation time of
// product slot kp (place jp).
void start_point(BlockState& s, int kp, int jp) {
  Parnuc& p = PARNUC;
  const Nucge2& g = NUCGE2;
  const Nucgeo& n = NUCGEO;
  const int ipt = CURRPT.iptcur;
  const double pm = p.pnucl[kp];
  // With two resonances the places are split at nreso1: for nreso1 = 2, places 1 and 2 belong to
  // the first and place 3 onwards to the second. With jreso2 zero both flags are false.
  const bool second = s.jreso2 != 0 && jp > s.nreso1, first = s.jreso2 != 0 && jp <= s.nreso1;
  // The value -1 means not set. A resonance product gets only one of the two below, and
  // formation_path takes a decfre above 5e-16 as the sign that a decay length exists.
  s.decfre[jp] = -1, s.taucms[jp] = -1;
  if (second || first) {
    const BlockResonances h = block_resonances();
    const int r = second ? 2 : 1;
    // Scalar product of the product and resonance momenta; it needs pnucl and the components from
    // before the rescale.
    const double d = p.pxnucl[kp] * h.pxres[r] + p.pynucl[kp] * h.pyres[r] + p.pznucl[kp] * h.pzres[r];
    const double delre = second ? s.delre2 : s.delre1, taure = second ? s.taure2 : s.taure1;
    // Both resonances: decay length delre d/p, formation time taure d/p^2 m.
    const double pm1 = std::max(pm, 1e-30), pm2 = pm1 * pm1;
    if (delre > 0) s.decfre[jp] = delre * d / pm1;
    else s.taucms[jp] = taure * d / pm2 * PART.am[p.kpnucl[kp]];
  } else {
    s.decfre[jp] = s.declen;
  }
  if (second) {
    p.xstnuc[kp] = n.ximpcj(1, ipt), p.ystnuc[kp] = n.yimpcj(1, ipt), p.zstnuc[kp] = n.zimpcj(1, ipt);
    // The stored impact radius can carry a sign, while the start radius is kept as a magnitude.
    p.rstnuc[kp] = std::abs(n.rimpcj(1, ipt));
    p.isfnuc[kp] = n.isftaj(1, ipt);
    p.rhnucl(kp, 1) = n.rhoncj(1, 1, ipt), p.rhnucl(kp, 2) = n.rhoncj(1, 2, ipt);
  } else if (first) {
    p.xstnuc[kp] = g.ximptr, p.ystnuc[kp] = g.yimptr, p.zstnuc[kp] = g.zimptr;
    p.rstnuc[kp] = std::abs(g.rimptr);
    p.isfnuc[kp] = NUCGE3.isfcol;
    p.rhnucl(kp, 1) = NUCGE3.rhonct[1], p.rhnucl(kp, 2) = NUCGE3.rhoint;
  } else {
    p.xstnuc[kp] = s.ximprd, p.ystnuc[kp] = s.yimprd, p.zstnuc[kp] = s.zimprd;
    p.rstnuc[kp] = s.rimprd;
    p.isfnuc[kp] = s.isfprd;
    p.rhnucl(kp, 1) = s.rhoprd[1], p.rhnucl(kp, 2) = s.rhoprd[2];
  }
}

bool is_hadron(ProductFamily f) { return f != ProductFamily::Lepton && f != ProductFamily::Charmed; }

// A lepton or charmed product: Coulomb term only.
bool place_coulomb_only(const BlockPolicy& pol, BlockState& s, int kp, int jp, const Local& l) {
  Parnuc& p = PARNUC;
  const int code = p.kpnucl[kp];
  const double m = PART.am[code], e = p.ennuc[kp];
  const int q = PART.ich[code];
  if (q != 0) {
    p.ekfnuc[kp] = -q * l.vcolcl;
    if (s.lsaloc) s.couout += s.vcousc[jp];
  } else {
    // A neutral product has no barrier. This value makes the kinetic energy below huge, so that
    // only the test e <= m can refuse it, unless the policy takes the kinetic energy from vcousc.
    p.ekfnuc[kp] = -1e30;
  }
  const bool from_vcousc = pol.lepton_kinetic_from_vcousc && q == 0;
  const double ekefre = from_vcousc ? e - s.vcousc[jp] - m : e - p.ekfnuc[kp] - m;
  // Outside the single-nucleon case a product must also keep at least 0.001 of kinetic energy. Its
  // total energy is not changed here.
  return !(e <= m || ekefre <= 0 || (ekefre < 0.001 && !block_single()));
}

// The potential V of a product of family f that is not a nucleon.
double family_potential(ProductFamily f, int code, double ekefre, const Local& l, int bin) {
  // A single nucleon gives no well, so these products feel no potential.
  if (block_single()) return 0.0;
  switch (f) {
    case ProductFamily::Resonance: {
      // Positive resonances use the Fermi energy and ratio of kind 1, neutral and negative ones
      // those of kind 2.
      const int kind = PART.ich[code] > 0 ? 1 : 2;
      const double ekf = block_in_potential(bin) ? fekfnc(bin, kind) : 0.0;
      const double r = block_ratio(bin, kind);
      return PART.ibar[code] != 0 ? vpobrs(code, ekefre, ekf, l.vcolcl, r) : vpomrs(code, ekefre, ekf, l.vcolcl, r);
    }
    case ProductFamily::Antinucleon: return vpoanc(code, ekefre, l.rhploc, l.rhnloc, l.vcolcl, l.rlploc, l.rlsloc);
    case ProductFamily::Pion:
      // Pions take the rhoppr and rhopne densities, where the other families take rhotpr and
      // rhotne.
      return vpopio(CMPISG.kptojs[code], ekefre, l.rhoplc, l.rhonlc, l.vcolcl, l.rlploc, l.rlsloc);
    case ProductFamily::Kaon: return vpokao(code, ekefre, l.rhploc, l.rhnloc, l.vcolcl, l.rlploc, l.rlsloc);
    case ProductFamily::Antikaon: return vpokba(code, ekefre, l.rhploc, l.rhnloc, l.vcolcl, l.rlploc, l.rlsloc);
    case ProductFamily::Antihyperon: return vpoahy(code, ekefre, l.rhploc, l.rhnloc, l.vcolcl, l.rlploc, l.rlsloc);
    default: return vpohyp(code, ekefre, l.rhploc, l.rhnloc, l.vcolcl, l.rlploc, l.rlsloc);
  }
}

// The floor test of a product that is not a nucleon: true when refused.
bool below_floor(const BlockPolicy& p, const BlockState& s, ProductFamily f, double ekefre) {
  const bool single = block_single();
  switch (f) {
    // efpimn is never below efmsmn after step06_floors, so the strict choice can only refuse more.
    case ProductFamily::Pion: return ekefre <= (p.strict_floors ? s.efpimn : s.efmsmn);
    case ProductFamily::Kaon: return ekefre <= s.efabex + s.efmsmn;
    // Inside a nucleus the product must also clear efabex by 0.02: with efabex at 0.01 anything
    // under 0.03 is refused. The antihyperon and default cases do the same with their own floors.
    case ProductFamily::Antikaon: return ekefre <= s.efmsmn || (!single && ekefre < s.efabex + 0.02);
    case ProductFamily::Antihyperon: return ekefre <= s.efahmn || (!single && ekefre < s.efabex + 0.02);
    // The only family with an upper limit. step01_entry opens it at 1e30; step05_light_target can
    // make it negative, and then no antinucleon passes as long as emnabc lies above it.
    case ProductFamily::Antinucleon: return ekefre <= s.emnabc || ekefre > s.efanmx;
    default: return ekefre <= s.efhymn || (!single && ekefre < s.efabex + 0.02);
  }
}

}  // namespace

bool step24_product(const BlockPolicy& p, BlockState& s, int kp) {
  Parnuc& pn = PARNUC;
  Nucge2& g = NUCGE2;
  const int ipt = CURRPT.iptcur;
  const int jp = kp - s.frame.npncld;
  const int code = pn.kpnucl[kp];
  const ProductFamily f = block_family(p, code);
  // A resonance has its own sampled mass in amprod; the table mass would give a wrong kinetic
  // energy here and a wrong momentum in step25_rescale.
  const double m = f == ProductFamily::Resonance ? s.amprod[jp] : PART.am[code];
  pn.pnucl[kp] = std::sqrt(pn.pxnucl[kp] * pn.pxnucl[kp] + pn.pynucl[kp] * pn.pynucl[kp] +
                           pn.pznucl[kp] * pn.pznucl[kp]);
  const double vcoloc = -s.vcousc[jp];
  // Has to run before local_values, because it sets the bin isfnuc that the densities are read
  // from, and after pnucl is set, which it divides by.
  start_point(s, kp, jp);
  const Local l = local_values(pn.isfnuc[kp]);
  double& e = pn.ennuc[kp];
  const bool two_nucleon = s.lsppot && (f == ProductFamily::Nucleon || f == ProductFamily::Pion);
  if (two_nucleon) e = two_nucleon_energy(p, s, kp, jp, f == ProductFamily::Nucleon);
  else if (is_hadron(f) || s.lvpall) e -= s.potfac * (e - m);
  if (!is_hadron(f)) return place_coulomb_only(p, s, kp, jp, l);
  // With separate Coulomb bookkeeping vcousc is taken out first, so ekefre is what remains for the
  // nuclear potential.
  const double ekefre = e - m - (s.lsaloc ? s.vcousc[jp] : 0.0);
  double v;
  if (f == ProductFamily::Nucleon) {
    // Integer division maps code 1 to kind 1 and code 8 to kind 2.
    const int kind = code / 8 + 1;
    const double bn = NUCGEO.bnenrg(kind, ipt);
    const double efabnc = ekefre + bn;
    // Pauli test: the energy with binding added must lie above defnuc for this kind. A refusal
    // leaves potout untouched.
    if (NUCGEO.defnuc(kind, ipt) >= efabnc) return false;
    const int bin = pn.isfnuc[kp];
    const double ekf = block_in_potential(bin) ? fekfnc(bin, kind) : 0.0;
    v = block_nucleon_well(kind, efabnc, ekf, bin, vcoloc, block_ratio(bin, kind));
    // The binding energy cancels, leaving m + ekefre - v. With ekefre 0.10, bn 0.008 and v 0.04,
    // efabnc is 0.108, e becomes m + 0.06 and ekfnuc becomes -0.048.
    e = efabnc - v - bn + m;
    pn.ekfnuc[kp] = -v - bn;
  } else {
    v = family_potential(f, code, ekefre, l, pn.isfnuc[kp]);
    e = m + ekefre - v;
    pn.ekfnuc[kp] = -v - NUCGEO.bnenrg(3, ipt);
  }
  g.potout -= v;
  if (s.lsaloc) g.potout -= s.vcousc[jp], s.couout += s.vcousc[jp];
  if (e <= m) return false;
  // Nucleons have passed the Pauli test and resonances have no floor; the other hadrons are tested
  // on ekefre, the value before the potential was applied.
  return f == ProductFamily::Nucleon || f == ProductFamily::Resonance || !below_floor(p, s, f, ekefre);
}

void step24_place(const BlockPolicy& p, BlockState& s) {
  if (s.lpauli) return;
  for (int kp = s.frame.npncld + 1; kp <= PARNUC.npnuc; ++kp)
    if (!step24_product(p, s, kp)) {
      // Stops at the first refused product. Those already placed keep their changed energies until
      // step26_refusal drops the whole set.
      s.lpauli = true;
      return;
    }
}

void step25_rescale(const BlockPolicy& p, BlockState& s) {
  if (s.lpauli) return;
  Parnuc& pn = PARNUC;
  const int ipt = CURRPT.iptcur;
  for (int kp = s.frame.npncld + 1; kp <= pn.npnuc; ++kp) {
    const int code = pn.kpnucl[kp];
    const ProductFamily f = block_family(p, code);
    const bool hadron = is_hadron(f);
    // Index 3 is the binding energy entry for hadrons that are not nucleons, the same one used for
    // ekfnuc in step24_product.
    pn.bstnuc[kp] = hadron ? NUCGEO.bnenrg(f == ProductFamily::Nucleon ? code / 8 + 1 : 3, ipt) : 0.0;
    // Their energy was not changed during placement, so the momentum still matches it.
    if (!hadron && !s.lvpall) continue;
    const double m = f == ProductFamily::Resonance ? s.amprod[kp - s.frame.npncld] : PART.am[code], e = pn.ennuc[kp];
    // The factored form keeps precision when e is close to m, and the clamp guards the root
    // against rounding. For m = 3 and e = 5 it gives 4; an old momentum of 8 is then scaled by 0.5
    // with its direction kept.
    const double pnew = std::sqrt(std::max((e - m) * (e + m), 0.0));
    // A product at rest has no direction to scale, and the division below would fail.
    if (pn.pnucl[kp] <= 0) continue;
    const double r = pnew / pn.pnucl[kp];
    pn.pxnucl[kp] *= r, pn.pynucl[kp] *= r, pn.pznucl[kp] *= r;
    pn.pnucl[kp] = pnew;
  }
}

bool step26_refusal(const BlockPolicy& p, BlockState& s, CollisionArgs& a) {
  const int ipt = CURRPT.iptcur;
  if (s.lpauli) {
    block_refuse(s, a);
    return true;
  }
  if (p.quasi_elastic_refusal && NUCFLG.lqenly && CHNGLB.lglcur) {
    // Marks the refusal in ntargt as well, which the other two refusals leave alone.
    NUCGEO.ntargt[ipt] = -10000;
    block_refuse(s, a);
    return true;
  }
  // No room for the record of the collision: it cannot be booked.
  if (!collision_record_room(ipt) || !hole_room(NUCGII.nhlexp[ipt] + NUCGEO.ntargt[ipt])) {
    block_refuse(s, a);
    return true;
  }
  return false;
}

RecordEntry standard_record(const BlockState& s) {
  const int kprin = NUCGE3.kprin;
  // Packs both codes into one negative number: projectile 1 on struck nucleon 8 gives -1008. The
  // last entry is the mass gained over the two incoming particles.
  return {1, -1000 * kprin - s.kncusd, s.amoutg - PART.am[kprin] - PART.am[s.kncusd]};
}

void step27_record(const BlockPolicy&, BlockState& s, CollisionArgs& a, const RecordEntry& r) {
  const int ipt = CURRPT.iptcur;
  Nucgii& h = NUCGII;
  Nucgeo& n = NUCGEO;
  // Takes the next collision number. Neither this counter nor the hole counter is checked here, so
  // the room test of step26_refusal must come first.
  const int c = ++h.nuscin[ipt];
  h.nncexi(c, ipt) = r.nstruck;
  const int bcol = NUCGE3.isfcol;
  double rho[3] = {0, block_density(bcol, 1), block_density(bcol, 2)};
  double ekf = std::max(n.ekfpro[ipt], 0.0);
  for (int j = 1; j <= r.nstruck; ++j) {
    h.ncexpi(j, c, ipt) = n.knucij(j, ipt);
    const int b = n.isftaj(j, ipt);
    h.isexin(j, c, ipt) = b;
    h.xexpin(j, c, ipt) = n.ximpcj(j, ipt), h.yexpin(j, c, ipt) = n.yimpcj(j, ipt);
    h.zexpin(j, c, ipt) = n.zimpcj(j, ipt);
    const int nh = ++h.nhlexp[ipt];
    // The hole energy is the struck nucleon's efabun with its sign turned.
    h.holexp(nh, ipt) = -NUCPOT.efabun(j, ipt);
    rho[1] += block_density(b, 1), rho[2] += block_density(b, 2);
    ekf += n.ekfimj(j, ipt);
  }
  s.agexin = a.lbimpc || a.ikpmx < 1 ? NUCGE3.agepri : PARNUC.agenuc[a.ikpmx];
  h.agexin(c, ipt) = s.agexin;
  h.isctyp(c, ipt) = r.isctyp;
  if (c == 1) h.iprtyp = r.isctyp;
  a.nhole += r.nstruck;
  ++a.icycl;
  n.iabcou[ipt] += r.nstruck - 1;
  // The sums run over the projectile and nstruck nucleons, so this books the mean value once per
  // struck nucleon: half the sum for one, two thirds for two.
  const double share = static_cast<double>(r.nstruck) / (r.nstruck + 1);
  for (int k = 1; k <= 2; ++k) h.rhoexp(k, ipt) += share * rho[k];
  h.ekfexp[ipt] += share * ekf;
  n.amcrea[ipt] += r.damcrea;
}

namespace {

// The mother's mass, momentum and transverse momentum (in the frame of
// hit `hit`, 0 for the frame of step 18) for the formation time of place
// jp; false when the product's own values stand.
bool mother_values(const BlockState& s, int kp, int jp, int hit, double& amkp, double& pkptau, double& ptrtau) {
  const int im = s.imotrs[jp];
  if (im <= 0 || !NUCFLG.lresft || im > MXCMSR) return false;
  const Cmsres& c = CMSRES;
  const double m = PART.am[PARNUC.kpnucl[kp]];
  // A mother with the product's own mass, up to rounding, brings nothing new. Each false return
  // leaves the three outputs as the caller set them.
  if (std::abs(c.amr[im] - m) <= 2e-15 * std::max(m, 1e-30)) return false;
  amkp = c.amr[im];
  pkptau = std::sqrt(c.pxr[im] * c.pxr[im] + c.pyr[im] * c.pyr[im] + c.pzr[im] * c.pzr[im]);
  ptrtau = hit > 0 ? block_hit_transverse(s, hit, c.her[im], c.pxr[im], c.pyr[im], c.pzr[im])
                   : block_transverse(s, c.her[im], c.pxr[im], c.pyr[im], c.pzr[im]);
  return true;
}

// Summed effective density at the bins of struck nucleons first..last.
double density_at_hits(int first, int last) {
  const Nucgeo& n = NUCGEO;
  const int ipt = CURRPT.iptcur;
  double rho = 0;
  for (int j = first; j <= last; ++j) {
    const int b = n.isftaj(j, ipt);
    rho += block_density(b, 1) + block_density(b, 2);
  }
  return rho;
}

// The formation path of place jp in the resonance-mother or lepton form;
// the mark, mother and momenta of the previous place carried in `prev`.
struct Previous {
  int mark = -1, mother = 0;
  double pkptau = 0, ptrtau = 0;
};

double formation_path(const BlockPolicy& p, const BlockState& s, int kp, int jp, int hit, double rhonow,
                      Previous& prev) {
  const Parnuc& pn = PARNUC;
  const int code = pn.kpnucl[kp];
  const double m = PART.am[code], pm = std::max(pn.pnucl[kp], 1e-30);
  // A massless product uses its momentum as mass, which makes the factor amkp / pm below equal to
  // one.
  double amkp = m > 5e-16 ? m : pn.pnucl[kp];
  const int key = p.per_hit ? hit : 1;
  // Products of one mother share a mark: mother 3 gives 3000. Without a mother the mark is the hit
  // number, or 1 when hits are not told apart.
  const int mark = s.imotrs[jp] > 0 && NUCFLG.lresft ? 1000 * s.imotrs[jp] : key;
  // A negated code tells rtaufr and ftexal that this product has the same mark as the previous
  // one, so the products must be visited in slot order.
  const int kpass = mark == prev.mark ? -code : code;
  const bool same_mother = s.imotrs[jp] > 0 && NUCFLG.lresft && mark == prev.mark && s.imotrs[jp] == prev.mother;
  prev.mark = mark;
  prev.mother = s.imotrs[jp];
  double pk = pn.pnucl[kp], pt = s.ptttra[jp];
  if (p.formation == FormationForm::Resonance && !mother_values(s, kp, jp, p.per_hit ? hit : 0, amkp, pk, pt))
    amkp = m > 5e-16 ? m : pk;
  // Sisters reuse the momenta stored for the first of them.
  if (same_mother) pk = prev.pkptau, pt = prev.ptrtau;
  prev.pkptau = pk, prev.ptrtau = pt;
  const double tautau = rtaufr(kpass, amkp, rhonow, pk, pn.taufor, s.taucms[jp], pt, pn.amrsft, false);
  if (p.formation == FormationForm::Lepton) return (s.decfre[jp] > 5e-16 ? s.decfre[jp] : tautau) * amkp / pm * pn.texnut;
  if (s.decfre[jp] > 5e-16) return ftexal(kpass, amkp, rhonow, pn.pnucl[kp], s.taucms[jp]) * amkp * s.decfre[jp] / pm;
  return tautau * amkp / pm;
}

}  // namespace

double block_hit_transverse(const BlockState& s, int hit, double e, double px, double py, double pz) {
  const double dot = s.hitetx[hit] * px + s.hitety[hit] * py + s.hitetz[hit] * pz;
  // Lorentz boost into the frame of the hit, with hitetx, hitety, hitetz as the gamma-beta vector
  // and hitgam as gamma.
  const double f = dot / (s.hitgam[hit] + 1) - e;
  const double qx = px + s.hitetx[hit] * f, qy = py + s.hitety[hit] * f, qz = pz + s.hitetz[hit] * f;
  const double l = qx * s.hitcx[hit] + qy * s.hitcy[hit] + qz * s.hitcz[hit];
  // Removes the part along the hit axis. Without a boost, momentum (3, 4, 0) and axis (1, 0, 0)
  // give 4. The clamp absorbs rounding for momenta along the axis.
  return std::sqrt(std::max(qx * qx + qy * qy + qz * qz - l * l, 0.0));
}

void step28_attributes(const BlockPolicy& p, BlockState& s, CollisionArgs&, int nstruck) {
  Parnuc& pn = PARNUC;
  const Nucgeo& n = NUCGEO;
  const int ipt = CURRPT.iptcur;
  const double rhoall = density_at_hits(1, nstruck);
  const double rhocmp = nstruck * (NUCPOT.rhoeff(1, 1) + NUCPOT.rhoeff(1, 2));
  Previous prev;
  for (int kp = s.frame.npncld + 1; kp <= pn.npnuc; ++kp) {
    const int jp = kp - s.frame.npncld;
    const int code = pn.kpnucl[kp];
    // A product with no hit assigned falls back to hit 1, since the struck nucleon arrays are read
    // from 1.
    const int hit = p.per_hit ? std::max(s.ithit[jp], 1) : 1;
    const double rhonow = p.per_hit ? density_at_hits(hit, hit) : rhoall;
    const bool proton = (p.per_hit ? n.knucij(hit, ipt) : s.kncusd) == 1;
    pn.xlcnuc[kp] = pn.xstnuc[kp], pn.ylcnuc[kp] = pn.ystnuc[kp], pn.zlcnuc[kp] = pn.zstnuc[kp];
    pn.slcnuc[kp] = proton ? NUCGE2.sigmap : NUCGE2.sigman;
    pn.agenuc[kp] = s.agexin;
    // A single nucleon has no medium: no correlation length.
    pn.freepa[kp] = block_single() ? 0.0 : rnccrr(code, rhonow, rhocmp, 0.0, false);
    pn.crrpap[kp] = proton ? 0.0 : 100.0;
    pn.crrpan[kp] = proton ? 100.0 : 0.0;
    pn.ilinuc(kp, ipt) = NUCGII.nuscin[ipt];
    pn.latauf[kp] = false;
    // The policy's own function wins over its formation form; the decay length form needs the
    // decfre set during placement.
    if (p.formation_time) {
      pn.taufpa[kp] = p.formation_time(s, kp, jp, rhonow);
    } else if (p.formation == FormationForm::DecayLength) {
      const double m = PART.am[code];
      pn.taufpa[kp] = s.decfre[jp] * (m > 5e-16 ? m : pn.pnucl[kp]) / std::max(pn.pnucl[kp], 1e-30) * pn.textau;
    } else {
      pn.taufpa[kp] = formation_path(p, s, kp, jp, hit, rhonow, prev);
    }
  }
}

void step29_excitons(CollisionArgs& a) {
  // Keeps the largest counts reached, so a later smaller value cannot lower them.
  a.npro0 = std::max(a.npro0, a.nprot);
  a.nneu0 = std::max(a.nneu0, a.nneut);
}

void step30_configuration(const BlockPolicy& p, BlockState& s, CollisionArgs& a, const DeferFactors& f) {
  if (NUCFLG.lftcur && !block_single()) {
    Array<double, 1, 5> taudum;
    for (int i = 1; i <= 5; ++i) taudum[i] = -1e30;
    crcnfg(a.icycl, a.nhole, f.crrftc, f.delftc, f.decftc, f.harftc, taudum);
    if (NUCFLG.lftcac) {
      a.ltrnxt = true;
      // Puts back the bin held at entry, since the configuration update has turned the collision
      // down.
      NUCGE3.isfcol = s.frame.isfsav;
      return;
    }
  }
  if (p.book_shell_levels) fxnclv();
  // Cleared only now because step27_record still reads it to choose the age.
  a.lbimpc = false;
  a.ltrnxt = false;
}

}  // namespace zqora
