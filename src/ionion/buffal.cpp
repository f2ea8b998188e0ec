// De-excitation of one excited composite system of an ion-ion event: the
// pre-equilibrium emission steps, then the emitted particles (grouped t,
// 3He, alpha, d, p, n) and the excited residual appended to the event
// record, with the report on the two print units when it is wanted; and
// the spin of a complete-fusion nucleus.
#include <algorithm>
#include <cmath>

#include "ionion/ionion.h"
#include "nuclear/nuclear.h"
#include "records/dtevt.h"
#include "records/ionpbm.h"
#include "records/kawixs.h"
#include "records/outmer.h"
#include "records/predee.h"
#include "records/prepar.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/random.h"
#include "runtime/units.h"

namespace zqora {

namespace {

// Divided by the square root of an energy in MeV this gives a length in fm; buffal uses it for the
// reduced wavelength of the relative motion.
constexpr double kClambd = 4.5723669391182185;  // fm MeV^1/2
// Multiplicity carried by one full emission step; buffal_steps divides the total by it.
constexpr double kDmulti = 0.2;
constexpr double kDegrees = 57.29577951308232;

// Sums over the entries appended by one call, for the conservation report.
struct Tally {
  // Indexed by position in the particle list, not by mass or charge, so it pairs with nzpart and
  // ppartn.
  Array<int, 1, MXPPAR> molt{};  // particles of each list entry
  int necpar = 0;                // charged particles
  double etot = 0.0, pxtot = 0.0, pytot = 0.0, pztot = 0.0;
};

// Mass excess in MeV: callers multiply by 0.001 before adding it to masses in GeV. The reference
// argument iz0 only satisfies the call and its value is dropped.
double excess(double a, double z) {
  int iz0 = 0;
  return exmsaz(a, z, true, iz0);
}

// Polar angle (degrees) of a momentum.
double polar_degrees(double px, double py, double pz) {
  const double p = std::sqrt(px * px + py * py + pz * pz);
  if (p <= 0.0) return 0.0;
  // Rounding can push the ratio just past 1 in size, where acos would return NaN, hence the clamp.
  return std::acos(std::clamp(pz / p, -1.0, 1.0)) * kDegrees;
}

// Derives mass number, mass excess and the alpha's position from the neutron and proton numbers in
// nzpart. It has to run before append_particles, which builds masses from iapart and exmaej, and
// before report_summary, which looks up the alphas through inalpe.
void particle_list() {
  Prepar& p = PREPAR;
  for (int i = 1; i <= p.nppart; ++i) {
    const int n = p.nzpart(i, 1), z = p.nzpart(i, 2);
    p.iapart[i] = n + z;
    if (n + z == 4 && n == 2) p.inalpe = i;
    p.exmaej[i] = excess(n + z, z);
  }
}

void blank_lines(int unit, int count, const char* line) {
  for (int k = 0; k < count; ++k) unit_write(unit, line);
}

void report_particles_and_radii(int c) {
  const Prepar& p = PREPAR;
  const Prpach& names = PRPACH;
  FItems list{" PE phase particles: "};
  for (int i = 1; i <= p.nppart; ++i) list.emplace_back(names.ppartn[i].view());
  write_free(c, list);
  write_fmt(c, "(//,15x,' Coulomb barriers - PE phase')");
  unit_write(c, "   ");
  for (int i = 1; i <= p.nppart; ++i)
    if (p.nzpart(i, 2) > 0)
      write_fmt(c, "(A,A,F10.6,A,F10.6,A,A)", {names.ppartn[i].view(), ":", p.axcbar[i], "+", p.bxcbar[i], "*Z", "MeV"});
  blank_lines(c, 2, "   ");
  write_free(c, {"radii-ro and factors-fg multiplying geom. cross sections"});
  unit_write(c, "   ");
  for (int i = 1; i <= p.nppart; ++i) {
    const std::string_view name = names.ppartn[i].view();
    FItems items{name, ":"};
    // The format grows together with the item list: each group of items added below needs its
    // matching descriptors in the same order.
    std::string fmt = "(A,A";
    if (p.isigin == 0) {
      items.insert(items.end(), {" ro =", p.roxins[i], "fm"});
      fmt += ",A,F5.3,A";
    } else {
      items.insert(items.end(), {" rope =", p.roxlis[i], "fm", " roev =", p.roxins[i], "fm"});
      fmt += ",A,F5.3,A,A,F5.3,A";
    }
    if (p.cxinsi[i] != 0.0) {
      items.insert(items.end(), {" fg =", p.cxinsi[i]});
      fmt += ",A,F5.3";
    }
    write_fmt(c, fmt + ")", items);
  }
  if (p.isigin != 0) {
    unit_write(c, "   ");
    write_fmt(c, "(A,F7.4,A,A,F7.4)", {" aneu =", p.aneuis, "[1/MeV**0.5]", " bneu =", p.bneuis});
  }
}

void report_head(double at, double zt, double ap, double zp, double exc) {
  const int c = OUTMER.luncfe;
  const Prepar& p = PREPAR;
  unit_write(c, "   ");
  if (PREDEE.mseqcn != 0) {
    write_free(c, {"                    VIRTUAL COMPLETE FUSION"});
    write_free(c, {" accounting for the pre-equilibrium", " de-excitation of the Middle Source"});
  }
  write_fmt(c, "(A,F6.1)", {" target mass =", at});
  write_fmt(c, "(A,F6.1)", {" target charge =", zt});
  write_fmt(c, "(A,F6.1)", {" projectile mass =", ap});
  write_fmt(c, "(A,F6.1)", {" projectile charge =", zp});
  write_fmt(c, "(A,F8.3,A)", {" projectile kinetic energy =", IONPBM.elabpn, "MeV/n"});
  write_fmt(c, "(A,F8.3,A)", {" excitation energy =", exc, "GeV"});
  if (p.iopzam < 1) {
    write_free(c, {" l of particles out is 2/3*r*p out with", " r0 [fm] =", p.routam});
  } else {
    write_free(c, {" l of particles out is from inverse sigma"});
  }
  blank_lines(c, 3, "     ");
  report_particles_and_radii(c);
  blank_lines(c, 2, "   ");
  write_fmt(c, "(3X,'Boltzmann Master Equation Theory')");
  write_fmt(c, "(3X,'total average multiplicity step =',f6.3)", {PREDEE.dmulti});
}

// The value 2 for ialcn means that the emission steps lowered the excitation energy; buffal passes
// 3 otherwise. The last line is the heading of the table whose rows the append functions write, so
// this must be called before them.
void report_outcome(int ialcn, double ares, double exc) {
  const Outmer& o = OUTMER;
  write_free(o.luncfe, {ialcn == 2 ? " pefec" : " nopar"});
  write_free(o.luncfe, {"A_res ", ares});
  write_free(o.luncfe, {"EXC/A_res [GeV] ", exc / ares});
  write_free(o.lunbme, {" A   Z      Estar           T           theta"});
}

// The next entry of the event record, cleared of nothing (zrbmcm did that).
int next_entry() {
  Dtevt1& e = DTEVT1;
  // Tested before the increment, so an index handed out never exceeds NMXHKK.
  if (e.nhkk >= NMXHKK) zqabrt("BUFFAL", "EVENT RECORD FULL");
  return ++e.nhkk;
}

// Reads the momentum and energy back from the record, so fill_entry must have filled entry k
// first.
void add_to_tally(int k, Tally& t) {
  const Dtevt1& e = DTEVT1;
  t.pxtot += e.phkk(1, k);
  t.pytot += e.phkk(2, k);
  t.pztot += e.phkk(3, k);
  t.etot += e.phkk(4, k);
}

// Entry k with mass m and momentum (px, py, pz); its kinetic energy.
double fill_entry(int k, double m, double px, double py, double pz) {
  Dtevt1& e = DTEVT1;
  e.phkk(1, k) = px;
  e.phkk(2, k) = py;
  e.phkk(3, k) = pz;
  // The energy follows from mass and momentum, which keeps the entry on its mass shell.
  e.phkk(4, k) = std::sqrt(m * m + px * px + py * py + pz * pz);
  e.phkk(5, k) = m;
  return e.phkk(4, k) - m;
}

// Mass and charge number go both into the mother fields and into idres and idxres. Status 1001
// with a positive idres is what take_products in evebme.cpp recognises as a nucleus; single
// nucleons carry status 1 instead and are taken there as particles.
void mark_nucleus(int k, int a, int z) {
  DTEVT1.jmohkk(1, k) = DTEVT2.idres[k] = a;
  DTEVT1.jmohkk(2, k) = DTEVT2.idxres[k] = z;
  DTEVT1.isthkk[k] = 1001;
}

// The emitted particles, grouped by list entry, in step order within one.
void append_particles(int ntot, Tally& t) {
  const Prepar& p = PREPAR;
  const Predee& d = PREDEE;
  const Outmer& o = OUTMER;
  for (int ip = 1; ip <= p.nppart; ++ip) {
    t.molt[ip] = 0;
    const int a = p.iapart[ip], z = p.nzpart(ip, 2);
    for (int it = 1; it <= ntot; ++it) {
      // memopt holds the list entry emitted in step it. Scanning all steps once per list entry
      // gives the grouping without a sort.
      if (d.memopt[it] != ip) continue;
      const int k = next_entry();
      // Undoes the factor that buffal applied to the starting momentum, returning to GeV/c for the
      // record.
      const double px = d.fmelab(it, 1) / kBmeReduced, py = d.fmelab(it, 2) / kBmeReduced,
                   pz = d.fmelab(it, 3) / kBmeReduced;
      const double tkin = fill_entry(k, p.exmaej[ip] * 0.001 + a * kBmeAmu, px, py, pz);
      add_to_tally(k, t);
      ++t.molt[ip];
      if (z > 0) ++t.necpar;
      if (a == 1) {
        DTEVT1.jmohkk(1, k) = DTEVT1.jmohkk(2, k) = 0;
        DTEVT1.isthkk[k] = 1;
        // PDG codes of the neutron and the proton.
        DTEVT1.idhkk[k] = z == 0 ? 2112 : 2212;
      } else {
        mark_nucleus(k, a, z);
      }
      if (o.lprbme) write_free(o.lunbme, {a, z, " particle ", tkin, polar_degrees(px, py, pz)});
    }
  }
}

// The residual nucleus with the excitation left; its entry index.
int append_residual(double exc, Tally& t) {
  const Prepar& p = PREPAR;
  Predee& d = PREDEE;
  const Ionpbm& b = IONPBM;
  // nenucl holds the neutrons (1) and protons (2) carried off, so both reduce the mass number but
  // only the protons reduce the charge. For a system of mass 24 and charge 12 that lost 3 neutrons
  // and 2 protons, the residual has mass 19 and charge 10.
  const int ares = b.iapbme + b.iatbme - (p.nenucl[1] + p.nenucl[2]);
  const int zres = b.izpbme + b.iztbme - p.nenucl[2];
  const int k = next_entry();
  mark_nucleus(k, ares, zres);
  // Converted in place: report_summary relies on these being in GeV/c afterwards, and a second
  // pass would divide them again.
  d.pxresl /= kBmeReduced;
  d.pyresl /= kBmeReduced;
  d.pzresl /= kBmeReduced;
  // The remaining excitation, in GeV, is part of the stored mass. take_residual recovers it by
  // subtracting the ground-state mass from the fifth component.
  const double m = ares * kBmeAmu + excess(ares, zres) * 0.001 + exc;
  const double tres = fill_entry(k, m, d.pxresl, d.pyresl, d.pzresl);
  add_to_tally(k, t);
  if (OUTMER.lprbme)
    write_free(OUTMER.lunbme, {ares, zres, exc, tres / m * kBmeAmu, polar_degrees(d.pxresl, d.pyresl, d.pzresl)});
  return k;
}

// Needs the complete tally, residual included, since the conservation lines print the summed
// entries minus the initial totals and should come out near zero. The numbers labelled as means
// are the counts of this one call.
void report_summary(const Tally& t) {
  const Outmer& o = OUTMER;
  const Prepar& p = PREPAR;
  const Predee& d = PREDEE;
  const int c = o.luncfe;
  write_free(c, {"p_res_lab [GeV/c] ", d.pxresl, d.pyresl, d.pzresl});
  write_free(c, {"z component ", d.pzresl});
  if (d.pzresl < 0.0) write_free(c, {" backward recoil !"});
  blank_lines(c, 2, "   ");
  write_fmt(c, "(2x,' pre-equilibrium results ')");
  unit_write(c, "   ");
  double nsum = 0.0, zsum = 0.0;
  for (int i = 1; i <= p.nppart; ++i) {
    write_fmt(c, "(A,A,A,F9.4)", {" mean number of", PRPACH.ppartn[i].view(), " pe =", double(t.molt[i])});
    nsum += p.nzpart(i, 1) * t.molt[i];
    zsum += p.nzpart(i, 2) * t.molt[i];
  }
  write_fmt(c, "(2x,' mean number of total pe neu =',f9.4)", {nsum});
  write_fmt(c, "(2x,' mean number of total pe pro =',f9.4)", {zsum});
  write_fmt(c, "(A,E14.8)", {" total mean number of emitted alphas =", double(t.molt[p.inalpe])});
  write_free(c);
  if (t.necpar < 1) write_free(c, {" no charged particles emitted"});
  write_free(o.lunbme, {" Conservation CHECK"});
  write_free(o.lunbme, {t.etot - d.eetot0, " total energy"});
  write_free(o.lunbme, {t.pztot - d.pztot0, " p_z"});
  write_free(o.lunbme, {t.pxtot - d.pxtot0, " p_x"});
  write_free(o.lunbme, {t.pytot - d.pytot0, " p_y"});
  write_fmt(c, "(///,3x,' **end of calculations** ')");
}

}  // namespace

// Emission steps of a total multiplicity: ntot - 1 steps of 0.2 and a last
// one of the rest.
int buffal_steps(double tomu) {
  Predee& d = PREDEE;
  // Checked on the quotient before the cast, because a huge value would not fit an int. The test
  // further down is still needed, as the extra step for the rest can pass the limit.
  if (tomu / d.dmulti > MXPRST) zqabrt("BUFFAL", "TOO MANY EMISSION STEPS");
  int ntot = static_cast<int>(tomu / d.dmulti);
  d.rmulti = tomu - ntot * d.dmulti;
  // A total of 0.5 gives two full steps and a rest of 0.1, so three steps with rmulti 0.1. A total
  // of 0.4 leaves no rest, so it stays at two steps and the last one is a full 0.2. The tolerance
  // keeps a rounding remainder from becoming a step of its own.
  if (d.rmulti > 5e-16) {
    ++ntot;
  } else {
    d.rmulti = d.dmulti;
  }
  if (ntot > MXPRST) zqabrt("BUFFAL", "TOO MANY EMISSION STEPS");
  return ntot;
}

// Draws the spin between 0 and ajsm with a density proportional to 2j + 1, by rejection: a uniform
// j is kept with probability (2j + 1) / (2 ajsm + 1). For ajsm = 10 a j near 0 is kept about once
// in 21 tries and a j near 10 almost always; on average more than half are kept, so the loop ends
// quickly. A limit of zero or below, possible because buffal subtracts 1, gives spin 0.
void comfus(double ajsm) {
  if (ajsm <= 0.0) {
    PREDEE.ajsajs = 0.0;
    return;
  }
  double j = 0.0;
  do {
    j = zqrndm() * ajsm;
  } while (zqrndm() > (2.0 * j + 1.0) / (2.0 * ajsm + 1.0));
  PREDEE.ajsajs = j;
}

// Works on the system described in PREDEE and IONPBM and appends to the event record without
// clearing it. With mseqcn zero the system is a complete fusion, whose spin is drawn here;
// otherwise the spin is given in ajs0ms.
void buffal() {
  Predee& d = PREDEE;
  Prepar& p = PREPAR;
  const Ionpbm& b = IONPBM;
  const Outmer& o = OUTMER;
  // The emitter's momentum in the reduced unit, the pair, the constants.
  d.pxresl = d.pxtot0 * kBmeReduced;
  d.pyresl = d.pytot0 * kBmeReduced;
  d.pzresl = d.pztot0 * kBmeReduced;
  // preequ updates this local copy; what is left becomes the excitation of the residual.
  double exc = d.eexccn;
  const double ap = b.iapbme, zp = b.izpbme, at = b.iatbme, zt = b.iztbme;
  const double ener = ap * b.elabpn;
  p.clambd = kClambd;
  d.dmulti = kDmulti;
  // The particle list; the sums.
  particle_list();
  Tally t;
  // The largest orbital momentum of the fusion cross section.
  double ajsm = 0.0;
  if (d.mseqcn == 0) {
    const double lambda = (at + ap) * p.clambd / (std::sqrt(ap * ener) * at);
    // Inverts sigma = 10 pi lambda^2 (J + 1)^2, the 10 converting fm^2 to mb. With 1000 mb and
    // lambda = 0.2 fm the root is about 5.64, giving J of about 27.2.
    ajsm = std::sqrt(KAWIXS.cofucs / 31.41592653589793) / lambda - 1.0;
  }
  if (o.lprbme) report_head(at, zt, ap, zp, exc);
  // Composition and spin of the emitter.
  p.nenucl[1] = p.nenucl[2] = 0;
  p.innucl[2] = b.iztbme + b.izpbme;
  // Neutrons are the total mass number less the protons, so the proton count has to be set first.
  p.innucl[1] = b.iatbme + b.iapbme - p.innucl[2];
  if (d.mseqcn == 0) {
    comfus(ajsm);
  } else {
    d.ajsajs = d.ajs0ms;
  }
  // Multiplicity, steps, emission.
  double tomu = 0.0;
  totmul(tomu);
  if (tomu < 0.0) {
    write_free(6, {" total multiplicity negative !!!"});
    zqstop_error();
  }
  const int ntot = buffal_steps(tomu);
  int ialcn = 3;
  // With no steps the excitation stays as it was and the residual carries all of it.
  if (ntot >= 1) {
    const double before = exc;
    preequ(ntot, exc);
    if (exc < before) ialcn = 2;
  }
  // Outcome, the entries, the summary.
  const double ares = p.innucl[1] + p.innucl[2];
  if (o.lprbme) report_outcome(ialcn, ares, exc);
  append_particles(ntot, t);
  append_residual(exc, t);
  if (o.lprbme) report_summary(t);
  // 15.
  if (d.mseqcn == 0) OUTMER.lcfhap = true;
}

}  // namespace zqora
