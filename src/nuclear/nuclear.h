// Nuclear masses and nuclear data: the mass service, the mass formulae, the
// nuclear data file and the decay look-ups.
#pragma once

#include "records/array.h"

namespace zqora {

// Mass excess (MeV) of nucleus (A, Z), or of the m-th isomer for
// aa = m * 1000 + A, in the nuclear (lncmss) or atomic convention; izz0
// returns the table slot, the isomer index, 1 or 2 for a free nucleon, or -1.
double exmsaz(double aa, double z, bool lncmss, int& izz0);
// The same for the im-th isomer of (ia, iz); im <= 0 is the ground state.
double exmazm(int ia, int iz, int im, bool lncmss, int& izz0);
// Atomic mass (GeV) of (ia, iz) from its nuclear mass, and the reverse.
double amnama(double amn, int ia, int iz);
double amaamn(double ama, int ia, int iz);

// Mass formulae: atomic mass excess (MeV) of (a, z).
double enrgxx(double a, double z);  // the formula of option imssfr
double enrg(double a, double z);    // 1: liquid drop with the shell terms of the file
double enrgce(double a, double z);  // 2..5: droplet with the shell and pairing sets
double enrgck(double a, double z);
double enrgnw(double a, double z);
double enrgex(double a, double z);
double enrgms(double a, double z);  // 6: Thomas-Fermi type
// Atomic mass excess (MeV) from the mass service; enknow returns the slot.
double energy(double a, double z);
double enknow(double a, double z, int& izz0);

// The nuclear data file "nuclear.bin", read once (later calls return).
void ncdtrd();
// The stability-line tables, atomic weights and stable-isotope masses.
void stalin();
// Test-only: forget that the file was read and that the liquid-drop
// formula was initialised.
void reset_nuclear_data();
void reset_liquid_drop();

// Isomer and ground-state look-up: see the decay look-ups.
void ismrch(int& ia, int& iz, int& is, int& kisomr, double& t12iso, double& exmiso, int& jspnis, int& jprtis);
// Half-life (s) of a nuclide or isomer with up to four daughters.
double tim1o2(int ia, int iz, Array<int, 1, 4>& ka, Array<int, 1, 4>& kz, Array<double, 1, 4>& t12dau,
              Array<double, 1, 4>& brdaug, Array<int, 1, 4>& idcdau, int& isomer);
// Spin (2J), parity, baryon number and charge of particle kp (-6..450).
void spnprt(int kp, int& jjspin, int& iparit, int& ibaryo, int& ielchr);

// Alpha-decay half-life estimate (s) of (ia, iz) with alpha Q value q (MeV).
double alpt12(int ia, int iz, double q);

// Whether element iz is a metal (lzmetl of ISOTOP).
bool element_is_metal(int iz);

}  // namespace zqora
