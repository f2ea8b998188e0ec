// Whether any particle of the run can reach the intranuclear cascade.
//
// The cascade is entered only through an inelastic interaction (or an
// absorption at rest) of a hadron, an ion, a photon or a lepton. Neutrons
// below the threshold of the neutron transport never get one: the
// low-energy neutron transport takes them. A run of such neutrons meets the
// cascade only through what their collisions and decays make, so it is
// proved out of reach when, besides the primaries, nothing can bring a
// particle there:
//   - no source routine, no radioactive decays, no photonuclear or
//     electronuclear interactions (capture gammas reach ~10 MeV);
//   - no material with lithium or boron (the tritons and alphas of their
//     explicit low-energy reactions) or with fissionable nuclei;
//   - no proton of at most the beam energy plus 1 MeV (the recoil protons
//     of hydrogen, the (n,p) protons of nitrogen-14, the neutron decay)
//     interacts inelastically in any material in use: its cross section is
//     zero on every node of the cross-section grid up to the first node
//     above that energy (between nodes the tables interpolate linearly),
//     or the inelastic threshold of the run lies above it.
// Heavier recoils stay below the lowest node of the grid per nucleon,
// where no ion interacts.
//
// The same proof holds for the nuclei of one element when the rest of the
// run's protons do interact: a proton meets a nucleus of atomic number z
// only in a material of that element (alone or in a compound), so the
// cascade cannot meet it when no such material in use gives those protons
// an inelastic interaction, or when no material in use is of that element
// (a nucleus listed for the transported light ions alone).
#include <cmath>

#include "cascade/setup.h"
#include "records/beamcm.h"
#include "records/emfswt.h"
#include "records/paprop.h"
#include "records/phnccm.h"
#include "records/rdcycm.h"
#include "records/thrscm.h"
#include "records/zqxmat.h"
#include "transport/kaskad_services.h"

namespace zqora {

namespace {

constexpr int kNeutron = 8, kProton = 1;
constexpr double kFwhm = 2.3548200450309493;  // FWHM of the unit Gaussian
constexpr double kGaussCut = 12.0;            // Gaussian momenta are drawn within 12 sigma
constexpr double kProtonMargin = 0.001;       // GeV above the beam energy

// The highest kinetic energy of a beam particle (GeV).
double beam_maximum() {
  const Beamcm& b = BEAMCM;
  const double spread = b.ldpgss ? kGaussCut * b.dpbeam / kFwhm : 0.5 * b.dpbeam;
  const double p = b.pbeam + spread, m = PAPROP.am[b.ijbeam];
  return std::hypot(p, m) - m;
}

// Only neutrons of the beam, all below the neutron transport threshold
// (the larger of the neutron cut and the top of the low-energy groups).
bool slow_neutron_beam(double& e) {
  const Beamcm& b = BEAMCM;
  const Thrscm& t = THRSCM;
  if (b.lsourc || b.lrdbea || b.ijbeam != kNeutron || !t.llownt) return false;
  e = beam_maximum();
  return e < std::fmax(t.ethrij[kNeutron], t.ennmax);
}

bool other_entries_closed() {
  if (RDCYCM.ldordc || RDCYCM.lardcy || EMFSWT.lemfph || EMFSWT.lemfeh) return false;
  const Zqxmat& m = ZQXMAT;
  for (int imat = 3; imat <= m.nmat; ++imat) {
    if (PHNCCM.ifphnc[imat] >= 1) return false;
    if (m.icomp[imat] > 0 || !material_in_use(imat)) continue;
    const long z = std::lround(m.ztar[imat]);
    if (z == 3 || z == 5 || z >= 90) return false;
  }
  return true;
}

// A proton of kinetic energy up to e has no inelastic interaction in the
// element (or single isotope) imat.
bool inert_in(int imat, double e) {
  const double mp = PAPROP.am[kProton];
  double node = 0.0;
  for (int ie = 1; node <= e; ++ie) {
    node = sigtab_node_energy(ie);
    double sigma = 0.0, length = 0.0;
    siginm(kProton, imat, node, std::sqrt(node * (node + 2.0 * mp)), sigma, length);
    if (length < 1e30) return false;
  }
  return true;
}

// The same in every element in use of atomic number z, or of any atomic
// number when z is 0.
bool protons_inert(double e, int z) {
  if (e < THRSCM.ethrin) return true;
  const Zqxmat& m = ZQXMAT;
  for (int imat = 3; imat <= m.nmat; ++imat) {
    if (m.icomp[imat] > 0 || !material_in_use(imat)) continue;
    if (z != 0 && std::lround(m.ztar[imat]) != z) continue;
    if (!inert_in(imat, e)) return false;
  }
  return true;
}

// Only slow neutrons and their recoil protons, of e at most (GeV).
bool slow_protons_only(double& e) {
  if (!slow_neutron_beam(e) || !other_entries_closed()) return false;
  e += kProtonMargin;
  return true;
}

}  // namespace

bool cascade_out_of_reach() {
  double e = 0.0;
  return slow_protons_only(e) && protons_inert(e, 0);
}

bool element_out_of_reach(int z) {
  double e = 0.0;
  return z >= 1 && slow_protons_only(e) && protons_inert(e, z);
}

}  // namespace zqora
