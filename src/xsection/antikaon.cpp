// Antikaon-nucleon cross sections (K- or anti-K0 on a proton or neutron)
// from partial-wave amplitudes of isospin 0 and 1: a coupled-channel S-wave
// K-matrix up to 1.48 GeV in the centre of mass, the tabulated amplitudes of
// 11 waves above; the cross sections of every channel and the Legendre
// coefficients of the angular distribution of one final channel. The tables
// come from the pion data file, or once from five text files.
#include <cmath>
#include <algorithm>
#include <complex>
#include <string>
#include <vector>

#include "records/cmkbsg.h"
#include "records/part.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/numerics.h"
#include "runtime/system.h"
#include "runtime/units.h"
#include "xsection/xsection.h"

namespace zqora {

namespace {

using cplx = std::complex<double>;

constexpr double kHbarc = 0.197327053;
constexpr double k40Pi = 125.66370614359172;
constexpr double kSwaveTop = 1.48;  // highest energy of the K-matrix, GeV
constexpr int kWaves = 11;
// J + 1/2 of the waves S1/2, P1/2, P3/2, D3/2, D5/2, ..., H11/2.
constexpr double kWeight[kWaves] = {1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6};

// Isospin 0: inverse K matrix M = A + R k^2 of (antikaon-nucleon, pion-sigma), fm^-1 and fm.
constexpr double kAkk = -0.07, kAks = -1.02, kAss = 1.94;
constexpr double kRkk = 0.18, kRks = 0.2, kRss = -1.11;
// Isospin 1: K matrix of (antikaon-nucleon, pion-sigma, pion-lambda), fm.
constexpr double kCkk = 1.06, kCks = -1.32, kCkl = -0.29, kCss = 0.27, kCsl = 1.54, kCll = -1.02;

bool fallback_tried = false;   // the text files have been read (or tried)
bool empty_reported = false;   // the line about missing amplitudes has been written

// Solve the complex n x n system a x = b in place (n <= 3), by elimination
// with partial pivoting; b receives x.
void solve(cplx a[3][3], cplx b[3], int n) {
  for (int c = 0; c < n; ++c) {
    int piv = c;
    for (int r = c + 1; r < n; ++r)
      if (std::abs(a[r][c]) > std::abs(a[piv][c])) piv = r;
    if (piv != c) {
      for (int j = 0; j < n; ++j) std::swap(a[c][j], a[piv][j]);
      std::swap(b[c], b[piv]);
    }
    for (int r = c + 1; r < n; ++r) {
      const cplx f = a[r][c] / a[c][c];
      for (int j = c; j < n; ++j) a[r][j] -= f * a[c][j];
      b[r] -= f * b[c];
    }
  }
  for (int r = n - 1; r >= 0; --r) {
    for (int j = r + 1; j < n; ++j) b[r] -= a[r][j] * b[j];
    b[r] /= a[r][r];
  }
}

// Isospin 0: the first row of T0 = (M - iQ)^-1.
void isospin0(double k, double qk, double qs, cplx* t0) {
  const double k2 = k * k;
  const cplx mkk(kAkk + kRkk * k2, -qk), mks(kAks + kRks * k2, 0.0), mss(kAss + kRss * k2, -qs);
  const cplx det = mkk * mss - mks * mks;
  t0[0] = mss / det;
  t0[1] = -mks / det;
}

// Isospin 1: the first row of T1 = K (1 - iQK)^-1 (T1 is symmetric, so the
// first column of (1 - iKQ)^-1 K is solved for).
void isospin1(double qk, double qs, double ql, cplx* t1) {
  const double kmat[3][3] = {{kCkk, kCks, kCkl}, {kCks, kCss, kCsl}, {kCkl, kCsl, kCll}};
  const double q[3] = {qk, qs, ql};
  cplx a[3][3], b[3];
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) a[r][c] = cplx(r == c ? 1.0 : 0.0, -kmat[r][c] * q[c]);
    b[r] = kmat[r][0];
  }
  solve(a, b, 3);
  for (int r = 0; r < 3; ++r) t1[r] = b[r];
}

// Two-body momentum (fm^-1) at centre-of-mass energy w; 0 below threshold.
double two_body(double w, double m1, double m2) {
  const double a = (w * w - (m1 + m2) * (m1 + m2)) * (w * w - (m1 - m2) * (m1 - m2));
  return a > 0.0 ? std::sqrt(a) / (2 * w) / kHbarc : 0.0;
}

// The amplitudes of one call: f0, f1 by wave and channel, in fm.
struct KbarWaves {
  bool mixed;        // isospin 0 and 1 (K- p, anti-K0 n); else isospin 1 alone
  double w, k, qs, ql, qx;
  cplx f0[kWaves][3], f1[kWaves][3];
};

void swave(KbarWaves& a) {
  cplx t0[2], t1[3];
  double qk = a.k;
  kbar_swave(a.k, qk, a.qs, a.ql, t0, t1);
  if (a.mixed) {
    // The antikaon-nucleon momentum between the two charge states.
    for (int it = 0; it < 3; ++it) {
      const double f = std::norm(t0[0]) + std::norm(t1[0]);
      const double g = 2 * (t0[0] * std::conj(t1[0])).real();
      qk = ((f - g) * a.qx + (f + g) * a.k) / (2 * f);
      kbar_swave(a.k, qk, a.qs, a.ql, t0, t1);
    }
  }
  a.f0[0][0] = t0[0];
  a.f0[0][1] = t0[1];
  a.f1[0][0] = t1[0];
  a.f1[0][1] = t1[1];
  a.f1[0][2] = t1[2];
}

void tabulated(KbarWaves& a) {
  Cmkbsg& t = CMKBSG;
  double v[132];
  const double dx = t.ekbtab[2] - t.ekbtab[1];
  e4aint(a.w, v, dx, t.ekbtab[1], t.airh.data(), MXKBEN, 132, 1, 132);
  const double norm[3] = {a.k, std::sqrt(a.k * a.qs), std::sqrt(a.k * a.ql)};
  for (int c = 0; c < 3; ++c)
    for (int w = 0; w < kWaves; ++w) {
      const int col = w + 11 * c;
      a.f0[w][c] = cplx(v[col], v[66 + col]) / norm[c];
      a.f1[w][c] = cplx(v[33 + col], v[99 + col]) / norm[c];
    }
}

bool kbar_waves(int kproj, int ktarg, double pla, double ekin, KbarWaves& a) {
  const double mt = PART.am[ktarg], mp = PART.am[kproj];
  const double s = 2 * mt * ekin + (mt + mp) * (mt + mp);
  a.w = std::sqrt(s);
  a.k = mt * pla / a.w / kHbarc;
  if (a.k <= 5e-16) return false;
  const bool neutral = PART.iich[kproj] == 0, proton = PART.iich[ktarg] == 1;
  a.mixed = neutral != proton;
  const int pion = a.mixed ? 23 : 13;
  a.ql = two_body(a.w, PART.am[17], PART.am[pion]);
  a.qs = two_body(a.w, PART.am[20], PART.am[13]);
  a.qx = 0.0;
  if (a.mixed) a.qx = neutral ? two_body(a.w, PART.am[16], PART.am[1]) : two_body(a.w, PART.am[25], PART.am[8]);
  for (auto& row : a.f0)
    for (cplx& z : row) z = 0.0;
  for (auto& row : a.f1)
    for (cplx& z : row) z = 0.0;
  if (a.w <= kSwaveTop) swave(a);
  else tabulated(a);
  return true;
}

// --- Fallback text files ---------------------------------------------------

constexpr int kFirstUnit = 21;
constexpr const char* kFiles[5] = {"kbnkbn0.dat", "kbnpis0.dat", "kbnkbn1.dat", "kbnpis1.dat", "kbnpil1.dat"};

// The lines read so far from each text file, and the first line of the
// record last read, for the messages.
struct TextLines {
  int read[5] = {}, first[5] = {};
};

enum class Record { Read, End, Bad };

// One free-format record of n values of file f, which may run over
// several lines: End when the file ends before it, Bad when it ends
// inside it or a value is not a number.
Record read_values(TextLines& at, int f, double* out, int n) {
  std::string text, line;
  at.first[f] = at.read[f] + 1;
  for (int lines = 0; lines < n; ++lines) {
    if (!unit_read(kFirstUnit + f, line)) return lines == 0 ? Record::End : Record::Bad;
    ++at.read[f];
    text += ' ';
    text += line;
    std::vector<FTarget> targets;
    for (int i = 0; i < n; ++i) targets.emplace_back(out[i]);
    if (read_free(text, targets)) return Record::Read;
  }
  return Record::Bad;
}

[[noreturn]] void refuse_line(const TextLines& at, int f, const std::string& why) {
  unit_write(11, " *** Error reading the data file " + std::string(kFiles[f]) + ", line " +
                     std::to_string(at.first[f]) + ": " + why + " ***");
  zqstop_error();
}

// Row ie (from 1) of file f: the energy of the first file's row, which
// rises by the same step from row to row (the interpolation takes the
// step of the first two), and amplitudes of partial waves, which
// unitarity keeps within -1 to 1.
void check_row(const TextLines& at, int f, int ie, const double* v) {
  const Cmkbsg& t = CMKBSG;
  const double e = 0.001 * v[0];
  if (f > 0 && !(std::abs(e - t.ekbtab[ie]) <= 1e-9 * t.ekbtab[ie]))
    refuse_line(at, f, "the energy differs from that of the same row of " + std::string(kFiles[0]));
  if (f == 0 && !(e > (ie > 1 ? t.ekbtab[ie - 1] : 0.0)))
    refuse_line(at, f, "the energies do not increase");
  if (f == 0 && ie > 2) {
    const double step = t.ekbtab[2] - t.ekbtab[1];
    if (!(std::abs(e - t.ekbtab[ie - 1] - step) <= 1e-6 * step))
      refuse_line(at, f, "the energies are not evenly spaced");
  }
  for (int i = 1; i < 21; ++i)
    if (!(std::abs(v[i]) <= 1.0)) refuse_line(at, f, "an amplitude is not a number within -1 to 1");
}

// Stores the amplitudes of one record of file f (0..4) in row ie.
void store_row(int f, int ie, const double* v) {
  Cmkbsg& t = CMKBSG;
  for (int w = 1; w <= 10; ++w) {
    const double re = v[2 * w - 1], im = v[2 * w];
    switch (f) {
      case 0: t.re0kba(ie, w, 1) = re; t.aim0kb(ie, w, 1) = im; break;
      case 1: t.re0kba(ie, w, 2) = re; t.aim0kb(ie, w, 2) = im; break;
      case 2: t.re1kba(ie, w, 1) = re; t.aim1kb(ie, w, 1) = im; break;
      case 3: t.re1kba(ie, w, 2) = re; t.aim1kb(ie, w, 2) = im; break;
      case 4: t.re1kba(ie, w, 3) = re; t.aim1kb(ie, w, 3) = im; break;
    }
  }
}

void read_fallback() {
  Cmkbsg& t = CMKBSG;
  unit_write(11, " *** Kaonbar phase shifts not found in sigmapi.bin ***");
  bool ok = true;
  TextLines at;
  for (int f = 0; f < 5; ++f) {
    int ierr = 0;
    oauxfi(kFiles[f], kFirstUnit + f, "OLD", ierr);
    if (ierr != 0) ok = false;
    std::string line;
    for (int h = 0; ok && h < 4; ++h) ok = unit_read(kFirstUnit + f, line);
    at.read[f] = 4;
  }
  int n = 0;
  while (ok && n < MXKBEN) {
    double v[21];
    for (int f = 0; ok && f < 5; ++f) {
      const Record got = read_values(at, f, v, 21);
      // The table ends where the first file ends; every other file has
      // the same rows.
      if (got == Record::Bad || (got == Record::End && f > 0))
        refuse_line(at, f, "premature end of the file or a value that is not a number");
      ok = got == Record::Read;
      if (!ok) break;
      check_row(at, f, n + 1, v);
      if (f == 0) {
        t.ekbtab[n + 1] = 0.001 * v[0];
        t.re0kba(n + 1, 11, 1) = 0.0;
        t.aim0kb(n + 1, 11, 1) = 0.0;
      }
      store_row(f, n + 1, v);
    }
    if (ok) ++n;
  }
  if (n == 1) refuse_line(at, 0, "one row is no table to interpolate");
  t.nekbtb = n;
  for (int f = 0; f < 5; ++f) unit_close(kFirstUnit + f);
}

bool tables_loaded() {
  Cmkbsg& t = CMKBSG;
  if (t.nekbtb < 1 && !fallback_tried) {
    fallback_tried = true;
    read_fallback();
  }
  if (t.nekbtb >= 1) return true;
  if (!empty_reported) {
    empty_reported = true;
    unit_write(11, " *** No antikaon-nucleon amplitudes: antikaon-nucleon cross sections below the fits are 0 ***");
  }
  return false;
}

// Threshold of antikaon-nucleon-pion production.
double pion_threshold(int kproj, bool proton) {
  const double mpi0 = PART.am[23];
  if (kproj == 25) return (proton ? PART.am[1] + PART.am[25] : PART.am[1] + PART.am[16]) + mpi0;
  return (proton ? PART.am[1] : PART.am[8]) + PART.am[16] + mpi0;
}

// Legendre polynomials P_0..P_5 and their derivatives at x.
void legendre(double x, double* p, double* dp) {
  p[0] = 1.0;
  p[1] = x;
  dp[0] = 0.0;
  dp[1] = 1.0;
  for (int l = 2; l <= 5; ++l) {
    p[l] = ((2 * l - 1) * x * p[l - 1] - (l - 1) * p[l - 2]) / l;
    dp[l] = dp[l - 2] + (2 * l - 1) * p[l - 1];
  }
}

// Gauss-Legendre points and weights on [-1, 1]: exact for the degree-20
// products of the angular distribution and P_n.
struct Gauss {
  double x[12], w[12];
  Gauss() { zqgsqd(12, x, w, -1.0, 1.0); }
};

}  // namespace

void kbar_swave(double k, double qk, double qs, double ql, cplx* t0, cplx* t1) {
  isospin0(k, qk, qs, t0);
  isospin1(qk, qs, ql, t1);
  t1[1] = -t1[1];
}

void sgkbar(int kproj, int ktarg, double pla, double ekin, double& stotal, double& sinel, double& selas,
            double& scx, double& ssigm, double& ssigmc, double& ssigm0, double& slambd) {
  stotal = sinel = selas = scx = ssigm = ssigmc = ssigm0 = slambd = 0.0;
  if (kproj != 16 && kproj != 25) zqabrt("SGKBAR", "??? KPROJ");
  if (!tables_loaded()) return;
  KbarWaves a;
  if (!kbar_waves(kproj, ktarg, pla, ekin, a)) return;
  double s0 = 0.0, s1 = 0.0, st0[3] = {}, st1[3] = {}, smix[3] = {};
  for (int w = 0; w < kWaves; ++w) {
    s0 += kWeight[w] * a.f0[w][0].imag();
    s1 += kWeight[w] * a.f1[w][0].imag();
    for (int c = 0; c < 3; ++c) {
      st0[c] += kWeight[w] * std::norm(a.f0[w][c]);
      st1[c] += kWeight[w] * std::norm(a.f1[w][c]);
      smix[c] += kWeight[w] * 2 * (a.f0[w][c] * std::conj(a.f1[w][c])).real();
    }
  }
  const double sum = a.mixed ? (s0 + s1) / 2 : s1;
  double x = 0.0, psig, plam;
  if (!a.mixed) {
    selas = k40Pi * st1[0];
    psig = k40Pi * st1[1];
    ssigm = ssigmc = psig / 2;
    plam = k40Pi * st1[2];
  } else {
    selas = k40Pi * (st0[0] + st1[0] + smix[0]) / 4;
    x = k40Pi * (st0[0] + st1[0] - smix[0]) / 4;
    const double d = st0[1] / 3 + st1[1] / 2, f = smix[1] / std::sqrt(6.0);
    ssigm = k40Pi * (d + f) / 2;
    ssigmc = k40Pi * (d - f) / 2;
    ssigm0 = k40Pi * st0[1] / 6;
    psig = k40Pi * (st0[1] + st1[1]) / 2;
    plam = k40Pi * st1[2] / 2;
  }
  const double rs = a.qs / a.k;
  scx = x * a.qx / a.k;
  ssigm *= rs;
  ssigmc *= rs;
  ssigm0 *= rs;
  slambd = plam * a.ql / a.k;
  stotal = k40Pi * sum / a.k;
  sinel = (k40Pi * sum - psig * a.qs - x * a.qx - plam * a.ql) / a.k - selas;
  const double u = pion_threshold(kproj, PART.iich[ktarg] == 1);
  if (a.w < u + 0.002) {
    const double f = (std::max(a.w, u) - u) / 0.002;
    const double removed = (1 - f) * sinel;
    sinel -= removed;
    stotal -= removed;
  }
}

void sgkbdf(int kproj, int ktarg, double pla, double ekin, double* cflgnd, bool lchexc, int ipo) {
  for (int n = 0; n <= 10; ++n) cflgnd[n] = 0.0;
  KbarWaves a;
  if (CMKBSG.nekbtb < 1 || !kbar_waves(kproj, ktarg, pla, ekin, a)) {
    cflgnd[0] = 1.0;  // no amplitudes: isotropic
    return;
  }
  const int c = ipo == 4 ? 2 : ipo;
  constexpr double kClebr[3][2] = {{0.7071067811865476, 0.7071067811865476}, {0.5773502691896258, 0.7071067811865476},
                                   {0.0, 1.0}};
  double c0 = kClebr[c - 1][0], c1 = kClebr[c - 1][1];
  if (lchexc) c0 = -c0;
  if (ipo == 4) c1 = 0.0;
  cplx f[kWaves];
  for (int w = 0; w < kWaves; ++w)
    f[w] = a.mixed ? (c0 * a.f0[w][c - 1] + c1 * a.f1[w][c - 1]) / std::sqrt(2.0) : a.f1[w][c - 1];
  // Non-flip A_l and spin-flip B_l, l = 0..5.
  cplx am[6], bm[6];
  am[0] = f[0];
  bm[0] = 0.0;
  for (int l = 1; l <= 5; ++l) {
    am[l] = static_cast<double>(l + 1) * f[2 * l] + static_cast<double>(l) * f[2 * l - 1];
    bm[l] = f[2 * l] - f[2 * l - 1];
  }
  // Legendre coefficients of |A(x)|^2 + (1 - x^2)|B(x)|^2 by quadrature.
  static const Gauss g;
  for (int i = 0; i < 12; ++i) {
    const double x = g.x[i];
    double p[6], dp[6];
    legendre(x, p, dp);
    cplx ax = 0.0, bx = 0.0;
    for (int l = 0; l <= 5; ++l) {
      ax += am[l] * p[l];
      bx += bm[l] * dp[l];
    }
    const double fx = std::norm(ax) + (1 - x * x) * std::norm(bx);
    double pn[11];
    zqgndr(x, 10, pn);
    for (int n = 0; n <= 10; ++n) cflgnd[n] += (2 * n + 1) / 2.0 * g.w[i] * fx * pn[n];
  }
  double qf = a.k;
  if (ipo == 1 && lchexc) qf = a.qx;
  else if (ipo == 2 || ipo == 4) qf = a.qs;
  else if (ipo == 3) qf = a.ql;
  const double scale = a.k > 5e-16 ? 10.0 * qf / a.k : 10.0;
  for (int n = 0; n <= 10; ++n) cflgnd[n] *= scale;
}

}  // namespace zqora
