// The Fermi break-up of one excited light nucleus in a single step.
//
// A bag of identical nucleons falls apart into free nucleons. Otherwise the
// compound's channels of the break-up tables are weighted by the kinetic
// energy each leaves, raised to the power of its phase space, one is drawn,
// and its fragments share the energy by N-body phase space while the
// Coulomb energy of the break-up configuration is held back and then given
// to the charged fragments. Beryllium-8 and the other particle-unstable
// fragments decay, everything is boosted into the laboratory, and the
// products are written: light ones into the emission lists of EVAPRD, heavy
// ones into HIGFIS, or a single heavy one back into the arguments as the new
// residual nucleus. A compound with no open channel is left whole (and
// decayed when unstable) or handed back untouched.
#include <algorithm>
#include <cmath>

#include "deexcite/breakup.h"
#include "deexcite/explod.h"
#include "nuclear/nuclear.h"
#include "nuclear/structure.h"
#include "records/cmblnc.h"
#include "records/evaflg.h"
#include "records/evaprd.h"
#include "records/frbkcm.h"
#include "records/higfis.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/numerics.h"
#include "runtime/random.h"
#include "runtime/variates.h"

namespace zqora {

namespace {

constexpr double kTiny = 5e-16;
constexpr int kMaxEntries = 12;  // fragments of the working list
constexpr int kMaxCharged = 8;   // charged fragments of the Coulomb step
constexpr int kMaxBe8 = 2;       // beryllium-8 fragments
constexpr int kMaxScan = 6000;   // channels scanned for one compound
constexpr int kAlpha = 6;        // level of the alpha particle

// Cumulative channel weights of the scan (scratch, rewritten every call).
double prfbch[kMaxScan + 1];

[[noreturn]] void fail(const char* reason) { zqabrt("FRMBRK", reason); }

[[noreturn]] void capacity(const char* list, int a, int z) {
  for (int u : {11, 15}) write_free(u, {" *** Frmbrk: capacity of the ", list, " exceeded for A:", a, " Z:", z});
  fail("CAPACITY EXCEEDED");
}

// K^(1.5 n - 2.5) of a channel of n >= 2 fragments, as sqrt(K) K^(3(n - 2)/2):
// one square root and a few products in place of a general power, which
// would be most of the cost of an event.
double phase_space_power(double k, int n) {
  const double s = std::sqrt(k), c = k * s;
  double r = s;
  for (int e = n - 2; e > 0; --e) r *= c;
  return r;
}

// A four-vector (energy, momentum).
struct Four {
  double e = 0.0, x = 0.0, y = 0.0, z = 0.0;
};

// Lorentz frame moving with momentum over mass eta and factor gamma.
struct Frame {
  double gamma = 1.0, ex = 0.0, ey = 0.0, ez = 0.0;

  Four to_lab(const Four& p) const {
    const double t = ex * p.x + ey * p.y + ez * p.z, h = p.e + t / (gamma + 1.0);
    return {gamma * p.e + t, p.x + h * ex, p.y + h * ey, p.z + h * ez};
  }
  Four to_rest(const Four& p) const {
    const double t = ex * p.x + ey * p.y + ez * p.z, h = p.e - t / (gamma + 1.0);
    return {gamma * p.e - t, p.x - h * ex, p.y - h * ey, p.z - h * ez};
  }
};

Frame frame_of(double e, double px, double py, double pz, double m) { return {e / m, px / m, py / m, pz / m}; }

double norm(double x, double y, double z) { return std::sqrt(x * x + y * y + z * z); }

class BreakUp {
 public:
  BreakUp(int& iares, int& izres, double& amresd, double& excres, double& ekres, double& pxres, double& pyres,
          double& pzres, double& ptres, int& istres, int& ismres, bool& lokfbk)
      : f_(FRBKCM), iares_(iares), izres_(izres), amresd_(amresd), excres_(excres), ekres_(ekres), pxres_(pxres),
        pyres_(pyres), pzres_(pzres), ptres_(ptres), istres_(istres), ismres_(ismres), lokfbk_(lokfbk) {}

  void run() {
    entry();
    if (n_res_ == 0 || z_res_ == 0) {
      bag();
      return;
    }
    if (!channel_range()) return;
    if (f_.ifbpsf >= 0) spin_and_parity();
    if (weights() || reopen_entrance_channel()) {
      choose();
      fragment_list();
      coulomb_share();
      explosion();
      coulomb_reacceleration();
      beryllium8();
      decay_unstable();
      products();
      return;
    }
    no_open_channel();
  }

 private:
  // --- Part one: entry, bag, channels, spin, weights, choice, fragments ---

  void entry() {
    lfrgor_ = HIGFIS.lfrgmn;
    a_res_ = iares_;
    z_res_ = izres_;
    n_res_ = a_res_ - z_res_;
    iznmin_ = std::min(n_res_, z_res_);
    if (n_res_ < 0 || z_res_ < 0 || a_res_ < 1) {
      write_free(11, {" *** Frmbrk called with a nonsense residual nucleus ", iares_, izres_, " ***"});
      fail("STOP:FRMBRK-IARES-IZRES-INRES");
    }
    ecm_ = amresd_ + excres_;
    ek0_ = ekres_;
    p0_ = {0.0, pxres_, pyres_, pzres_};
    lab_ = frame_of(ekres_ + ecm_, pxres_, pyres_, pzres_, ecm_);
    eexres_ = ecm_ - a_res_ * f_.amufbk;
    eteps_ = 2.0000000000000003e-14 * (amresd_ + excres_);
    etepsl_ = 2e-13 * (amresd_ + excres_ + ekres_);
  }

  void at_rest(int k) {
    et_[k] = am_[k];
    px_[k] = py_[k] = pz_[k] = 0.0;
  }

  // A bag of identical nucleons falls apart.
  void bag() {
    if (a_res_ > 8) {
      for (int u : {11, 15}) write_free(u, {" *** Frmbrk: a bag of ", a_res_, " identical nucleons, cannot be managed ***"});
      lokfbk_ = false;
      return;
    }
    if (a_res_ >= 7)
      for (int u : {11, 15})
        write_free(u, {" *** Frmbrk: we are dealing with a bag of ", a_res_, static_cast<float>(excres_),
                       " identical nucleons, go on folks! ***"});
    lokfbk_ = true;
    const int level = z_res_ == 0 ? 1 : 2;
    n_ = a_res_;
    nchrgd_ = z_res_ == 0 ? 0 : n_;
    for (int k = 0; k < n_; ++k) {
      kp_[k] = level;
      am_[k] = f_.amfrbk[level];
      kz_[k] = f_.ifrbkz[level];
    }
    amsum_ = n_ * am_[0];
    if (amsum_ > ecm_ * 1.000000000000001) {
      FItems items{" *** Frmbrk: neutron/proton bag, total energy < mass!!", ecm_, amsum_, a_res_, z_res_, n_};
      for (int k = 0; k < n_; ++k) items.emplace_back(am_[k]);
      for (int u : {15, 11}) write_free(u, items);
      fail("STOP:FRMBRK-AMTOT-ETOTEX-BAG");
    }
    if (amsum_ >= ecm_ * 0.99999999999999 || n_ == 1) {
      // A single nucleon has nobody to share an excitation with.
      for (int k = 0; k < n_; ++k) at_rest(k);
    } else if (excres_ >= 1e-4) {
      explode(n_, ecm_);
    } else {
      bag_pairs();
    }
    laboratory();
    products_out();
  }

  // Below 1e-4 MeV the nucleons share the excitation pairwise, back to back.
  void bag_pairs() {
    const int pairs = n_ / 2;
    const double t = excres_ / (2 * pairs), m1 = am_[0];
    const double p = std::sqrt(t * (2.0 * m1 + t));
    if (n_ % 2 == 1) at_rest(n_ - 1);
    for (int j = 0; j < pairs; ++j) {
      double u, v, w;
      raco(u, v, w);
      const int k = 2 * j;
      et_[k] = et_[k + 1] = m1 + t;
      px_[k] = p * u, py_[k] = p * v, pz_[k] = p * w;
      px_[k + 1] = -px_[k], py_[k + 1] = -py_[k], pz_[k + 1] = -pz_[k];
    }
  }

  void explode(int m, double e) {
    etotex_ = e;
    explod(m, am_, e, et_, px_, py_, pz_);
  }

  bool in_tables() const { return n_res_ <= MXFBNZ && z_res_ <= MXFBZZ; }

  // The channel range of the compound.
  bool channel_range() {
    if (!in_tables()) {
      if (istres_ <= 0 || f_.ifbkst[istres_] < -900) {
        lokfbk_ = false;
        return false;
      }
      first_ = 1, last_ = 0;
    } else {
      first_ = f_.ifbind(n_res_, z_res_, 1);
      last_ = f_.ifbind(n_res_, z_res_, 2);
      if (last_ < first_) {
        lokfbk_ = false;
        return false;
      }
    }
    lokfbk_ = true;
    return true;
  }

  int random_parity() { return 2.0 * zqrndm() - 1.0 >= 0.0 ? 1 : -1; }

  // Spin and parity of the compound.
  void spin_and_parity() {
    const int lo = in_tables() ? f_.ipsind(n_res_, z_res_, 1) : 0;
    const int hi = in_tables() ? f_.ipsind(n_res_, z_res_, 2) : -1;
    const double delta = 12.0 / std::sqrt(static_cast<double>(a_res_));
    int pig;
    double emax = -1.0;
    if (hi < lo || lo <= 0) {
      pig = n_res_ % 2 == 0 && z_res_ % 2 == 0 ? 1 : random_parity();
    } else {
      double s;
      if (hi > lo) s = 0.5 * (f_.eexfbk[hi] - f_.eexfbk[hi - 1]);
      else if (n_res_ % 2 == 0 && z_res_ % 2 == 0) s = 0.1;
      else if (a_res_ % 2 == 1) s = 0.5 * delta;
      else s = delta;
      emax = f_.eexfbk[hi] + s;
      pig = f_.ifbkpr[lo];
      if (pig == 0) pig = random_parity();
    }
    if (istres_ > 0) {
      jjsprs_ = std::abs(f_.ifbksp[istres_]);
      iprres_ = f_.ifbkpr[istres_];
    } else if (excres_ < emax) {
      int taken = hi;
      for (int i = lo; i < hi; ++i) {
        const double wi = 2.0 * std::abs(f_.ifbksp[i]) + 1.0, wj = 2.0 * std::abs(f_.ifbksp[i + 1]) + 1.0;
        if ((wi * f_.eexfbk[i] + wj * f_.eexfbk[i + 1]) / (wi + wj) > excres_) {
          taken = i;
          break;
        }
      }
      jjsprs_ = std::abs(f_.ifbksp[taken]);
      iprres_ = f_.ifbkpr[taken];
    } else {
      continuum_spin();
    }
    if (iprres_ == 0) {
      const double pg = std::exp(-0.5 * excres_ / delta);
      const double r = zqrndm();
      iprres_ = r < pg ? pig : (2.0 * (r - pg) / (1.0 - pg) - 1.0 >= 0.0 ? 1 : -1);
    }
  }

  void continuum_spin() {
    iprres_ = 0;
    const double r0 = 1.18 * std::cbrt(static_cast<double>(a_res_));
    const double inertia = 0.4 * amresd_ * r0 * r0;
    LevelDensityMode mode{{EVAFLG.ilvmod, 0}};
    double aogumx = 0.0, aogumn = 0.0;
    const double ald = geta(excres_, z_res_, n_res_, mode, 0, aogumx, aogumn);
    const double t = std::sqrt(excres_ / ald);
    const double sigma2 = t * inertia / (197.327053 * 197.327053);
    const double x = std::sqrt(-2.0 * sigma2 * std::log(1.0 - zqrndm()));
    const double h = x - 0.5;
    const int k = static_cast<int>(h < 0.0 ? h - 0.5 : h + 0.5);
    jjsprs_ = a_res_ % 2 + 2 * k;
  }

  // The kinetic energy left to the phase space, with the Coulomb barrier
  // penetrated exponentially over the last MeV.
  double available(double q, double b) const {
    if (b <= kTiny) return q;
    const double x = q - b;
    if (x >= 1.0) return x;
    const double alpha = 9.91 / (z_res_ - 1) + 0.869;
    return std::min(q, 1.0) * std::exp((x - 1.0) * alpha);
  }

  // Cumulative weights of the open channels; false when none is.
  bool weights() {
    bool open = false;
    prfbch[0] = 0.0;
    nscan_ = 0;
    Array<double, 0, 36> wlorbi{};
    for (int ifb = first_; ifb <= last_; ++ifb) {
      const double q = eexres_ - f_.exfrbk[ifb];
      if (q <= kTiny) break;
      const int k = ++nscan_;
      if (k > kMaxScan) capacity("channel weight list", a_res_, z_res_);
      const double ek = available(q, f_.coufbk[ifb]);
      if (ifb == f_.ifbchn && ek > kTiny) {
        std::fill(prfbch + 1, prfbch + k, 0.0);
        prfbch[k] = 1.0;
        return true;
      }
      int lorb = 0;
      wlorbi[0] = 1.0;
      if (f_.ifbpsf >= 0) {
        int llmin = 0;
        frbkjp(n_res_, z_res_, jjsprs_, iprres_, ifb, ek, llmin, lorb, wlorbi);
        if (lorb < 0) {
          prfbch[k] = prfbch[k - 1];
          continue;
        }
      }
      const int nf = f_.ifbcha(5, ifb);
      double ekp;
      if ((nf == 2 && f_.ifbcha(4, ifb) == f_.ifbfrb) || ifb == f_.ifbnc1 || ifb == f_.ifbnc2) ekp = 0.0;
      else ekp = phase_space_power(ek, nf);
      double w = ekp * f_.sdmfbk[ifb] * wlorbi[lorb];
      if (ekp <= 0.02 && a_res_ > 4 && !(a_res_ == 8 && z_res_ == 6) && iznmin_ > 1) w = 0.0;
      if (w > 0.0) open = true;
      prfbch[k] = prfbch[k - 1] + w;
    }
    return open;
  }

  // The channels closed for giving back the driver's level (the target of
  // a nucleon absorbed whole) are opened again when nothing else is open
  // and the compound's ground state is itself particle-unstable: such a
  // compound (5Li of a proton absorbed by an alpha) cannot stay whole, and
  // its one break-up is the entrance channel.
  bool reopen_entrance_channel() {
    if (f_.ifbfrb <= 0 || !in_tables()) return false;
    const int lo = f_.ipsind(n_res_, z_res_, 1);
    if (lo <= 0 || f_.ifbkst[lo] >= 0) return false;
    const int closed = f_.ifbfrb;
    f_.ifbfrb = -1;
    const bool open = weights();
    f_.ifbfrb = closed;
    return open;
  }

  // The channel drawn by its weight.
  void choose() {
    const double r = zqrndm(), wsum = prfbch[nscan_];
    for (int k = 1; k <= nscan_; ++k)
      if (r * wsum < prfbch[k]) {
        ifb_ = first_ + k - 1;
        return;
      }
    fail("STOP:FRMBRK-NO-SELECTED-CHANNEL");
  }

  void add_entry(int level, double mass) {
    if (n_ >= kMaxEntries) capacity("fragment list", a_res_, z_res_);
    kp_[n_] = level;
    am_[n_] = mass;
    kz_[n_] = f_.ifrbkz[level];
    ++n_;
  }

  // The fragments of the chosen channel, sorted by level.
  void fragment_list() {
    const int nf = f_.ifbcha(5, ifb_);
    n_ = 0;
    add_entry(f_.ifbcha(3, ifb_), 0.0);
    int rest = f_.ifbcha(4, ifb_);
    while (rest < 0) {
      add_entry(f_.ifbcha(3, -rest), 0.0);
      rest = f_.ifbcha(4, -rest);
    }
    add_entry(rest, 0.0);
    if (n_ != nf) fail("STOP:FRMBRK-NPEXPL-JB");
    int nsum = 0, zsum = 0;
    for (int k = 0; k < n_; ++k) nsum += f_.ifrbkn[kp_[k]], zsum += f_.ifrbkz[kp_[k]];
    if (nsum != n_res_ || zsum != z_res_) {
      write_free(11, {" *** Frmbrk:Inres,Inck,Izres,Izck", n_res_, nsum, z_res_, zsum});
      FItems items{" *** Frmbrk:Npexpl,(Kpexpl(jb),jb=1,npexpl)", n_};
      for (int k = 0; k < n_; ++k) items.emplace_back(kp_[k]);
      write_free(11, items);
      fail("STOP:FRMBRK-INCK-IZCK");
    }
    int positions[kMaxEntries];
    iordin(kp_, positions, n_);
    amsum_ = 0.0;
    nchrgd_ = n8befr_ = 0;
    for (int k = 0; k < n_; ++k) {
      const int l = kp_[k];
      am_[k] = f_.amfrbk[l];
      kz_[k] = f_.ifrbkz[l];
      if (kz_[k] > 0) ++nchrgd_;
      if (is_be8(l)) {
        if (n8befr_ >= kMaxBe8) capacity("beryllium-8 list", a_res_, z_res_);
        kp8bef_[n8befr_++] = k;
      }
      amsum_ += am_[k];
    }
  }

  bool is_be8(int l) const { return f_.ifrbkn[l] == 4 && f_.ifrbkz[l] == 4; }

  // No channel is open.
  void no_open_channel() {
    const int cmin = f_.ifbpsf >= 0 ? 1 : 2;
    if (!in_tables()) {
      istres_ = -1;
      ismres_ = 0;
      lokfbk_ = lckfbk(n_res_, z_res_);
      two_alphas_or_return();
      return;
    }
    if (istres_ > 0 && std::abs(f_.ifbkst[istres_]) <= 899) {
      left_whole(istres_);
      return;
    }
    const int lo = f_.ipsind(n_res_, z_res_, 1), hi = f_.ipsind(n_res_, z_res_, 2);
    ismres_ = 0;
    if (lo <= 0 || hi < lo) {
      istres_ = -1;
      lokfbk_ = lckfbk(n_res_, z_res_);
      if (a_res_ > 16 && lokfbk_) istres_ = 0;
    } else {
      istres_ = f_.ifbkst[lo];
    }
    if (cmin <= istres_ && istres_ <= 899) {
      istres_ = lo;
      left_whole(lo);
      return;
    }
    if (istres_ != 0) {
      lokfbk_ = lckfbk(n_res_, z_res_);
      if (lokfbk_)
        for (int u : {11, 15})
          write_free(u, {" *** Frmbrk: unable to break up an unstable nucleus!", a_res_, z_res_,
                         static_cast<float>(excres_), static_cast<float>(amresd_), static_cast<float>(eexres_),
                         " ***"});
      istres_ = -1;
    }
    two_alphas_or_return();
  }

  // The compound stays one fragment in level l, at rest in its frame.
  void left_whole(int l) {
    n_ = 0;
    nchrgd_ = n8befr_ = 0;
    add_entry(l, ecm_);
    at_rest(0);
    decay_unstable();
    products();
  }

  // Beryllium-8 becomes two alphas; any other compound is handed
  // back as it came.
  void two_alphas_or_return() {
    if (a_res_ != 8 || z_res_ != 4) return;
    n_ = 0;
    add_entry(kAlpha, f_.amfrbk[kAlpha]);
    add_entry(kAlpha, f_.amfrbk[kAlpha]);
    nchrgd_ = 2;
    n8befr_ = 1;
    explode(2, ecm_);
    laboratory();
    products_out();
  }

  // --- Part two: kinematics and products ---

  // The Coulomb energy held back during the explosion.
  void coulomb_share() {
    const double q = eexres_ - f_.exfrbk[ifb_], b = f_.coufbk[ifb_];
    if (nchrgd_ < 2 || n_ < 3) {
      ek_ = q;
      if (b > kTiny && nchrgd_ < 1) fail("STOP:FRMBRK-COUFBK");
      ekcoul_ = 0.0;
      ex_ = ecm_;
    } else {
      ek_ = available(q, b);
      ekcoul_ = q - ek_;
      ex_ = ecm_ - ekcoul_;
    }
    if (ex_ < amsum_) {
      FItems items{" *** Frmbrk: normal explosion, total energy < mass!!", ex_, amsum_, q, a_res_, z_res_, n_};
      for (int k = 0; k < n_; ++k) items.emplace_back(am_[k]);
      for (int u : {15, 11}) write_free(u, items);
      if (ekcoul_ > kTiny)
        for (int u : {15, 11}) write_free(u, {" *** Ekcoul, Ekavai, Ekbrmn", ekcoul_, ek_, 1.0});
      fail("STOP:FRMBRK-AMTOT-ETOTEX");
    }
  }

  // The explosion, with the heaviest fragments at rest when the
  // energy per nucleon is small.
  void explosion() {
    double eps = ek_ / a_res_, epsmin = 0.0;
    if (eps < 0.05 && n_ > 2) {
      if (eps <= 0.01) {
        epsmin = 0.01;
      } else {
        const double p = (eps - 0.01) / 0.04;
        epsmin = zqrndm() < p ? 0.01 : 0.05;
      }
    }
    if (!(epsmin > eps && n_ > 2)) {
      explode(n_, ex_);
      return;
    }
    int m = n_, c = nchrgd_, a = a_res_;
    double e = ex_;
    do {
      const int k = m - 1;
      at_rest(k);
      if (kz_[k] > 0) --c;
      a -= f_.ifrbkn[kp_[k]] + f_.ifrbkz[kp_[k]];
      eps = ek_ / a;
      e -= am_[k];
      --m;
    } while (m > 2 && eps < epsmin && (c > 2 || nchrgd_ < 2));
    explode(m, e);
  }

  double sum_check(const double* e, const double* x, const double* y, const double* z, int n, double e0,
                   double& de, double& dx, double& dy, double& dz) const {
    de = e0, dx = dy = dz = 0.0;
    for (int k = 0; k < n; ++k) de -= e[k], dx -= x[k], dy -= y[k], dz -= z[k];
    return std::fabs(de) + std::fabs(dx) + std::fabs(dy) + std::fabs(dz);
  }

  void frame_diagnostic(const char* first, const char* second, int n, double v, double de, double dx, double dy,
                        double dz) const {
    write_free(15, {first});
    write_free(15, {second, n, v, de, dx, dy, dz});
  }

  // The charged fragments get the Coulomb energy back.
  void coulomb_reacceleration() {
    if (nchrgd_ < 2 || ekcoul_ <= kTiny) return;
    int nc = 0;
    double ec = 0.0, pcx = 0.0, pcy = 0.0, pcz = 0.0;
    for (int k = 0; k < n_; ++k) {
      if (kz_[k] <= 0) continue;
      if (nc >= kMaxCharged) capacity("charged fragment list", a_res_, z_res_);
      amc_[nc] = am_[k], etc_[nc] = et_[k], pxc_[nc] = px_[k], pyc_[nc] = py_[k], pzc_[nc] = pz_[k];
      ec += et_[k], pcx += px_[k], pcy += py_[k], pcz += pz_[k];
      ++nc;
    }
    const double pc = norm(pcx, pcy, pcz);
    const double mc = std::sqrt((ec - pc) * (ec + pc));
    const Frame old = frame_of(ec, pcx, pcy, pcz, mc);
    for (int k = 0; k < nc; ++k) set_charged(k, old.to_rest(charged(k)));
    double de, dx, dy, dz;
    if (sum_check(etc_, pxc_, pyc_, pzc_, nc, mc, de, dx, dy, dz) > eteps_)
      frame_diagnostic(" *** Frmbrk_cms1:energy or momentum conservation failure:",
                       " NCHRGD,UMCHRG,ECHCK,PXCHCK,PYCHCK,PZCHCK", nchrgd_, mc, de, dx, dy, dz);
    ec += ekcoul_;
    const double mnew = std::sqrt((ec - pc) * (ec + pc));
    ecmsex(nc, mc, mnew - mc, amc_, etc_, pxc_, pyc_, pzc_);
    const Frame now = frame_of(ec, pcx, pcy, pcz, mnew);
    for (int k = 0; k < nc; ++k) set_charged(k, now.to_lab(charged(k)));
    charged_frame_check(nc, ec, pcx, pcy, pcz);
    int back = 0;
    for (int k = 0; k < n_; ++k) {
      if (kz_[k] <= 0) continue;
      if (back < nc) et_[k] = etc_[back], px_[k] = pxc_[back], py_[k] = pyc_[back], pz_[k] = pzc_[back];
      ++back;
    }
    if (back != nchrgd_ || nc != nchrgd_) fail("STOP:FRMBRK-ICHRGD-NCHRGD");
    if (sum_check(et_, px_, py_, pz_, n_, ecm_, de, dx, dy, dz) > eteps_)
      frame_diagnostic(" *** Frmbrk_ch1:energy or momentum conservation failure:",
                       " NPEXPL,ETOTEX,ECHCK,PXCHCK,PYCHCK,PZCHCK", n_, ex_, de, dx, dy, dz);
  }

  void charged_frame_check(int nc, double ec, double pcx, double pcy, double pcz) const {
    double de = ec, dx = pcx, dy = pcy, dz = pcz;
    for (int k = 0; k < nc; ++k) de -= etc_[k], dx -= pxc_[k], dy -= pyc_[k], dz -= pzc_[k];
    if (std::fabs(de) + std::fabs(dx) + std::fabs(dy) + std::fabs(dz) > eteps_)
      frame_diagnostic(" *** Frmbrk_cms2:energy or momentum conservation failure:",
                       " NCHRGD,ECHRGD,ECHCK,PXCHCK,PYCHCK,PZCHCK", nchrgd_, ec, de, dx, dy, dz);
  }

  Four charged(int k) const { return {etc_[k], pxc_[k], pyc_[k], pzc_[k]}; }
  void set_charged(int k, const Four& p) { etc_[k] = p.e, pxc_[k] = p.x, pyc_[k] = p.y, pzc_[k] = p.z; }
  Four entry_of(int k) const { return {et_[k], px_[k], py_[k], pz_[k]}; }
  void set_entry(int k, const Four& p) { et_[k] = p.e, px_[k] = p.x, py_[k] = p.y, pz_[k] = p.z; }

  // Entries k1 and k2 of masses m1, m2 from a parent at rest in frame fr,
  // of mass mm, back to back along an isotropic direction.
  void two_body(const Frame& fr, double mm, int k1, double m1, int k2, double m2) {
    const double e1 = 0.5 * (mm + (m1 - m2) * (m1 + m2) / mm), e2 = mm - e1;
    const double p = std::sqrt(std::max(0.0, (e1 - m1) * (e1 + m1)));
    double u, v, w;
    raco(u, v, w);
    set_entry(k1, fr.to_lab({e1, p * u, p * v, p * w}));
    set_entry(k2, fr.to_lab({e2, -p * u, -p * v, -p * w}));
  }

  Frame frame_of_entry(int k) const { return frame_of(et_[k], px_[k], py_[k], pz_[k], am_[k]); }

  // Every beryllium-8 fragment into two alphas.
  void beryllium8() {
    const double ma = f_.amfrbk[kAlpha];
    for (int j = 0; j < n8befr_; ++j) {
      const int k = kp8bef_[j];
      const double mm = am_[k];
      const Frame fr = frame_of_entry(k);
      kp_[k] = kAlpha, am_[k] = ma, kz_[k] = f_.ifrbkz[kAlpha];
      add_entry(kAlpha, ma);
      two_body(fr, mm, k, ma, n_ - 1, ma);
    }
  }

  // The particle-unstable fragments decay, the products in turn.
  void decay_unstable() {
    for (int i = 0; i < n_; ++i) {
      const int v = kp_[i];
      int e1 = kAlpha, e2 = 0;
      if (!is_be8(v)) {
        const int c = f_.ifbkst[v];
        if (c == 0) continue;
        if (c < -900) fail("STOP:FRMBRK-UNSTABLE");
        const int cc = std::abs(c);
        if (cc < 11) e1 = cc;
        else e1 = cc % 10, e2 = cc / 10;
      }
      int nr = f_.ifrbkn[v] - f_.ifrbkn[e1], zr = f_.ifrbkz[v] - f_.ifrbkz[e1];
      if (e2 > 0) nr -= f_.ifrbkn[e2], zr -= f_.ifrbkz[e2];
      if (nr < 0 || zr < 0 || nr > MXFBNZ || zr > MXFBZZ || f_.ipsind(nr, zr, 1) <= 0) fail("STOP:FRMBRK-ABSURD-DECAY");
      const int rl = f_.ipsind(nr, zr, 1);
      ++nunstb_;
      const double mm = am_[i];
      const Frame fr = frame_of_entry(i);
      kp_[i] = e1, am_[i] = f_.amfrbk[e1], kz_[i] = f_.ifrbkz[e1];
      if (e2 == 0) {
        add_entry(rl, f_.amfrbk[rl]);
        two_body(fr, mm, i, am_[i], n_ - 1, am_[n_ - 1]);
        continue;
      }
      add_entry(e2, f_.amfrbk[e2]);
      add_entry(rl, f_.amfrbk[rl]);
      double m3[3] = {am_[i], am_[n_ - 2], am_[n_ - 1]}, e[3], x[3], y[3], z[3];
      etotex_ = mm;
      explod(3, m3, mm, e, x, y, z);
      const int slot[3] = {i, n_ - 2, n_ - 1};
      for (int j = 0; j < 3; ++j) set_entry(slot[j], fr.to_lab({e[j], x[j], y[j], z[j]}));
    }
  }

  void products() {
    laboratory();
    products_out();
  }

  // Into the laboratory, with the first conservation check.
  void laboratory() {
    nonevp_ = 0;
    for (int k = 0; k < n_; ++k) {
      set_entry(k, lab_.to_lab(entry_of(k)));
      if (kp_[k] > kAlpha) ++nonevp_, heavy_ = k;
    }
    double de = ecm_ + ek0_, dx = p0_.x, dy = p0_.y, dz = p0_.z;
    for (int k = 0; k < n_; ++k) de -= et_[k], dx -= px_[k], dy -= py_[k], dz -= pz_[k];
    if (std::fabs(de) + std::fabs(dx) + std::fabs(dy) + std::fabs(dz) > etepsl_)
      lab_diagnostic(" *** Frmbrk:energy or momentum conservation failure:", de, dx, dy, dz, true);
  }

  void lab_diagnostic(const char* first, double de, double dx, double dy, double dz, bool entries) const {
    write_free(15, {first});
    write_free(15, {" NPEXPL,NCHRGD,N8BEFR,NUNSTB,ETOTEX,ECHCK,PXCHCK,PYCHCK,PZCHCK", n_, nchrgd_, n8befr_, nunstb_,
                    etotex_, de, dx, dy, dz});
    if (!entries) return;
    write_free(15, {" Iares,Izres,", a_res_, z_res_});
    for (int k = 0; k < n_; ++k) write_free(15, {" Nfrgm,Infrg,Izfrg,", k + 1, f_.ifrbkn[kp_[k]], f_.ifrbkz[kp_[k]]});
  }

  // The residual nucleus and the output records.
  void products_out() {
    if (nonevp_ == 1) {
      new_residual(heavy_);
    } else {
      HIGFIS.lfrgmn = HIGFIS.lfrgmn || nonevp_ > 1;
      iares_ = izres_ = istres_ = ismres_ = 0;
      amresd_ = excres_ = ekres_ = pxres_ = pyres_ = pzres_ = ptres_ = 0.0;
    }
    for (int k = 0; k < n_; ++k) {
      if (kp_[k] <= kAlpha) light(k);
      else if (!heavy(k)) return;
    }
    final_check();
  }

  void new_residual(int k) {
    const int l = kp_[k], n = f_.ifrbkn[l], z = f_.ifrbkz[l], a = n + z;
    int izz0 = 0;
    iares_ = a, izres_ = z;
    ekres_ = et_[k] - am_[k];
    amresd_ = exmsaz(a, z, f_.lncmss, izz0) + a * f_.amufbk;
    excres_ = std::max(am_[k] - amresd_, 0.0);
    pxres_ = px_[k], pyres_ = py_[k], pzres_ = pz_[k];
    ismres_ = 0;
    if (f_.ifbkst[l] == 0) {
      istres_ = l;
    } else {
      for (int u : {11, 15}) write_free(u, {" *** Frmbrk: particle unstable res. nuc. left after break up", l, " ***"});
      istres_ = -1;
    }
    const double p2 = px_[k] * px_[k] + py_[k] * py_[k] + pz_[k] * pz_[k];
    if (p2 >= 2.5e-31) {
      ptres_ = std::sqrt(p2);
    } else {
      ptres_ = 0.0;
      write_free(15, {" *** Frmbrk: ptres <= 0 ", p2, " ***"});
    }
    --n_;
    kp_[k] = kp_[n_], am_[k] = am_[n_], kz_[k] = kz_[n_];
    set_entry(k, entry_of(n_));
  }

  // A direction: that of the momentum, or isotropic when there is none.
  void direction(int k, double p, double& u, double& v, double& w) const {
    if (p > kTiny) {
      u = px_[k] / p, v = py_[k] / p, w = pz_[k] / p;
    } else {
      raco(u, v, w);
    }
  }

  void light(int k) {
    Evaprd& e = EVAPRD;
    const int kind = kp_[k];
    if (e.npevap >= MXEVPN) capacity("emission order list", a_res_, z_res_);
    if (e.nprtev[kind] >= MXEVPK) capacity("emission list of one kind", a_res_, z_res_);
    const double t = et_[k] - am_[k], p = norm(px_[k], py_[k], pz_[k]);
    e.ioprev[++e.npevap] = kind;
    const int j = ++e.nprtev[kind];
    e.smevpe[kind] += t;
    e.eprtev(j, kind) = t;
    e.pprtev(j, kind) = p;
    direction(k, p, e.cosevp(1, j, kind), e.cosevp(2, j, kind), e.cosevp(3, j, kind));
  }

  // A heavy fragment into HIGFIS; false when HIGFIS is full and the event
  // is to be generated again.
  bool heavy(int k) {
    Higfis& h = HIGFIS;
    if (nonevp_ <= 1 && !lfrgor_) fail("STOP:FRMBRK-NONEVP");
    if (h.nfiss >= MXFISS) {
      CMBLNC.lresmp = true;
      write_free(15, {" *** Frmbrk: too many fragments, event to be generated again"});
      return false;
    }
    const int l = kp_[k], j = ++h.nfiss;
    const double p = norm(px_[k], py_[k], pz_[k]);
    int izz0 = 0;
    h.ppfis[j] = p;
    h.ekfis[j] = et_[k] - am_[k];
    h.afiss[j] = f_.ifrbkn[l] + f_.ifrbkz[l];
    h.zfiss[j] = f_.ifrbkz[l];
    h.amfis[j] = exmsaz(h.afiss[j], h.zfiss[j], f_.lncmss, izz0) + h.afiss[j] * f_.amufbk;
    h.ufiss[j] = std::max(f_.amfrbk[l] - h.amfis[j], 0.0);
    direction(k, p, h.coslff(1, j), h.coslff(2, j), h.coslff(3, j));
    h.ismfis[j] = 0;
    h.ihyfis[j] = 0;
    if (f_.ifbkst[l] == 0) {
      h.istfis[j] = l;
    } else {
      for (int u : {11, 15}) write_free(u, {" *** Frmbrk: particle unstable state left after break up", l, " ***"});
      h.istfis[j] = -1;
    }
    return true;
  }

  // The products with the new residual against the compound.
  void final_check() const {
    double de = ecm_ + ek0_ - (amresd_ + excres_ + ekres_);
    double dx = p0_.x - pxres_, dy = p0_.y - pyres_, dz = p0_.z - pzres_;
    for (int k = 0; k < n_; ++k) de -= et_[k], dx -= px_[k], dy -= py_[k], dz -= pz_[k];
    if (std::fabs(de) + std::fabs(dx) + std::fabs(dy) + std::fabs(dz) > etepsl_)
      lab_diagnostic(" *** Frmbrk_f:energy or momentum conservation failure:", de, dx, dy, dz, false);
  }

  Frbkcm& f_;
  int &iares_, &izres_;
  double &amresd_, &excres_, &ekres_, &pxres_, &pyres_, &pzres_, &ptres_;
  int &istres_, &ismres_;
  bool& lokfbk_;

  // The compound.
  int a_res_ = 0, z_res_ = 0, n_res_ = 0, iznmin_ = 0;
  double ecm_ = 0.0, ek0_ = 0.0, eexres_ = 0.0, eteps_ = 0.0, etepsl_ = 0.0;
  Four p0_;
  Frame lab_;
  bool lfrgor_ = false;
  int jjsprs_ = 0, iprres_ = 0;
  // The channel scan and choice.
  int first_ = 1, last_ = 0, nscan_ = 0, ifb_ = 0;
  // Energies of the explosion: available kinetic, Coulomb part, explosion
  // energy, the last energy handed to the phase space, the mass sum.
  double ek_ = 0.0, ekcoul_ = 0.0, ex_ = 0.0, etotex_ = 0.0, amsum_ = 0.0;
  // The working fragment list.
  int n_ = 0;
  int kp_[kMaxEntries] = {}, kz_[kMaxEntries] = {};
  double am_[kMaxEntries] = {}, et_[kMaxEntries] = {}, px_[kMaxEntries] = {}, py_[kMaxEntries] = {},
         pz_[kMaxEntries] = {};
  // The charged sub-list and the beryllium-8 positions.
  double amc_[kMaxCharged] = {}, etc_[kMaxCharged] = {}, pxc_[kMaxCharged] = {}, pyc_[kMaxCharged] = {},
         pzc_[kMaxCharged] = {};
  int kp8bef_[kMaxBe8] = {};
  int nchrgd_ = 0, n8befr_ = 0, nunstb_ = 0, nonevp_ = 0, heavy_ = -1;
};

}  // namespace

void frmbrk(int& iares, int& izres, double& amresd, double& excres, double& ekres, double& pxres, double& pyres,
            double& pzres, double& ptres, int& istres, int& ismres, int, const Array<int, 1, 4>&,
            const Array<double, 1, 4>&, bool& lokfbk) {
  BreakUp(iares, izres, amresd, excres, ekres, pxres, pyres, pzres, ptres, istres, ismres, lokfbk).run();
  Frbkcm& f = FRBKCM;
  f.ifbchn = f.ifbnc1 = f.ifbnc2 = -1;
}

}  // namespace zqora
