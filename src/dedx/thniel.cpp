// Non-ionising energy loss at run time: NIEL, restricted NIEL and damage per
// unit length of the particle being transported, interpolated in ln p from
// the per-material tables built at initialisation, or integrated directly
// with the fast settings off the grid and for ions without tables.
#include <algorithm>
#include <cmath>

#include "dedx/dedx.h"
#include "dedx/thniel.h"
#include "records/blnkcm.h"
#include "records/dpdxcm.h"
#include "records/emfswt.h"
#include "records/fheavy.h"
#include "records/paprop.h"
#include "records/resnuc.h"
#include "records/zqgsco.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"

namespace zqora {

namespace {
constexpr double kAmu = 0.93149432;
constexpr double kPmin = 5e-16;
constexpr int kNoSide = 1000000000;  // offset of a side table that was not built
constexpr int kResidual = -1000;

// Linear interpolation between points i+1 and i+2 of the table after
// word-pair k (i counted from 0); a table that was not built reads 0.
inline double table_at(int k, int i, double w) {
  if (k <= 0 || k >= kNoSide) return 0.0;
  return (1.0 - w) * BLNKCM.gmstor(k + i + 1) + w * BLNKCM.gmstor(k + i + 2);
}

inline int nucleus_code(int ih, int im, int ic, int ib) {
  return ih * 1000000000 + im * 10000000 + (ic % 100) * 100000 + ib * 100;
}

// The three quantities integrated for mass m, charge z at momentum p in miat.
void direct(double m, int z, int miat, double p, double& nl, double& nr, double& dp) {
  double t;
  if (m <= 0.0) {
    t = std::max(p, 0.0);  // no mass known: the momentum itself, nothing below 0
  } else if (p > 0.001 * m) {
    t = std::sqrt(p * p + m * m) - m;
  } else {
    const double q = (p / m) * (p / m);
    t = m * (q / 2.0 - q * q / 8.0);
  }
  double a, b, c;
  dedxnu(m / kAmu, z, miat, t, false, a, b, c);
  nl = std::min(-a, 0.0);
  nr = std::min(-b, 0.0);
  dp = std::min(-c, 0.0);
}
}  // namespace

void thniel(int ij, double& p, int mmat, double& dedxnl, double& dedxnr, double& dedxdp) {
  const Zqgsco& sc = ZQGSCO;
  if (!sc.luniel) zqabrt("THNIEL", "!LUNIEL");
  dedxnl = dedxnr = dedxdp = 0.0;
  // Electrons and positrons in an electromagnetic medium: the shower
  // engine's tables, converted from its energy unit.
  if (mmat < 0) {
    bool lcutff = false;
    double nc = 0, nr = 0, dp = 0;
    epdedx(PAPROP.ichrge[ij], -mmat, -EMFSWT.gv2emf * p, sc.luniel, sc.lrniel, sc.lredpa, lcutff, nc, nr, dp);
    dedxnl = -nc * EMFSWT.emf2gv;
    dedxnr = -nr * EMFSWT.emf2gv;
    dedxdp = -dp * EMFSWT.emf2gv;
    return;
  }
  const Dpdxcm& d = DPDXCM;
  const int miat = d.maltmt[mmat] > 0 ? d.maltmt[mmat] : mmat;
  if (miat != mmat && d.t0dpdx[miat] != d.t0dpdx[mmat]) zqabrt("THNIEL", "T0(MIAT)!=T0(MMAT)");
  // Reference: the particle's own tables, the heavy-ion tables when the ion
  // is the one they were built for, else none (direct computation).
  double mass;
  int z, slot;
  bool tables = true;
  if (ij == -2 || ij < -6) {
    int code;
    if (ij == -2) {
      mass = PAPROP.am[-2];
      z = PAPROP.ichrge[-2];
      code = (PAPROP.iparid[-2] / 100) * 100;
    } else if (ij == kResidual) {
      const Resnuc& r = RESNUC;
      mass = r.amnres;
      z = r.icres;
      code = nucleus_code(r.ihyres, r.ismres, r.icres, r.ibres);
    } else {
      const int k = -ij;
      const Fheavy& h = FHEAVY;
      mass = h.amnhea[k];
      z = h.icheav[k];
      code = nucleus_code(h.ihheav[k], h.imheav[k], h.icheav[k], h.ibheav[k]);
    }
    if (code == d.iazmdp && d.iazmdp > 0) {
      slot = d.ijdpdx[-2];
    } else {
      slot = d.ijdpdx[-6];
      tables = false;
    }
  } else {
    slot = d.ijdpdx[ij];
    mass = PAPROP.am[ij];
    z = PAPROP.ichrge[ij];
  }
  if (slot <= 0) {
    write_free(11, {" *****  THNIEL called for a neutral particle, n.", ij});
    write_free(15, {" *****  THNIEL called for a neutral particle, n.", ij});
    return;
  }
  if (!tables) {
    direct(mass, z, miat, p, dedxnl, dedxnr, dedxdp);
    return;
  }
  if (p < kPmin) {
    write_free(11, {" **** THNIEL: P < 0, IJ, P, MMAT", ij, p, mmat});
    write_free(15, {" **** THNIEL: P < 0, IJ, P, MMAT", ij, p, mmat});
    // The reference is the particle itself, so the grid's first momentum
    // needs no mass scaling.
    p = std::exp(d.p0dpdx(slot, mmat));
    direct(mass, z, miat, p, dedxnl, dedxnr, dedxdp);
    return;
  }
  const double x = (std::log(p) - d.p0dpdx(slot, mmat)) / d.p1dpdx(slot, mmat);
  if (x <= -0.25) {
    direct(mass, z, miat, p, dedxnl, dedxnr, dedxdp);
    return;
  }
  int i = static_cast<int>(x);
  i = std::max(0, std::min(i, d.nbdpdx[mmat] - 2));
  const double w = x - i;
  double fl = 1.0;
  if (d.letfun && mass > 0.0) {
    const double eta = p / mass;
    const double e3 = eta * eta * eta;
    fl = (e3 + d.etdpdx[mmat]) / (e3 + 1.0);
  }
  const double beta = p / std::sqrt(p * p + mass * mass);
  dedxnl = std::min(table_at(d.ndpdxt(2, slot, mmat), i, w) / fl * beta, 0.0);
  if (sc.lrniel) dedxnr = std::min(table_at(d.ndpdxt(3, slot, mmat), i, w) / fl * beta, 0.0);
  if (sc.lredpa) dedxdp = std::min(table_at(d.ndpdxt(4, slot, mmat), i, w) / fl * beta, 0.0);
}

}  // namespace zqora
