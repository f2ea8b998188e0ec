// Multiplicity biasing of the secondaries of an inelastic interaction, in
// GENSTK beyond the np0 leading entries: Russian roulette (rrinis) when the
// region's factor is below 1, splitting into copies (spinis) above 1.
#include <algorithm>
#include <cmath>

#include "records/genstk.h"
#include "records/paprop.h"
#include "records/rrcoun.h"
#include "runtime/fortfmt.h"
#include "runtime/random.h"
#include "transport/secondaries.h"

namespace zqora {

namespace {

constexpr double kEnergyFloor = 5e-16;  // a secondary at or below it takes no part
constexpr int kSplitRoom = 59999;        // highest GENSTK index the copies may reach

// Private state of rrinis within one call.
BulkArray<double, 1, MXP> rratip;  // survival probability of each entry
int nbssec = 0, ilead = 0, iusefp = 0, npkill = 0, nsurv = 0;
double elead = 0.0, sumnet = 0.0, sumett = 0.0, eaver = 0.0, przero = 1.0, sumnew = 0.0;

// Transport code of secondary n for its properties: nuclei share -6.
int property_code(int k) { return k < -6 || std::abs(k) >= 100000 ? -6 : k; }

// A generator code with no transport code yet: the roulette gives up.
bool unmapped(int k) { return k >= 65 && k <= 99999; }

// Takes part in the roulette.
bool usable(int n) {
  const Genstk& g = GENSTK;
  return PAPROP.ijdisc[property_code(g.kpart[n])] != 1 && g.tki[n] > kEnergyFloor;
}

// Total energy of secondary n for the accounting.
double total_energy(int n) { return GENSTK.tki[n] + PAPROP.amdisc[property_code(GENSTK.kpart[n])]; }

// The leader (most energetic usable secondary, the first of equals)
// and the energy sums. False when a code not mapped yet is met.
bool find_leader(int npsecn) {
  const Genstk& g = GENSTK;
  ilead = 0;
  iusefp = 0;
  elead = -1e30;
  sumnet = sumett = 0.0;
  for (int n = g.np0 + 1; n <= npsecn; ++n) {
    if (unmapped(g.kpart[n])) return false;
    if (!usable(n)) continue;
    const double e = total_energy(n);
    ++iusefp;
    sumnet += e;
    sumett += e * g.wei[n];
    if (e > elead) {
      ilead = n;
      elead = e;
    }
  }
  return true;
}

// A secondary that survives, or is brought back, with probability r.
void raise_survivor(int n, double e, double r) {
  Genstk& g = GENSTK;
  Rrcoun& rc = RRCOUN;
  rc.weisur += g.wei[n];
  rc.esur += e * g.wei[n];
  g.wei[n] /= r;
  rc.weiwei += g.wei[n];
  rc.ewei += e * g.wei[n];
  sumnew += e * g.wei[n];
}

// The roulette on every usable secondary but the leader.
void roulette(int npsecn, double r) {
  Genstk& g = GENSTK;
  Rrcoun& rc = RRCOUN;
  for (int n = g.np0 + 1; n <= npsecn; ++n) {
    if (n == ilead || !usable(n)) continue;
    const double e = total_energy(n);
    const double rratio = std::max(0.1 * r, std::min({1.0, 2.0 * r, e * r / eaver}));
    rratip[n] = rratio;
    przero *= 1.0 - rratio;
    if (zqrndm() < rratio) {
      raise_survivor(n, e, rratio);
    } else {
      ++npkill;
      rc.weikil += g.wei[n];
      rc.ekil += e * g.wei[n];
      g.wei[n] = -g.wei[n];
    }
  }
}

// When every one was killed, one of them, drawn uniformly, comes
// back. False when the scan does not find it (the list held negative
// weights on entry): the consistency line is written.
bool forced_survivor(int npsecn) {
  Genstk& g = GENSTK;
  Rrcoun& rc = RRCOUN;
  nsurv = static_cast<int>(std::lround(zqrndm() * npkill + 0.5));
  int found = 0;
  for (int n = g.np0 + 1; n <= npsecn; ++n) {
    if (n == ilead || g.wei[n] >= 0.0 || !usable(n)) continue;
    if (++found < nsurv) continue;
    const double e = total_energy(n);
    g.wei[n] = -g.wei[n];
    rc.weikil -= g.wei[n];
    rc.ekil -= e * g.wei[n];
    raise_survivor(n, e, rratip[n]);
    --npkill;
    return true;
  }
  for (int unit : {15, 11})
    write_free(unit, {" **** Rrinis:NPKILL,NSURV,NBSSEC,NNN,NP0", npkill, nsurv, nbssec, found, g.np0});
  return false;
}

// The survivors' weights normalised for the forced survival.
void normalise(int npsecn) {
  Genstk& g = GENSTK;
  Rrcoun& rc = RRCOUN;
  przero /= iusefp;
  for (int n = g.np0 + 1; n <= npsecn; ++n) {
    if (n == ilead || !usable(n) || g.wei[n] < 0.0) continue;
    g.wei[n] *= rratip[n] / (przero + rratip[n]);
    rc.weinor += g.wei[n];
    rc.enor += total_energy(n) * g.wei[n];
  }
}

}  // namespace

void rrinis(double& redctn, int npsecn) {
  Genstk& g = GENSTK;
  Rrcoun& rc = RRCOUN;
  nbssec = npsecn - g.np0;
  if (nbssec < 3) return;
  redctn = std::max(redctn, 1.0 / (nbssec - 1));
  const double r = redctn;
  if (!find_leader(npsecn) || ilead == 0) return;
  sumnet -= elead;
  sumett -= elead * g.wei[ilead];
  if (sumett <= 2e-15 * elead) return;
  rc.weiwei += g.wei[ilead];
  rc.weinor += g.wei[ilead];
  rc.ewei += elead * g.wei[ilead];
  rc.enor += elead * g.wei[ilead];
  --iusefp;
  eaver = sumnet / iusefp;
  przero = 1.0;
  sumnew = 0.0;
  npkill = 0;
  roulette(npsecn, r);
  if (sumnew < kEnergyFloor) {
    if (npkill < 1 || !forced_survivor(npsecn)) return;
  }
  normalise(npsecn);
}

void spinis(double redctn, int& npsecn) {
  Genstk& g = GENSTK;
  nbssec = npsecn - g.np0;
  // A count beyond the list fails the room test below whatever it is; the
  // factor is capped there so that the count stays an integer.
  const double factor = std::min(redctn, kSplitRoom + 1.0);
  int ispltt = static_cast<int>(factor);
  if (zqrndm() < factor - ispltt) ++ispltt;
  if (ispltt <= 1) return;
  if (g.np0 + static_cast<long long>(ispltt) * nbssec > kSplitRoom) {
    write_free(15, {"*** Spinis: splitting not performed", " for missing room in common Genstk ***"});
    return;
  }
  for (int n = g.np0 + 1; n <= npsecn; ++n) {
    g.wei[n] /= ispltt;
    for (int copy = 1; copy < ispltt; ++copy) {
      const int m = ++g.np;
      g.wei[m] = g.wei[n];
      g.tki[m] = g.tki[n];
      g.plr[m] = g.plr[n];
      g.cxr[m] = g.cxr[n];
      g.cyr[m] = g.cyr[n];
      g.czr[m] = g.czr[n];
      g.cxrpol[m] = g.cxrpol[n];
      g.cyrpol[m] = g.cyrpol[n];
      g.czrpol[m] = g.czrpol[n];
      g.agesec[m] = g.agesec[n];
      g.kpart[m] = g.kpart[n];
      g.infext[m] = g.infext[n];
    }
  }
  npsecn = g.np;
  nbssec = g.np - g.np0;
}

}  // namespace zqora
