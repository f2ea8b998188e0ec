// Channel routines the transport driver's event branches and particle ends
// call (elastic scattering, delta rays, pair production and bremsstrahlung,
// electromagnetic dissociation, photonuclear and neutrino interactions, the
// residual nucleus and fragments, residual-nuclei scoring, low-energy
// neutrons), and small helpers shared by the two files of those branches.
#pragma once

#include "records/ltclcm.h"
#include "records/paprop.h"
#include "records/sumcou.h"
#include "records/trackr.h"
#include "transport/kaskad_state.h"

#include <algorithm>

namespace zqora {

// Explicit delta ray above the material's threshold (the projectile after
// it in the arguments and in slot 1 of GENSTK); lrejec true: none.
void deltar(int ij, double& ekin, double& pla, double& txx, double& tyy, double& tzz, double& txxpol,
            double& tyypol, double& tzzpol, double wee, int mmat, bool& lrejec);
// Explicit pair production on element `mat` with its macroscopic part sigpai.
void hvpair(int ij, double ekin, double pla, double txx, double tyy, double tzz, double txxpol, double tyypol,
            double tzzpol, double wee, int mat, double sigpai);
// Explicit bremsstrahlung on element `mat` of material `mmat`.
void hvbrem(int ij, double ekin, double pla, double txx, double tyy, double tzz, double txxpol, double tyypol,
            double tzzpol, double wee, int mat, int mmat);
// Photonuclear interaction of a muon or charged hadron on element `mat`
// with the tabulated macroscopic cross section sigphn and the biasing
// factor biaine (a negative one is made positive).
void phnvev(int ij, double pla, double ekin, double txx, double tyy, double tzz, double txxpol, double tyypol,
            double tzzpol, double wee, int mat, double sigphn, double& biaine);
// Photonuclear interaction of a photon forced by the shower engine.
void phncev(int ij, double pla, double ekin, double txx, double tyy, double tzz, double txxpol, double tyypol,
            double tzzpol, double wee, int mat);
// Neutrino interaction on a nucleus of material imat (the sign is dropped).
void nutrev(int ij, double pla, double ekin, double txx, double tyy, double tzz, double txxpol, double tyypol,
            double tzzpol, double wee, int imat);
// Residual nucleus of the last event to FHEAVY (mode 1 elastic, 2 inelastic).
void stckrs(int mode, double wee);
// Residual nucleus of the last event to the residual-nuclei estimators.
void stprnc(double xx, double yy, double zz, int mreg, double wee, int icall);

// Particle code as an index of the per-code counters (ions share -6).
inline int kaskad_code_slot(int ij) { return std::clamp(ij, -6, 64); }
// Discard energy of a code (the rest energy an annihilating antiparticle adds).
inline double kaskad_amdisc(int ij) { return PAPROP.amdisc[kaskad_code_slot(ij)]; }
// The particle's state at the point of an event, as the scoring routines and
// the user dump read it.
inline void kaskad_fill_trackr(const KaskadState& s, double weight) {
  Trackr& t = TRACKR;
  t.etrack = s.ekin + s.mass;
  t.ptrack = s.pla;
  t.cxtrck = s.txx;
  t.cytrck = s.tyy;
  t.cztrck = s.tzz;
  t.ntrack = 0;
  t.mtrack = 0;
  t.xtrack[0] = s.xx;
  t.ytrack[0] = s.yy;
  t.ztrack[0] = s.zz;
  t.ltrack = s.llo;
  t.lt1trk = LTCLCM.mlattc;
  t.lt2trk = LTCLCM.mlattc;
  t.wtrack = s.wee;
  t.wscrng = weight;
  t.jtrack = s.ij;
}

}  // namespace zqora
