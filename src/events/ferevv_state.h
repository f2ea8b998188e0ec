// The working state of one call of the collision on a Fermi-moving nucleon
// (ferevv, fersea): the placement of the struck nucleon and the residual
// nucleus (ferevv.cpp) hands the colliding system to the rest-frame half
// (ferevv_frame.cpp) through it. Rebuilt at every call.
#pragma once

namespace zqora::ferevv_detail {

struct FerevvCall {
  // The collision: codes, masses, flags, threshold.
  int kp = 0, kt = 0, ivflag = 0, iseafl = 0, itj = 1;
  bool lseacl = false;
  double amproj = 0, amtar = 0, urmin2 = 0;
  double ekm = 0, espent = 0, pspent = 0, esptot = 0, psptot = 0;
  // The projectile's momentum and direction (the caller's in-out arguments).
  double pm = 0, t[3] = {0, 0, 1};
  double atemp = 0, ztemp = 0;
  // The remnant of a sea call: after and before giving the pair away.
  double eprim = 0, pprim = 0, eprold = 0, pprold = 0;
  double ekm_sea = 0;  // the pair's kinetic energy of a fersea call
  // The struck nucleon.
  double pn[3] = {0, 0, 0}, p2 = 0, efer = 0, ekfer = 0, v0weff = 0;
  // The residual nucleus.
  double amtres = 0, amtre2 = 0, ekrecl = 0, ekrec0 = 0, deleft = 0, eleft = 0, pplas2 = 0;
  // The colliding system and the Fermi energy it leaves.
  double echck = 0, pc[3] = {0, 0, 0}, umo = 0, efrm_new = 0;
  // Saved at the start of an attempt.
  double efrm0 = 0, pxfrm0 = 0, pyfrm0 = 0, pzfrm0 = 0, tveuz0 = 0, t0[3] = {0, 0, 1};
};

// How the first half ended.
enum class Placed { system, end };
// How the rest-frame half ended.
enum class Framed { done, restart };

// Steps of the first half (ferevv.cpp).
void sea_threshold(FerevvCall& f);
void start_attempt(FerevvCall& f);
Placed place_nucleon(FerevvCall& f, int& nhad);
// The rest-frame half (ferevv_frame.cpp): the models or the two-body final
// state, the products back in the laboratory in HADPAR 1..nhad.
Framed collide_in_frame(FerevvCall& f, int& nhad, int& kpp);

}  // namespace zqora::ferevv_detail
