// Stopping-power and range tables: their build at initialisation, the
// run-time look-ups, the energy loss over a step with its fluctuations and
// the primary-ionisation clusters.
#pragma once

#include <cmath>
#include <memory>

namespace zqora {

// --- Table build (dpdxtab.cpp) ----------------------------------------------
// Tabulate dp/dx of every charged particle with a table slot in every
// material that fills a region, build the range tables and print the set-up.
void dpdx();
// Load the nucleus (A, Z, isomer M, fourth code H) into the generic heavy-ion
// code -2 of PAPROP and PART, saving the old entries; rsiodp puts them back.
void stiodp(int ia, int iz, int im, int ih);
void rsiodp();

// --- Run-time look-ups (dedxrt.cpp) -------------------------------------------
// dp/dx (GeV/c per cm, negative) of particle ij at momentum p in medium
// mmat; on request the non-ionising, restricted non-ionising and damage
// rates as dE/dx (GeV/cm, never positive), 0 when not asked for.
double dedx(int ij, double p, int mmat, bool luniel, bool lrniel, bool lredpa, double& dedxnl, double& dedxnr,
            double& dedxdp);
// dedx without the non-ionising rates (none asked for), the same value.
double dedx_ionisation(int ij, double p, int mmat);
// The same for a momentum the step asks for only once: neither looked up
// among the step's earlier requests nor kept for later ones.
double dedx_ionisation_once(int ij, double p, int mmat);
// While an object of this type lives (the transport holds one over each
// charged step) a request of dedx repeated at the same momentum, particle,
// material and side tables is answered without computing it again: within
// one step nothing changes the tables or the switches of the formula.
struct DedxStepMemo {
  DedxStepMemo();
  ~DedxStepMemo();
  DedxStepMemo(const DedxStepMemo&) = delete;
  DedxStepMemo& operator=(const DedxStepMemo&) = delete;
};
// While an object of this type lives (the transport holds one over each
// history) the constants a step resolved for its particle and material
// (table position, grid, mass) serve the later steps with the same
// request: the tables are built before any transport and nothing during
// one moves or changes them. Steps outside it resolve afresh.
struct DedxTrackMemo {
  DedxTrackMemo();
  ~DedxTrackMemo();
  DedxTrackMemo(const DedxTrackMemo&) = delete;
  DedxTrackMemo& operator=(const DedxTrackMemo&) = delete;
};
// Linear energy transfer in keV/um at unit density, restricted below tdelta
// (unrestricted for tdelta 0).
double getlet(int ij, double ekin, double pla, double tdelta, int matlet);
// The ionisation and the cross-section density factors of region mreg.
void gtrhsc(int mreg, double& sfrhio, double& sfrhot);
void strhsc(int mreg, double sfrhio, double sfrhot);

// --- Range tables (rangin.cpp) ----------------------------------------------------
double rangin(int mmat);
// CSDA range (cm) in mmat of a unit-charge particle of mass ampro at momentum pla.
double rangex(int mmat, double ampro, double pla);
// Its inverse: the momentum of that particle whose CSDA range is `range` cm.
double range_momentum(int mmat, double ampro, double range);
double drangi(int kproj, int mmat, bool l0dedx);
double drange(double pla);
// Test-only: forget the range grid and the tables' positions (as at load).
void reset_range_tables();

// --- Energy loss over a step (enion.cpp) -----------------------------------------
// The transport's call at every charged step: pla in/out, step in/out
// (shortened at the momentum floor), deke the energy lost (GeV) and the
// NIEL, restricted NIEL and damage energy deposited (GeV).
void enion(int ij, double zeff, double& pla, double eke, double& step, int imat, double& deke, double& deniel,
           double& denire, double& derdpa);
double enionf(int ij, double zeff, double& pla, double eke, double step, int imat, double& deniel,
              double& denire, double& derdpa);
// std::lround of x (the number of sub-steps of a step), without the
// library call for a non-negative x below 1e9: the truncation, raised where
// the fraction (exact below 2^52) is at least a half, which is rounding half
// away from zero.
inline long round_count(double x) {
  if (!(x >= 0.0 && x < 1e9)) return std::lround(x);
  long n = static_cast<long>(x);
  if (x - static_cast<double>(n) >= 0.5) ++n;
  return n;
}
// Positions of the deposits nalld0+1.. of the current sub-step along the track.
void cmpips(int nalld0, double stepid, double steptt, double step);
void cmscio(int nalld0, int imat);

// --- Fluctuations (dedxfl.cpp) -------------------------------------------------------
void dedxfl(int ij, double zeff, double eke0, double& eloss, double tstep, int imat, int ilvl, int nermil,
            int nkedge, bool& ldextr);
void dflrin(int ilvl, double endldf, double betasq, double epsfmx, double alnepx, double epsmax, double* escumr,
            int izproj, bool lbeta2, bool lmottc, bool lmttsu);

// --- Primary ionisation (psioin.cpp) -----------------------------------------------------
void psioin(int mm);

// --- Pair production and bremsstrahlung (heapai.cpp, heabre.cpp) -------------------
// Pair production by particle ij (above 1000: code -(ij mod 1000)) in
// element mmat at partial density rho: iopt 1 the mean loss (GeV/cm) to
// pairs below the threshold kinetic energy t0, iopt 0 the macroscopic cross
// section (1/cm) above it. Returned and stored in dedxl.
double heapai(int ij, int mmat, double ekin, double& dedxl, double t0, double rho, int iopt);
// Count of the pair integrands' diagnostics shown so far: a heapai call that
// leaves it unchanged printed nothing.
int pair_diagnostics_shown();
// Bremsstrahlung: ij > 0 the loss below t0 of code ij (1000 + |code| for a
// negative code), ij <= 0 the cross section above t0 of code -ij (ij - 1000
// for a negative code). Prepares the material's constants at its first call.
double heabre(int ij, int mmat, double ekin, double& dedxl, double t0);
// --- Delta rays and photonuclear interactions (transport/deltas.cpp, delthr.cpp, phncvr.cpp) -----
// Largest delta-ray production cross section of particle ij in material
// mmat above the threshold tdelta (0: the material's, written back), the
// energy where it is reached and the energy at which production starts
// (1e30: none); heavy ions (code -2) are scanned around the first estimate.
void mxsgdl(int ij, double& tdelta, int mmat, double& eksdmx, double& sgdlmx, double& eksdth);
// Photonuclear macroscopic cross section (kode <= 0, 1/cm) or energy loss
// (kode > 0, GeV/cm) of the muon or charged hadron |kode| in element mmat.
void phncvr(int kode, int mmat, double ekin, double pla, double& sigma);
// The parts of that cross section which do not depend on the target
// nucleus, kept at every point the integrals visit while one set of tables
// is built: a later element at the same energy (and of the same kind,
// nucleus or free nucleon) reuses them. phncvr with points gives the same
// values as without.
struct PhotonuclearPoints {
  struct Tables;
  std::unique_ptr<Tables> tables;
  PhotonuclearPoints();
  ~PhotonuclearPoints();
};
void phncvr(int kode, int mmat, double ekin, double pla, double& sigma, PhotonuclearPoints* points);
// Delta-ray production by a heavy fragment of kind ij (1..30): the cross
// section above the material's threshold (1/cm; 1e-30 when none can be
// made), and one event, which changes the fragment and reports a delta
// electron that found no room on the stacks (lovflw) or a rejected event.
double delths(int ij, double eke, double pla, int imat);
void delthr(int ij, double& eke, double& pla, double xx, double yy, double zz, double& txx, double& tyy, double& tzz,
            double wee, double dunear, double ageevt, int mmat, int mreg, int mlattc, int llo, bool& lovflw,
            bool& lrejec);

}  // namespace zqora
