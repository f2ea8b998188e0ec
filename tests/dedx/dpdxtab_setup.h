// A small problem for the stopping-power tables: water, lead and argon gas
// in three regions, the particle table at its load values, transport
// thresholds at 1 MeV and a 5 GeV/c proton beam. Shared by the tests and
// the benchmark (no test framework here).
#pragma once

#include <cmath>
#include <string>

#include "dedx/dedx.h"
#include "support/nuclear_tables.h"
#include "dedx/dedxtab.h"
#include "input/paprop.h"
#include "records/alldlt.h"
#include "records/atffac.h"
#include "records/beamcm.h"
#include "records/blnkcm.h"
#include "records/brprhv.h"
#include "records/dpdxcm.h"
#include "records/enlssf.h"
#include "records/knwncm.h"
#include "records/mttbjk.h"
#include "records/mulhd.h"
#include "records/paprop.h"
#include "records/parevt.h"
#include "records/part.h"
#include "records/rtflgs.h"
#include "records/thrscm.h"
#include "records/trackr.h"
#include "records/zqgsco.h"
#include "records/zqxcmp.h"
#include "records/zqxmat.h"
#include "runtime/workarea.h"

namespace zqora::dpdxtab_setup {

constexpr int kHyd = 3, kOxy = 8, kLead = 17, kArgon = 20, kWater = 26;

// Water from hydrogen and oxygen by atom content 2:1.
inline void water(int m) {
  const double ah = ZQXMAT.amss[kHyd], ao = ZQXMAT.amss[kOxy], rho = 1.0;
  const double mol = 2 * ah + ao;
  ZQXMAT.icomp[m] = 1;
  ZQXCMP.icompl[m] = 2;
  ZQXMAT.rho[m] = rho;
  ZQXMAT.amss[m] = mol / 3.0;
  ZQXMAT.ztar[m] = 10.0 / 3.0;
  CHZQXM.matnam[m] = "WATER";
  const int mats[2] = {kHyd, kOxy};
  const double frac[2] = {2 * ah / mol, ao / mol};
  for (int k = 0; k < 2; ++k) {
    ZQXCMP.matnum[1 + k] = mats[k];
    ZQXCMP.contnt[1 + k] = frac[k] * rho;
    ZQXCMP.aocmbc[1 + k] = ZQXCMP.contnt[1 + k] / ZQXMAT.amss[mats[k]] * 6.0221367e23 * 1e-24;
  }
}

// Back to the load values through one static copy per record: a
// temporary of each large record on the stack would overflow it in builds
// without optimisation and with the address sanitizer.
template <class Rec>
void reset_record(Rec& r) {
  static const Rec fresh{};
  r = fresh;
}

// Records as the input leaves them for this problem; the work area is
// `words` words. `prepare` may change records before the build.
inline void set_up(long words = 4000000) {
  rsiodp();
  reset_range_tables();
  reset_record(PART);
  reset_record(PAPROP);
  compute_discard_energies();
  derive_paprop();
  reset_record(ZQXMAT);
  reset_record(CHZQXM);
  reset_record(ZQXCMP);
  reset_record(DPDXCM);
  reset_record(BRPRHV);
  reset_record(ENLSSF);
  ENLSSF.ilvlfl = ENLSSF.ilvlhl = 1;
  ENLSSF.nerzqx = ENLSSF.nerhlp = 2;
  reset_record(ZQGSCO);
  reset_record(THRSCM);
  reset_record(BEAMCM);
  reset_record(IOIOCM);
  reset_record(MULHD);
  reset_record(ALLDLT);
  reset_record(RTFLGS);
  reset_record(TRACKR);
  reset_record(KNWNCM);
  reset_record(STNHCM);
  nuclear_file_tables();
  atffac_screening_startup();
  for (int m = 3; m <= ZQXMAT.nmat; ++m) {
    ZQXMAT.aocmbm[m] = ZQXMAT.rho[m] / ZQXMAT.amss[m] * 6.0221367e23 * 1e-24;
    ZQXMAT.dmgene[m] = 3.0e-8;
    DPDXCM.gaspfl[m] = ZQXMAT.rho[m] <= 0.01 ? 1.0 : 0.0;
  }
  for (int m = 1; m <= MXXMDF; ++m) BRPRHV.t0pair[m] = -1.0, BRPRHV.lhpair[m] = BRPRHV.lhbrem[m] = true;
  ZQXMAT.nmat = kWater;
  water(kWater);
  ZQXMAT.nregs = 3;
  const int media[3] = {kWater, kLead, kArgon};
  for (int r = 1; r <= 3; ++r) ZQXMAT.medzqx(r, 1) = ZQXMAT.medzqx(r, 2) = media[r - 1];
  // Thresholds at 1 MeV kinetic energy for every charged particle.
  for (int c = -6; c <= 64; ++c) {
    const double m = PAPROP.am[c];
    if (m <= 0.0 || PAPROP.ichrge[c] == 0) continue;
    THRSCM.ethrij[c] = 0.001;
    THRSCM.pthrij[c] = std::sqrt(0.001 * (0.001 + 2.0 * m));
  }
  BEAMCM.pbmmax = 5.0;
  BEAMCM.ijbeam = 1;
  blnk_reset(words);
}

}  // namespace zqora::dpdxtab_setup
