// The frame of the radial potential-table builders: kinematics, density
// folding, matter edge, barrier maximum, Coulomb region, normalisation.
#include "cascade/potframe.h"

#include <algorithm>
#include <cmath>

#include "records/blnkcm.h"
#include "records/currpt.h"
#include "records/incpot.h"
#include "records/ncsfta.h"
#include "records/nucge.h"
#include "records/nucgeo.h"
#include "records/nucpot.h"
#include "records/nucsft.h"
#include "records/part.h"

namespace zqora {

namespace {

// Completes a builder's potential table with the squared local momentum, the effective densities,
// the barrier maximum and the Coulomb tail. The densities are smeared by the particle's wavelength
// and size, by its cross section, or not at all. bind and setup come first, then the bins in
// increasing order, because sgrfle_ is carried from bin to bin and the matter edge is the first
// empty bin. Results go to the shared records NUCPOT, INCPOT and NUCSFT.
constexpr double kPlahlp = 0.009734491461416202;  // (hbar c / 2)^2, GeV^2 fm^2
constexpr double kTwoPi = 6.283185307179586;
constexpr double kShellVolume = 4.1887902047863905;  // 4 pi / 3

}  // namespace

BuilderTables builder_tables() {
  const int ipt = CURRPT.iptcur;
  const Ncsfta& s = NCSFTA;
  BuilderTables t;
  t.mrsfbn = s.mrsfbn[ipt];
  t.mvsfbn = s.mvsfbn[ipt];
  t.mcsfbn = s.mcsfbn[ipt];
  t.nsfrht = s.nsfrht[ipt];
  t.vcosft = BLNKCM.double_ptr(s.isfcot[ipt] + 1);
  t.vposft = BLNKCM.double_ptr(s.isfvpt[ipt] + 1);
  t.vpesft = BLNKCM.double_ptr(s.isfvet[ipt] + 1);
  t.rhosft = BLNKCM.double_ptr(s.isfrpt[ipt] + 1);
  // No + 1 here: radsft(i - 1) and radsft(i) are the inner and outer edges of bin i, while the
  // other slices begin at bin 1.
  t.radsft = BLNKCM.double_ptr(s.isfrat[ipt]);
  t.rlpsft = BLNKCM.double_ptr(s.isflpt[ipt] + 1);
  return t;
}

void TableFrame::bind(int mrsfbn, int mvsfbn, int mcsfbn, int nsfrht, const double* vcosft, const double* rhosft,
                      const double* radsft, const Array<double, 1, 2>& sgrhfl) {
  nr_ = mrsfbn;
  nv_ = mvsfbn;
  nc_ = mcsfbn;
  nh_ = nsfrht;
  vcosft_ = vcosft;
  rhosft_ = rhosft;
  radsft_ = radsft;
  sgrhfl_ = sgrhfl;
}

void TableFrame::setup(double refbind) {
  const int ipt = CURRPT.iptcur;
  Nucpot& p = NUCPOT;
  twoamp_ = 2.0 * PART.am[NUCGE3.kprin];
  radpsq_ = NUCGE2.radpro * NUCGE2.radpro;
  // The folding cross section starts as the density-weighted mean over the
  // central bin; an empty centre (the zero tables of a single nucleon)
  // leaves it at 0.
  const double rp = rhosft(1, 1, 1), rn = rhosft(1, 1, 2);
  sgrfle_ = rp + rn > 0 ? (rp * sgrhfl_[1] + rn * sgrhfl_[2]) / (rp + rn) : 0.0;
  lsgrfl_ = sgrfle_ > 0.0001;
  p.bnddff = refbind - NUCGE3.bndpot;
  p.bndfco = refbind - NUCGE3.bndnuc;
  p.ekcopo = NUCGE2.ekecon - p.bndfco;
  // The barrier starts at 0 in the last Coulomb bin, so a table without a positive potential keeps
  // these values.
  NUCSFT.ivcomx[ipt] = nc_;
  NUCSFT.vcoumx[ipt] = 0;
}

bool TableFrame::folding() const { return INCPOT.lrhfl2[CURRPT.iptcur] || lsgrfl_; }

void TableFrame::bin(int i, double shift) {
  Nucpot& p = NUCPOT;
  const double ekeeff = NUCGE2.ekecon - p.vptbpr[i] + shift;
  double pprhlp = 5e-16;
  if (ekeeff > 0) {
    p.ppreff[i] = ekeeff * (ekeeff + twoamp_);
    pprhlp = p.ppreff[i];
  } else {
    p.ppreff[i] = -1.0;
  }
  fold(i, pprhlp);
}

void TableFrame::fold(int i, double pprhlp) {
  Nucpot& p = NUCPOT;
  double width2;
  if (INCPOT.lrhfl2[CURRPT.iptcur]) {
    width2 = kPlahlp / pprhlp + radpsq_;
    if (sgrfle_ > 5e-16) width2 += sgrfle_ / kTwoPi;
  } else if (lsgrfl_) {
    width2 = sgrfle_ / kTwoPi;
  } else {
    for (int k = 1; k <= 2; ++k) p.rhoeff(i, k) = rhosft(i, 1, k);
    return;
  }
  // Interpolate between the two stored versions around the width.
  const Array<double, 1, 4>& f = p.folrms;
  double rms = std::sqrt(width2), w;
  int lower;
  if (rms <= f[2]) {
    lower = 1;
    // Version 1 is the unfolded density, of width 0. With f[2] = 1 and rms = 0.25 it gets weight
    // 0.75 and version 2 gets 0.25.
    w = (f[2] - rms) / f[2];
  } else if (rms <= f[3]) {
    lower = 2;
    w = (f[3] - rms) / (f[3] - f[2]);
  } else {
    // Widths beyond the last stored version are cut to f[4], which puts the whole weight on
    // version 4.
    rms = std::min(rms, f[4]);
    lower = 3;
    w = std::max((f[4] - rms) / (f[4] - f[3]), -1.0 / 3);
  }
  p.rmseff[i] = rms;
  for (int k = 1; k <= 2; ++k) p.rhoeff(i, k) = w * rhosft(i, lower, k) + (1 - w) * rhosft(i, lower + 1, k);
  // This bin's densities set the cross section used for the next bin. Where either density is
  // 0.001 or less the previous value is carried on.
  if (lsgrfl_ && p.rhoeff(i, 1) > 0.001 && p.rhoeff(i, 2) > 0.001)
    sgrfle_ = (p.rhoeff(i, 1) * sgrhfl_[1] + p.rhoeff(i, 2) * sgrhfl_[2]) / (p.rhoeff(i, 1) + p.rhoeff(i, 2));
}

void TableFrame::start_potential_region() { INCPOT.mesfbn = nv_; }

void TableFrame::matter_edge(int i) {
  if (!folding()) return;
  const Nucpot& p = NUCPOT;
  if (p.rhoeff(i, 1) + p.rhoeff(i, 2) >= 5e-16) return;
  // mesfbn still equal to nv_ means that no edge has been found. If bin 31 is the first empty one,
  // mesfbn becomes 30 and later empty bins leave it alone.
  if (INCPOT.mesfbn == nv_) INCPOT.mesfbn = i - 1;
  update_barrier(i);
}

void TableFrame::update_barrier(int i) {
  const int ipt = CURRPT.iptcur;
  // The strict comparison keeps the innermost of equal maxima.
  if (NUCPOT.vptbpr[i] > NUCSFT.vcoumx[ipt]) {
    NUCSFT.ivcomx[ipt] = i;
    NUCSFT.vcoumx[ipt] = NUCPOT.vptbpr[i];
  }
}

void TableFrame::folded_edge(double charge) {
  const int m = INCPOT.mesfbn;
  NUCPOT.vprnuc = NUCPOT.vptbpr[m] - charge * vcosft(m);
  NUCPOT.radeff = radsft(m);
}

void TableFrame::unfolded_edge(double vprnuc) {
  INCPOT.mesfbn = nr_;
  NUCPOT.vprnuc = vprnuc;
  NUCPOT.radeff = NUCGEO.radtot[CURRPT.iptcur];
}

void TableFrame::coulomb_region(double charge) {
  for (int i = nv_ + 1; i <= nc_; ++i) {
    NUCPOT.vptbpr[i] = charge * vcosft(i);
    if (charge != 0) update_barrier(i);
  }
}

void TableFrame::normalise(bool always) {
  if (!folding()) return;
  Nucpot& p = NUCPOT;
  double checkz = 0, checkn = 0;
  for (int i = 1; i <= nv_; ++i) {
    const double r1 = radsft(i), r0 = radsft(i - 1);
    // 4 pi / 3 times the difference of the cubed radii, factored so that thin shells do not lose
    // digits; edges 1 and 2 give a factor of 1 * 7.
    const double vol = kShellVolume * (r1 - r0) * (r1 * r1 + r1 * r0 + r0 * r0);
    checkz += p.rhoeff(i, 1) * vol;
    checkn += p.rhoeff(i, 2) * vol;
  }
  const double z = CURRPT.zzcur, n = CURRPT.abcur - CURRPT.zzcur;
  if (std::abs(checkz - z) + std::abs(checkn - n) <= 1e-10) return;
  if (!always && CURRPT.ibcur + CURRPT.ichcur <= 0) return;
  // A kind whose effective density integrates to 0 is left as it is.
  const double fz = checkz != 0 ? z / checkz : 1.0, fn = checkn != 0 ? n / checkn : 1.0;
  for (int i = 1; i <= nv_; ++i) {
    p.rhoeff(i, 1) *= fz;
    p.rhoeff(i, 2) *= fn;
  }
}

// Runs last, since entry 0 copies the final value of bin 1; the table needs room for entries 0 to
// nc_ + 1.
void TableFrame::finish() {
  NUCPOT.vptbpr[0] = NUCPOT.vptbpr[1];
  NUCPOT.vptbpr[nc_ + 1] = 0;
}

}  // namespace zqora
