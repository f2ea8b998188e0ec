// The built-in colliding-beam source: every call makes one interaction of
// beam 1 with beam 2 at a sampled interaction point through the in-flight
// event generator, and its products (not the beam particles) become the
// primaries of the event. The yield estimators get the reaction cross
// section and the frame of the colliding system; statistics of the number
// of products are printed every 1,000 events.
#include "run/ppsour.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "events/events.h"
#include "input/optcards_util.h"
#include "geometry/navigation.h"
#include "nuclear/nuclear.h"
#include "records/beamcm.h"
#include "records/fheavy.h"
#include "records/genstk.h"
#include "records/isotop.h"
#include "records/ltclcm.h"
#include "records/paprop.h"
#include "records/part.h"
#include "records/resnuc.h"
#include "records/sourcm.h"
#include "records/sumcou.h"
#include "records/trackr.h"
#include "records/usryl.h"
#include "records/zqxstk.h"
#include "run/run.h"
#include "run/user.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "scoring/usrscy.h"
#include "transport/kaskad_event_services.h"
#include "transport/secondaries.h"
#include "runtime/variates.h"

namespace zqora {

namespace {

constexpr double kHalfPiBound = 1.5707963267948961;  // just below pi/2
// The azimuth is given in degrees and the polar angles in radians, so only the azimuth is
// multiplied by this.
constexpr double kDegree = 0.017453292519943295;
// Masses in GeV for the target in yield_frame; a nucleus gets its mass number times kAmu plus
// 0.001 times the value of exmsaz.
constexpr double kProton = 0.93827231, kNeutron = 0.93956563, kAmu = 0.9312389069362119;
// Bounds each of the three rejection loops (beam divergence, interaction point, user veto), so
// that an impossible set of cards stops the run instead of hanging it.
constexpr int kMaxResamplings = 1000000;

// The one state of the source. It survives between calls, holding what first_call derives from the
// cards as well as the running sums, and special_source() hands out a reference to this same
// object.
SpecialSource source_state;

int nint(double x) { return static_cast<int>(std::lround(x)); }

double norm(const Vec3& v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }
double dot(const Vec3& a, const Vec3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
Vec3 cross(const Vec3& v, const Vec3& p) {
  return {v[1] * p[2] - v[2] * p[1], v[2] * p[0] - v[0] * p[2], v[0] * p[1] - v[1] * p[0]};
}

// Plain stop after the line on units 11 and 15.
[[noreturn]] void bad_angle(const char* name, double theta) {
  for (int unit : {11, 15}) write_free(unit, {name, theta, " must lie between 0 and PI/2"});
  zqstop_error();
}

double checked_angle(const char* name, double theta) {
  if (theta > 0.5 * 3.141592653589793 || theta < 0.0) bad_angle(name, theta);
  return theta;
}

// The field of value k of the SOURCE or SPECSOUR cards in a message.
std::string source_field(int k) {
  // Six values to a card, k from 1 to 18: k = 8 gives card 1 and i = 2, hence "WHAT(2) of the
  // first continuation card". A k above 18 would index past the end of the table.
  const int card = (k - 1) / 6, i = k - 6 * card;
  static constexpr const char* after[] = {"", " of the first continuation card", " of the second continuation card"};
  return "WHAT(" + std::to_string(i) + ")" + after[card];
}

void check_source_value(int k, double lo, double hi, const char* meaning) {
  opt::check_value_between("SPECSOUR", source_field(k), SOURCM.whasou[k], lo, hi, meaning);
}

void check_in_flight(const SpecialSource& s) {
  // The absolute values matter: in the crossing forms ppbm10 and ppbm20 keep the sign typed on the
  // card. Either beam below 0.01 GeV/c stops the run.
  if (std::min(std::fabs(s.ppbm10), std::fabs(s.ppbm20)) < 0.01) zqabrt("PPSOUR", "NOT AN IN-FLIGHT EVENT");
}

// Both beams lie in one plane through the z axis at azimuth phi, and beam 2 gets the opposite z
// component. With 7000 GeV/c, an angle of 0.0001 rad and phi = 0, CROSSSYM gives (0.7, 0, 7000)
// and (0.7, 0, -7000) to rounding.
void crossing_form(SpecialSource& s) {
  const Array<double, 1, 18>& w = SOURCM.whasou;
  const double phi = w[3] * kDegree;
  const double th1 = checked_angle(" THETA1 = ", w[2]);
  s.ppbm10 = w[1];
  s.p10 = {w[1] * std::sin(th1) * std::cos(phi), w[1] * std::sin(th1) * std::sin(phi), w[1] * std::cos(th1)};
  if (CHSOCM.sdusou == "CROSSSYM") {
    s.ppbm20 = s.ppbm10;
    s.p20 = {s.p10[0], s.p10[1], -s.p10[2]};
  } else {
    const double th2 = checked_angle(" THETA2 = ", w[5]);
    s.ppbm20 = w[4];
    s.p20 = {w[4] * std::sin(th2) * std::cos(phi), w[4] * std::sin(th2) * std::sin(phi), -w[4] * std::cos(th2)};
  }
  check_in_flight(s);
  // Both momenta have azimuth phi, so this unit vector is perpendicular to them by construction
  // and needs none of the tests of crossing_normal.
  if (s.ldive1 || s.ldive2) s.vecor = {-std::sin(phi), std::cos(phi), 0.0};
}

// The unit normal of the plane of the two beams; for parallel beams one
// perpendicular to beam 1.
Vec3 crossing_normal(const Vec3& p1, const Vec3& p2) {
  const double a1 = norm(p1), a2 = norm(p2);
  Vec3 v = cross(p1, p2);
  for (double& c : v) c /= a1 * a2;
  // The components are those of the sine of the crossing angle times the normal. Below 1e-10 the
  // beams count as parallel or head-on and the cross product no longer fixes a direction.
  if (std::max({std::fabs(v[0]), std::fabs(v[1]), std::fabs(v[2])}) > 1e-10) {
    const double n = norm(v);
    for (double& c : v) c /= n;
  } else {
    // First try a perpendicular in the x-y plane. It vanishes for a beam along z, where the y-z
    // plane is used instead: p1 = (0, 0, 5) gives (0, 0, 0) here and then (0, 1, 0).
    v = {-p1[1] / a1, p1[0] / a1, 0.0};
    if (std::max(std::fabs(v[0]), std::fabs(v[1])) > 0.01) {
      const double n = std::hypot(v[0], v[1]);
      v = {v[0] / n, v[1] / n, 0.0};
    } else {
      v = {0.0, p1[2] / a1, -p1[1] / a1};
      const double n = std::hypot(v[1], v[2]);
      v = {0.0, v[1] / n, v[2] / n};
    }
  }
  // diverged keeps the length of the momentum only if the normal is perpendicular to the beam, so
  // a deviation beyond rounding stops the run.
  if (std::fabs(dot(v, p1) / a1) > 2e-15 || std::fabs(dot(v, p2) / a2) > 2e-15)
    zqabrt("PPSOUR", "VECOR not orthogonal");
  return v;
}

// The vector form. The momenta are tested before the normal is built, which
// divides by them.
void vector_form(SpecialSource& s) {
  const Array<double, 1, 18>& w = SOURCM.whasou;
  s.p10 = {w[1], w[2], w[3]};
  s.p20 = {w[4], w[5], w[6]};
  s.ppbm10 = norm(s.p10);
  s.ppbm20 = norm(s.p20);
  check_in_flight(s);
  if (s.ldive1 || s.ldive2) s.vecor = crossing_normal(s.p10, s.p20);
}

void beams(SpecialSource& s) {
  const bool crossing = CHSOCM.sdusou == "CROSSASY" || CHSOCM.sdusou == "CROSSSYM";
  if (crossing) crossing_form(s);
  else vector_form(s);
  // Since vecor is a unit vector perpendicular to the beam, this product lies in the crossing
  // plane and already has the length of the beam momentum. That is why diverged scales vecor by
  // the momentum but not this vector.
  if (s.ldive1) s.ve1cr = cross(s.vecor, s.p10);
  if (s.ldive2) s.ve2cr = cross(s.vecor, s.p20);
}

void particles(SpecialSource& s) {
  const Array<double, 1, 18>& w = SOURCM.whasou;
  s.sigmax = w[7], s.sigmay = w[8], s.sigmaz = w[9], s.sgmcut = w[10];
  // A code of 0 means the particle of the BEAM card; check_beam1_particle applies the same default
  // and must stay in step with it.
  int c = nint(w[11]);
  if (c == 0) c = BEAMCM.ijbeam;
  if (c < IPLOW || c > IPHIGH) zqabrt("PPSOUR", "INVALID PROJECTILE CODE");
  s.kproj = PART.iptokp[c];
  s.iatarg = nint(w[12]);
  s.iztarg = nint(w[13]);
  // A mass number below 1 selects a proton target and overrides whatever atomic number was given.
  if (s.iatarg < 1) s.iatarg = s.iztarg = 1;
}

// The yield estimators normalised to the interaction cross section.
void yield_list(SpecialSource& s) {
  const Usryl& u = USRYL;
  s.nusysg = 0;
  if (!u.lusryl || u.lusydf) return;
  for (int k = 1; k <= u.nusryl && s.nusysg < 1000; ++k) {
    const int kind = u.ixusyl[k] % 100;
    if (kind < 3 || kind > 52) s.iusysg[++s.nusysg] = k;
  }
}

// Beam 1 must be a particle the interaction models collide with a nucleus:
// an ion, or a hadron of the particle table other than the charmed ones
// (which have no nuclear interactions, as in the transport). Leptons,
// photons and the rest stop the run here, before the first event.
bool collidable(int c) {
  if (c >= -6 && c <= -2) return true;
  return c >= 1 && c <= kLastUncharmedCode && PAPROP.lhadro[c] && !(CHPPRP.prname[c] == "RESERVED");
}

void check_beam1_particle() {
  const int given = nint(SOURCM.whasou[11]);
  const int c = given == 0 ? BEAMCM.ijbeam : given;
  // A code outside the table returns before it can index prname; particles() stops the run for it
  // at the first event.
  if (c < IPLOW || c > IPHIGH || collidable(c)) return;
  const std::string what = given == 0 ? "the BEAM card particle" : source_field(11) + " = " + std::to_string(c);
  opt::refuse("SPECSOUR", what + " (" + std::string(CHPPRP.prname[c].trimmed()) +
                              ") cannot be beam 1, which must be an ion or a hadron without charm");
}

}  // namespace

// Tests the card values before the source uses them. The limits follow how first_call and its
// helpers read each value, so a change in the meaning of a value there needs a matching change
// here.
void ppsour_check(double pmax) {
  const Array<double, 1, 18>& w = SOURCM.whasou;
  const bool crossing = CHSOCM.sdusou == "CROSSASY" || CHSOCM.sdusou == "CROSSSYM";
  constexpr double big = opt::kMaxCardValue;
  if (crossing) {
    check_source_value(1, -pmax, pmax, "the momentum of beam 1 in GeV/c");
    check_source_value(2, 0.0, 0.5 * 3.141592653589793, "the angle of beam 1 in rad");
    check_source_value(3, -big, big, "the azimuth of the beams in degrees");
    // CROSSSYM mirrors beam 1, so values 4 and 5 are not read in that form and are not tested.
    if (CHSOCM.sdusou != "CROSSSYM") {
      check_source_value(4, -pmax, pmax, "the momentum of beam 2 in GeV/c");
      check_source_value(5, 0.0, 0.5 * 3.141592653589793, "the angle of beam 2 in rad");
    }
  } else {
    for (int k = 1; k <= 6; ++k) check_source_value(k, -pmax, pmax, "a momentum component in GeV/c");
    // Components within the limit can still add up to too much: with pmax = 100, the momentum (80,
    // 80, 0) passes the loop above but has length 113.
    const double p1 = norm({w[1], w[2], w[3]}), p2 = norm({w[4], w[5], w[6]});
    if (std::max(p1, p2) > pmax)
      opt::refuse("SPECSOUR", "a beam momentum of " + opt::number_text(std::max(p1, p2)) + " GeV/c is above " +
                                  opt::number_text(pmax) + " GeV/c, the highest the interaction models cover");
  }
  for (int k = 7; k <= 9; ++k) check_source_value(k, -big, big, "a width of the interaction region in cm");
  // A cut far below one width would reject nearly every interaction point.
  opt::check_value_size("SPECSOUR", source_field(10), w[10], 0.5, big, "the cut of the interaction region in widths");
  check_source_value(11, -opt::kMaxCardInteger, opt::kMaxCardInteger, "a particle code");
  check_beam1_particle();
  check_source_value(12, -opt::kMaxCardInteger, MXNUCA, "the mass number of the target");
  // With a mass number below 1 particles() replaces both target numbers, so the atomic number
  // matters only from 1 upwards.
  if (nint(w[12]) >= 1) check_source_value(13, 0.0, w[12], "the atomic number of the target");
  for (int k = 14; k <= 17; ++k) check_source_value(k, -0.5 * 3.141592653589793, 0.5 * 3.141592653589793,
                                                    "a divergence width in rad");
  check_source_value(18, -opt::kMaxCardInteger, opt::kMaxCardInteger, "the channel selection");
}

namespace {

// Runs once, at the first event: clears the sums and turns the card values into beams, particles
// and the estimator list.
void first_call(SpecialSource& s) {
  const Array<double, 1, 18>& w = SOURCM.whasou;
  SOURCM.lussrc = true;
  SOURCM.tkesum = 0.0;
  s.ievent = 0;
  s.wsctot = s.wsc2tt = s.wsccur = 0.0;
  BEAMCM.beawei = 1.0;
  s.sithc1 = w[14], s.sitho1 = w[15], s.sithc2 = w[16], s.sitho2 = w[17];
  s.inflag = nint(w[18]);
  s.vecor = s.ve1cr = s.ve2cr = Vec3{};
  // These flags must be set before beams(), which builds the normal and the in-plane vectors only
  // for a beam that diverges. One positive width is enough to switch the sampling on for that
  // beam.
  s.ldive1 = w[14] > 0.0 || w[15] > 0.0;
  s.ldive2 = w[16] > 0.0 || w[17] > 0.0;
  beams(s);
  particles(s);
  yield_list(s);
}

double gauss() {
  double r = 0.0;
  zqnrrn(r);
  return r;
}

// The sampled momentum of a beam with divergence widths (in and across the
// crossing plane); beam names it in the warning.
Vec3 diverged(const Vec3& p, double pp, const Vec3& vcr, const Vec3& vecor, double sin_, double sout,
              const char* beam) {
  double thx = 0.0, thy = 0.0;
  for (int tries = 0;; ++tries) {
    if (tries >= kMaxResamplings) zqabrt("PPSOUR", "TOO MANY RESAMPLINGS");
    thx = sin_ * gauss();
    thy = sout * gauss();
    // Beyond pi/2 the tangent changes sign and would point the deviation the wrong way, so both
    // angles are drawn again.
    if (std::fabs(thx) <= kHalfPiBound && std::fabs(thy) <= kHalfPiBound) break;
    write_free(15, {" WARNING! divergence sampled beyond pi/2", beam});
    write_free(15, {" Resampling!"});
  }
  // The two angles are combined through their tangents into one polar angle and an azimuth: 0.003
  // and 0.004 give about 0.005 with cphi = 0.6 and sphi = 0.8.
  const double tx = std::tan(thx), ty = std::tan(thy), t = std::sqrt(tx * tx + ty * ty);
  // With no deviation t is 0 and the quotients would be 0/0; zeros leave the beam direction as it
  // is.
  const double cphi = t >= 5e-16 ? tx / t : 0.0, sphi = t >= 5e-16 ? ty / t : 0.0;
  const double th = std::atan(t), c = std::cos(th), sn = std::sin(th);
  Vec3 q;
  // The beam, vcr and pp times vecor are mutually perpendicular and equally long, so this is a
  // pure rotation: the direction changes and the size of the momentum does not.
  for (int i = 0; i < 3; ++i) q[i] = c * p[i] + sn * (cphi * vcr[i] + sphi * pp * vecor[i]);
  return q;
}

// One coordinate deviate; false when it lies beyond the cut.
bool deviate(double cut, double& n) {
  n = gauss();
  // A cut of zero or less means no cut.
  if (cut <= 0.0 || std::fabs(n) <= cut) return true;
  write_free(15, {" WARNING! Interaction position sampled beyond ", cut, " sigma at ", n, " sigma"});
  write_free(15, {" Resampling!"});
  return false;
}

void interaction_point(SpecialSource& s) {
  const Beamcm& b = BEAMCM;
  for (int tries = 0;; ++tries) {
    if (tries >= kMaxResamplings) zqabrt("PPSOUR", "TOO MANY RESAMPLINGS");
    double nx = 0.0, ny = 0.0, nz = 0.0;
    // One coordinate beyond the cut discards the whole point, and all three are drawn again. The
    // cut acts on each coordinate separately, so the region is a box, not an ellipsoid.
    if (!deviate(s.sgmcut, nx) || !deviate(s.sgmcut, ny) || !deviate(s.sgmcut, nz)) continue;
    s.x = b.xbeam + s.sigmax * nx;
    s.y = b.ybeam + s.sigmay * ny;
    s.z = b.zbeam + s.sigmaz * nz;
    return;
  }
}

// The beam particle's record at the interaction point, for the source
// event; it is not transported.
void record_primary(const SpecialSource& s, double wee) {
  Zqxstk& z = ZQXSTK;
  const Beamcm& b = BEAMCM;
  const int cell = LTCLCM.mlattc;
  // Takes the geometry history handle that the products share. If the user rejects the event,
  // interaction() makes the opposite call with -1.
  geohsm(z.nhspnt[z.npzqxa], 1, -11, cell);
  TRACKR.ihspnt = z.nhspnt[z.npzqxa];
  const int e = 1;
  z.xzqx[e] = s.x, z.yzqx[e] = s.y, z.zzqx[e] = s.z;
  z.txzqx[e] = b.ubeam, z.tyzqx[e] = b.vbeam, z.tzzqx[e] = b.wbeam;
  z.txpol[e] = -2.0;
  z.typol[e] = z.tzpol[e] = 0.0;
  z.wtzqx[e] = wee;
  z.tkezqx[e] = z.pmozqx[e] = 0.0;
  z.ilozqx[e] = b.ijbeam;
  z.igroup[e] = 0;
  z.nrgzqx[e] = s.mreg;
  z.nlattc[e] = cell;
  z.agestk[e] = 0.0;
  z.aknshr[e] = -2.0;
  z.raddly[e] = 0.0;
  z.lraddc[e] = false;
  z.lchzqx[e] = false;
  z.dchzqx[e] = 0.0;
  // The stack count is raised only around soevsv(), so that the source event is saved with this
  // entry. Back at 0, stack_products starts at entry 1 and overwrites the record.
  z.npzqxa = 1;
  soevsv();
  z.npzqxa = 0;
}

// One interaction at a new point; false when the user rejects it (it then
// leaves nothing behind).
bool interaction(SpecialSource& s, double wee) {
  s.p1 = s.ldive1 ? diverged(s.p10, s.ppbm10, s.ve1cr, s.vecor, s.sithc1, s.sitho1, " for particle 1") : s.p10;
  s.p2 = s.ldive2 ? diverged(s.p20, s.ppbm20, s.ve2cr, s.vecor, s.sithc2, s.sitho2, " for particle 2") : s.p20;
  // The generator works from the momenta alone and also delivers the reaction cross section kept
  // in sigrea. The point is sampled afterwards, and its region is needed by the primary record.
  evflgt(PART.kptoip[s.kproj], s.p1[0], s.p1[1], s.p1[2], s.iatarg, s.iztarg, s.p2[0], s.p2[1], s.p2[2], wee, s.inflag,
         s.sigrea);
  interaction_point(s);
  const Beamcm& b = BEAMCM;
  geocrs(b.ubeam, b.vbeam, b.wbeam);
  int idisc = 0;
  georeg(s.x, s.y, s.z, s.mreg, idisc);
  record_primary(s, wee);
  if (RESNUC.ibres > 0) stckrs(0, wee);
  int np = GENSTK.np;
  hv2stk(np, false);
  if (lppsok(np)) return true;
  // A rejected event must not leak into the next try: products, residual nucleus and heavy
  // fragments are dropped and the handle taken in record_primary is given back.
  GENSTK.np = 0;
  RESNUC.ibres = 0;
  FHEAVY.npheav = 0;
  geohsm(TRACKR.ihspnt, -1, 0, 0);
  return false;
}

// Adds the weighted kinetic energy, plus the weighted amdisc entry for codes inside the particle
// table. Code 0 and codes outside the table count with their kinetic energy only, which also keeps
// the index in range.
void add_source_energy(int code, double t, double w) {
  double e = t * w;
  if (code >= IPLOW && code <= IPHIGH && code != 0) e += PAPROP.amdisc[code] * w;
  SOURCM.tkesum += e;
}

void stack_products(SpecialSource& s, double wee) {
  Genstk& g = GENSTK;
  Zqxstk& z = ZQXSTK;
  Trackr& t = TRACKR;
  SUMCOU.weipri += wee;
  t.llouse = 0;
  // The multiplicity counts particles and heavy fragments without weights. Its sum, its square and
  // the sum since the last printout feed statistics().
  const double n = g.np + FHEAVY.npheav;
  s.wsctot += n;
  s.wsccur += n;
  s.wsc2tt += n * n;
  const int flag = EVTFLG.leldis || EVTFLG.lelevt ? 1 : 0;
  const int ij = PART.kptoip[s.kproj];
  for (int j = 1; j <= 11; ++j) t.spausr[j] = 0.0, t.ispusr[j] = 0;
  for (int k = 1; k <= g.np; ++k) {
    const int e = ++z.npzqxa;
    z.nstmax = std::max(z.nstmax, z.npzqxa);
    z.wtzqx[e] = g.wei[k];
    z.ilozqx[e] = g.kpart[k];
    z.lozqx[e] = 1;
    z.numpar[e] = ++z.nparma;
    z.nevent[e] = 0;
    z.louse[e] = 0;
    for (int j = 1; j <= MKBMX1; ++j) z.sparek(j, e) = 0.0;
    for (int j = 1; j <= MKBMX2; ++j) z.ispark(j, e) = 0;
    // The last integer user slot holds the particle's own stack index.
    z.ispark(MKBMX2, e) = e;
    z.dfnear[e] = 0.0;
    z.agestk[e] = 0.0;
    z.aknshr[e] = -2.0;
    z.igroup[e] = 0;
    z.tkezqx[e] = g.tki[k];
    z.pmozqx[e] = g.plr[k];
    z.txzqx[e] = g.cxr[k], z.tyzqx[e] = g.cyr[k], z.tzzqx[e] = g.czr[k];
    z.txpol[e] = g.cxrpol[k], z.typol[e] = g.cyrpol[k], z.tzpol[e] = g.czrpol[k];
    // The polarisation is reset in the generator's stack once copied, so that a later event does
    // not inherit it.
    g.cxrpol[k] = -2.0;
    g.cyrpol[k] = g.czrpol[k] = 0.0;
    z.xzqx[e] = s.x, z.yzqx[e] = s.y, z.zzqx[e] = s.z;
    z.lraddc[e] = false;
    z.raddly[e] = 0.0;
    z.lchzqx[e] = false;
    z.dchzqx[e] = 0.0;
    z.nrgzqx[e] = s.mreg;
    z.nlattc[e] = LTCLCM.mlattc;
    z.nhspnt[e] = t.ihspnt;
    // The first product uses the handle taken by record_primary and each further one adds a call,
    // so three products make three calls in all.
    if (e > 1) geohsm(t.ihspnt, 1, 0, 0);
    stuprf(ij, s.mreg, s.x, s.y, s.z, k, flag);
    // Reads the stack entry rather than the generator's record, after stuprf has run, so the sum
    // follows what is on the stack at that point.
    add_source_energy(z.ilozqx[e], z.tkezqx[e], z.wtzqx[e]);
  }
}

// The direction of p, or of the absolute sums when p vanishes.
void set_axis(const Vec3& p, const Vec3& a1, const Vec3& a2) {
  Usryl& u = USRYL;
  const double pp = norm(p);
  Vec3 d = p;
  // Equal head-on beams have no total momentum and so no direction. For (0, 0, 7000) and (0, 0,
  // -7000) the absolute sums give (0, 0, 14000), an axis along +z.
  if (pp < 5e-16) d = {a1[0] + a2[0], a1[1] + a2[1], a1[2] + a2[2]};
  const double nd = norm(d);
  u.uusryl = d[0] / nd, u.vusryl = d[1] / nd, u.wusryl = d[2] / nd;
}

Vec3 scaled_abs(const Vec3& p, double f) { return {std::fabs(p[0]) * f, std::fabs(p[1]) * f, std::fabs(p[2]) * f}; }

// Normalisation and reference frame of the yield estimators.
void yield_frame(const SpecialSource& s) {
  // Works in two passes: first with the real masses, for the projectile energy and momentum in the
  // target's rest frame (eusryt, pusryt), then with ions scaled to one nucleon, for the
  // centre-of-mass frame. Several fields hold an intermediate value before their final one, so the
  // order of the assignments matters.
  Usryl& u = USRYL;
  for (int k = 1; k <= s.nusysg; ++k) u.sgusyl[s.iusysg[k]] = s.sigrea;
  const Vec3& p1 = s.p1;
  const Vec3& p2 = s.p2;
  Vec3 p = {p1[0] + p2[0], p1[1] + p2[1], p1[2] + p2[2]};
  u.pusryl = norm(p);
  set_axis(p, scaled_abs(p1, 1.0), scaled_abs(p2, 1.0));
  u.pusryt = u.pusryl;
  double mt;
  if (std::abs(s.iatarg) == 1) {
    const bool proton = std::abs(s.iztarg) == 1;
    u.jtusyl = proton ? 1 : 8;
    mt = proton ? kProton : kNeutron;
  } else {
    int slot = 0;
    u.jtusyl = -2;
    mt = s.iatarg * kAmu + 0.001 * exmsaz(s.iatarg, s.iztarg, true, slot);
  }
  const int ij = PART.kptoip[s.kproj];
  u.ijusyl = ij;
  const double mp = PAPROP.am[ij];
  const double q1 = norm(p1), q2 = norm(p2);
  double ep = std::sqrt(q1 * q1 + mp * mp), et = std::sqrt(q2 * q2 + mt * mt);
  // The invariant mass squared as (E - P)(E + P); pusryt still holds the total momentum here and
  // gets its final meaning two lines below.
  const double ss = (ep + et - u.pusryt) * (ep + et + u.pusryt);
  // Projectile energy with the target at rest. Two protons of 7000 GeV/c head-on have ss of about
  // 1.96e8, which gives about 1.04e8 GeV.
  u.eusryl = (ss - mt * mt - mp * mp) / (2.0 * mt);
  u.pusryt = std::sqrt((u.eusryl + mp) * (u.eusryl - mp));
  u.eusryt = u.eusryl;
  // An ion is replaced by a proton carrying its share of the momentum. An ion four times as heavy
  // as the proton has the factor 0.25, so 28 GeV/c becomes 7 GeV/c and its code becomes 1.
  double fp = 1.0, ft = 1.0;
  if (ij < -1) {
    fp = PAPROP.am[1] / mp;
    u.ijusyl = 1;
  }
  if (u.jtusyl < -1) {
    ft = PAPROP.am[1] / mt;
    u.jtusyl = 1;
    mt = PAPROP.am[1];
  }
  // Total momentum, axis and energies must be redone with the scaled beams; otherwise the values
  // from the first pass still hold.
  if (fp != 1.0 || ft != 1.0) {
    p = {fp * p1[0] + ft * p2[0], fp * p1[1] + ft * p2[1], fp * p1[2] + ft * p2[2]};
    u.pusryl = norm(p);
    set_axis(p, scaled_abs(p1, fp), scaled_abs(p2, ft));
    ep = std::sqrt(PAPROP.am[u.ijusyl] * PAPROP.am[u.ijusyl] + fp * fp * q1 * q1);
    et = std::sqrt(mt * mt + ft * ft * q2 * q2);
  }
  const double mp1 = PAPROP.am[u.ijusyl];
  u.sqsuyl = std::sqrt(mp1 * mp1 + mt * mt + 2.0 * ep * et - 2.0 * dot(p1, p2) * fp * ft);
  // Here pusryl is still the total momentum, so f is beta times gamma of the colliding system. It
  // is overwritten at the end of the function.
  const double f = u.pusryl / u.sqsuyl;
  u.etxuyl = u.uusryl * f, u.etyuyl = u.vusryl * f, u.etzuyl = u.wusryl * f;
  u.gamuyl = (ep + et) / u.sqsuyl;
  const Vec3 eta = {u.etxuyl, u.etyuyl, u.etzuyl};
  const Vec3 pp = {fp * p1[0], fp * p1[1], fp * p1[2]};
  // Lorentz boost of beam 1 into the centre-of-mass frame; the direction of the result becomes the
  // frame's axis, unless the momentum is zero.
  const double c = ep - dot(eta, pp) / (u.gamuyl + 1.0);
  const Vec3 ps = {pp[0] - eta[0] * c, pp[1] - eta[1] * c, pp[2] - eta[2] * c};
  u.pcmuyl = norm(ps);
  if (u.pcmuyl > 0.0) u.ucmuyl = ps[0] / u.pcmuyl, u.vcmuyl = ps[1] / u.pcmuyl, u.wcmuyl = ps[2] / u.pcmuyl;
  // The same rest-frame energy as in the first pass, now per nucleon for ions. For two single
  // nucleons it repeats eusryt up to rounding.
  u.eusryl = (u.sqsuyl * u.sqsuyl - mt * mt - mp1 * mp1) / (2.0 * mt);
  u.pusryl = std::sqrt((u.eusryl + mp1) * (u.eusryl - mp1));
}

void score(const SpecialSource& s, int code, double cx, double cy, double cz, double w, double t, double p) {
  usrscy(code, s.x, s.y, s.z, cx, cy, cz, -1, -2, w, 1, 1, t, p);
}

// The projectile and the products of the interaction into the yield
// estimators of interactions. The projectile is marked by -100 - its code,
// the mark the yield scoring decodes (as for the interactions of the
// transport).
void score_yields(const SpecialSource& s, double wee) {
  const Genstk& g = GENSTK;
  const int ij = PART.kptoip[s.kproj];
  const double m = PAPROP.am[ij], q1 = norm(s.p1);
  // Code 1 is passed as -101 and the ion code -2 as -98. The energy passed is kinetic, total
  // energy minus mass.
  score(s, -100 - ij, s.p1[0] / q1, s.p1[1] / q1, s.p1[2] / q1, wee, std::sqrt(m * m + q1 * q1) - m, q1);
  for (int k = g.np0 + 1; k <= g.np; ++k) {
    int code = g.kpart[k];
    if (code < -99999) {
      // Keeps the last two digits of a long ion code: -601230 becomes -30. Results outside -1 to
      // -30 stop the run.
      code = -(std::abs(code) % 100);
      if (code == 0 || code < -30) zqabrt("PPSOUR", "INVALID IJSCO");
    }
    score(s, code, g.cxr[k], g.cyr[k], g.czr[k], g.wei[k], g.tki[k], g.plr[k]);
  }
  const Fheavy& f = FHEAVY;
  for (int j = 1; j <= f.npheav; ++j)
    score(s, -f.kheavy[j], f.cxheav[j], f.cyheav[j], f.czheav[j], f.wheavy[j], f.tkheav[j], f.pheavy[j]);
  // A residual nucleus still pending here would be missing from the scores, so the run stops.
  if (RESNUC.ibres > 0) zqabrt("PPSOUR", "IBRES.0");
}

void statistics(SpecialSource& s) {
  if (s.ievent % 1000 != 0) return;
  const double n = s.ievent, m = s.wsctot / n;
  // The root of the mean square minus the squared mean; rounding can make the difference slightly
  // negative when the counts are all equal, hence the floor at 0.
  const double sigma = std::sqrt(std::max(0.0, s.wsc2tt / n - m * m));
  const double err = s.ievent > 1 ? sigma / std::sqrt(n - 1.0) : 0.0;
  for (int unit : {11, 15}) {
    write_free(unit, {" N. of events : ", s.ievent});
    write_free(unit, {" <N_sec>      : ", m, " +/- ", err});
    // The divisor matches the printing interval in the test at the top and must change with it.
    write_free(unit, {" <N_sec> since last printout : ", s.wsccur / 1000.0});
    write_free(unit, {" Sigma_N_sec  : ", sigma});
  }
  s.wsccur = 0.0;
}

void clean_up(SpecialSource& s) {
  Genstk& g = GENSTK;
  // Comes last in the event because score_yields still reads these stacks and stack_products reads
  // the event flags cleared below.
  g.np = g.np0 = 0;
  g.tv = g.tvcms = g.tvrecl = g.tvheav = g.tvbind = 0.0;
  FHEAVY.npheav = 0;
  statistics(s);
  EVTFLG.lelevt = EVTFLG.linevt = EVTFLG.leldis = false;
}

}  // namespace

SpecialSource& special_source() { return source_state; }

// Makes one event per call: sample until the user accepts an interaction, stack its products,
// score the yields, clear the event records. It always sets nomore to 0, so this source does not
// end the run by itself.
void ppsour(int& nomore) {
  nomore = 0;
  SpecialSource& s = source_state;
  if (s.lfirst) {
    first_call(s);
    s.lfirst = false;
  }
  ++s.ievent;
  if (s.kproj == -2) {
    // Packs the ion into one code: iproz = 6 and iproa = 12 give 601230. The calls below get a
    // copy, which leaves ijhion itself out of their reach as an argument.
    BEAMCM.ijhion = (IOIOCM.iproz * 1000 + IOIOCM.iproa) * 100 + 30;
    int ion = BEAMCM.ijhion;
    dcdion(ion);
    setion(ion);
  }
  double wee = BEAMCM.beawei;
  for (int tries = 0;; ++tries) {
    if (tries >= kMaxResamplings) zqabrt("PPSOUR", "LPPSOK REJECTS EVERY EVENT");
    wee = BEAMCM.beawei;
    if (interaction(s, wee)) break;
  }
  stack_products(s, wee);
  if (USRYL.lusryl && !USRYL.lusydf) yield_frame(s);
  if (USRYL.lscuyl) score_yields(s, wee);
  clean_up(s);
}

}  // namespace zqora
