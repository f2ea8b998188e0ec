// The nucleus table store: the block writer of the nuclear model set-up,
// the zero tables of a single-nucleon table set, and rtwstp, which makes a
// stored block current in one table set.
#include <algorithm>
#include <cmath>
#include <string>

#include "cascade/medium.h"
#include "cascade/rhohar.h"
#include "cascade/sfblock.h"
#include "records/blnkcm.h"
#include "records/cmpisg.h"
#include "records/currpt.h"
#include "records/incpot.h"
#include "records/ncdnvp.h"
#include "records/ncsfta.h"
#include "records/nucflg.h"
#include "records/nucgeo.h"
#include "records/nuclev.h"
#include "records/nucsft.h"
#include "records/nucsfx.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"

namespace zqora {

namespace {

[[noreturn]] void abort_value(const char* routine, const char* what, long value) {
  zqabrt(routine, std::string(what) + " " + std::to_string(value));
}

// The capacities every block and every table set keep.
void check_set(const char* routine, int ipt) {
  // Table sets are numbered from 1, so 0 and 3 both stop the run before ipt is used as an index.
  if (ipt < 1 || ipt > 2) abort_value(routine, "TABLE SET", ipt);
}
void check_slot(const char* routine, int slot) {
  if (slot < 1 || slot > MXSFTB) abort_value(routine, "SLOT", slot);
}
// The counts must nest as 1 <= nr <= nv <= nc <= MXSFBN: 10, 20, 30 passes, while 20, 10, 30 stops
// with the three numbers in the message.
void check_bins(const char* routine, int nr, int nv, int nc) {
  if (nr >= 1 && nr <= nv && nv <= nc && nc <= MXSFBN) return;
  zqabrt(routine, "BIN COUNTS " + std::to_string(nr) + " " + std::to_string(nv) + " " + std::to_string(nc));
}

// Stored levels of a kind of n nucleons: n, or (n + 1)/2 when paired.
int stored_levels(int n, bool unpaired) { return unpaired ? n : (n + 1) / 2; }

// At most MXNCLV levels of each kind, and a kind of no nucleons or more.
void check_levels(const char* routine, int np, int nn) {
  if (np > MXNCLV || nn > MXNCLV || np < 0 || nn < 0) abort_value(routine, "LEVELS", std::max(np, nn));
}

std::int32_t logical_word(bool b) { return b ? 1 : 0; }

// The capacity message of a block that does not fit, then the stop.
[[noreturn]] void store_full(int lout, long missing) {
  write_fmt(std::abs(lout),
            "(/,' **** Virnak stopped in Wstoap: insufficient blank ','common dimension, ',I8,' cells missing ****',"
            "/,' ***** Increase the ','Nblnmx parameter in the Blnkcm include module ****')",
            {missing});
  zqstop_error();
}

// A block must end strictly below both limits, mblnmx and ktmbgn; reaching either one already
// counts as full. The first limit broken gives the number of missing cells in the message.
void check_room(int lout, long kb_after) {
  const Addrcm& a = ADDRCM;
  if (kb_after >= a.mblnmx) store_full(lout, kb_after - a.mblnmx);
  if (kb_after >= a.ktmbgn) store_full(lout, kb_after - a.ktmbgn);
}

// Fills the fixed-size head of a block, which load_header reads back word for word. A word added
// or moved here has to change there too, as nothing in the store describes the layout.
void write_header(const IsotopeBlock& b, const SfStarts& s, int k0) {
  Blnkcm& w = BLNKCM;
  const int ipt = b.ipt;
  // The order of this list is the format: load_header pairs the same fifteen words with its
  // members by position alone, so both lists have to be edited together.
  const long starts[] = {s.isfaut, s.isfrat, s.isfrpt, s.isfrnt, s.nsfrht, s.isfrit, s.isfvpt, s.isfcot,
                         s.isfpft, s.isflvt, s.isfrlt, s.isfret, s.isfeet, s.isflpt, s.isfvet};
  w.nstor(k0 + kHdA) = b.ia;
  w.nstor(k0 + kHdZ) = b.iz;
  w.nstor(k0 + kHdMrsfbn) = b.mrsfbn;
  w.nstor(k0 + kHdMvsfbn) = b.mvsfbn;
  w.nstor(k0 + kHdMcsfbn) = b.mcsfbn;
  // The density bin count is stored twice. The reading side, rtwstp and load_header, takes it from
  // this second word.
  w.nstor(k0 + kHdMrsfbnAgain) = b.mrsfbn;
  for (int i = 0; i < 15; ++i) w.nstor(k0 + kHdIsfaut + i) = static_cast<std::int32_t>(starts[i]);
  w.nstor(k0 + kHdIvcomx) = NUCSFT.ivcomx[ipt];
  const Incpot& p = INCPOT;
  for (int k = 1; k <= 2; ++k) {
    // Three pairs of flags lie one after another: for k = 1, 2 the offsets from kHdLexpif are 0
    // and 1 for lexpif, 2 and 3 for lexpkf, 4 and 5 for lexpln.
    w.lbstor(k0 + kHdLexpif + k - 1) = logical_word(p.lexpif(k, ipt));
    w.lbstor(k0 + kHdLexpif + k + 1) = logical_word(p.lexpkf(k, ipt));
    w.lbstor(k0 + kHdLexpif + k + 3) = logical_word(p.lexpln(k, ipt));
  }
  w.lbstor(k0 + kHdLrhfl1) = logical_word(p.lrhfl1[ipt]);
  w.lbstor(k0 + kHdLrhfl1 + 1) = logical_word(p.lrhfl2[ipt]);
  w.lbstor(k0 + kHdLrhfl1 + 2) = logical_word(p.lrhfl3[ipt]);
  w.lbstor(k0 + kHdLpnrho) = logical_word(NUCFLG.lpnrho[ipt]);
  // This flag comes from the working member lshmdu, which has no table set index. On loading it
  // goes to lshmdl of the set, and shell_occupations copies it back to lshmdu.
  w.lbstor(k0 + kHdShellModel) = logical_word(NCDNVP.lshmdu);
  const Nuclev& l = NUCLEV;
  // A kind with Fermi-gas levels is stored with lflvsl on and leqsbl off.
  w.lbstor(k0 + kHdLflvsl) = logical_word(l.lflvsl[ipt] || b.fermi_gas_levels);
  w.lbstor(k0 + kHdLrlvsl) = logical_word(l.lrlvsl[ipt]);
  w.lbstor(k0 + kHdLeqsbl) = logical_word(l.leqsbl[ipt] && !b.fermi_gas_levels);
  w.lbstor(k0 + kHdLexrlv) = logical_word(l.lexrlv[ipt]);
  w.lbstor(k0 + kHdLunprl) = logical_word(l.lunprl(1, ipt));
  w.lbstor(k0 + kHdLunprl + 1) = logical_word(l.lunprl(2, ipt));
}

// The member list starts at index 1, so isfaut points one cell before the first scalar.
// load_scalars walks the same list, which is what keeps the order of writing and reading equal.
void write_scalars(int ipt, long isfaut) {
  const auto m = sf_scalar_members(ipt);
  for (int w = 1; w <= kSfScalarWords; ++w) BLNKCM.gmstor(isfaut + w) = *m[w];
}

// The per-bin tables: radius edges, density sub-tables, nucleons inside,
// potentials, Coulomb, Fermi momenta.
void write_radial(const IsotopeBlock& b, const IsotopeTables& t, const SfStarts& s) {
  Blnkcm& w = BLNKCM;
  const int nr = b.mrsfbn, nv = b.mvsfbn, nc = b.mcsfbn, nh = static_cast<int>(s.nsfrht);
  // Edges outnumber bins by one, so this table starts at index 0 and holds nc + 1 values, unlike
  // the per-bin tables that start at 1.
  for (int k = 0; k <= nc; ++k) w.gmstor(s.isfrat + k) = t.radsft[k];
  for (int kind = 1; kind <= 2; ++kind) {
    const long base = kind == 1 ? s.isfrpt : s.isfrnt;
    for (int m = 1; m <= nh; ++m) {
      // Only nh densities are stored, packed without gaps; density_definition turns the stored
      // position m into the column of rhosfj. With nv = 20, bin 1 of the second sub-table lies at
      // base + 21.
      const int def = density_definition(nh, m);
      for (int is = 1; is <= nv; ++is) w.gmstor(base + (m - 1) * nv + is) = t.rhosfj(is, def, kind);
    }
  }
  for (int is = 0; is <= nr; ++is) w.gmstor(s.isfrit + is) = t.rhinsd[is];
  for (int kind = 1; kind <= 2; ++kind)
    for (int is = 1; is <= nv; ++is) w.gmstor(s.isfvpt + (kind - 1) * nv + is) = t.vposft(is, kind);
  for (int is = 1; is <= nc; ++is) w.gmstor(s.isfcot + is) = t.vcosft[is];
  for (int kind = 1; kind <= 2; ++kind)
    for (int is = 1; is <= nr; ++is) w.gmstor(s.isfpft + (kind - 1) * nr + is) = t.pfrsft(is, kind);
}

// The four level tables (protons first, then neutrons) and the two pairs
// of per-bin tables behind them.
void write_levels(const IsotopeBlock& b, const IsotopeTables& t, const SfStarts& s, int np, int nn) {
  Blnkcm& w = BLNKCM;
  const int nv = b.mvsfbn;
  // The counter runs on through both kinds and is not reset, so the neutron levels follow the
  // protons directly: with np = 4 the first neutron level is entry 5 of each table.
  int n = 0;
  for (int kind = 1; kind <= 2; ++kind) {
    const int levels = kind == 1 ? np : nn;
    for (int j = 1; j <= levels; ++j) {
      ++n;
      w.gmstor(s.isflvt + n) = t.elvsft(j, kind);
      w.gmstor(s.isfrlt + n) = t.rlvsft(j, kind);
      w.gmstor(s.isfret + n) = t.rexsft(j, kind);
      w.gmstor(s.isfeet + n) = t.eexsft(j, kind);
    }
  }
  for (int c = 1; c <= 2; ++c)
    for (int is = 1; is <= nv; ++is) {
      w.gmstor(s.isflpt + (c - 1) * nv + is) = t.rlpsft(is, c);
      w.gmstor(s.isfvet + (c - 1) * nv + is) = t.vpesft(is, c);
    }
}

// rtwstp: the header words 3-39 into the members of table set ipt.
void load_header(int ipt, int k0) {
  // This has to be the first step of a load: the later steps find their tables through the starts
  // and bin counts set here. It overwrites the table set without checks, which rtwstp has done
  // before.
  Blnkcm& w = BLNKCM;
  Ncsfta& s = NCSFTA;
  s.mrsfbn[ipt] = w.nstor(k0 + kHdMrsfbnAgain);
  s.mvsfbn[ipt] = w.nstor(k0 + kHdMvsfbn);
  s.mcsfbn[ipt] = w.nstor(k0 + kHdMcsfbn);
  BySet* starts[] = {&s.isfaut, &s.isfrat, &s.isfrpt, &s.isfrnt, &s.nsfrht, &s.isfrit, &s.isfvpt, &s.isfcot,
                     &s.isfpft, &s.isflvt, &s.isfrlt, &s.isfret, &s.isfeet, &s.isflpt, &s.isfvet};
  for (int i = 0; i < 15; ++i) (*starts[i])[ipt] = w.nstor(k0 + kHdIsfaut + i);
  NUCSFT.ivcomx[ipt] = w.nstor(k0 + kHdIvcomx);
  Incpot& p = INCPOT;
  for (int k = 1; k <= 2; ++k) {
    p.lexpif(k, ipt) = w.lbstor(k0 + kHdLexpif + k - 1) != 0;
    p.lexpkf(k, ipt) = w.lbstor(k0 + kHdLexpif + k + 1) != 0;
    p.lexpln(k, ipt) = w.lbstor(k0 + kHdLexpif + k + 3) != 0;
  }
  p.lrhfl1[ipt] = w.lbstor(k0 + kHdLrhfl1) != 0;
  p.lrhfl2[ipt] = w.lbstor(k0 + kHdLrhfl1 + 1) != 0;
  p.lrhfl3[ipt] = w.lbstor(k0 + kHdLrhfl1 + 2) != 0;
  NUCFLG.lpnrho[ipt] = w.lbstor(k0 + kHdLpnrho) != 0;
  p.lshmdl[ipt] = w.lbstor(k0 + kHdShellModel) != 0;
  Nuclev& l = NUCLEV;
  l.lflvsl[ipt] = w.lbstor(k0 + kHdLflvsl) != 0;
  l.lrlvsl[ipt] = w.lbstor(k0 + kHdLrlvsl) != 0;
  l.leqsbl[ipt] = w.lbstor(k0 + kHdLeqsbl) != 0;
  l.lexrlv[ipt] = w.lbstor(k0 + kHdLexrlv) != 0;
  l.lunprl(1, ipt) = w.lbstor(k0 + kHdLunprl) != 0;
  l.lunprl(2, ipt) = w.lbstor(k0 + kHdLunprl + 1) != 0;
}

// The scalar words, then the central values.
void load_scalars(int ipt) {
  // Copies the scalars into the members through the pointer list used for writing, then derives
  // the central values. The start isfaut must already come from the header of this block.
  const auto m = sf_scalar_members(ipt);
  const long isfaut = NCSFTA.isfaut[ipt];
  for (int w = 1; w <= kSfScalarWords; ++w) *m[w] = BLNKCM.gmstor(isfaut + w);
  Nucgeo& g = NUCGEO;
  Nucsft& f = NUCSFT;
  g.rdttnc(1, ipt) = g.rdttnc(2, ipt) = g.radtot[ipt];
  for (int k = 1; k <= 2; ++k) {
    f.pvsfmx(k, ipt) = fpfrnc(1, k);
    g.pfrcen(k, ipt) = f.pvsfmx(k, ipt);
  }
  // The central Fermi energy is minus the sum of the potential in bin 1 and the binding term;
  // protons add the Coulomb value of bin 1 times zbourd, which the neutron line lacks.
  g.ekfcen(1, ipt) = -(vpottb(1, 1) + f.bnvpsf(1, ipt) + f.zbourd[ipt] * vcoutb(1));
  g.ekfcen(2, ipt) = -(vpottb(1, 2) + f.bnvpsf(2, ipt));
}

// The radii of the bins. A nucleus of five density bins or fewer takes its skin values
// from bin 1.
void load_radii(int ipt, int iz) {
  Nucgeo& g = NUCGEO;
  Nucsft& f = NUCSFT;
  const int nr = NCSFTA.mrsfbn[ipt], nv = NCSFTA.mvsfbn[ipt];
  // The skin bin lies five bins inside the last density bin: nr = 12 gives 7, and nr = 5 gives 0,
  // which is raised to 1 because bins count from 1.
  const int skin = std::max(nr - 5, 1);
  f.dradsf[ipt] = radtbb(2) - radtbb(1);
  f.dravsf[ipt] = radtbb(nv) - radtbb(nv - 1);
  f.ravpot[ipt] = radtbb(nv);
  g.rad1o2[ipt] = NUCSFX.cparsf[ipt];
  g.rhocen[ipt] = rhottt(1);
  f.zvpcou[ipt] = iz;
  g.vcoucn[ipt] = vcoutb(1);
  g.rhoskn[ipt] = rhottt(skin);
  g.radiu1[ipt] = radtbb(skin);
  g.rhocor[ipt] = rhottt(2);
  // Both depths are differences from radiu1, so they must follow its assignment above; radiu0 and
  // radtot are taken as they stand in the table set.
  g.skindp[ipt] = g.radiu1[ipt] - g.radiu0[ipt];
  g.halodp[ipt] = g.radtot[ipt] - g.radiu1[ipt];
  for (int k = 1; k <= 2; ++k) f.pfsksf(k, ipt) = fpfrnc(skin, k);
  f.vcousv[ipt] = f.vcoumx[ipt];
  // Picks the kind with the larger central Fermi momentum, with equal values going to 2. It reads
  // pfrcen, so load_scalars has to run before this function.
  g.itncmx[ipt] = g.pfrcen(1, ipt) > g.pfrcen(2, ipt) ? 1 : 2;
}

// The density sub-tables of the pointers by the density options.
void choose_densities(int ipt) {
  Ncsfta& s = NCSFTA;
  const Incpot& p = INCPOT;
  // The density options come from the loaded header, except irhfl1, which is the current setting
  // and not part of the block. Sub-tables count from 1 and are nv cells long, so with nv = 20 the
  // third one starts 40 cells after the base.
  const DensityLayout d = density_layout(p.lrhfl1[ipt], p.lrhfl2[ipt], p.lrhfl3[ipt], p.irhfl1);
  const int nv = s.mvsfbn[ipt];
  s.isfrpp[ipt] = s.isfrpt[ipt] + (d.sub_pp - 1) * nv;
  s.isfrnp[ipt] = s.isfrnt[ipt] + (d.sub_pp - 1) * nv;
  s.isfrpc[ipt] = s.isfrpt[ipt] + (d.sub_pc - 1) * nv;
  s.isfrnc[ipt] = s.isfrnt[ipt] + (d.sub_pc - 1) * nv;
}

// Isospin factors of the pion density.
void pion_factors(int ipt) {
  // Mass and charge are taken from the current nucleus record, not from the block; rtwstp has
  // compared the two by then.
  const double a = CURRPT.abcur, z = CURRPT.zzcur;
  const double fp = z / a, fn = (a - z) / a;
  // The fractions are doubled so that a nucleus with equal proton and neutron numbers has ap = an
  // = 1. Factors 3 to 5 are then 1, while the first two are 0.5.
  const double ap = 2 * fp, an = 2 * fn;
  Array2<double, 1, 5, 1, 2>& r = CMPISG.rhpicr;
  r(1, ipt) = fp;
  r(2, ipt) = fn;
  r(3, ipt) = std::sqrt((5.0 / 6 * ap + 1.0 / 6 * an) * an);
  r(4, ipt) = std::sqrt((1.0 / 6 * ap + 5.0 / 6 * an) * ap);
  r(5, ipt) = std::sqrt(0.5 * an * (2.0 / 3 * ap + 1.0 / 3 * an) + 0.5 * ap * (1.0 / 3 * ap + 2.0 / 3 * an));
}

// s- and p-shell occupations of a shell-model nucleus; without
// the shell model they keep the values of the previous load.
void shell_occupations(int ipt, int ia, int iz) {
  Ncdnvp& d = NCDNVP;
  d.lshmdu = INCPOT.lshmdl[ipt];
  if (!d.lshmdu) return;
  const int n = ia - iz;
  // Protons fill the s shell up to two and the rest go to the p shell: iz = 6 gives 2 and 4, iz =
  // 1 gives 1 and 0.
  const int ncsshl1 = std::min(iz, 2), ncpshl1 = iz - ncsshl1;
  d.sshlnc[1] = ncsshl1;
  d.pshlnc[1] = ncpshl1;
  // With lpnrho on, neutrons are filled by their own number, so n = 7 gives 2 and 5. Otherwise the
  // proton occupations are scaled by n / iz, which keeps the proton ratio of s to p.
  if (NUCFLG.lpnrho[ipt]) {
    const int ncsshl2 = std::min(n, 2), ncpshl2 = n - ncsshl2;
    d.sshlnc[2] = ncsshl2;
    d.pshlnc[2] = ncpshl2;
  } else {
    d.sshlnc[2] = d.sshlnc[1] * n / iz;
    d.pshlnc[2] = d.pshlnc[1] * n / iz;
  }
}

}  // namespace

// Computes where a block starting after cell kb would lie, without writing. The density options
// and the unpaired flags of set b.ipt must be set beforehand, because they decide the number of
// sub-tables and levels.
SfStarts wstblk_layout(const IsotopeBlock& b, long kb) {
  const Incpot& p = INCPOT;
  const int nh = density_layout(p.lrhfl1[b.ipt], p.lrhfl2[b.ipt], p.lrhfl3[b.ipt], p.irhfl1).nsfrht;
  const int np = stored_levels(b.iz, NUCLEV.lunprl(1, b.ipt));
  const int nn = stored_levels(b.ia - b.iz, NUCLEV.lunprl(2, b.ipt));
  return sf_starts(kb, b.mrsfbn, b.mvsfbn, b.mcsfbn, nh, np + nn);
}

// Writes one block at the end of the used store and returns the new end. All checks precede the
// first write. The level counts are worked out as in wstblk_layout, so the tables fill exactly the
// room laid out: 7 or 8 paired nucleons both take 4 levels.
int wstblk(const IsotopeBlock& b, const IsotopeTables& t) {
  check_slot("WSTBLK", b.slot);
  check_set("WSTBLK", b.ipt);
  check_bins("WSTBLK", b.mrsfbn, b.mvsfbn, b.mcsfbn);
  const int np = stored_levels(b.iz, NUCLEV.lunprl(1, b.ipt));
  const int nn = stored_levels(b.ia - b.iz, NUCLEV.lunprl(2, b.ipt));
  check_levels("WSTBLK", np, nn);
  const long kb = ADDRCM.kblnkl;
  const SfStarts s = wstblk_layout(b, kb);
  check_room(b.lout, s.kb_after);
  const int k0 = static_cast<int>(kb + 2);
  write_header(b, s, k0);
  write_scalars(b.ipt, s.isfaut);
  write_radial(b, t, s);
  write_levels(b, t, s, np, nn);
  // The slot and the end of the store are updated last, after the whole block is in place. The
  // slot keeps the header position k0, from which rtwstp reaches everything else.
  NCSFTA.kasftb[b.slot] = k0;
  ADDRCM.kblnkl = static_cast<std::int32_t>(s.kb_after);
  return ADDRCM.kblnkl;
}

// Sets up table set 2 with the smallest nested bin counts, 1, 2 and 3, and reserves zeroed cells
// at the end of the store. It writes no header and enters no slot.
void wstpon(int lout) {
  Ncsfta& s = NCSFTA;
  s.mrsfbn[2] = 1;
  s.mvsfbn[2] = 2;
  s.mcsfbn[2] = 3;
  // The start must be even because it is halved below to index gmstor, whose cells are twice as
  // wide. An end of 100 gives 102, and 101 gives 104.
  const long even = (ADDRCM.kblnkl + 3) / 2 * 2;  // kblnkl + 2, rounded up to even
  const long kb_after = even + 4L * s.mcsfbn[2];
  check_room(lout, kb_after);
  s.isfpon = static_cast<int>(even / 2);
  // Six wide cells, two for each of the three bins, match the 4 * 3 = 12 narrow cells reserved
  // above.
  for (int j = 0; j <= 5; ++j) BLNKCM.gmstor(s.isfpon + j) = 0.0;
  ADDRCM.kblnkl = static_cast<std::int32_t>(kb_after);
}

// The arguments serve as a cross-check: they must equal the current nucleus in CURRPT, which also
// supplies the table set. The set leads through icriso to a slot, and the slot through kasftb to
// the block.
void rtwstp(int ibchck, int ichchk) {
  if (ibchck != CURRPT.ibcur || ichchk != CURRPT.ichcur) zqabrt("RTWSTP", " INCONSISTENT INPUT");
  const int ipt = CURRPT.iptcur;
  check_set("RTWSTP", ipt);
  const int slot = NCSFTA.icriso[ipt];
  check_slot("RTWSTP", slot);
  const int k0 = NCSFTA.kasftb[slot];
  // A negative start marks a slot without a block. The test must come before the header is read,
  // since k0 is the base of each index that follows.
  if (k0 < 0) zqabrt("RTWSTP", "NO TABLES FOR SLOT");
  Blnkcm& w = BLNKCM;
  // The header must name the same nucleus, which catches a slot number that points at the block of
  // another one. Up to here no member of the table set has been changed.
  if (w.nstor(k0 + kHdA) != CURRPT.ibcur) zqabrt("RTWSTP", "IBCUR-NSTOR");
  if (w.nstor(k0 + kHdZ) != CURRPT.ichcur) zqabrt("RTWSTP", "ICHCUR-NSTOR");
  check_bins("RTWSTP", w.nstor(k0 + kHdMrsfbnAgain), w.nstor(k0 + kHdMvsfbn), w.nstor(k0 + kHdMcsfbn));
  // The level counts are rebuilt with the unpaired flags stored in the block, because NUCLEV still
  // holds those of the previous load until load_header runs.
  check_levels("RTWSTP", stored_levels(ichchk, w.lbstor(k0 + kHdLunprl) != 0),
               stored_levels(ibchck - ichchk, w.lbstor(k0 + kHdLunprl + 1) != 0));
  // The order matters: the header gives the starts, the scalars need isfaut, the radii need the
  // central Fermi momenta, and the shell occupations need the flags of the header.
  load_header(ipt, k0);
  load_scalars(ipt);
  load_radii(ipt, ichchk);
  choose_densities(ipt);
  pion_factors(ipt);
  shell_occupations(ipt, ibchck, ichchk);
}

}  // namespace zqora
