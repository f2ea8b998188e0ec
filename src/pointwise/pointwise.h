// Point-wise low-energy neutron data: the point-wise files and their
// reader, the built-in hydrogen-1 and lithium-6 media with their
// Doppler-broadened thermal tables, the cross-section look-ups and the
// printout of a data set (records LWNPWX, LCHPWX, H1PWXS, LI6PWX).
#pragma once

#include <string>

namespace zqora {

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

}  // namespace zqora
