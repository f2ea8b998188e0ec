// Stopping power of charged hadrons, muons and ions: the formula and its
// corrections, the known compounds and low-energy stopping, the effective
// charge of ions, nuclear stopping and non-ionising energy loss, material
// constants, shell oscillators and the radiation length.
#pragma once

#include <string_view>

namespace zqora {

// Stopping-power formula (dpdxio.cpp). Results are mass stopping powers,
// GeV per g/cm2, negative.
double dpdxio(int ij, double epo, int jmat, bool ldedx);
double dpdxre(int ij, double epo, double tdmax, int jmat, bool ldedx);
// dpdxre and, in `unrestricted`, dpdxio at the same point from one
// evaluation of the formula (the table build asks for both); `shell`, when
// given, receives the effective shell term of the point (with the shift of
// the blended excitation energies) as the table printout shows it.
double dpdxre_and_io(int ij, double epo, double tdmax, int jmat, bool ldedx, double& unrestricted,
                     double* shell = nullptr);
double blchl2(double betsqr, double zproj);
double brksl1(int ij, double ekin, int mmat, bool lincmp);
// The Barkas term of brksl1 for one element of charge z at velocity beta
// (in_compound: the element is part of a compound).
double barkas_at_velocity(double beta, double z, bool in_compound);
// While an object of this type lives (the table build holds one) a Barkas
// term asked again for the same mass, energy, material and compound flag is
// answered without computing it again.
struct BarkasBuildMemo {
  BarkasBuildMemo();
  ~BarkasBuildMemo();
  BarkasBuildMemo(const BarkasBuildMemo&) = delete;
  BarkasBuildMemo& operator=(const BarkasBuildMemo&) = delete;
};
double fczshl(int ij, int ijref, double etasq, int mmat);
double tsdmtc(double t0, double t1, double tmax, double betain, int izz, bool lrnorm, bool lmttsu);
double emottc(double betain, double sinth2, int izz, bool lrnorm, bool lmttsu);
double sgdmtc(double t0, double t1, double tmax, double betain, int izz, bool lrnorm, bool lmttsu);

// Known compounds (knwncm.cpp).
int ickkwc(int mmat);
int istkwc(std::string_view matnck, int matsug);
int inmkwc(std::string_view matnck);

// Low-energy stopping coefficients (zgstpw.cpp).
double zgcshl(int iz, int icharg, double etsq, double& actcst, double& actlog, double amass, double rho,
              double gamzef, double zl1brk, double z2l2bl);
double zgstpw(double ekpart, double ampart, int icharg, int iz, double amass, double rho, int iunit);
double zgipot(int iz);
void zgprms(int iz, int icharg, double rho);
void zgprst(int& iz, int icharg);
void zxl1l2(int ij, int ijref, double etaprj, double zprojc, double zprjrf, double& zprjl1, double& zprjl2,
            double& zprfl1, double& zprfl2);
// Coefficient A(k) of slot jz for charge ic (1 proton, 2 alpha); read access
// for the consistency checks of the material set-up.
double ziegl_coefficient(int jz, int ic, int k);

// Effective charge (zffctv.cpp, zffcrt.cpp).
double zffctv(int izproj, double eta, double ztarg);
double zffcrt(int izproj, double zeffct);
double zffsgm(int izabs, double zffabs, double& zeffav, double& zsgmax);
double zffrnd(double zffabs, double zffsig, double zsgmax);
double t0zffc(int izproj, double zff2sq, double crdedx, double betasq, int mmat);

// Nuclear stopping and non-ionising energy loss (denudx.cpp).
double denudx(double aproj, int ichpro, int imat, double ekin, int iunit);
double dedxnu(double aproj, int ichpro, int mmat, double ekin, bool laccry, double& snniel, double& srniel,
              double& srenuc);
double fmniel(double aproj, int ichpro, int mmat, double ekin);
double fnniel(double w, double aa1, double zz1, double aa2, double zz2, double ed);
double zqniel(double w);

// Material stopping constants (dpdxmt.cpp): the constants of medium m
// (mean excitation energies, <Z/A>, plasma energy, density effect,
// thresholds, low-velocity constant), as the table build fixes them.
void dpdx_material_constants(int m);
// Density-effect parameters of Sternheimer and Peierls for mean excitation
// energy ai (eV), plasma energy hwp (eV) and, for a gas, the pressure
// factor prfac (rhorfl*gaspfl). Returns 0, or 1 for "NONSENSE GAS/PRESSURE"
// and 2 for "NONSENSE GAS" (the caller aborts).
int sternheimer_peierls(double ai, double hwp, bool gas, double prfac, double& cbar, double& x0, double& x1,
                         double& a, double& ms, double& d0);
// Low-velocity factor F = (eta^3 + etdpdx)/(eta^3 + 1) of medium m.
double dpdx_low_velocity_factor(double eta, int m);

// Atomic-shell oscillators (hosufl.cpp) and fluorescence data (fluoin.cpp).
void hosufl();
void fluoin();

// Radiation length of a material (zqrdln.cpp), cm.
double zqrdln(int mediu, bool lforel);

}  // namespace zqora
