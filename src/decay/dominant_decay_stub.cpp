// Stand-in: decay through the dominant two- or three-body channel of the
// generator decay table, by phase space, without matrix elements,
// polarisation or direction biasing.
#include "decay/dominant_decay_stub.h"

#include "decay/decay.h"
#include "records/genstk.h"
#include "records/part.h"
#include "runtime/abort.h"
#include "runtime/units.h"

namespace zqora {

namespace {

bool charged_lepton(int kp) { return kp == 3 || kp == 4 || kp == 10 || kp == 11 || kp == 131 || kp == 132; }

struct Channel {
  int n = 0;
  int codes[3] = {};
  double masses[3] = {};
};

// The channel of generator code kp with the largest weight among those with
// two or three transport products lighter together than kp.
bool dominant_channel(int kp, bool hadronic_only, Channel& best) {
  double wbest = -1.0;
  for (int k = PART.k1[kp]; k >= -6 && k <= PART.k2[kp] && k <= MXCHAN; ++k) {
    Channel c;
    bool ok = DECAYC.wt[k] > wbest;
    double sum = 0.0;
    for (int j = 1; j <= 6 && ok; ++j) {
      const int g = decay_product(k, j);
      if (g == 0) continue;
      if (c.n == 3 || g == kp || g < KPLOW || g > KPHIGH || PART.kptoip[g] == 0 ||
          (hadronic_only && charged_lepton(g))) {
        ok = false;
        break;
      }
      c.codes[c.n] = PART.kptoip[g];
      c.masses[c.n] = PART.am[g];
      sum += PART.am[g];
      ++c.n;
    }
    if (!ok || c.n < 2 || sum >= PART.am[kp]) continue;
    best = c;
    wbest = DECAYC.wt[k];
  }
  return wbest >= 0.0;
}

}  // namespace

void dominant_channel_decay(const char* routine, const char* note, bool& announced, int ij, double ekin,
                            double txx, double tyy, double tzz, double we, bool hadronic_only) {
  if (!announced) {
    announced = true;
    unit_write(11, note);
  }
  Genstk& g = GENSTK;
  const int kp = PART.iptokp[ij];
  Channel c;
  if (kp < KPLOW || kp > KPHIGH || !dominant_channel(kp, hadronic_only, c)) zqabrt(routine, "NO DECAY CHANNEL");
  const int slot = g.np0 + 1;
  g.np = g.np0 + c.n;
  for (int j = 0; j < c.n; ++j) {
    g.kpart[slot + j] = c.codes[j];
    g.cxrpol[slot + j] = -2.0;
    g.cyrpol[slot + j] = g.czrpol[slot + j] = 0.0;
    g.wei[slot + j] = we;
    g.agesec[slot + j] = 0.0;
  }
  gnbdcy(PART.am[kp], 0.0, ekin, txx, tyy, tzz, c.n, c.masses, g.tki.at(slot), g.plr.at(slot), g.cxr.at(slot),
         g.cyr.at(slot), g.czr.at(slot), false);
}

}  // namespace zqora
