// Pion-nucleon and photon-nucleon cross sections inside the nucleus: the
// free channels with the Delta(1232) given a density-dependent width from
// quasi-elastic, two- and three-nucleon absorption, so that resonant
// strength moves from elastic and charge exchange into absorption; above a
// density-dependent momentum the absorption comes from a high-energy
// estimate; an s-wave absorption term is added. The absorption channels of
// the struck nucleon go to CMPISG sgabsr, as cumulative shares in direct
// mode for the transport to draw from.
#include <algorithm>
#include <cmath>

#include "cascade/inmedium.h"
#include "records/cmpisg.h"
#include "records/currpt.h"
#include "records/nuclev.h"
#include "records/part.h"
#include "xsection/photonuclear.h"
#include "xsection/xsection.h"

namespace zqora {

namespace {

constexpr double kHbarc = 0.197327053;
constexpr double k80Pi = 251.32741228718345;
constexpr double kTiny = 5e-16;

// The logarithms of the momenta last seen at or above the first
// logarithmic grid point (pincsg and piinsg do not read them below it).
double algpla_pin = 0.0, algpla_abs = 0.0;

double grid_log(double p, double& saved) {
  if (p >= CMPISG.pmmpis) saved = std::log(p);
  return saved;
}

// The medium coefficients of the Delta width (C in MeV).
struct Coefficients {
  double alpha, beta, cq, ca2, ca3;
};

double alpha_of(double x) {
  const double x2 = x * x, x4 = x2 * x2;
  return (1 + 0.0021382300809999998 * x - 0.29101 * x2 - 0.33726 * x2 * x + 0.35238 * x4) /
         (1 + 0.3968419396 * x4);
}
double beta_of(double x) { return 1 - (0.011783 / (1 + x * x) + 0.36781) * std::exp(-0.5154 * x); }
double ca3_of(double x) {
  const double x2 = x * x;
  return std::exp(-1.3334 * x - 0.30388 * x2) * (4.5464 * x2 + 53.451 * x2 * x2);
}

Coefficients pion_coefficients(double x, double y) {
  const double f = std::pow(y / (y + 0.8), 3);
  const double cq = 122.71 * std::sqrt(x) * std::exp(-3.1316 * x + 2.0388 * x * x - 0.50358 * x * x * x) * f;
  const double ca2 = f * std::exp(-2.7 * x / (1 + 0.68292 * x)) * (262.06 + 4.7219 * x * x);
  return {alpha_of(x), beta_of(x), cq, ca2, ca3_of(x)};
}

Coefficients photon_coefficients(double x) {
  const double f = x / (x + 0.1);
  const double cq = 33.37 * std::sqrt(x) * std::exp(-2.1638 * x + 1.6414 * x * x - 0.43929 * x * x * x) * f;
  const double ca2 = (30.185 + 4.6044 * x * x) * std::exp(-0.61301 * x) * f;
  return {alpha_of(x), beta_of(x), cq, ca2, ca3_of(x)};
}

// What one evaluation knows before the medium enters.
struct Channel {
  int it = 1, jst = 1, irel = 1, ircx = 0, charge = 0;
  double s = 0, pst = 0;              // squared invariant mass, centre-of-mass momentum
  double el = 0, cx = 0, inel = 0;    // free elastic, charge exchange, inelastic
  double rhopro = 0, rhoneu = 0, rhoref = 0.085;
  bool lfermi = false;
  bool photon = false;
};

// Absorption branchings of the Delta, restricted to the partners left.
struct Branchings {
  double a2[3] = {0, 0, 0};     // by kind of the second nucleon (1, 2)
  double a3[3][3] = {};         // by kinds of the two further nucleons
  double b2 = 0, b3 = 0;        // their sums before the restrictions
};

Branchings branchings(const Channel& c) {
  const Cmpisg& t = CMPISG;
  Branchings b;
  const double h = 4.0 / 3.0 * t.brrein[c.irel];
  for (int k = 1; k <= 2; ++k) {
    b.a2[k] = h * t.brdeou(k, c.charge);
    for (int l = 1; l <= 2; ++l) b.a3[k][l] = h * t.brd3ou(k, l, c.charge);
  }
  b.b2 = b.a2[1] + b.a2[2];
  b.b3 = b.a3[1][1] + b.a3[1][2] + b.a3[2][1] + b.a3[2][2];
  return b;
}

// The partners available once the struck nucleon is taken away.
void restrict_partners(Branchings& b, int np, int nn) {
  if (np + nn < 1) {
    b.a2[1] = b.a2[2] = 0;
    for (auto& row : b.a3) row[0] = row[1] = row[2] = 0;
    return;
  }
  if (np < 1) {
    b.a2[1] = 0;
    b.a3[1][1] = b.a3[1][2] = b.a3[2][1] = 0;
    if (nn < 2) b.a3[2][2] = 0;
    return;
  }
  if (nn < 1) {
    b.a2[2] = 0;
    b.a3[2][2] = b.a3[1][2] = b.a3[2][1] = 0;
    if (np < 2) b.a3[1][1] = 0;
    return;
  }
  if (np < 2) b.a3[1][1] = 0;
  if (nn < 2) b.a3[2][2] = 0;
}

double ratio(double num, double den) { return den != 0.0 ? num / den : 0.0; }

// The six absorption channels above the resonance (piabhe), blended with
// those of the resonance model between P0 and P1.
void high_momentum(Cmpisg& t, const Channel& c, const Branchings& b, int ip, double p, double ekin) {
  const double rsum = (c.rhopro + c.rhoneu) / c.rhoref;
  const double p0 = 0.48 - 0.065 * rsum, p1 = 0.52 - 0.01 * rsum;
  if (p <= p0) return;
  double h2[2], h3[2];
  piabhe(ip, p, ekin, c.rhopro, c.rhoneu, h2, h3);
  const int n = c.it / 8;
  const double w = p > p1 ? 1.0 : (p - p0) / (p1 - p0);
  const int j = c.jst;
  for (int k = 1; k <= 2; ++k) {
    t.sg2brs(j, k) = w * ratio(b.a2[k] * h2[n], b.b2) + (1 - w) * t.sg2brs(j, k);
    for (int l = 1; l <= 2; ++l)
      t.sg3brs(j, k, l) = w * ratio(b.a3[k][l] * h3[n], b.b3) + (1 - w) * t.sg3brs(j, k, l);
  }
}

// Steps shared by pions and photons once the free channels are known:
// the resonance, its medium width, the absorption channels and the sums.
// out[0..5] receive the partial values; returns the total.
double medium_channels(Channel& c, const Coefficients& co, int ip, double p, double ekin, double ekecon,
                       double* out) {
  Cmpisg& t = CMPISG;
  const double m53 = PART.am[53];
  double s_res = 0, g = 0.001, f = 1.0, mres = m53;
  if (c.pst > kTiny) {
    const double lam = kHbarc / c.pst;
    s_res = k80Pi * lam * lam;
    g = fgamde(c.photon ? 23 : ip, c.it, c.pst, f, mres) / 2.0;
  }
  if (c.photon) mres = m53;
  const double dm = c.s - mres * mres;
  auto bw = [&](double d) { return s_res * 4 * m53 * m53 * d * d / (dm * dm + 4 * m53 * m53 * d * d); };
  double sig_res = f * bw(g);
  const double b_el = t.brrein[c.irel] * t.brreou[c.irel];
  const double nr_el = std::max(0.0, c.el - b_el * sig_res);
  double b_cx = 0, nr_cx = 0;
  if (c.ircx >= 1) {
    b_cx = t.brrein[c.ircx] * t.brreou[c.ircx];
    const double free_res_cx = c.cx < 1e-30 ? 0.0 : b_cx * sig_res;
    nr_cx = std::max(0.0, c.cx - free_res_cx);
  }
  Branchings b = branchings(c);
  Nuclev& nl = NUCLEV;
  const int ipt = CURRPT.iptcur;
  nl.nacnuc(c.jst, ipt) -= 1;
  restrict_partners(b, nl.nacnuc(1, ipt), nl.nacnuc(2, ipt));
  const double rp = std::pow(c.rhopro / c.rhoref, co.beta), rn = std::pow(c.rhoneu / c.rhoref, co.beta);
  const double g2[3] = {0, 0.001 * co.ca2 * rp, 0.001 * co.ca2 * rn};
  const double g3[3][3] = {{0, 0, 0}, {0, 0.001 * co.ca3 * rp * rp, 0.001 * co.ca3 * rp * rn},
                           {0, 0.001 * co.ca3 * rp * rn, 0.001 * co.ca3 * rn * rn}};
  const double gq = 0.001 * co.cq * std::pow((c.rhopro + c.rhoneu) / (2 * c.rhoref), co.alpha);
  double d = g;
  if (!c.lfermi) {
    double s3 = 0;
    for (int k = 1; k <= 2; ++k)
      for (int l = 1; l <= 2; ++l) s3 += b.a3[k][l] * g3[k][l];
    d += ratio(b.a2[1] * g2[1] + b.a2[2] * g2[2], b.b2) + ratio(s3, b.b3) + ratio((b.a2[1] + b.a2[2]) * gq, b.b2);
    sig_res = bw(d);
  }
  const double r = sig_res / d;
  const double res_el = b_el * r * g, res_cx = b_cx * r * g;
  const int j = c.jst;
  for (int k = 1; k <= 2; ++k) {
    t.sg2brs(j, k) = b.a2[k] * r * g2[k];
    t.sgabsw(j, k) = 0.0;
    for (int l = 1; l <= 2; ++l) t.sg3brs(j, k, l) = b.a3[k][l] * r * g3[k][l];
  }
  if (!c.photon) {
    high_momentum(t, c, b, ip, p, ekin);
    const double m = PART.am[ip], mn = PART.am[c.it];
    const double om = std::max(ekecon, 1e-5) + m;
    const double pom = std::sqrt(om * om - m * m);
    const double x = kHbarc / m;
    const double sw = 125.66370614359172 * 0.035 * kHbarc * x * x * x * x * std::sqrt(1 + om / mn) / pom;
    t.sgabsw(j, 1) = 3 * c.rhopro * sw * b.a2[1];
    t.sgabsw(j, 2) = 3 * c.rhoneu * sw * b.a2[2];
  }
  double a = 0;
  for (int l = 1; l <= 4; ++l)
    for (int k = 1; k <= 2; ++k) a += t.sgabsr(j, k, l);
  out[0] = nr_el + res_el;
  out[1] = nr_cx + res_cx;
  out[2] = c.inel;
  out[4] = out[5] = 0.0;
  const double total = out[0] + out[1] + out[2] + a;
  if (c.lfermi) {
    out[3] = a;
  } else {
    out[3] = a >= kTiny ? a : 0.0;
    const double norm = std::max(a, kTiny);
    double run = 0;
    for (int l = 1; l <= 4; ++l)
      for (int k = 1; k <= 2; ++k) {
        run += t.sgabsr(j, k, l);
        t.sgabsr(j, k, l) = run / norm;
      }
  }
  nl.nacnuc(c.jst, ipt) += 1;
  return total;
}

// sigma-bar of the absorption estimate at momentum pp: the pi+ p and the
// isospin-1/2 pi- p totals, weighted 2 : 1.
double isospin_mean(double pp) {
  const Cmpisg& t = CMPISG;
  double sp = 0, sm = 0;
  if (pp <= t.pmxpis) {
    const double al = grid_log(pp, algpla_abs);
    sp = piresg(1, pp, al) + piinsg(13, 1, pp, al);
    sm = piresg(2, pp, al) + piresg(3, pp, al) + piinsg(14, 1, pp, al);
  } else {
    sp = shptot(13, pp);
    sm = shptot(14, pp);
  }
  const double half = 1.5 * sm - 0.5 * sp;
  return (2 * sp + half) / 3.0;
}

double photon_partials[6] = {0, 0, 0, 0, 0, 0};

// The pair's channel numbers (pion index jsp, nucleon it); false, with
// every output 0, when no nucleon of the target's kind is left.
bool open_channel(Channel& c, int jsp, int it, double* out) {
  const Cmpisg& t = CMPISG;
  c.it = it;
  c.jst = t.kptojs[it];
  if (NUCLEV.nacnuc(c.jst, CURRPT.iptcur) < 1) {
    std::fill(out, out + 6, 0.0);
    return false;
  }
  c.irel = t.ipirea(1, c.jst, jsp);
  c.ircx = t.ipirea(2, c.jst, jsp);
  return true;
}

}  // namespace

double pinusg(int ip, int it, double pprsig, double ekesig, double ekecon, double rhopro, double rhoneu,
              double rhoref, double* piprsg, double /*ekfsig*/, double /*ekfave*/, bool lfermi) {
  const Cmpisg& t = CMPISG;
  const double p = pprsig, tk = ekesig, m = PART.am[ip], mn = PART.am[it];
  const double e = mn + m + tk;
  Channel c;
  c.s = (e - p) * (e + p);
  c.pst = mn * p / std::sqrt(c.s);
  if (!open_channel(c, t.kptojs[ip], it, piprsg)) return 0.0;
  if (p < t.pmxpis) {
    pincsg(ip, it, p, grid_log(p, algpla_pin), piprsg);
  } else {
    piprsg[0] = it == 1 ? shpela(ip, p) : shnela(ip, p);
    piprsg[1] = 0.0;
    piprsg[2] = (it == 1 ? shptot(ip, p) : shntot(ip, p)) - piprsg[0];
    piprsg[3] = piprsg[4] = piprsg[5] = 0.0;
  }
  if (rhopro + rhoneu < 1e-30)
    return piprsg[0] + piprsg[1] + piprsg[2] + piprsg[3] + piprsg[4] + piprsg[5];
  c.el = piprsg[0], c.cx = piprsg[1], c.inel = piprsg[2];
  c.charge = PART.ich[ip] + PART.ich[it];
  c.rhopro = rhopro, c.rhoneu = rhoneu, c.rhoref = rhoref;
  c.lfermi = lfermi;
  return medium_channels(c, pion_coefficients(std::max(tk, 0.0) / m, p / m), ip, p, tk, ekecon, piprsg);
}

double piabhe(int ip, double pprsig, double ekesig, double rhopro, double rhoneu, double* sabhe2,
              double* sabhe3) {
  constexpr double mbar = 0.93891897;  // mean nucleon mass
  const double p = pprsig, tk = ekesig, m = PART.am[ip];
  const double t2 = 2.0 / 3.0 * tk, p2 = std::sqrt(t2 * (t2 + 2 * m));
  const double s = (tk + mbar + m) * (tk + mbar + m) - p * p;
  const double s2 = (t2 + mbar + m) * (t2 + mbar + m) - p2 * p2;
  const double pst = p * mbar / std::sqrt(s);
  const double q = tk + m - pst * pst / (2 * mbar);
  const double q1 = std::sqrt(q * mbar), q2sq = q * mbar / 2;
  const double sig = isospin_mean(p);
  const double h2 = sig * s * 0.116 / (p * q1);
  const double h3 = sig * isospin_mean(p2) * s * s2 * 0.00115 / (p * q2sq);
  sabhe2[0] = 2 * h2 * rhopro, sabhe2[1] = 2 * h2 * rhoneu;
  sabhe3[0] = 4 * h3 * rhopro * rhopro, sabhe3[1] = 4 * h3 * rhoneu * rhoneu;
  return ((sabhe2[1] + sabhe3[1]) * rhoneu + (sabhe2[0] + sabhe3[0]) * rhopro) / (rhopro + rhoneu);
}

// The photon is replaced by a pi0 of the same invariant mass.
double phnusg(int /*ip*/, int it, double pprsig, double ekesig, double ekecon, double rhopro, double rhoneu,
              double rhoref, double* /*piprsg*/, double /*ekfsig*/, double /*ekfave*/, bool lfermi) {
  const Cmpisg& t = CMPISG;
  double* out = photon_partials;
  const double mpi = PART.am[23], mn = PART.am[it];
  const double e = mn + ekesig;
  Channel c;
  c.photon = true;
  c.s = (e - pprsig) * (e + pprsig);
  const double tpi = std::max(0.0, (c.s - (mpi + mn) * (mpi + mn)) / (2 * mn));
  const double ppi = std::sqrt(tpi * (tpi + 2 * mpi));
  c.pst = mn * ppi / std::sqrt(c.s);
  if (!open_channel(c, t.kptojs[23], it, out)) return 0.0;
  const double b_el = t.brrein[c.irel] * t.brreou[c.irel];
  const double b_cx = c.ircx >= 1 ? t.brrein[c.ircx] * t.brreou[c.ircx] : 0.0;
  const double sfree = 0.001 * sggmpn(ekesig, it == 1 ? 1 : 2);
  std::fill(out, out + 6, 0.0);
  out[0] = c.el = b_el * sfree;
  out[1] = c.cx = b_cx * sfree;
  if (rhopro + rhoneu < 1e-30) return (b_el + b_cx) * sfree;
  c.charge = PART.ich[it];
  c.rhopro = rhopro, c.rhoneu = rhoneu, c.rhoref = rhoref;
  c.lfermi = lfermi;
  return medium_channels(c, photon_coefficients(tpi / mpi), 23, ppi, tpi, ekecon, out);
}

const double* phnusg_partials() { return photon_partials; }

}  // namespace zqora
