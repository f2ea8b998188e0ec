// Correlation and formation lengths of the particles a collision places in
// the nucleus, and their scale factors.
#include <algorithm>
#include <cmath>

#include "cascade/intra_services.h"
#include "records/currpt.h"
#include "records/incpot.h"
#include "records/nucflg.h"
#include "records/nucge.h"
#include "records/nucgeo.h"
#include "records/nucgii.h"
#include "records/paprop.h"
#include "records/parnuc.h"
#include "records/part.h"
#include "runtime/abort.h"
#include "runtime/random.h"

namespace zqora {

namespace {

constexpr double kHbarc = 0.197327053;  // GeV fm
constexpr double kPi = 3.14159265358979323846;
constexpr int kPiPlus = 13;

// What survives from one call to the next.
struct State {
  double pcms = 1e30;      // rnccrr: two-body momentum of the last cascade call in hard-core mode 3
  double rndexp = -1e30;   // rtaufr: the last exponential random number
  bool ltfrin = false;     // rtaufr: the last formation rule was a fixed one
};
State st;

// The density scale s = (rhocmp / max(rhonow, 0.005 rhocmp))^(1/3); the
// holes of one collision share their densities, so the root of the last
// ratio is kept for the next call.
double density_scale(double rhonow, double rhocmp) {
  static double last_ratio = -1.0, last_root = 0.0;
  const double ratio = rhocmp / std::max(rhonow, 0.005 * rhocmp);
  if (!(ratio == last_ratio)) last_ratio = ratio, last_root = std::cbrt(ratio);
  return last_root;
}

// rnccrr: base length by code, the density scale s where it applies.
double base_length(int mflgnc, double rhonow, double rhocmp) {
  const auto s = [&] { return density_scale(rhonow, rhocmp); };
  switch (mflgnc) {
    case -5: return 0.0;
    case -4: return 2.24;
    case -3: return 1.68;
    case -2: return 1.12;
    case -1: return 0.56;
    case 0: return 1.12;
    case 1: return 0.56 * s();
    case 2: return 1.12 * s();
    case 3: return 1.68 * s();
    case 4: return 2.24 * s();
    case 5: case 6: case 7: case 8: return 1.12;
    default: return 0.0;
  }
}

// rnccrr: the hard-core widening.
double hard_core(int mmflgn, double r, double harcsg) {
  switch (mmflgn) {
    case 0: return r;
    case 1: return std::max(r, std::sqrt(harcsg / kPi));
    case 2: return std::max(r, std::sqrt(harcsg / (2.0 * kPi)));
    case 3: return r + kHbarc / st.pcms;
    default: zqabrt("RNCCRR", "UNKNOWN MMFLGN");
  }
}

// The momentum l and mass h of the frame of the Lorentz factor.
struct Frame {
  int iflg;
  double l, h;
};

Frame frame(int kprnuc, double g, double pmomm, double taucms, bool lprcll) {
  if (lprcll) return {2, pmomm, g};
  if (std::abs(INCPOT.jflgft(3, 1)) >= 2 && taucms > 5e-16) {
    if (kprnuc > 0) {
      const Nucge2& n = NUCGE2;
      const double l = std::sqrt(n.pxproj * n.pxproj + n.pyproj * n.pyproj + n.pzproj * n.pzproj);
      return {1, l, NUCGE3.akprin > 5e-16 ? NUCGE3.akprin : l};
    }
    const int ipt = CURRPT.iptcur;
    return {1, NUCGEO.pnfrmj(1, ipt), PART.am[NUCGEO.knucij(1, ipt)]};
  }
  return {1, pmomm, g};
}

bool hadron_or_none(int kpnuc) { return kpnuc == 0 || PAPROP.lhadro[kpnuc]; }

// One look-up of the proper formation time; false for a code that asks for
// the generator's time when there is none.
bool proper_time(int code, double g, const Frame& f, int kpnuc, double taufor, double taucms, double ptrans,
                 double& u) {
  const double mpi = PAPROP.am[kPiPlus];
  const double gt = g / (g * g + ptrans * ptrans);
  // h / l^2 only for the rules that use it: a product at rest (an absorption
  // nucleon whose energy the balance left at its mass) has l = 0.
  const auto hl = [&f] { return f.h / (f.l * f.l); };
  if (code >= 5 && code <= 9 && taucms < 0.0) return false;
  if (code >= -8 && code <= 4) st.ltfrin = true;
  if (code >= 5 && code <= 9) st.ltfrin = false;
  switch (code) {
    case -8: u = taufor * mpi * gt; break;
    case -7: u = 0.93827231 * taufor * gt; break;
    case -6: u = 0.394654106 * gt; break;
    case -5: u = 1.2398424401186474 / g; break;
    case -4: u = hadron_or_none(kpnuc) ? 0.875 : 0.0; break;
    case -3: u = hadron_or_none(kpnuc) ? 1.75 : 0.0; break;
    case -2: u = taufor; break;
    case -1: u = 0.5 * taufor; break;
    case 0: u = 0.5 * taufor * mpi / g; break;
    case 1: u = kHbarc * hl(); break;
    case 2: u = 0.394654106 * hl(); break;
    case 3: u = 0.6199212200593237 * hl(); break;
    case 4: u = 1.2398424401186474 * hl(); break;
    case 5: u = taucms; break;
    case 6: u = 2.0 * taucms; break;
    case 7: u = kPi * taucms; break;
    case 8: u = 0.5 * taucms; break;
    case 9: u = 1.5 * taucms; break;
    default: u = 0.0; break;  // -9 and codes outside -9..9: the previous rule kind stays
  }
  return true;
}

// Proper formation time by the option of column iflg, with its fallback
// when the generator gave no time. A fallback that itself asks for the
// generator's time gives 0, as a code outside the table does.
double formation_time(const Frame& f, double g, int kpnuc, double taufor, double taucms, double ptrans) {
  double u = 0.0;
  if (proper_time(INCPOT.jflgft(1, f.iflg), g, f, kpnuc, taufor, taucms, ptrans, u)) return u;
  if (proper_time(INCPOT.jflgft(2, f.iflg), g, f, kpnuc, taufor, taucms, ptrans, u)) return u;
  return 0.0;
}

// Lorentz factor l/h, or for a fixed rule inside a heavier parent of mass M
// the momentum over the energy in the parent's two-body decay.
double lorentz(const Frame& f, double amrsft) {
  if (st.ltfrin && amrsft >= 1e-30 && f.h < amrsft) {
    const double amno = f.h * (amrsft - f.h) / amrsft;
    return 2.0 * f.l * amrsft / (amrsft * amrsft + f.h * f.h - amno * amno);
  }
  return f.l / f.h;
}

// Glauber-type damping factor of a generator's formation time u.
double glauber(double u, double w, double g, const Frame& f, double amkprt) {
  const Nucflg& nf = NUCFLG;
  const Nucge2& n2 = NUCGE2;
  if (st.ltfrin || nf.iftctf <= 0) return 1.0;
  if (nf.iftctf % 100 > 9 && NUCGII.inindx > 3) return 1.0;
  if (n2.pcmsbg <= 1e-30 || u <= 1e-30) return 1.0;
  const double dzlbar = nf.fftctf * kHbarc * n2.pprwll / (n2.pcmsbg * n2.pcmsbg);
  const double elab = NUCGE3.akprin + n2.ekewll;
  const double dtlbar = elab * dzlbar / n2.pprwll;
  switch (nf.iftctf % 10) {
    case 1: {
      // A massless particle divides by its mass scale, the momentum.
      const double x = u * elab / (amkprt > 5e-16 ? amkprt : g);
      return dtlbar * (1.0 - std::exp(-x / dtlbar)) / x;
    }
    case 2: return dzlbar * (1.0 - std::exp(-u * w / dzlbar)) / (u * w);
    default: {
      const double x = u * std::sqrt(f.h * f.h + f.l * f.l) / f.h;
      return dtlbar * (1.0 - std::exp(-x / dtlbar)) / x;
    }
  }
}

}  // namespace

double frexal(int, double, double, bool) { return 1.0; }

double ftexal(int, double, double, double, double taucms) {
  const Parnuc& p = PARNUC;
  if (taucms < 0.0) return p.textau;
  return NUCFLG.linels ? p.texres : p.texqel;
}

double rnccrr(int kpnuc, double rhonow, double rhocmp, double harcsg, bool lprcll) {
  const Incpot& ip = INCPOT;
  int mflgnc = ip.nflgnc, mmflgn = ip.kflgnc;
  if (!lprcll) {
    mflgnc = ip.iflgnc;
    mmflgn = ip.jflgnc;
    if (mmflgn == 3) st.pcms = NUCGE2.pcmsbg > 1e-30 ? NUCGE2.pcmsbg : 1e30;
  }
  const double r = hard_core(mmflgn, base_length(mflgnc, rhonow, rhocmp), harcsg);
  return r * frexal(kpnuc, rhonow, rhocmp, lprcll);
}

double rtaufr(int kprnuc, double amkprt, double rholoc, double pmomm, double taufor, double taucms,
              double ptrans, double amrsft, bool lprcll) {
  const int kpnuc = PART.kptoip[std::abs(kprnuc)];
  const double g = amkprt > 5e-16 ? amkprt : pmomm;
  const Frame f = frame(kprnuc, g, pmomm, taucms, lprcll);
  double u = formation_time(f, g, kpnuc, taufor, taucms, ptrans);
  const int mflgft = INCPOT.jflgft(3, f.iflg);
  const double w = lorentz(f, amrsft);
  u *= glauber(u, w, g, f, amkprt);
  double t;
  if (mflgft > 0) {
    t = w * u;
  } else {
    // The products of one collision after the first share the first one's
    // number; the first call of a history draws one.
    if (kprnuc >= 0 || mflgft != 0 || st.rndexp == -1e30) st.rndexp = std::log(1.0 - zqrndm());
    if (st.ltfrin) {
      const double tauef1 = std::min(u, 0.4375);
      t = w * (tauef1 - st.rndexp * (u - tauef1));
    } else {
      t = -st.rndexp * u * w;
    }
  }
  return t * ftexal(kprnuc, amkprt, rholoc, pmomm, taucms);
}

void reset_intra_services() { st = State{}; }

}  // namespace zqora
