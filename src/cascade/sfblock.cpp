// The layout of the isotope blocks: density sub-tables, table starts and
// the members behind the scalar words.
#include "cascade/sfblock.h"

#include "records/incpot.h"
#include "records/ncdnvp.h"
#include "records/nucgeo.h"
#include "records/nucpot.h"
#include "records/nucsft.h"
#include "records/nucsfx.h"

namespace zqora {

// Without folding, the tables for definitions 2 to 4 are left out, so definition 5 moves up to
// sub-table 2 and definition 6 to 3. Without lrhfl3 there is no definition 6 and sub_pp falls back
// to sub-table 1.
DensityLayout density_layout(bool lrhfl1, bool lrhfl2, bool lrhfl3, int irhfl1) {
  const bool folded = lrhfl1 || lrhfl2 || irhfl1 > 0;
  if (!folded) return lrhfl3 ? DensityLayout{3, 2, 3} : DensityLayout{2, 2, 1};
  return lrhfl3 ? DensityLayout{6, 5, 6} : DensityLayout{5, 5, 1};
}

// Inverse of the numbering in density_layout, so the two must change together: with nsfrht 3, m =
// 3 gives 6, while with nsfrht 6, m = 3 stays 3.
int density_definition(int nsfrht, int m) {
  // Two or three sub-tables: definitions 1, 5 (and 6); five or six: 1..5 (and 6).
  if (nsfrht < 5 && m >= 2) return m == 2 ? 5 : 6;
  return m;
}

SfStarts sf_starts(long kb, int nr, int nv, int nc, int nh, int nlevels) {
  SfStarts s{};
  // kb counts words of half a GMSTOR element, hence the division: kb = 100 gives 72, and the first
  // scalar is element 73.
  s.isfaut = (kb + 44) / 2;
  // The 61 scalars end at isfaut + 61, so this is entry 0 of a table running 0..nc.
  s.isfrat = s.isfaut + 62;
  s.isfrpt = s.isfrat + nc;
  s.isfrnt = s.isfrpt + static_cast<long>(nh) * nv;
  s.nsfrht = nh;
  // The extra 1 makes room for an entry 0; without it that entry would overwrite the last density
  // value.
  s.isfrit = s.isfrnt + static_cast<long>(nh) * nv + 1;
  s.isfvpt = s.isfrit + nr;
  s.isfcot = s.isfvpt + 2L * nv;
  s.isfpft = s.isfcot + nc;
  s.isflvt = s.isfpft + 2L * nr;
  s.isfrlt = s.isflvt + nlevels;
  s.isfret = s.isfrlt + nlevels;
  s.isfeet = s.isfret + nlevels;
  s.isflpt = s.isfeet + nlevels;
  s.isfvet = s.isflpt + 2L * nv;
  // Back to half-element words, with one element spare after the last table.
  s.kb_after = 2 * (s.isfvet + 2L * nv) + 2;
  return s;
}

std::array<double*, kSfScalarWords + 1> sf_scalar_members(int ipt) {
  Nucgeo& g = NUCGEO;
  Nucsft& f = NUCSFT;
  Nucpot& p = NUCPOT;
  Ncdnvp& d = NCDNVP;
  // The position in this list is the word number in the stored block, so reordering breaks the
  // match between writer and loader. Words 50-61 ignore ipt and point to the same members for
  // every table set.
  return {nullptr,
          &g.radiu0[ipt], &g.radiu1[ipt], &g.radtot[ipt],
          &p.vpsqmx(1, ipt), &p.vpsqmx(2, ipt), &f.cparvp(1, ipt), &f.cparvp(2, ipt),
          &f.aparvp(1, ipt), &f.aparvp(2, ipt), &f.ravpsf(1, ipt), &f.ravpsf(2, ipt),
          &f.bnvpsf(1, ipt), &f.bnvpsf(2, ipt), &p.spauni(1, ipt), &p.spauni(2, ipt),
          &f.evsfmx(1, ipt), &f.evsfmx(2, ipt), &p.vpemax(1, ipt), &p.vpemax(2, ipt),
          &f.vcoumx[ipt], &f.v0ccou[ipt], &p.vpedge(1, ipt), &p.vpedge(2, ipt),
          &p.eaprad(1, ipt), &p.eaprad(2, ipt), &p.ecprad(1, ipt), &p.ecprad(2, ipt),
          &p.frmano(1, ipt), &p.frmano(2, ipt), &p.efrano[ipt], &p.e0fran[ipt],
          &p.etmrad(1, ipt), &p.etmrad(2, ipt), &p.tmedge(1, ipt), &p.tmedge(2, ipt),
          &p.vpmxrd(1, ipt), &p.vpmxrd(2, ipt), &p.vqmxrd(1, ipt), &p.vqmxrd(2, ipt),
          &p.evrdmx(1, ipt), &p.evrdmx(2, ipt), &f.v0cesf(1, ipt), &f.v0cesf(2, ipt),
          &NUCSFX.aparsf[ipt], &NUCSFX.cparsf[ipt], &g.rhoave[ipt], &g.pfrave[ipt],
          &g.ekfave[ipt], &f.zbourd[ipt],
          // The symmetrised Fermi coefficients of density definitions 1 and 5.
          &d.rh0psf(1, 1), &d.rhapsf(1, 1), &d.rhcpsf(1, 1), &d.rh0psf(2, 1), &d.rhapsf(2, 1), &d.rhcpsf(2, 1),
          &d.rh0psf(1, 5), &d.rhapsf(1, 5), &d.rhcpsf(1, 5), &d.rh0psf(2, 5), &d.rhapsf(2, 5), &d.rhcpsf(2, 5)};
}

}  // namespace zqora
