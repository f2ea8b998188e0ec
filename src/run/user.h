// User-replaceable routines. Each default is a weak symbol: a user's own
// definition with the same name and arguments, linked into the program,
// replaces it.
#pragma once

#include <string>
#include <string_view>

#include "records/array.h"

namespace zqora {

// Run-level hooks.
void usrini(const Array<double, 1, 6>& what, std::string_view sdum);
void usrglo(const Array<double, 1, 6>& what, std::string_view sdum);
void usrout(const Array<double, 1, 6>& what, std::string_view sdum);
void ftelos();
// User source: primaries of one event onto the main stack; nomore = 1 when
// there is no further primary.
void source(int& nomore);
// Acceptance of one interaction of the colliding-beam source, with npsecn
// products on GENSTK: false discards it and has it generated again.
bool lppsok(int npsecn);
// Event-level hooks.
void usrein();
void usreou();
// Scoring hooks.
double comscw(int ij, double xa, double ya, double za, int mreg, double rull, int llo, int icall);
double zquscw(int ij, double& pla, double txx, double tyy, double tzz, double wee, double xx, double yy, double zz,
              int nreg, int iolreg, int llo, int nsurf);
double fusrbv(int ij, double pcontr, double xa, double ya, double za, int mreg, int icall);
int lusrbl(int ij, double pcontr, double xa, double ya, double za, int mreg, int latcll, int icall);
int musrbr(int ij, double pcontr, double xa, double ya, double za, int mreg, int latcll, int icall);
void usrrnc(int iz, int ia, int is, double x, double y, double z, int mreg, double& wee, int icall);
// Biasing hooks.
void usimbs(int mreg, int newreg, double& fimp);
void usimst(int mreg, double& step);
double udcdrl(int ij, int kpb, int ndcy, double& udcdrb, double& vdcdrb, double& wdcdrb);
// The biasing settings and shower cuts of region ir (a copy: changing it has
// no effect), handed to the user for change in place at the first printout
// (importances 10,000 times the importance; elecut, gamcut, elpemf and plpemf
// in GeV, a negative elecut a kinetic energy).
void ubsset(int& ir, double& rrhadr, int& imphad, int& implow, int& impemf, int& igcuto, int& ignona,
            double& pnonan, int& igdwsc, double& fdowsc, int& jwshpp, double& wwlow, double& wwhig, double& wwmul,
            double& exptr, double& elecut, double& gamcut, int& lpemf, double& elpemf, double& plpemf);
// Transport hooks.
void mdstck(int iflag, int& npsecn);
// Stack profile of a new secondary: fills louse, sparek and ispark of the
// top stack entry from the parent's fields in TRACKR.
void stuprf(int ij, int mreg, double xx, double yy, double zz, int npsecn, int npprmr);
// Track profile of the shower entries npstrt..npemf an interaction just
// added: the parent's user fields, and track numbers by the kind of event.
void stupre();
void usrmed(int ij, double eksco, double pla, double& wee, int mreg, int newreg, double xx, double yy, double zz,
            double& txx, double& tyy, double& tzz);
void magfld(double x, double y, double z, double& btx, double& bty, double& btz, double& b, int nreg, int& idisc);
// The electric field at a point (direction cosines, strength in GV/cm),
// asked at every field sub-step when ELCFIELD gave no uniform field; a
// negative strength switches the field off for the rest of the step.
void elefld(double x, double y, double z, double& etx, double& ety, double& etz, double& e, int nreg, int& idisc);
double formfu(int ij, double qu2, double zmediu, double amediu);
// Optical-photon hooks.
double rfrndx(double wvlngt, double omgpho, int mmat);
double abscff(double wvlngt, double omgpho, int mmat);
double dffcff(double wvlngt, double omgpho, int mmat);
double rflctv(double wvlngt, double omgpho, int mmat);
double queffc(double wvlngt, double omgpho);
double frghns(double txx, double tyy, double tzz, double uxsrfc, double uysrfc, double uzsrfc, int mreg, int newreg,
              int mmat, int mmatnw);
void pshckp(double& pxcr, double& pycr, double& pzcr, double& ephsmp, double& xtrkcr, double& ytrkcr,
            double& ztrkcr, double& atrkcr, double& poxcr, double& poycr, double& pozcr, double& wtrack, int itfl);
void ustckv(int nprod, int mreg, double xtrkcr, double ytrkcr, double ztrkcr);
// The medium behind a special optical boundary; lphkll true kills the photon.
void ophbdx(double omgpho, double wvlngt, int mreg, int newreg, double& siganw, double& sigdnw, double& rfndpr,
            double& vgrpnw, bool& lphkll);
// Region materials and density factors at initialisation.
void usrhsc(int mreg, std::string& regnam, int& mmat, std::string& mmanam, double& sfrhio, double& sfrhot);

}  // namespace zqora

namespace zqora {

// Mesh-scoring hooks: the routine may move the points of the segment.
void endscp(int ij, int ntruck, double* xtruck, double* ytruck, double* ztruck, int mreg, int llo, int icall);
void zqdscp(int ij, double pla, double txx, double tyy, double tzz, int ntruck, double* xtruck, double* ytruck,
            double* ztruck, int nreg, int iolreg, int llo, int icall);
// Wavelength shifting of an absorbed optical photon.
void wvlnsh(double ekphot, double wvlngt, int mreg, int mmat, int& nwvshp, double* wvshph, double* dwvshp,
            int mxwsph);
// Lattice cells: position and direction in the prototype, and the boundary
// normal back into the cell.
void lattic(const double* xb, const double* wb, double dist, double* sb, double* ub, int ir, int irltgg,
            const int* irlt, int& iflag);
void latnor(double* un, int irltno, const int* irlt);

}  // namespace zqora
