// Reaction thresholds of the nuclides: for every nuclide of the tables, the
// lowest laboratory kinetic energy at which a photon, a neutron or a proton
// starts a non-elastic reaction on it, and the channel that opens first
// (0 level excitation, 1 n, 2 p, 3 d, 4 t, 5 3He, 6 alpha emission).
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "nuclear/nuclear.h"
#include "nuclear/structure.h"
#include "records/blnkcm.h"
#include "records/isotop.h"

namespace zqora {

namespace {

constexpr double kU = 0.9312389069362119;  // nuclear mass unit (GeV)
constexpr double kMn = 0.93956563, kMp = 0.93827231;

double nuclear_mass(int a, int z) {
  int izz0 = 0;
  return a * kU + exmsaz(a, z, true, izz0) * 0.001;
}

// The nuclear masses of the nuclides and residuals, each taken once: the
// channels of neighbouring nuclides share their residuals. Charges out of
// the kept range are taken every time.
class Masses {
 public:
  double operator()(int a, int z) {
    if (a < 0 || a > MXNUCA || z < kLowestZ || z > kHighestZ) return nuclear_mass(a, z);
    const std::size_t i = static_cast<std::size_t>(a) * kCharges + static_cast<std::size_t>(z - kLowestZ);
    if (!known_[i]) {
      mass_[i] = nuclear_mass(a, z);
      known_[i] = true;
    }
    return mass_[i];
  }

 private:
  static constexpr int kLowestZ = -2, kHighestZ = 110, kCharges = kHighestZ - kLowestZ + 1;
  static constexpr std::size_t kSize = static_cast<std::size_t>(MXNUCA + 1) * kCharges;
  std::vector<double> mass_ = std::vector<double>(kSize, 0.0);
  std::vector<char> known_ = std::vector<char>(kSize, 0);
};

// The emitted particles: charge, mass number, mass.
struct Ejectile {
  int z, a;
  double m;
};

// One emission channel of the table: incoming kind, residual change, code
// and the lowering of the Coulomb barrier.
enum class Lowering { None, Photon, Photon2, Fixed };
struct Channel {
  int k, da, dz, code, eject;  // eject: index into the ejectiles
  Lowering low;
  double cut;                 // cap (photon) or fixed lowering (GeV)
  int amin, izmin;            // least A and charge slot for the channel
  bool below_z100;            // the residual's charge must stay at most 100
};

constexpr double kCap2 = 0.001909859317102744, kCap3 = 0.0015915494309189536, kCap4 = 0.0012732395447351628;

// Indices of the ejectiles: 0 n, 1 p, 2 d, 3 t, 4 3He, 5 alpha.
constexpr Channel kChannels[] = {
    {0, 1, 1, 2, 1, Lowering::Photon, kCap2, 0, 0, false},    // (g,p)
    {1, 0, 1, 2, 1, Lowering::Fixed, 0.002, 0, 0, false},     // (n,p)
    {0, 1, 0, 1, 0, Lowering::None, 0, 0, 0, false},          // (g,n)
    {2, 0, -1, 1, 0, Lowering::None, 0, 0, 0, true},          // (p,n)
    {0, 2, 1, 3, 2, Lowering::Photon2, kCap2, 4, 0, false},   // (g,d)
    {1, 1, 1, 3, 2, Lowering::Fixed, 0.002, 4, 0, false},     // (n,d)
    {2, 1, 0, 3, 2, Lowering::Fixed, 0.002, 4, 0, false},     // (p,d)
    {0, 3, 1, 4, 3, Lowering::Photon, kCap3, 6, 0, false},    // (g,t)
    {1, 2, 1, 4, 3, Lowering::Fixed, 0.0015, 6, 0, false},    // (n,t)
    {2, 2, 0, 4, 3, Lowering::Fixed, 0.0015, 6, 0, false},    // (p,t)
    {0, 3, 2, 5, 4, Lowering::Photon, kCap3, 6, 2, false},    // (g,3He)
    {1, 2, 2, 5, 4, Lowering::Fixed, 0.0015, 6, 2, false},    // (n,3He)
    {2, 2, 1, 5, 4, Lowering::Fixed, 0.0015, 6, 0, false},    // (p,3He)
    {0, 4, 2, 6, 5, Lowering::Photon, kCap4, 8, 3, false},    // (g,a)
    {1, 3, 2, 6, 5, Lowering::Fixed, 0.001, 8, 3, false},     // (n,a)
    {2, 3, 1, 6, 5, Lowering::Fixed, 0.001, 8, 0, false},     // (p,a)
};

double lowered(const Channel& c, double b) {
  switch (c.low) {
    case Lowering::None: return 0.0;
    case Lowering::Fixed: return b - c.cut;
    case Lowering::Photon: return b - std::min(b / 2.0, c.cut);
    case Lowering::Photon2: {
      const double b1 = b - 0.002;
      return b1 - std::min(b1 / 2.0, c.cut);
    }
  }
  return 0.0;
}

// The first excited level (GeV) of the nuclide at (a, slot s).
double first_excited(int a, int z, int s) {
  const Isotop& t = ISOTOP;
  if (t.nexlev(a, s) >= 2) return BLNKCM.siggtt(t.kdxnuc(a, s) + t.nsum1n[1] + 1);
  if (a <= 4) return 0.1;
  double e1 = 0.0, e2 = 0.0, con = 0.0;
  eexlvl(a, z, e1, e2, con);
  return e1;
}

void untreated(int a, int s) {
  for (int k = 0; k <= 2; ++k) {
    ISOTOP.thrnci(k, a, s) = -1e30;
    ISOTOP.ithnci(k, a, s) = -1;
  }
}

void nuclide(int a, int s, const Ejectile (&ej)[6], Masses& mass) {
  Isotop& t = ISOTOP;
  const int z = t.inwaps[a] + s - 1;
  if ((std::fabs(t.waps(a, s)) < 5e-16 && !(a == 12 && z == 6)) || a < 2 || z > 100) {
    untreated(a, s);
    return;
  }
  const double mt = mass(a, z);
  const double min[3] = {mt, mt + kMn, mt + kMp};
  auto threshold = [&](int k, double mout) { return (min[k] + mout) * ((mout - min[k]) * 0.5 / mt); };
  const double e1 = first_excited(a, z, s);
  t.thrnci(0, a, s) = 1e30;
  t.ithnci(0, a, s) = -1;
  for (int k = 1; k <= 2; ++k) {
    t.thrnci(k, a, s) = threshold(k, min[k] + e1);
    t.ithnci(k, a, s) = 0;
  }
  for (const Channel& c : kChannels) {
    if (a < c.amin || s < c.izmin || (c.below_z100 && z > 99)) continue;
    const int ar = a - c.da, zr = z - c.dz;
    const Ejectile& e = ej[c.eject];
    double thr = threshold(c.k, mass(ar, zr) + e.m);
    if (e.z > 0) thr = std::max(thr, lowered(c, cbrdst(e.z, e.a, zr, ar, true)));
    if (thr < t.thrnci(c.k, a, s)) {
      t.thrnci(c.k, a, s) = thr;
      t.ithnci(c.k, a, s) = c.code;
    }
  }
}

}  // namespace

void cmpnth() {
  const Ejectile ej[6] = {{0, 1, kMn},
                          {1, 1, kMp},
                          {1, 2, nuclear_mass(2, 1)},
                          {1, 3, nuclear_mass(3, 1)},
                          {2, 3, nuclear_mass(3, 2)},
                          {2, 4, nuclear_mass(4, 2)}};
  Masses mass;
  for (int a = 1; a <= MXNUCA; ++a)
    for (int s = 1; s <= MXNUCZ; ++s) nuclide(a, s, ej, mass);
}

}  // namespace zqora
