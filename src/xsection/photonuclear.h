// Photonuclear and muon-pair photoproduction cross sections.
//
// Photoabsorption of a real photon by a nucleus as the sum of the giant
// dipole resonance, the quasi-deuteron absorption, the Delta region and the
// high-energy part with shadowing; the free-nucleon cross sections, the
// threshold factor, the shadowing factor and the nucleus cross section for
// a virtual photon. Energies in MeV inside the component routines, in GeV
// at xtgnuc, xtgthr, sggmpn and sganuc; cross sections in mb, but ub from
// sggmpn and sganuc. A mass number of 0 stands for the natural element.
//
// Muon pairs made by a photon on a nucleus: the double-differential cross
// section, its integral over a fixed grid of muon energy and angle (kept in
// PHMPCM for the event), the kinematic limits and the macroscopic cross
// section of a material.
#pragma once

namespace zqora {

// --- Photoabsorption -------------------------------------------------------
// sigma_gamma-A (mb) at e GeV; leaves the weighted components in PHNCCM and
// the giant-resonance outputs in GDRDCM. Z = 0 needs A = 1.
double xtgnuc(double e, int ia, int iz);
// Factor (0..1) rising from 0 at the threshold ethr to 1 just above it.
double xtgthr(double e, double ethr, double eth0, int ia);
double gdrtot(double e, int ia, int iz);  // giant resonance, default routine
double gdrtld(double e, int ia, int iz);  // giant resonance, older routine
double quadeu(double e, int ia, int iz);  // quasi-deuteron
double gdelta(double e, int ia, int iz);  // Delta region
double gamhig(double e, int ia, int iz);  // high energy, shadowed
double shadow(double a, double e);        // shadowing factor at e MeV
// Free proton (kind 1) or neutron (kind 2) at e GeV (ub).
double sggmpn(double e, int kind);
// Nucleus (A, Z) for a virtual photon of e GeV (ub); with flag != 0 the
// shadowed form, the unshadowed value kept in CMPHNU.
double sganuc(double e, double a, double z, int flag);

// --- Muon-pair photoproduction ------------------------------------------------
// Macroscopic cross section (1/cm) of material mmat for a photon of ekin GeV.
void sgmupr(double ekin, int mmat, double& phmpsg);
// Cross section (mb) on nucleus (numa, numz).
double xgphmu(double egamma, int numa, int numz);
// The same, building the muon grid of PHMPCM and the target of RESNUC.
void sigpmu(double engamm, int iznum, int ianum, double& xsgmu);
// d2sigma/(dp dOmega) of the muon (mb per GeV/c per sr).
double s2phmu(double egam, double xmu, double theta, double aam, int ia, int iz, int jproc);
// Kinematic limits of gamma + am -> mu + (mu + amf): the digits of |jmode|
// (thousands to units) ask for the threshold, the lowest photon energy of
// this muon, the angle limit and the momentum limits; warnings on unit 15
// only for jmode > 0.
void klphmu(double& egamin, double& cthmax, double& pmin, double& pmax, double egam, double xmu, double cth,
            double am, double amf, int jmode, int& irej);
// Momentum-transfer limits (GeV^2) at a fixed muon angle.
void tbphmu(double& tmin, double& tmax, double& uu, double egam, double xmu, double ctheta, double am,
            double amf, int& irej);

}  // namespace zqora
