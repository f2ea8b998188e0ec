// Relaxation of an atom with one inner-shell vacancy: a chain of K and L
// fluorescence transitions, then one Auger transition; the X-rays and the
// Auger electron above the production cuts are listed, the rest of the
// binding energy stays in the atom.
#include <cmath>

#include "emf/emfint.h"
#include "emf/emfprod.h"
#include "records/emfswt.h"
#include "records/fluoxr.h"
#include "runtime/fortfmt.h"
#include "runtime/random.h"

namespace zqora {

namespace {

// Electrons that the subshells 1..j of one principal shell can hold, and
// the subshell of each electron slot (standard order s, p1/2, p3/2, d3/2,
// d5/2, f5/2, f7/2).
constexpr int kMulcum[8] = {0, 2, 4, 8, 12, 18, 24, 32};
constexpr int kInmult[33] = {0, 1, 1, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 5,
                             5, 6, 6, 6, 6, 6, 6, 7, 7, 7, 7, 7, 7, 7, 7};

// The state of one relaxation: the element, its shell count, the current
// vacancy and the list being filled.
struct Relax {
  int iz, ns;
  double flpcut, flecut;
  double* energ;
  int nenerg;
  double eresid = 0.0;
  int nxray = 0, nauger = 0;
  double evacan = 0.0;
  int id = 0, is = 0;

  double edge(int id_) const {
    const double q = FLUOXR.ziedge[FLUOXR.nflndx(3, iz - 1) + id_];
    return q * q * FLUOXR.ehydro;
  }
  void append(double e) {
    const int n = nxray + nauger;
    if (n >= nenerg) emf_stack_full("Zqdeex");
    energ[n] = e;
  }
  void photon(double e) {
    append(e);
    ++nxray;
    eresid -= e;
  }
};

// One radiative step: false when the vacancy goes on to the Auger step (r
// then holds the part of the number left).
bool radiative_step(Relax& x, double& r) {
  const Fluoxr& f = FLUOXR;
  int idn;
  if (x.is == 2) {
    const int il = x.id - 1;
    const double w = f.flyldl(il, x.iz);
    if (r >= w) {
      r = (r - w) / (1.0 - w);
      return false;
    }
    r /= w;
    int ix = 1;
    while (ix <= 4 && !(r < f.brrlxl(ix, il, x.iz))) ++ix;
    if (ix > 4) return false;
    idn = f.ltoxtr(ix, il);
  } else if (x.is >= 3 && x.is <= 5) {
    return false;
  } else {
    const double w = f.flyldk[x.iz];
    if (r >= w) {
      r = (r - w) / (1.0 - w);
      return false;
    }
    r /= w;
    int ix = 1;
    while (ix < 8 && !(r < f.brrkxl(ix, x.iz))) ++ix;
    idn = f.ktoxtr[ix];
  }
  double enew;
  if (idn <= x.ns) {
    enew = x.edge(idn);
  } else {
    const double h = static_cast<double>(f.ishell[x.ns]) / f.ishell[idn];
    enew = x.edge(x.ns) * h * h;
  }
  const double ex = x.evacan - enew;
  if (ex > x.flpcut) x.photon(ex);
  x.evacan = enew;
  x.id = idn;
  x.is = f.ishell[idn];
  return true;
}

// Energy of one vacancy of class isnew that the Auger transition opens.
double auger_vacancy(const Relax& x, int isnew, double r) {
  const Fluoxr& f = FLUOXR;
  const int k = std::min(isnew, 5), idmax = std::min(f.nshell[k], x.ns);
  if (f.ishell[idmax] >= isnew) {
    const int nsub = idmax - f.nshell[isnew - 1];
    const int imult = static_cast<int>(r * kMulcum[nsub]) + 1;
    return x.edge(kInmult[imult] + f.nshell[isnew - 1]);
  }
  const double h = static_cast<double>(x.is) / isnew;
  return h * h * x.evacan;
}

void auger_step(Relax& x, double r) {
  const double m = EMFSWT.ameemf;
  for (int ipshll = 1;;) {
    if (x.evacan < x.flecut - m) return;
    const int ip1 = (ipshll + 1) / 2, ip2 = ipshll / 2 + ip1;
    const double e1 = auger_vacancy(x, x.is + ip1, r);
    const double e2 = auger_vacancy(x, x.is + ip2, zqrndm());
    const double eaug = x.evacan - e1 - e2;
    if (m + eaug > x.flecut) {
      x.append(eaug + m);
      x.nauger = 1;
      x.eresid -= eaug;
      return;
    }
    if (eaug >= 5e-16) return;
    ++ipshll;
    const int ismax = FLUOXR.ishell[x.ns];
    if (ipshll == 2 && x.is <= ismax) {
      r = zqrndm();
      continue;
    }
    if (ipshll == 3 && x.is <= ismax - 1) {
      for (int u : {15, 11}) {
        write_free(u, {" ** Impossible Auger emission "});
        write_free(u, {" Izeta, Ivac, Eresid, Nxray, Nauger", x.iz, x.id, x.eresid, x.nxray, x.nauger});
      }
      return;
    }
    if (x.evacan >= x.flpcut) x.photon(x.evacan);
    return;
  }
}

}  // namespace

void zqdeex(int izeta, int id0, double flpcut, double flecut, double* energ, double& eresid, int& nxray,
            int& nauger, int nenerg) {
  const Fluoxr& f = FLUOXR;
  Relax x{izeta, f.nflndx(3, izeta) - f.nflndx(3, izeta - 1), flpcut, flecut, energ, nenerg};
  x.evacan = x.edge(id0);
  x.eresid = x.evacan;
  if (x.evacan >= std::min(flpcut, flecut - EMFSWT.ameemf)) {
    x.id = id0;
    x.is = f.ishell[id0];
    double r = zqrndm();
    while (radiative_step(x, r)) r = zqrndm();
    auger_step(x, r);
  }
  eresid = x.eresid;
  nxray = x.nxray;
  nauger = x.nauger;
}

}  // namespace zqora
