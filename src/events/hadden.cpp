// Set-up of the resonance model's particle and decay tables: ABLTIS and
// SPLTCM take the first 95 generator particles and their channels from PART
// and DECAYC, then the particles only the resonance model knows (ADDHP) and
// five generator particles it needs a second time under indices of its own.
// Also the baryon number and charge of a resonance-model particle.
#include <cmath>
#include <initializer_list>
#include <vector>

#include "decay/generator_decay.h"
#include "events/hadnuc.h"
#include "events/partbl.h"
#include "records/hadflg.h"
#include "runtime/abort.h"

namespace zqora {

namespace {

struct Channel {
  double wt;
  int a, b, c;
};

struct AddedParticle {
  double am, ga;
  int ich, ibar;
  std::initializer_list<Channel> channels;
};

// Slots 1..13 (resonance-model indices 95..107), mean life 0 for all.
const AddedParticle kAdded[] = {
    // NNPI
    {2.2, 0.2, 0, 2, {{0.17, 8, 8, 23}, {0.83, 1, 8, 14}}},
    // ANPPI
    {2.2, 0.2, 1, 0, {{0.33, 2, 1, 13}, {0.33, 9, 8, 13}, {0.34, 1, 9, 23}}},
    // ANNPI
    {2.2, 0.2, 0, 0, {{0.17, 2, 8, 13}, {0.33, 9, 8, 23}, {0.33, 2, 1, 23}, {0.17, 9, 1, 14}}},
    // ETS
    {0.9576, 0.1, 0, 0, {{0.01, 7, 7, 0}, {0.13, 13, 14, 7}, {0.36, 31, 13, 14}, {0.27, 15, 16, 0}, {0.23, 24, 25, 0}}},
    // PAP
    {1.887, 0.2, 0, 0, {{0.0014, 23, 23, 0},  {0.0029, 13, 14, 0},  {0.0014, 23, 23, 23}, {0.0029, 13, 14, 23},
                        {0.0007, 23, 31, 0},  {0.0007, 23, 33, 0},  {0.0007, 14, 32, 0},  {0.0007, 13, 34, 0},
                        {0.0517, 23, 35, 0},  {0.0718, 31, 31, 0},  {0.0144, 98, 23, 0},  {0.0431, 33, 31, 0},
                        {0.0359, 33, 33, 0},  {0.0718, 32, 34, 0},  {0.0014, 23, 31, 33}, {0.0273, 14, 32, 31},
                        {0.0014, 13, 34, 31}, {0.0431, 35, 31, 0},  {0.0129, 23, 33, 33}, {0.0129, 23, 32, 34},
                        {0.0259, 14, 33, 32}, {0.0517, 13, 33, 34}, {0.0359, 33, 35, 0},  {0.0014, 23, 31, 35},
                        {0.0144, 98, 33, 0},  {0.0144, 31, 31, 31}, {0.0129, 23, 33, 35}, {0.0014, 14, 32, 35},
                        {0.0259, 13, 34, 35}, {0.0359, 35, 35, 0},  {0.0072, 33, 31, 31}, {0.0474, 33, 33, 31},
                        {0.0948, 32, 34, 31}, {0.0259, 23, 35, 35}, {0.0072, 35, 31, 31}, {0.0144, 33, 33, 33},
                        {0.0287, 32, 33, 34}, {0.0431, 98, 33, 31}, {0.0144, 35, 33, 33}, {0.0287, 35, 32, 34},
                        {0.0474, 35, 35, 31}, {0.0144, 35, 35, 33}, {0.0075, 35, 35, 35}}},
    // PAN
    {1.887, 0.2, 1, 0, {{0.0057, 13, 23, 0},  {0.0019, 13, 23, 23}, {0.0038, 13, 13, 14}, {0.0095, 13, 31, 0},
                        {0.0014, 23, 32, 0},  {0.0014, 13, 33, 0},  {0.0191, 98, 13, 0},  {0.0572, 32, 31, 0},
                        {0.143, 33, 32, 0},   {0.0029, 23, 31, 32}, {0.0029, 13, 31, 33}, {0.0477, 23, 32, 33},
                        {0.0477, 13, 33, 33}, {0.0477, 14, 32, 32}, {0.0477, 13, 32, 34}, {0.0477, 32, 35, 0},
                        {0.0019, 13, 31, 35}, {0.0191, 98, 32, 0},  {0.0686, 23, 32, 35}, {0.0172, 13, 33, 35},
                        {0.0095, 32, 31, 31}, {0.1888, 32, 33, 31}, {0.0172, 13, 35, 35}, {0.0191, 33, 33, 32},
                        {0.0381, 32, 32, 34}, {0.0571, 98, 32, 31}, {0.0571, 35, 32, 33}, {0.019, 35, 35, 32}}},
    // APN
    {1.887, 0.2, -1, 0, {{0.0057, 14, 23, 0},  {0.0019, 14, 23, 23}, {0.0038, 14, 14, 13}, {0.0095, 14, 31, 0},
                         {0.0014, 23, 34, 0},  {0.0014, 14, 33, 0},  {0.0191, 98, 14, 0},  {0.0572, 34, 31, 0},
                         {0.143, 34, 33, 0},   {0.0029, 23, 31, 34}, {0.0029, 14, 31, 33}, {0.0477, 23, 34, 33},
                         {0.0477, 14, 32, 34}, {0.0477, 14, 33, 33}, {0.0477, 13, 34, 34}, {0.0477, 34, 35, 0},
                         {0.0019, 14, 31, 35}, {0.0191, 98, 34, 0},  {0.0686, 23, 34, 35}, {0.0172, 14, 33, 35},
                         {0.0095, 34, 31, 31}, {0.1888, 34, 33, 31}, {0.0172, 14, 35, 35}, {0.0191, 33, 33, 34},
                         {0.0381, 32, 34, 34}, {0.0571, 98, 34, 31}, {0.0571, 35, 33, 34}, {0.019, 35, 35, 34}}},
    // DEO
    {2.4, 0.2, 0, 0, {{0.25, 104, 1, 0}, {0.25, 61, 2, 0}, {0.25, 105, 8, 0}, {0.25, 62, 9, 0}}},
    // S+2030
    {2.03, 0.18, 1, 1, {{0.2, 1, 25, 0}, {0.2, 17, 13, 0}, {0.12, 21, 35, 0}, {0.1, 17, 32, 0}, {0.07, 22, 32, 0},
                        {0.07, 21, 33, 0}, {0.14, 21, 31, 0}, {0.05, 22, 13, 0}, {0.05, 21, 23, 0}}},
    // AN*-14
    {1.44, 0.2, -1, -1, {{0.0, 2, 31, 0}, {0.3334, 67, 13, 0}, {0.2083, 68, 23, 0}, {0.125, 69, 14, 0},
                         {0.125, 2, 79, 0}, {0.2083, 9, 80, 0}}},
    // AN*014
    {1.44, 0.2, 0, -1, {{0.0, 9, 31, 0}, {0.125, 68, 13, 0}, {0.2083, 69, 23, 0}, {0.3334, 70, 14, 0},
                        {0.2083, 2, 78, 0}, {0.125, 9, 79, 0}}},
    // KONPI
    {1.7, 0.15, 0, 1, {{0.3, 24, 8, 23}, {0.05, 24, 1, 14}, {0.65, 15, 8, 14}}},
    // AKOPPI
    {1.7, 0.15, 1, 1, {{0.3, 25, 1, 23}, {0.05, 25, 8, 13}, {0.65, 16, 1, 13}}},
};

// The generator particles taken a second time, in this order: the N(1440)
// and N(1535) doublets and the eta.
constexpr int kIexprt[5] = {208, 209, 223, 224, 31};
constexpr int kLastCopied = 94;  // resonance-model indices up to here are generator codes
constexpr int kEta = 31;
constexpr double kFilled = 5e-16;

int hadden_calls = 0;

[[noreturn]] void stop(const char* reason) { zqabrt("HADDEN", reason); }

// The generator particles up to 94 and their channels up to K.
int copy_generator_tables() {
  Abltis& a = ABLTIS;
  for (int ia = KPLOW; ia <= kLastCopied; ++ia) {
    a.am[ia] = rgpart(ia, 1, false), a.ga[ia] = rgpart(ia, 2, false), a.tau[ia] = rgpart(ia, 3, false);
    a.ich[ia] = igpart(ia, 1, false), a.ibar[ia] = igpart(ia, 2, false);
    a.k1[ia] = igpart(ia, 5, false), a.k2[ia] = igpart(ia, 6, false);
  }
  a.am[kEta] = 0.48;
  const int k = a.k2[kLastCopied];
  for (int ia = 26; ia <= 30; ++ia) a.k1[ia] = a.k2[ia] = k + MXADZK;
  Spltcm& s = SPLTCM;
  for (int ic = -6; ic <= k; ++ic) {
    s.wt[ic] = rgdcyc(ic, 1);
    for (int j = 1; j <= 3; ++j) s.nzk(ic, j) = igdcyc(ic, j);
  }
  return k;
}

int last_filled_slot() {
  int last = 0;
  for (int i = 1; i <= MXPABL; ++i)
    if (ADDHP.amz[i] >= kFilled) last = i;
  return last;
}

// A product that is one of the copied generator particles gets its copy's index.
int copied_index(int product, int ilast) {
  for (int n = 0; n < 5; ++n)
    if (product == kIexprt[n]) return ilast + n + 1 + kLastCopied;
  return product;
}

// The five generator particles as slots ilast+1..ilast+5 of ADDHP.
void add_copies(int ilast) {
  Addhp& z = ADDHP;
  const Part& p = PART;
  for (int n = 0; n < 5; ++n) {
    const int k = kIexprt[n], i = ilast + n + 1;
    if (i > MXPABL) stop(" STOP:HADDEN INCREASE MXPABL");
    const int ia = i + kLastCopied;
    if (ispart(k, 9, false, ia) != 1) stop("KPTOIA SET FAILURE");
    if (ispart(ia, 10, false, k) != 1) stop("IATOKP SET FAILURE");
    z.amz[i] = p.am[k], z.gaz[i] = p.ga[k], z.tauz[i] = p.tau[k];
    z.ichz[i] = p.ich[k], z.ibarz[i] = p.ibar[k];
    const int k1c = p.k1[k], k2c = p.k2[k];
    z.k1z[i] = z.k2z[i - 1] + 1;
    z.k2z[i] = z.k1z[i] + (k2c - k1c);
    for (int c = k1c; c <= k2c; ++c) {
      const int m = z.k1z[i] + (c - k1c);
      if (m > MXADZK) stop(" STOP:HADDEN INCREASE MXADZK");
      z.wtz[m] = rgdcyc(c, 1);
      for (int j = 1; j <= 3; ++j) z.nzkz(m, j) = copied_index(igdcyc(c, j), ilast);
    }
  }
}

// The ADDHP slots and channels behind the copied ones.
void append_added(int k) {
  const Addhp& z = ADDHP;
  Abltis& a = ABLTIS;
  for (int i = 1; i <= MXPABL; ++i) {
    const int ia = i + kLastCopied;
    if (ia > IAHIGH) stop(" STOP:HADDEN INCREASE MXPABL");
    a.am[ia] = z.amz[i], a.ga[ia] = z.gaz[i], a.tau[ia] = z.tauz[i];
    a.ich[ia] = z.ichz[i], a.ibar[ia] = z.ibarz[i];
    a.k1[ia] = k + z.k1z[i], a.k2[ia] = k + z.k2z[i];
  }
  Spltcm& s = SPLTCM;
  for (int i = 1; i <= MXADZK; ++i) {
    const int ic = k + i;
    if (ic > IDMXSP) stop(" STOP:HADDEN INCREASE IDMXSP");
    s.wt[ic] = z.wtz[i];
    for (int j = 1; j <= 3; ++j) s.nzk(ic, j) = z.nzkz(i, j);
  }
}

// The eta in the channels of the eta' and the annihilation systems is the
// resonance model's own copy; their weights must add up to 1.
void check_annihilation_systems() {
  const Abltis& a = ABLTIS;
  Spltcm& s = SPLTCM;
  const int eta_copy = PART.kptoia[kEta];
  for (int ia = 98; ia <= 101; ++ia) {
    double sum = 0.0;
    for (int ic = a.k1[ia]; ic <= a.k2[ia]; ++ic) {
      for (int j = 1; j <= 3; ++j)
        if (s.nzk(ic, j) == kEta) s.nzk(ic, j) = eta_copy;
      sum += s.wt[ic];
    }
    if (std::fabs(sum - 1.0) > 2e-15) zqabrt("HADDEN", "WTDCIK != 1");
    if (ia >= 99)
      for (int ic = a.k1[ia]; ic <= a.k2[ia]; ++ic) s.wt[ic] /= sum;
  }
}

// The resonance-model index of generator particle kp, a product of a copied
// channel: in the channels of the five copies a copied particle is its
// copy; otherwise kp itself up to 94; above, its copy, or else the particle
// only the model knows with its mass, charge and baryon number (the
// antinucleon N(1440) states of the anti-Delta(1600) decays). 0 when the
// model has none (a cascade hyperon, a packed pair of codes).
int model_index(int kp, bool in_copy) {
  const Part& p = PART;
  if (kp < KPLOW || kp > KPHIGH) return 0;
  if (in_copy && p.kptoia[kp] > kLastCopied) return p.kptoia[kp];
  if (kp <= kLastCopied) return kp;
  if (p.kptoia[kp] > kLastCopied) return p.kptoia[kp];
  const Abltis& a = ABLTIS;
  for (int ia = kLastCopied + 1; ia <= IAHIGH; ++ia)
    if (p.iatokp[ia] == 0 && a.am[ia] >= kFilled && a.am[ia] == p.am[kp] && a.ich[ia] == p.ich[kp] &&
        a.ibar[ia] == p.ibar[kp])
      return ia;
  return 0;
}

// The channels copied from the generator table (of the particles up to 94
// and of the five copies) get the model's own indices of their products. A
// channel with a product the model does not know is closed and the
// particle's other channels share its weight.
void own_product_indices() {
  const Abltis& a = ABLTIS;
  Spltcm& s = SPLTCM;
  std::vector<bool> done(IDMXSP + 7, false);
  for (int ia = KPLOW; ia <= IAHIGH; ++ia) {
    const bool copy = ia > kLastCopied;
    const int kp = copy ? PART.iatokp[ia] : ia;
    const int k1 = a.k1[ia], k2 = a.k2[ia];
    if (kp == 0 || k1 == 0 || k2 < k1 || done[k1 + 6]) continue;
    if (!copy && k2 > a.k2[kLastCopied]) continue;  // the empty channel of the added block
    double total = 0.0, kept = 0.0;
    for (int ic = k1; ic <= k2; ++ic) {
      done[ic + 6] = true;
      const int c = copy ? PART.k1[kp] + (ic - k1) : ic;  // the generator's channel
      total += s.wt[ic];
      bool known = true;
      for (int j = 1; j <= 3; ++j) {
        const int product = igdcyc(c, j);
        s.nzk(ic, j) = product == 0 ? 0 : model_index(product, copy);
        known = known && (product == 0 || s.nzk(ic, j) != 0);
      }
      if (known) kept += s.wt[ic];
      else s.wt[ic] = 0.0, s.nzk(ic, 1) = s.nzk(ic, 2) = s.nzk(ic, 3) = 0;
    }
    if (kept == total || kept <= 0.0) continue;
    for (int ic = k1; ic <= k2; ++ic) s.wt[ic] *= total / kept;
  }
}

}  // namespace

Addhp::Addhp() {
  int i = 0, m = 0;
  for (const AddedParticle& p : kAdded) {
    ++i;
    amz[i] = p.am, gaz[i] = p.ga, tauz[i] = 0.0;
    ichz[i] = p.ich, ibarz[i] = p.ibar;
    k1z[i] = m + 1;
    for (const Channel& c : p.channels) {
      ++m;
      wtz[m] = c.wt;
      nzkz(m, 1) = c.a, nzkz(m, 2) = c.b, nzkz(m, 3) = c.c;
    }
    k2z[i] = m;
  }
  for (++i; i <= MXPABL; ++i) k1z[i] = k2z[i] = MXADZK;
  for (++m; m <= MXADZK; ++m) wtz[m] = 1.0;
}

void hadden() {
  if (++hadden_calls > 1) return;
  const int k = copy_generator_tables();
  const int ilast = last_filled_slot();
  add_copies(ilast);
  append_added(k);
  own_product_indices();
  check_annihilation_systems();
}

void reset_hadden() { hadden_calls = 0; }

int ibablt(int kp) { return ABLTIS.ibar[kp]; }

int icablt(int kp) { return ABLTIS.ich[kp]; }

}  // namespace zqora
