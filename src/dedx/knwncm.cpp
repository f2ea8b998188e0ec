// Known compounds: matching a compound material to the built-in table
// (ickkwc), building a compound from it (istkwc), and a known-compound name
// that stands for a new material (inmkwc).
#include <cmath>

#include "dedx/dedx.h"
#include "records/dpdxcm.h"
#include "records/isotop.h"
#include "records/knwncm.h"
#include "records/zqxcmp.h"
#include "records/zqxmat.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"

namespace zqora {

namespace {

int ikmstp = 0;  // materials created by inmkwc

// Turn the mass fractions of slot kc into atom fractions (once: the table
// is changed in place). With the weight check, a mean atomic weight that
// differs from the table is reported and replaced.
void convert_mass_fractions(int kc, const char* routine, bool check_weight) {
  Knwncm& k = KNWNCM;
  // A negative fraction marks a mass fraction. The loop below leaves positive values, so a second
  // call returns here.
  if (k.afknwc(1, kc) >= 0.0) return;
  const int n = k.neknwc[kc];
  double wsum = 0.0;
  for (int j = 1; j <= n; ++j) {
    // Mixed signs and a wrong sum are caught before the table is changed, so the loop that
    // rewrites it sees a consistent entry.
    if (k.afknwc(j, kc) >= 0.0) zqabrt(routine, "ATOM/MASS FRACTIONS TOGETHER!");
    wsum -= k.afknwc(j, kc);
  }
  if (std::fabs(wsum - 1.0) > 1e-5) zqabrt(routine, "SUM MASS FRACTIONS != 1");
  double fsum = 0.0, zoa = 0.0, w_over_a = 0.0;
  for (int j = 1; j <= n; ++j) {
    const int z = k.izknwc(j, kc);
    const double w = -k.afknwc(j, kc);
    const double a = ISOTOP.amssst[z];
    zoa += w * z / a;
    w_over_a += w;
    // Mass over atomic weight is proportional to the number of atoms; the later division by fsum
    // normalises it. Mass fractions 0.1119 H and 0.8881 O give 0.1110 and 0.0555, hence 0.667 and
    // 0.333.
    k.afknwc(j, kc) = w / a;
    fsum += w / a;
  }
  zoa /= w_over_a;
  double abar = 0.0;
  for (int j = 1; j <= n; ++j) {
    k.afknwc(j, kc) /= fsum;
    abar += k.afknwc(j, kc) * ISOTOP.amssst[k.izknwc(j, kc)];
  }
  if (check_weight && std::fabs(k.waknwc[kc] - abar) > 1e-4 * abar) {
    write_fmt(15,
              "(' *** Ickkwc: known mat n. ',I3,' incorrect <W>: ',F11.7,' instead of ',F11.7,' ( <Z/A: ',F11.7,"
              "' ) ****')",
              {kc, k.waknwc[kc], abar, zoa});
    // Later comparisons in ickkwc then use the weight that follows from the composition.
    k.waknwc[kc] = abar;
  }
}

// The first L characters of name equal those of kwcnam(kc), L the
// non-blank length of the table name (at least 1).
bool name_matches(std::string_view name, int kc) {
  // This is a prefix match: a table name WATER also accepts WATER2, but a shorter name such as WAT
  // fails because it is padded with blanks.
  const FString<8>& t = KNWNCH.kwcnam[kc];
  std::size_t l = ftext_len(std::string_view(t.c, 8));
  if (l < 1) l = 1;
  for (std::size_t i = 0; i < l; ++i) {
    const char c = i < name.size() ? name[i] : ' ';
    if (c != t.c[i]) return false;
  }
  return true;
}

int find_by_name(std::string_view name) {
  for (int kc = 1; kc <= MXKNWC; ++kc)
    if (name_matches(name, kc)) return kc;
  return 0;
}

}  // namespace

// Returns -kc for the first entry that agrees in name, density, mean atomic weight and
// composition, or 0. Entries passed on the way are converted to atom fractions even when their
// names differ.
int ickkwc(int mmat) {
  if (ZQXMAT.icomp[mmat] < 1) return 0;
  const Knwncm& k = KNWNCM;
  const std::string_view name(CHZQXM.matnam[mmat].c, 8);
  for (int kc = 1; kc <= MXKNWC; ++kc) {
    convert_mass_fractions(kc, "ICKKWC", true);
    if (!name_matches(name, kc)) continue;
    const double gp = DPDXCM.gaspfl[mmat];
    // A gas density is divided by its pressure, so that it is compared with the table at unit
    // pressure.
    const double rhop = gp > 1e-30 ? ZQXMAT.rho[mmat] / gp : ZQXMAT.rho[mmat];
    if (!(std::fabs(rhop - k.rhknwc[kc]) < 0.2 * k.rhknwc[kc])) continue;
    if (!(std::fabs(ZQXMAT.amss[mmat] - k.waknwc[kc]) < 0.01 * k.waknwc[kc])) continue;
    const int i0 = ZQXMAT.icomp[mmat];
    const int nc = ZQXCMP.icompl[mmat];
    if (nc != k.neknwc[kc]) continue;
    double s = 0.0;
    for (int i = i0; i < i0 + nc; ++i) s += ZQXCMP.aocmbc[i];
    if (s <= 0.0) continue;  // no atoms: no composition to compare
    // Marks components already paired, so one component cannot satisfy two elements of the table.
    bool taken[MXELKC + 1] = {};
    bool all = true;
    for (int j = 1; j <= k.neknwc[kc] && all; ++j) {
      bool found = false;
      for (int i = i0; i < i0 + nc; ++i) {
        const int slot = i - i0 + 1;
        if (taken[slot]) continue;
        if (std::lround(ZQXMAT.ztar[ZQXCMP.matnum[i]]) != k.izknwc(j, kc)) continue;
        // The tolerance is 3% of the fraction but at least 0.001: 0.01 for a fraction of 0.333,
        // and 0.001 for a trace of 0.0001.
        if (std::fabs(k.afknwc(j, kc) - ZQXCMP.aocmbc[i] / s) < std::max(0.03 * k.afknwc(j, kc), 0.001)) {
          taken[slot] = true;
          found = true;
          break;
        }
      }
      all = found;
    }
    if (all) return -kc;
  }
  return 0;
}

// Builds the compound in slot matsug, or in the next free one when matsug is 0, and returns its
// number; 0 means the name is unknown. Elements are settled first because the compound refers to
// them by material number.
int istkwc(std::string_view matnck, int matsug) {
  Zqxmat& zm = ZQXMAT;
  Zqxcmp& zc = ZQXCMP;
  if (matsug != 0 && matsug < zm.nmat && ikmstp < 2) zqabrt("ISTKWC", "MATSUG<NMAT");
  const int kc = find_by_name(matnck);
  if (kc == 0) return 0;
  const int n = KNWNCM.neknwc[kc];
  // Element materials already defined, and the highest composition slot in use.
  int elmat[MXELKC + 1] = {};
  int icotop = 0;
  for (int m = 3; m <= zm.nmat; ++m) {
    if (m == matsug) continue;
    if (zm.icomp[m] > 0) {
      // The new composition is appended after this highest slot, so existing compounds keep
      // theirs.
      icotop = std::max(icotop, zm.icomp[m] + zc.icompl[m] - 1);
      continue;
    }
    for (int j = 1; j <= n; ++j) {
      if (elmat[j] == 0 && std::lround(zm.ztar[m]) == KNWNCM.izknwc(j, kc)) {
        bool used = false;
        for (int jj = 1; jj <= n; ++jj) used = used || elmat[jj] == m;
        if (!used) {
          elmat[j] = m;
          break;
        }
      }
    }
  }
  convert_mass_fractions(kc, "ISTKWC", false);
  // Missing elements become new materials (matsug stays reserved).
  for (int j = 1; j <= n; ++j) {
    if (elmat[j] != 0) continue;
    int m = zm.nmat + 1;
    // The reserved slot will hold the compound itself, so a new element steps past it.
    if (m == matsug) ++m;
    if (m > MXXMDF) zqabrt("ISTKWC", "TOO MANY MATERIALS");
    const int z = KNWNCM.izknwc(j, kc);
    const int e = STNHCM.indste[z];
    zm.nmat = std::max(zm.nmat, m);
    zm.icomp[m] = 0;
    zm.mssnum[m] = 0;
    CHZQXM.matnam[m] = STNHCH.nmster[e];
    zm.ztar[m] = z;
    zm.rho[m] = STNHCM.sterho[e];
    // The density decides the state: below 0.01 the element is taken as a gas at unit pressure,
    // otherwise the pressure is 0.
    DPDXCM.gaspfl[m] = STNHCM.sterho[e] < 0.01 ? 1.0 : 0.0;
    // Natural atomic weight of the element.
    zm.amss[m] = ISOTOP.amssst[z];
    elmat[j] = m;
  }
  double abar = 0.0;
  // Uses the weights of the materials actually chosen, which may differ from the table's mean
  // weight.
  for (int j = 1; j <= n; ++j) abar += KNWNCM.afknwc(j, kc) * zm.amss[elmat[j]];
  int mc = matsug;
  if (mc < 1) {
    mc = zm.nmat + 1;
    if (mc > MXXMDF) zqabrt("ISTKWC", "TOO MANY MATERIALS");
  }
  zm.nmat = std::max(zm.nmat, mc);
  if (icotop + n > MXCMSL) zqabrt("ISTKWC", "TOO MANY COMPONENTS");
  zm.icomp[mc] = icotop + 1;
  zc.icompl[mc] = n;
  CHZQXM.matnam[mc] = KNWNCH.kwcnam[kc];
  zm.rho[mc] = KNWNCM.rhknwc[kc];
  zm.amss[mc] = abar;
  DPDXCM.gaspfl[mc] = KNWNCM.gsknwc[kc];
  zm.imetal[mc] = KNWNCM.lmtkwc[kc] ? 1 : -1;
  double run = 0.0;
  const int i0 = zm.icomp[mc];
  for (int i = i0; i < i0 + n; ++i) {
    const int j = i - i0 + 1;
    const int e = elmat[j];
    zc.matnum[i] = e;
    // Partial density of the component. For hydrogen in water it is 0.6667 * 1.0 * 1.008 / 6.005 =
    // 0.112.
    zc.contnt[i] = KNWNCM.afknwc(j, kc) * zm.rho[mc] * zm.amss[e] / abar;
    zc.aocmbc[i] = zc.contnt[i] / zm.amss[e] * 6.0221367e23 * 1e-24;
    zc.eocmbc[i] = zm.ztar[e] * zc.aocmbc[i];
    run += zc.contnt[i] / zm.amss[e];
    zc.sumacn[i] = run;
  }
  // Turns the running sums into a cumulative atom distribution that ends at 1.
  for (int i = i0; i < i0 + n; ++i) zc.sumacn[i] /= run;
  return mc;
}

int inmkwc(std::string_view matnck) {
  const int kc = find_by_name(matnck);
  if (kc == 0) return 0;
  Zqxmat& zm = ZQXMAT;
  const int m = zm.nmat + 1;
  if (m > MXXMDF) zqabrt("INMKWC", "TOO MANY MATERIALS");
  zm.nmat = m;
  CHZQXM.matnam[m] = matnck;
  // No element is set yet: the negative material number serves as a placeholder charge. Only the
  // name and density are usable, and ikmstp counts the entry for the order test in istkwc.
  zm.ztar[m] = -m;
  zm.rho[m] = KNWNCM.rhknwc[kc];
  zm.icomp[m] = 0;
  ++ikmstp;
  return m;
}

}  // namespace zqora
