// Track-length and collision fluence scoring into the USRTRACK/USRCOLL
// accumulators: energy bin i of estimator n at gmstor(kbustc(n) + i),
// neutron group g after the energy bins. Normalisation (volume, bin width,
// primary weight) is the end-of-run writer's job.
#include "scoring/usrsct.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "records/blnkcm.h"
#include "records/fheavy.h"
#include "records/paprop.h"
#include "records/scohlp.h"
#include "records/trackr.h"
#include "records/usrtc.h"
#include "records/zqgsco.h"
#include "scoring/deq99c.h"
#include "scoring/filters.h"
#include "scoring/fluence_select.h"

namespace zqora {
namespace {

// Both entry points share this loop. The collision flag picks only the estimator list, the
// per-nucleon switch and the code put in iscrng; selection, weighting and binning are the same.
void score(bool collision, int ij, double xb, double yb, double zb, int kreg, double rul0, int icall, int llo,
           double ekcont) {
  const int nest = collision ? USRTC.nuscll : USRTC.nustrk;
  const bool per_nucleon = collision ? USRTC.lcllen : USRTC.ltrken;
  // Declared outside the loop so that the estimators of one call share them.
  DoseCache dose;
  ResponseCache responses;
  for (int m = 1; m <= nest; ++m) {
    const int n = collision ? USRTC.iuscll[m] : USRTC.iustrk[m];
    SCOHLP.iscrng = collision ? 4 : 3;
    SCOHLP.jscrng = n;
    const double xa = xb, ya = yb, za = zb;
    const int mreg = kreg;
    const double rull = rul0;
    const double econtr = ekcont;
    const int ktruck = TRACKR.ktrack;
    double rulll = rull;
    // This weighting runs before any selection, so it is evaluated even for estimators that then
    // reject the particle. The one under lufflo runs only for those accepted, and with both flags
    // on the two factors multiply.
    if (ZQGSCO.lufzqo) {
      rulll = rull * fluence_user_weight(ij, econtr, rull, xa, ya, za, mreg, llo, icall);
      if (SCOHLP.lsczer) continue;
    }
    // A negative region number accepts every region.
    if (!(USRTC.nrustc[n] == mreg || USRTC.nrustc[n] < 0)) continue;
    const int id = USRTC.idustc[n];
    const bool lscore = fluence_particle(ij, id, llo, econtr, ktruck, responses, rulll);
    if (!lscore) continue;
    if (!ldcyok(USRTC.kdcyut[n], rulll)) continue;
    if (USRTC.jdustc[n] != 0 && !lauxid(ij, llo, USRTC.jdustc[n])) continue;
    if (ZQGSCO.lufflo) {
      rulll *= fluence_user_weight(ij, econtr, rull, xa, ya, za, mreg, llo, icall);
      if (SCOHLP.lsczer) continue;
    }
    if (id == 240) {
      rulll *= dose.get(ij, -econtr, llo, USTCH.dequtc[n]);
      if (SCOHLP.lsczer || rulll < 1e-60) continue;
    }
    // Uses the full kinetic energy, since the per-nucleon division below affects only the choice
    // of bin.
    if (id == 208 || id == 211) rulll *= econtr;
    long index;
    if (ktruck > 0) {
      if (!(USRTC.llnutc[n] && USRTC.igmutc[n] >= ktruck)) continue;
      // Group 1 follows the last energy bin: with kbustc 100 and netcbn 10 it lands at 110. Groups
      // skip the energy range test.
      index = static_cast<long>(USRTC.kbustc[n]) + USRTC.netcbn[n] + ktruck - 1;
    } else {
      double e = econtr;
      if (per_nucleon && ij <= 64) {
        int a = 0;
        if (ij < -6) {
          if (ij >= -30) a = FHEAVY.ibheav[-ij];
        } else {
          a = PAPROP.ibarch[ij];
        }
        // The floor of 1 leaves the energy unchanged for baryon number 0; abs covers antibaryons.
        e /= std::max(1, std::abs(a));
      }
      // In logarithmic binning etclow, etchgh and detcbn are in log10 units too.
      const double value = USRTC.itustc[n] > 0 ? e : std::log10(std::max(e, 1e-30));
      if (value < USRTC.etclow[n] || value > USRTC.etchgh[n]) continue;
      if (!(USRTC.detcbn[n] > 0.0) || USRTC.netcbn[n] < 1) continue;
      const double q = (value - USRTC.etclow[n]) / USRTC.detcbn[n];
      // A value on the upper edge goes into the last bin: low 0, width 0.5, 4 bins and value 2
      // give q = 4, cut to 3. The 1e9 cap keeps the conversion to int in range.
      const int bin = std::min(static_cast<int>(std::min(q, 1e9)), USRTC.netcbn[n] - 1);
      index = static_cast<long>(USRTC.kbustc[n]) + bin;
    }
    BLNKCM.gmstor(index) += rulll;
  }
  // Rejections use continue, never return, so this reset is reached after any outcome.
  SCOHLP.iscrng = 0;
  SCOHLP.jscrng = 0;
}

}  // namespace

void usrsct(int ij, double xb, double yb, double zb, int kreg, double rul0, int icall, int llo, double ekcont) {
  score(false, ij, xb, yb, zb, kreg, rul0, icall, llo, ekcont);
}

void usrscc(int ij, double xb, double yb, double zb, int kreg, double rul0, int icall, int llo, double ekcont) {
  score(true, ij, xb, yb, zb, kreg, rul0, icall, llo, ekcont);
}

}  // namespace zqora
