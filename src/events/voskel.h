// The intermediate-energy hadron-nucleus model and its services: the
// nuclear parameters and grey-nucleon budgets (corrin, corstp, corrnc,
// pcsprm), the collision on a bound nucleon (ferset, ferhav) and the
// struck-nucleon samplers (rakekv, and rbkekv with its store of pre-drawn
// nucleons). corrin and voskev themselves are declared in events/events.h.
#pragma once

#include "records/array.h"

namespace zqora {

// --- Nuclear parameters and grey-nucleon budgets -------------------------------
// The per-nucleus members of NUCDAT and NUCOLD for the nucleus (A, Z): the
// cache of the last nucleus both hadron-nucleus models share.
void nucleus_parameters(double a, double z);
// The built-in grey-yield factor of column 1 (baryons, A = 1..107) or 2
// (mesons, A = 1..63) for the mass number ia.
double fra_table(int column, int ia);
// Grey-yield factor of a projectile with baryon number ibar on the target of
// integer mass number ia (a the same as a real).
double corrin_yield_factor(int ia, double a, int ibar);
// Mean grey budgets eincp, eincn for the energy ekeff (GeV) offered to the
// nucleus; after a corstp call of an interaction corrnc gives them too.
void corstp(double ekeff);
// The same, then the sampled total grey energy, its excitation tvgre0, the
// numbers of grey protons and neutrons and their pre-drawn energies.
void corrnc(double ekeff);
// Mean multiplicity, mean-energy quantity and slope of grey nucleons of
// kind incln (1 protons, 2 neutrons) at the energy ekeff on a nucleus of
// mass number atweig (sqatwe its square root).
void pcsprm(int incln, double ekeff, double atweig, double sqatwe, double& avnmlt, double& avneke, double& emencl);

// --- The intermediate-energy event ----------------------------------------------------
// Probability that a projectile of absorption class <= 0 (pions, negative
// kaon, antinucleons) of index it and kinetic energy tlab is absorbed by a
// nucleus of mass number a (may lie outside [0, 1]); elab and plab are its
// total energy and momentum.
double voskev_absorption(int it, double tlab, double elab, double plab, double a);

// --- Collision on a bound nucleon -------------------------------------------------
// Places the struck nucleon of kind NUCFRH.itj in the Fermi sea.
void ferset();
// The collision of projectile kp (total energy eproj, momentum pproj along
// (txx, tyy, tzz)) on that nucleon: products in FINLSP, laboratory frame;
// CMBLNC.lresmp set when the event must be generated again.
void ferhav(int kp, double eproj, double pproj, double txx, double tyy, double tzz);

// --- Struck-nucleon sampling -------------------------------------------------------
// Energy of the rejected tries per kind (index 1 protons, 2 neutrons).
using Exsop = Array<double, 1, 3>;
constexpr int MXGREY = 50;  // pre-drawn nucleons kept per kind
// One grey nucleon of kind it for the high-energy model.
void rakekv(int it, Exsop& exsop, double bbtar, double& tkin, double& tstrck, double& pstrck, double arecl,
            double& tkrecl, double& efermi, double& cde, double& sde);
// One grey nucleon of kind it for the intermediate-energy model: the last
// pre-drawn one when the store holds one, else a new one.
void rbkekv(int it, Exsop& exsop, double to, double amss, double& tkin, double& tstrck, double& pstrck, double arecl,
            double& tkrecl, double& cod, double& sid);
// lzeroi: empties both stores; otherwise draws one nucleon of kind it into
// the store (pstrck is not computed).
void rbkini(int it, bool lzeroi, Exsop& exsop, double& tkin, double& tstrck, double& pstrck, double arecl,
            double& tkrecl);
// Drops the last stored nucleon of kind it.
void rbkmin(int it);
// Number of nucleons of kind it in the store.
int rbkekv_stored(int it);

}  // namespace zqora
