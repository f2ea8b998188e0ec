// Heavy-fragment transport: the fragments of FHEAVY (deuterons, tritons,
// helium-3, alpha particles and the heavier kinds) are followed one after
// another from a common point until each stops, falls below its transport
// threshold, reaches its time cut-off or enters a black hole, with
// continuous energy loss at their effective charge, optional explicit delta
// rays, fields, boundary crossings, optical photons, user hooks and
// scoring. The step physics is in kashea_step.cpp.
#include <cmath>

#include "dedx/dedxtab.h"
#include "geometry/navigation.h"
#include "records/blnkcm.h"
#include "records/cmemfl.h"
#include "records/cmmdnr.h"
#include "records/crytrn.h"
#include "records/dpdxcm.h"
#include "records/fheavy.h"
#include "records/ltclcm.h"
#include "records/mgddcm.h"
#include "records/mulbou.h"
#include "records/opphcm.h"
#include "records/paprop.h"
#include "records/rdcycm.h"
#include "records/resnuc.h"
#include "records/rrcoun.h"
#include "records/sgtbcm.h"
#include "records/sumcou.h"
#include "records/thrscm.h"
#include "records/trackr.h"
#include "records/zqgsco.h"
#include "records/zqxmat.h"
#include "records/zqxstk.h"
#include "run/mgdraw.h"
#include "run/user.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "scoring/hooks.h"
#include "scoring/stprnc.h"
#include "transport/field.h"
#include "transport/kashea_step.h"
#include "transport/kaskad_standins.h"
#include "transport/kaskad_state.h"

namespace zqora {

namespace {

using heavy::Fragment;

constexpr double kTiny = 5e-16;
constexpr int kMaxZeroSteps = 1000;       // consecutive zero or negative steps of one fragment
constexpr int kMaxBlackHoleMessages = 11;  // of the run

int black_hole_messages = 0;

// Where a fragment's transport goes next.
enum class Go {
  step,         // the next step of the leg
  leg,          // a new leg, its distance already set
  sampled_leg,  // a new leg to be sampled
  stopped,
  on_spot,      // ended below threshold, its energy left here
  time_cut,
  black_hole,
  dropped,      // the user routine took its weight away
};

// The values of the caller that a call keeps and gives back.
struct Saved {
  int mlattc, ibres, icres, ismres, ihyres;
  double wscrng, cmtrck;
  int llouse;
  Array<double, 1, 11> spausr;
  Array<int, 1, 11> ispusr;
  bool lkaon0, lkaosl, lchnnl;
  double dechnl;
};

Saved save_state() {
  const Trackr& t = TRACKR;
  return {LTCLCM.mlattc, RESNUC.ibres, RESNUC.icres, RESNUC.ismres, RESNUC.ihyres, t.wscrng, t.cmtrck, t.llouse,
          t.spausr,      t.ispusr,     SGTBCM.lkaon0, SGTBCM.lkaosl, CRYTRN.lchnnl, CRYTRN.dechnl};
}

void restore_state(const Saved& s) {
  Trackr& t = TRACKR;
  LTCLCM.mlattc = s.mlattc;
  RESNUC.ibres = s.ibres;
  RESNUC.icres = s.icres;
  RESNUC.ismres = s.ismres;
  RESNUC.ihyres = s.ihyres;
  t.wscrng = s.wscrng;
  t.cmtrck = s.cmtrck;
  t.llouse = s.llouse;
  t.spausr = s.spausr;
  t.ispusr = s.ispusr;
  SGTBCM.lkaon0 = s.lkaon0;
  SGTBCM.lkaosl = s.lkaosl;
  CRYTRN.lchnnl = s.lchnnl;
  CRYTRN.dechnl = s.dechnl;
}

int phase() { return TRACKR.iprodc == 2 ? 2 : 1; }

// Region, material, energy-loss material, density factors, field flag and
// step limit of the region the fragment is in; range mode off.
void enter_region(Fragment& f, int reg) {
  f.mreg = reg;
  f.newreg = reg;
  f.mmat = kaskad_material_of(reg, phase());
  const int malt = DPDXCM.maltmt[f.mmat];
  f.miat = malt > 0 ? malt : f.mmat;
  const bool inside = reg >= 1 && reg <= ZQXMAT.nregs;
  // The factor table exists when its last word is set (it may start at word 0).
  if (inside && ADDRCM.krflst >= 1) {
    gtrhsc(reg, f.sfrhio, f.sfrhot);
  } else {
    f.sfrhio = f.sfrhot = 1.0;
  }
  f.lemagn = inside && (CMEMFL.lmgfon(reg, phase()) || CMEMFL.lelfon(reg, phase()));
  f.stepmx = kaskad_step_limit(reg);
  f.lrange = false;
}

void fill_header(const Fragment& f) {
  Trackr& t = TRACKR;
  t.jtrack = f.code;
  t.etrack = f.mass + f.ekin;
  t.ptrack = f.pla;
  t.cxtrck = f.u;
  t.cytrck = f.v;
  t.cztrck = f.w;
  t.wtrack = t.wscrng = f.wee;
  t.ltrack = f.llo;
}

// The user routine of a flagged material; false when it took the weight.
bool user_medium(Fragment& f, int newreg) {
  const int mat = kaskad_material_of(newreg, phase());
  if (mat < 1 || !RRCOUN.lmducl[mat]) return true;
  usrmed(f.code, f.ekin, f.pla, f.wee, f.mreg, newreg, f.x, f.y, f.z, f.u, f.v, f.w);
  return f.wee >= 1e-30;
}

void score_momentum(const Fragment& f, double x, double y, double z, int reg, int icall, int icntr) {
  if (!ZQGSCO.lumomb) return;
  for (int i = 1; i <= 3; ++i) {
    const double m = f.wee * TRACKR.dptrck(i, 1);
    geomom(230 + i, x, y, z, reg, m, icall, f.llo, m, icntr);
  }
}

void momentum_left(const Fragment& f) {
  Trackr& t = TRACKR;
  t.dptrck(1, 1) = f.pla * f.u;
  t.dptrck(2, 1) = f.pla * f.v;
  t.dptrck(3, 1) = f.pla * f.w;
}

// --- ends -------------------------------------------------------------------------

void as_residual_nucleus(const Fragment& f) {
  if (!ZQGSCO.lrnstp) return;
  Resnuc& r = RESNUC;
  const Fheavy& h = FHEAVY;
  r.ibres = h.ibheav[f.k];
  r.icres = h.icheav[f.k];
  r.amnres = h.amnhea[f.k];
  r.ekres = r.ptres = 0.0;
  r.pxres = r.pyres = r.pzres = 0.0;
  r.ismres = r.ihyres = 0;
  stprnc(f.x, f.y, f.z, f.mreg, f.wee, 11000);
  georsn(f.code, f.x, f.y, f.z, f.mreg, f.wee, 11000, f.llo, 0.0);
  r.ibres = r.icres = 0;
}

// The step record reduced to the point where the fragment ends: the nucleus
// it leaves, its charge and what it deposits on the spot are there, and a
// binning that spreads its scores along the steps would otherwise share
// them over the fragment's last step.
void end_point_record(const Fragment& f) {
  Trackr& t = TRACKR;
  if (t.ntrack > 0) t.lt1trk = t.lt2trk;
  t.ntrack = t.mtrack = 0;
  t.xtrack[0] = f.x;
  t.ytrack[0] = f.y;
  t.ztrack[0] = f.z;
}

void end_stopped(const Fragment& f) {
  end_point_record(f);
  TRACKR.wcinou = f.wee * FHEAVY.icheav[f.k];
  as_residual_nucleus(f);
  if (ZQGSCO.lntchr) geochr(f.code, f.x, f.y, f.z, f.mreg, TRACKR.wcinou, 11000, f.llo, 0.0, 0);
}

void end_on_spot(Fragment& f) {
  end_point_record(f);
  const double e = f.ekin * f.wee;
  SUMCOU.edpsco(3, phase()) += e;
  if (e > 0.0) geoden(208, f.x, f.y, f.z, f.mreg, e, 10131, f.llo, e, 0);
  f.ekin = f.pla = 0.0;
  TRACKR.wcinou = f.wee * FHEAVY.icheav[f.k];
  as_residual_nucleus(f);
  if (ZQGSCO.lntchr) geochr(f.code, f.x, f.y, f.z, f.mreg, TRACKR.wcinou, 10131, f.llo, 0.0, 0);
}

void end_time_cut(const Fragment& f) {
  const double e = f.ekin * f.wee;
  SUMCOU.edpsco(9, phase()) += e;
  momentum_left(f);
  if (MGDDCM.ledraw) endraw(41, f.mreg, e, f.x, f.y, f.z);
}

void black_hole_message(const Fragment& f) {
  if (black_hole_messages >= kMaxBlackHoleMessages) return;
  ++black_hole_messages;
  write_free(11, {});
  write_free(11, {" **** Heavy ion in the black hole!!", "    Type", f.k, " Position", static_cast<float>(f.x),
                  static_cast<float>(f.y), static_cast<float>(f.z), " ****"});
}

void end_black_hole(const Fragment& f) {
  if (f.idisc > 0) MULBOU.lnorml = false;
  const double e = f.ekin * f.wee;
  SUMCOU.edpsco(5, phase()) += e;
  momentum_left(f);
  geoden(208, f.x, f.y, f.z, f.newreg, e, 10701, f.llo, e, 1);
  score_momentum(f, f.x, f.y, f.z, f.newreg, 10701, 1);
  if (ZQGSCO.lntchr) {
    geochr(f.code, f.x, f.y, f.z, f.mreg, f.wee * FHEAVY.icheav[f.k], 10701, f.llo, f.ekin, 1);
  }
  if (MGDDCM.ledraw) endraw(40, f.newreg, e, f.x, f.y, f.z);
}

void finish(Fragment& f, Go end) {
  switch (end) {
    case Go::stopped: end_stopped(f); break;
    case Go::on_spot: end_on_spot(f); break;
    case Go::time_cut: end_time_cut(f); break;
    case Go::black_hole: end_black_hole(f); break;
    default: break;
  }
}

// --- one step ------------------------------------------------------------------------

// Where the step started: the point and direction, the momentum vector,
// the lattice cell.
struct StepStart {
  double x, y, z, u, v, w, px, py, pz, ekin, pla;
  int lat;
};

// The move of the step, through the field movers or the tracker.
void move(Fragment& f, double& step, int& nsurf) {
  Trackr& t = TRACKR;
  Mulbou& mb = MULBOU;
  Ltclcm& c = LTCLCM;
  mb.nulttc = 0;
  mb.multtc[0] = c.mlattc;
  f.newreg = f.mreg;
  f.idisc = 0;
  if (f.lemagn) {
    mb.tslttc[0] = 0.0;
    const double zq = t.zfftrk;
    if (CMMDNR.ddnear > step) {
      mageas(f.x, f.y, f.z, f.u, f.v, f.w, step, f.mreg, f.pla, f.adpdx, zq);
    } else {
      magnew(f.x, f.y, f.z, f.u, f.v, f.w, step, f.mreg, f.idisc, f.newreg, f.pla, f.adpdx, zq, 10021);
    }
    nsurf = 0;
    if (step > 0.0) {
      t.ctrack = step;
      t.cmtrck += step;
    }
  } else {
    if (step < CMMDNR.ddnear) {
      mb.tslttc[0] = step;
      c.mlatm1 = c.mlattc;
      nsurf = 0;
    } else {
      int nfrom = 10021;
      geofar(f.x, f.y, f.z, f.u, f.v, f.w, f.mreg, step, f.idisc, f.newreg, nsurf, nfrom);
    }
    if (f.idisc <= 0 && step > 0.0) prtstp(f.x, f.y, f.z, f.u, f.v, f.w, step, true, false);
  }
  t.lt2trk = c.mlatm1;
}

// A step that came back zero or negative: the fragment goes back to the
// start of the step and into the region the geometry found.
Go zero_step(Fragment& f, const StepStart& b, double step, int& nzero, int& nsurf) {
  if (step < -1e-4) {
    write_fmt(15, "(' Negative tustep=',G20.10)", {step});
    write_fmt(15,
              "(' Kashea: negative tustep!!:',' IJ,MREG=',2I5,5X,'E=',E15.5,/,'     Position = ',3E15.5,"
              "' Direction = ',3E15.5)",
              {f.code, f.mreg, f.ekin, b.x, b.y, b.z, b.u, b.v, b.w});
  }
  f.x = b.x;
  f.y = b.y;
  f.z = b.z;
  f.u = b.u;
  f.v = b.v;
  f.w = b.w;
  CMMDNR.ddnear = 0.0;
  nsurf = 0;
  const int target = f.newreg >= 1 ? f.newreg : f.mreg;
  if (target != f.mreg) LTCLCM.mlattc = LTCLCM.newlat;
  enter_region(f, target);
  if (++nzero <= kMaxZeroSteps) return Go::sampled_leg;
  write_free(15, {" *** Kashea: more than", kMaxZeroSteps, "steps of zero length, the fragment ends here: kind,",
                  "region, position", f.k, f.mreg, f.x, f.y, f.z, "***"});
  return Go::on_spot;
}

// The fragment's time runs out within the step: the step ends where the
// time cut-off is reached, in the region it started in, with the share of
// the continuous loss it lived through; the fragment keeps the rest of its
// energy and its direction at the start.
void step_to_time_cut(Fragment& f, const StepStart& b, double age0, double& step) {
  Trackr& t = TRACKR;
  const double share = time_cut_share(age0, t.atrack, f.tcutof);
  shorten_step_record(share, f.x, f.y, f.z);
  t.cmtrck -= (1.0 - share) * step;
  if (f.lrange) f.rangij += (1.0 - share) * step;
  step *= share;
  const double unlost = (1.0 - share) * f.dool;
  f.dool -= unlost;
  f.ekin += unlost;
  f.pla = std::sqrt(f.ekin * (f.ekin + 2.0 * f.mass));
  f.u = b.u;
  f.v = b.v;
  f.w = b.w;
  t.atrack = f.tcutof;
  f.newreg = f.mreg;
  f.idisc = 0;
  LTCLCM.newlat = cell_at_length(step_record_length());
}

// The energy bookkeeping of the step and its record in TRACKR.
void book_step(Fragment& f, const StepStart& b, double& step) {
  Trackr& t = TRACKR;
  const double age0 = t.atrack;
  heavy::after_step(f, step, CMMDNR.ddnear);
  const double de = CMEMFL.denelf;
  if (f.lemagn && de != 0.0) {
    f.ekin = std::max(0.0, f.ekin + de);
    f.pla = std::sqrt(f.ekin * (f.ekin + 2.0 * f.mass));
  }
  if (t.atrack > f.tcutof) step_to_time_cut(f, b, age0, step);
  t.mtrack = 1;
  t.dtrack[1] = f.dool;
  t.ctrack = step;
  MULBOU.lbndrx = f.newreg != f.mreg;
  SUMCOU.edpsco(3, phase()) += f.dool * f.wee;
  t.etrack = f.mass + f.ekin;
  t.ptrack = f.pla;
  t.cxtrck = f.u;
  t.cytrck = f.v;
  t.cztrck = f.w;
  const int n = std::max(t.ntrack, 1);
  t.dptrck(1, n) = b.px - f.pla * f.u;
  t.dptrck(2, n) = b.py - f.pla * f.v;
  t.dptrck(3, n) = b.pz - f.pla * f.w;
}

// The scores of the step at its midpoint.
void score_step(Fragment& f, const StepStart& b, double step) {
  Trackr& t = TRACKR;
  const double xm = 0.5 * (b.x + f.x), ym = 0.5 * (b.y + f.y), zm = 0.5 * (b.z + f.z);
  if (ZQGSCO.lniels) {
    if (f.dool > 0.0) {
      heavy::niel_of_step(f, step, b.ekin, b.pla);
    } else {
      t.tkniel = t.tkrnie = t.tkedpa = 0.0;
    }
  }
  if (ZQGSCO.ltrflx) {
    geotrk(f.code, xm, ym, zm, f.mreg, step * f.wee, 10120, f.llo, f.ekin + (f.dool + f.dedxck + f.dedxsc) / 2.0);
  }
  const double dep = f.dool * f.wee;
  if (dep > 0.0) geoden(208, xm, ym, zm, f.mreg, dep, 10131, f.llo, dep, 0);
  if (ZQGSCO.lumomb) {
    const int n = std::max(t.ntrack, 1);
    for (int i = 1; i <= 3; ++i) {
      const double m = f.wee * t.dptrck(i, n);
      geomom(230 + i, xm, ym, zm, f.mreg, m, 10131, f.llo, m, 0);
    }
  }
  if (MGDDCM.lddraw) mgdraw(4, f.mreg);
}

// The crossing into region newreg after a step that ended there.
Go cross_boundary(Fragment& f, int& nsurf) {
  f.lrange = false;
  if (MGDDCM.lddraw || MGDDCM.ledraw) bxdraw(49, f.mreg, f.newreg, f.x, f.y, f.z);
  if (ZQGSCO.lbxflx) {
    geobdx(f.code, f.x, f.y, f.z, f.u, f.v, f.w, f.mreg, f.newreg, f.wee, 10201, f.llo, f.ekin);
  }
  if (f.idisc == -1) return Go::black_hole;
  if (TRACKR.atrack >= f.tcutof) return Go::time_cut;
  const double u0 = f.u, v0 = f.v, w0 = f.w;
  if (!user_medium(f, f.newreg)) return Go::dropped;
  Trackr& t = TRACKR;
  t.wtrack = t.wscrng = f.wee;
  t.cxtrck = f.u;
  t.cytrck = f.v;
  t.cztrck = f.w;
  if (f.u != u0 || f.v != v0 || f.w != w0) nsurf = 0;
  LTCLCM.mlattc = LTCLCM.newlat;
  MULBOU.lbndrx = false;
  enter_region(f, f.newreg);
  return Go::sampled_leg;
}

// A delta-ray event at the end of the step. The recoil turns the fragment a
// little: the tracker then starts a new line.
Go delta_ray_event(Fragment& f, int& nsurf) {
  EVTFLG.ldltry = true;
  const double e0 = f.ekin, u0 = f.u, v0 = f.v, w0 = f.w, px = f.pla * f.u, py = f.pla * f.v, pz = f.pla * f.w;
  bool lovflw = false, lrejec = false;
  delthr(f.k, f.ekin, f.pla, f.x, f.y, f.z, f.u, f.v, f.w, f.wee, CMMDNR.ddnear, TRACKR.atrack, f.mmat, f.mreg,
         LTCLCM.mlattc, f.llo, lovflw, lrejec);
  if (f.u != u0 || f.v != v0 || f.w != w0) nsurf = 0;
  if (lovflw) {
    const double e = (e0 - f.ekin) * f.wee;
    if (PAPROP.ijdisc[3] < 1) {
      Trackr& t = TRACKR;
      t.ntrack = t.mtrack = 0;
      t.dptrck(1, 1) = px - f.pla * f.u;
      t.dptrck(2, 1) = py - f.pla * f.v;
      t.dptrck(3, 1) = pz - f.pla * f.w;
      geoden(208, f.x, f.y, f.z, f.mreg, e, 10132, f.llo, e, 0);
      if (MGDDCM.ledraw) endraw(42, f.mreg, e, f.x, f.y, f.z);
      score_momentum(f, f.x, f.y, f.z, f.mreg, 10132, 0);
    } else {
      SUMCOU.edpsco(6, phase()) += e;
    }
  }
  if (!lrejec) {
    if (RESNUC.ichbln != 0) {
      geochr(f.code, f.x, f.y, f.z, f.mreg, RESNUC.ichbln * TRACKR.wscrng, 10011, f.llo, f.ekin, 0);
    }
    if (MGDDCM.ludraw) usdraw(400, f.mreg, f.x, f.y, f.z);
  }
  heavy::reference(f);
  MULBOU.lsense = false;
  return Go::sampled_leg;
}

// One step of the leg: planned, moved, booked and scored, then the end of
// the step decides how transport goes on.
Go one_step(Fragment& f, int& nzero, int& nsurf) {
  Trackr& t = TRACKR;
  if (OPPHCM.lopphp[f.mmat] && OPPHST.lstopp > 1333) kasoph(0);
  double step = 0.0;
  if (heavy::plan_step(f, step) == heavy::Plan::on_spot) return Go::on_spot;
  t.ntrack = t.mtrack = 0;
  t.xtrack[0] = f.x;
  t.ytrack[0] = f.y;
  t.ztrack[0] = f.z;
  t.lt1trk = LTCLCM.mlattc;
  Mulbou& mb = MULBOU;
  mb.uold = f.u;
  mb.vold = f.v;
  mb.wold = f.w;
  const StepStart b{f.x, f.y, f.z, f.u, f.v, f.w, f.pla * f.u, f.pla * f.v, f.pla * f.w, f.ekin, f.pla, LTCLCM.mlattc};
  move(f, step, nsurf);
  if (f.idisc > 0) return Go::black_hole;
  if (step <= 0.0) return zero_step(f, b, step, nzero, nsurf);
  nzero = 0;
  CMMDNR.ddnear -= step;
  book_step(f, b, step);
  score_step(f, b, step);
  if (f.ekin <= kTiny) return Go::stopped;
  heavy::reference(f);
  if (f.newreg != f.mreg) return cross_boundary(f, nsurf);
  if (t.atrack >= f.tcutof) return Go::time_cut;
  if (f.idisc < 0) return Go::black_hole;
  switch (heavy::after_step_in_region(f, step)) {
    case heavy::Next::step: return Go::step;
    case heavy::Next::leg: return Go::leg;
    case heavy::Next::event: return delta_ray_event(f, nsurf);
  }
  return Go::step;
}

// The step cycle: legs between delta-ray decisions until the fragment ends.
Go transport(Fragment& f) {
  Trackr& t = TRACKR;
  int nzero = 0, nsurf = 0;
  bool sample = true;
  for (;;) {
    rsevfl();
    if (f.mmat == 1) return Go::black_hole;
    if (t.atrack >= f.tcutof) return Go::time_cut;
    if (OPPHST.lstopp > 666) kasoph(0);
    if (sample) heavy::start_leg(f);
    fill_header(f);
    t.ntrack = t.mtrack = 0;
    t.xtrack[0] = f.x;
    t.ytrack[0] = f.y;
    t.ztrack[0] = f.z;
    t.lt1trk = LTCLCM.mlattc;
    Go go = Go::step;
    while (go == Go::step) go = one_step(f, nzero, nsurf);
    if (go != Go::leg && go != Go::sampled_leg) return go;
    sample = go == Go::sampled_leg;
  }
}

// --- one fragment -------------------------------------------------------------------

struct Event {
  int mreg0, lloevt;
  double ageevt, dunear, x, y, z;
  bool lihcll;
};

// Fragment n of FHEAVY from the event point, until it ends.
void one_fragment(int n, const Event& e, const Saved& saved, int hist) {
  Fheavy& h = FHEAVY;
  Trackr& t = TRACKR;
  t.ihspnt = hist;
  geohsm(t.ihspnt, 0, 1, LTCLCM.mlattc);
  rsevfl();
  Fragment f;
  const int k = h.kheavy[n];
  heavy::identify(f, k);
  t.zfftrk = t.zfrttk = h.icheav[k];
  f.ekin = h.tkheav[n];
  f.pla = h.pheavy[n];
  t.atrack = e.ageevt + h.agheav[n];
  f.x = e.x;
  f.y = e.y;
  f.z = e.z;
  LTCLCM.mlattc = saved.mlattc;
  CMMDNR.ddnear = e.dunear;
  f.llo = e.lloevt;
  f.u = h.cxheav[n];
  f.v = h.cyheav[n];
  f.w = h.czheav[n];
  f.wee = h.wheavy[n];
  t.cxtrpl = -2.0;
  t.cytrpl = t.cztrpl = 0.0;
  if (e.lihcll) zqabrt("KASHEA", "LIHCLL = TRUE");
  f.tcutof = CMTIME.tcutof = CMTIME.tctffp[f.p] + CMTIME.tstart + CMTIME.tdelap[f.p];
  h.agheav[n] = 0.0;
  h.infhea[n] = 0;
  h.imheav[k] = h.ihheav[k] = 0;
  geohsm(t.ihspnt, 0, 1, LTCLCM.mlattc);
  f.mreg = e.mreg0;
  if (!user_medium(f, e.mreg0)) return;
  fill_header(f);
  if (f.ekin <= kTiny) {
    finish(f, Go::stopped);
    return;
  }
  heavy::reference(f);
  enter_region(f, e.mreg0);
  MULBOU.lnorml = false;
  LTCLCM.newlat = LTCLCM.mlatld = LTCLCM.mlattc;
  f.idisc = 0;
  if (f.mmat == 1) {
    black_hole_message(f);
    finish(f, Go::black_hole);
    return;
  }
  if (t.atrack >= f.tcutof) {
    finish(f, Go::time_cut);
    return;
  }
  finish(f, transport(f));
}

}  // namespace

void kashea(int mreg0, int lloevt, double ageevt, double dunear, double xevent, double yevent, double zevent,
            bool lihcll) {
  Trackr& t = TRACKR;
  Fheavy& h = FHEAVY;
  t.ktrack = 0;
  if (h.npheav < 1) return;
  Mulbou& mb = MULBOU;
  mb.llda = mb.lagain = mb.lstnew = mb.lsense = mb.lplgnl = false;
  t.lfsssc = false;
  const Saved saved = save_state();
  SGTBCM.lkaon0 = SGTBCM.lkaosl = false;
  CRYTRN.lchnnl = false;
  CRYTRN.dechnl = 0.0;
  geohsm(t.ihspnt, 0, -11, LTCLCM.mlattc);
  const int hist = t.ihspnt;
  geohsm(t.ihspnt, h.npheav, 0, LTCLCM.mlattc);
  t.iprodc = RDCYCM.lrddcy ? 2 : 1;
  const Event e{mreg0, lloevt, ageevt, dunear, xevent, yevent, zevent, lihcll};
  for (int n = 1; n <= h.npheav; ++n) one_fragment(n, e, saved, hist);
  mb.lbndrx = false;
  CMMDNR.ddnear = dunear;
  t.atrack = ageevt;
  restore_state(saved);
  t.ihspnt = hist;
  geohsm(t.ihspnt, -h.npheav, 1, LTCLCM.mlattc);
  h.npheav = 0;
}

void reset_kashea_counts() { black_hole_messages = 0; }

}  // namespace zqora
