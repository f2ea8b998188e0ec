// EMFCMP, ELEINP, PHOINP, MULTS, EMFTHR, BREANG, CMPEMF: per-medium data of
// the electromagnetic shower engine: element composition and shell data,
// table pointers and grids, multiple-scattering constants, energy limits and
// user thresholds, bremsstrahlung constants, and the medium being tabulated.
#pragma once

#include "records/array.h"
#include "records/emfmat.h"
#include "records/phiytb.h"
#include "records/zqxcmp.h"

namespace zqora {

using EmMedReal = Array<double, 1, MXXMDE>;  // per electromagnetic medium
using EmMedInt = Array<int, 1, MXXMDE>;

constexpr int MXEMSL = 4000;  // element slots of all media together
constexpr int MXEMSH = 4710;  // atomic-shell slots of all media together
constexpr int MXEMEL = 90;    // elements of one medium

struct Emfcmp {
  Array<int, 0, MXXMDE> metozq{};  // material of each medium; metozq(0) = 2 (vacuum)
  EmMedReal zsqemf{};              // mean Z^2
  EmMedInt ic0emf{};               // element slots used by the media before this one
  EmMedInt iclemf{};               // number of elements of the medium
  Array<double, 1, MXEMSL> zetemf{};  // Z of the slot
  Array<double, 1, MXEMSL> atwemf{};  // A of the slot
  Array<double, 1, MXEMSL> cnea13{};  // A^(1/3) of the slot
  Array<double, 1, MXEMSL> sumzme{};  // cumulative share of the slot in sum pz Z (Z + xi)
  Array<double, 1, MXEMSL> aocmbe{};  // atom density of the element, per barn-cm
  Array<double, 1, MXEMSL> eocmbe{};  // electron density of the element, per barn-cm
  Array<double, 1, MXEMSL> rhozef{};  // partial density (g/cm3)
  Array<double, 1, MXEMSL> pzemf{};   // atom fraction
  // Atomic-shell oscillators of the e+/e- loss fluctuations.
  Array<double, 1, MXEMSH> ehoemf{}, elnhem{}, fosemf{}, zhoemf{}, ahoemf{}, eliemf{};
  EmMedReal pliemf{};                 // plasma energy of the medium
  EmMedInt jc0emf{};                  // shell slots used by the media before this one
  EmMedInt jchemf{};                  // shell slots of the medium
  Array<int, 1, MXEMSL> memfmt{};     // material of the element of each slot
};
inline Emfcmp EMFCMP;

// Grids and table pointers of the e+/e- tables (pointers are indices of the
// double-precision view of the work area; 0 or less: not reserved).
struct Eleinp {
  EmMedReal blcce{}, blccre{}, xcce{};  // Moliere constants for unit charge
  EmMedReal tfemf0{}, xr0emf{};
  EmMedReal eke0{}, eke1{};  // grid: point i = eke0 + eke1 ln T
  EmMedReal ekrat{};         // ratio of successive grid energies
  Array2<int, 1, 2, 1, MXXMDE> nldedx{};  // slow-variation counts, electrons and positrons
  EmMedInt ieddxt{}, ipddxt{};  // restricted stopping powers
  EmMedInt iednxt{}, ipdnxt{};  // unrestricted non-ionising loss
  EmMedInt iedpxt{}, ipdpxt{};  // restricted damage energy loss
  EmMedInt iedrxt{}, ipdrxt{};  // restricted non-ionising loss
  EmMedInt itxset{}, itxspt{};  // step tables
  EmMedInt iesigt{}, ipsigt{};  // total cross sections
  EmMedInt iebrst{}, ipbrst{};  // bremsstrahlung
  EmMedInt ieinst{}, ipinst{};  // Moller, Bhabha
  EmMedInt ieimpt{}, ipimpt{};  // impact ionisation
  EmMedInt ielast{}, iplast{};  // elastic
  EmMedInt ipannt{};            // positron annihilation in flight
};
inline Eleinp ELEINP;

// Grid and table pointers of the photon tables.
struct Phoinp {
  EmMedReal ge0{}, ge1{};  // grid: point i = ge0 + ge1 ln E
  EmMedInt ngr{};
  EmMedInt igsigt{}, igcmpt{}, igprnt{}, igpret{}, igphet{}, igrayt{}, igprmt{};
};
inline Phoinp PHOINP;

struct Mults {
  EmMedReal alztle{}, alzt2e{};  // alpha Z terms of the Mott correction
  EmMedReal ae1o3e{};            // A^(1/3)
  EmMedReal fudemf{};            // electron share xi
  Array<bool, 1, MXXMDE> lsrcre{}, lnscre{};  // spin-relativistic, nuclear-size corrections
  Array<bool, -1, 1> lmlrge{{true, true, true}};  // screening velocity form per charge
  EmMedReal ztldem{};            // screening constant Z-tilde
};
inline Mults MULTS;

// Energy limits of each medium (MeV; e+/e- as total energies) and the
// per-material user thresholds of each interaction.
struct Emfthr {
  EmMedReal eepmin{};  // lowest e+/e- total energy
  EmMedReal ethnsz{};  // energy above which the nuclear form factor applies
  EmMedReal ephmin{}, ephmax{}, eepmax{};
  EmMedReal thmoll{};  // Moller threshold
  EmMedReal ecutme{};  // lowest energy of the multiple scattering
  using PerMat = Array<double, 1, MXXMDF>;
  PerMat upcmpt{}, upphel{}, uppair{}, uprlgh{}, upphnc{};  // photon energy
  PerMat uebrms{}, uebhml{}, ueannh{}, uephnc{};            // e+/e- total energy
};
inline Emfthr EMFTHR;

// The angular distribution of bremsstrahlung photons: the screening
// function Phi(y) tabulated at y_i = exp(alymin + (i - 1) alyrat), its end
// forms (ln y + phic0 + phid0 y^2 below y = 0.1, phib00 / y^2 above
// yphimx), and the per-medium constants.
struct Breang {
  EmMedReal gmolie{}, accrit{};
  EmMedReal algmol{};  // ln gmolie
  Array<double, 1, 100> phiytb = phiytb_load();
  double yphimx = 81.09498369779557;
  double alymin = -2.302585092994045;
  double alyrat = 0.06765864847381486;
  double alytra = 0.07927741368551644;
  double phia00 = -0.2825;
  double phib00 = -2.21175;
  double phic0 = -0.07927741368551644;
  double phid0 = -1.192042047069767;
  static Array<double, 1, 100> phiytb_load() {
    Array<double, 1, 100> a{};
    for (int i = 1; i <= 100; ++i) a[i] = kPhiytb[i - 1];
    return a;
  }
};
inline Breang BREANG;

// The medium being tabulated and the switches of the bremsstrahlung, pair
// and LPM treatment.
struct Cmpemf {
  Array<double, 1, MXEMEL> zpemf{}, pzpemf{}, rhzpmf{}, wapemf{};
  double fdpemf = 0.0;
  bool lposit = false;  // the bremsstrahlung routine works for a positron
  bool lpored = true;   // bremsstrahlung file choice
  bool lmigd1 = true, lmigd2 = true;  // LPM suppression of bremsstrahlung
  bool lmigdp = true;   // LPM suppression of pair production
  bool lbrslf = true;   // bremsstrahlung file choice
  bool lcshel = false;
  bool lpemf = false;   // tables from an old-format medium file (never)
  bool lpmffe = false, lpmffg = false;  // old-format data requested
  int nelpmf = 0;       // elements of the medium being tabulated
  int mdpmf = 0;        // medium being tabulated
};
inline Cmpemf CMPEMF;

}  // namespace zqora
