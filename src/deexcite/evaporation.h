// The evaporation of excited residual nuclei and the Fermi break-up tables,
// as the de-excitation set-up calls them.
#pragma once

#include "records/array.h"

namespace zqora {

// Evaporation of one excited nucleus (MeV units); A = Z = -1 makes the
// one-time initialisation, any A < 1 or Z < 0 returns at once.
void evprtn(int& iares, int& izres, double& amresd, double& uexres, double& ekstar, double& prstar, double& pxstar,
            double& pystar, double& pzstar, double& anstar, double& axstar, double& aystar, double& azstar,
            int& istres, int& ismres, int& ihyres, Array<int, 1, 5>& khyres, Array<double, 1, 5>& bhyres, int jfiss,
            int iacmp0, int izcmp0, int kproj0, int npemi0, int lproj0);

// The Fermi break-up level and channel tables in the mass convention lnchlp
// (true: nuclear masses); lprint false suppresses the printout.
void frbkin(bool lnchlp, bool lprint);

}  // namespace zqora
