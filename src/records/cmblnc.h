// CMBLNC: balance of the current interaction: the energy and momentum
// totals its products are balanced against, and the de-excitation's
// request to generate the event again.
#pragma once

namespace zqora {

struct Cmblnc {
  bool lresmp = false;  // the event is to be generated again
  double ettot = 0.0;   // total energy (GeV)
  double pttot = 0.0;   // size of the total momentum (GeV/c)
  double pxttot = 0.0;  // total momentum components (GeV/c)
  double pyttot = 0.0;
  double pzttot = 0.0;
  // The members the interaction dispatcher adds.
  double ekprct = 0, ptprct = 0, pxprct = 0, pyprct = 0, pzprct = 0;  // projectile (after substitution)
  double axprct = 0, ayprct = 0, azprct = 0;                          // its angular momentum (hbar)
  double enucr = 0, pxnucr = 0, pynucr = 0, pznucr = 0;               // single-collision and cascade products
  double axnucr = 0, aynucr = 0, aznucr = 0;
  double eintr = 0, pxintr = 0, pyintr = 0, pzintr = 0;               // grey particles
  double axintr = 0, ayintr = 0, azintr = 0;
  double eincp = 0, eincn = 0;      // grey proton and neutron budgets
  double tvgrey = 0, tvgre0 = 0;    // excitation left by grey particles; energy booked and not carried
  double tveuz = 0;
  double euz = 0, pux = 0, puy = 0, puz = 0;       // chain-model products
  double efrm = 0, pxfrm = 0, pyfrm = 0, pzfrm = 0;  // Fermi motion
  double psea = 0;
  double umoini = 0;                // invariant mass of the initial state
  double acmini = 0, uthinl = 0, uthcxp = 0, uthcxm = 0;
  int ngreyp = 0, ngreyn = 0;
  int icu = 0, ibu = 0, icnucr = 0, ibnucr = 0, icintr = 0, ibintr = 0;
  int kpprct = 0, jsprct = 0, ipprct = 0;
  int llprct = -1;                  // projectile orbital angular momentum; -1 not set
  bool lnupau = false, levdif = false, lprdif = false, lschai = false;
  // Working totals of the dispatcher: charge and baryon number of the
  // initial state, the running energy check and its tolerance.
  int ichtot = 0, ibtot = 0;
  double eotest = 0, eteps = 0;
};
inline Cmblnc CMBLNC;

}  // namespace zqora
