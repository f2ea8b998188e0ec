// The ejectile table of the evaporation: the six light ejectiles, and with
// heavy-fragment evaporation one row for every usable level of the Fermi
// break-up level list heavier than the alpha, with the index tables by
// mass number, by charge and by (N, Z).
#include <cmath>

#include "deexcite/evaporation.h"
#include "nuclear/nuclear.h"
#include "records/evaflg.h"
#include "records/evaprd.h"
#include "records/frbkcm.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/units.h"

namespace zqora {

namespace {

// Rows 1 to 6 are written first, because the masses of rows 1 and 2, the neutron and the proton,
// give the binding energy of each later row. Each accepted level then takes the next free row, is
// checked against the table limits and is entered in the index tables. A zero index means no row
// yet, so the tables are cleared before anything is stored. The caller gets the last filled row, 6
// when heavy evaporation is off.
constexpr int kMaxN = 18, kMaxZ = 16, kMaxA = 25;

double ground_excess(int a, int z) {
  int izz0 = 0;
  return exmsaz(a, z, FRBKCM.lncmss, izz0);
}

void clear_indices() {
  Evaprd& p = EVAPRD;
  p.jaevpr.fill(0);
  p.jzevpr.fill(0);
  p.inzevp.fill(0);
}

// Mass and binding of row k from its excess.
void row_masses(int k, int a, int z) {
  Evaprd& p = EVAPRD;
  p.amevpr[k] = a * p.amumev + p.exmsev[k];
  p.bnmass[k] = (a - z) * p.amevpr[1] + z * p.amevpr[2] - p.amevpr[k];
}

void light_rows() {
  constexpr int kA[7] = {0, 1, 1, 2, 3, 3, 4}, kZ[7] = {0, 0, 1, 1, 1, 2, 2};
  Evaprd& p = EVAPRD;
  // The mass unit follows the same switch that ground_excess passes on, so excesses and masses
  // stay on one scale; it must be set before any mass is formed.
  p.amumev = FRBKCM.lncmss ? 931.238906936212 : 931.49432;
  for (int k = 1; k <= 6; ++k) p.inzevp(kA[k] - kZ[k], kZ[k], 1) = p.inzevp(kA[k] - kZ[k], kZ[k], 2) = k;
  p.exmsev[-1] = p.exmsev[0] = 0.0;
  p.amevpr[-1] = p.amevpr[0] = 0.0;
  for (int k = 1; k <= 6; ++k) {
    p.exmsev[k] = ground_excess(kA[k], kZ[k]);
    p.amevpr[k] = kA[k] * p.amumev + p.exmsev[k];
  }
  for (int k = -1; k <= 2; ++k) p.bnmass[k] = 0.0;
  for (int k = 3; k <= 6; ++k) row_masses(k, kA[k], kZ[k]);
  for (int k = -1; k <= 6; ++k) p.genevp[k] = 0.0;
  // Columns are the first row, the last row and the row of lowest mass excess. For A = 3 these are
  // 4, 5 and 5, as helium-3 is slightly lighter than the triton.
  constexpr int kByA[5][3] = {{0, 0, 0}, {1, 2, 2}, {3, 3, 3}, {4, 5, 5}, {6, 6, 6}};
  for (int a = 0; a <= 4; ++a)
    for (int c = 1; c <= 3; ++c) p.jaevpr(a, c) = kByA[a][c - 1];
  p.jzevpr(0, 3) = 1, p.jzevpr(1, 3) = 2, p.jzevpr(2, 3) = 6;
  // Energy released when beryllium-8 splits into two alphas.
  p.qbrbe8 = ground_excess(8, 4) - 2.0 * p.exmsev[6];
}

bool helium4(int j) { return FRBKCM.ifrbkn[j] == 2 && FRBKCM.ifrbkz[j] == 2; }

int first_heavy_level() {
  const Frbkcm& f = FRBKCM;
  for (int j = 1; j <= f.iposst; ++j)
    if (f.ifrbkn[j] + f.ifrbkz[j] > 3 && !helium4(j)) return j;
  zqabrt("STHVEV", "NO A>4 FOUND");
}

void heavy_row(int k, int j) {
  const Frbkcm& f = FRBKCM;
  Evaprd& p = EVAPRD;
  const int z = f.ifrbkz[j], a = f.ifrbkn[j] + z;
  p.iaevpr[k] = a, p.izevpr[k] = z;
  p.jjsevp[k] = f.ifbksp[j], p.iprevp[k] = f.ifbkpr[j];
  p.ievtkp[k] = -2;
  p.kfbevp[k] = j;
  p.gspinj[k] = (p.jjsevp[k] + 1) * f.weifbk[j];
  p.flaevp[k] = a, p.flzevp[k] = z;
  // The level energy is part of the excess, so a level at 2 MeV is 2 MeV heavier and 2 MeV less
  // bound than its ground state.
  p.exmsev[k] = ground_excess(a, z) + f.eexfbk[j];
  row_masses(k, a, z);
  p.genevp[k] = f.gamfbk[j];
  const double r = std::cbrt(static_cast<double>(a));
  p.rhoevp[k] = EVAFLG.lhvcal ? r : r - 0.5;
}

void check_bounds(int n, int z, int a) {
  if (n <= kMaxN && z <= kMaxZ && a <= kMaxA) return;
  write_free(11, {" **** Sthvev: Z:", z, " A:", a, " **** not recorded because of max.", " levels ****"});
  write_free(11, {"IN OR IZ OR IA OUT OF BOUNDS", " Inzevp/Jaevpr dimensions ****"});
  zqabrt("STHVEV", "IN OR IZ OR IA OUT OF BOUNDS");
}

// Row k into the three index tables of its nucleus.
void index_row(int k, int n, int z, int a) {
  // Rows of one A, and of one (N, Z), must be consecutive, since only the first and last are kept.
  // A non-alpha A = 4 level in row 7 extends the range 6 to 6 into 6 to 7; from row 8 it would
  // abort. On equal excess the earlier row stays the lowest.
  Evaprd& p = EVAPRD;
  if (p.jaevpr(a, 1) == 0) {
    p.jaevpr(a, 1) = p.jaevpr(a, 2) = p.jaevpr(a, 3) = k;
  } else {
    if (p.jaevpr(a, 2) != k - 1) zqabrt("STHVEV", "STOP:JEVPRD-IA");
    p.jaevpr(a, 2) = k;
    if (p.exmsev[k] < p.exmsev[p.jaevpr(a, 3)]) p.jaevpr(a, 3) = k;
  }
  if (p.jzevpr(z, 3) == 0 || p.exmsev[k] < p.exmsev[p.jzevpr(z, 3)]) p.jzevpr(z, 3) = k;
  if (p.inzevp(n, z, 1) == 0) {
    p.inzevp(n, z, 1) = p.inzevp(n, z, 2) = k;
  } else {
    if (p.inzevp(n, z, 2) != k - 1) zqabrt("STHVEV", "STOP:JEVPRD-IN-IZ");
    p.inzevp(n, z, 2) = k;
  }
}

void out_of_rows(int missing) {
  for (int u : {11, 15})
    write_fmt(u, "(/,A,/,/,A,I8,A,/)",
              {" !!! Not enough space in the evaporation product common !!! ", " !!! ", missing,
               " locations missing !!!"});
}

void heavy_rows(int& jevprd) {
  const Frbkcm& f = FRBKCM;
  write_free(11, {" *** Heavy fragment evaporation activated ***"});
  int k = 7;
  for (int j = first_heavy_level(); j <= f.iposst; ++j) {
    // Skipped levels use no row number, which keeps the rows consecutive for index_row.
    if (helium4(j) || f.ifbkst[j] < 0) continue;
    const int n = f.ifrbkn[j], z = f.ifrbkz[j], a = n + z;
    heavy_row(k, j);
    jevprd = k;
    // Must precede index_row, which uses these numbers as subscripts.
    check_bounds(n, z, a);
    index_row(k, n, z, a);
    if (++k > MXEVPR) {
      // Counts the levels not yet examined, including ones that would be skipped, so it is an
      // upper limit.
      out_of_rows(f.iposst - j);
      break;
    }
  }
  const Evaprd& p = EVAPRD;
  write_fmt(11, "(/,A,/,A,I6,/,A,2I4,/)",
            {" Heavy fragmentation requested and activated. ", " Total number of evaporation states considered: ",
             jevprd, " A and Z of the last one: ", p.iaevpr[jevprd], p.izevpr[jevprd]});
}

}  // namespace

void sthvev(int& jevprd) {
  clear_indices();
  light_rows();
  jevprd = 6;
  if (!EVAFLG.lhvevp) return;
  heavy_rows(jevprd);
}

}  // namespace zqora
