// The evaporation chain of one excited nucleus: per-call set-up and the
// placement on a tabulated level, the initial spin and parity, then pass
// after pass Fermi break-up of light nuclei, the few-nucleon rules, or one
// evaporation step (widths, choice and sampling) that emits a particle or
// fragment or hands the nucleus to fission; every emission goes through
// the same two-body kinematics and is recorded in EVAPRD (heavy fragments
// also in HIGFIS). The chain ends when no channel is open or the residual
// stays on a level with gamma transitions.
#include <algorithm>
#include <cmath>
#include <string>

#include "deexcite/breakup.h"
#include "deexcite/evaporation.h"
#include "deexcite/evap_step.h"
#include "deexcite/evprtn_chain.h"
#include "nuclear/nuclear.h"
#include "nuclear/structure.h"
#include "records/cmblnc.h"
#include "records/evaflg.h"
#include "records/evaprd.h"
#include "records/frbkcm.h"
#include "records/higfis.h"
#include "records/part.h"
#include "records/rsnclv.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/random.h"
#include "runtime/units.h"
#include "runtime/variates.h"

namespace zqora {

namespace {

// Spins are held as doubled integers jj = 2J, hence the half: jj = 1 gives sqrt(3) * 98.66 =
// 170.9.
constexpr double kSpinUnit = 98.6635265;  // hbar c / 2: |L| = kSpinUnit sqrt(2J (2J + 2)), MeV fm
constexpr double kTiny = 5e-16;
// Bounds the search in unbound_pair; after 100 factors of 2/3 the share tried is about 2.5e-18 of
// the energy.
constexpr int kMaxHalvings = 100;

void both_logs(const std::string& line) {
  unit_write(11, line);
  unit_write(15, line);
}

double norm3(double x, double y, double z) { return std::sqrt(x * x + y * y + z * z); }

// Searches the six light ejectiles only. The result 0 tells the callers that the nucleus has no
// row and must go on as an excited residual.
int row_of(int a, int z) {
  for (int k = 1; k <= 6; ++k)
    if (EVAPRD.iaevpr[k] == a && EVAPRD.izevpr[k] == z) return k;
  return 0;
}

double excess(int a, int z, int& column) {
  column = 0;
  return exmsaz(a, z, FRBKCM.lncmss, column);
}

// Works on the copy n_ of the nucleus and writes it back through the references in finish(); only
// istres_ and ismres_ are updated on the way. One object serves one call.
class Chain {
 public:
  Chain(int& iares, int& izres, double& amresd, double& uexres, double& ekstar, double& prstar, double& pxstar,
        double& pystar, double& pzstar, double& anstar, double& axstar, double& aystar, double& azstar,
        int& istres, int& ismres, int ihyres, int jfiss, int iacmp0, int izcmp0, int kproj0, int npemi0,
        int lproj0)
      : iares_(iares), izres_(izres), amresd_(amresd), uexres_(uexres), ekstar_(ekstar), prstar_(prstar),
        pxstar_(pxstar), pystar_(pystar), pzstar_(pzstar), anstar_(anstar), axstar_(axstar), aystar_(aystar),
        azstar_(azstar), istres_(istres), ismres_(ismres), ihyres_(ihyres), jfiss_(jfiss), iacmp0_(iacmp0),
        izcmp0_(izcmp0), kproj0_(kproj0), npemi0_(npemi0), lproj0_(lproj0) {}

  // finish() runs on every path, also when the event is to be generated again, so the caller's
  // arguments always match n_.
  void run() {
    set_up();
    if (!initial_level()) {
      initial_spin();
      loop();
    }
    finish();
  }

 private:
  // Continue asks for another pass on n_; End closes the chain and lets a residual join the
  // fragments; NoChannel first tries the 8Be split; Return skips both and is used once
  // CMBLNC.lresmp is set.
  enum class Pass { Continue, End, NoChannel, Return };

  // --- Per-call set-up -------------------------------------------------

  void set_up() {
    Higfis& h = HIGFIS;
    const Evaflg& f = EVAFLG;
    if (!(f.ievfss > 1 && f.mfmode % 2 == 1)) h.lagoes = false;
    h.lhefss = h.lfrgmn = false;
    evprtn_key() = 0;
    // With jfiss_ above 0 the counter and the emission lists are left alone, so the emissions of
    // this nucleus are appended to those already recorded.
    if (jfiss_ <= 0) {
      ++evprtn_event_counter();
      Evaprd& e = EVAPRD;
      e.npevap = 0;
      e.nprtev.fill(0);
      e.smevpe.fill(0.0);
    }
    n_ = EvapNucleus{};
    n_.ia = iares_, n_.iz = izres_, n_.in = iares_ - izres_;
    n_.amresd = amresd_, n_.u = uexres_, n_.umo = amresd_ + uexres_;
    n_.ekstar = ekstar_, n_.px = pxstar_, n_.py = pystar_, n_.pz = pzstar_;
    n_.an = anstar_, n_.ax = axstar_, n_.ay = aystar_, n_.az = azstar_;
    n_.exmres = excess(n_.ia, n_.iz, n_.igrcur);
    // True only while the nucleus is still the compound nucleus itself, with nothing emitted
    // before this call.
    n_.first_emission = n_.ia == iacmp0_ && n_.iz == izcmp0_ && npemi0_ == 0;
    n_.kproj = kproj0_;
    istres_ = 0, ismres_ = 0;
    lcfrbk_ = FRBKCM.lfrmbk;
    motion();
  }

  // Derives the boost (gamma = (T + M) / M, eta = p / M) and the rigid-sphere moment of inertia
  // 2/5 M R^2 from the total mass, excitation included. It must be called again whenever umo or
  // the momentum changes, since two_body() relies on gamcm and eta. For A = 64 the radius is 1.18
  // * 4 = 4.72.
  void motion() {
    const double m = n_.umo;
    n_.gamcm = (n_.ekstar + m) / m;
    n_.etax = n_.px / m, n_.etay = n_.py / m, n_.etaz = n_.pz / m;
    const double r = 1.18 * std::cbrt(double(std::max(n_.ia, 1)));
    n_.rgires = 0.4 * m * r * r;
  }

  static bool breakup_region(int a, int z) { return a <= 17 && a - z <= 22 && z <= 20; }

  // The nucleus on its nearest tabulated level; true when it
  // stays there for the gamma de-excitation.
  bool initial_level() {
    if (!EVAFLG.leexlv) return false;
    n_.istlev = nearest_level(n_.ia, n_.iz, n_.u);
    if (n_.istlev < 1) return false;
    // The level is reported as 10000 plus its number, so level 3 gives 10003; 0 means no level.
    istres_ = 10000 + n_.istlev;
    // A light nucleus open to break-up keeps its level number but still enters the loop.
    if (breakup_region(n_.ia, n_.iz) && lcfrbk_) return false;
    return level_ends_chain(n_.ia, n_.iz, n_.istlev, false);
  }

  // --- Initial spin and parity ---------------------------------------------

  void projectile_spin(int& jj) {
    int jp = 0, pp = 0, bar = 0, ch = 0;
    // Projectile codes outside -6 to 64 cannot index the table and are taken as 451.
    const int kp = kproj0_ >= -6 && kproj0_ <= 64 ? PART.iptokp[kproj0_] : 451;
    spnprt(kp, jp, pp, bar, ch);
    int column = 0;
    // The target is what remains of the compound nucleus after taking off the projectile's baryon
    // number and charge.
    excess(n_.ia - bar, n_.iz - ch, column);
    const int jt = nuclide_ground_spin(n_.ia - bar, column, -1), pt = nuclide_ground_parity(n_.ia - bar, column);
    const int l = lproj0_;
    // Parities multiply, with a factor -1 for odd l. A zero means unknown, and the sign is then
    // drawn with equal odds.
    if (pp != 0 && pt != 0) n_.iprcur = pp * pt * (l % 2 == 0 ? 1 : -1);
    else n_.iprcur = zqrndm() - 0.5 >= 0.0 ? 1 : -1;
    if (jp < 0) return;
    const bool coupled = EVAFLG.jsipfl > 1;
    // Without orbital motion a spinless target passes on the projectile's spin; otherwise a value
    // between |jt - jp| and jt + jp is drawn. If coupling is off or jt is unknown, jj stays
    // negative and initial_spin() falls back on the angular momentum vector.
    if (l == 0) {
      if (jt == 0) jj = jp;
      else if (coupled && jt > 0) jj = jspslc(std::abs(jt - jp), jt + jp);
      return;
    }
    if (!coupled || jt < 0) return;
    const int hi = 2 * l + jt + jp;
    // Smallest total of three coupled spins, with l doubled like the others: l = 3, jt = 3, jp = 1
    // gives 2 to 10, that is J from 1 to 5.
    int lo = std::max({0, 2 * l - jt - jp, jt - 2 * l - jp, jp - 2 * l - jt});
    // Doubled spins step by 2, so both ends must have the same parity: l = 1, jt = 2, jp = 1 gives
    // hi = 5 and lifts lo from 0 to 1.
    if ((hi - lo) % 2 != 0) ++lo;
    jj = jspslc(lo, hi);
    n_.jjsmin = lo, n_.jjsmax = hi;
  }

  // A negative jj stands for an unknown spin throughout. The projectile rules are tried first,
  // then the length of the angular momentum vector, and a tabulated level overrides both.
  void initial_spin() {
    int jj = -1;
    n_.jjsmin = n_.jjsmax = -1;
    const bool given = n_.an > 1e-30 && lproj0_ >= 0;
    if (n_.ia == iacmp0_ && n_.iz == izcmp0_ && npemi0_ == 0 && kproj0_ != 0) {
      if (kproj0_ == 7) {
        // The column found by excess() in set_up() selects the ground state here, so without one
        // there is no spin or parity to start from.
        if (n_.igrcur <= 0) zqabrt("EVPRTN", "IGRCUR=<0");
        int jg = 0, pg = 0;
        jspipr(n_.iz, n_.ia, n_.igrcur, jg, pg);
        // Follows the dipole rule: the parity flips, and a spin 0 ground state goes to J = 1 (jj =
        // 2). For other spins jj is left to the vector below.
        n_.iprcur = -pg;
        jj = jg == 0 ? 2 : -1;
      } else if (lproj0_ >= 0) {
        projectile_spin(jj);
      }
    }
    if (given && jj < 0) {
      // Inverts |L| = kSpinUnit sqrt(jj (jj + 2)). A length of 500 gives x = 4.17 and jj = 4; for
      // odd A this is raised to 5, since 2J must be odd or even as A is, and the range becomes 3
      // to 7.
      const double x = std::sqrt(1.0 + (n_.an / kSpinUnit) * (n_.an / kSpinUnit)) - 1.0;
      jj = static_cast<int>(x);
      if (jj % 2 != n_.ia % 2) ++jj;
      jj = std::max(jj, 0);
      n_.jjsmin = jj <= 1 ? jj : jj - 2, n_.jjsmax = jj + 2;
    }
    if (jj >= 0 && n_.jjsmin < 0) n_.jjsmin = n_.jjsmax = jj;
    n_.jjscur = jj;
    if (jj >= 0 && given) set_angular_momentum(jj);
    // Comes last so that the spin and parity of the level win; the vector keeps the length set
    // just above.
    if (n_.istlev >= 1) level_spin(n_.istlev);
  }

  // The spin and parity of the level the nucleus sits on.
  void level_spin(int l) {
    n_.jjscur = n_.jjsmin = n_.jjsmax = RSNCLV.jsrnlv(1, l);
    n_.iprcur = RSNCLV.iprnlv[l];
  }

  // Gives the vector the length that belongs to jj and keeps its direction. A zero vector has no
  // direction and is put along z, which also happens after a step through jj = 0.
  void set_angular_momentum(int jj) {
    const double an = kSpinUnit * std::sqrt(jj * (jj + 2.0));
    if (n_.an < 1e-30) {
      n_.ax = n_.ay = 0.0, n_.az = an;
    } else {
      const double f = an / n_.an;
      n_.ax *= f, n_.ay *= f, n_.az *= f;
    }
    n_.an = an;
  }

  // --- The loop --------------------------------------------------------------

  void loop() {
    // Needs no pass limit: a Continue either follows an emission, which makes the nucleus lighter,
    // or closes break-up or fission for the present nucleus.
    for (int pass = 0;; ++pass) {
      if (n_.ia < n_.iz) {
        both_logs("1 Evprtn: cascade residual nucleus has mass no. less than Z!!");
        return;
      }
      // Break-up has priority. Once it is closed, 6Li falls to the few-nucleon rules and 12C to
      // the evaporation step.
      Pass p;
      // A lone nucleon has nothing to break up into: it is left as it is.
      if (breakup_region(n_.ia, n_.iz) && lcfrbk_ && n_.ia >= 2) p = breakup();
      else if (n_.ia <= 6 || n_.iz <= 2) p = few_nucleons();
      else p = evaporation_step();
      if (p == Pass::Continue) continue;
      if (p == Pass::NoChannel) no_channel();
      if (p != Pass::Return) end_of_chain();
      return;
    }
  }

  // Fermi break-up.
  Pass breakup() {
    // The break-up gets copies, so on failure A, Z and the momentum in n_ stand for the next pass;
    // the excitation is taken over either way.
    int ia = n_.ia, iz = n_.iz, ist = 0, ism = 0;
    double am = n_.amresd, u = n_.u, ek = n_.ekstar, px = n_.px, py = n_.py, pz = n_.pz;
    double pt = norm3(px, py, pz);
    bool lok = true;
    Array<int, 1, 4> khy{};
    Array<double, 1, 4> bhy{};
    frmbrk(ia, iz, am, u, ek, px, py, pz, pt, ist, ism, ihyres_, khy, bhy, lok);
    // The event is to be generated again: n_ is emptied so that finish() reports no residual.
    if (CMBLNC.lresmp) {
      n_ = EvapNucleus{};
      return Pass::Return;
    }
    n_.u = u;
    if (!lok) {
      lcfrbk_ = false;
      return Pass::Continue;
    }
    if (ist < 0) {
      write_fmt(15, "(a,3(3i5))", {" *** Evprtn: unstable nucleus out of the Fermi Break up", ia, iz, ist});
      lcfrbk_ = false;
      return Pass::Continue;
    }
    n_.ia = ia, n_.iz = iz, n_.in = ia - iz, n_.amresd = am, n_.ekstar = ek, n_.px = px, n_.py = py, n_.pz = pz;
    n_.umo = am + u;
    istres_ = ia > 0 ? ist : 0;
    ismres_ = ism;
    // Storing empties n_, so end_of_chain() finds nothing and cannot store the residual twice.
    if (HIGFIS.lfrgmn && ia > 0 && !store_residual()) return Pass::Return;
    return Pass::End;
  }

  // --- The few-nucleon rules ------------------------------------------------

  Pass few_nucleons() {
    const Evaprd& e = EVAPRD;
    // Two neutrons or two protons have no row of their own and always split, whatever the
    // excitation.
    if (n_.ia == 2 && (n_.iz == 0 || n_.iz == 2)) return nucleon_pair(n_.iz == 0 ? 1 : 2);
    const int k = row_of(n_.ia, n_.iz);
    if (k == 1 || k == 2) return Pass::End;
    if (k == 3) {
      // The split needs more excitation than the deuteron's binding energy; otherwise the deuteron
      // is left as the residual.
      if (n_.u <= e.bnmass[3]) {
        write_fmt(15, "(a,2i5)", {" ***Evprtn: energy too low to split a deuteron! A,Z", n_.ia, n_.iz});
        return Pass::End;
      }
      return two_body(1, e.amevpr[2], 2);
    }
    if (k >= 4) return light_ion(k);
    return other_light();
  }

  // Two identical nucleons.
  Pass nucleon_pair(int j) {
    const double m2 = 2.0 * EVAPRD.amevpr[j];
    // A mass below two nucleon masses would give no real momentum, so it is raised to just above
    // the threshold. Shortfalls within 1e-15 of the mass are rounding and pass without a message.
    if (n_.umo < m2) {
      if (m2 - n_.umo > 1e-15 * n_.umo)
        write_free(15, {" ***Evprtn: insufficient Umo for a nucleon couple", n_.umo, m2});
      n_.umo = m2 * 1.0000000000000004;
      motion_keep_momentum();
    }
    return two_body(j, EVAPRD.amevpr[j], j);
  }

  // The Lorentz factor after the total mass was raised, momentum kept.
  void motion_keep_momentum() {
    // With a larger mass the same momentum carries less kinetic energy, so ekstar is recomputed
    // before the boost.
    const double p = norm3(n_.px, n_.py, n_.pz);
    n_.ekstar = std::sqrt(p * p + n_.umo * n_.umo) - n_.umo;
    motion();
  }

  // Triton, 3He and alpha: the channels weighted by their energies.
  Pass light_ion(int k) {
    // A channel's weight is the excitation plus the binding of the products minus the binding of
    // the parent, or 0 if closed. For an alpha at u = 25 with bindings near 2.2, 8.5, 7.7 and 28.3
    // MeV, d + d weighs 1.1, p + t 5.2 and n + 3He 4.4.
    const Evaprd& e = EVAPRD;
    const double u = n_.u, bd = e.bnmass[3], bt = e.bnmass[4], bh = e.bnmass[5], ba = e.bnmass[6];
    // Channels: emitted row, residual row (0: an unbound pair), energy.
    struct Ch {
      int emit, rest;
      double q;
    } ch[3] = {};
    int nch = 0;
    if (k == 4) {
      ch[nch++] = {1, 3, std::max(0.0, u + bd - bt)};
      ch[nch++] = {1, 0, std::max(0.0, u - bt)};
    } else if (k == 5) {
      ch[nch++] = {2, 3, std::max(0.0, u + bd - bh)};
      ch[nch++] = {2, 0, std::max(0.0, u - bh)};
    } else {
      ch[nch++] = {3, 3, std::max(0.0, u + 2.0 * bd - ba)};
      ch[nch++] = {2, 4, std::max(0.0, u + bt - ba)};
      ch[nch++] = {1, 5, std::max(0.0, u + bh - ba)};
    }
    double total = 0.0;
    for (int c = 0; c < nch; ++c) total += ch[c].q;
    if (total <= 0.0) return Pass::End;
    const double target = zqrndm() * total;
    int c = 0;
    // The comparison with <= steps over channels of zero weight even for a draw of 0, and the
    // bound keeps rounding from running past the last channel.
    double sum = ch[0].q;
    while (c < nch - 1 && sum <= target) sum += ch[++c].q;
    if (ch[c].rest > 0) return two_body(ch[c].emit, e.amevpr[ch[c].rest], ch[c].rest);
    return unbound_pair(ch[c].emit, ch[c].q);
  }

  // A three-body channel: one nucleon out, the other two left as an
  // unbound deuteron-like pair above the deuteron's binding.
  Pass unbound_pair(int j, double q) {
    // Tries 2/3, 4/9, 8/27 and so on of q as the pair's internal energy until the nucleon's energy
    // in the rest frame exceeds its mass. If no share fits, the pair sits at its threshold md +
    // bd. It goes on as an excited nucleus with A = 2, which a later pass can split.
    const Evaprd& e = EVAPRD;
    const double md = e.amevpr[3], bd = e.bnmass[3], m = e.amevpr[j];
    double f = 2.0 / 3.0, mstar = md + bd;
    for (int n = 1; n <= kMaxHalvings; ++n, f *= 2.0 / 3.0) {
      const double ms = md + bd + f * q;
      if ((n_.umo * n_.umo + m * m - ms * ms) / (2.0 * n_.umo) > m) {
        mstar = ms;
        break;
      }
    }
    return two_body(j, mstar, 0);
  }

  // Any other light nucleus.
  Pass other_light() {
    const Evaprd& e = EVAPRD;
    double q[7] = {}, total = 0.0, exrest[7] = {};
    for (int k = 1; k <= 6; ++k) {
      const int ar = n_.ia - e.iaevpr[k], zr = n_.iz - e.izevpr[k];
      // Skips ejectiles that would leave no nucleon, or a negative number of protons or neutrons.
      if (ar < 1 || zr < 0 || ar - zr < 0) continue;
      int column = 0;
      exrest[k] = excess(ar, zr, column);
      const double qk = n_.exmres + n_.u - exrest[k] - e.exmsev[k];
      if (qk >= 0.0) q[k] = qk, total += qk;
    }
    if (total <= 0.0) return Pass::NoChannel;
    const double target = zqrndm() * total;
    double sum = 0.0;
    for (int k = 1; k <= 6; ++k) {
      if (q[k] <= 0.0) continue;
      sum += q[k];
      // The strict comparison means that a draw of 0 still picks a channel with positive energy.
      if (sum > target) return light_emission(k, q[k], exrest[k]);
    }
    unit_write(11, " **** Error in Evprtn, few nucleon treatment ****");
    unit_write(15, " **** error in Evprtn, few nucleon treatment ****");
    return Pass::End;
  }

  // If the remainder has a row, both leave in their table masses and q becomes motion. Otherwise
  // the remainder keeps a share of q as excitation: for A = 6 losing a nucleon 5/6 is tried, then
  // 25/36, down to 1e-6, until the ejectile's energy exceeds its mass. If nothing fits, the
  // excitation is practically zero.
  Pass light_emission(int k, double q, double exrest) {
    const Evaprd& e = EVAPRD;
    const int ar = n_.ia - e.iaevpr[k], zr = n_.iz - e.izevpr[k];
    const int rest = row_of(ar, zr);
    if (rest > 0) return two_body(k, e.amevpr[rest], rest);
    const double mrest = exrest + ar * e.amumev, m = e.amevpr[k];
    double f = double(ar) / n_.ia, ex = kTiny;
    for (; f >= 1e-6; f *= double(ar) / n_.ia) {
      const double ms = mrest + f * q;
      if ((n_.umo * n_.umo + m * m - ms * ms) / (2.0 * n_.umo) > m) {
        ex = f * q;
        break;
      }
    }
    return two_body(k, mrest + ex, 0);
  }

  // --- The evaporation step: the widths, the emission chosen and made ------------

  Pass evaporation_step() {
    if (evaporation_widths(n_, fission_closed_) < 1e-30) return Pass::NoChannel;
    Emission em;
    if (!choose_emission(n_, em)) return Pass::NoChannel;
    // Row -1 stands for fission and has no entry in the row tables, so it must be sorted out
    // before they are read.
    if (em.row == -1) return fission();
    const RowChannels& r = step_tables().row(em.row);
    const double mstar = r.iaaftr * EVAPRD.amumev + r.exmaft + em.uexnew;
    const Pass p = two_body(em.row, mstar, 0);
    if (p != Pass::Continue) return p;
    // Level, spin and parity are set after two_body(), because new_nucleus() starts from a blank
    // record and would wipe them.
    n_.istlev = em.level;
    istres_ = em.level >= 1 ? 10000 + em.level : 0;
    n_.iprcur = em.ipr;
    n_.jjscur = em.jjs, n_.jjsmin = em.jjsmn, n_.jjsmax = em.jjsmx;
    if (em.jjs >= 0) set_angular_momentum(em.jjs);
    return em.ends_chain ? Pass::End : Pass::Continue;
  }

  Pass fission() {
    Higfis& h = HIGFIS;
    // Room for both fragments is checked before the split, so none is stored if they do not fit.
    if (h.nfiss + 2 > MXFISS) return too_many_fragments();
    // Raised before fisfra and read after it: finding it lowered tells that the split failed.
    h.lhefss = true;
    const double p = norm3(n_.px, n_.py, n_.pz);
    // Column 0 holds the flight direction of the fissioning nucleus, or zeros if it is at rest.
    for (int c = 1; c <= 3; ++c) h.coslff(c, 0) = 0.0;
    if (p >= kTiny) h.coslff(1, 0) = n_.px / p, h.coslff(2, 0) = n_.py / p, h.coslff(3, 0) = n_.pz / p;
    Array<int, 1, 5> khy{};
    Array<double, 1, 5> bhy{};
    fisfra(n_.ia, n_.iz, n_.u, n_.ekstar, n_.umo, n_.gamcm, p / n_.umo, EVAPRD.amumev, FRBKCM.lncmss, ihyres_,
           khy, bhy);
    if (CMBLNC.lresmp) {
      n_ = EvapNucleus{};
      return Pass::Return;
    }
    if (!h.lhefss) {
      // The split failed: this nucleus evaporates on without fission.
      fission_closed_ = true;
      return Pass::Continue;
    }
    // The fragments replace the nucleus; with n_ empty, the end of the chain adds no residual.
    n_ = EvapNucleus{};
    istres_ = 0;
    return Pass::End;
  }

  // Flags the whole event for regeneration and drops the nucleus, so that a truncated fragment
  // list is not taken for a result.
  Pass too_many_fragments() {
    CMBLNC.lresmp = true;
    unit_write(15, " *** Evprtn: too many fragments, event to be generated again");
    n_ = EvapNucleus{};
    return Pass::Return;
  }

  // Two-body emission of row j leaving the mass mstar (excited); the
  // residual is itself row rest when rest > 0.
  Pass two_body(int j, double mstar, int rest) {
    // Splits the mass in the rest frame, then boosts both products with the eta and gamma of n_.
    // For umo = 10, mstar = 8 and m = 1 the residual gets (100 + 64 - 1) / 20 = 8.15, the ejectile
    // 1.85 and each a momentum of 1.556.
    const Evaprd& e = EVAPRD;
    const double m = e.amevpr[j], umo = n_.umo;
    const double eres = (umo * umo + mstar * mstar - m * m) / (2.0 * umo), eej = umo - eres;
    // The product form keeps accuracy when the energy is close to the mass, and the floor at 0
    // absorbs rounding at threshold.
    const double pcm = std::sqrt(std::max((eej + m) * (eej - m), 0.0));
    double cx = 0, cy = 0, cz = 0;
    raco(cx, cy, cz);
    const double qx = pcm * cx, qy = pcm * cy, qz = pcm * cz;
    const double q = n_.etax * qx + n_.etay * qy + n_.etaz * qz, g = n_.gamcm;
    const double h = eej + q / (g + 1.0);
    const double lx = qx + n_.etax * h, ly = qy + n_.etay * h, lz = qz + n_.etaz * h;
    if (!record(j, g * eej + q - m, lx, ly, lz)) return Pass::Return;
    // In the rest frame the residual moves with the opposite momentum, hence the reversed signs
    // against the ejectile's boost.
    const double elab = g * eres - q, hr = eres - q / (g + 1.0);
    const double rx = n_.etax * hr - qx, ry = n_.etay * hr - qy, rz = n_.etaz * hr - qz;
    // Both products are table particles: the residual is recorded as an emission too, and nothing
    // is left to decay.
    if (rest > 0) {
      if (!record(rest, elab - mstar, rx, ry, rz)) return Pass::Return;
      n_ = EvapNucleus{};
      return Pass::End;
    }
    new_nucleus(j, mstar, elab, rx, ry, rz);
    return Pass::Continue;
  }

  // The emission in the lists, a heavy fragment also in HIGFIS.
  bool record(int j, double t, double px, double py, double pz) {
    Evaprd& e = EVAPRD;
    // Rows above 6 share list 7; ioprev and iprtev keep the true row.
    const int k = j <= 6 ? j : 7;
    if (e.npevap >= MXEVPN || e.nprtev[k] >= MXEVPK) zqabrt("EVPRTN", "CAPACITY EXCEEDED");
    const double p = norm3(px, py, pz);
    // Particles practically at rest get the z axis, so the cosines still form a unit vector.
    double cx = 0, cy = 0, cz = 1;
    if (p >= kTiny) cx = px / p, cy = py / p, cz = pz / p;
    e.ioprev[++e.npevap] = j;
    const int n = ++e.nprtev[k];
    e.smevpe[k] += t;
    e.eprtev(n, k) = t;
    e.pprtev(n, k) = p;
    e.cosevp(1, n, k) = cx, e.cosevp(2, n, k) = cy, e.cosevp(3, n, k) = cz;
    e.iprtev(n, k) = j;
    if (j <= 6) return true;
    return heavy_fragment(j, t, p, cx, cy, cz);
  }

  bool heavy_fragment(int j, double t, double p, double cx, double cy, double cz) {
    Higfis& h = HIGFIS;
    const Evaprd& e = EVAPRD;
    if (h.nfiss >= MXFISS) {
      too_many_fragments();
      return false;
    }
    const int s = ++h.nfiss, a = e.iaevpr[j], z = e.izevpr[j];
    int column = 0;
    h.afiss[s] = a, h.zfiss[s] = z;
    h.ekfis[s] = t, h.ppfis[s] = p;
    h.coslff(1, s) = cx, h.coslff(2, s) = cy, h.coslff(3, s) = cz;
    h.amfis[s] = excess(a, z, column) + a * e.amumev;
    // The row's mass may include an excited level; what exceeds the ground-state mass is stored as
    // excitation.
    h.ufiss[s] = std::max(e.amevpr[j] - h.amfis[s], 0.0);
    h.ismfis[s] = 0, h.ihyfis[s] = 0;
    h.istfis[s] = e.kfbevp[j];
    h.lfrgmn = true;
    const int l = e.kfbevp[j];
    // A negative ifbkst marks a level that is itself particle unstable; the fragment is kept, but
    // with -1 in place of its level.
    if (l >= 1 && l <= MXFBLV && FRBKCM.ifbkst[l] < 0) {
      for (int u : {11, 15})
        write_free(u, {" *** Evprtn: particle unstable state left after evprtn ***", l, a, z, " ***", z});
      h.istfis[s] = -1;
    }
    return true;
  }

  // The residual becomes the decaying nucleus.
  void new_nucleus(int j, double mstar, double elab, double px, double py, double pz) {
    const Evaprd& e = EVAPRD;
    // The copy is needed because n_ is blanked first, which drops the old level, spin and parity;
    // evaporation_step() sets new ones afterwards.
    const EvapNucleus old = n_;
    n_ = EvapNucleus{};
    n_.ia = old.ia - e.iaevpr[j], n_.iz = old.iz - e.izevpr[j], n_.in = n_.ia - n_.iz;
    n_.exmres = excess(n_.ia, n_.iz, n_.igrcur);
    n_.amresd = n_.exmres + n_.ia * e.amumev;
    n_.u = std::max(mstar - n_.amresd, 0.0);
    n_.umo = mstar;
    n_.ekstar = elab - mstar;
    n_.px = px, n_.py = py, n_.pz = pz;
    n_.an = old.an, n_.ax = old.ax, n_.ay = old.ay, n_.az = old.az;
    n_.kproj = old.kproj;
    n_.tmevpr = old.tmevpr;
    // Both closures hold for one nucleus only, so the lighter one may try break-up and fission
    // afresh.
    lcfrbk_ = FRBKCM.lfrmbk;
    fission_closed_ = false;
    motion();
  }

  // --- The end of the chain ------------------------------------------------------

  // 8Be without a channel falls into two alpha particles.
  void no_channel() {
    // The result can be ignored: on success both alphas are recorded and n_ is empty, and a full
    // list has already flagged the event.
    if (n_.ia == 8 && n_.iz == 4) two_body(6, EVAPRD.amevpr[6], 6);
  }

  // With fragments collected, the residual joins them.
  void end_of_chain() {
    if (HIGFIS.lfrgmn && n_.ia > 0) store_residual();
  }

  // Moves the residual into the fragment list and empties n_, so it is not also returned to the
  // caller. False means the list was full and the event is flagged.
  bool store_residual() {
    Higfis& h = HIGFIS;
    if (h.nfiss >= MXFISS) {
      too_many_fragments();
      return false;
    }
    const int s = ++h.nfiss;
    const double p = norm3(n_.px, n_.py, n_.pz);
    h.afiss[s] = n_.ia, h.zfiss[s] = n_.iz;
    h.amfis[s] = n_.amresd, h.ufiss[s] = std::max(n_.u, 0.0);
    h.ekfis[s] = n_.ekstar, h.ppfis[s] = p;
    if (p >= kTiny) {
      h.coslff(1, s) = n_.px / p, h.coslff(2, s) = n_.py / p, h.coslff(3, s) = n_.pz / p;
    } else {
      // A fragment at rest gets cosines from raco, so the stored direction is still usable.
      raco(h.coslff(1, s), h.coslff(2, s), h.coslff(3, s));
    }
    h.istfis[s] = -1, h.ismfis[s] = 0, h.ihyfis[s] = 0;
    n_ = EvapNucleus{};
    istres_ = 0;
    return true;
  }

  void finish() {
    Evaprd& e = EVAPRD;
    // Sums the kinetic energies of rows 3 to 6, deuteron to alpha; nucleons and heavy fragments
    // are left out.
    e.hevsum = e.smevpe[3] + e.smevpe[4] + e.smevpe[5] + e.smevpe[6];
    iares_ = n_.ia, izres_ = n_.iz;
    // No residual: each output is zeroed so that the caller does not read values of the nucleus it
    // handed in.
    if (n_.ia <= 0) {
      iares_ = izres_ = 0;
      amresd_ = uexres_ = ekstar_ = prstar_ = pxstar_ = pystar_ = pzstar_ = 0.0;
      anstar_ = axstar_ = aystar_ = azstar_ = 0.0;
      istres_ = 0;
      return;
    }
    amresd_ = n_.amresd, uexres_ = n_.u, ekstar_ = n_.ekstar;
    pxstar_ = n_.px, pystar_ = n_.py, pzstar_ = n_.pz, prstar_ = norm3(n_.px, n_.py, n_.pz);
    anstar_ = n_.an, axstar_ = n_.ax, aystar_ = n_.ay, azstar_ = n_.az;
  }

  int &iares_, &izres_;
  double &amresd_, &uexres_, &ekstar_, &prstar_, &pxstar_, &pystar_, &pzstar_;
  double &anstar_, &axstar_, &aystar_, &azstar_;
  int &istres_, &ismres_;
  int ihyres_, jfiss_, iacmp0_, izcmp0_, kproj0_, npemi0_, lproj0_;
  EvapNucleus n_;
  // Both apply to the nucleus now in n_: lcfrbk_ is cleared when its break-up fails,
  // fission_closed_ is raised when its split fails.
  bool lcfrbk_ = true, fission_closed_ = false;
};

}  // namespace

// The two arrays are left untouched, and ihyres is passed on by value, so the caller's copy does
// not change either.
void evaporation_chain(int& iares, int& izres, double& amresd, double& uexres, double& ekstar, double& prstar,
                       double& pxstar, double& pystar, double& pzstar, double& anstar, double& axstar,
                       double& aystar, double& azstar, int& istres, int& ismres, int& ihyres,
                       Array<int, 1, 5>&, Array<double, 1, 5>&, int jfiss, int iacmp0, int izcmp0, int kproj0,
                       int npemi0, int lproj0) {
  Chain(iares, izres, amresd, uexres, ekstar, prstar, pxstar, pystar, pzstar, anstar, axstar, aystar, azstar,
        istres, ismres, ihyres, jfiss, iacmp0, izcmp0, kproj0, npemi0, lproj0)
      .run();
}

}  // namespace zqora
