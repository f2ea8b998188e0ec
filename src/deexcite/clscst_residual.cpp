// Coalescence: the residual nucleus before clusters are sought. At a final
// call a residual of one nucleon, of protons only or a bound two- or
// three-nucleon system becomes free particles on GENSTK, registered as
// candidates; then the gate on the usable candidates.
#include <cmath>

#include "deexcite/coalescence.h"
#include "deexcite/deexcite.h"
#include "deexcite/explod.h"
#include "records/clsccm.h"
#include "records/cmblnc.h"
#include "records/genstk.h"
#include "records/nucge.h"
#include "records/part.h"
#include "records/resnuc.h"
#include "runtime/abort.h"
#include "runtime/random.h"
#include "runtime/fortfmt.h"
#include "runtime/variates.h"

namespace zqora::coal {

namespace {

enum class Next { gate, clusters, stop };

Vec4 residual_p4() {
  const Resnuc& r = RESNUC;
  return {r.eres, r.pxres, r.pyres, r.pzres};
}

double signed_mass(const Vec4& p) {
  const double m2 = p.m2();
  return m2 >= 0.0 ? std::sqrt(m2) : -std::sqrt(-m2);
}

// The residual is gone: counts, masses and the energy terms of GENSTK.
void empty_residual() {
  Resnuc& r = RESNUC;
  r.ibres = r.icres = 0;
  r.anow = r.znow = 0.0;
  r.amnres = r.ammres = 0.0;
  Genstk& g = GENSTK;
  g.tv = g.tvcms = g.tvrecl = g.tvheav = 0.0;
}

// Whether the residual stays a residual (and may recoil) at this call.
bool stays_residual(const Call& c) {
  const Resnuc& r = RESNUC;
  const int a = r.ibres, z = r.icres;
  if (!c.final) return true;
  if (a > 4 && z >= 1 && a - z >= 1) return true;
  if (a == 4 && (z == 1 || z == 3)) return true;
  return a >= 7;
}

// The gate: whether the call has secondaries and a residual to form clusters with.
bool gate(const Call& c) {
  const Resnuc& r = RESNUC;
  const int t = c.nprot + c.nneut + c.nfrag;
  if (t <= 0) return false;
  if (t <= 1 && c.lnrrsd) return false;
  if (c.nnew <= 0 && c.lnrrsd) return false;
  if (!(c.nneut > 0 || c.nfrag > 0 || (r.ibres - r.icres > 0 && !c.lnrrsd))) return false;
  return c.nprot > 0 || c.nfrag > 0 || (r.icres > 0 && !c.lnrrsd);
}

// The residual's quantum numbers from the balance, checked.
void check_quantum_numbers(const Call& c) {
  residual_from_balance();
  const Resnuc& r = RESNUC;
  const Cmblnc& b = CMBLNC;
  if (c.ibtot - r.ibres - b.ibnucr - b.ibintr != 0 || c.ichtot - r.icres - b.icnucr - b.icintr != 0)
    zqabrt("CLSCST", "STOP:CLSCST-IBCHCK-ICCHCK");
}

// A residual with nothing left.
void zero_residual(const Call& c) {
  Resnuc& r = RESNUC;
  const double s = std::fabs(r.pxres) + std::fabs(r.pyres) + std::fabs(r.pzres) + std::fabs(r.eres);
  if (s > c.eteps) {
    write_free(15, {" *** Clscst: initial energy/momentum unbalance", r.ibres, r.pxres, r.pyres, r.pzres, r.eres,
                    c.eteps});
  }
  r.eres = r.pxres = r.pyres = r.pzres = r.ptres = r.ptres2 = 0.0;
  Genstk& g = GENSTK;
  g.tv = g.tvcms = g.tvrecl = g.tvheav = 0.0;
}

// A particle released from the residual: on GENSTK, into the balance and
// the counters, registered as a new candidate at radius times its
// direction and with age t, or with an age spread over dsclcy.
void release(Call& c, int code, const Vec4& p, double radius, bool spread, double t) {
  const int kp = put_on_stack(code, p, c.wee);
  const Vec4 q = stack_p4(kp);
  book(code, q, +1, true);
  Resnuc& r = RESNUC;
  if (code == 1) {
    ++r.igreyp, ++c.nprot;
    set_emission_cycle(c.nprot, 2, CLSCCM.icycls + 1);
  } else if (code == 8) {
    ++r.igreyn, ++c.nneut;
    set_emission_cycle(c.nneut, 1, CLSCCM.icycls + 1);
  } else {
    ++r.ipreeh, ++c.nfrag;
  }
  const Genstk& g = GENSTK;
  ClsCandidate n;
  n.kpp = kp, n.code = code, n.origin = 3;
  n.px = q.x, n.py = q.y, n.pz = q.z, n.e = q.e;
  n.x = radius * g.cxr[kp], n.y = radius * g.cyr[kp], n.z = radius * g.czr[kp];
  n.age = spread ? c.agemax + zqrndm() * CLSCCM.dsclcy / std::max(g.plr[kp] / q.e, 0.001) : t;
  if (register_candidate(n) > 0) ++c.nnew;
}

// A residual that is one particle of the given code.
Next release_whole(Call& c, int code) {
  const Vec4 p = residual_p4();
  const double w = signed_mass(p);
  const double m = PART.am[code];
  const Resnuc& r = RESNUC;
  if (std::fabs(w - m) > c.eteps) {
    if (code == 1 || code == 8)
      write_free(15, {" *** Clscst: initial mass/sqrt(s) unbalance", r.ibres, r.icres, w, m});
    else
      write_free(15, {" *** Clscst: res. heavy mass/sqrt(s) unbalance, resampling!!", NUCGE3.ievpre, c.final,
                      r.ibres, r.icres, w, m});
    resample();
    return Next::stop;
  }
  if (code == -3) ++RESNUC.iprdeu;
  if (code == -4) ++RESNUC.iprtri;
  if (code == -5) ++RESNUC.ipr3he;
  empty_residual();
  release(c, code, p, 0.0, true, 0.0);
  return Next::gate;
}

// A residual of N0 protons.
Next release_protons(Call& c) {
  Resnuc& r = RESNUC;
  const int n0 = r.ibres;
  const double m = PART.am[1];
  Vec4 p = residual_p4();
  double w = signed_mass(p);
  const double d = w - n0 * m;
  const double ettot = CMBLNC.ettot;
  if (d < 0.0) {
    if (d < -2e-15 * ettot) {
      const bool fatal = d < -2e-14 * ettot;
      write_fmt(15,
                fatal ? "(' *** Clscst: initial sqrt(s) < N x mass, resampling!!',I8,I4,1P,2G23.15)"
                      : "(' *** Clscst: initial sqrt(s) < N x mass!!',I8,I4,1P,2G23.15)",
                {r.ibres, r.icres, w, n0 * m});
      if (fatal) {
        resample();
        return Next::stop;
      }
    }
    w = n0 * m;
    p.e = std::max(p.e, w);
    const double pold = std::sqrt(p.p2());
    const double pnew = std::sqrt(std::max(p.e * p.e - w * w, 0.0));
    double ux = 0, uy = 0, uz = 1;
    if (pold < 5e-16) raco(ux, uy, uz);
    else ux = p.x / pold, uy = p.y / pold, uz = p.z / pold;
    p.x = pnew * ux, p.y = pnew * uy, p.z = pnew * uz;
  }
  double am[MXEXPL], et[MXEXPL], px[MXEXPL], py[MXEXPL], pz[MXEXPL];
  for (int j = 0; j < n0; ++j) am[j] = m, et[j] = m, px[j] = py[j] = pz[j] = 0.0;
  if (d >= 0.0) explod(n0, am, w, et, px, py, pz);
  const double radius = 1.12 * std::cbrt(static_cast<double>(n0));
  c.agemax += radius / std::max(std::sqrt(p.p2()) / w, 0.001);
  empty_residual();
  for (int j = 0; j < n0; ++j) release(c, 1, boost({et[j], px[j], py[j], pz[j]}, p, w, +1), radius, false, c.agemax);
  return Next::gate;
}

// A residual of two to four nucleons of both kinds, bound or not.
Next light_residual(Call& c) {
  const Resnuc& r = RESNUC;
  const int a = r.ibres, z = r.icres;
  const Part& t = PART;
  double w0 = (a - z) * t.am[8] + z * t.am[1];
  if (a == 3) w0 = z == 1 ? t.am[8] + t.am[-3] : t.am[1] + t.am[-3];
  if (a == 4) w0 = std::min({t.am[1] + t.am[-4], t.am[8] + t.am[-5], 2.0 * t.am[-3]});
  if (a == 4 || signed_mass(residual_p4()) >= w0 - 2e-15) {
    c.lnrrsd = true;
    return Next::gate;
  }
  const int code = a == 2 ? -3 : (z == 1 ? -4 : -5);
  return release_whole(c, code);
}

// The residual's excitation from its four-momentum.
void excitation(Call& c) {
  Resnuc& r = RESNUC;
  r.ptres = std::sqrt(r.ptres2);
  if (r.ptres >= r.eres) zqabrt("CLSCST", "IMPOSSIBLE AMSTAR");
  c.eexrnc = std::sqrt((r.eres - r.ptres) * (r.eres + r.ptres)) - r.amnres;
}

Next one_pass(Call& c) {
  if (!gate(c)) return Next::stop;
  check_quantum_numbers(c);
  const Resnuc& r = RESNUC;
  if (r.ibres == 0) {
    zero_residual(c);
    return Next::clusters;
  }
  if (!c.lnrrsd) {
    if (r.ibres == 1) return release_whole(c, r.icres == 1 ? 1 : 8);
    if (r.icres == r.ibres) return release_protons(c);
    return light_residual(c);
  }
  excitation(c);
  return Next::clusters;
}

}  // namespace

bool residual_and_gate() {
  Call& c = work().c;
  c.lnrrsd = stays_residual(c);
  for (;;) {
    const Next n = one_pass(c);
    if (n == Next::stop) return false;
    if (n == Next::clusters) return true;
  }
}

}  // namespace zqora::coal
