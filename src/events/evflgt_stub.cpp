// Stand-in of the in-flight event generator with a moving target until the
// event generators exist: on a nucleon target the two beam particles
// scatter elastically, isotropically in their centre-of-mass frame, with a
// reaction cross section of 0; a nucleus target stops the run. Said once
// on the main output.
#include <cmath>

#include "events/events.h"
#include "records/fheavy.h"
#include "records/genstk.h"
#include "records/paprop.h"
#include "records/part.h"
#include "records/resnuc.h"
#include "records/zqxstk.h"
#include "runtime/abort.h"
#include "runtime/numerics.h"
#include "runtime/random.h"
#include "runtime/variates.h"
#include "transport/kaskad_standin_note.h"

namespace zqora {

namespace {

bool said = false;

void add_product(int ij, const double* p4, double m, double wee) {
  Genstk& g = GENSTK;
  if (g.np >= MXP) genstk_overflow();
  const int i = ++g.np;
  const double p = std::sqrt(p4[0] * p4[0] + p4[1] * p4[1] + p4[2] * p4[2]);
  g.kpart[i] = ij;
  g.wei[i] = wee;
  g.plr[i] = p;
  g.tki[i] = p4[3] - m;
  g.cxr[i] = p4[0] / p, g.cyr[i] = p4[1] / p, g.czr[i] = p4[2] / p;
  g.cxrpol[i] = -2.0;
  g.cyrpol[i] = g.czrpol[i] = 0.0;
}

}  // namespace

void evflgt(int kproj, double pxprj, double pyprj, double pzprj, int iatarg, int iztarg, double pxtar, double pytar,
            double pztar, double wee, int, double& sigrea) {
  standin_note(said, " *** EVFLGT: in-flight event generator not available yet: the beam particles scatter "
                     "elastically ***");
  if (iatarg >= 2) zqabrt("EVFLGT", "NUCLEUS TARGETS NEED THE EVENT GENERATORS");
  sigrea = 0.0;
  const int ij1 = PART.kptoip[kproj], ij2 = iztarg >= 1 ? 1 : 8;
  const double m1 = PAPROP.am[ij1], m2 = PAPROP.am[ij2];
  const double e1 = std::sqrt(pxprj * pxprj + pyprj * pyprj + pzprj * pzprj + m1 * m1);
  const double e2 = std::sqrt(pxtar * pxtar + pytar * pytar + pztar * pztar + m2 * m2);
  const double sys[4] = {pxprj + pxtar, pyprj + pytar, pzprj + pztar, e1 + e2};
  const double s = (sys[3] * sys[3]) - (sys[0] * sys[0] + sys[1] * sys[1] + sys[2] * sys[2]);
  const double rs = std::sqrt(s);
  const double pcm = pslamd(s, m1 * m1, m2 * m2) / (2.0 * rs);
  const double cth = 2.0 * zqrndm() - 1.0, sth = std::sqrt((1.0 - cth) * (1.0 + cth));
  double sf = 0.0, cf = 0.0;
  sfecfe(sf, cf);
  const double u[3] = {sth * cf, sth * sf, cth};
  double a[4] = {pcm * u[0], pcm * u[1], pcm * u[2], std::sqrt(pcm * pcm + m1 * m1)};
  double b[4] = {-a[0], -a[1], -a[2], std::sqrt(pcm * pcm + m2 * m2)};
  lrndtr(sys, a, a);
  lrndtr(sys, b, b);
  // No fragments and no residual: nothing of an earlier event is left.
  RESNUC.ibres = 0;
  FHEAVY.npheav = 0;
  Genstk& g = GENSTK;
  g.np = g.np0 = 0;
  add_product(ij1, a, m1, wee);
  add_product(ij2, b, m2, wee);
  EVTFLG.lelevt = true;
}

}  // namespace zqora
