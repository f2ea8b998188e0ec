// The partons of a Glauber configuration: the projectile's reference
// kinematics, the x cuts, the valence and sea x fractions with the pairs
// the sampler drops, the soft pairs merged, the leading nucleon, the lists
// of the hit projectile and nucleons, and the collision clusters from the
// highest down.
#include <algorithm>
#include <cmath>
#include <span>
#include <utility>

#include "cascade/stglau_steps.h"
#include "events/hadron_nucleus.h"
#include "records/chncmm.h"
#include "records/chnglb.h"
#include "records/currpt.h"
#include "records/nucge.h"
#include "records/nucgeo.h"
#include "records/nuclev.h"
#include "records/part.h"
#include "records/resnuc.h"
#include "runtime/abort.h"
#include "runtime/random.h"

namespace zqora::glauber {

namespace {

constexpr double kMp = 0.93827231, kMp2 = 0.880354927712736;

// The reference energy and momentum of the x fractions.
void reference_kinematics(int kproj) {
  Call& c = call;
  const Nucge2& n = NUCGE2;
  c.ibproj = PART.ibar[kproj];
  const double m = PART.am[kproj];
  c.epswll = m + n.ekewll;
  // Invariant mass with a proton at rest: a proton of 100 GeV kinetic energy gives 13.8 GeV.
  c.umoref = std::sqrt((m + kMp) * (m + kMp) + 2.0 * n.ekewll * kMp);
  const double gamcms = (c.epswll + kMp) / c.umoref, etacms = n.pprwll / c.umoref;
  const double eprcms = gamcms * c.epswll - etacms * n.pprwll;
  const double excms = (eprcms - m) + m / ((m / eprcms) / (1.0 + 0.1 * (gamcms - 1.0)) + 1.0);
  // The boost back to the laboratory treats the shared energy as massless, hence equal energy and
  // momentum. dltppx is the part of the projectile momentum left outside the x fractions.
  c.ekxlab = c.pkxlab = (gamcms + etacms) * excms;
  c.dltppx = n.pprwll - c.ekxlab;
  // This bound also keeps the divisor m + kMp - dltppx in x_cuts positive.
  if (c.dltppx >= 0.9 * (m + kMp)) zqabrt("STGLAU", "NONSENSE DLTPPX");
  Chnglb& g = CHNGLB;
  g.exfprj[1] = c.ekxlab;
  const double f = c.pkxlab / n.pprwll;
  g.pxprjx[1] = f * n.pxproj, g.pxprjy[1] = f * n.pyproj, g.pxprjz[1] = f * n.pzproj;
}

// The x cuts and the least valence x.
void x_cuts(int kproj) {
  Call& c = call;
  const Chnglb& g = CHNGLB;
  const Chncmm& h = CHNCMM;
  const double m = PART.am[kproj];
  // At least 1, because the correction in cc is divided by the number of sea pairs.
  const int nsea = std::max(g.nseapr, 1), ib = std::abs(c.ibproj);
  const double u2 = c.umoref * c.umoref;
  const double f = 1.0 - std::exp(-u2 * g.ycta00);
  const double bt = RESNUC.ibtar;
  const double cc =
      g.xcta00 * f * (1.0 + (ib + 1) * g.zcta00 * std::pow(f, g.zcta00 + 2.0) / (bt * bt / 1600.0 + 1.0) / nsea);
  const double xcutf0 = c.epswll < h.ecutrf ? (h.acutrf + h.bcutrf * c.epswll / h.ecutrf) * cc / c.ekxlab
                                           : (h.acutrf + h.bcutrf) * cc * c.umoref / (h.ucutrf * c.ekxlab);
  const double mpi = PART.am[23], damp = std::exp(-u2 / g.dctadj) * g.cctadj;
  // Without the damped term, x1 solves 4 kMp ekxlab x + kMp2 = (mpi + kMp)^2, the threshold for
  // one extra pion. With mpi = 0.135 and ekxlab = 100 GeV it is 7.2e-4.
  const double x1 = (damp * g.actadj + (mpi + kMp) * (mpi + kMp) - kMp2) * 0.25 / kMp / c.ekxlab;
  double xcutf1 = xcutf0, c1 = cc;
  // c1 grows in step with the cut, so c1 / xcutf1 equals cc / xcutf0 in either case and xctadj is
  // cc * v / xcutf0.
  if (x1 > xcutf0) xcutf1 = x1, c1 = cc * x1 / xcutf0;
  c.xmtrmn = h.seamtr * c1 / c.umoref;
  const double xcutse = (damp * g.bctadj + (mpi + kMp) * (mpi + kMp) - kMp2) * 0.25 / kMp / c.ekxlab;
  const double v = std::max(xcutse, xcutf0);
  c.xctadj = c1 * v / xcutf1;
  c.xcutff = std::min(v, 1.0 / 3.0);
  // The middle term is an energy floor turned into a fraction: at least ib + 0.5 GeV, or 1.5 GeV
  // for a baryon, less what dltppx already supplies.
  c.xminim = std::max({1.0 / 3.0 + 0.25 / NUCGE2.pprwll, (std::max(3.5 * c.xctadj, ib + 0.5) - c.dltppx) / c.ekxlab,
                       (ib + 2) * std::min(c.xcutff, 0.1)});
  if (g.ectadj > 5e-16) {
    const double e = std::min(g.ectadj, 2.0 * c.ekxlab * (m + kMp));
    // Solves 2 ekxlab x (m + kMp - dltppx) + dltppx^2 = e for x. The result can only raise xminim,
    // and the cap at 0.999 keeps it below the whole momentum.
    const double xm = (e - c.dltppx * c.dltppx) * 0.5 / c.ekxlab / (m + kMp - c.dltppx);
    c.xminim = std::min(std::max(xm, c.xminim), 0.999);
  }
  // When the cuts leave little room in x, each is varied by its own random factor between 0.85 and
  // 1.15. Cuts of 0.3 and 0.35 give 0.6 + 0.6 = 1.2 and come here.
  if (2.0 * c.xcutff + std::max(c.xminim, 2.0 * c.xcutff) > 0.9) {
    c.xminim *= 1.0 + 0.3 * (zqrndm() - 0.5);
    c.xcutff *= 1.0 + 0.3 * (zqrndm() - 0.5);
  }
}

// The exponents of the valence x distribution.
void exponents(int kproj) {
  Call& c = call;
  const Chncmm& h = CHNCMM;
  if (c.ibproj != 0) {
    c.gam = h.gambar, c.uno = h.unobar, c.rndswa = 0.0;
    return;
  }
  // rndswa is compared with 0.5 in build_partons to decide whether the two valence fractions
  // change places. Two strange or two light quarks leave it to chance; a single strange one fixes
  // the value set here.
  const int ip = PART.kptoip[kproj];
  const bool sq = std::abs(QQUARK.mquark(1, ip)) == 3, sa = std::abs(QQUARK.mquark(2, ip)) == 3;
  if (sq && sa) {
    c.gam = h.gamstr, c.uno = h.unostr, c.rndswa = zqrndm();
  } else if (sq || sa) {
    c.gam = h.gamstr, c.uno = h.unomes, c.rndswa = sq ? 0.0 : 1.0;
  } else {
    c.gam = h.gammes, c.uno = h.unomes, c.rndswa = zqrndm();
  }
}

// The cuts and first flavours of the sea pairs.
void sea_cuts(int kproj) {
  Call& c = call;
  Chnglb& g = CHNGLB;
  const int n = g.nseapr;
  if (c.mssmnm == 0) {
    c.nssmnm = 0;
    c.xcutfs = c.xcutff;
    // One entry more than there are pairs: the last belongs to the valence partons.
    for (int j = 1; j <= n + 1; ++j) c.xcutvc[j] = c.xcutff;
    for (int j = 1; j <= std::min(n + 1, MXSEAP); ++j) g.iqsprj(j, 1) = 0;
    return;
  }
  c.nssmnm = digit(g.issmnm, 5);
  seafsp(1, c.xcutff, c.xcutfs, c.xcutvc, MXGLCL);
  c.xcutvc[n + 1] = c.xcutff;
  if (n < MXSEAP) g.iqsprj(n + 1, 1) = 0;
  bool heavy = false;
  for (int j = 1; j <= n; ++j) heavy = heavy || g.iqsprj(j, 1) > 2;
  if (!heavy) return;
  const double m = PART.am[kproj];
  // A heavy pair needs room, so xminim may only be lowered here. Cuts of 0.05 and 0.1 limit it to
  // 1 - 2 * 0.15 = 0.7.
  const double xm = std::min(1.0 - 2.0 * (c.xcutff + c.xcutfs),
                             (std::max(3.5 * c.xctadj, 1.5 * m + 0.5) - c.dltppx) / c.pkxlab);
  c.xminim = std::min(c.xminim, xm);
}

// For the x fractions, after the sampler dropped ndiff of the old pairs: the pairs
// kept moved down with their flavours and cuts, a dropped heavy flavour
// possibly carried over to a kept light pair.
void compact_pairs(int nold, int ndiff) {
  Call& c = call;
  Chnglb& g = CHNGLB;
  int carried = 0;
  // The highest dropped pair gives up its flavour first, so that a kept pair below it can still
  // take it over; the main loop runs upwards and would reach it too late.
  if (c.nssmnm > 0) {
    for (int j = nold; j >= 1; --j) {
      if (c.xcutvc[j] > 1e-30) continue;
      carried = g.iqsprj(j, 1);
      g.iqsprj(j, 1) = 0;
      break;
    }
  }
  int s = 0;
  for (int j = 1; j <= nold; ++j) {
    // A cut of practically zero marks a dropped pair.
    if (c.xcutvc[j] <= 1e-30) {
      carried = std::max(carried, g.iqsprj(j, 1));
      g.iqsprj(j, 1) = 0;
      continue;
    }
    ++s;
    g.iqsprj(s, 1) = g.iqsprj(j, 1);
    c.xcutvc[s] = c.xcutvc[j];
    if (std::max(g.iqsprj(s, 1), 2) >= carried || c.nssmnm <= 0) continue;
    const double a = g.xseprj(s, 1) + g.xasprj(s, 1);
    // A pair below twice the heavy cut cannot take the flavour. With nssmnm = 1 the chance falls
    // from 1 just above that limit towards 0.5, and is 0.68 at a = 3 * xcutfs.
    const double p = a > 2.0 * c.xcutfs ? c.nssmnm / 2.0 * (1.0 + std::exp(-(a - 2.0 * c.xcutfs) / c.xcutfs)) : 0.0;
    c.rndswa = zqrndm();
    if (c.rndswa < p) {
      g.iqsprj(s, 1) = carried;
      c.xcutvc[s] = c.xcutfs;
      carried = 0;
    }
  }
  if (s != g.nseapr) zqabrt("STGLAU", "ISEA!=NSEAPR");
  // s + 1 + ndiff is the old valence entry: with 5 pairs and 2 dropped, entry 6 moves to entry 4.
  c.xcutvc[s + 1] = c.xcutvc[s + 1 + ndiff];
  // The entry after the pairs belongs to the valence partons, which have
  // no flavour of their own.
  g.iqsprj(s + 1, 1) = s + 1 + ndiff <= MXSEAP ? g.iqsprj(s + 1 + ndiff, 1) : 0;
}

// The x fractions.
void x_fractions() {
  Call& c = call;
  Chnglb& g = CHNGLB;
  const Chncmm& h = CHNCMM;
  const int ipt = CURRPT.iptcur, nold = g.nseapr;
  SeaFractions xs{}, xa{};
  for (int j = 1; j <= MXSEAP; ++j) xs[j] = g.xseprj(j, 1), xa[j] = g.xasprj(j, 1);
  hdxfrc(g.nseapr, c.gam, c.uno, h.gamsea, h.unosea, c.xmtrmn, h.lsqgsm,
         std::span<double>(&c.xcutvc[1], static_cast<std::size_t>(nold + 1)), c.xminim, g.xqkprj[1], xs, xa,
         g.xdqprj[1], MXSEAP, nold + 1);
  for (int j = 1; j <= MXSEAP; ++j) g.xseprj(j, 1) = xs[j], g.xasprj(j, 1) = xa[j];
  // There is one nucleon for the valence partons and one per pair, so 6 nucleons and 3 remaining
  // pairs give 2 too many. Both nucleon counts must fall with the pairs.
  const int ndiff = NUCGEO.ntargt[ipt] - g.nseapr - 1;
  if (ndiff <= 0) return;
  NUCGEO.ntargt[ipt] = g.nseapr + 1;
  NUCLEV.nprnuc[ipt] -= ndiff;
  compact_pairs(nold, ndiff);
}

// Sea pairs too soft for a collision of their own merged.
void merge_soft_pairs() {
  Call& c = call;
  Chnglb& g = CHNGLB;
  const int ipt = CURRPT.iptcur;
  c.xsoft = 0.0;
  // Going down lets a pair that absorbed its soft neighbour be tested with the sum. With a
  // threshold of 2 GeV, pairs of 3, 1 and 1.5 GeV become 3 and 2.5 GeV.
  for (int j = g.nseapr; j >= 1; --j) {
    const double x = g.xseprj(j, 1) + g.xasprj(j, 1);
    if (c.ekxlab * x > c.xctadj) {
      c.xsoft += x;
      continue;
    }
    const int n = g.nseapr;
    if (j >= 2) {
      g.xseprj(j - 1, 1) += g.xseprj(j, 1), g.xasprj(j - 1, 1) += g.xasprj(j, 1);
      for (int i = j; i < n; ++i) g.xseprj(i, 1) = g.xseprj(i + 1, 1), g.xasprj(i, 1) = g.xasprj(i + 1, 1);
    } else if (n > 1) {
      // The last pair is moved into the first place. Its x is already in xsoft, so only the x of
      // the soft first pair is added. A lone soft pair adds nothing, and its x goes back to the
      // valence partons in build_partons.
      c.xsoft += x;
      g.xseprj(1, 1) += g.xseprj(n, 1), g.xasprj(1, 1) += g.xasprj(n, 1);
    }
    --g.nseapr, --NUCLEV.nprnuc[ipt], --NUCGEO.ntargt[ipt];
    if (NUCGEO.ntargt[ipt] != n || NUCLEV.nprnuc[ipt] != n || g.nseapr < 0)
      zqabrt("STGLAU", "NONSENSE NSEAPR,NTARGT,NPRNUC");
  }
}

// The hit nucleon that counts as the first collision.
void leading_nucleon() {
  GlauberWork& w = call.work;
  const int n = NUCGEO.ntargt[CURRPT.iptcur];
  int t = 0;
  switch (digit(CHNGLB.iglbfl, 1)) {
    // Uniform over the list: with n = 4 a random number of 0.6 picks nucleon 3.
    case 3: t = static_cast<int>(zqrndm() * n) + 1; break;
    case 2: t = zqrndm() < 0.5 ? n : 0; break;
    case 1: t = n; break;
    default: break;
  }
  if (t >= 1) htncsw(1, t, w.xprjin, w.yprjin, w.zprjin, w.rprjin, w.crndst, w.iprjin, true);
}

// The hit projectile and target lists.
void fill_lists(int kproj) {
  Chnglb& g = CHNGLB;
  const int ipt = CURRPT.iptcur;
  const Nucgeo& n = NUCGEO;
  const Nucge2& n2 = NUCGE2;
  g.nhtprj = 1;
  g.nhttrg = g.nhtcll = n.ntargt[ipt];
  g.ihtprj[1] = kproj;
  g.khttrg[1] = g.nhttrg;
  g.nseprj[1] = g.nhttrg - 1;
  g.ehtprj[1] = call.epswll;
  g.phprjx[1] = n2.pxproj, g.phprjy[1] = n2.pyproj, g.phprjz[1] = n2.pzproj;
  g.rhprjp[1] = NUCGE3.rhoipt, g.rhprjn[1] = NUCGE3.rhoint;
  // The counts above keep the full number of nucleons, while the per-nucleon entries stop at
  // MXHCLL.
  for (int k = 1; k <= std::min(g.nhttrg, MXHCLL); ++k) {
    g.khtprj[k] = 1;
    g.ihttrg[k] = n.knucij(k, ipt);
    g.nsetrg[k] = 0;
    g.ehttrg[k] = n.ekferj(k, ipt) + PART.am[g.ihttrg[k]];
    g.phtrgx[k] = n.pxferj(k, ipt), g.phtrgy[k] = n.pyferj(k, ipt), g.phtrgz[k] = n.pzferj(k, ipt);
    g.mhtrpr(k, 1) = 1;
    g.rhtrgp[k] = n.rhoncj(k, 1, ipt), g.rhtrgn[k] = n.rhoncj(k, 2, ipt);
    g.dscrcl[k] = 0.0;
  }
}

// Target nucleon icl into the residual nucleus.
void join_residual(int icl) {
  const Chnglb& g = CHNGLB;
  Resnuc& r = RESNUC;
  r.eres += g.ehttrg[icl];
  r.pxres += g.phtrgx[icl], r.pyres += g.phtrgy[icl], r.pzres += g.phtrgz[icl];
  // Recomputed from the summed components, since squares of single momenta do not add.
  r.ptres2 = r.pxres * r.pxres + r.pyres * r.pyres + r.pzres * r.pzres;
}

// The clusters from the highest down, the valence cluster last.
void build_clusters() {
  Call& c = call;
  Chnglb& g = CHNGLB;
  bool lfrsea = true, ldscrd = false;
  c.work.nremov = 0;
  for (int icl = g.nseapr + 1; icl >= 2; --icl) {
    seafsl(1, icl, c.work.crndst, c.xctadj, ldscrd, lfrsea);
    if (!ldscrd) {
      join_residual(icl);
      continue;
    }
    const int isrdfl = g.isrdfl;
    // The value 2 holds only for this shftcl call while lfrsea is still true; the saved flag is
    // put back afterwards.
    if (lfrsea) g.isrdfl = 2;
    shftcl(icl, 1, false);
    ++c.work.nremov;
    lfrsea = false;
    g.isrdfl = isrdfl;
  }
  seafsl(1, 1, c.work.crndst, c.xctadj, ldscrd, lfrsea);
  c.work.lvalth = ldscrd;
  // The valence cluster is taken out only if another target nucleon remains.
  if (ldscrd && g.nhttrg > 1) shftcl(g.nhttrg, 1, true), ++c.work.nremov;
}

}  // namespace

// Turns the thickness of each stretch into the thickness from that collision to the end of the
// path. Stretches 0.2 and 0.5 with 0.3 left in dltcrn become 1.0, 0.8 and 0.3. It must run before
// build_partons, which passes these sums on.
void thickness_ahead() {
  GlauberPath& d = call.work.crndst;
  const int n = NUCGEO.ntargt[CURRPT.iptcur];
  d[n] = call.dltcrn;
  for (int j = n - 1; j >= 1; --j) d[j] += d[j + 1];
}

// The order matters: the sampler and the merging can both shorten the nucleon list, and
// leading_nucleon may reorder it, so fill_lists copies it only after them, and the clusters are
// built from that copy.
void build_partons(int kproj) {
  Call& c = call;
  Chnglb& g = CHNGLB;
  g.nseapr = NUCGEO.ntargt[CURRPT.iptcur] - 1;
  reference_kinematics(kproj);
  x_cuts(kproj);
  exponents(kproj);
  sea_cuts(kproj);
  x_fractions();
  if (c.rndswa >= 0.5) std::swap(g.xqkprj[1], g.xdqprj[1]);
  merge_soft_pairs();
  leading_nucleon();
  // Rescales the valence pair so that all fractions add up to 1: xsoft = 0.3 with 0.2 and 0.4
  // gives r = 1.167 and fractions 0.233 and 0.467.
  const double r = (1.0 - c.xsoft) / (g.xqkprj[1] + g.xdqprj[1]);
  g.xqkprj[1] *= r, g.xdqprj[1] *= r;
  fill_lists(kproj);
  build_clusters();
}

}  // namespace zqora::glauber
