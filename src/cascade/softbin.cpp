// Chord-by-chord stepping of a particle through the radial bins of the
// nucleus. Each bin has one potential, so the path is straight inside it;
// at a bin edge the momentum follows the potential step with the angular
// momentum kept (refraction), or the radial momentum turns over
// (reflection). The path is followed in its plane (LBRCTR: position angle,
// momentum direction, radial and tangential momentum); the laboratory
// point is formed only when handed out.
#include <algorithm>
#include <cmath>

#include "cascade/intra_services.h"
#include "cascade/track_plane.h"
#include "records/lbrctr.h"
#include "records/nucge.h"
#include "records/nucpot.h"
#include "records/nucsft.h"
#include "records/nucsfx.h"
#include "records/parnuc.h"
#include "records/potart.h"

namespace zqora {

namespace {

// The last chord: its start in the plane, its bin, energy, momentum and
// potential (rscomp places the interaction point on it).
struct LastChord {
  double rold = 0, cosold = 1, sinold = 0, cspold = 1, snpold = 0;
  int isfold = 0;
  double etold = 0, ppold = 0, vpold = 0;
};
LastChord last;

struct Outputs {
  double& dcurbn;
  double& sbbin;
  double& sdbin;
  void zero() { dcurbn = sbbin = sdbin = 0.0; }
};

void recompute_direction(Lbrctr& b) {
  b.cspgvn = (b.cosgvn * b.pprgvn - b.singvn * b.pphgvn) / b.pgiven;
  b.snpgvn = (b.singvn * b.pprgvn + b.cosgvn * b.pphgvn) / b.pgiven;
}

// The correction entry of POTART for entering bin kin, 0 when none.
int correction_entry(int kin) {
  const Potart& a = POTART;
  for (int i = 1; i <= a.nsfart; ++i)
    if (a.isfart(1, i) == kin - 1 && a.isfart(2, i) == kin) return i;
  return 0;
}

// The radial momentum turned over where the particle stands; no chord.
void reflect_in_place(Outputs& out) {
  Lbrctr& b = LBRCTR;
  b.pprgvn = -b.pprgvn;
  NUCSFX.lingng = !NUCSFX.lingng;
  out.zero();
  recompute_direction(b);
}

// A point on the boundary its motion heads for crosses it
// (refracted, or with a correction entry's angular momentum) or is
// reflected there. False when the call ends with the reflection.
bool cross_start_boundary(const double* radsft, bool lstrtr, double m, Outputs& out) {
  Lbrctr& b = LBRCTR;
  Nucsft& f = NUCSFT;
  Potart& a = POTART;
  const bool inward = NUCSFX.lingng;
  const int k = f.isfint;
  const double rb = inward ? radsft[k - 1] : radsft[k];
  if ((inward ? b.rgiven - rb : rb - b.rgiven) > 2e-15 * b.rgiven) return true;
  if (inward && k <= f.ibsfmn) {
    reflect_in_place(out);
    last.isfold = k, last.etold = b.egiven, last.ppold = b.pgiven, last.vpold = b.vgiven;
    return false;
  }
  if (!inward && a.ltrart && k == f.ibsfmx) {
    reflect_in_place(out);
    return false;
  }
  const int kn = inward ? k - 1 : k + 1;
  const double vn = bin_potential("SBCOMP", kn);
  const double en = b.egiven + b.vgiven - vn;
  if (inward && kn == f.ibsfmn && a.lbimmn) {
    b.pphgvn = b.pphgvn * a.anbimn[1] / b.angmom;
    b.angmom = a.anbimn[1];
  }
  const double p2 = momentum_sq(en, m);
  const double q = p2 - b.pphgvn * b.pphgvn;
  double prnwsq = 0.0;
  const int i = a.lpoart ? correction_entry(kn) : 0;
  if (lstrtr && p2 >= 0.0) {
    const double f_r = b.pprgvn / b.pgiven;
    prnwsq = f_r * f_r * p2;
    b.pphgvn = std::sqrt(p2) * b.pphgvn / b.pgiven;
    b.angmom = b.pphgvn * rb;
  } else if (!lstrtr && q >= 0.0) {
    prnwsq = q;
  } else if (!lstrtr && i > 0) {
    b.angmom = a.anmxar[i];
    b.pphgvn = b.angmom / rb;
    prnwsq = p2 - b.pphgvn * b.pphgvn;
    if (prnwsq <= 0.0) zqabrt("SBCOMP", inward ? "SBCOMP:LPOART_1000" : "SBCOMP:LPOART_3000");
  } else {
    reflect_in_place(out);
    return false;
  }
  f.isfint = kn;
  // The momentum of the bin entered.
  b.pprgvn = inward ? -std::sqrt(prnwsq) : std::sqrt(prnwsq);
  b.pgiven = std::sqrt(p2);
  b.vgiven = vn;
  b.egiven = en;
  recompute_direction(b);
  return true;
}

// The end of the chord from the given point: its bin, radius and length.
struct ChordEnd {
  int isfnew = 0;
  double rnew = 0, dcurbn = 0, cosnew = 1, sinnew = 0;
};

// The chord to the next sphere it meets.
ChordEnd chord_to_sphere(const double* radsft) {
  const Lbrctr& b = LBRCTR;
  const Nucsft& f = NUCSFT;
  const int k = f.isfint;
  const double r = b.rgiven, ra = r * b.pprgvn / b.pgiven;
  ChordEnd e;
  if (NUCSFX.lingng) {
    e.isfnew = k - 1;
    e.rnew = radsft[k - 1];
    const double d = ra * ra - (r * r - e.rnew * e.rnew);
    if (d > 0.0) {
      e.dcurbn = -ra - std::sqrt(d);
      if (k == f.ibsfmn) NUCSFX.lingng = false, e.isfnew = k;
      return e;
    }
    NUCSFX.lingng = false;
    e.isfnew = k + 1;
    e.rnew = radsft[k];
    e.dcurbn = std::abs(e.rnew - r) >= 5e-16 ? std::sqrt(ra * ra - (r * r - e.rnew * e.rnew)) - ra : -2.0 * ra;
    return e;
  }
  e.isfnew = k + 1;
  e.rnew = radsft[k];
  e.dcurbn = std::sqrt(ra * ra - (r * r - e.rnew * e.rnew)) - ra;
  return e;
}

// The direction of the end point's position.
void end_direction(ChordEnd& e, bool outward_call) {
  const Lbrctr& b = LBRCTR;
  const double x = b.rgiven * b.cosgvn + e.dcurbn * b.cspgvn;
  const double y = b.rgiven * b.singvn + e.dcurbn * b.snpgvn;
  if (outward_call || std::abs(e.rnew) > 5e-16) {
    e.cosnew = x / e.rnew, e.sinnew = y / e.rnew;
  } else {
    e.rnew = std::sqrt(x * x + y * y);
    if (e.rnew >= 1e-30)
      e.cosnew = x / e.rnew, e.sinnew = y / e.rnew;
    else
      e.cosnew = 1.0, e.sinnew = 0.0;
  }
  const double t = e.cosnew * e.cosnew + e.sinnew * e.sinnew - 1.0;
  repair_norm({&e.cosnew, &e.sinnew}, t, 1e-12, outward_call ? " Sbcomp3, TXYZ:" : " Sbcomp1, TXYZ:");
}

// The tangential momentum at the end point, with the innermost
// bin's angular momenta where they apply.
double end_tangential(const ChordEnd& e, bool outward_call) {
  Lbrctr& b = LBRCTR;
  const Nucsft& f = NUCSFT;
  const Potart& a = POTART;
  const int k = f.isfint;
  double ptn = e.rnew > 0.0 ? b.rgiven * b.pphgvn / e.rnew : 0.0;
  if (!a.lbimmn) return ptn;
  if (!outward_call && e.isfnew == f.ibsfmn) {
    ptn = a.anbimn[1] * ptn / b.angmom;
    b.angmom = a.anbimn[1];
  } else if (k == f.ibsfmn && k < e.isfnew) {
    ptn = a.anbimn[2] * ptn / b.angmom;
    b.angmom = a.anbimn[2];
  }
  return ptn;
}

// The outward reflection whose squared radial momentum came out negative.
void warn_negative_radial(double prnwsq, double ptn, int isfnew, double rnew) {
  const Lbrctr& b = LBRCTR;
  for (const int unit : {11, 15})
    write_fmt(unit, "(A,A,3E24.15/2I10,2E24.15)",
              {" *** Sbcomp:", " prnwsq,pgiven,pphgvn,isfint,isfold,rgiven,rnew", prnwsq, b.pgiven, ptn, isfnew,
               last.isfold, b.rgiven, rnew});
}

// The momentum past the end point, refracted into the next
// bin, through a correction entry, or reflected back into the same bin.
double cross_end(const ChordEnd& e, double ptn, bool lstrtr, bool outward_call, double m, int mcsfbn) {
  Lbrctr& b = LBRCTR;
  Nucsft& f = NUCSFT;
  const Potart& a = POTART;
  const int k = f.isfint;
  last.isfold = k, last.etold = b.egiven, last.ppold = b.pgiven, last.vpold = b.vgiven;
  const double vn = bin_potential("SBCOMP", e.isfnew);
  const double en = b.egiven + b.vgiven - vn;
  const double p2 = momentum_sq(en, m);
  double prnwsq = 0.0;
  if (lstrtr) {
    const double fr = ptn / b.pgiven;
    prnwsq = (1.0 - fr) * (1.0 + fr) * p2;
    if (p2 >= 0.0) {
      ptn = std::sqrt(p2) * fr;
      b.angmom = ptn * e.rnew;
    }
  } else {
    prnwsq = p2 < 0.0 ? p2 - ptn * ptn : (std::sqrt(p2) + ptn) * (std::sqrt(p2) - ptn);
  }
  const bool lrfart = a.ltrart && k == f.ibsfmx && !NUCSFX.lingng;
  // The edge of the tables on a path that escapes (the outermost bin of the
  // track is the outside): beyond the last bin the potential is cut to
  // zero, and a slow particle whose tangential momentum exceeds its momentum
  // there would be held by that step alone, which a smooth potential does
  // not do. It leaves along the edge, with no radial momentum.
  const bool edge = outward_call && !lstrtr && e.isfnew == f.ibsfmx && f.ibsfmx == mcsfbn + 1;
  if (prnwsq < 0.0 && edge && p2 >= 0.0) {
    ptn = std::sqrt(p2);
    b.angmom = ptn * e.rnew;
    prnwsq = 0.0;
  }
  if (prnwsq >= 0.0 && !lrfart) {
    b.pprgvn = NUCSFX.lingng ? -std::sqrt(prnwsq) : std::sqrt(prnwsq);
    b.pgiven = std::sqrt(p2), b.egiven = en, b.vgiven = vn;
    f.isfint = e.isfnew;
  } else if (k != f.ibsfmx && a.lpoart && !lrfart) {
    const int i = correction_entry(e.isfnew);
    if (i == 0) zqabrt("SBCOMP", outward_call ? "SBCOMP_3550" : "SBCOMP_1500");
    b.angmom = a.anmxar[i];
    f.isfint = e.isfnew;
    ptn = b.angmom / e.rnew;
    prnwsq = p2 - ptn * ptn;
    if (prnwsq <= 0.0) zqabrt("SBCOMP", outward_call ? "SBCOMP:LPOART_4000" : "SBCOMP:LPOART_2000");
    b.pprgvn = std::sqrt(prnwsq);
    b.pgiven = std::sqrt(p2), b.egiven = en, b.vgiven = vn;
  } else {
    prnwsq = (b.pgiven - ptn) * (b.pgiven + ptn);
    if (outward_call) {
      f.ibsfmx = k;
      if (prnwsq < 0.0) warn_negative_radial(prnwsq, ptn, e.isfnew, e.rnew);
    }
    prnwsq = std::max(prnwsq, 0.0);
    NUCSFX.lingng = !NUCSFX.lingng;
    b.pprgvn = NUCSFX.lingng ? -std::sqrt(prnwsq) : std::sqrt(prnwsq);
    f.isfint = last.isfold;
  }
  return ptn;
}

// The given point moved to the chord's end.
void hand_over(const ChordEnd& e, double ptn) {
  Lbrctr& b = LBRCTR;
  last.cosold = b.cosgvn, last.sinold = b.singvn, last.cspold = b.cspgvn, last.snpold = b.snpgvn;
  last.rold = b.rgiven;
  b.cosgvn = e.cosnew, b.singvn = e.sinnew;
  b.rgiven = e.rnew;
  b.pphgvn = ptn;
  recompute_direction(b);
  const double t = b.cspgvn * b.cspgvn + b.snpgvn * b.snpgvn - 1.0;
  repair_norm({&b.cspgvn, &b.snpgvn}, t, 1e-12, " Sbcomp2, TXYZ:");
}

// The chord's opacity and the values along it.
void chord_opacity(Outputs& out, int mrsfbn, double sigmp0, double sigmn0, double sigdc0) {
  const int kb = last.isfold;
  NUCGE3.isfcol = kb;
  out.sdbin = sigdc0 * out.dcurbn;
  if (kb <= mrsfbn)
    out.sbbin = out.dcurbn * (sigmp0 * NUCPOT.rhoeff(kb, 1) + sigmn0 * NUCPOT.rhoeff(kb, 2) + sigdc0);
  else
    out.sbbin = out.sdbin;
  NUCSFX.vpcrsf = last.vpold;
  NUCSFX.ecursf = last.etold;
  NUCSFX.pcursf = last.ppold;
}

// Laboratory vector of the plane vector (x, y).
void to_laboratory(double x, double y, double& lx, double& ly, double& lz) {
  const Lbrctr& b = LBRCTR;
  lx = b.rrlf11 * x + b.rrlf12 * y;
  ly = b.rrlf21 * x + b.rrlf22 * y;
  lz = b.rrlf31 * x + b.rrlf32 * y;
}

}  // namespace

void sbcomp(double& dcurbn, double& sbbin, double& sdbin, const int& mrsfbn, const int& mvsfbn, const int& mcsfbn,
            const int& nsfrht, const double& sigmp0, const double& sigmn0, const double& sigdc0,
            const double* radsft, const double* rhosft, const double* rhisft, const double* vcosft,
            const double* vposft, const bool& lstrtr) {
  (void)mvsfbn, (void)nsfrht, (void)rhosft, (void)rhisft, (void)vcosft, (void)vposft;
  Outputs out{dcurbn, sbbin, sdbin};
  const double m = track_mass();
  const bool outward_call = !NUCSFX.lingng;
  if (!cross_start_boundary(radsft, lstrtr, m, out)) return;
  ChordEnd e = chord_to_sphere(radsft);
  out.dcurbn = e.dcurbn;
  end_direction(e, outward_call);
  double ptn = end_tangential(e, outward_call);
  ptn = cross_end(e, ptn, lstrtr, outward_call, m, mcsfbn);
  hand_over(e, ptn);
  chord_opacity(out, mrsfbn, sigmp0, sigmn0, sigdc0);
}

void rscomp(const double& sbbin, const double& dcurbn) {
  Nucge2& g = NUCGE2;
  Nucsfx& x = NUCSFX;
  if (g.sbused < 0.0) zqabrt("RSCOMP", "RSCOMP:SBUSED<0");
  if (g.sbused > sbbin) zqabrt("RSCOMP", "RSCOMP:SBUSED>SBBIN");
  const double dtoint = sbbin > 0.0 ? dcurbn * g.sbused / sbbin : 0.0;
  const double px = last.rold * last.cosold + dtoint * last.cspold;
  const double py = last.rold * last.sinold + dtoint * last.snpold;
  g.rimptr = std::sqrt(px * px + py * py);
  NUCGE3.isfcol = last.isfold;
  to_laboratory(last.cspold, last.snpold, x.ucursf, x.vcursf, x.wcursf);
  repair_norm({&x.ucursf, &x.vcursf, &x.wcursf}, norm_deviation(x.ucursf, x.vcursf, x.wcursf), 1e-12,
              " Rscomp1, TXYZ:");
  to_laboratory(px, py, g.ximptr, g.yimptr, g.zimptr);
  x.xcursf = g.ximptr, x.ycursf = g.yimptr, x.zcursf = g.zimptr;
  x.rcursf = g.rimptr;
  x.vpcrsf = last.vpold, x.ecursf = last.etold, x.pcursf = last.ppold;
}

void fscomp(const int& ikpmx, const bool& lfinal) {
  const Lbrctr& b = LBRCTR;
  Nucsfx& x = NUCSFX;
  const double r = b.rgiven;
  double px, py, pz, u, v, w;
  to_laboratory(r * b.cosgvn, r * b.singvn, px, py, pz);
  to_laboratory(b.cspgvn, b.snpgvn, u, v, w);
  repair_norm({&u, &v, &w}, norm_deviation(u, v, w), 1e-12, " Fscomp1, TXYZ:");
  if (r > 0.0) repair_norm({&px, &py, &pz}, (px * px + py * py + pz * pz) / (r * r) - 1.0, 1e-12, " Fscomp1, TXYZ:", {r});
  x.xcursf = px, x.ycursf = py, x.zcursf = pz;
  x.ucursf = u, x.vcursf = v, x.wcursf = w;
  x.rcursf = r, x.vpcrsf = b.vgiven, x.ecursf = b.egiven, x.pcursf = b.pgiven;
  if (!lfinal) return;
  Parnuc& n = PARNUC;
  n.pnucl[ikpmx] = b.pgiven;
  n.pxnucl[ikpmx] = u * b.pgiven, n.pynucl[ikpmx] = v * b.pgiven, n.pznucl[ikpmx] = w * b.pgiven;
  n.rstnuc[ikpmx] = r;
  n.xstnuc[ikpmx] = px, n.ystnuc[ikpmx] = py, n.zstnuc[ikpmx] = pz;
  n.isfnuc[ikpmx] = NUCSFT.isfint;
}

void reset_soft_bin_state() { last = LastChord{}; }

}  // namespace zqora
