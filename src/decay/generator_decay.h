// Decays inside the event generators: the unstable members of a final-state
// list decayed through the generator decay table down to the particles that
// the caller counts as stable, two- and three-body decays of a system at
// rest, and the accessors of single entries of the decay table.
#pragma once

#include <string_view>

#include "records/fstring.h"

namespace zqora {

// Replaces entries 1..ihad of FINPAR by their fully decayed form; ihad
// returns the new number of entries. |istab| is the stability mode (1 and
// every value other than 2, 3, 4: only the nucleons, leptons other than the
// tau and photons stay; 3: also the long-lived hadrons; 4: also the taus;
// 2: also the weakly decaying charmed and bottom hadrons); a negative istab
// forbids the channels with a charged lepton.
void decay(int& ihad, int istab);

// The same for entries 1..nhad of HADPAR and of AUXPAR (decaux carries the
// chain indices); numu is the stability mode.
void dechad(int& nhad, int numu);
void decaux(int& nhad, int numu);

// Two-body decay at rest of a system of mass umo into masses am1, am2:
// energies, momenta, polar cosines and azimuths (cosine, sine) of both
// products, the second opposite to the first. lfailr is set, and nothing
// else, when the channel is closed.
void cms2dc(double umo, double& ecm1, double& ecm2, double& pcm1, double& pcm2, double& cod1, double& cof1,
            double& sif1, double& cod2, double& cof2, double& sif2, double am1, double am2, bool& lfailr);
// Three-body phase-space decay at rest, with the polar sines as well;
// lfailr is set, and nothing else, when the masses reach umo.
void cms3dc(double umo, double& ecm1, double& ecm2, double& ecm3, double& pcm1, double& pcm2, double& pcm3,
            double& cod1, double& sid1, double& cof1, double& sif1, double& cod2, double& sid2, double& cof2,
            double& sif2, double& cod3, double& sid3, double& cof3, double& sif3, double am1, double am2, double am3,
            bool& lfailr);

// Entries of the decay table: the name of channel jp (component 1), its
// packed product word n (1..3), its weight (component 1); the writers store
// a value and return "OK", 1 or 1.0.
FString<8> cgdcyc(int jp, int n);
FString<8> csdcyc(int jp, int n, std::string_view value);
int igdcyc(int jp, int n);
int isdcyc(int jp, int n, int value);
double rgdcyc(int jp, int n);
double rsdcyc(int jp, int n, double value);

}  // namespace zqora
