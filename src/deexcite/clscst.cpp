// Coalescence of the nucleons and light fragments an interaction emitted
// into deuterons, tritons, helium-3 and alpha particles: the call's order of
// steps, the helpers of its step groups and the survey of the candidates.
#include <cmath>
#include <cstdlib>

#include "deexcite/coalescence.h"
#include "deexcite/deexcite.h"
#include "nuclear/nuclear.h"
#include "records/clsccm.h"
#include "records/cmblnc.h"
#include "records/parnuc.h"
#include "records/part.h"
#include "records/resnuc.h"

namespace zqora {
namespace coal {

namespace {

// One instance serves every step, so the run tables survive between calls while the call data is
// refilled each time.
Work the_work;

void make_run_tables(RunTables& t) {
  const Part& p = PART;
  for (int k = -6; k <= 8; ++k) t.enbndn[k] = 0.0;
  // Binding energy is the mass of the free nucleons less that of the bound fragment: for code -6,
  // with baryon number 4 and charge 2, it is 2 * am[8] + 2 * am[1] - am[-6].
  for (int k = -6; k <= -3; ++k) t.enbndn[k] = (p.ibar[k] - p.ich[k]) * p.am[8] + p.ich[k] * p.am[1] - p.am[k];
  t.enbndn[-2] = t.enbndn[-1] = t.enbndn[-6];
  const Clsccm& c = CLSCCM;
  // These limits are wider than bnclmx on purpose: keep_entry must not lose a set that may still
  // be extended, and eligible applies bnclmx itself later.
  t.clmxbn[-6] = std::max(c.bnclmx[-6], 3.5) + 1.0;
  t.clmxbn[-5] = std::max(c.bnclmx[-5], 4.0) + 1.0;
  t.clmxbn[-4] = std::max(c.bnclmx[-4], 4.0) + 1.0;
  t.clmxbn[-3] = std::max(c.bnclmx[-3], 6.0) + 1.0;
  t.clmxbn[-2] = t.clmxbn[-1] = 2.0 * t.clmxbn[-6];
  t.basmxp[1] = 1.0;
  // Powers of 401 turn a sorted member list into one number, so {2, 5} gives 2 + 5 * 401 = 2007.
  // Keys stay distinct while candidate indices do not exceed 400.
  for (int j = 2; j <= 4; ++j) t.basmxp[j] = 401.0 * t.basmxp[j - 1];
  t.made = true;
}

// Nothing new since the last call, or a residual that cannot
// give up clusters.
bool passes_entry_gate() {
  const Resnuc& r = RESNUC;
  if (GENSTK.np < CLSCCM.nsclsc) return false;
  if (r.icres < 0) return false;
  return !(r.icres == 0 && r.ibres >= 2);
}

}  // namespace

Work& work() { return the_work; }

// The replaced masses hold for the lifetime of the object, and the destructor puts the old ones
// back on whichever return clscst takes.
TwoNucleonMasses::TwoNucleonMasses() : nn_(PART.am[-1]), pp_(PART.am[-2]) {
  PART.am[-1] = 1.87913126;
  PART.am[-2] = 1.87654462;
}

TwoNucleonMasses::~TwoNucleonMasses() {
  PART.am[-1] = nn_;
  PART.am[-2] = pp_;
}

int candidate_code(int k) {
  const int kp = CLSCCM.kclscn[k];
  // A candidate without a valid stack link, such as a nucleon still in the residual, falls back on
  // its own stored code.
  if (kp > 0 && kp <= GENSTK.np) return PART.iptokp[GENSTK.kpart[kp]];
  return CLSCCM.kpclsc[k];
}

double candidate_index(int k) {
  const int kp = CLSCCM.kclscn[k];
  return kp > 0 ? kp : kNotOnStack;
}

Vec4 stack_p4(int kp) {
  const Genstk& g = GENSTK;
  const double m = PART.am[PART.iptokp[g.kpart[kp]]];
  return {g.tki[kp] + m, g.plr[kp] * g.cxr[kp], g.plr[kp] * g.cyr[kp], g.plr[kp] * g.czr[kp]};
}

// Sign -1 takes a particle out again. Without quantum only the four-momentum moves, which suits
// regrouping, where baryon number and charge do not change.
void book(int code, const Vec4& p, int sign, bool quantum) {
  Cmblnc& b = CMBLNC;
  const bool light = code == 1 || code == 8 || (code >= -6 && code <= -3);
  double& e = light ? b.eintr : b.enucr;
  double& x = light ? b.pxintr : b.pxnucr;
  double& y = light ? b.pyintr : b.pynucr;
  double& z = light ? b.pzintr : b.pznucr;
  e += sign * p.e, x += sign * p.x, y += sign * p.y, z += sign * p.z;
  if (!quantum) return;
  (light ? b.ibintr : b.ibnucr) += sign * PART.ibar[code];
  (light ? b.icintr : b.icnucr) += sign * PART.ich[code];
}

int put_on_stack(int k, const Vec4& p, double wee) {
  Genstk& g = GENSTK;
  const int n = ++g.np;
  const double m = PART.am[k];
  const double pp = std::sqrt(p.p2());
  double cx = 0.0, cy = 0.0, cz = 1.0;
  if (pp > 0.0) cx = p.x / pp, cy = p.y / pp, cz = p.z / pp;
  g.kpart[n] = PART.kptoip[k];
  g.cxr[n] = cx, g.cyr[n] = cy, g.czr[n] = cz;
  g.cxrpol[n] = -2.0, g.cyrpol[n] = g.czrpol[n] = 0.0;
  // Momentum is recomputed from the clamped kinetic energy, so the entry is on its mass shell even
  // if p was not.
  g.tki[n] = std::max(p.e - m, 0.0);
  g.plr[n] = std::sqrt(g.tki[n] * (g.tki[n] + 2.0 * m));
  g.wei[n] = wee;
  g.agesec[n] = 0.0;
  g.infext[n] = 0;
  return n;
}

void residual_from_balance() {
  const Cmblnc& b = CMBLNC;
  Resnuc& r = RESNUC;
  // Only ptres2 is refreshed here; final_checks takes the root into ptres itself.
  r.eres = b.ettot - b.enucr - b.eintr;
  r.pxres = b.pxttot - b.pxnucr - b.pxintr;
  r.pyres = b.pyttot - b.pynucr - b.pyintr;
  r.pzres = b.pzttot - b.pznucr - b.pzintr;
  r.ptres2 = r.pxres * r.pxres + r.pyres * r.pyres + r.pzres * r.pzres;
}

void residual_masses() {
  Resnuc& r = RESNUC;
  r.anow = r.ibres, r.znow = r.icres;
  if (r.ibres < 1) {
    r.amnres = r.ammres = 0.0;
    return;
  }
  int izz0 = 0;
  r.amnres = r.ibres * kAmu + 0.001 * exmsaz(r.ibres, r.icres, true, izz0);
  r.ammres = amnama(r.amnres, r.ibres, r.icres);
}

void resample() {
  the_work.c.resampled = true;
  CMBLNC.lresmp = true;
}

void both_logs(std::initializer_list<FItem> items) {
  write_free(11, items);
  write_free(15, items);
}

// Sign -1 goes into the rest frame of f and +1 back out; mf must not be zero. With f = (5, 0, 0,
// 4), mf = 3 and p = f, sign -1 gives (3, 0, 0, 0).
Vec4 boost(const Vec4& p, const Vec4& f, double mf, int sign) {
  const double gam = f.e / mf;
  const double ex = sign * f.x / mf, ey = sign * f.y / mf, ez = sign * f.z / mf;
  const double ep = ex * p.x + ey * p.y + ez * p.z;
  const double w = ep / (gam + 1.0) + p.e;
  return {gam * p.e + ep, p.x + ex * w, p.y + ey * w, p.z + ez * w};
}

// Totals, candidate survey and option digits.
void survey() {
  if (!the_work.tab.made) make_run_tables(the_work.tab);
  Call& c = the_work.c;
  Clsccm& s = CLSCCM;
  const Resnuc& r = RESNUC;
  c.ibtot = r.ibtar + PARNUC.ibori;
  c.ichtot = r.ichtar + PART.ich[PARNUC.kpori];
  c.ibres0 = r.ibres;
  c.npa = GENSTK.np0 + 1;
  c.agemax = 0.0;
  c.nprot = c.nneut = c.nfrag = c.nnew = 0;
  for (int k = 1; k <= s.npclsc; ++k) {
    const int code = candidate_code(k);
    if (code == 1 || code == 8) {
      c.nprot += PART.ich[code];
      c.nneut += PART.ibar[code] - PART.ich[code];
    } else if (code < 0 && code >= -6) {
      ++c.nfrag;
    } else {
      continue;
    }
    if (candidate_index(k) >= s.nsclsc) ++c.nnew;
    // A non-positive age is an offset from the largest positive age met so far, so list order
    // matters: ages 2 and -0.5 become 2 and 2.5.
    if (s.aclscn[k] > 0.0) c.agemax = std::max(c.agemax, s.aclscn[k]);
    else s.aclscn[k] = c.agemax + std::fabs(s.aclscn[k]);
  }
  const int f = s.iclflg;
  // Digits are read from the right: 1203 gives 3, 0, 2 and 1.
  c.jclflg = f % 10, c.kclflg = f / 10 % 10, c.lclflg = f / 100 % 10, c.mclflg = f / 1000 % 10;
  c.eteps = 1e-12 * CMBLNC.ettot;
}

}  // namespace coal

void clscst(double wee, int mode) {
  using namespace coal;
  if (!passes_entry_gate()) return;
  TwoNucleonMasses masses;
  Work& w = work();
  w.c.wee = wee;
  w.c.final = mode != 0;
  w.c.resampled = false;
  survey();
  if (residual_and_gate()) {
    enumerate();
    select();
    // A failed check leaves nsclsc untouched, so the entries still count as new.
    if (form_clusters() > 0 && !final_checks()) return;
  }
  if (w.c.resampled) return;
  // This may remove the last stack entry, so it must precede the next line: with np going from 7
  // to 6, nsclsc becomes 7. Set earlier it would be 8, and the entry gate would miss a new
  // particle at 7.
  fragment_back_to_residual();
  CLSCCM.nsclsc = GENSTK.np + 1;
}

}  // namespace zqora
