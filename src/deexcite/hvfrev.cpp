// De-excitation of a nuclear fragment that the intranuclear cascade left on
// GENSTK: the entry is taken off the list, the fragment is de-excited as a
// residual with nuclear masses, and its survivor becomes a heavy fragment
// of a new kind. The cascade's own residual is put back afterwards.
#include <cmath>

#include "deexcite/compound_store.h"
#include "deexcite/deexcite.h"
#include "events/events.h"
#include "records/cmblnc.h"
#include "records/fheavy.h"
#include "records/frbkcm.h"
#include "records/genstk.h"
#include "records/parevt.h"
#include "records/part.h"
#include "records/resnuc.h"
#include "runtime/fortfmt.h"
#include "runtime/units.h"

namespace zqora {

namespace {

// What the call changes of the cascade's residual and puts back.
struct Saved {
  int ibres, icres, istres, ismres, ihyres;
  double anow, znow, amnres, ammres, eres, ekres, ptres, ptres2, pxres, pyres, pzres;
  double angres, anxres, anyres, anzres;
  Array<int, 1, 4> khyres;
  Array<double, 1, 4> bhyres;
  bool lrnfss, lfragm, lncmss;
  double tvcms;

  static Saved take() {
    const Resnuc& r = RESNUC;
    return Saved{r.ibres,  r.icres,  r.istres, r.ismres, r.ihyres, r.anow,   r.znow,   r.amnres,
                 r.ammres, r.eres,   r.ekres,  r.ptres,  r.ptres2, r.pxres,  r.pyres,  r.pzres,
                 r.angres, r.anxres, r.anyres, r.anzres, r.khyres, r.bhyres, r.lrnfss, r.lfragm,
                 FRBKCM.lncmss, GENSTK.tvcms};
  }
  void put_back() const {
    Resnuc& r = RESNUC;
    r.ibres = ibres, r.icres = icres, r.istres = istres, r.ismres = ismres, r.ihyres = ihyres;
    r.anow = anow, r.znow = znow, r.amnres = amnres, r.ammres = ammres, r.eres = eres, r.ekres = ekres;
    r.ptres = ptres, r.ptres2 = ptres2, r.pxres = pxres, r.pyres = pyres, r.pzres = pzres;
    r.angres = angres, r.anxres = anxres, r.anyres = anyres, r.anzres = anzres;
    r.khyres = khyres, r.bhyres = bhyres;
    r.lrnfss = lrnfss, r.lfragm = lfragm;
    FRBKCM.lncmss = lncmss;
    GENSTK.tvcms = tvcms;
  }
};

// The fragment of entry kp as the residual; returns its direction.
void fragment_as_residual(int kp, double dir[3]) {
  const Genstk& g = GENSTK;
  Resnuc& r = RESNUC;
  const int code = g.kpart[kp];
  const int c = code >= IPLOW && code <= IPHIGH ? PART.iptokp[code] : 0;
  r.ibres = PART.ibar[c], r.icres = PART.ich[c];
  r.istres = r.ismres = r.ihyres = 0;
  r.eres = g.tki[kp] + PART.am[c];
  r.ekres = g.tki[kp];
  r.ptres = g.plr[kp];
  r.ptres2 = g.plr[kp] * g.plr[kp];
  dir[0] = g.cxr[kp], dir[1] = g.cyr[kp], dir[2] = g.czr[kp];
  r.pxres = g.plr[kp] * dir[0], r.pyres = g.plr[kp] * dir[1], r.pzres = g.plr[kp] * dir[2];
  ground_state_masses(r.ibres, r.icres, r.amnres, r.ammres);
  GENSTK.tvcms = PART.am[c] - r.amnres;
  FRBKCM.lncmss = true;
}

// Entry kp leaves the list; the later ones move down by one.
void remove_entry(int kp) {
  Genstk& g = GENSTK;
  for (int i = kp; i < g.np; ++i) {
    g.cxr[i] = g.cxr[i + 1], g.cyr[i] = g.cyr[i + 1], g.czr[i] = g.czr[i + 1];
    g.cxrpol[i] = g.cxrpol[i + 1], g.cyrpol[i] = g.cyrpol[i + 1], g.czrpol[i] = g.czrpol[i + 1];
    g.tki[i] = g.tki[i + 1], g.plr[i] = g.plr[i + 1], g.wei[i] = g.wei[i + 1];
    g.agesec[i] = g.agesec[i + 1];
    g.kpart[i] = g.kpart[i + 1], g.infext[i] = g.infext[i + 1];
  }
  --g.np;
}

// A fragment below its ground state keeps its total energy as kinetic
// energy.
void no_negative_excitation(const double dir[3]) {
  Resnuc& r = RESNUC;
  Genstk& g = GENSTK;
  if (g.tvcms >= 0.0) return;
  if (-g.tvcms > 5e-16 * r.eres) write_free(15, {" Negative excitation energy in Hvfrev", g.tvcms});
  g.tvcms = 0.0;
  r.ekres = r.eres - r.amnres;
  r.ptres = std::sqrt(r.ekres * (r.ekres + 2.0 * r.amnres));
  r.pxres = r.ptres * dir[0], r.pyres = r.ptres * dir[1], r.pzres = r.ptres * dir[2];
  r.ptres2 = r.ptres * r.ptres;
}

// The de-excitation itself; false when the event is to be generated
// again.
bool deexcite(double we, const double dir[3]) {
  Resnuc& r = RESNUC;
  Genstk& g = GENSTK;
  if (!PAREVT.levprt) {
    g.tvrecl = r.ekres;
    return true;
  }
  no_negative_excitation(dir);
  g.tvrecl = r.ekres;
  r.lrnfss = r.lfragm = false;
  r.anow = r.ibres, r.znow = r.icres;
  evevap(we);
  r.ptres2 = r.pxres * r.pxres + r.pyres * r.pyres + r.pzres * r.pzres;
  r.ptres = std::sqrt(r.ptres2);
  return !CMBLNC.lresmp;
}

}  // namespace

void hvfrev(int& kp, double we) {
  const Saved saved = Saved::take();
  double dir[3];
  fragment_as_residual(kp, dir);
  remove_entry(kp);
  if (FHEAVY.npheav > 99) {
    unit_write(15, " HVFREV: too many secondaries (FHEAVY)");
    unit_write(15, "         should ignore this event");
    CMBLNC.lresmp = true;
    saved.put_back();
    return;
  }
  if (!deexcite(we, dir) || RESNUC.ibres <= 0) {
    saved.put_back();
    return;
  }
  const int k = store_compound(we, "ionAZ   ", "EVENTD");
  if (k > 0) {
    kp = k;
    GENSTK.tvrecl = 0.0;
  }
  saved.put_back();
}

}  // namespace zqora
