/* Generator of the fluorescence data file "fluodt.dat" from the X-ray data
 * library xraylib (Debian package libxrl-dev): subshell edge energies,
 * K and L fluorescence yields and radiative rates of the K and L lines.
 *
 *   cc tools/fluodt/genfluodt.c -o genfluodt -I/usr/include/xraylib -lxrl -lm
 *   ./genfluodt data/fluodt.dat       write the data file into the data folder
 *   ./genfluodt -occupancy            print the subshell occupancies (C++ rows)
 *
 * Layout: nineteen unformatted sequential records (4-byte little-endian
 * length before and after each), arrays with the first index fastest.
 * Subshells follow the order K, L1..L3, M1..M5, N1..N7, O1..O7, P1..P5,
 * Q1..Q3; the occupied ones of element Z get the shell indices 1, 2, ...
 * The library has no ground-state occupancies for Z = 100 and no
 * fluorescence yields above Z = 98: fermium takes einsteinium's
 * occupancies with one more 5f electron (O7), and einsteinium and fermium
 * take californium's yields (they vary by 0.03 % per element there).
 * The library gives no edge for 76 occupied outer subshells (N1 of K to
 * Zn, O1 of Rb to Ag, P1 of Cs to Hg, Q1 of Fr to Fm, some 4f, 5d, 5f and
 * 6p subshells): such a subshell takes the first ionisation energy of its
 * element (standard table, six significant digits), so that every
 * occupied subshell has a positive binding energy.
 */
#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <xraylib.h>

#define NSUB 31
#define NZ 100

/* xraylib shell numbers of the 31 subshells in the file's order. */
static const int kShell[NSUB] = {K_SHELL,  L1_SHELL, L2_SHELL, L3_SHELL, M1_SHELL, M2_SHELL, M3_SHELL, M4_SHELL,
                                 M5_SHELL, N1_SHELL, N2_SHELL, N3_SHELL, N4_SHELL, N5_SHELL, N6_SHELL, N7_SHELL,
                                 O1_SHELL, O2_SHELL, O3_SHELL, O4_SHELL, O5_SHELL, O6_SHELL, O7_SHELL, P1_SHELL,
                                 P2_SHELL, P3_SHELL, P4_SHELL, P5_SHELL, Q1_SHELL, Q2_SHELL, Q3_SHELL};
/* Principal shell (class) of each subshell. */
static const int kClass[NSUB] = {1, 2, 2, 2, 3, 3, 3, 3, 3, 4, 4, 4, 4, 4, 4, 4,
                                 5, 5, 5, 5, 5, 5, 5, 6, 6, 6, 6, 6, 7, 7, 7};

static double raw_occupancy(int z, int k) {
  if (z == 100) {
    double e = ElectronConfig(99, kShell[k], NULL);
    if (k == 22) e += 1.0; /* O7 (5f7/2) */
    return e;
  }
  return ElectronConfig(z, kShell[k], NULL);
}

/* The library rounds split occupancies to six digits (0.666667 + 1.33333):
 * each j = l -+ 1/2 pair is rescaled so that it holds a whole number of
 * electrons and the element exactly Z. */
static double occupancy(int z, int k) {
  static const int pair_lo[12] = {2, 5, 7, 10, 12, 14, 17, 19, 21, 24, 26, 29};
  for (int i = 0; i < 12; ++i) {
    const int lo = pair_lo[i];
    if (k != lo && k != lo + 1) continue;
    const double a = raw_occupancy(z, lo), b = raw_occupancy(z, lo + 1);
    const double n = floor(a + b + 0.5);
    if (a + b <= 0.0 || fabs(a + b - n) > 1e-4) return k == lo ? a : b;
    const double as = a * n / (a + b);
    return k == lo ? as : n - as;
  }
  return raw_occupancy(z, k);
}

/* First ionisation energies of the neutral atoms (eV), Z = 1..100. */
static const double kIonisation[NZ] = {
    13.5984, 24.5874, 5.39171, 9.32270, 8.29802, 11.2603, 14.5341, 13.6181, 17.4228, 21.5645,
    5.13908, 7.64624, 5.98577, 8.15168, 10.4867, 10.3600, 12.9676, 15.7596, 4.34066, 6.11316,
    6.56149, 6.82812, 6.74619, 6.76651, 7.43404, 7.90247, 7.88101, 7.63988, 7.72638, 9.39420,
    5.99930, 7.89944, 9.78855, 9.75239, 11.8138, 13.9996, 4.17713, 5.69487, 6.21726, 6.63413,
    6.75885, 7.09243, 7.11938, 7.36050, 7.45890, 8.33684, 7.57623, 8.99382, 5.78636, 7.34392,
    8.60839, 9.00981, 10.4513, 12.1298, 3.89391, 5.21166, 5.57690, 5.53860, 5.47020, 5.52500,
    5.57700, 5.64371, 5.67039, 6.14980, 5.86380, 5.93905, 6.02150, 6.10770, 6.18440, 6.25416,
    5.42587, 6.82507, 7.54957, 7.86403, 7.83352, 8.43823, 8.96702, 8.95883, 9.22555, 10.4375,
    6.10829, 7.41668, 7.28552, 8.41807, 9.31751, 10.7485, 4.07274, 5.27842, 5.38023, 6.30670,
    5.89000, 6.19405, 6.26554, 6.02576, 5.97381, 5.99141, 6.19785, 6.28166, 6.36758, 6.50000};

/* Edge energy of an occupied subshell (keV): the library's, else the first
 * ionisation energy. */
static double edge_kev(int z, int k) {
  const double e = EdgeEnergy(z, kShell[k], NULL);
  return e > 0.0 ? e : kIonisation[z - 1] * 1e-3;
}
static double yield(int z, int shell) { return FluorYield(z > 98 ? 98 : z, shell, NULL); }
static double rate(int z, int line) { return RadRate(z, line, NULL); }

static FILE* out;
static void record(const void* data, uint32_t len) {
  fwrite(&len, 4, 1, out);
  fwrite(data, 1, len, out);
  fwrite(&len, 4, 1, out);
}
static void record_f64(const double* v, int n) { record(v, (uint32_t)(8 * n)); }
static void record_i32(const int32_t* v, int n) { record(v, (uint32_t)(4 * n)); }

/* Cumulative branching ratios of n lines; a set without data sends every
 * vacancy to the first line. */
static void cumulative(const double* r, int n, double* c) {
  double s = 0.0;
  for (int i = 0; i < n; ++i) s += r[i] > 0.0 ? r[i] : 0.0;
  double run = 0.0;
  for (int i = 0; i < n; ++i) {
    run += r[i] > 0.0 ? r[i] : 0.0;
    c[i] = s > 0.0 ? run / s : 1.0;
  }
  c[n - 1] = 1.0;
}

int main(int argc, char** argv) {
  if (argc > 1 && strcmp(argv[1], "-occupancy") == 0) {
    for (int z = 1; z <= NZ; ++z) {
      printf("    {");
      for (int k = 0; k < NSUB; ++k) printf("%.17g%s", occupancy(z, k), k + 1 < NSUB ? ", " : "");
      printf("},\n");
    }
    return 0;
  }
  if (argc < 2) {
    fprintf(stderr, "usage: genfluodt FILE | -occupancy\n");
    return 2;
  }
  static double zphoto[920], azphot[455], bzphot[455], ziedge[1612], ziedft[1612], eiedge[455], hallcr[100];
  static double brrlxl[100][3][4], brrkxl[100][8], flyldk[100], flyldl[100][3];
  static int32_t nflndx[101][3], nflnft[101], ishell[30], nshell[8];
  const double ehydro_kev = 1.3605697953179905e-2;
  int nsh = 0, ned = 0;
  for (int z = 1; z <= NZ; ++z) {
    /* Every occupied subshell: its edge as an effective charge. */
    for (int k = 0; k < NSUB; ++k) {
      if (occupancy(z, k) <= 5e-16) continue;
      if (nsh >= 1612) { fprintf(stderr, "too many shells\n"); return 1; }
      const double e = edge_kev(z, k);
      ziedge[nsh] = ziedft[nsh] = sqrt(e / ehydro_kev);
      ++nsh;
    }
    /* Photoelectric edges K, L1, L2, L3 where occupied (MeV), K first. */
    for (int k = 0; k < 4; ++k) {
      if (occupancy(z, k) <= 5e-16) continue;
      if (ned >= 455) { fprintf(stderr, "too many edges\n"); return 1; }
      eiedge[ned++] = edge_kev(z, k) * 1e-3;
    }
    nflndx[z][0] = nsh;
    nflndx[z][1] = ned;
    nflndx[z][2] = nsh;
    nflnft[z] = nsh;
    flyldk[z - 1] = yield(z, K_SHELL);
    flyldl[z - 1][0] = yield(z, L1_SHELL);
    flyldl[z - 1][1] = yield(z, L2_SHELL);
    flyldl[z - 1][2] = yield(z, L3_SHELL);
    const int klines[8] = {KL2_LINE, KL3_LINE, KM2_LINE, KM3_LINE, KN2_LINE, KN3_LINE, KM4_LINE, KM5_LINE};
    double r[8];
    for (int i = 0; i < 8; ++i) r[i] = rate(z, klines[i]);
    cumulative(r, 8, brrkxl[z - 1]);
    const int llines[3][4] = {{L1M2_LINE, L1M3_LINE, L1N2_LINE, L1N3_LINE},
                              {L2M4_LINE, L2N4_LINE, L2M1_LINE, L2O4_LINE},
                              {L3M5_LINE, L3M4_LINE, L3N5_LINE, L3M1_LINE}};
    for (int s = 0; s < 3; ++s) {
      for (int i = 0; i < 4; ++i) r[i] = rate(z, llines[s][i]);
      cumulative(r, 4, brrlxl[z - 1][s]);
    }
  }
  /* Vacancies left by the lines, as shell indices of a complete atom. */
  const int32_t ktoxtr[8] = {3, 4, 6, 7, 11, 12, 8, 9};
  const int32_t ltoxtr[3][4] = {{6, 7, 11, 12}, {8, 13, 5, 20}, {9, 8, 14, 5}};
  ishell[0] = 0;
  for (int id = 1; id < 30; ++id) ishell[id] = kClass[id - 1];
  const int32_t last[8] = {0, 1, 4, 9, 16, 23, 28, 29};
  memcpy(nshell, last, sizeof last);
  char kname[8][8], lname[3][4][8];
  const char* kn[8] = {"KL2", "KL3", "KM2", "KM3", "KN2", "KN3", "KM4", "KM5"};
  const char* ln[3][4] = {{"L1M2", "L1M3", "L1N2", "L1N3"}, {"L2M4", "L2N4", "L2M1", "L2O4"},
                          {"L3M5", "L3M4", "L3N5", "L3M1"}};
  memset(kname, ' ', sizeof kname);
  memset(lname, ' ', sizeof lname);
  for (int i = 0; i < 8; ++i) memcpy(kname[i], kn[i], strlen(kn[i]));
  for (int s = 0; s < 3; ++s)
    for (int i = 0; i < 4; ++i) memcpy(lname[s][i], ln[s][i], strlen(ln[s][i]));

  out = fopen(argv[1], "wb");
  if (!out) { perror(argv[1]); return 1; }
  record_f64(zphoto, 920);
  record_f64(azphot, 455);
  record_f64(bzphot, 455);
  record_f64(ziedge, 1612);
  record_f64(ziedft, 1612);
  record_f64(eiedge, 455);
  record_f64(hallcr, 100);
  record_f64(&brrlxl[0][0][0], 1200);
  record_f64(&brrkxl[0][0], 800);
  record_f64(flyldk, 100);
  record_f64(&flyldl[0][0], 300);
  record_i32(ktoxtr, 8);
  record_i32(&ltoxtr[0][0], 12);
  record_i32(&nflndx[0][0], 303);
  record_i32(nflnft, 101);
  record_i32(ishell, 30);
  record_i32(nshell, 8);
  record(kname, 64);
  record(lname, 96);
  fclose(out);
  fprintf(stderr, "fluodt: %d shells, %d edges; K edges (keV): Fe %.4f Pb %.4f\n", nsh, ned, edge_kev(26, 0),
          edge_kev(82, 0));
  return 0;
}
