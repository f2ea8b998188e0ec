// Stand-ins of the optional outside components: outside geometry package,
// outside event generators, outside neutrino generator and a few others.
// Each has the argument list of the component it stands for and is a weak
// symbol, so that a real component linked in replaces it.
#pragma once

#include <string>
#include <string_view>

#include "records/array.h"

namespace zqora {

using What6 = Array<double, 1, 6>;

// Outside geometry package.
void jomiwr(int ngeom, int lingeo, int lougeo, int& irtrue);
void g1wr(double& x, double& y, double& z, double* wb, int& ir, int& irlttc, double& ustep, int& nasc, double& s,
          int& irnext, double& dsnear, int& irltnw, int& nrltgg, double* sltchn, int* jrltgg);
void g1rtwr();
void lkwr(double& xdum, double& ydum, double& zdum, double* wb, int& ir, int& irlttc, int& irnext, int& nmedg,
          int& irltnw);
void lkfxwr(double& xdum, double& ydum, double& zdum, double* wb, int& ir, int& irlttc, int& irnext, int& nmedg,
            int& irltnw);
void lkmgwr(double& xdum, double& ydum, double& zdum, double* wb, int& ir, int& irlttc, int& irnext, int& nmedg,
            int& irltnw);
void lkdbwr(double& xdum, double& ydum, double& zdum, double* wb, int& ir, int& irlttc, int& irnext, int& nmedg,
            int& irltnw);
void nrmlwr(double& x, double& y, double& z, double& tx, double& ty, double& tz, double* un, int& iolreg,
            int& nnreg, int& nmedg);
void inihwr(int& ihspnt);
int isvhwr(int iflag, int iptr);
void conhwr(int& ihspnt, int& ihsinc);
int idnrwr(int irreg, int irlat);
int iltcwr(int irreg);
double rgvlwr(int ireg);
void rg2nwr(int ir, std::string& regnam);
void lt2nwr(int il, std::string& latnam);
void zqgfwr(int iunit);

// Outside event generators.
void evdini(const What6& what, std::string_view sdum);
void evqmdi(const What6& what, std::string_view sdum);
void evmyqi(const What6& what, std::string_view sdum);
void eventd(int ij, double poo, double eke, double txi, double tyi, double tzi, double we, int imat);
void eveqmd(int ij, double poo, double eke, double txi, double tyi, double tzi, double we, int imat);
void eventu(int ij, double poo, double eke, double txi, double tyi, double tzi, double we, int imat);
void evuini(const What6& what, std::string_view sdum);

// Outside neutrino-event generator.
void fnuxex(bool& lnuxok);
void fnuxin(int leptcr, int iccurr, double atrgt, double ztrgt);
void fnuxfl();
void fnuxev(double denu, int jztrgt, int intflg, bool& lnuxev);
void fnuxgp(double* pnux, double* xnux);
void vikfll(int nevp);

// Others.
double f2ckmt(double xq, double q2, int idpdg);
void pstfdm(double a, double b, double c, double d, double e, double f, double g, double h, double o, double p,
            double q, double r, double s, double t);
void eveout();

}  // namespace zqora
