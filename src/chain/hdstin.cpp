// The hadron choice with kinematics at a string break: the candidate lists
// of the hadron (or of the two hadrons of two joined quark-pair ends), the
// mass budget of the step, the transverse momentum and azimuth of one
// treated hadron, carried to every candidate at the same angular quantile,
// each candidate's four-momentum and longitudinal weight, and the choice
// among them, with the energy check of a final pair.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "chain/fragment.h"
#include "records/finpar.h"
#include "records/inpdat.h"
#include "records/sorlcm.h"
#include "runtime/abort.h"
#include "runtime/random.h"

namespace zqora {

namespace {

constexpr double kTiny = 5e-16;
constexpr double kLnBig = 69.07755278982137;   // ln 1e30
constexpr double kLnHigh = 62.16979751083923;  // ln 1e27
constexpr int kPairRetries = 3;                // re-selections of a final pair that does not fit

// Vertex kinds 1..10 that are popcorn vertices.
bool popcorn_kind(int iv) { return iv == 4 || iv == 5 || iv == 9 || iv == 10; }
bool charm(int k) { return k != 0 && k % 6 == 4; }

// Kept from one call to the next.
int itsave = 0;
// Indexed by the side ll. carried_momentum clears both sides at the first step and ordinary_budget
// sets one, so the mark holds for all later steps of the same chain.
Array<bool, 0, 1> lpopll{};  // a popcorn vertex was met on this side of the chain
HdstinTrace trace;

struct Flags {
  int units = 0, ifr3ll = 0, ifrhlp = 0, ifr7ll = 0;
  int icrrpt = 0, kcrrpt = 0, jfjnpt = 0, koqrpt = 0;
  bool popcorn_option = false;
  bool lctcms = false, lcrrpt = false, lprept = false, lpt2in = false, lptbef = false, lptsca = false;
  bool lpzfrc = false, lepzfr = false;
};

// Needs nprtst from qrstvx, so run calls it after the vertex is resolved. For the same ifr7ll
// value the ordinary step (la <= 0) and the final step (la > 0) can get different correlation
// modes: 3 and 5 act only in ordinary steps, 4 and 6 in both.
Flags decode(const HdstinArgs& a, int nprtst) {
  Flags f;
  f.units = digit_of(a.ifrflg, 1), f.ifr3ll = digit_of(a.ifrflg, 4), f.ifrhlp = digit_of(a.ifrflg, 3);
  f.ifr7ll = digit_of(a.ifrflg, 8);
  f.icrrpt = digit_of(a.i3ptfl, 2), f.kcrrpt = digit_of(a.i3ptfl, 5), f.jfjnpt = digit_of(a.i3ptfl, 6);
  f.koqrpt = digit_of(a.i3ptfl, 7);
  f.popcorn_option = digit_of(a.ippflg, 2) == 1;
  f.lctcms = a.lctsqs && (f.ifr7ll <= 0 || (a.la > 0 && f.ifr7ll % 2 == 1));
  f.lcrrpt = a.r3ptfl > kTiny && (f.ifr7ll == 4 || (f.ifr7ll == 3 && a.la <= 0));
  f.lprept = f.ifr7ll == 6 || (f.ifr7ll == 5 && a.la <= 0);
  f.lpt2in = f.ifr3ll == 0;
  f.lptbef = f.ifr3ll > 1;
  // Moving the drawn angle from one candidate to another is limited to steps with one new hadron,
  // because a single rnptbf is kept per call.
  f.lptsca = f.ifr3ll >= 3 && nprtst <= 1;
  f.lpzfrc = f.ifrhlp == 1;
  f.lepzfr = f.ifrhlp == 2 || f.ifrhlp == 3 || a.lctsqs;
  return f;
}

// A vanishing vector has no direction; angle 0 keeps the later sums of angles defined.
double angle_of(double x, double y, double modulus) { return modulus > kTiny ? std::atan2(y, x) : 0.0; }

// Working values of one candidate.
struct Cand {
  // m + ektrns is the candidate's transverse mass throughout, so whatever changes ptrcrr or the
  // momentum components must recompute ektrns as well.
  double m = 0, hecrr = 0, heoth = 0, he2 = 0, ptrcrr = 0, ektrns = 0, sgnpcr = 1;
  double pxcrrn = 0, pycrrn = 0, pxothr = 0, pyothr = 0, amntcr = 0;
  // A negative zeff means the longitudinal fraction is still open, and fragmentation_exponent then
  // picks it. zzmax is the upper limit it may pick.
  double zeff = -1, zzmax = 1, zzmin = 0, rxhlp = 0;
};

// Working values of one hadron of the step.
struct Hadron {
  int icrr = 1, i = 1;
  // asdmax is the logarithm of the common scale of the weights. It starts at 0, a factor of 1, and
  // only raise_scale changes it.
  double bzeff = 0, amteff = 2, asdmax = 0;
  bool lppcrn = false;
};

// Holds the working values of one call and is built anew for each one. h_ and q_ refer to the
// shared records, so the candidate lists and the choice outlive the object and are read again by
// carried_momentum at the next step.
class Break {
 public:
  explicit Break(HdstinArgs& a) : a_(a), h_(HDSLCM), q_(CRQRKS) {}
  void run();

 private:
  void carried_momentum();
  void candidate_lists();
  void frame();
  bool budget();  // false: the ordinary break cannot be made
  void final_pair_budget();
  bool ordinary_budget();
  // Transverse momentum of the treated hadron.
  void transverse();
  void reduction();
  void previous_momentum();
  void draw();
  void correlated_azimuth();
  void partner();
  double q3_factor() const;
  // Candidates and choice.
  void hadron(int icrr);
  void candidate(Hadron& h, int id);
  void energy_available(const Hadron& h, Cand& c) const;
  void candidate_momentum(Cand& c, int icrr, int id) const;
  void azimuth(Cand& c, int icrr, int id) const;
  void partner_of(Cand& c, int icrr, int id);
  void placement(Cand& c, int icrr, int id);
  void at_rest(Cand& c, int icrr) const;
  void light_cone_fraction(Cand& c) const;
  double fragmentation_value(Hadron& h, Cand& c, int id);
  double fragmentation_exponent(const Hadron& h, Cand& c) const;
  void raise_scale(Hadron& h, int id);
  void choose(int icrr);
  void pair_check();

  // In this case the final pair is the hadron iak, already stored in FINPAR, and one hadron still
  // to be chosen.
  bool one_new() const { return a_.la > 0 && q_.nprtst == 1; }
  int other(int icrr) const { return 3 - icrr; }

  HdstinArgs& a_;
  Hdslcm& h_;
  Crqrks& q_;
  Flags f_{};
  int it0_ = 1;
  // Candidate lists.
  Array<double, 1, 2> ammini_{};
  Array<int, 1, 2> immini_{};
  // Mass budget and the treated hadron.
  double rxuse_ = 0, axmnm_ = 0, amnmst_ = 0, hm1_ = 0, hm2_ = 0, he1_ = 0, he2_ = 0;
  // The treated hadron is the one whose transverse momentum is really drawn: amtrhl_ is its mass,
  // ettrhl_ its energy limit and pptrhl_ the momentum belonging to them.
  double amtrhl_ = 0, ettrhl_ = 0, pptrhl_ = 0, ptmnhl_ = 0, r3help_ = -1e30;
  int ibptbf_ = 0, nqptsl_ = 0, icptbf_ = 1, idptbf_ = 1;
  // True when the treated hadron is the existing iak; the new candidate then recoils and azimuth
  // turns its direction round.
  bool lptiak_ = false;
  // Frame of the remaining chain.
  double crstrn_ = 0, crsqst_ = 0, ctlght_ = 0, gammtr_ = 1, etatrn_ = 0, etatx_ = 0, etaty_ = 0, etatz_ = 0;
  // Transverse momentum of the treated hadron.
  double b0_ = 0, bpar_ = 0, cpar_ = 0, q3effc_ = 1, ptprtn_ = 0, plong_ = 0, sgnpln_ = 1, ektrhl_ = 0;
  double axmntr_ = 0, ptprev_ = 0, phiprv_ = 0, pxprev_ = 0, pyprev_ = 0, pptmax_ = -1e30;
  // 1e30 marks an azimuth that was never set. It stays so when transverse returns early, which
  // does no harm because ptprtn_ is then zero and candidate never asks for an azimuth.
  double snphsv_ = 1e30, csphsv_ = 1e30;
  bool lptrdc_ = false;
  int joqrpt_ = 0;
  // Weights.
  Array<double, 1, 2> sidmax_{}, pidmax_{};
  double fidmax_ = 0;
};

// Has to run before the lists are refilled, since jidsel and pxsdsl still describe the choice of
// the preceding call. If the same step is repeated, it equals itsave and the momentum carried from
// the step before stays, so the choice now being replaced does not enter.
void Break::carried_momentum() {
  const int it = *a_.it;
  if (it <= 1) {
    lpopll = {};
    h_.psdslx = h_.psdsly = 0.0;
  } else if (it > itsave) {
    const int j = h_.jidsel[1];
    if (j >= 1 && j <= MXDSEL) h_.psdslx = h_.pxsdsl(j, 1), h_.psdsly = h_.pysdsl(j, 1);
  }
  itsave = it;
}

void Break::candidate_lists() {
  for (int icrr = 1; icrr <= q_.nprtst; ++icrr) {
    // Two new hadrons arise only where the last two ends are joined, which is the final step.
    if (icrr == 2 && a_.la <= 0) zqstop_error("HDSTIN-ICRR-LA");
    h_.nidsel[icrr] = 0;
    hdslct(q_.iqurk1[icrr], q_.iqurk2[icrr], q_.iqurk3[icrr], a_.w, icrr);
    // An empty list leaves the mass 1e30 with index 1. No energy limit reaches that mass, so no
    // transverse momentum is drawn for it.
    ammini_[icrr] = 1e30, immini_[icrr] = 1;
    for (int id = 1; id <= h_.nidsel[icrr]; ++id)
      if (h_.aidsel(id, icrr) < ammini_[icrr]) ammini_[icrr] = h_.aidsel(id, icrr), immini_[icrr] = id;
  }
}

// Finds the transverse mass crsqst_ of the remaining chain and, in the light-cone mode, its
// transverse boost. With rx = 4, a transverse momentum of 3 and a light-cone product of 25,
// crsqst_ is 5, gammtr_ 1.25 and etatrn_ 0.75, and 1.25² - 0.75² = 1 as a boost requires. rx must
// not be zero here.
void Break::frame() {
  if (a_.lctsqs) {
    crstrn_ = a_.cmlght * a_.cplght;
    crsqst_ = std::sqrt(std::max(crstrn_, 0.0));
    if (std::fabs(a_.cxlght) + std::fabs(a_.cylght) > kTiny) {
      ctlght_ = std::hypot(a_.cxlght, a_.cylght);
      gammtr_ = crsqst_ / a_.rx, etatrn_ = ctlght_ / a_.rx;
      etatx_ = a_.cxlght / a_.rx, etaty_ = a_.cylght / a_.rx, etatz_ = 0.0;
    } else {
      ctlght_ = 0.0, gammtr_ = 1.0, etatrn_ = etatx_ = etaty_ = etatz_ = 0.0;
    }
    return;
  }
  ctlght_ = std::hypot(a_.cxlght, a_.cylght);
  crsqst_ = std::sqrt(a_.rx * a_.rx + ctlght_ * ctlght_);
  crstrn_ = crsqst_ * crsqst_;
}

// The last ends decay into the pair of hadron iak and the new hadron, or of two new hadrons.
void Break::final_pair_budget() {
  const Finpar& f = FINPAR;
  const double u = rxuse_;
  if (q_.nprtst == 1) {
    hm1_ = f.amf[a_.iak], hm2_ = ammini_[1];
    axmnm_ = hm1_;
  } else {
    hm1_ = ammini_[1], hm2_ = ammini_[2];
  }
  // Two-body energy in the rest frame. For u = 4 and masses 1 and 2, he1_ = (16 + 1 - 4) / 8 =
  // 1.625 and he2_ = 2.375, which give both hadrons the same momentum.
  he1_ = (u * u + hm1_ * hm1_ - hm2_ * hm2_) / (2.0 * u);
  he2_ = u - he1_;
  // One random number decides which of the two is treated, so neither is favoured when the limits
  // on the transverse momentum are set.
  const bool first = zqrndm() < 0.5;
  if (q_.nprtst == 1) {
    icptbf_ = 1, idptbf_ = immini_[1], amnmst_ = ammini_[1];
    if (first) {
      amtrhl_ = hm2_, ettrhl_ = he2_, ibptbf_ = h_.ibdsel[1], nqptsl_ = h_.nqdsel[1];
    } else {
      // The treated hadron is iak here, but icptbf_ and idptbf_ still point at the new candidate,
      // and axmnm_ remains the mass of iak.
      amtrhl_ = hm1_, ettrhl_ = he1_, ibptbf_ = f.ibarf[a_.iak], nqptsl_ = f.noqrk[a_.iak], lptiak_ = true;
    }
  } else {
    amnmst_ = hm1_ + hm2_;
    icptbf_ = first ? 1 : 2;
    amtrhl_ = first ? hm1_ : hm2_, ettrhl_ = first ? he1_ : he2_, axmnm_ = first ? hm2_ : hm1_;
    ibptbf_ = h_.ibdsel[icptbf_], nqptsl_ = h_.nqdsel[icptbf_], idptbf_ = immini_[icptbf_];
  }
  r3help_ = u * a_.r3ptfl - ettrhl_;
  ptmnhl_ = 0.0;
}

// Settles how much mass the step may use. Outside the light-cone mode, rxuse_ and the reserve
// rxmnm change together so that their sum stays rx. A lightest mass above rx takes neither branch
// and leaves both as they were.
bool Break::ordinary_budget() {
  const int it = *a_.it;
  if (popcorn_kind((*a_.iv)(it, a_.ll))) lpopll[a_.ll] = true;
  const double m = ammini_[1], r = a_.rxmnm, u = a_.rx - a_.rxmnm;
  if (!a_.lctsqs && m <= u && u - m < a_.rm0par * m) {
    // Too little left above the lightest hadron: borrow from the reserve.
    const double extra = std::min(r, std::max(a_.em0par, std::min(a_.rm0par * r, a_.rm0par * m)));
    // With rm0par 0.3, em0par 0.1, m = 1, u = 1.2 and r = 2 the slack 0.2 is below 0.3, so extra
    // is 0.3: the step gets 1.5 and the reserve keeps 1.7.
    rxuse_ = u + extra, a_.rxmnm = r - extra;
  } else if (!a_.lctsqs && m > u && m <= a_.rx) {
    // Without a borrowing width the break is refused, which also keeps the zero out of the next
    // divisor. r itself is above zero, because m lies above rx - r but not above rx.
    if (!(a_.rm0par > kTiny)) return false;
    // The chance of borrowing falls with the missing mass. For m = 1.5, u = 1.2, r = 2 and rm0par
    // 0.3, y is 0.65² = 0.4225 and the break is accepted with probability of about 0.55; rxuse_
    // then becomes 1.95 and the reserve 1.25.
    const double y = std::pow((m - u) * (1.0 + a_.rm0par) / (r * a_.rm0par), 2);
    if (!(zqrndm() < std::exp(-y * (1.0 + y)))) return false;
    rxuse_ = std::min((1.0 + a_.rm0par) * m, a_.rx), a_.rxmnm = a_.rx - rxuse_;
  }
  if (a_.lctsqs) {
    axmnm_ = a_.rxmnm;
    if (a_.rx > m + r) {
      const double e = (a_.rx + (m + r) * (m - r) / a_.rx) / 2.0;
      pptrhl_ = std::sqrt((e - m) * (e + m));
      // Unless the centre-of-mass treatment is on, the limit is the energy of a hadron flying
      // along the chain's transverse motion, the largest it can have after the boost.
      ettrhl_ = f_.lctcms ? e : e * gammtr_ + pptrhl_ * etatrn_;
    } else {
      // An energy limit this small makes transverse return with zero momentum, as the pair of
      // masses does not fit into rx.
      ettrhl_ = kTiny;
    }
  } else {
    ettrhl_ = rxuse_, axmnm_ = 0.0;
  }
  amtrhl_ = m, idptbf_ = immini_[1], ibptbf_ = h_.ibdsel[1], nqptsl_ = h_.nqdsel[1], icptbf_ = 1;
  amnmst_ = m, ptmnhl_ = 0.0;
  return true;
}

// A final step always gets a budget; only an ordinary break can be refused, and run then turns the
// step into a final one.
bool Break::budget() {
  rxuse_ = a_.rx - a_.rxmnm;
  if (a_.la > 0) {
    final_pair_budget();
    return true;
  }
  return ordinary_budget();
}

// ---- Transverse momentum and azimuth of the treated hadron ----

double Break::q3_factor() const {
  bool popcorn = false;
  if (a_.la <= 0) popcorn = popcorn_kind((*a_.iv)(*a_.it, a_.ll));
  else if (one_new() && lptiak_) popcorn = popcorn_kind(FINPAR.ichnf(1, a_.iak) % 100);
  const double p3effc = a_.p3ptfl > kTiny && popcorn ? a_.p3ptfl : 0.0;
  const double qrktot = std::abs(ibptbf_) + 2;
  if (!(a_.t3ptfl > kTiny)) return a_.q3ptfl;
  // With q3ptfl and t3ptfl at 1, nqptsl_ = 1 and no popcorn term, a baryon gets 3/2 and a meson
  // 2/1. The divisor is held at 1 or above.
  return a_.q3ptfl * std::pow((qrktot + p3effc) / std::max(1.0, qrktot - nqptsl_ + p3effc), a_.t3ptfl);
}

void Break::reduction() {
  lptrdc_ = false;
  if (nqptsl_ <= 0) return;
  const bool pop = lpopll[a_.ll], ordinary = a_.la == 0, early = *a_.it <= 2;
  // A non-zero kcrrpt takes precedence over icrrpt. q3effc_ is set even where the switch leaves
  // lptrdc_ false.
  if (f_.kcrrpt > 0) {
    q3effc_ = q3_factor();
    switch (f_.kcrrpt) {
      case 1: lptrdc_ = true; break;
      case 2: lptrdc_ = !pop; break;
      case 4: lptrdc_ = ordinary || early; break;
      case 5: lptrdc_ = ordinary && !pop; break;
      case 6: lptrdc_ = !pop && (ordinary || early); break;
      default: lptrdc_ = ordinary; break;  // 3, 7 to 9
    }
  } else if ((f_.icrrpt == 2 || f_.icrrpt == 3) && !a_.lctsqs) {
    q3effc_ = q3_factor();
    lptrdc_ = true;
  }
}

void Break::previous_momentum() {
  // One number in -1 to 1 is drawn here and reused for every candidate, so the candidates differ
  // by their kinematics and not by a fresh random azimuth.
  a_.rnphbf = 2.0 * zqrndm() - 1.0;
  const double r3 = a_.r3ptfl;
  if (f_.lprept && a_.la <= 0) {
    // The sign is turned because the new hadron takes up the recoil of the momentum kept from the
    // preceding choice.
    pxprev_ = -h_.psdslx, pyprev_ = -h_.psdsly, ptprev_ = std::hypot(h_.psdslx, h_.psdsly);
    phiprv_ = angle_of(pxprev_, pyprev_, ptprev_);
  } else if (f_.lprept) {
    pxprev_ = a_.cxlght, pyprev_ = a_.cylght, ptprev_ = ctlght_;
    phiprv_ = angle_of(a_.cxlght, a_.cylght, ctlght_);
  } else if (!f_.lctcms || f_.lcrrpt) {
    pxprev_ = r3 * a_.cxlght, pyprev_ = r3 * a_.cylght, ptprev_ = r3 * ctlght_;
    phiprv_ = angle_of(a_.cxlght, a_.cylght, ctlght_);
  }
}

void Break::draw() {
  if (ibptbf_ != 0) bpar_ *= a_.f3ptfl;
  if (lptrdc_) {
    // Drawn within q3effc times the momentum budget and scaled back.
    const double e = std::sqrt(amtrhl_ * amtrhl_ + std::pow(q3effc_ * pptrhl_, 2));
    double ptmin = ptmnhl_, ptmax = -(e - amtrhl_);
    ptprtn_ = ptintr(bpar_, cpar_, amtrhl_, e, ptmin, ptmax, plong_, a_.iptflg);
    ptprtn_ /= q3effc_, plong_ /= q3effc_;
    a_.q3ptbf = q3effc_;
    ektrhl_ = std::sqrt(ptprtn_ * ptprtn_ + amtrhl_ * amtrhl_) - amtrhl_;
  } else {
    // The negative limit bounds the transverse kinetic energy by the kinetic energy.
    double ptmax = -(ettrhl_ - amtrhl_);
    ektrhl_ = ptmnhl_;
    ptprtn_ = ptintr(bpar_, cpar_, amtrhl_, ettrhl_, ektrhl_, ptmax, plong_, a_.iptflg);
    // A factor of 1 is stored so that rnbptd and epsbpt can use the same product with or without
    // the reduction.
    a_.q3ptbf = 1.0;
  }
  sgnpln_ = plong_ >= 0.0 ? 1.0 : -1.0;
}

void Break::correlated_azimuth() {
  const double r3 = a_.r3ptfl;
  if (a_.la > 0) ptprtn_ *= 1.0 - r3;
  const double alpha = crptal(ptprtn_, ptprev_, pptmax_, r3, r3help_, a_.rnphbf, true, a_.la);
  const double ptprld = ptprtn_;
  if (a_.la <= 0) {
    const double c = (1.0 - r3) * ptprld;
    // Law of cosines for the carried part plus the shrunken new part: 0.3 and 0.4 at a right angle
    // give 0.5.
    ptprtn_ = std::sqrt(ptprev_ * ptprev_ + c * c + 2.0 * ptprev_ * c * std::cos(alpha));
  }
  const double phi = alpha + phiprv_;
  if (a_.la > 0 || ctlght_ <= kTiny) {
    snphsv_ = std::sin(phi), csphsv_ = std::cos(phi);
  } else {
    const double phisav = std::atan2(ptprld * std::sin(phi) + pyprev_, ptprld * std::cos(phi) + pxprev_);
    snphsv_ = std::sin(phisav), csphsv_ = std::cos(phisav);
  }
  ektrhl_ = std::sqrt(amtrhl_ * amtrhl_ + ptprtn_ * ptprtn_) - amtrhl_;
}

void Break::partner() {
  if (!a_.lctsqs) {
    axmntr_ = axmnm_;
    return;
  }
  crstrn_ = a_.cmlght * a_.cplght;
  crsqst_ = std::sqrt(std::max(crstrn_, 0.0));
  double ctrmns = ptprtn_ * ptprtn_;
  if (ctlght_ > kTiny) {
    // What is left to the partner is taken along the chain's direction.
    const double cx = std::fabs(a_.cxlght) - std::fabs(a_.cxlght * ptprtn_) / ctlght_;
    const double cy = std::fabs(a_.cylght) - std::fabs(a_.cylght * ptprtn_) / ctlght_;
    // This equals (ctlght_ - ptprtn_)²: for a chain momentum (0.3, 0.4) and a drawn 0.2 the
    // components 0.18 and 0.24 give 0.3².
    ctrmns = cx * cx + cy * cy;
  }
  axmntr_ = std::sqrt(axmnm_ * axmnm_ + ctrmns);
  joqrpt_ = a_.la > 0 ? f_.jfjnpt : f_.icrrpt;
  if (f_.lctcms) {
    // rnphbf lies in -1 to 1, so the angle covers the full circle evenly, without any correlation
    // to the chain.
    snphsv_ = std::sin(std::numbers::pi * a_.rnphbf), csphsv_ = std::cos(std::numbers::pi * a_.rnphbf);
  } else if (!f_.lcrrpt && !f_.lprept) {
    const double alpha = crptal(ptprtn_, ptprev_, pptmax_, a_.r3ptfl, r3help_, a_.rnphbf, false, a_.la);
    snphsv_ = std::sin(alpha + phiprv_), csphsv_ = std::cos(alpha + phiprv_);
  }
}

// Sets the slope, draws the momentum of the treated hadron and fixes its azimuth.
// previous_momentum must precede the widening of the budget, which uses ptprev_, and draw must
// precede the quantile.
void Break::transverse() {
  b0_ = a_.b3ptfl;
  if (charm(q_.iqurk1[icptbf_]) || charm(q_.iqurk2[icptbf_]) || charm(q_.iqurk3[icptbf_])) b0_ *= a_.ch3pfl;
  // With ptprtn_ at zero each candidate later goes through at_rest. This test also keeps the root
  // for pptrhl_ below from a negative argument.
  if (!f_.lptbef || ettrhl_ <= amtrhl_) {
    bpar_ = b0_, lptrdc_ = false, ptprtn_ = 0.0, ektrhl_ = 0.0, axmntr_ = axmnm_, sgnpln_ = 1.0;
    return;
  }
  reduction();
  // Unless koqrpt asks for the scaled draw, the reduction is made by a steeper slope alone, and
  // draw then takes its plain branch.
  if (lptrdc_ && f_.koqrpt <= 0) {
    bpar_ = b0_ * q3effc_;
    lptrdc_ = false;
  } else {
    bpar_ = b0_;
  }
  if (a_.la > 0 && a_.s3ptfl > kTiny) bpar_ *= a_.s3ptfl;
  cpar_ = a_.e3ptfl, ektrhl_ = 0.0;
  pptrhl_ = std::sqrt((ettrhl_ - amtrhl_) * (ettrhl_ + amtrhl_));
  if (a_.lctsqs || f_.lcrrpt || f_.lprept) previous_momentum();
  if (f_.lcrrpt || f_.lprept) {
    pptmax_ = pptrhl_;
    // The budget is widened because correlated_azimuth shrinks the drawn part by 1 - r3ptfl
    // afterwards; pptmax_ keeps the true limit. With r3ptfl 0.5, a budget of 1 and ptprev_ 0.2 the
    // draw may reach 2.4. r3ptfl must stay below 1.
    pptrhl_ = a_.la <= 0 ? (pptrhl_ + ptprev_) / (1.0 - a_.r3ptfl) : pptrhl_ / (1.0 - a_.r3ptfl);
    ettrhl_ = std::hypot(amtrhl_, pptrhl_);
  }
  draw();
  if (f_.lptsca) {
    const double t = std::tan(std::atan2(ptprtn_, plong_) / 2.0);
    // This is 1 minus the cosine of the angle to the axis, from 0 (forward) to 2 (backward). For
    // transverse 0.6 and longitudinal 0.8, t is 1/3 and eps 0.2.
    const double eps = 2.0 * t * t / (1.0 + t * t);
    a_.b3ptbf = bpar_;
    a_.rnptbf = rnbptd(eps, bpar_ * pptrhl_ * a_.q3ptbf, bpar_ * amtrhl_);
    // With ifr3ll at 9 the quantile is still stored in the arguments, but the candidates keep the
    // drawn momentum itself.
    f_.lptsca = f_.ifr3ll != 9;
  }
  if (f_.lcrrpt || f_.lprept) correlated_azimuth();
  partner();
}

// ---- Candidates ----

void Break::energy_available(const Hadron& h, Cand& c) const {
  const double m = c.m;
  c.rxhlp = rxuse_;
  if (one_new()) {
    const double u = rxuse_;
    const double e1 = (u * u + hm1_ * hm1_ - m * m) / (2.0 * u);
    c.hecrr = c.he2 = u - e1;
    c.rxhlp = a_.lctsqs ? c.hecrr : u - hm1_;
    return;
  }
  c.zeff = -1.0;
  if (a_.la > 0) {
    const double mo = ammini_[other(h.icrr)];
    c.hecrr = std::max(kTiny, (rxuse_ * rxuse_ + m * m - mo * mo) / (2.0 * rxuse_));
    c.heoth = rxuse_ - c.hecrr;
  } else if (a_.lctsqs) {
    c.hecrr = std::max(kTiny, (a_.rx + (m - axmnm_) * (m + axmnm_) / a_.rx) / 2.0);
    c.heoth = a_.rx - c.hecrr;
  } else {
    c.hecrr = rxuse_;
    return;
  }
  // Carried into the frame of the chain's transverse motion.
  if (a_.lctsqs && !f_.lctcms && c.hecrr * c.hecrr - m * m >= 0.0)
    c.hecrr = gammtr_ * c.hecrr + etatrn_ * std::sqrt(c.hecrr * c.hecrr - m * m);
}

// The drawn transverse momentum moved to the candidate at the same angular quantile.
void Break::candidate_momentum(Cand& c, int icrr, int id) const {
  const double m = c.m;
  c.ptrcrr = ptprtn_, c.sgnpcr = sgnpln_;
  // The draw was made with the lightest candidate's mass, so that one keeps it unchanged, as does
  // a candidate whose energy does not exceed its mass.
  if (f_.lptsca && id != immini_[icrr] && c.hecrr > m) {
    double p = pptrhl_;
    if (f_.ifr3ll == 3 || f_.ifr3ll == 6) {
      p = std::sqrt((c.hecrr + m) * (c.hecrr - m));
    } else if (f_.ifr3ll == 4 || f_.ifr3ll == 7) {
      const double k = ettrhl_ - amtrhl_;
      // The momentum at equal kinetic energy: m = 1 and k = 0.25 give 0.75, which matches an
      // energy of 1.25.
      p = std::sqrt((2.0 * m + k) * k);
    }
    const double eps = epsbpt(a_.rnptbf, p * a_.b3ptbf * a_.q3ptbf, a_.b3ptbf * m);
    // Inverts the relation used in transverse: eps = 0.2 gives t = 1/3 again, hence a transverse
    // part of 0.6 p and a longitudinal part of 0.8 p.
    const double t = std::sqrt(eps / (2.0 - eps));
    c.ptrcrr = 2.0 * p * t / (1.0 + t * t);
    c.sgnpcr = p * (1.0 - t * t) / (1.0 + t * t) >= 0.0 ? 1.0 : -1.0;
  }
  c.ektrns = std::sqrt(c.ptrcrr * c.ptrcrr + m * m) - m;
}

void Break::azimuth(Cand& c, int icrr, int id) const {
  // The two hadrons of a final pair fly back to back, so a candidate that is not the treated
  // hadron takes the opposite azimuth.
  const bool reversed = a_.la > 0 && (icptbf_ != icrr || (q_.nprtst == 1 && lptiak_));
  const double sgn = reversed ? -1.0 : 1.0;
  const bool lcrhlp = f_.lcrrpt || f_.lprept;
  bool saved;
  if (a_.lctsqs && ctlght_ > kTiny && !f_.lctcms) saved = id == immini_[icrr];
  else if (a_.lctsqs && ctlght_ > kTiny) return;  // set at the placement
  else if (lcrhlp) saved = id == immini_[icrr];
  else saved = true;
  // If neither the light-cone mode nor a correlation fixes a direction, the whole transverse
  // momentum is put on the x axis.
  double cs = 1.0, sn = 0.0;
  if (saved && (a_.lctsqs || lcrhlp)) {
    cs = sgn * csphsv_, sn = sgn * snphsv_;
  } else if (!saved) {
    const double alpha = crptal(c.ptrcrr, ptprev_, pptmax_, a_.r3ptfl, r3help_, a_.rnphbf, lcrhlp, a_.la);
    cs = std::cos(alpha + phiprv_), sn = std::sin(alpha + phiprv_);
    if (lcrhlp && a_.la <= 0) {
      const double q = (1.0 - a_.r3ptfl) * c.ptrcrr;
      c.ptrcrr = std::sqrt(ptprev_ * ptprev_ + q * q + 2.0 * ptprev_ * q * std::cos(alpha));
      c.ektrns = std::sqrt(c.ptrcrr * c.ptrcrr + c.m * c.m) - c.m;
    }
  }
  c.pxcrrn = c.ptrcrr * cs, c.pycrrn = c.ptrcrr * sn;
}

void Break::partner_of(Cand& c, int icrr, int id) {
  // Only the part beyond the previous momentum is kept; if this candidate is chosen,
  // carried_momentum hands it to the next step.
  if (f_.lprept) h_.pxsdsl(id, icrr) = c.pxcrrn - pxprev_, h_.pysdsl(id, icrr) = c.pycrrn - pyprev_;
  else h_.pxsdsl(id, icrr) = h_.pysdsl(id, icrr) = 0.0;
  const double mo = a_.la <= 0 || one_new() ? axmnm_ : ammini_[other(icrr)];
  if (a_.lctsqs && ctlght_ > kTiny) {
    c.pxothr = a_.la <= 0 ? a_.cxlght - c.pxcrrn : -c.pxcrrn;
    c.pyothr = a_.la <= 0 ? a_.cylght - c.pycrrn : -c.pycrrn;
    c.amntcr = std::sqrt(axmnm_ * axmnm_ + c.pxothr * c.pxothr + c.pyothr * c.pyothr);
  } else {
    c.amntcr = std::hypot(mo, c.ptrcrr);
  }
}

// The candidate and its partner back to back in the rest frame of the remaining chain.
void Break::placement(Cand& c, int icrr, int id) {
  const double m = c.m;
  if (a_.la <= 0) {
    const double mt = m + c.ektrns;
    c.hecrr = (crsqst_ + (mt - c.amntcr) * (mt + c.amntcr) / crsqst_) / 2.0;
    c.heoth = crsqst_ - c.hecrr;
  } else {
    c.hecrr = (a_.rx + (m - axmnm_) * (m + axmnm_) / a_.rx) / 2.0;
    c.heoth = one_new() ? he1_ : a_.rx - c.hecrr;
  }
  const double p2 = (c.hecrr - m - c.ektrns) * (c.hecrr + m + c.ektrns);
  if (p2 <= kTiny) {
    // The pair has no room for this transverse momentum. The huge ektrns makes light_cone_fraction
    // treat the candidate as not fitting.
    c.hecrr = kTiny, c.ektrns = c.pxcrrn = c.pycrrn = 1e30;
    return;
  }
  if (f_.lctcms) c.pxcrrn = c.ptrcrr * csphsv_, c.pycrrn = c.ptrcrr * snphsv_;
  double pz = std::sqrt(p2);
  if (joqrpt_ > 0) {
    const double e[2] = {c.hecrr, c.heoth}, z[2] = {pz, -pz};
    double x[2] = {c.pxcrrn, -c.pxcrrn}, y[2] = {c.pycrrn, -c.pycrrn};
    const int codes[2] = {h_.kidsel(id, icrr), one_new() ? FINPAR.nref[a_.iak] : 0};
    const int bar[2] = {h_.ibdsel[icrr], one_new() ? FINPAR.ibarf[a_.iak] : 0}, nq[2] = {1, 1};
    stoqpt(2, e, x, y, z, codes, bar, nq, 0, joqrpt_, etatx_, etaty_, etatz_, gammtr_, a_.rx);
    c.pxcrrn = x[0], c.pycrrn = y[0];
  }
  c.pxothr = -c.pxcrrn, c.pyothr = -c.pycrrn;
  if (a_.la > 0) return;
  // Both into the chain frame.
  const double g = gammtr_, ep = etatx_ * c.pxcrrn + etaty_ * c.pycrrn + etatz_ * pz;
  const double e = c.hecrr, eo = c.heoth;
  // General boost along the transverse motion. The partner has the opposite momentum, so its
  // product with the boost is -ep. A hadron at rest with energy 1 leaves with energy 1.25 and
  // momentum 0.75 for gammtr_ 1.25 and etatrn_ 0.75.
  const double f = e + ep / (g + 1.0), fo = eo - ep / (g + 1.0);
  c.hecrr = g * e + ep;
  c.pxcrrn += etatx_ * f, c.pycrrn += etaty_ * f, pz += etatz_ * f;
  c.heoth = g * eo - ep;
  c.pxothr += etatx_ * fo, c.pyothr += etaty_ * fo;
  c.ektrns = std::sqrt(m * m + c.pxcrrn * c.pxcrrn + c.pycrrn * c.pycrrn) - m;
  c.amntcr = std::sqrt(axmnm_ * axmnm_ + c.pxothr * c.pxothr + c.pyothr * c.pyothr);
}

// Without transverse momentum the light-cone energy is taken in the rest frame again, which
// replaces the boosted value from energy_available. A pair with iak keeps the energy found there.
void Break::at_rest(Cand& c, int icrr) const {
  c.ektrns = c.ptrcrr = c.pxcrrn = c.pycrrn = 0.0;
  c.amntcr = axmnm_;
  if (!a_.lctsqs || one_new()) return;
  const double mo = a_.la > 0 ? ammini_[other(icrr)] : axmnm_;
  c.hecrr = (a_.rx + (c.m - mo) * (c.m + mo) / a_.rx) / 2.0;
}

void Break::light_cone_fraction(Cand& c) const {
  const double mt = c.m + c.ektrns;
  if (one_new()) {
    const double e2 = c.he2;  // the candidate's share of the pair
    if ((a_.lctsqs && mt + c.amntcr > crsqst_) || mt > e2 || hm1_ > rxuse_ - e2) {
      c.zeff = c.zzmax = c.hecrr = kTiny;
      c.rxhlp = mt;
      return;
    }
    // The later branches differ in the variable whose ratio is z. For e2 = 1.25, mt = 0.75 and
    // rxhlp = 1.95 the energy plus momentum gives 2.25/3.75 = 0.6, the momentum alone 0.556 and
    // the energy alone 0.641.
    if (mt > c.rxhlp) c.zeff = -1.0;
    else if (a_.lctsqs) c.zeff = c.zzmax = (e2 + std::sqrt(e2 * e2 - mt * mt)) / a_.rx;
    else if (f_.lepzfr) c.zeff = (e2 + std::sqrt(e2 * e2 - mt * mt)) / (c.rxhlp + std::sqrt(c.rxhlp * c.rxhlp - mt * mt));
    else if (f_.lpzfrc) c.zeff = std::sqrt((e2 * e2 - mt * mt) / (c.rxhlp * c.rxhlp - mt * mt));
    else c.zeff = e2 / c.rxhlp;
    return;
  }
  if (!a_.lctsqs) {
    c.rxhlp = rxuse_;
    return;
  }
  if (mt >= c.hecrr || mt + c.amntcr > crsqst_) {
    c.zzmax = kTiny, c.zzmin = 0.0;
  } else if (a_.la <= 0) {
    const double h = crstrn_ + mt * mt - c.amntcr * c.amntcr;
    const double s = std::sqrt(std::max(0.0, h * h - 4.0 * crstrn_ * mt * mt));
    // The larger root of the two-body condition; the product of both roots is mt² / crstrn_. For
    // crstrn_ = 16, mt = 1 and a partner of 2 the roots are about 0.727 and 0.086.
    c.zzmax = (h + s) / (2.0 * crstrn_);
    c.zzmin = mt * mt / crstrn_ / c.zzmax;
    c.rxhlp = c.hecrr;
  } else {
    c.zzmax = 1.0, c.rxhlp = rxuse_;
  }
}

// The exponent of the fragmentation function on the hadron's scale; sets zeff when not fixed.
double Break::fragmentation_exponent(const Hadron& h, Cand& c) const {
  const double m2 = c.m * c.m, mt = c.m + c.ektrns, zlim = a_.lctsqs ? c.zzmax : 1.0;
  if (f_.lpt2in) {
    if (c.zeff < 0.0) c.zeff = zlim;
    return h.asdmax - m2 * h.bzeff / c.zeff;
  }
  // exp(-b mt² / z) / z peaks at z = b mt², so the candidate is weighted at its peak unless the
  // limit lies lower. With b = 0.85, mt = 0.8 gives 0.544, while mt = 1.2 gives 1.224 and is cut
  // to the limit.
  if (c.zeff < 0.0) c.zeff = std::min(zlim, mt * mt * h.bzeff);
  return h.asdmax - mt * mt * h.bzeff / c.zeff;
}

// All weights of the hadron so far go onto the scale ln 1e30 higher.
void Break::raise_scale(Hadron& h, int id) {
  const int icrr = h.icrr;
  const double up = kLnBig - h.asdmax, factor = std::exp(up);
  for (int k = 1; k < id; ++k) h_.fidsel(k, icrr) *= factor, h_.pidsel(k, icrr) *= factor;
  pidmax_[icrr] *= factor, h_.ridsel[icrr] *= factor, fidmax_ *= factor;
  h.asdmax += up;
  sidmax_[icrr] = std::exp(h.asdmax);
}

double Break::fragmentation_value(Hadron& h, Cand& c, int id) {
  if (h.bzeff <= kTiny) return 1.0;
  double x = fragmentation_exponent(h, c);
  if (x <= -kLnBig) {
    // On the raised scale a second raise is ruled out, and a candidate still this far down gets
    // weight zero.
    if (h.asdmax >= kLnHigh) return 0.0;
    raise_scale(h, id);
    x = fragmentation_exponent(h, c);
    if (x <= -kLnBig) return 0.0;
  }
  if (!f_.lpt2in) return std::exp(x) / c.zeff;
  const double m2 = c.m * c.m;
  // The cut at zero covers a candidate with rxhlp below its mass; its factor 1 - exp(0) then makes
  // the weight vanish.
  const double x2 = std::min(0.0, -(c.rxhlp * c.rxhlp - m2) * h.bzeff / c.zeff);
  return x2 > -kLnBig ? std::exp(x) * (1.0 - std::exp(x2)) : std::exp(x);
}

void Break::candidate(Hadron& h, int id) {
  const int icrr = h.icrr;
  Cand c;
  c.m = h_.aidsel(id, icrr);
  energy_available(h, c);
  if (ptprtn_ > kTiny) {
    candidate_momentum(c, icrr, id);
    azimuth(c, icrr, id);
    partner_of(c, icrr, id);
    if (a_.lctsqs && ctlght_ > kTiny) placement(c, icrr, id);
    h_.atdsel(id, icrr) = c.m + c.ektrns;
    h_.pxdsel(id, icrr) = c.pxcrrn, h_.pydsel(id, icrr) = c.pycrrn;
    const double at = h_.atdsel(id, icrr);
    // A candidate whose energy does not exceed its transverse mass gets no longitudinal momentum,
    // which avoids the root of a negative number.
    h_.pzdsel(id, icrr) = c.hecrr > at ? c.sgnpcr * std::sqrt((c.hecrr - at) * (c.hecrr + at)) : 0.0;
  } else {
    h_.pxsdsl(id, icrr) = h_.pysdsl(id, icrr) = 0.0;
    at_rest(c, icrr);
    h_.atdsel(id, icrr) = c.m;
    h_.pxdsel(id, icrr) = h_.pydsel(id, icrr) = h_.pzdsel(id, icrr) = 0.0;
  }
  light_cone_fraction(c);
  const double mt = c.m + c.ektrns;
  double fctthr = 1.0;
  if (f_.units >= 2) {
    // x is the squared share of the available energy taken by the transverse mass: mt = 1 and
    // rxhlp = 2 give 0.25, and with an exponent of 2 the factor is 0.75² = 0.5625.
    const double x = a_.lctsqs ? mt * mt / crstrn_ / c.zzmax : (mt / c.rxhlp) * (mt / c.rxhlp);
    fctthr = x < 1.0 && c.rxhlp > kTiny ? std::pow(1.0 - x, h.amteff) : 0.0;
  }
  const double fctmss = fragmentation_value(h, c, id);
  double fctpop = 1.0;
  if (a_.la == 0 && a_.epcpop > kTiny && popcorn_kind(std::max((*a_.iv)(h.i, a_.ll), 1))) {
    // The suppression is relative to the lightest candidate, which keeps factor 1; at epcpop 2.5 a
    // candidate 0.2 heavier gets about 0.61.
    fctpop = std::exp(-a_.epcpop * (c.m - ammini_[icrr]));
    if (a_.rmxpop < kTiny) a_.rmxpop = std::exp(-a_.epcpop * ammini_[icrr]);
  }
  const double w = fctthr * fctmss * fctpop;
  h_.fidsel(id, icrr) = w;
  // Multiplies the weight already in the list, and only after fragmentation_value, because
  // raise_scale rescales just the candidates before this one.
  h_.pidsel(id, icrr) *= w;
  h_.ridsel[icrr] = std::max(h_.ridsel[icrr], fctmss);
  pidmax_[icrr] = std::max(pidmax_[icrr], h_.pidsel(id, icrr));
  fidmax_ = std::max(fidmax_, w);
}

void Break::hadron(int icrr) {
  Hadron h;
  h.icrr = icrr, h.i = *a_.it;
  h.lppcrn = a_.la == 0 && popcorn_kind((*a_.iv)(h.i, a_.ll)) && f_.popcorn_option;
  // A popcorn vertex can take the baryon parameters even if the candidates carry no baryon number.
  const bool baryon_set = h.lppcrn || h_.ibdsel[icrr] != 0;
  h.bzeff = baryon_set ? a_.bzb : a_.bzm;
  const double aneff = baryon_set ? a_.anb : a_.anm;
  h.amteff = aneff > kTiny && aneff < 10000.0 ? aneff : 2.0;
  // fidmax_ is shared by both sides and starts anew for each, so choose has to follow before the
  // next hadron is weighted. pidmax_ is kept per side for pair_check.
  sidmax_[icrr] = 1.0, pidmax_[icrr] = 0.0, fidmax_ = 0.0, h_.ridsel[icrr] = 0.0;
  for (int id = 1; id <= h_.nidsel[icrr]; ++id) candidate(h, id);
}

void Break::choose(int icrr) {
  // Works on a local flag, since hdsmpl may set it and the caller's lmnmss should not change. If
  // all weights vanish, the lightest candidate is taken.
  bool lhelp = a_.lmnmss || fidmax_ < kTiny || pidmax_[icrr] < kTiny;
  hdsmpl(*a_.it, a_.lt, icrr, lhelp);
  h_.midsel = icrr;
}

// The two hadrons of a final pair must fit into the usable mass together.
void Break::pair_check() {
  const Finpar& f = FINPAR;
  const int it = *a_.it;
  trace.pair_retries = 0;
  // hef holds the transverse masses written by hdsmpl, so each new choice changes this sum.
  while (f.hef[it - 1] + f.hef[it] > rxuse_) {
    // After three failed re-selections, or if one side has no usable weight, both sides take their
    // lightest candidate and the sum is not tested again.
    if (++trace.pair_retries > kPairRetries || pidmax_[1] < kTiny || pidmax_[2] < kTiny) {
      bool lightest = true;
      hdsmpl(it - 1, a_.lt, 1, lightest);
      lightest = true;
      hdsmpl(it, a_.lt, 2, lightest);
      return;
    }
    bool lmnmss = false;
    const double r = zqrndm() * (h_.nidsel[1] + h_.nidsel[2]);
    // The side is picked in proportion to its list length: with 4 and 6 candidates the second
    // hadron is chosen anew in 60 % of the tries.
    if (r < h_.nidsel[2]) hdsmpl(it, a_.lt, 2, lmnmss);
    else hdsmpl(it - 1, a_.lt, 1, lmnmss);
  }
}

void Break::run() {
  carried_momentum();
  trace.lpopll = lpopll;
  it0_ = *a_.it;
  qrstvx(it0_, a_.la, a_.ll, *a_.kfr1, *a_.kfr2, *a_.ends, *a_.iv, q_.iqurk1, q_.iqurk2, q_.iqurk3, h_.nqdsel,
         h_.ibdsel, q_.nprtst, a_.noqvtx);
  f_ = decode(a_, q_.nprtst);
  a_.rnptbf = -1.0, a_.rnphbf = -1e30, a_.b3ptbf = -1.0, a_.q3ptbf = 0.0;
  candidate_lists();
  frame();
  if (!budget()) {
    // la = 1 tells the caller that no ordinary break was possible. No hadron has been chosen and
    // the step index has not moved.
    a_.la = 1;
    trace.rxuse = rxuse_;
    return;
  }
  trace.lpopll = lpopll;
  transverse();
  trace.icptbf = icptbf_, trace.lptiak = lptiak_, trace.amtrhl = amtrhl_, trace.ettrhl = ettrhl_;
  trace.rxuse = rxuse_, trace.ptprtn = ptprtn_, trace.bpar = bpar_, trace.q3effc = q3effc_;
  trace.lptrdc = lptrdc_, trace.lptsca = f_.lptsca, trace.pair_retries = 0;
  a_.rmxpop = 0.0;
  for (int icrr = 1; icrr <= q_.nprtst; ++icrr) {
    // The second hadron goes into the next FINPAR slot, so the caller finds the index at the last
    // hadron written.
    if (icrr == 2) ++*a_.it;
    hadron(icrr);
    choose(icrr);
  }
  // The test runs only if the two lightest masses fit into rxuse_ and the threshold factor is in
  // use.
  if (a_.la > 0 && q_.nprtst >= 2 && f_.units >= 2 && rxuse_ > amnmst_) pair_check();
}

}  // namespace

// The flavour tables are passed as pointers into INPDAT and follow later changes there, while the
// numbers are copied now. The caller still has to set the step data that run dereferences, such as
// it, iv, kfr1, kfr2 and ends.
HdstinArgs hdstin_arguments() {
  const Inpdat& d = INPDAT;
  HdstinArgs a;
  a.imps = &d.imps, a.imve = &d.imve, a.ib08 = &d.ib08, a.ia08 = &d.ia08, a.ib10 = &d.ib10, a.ia10 = &d.ia10;
  a.b3ptfl = d.b3sorl, a.e3ptfl = d.e3sorl, a.f3ptfl = d.f3sorl, a.q3ptfl = d.q3sorl, a.t3ptfl = d.t3sorl;
  a.p3ptfl = d.p3sorl, a.r3ptfl = d.r3sorl, a.s3ptfl = d.s3sorl, a.ch3pfl = d.ch3srl;
  a.i3ptfl = d.i3sorl, a.iptflg = d.iptsrl;
  a.w = {d.b8sorl, d.assorl, d.p1sorl, d.p2sorl, d.e2sorl, d.estsrl};
  a.rm0par = d.rm0srl, a.em0par = d.em0srl;
  a.anb = d.anbsrl, a.anm = d.anmsrl, a.bzb = d.bzbsrl, a.bzm = d.bzmsrl, a.epcpop = d.epcsrl;
  a.ifrflg = d.ifrsrl, a.ippflg = d.ippsrl;
  return a;
}

// The argument record carries results as well: la, the reserve rxmnm, the step index and the
// stored quantile values may differ on return.
void hdstin(HdstinArgs& a) {
  Break b(a);
  b.run();
}

// Refers to the single record that the next call to hdstin overwrites, so values needed longer
// must be copied.
const HdstinTrace& hdstin_trace() { return trace; }

}  // namespace zqora
