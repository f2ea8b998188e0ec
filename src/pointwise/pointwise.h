// Point-wise low-energy neutron data: the point-wise files and their
// reader, the built-in hydrogen-1 and lithium-6 media with their
// Doppler-broadened thermal tables, the cross-section look-ups and the
// printout of a data set (records LWNPWX, LCHPWX, H1PWXS, LI6PWX).
#pragma once

#include <span>
#include <string>

namespace zqora {

struct LowCollision;

// Data set of ZA code iaziso at temperature itemp (K) for library medium
// medpwx, from its point-wise file: kpwxs = 1000 n for set n (already
// loaded or loaded now), 0 when there is no file or no block for the pair.
void pwxsrd(int iaziso, int itemp, int medpwx, int& kpwxs);
// Name of the point-wise file of a ZA code and temperature ("10010-293.pwx").
std::string pwxs_file_name(int iaziso, int itemp);

// Data set of a built-in medium (kpwxs in: 1 hydrogen-1, 6 lithium-6;
// out: 1000 n), with hydrogen-1's broadened thermal tables; ibound is the
// bound-hydrogen code (0 free), nrepwx stored only.
void pwxsst(int iaziso, int itemp, int ibound, int medpwx, int nrepwx, int& kpwxs);
// Free-gas Doppler broadening to temperature t (K) of the zero-temperature
// cross sections xs at the np increasing energies e (GeV), for a target of
// mass amtarg (GeV): every point with e <= ekmax is replaced; leqspc says
// that the energies are equally spaced in ln E.
void xsbrdn(const double* e, double* xs, int np, double t, double amtarg, bool leqspc, double ekmax);
// The same for up to two tables on one energy grid, in one pass: each table
// comes out as xsbrdn makes it alone.
void xsbrdn_shared(const double* e, std::span<double* const> xs, int np, double t, double amtarg, bool leqspc,
                   double ekmax);

// Cross sections (b) of channels krcpwx..lrcpwx of data set kpwxs (the
// index n) at energy ekeneu (GeV) into sigpwx[c - 1]; channels the set
// lacks get 0.
void sgpwxs(double ekeneu, int kpwxs, double* sigpwx, int krcpwx, int lrcpwx);
// Hydrogen-1: total, elastic and capture (b) at ekeneu (elnneu its log).
// ieofst/ipofst cache the built-in interval (both 0: search). ithflg in:
// >= 1000 asks for elastic and capture also in the thermal range; out: 1
// when the thermal tables of set kpwxs were used, 0 for the built-in ones
// (kpwxs < 1: built-in only).
void sg1hpw(double ekeneu, double elnneu, int& ieofst, int& ipofst, double& sgmtot, double& sgmela, double& sgmabs,
            int& ithflg, int kpwxs);
// Lithium-6: total, elastic, capture, (n,t) and (n,p) (b).
void s6lipw(double ekeneu, double elnneu, int& ieofst, int& ipofst, double& sgmtot, double& sgmela, double& sgmabs,
            double& sgmntr, double& sgmnpr, int kpwxs);

// Print the elastic cross section and angular distribution of data set
// kpwxs (the index n) on the main output.
void pwxspr(int kpwxs);

// --- Point-wise collisions --------------------------------------------------------
// The collision argument list is that of the group collision (LowCollision,
// lowneut/lowneut.h); tempcr is the material temperature (K), kpwxs the
// data set's index n.

// The general generator of a set read from a file: one exclusive channel.
void evpwxs(LowCollision& c, double tempcr);
// Hydrogen-1 (capture or elastic) and lithium-6 (capture, (n,t), (n,p),
// the rest from the group data).
void ev1hpw(LowCollision& c, double tempcr, int kpwxs);
void e6lipw(LowCollision& c, double tempcr, int kpwxs);

// Energy of a neutron that carries only group ig, inside the group: log-
// uniform above 5 kT, from the flux spectrum x e^-x below, mixed across.
double pwxs_group_energy(int ig, double tempcr);

// Products of a level (icurlv 2..41, 42 the continuum), of one light
// charged product idout, of a neutron idout plus a second product idout2.
void nipwxs(double& ekneu, double& planeu, double& u, double& v, double& w, double& wnout, double& wgout,
            int* igsec, int& icurlv, int kpwxs, bool& lrejec);
void xypwxs(double& ekproj, double& pproj, double& u, double& v, double& w, int idin, int idout, double& wnout,
            double& wgout, int* igsec, int kpwxs);
void yzpwxs(double& ekproj, double& pproj, double& u, double& v, double& w, int idin, int idout, int idout2,
            double& wnout, double& wgout, int* igsec, int kpwxs, int irslct);
// Outgoing laboratory kinetic energy (GeV) from an emission table.
double espwxs(double ekproj, int nyzenr, int nyzden, int knyzdt, int kyzpwx);
// Two-body event of product 1 of laboratory total energy elab1 against a
// recoiling system of at least mass amprt2, in the system of CMBLNC; the
// recoil goes to RESNUC. ierr 1: impossible (after 1,000 tries at most).
void el2cms(double& elab1, double amprt1, double& pxlab1, double& pylab1, double& pzlab1, double& pcms,
            double& pcmsx, double& pcmsy, double& pcmsz, double& amprt2, int& ierr);

// Gamma cascades of the residual of RESNUC: from the capture state of set
// kpwxs, or from level jcurlv of the level table at word jstart; the
// nucleus ends on FHEAVY.
void ngpwxs(double wgout, int* igsec, int kpwxs);
void xxgmma(double wgout, int* igsec, int jcurlv, int jstart);

// Free-gas elastic scattering of the neutron on the target of RESNUC at
// temperature tempcr; the recoil goes to RESNUC, ekthrm the target's energy.
void nthrsc(double& ekneu, double& planeu, double& u, double& v, double& w, int imed, double tempcr, double& ekthrm);
// Weights of the target energies below (fadpla) and above (fadplb) the
// neutron's, in units of kT.
double fadpla(double xxx, double alpha, double& fadpa1, double& fadpa2);
double fadplb(double xxx, double alpha, double& fadpb1, double& fadpb2);

// Centre-of-mass cosine of elastic n-p scattering, and its Legendre
// coefficients (nlgndr 0: isotropic; coenow holds 14).
double cs1hpw(double ekeneu, double elnneu, int& ieofst, int& ipofst);
void lg1hpw(double ekeneu, double elnneu, int& ieofst, int& ipofst, int& nlgndr, double* coenow);

// Outgoing neutrons (noutgo >= 1) and photons (mggam > 0: that many; <= 0:
// from the mean multiplicity amggam) of a collision from the group data.
void grngen(int& ig, double& u, double& v, double& w, double& ekneu, double& planeu, double wate, double& wninou,
            int imed, int imat, int* igsec, int noutgo, bool& lcnene);
void grggen(int ig, double wgout, int imed, int* igsec, int& mggam, double& amggam);

}  // namespace zqora
