// The working state of the cascade driver virnak, kept between calls and
// shared by its steps (entry and start, collision loop, choice of the next
// particle, surface and end of the cascade). One call is one interaction.
#pragma once

#include "records/array.h"

namespace zqora {

// How the last interaction started.
enum class VirnakStart { no_reaction, explicit_cascade, exciton_start };

struct VirnakState {
  VirnakStart start = VirnakStart::no_reaction;
  // The call.
  int kproj = 0;
  double eke = 0, pproj = 0, wee = 0;
  double txx = 0, tyy = 0, tzz = 1;  // normalised projectile direction
  double eotest = 0, eteps = 0;      // energy to be accounted for, its tolerance
  int ichtot = 0, ibtot = 0;         // charge and baryon number of projectile plus target
  int iptori = 0;                    // family of the projectile
  double zztar = 0, bbtar = 0;
  double hkap = 0, clmhlp = 0, weigh1 = 0;
  double bbion = 0, zzion = 0;
  int ibpres = 0;
  double eppres = 0;
  double bbres = 0, zzres = 0;
  int nprot = 0, nneut = 0, npro0 = 0, nneu0 = 0, nhole = 0, ncrhl = 0;
  int kchexp = 1000, izaftp = 0, kchexm = 1000, izaftm = 0;
  double uthrab = 0, amchxp = 0, amchxm = 0;
  int jexctf = 0, mexctf = 0;
  double tvcini = 0, aneqin = 0, anexin = 0;
  double umthre = 0;
  int icycl = 0, ikpmx = 0, krflin = 0;
  double erecmn = 0, erecld = 0, bnprev = 0;
  bool lbimpc = false, lbimsv = false, ltrnxt = false;
  bool lbchck = false, lblwbr = false, ltrhlp = false, ltrppd = false;
  bool lexplc = false, lctfex = false, lprcyc = false;
  bool lgdhsv = true, lhlfsv = false;
  int ievpau = 0, inupau = 0, inutri = 0;
  int iaaft = 0, izaft = 0;
  double wllpro = 1, vcouse = 0, eexcon = 0;
  double ektrex = 0;
  int irfmn0 = 10000, ic2300 = 0;
  bool abandoned = false;  // ievpre was lowered in this call
  // Per table set.
  Array<int, 1, 2> npemtt{}, ireint{}, jnucts{};
  Array<double, 1, 2> ekfrei{};
  Array2<double, 1, 2, 1, 2> rhorei{};
  Array2<double, 0, 1000, 1, 2> qrcpre{};
  // Complete fusion: squared invariant mass of the compound nucleus and the
  // GENSTK entries before it.
  double umo2 = 0;
  int npcscd = 0;
  // Choice of the next particle and its energy inside the nucleus.
  int ilive = 0, nactot = 0, iovrcm = 0, irefmn = 0, irfmin = 0, iannps = 0;
  int kpnuc = 0, iptnuc = 0, icnucl = 0, npsave = -1, ikpnwi = 0;
  int nsearch = 0;  // searches since the last performed step
  double gammax = 0, emxnlp = 0, gmxlep = 0, ekinvm = 0, ekivmx = 0;
  double aaft = 0, zaft = 0, amnaft = 0, ammaft = 0;
  double umo = 0, amnuse = 0, bndgen = 0, amemit = 0, qrcnow = 0, vwell0 = 0, dvwell = 0;
  double ekfpre = 0, eknnuc = 0, ethres = 0, ethmnm = 0, ethrei = 0;
  bool lprblm = false, lsprsd = false, ltnnou = false, lnoinm = false, lassor = false;
  // The leave-cascade test of the surface.
  double prbcur = 1, rndpre = 0;
  // End of the cascade.
  double amresd = 0, attnum = 0, ekr0 = 0;
  // The resonance mark of the particle handed to a collision routine.
  int krssav = 0;
};

VirnakState& virnak_state();

}  // namespace zqora
