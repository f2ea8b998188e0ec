// Stand-ins of the capture-gamma cascades of xenon and cadmium-113 (not
// built yet): the capture gives one isotropic photon carrying the whole
// capture energy, the neutron's kinetic energy plus the mass difference of
// target and compound nucleus. Said once on the main output where reached.
#include <string>

#include "lowneut/lowneut.h"
#include "nuclear/nuclear.h"
#include "records/genstk.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/units.h"
#include "runtime/variates.h"

namespace zqora {

namespace {

constexpr double kAmu = 0.9312389069362119;     // GeV, nuclear mass scale of the group library
constexpr double kNeutronMass = 0.93956563;     // GeV

double nuclear_mass(int a, int z) {
  int izz0 = 0;
  return a * kAmu + 0.001 * exmsaz(a, z, true, izz0);
}

void one_photon(double ekneu, int a, int z, double wgout, int* igsec, const char* name) {
  static bool said = false;
  if (!said) {
    said = true;
    unit_write(11, std::string(" *** ") + name +
                       ": capture-gamma cascades not available yet: one photon carries the capture energy ***");
  }
  Genstk& g = GENSTK;
  if (g.np + 1 > MXP) {
    write_free(11, {" **** Eveneu: overflow of Genstk common", " during gamma generation !!! **** "});
    zqstop_error();
  }
  const int n = ++g.np;
  raco(g.cxr[n], g.cyr[n], g.czr[n]);
  g.kpart[n] = 7;
  g.tki[n] = ekneu + nuclear_mass(a, z) + kNeutronMass - nuclear_mass(a + 1, z);
  g.plr[n] = g.tki[n];
  g.wei[n] = wgout;
  g.cxrpol[n] = -2.0;
  g.cyrpol[n] = g.czrpol[n] = 0.0;
  g.agesec[n] = 0.0;
  igsec[n] = 0;
}

}  // namespace

void xengam(double ekneu, double, double, double, double, double wgout, int* igsec, int iatrgt) {
  one_photon(ekneu, iatrgt, 54, wgout, igsec, "XENGAM");
}

void cd113a(double ekneu, double, double, double, double, double wgout, int* igsec) {
  one_photon(ekneu, 113, 48, wgout, igsec, "CD113A");
}

}  // namespace zqora
