// Target element of a compound for a negative muon, pion, kaon or an
// antiproton at rest: the capture weights of the components in slot order,
// cumulated, by an atomic-capture law per atom; in a compound of hydrogen
// and one significant heavier element the share of hydrogen is the
// probability that the particle stays on hydrogen rather than being
// transferred to the heavier atoms.
#include <algorithm>
#include <cmath>

#include "records/zqxcmp.h"
#include "records/zqxmat.h"
#include "runtime/abort.h"
#include "transport/kaskad_services.h"

namespace zqora {

namespace {

constexpr int kMaxComponents = 90;
// A kind of atom counts against the other one above this share.
constexpr double kSignificant = 0.05;

// The components of the compound sorted into hydrogen and heavier ones.
struct Components {
  int n = 0;                                   // components
  Array<double, 1, kMaxComponents> density{};  // atom density of component j
  Array<int, 1, kMaxComponents> z{};           // nearest integer atomic number
  double anhydr = 0.0;                         // hydrogen atom density
  double amnthy = 0.0;                         // heavier atom density
  int nhydr = 0;                               // hydrogen components
  int mnthy = 0;                               // distinct heavier elements
};

// Plain capture weight of one atom of atomic number z.
double capture_weight(double z) {
  switch (ZQXCMP.iacpcm) {
    case 0:
      return z;
    case 1:
      return std::cbrt(z) * std::log(0.57 * z);
    default:
      zqabrt("STCPPR", "INVALID IACPCM");
  }
}

// The plain weights per atom times the atom densities, cumulated.
// A negative weight (hydrogen under the logarithmic law) would take
// probability away from the components after it: it counts as 0.
void plain_weights(int mmat, Components& c, double& sgitot, Array<double, 1, 90>& cumsgi) {
  const int c0 = ZQXMAT.icomp[mmat];
  sgitot = 0.0;
  for (int j = 1; j <= c.n; ++j) {
    const int mat = ZQXCMP.matnum[c0 + j - 1];
    const double ztar = ZQXMAT.ztar[mat];
    const double n = ZQXCMP.contnt[c0 + j - 1] / ZQXMAT.amss[mat];
    sgitot += n * std::max(0.0, capture_weight(ztar));
    cumsgi[j] = sgitot;
    c.density[j] = n;
    c.z[j] = static_cast<int>(std::lround(ztar));
    if (c.z[j] == 1) {
      ++c.nhydr;
      c.anhydr += n;
      continue;
    }
    c.amnthy += n;
    bool seen = false;
    for (int k = 1; k < j && !seen; ++k) seen = c.z[k] == c.z[j];
    if (!seen) ++c.mnthy;
  }
}

// The heavier elements grouped by atomic number; a group below 5 %
// of the heavier atoms is not significant. Gives Zmean and W over the
// significant ones and leaves mnthy at their number; false when none is
// significant (more than twenty elements of nearly equal shares), which
// leaves no element to transfer to.
bool significant_heavier(Components& c, double& zmean, double& wz) {
  Array<bool, 1, kMaxComponents> grouped{};
  double sum_za = 0.0, sum_az2 = 0.0, sum_a = 0.0;
  for (int j = 1; j <= c.n; ++j) {
    if (c.z[j] == 1 || grouped[j]) continue;
    double a = 0.0;
    for (int k = j; k <= c.n; ++k) {
      if (c.z[k] != c.z[j]) continue;
      grouped[k] = true;
      a += c.density[k];
    }
    if (a < kSignificant * c.amnthy) {
      --c.mnthy;
      continue;
    }
    const double z = c.z[j];
    sum_za += z * a;
    sum_az2 += a / (z * z);
    sum_a += a;
  }
  if (sum_a <= 0.0) return false;
  zmean = sum_za / sum_a;
  wz = sum_az2 / sum_a;
  return true;
}

// The share of the particles transferred from hydrogen.
double transfer_coefficient(int ij) {
  switch (ij) {
    case 11:
    case 14:
      return 0.9;
    case 16:
      return 0.7;
    case 2:
      return 0.0;
    default:
      zqabrt("STCPPR", "IJ?????");
  }
}

}  // namespace

void stcppr(int ij, int mmat, double& sgitot, Array<double, 1, 90>& cumsgi) {
  if (ZQXMAT.icomp[mmat] < 1) zqabrt("STCPPR", "NOT A COMPOUND");
  Components c;
  c.n = ZQXCMP.icompl[mmat];
  // The work lists hold one compound's components.
  if (c.n > kMaxComponents) zqabrt("STCPPR", "MORE THAN 90 COMPONENTS");
  plain_weights(mmat, c, sgitot, cumsgi);
  if (c.nhydr < 1 || c.anhydr <= kSignificant * c.amnthy || c.amnthy <= kSignificant * c.anhydr) return;
  double zmean = 0.0, wz = 0.0;
  if (!significant_heavier(c, zmean, wz) || c.mnthy > ZQXCMP.mnthcp) return;
  const double whydr = (1.0 - transfer_coefficient(ij)) * 13.0 * c.anhydr * wz / (c.amnthy * zmean + c.anhydr);
  if (whydr < 0.0 || whydr > 1.0) zqabrt("STCPPR", "INVALID WHYDR");
  sgitot = 0.0;
  for (int j = 1; j <= c.n; ++j) {
    sgitot += c.z[j] == 1 ? whydr * c.density[j] / c.anhydr : (1.0 - whydr) * c.density[j] / c.amnthy;
    cumsgi[j] = sgitot;
  }
}

}  // namespace zqora
