// The collision on a Fermi-moving nucleon in the nucleon's rest frame: the
// system split into an on-shell projectile and nucleon, the threshold, the
// two-body final state of a system too light for the chain models or the
// model of the collision, and the products turned and boosted back into the
// laboratory.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "chain/chain.h"
#include "decay/generator_decay.h"
#include "events/chain_checks.h"
#include "events/ferevv_state.h"
#include "events/hadnuc.h"
#include "records/cmblnc.h"
#include "records/corinc.h"
#include "records/finpar.h"
#include "records/genthr.h"
#include "records/hadpar.h"
#include "records/inpdat.h"
#include "records/parevt.h"
#include "records/part.h"
#include "runtime/fortfmt.h"
#include "runtime/random.h"
#include "runtime/variates.h"

namespace zqora::ferevv_detail {

namespace {

double dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// The nucleon's frame: its boost, and the projectile's energy, momentum
// and direction in it.
struct RestFrame {
  // Energy and momentum over mass (gamma and gamma times beta), not a velocity.
  double gamtrg = 1, ettrg[3] = {0, 0, 0};
  double elabs = 0, plabs = 0, dir[3] = {0, 0, 1};
  // Angles of dir for the rotation back; the cosine of the polar angle is dir[2] itself.
  double sinth0 = 0, cosph0 = 1, sinph0 = 0;
  // Set when dir lies along the z axis, where the azimuth is undefined.
  bool lsmpan = false;
};

// The state of the attempt's start given back.
void restore_attempt(FerevvCall& f) {
  Cmblnc& b = CMBLNC;
  for (int k = 0; k < 3; ++k) f.t[k] = f.t0[k];
  b.pxfrm = f.pxfrm0, b.pyfrm = f.pyfrm0, b.pzfrm = f.pzfrm0, b.efrm = f.efrm0, b.tveuz = f.tveuz0;
}

// The on-shell projectile along t and the nucleon taking the rest;
// false ends the call.
bool split_system(const FerevvCall& f, RestFrame& r) {
  const double umo2 = f.umo * f.umo;
  // The projectile has no momentum across t, so the nucleon must carry the whole transverse part
  // of pc. That part enters its transverse mass below, which reduces the split to a two-body
  // problem along t.
  const double ptosca = dot(f.t, f.pc);
  double ptr[3];
  for (int k = 0; k < 3; ++k) ptr[k] = f.pc[k] - ptosca * f.t[k];
  const double ptrasq = dot(ptr, ptr);
  const double amtrsq = f.amtar * f.amtar + ptrasq;
  // Equals the squared energy minus the squared momentum along t, so umotr is the mass seen by a
  // boost along t alone.
  const double umotr2 = umo2 + ptrasq, umotr = std::sqrt(umotr2);
  // The longitudinal momentum is rebuilt from echck and umotr to stay consistent with them;
  // copysign keeps a system moving against t moving that way.
  const double ppartt = std::copysign(std::sqrt(std::max(f.echck * f.echck - umotr2, 0.0)), ptosca);
  const double etacms = ppartt / umotr, gamcms = f.echck / umotr;
  const double eprcms = (f.amproj * f.amproj + umotr2 - amtrsq) / (2.0 * umotr);
  if (eprcms < f.amproj) {
    write_main_and_log({" Ferevv: insufficient energy for interactions,resampling", f.lseacl, eprcms, f.amproj});
    CMBLNC.lresmp = true;
    return false;
  }
  const double pprcms = std::sqrt(eprcms * eprcms - f.amproj * f.amproj);
  // The positive root pprcms sends the projectile forward along t; the floors here and on the next
  // line keep rounding from making the square roots below negative.
  const double eprlab = std::max(f.amproj, etacms * pprcms + gamcms * eprcms);
  const double etrlab = std::max(f.amtar, f.echck - eprlab);
  const double pprlab = std::sqrt(eprlab * eprlab - f.amproj * f.amproj);
  double pt[3], pp[3];
  for (int k = 0; k < 3; ++k) pp[k] = pprlab * f.t[k], pt[k] = f.pc[k] - pp[k];
  // Stretches pt to the length the mass shell demands for etrlab; the 5e-16 floor avoids dividing
  // by zero for a nucleon at rest.
  const double scale = std::sqrt((etrlab * etrlab - f.amtar * f.amtar) / std::max(dot(pt, pt), 5e-16));
  r.gamtrg = etrlab / f.amtar;
  for (int k = 0; k < 3; ++k) r.ettrg[k] = pt[k] * scale / f.amtar;
  const double etapcm = dot(r.ettrg, pp);
  r.elabs = r.gamtrg * eprlab - etapcm;
  double q[3];
  // Lorentz transformation of the projectile's momentum into the nucleon's frame. Only the
  // direction of q is used: plabs comes from elabs, so energy and momentum stay on the mass shell.
  for (int k = 0; k < 3; ++k) q[k] = pp[k] - r.ettrg[k] * (eprlab - etapcm / (r.gamtrg + 1.0));
  r.plabs = std::sqrt(std::max(r.elabs * r.elabs - f.amproj * f.amproj, 0.0));
  const double qq = std::sqrt(dot(q, q));
  for (int k = 0; k < 3; ++k) r.dir[k] = qq > 0.0 ? q[k] / qq : (k == 2 ? 1.0 : 0.0);
  const double sint02 = r.dir[0] * r.dir[0] + r.dir[1] * r.dir[1];
  // Below this limit the division by sinth0 would give a meaningless azimuth, so the direction
  // counts as along z, forward or backward.
  if (sint02 > 2.5e-31) {
    r.sinth0 = std::sqrt(sint02), r.cosph0 = r.dir[0] / r.sinth0, r.sinph0 = r.dir[1] / r.sinth0;
    r.lsmpan = false;
  } else {
    r.sinth0 = 0.0, r.cosph0 = 1.0, r.sinph0 = 0.0;
    r.lsmpan = true;
  }
  return true;
}

// Whether the hadron-nucleon models take the collision.
bool above_threshold(const FerevvCall& f, const RestFrame& r) {
  const double umo2 = f.umo * f.umo;
  if (umo2 >= f.urmin2) return true;
  // An antibaryon may fall short by up to a tenth in squared mass: with urmin2 = 4, umo2 = 3.7
  // passes and 3.5 does not.
  if (f.urmin2 - umo2 < 0.1 * f.urmin2 && PART.ibar[f.kp] < 0) return true;
  return !f.lseacl && r.plabs > 2.0 && (f.iseafl != 4 || f.ivflag != 0);
}

int lightest(int i, int j, int k) {
  int i8 = 0, i10 = 0, i2nd8 = 0;
  hselec(i, j, k, i8, i10, i2nd8, true);
  return i8;
}

// The meson and baryon of a sea pair on the nucleon; false when
// the call ends (a light pair too heavy).
bool sea_products(FerevvCall& f, int& kkp, int& kkt) {
  // The nucleon holds two quarks of flavour major and one of minor. Handing one to the meson at
  // random gives major two times in three; the other two join the sea quark in the baryon.
  const int major = f.kt == 1 ? 1 : 2, minor = f.kt == 1 ? 2 : 1;
  for (;;) {
    int handed, d1, d2;
    if (zqrndm() < 2.0 / 3.0) handed = major, d1 = minor, d2 = major;
    else handed = minor, d1 = major, d2 = major;
    kkp = lightest(-f.iseafl, handed, 0), kkt = lightest(f.iseafl, d1, d2);
    if (PART.am[kkp] + PART.am[kkt] > f.umo) {
      // d2 is major in both splittings, so swapping handed with d1 yields exactly the other one,
      // tried before the flavour is given up.
      std::swap(handed, d1);
      kkp = lightest(-f.iseafl, handed, 0), kkt = lightest(f.iseafl, d1, d2);
    }
    if (PART.am[kkp] + PART.am[kkt] <= f.umo) return true;
    if (f.iseafl < 3) {
      write_main_and_log(
          {" Ferevv: insufficient Umo for valence-sea interaction, resampling", f.umo, f.amproj, f.amtar});
      CMBLNC.lresmp = true;
      return false;
    }
    write_free(15, {" Ferevv: insufficient Umo for charm/strange sea quarks", f.umo, PART.am[kkp], PART.am[kkt]});
    // A heavy flavour steps down, 4 to 3 and 3 to 1 or 2, and the pair is drawn again. The change
    // stays in f for the caller, and the loop ends because flavours below 3 return above.
    f.iseafl = f.iseafl == 4 ? 3 : (zqrndm() < 0.5 ? 1 : 2);
  }
}

void put_finpar(int i, int kp, double px, double py, double pz, double e) {
  Finpar& g = FINPAR;
  g.nref[i] = kp;
  g.pxf[i] = px, g.pyf[i] = py, g.pzf[i] = pz, g.hef[i] = e;
  g.amf[i] = PART.am[kp], g.ichf[i] = PART.ich[kp], g.ibarf[i] = PART.ibar[kp];
  g.noqrk[i] = 0, g.ipzf[i] = 0;
  // The second entry comes out as 2 for a meson and 3 for a baryon or antibaryon.
  g.ichnf(1, i) = -10, g.ichnf(2, i) = std::abs(g.ibarf[i]) + 2, g.ichnf(3, i) = 0;
  CHFNPR.anf[i] = CHPART.aname[kp];
}

// The stability mode of the decays of the two products.
int decay_mode() {
  bool flag = true;
  for (int i = 1; i <= 2; ++i) {
    const int j = PART.kptoip[FINPAR.nref[i]];
    // Must come before the iptype test, which would otherwise index the table with a bad j.
    if (j < 1 || j > 64) {
      write_free(15, {" Ferevv: Ijnrea = 0, > 64 !!", j, FINPAR.nref[i], i, FINPAR.hef[i]});
      flag = false;
    } else if (PAREVT.lchdcy && PART.iptype[j] >= 12 && PART.iptype[j] <= 22) {
      flag = false;
    }
  }
  return PAREVT.lchdcy && !flag ? 3 : 2;
}

// The two-body final state in HADPAR; false when the call ends.
bool two_body(FerevvCall& f, const RestFrame& r, int& nhad) {
  const double umo2 = f.umo * f.umo;
  const FItem msg[] = {" Ferevv: Umo2 < Urmin2 !!", umo2, f.urmin2, f.kp, f.kt, f.amproj, f.amtar, f.lseacl,
                       f.iseafl};
  // Unit 11 hears only of large shortfalls: with urmin2 = 4, umo2 = 3.1 is reported on both units,
  // 3.5 on unit 15 alone.
  if (umo2 < 0.8 * f.urmin2) write_free(11, msg);
  write_free(15, msg);
  nhad = 2;
  int kkp = f.kp, kkt = f.kt;
  // A valence collision skips this and keeps its own particles, so it ends as elastic scattering
  // before any decays.
  if (f.lseacl || f.ivflag <= 0) {
    if (!sea_products(f, kkp, kkt)) {
      nhad = 0;
      return false;
    }
  }
  const double amprct = PART.am[kkp], amtrgt = PART.am[kkt];
  const double ecmspr = (amprct * amprct + umo2 - amtrgt * amtrgt) / (2.0 * f.umo), ecmsta = f.umo - ecmspr;
  const double pcms = std::sqrt(std::max(ecmspr * ecmspr - amprct * amprct, 0.0));
  const bool meson_lighter = amprct <= amtrgt;
  double ptmin = 0.0, ptmax = pcms, plong = 0.0;
  const Inpdat& d = INPDAT;
  double pt = ptintr(d.b3sorl, d.e3sorl, meson_lighter ? amprct : amtrgt, meson_lighter ? ecmspr : ecmsta, ptmin,
                     ptmax, plong, std::abs(d.iptsrl) % 10);
  while (pt >= 0.999 * pcms && pt > 0.0) pt *= 0.75;
  double sf, cf;
  sfecfe(sf, cf);
  // The loop above has cut pt below 0.999 pcms, or left it at zero, so the root is real: pt = pcms
  // becomes 0.75 pcms and leaves about 0.66 pcms along the axis.
  const double pcmsz = std::sqrt(pcms * pcms - pt * pt);
  // Boost from the centre of mass to the nucleon's rest frame, with the projectile along +z. The
  // first product goes forward and the second backward, so the momenta sum to plabs and the
  // energies to elabs + amtar.
  const double gam = (f.amtar + r.elabs) / f.umo, bgam = r.plabs / f.umo;
  put_finpar(1, kkp, pt * cf, pt * sf, gam * pcmsz + bgam * ecmspr, gam * ecmspr + bgam * pcmsz);
  put_finpar(2, kkt, -pt * cf, -pt * sf, -gam * pcmsz + bgam * ecmsta, gam * ecmsta - bgam * pcmsz);
  int n = 2;
  // decay_mode reads slots 1 and 2 of FINPAR, so both must be filled by now; decay then updates n
  // to the final number of products.
  decay(n, decay_mode());
  nhad = n;
  Hadpar& h = HADPAR;
  const Finpar& g = FINPAR;
  // The chain models leave their products in HADPAR, where back_to_laboratory expects them, so the
  // decayed list is copied there.
  for (int i = 1; i <= nhad; ++i) {
    h.nreh[i] = g.nref[i];
    h.pxh[i] = g.pxf[i], h.pyh[i] = g.pyf[i], h.pzh[i] = g.pzf[i], h.heph[i] = g.hef[i];
    h.amh[i] = g.amf[i], h.ichh[i] = g.ichf[i], h.ibarh[i] = g.ibarf[i];
    CHHDPR.anh[i] = CHFNPR.anf[i];
    for (int k = 1; k <= 3; ++k) h.ichnh(k, i) = g.ichnf(k, i);
  }
  return true;
}

// The uniform number that decides diffraction and single chains of a
// valence collision: the stored pair of the event when it is on.
double valence_number() {
  Parevt& pe = PAREVT;
  // A negative rn1gsc means that no pair is stored.
  if (pe.rn1gsc < 0.0) return zqrndm();
  const double r = zqrndm();
  double u;
  if (r < 0.5) {
    u = pe.rn1gsc;
    // One draw both picks a stored number and replaces it, since r within its half, stretched by
    // two, is again uniform. With r = 0.3 the old rn1gsc is returned and 0.6 stored; with r = 0.8
    // it is rn2gsc, again replaced by 0.6.
    pe.rn1gsc = 2.0 * r;
  } else {
    u = pe.rn2gsc;
    pe.rn2gsc = 2.0 * (r - 0.5);
  }
  return u;
}

// Every branch of run_model sets the three flags together, so none survives from an earlier
// collision.
void set_kind(bool levdif, bool lhadri, bool lschai) {
  CMBLNC.levdif = levdif, CMBLNC.lschai = lschai;
  PAREVT.lhadri = lhadri;
}

// The model of the collision; false when it asked for a resample.
bool run_model(const FerevvCall& f, const RestFrame& r, int& nhad, int& kpp) {
  const bool lsehlp = f.lseacl || f.ivflag < 1;
  if (lsehlp) {
    hdhdev(nhad, f.kp, f.kt, r.plabs, r.elabs, f.umo, 0.0, true, false, true);
    set_kind(false, false, false);
  } else {
    const double rnddif = valence_number();
    PAREVT.lmlccr = CORINC.nsea > 0;
    const double prdiff = difpro(f.kp, f.kt, r.plabs, r.elabs, f.umo);
    const double prscha = pschhn(f.kp, f.kt, r.plabs);
    const int j = PART.kptoip[f.kp];
    const bool inside = j >= 1 && j <= 64;
    // Chains need plabs of at least 0.8 ijnucr times pthrsh: 4 for ijnucr = 1 and pthrsh = 5. The
    // inside test comes first to protect the table reads.
    const bool chains = !inside || GENTHR.ijnucr[j] == 0 || r.plabs >= 0.8 * GENTHR.ijnucr[j] * GENTHR.pthrsh[j] ||
                        f.kp == 122;
    // One number splits the unit interval. With prdiff = 0.1 and prscha = 0.05, 0.08 gives
    // diffraction, 0.12 a single chain and 0.5 the ordinary chains; when chains are not allowed,
    // everything from 0.1 up goes to hevhin.
    if (rnddif < prdiff) {
      difevv(nhad, f.kp, f.kt, r.plabs, r.elabs, f.umo, true);
      set_kind(true, false, false);
    } else if (chains && rnddif >= prdiff + prscha) {
      hdhdev(nhad, f.kp, f.kt, r.plabs, r.elabs, f.umo, 0.0, true, true, true);
      set_kind(false, false, false);
    } else if (chains) {
      schevv(nhad, f.kp, f.kt, r.plabs, r.elabs, f.umo, true);
      set_kind(false, false, true);
    } else {
      // Only this branch writes kpp, telling the caller which projectile code was really used.
      kpp = f.kp == 26 ? 23 : f.kp;
      hevhin(nhad, kpp, f.kt, r.plabs, r.elabs, f.umo);
      set_kind(false, true, false);
    }
  }
  if (!CMBLNC.lresmp) return true;
  write_main_and_log({" *** Ferevv: something went wrong into ...evv: resample ", f.kp, f.kt, f.umo, " ***"});
  return false;
}

// The products turned from the projectile's axis and boosted with
// the nucleon into the laboratory.
void back_to_laboratory(const RestFrame& r, int nhad) {
  Hadpar& h = HADPAR;
  const double u = r.dir[0], v = r.dir[1], w = r.dir[2];
  for (int i = 1; i <= nhad; ++i) {
    double px = h.pxh[i], py = h.pyh[i], pz = h.pzh[i];
    if (r.lsmpan) {
      // Here w is +1 or -1, so a projectile going down the z axis just flips pz.
      pz *= w;
    } else {
      // A product along the axis, px = py = 0, must come out as pz times dir, which these three
      // lines give.
      const double x = px * r.cosph0 * w - py * r.sinph0 + pz * u;
      const double y = px * r.sinph0 * w + py * r.cosph0 + pz * v;
      const double z = -px * r.sinth0 + pz * w;
      px = x, py = y, pz = z;
    }
    double po;
    // The boost uses +ettrg, the inverse of the step into the nucleon's frame in split_system.
    lorntz(r.gamtrg, r.ettrg[0], r.ettrg[1], r.ettrg[2], px, py, pz, h.heph[i], po, h.pxh[i], h.pyh[i], h.pzh[i],
           h.heph[i], true);
  }
}

}  // namespace

Framed collide_in_frame(FerevvCall& f, int& nhad, int& kpp) {
  const double umo2 = f.umo * f.umo;
  // Projectile energy in the nucleon's rest frame. With both masses 1 and umo = 2 it is exactly 1,
  // the projectile at rest, which is rejected too.
  const double eprojx = (umo2 - f.amproj * f.amproj - f.amtar * f.amtar) / (2.0 * f.amtar);
  if (eprojx <= f.amproj) {
    restore_attempt(f);
    if (f.lseacl && f.iseafl == 4) {
      // Flavour 4 gets a second chance as flavour 3 with projectile code 29; the restart needs the
      // state restored just above.
      f.iseafl = 3, f.kp = 29;
      return Framed::restart;
    }
    write_main_and_log(
        {" Ferevv: Eprojx < Amproj after kin. sel. !", eprojx, f.amproj, f.lseacl, f.ivflag, f.iseafl});
    // Sea calls try again without a resample; a valence collision gives up the event.
    if (f.lseacl) return Framed::restart;
    CMBLNC.lresmp = true;
    nhad = 0;
    return Framed::done;
  }
  // Committed only now that the kinematics allow a collision, as the rejected paths above hand
  // back the saved value.
  CMBLNC.efrm = f.efrm_new;
  RestFrame r;
  // Framed::done does not mean success: a failed split, model or two-body state also returns it,
  // with CMBLNC.lresmp set, so the caller must test that flag.
  if (!split_system(f, r)) return Framed::done;
  if (above_threshold(f, r)) {
    if (!run_model(f, r, nhad, kpp)) return Framed::done;
  } else if (!two_body(f, r, nhad)) {
    return Framed::done;
  }
  // Runs once per collision, since it overwrites HADPAR in place and a second pass would boost the
  // products twice.
  back_to_laboratory(r, nhad);
  return Framed::done;
}

}  // namespace zqora::ferevv_detail
