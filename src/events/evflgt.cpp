// One interaction between two moving bodies, for the colliding-beam
// source: a projectile and a target nucleus (A, Z) with laboratory momenta
// of their own. The interaction runs in the target's rest frame on a
// temporary material holding only that nucleus, by inelastic, elastic or
// dissociation cross section within what the caller allows; every product
// is boosted back to the laboratory and the residual leaves as a fragment.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "events/events.h"
#include "nuclear/nuclear.h"
#include "records/blnkcm.h"
#include "records/cmelds.h"
#include "records/fheavy.h"
#include "records/genstk.h"
#include "records/isotop.h"
#include "records/ncsfta.h"
#include "records/paprop.h"
#include "records/parevt.h"
#include "records/resnuc.h"
#include "records/zqxmat.h"
#include "records/zqxstk.h"
#include "run/setup_services.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/random.h"
#include "runtime/units.h"
#include "runtime/variates.h"
#include "transport/interaction_services.h"
#include "xsection/elastic.h"
#include "xsection/emd.h"
#include "xsection/nucleus.h"

namespace zqora {

namespace {

constexpr int kScratchMaterial = 710;
constexpr double kAmuAtomic = 0.93149432;

// The target of the previous call and its isotope index.
struct TargetCache {
  int a = 0, z = 0, index = 0;
  bool set = false;
} cache;

// The target's rest frame seen from the laboratory.
struct Frame {
  double gam = 1, eta[3] = {0, 0, 0}, etaabs = 0;
};

int table_word(int is, int w) { return BLNKCM.nstor(NCSFTA.kasftb[is] + w); }

void tables_through_scratch(int a, int z) {
  ZQXMAT.ztar[kScratchMaterial] = z;
  ZQXMAT.mssnum[kScratchMaterial] = a;
  setitb();
}

// The isotope index of the nucleus (A, Z), its tables set up on demand.
int isotope_index(int a, int z) {
  const Isotop& t = ISOTOP;
  int is = -1;
  if (z >= 1 && z <= 100) {
    for (int k = t.isondx(1, z); is < 0 && k >= 1 && k <= t.isondx(2, z); ++k)
      if (t.isomnm[k] == a) is = k;
    for (int k = t.isqndx(1, z); is < 0 && k >= 1 && k <= t.isqndx(2, z); ++k)
      if (t.isqmnm[k] == a) is = MXNATI + k;
  }
  if (is > 0) {
    if (NCSFTA.kasftb[is] < 0) {
      tables_through_scratch(a, z);
      if (NCSFTA.kasftb[is] < 0 || table_word(is, 1) != a || table_word(is, 2) != z)
        zqabrt("EVTFLG", "FAILED SETITB");
    }
    return is;
  }
  const Ncsfta& n = NCSFTA;
  for (int k = 351; k <= 350 + n.nextis; ++k)
    if (n.kasftb[k] >= 0 && table_word(k, 1) == a && table_word(k, 2) == z) return k;
  tables_through_scratch(a, z);
  return 350 + n.nextis;
}

// The temporary material; returns the target's nuclear mass.
double fill_material(int imat, int a, int z) {
  Zqxmat& m = ZQXMAT;
  const double mt = a * 0.9312389069362119 + 0.001 * [&] {
    int izz = 0;
    return exmsaz(a, z, true, izz);
  }();
  m.ztar[imat] = z;
  m.mssnum[imat] = a;
  m.rho[imat] = 1.0;
  m.icomp[imat] = 0;
  m.amss[imat] = amnama(mt, a, z) / kAmuAtomic;
  m.msindx[imat] = 0;
  if (std::abs(a) == 1) return std::abs(z) == 1 ? 0.93827231 : 0.93956563;
  if (!cache.set || cache.a != a || cache.z != z) cache = TargetCache{a, z, isotope_index(a, z), true};
  m.msindx[imat] = cache.index;
  return mt;
}

// One body (e, p, mass m) boosted from the target's frame to the
// laboratory; the light-cone form where the plain one would cancel.
void boost(const Frame& f, double m, double& e, double* p) {
  const double c = f.eta[0] * p[0] + f.eta[1] * p[1] + f.eta[2] * p[2];
  if (f.gam * e + c >= 0.01 * f.gam * e || f.etaabs <= 0.0) {
    const double h = c / (f.gam + 1.0) + e;
    for (int i = 0; i < 3; ++i) p[i] += h * f.eta[i];
    e = f.gam * e + c;
    return;
  }
  double n[3], perp[3];
  const double par = c / f.etaabs;
  double pt2 = 0.0;
  for (int i = 0; i < 3; ++i) {
    n[i] = f.eta[i] / f.etaabs;
    perp[i] = p[i] - par * n[i];
    pt2 += perp[i] * perp[i];
  }
  const double s = (m * m + pt2) / (e - par);
  const double d = par / (f.gam + f.etaabs);
  const double ppar = f.etaabs * s + d;
  e = f.gam * s - d;
  for (int i = 0; i < 3; ++i) p[i] = perp[i] + ppar * n[i];
}

// Mass of a GENSTK entry by its code.
double entry_mass(int code) {
  if (code >= -6 && code <= 64) return PAPROP.am[code];
  if (code <= -7 && code >= -30) return FHEAVY.amnhea[-code];
  if (code < -100) return FHEAVY.amnhea[(-code) % 100];
  zqabrt("EVFLGT", "UNKNOWN SECONDARY CODE");
}

// A body of mass m with kinetic energy t, momentum q and direction c
// boosted to the laboratory.
void boost_body(const Frame& f, double m, double& t, double& q, double& cx, double& cy, double& cz) {
  double e = m + t, p[3] = {q * cx, q * cy, q * cz};
  boost(f, m, e, p);
  const double pp = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
  if (pp > 0.0) cx = p[0] / pp, cy = p[1] / pp, cz = p[2] / pp;
  t = e - m;
  q = std::sqrt(std::max(t * (t + 2.0 * m), 0.0));
}

// The residual, boosted, as a fragment of a new kind.
void residual_fragment(const Frame& f, double we) {
  Resnuc& r = RESNUC;
  if (r.ibres < 1) return;
  const double m = r.amnres + GENSTK.tvcms;
  double e = m + r.ekres, p[3] = {r.pxres, r.pyres, r.pzres};
  boost(f, m, e, p);
  r.ekres = e - m;
  r.ptres2 = r.ekres * (r.ekres + 2.0 * m);
  r.ptres = std::sqrt(r.ptres2);
  const double pp = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
  const double scale = pp > 0.0 ? r.ptres / pp : 0.0;
  r.pxres = p[0] * scale, r.pyres = p[1] * scale, r.pzres = p[2] * scale;
  r.eres = e;
  Fheavy& h = FHEAVY;
  const int kind = residual_kind(r.ibres, r.icres, r.ismres, r.ihyres);
  if (h.npheav >= 100 || kind > MXHEAV) zqabrt("EVFLGT", "FHEAVY FULL");
  const int i = ++h.npheav;
  h.kheavy[i] = kind;
  if (kind > 6) {
    h.amheav[kind] = r.ammres, h.amnhea[kind] = r.amnres;
    h.ibheav[kind] = r.ibres, h.icheav[kind] = r.icres, h.imheav[kind] = r.ismres, h.ihheav[kind] = r.ihyres;
    for (int j = 1; j <= std::min(r.ihyres, 4); ++j) h.khheav(kind, j) = r.khyres[j], h.bhheav(kind, j) = r.bhyres[j];
  }
  h.tkheav[i] = r.ekres;
  h.pheavy[i] = std::sqrt(r.ekres * (r.ekres + 2.0 * h.amnhea[kind]));
  if (r.ptres > 5e-16) h.cxheav[i] = r.pxres / r.ptres, h.cyheav[i] = r.pyres / r.ptres, h.czheav[i] = r.pzres / r.ptres;
  else raco(h.cxheav[i], h.cyheav[i], h.czheav[i]);
  h.wheavy[i] = we;
  h.agheav[i] = 0.0;
  r.ibres = r.icres = 0;
  r.ekres = 0.0;
  GENSTK.tvrecl = GENSTK.tvheav = GENSTK.tv = 0.0;
}

enum class Channel { inelastic, dissociation, elastic };

struct CrossSections {
  double in = 0, em = 0, el = 0;
  bool dissociation_case = false, elastic_case = false;
  double sum() const { return in + em + el; }
  // The channel of one uniform draw (none when only the inelastic
  // interaction is possible).
  Channel draw() const {
    if (!dissociation_case && !elastic_case) return Channel::inelastic;
    const double r = zqrndm() * sum();
    if (dissociation_case) return r < in ? Channel::inelastic : r < in + em ? Channel::dissociation : Channel::elastic;
    return r >= in ? Channel::elastic : Channel::inelastic;
  }
};

struct Allowed {
  bool lnucno, lnucel, lemdin;
};

// Cross sections of the allowed processes in the target's frame.
CrossSections cross_sections(int kproj, int imat, double t, double p, int z, int a, const Allowed& al) {
  CrossSections s;
  double dum = 0.0;
  const int b = std::abs(PAPROP.ibarch[kproj]);
  if (al.lemdin && PAPROP.ichrge[kproj] != 0 && z != 0) {
    s.dissociation_case = true;
    if (al.lnucel) {
      if (b > 1 && !(a == 1 && z == 1)) zqabrt("EVFLGT", "LNUCEL && LEMDIN");
      sigelm(kproj, imat, t, p, s.el, dum);
    }
    s.em = xeldis(kproj, p, imat, dum);
    if (al.lnucno) siginm(kproj, imat, t, p, s.in, dum);
    return s;
  }
  if (al.lnucel && b <= 1) {
    s.elastic_case = true;
    if (al.lnucno) siginm(kproj, imat, t, p, s.in, dum);
    sigelm(kproj, imat, t, p, s.el, dum);
    return s;
  }
  if (!al.lnucno) zqabrt("EVFLGT", "NO INTERACTION?");
  siginm(kproj, imat, t, p, s.in, dum);
  return s;
}

void set_flags(Channel ch) {
  Evtflg& f = EVTFLG;
  f.linevt = ch == Channel::inelastic;
  f.lelevt = ch == Channel::elastic;
  f.leldis = ch == Channel::dissociation;
}

// The event of the chosen channel in the target's frame; a rejected
// dissociation draws the channel again.
void run_event(int kproj, double p, double t, const double* u, double we, int imat, const CrossSections& s,
               Channel ch) {
  GENSTK.np0 = 0;
  for (;;) {
    if (ch == Channel::dissociation) {
      double bia = 0.0;
      bool lrejec = false;
      eldsev(kproj, p, t, u[0], u[1], u[2], -2.0, 0.0, 0.0, we, imat, bia, false, lrejec);
      if (lrejec) {
        ch = s.draw();
        continue;
      }
    } else if (ch == Channel::inelastic) {
      eventv(kproj, p, t, u[0], u[1], u[2], we, imat);
    } else {
      double pp = p, tt = t, cx = u[0], cy = u[1], cz = u[2], px = -2.0, py = 0.0, pz = 0.0;
      nucrel(kproj, pp, tt, cx, cy, cz, px, py, pz, imat, we);
    }
    set_flags(ch);
    return;
  }
}

}  // namespace

void evflgt(int kproj, double pxproj, double pyproj, double pzproj, int iatarg, int iztarg, double pxtarg,
            double pytarg, double pztarg, double we, int inflag, double& sigrea) {
  // Guard and selection code.
  if (ZQXMAT.nmat > kScratchMaterial - 2) zqabrt("EVFLGT", "NMAT>=MXXMDF-1");
  const Allowed al{inflag < 1 || inflag % 10 > 0, (inflag / 10) % 10 > 0,
                   (inflag < 1 && CMELDS.leldss) || (inflag / 100) % 100 > 0};
  PAREVT.levfin = false;
  // The target material and the laboratory energies.
  const int imat = ZQXMAT.nmat + 1;
  const double mt = fill_material(imat, iatarg, iztarg);
  const double m = PAPROP.am[kproj];
  const double pp[3] = {pxproj, pyproj, pzproj};
  const double ep = std::sqrt(m * m + pxproj * pxproj + pyproj * pyproj + pzproj * pzproj);
  const double et = std::sqrt(mt * mt + pxtarg * pxtarg + pytarg * pytarg + pztarg * pztarg);
  // In-flight test.
  const double eppn = (ep - m) / std::max(1, std::abs(PAPROP.ibarch[kproj]));
  const double etpn = (et - mt) / iatarg;
  if (etpn < 0.15 * eppn || eppn < 0.15 * etpn) {
    for (int unit : {11, 15}) unit_write(unit, " *** Not a real in-flight event, execution stopped ***");
    zqstop({}, 1);
  }
  // The projectile in the target's rest frame.
  Frame f;
  f.gam = et / mt;
  f.eta[0] = pxtarg / mt, f.eta[1] = pytarg / mt, f.eta[2] = pztarg / mt;
  f.etaabs = std::sqrt(f.eta[0] * f.eta[0] + f.eta[1] * f.eta[1] + f.eta[2] * f.eta[2]);
  const double c = f.eta[0] * pp[0] + f.eta[1] * pp[1] + f.eta[2] * pp[2];
  const double e1 = f.gam * ep - c;
  const double h = ep - c / (1.0 + f.gam);
  double p1[3];
  for (int i = 0; i < 3; ++i) p1[i] = pp[i] - h * f.eta[i];
  const double t1 = e1 - m;
  const double pm = std::sqrt(t1 * (t1 + 2.0 * m));
  const double pa = std::sqrt(p1[0] * p1[0] + p1[1] * p1[1] + p1[2] * p1[2]);
  const double u[3] = {p1[0] / pa, p1[1] / pa, p1[2] / pa};
  // Channel and event.
  const CrossSections s = cross_sections(kproj, imat, t1, pm, iztarg, iatarg, al);
  sigrea = s.sum();
  run_event(kproj, pm, t1, u, we, imat, s, s.draw());
  // Back to the laboratory.
  Genstk& g = GENSTK;
  for (int i = 1; i <= g.np; ++i)
    boost_body(f, entry_mass(g.kpart[i]), g.tki[i], g.plr[i], g.cxr[i], g.cyr[i], g.czr[i]);
  Fheavy& fh = FHEAVY;
  for (int i = 1; i <= fh.npheav; ++i)
    boost_body(f, fh.amnhea[fh.kheavy[i]], fh.tkheav[i], fh.pheavy[i], fh.cxheav[i], fh.cyheav[i], fh.czheav[i]);
  residual_fragment(f, we);
}

}  // namespace zqora
