// The sea pairs of a Glauber configuration: a first flavour and x cut for
// every pair before the x fractions are drawn (seafsp), and, cluster by
// cluster from the highest down, the final flavour of the pair with the
// cluster's kinematics and mass threshold (seafsl). A cluster short of mass
// has its flavour lowered (charm to strange to light) or is given up; a
// strange flavour given up on a higher pair passes on to the next lower
// cluster.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "cascade/glauber.h"
#include "cascade/stglau_steps.h"
#include "events/hadron_nucleus.h"
#include "records/chnglb.h"
#include "records/inpdat.h"
#include "records/part.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/random.h"

namespace zqora {

namespace {

constexpr double kMp = 0.93827231, kMn = 0.93956563, kMp2 = 0.880354927712736;
constexpr double kTwoOverPi = 2.0 / std::numbers::pi;

// The state the two operations share; it persists between calls.
struct SeaState {
  int iseasv = 0;  // flavour a given-up cluster passes on (3), 0 when none
  int iseafl = 0;  // flavour of the cluster being decided
  int isea = 0;    // its sea pair, 0 for the valence cluster
  double pssbar = 0, puubar = 0, pccbar = 0;
  double esyst = 0, pxsyst = 0, pysyst = 0, pzsyst = 0, umosq = 0;
  double urmin2 = 0, eseath = 0;
  double emsea = 0, pmsea = 0;
};
SeaState st;

using glauber::digit;

double sq(double x) { return x * x; }

// The cluster of system (e, p) plus target nucleon icl.
void set_cluster(int icl, double e, double px, double py, double pz) {
  const Chnglb& c = CHNGLB;
  st.esyst = e + c.ehttrg[icl];
  st.pxsyst = px + c.phtrgx[icl], st.pysyst = py + c.phtrgy[icl], st.pzsyst = pz + c.phtrgz[icl];
  st.umosq = sq(st.esyst) - sq(st.pxsyst) - sq(st.pysyst) - sq(st.pzsyst);
}

// Valence cluster: the projectile less its sea share plus target
// nucleon icl, and the threshold, which the full collision's mass caps.
void valence_kinematics(int iprj, int icl) {
  const Chnglb& c = CHNGLB;
  const double amtarg = PART.am[c.ihttrg[icl]], amproj = PART.am[c.ihtprj[iprj]];
  const double m2 = sq(c.ehtprj[iprj] + c.ehttrg[icl]) - sq(c.phprjx[iprj] + c.phtrgx[icl]) -
                    sq(c.phprjy[iprj] + c.phtrgy[icl]) - sq(c.phprjz[iprj] + c.phtrgz[icl]);
  const double xm = c.xqkprj[iprj] + c.xdqprj[iprj] - 1.0;
  set_cluster(icl, c.ehtprj[iprj] + xm * c.exfprj[iprj], c.phprjx[iprj] + xm * c.pxprjx[iprj],
              c.phprjy[iprj] + xm * c.pxprjy[iprj], c.phprjz[iprj] + xm * c.pxprjz[iprj]);
  const double a = amproj < 1.0 ? 2.8 : 1.8;
  const double h = std::min(m2, sq(amtarg + amproj) + amtarg * st.eseath * (a + 1.2));
  st.urmin2 = std::max(h, sq(amtarg + amproj + PART.am[13] + 0.01) / 0.9);
}

// Sea cluster: pair isea plus target nucleon icl.
void sea_kinematics(int iprj, int icl) {
  const Chnglb& c = CHNGLB;
  const double x = c.xseprj(st.isea, iprj) + c.xasprj(st.isea, iprj);
  const double px = c.pxprjx[iprj], py = c.pxprjy[iprj], pz = c.pxprjz[iprj];
  st.emsea = c.exfprj[iprj] * x;
  st.pmsea = x * std::sqrt(px * px + py * py + pz * pz);
  set_cluster(icl, st.emsea, x * px, x * py, x * pz);
}

// The pair's flavour; false when the cluster is given up at once.
bool choose_flavour(int iprj, int jssmnm, int mssmnm, bool& ldscrd) {
  const Inpdat& d = INPDAT;
  if (mssmnm == 0) {
    st.pssbar = fprbss(jssmnm, st.emsea);
  } else {
    const int f = CHNGLB.iqsprj(st.isea, iprj);
    if (f <= 0) zqabrt("SEAFSL", "IQSPRJ<=0");
    if (f <= 2) {
      st.pssbar = 0.0;
    } else if (mssmnm == 2 || mssmnm == 3) {
      st.pssbar = fprbss(jssmnm, st.emsea) / (d.dsssrl / 3.0);
      if (mssmnm == 3) {
        if (zqrndm() >= st.pssbar) {
          st.iseasv = 0;
          ldscrd = true;
          return false;
        }
        st.pssbar = 1.0;
      }
    }
  }
  if (d.pccsrl > -5e-16 && d.dccsrl > -5e-16) {
    const Part& p = PART;
    const double g = (st.emsea - std::max(p.am[130], 0.5 * st.eseath + p.am[142] + p.am[118] - kMn + p.am[122] - 2.03)) /
                     d.dccsrl;
    st.pccbar = g > 5e-16 ? kTwoOverPi * d.pccsrl / (d.psssrl + 2.0) * std::atan(g * g) : 0.0;
  } else {
    st.pccbar = gccbar(st.emsea, st.pmsea, st.pssbar);
  }
  if (st.pccbar + st.pssbar > 1.0) st.pssbar = 1.0 - st.pccbar;
  st.puubar = 0.5 * (1.0 - st.pssbar - st.pccbar);
  const double u = zqrndm();
  st.iseafl = u < st.pccbar ? 4 : u < st.pccbar + st.pssbar ? 3 : u < st.pccbar + st.pssbar + st.puubar ? 1 : 2;
  return true;
}

// The threshold of a sea cluster of the current flavour.
void sea_threshold(int iprj, int icl) {
  const Part& p = PART;
  constexpr int kRepresentative[] = {0, 23, 26, 29, 122};
  CHNGLB.iqsprj(st.isea, iprj) = st.iseafl;
  const int ktarg = CHNGLB.ihttrg[icl];
  const double amtarg = p.am[ktarg], amproj = p.am[kRepresentative[st.iseafl]];
  double s2, w;
  if (st.iseafl == 4) {
    s2 = sq(p.am[118] + p.am[142]), w = 0.3 * st.eseath * p.am[142];
  } else if (st.iseafl == 3) {
    s2 = sq(p.am[24] + p.am[20]), w = 0.3 * st.eseath * p.am[20];
  } else {
    s2 = sq(amtarg + amproj);
    if (st.iseafl == 2 && ktarg == 8)
      w = 0.1 * st.eseath * p.am[56];
    else if (st.iseafl == 1 && ktarg == 1)
      w = 0.1 * st.eseath * p.am[53];
    else
      w = 0.8 * st.eseath * amtarg;
  }
  st.urmin2 = std::max(s2 + w, s2 / 0.85);
}

// The cluster given up.
void give_up(bool& ldscrd, bool& lfrsea) {
  ldscrd = true;
  if (st.iseafl < 3) {
    st.iseasv = 0, lfrsea = false;
  } else {
    st.iseasv = 3, lfrsea = true;
  }
}

// The cluster stored.
void store(int iprj, int icl, const GlauberPath& crndst, bool& lfrsea) {
  st.iseasv = 0, lfrsea = false;
  const int ll = icl + MXGLCL * (iprj - 1);
  if (ll < 1 || ll > MXHCLL) zqabrt("SEAFSL", "CLUSTER INDEX");
  Chnglb& c = CHNGLB;
  c.ehtcll[ll] = st.esyst;
  c.phtclx[ll] = st.pxsyst, c.phtcly[ll] = st.pysyst, c.phtclz[ll] = st.pzsyst;
  c.shtcll[ll] = st.umosq, c.smnhtc[ll] = st.urmin2;
  c.dscrcl[ll] = crndst[icl];
}

bool enough_mass() { return st.umosq >= 0.9 * st.urmin2; }

}  // namespace

double fprbss(int jssmnm, double emsea) {
  const Part& p = PART;
  const Inpdat& d = INPDAT;
  const double m0 = p.am[29], mphi = p.am[96];
  double b;
  if (jssmnm != 0) {
    if (emsea <= m0) return 0.0;
    const double a = std::exp(-(emsea - m0) / jssmnm / m0);
    const double w = (0.5 * (1.0 - a) + 0.5) * d.dsssrl;
    b = (emsea - ((1.0 - a) * mphi + a * m0)) / w;
  } else {
    b = (emsea - mphi) / d.dsssrl;
  }
  return b > 5e-16 ? kTwoOverPi * (d.psssrl / 3.0) * std::atan(b * b) : 0.0;
}

void seafsp(int iprj, double xcutff, double& xcutfs, GlauberPath& xcutvc, int mxctff) {
  Chnglb& c = CHNGLB;
  const Part& p = PART;
  const double e = c.exfprj[iprj], pl = c.pxprjx[iprj];
  const double emsea = 2.0 * xcutff * e, pmsea = 2.0 * xcutff * pl;
  const double ekexuu = std::max(c.assmnm, (sq(emsea + kMp) - sq(pmsea) - sq(p.am[23] + kMp)) * 0.5 / kMp);
  const double s = 2.0 * ekexuu * p.am[20] + sq(p.am[20] + p.am[24]);
  double o;
  if (e - pl > 5e-16 * e || e - pl < -5e-16 * pl)
    o = (s - kMp2) * 0.5 / (kMp * e + std::sqrt(sq(pl * kMp) + (e + pl) * (e - pl) * s));
  else
    o = (s - kMp2) * 0.25 / kMp / e;
  xcutfs = std::min(o, 0.375);
  st.pssbar = INPDAT.psssrl / 3.0;
  st.puubar = 0.5 * (1.0 - st.pssbar);
  if (c.nseapr > std::min(mxctff, MXSEAP)) zqabrt("SEAFSP", "NSEAPR>MXCTFF");
  for (int j = 1; j <= c.nseapr; ++j) {
    const double u = zqrndm();
    const int f = u < st.pssbar ? 3 : u < st.pssbar + st.puubar ? 1 : 2;
    c.iqsprj(j, iprj) = f;
    xcutvc[j] = f == 3 ? xcutfs : xcutff;
  }
}

void seafsl(int iprj, int icl, const GlauberPath& crndst, double xctadj, bool& ldscrd, bool& lfrsea) {
  st.isea = icl - 1;
  st.eseath = xctadj;
  bool fixed = false;
  if (lfrsea) {
    st.iseasv = 0, st.iseafl = 0;
  } else if (st.iseasv < 1) {
    st.iseafl = 0, st.iseasv = 0;
  } else {
    if (st.isea < 1) zqabrt("SEAFSL", "ISEA=0,ISEASV!=0");
    st.iseafl = st.iseasv;
    sea_kinematics(iprj, icl);
    fixed = true;
  }
  ldscrd = false;
  const int issmnm = CHNGLB.issmnm;
  const int jssmnm = digit(issmnm, 1), lssmnm = digit(issmnm, 3), mssmnm = digit(issmnm, 4);
  if (st.isea < 1) {
    st.iseafl = 0;
    valence_kinematics(iprj, icl);
    if (!enough_mass()) {
      give_up(ldscrd, lfrsea);
      for (int unit : {11, 15})
        write_free(unit, {" Seafsl: impossible to get", " enough invariant mass for interaction", st.isea, st.iseafl,
                          st.umosq, st.urmin2, PART.am[CHNGLB.ihtprj[iprj]]});
    }
    store(iprj, icl, crndst, lfrsea);
    return;
  }
  if (!fixed) {
    sea_kinematics(iprj, icl);
    if (!choose_flavour(iprj, jssmnm, mssmnm, ldscrd)) return;
  }
  for (;;) {
    sea_threshold(iprj, icl);
    if (enough_mass()) break;
    if (st.iseafl <= 2 || (st.iseafl == 3 && lssmnm > 0 && st.isea > 1)) {
      give_up(ldscrd, lfrsea);
      return;
    }
    st.iseafl = st.iseafl == 4 ? 3 : zqrndm() < 0.5 ? 1 : 2;
    st.iseasv = 0;
  }
  store(iprj, icl, crndst, lfrsea);
}

void reset_sea_state() { st = SeaState{}; }

double sea_pssbar() { return st.pssbar; }

}  // namespace zqora
