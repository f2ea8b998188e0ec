// The RAY pseudo-particle: a straight line from region to region with no
// interaction and no energy loss, reporting for every region crossed the
// path length and what that path amounts to in interaction lengths,
// radiation lengths, minimum-ionisation loss, mass thickness and time of
// flight, with running totals, as unformatted records on unit 10.
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "dedx/dedx.h"
#include "dedx/dedxtab.h"
#include "emf/phxsec.h"
#include "geometry/navigation.h"
#include "records/beamcm.h"
#include "records/blnkcm.h"
#include "records/cmmdnr.h"
#include "records/dpdxcm.h"
#include "records/emfswt.h"
#include "records/ltclcm.h"
#include "records/mgddcm.h"
#include "records/mulbou.h"
#include "records/paprop.h"
#include "records/sgtbcm.h"
#include "records/trackr.h"
#include "records/zqxmat.h"
#include "records/zqxstk.h"
#include "run/evtdat.h"
#include "run/mgdraw.h"
#include "run/run.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/units.h"
#include "transport/kaskad_services.h"

namespace zqora {

namespace {

constexpr int kRayUnit = kRayRecordUnit;
constexpr double kUnlimited = 1000001378000000.1;  // an unlimited step (cm)
constexpr double kClight = 2.99792458e10;         // cm/s
constexpr int kBlackHoleMessages = 11;            // black-hole starts reported per run
constexpr int kMaxRestarts = 1000;                // zero steps in a row before a ray is given up

int nrayrn = 0;          // rays traced in the run
// Smallest muon mass stopping power of each material (GeV cm2/g), found at
// its first ray: the stopping-power set-up is fixed for the run, and the
// eleven evaluations would otherwise cost more than the navigation.
Array<double, 1, MXXMDF> mip_of_material{};
Array<bool, 1, MXXMDF> mip_known{};
int nblack = 0;          // rays that started in a black hole
bool unit_checked = false;

// The ray being followed.
struct Ray {
  int mreg = 0, mlattc = 0, mmat = 1, miat = 1, llo = 0;
  double x = 0, y = 0, z = 0, u = 0, v = 0, w = 1, wee = 0, age = 0, ekin = 0;
  double sfrhio = 1.0, sfrhot = 1.0;
  int nsurf = 0;
};

// Per-region quantities (per cm) and the path in the region.
struct RegionColumns {
  double sigmci = 0, sigmcp = 0, sigmcn = 0, sigmcg = 0, rdtlng = 0, dedmip = 0, rhousd = 0;
  double rcmusd = 0;
};

// Running totals of one ray.
struct Totals {
  double rcmtot = 0, alitot = 0, alptot = 0, alntot = 0, algtot = 0, alrtot = 0, totmip = 0, srhtot = 0;
};

double clamped_acos(double c) { return std::acos(std::clamp(c, -1.0, 1.0)); }

// Radii and angles of a position: r2, r3, polar angle, azimuth.
struct PositionAngles {
  double r2, r3, theta, phi;
};
PositionAngles position_angles(double x, double y, double z) {
  PositionAngles a;
  a.r2 = std::sqrt(x * x + y * y);
  a.r3 = std::sqrt(x * x + y * y + z * z);
  a.theta = a.r3 <= 5e-16 ? 0.0 : clamped_acos(z / a.r3);
  a.phi = std::fabs(x) + std::fabs(y) <= 5e-16 ? 0.0 : std::atan2(y, x);
  return a;
}

// Pseudorapidity of the direction about the beam axis; 1e30 with the sign
// of the cosine along the axis itself.
double pseudorapidity(double u, double v, double w) {
  const double c = u * BEAMCM.ubeam + v * BEAMCM.vbeam + w * BEAMCM.wbeam;
  const double theta = clamped_acos(c);
  if (std::fabs(theta) <= 1e-30) return std::copysign(1e30, c);
  return -std::log(std::tan(theta / 2.0));
}

float r4(double v) { return static_cast<float>(v); }

// Records go on whatever unit 10 is connected to (fort.10 when nothing
// is); a text file cannot carry them.
void check_ray_unit() {
  if (unit_checked) return;
  unit_checked = true;
  // The user dump or the event data on unit 10 would get the records
  // among theirs.
  const char* other = kRayUnit == user_dump_unit()    ? "the user dump"
                      : kRayUnit == event_data_unit() ? "the event data"
                                                      : nullptr;
  if (other != nullptr) {
    const std::string line =
        std::string(" *** KASRAY: unit 10 takes ") + other + ", the RAY records need a unit 10 of their own ***";
    unit_write(11, line);
    unit_write(15, line);
    zqstop_error();
  }
  const std::optional<UnitInfo> info = unit_inquire(kRayUnit);
  if (!info || info->form == FileForm::Unformatted) return;
  const std::string line = " *** KASRAY: unit 10 must be opened unformatted (OPEN with a negative unit) ***";
  unit_write(11, line);
  unit_write(15, line);
  zqstop_error();
}

void write_position(RecordWriter& rec, double x, double y, double z) {
  const PositionAngles a = position_angles(x, y, z);
  rec.clear();
  rec.r4(r4(x)).r4(r4(y)).r4(r4(z)).r4(r4(a.r2)).r4(r4(a.r3)).r4(r4(a.theta)).r4(r4(a.phi));
  rec.write(kRayUnit);
}

void write_start(const Ray& r) {
  check_ray_unit();
  RecordWriter rec;
  rec.i4(nrayrn).i4(r.mreg).i4(r.mlattc).i4(r.mmat).r4(r4(r.ekin));
  rec.write(kRayUnit);
  write_position(rec, r.x, r.y, r.z);
  rec.clear();
  const double phi = std::fabs(r.u) + std::fabs(r.v) <= 5e-16 ? 0.0 : std::atan2(r.v, r.u);
  rec.r4(r4(r.u)).r4(r4(r.v)).r4(r4(r.w)).r4(r4(clamped_acos(r.w))).r4(r4(phi));
  rec.r4(r4(pseudorapidity(r.u, r.v, r.w)));
  rec.write(kRayUnit);
}

// Material, stopping-power material and density factors of the ray's
// region; a region outside the geometry is a black hole.
void select_region(Ray& r) {
  const bool inside = r.mreg >= 1 && r.mreg <= std::min(ZQXMAT.nregs, MXXRGN);
  r.mmat = inside ? ZQXMAT.medzqx(r.mreg, 1) : 1;
  if (r.mmat < 1 || r.mmat > MXXMDF) r.mmat = 1;
  const int malt = DPDXCM.maltmt[r.mmat];
  r.miat = malt >= 1 ? malt : r.mmat;
  r.sfrhio = r.sfrhot = 1.0;
  // The factor table exists when its last word is set (it may start at word 0).
  if (inside && ADDRCM.krflst >= 1) gtrhsc(r.mreg, r.sfrhio, r.sfrhot);
}

// The top entry of the stack becomes the ray; the entry is popped.
Ray take_top_entry() {
  Zqxstk& z = ZQXSTK;
  Trackr& t = TRACKR;
  const int k = z.npzqxa;
  Ray r;
  r.llo = z.lozqx[k];
  t.llouse = z.louse[k];
  r.ekin = z.tkezqx[k];
  r.mreg = z.nrgzqx[k];
  r.mlattc = z.nlattc[k];
  r.age = z.agestk[k];
  r.x = z.xzqx[k];
  r.y = z.yzqx[k];
  r.z = z.zzqx[k];
  CMMDNR.ddnear = z.dfnear[k];
  r.u = z.txzqx[k];
  r.v = z.tyzqx[k];
  r.w = z.tzzqx[k];
  t.cxtrpl = z.txpol[k];
  t.cytrpl = z.typol[k];
  t.cztrpl = z.tzpol[k];
  r.wee = z.wtzqx[k];
  t.ihspnt = z.nhspnt[k];
  t.ptrack = z.pmozqx[k];
  t.akshrt = -2.0;
  SGTBCM.lkaon0 = SGTBCM.lkaosl = false;
  geohsm(z.nhspnt[k], -1, 1, z.nlattc[k]);
  LTCLCM.mlattc = r.mlattc;
  select_region(r);
  t.wscrng = r.wee;
  z.nstaol = 0;
  dplstk(k, 0);
  rsfstk();
  z.npzqxa -= 1;
  t.jtrack = 0;
  t.etrack = r.ekin;
  MULBOU.lnorml = false;
  return r;
}

void black_hole_start(const Ray& r) {
  if (++nblack > kBlackHoleMessages) return;
  write_free(11, {});
  write_free(11, {" **** Stack particle in the black hole!!", " Type", 0, " Position", r4(r.x), r4(r.y), r4(r.z),
                  " ****"});
}

// The smallest stopping power of a positive muon over kinetic energies of
// 2 to 3 muon masses, linear (GeV/cm).
double minimum_ionisation(const Ray& r) {
  if (!mip_known[r.mmat]) {
    const double am = PAPROP.am[10];
    double smin = 1e30;
    for (int k = 0; k <= 10; ++k) {
      const double t = (2.0 / 3.0 + k / 30.0) * 3.0 * am;
      smin = std::min(smin, -dpdxio(10, t, r.mmat, true));
    }
    mip_of_material[r.mmat] = smin;
    mip_known[r.mmat] = true;
  }
  return mip_of_material[r.mmat] * ZQXMAT.rho[r.miat] * r.sfrhio;
}

// The smallest photon cross section over 15 energies from 5 MeV up by
// factors of 1.25, and the inverse radiation length of the shower medium.
void photon_columns(const Ray& r, RegionColumns& c) {
  if (!EMFSWT.lemfon) {
    c.sigmcg = 0.0;
    c.rdtlng = ZQXMAT.x0rad[r.mmat] > 0.0 ? r.sfrhot / ZQXMAT.x0rad[r.mmat] : 0.0;
    return;
  }
  double smin = 1e30, rdnlng = 0.0;
  double e = 0.005;
  for (int k = 0; k <= 14; ++k, e *= 1.25) smin = std::min(smin, phxsec(r.mreg, e, rdnlng));
  c.sigmcg = smin * r.sfrhot;
  c.rdtlng = rdnlng * r.sfrhot;
}

RegionColumns region_columns(const Ray& r) {
  RegionColumns c;
  if (r.mmat == 2) return c;
  if (r.ekin > 0.0) {
    const double elke = std::log(r.ekin);
    c.sigmci = sgtinl(8, r.ekin, elke, r.mmat, false) * r.sfrhot;
    c.sigmcp = sgtinl(13, r.ekin, elke, r.mmat, false) * r.sfrhot;
  }
  c.sigmcn = sgtinl(8, 0.2, std::log(0.2), r.mmat, false) * r.sfrhot;
  photon_columns(r, c);
  c.dedmip = minimum_ionisation(r);
  c.rhousd = ZQXMAT.rho[r.mmat];
  return c;
}

// The step record at the start of a straight step, and the direction kept
// for the geometry's retries.
void open_step(const Ray& r) {
  Trackr& t = TRACKR;
  t.etrack = r.ekin;
  t.xtrack[0] = r.x;
  t.ytrack[0] = r.y;
  t.ztrack[0] = r.z;
  t.jtrack = 0;
  t.ntrack = t.mtrack = 0;
  t.cxtrck = r.u;
  t.cytrck = r.v;
  t.cztrck = r.w;
  t.wtrack = t.wscrng = r.wee;
  t.lt1trk = r.mlattc;
  t.ltrack = r.llo;
  t.atrack = r.age;
  Mulbou& b = MULBOU;
  b.uold = r.u;
  b.vold = r.v;
  b.wold = r.w;
  b.nulttc = 0;
  b.tslttc[0] = 0.0;
  b.multtc[0] = r.mlattc;
}

void report_negative_step(const Ray& r, double step) {
  write_fmt(15, "(' Negative rcm=',G20.10)", {step});
  write_fmt(15, "(' Kasray: ','negative rcm!!:',' IJ,MREG=',2I5,5X,'E=',E15.5,/,'     Position = ',3E15.5,"
                "' Direction = ',3E15.5)",
            {0, r.mreg, r.ekin, r.x, r.y, r.z, r.u, r.v, r.w});
}

// A step of positive length: the ray moves to its end.
void advance(Ray& r, double step, RegionColumns& c) {
  Trackr& t = TRACKR;
  t.ctrack = step;
  t.ntrack = 1;
  t.ttrack[1] = step;
  r.x += r.u * step;
  r.y += r.v * step;
  r.z += r.w * step;
  t.xtrack[1] = r.x;
  t.ytrack[1] = r.y;
  t.ztrack[1] = r.z;
  t.lt2trk = LTCLCM.mlatm1;
  r.age += step / kClight;
  t.atrack = r.age;
  c.rcmusd += step;
  if (MGDDCM.lddraw) mgdraw(6, r.mreg);
}

// The records of a boundary crossing: the region left, the crossing point,
// the products of the path in the region left, the running totals.
void write_crossing(const Ray& left, int idisc, double step, const RegionColumns& c, Totals& tot) {
  const double s = c.rcmusd;
  const double p[8] = {s * c.sigmci, s * c.sigmcp, s * c.sigmcn, s * c.sigmcg,
                       s * c.rdtlng, s * c.dedmip, s * c.rhousd, s / kClight};
  tot.rcmtot += s;
  tot.alitot += p[0];
  tot.alptot += p[1];
  tot.alntot += p[2];
  tot.algtot += p[3];
  tot.alrtot += p[4];
  tot.totmip += p[5];
  tot.srhtot += p[6];
  RecordWriter rec;
  rec.i4(left.mreg).i4(left.mlattc).i4(left.mmat).chars(CHZQXM.matnam[left.mmat].view(), 8).i4(idisc);
  rec.write(kRayUnit);
  write_position(rec, left.x, left.y, left.z);
  rec.clear();
  rec.r4(r4(step));
  for (double v : p) rec.r4(r4(v));
  rec.write(kRayUnit);
  rec.clear();
  rec.r4(r4(tot.rcmtot)).r4(r4(tot.alitot)).r4(r4(tot.alptot)).r4(r4(tot.alntot)).r4(r4(tot.algtot));
  rec.r4(r4(tot.alrtot)).r4(r4(tot.totmip)).r4(r4(tot.srhtot)).r4(r4(left.age));
  rec.write(kRayUnit);
}

bool any_dump() {
  const Mgddcm& m = MGDDCM;
  return m.lddraw || m.ledraw || m.lsdraw || m.ludraw;
}

// The ray from region to region until it reaches a black hole or leaves
// the geometry.
void trace(Ray& r) {
  Totals tot;
  int restarts = 0;
  while (r.mmat != 1) {
    RegionColumns c = region_columns(r);
    double ustep = kUnlimited;
    for (;;) {
      open_step(r);
      int idisc = 0, newreg = r.mreg, nfrom = 30000;
      geofar(r.x, r.y, r.z, r.u, r.v, r.w, r.mreg, ustep, idisc, newreg, r.nsurf, nfrom);
      if (idisc > 0) return;
      if (ustep <= 0.0) {
        if (ustep < -0.0001) report_negative_step(r, ustep);
        if (++restarts > kMaxRestarts) {
          write_free(15, {" *** Kasray: ray", nrayrn, "ends after", kMaxRestarts, "steps without motion in region",
                          r.mreg, "***"});
          return;
        }
        r.u = MULBOU.uold;
        r.v = MULBOU.vold;
        r.w = MULBOU.wold;
        r.mreg = newreg;
        r.mlattc = LTCLCM.newlat;
        select_region(r);
        break;
      }
      restarts = 0;
      const double step = ustep;
      advance(r, step, c);
      if (newreg == r.mreg) {
        ustep = kUnlimited;
        continue;
      }
      if (MGDDCM.lddraw || MGDDCM.ledraw) bxdraw(69, r.mreg, newreg, r.x, r.y, r.z);
      const Ray left = r;
      r.mreg = newreg;
      r.mlattc = LTCLCM.newlat;
      select_region(r);
      write_crossing(left, idisc, step, c, tot);
      if (idisc == -1) {
        if (any_dump()) eedraw(0);
        return;
      }
      break;
    }
  }
}

}  // namespace

int ray_unit() { return unit_checked && unit_is_open(kRayUnit) ? kRayUnit : -1; }

void kasray() {
  MULBOU.lagain = MULBOU.llda = MULBOU.lsense = false;
  Trackr& t = TRACKR;
  t.ktrack = 0;
  t.llouse = 0;
  t.iprodc = 1;
  for (;;) {
    georst();
    const Zqxstk& z = ZQXSTK;
    if (z.npzqxa < 1 || z.ilozqx[z.npzqxa] != 0) return;
    Ray r = take_top_entry();
    if (r.mmat == 1) {
      black_hole_start(r);
      continue;
    }
    ++nrayrn;
    write_start(r);
    trace(r);
  }
}

}  // namespace zqora
