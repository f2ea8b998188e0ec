// Rates of a negative muon stopped in a material: the capturing isotope,
// the bound decay rate (Huff factor) and the nuclear capture rate, measured
// for a few light nuclei and from the Goulard-Primakoff formula otherwise.
#include <cmath>

#include "events/events.h"
#include "records/cmabrs.h"
#include "records/isotop.h"
#include "records/ncsfta.h"
#include "records/nucflg.h"
#include "records/paprop.h"
#include "records/zqxmat.h"
#include "runtime/fortfmt.h"
#include "runtime/random.h"
#include "transport/kaskad_services.h"

namespace zqora {

namespace {

bool warned_z = false;

// Row of the tables for element z: above 100 the last row, said once.
int table_row(int z) {
  if (z <= 100) return std::max(z, 1);
  if (!warned_z) {
    warned_z = true;
    write_free(15, {" *** MUMRAT: Z above 100, the Z = 100 values are used:", z});
  }
  return 100;
}

// Mass number of the nucleus of element z of material mmat that holds the
// muon: the material's own isotope, or one of the stable isotopes drawn by
// abundance (an element without any takes its mean mass number).
int capturing_isotope(int mmat, int z) {
  const Zqxmat& m = ZQXMAT;
  if (m.mssnum[mmat] > 0) {
    NCSFTA.icriso[2] = m.msindx[mmat];
    return m.mssnum[mmat];
  }
  const Isotop& t = ISOTOP;
  const int zz = std::min(std::max(z, 1), 100);
  if (t.isondx(1, zz) < 1) {
    NCSFTA.icriso[2] = -1;
    return std::max(1, static_cast<int>(std::lround(m.amss[mmat])));
  }
  double r = zqrndm();
  int is = t.isondx(2, zz);
  for (int k = t.isondx(1, zz); k <= t.isondx(2, zz) - 1; ++k) {
    r -= t.abuiso[k];
    if (r < 0.0) {
      is = k;
      break;
    }
  }
  NCSFTA.icriso[2] = is;
  return t.isomnm[is];
}

}  // namespace

double gprmkf(int iz, int ia) {
  if (iz < 1 || ia < iz) return 0.0;  // no nucleus to capture the muon
  if (iz == 1) return 420.0;
  if (iz == 3 && ia == 6) return 4680.0;
  if (iz == 3 && ia == 7) return 2260.0;
  if (iz == 5 && ia == 10) return 2.78e4;
  if (iz == 5 && ia == 11) return 2.19e4;
  if (iz == 18 && ia == 40) return 1.41e6;
  const double z = iz, a = ia;
  const double zeff = CMABRS.zeffmu[table_row(iz)];
  return 261.0 * std::pow(zeff, 4) *
         (1.0 - 0.04 * a / (2.0 * z) + 0.26 * (a - 2.0 * z) / (2.0 * z) -
          3.24 * ((a - z) / (2.0 * a) + (a - 2.0 * z) / (8.0 * a * z)));
}

void mumrat(int mmat, int& iacap, int& izcap, double& ratdec, double& ratcap) {
  const double tau = PAPROP.tmnlf[11];
  if (!NUCFLG.lpreeq) {
    ratcap = 0.0;
    ratdec = 1.0 / tau;
    return;
  }
  izcap = static_cast<int>(std::lround(ZQXMAT.ztar[mmat]));
  iacap = capturing_isotope(mmat, izcap);
  ratdec = CMABRS.hufffc[table_row(izcap)] / tau;
  ratcap = gprmkf(izcap, iacap);
}

}  // namespace zqora
