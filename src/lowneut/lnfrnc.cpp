// Fission fragments of a low-energy neutron fission, sampled from the
// independent yields of the fission-yield library and recorded as residual
// nuclei: heavy fragments in HIGFIS, light ternary particles as counts.
#include <string>

#include "lowneut/fisyld.h"
#include "lowneut/lowneut.h"
#include "records/blnkcm.h"
#include "records/higfis.h"
#include "records/resnuc.h"
#include "records/xcfisb.h"
#include "runtime/fortfmt.h"
#include "runtime/random.h"
#include "runtime/units.h"

namespace zqora {

namespace {

void both_units(const std::string& s) {
  unit_write(11, s);
  unit_write(15, s);
}

// Cumulative value of entry m (1-based) at the mixed energy columns.
struct Columns {
  std::int64_t base;  // word before the first key
  int ne, l, u;
  float wl, wu;
  float c(int m) const {
    const std::int64_t o = base + static_cast<std::int64_t>(ne + 1) * (m - 1);
    return wu * BLNKCM.xfisb(o + u) + wl * BLNKCM.xfisb(o + l);
  }
  int key(int m) const { return BLNKCM.mfisb(base + static_cast<std::int64_t>(ne + 1) * (m - 1)); }
  int search(int k1, int k2, float x) const {
    while (k2 - k1 >= 2) {
      const int h = (k1 + k2) / 2;
      if (c(h) < x)
        k1 = h;
      else
        k2 = h;
    }
    return k2;
  }
};

Columns columns(int p, int ne, float e0) {
  Blnkcm& b = BLNKCM;
  const std::int64_t e = ADDRCM.kfybgn + p;  // E(k) at e + k, W(k) at e + ne + k
  Columns c{e + 2 * ne, ne, 1, 1, 1.0f, 0.0f};
  if (e0 <= b.xfisb(e + 1)) return c;
  if (e0 >= b.xfisb(e + ne)) {
    c.l = c.u = ne;
    c.wl = 0.0f;
    c.wu = 1.0f;
  } else if (e0 >= b.xfisb(e + 2)) {
    c.l = 2;
    c.u = 3;
    c.wl = (b.xfisb(e + 3) - e0) * b.xfisb(e + ne + 2);
    c.wu = 1.0f - c.wl;
  } else {
    c.l = 1;
    c.u = 2;
    c.wl = (b.xfisb(e + 2) - e0) * b.xfisb(e + ne + 1);
    c.wu = 1.0f - c.wl;
  }
  return c;
}

// Mass number of the fissioning nucleus of a target (iz, ia). A natural
// element (ia <= 0) has no mass number of its own: its fissions are taken
// as those of its lightest isotope with yields, the fissile one (uranium-235
// of natural uranium, whose neutron data the group library gives the
// element). Without such an isotope ia is returned, and the sampler reports
// the nucleus as out of bounds.
int fissioning_mass(int iz, int ia) {
  if (ia > 0) return ia;
  xnloan();
  const int i = iz - 85;
  if (i < 1 || i > 20) return ia;
  for (int j = 1; j <= 60; ++j)
    if (XCFISB.at(i, j, 3) > 0) return 2 * iz + j;
  return ia;
}

}  // namespace

void xnfisn(int izamat, float e0, int izaff[3]) {
  xnloan();
  izaff[0] = izaff[1] = izaff[2] = 0;
  const int code = izamat % 10000000;
  const int z = code / 10000, a = (code / 10) % 1000, i = z - 85, j = a - 2 * z;
  if (z < 86 || z > 105 || j < 1 || j > 60) {
    both_units(fission_bound_line(z, a, i, j));
    return;
  }
  Xcfisb& x = XCFISB;
  const int nd = x.at(i, j, 3);
  if (nd == 0) {
    both_units(" No fission information on " + format_fmt("(I6)", {code}).front());
    return;
  }
  const Columns c = columns(x.at(i, j, 1), x.at(i, j, 2), e0);
  // The lightest entry can be drawn too: the first search covers (0, nd].
  const int r1 = c.search(0, nd, static_cast<float>(zqrndm()));
  izaff[0] = c.key(r1);
  const int r2 = c.search(r1, nd, 1.0f + static_cast<float>(zqrndm()));
  izaff[1] = c.key(r2);
  const float x3 = 2.0f + static_cast<float>(zqrndm());
  if (c.c(nd) < x3) return;
  izaff[2] = c.key(c.search(r2, nd, x3));
}

void lnfrnc(int, double ekneu, int, int iz, int ia, bool& lrsncs) {
  Resnuc& r = RESNUC;
  Higfis& h = HIGFIS;
  r.ievpro = r.ievdeu = r.ievtri = r.ievhe3 = r.ievalp = 0;
  r.icres = r.ibres = r.istres = r.ismres = r.ihyres = 0;
  r.lfragm = false;
  r.lrnfss = true;
  h.nfiss = 0;
  int izaff[3];
  xnfisn(10000 * iz + 10 * fissioning_mass(iz, ia), static_cast<float>(1e9 * ekneu), izaff);
  for (int code : izaff) {
    if (code <= 0) continue;
    switch (code) {
      case 10020: ++r.ievdeu; break;
      case 10030: ++r.ievtri; break;
      case 20030: ++r.ievhe3; break;
      case 20040: ++r.ievalp; break;
      default: {
        const int n = ++h.nfiss;
        h.istfis[n] = 0;
        h.ismfis[n] = code % 10;
        h.ihyfis[n] = 0;
        h.atfis[n] = (code / 10) % 1000;
        h.ztfis[n] = code / 10000;
        // A fragment of a low-energy fission is not de-excited further: the
        // fragment left is the final nucleus, and the residual-nuclei
        // scoring reads the fragments left.
        h.afiss[n] = h.atfis[n];
        h.zfiss[n] = h.ztfis[n];
      }
    }
  }
  r.ievaph = r.ievtri + r.ievdeu + r.ievhe3 + r.ievalp;
  lrsncs = r.ievaph + r.ievpro > 0 || h.nfiss > 0;
}

}  // namespace zqora
