// Elastic scattering and charge exchange of a pion on one nucleon of the
// nucleus, directly or through a Delta(1232). The Delta's share comes from
// the resonant part of the pion-nucleon cross section; a Delta gets a mean
// life from its width, an exponential decay length, and (with the energies
// re-evaluated in the medium) is followed bin by bin to its decay point.
// The pion and the nucleon start there with their own potentials, Coulomb
// energies, Pauli test and formation factors; the struck nucleon is booked
// as a hole.
#include <algorithm>
#include <cmath>

#include "cascade/cascade.h"
#include "cascade/collision.h"
#include "cascade/delta_track.h"
#include "cascade/inmedium.h"
#include "cascade/intra_services.h"
#include "cascade/medium.h"
#include "cascade/nucnuc_pair.h"
#include "cascade/pair_steps.h"
#include "cascade/rhohar.h"
#include "cascade/setup.h"
#include "records/cmpisg.h"
#include "records/currpt.h"
#include "records/incpot.h"
#include "records/ncsfta.h"
#include "records/nucflg.h"
#include "records/nucge.h"
#include "records/nucgeo.h"
#include "records/nucgii.h"
#include "records/nucpot.h"
#include "records/parnuc.h"
#include "records/part.h"
#include "records/resnuc.h"
#include "runtime/abort.h"
#include "runtime/random.h"
#include "xsection/elastic.h"
#include "xsection/xsection.h"

namespace zqora {

namespace {

using incoll::V3;
using incoll::dot;
using incoll::norm;

constexpr double kHbarc = 0.197327053;
constexpr int kAttempts = 30;

// A lone target nucleon selects single; inside a nucleus lsrmss selects medium_mass, where the
// Delta mass follows from its energy in the wells, and free uses the pair's own invariant mass.
enum class Mode { single, medium_mass, free };

// The pair values the attempt loop starts every attempt from.
struct Saved {
  // The field order matters: save_pair fills this struct by position, so a field moved or added
  // here must be matched there and in restore_pair.
  double eres = 0, pxres = 0, pyres = 0, pzres = 0, ptres = 0, vprwll = 0;
  double vtrwll = 0, vcprji = 0, vctrgi = 0, vprncl = 0, vtrncl = 0, potinc = 0, couinc = 0;
  // The pair's frame, which an attempt may move with the pair.
  incoll::V3 eta;
  double gamcm = 1, etaeta = 0, pcms = 0, ecmspr = 0, ecmsnu = 0;
};

// The working values of one call.
struct Work {
  CollisionFrame frame;
  Array<double, 1, 5> taucms{};
  Mode mode = Mode::free;
  bool elastic = true;
  int kin = 0, kpart = 0, kpopio = 0, kponuc = 0, ireact = 0, itfrmi = 0, iofrmi = 0, tbin = 0;
  int isfprd = 0, isfdec = 0, isfcll = 0, isftrg = 0, n1 = 0, n2 = 0;
  double mpi = 0, mn = 0, mpo = 0, mno = 0;
  double umo2 = 0, umo = 0, erescl = 0, delpla = 0, elbpio = 0, elbnuc = 0;
  double vcprji = 0, vctrgi = 0, vtrwll = 0, vprpio = 0, vprncl = 0, vtrncl = 0, couinc = 0, efabtr = 0;
  double ekfout = 0, bnddec = 0, defrnu = 0;
  double gamcm = 1, etaeta = 0, ecmspr = 0, ecmsnu = 0, pcms = 0, costhe = 1, sinthe = 0;
  double cosfac = 0, qsqcur = 0, ekesam = 0, plasam = 0, delmas = 0, prores = 0, vdlwll = 0, edelta = 0;
  double deltau = 0, declen = 0, hardec = 0, pfrmea = 0, crrave = 0, rimprd = 0, vcprjo = 0, vctrgo = 0;
  double ekefrp = 0, ekabfe = 0, vprnew = 0, phelpp = 1, phelpt = 1;
  V3 eta, pstar, dir, pproj, pferm, xpart, ximp, xdec, xpi, xnu;
  int attempts = 0;
};
// The helpers below pass their results on through this one object, so they depend on the order in
// which collide() calls them, and a second collision cannot run inside the first.
Work w;
PionucLast last;

bool single() { return NUCFLG.lpnncl[CURRPT.iptcur]; }
int bins() { return NCSFTA.mvsfbn[CURRPT.iptcur]; }
// The table readers below go through this test and give 0 for a lone nucleon or a bin outside the
// nucleus, so callers need no guards of their own.
bool in_tables(int bin) { return !single() && bin >= 1 && bin <= bins(); }
double coulomb(int bin) { return in_tables(bin) ? vcoutb(bin) : 0.0; }
double outer_radius() { return radtbb(bins()); }
// Integer division maps nucleon code 1 to kind 1 and code 8 to kind 2.
int kind_of(int code) { return code / 8 + 1; }
double fermi_momentum(int bin, int kind) { return in_tables(bin) ? fpfrnc(bin, kind) : 0.0; }
double fermi_energy(int bin, int kind) { return in_tables(bin) ? fekfnc(bin, kind) : 0.0; }
// The pion table is read up to bin 50 only; higher bins count as no potential.
double pion_table(int bin) { return in_tables(bin) && bin <= 50 ? NUCPOT.vptbpr[bin] : 0.0; }
// Below the first grid momentum the result is 0 rather than a logarithm, which also keeps zero
// momentum away from std::log.
double log_of(double p) { return p >= CMPISG.pmmpis && p > 0 ? std::log(p) : 0.0; }
// The nucleon potential of kind at bin, 0 on a single nucleon.
double nucleon_well(int kind, double e, double ekf, int bin) {
  return in_tables(bin) ? vponuc(kind, e, ekf, coulomb(bin), rtmdtb(bin, kind)) : 0.0;
}
V3 position_of_partner() {
  const Nucgeo& n = NUCGEO;
  const int v = CURRPT.iptcur;
  return {n.ximpcj(1, v), n.yimpcj(1, v), n.zimpcj(1, v)};
}

// The channel flag and the reaction.
void reaction(Work& a) {
  // The flag is a request for one collision and is cleared as it is read. With neither flag set
  // there is no channel to follow, and the run stops.
  Nucflg& fl = NUCFLG;
  if (fl.lelstc) {
    fl.lelstc = false;
  } else if (fl.lchexc) {
    fl.lchexc = false;
    a.elastic = false;
  } else {
    zqstop_error(" STOP:PIONUC-NOT-LELSTC-LCHEXC");
  }
  const Cmpisg& c = CMPISG;
  const int jsp = c.kptojs[a.kin], jst = c.kptojs[a.kpart];
  // The table is indexed by channel, nucleon and pion; an entry below 1 means this pair has no
  // such reaction. The outgoing codes come from the same reaction number, so they always belong to
  // it.
  a.ireact = c.ipirea(a.elastic ? 1 : 2, jst, jsp);
  if (a.ireact < 1) zqstop_error("IREACT_CHX");
  a.kpopio = c.kpiore(1, a.ireact), a.kponuc = c.kpiore(2, a.ireact);
}

// The potentials at the collision point; false below the
// threshold of a charge exchange.
bool wells(Work& a, bool lbimpc) {
  const Nucgeo& n = NUCGEO;
  Nucge2& g = NUCGE2;
  const int v = CURRPT.iptcur;
  // The sign follows the pion's charge: where coulomb() is positive, a positive pion gets a
  // negative term and a negative pion a positive one.
  a.vcprji = -PART.ich[a.kin] * coulomb(NUCGE3.isfcol);
  a.itfrmi = kind_of(a.kpart);
  a.iofrmi = a.elastic ? a.itfrmi : kind_of(a.kponuc);
  const double vcoloc = coulomb(a.tbin);
  a.vctrgi = a.kpart == 1 ? -vcoloc : 0.0;
  a.efabtr = NUCPOT.efabun(1, v);
  a.vtrwll = n.ekfexj(1, v) - nucleon_well(a.itfrmi, a.efabtr, n.ekfimj(1, v), a.tbin);
  if (a.elastic) {
    a.ekfout = n.ekfimj(1, v);
    a.bnddec = 0;
  } else {
    // A charge exchange can change the nucleon's kind, so the Fermi energy is looked up again for
    // the new kind, and bnddec holds the difference in binding that the products must pay.
    a.vprpio = n.bnenrg(3, v) - pion_table(NUCGE3.isfcol) - NUCGE3.bndpot;
    a.ekfout = fermi_energy(a.tbin, a.iofrmi);
    if (a.umo2 <= (a.mno + a.mpo) * (a.mno + a.mpo)) return false;
    a.bnddec = n.bnenrg(a.iofrmi, v) - n.bnenrg(a.itfrmi, v);
  }
  // The wells are split into a nuclear and a Coulomb part, so that the Coulomb part can later be
  // replaced by that of the outgoing charges.
  a.vprncl = g.vprwll - a.vcprji;
  a.vtrncl = a.vtrwll - a.vctrgi;
  // In both branches potinc + couinc equals the full wells vprwll + vtrwll; start_energies relies
  // on this when it subtracts the two together.
  if (INCPOT.lsacou) {
    a.couinc = a.vcprji + a.vctrgi;
    g.potinc = a.vprncl + a.vtrncl;
  } else {
    a.couinc = 0;
    g.potinc = g.vprwll + a.vtrwll;
  }
  // The energy on entry is kept as the reference against which rescale_pair decides whether
  // anything changed.
  a.erescl = RESNUC.eres;
  if (lbimpc) {
    g.rhomem = 0.5 * (g.rhoimt + n.rhoimj(1, v));
    g.ekfmem = 0.5 * (n.ekfimj(1, v) + std::max(n.ekfpro[v], 0.0));
  }
  return true;
}

// The threshold the outgoing nucleon's energy must pass.
void pauli_floor(Work& a) {
  Nucgeo& n = NUCGEO;
  const int v = CURRPT.iptcur;
  // A lone nucleon has no Fermi sea, so nothing is blocked beyond a zero threshold, and the shared
  // depth is cleared as well.
  if (single()) {
    a.defrnu = 0;
    n.defpro() = 0;
  } else if (NUCGII.nuscin[v] != 0) {
    a.defrnu = n.defnuc(a.itfrmi, v);
  } else if (a.kpopio == a.kin) {
    // When the pion leaves unchanged, the nucleon must also rise by half of eexany: with eexany =
    // 0.01 and efabun = 0.02 the floor is at least 0.025.
    a.defrnu = std::max(n.defnuc(a.itfrmi, v), NUCGE3.eexany / 2 + NUCPOT.efabun(1, v));
  } else {
    // Only a negative bnddec raises the floor: -0.002 adds 0.002, while +0.002 adds nothing.
    a.defrnu = std::max(0.0, -a.bnddec) + n.defnuc(a.iofrmi, v);
  }
}

// The pair's centre-of-mass frame.
void pair_frame(Work& a) {
  const Resnuc& r = RESNUC;
  // eta is momentum over invariant mass and gamcm is energy over the same mass, so gamcm squared
  // minus etaeta squared is 1. The boosts here and in products() need the two to agree.
  a.eta = (1.0 / a.umo) * V3{r.pxres, r.pyres, r.pzres};
  a.etaeta = r.ptres / a.umo;
  a.gamcm = r.eres / a.umo;
  const double ep = dot(a.eta, a.pproj);
  a.ecmspr = a.gamcm * a.elbpio - ep;
  // Only the pion's vector is kept, since the nucleon has the opposite one in this frame.
  a.pstar = a.pproj - (a.elbpio - ep / (a.gamcm + 1)) * a.eta;
  a.pcms = norm(a.pstar);
  a.ecmsnu = a.gamcm * a.elbnuc - dot(a.eta, a.pferm);
}

// The interaction point and its bin.
void interaction_point(Work& a) {
  const Nucge2& g = NUCGE2;
  // The point lies midway between projectile and partner, so it can be deeper than both of them.
  a.ximp = 0.5 * (V3{g.ximptr, g.yimptr, g.zimptr} + a.xpart);
  a.rimprd = norm(a.ximp);
  const int isfhlp = std::min(a.tbin, NUCGE3.isfcol);
  a.isfprd = isfhlp;
  if (single()) return;
  const int top = NCSFTA.mcsfbn[CURRPT.iptcur];
  // The search starts at the deeper of the two bins and moves inward or outward until the radius
  // fits. Running off either end of the bins is an error and aborts.
  int is = isfhlp;
  if (a.rimprd < radtba(isfhlp)) {
    while (--is >= 1 && a.rimprd < radtba(is)) {
    }
  } else {
    while (is <= top && a.rimprd >= radtbb(is)) ++is;
  }
  if (is < 1 || is > top) zqabrt("PIONUC", "PIONUC_1500");
  a.isfprd = is;
}

// The Delta potential at the interaction point and the Delta energy with
// the pion potential vpi taken off.
void delta_energy(Work& a, double vpi) {
  a.vdlwll = in_tables(a.isfprd) ? delta_potential(a.isfprd, a.itfrmi, PART.ich[a.kin]) : 0.0;
  // The Delta takes the place of the pion and the nucleon, so both of their wells come off the
  // energy and its own goes on.
  a.edelta = a.vdlwll + RESNUC.eres - a.vtrwll - vpi;
}

// The probability of going through a Delta, by mode.
void delta_probability(Work& a) {
  Cmpisg& c = CMPISG;
  const Nucge2& g = NUCGE2;
  const double mpi = a.mpi, mn = a.mn;
  if (a.mode == Mode::single) {
    a.ekesam = g.ekewll, a.plasam = g.pprwll, a.delmas = a.umo;
    // With both numbers at 0 the strict comparison in delta_life fails, and it still fails after
    // prrsdl is redrawn, so this mode never goes through a Delta.
    c.ldlres = false, c.prrsdl = 0, a.prores = 0;
    return;
  }
  if (a.mode == Mode::medium_mass) {
    delta_energy(a, a.elastic ? g.vprwll : a.vprpio);
    const double delmsq = a.edelta * a.edelta - a.delpla * a.delpla;
    // This is the energy a pion needs on a nucleon at rest to reach the Delta's mass: masses 0.14
    // and 0.94 with a Delta of 1.232 give 0.327 in total, 0.187 of it kinetic.
    const double epidel = (delmsq - mpi * mpi - mn * mn) / (2 * mn), ekpdl = epidel - mpi;
    const double plapdl = std::sqrt(std::max(epidel * epidel - mpi * mpi, 0.0));
    const double res = piresg(a.ireact, plapdl, log_of(plapdl));
    // The probability is the medium's resonant cross section over the free one; a vanishing free
    // value gives 0 instead of a division by zero.
    a.prores = res > 0 ? fpires(a.kin, plapdl, ekpdl) / res * c.sgrtrs[a.ireact] : 0.0;
    const double r = zqrndm();
    // In this mode the choice is final: delta_life reads ldlres back and ignores later redraws of
    // prrsdl.
    c.ldlres = a.prores > r;
    if (c.ldlres) {
      a.plasam = plapdl, a.delmas = std::sqrt(std::max(delmsq, 0.0));
    } else {
      const double e = RESNUC.eres;
      a.delmas = std::sqrt(std::max(e * e - a.delpla * a.delpla, 0.0));
      // Without a Delta the momentum comes from the pair's own frame, by inverting pcms = mn *
      // plasam / umo.
      a.plasam = a.pcms * a.umo / mn;
    }
    c.prrsdl = r;
    return;
  }
  delta_energy(a, g.vprwll);
  a.delmas = a.umo;
  a.plasam = a.delmas * a.pcms / mn;
  a.prores = 0;
  // Above a momentum of 1.2 prores stays 0, which closes the Delta path in this mode.
  if (a.plasam <= 1.2) {
    a.ekesam = (a.umo2 - mpi * mpi - mn * mn) / (2 * mn) - mpi;
    const double brinou = c.brrein[a.ireact] * c.brreou[a.ireact];
    const double res = piresg(a.ireact, a.plasam, log_of(a.plasam));
    if (res > 0) a.prores = fpirbw(a.kin, a.kpart, a.plasam, a.ekesam, brinou) / res;
  }
  // The number is stored rather than compared here, because delta_life repeats the comparison in
  // every attempt.
  c.prrsdl = zqrndm();
}

// The scattering angle, the formation factors and the outgoing
// direction in the pair's frame; false when no transfer reaches eexany.
bool scattering_angle(Work& a) {
  double omcsth = 0;
  a.costhe = pinccs(-a.ireact, a.kpart, a.plasam, log_of(a.plasam), omcsth);
  const double eex = NUCGE3.eexany;
  double cosfmx = 1e30, qsqmin = 0;
  // The nucleon must receive at least eexany. For eex = 0.01, etaeta = 0.5 and pcms = 0.2 the
  // limiting cosine is 0.9 and qsqmin is 0.008. If the limit falls to -1 or below, half the
  // transfer is tried: eex = 0.25 gives -1.5 first and then -0.25, which is accepted.
  if (eex > 5e-16) {
    double costan = 1 - eex / (a.etaeta * a.pcms);
    if (costan <= -1) costan = 1 - eex / (2 * a.etaeta * a.pcms);
    if (costan <= -1) return false;
    qsqmin = 2 * a.pcms * a.pcms * (1 - costan);
    cosfmx = kHbarc / std::max(qsqmin, 1e-30);
  }
  const double q2 = 2 * a.pcms * a.pcms * (1 - a.costhe);
  // The minimum transfer limits the formation factor and qsqcur only; the drawn angle itself is
  // left as it is.
  a.cosfac = std::min(cosfmx, kHbarc / std::max(q2, 1e-30));
  a.qsqcur = std::max(qsqmin, q2);
  // Entries 1 and 2 need the product masses and are filled later, in products().
  a.taucms[3] = a.cosfac, a.taucms[4] = 1e30, a.taucms[5] = 0.04933176325 / (a.pcms * a.pcms);
  a.sinthe = std::sqrt(std::max((1 - a.costhe) * (1 + a.costhe), 0.0));
  double cf = 1, sf = 0;
  incoll::draw_azimuth(cf, sf);
  a.dir = incoll::rotate_about(a.pstar, a.sinthe, a.costhe, cf, sf);
  return true;
}

Saved save_pair(const Work& a) {
  const Resnuc& r = RESNUC;
  const Nucge2& g = NUCGE2;
  return {r.eres,   r.pxres,  r.pyres,  r.pzres,  r.ptres, g.vprwll, a.vtrwll,   a.vcprji,
          a.vctrgi, a.vprncl, a.vtrncl, g.potinc, a.couinc, a.eta,   a.gamcm,  a.etaeta,
          a.pcms,   a.ecmspr, a.ecmsnu};
}

// The attempts overwrite these globals and working values, and a new attempt must not start from
// the wells or the momentum of a failed one.
void restore_pair(Work& a, const Saved& s) {
  Resnuc& r = RESNUC;
  Nucge2& g = NUCGE2;
  r.eres = s.eres, r.pxres = s.pxres, r.pyres = s.pyres, r.pzres = s.pzres, r.ptres = s.ptres;
  g.vprwll = s.vprwll, g.potinc = s.potinc;
  a.vtrwll = s.vtrwll, a.vcprji = s.vcprji, a.vctrgi = s.vctrgi;
  a.vprncl = s.vprncl, a.vtrncl = s.vtrncl, a.couinc = s.couinc;
  a.eta = s.eta, a.gamcm = s.gamcm, a.etaeta = s.etaeta;
  a.pcms = s.pcms, a.ecmspr = s.ecmspr, a.ecmsnu = s.ecmsnu;
}

// The Delta decision of this attempt and its mean life as a length.
void delta_life(Work& a) {
  Cmpisg& c = CMPISG;
  const bool delta = a.mode == Mode::medium_mass ? c.ldlres : c.prrsdl < a.prores;
  c.ldlres = delta;
  a.deltau = 0;
  if (!delta) return;
  double vrsfrm = 0;
  const double gam = fgampi(a.kin, a.plasam, a.ekesam, vrsfrm);
  // deltau is the mean decay length in the Delta's rest frame at this stage; decay_point replaces
  // it with a drawn value.
  a.deltau = gam > 0 ? kHbarc / gam : 0.0;
}

// The mean Fermi momentum over the bins from the interaction point's to
// the one holding radius r, whose index goes to bin.
double walk_fermi(const Work& a, double r, int& bin) {
  const int top = NCSFTA.mcsfbn[CURRPT.iptcur];
  // Every bin crossed counts once, whatever the distance covered in it: three bins with 0.20, 0.24
  // and 0.25 average to 0.23.
  int is = a.isfprd, n = 1;
  double sum = fermi_momentum(is, a.itfrmi);
  const bool out = r > a.rimprd;
  // The direction is fixed by comparing r with the starting radius; going outward tests outer
  // edges, going inward tests inner ones.
  while (out ? r >= radtbb(is) : r < radtba(is)) {
    is += out ? 1 : -1;
    if (is < 1 || is > top) zqabrt("PIONUC", "PIONUC_2600");
    sum += fermi_momentum(is, a.itfrmi);
    ++n;
  }
  bin = is;
  return sum / n;
}

// The Delta followed to its decay point; false when it left.
bool follow_delta(Work& a) {
  Resnuc& r = RESNUC;
  DeltaStart s;
  s.x = a.ximp, s.bin = a.isfprd;
  s.p = {r.pxres, r.pyres, r.pzres};
  s.edelta = a.edelta, s.vdlwll = a.vdlwll, s.declen = a.declen;
  s.kind = a.itfrmi, s.charge = PART.ich[a.kin];
  const DeltaEnd e = track_delta(s);
  if (e.left) return false;
  a.xdec = e.x, a.isfdec = e.bin;
  // The tracked sum is divided by the path length; a Delta that decays on the spot has none and
  // takes the local value.
  a.pfrmea = a.declen > 0 ? e.pfsum / a.declen : fermi_momentum(a.isfprd, a.itfrmi);
  const V3 p = (norm(s.p) / std::max(e.delpoo, 1e-30)) * e.p;
  r.pxres = p.x, r.pyres = p.y, r.pzres = p.z;
  r.ptres = e.delpoo;
  // The frame vector has to turn with the Delta, because products() boosts the pair along it.
  a.eta = (1.0 / a.umo) * p;
  return true;
}

// The decay point and the mean Fermi momentum on the way there;
// false when this attempt's Delta decays outside the nucleus.
bool decay_point(Work& a) {
  const Resnuc& r = RESNUC;
  const Incpot& ip = INCPOT;
  a.xdec = a.ximp, a.isfdec = a.isfprd;
  a.declen = a.hardec = 0;
  if (a.mode == Mode::single) {
    a.deltau = -std::log(1 - zqrndm()) * a.deltau;
    a.declen = a.delpla * a.deltau / a.delmas;
    a.pfrmea = 0;
  } else if (a.deltau > 0) {
    // An exponential draw around the mean: a random number of 0.5 gives 0.69 of it. The next line
    // stretches it by momentum over mass, so deltau = 2, delpla = 0.3 and delmas = 1.2 give a path
    // of 0.5.
    a.deltau = -std::log(1 - zqrndm()) * a.deltau;
    a.declen = a.delpla * a.deltau / a.delmas;
    a.xdec = a.ximp + (a.declen / std::max(r.ptres, 1e-30)) * V3{r.pxres, r.pyres, r.pzres};
    const double rinter = norm(a.xdec);
    if (rinter >= outer_radius()) return false;
    a.hardec = a.declen;
    if (ip.iflgnc >= 1) {
      const Nucpot& np = NUCPOT;
      const double rhocmp = np.rhoeff(1, 1) + np.rhoeff(1, 2);
      // The correlation path grows as the density falls: one eighth of the central density doubles
      // it. The floor of 0.005 limits the factor to the cube root of 200, about 5.8.
      const double rhonow = std::max(np.rhoeff(a.tbin, 1) + np.rhoeff(a.tbin, 2), 0.005 * rhocmp);
      a.hardec = a.declen * std::cbrt(rhocmp / rhonow);
    }
    // Bin-by-bin tracking bends the path, so it supplies its own end point and Fermi average; in
    // the other cases the straight line computed above stands.
    if (ip.linvpi && CMPISG.ldlres && !ip.lsrmss) {
      if (!follow_delta(a)) return false;
    } else {
      a.pfrmea = walk_fermi(a, rinter, a.isfdec);
    }
  } else {
    if (a.rimprd >= outer_radius()) zqabrt("PIONUC", " STOP:RINTER");
    a.pfrmea = fermi_momentum(a.isfprd, a.itfrmi);
  }
  // Path times Fermi momentum over hbar c has no dimension; it is 0 whenever the pair forms at the
  // interaction point.
  a.crrave = a.declen * a.pfrmea / kHbarc;
  return true;
}

// A start point offset from the decay point, pulled inside the nucleus, and
// its bin; what aborts with `code` when no bin holds it.
int start_bin(V3& x, const char* code) {
  const double r = norm(x), rmax = outer_radius();
  // The point is moved along its own radius to just under the outer edge, so it belongs to the
  // last bin without a search.
  if (r >= rmax) {
    x = (0.999999999999999 * rmax / r) * x;
    return bins();
  }
  // Going inward from the last bin, the first one whose inner edge lies below r holds the point.
  for (int is = bins(); is >= 1; --is)
    if (r >= radtba(is)) return is;
  zqabrt("PIONUC", code);
}

// Where the pion and the nucleon start.
void start_points(Work& a) {
  const int v = CURRPT.iptcur;
  a.xpi = a.xnu = a.xdec;
  a.isfcll = a.isftrg = a.isfdec;
  if (single() || !(INCPOT.lrhfl1[v] || INCPOT.lrhfl2[v])) return;
  const Nucge2& g = NUCGE2;
  // Each particle keeps the offset from the midpoint that it had at the collision. The two offsets
  // are opposite, so the pair stays centred on the decay point.
  a.xpi = a.xdec + (V3{g.ximptr, g.yimptr, g.zimptr} - a.ximp);
  a.xnu = a.xdec + (a.xpart - a.ximp);
  a.isfcll = start_bin(a.xpi, "2700");
  a.isftrg = start_bin(a.xnu, "2800");
}

// The system momentum fitted to a changed system energy and the
// outgoing centre-of-mass state; false when the energy is below the mass.
bool rescale_pair(Work& a) {
  Resnuc& r = RESNUC;
  const double mpo = a.mpo, mno = a.mno;
  // Recomputes the momenta with the outgoing masses, which differ from the incoming ones after a
  // charge exchange, by way of the equivalent pion energy on a nucleon at rest.
  auto outgoing = [&] {
    a.ekesam = (a.umo2 - mpo * mpo - mno * mno) / (2 * mno) - mpo;
    a.plasam = std::sqrt(std::max(a.ekesam * (a.ekesam + 2 * mpo), 0.0));
    a.pcms = mno * a.plasam / a.umo;
    a.ecmspr = std::sqrt(a.pcms * a.pcms + mpo * mpo);
    a.ecmsnu = a.umo - a.ecmspr;
  };
  // The exact comparison works because start_energies snaps nearly equal energies together. An
  // elastic pair then needs no change, but a charge exchange still needs its new masses.
  if (r.eres == a.erescl) {
    if (!a.elastic) outgoing();
    return true;
  }
  double edelnw = r.eres;
  if (a.mode == Mode::medium_mass && CMPISG.ldlres) {
    const Nucgeo& n = NUCGEO;
    const int v = CURRPT.iptcur;
    const double vnew = std::max(0.0, a.vtrwll * 0.035 / (n.bnenrg(a.itfrmi, v) + n.ekfcen(a.itfrmi, v)));
    edelnw = a.edelta + vnew - a.vdlwll;
    a.vdlwll = vnew;
  }
  if (edelnw < a.delmas) return false;
  // The momentum is scaled so that the mass stays at delmas: energy 1.3 and mass 1.2 need a
  // momentum of 0.5, so with delpla = 0.4 the factor is 1.25. Components and length must be scaled
  // together.
  const double f = std::sqrt(edelnw * edelnw - a.delmas * a.delmas) / a.delpla;
  r.pxres *= f, r.pyres *= f, r.pzres *= f, r.ptres *= f;
  outgoing();
  a.gamcm = r.eres / a.umo;
  a.eta = (1.0 / a.umo) * V3{r.pxres, r.pyres, r.pzres};
  a.etaeta = r.ptres / a.umo;
  return true;
}

// The energies at the start points; false when this
// attempt cannot make the pair there.
bool start_energies(Work& a, int attempt) {
  const Nucgeo& n = NUCGEO;
  Nucge2& g = NUCGE2;
  Resnuc& r = RESNUC;
  const Incpot& ip = INCPOT;
  const int v = CURRPT.iptcur;
  a.vprpio = n.bnenrg(3, v) - pion_table(a.isfcll) - NUCGE3.bndpot;
  const double potnuc =
      n.ekfexj(1, v) - nucleon_well(a.itfrmi, a.efabtr, fermi_energy(a.isftrg, a.itfrmi), a.isftrg);
  g.potout = potnuc + a.vprpio;
  a.ekfout = fermi_energy(a.isftrg, a.iofrmi);
  // The free energies plus the wells at the start points, less those at the collision point.
  // potinc must still hold the incoming value here, so it is replaced only further down.
  double eresnw = a.mpi + g.ekewll + n.ekferj(1, v) + a.mn + g.potout - g.potinc - a.couinc;
  // Rounding alone must not count as a change of energy, since rescale_pair tests for equality.
  if (std::abs(eresnw - r.eres) < 1e-10 * r.eres) eresnw = r.eres;
  if (ip.linvpi && eresnw < a.delmas && attempt < 20) return false;
  // These two use the outgoing charges at the new bins, while vcprji and vctrgi below keep the
  // incoming charges.
  a.vcprjo = -PART.ich[a.kpopio] * coulomb(a.isfcll);
  a.vctrgo = -PART.ich[a.kponuc] * coulomb(a.isftrg);
  // With linvpi the start-point wells become the current ones, and products() then takes these off
  // instead of the collision-point wells.
  if (ip.linvpi) {
    r.eres = eresnw;
    g.vprwll = a.vprpio, a.vtrwll = potnuc;
    a.vcprji = -PART.ich[a.kin] * coulomb(a.isfcll);
    a.vctrgi = -PART.ich[a.kpart] * coulomb(a.isftrg);
    a.vprncl = g.vprwll - a.vcprji, a.vtrncl = a.vtrwll - a.vctrgi;
    a.couinc = ip.lsacou ? a.vcprji + a.vctrgi : 0.0;
    g.potinc = ip.lsacou ? a.vprncl + a.vtrncl : g.potout;
  }
  return rescale_pair(a);
}

// The attempt loop; false when 30 attempts found no decay point.
bool attempts(Work& a) {
  const Saved saved = save_pair(a);
  const double mpi = a.mpi, mn = a.mn;
  for (int i = 1;; ++i) {
    // Attempts 10, 20 and 30 draw a new number, so in free mode a pair stuck on Deltas that leave
    // the nucleus may switch to direct scattering.
    if (i % 10 == 0) CMPISG.prrsdl = zqrndm();
    if (i > kAttempts) return false;
    a.attempts = i;
    restore_pair(a, saved);
    // rescale_pair may have left values for the outgoing masses, so each attempt recomputes them
    // from the incoming ones.
    a.ekesam = (a.umo2 - mpi * mpi - mn * mn) / (2 * mn) - mpi;
    a.plasam = std::sqrt(std::max(a.ekesam * (a.ekesam + 2 * mpi), 0.0));
    delta_life(a);
    // A Delta that decays outside costs one attempt; the next draws a new path from the same
    // interaction point.
    if (!decay_point(a)) continue;
    start_points(a);
    if (start_energies(a, i)) return true;
  }
}

// The products in the laboratory from the pair's frame; false on
// a rejection (an energy at or below its mass, Pauli blocking).
bool products(Work& a, int krflin) {
  Parnuc& p = PARNUC;
  Nucge2& g = NUCGE2;
  const Incpot& ip = INCPOT;
  const Nucgeo& n = NUCGEO;
  const int v = CURRPT.iptcur;
  a.n1 = parnuc_slot();
  // A slot number of 0 means none was available; the second is asked for only if the first was
  // obtained.
  a.n2 = a.n1 ? parnuc_slot() : 0;
  if (a.n2 == 0) return false;
  const V3 q = a.pcms * a.dir;
  const double f = dot(a.eta, q);
  // The pion has momentum q in the pair's frame and the nucleon -q, so the boost term f enters
  // with opposite signs and the sum of the energies stays gamcm times the frame energy.
  const double epi = a.gamcm * a.ecmspr + f, enu = a.gamcm * a.ecmsnu - f;
  const V3 ppi = q + (f / (a.gamcm + 1) + a.ecmspr) * a.eta;
  const V3 pnu = (-f / (a.gamcm + 1) + a.ecmsnu) * a.eta - q;
  const int n1 = a.n1, n2 = a.n2;
  p.kpnucl[n1] = a.kpopio, p.krsnce[n1] = 0, p.kionpr[n1] = 0, p.krfnuc[n1] = krflin + 1;
  p.ennuc[n1] = epi;
  p.pxnucl[n1] = ppi.x, p.pynucl[n1] = ppi.y, p.pznucl[n1] = ppi.z, p.pnucl[n1] = norm(ppi);
  const int b = a.isfcll;
  const bool tab = in_tables(b);
  const double rp = tab ? rhoppr(b) : 0.0, rn = tab ? rhopne(b) : 0.0;
  const double rl = tab ? rhlptb(b) : 0.0, rs = tab ? rhsltb(b) : 0.0;
  const double tpi = epi - a.mpo, tnu = enu - a.mno, bn = n.bnenrg(a.iofrmi, v);
  // With lpiedp the potentials are shared in proportion to kinetic energy: a total of 0.05 on 0.15
  // and 0.10 gives h = 0.2, leaving 0.12 and 0.08.
  if (ip.lpiedp) {
    const double h = (g.potinc + a.bnddec) / (tpi + tnu);
    a.ekefrp = tpi * (1 - h) - (ip.lsacou ? a.vcprjo : 0.0);
    a.ekabfe = tnu * (1 - h) - (ip.lsacou ? a.vctrgo : 0.0) + bn;
  } else {
    // Otherwise each particle pays for its own well. With lsacou the incoming Coulomb part is left
    // out and the outgoing one takes its place.
    a.ekefrp = ip.lsacou ? tpi - a.vprncl - a.vcprjo : tpi - g.vprwll;
    const double tn = ip.lsacou ? tnu - a.vtrncl - a.vctrgo : tnu - a.vtrwll;
    a.ekabfe = tn + bn - a.bnddec;
  }
  // The pion potential depends on the energy just found, so ekefrp has to be complete before this
  // call.
  const double vpi = single() ? 0.0 : vpopio(CMPISG.kptojs[a.kpopio], a.ekefrp, rp, rn, coulomb(b), rl, rs);
  a.vprnew = -vpi;
  p.ennuc[n1] = a.ekefrp - vpi + a.mpo;
  // A pion exactly at its mass is still accepted here, while the nucleon test further down also
  // rejects equality.
  if (p.ennuc[n1] < a.mpo) return false;
  a.vprpio = a.vprnew;
  const double t = p.ennuc[n1] - a.mpo;
  // The ratio of the momentum that fits the new energy to the boosted one; momentum_closure
  // applies it when linvpi is set.
  a.phelpp = std::sqrt(t * (t + 2 * a.mpo)) / std::max(p.pnucl[n1], 1e-30);
  p.bstnuc[n1] = n.bnenrg(3, v);
  p.ekfnuc[n1] = a.vprnew - n.bnenrg(3, v);
  a.taucms[1] = a.mpo * a.cosfac;
  p.xstnuc[n1] = a.xpi.x, p.ystnuc[n1] = a.xpi.y, p.zstnuc[n1] = a.xpi.z, p.rstnuc[n1] = norm(a.xpi);
  p.isfnuc[n1] = a.isfcll;
  p.rhnucl(n1, 1) = NUCGE3.rhonct[1], p.rhnucl(n1, 2) = NUCGE3.rhonct[2];
  p.kpnucl[n2] = a.kponuc, p.krsnce[n2] = 0, p.kionpr[n2] = 0, p.krfnuc[n2] = krflin + 1;
  const double wn = nucleon_well(a.iofrmi, a.ekabfe, a.ekfout, a.isftrg);
  p.ennuc[n2] = a.ekabfe - wn - bn + a.mno;
  g.potout = a.vprnew - (ip.lsacou ? a.vcprjo : 0.0) - a.bnddec - wn - (ip.lsacou ? a.vctrgo : 0.0);
  if (p.ennuc[n2] <= a.mno) return false;
  p.bstnuc[n2] = bn;
  a.taucms[2] = a.mno * a.cosfac;
  // Pauli blocking: the nucleon must end above the floor set by pauli_floor, and equality counts
  // as blocked.
  if (a.ekabfe <= a.defrnu) return false;
  p.ekfnuc[n2] = -wn - bn;
  p.pxnucl[n2] = pnu.x, p.pynucl[n2] = pnu.y, p.pznucl[n2] = pnu.z, p.pnucl[n2] = norm(pnu);
  p.xstnuc[n2] = a.xnu.x, p.ystnuc[n2] = a.xnu.y, p.zstnuc[n2] = a.xnu.z, p.rstnuc[n2] = norm(a.xnu);
  p.isfnuc[n2] = a.isftrg;
  p.rhnucl(n2, 1) = n.rhoncj(1, 1, v), p.rhnucl(n2, 2) = n.rhoncj(1, 2, v);
  const double e = p.ennuc[n2];
  a.phelpt = std::sqrt((e + a.mno) * (e - a.mno)) / std::max(p.pnucl[n2], 1e-30);
  return true;
}

void scale(int k, double s) {
  Parnuc& p = PARNUC;
  p.pxnucl[k] *= s, p.pynucl[k] *= s, p.pznucl[k] *= s, p.pnucl[k] *= s;
}

// Each momentum fitted to its energy in the medium, or the pair
// re-decayed at fixed energies; false on a rejection.
bool momentum_closure(Work& a) {
  // Scaling keeps both directions but not the sum of the momenta. The refit works from the pair's
  // frame instead and can refuse.
  if (INCPOT.linvpi) {
    scale(a.n1, a.phelpp);
    scale(a.n2, a.phelpt);
    return true;
  }
  return incoll::refit_pair(a.n1, a.n2, a.mpo, a.mno, a.eta, a.etaeta);
}

// The history fields and formation paths of the two products.
void new_slots(Work& a) {
  Parnuc& p = PARNUC;
  const Nucpot& np = NUCPOT;
  const int v = CURRPT.iptcur;
  const bool delta = CMPISG.ldlres;
  const double rhocmp = np.rhoeff(1, 1) + np.rhoeff(1, 2);
  // The clamp keeps the index inside the density table when the partner's bin lies outside its
  // range.
  const int tb = std::clamp(a.tbin, 1, MXRDBN);
  const double rhonow = np.rhoeff(tb, 1) + np.rhoeff(tb, 2);
  const double age = NUCGII.agexin(NUCGII.nuscin[v], v);
  const bool formation = NUCFLG.lftcur && !single();
  for (int jp = 1; jp <= 2; ++jp) {
    const int k = jp == 1 ? a.n1 : a.n2;
    const int code = p.kpnucl[k];
    const double m = PART.am[code];
    const double harcor = single() ? 0.0 : rnccrr(code, rhonow, rhocmp, 0.0, false);
    const V3 pk{p.pxnucl[k], p.pynucl[k], p.pznucl[k]};
    const V3 c{a.eta.y * pk.z - a.eta.z * pk.y, a.eta.z * pk.x - a.eta.x * pk.z, a.eta.x * pk.y - a.eta.y * pk.x};
    // The part of the momentum across the pair's direction, from the cross product with eta; a
    // pair at rest has no direction and gets 0.
    const double ptt = a.etaeta > 0 ? norm(c) / a.etaeta : 0.0;
    auto tau = [&] {
      return rtaufr(jp == 1 ? code : -code, m, rhonow, p.pnucl[k], p.taufor, a.taucms[jp], ptt, p.amrsft, false);
    };
    double tautau = 0, freepa = 0;
    // The distance flown as a Delta counts towards the formation and correlation paths: harcor =
    // 0.8 with hardec = 0.5 leaves 0.3, and with hardec = 1.1 leaves 0. Without a Delta declen is
    // 0, so the other branch takes nothing off.
    if (delta) {
      tautau = formation ? tau() - a.declen : 0.0;
      freepa = std::max(0.0, harcor - a.hardec);
    } else {
      tautau = std::max(0.0, tau() - a.declen);
      freepa = std::max(0.0, harcor - a.declen);
    }
    collision_slot_history(k, a.kpart, delta ? age + a.deltau : age, freepa);
    // The accumulated correlation goes to the struck nucleon's kind, and the other kind is set to
    // 100.
    if (a.kpart == 1) p.crrpap[k] = a.crrave, p.crrpan[k] = 100.0;
    else p.crrpan[k] = a.crrave, p.crrpap[k] = 100.0;
    const double mm = m > 5e-16 ? m : p.ennuc[k];
    p.taufpa[k] = tautau * mm / p.ennuc[k];
  }
}

// The whole of one pion collision.
void collide(int& ikpmx, int& krflin, double& erecmn, bool& lbimpc, int& icycl, int& nhole, int& nprot,
             int& nneut, int& npro0, int& nneu0, bool& ltrnxt) {
  Work& a = w;
  a = Work{};
  last = PionucLast{};
  bool always = true;  // the channel flags are checked in reaction()
  collision_entry(a.frame, always, "PIONUC", "", false, ltrnxt);
  auto reject = [&] {
    last.attempts = a.attempts;
    collision_reject(a.frame, ltrnxt);
  };
  Resnuc& r = RESNUC;
  const Nucgeo& n = NUCGEO;
  const Nucge2& g = NUCGE2;
  const int v = CURRPT.iptcur;
  r.ptres = std::sqrt(r.ptres2);
  a.umo2 = r.eres * r.eres - r.ptres * r.ptres;
  a.kin = NUCGE3.kprin, a.kpart = n.knucij(1, v), a.tbin = n.isftaj(1, v);
  a.pproj = {g.pxproj, g.pyproj, g.pzproj};
  a.pferm = {n.pxferj(1, v), n.pyferj(1, v), n.pzferj(1, v)};
  a.xpart = position_of_partner();
  // This has to come before the masses are read, because it finds the outgoing particle codes.
  reaction(a);
  a.mpi = PART.am[a.kin], a.mn = PART.am[a.kpart], a.mpo = PART.am[a.kpopio], a.mno = PART.am[a.kponuc];
  a.mode = single() ? Mode::single : INCPOT.lsrmss ? Mode::medium_mass : Mode::free;
  // This fills erescl, the wells and the outgoing Fermi energy that the following steps read, and
  // refuses a charge exchange below threshold before a random number is used.
  if (!wells(a, lbimpc)) return reject();
  a.umo = std::sqrt(std::max(a.umo2, 0.0));
  a.delpla = r.ptres;
  a.elbpio = a.mpi + g.ekewll, a.elbnuc = a.mn + n.ekferj(1, v);
  if (a.umo <= a.mno + a.mpo) return reject();
  erecmn = 0;
  pauli_floor(a);
  pair_frame(a);
  interaction_point(a);
  delta_probability(a);
  if (a.delmas <= a.mno + a.mpo || !scattering_angle(a)) return reject();
  // The three steps depend on each other in this order: start points and energies, then products
  // there, then momenta that fit the energies. The first failure ends the chain.
  if (!attempts(a) || !products(a, krflin) || !momentum_closure(a)) return reject();
  Parnuc& p = PARNUC;
  // potout is redefined here as the kinetic energy of both products less the incoming ekecon,
  // replacing the sum of wells left by products().
  NUCGE2.potout = (p.ennuc[a.n2] - a.mno) + (p.ennuc[a.n1] - a.mpo) - g.ekecon;
  if (INCPOT.jflgft(3, 1) != 0)
    incoll::reduce_by_transfer(a.n1, a.n2, a.pproj, a.mpi + g.ekewll, a.pferm, a.mn + n.ekferj(1, v), a.qsqcur,
                               a.taucms);
  // The hole is booked only after the kinematics has succeeded, since this step is given the hole
  // and cycle counters to update.
  if (!incoll::book_struck_hole(a.kin, a.kpart, a.tbin, a.xpart, n.ekfimj(1, v), a.mpo + a.mno - a.mpi - a.mn,
                                lbimpc, ikpmx, icycl, nhole))
    return reject();
  new_slots(a);
  last = {a.attempts, CMPISG.ldlres, a.declen};
  NUCGE2.wllred = 1;
  // The current bin moves to where the pion starts, which differs from the collision bin after a
  // Delta has flown.
  NUCGE3.isfcol = a.isfcll;
  const double harftc = CMPISG.ldlres ? a.hardec : a.declen;
  collision_accept(a.frame, icycl, nhole, nprot, nneut, npro0, nneu0, lbimpc, ltrnxt,
                   DeferFactors{a.crrave, 0.0, a.declen, harftc}, a.taucms);
}

}  // namespace

void pionuc(int& ikpmx, int& krflin, double& /*wee*/, double& erecmn, bool& lbimpc, int& icycl, int& nhole,
            int& nprot, int& nneut, int& npro0, int& nneu0, bool& ltrnxt) {
  collide(ikpmx, krflin, erecmn, lbimpc, icycl, nhole, nprot, nneut, npro0, nneu0, ltrnxt);
}

// After a rejection only the attempt count is set and the other fields keep their defaults; a pair
// refused before the loop reports 0 attempts.
PionucLast pionuc_last() { return last; }

}  // namespace zqora
