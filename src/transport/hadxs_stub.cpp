// Stand-ins of the per-material hadronic cross-section tables until they
// are built: transport sees no inelastic or elastic interactions, and there
// is no electromagnetic dissociation. The tabulation at START says so and
// lays out all-zero stepping tables, so that the total stepping cross
// section holds just the decays (which the zero tables do not contain) and
// the explicit processes computed at run time.
#include <algorithm>
#include <cmath>

#include "records/beamcm.h"
#include "records/blnkcm.h"
#include "records/paprop.h"
#include "records/sgtbcm.h"
#include "runtime/units.h"
#include "runtime/workarea.h"
#include "transport/kaskad_services.h"
#include "transport/nuclear_note.h"

namespace zqora {

namespace {
std::int32_t kzrbgn = 0, kzrlst = 0;  // the zero table in the work area
}  // namespace

void xeldis(int, double, int, double& sgmdis) { sgmdis = 0.0; }

void sigtab() {
  unit_write(11, " *** Per-material hadronic cross-section tables are not available yet: transport sees inelastic and"
                 " elastic cross sections of 0 ***");
  mark_nuclear_noted();  // said once: the transport stand-ins stay quiet
  Sgtbcm& s = SGTBCM;
  s = Sgtbcm{};
  // The top section reaches beyond the beam energy (at least 10 TeV).
  const double ebeam = std::max(std::fabs(BEAMCM.pbeam), 1.0e4);
  s.npsig3 = 1;
  while (11.67717041015625 * std::pow(1.4, s.npsig3) < ebeam && s.npsig3 < 200) ++s.npsig3;
  const int nodes = 67 + s.npsig3 + 1;
  const std::int32_t first = blnk_next_start();
  blnk_claim({"SIGTAB", "cross section"}, first, static_cast<std::int64_t>(first) + nodes - 1, ADDRCM.mblnmx,
             kzrbgn, kzrlst, true);
  const int k = kzrbgn - 1;
  for (int j = 1; j <= nodes; ++j) BLNKCM.siggtt(k + j) = 0.0f;
  // Every hadron (but the charmed ones and the generic heavy ion) and the
  // muons get the zero tables.
  for (int ij = -6; ij <= 64; ++ij) {
    const bool muon = ij == 10 || ij == 11;
    if (ij == -2 || !(muon || (PAPROP.lhadro[ij] && ij <= 44))) continue;
    s.ijsigt[ij] = s.ijsigi[ij] = s.ijsige[ij] = 1;
  }
  for (int m = 1; m <= 710; ++m) s.ktsigt(1, m) = s.kisigt(1, m) = s.kesigt(1, m) = k;
  s.lexdcy = true;
}

}  // namespace zqora
