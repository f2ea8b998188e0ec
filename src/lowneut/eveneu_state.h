// The group collision of a low-energy neutron (eveneu) as one object: the
// quantities of the collision in hand, and one member function per step.
// The collision itself is in eveneu.cpp (start, collision quantities,
// channel choice in the three modes, residual nuclei), its secondaries and
// kerma split in eveneu_products.cpp, the outgoing neutron and the closing
// balance in eveneu_neutron.cpp.
#pragma once

#include <cstdint>

#include "lowneut/lowneut.h"
#include "records/array.h"
#include "records/blnkcm.h"
#include "records/genstk.h"
#include "records/lowneu.h"

namespace zqora {

class GroupCollision {
 public:
  // The collision of c; one call of eveneu.
  void run(LowCollision& c);

 private:
  enum class Mode { analogue, biased, standard };
  // The channel made in the analogue mode.
  enum class Channel { nonelastic, np14, na10, elastic };

  // --- eveneu.cpp: Part of the collision before the products ---
  bool start();
  void quantities();
  void special_targets();
  void analogue();
  void analogue_nonelastic(double xi1);
  void biased();
  void standard();
  void residual_weights();
  void residual(bool after_fission);

  // --- eveneu_products.cpp ---
  void light_target_cleanup();
  void kerma_split();
  void gammas();
  void gamma_energy(int n, int i, double lower, double upper);
  void hydrogen_capture_photon(int n);
  void fission_neutrons();
  void nitrogen_np();
  void boron_nalpha();
  void pair_bookkeeping(double wout, int charge);

  // --- eveneu_neutron.cpp ---
  // False: the neutron was absorbed.
  bool survival();
  bool nonanalogue_absorption();
  bool survival_test();
  int biased_entry(double& weight_factor);
  int unbiased_entry();
  void build_biased_row(int bias_group);
  void outgoing_group();
  void outgoing_energy();
  void scattering_angle();
  double discrete_cosine(int entry, int igout);
  void rotate(double cospsi_in, double& uu, double& vv, double& ww) const;
  void frame_of_old_direction();
  void recoil_proton();
  void extra_neutrons();
  void closing_balance();

  // Library words of the incident group.
  double sg(std::int64_t k) const { return BLNKCM.siggtt(k); }
  double partial(int k) const { return sg(ipx0_ + k); }
  double pkerma(int k) const { return sg(kp0_ + k); }
  double edge(int g) const { return BLNKCM.gmstor(LOWNEU.idxsec + g); }
  double& tv() const { return GENSTK.tv; }

  LowCollision* c_ = nullptr;
  Mode mode_ = Mode::analogue;
  Channel channel_ = Channel::elastic;

  // Collision quantities.
  int med = 0, igthrm = 0;
  std::int64_t igoff = 0, ipx0_ = 0, kp0_ = 0;
  double trsclf = 1, pnab = 1, kerma_ = 0;
  double pronel = 0, probel = 0, probxn = 0, profis = 0, probnp = 0, probna = 0;
  // The non-elastic probability of the library, before the channel choice
  // takes the explicit reactions of nitrogen and boron-10 out of it.
  double pronel_lib = 0;
  double pgen = 0, fgen = 0;
  int mgneu = 0, mggam = 0, mgfis = 0, mgpro = 0, mgalp = 0;
  double wnout = 0, wgout = 0, wfout = 0, wpout = 0, waout = 0;
  bool lrdhyd = false, lnpnit = false, lnpn14 = false, lbor10 = false, lnab10 = false, l1sli7 = false;
  bool lcd113 = false, lxenon = false, lfssnb = false;
  double qna10b = 0, pr1li7 = 0;
  double tvelsc = 0, tkelni = 0, tvnoel = 0, tknino = 0, tknisv = 0;
  double tvfiss = 0, tvnxn = 0, tvoine = 0, anuprm = 0;
  int iztrgt = 0, iatrgt = 0;
  // Mass number of the target in the recoil estimates of the kerma: the
  // second identifier, or the material's atomic weight where that
  // identifier marks a natural element (or another code) and is no mass.
  double atarg = 0;
  // The gamma random number of the standard mode, and whether it was drawn.
  double xig = 0;
  bool xig_drawn = false;
  int n1sli7 = 0;

  // Outgoing neutron.
  int igpr = 0;
  double ekorig = 0, plorig = 0, watold = 0;
  int ndsk = 0, ndwsum = 0;
  std::int64_t igsc = 0;
  int igdw = 0, noutgo = 0;
  Array<double, 0, 300> accump, fdwbia;
  int ndskmx = 0;
  bool biased_row = false;
  double cospsi = 0, sinpsi = 0, coseta = 0, sineta = 0;
  double stheta = 0, cosphi = 0, sinphi = 0;
  double uold = 0, vold = 0, wold = 0;
};

}  // namespace zqora
