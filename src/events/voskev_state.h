// Private to the intermediate-energy event (voskev.cpp, voskev_grey.cpp):
// the working quantities of one event, the residual-mass rule, the merge of
// a particle into the nucleus, and the grey stage with the closure of the
// residual that follow the leading collision.
#pragma once

namespace zqora::voskel {

struct Event {
  int it = 0;               // projectile index
  double elab = 0, tlab = 0, plab = 0;
  double cx = 0, cy = 0, cz = 0;  // projectile direction
  double bbtar = 0, zztar = 0;
  int inxpi = 0;            // absorption class
  int nxpi = 0;             // 1: the projectile is absorbed
  double tpk = 0, tnk = 0;  // grey proton and neutron budgets
  double tpkte = 0, tnkte = 0;
  double tpnvk = 0;         // tpk + tnk + tv handed to the nucleus
  double elpp = 0, plpp = 0;  // the projectile at its leading collision
  double t3 = 0;            // its mass there (a pseudo-mass for some antibaryons)
  double elim = 0, emd = 0;
  int iperco = 0;           // 1 peripheral, -1 central
  int ihaca = 0, i653 = 0, i1651 = 0, central_attempts = 0;
  double toeff = 0;         // energy offered to the nucleus' share
  double tveuz0 = 0;        // tveuz when the struck nucleon was placed
  double ammit = 0, ammta = 0, ekrec0 = 0, pfrsca = 0, pf2 = 0, ecmo = 0, umin2 = 0;
  double echck = 0;         // energy left for the nucleus after the leading collision
  bool lnnabs = false;      // a nucleon pair of a pion absorption is pending
  int innab1 = 0, innab2 = 0;
};

// Nuclear and atomic masses of the residual (anow, znow) into RESNUC, and
// NUCFRH.amtres in the convention in use; all 0 below one nucleon.
void residual_masses();
// Particle k (its charge and baryon number) merged into the nucleus.
void merge(int k);
// Mass, charge and baryon number of a product index (ABLTIS up to 94, PART above).
double product_mass(int k);
int product_charge(int k);
int product_baryon(int k);

// The grey-nucleon stage and the closure of the residual; false when the
// event is to be generated again (lresmp set).
bool grey_stage_and_closure(Event& e);

}  // namespace zqora::voskel
