// Stopping power, LET and region density factors at run time: one table
// look-up per request, ions heavier than the tabulated one scaled from the
// alpha table with their effective charge and the Barkas, Bloch and Mott
// differences.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "dedx/dedx.h"
#include "dedx/dedxtab.h"
#include "records/blnkcm.h"
#include "records/dpdxcm.h"
#include "records/fheavy.h"
#include "records/paprop.h"
#include "records/trackr.h"
#include "records/zqxmat.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"

namespace zqora {

namespace {
constexpr double kAmu = 0.93149432;
constexpr double kMeLit = 0.00051099906;

constexpr int kNoSide = 1000000000;

// Interpolated value of the table starting after word-pair k; a side
// table that was not built reads 0.
inline double table_at(int k, int i, double f) {
  if (k <= 0 || k >= kNoSide) return 0.0;
  return (1.0 - f) * BLNKCM.gmstor(k + i + 1) + f * BLNKCM.gmstor(k + i + 2);
}

// The point sigma of a table's grid (intervals in ln p): its interval i and
// weight f, the dp/dx table value v there, divided by the low-velocity
// factor fl at eta = p/m when that factor is on.
struct TablePoint {
  int i;
  double f, v, fl;
};

[[gnu::always_inline]] inline TablePoint table_point(int slot, int mmat, double sigma, double eta) {
  const Dpdxcm& d = DPDXCM;
  int i = static_cast<int>(sigma);
  i = std::max(0, std::min(i, d.nbdpdx[mmat] - 2));
  const double f = sigma - i;
  double v = table_at(d.kdpdxt(slot, mmat), i, f);
  double fl = 1.0;
  if (d.letfun) {
    const double e3 = eta * eta * eta;
    fl = (e3 + d.etdpdx[mmat]) / (e3 + 1.0);
    v /= fl;
  }
  return {i, f, v, fl};
}
}  // namespace

namespace {

// Every particle, every case: the ion scaled from the alpha table, the
// messages of a neutral particle and of a momentum below the grid.
[[gnu::noinline]] double dedx_general(int ij, double p, int mmat, bool luniel, bool lrniel, bool lredpa,
                                      double& dedxnl, double& dedxnr, double& dedxdp) {
  const Dpdxcm& d = DPDXCM;
  const Paprop& pp = PAPROP;
  dedxnl = dedxnr = dedxdp = 0.0;
  // Alternate material for the corrections; the tables are mmat's.
  const int a = d.maltmt[mmat] >= 1 ? d.maltmt[mmat] : mmat;
  if (d.t0dpdx[a] != d.t0dpdx[mmat]) zqabrt("DEDX", "T0(MIAT)!=T0(MMAT)");
  // Reference particle and slot.
  double mass, mref, pref, q = 1.0, zref = 0.0;
  int z, slot, ref, sref = 0;
  bool scaled = false;
  if (ij == -2 || ij <= -7) {
    int code;
    if (ij == -2) {
      mass = pp.am[-2];
      z = pp.ichrge[-2];
      code = (pp.iparid[-2] / 100) * 100;
    } else {
      const int k = -ij;
      mass = FHEAVY.amnhea[k];
      z = FHEAVY.icheav[k];
      code = FHEAVY.ihheav[k] * 1000000000 + FHEAVY.imheav[k] * 10000000 + FHEAVY.icheav[k] * 100000 +
             FHEAVY.ibheav[k] * 100;
    }
    if (code == d.iazmdp && d.iazmdp > 0) {
      slot = d.ijdpdx[-2];
      ref = ij;
      pref = p;
      mref = mass;
    } else {
      scaled = true;
      ref = -6;
      mref = pp.am[-6];
      const double eta = p / mass;
      pref = mref * eta;
      slot = d.ijdpdx[-6];
      zref = zffctv(pp.ichrge[-6], eta, ZQXMAT.ztar[a]);
      q = (TRACKR.zfftrk / zref) * (TRACKR.zfftrk / zref);
      sref = pp.jspinp[-6] % 2;
    }
  } else {
    slot = d.ijdpdx[ij];
    ref = ij;
    mass = mref = pp.am[ij];
    z = pp.ichrge[ij];
    pref = p;
  }
  if (slot <= 0) {
    write_free(11, {" *****  dE/dx called for a neutral particle, n.", ij});
    write_free(15, {" *****  dE/dx called for a neutral particle, n.", ij});
    return 0.0;
  }
  // Interpolation in ln p (linear extrapolation outside the grid).
  double sigma;
  if (pref < 5e-16) {
    write_free(11, {" **** dE/dx: P < 0, IJ, P, MMAT", ij, p, mmat});
    write_free(15, {" **** dE/dx: P < 0, IJ, P, MMAT", ij, p, mmat});
    sigma = 0.0;
  } else {
    sigma = (std::log(pref) - d.p0dpdx(slot, mmat)) / d.p1dpdx(slot, mmat);
  }
  const TablePoint tp = table_point(slot, mmat, sigma, pref / mref);
  const int i = tp.i;
  const double f = tp.f, fl = tp.fl;
  double v = tp.v;
  // Nuclear and non-ionising parts.
  const double e = std::sqrt(mass * mass + p * p);
  const double beta = p / e;
  double t;
  if (p <= 0.001 * mass) {
    const double psi = (p / mass) * (p / mass);
    t = mass * (psi / 2.0 - psi * psi / 8.0);
  } else {
    t = e - mass;
  }
  double n = 0.0;
  if (luniel) {
    const double w = table_at(d.ndpdxt(1, slot, mmat), i, f) / fl;
    if (!scaled) {
      n = w * beta;
      dedxnl = std::min(table_at(d.ndpdxt(2, slot, mmat), i, f) / fl * beta, 0.0);
      if (lrniel) dedxnr = std::min(table_at(d.ndpdxt(3, slot, mmat), i, f) / fl * beta, 0.0);
      if (lredpa) dedxdp = std::min(table_at(d.ndpdxt(4, slot, mmat), i, f) / fl * beta, 0.0);
    } else {
      double nl, nr, dp;
      n = -dedxnu(mass / kAmu, z, a, t, false, nl, nr, dp);
      dedxnl = std::min(-nl, 0.0);
      if (lrniel) dedxnr = std::min(-nr, 0.0);
      if (lredpa) dedxdp = std::min(-dp, 0.0);
    }
    v -= w;
  } else if (d.lncddx) {
    if (scaled) {
      v -= table_at(d.ndpdxt(1, slot, mmat), i, f) / fl;
      n = denudx(mass / kAmu, z, a, t, 2);
    }
  }
  // Corrections of a scaled ion (a particle at rest keeps the table value).
  if (scaled && beta > 0.0) {
    const double kr = zref * zref * (e / p) * d.d0dpdx[mmat] * ZQXMAT.rho[a] / (beta * beta);
    double b1 = 0, b1r = 0, b2 = 0, b2r = 0;
    const bool lbb = d.lzl1bk || d.lz2l2b;
    if (lbb) {
      double l1, l2, l1r, l2r;
      zxl1l2(ij, ref, p / mass, TRACKR.zfftrk, zref, l1, l2, l1r, l2r);
      if (d.lzl1bk) {
        b1 = brksl1(ij, t, a, false) * l1;
        b1r = brksl1(ref, t * mref / mass, a, false) * l1r;
      }
      if (d.lz2l2b) {
        b2 = blchl2(beta * beta, l2) * l2 * l2;
        b2r = blchl2(beta * beta, l2r) * l2r * l2r;
      }
    }
    double dcorr = 0.0;
    bool apply = lbb;
    if (lbb) dcorr = 2.0 * (b2 + b1 - b1r - b2r);
    if (d.lhmott && z > 2) {
      const double eref = e * mref / mass;
      const double tmax = 2.0 * p * p / (2.0 * e + mass * mass / kMeLit + kMeLit);
      const double tmaxr = 2.0 * pref * pref / (2.0 * eref + mref * mref / kMeLit + kMeLit);
      const double tup = std::min(tmax, d.t0dpdx[mmat]);
      const double tupr = std::min(tmaxr, d.t0dpdx[mmat]);
      dcorr += tsdmtc(0.0, tup, tmax, beta, z, true, true) + tupr * beta * beta / tmaxr -
               (tupr / eref) * (tupr / eref) * sref / 4.0;
      apply = true;
    }
    if (apply) v -= kr * dcorr;
  }
  // Result.
  double r = v * q;
  if (d.lncddx && beta > 0.0) r += n / beta;
  return r;
}

}  // namespace

namespace {

// The stopping powers asked for within one charged step, by momentum (its
// bits) and request (particle, material and the three side-table
// requests, packed). While a step is open (DedxStepMemo) a repeated request
// is answered from here: within one step nothing changes the tables or the
// switches of the formula. Only particles with a table of their own and
// momenta on the grid's side of its floor are kept (the others write
// messages or depend on the ion's charge).
struct MemoEntry {
  std::uint64_t pbits, key;
  double r, nl, nr, dp;
};
constexpr int kMemoSize = 4;  // a power of 2
// The constants of the last unscaled request without side tables, resolved
// once for the step: its table (the dp/dx values from the first grid
// point), grid, mass and low-velocity constant.
struct Resolved {
  std::uint64_t key = ~std::uint64_t{0};
  const double* table = nullptr;  // value of grid point i at table[i]
  double p0 = 0, p1 = 0, mass = 0, etd = 0;
  int imax = 0;  // last interval of the grid
  bool letfun = false, lncddx = false;
};
struct StepMemo {
  int depth = 0;   // open steps
  int tracks = 0;  // open transports: the resolved request outlives the step
  int n = 0;      // entries filled; the next one is written at n % kMemoSize
  MemoEntry e[kMemoSize];
  Resolved last;
};
StepMemo memo;

std::uint64_t request_key(int ij, int mmat, bool luniel, bool lrniel, bool lredpa) {
  return (std::uint64_t{static_cast<std::uint32_t>(ij)} << 32) | (std::uint64_t{static_cast<std::uint32_t>(mmat)} << 3) |
         (luniel ? 4u : 0u) | (lrniel ? 2u : 0u) | (lredpa ? 1u : 0u);
}

// The common request: a particle with a table of its own (not an ion
// scaled from the alpha table) at a momentum above the grid's floor, the
// operations of dedx_general for that case. False, with nothing computed,
// for any other request.
[[gnu::always_inline]] inline bool dedx_unscaled(int ij, double p, int mmat, bool luniel, bool lrniel, bool lredpa,
                                                  double& r, double& dedxnl, double& dedxnr, double& dedxdp) {
  if (ij == -2 || ij <= -7 || !(p >= 5e-16)) return false;
  const Dpdxcm& d = DPDXCM;
  const int slot = d.ijdpdx[ij];
  if (slot <= 0) return false;
  const int a = d.maltmt[mmat] >= 1 ? d.maltmt[mmat] : mmat;
  if (d.t0dpdx[a] != d.t0dpdx[mmat]) zqabrt("DEDX", "T0(MIAT)!=T0(MMAT)");
  const double mass = PAPROP.am[ij];
  // Interpolation in ln p.
  const double sigma = (std::log(p) - d.p0dpdx(slot, mmat)) / d.p1dpdx(slot, mmat);
  const TablePoint tp = table_point(slot, mmat, sigma, p / mass);
  const int i = tp.i;
  const double f = tp.f, fl = tp.fl;
  double v = tp.v;
  dedxnl = dedxnr = dedxdp = 0.0;
  // Non-ionising parts; above the floor the velocity is positive.
  double n = 0.0;
  if (luniel) {
    const double beta = p / std::sqrt(mass * mass + p * p);
    const double w = table_at(d.ndpdxt(1, slot, mmat), i, f) / fl;
    n = w * beta;
    dedxnl = std::min(table_at(d.ndpdxt(2, slot, mmat), i, f) / fl * beta, 0.0);
    if (lrniel) dedxnr = std::min(table_at(d.ndpdxt(3, slot, mmat), i, f) / fl * beta, 0.0);
    if (lredpa) dedxdp = std::min(table_at(d.ndpdxt(4, slot, mmat), i, f) / fl * beta, 0.0);
    v -= w;
    r = v * 1.0;
    if (d.lncddx) r += n / beta;
    return true;
  }
  r = v * 1.0;
  if (d.lncddx) r += n;  // n / beta with n = 0
  return true;
}

// The value of a resolved request at momentum p (above the grid's floor):
// the operations of dedx_unscaled on the constants resolved for the step.
[[gnu::always_inline]] inline double resolved_value(const Resolved& c, double p) {
  const double sigma = (std::log(p) - c.p0) / c.p1;
  int i = static_cast<int>(sigma);
  i = std::max(0, std::min(i, c.imax));
  const double f = sigma - i;
  double v = (1.0 - f) * c.table[i] + f * c.table[i + 1];
  if (c.letfun) {
    const double eta = p / c.mass;
    const double e3 = eta * eta * eta;
    v /= (e3 + c.etd) / (e3 + 1.0);
  }
  double r = v * 1.0;
  if (c.lncddx) r += 0.0;  // n / beta with n = 0
  return r;
}

// The entry of the memo that answers the request at these momentum bits,
// or null.
[[gnu::always_inline]] inline const MemoEntry* memo_entry(std::uint64_t pbits, std::uint64_t key) {
  const int k = std::min(memo.n, kMemoSize);
  for (int j = 0; j < k; ++j) {
    const MemoEntry& m = memo.e[j];
    if (m.pbits == pbits && m.key == key) return &m;
  }
  return nullptr;
}

// Within a step, a request without side tables of a particle with a table
// of its own: its constants resolved at the first such request of the step
// and the same operations as dedx_unscaled on them. False, with nothing
// computed, where dedx_unscaled must answer.
bool dedx_in_step(int ij, double p, int mmat, std::uint64_t key, double& r) {
  if ((key & 7u) != 0 || !(p >= 5e-16)) return false;
  Resolved& c = memo.last;
  if (c.key != key) {
    if (ij == -2 || ij <= -7) return false;
    Dpdxcm& d = DPDXCM;
    const int slot = d.ijdpdx[ij];
    if (slot <= 0) return false;
    const int a = d.maltmt[mmat] >= 1 ? d.maltmt[mmat] : mmat;
    if (d.t0dpdx[a] != d.t0dpdx[mmat]) zqabrt("DEDX", "T0(MIAT)!=T0(MMAT)");
    const int k = d.kdpdxt(slot, mmat);
    if (k <= 0 || k >= kNoSide || d.nbdpdx[mmat] < 2) return false;
    c.table = BLNKCM.double_ptr(k + 1);
    BLNKCM.double_ptr(k + d.nbdpdx[mmat]);  // the last grid point lies in the work area
    c.p0 = d.p0dpdx(slot, mmat);
    c.p1 = d.p1dpdx(slot, mmat);
    c.mass = PAPROP.am[ij];
    c.etd = d.etdpdx[mmat];
    c.imax = d.nbdpdx[mmat] - 2;
    c.letfun = d.letfun;
    c.lncddx = d.lncddx;
    c.key = key;
  }
  r = resolved_value(c, p);
  return true;
}

}  // namespace

DedxStepMemo::DedxStepMemo() {
  if (memo.depth++ == 0) {
    memo.n = 0;
    // Outside a transport the tables may have changed since the last step;
    // within one only the formula's switches could (a LET request turns
    // one off and back on), so the resolved constants are kept while
    // those are as they were resolved.
    const Resolved& c = memo.last;
    if (memo.tracks == 0 || c.letfun != DPDXCM.letfun || c.lncddx != DPDXCM.lncddx) memo.last.key = ~std::uint64_t{0};
  }
}

DedxStepMemo::~DedxStepMemo() { --memo.depth; }

DedxTrackMemo::DedxTrackMemo() {
  if (memo.tracks++ == 0) memo.last.key = ~std::uint64_t{0};
}

DedxTrackMemo::~DedxTrackMemo() { --memo.tracks; }

double dedx(int ij, double p, int mmat, bool luniel, bool lrniel, bool lredpa, double& dedxnl, double& dedxnr,
            double& dedxdp) {
  // Within an open step: from the memo when asked before.
  const std::uint64_t pbits = std::bit_cast<std::uint64_t>(p);
  const std::uint64_t key = request_key(ij, mmat, luniel, lrniel, lredpa);
  const bool in_step = memo.depth > 0;
  if (in_step) {
    if (const MemoEntry* m = memo_entry(pbits, key)) {
      dedxnl = m->nl;
      dedxnr = m->nr;
      dedxdp = m->dp;
      return m->r;
    }
  }
  double r;
  if (in_step && dedx_in_step(ij, p, mmat, key, r)) {
    dedxnl = dedxnr = dedxdp = 0.0;
  } else if (!dedx_unscaled(ij, p, mmat, luniel, lrniel, lredpa, r, dedxnl, dedxnr, dedxdp)) {
    return dedx_general(ij, p, mmat, luniel, lrniel, lredpa, dedxnl, dedxnr, dedxdp);
  }
  if (in_step) memo.e[memo.n++ & (kMemoSize - 1)] = {pbits, key, r, dedxnl, dedxnr, dedxdp};
  return r;
}

namespace {

// The steps of dedx for a request without side tables that is not the one
// resolved for the step (or comes outside a step).
[[gnu::noinline]] double dedx_ionisation_other(int ij, double p, int mmat, std::uint64_t key) {
  if (memo.depth > 0) {
    const std::uint64_t pbits = std::bit_cast<std::uint64_t>(p);
    if (const MemoEntry* m = memo_entry(pbits, key)) return m->r;
    double r;
    if (dedx_in_step(ij, p, mmat, key, r)) {
      memo.e[memo.n++ & (kMemoSize - 1)] = {pbits, key, r, 0.0, 0.0, 0.0};
      return r;
    }
  }
  double nl, nr, dp;
  return dedx(ij, p, mmat, false, false, false, nl, nr, dp);
}

}  // namespace

double dedx_ionisation(int ij, double p, int mmat) {
  // Within an open step, once the request is resolved: the operations of
  // dedx for it, without the side tables it does not ask for.
  const std::uint64_t key = request_key(ij, mmat, false, false, false);
  if (memo.depth > 0 && memo.last.key == key && p >= 5e-16) {
    const std::uint64_t pbits = std::bit_cast<std::uint64_t>(p);
    if (const MemoEntry* m = memo_entry(pbits, key)) return m->r;
    const double r = resolved_value(memo.last, p);
    memo.e[memo.n++ & (kMemoSize - 1)] = {pbits, key, r, 0.0, 0.0, 0.0};
    return r;
  }
  return dedx_ionisation_other(ij, p, mmat, key);
}

double dedx_ionisation_once(int ij, double p, int mmat) {
  const std::uint64_t key = request_key(ij, mmat, false, false, false);
  if (memo.depth > 0 && memo.last.key == key && p >= 5e-16) return resolved_value(memo.last, p);
  return dedx_ionisation_other(ij, p, mmat, key);
}

double getlet(int ij, double ekin, double pla, double tdelta, int matlet) {
  const Paprop& pp = PAPROP;
  int particle = ij;
  double t = ekin, s = 1.0;
  if (ij == -2 || ij <= -7) {
    const double mass = ij == -2 ? pp.am[-2] : FHEAVY.amnhea[-ij];
    const int z = ij == -2 ? pp.ichrge[-2] : FHEAVY.icheav[-ij];
    const double eta = pla / mass;
    particle = -6;
    t = pp.am[-6] * ekin / mass;
    const double ratio = zffctv(z, eta, ZQXMAT.ztar[matlet]) / zffctv(2, eta, ZQXMAT.ztar[matlet]);
    s = ratio * ratio;
  } else if (pp.ichrge[ij] == 0) {
    return 0.0;
  }
  const bool lnc = DPDXCM.lncddx;
  DPDXCM.lncddx = false;
  const double tthr = std::min(1e-9 * DPDXCM.avionp[matlet], 9.9e-7);
  double l;
  if (tdelta >= tthr) {
    l = dpdxre(particle, t, tdelta, matlet, true);
  } else if (tdelta <= 1e-30) {
    l = dpdxio(particle, t, matlet, true);
  } else {
    DPDXCM.lncddx = lnc;
    zqabrt("GETLET", "NONSENSE DELTA ENERGY");
  }
  DPDXCM.lncddx = lnc;
  return -100.0 * l * s;
}

void gtrhsc(int mreg, double& sfrhio, double& sfrhot) {
  const std::int64_t k = ADDRCM.krfbgn / 2;
  sfrhio = BLNKCM.gmstor(k + 2 * mreg - 1);
  sfrhot = BLNKCM.gmstor(k + 2 * mreg);
}

void strhsc(int mreg, double sfrhio, double sfrhot) {
  const std::int64_t k = ADDRCM.krfbgn / 2;
  BLNKCM.gmstor(k + 2 * mreg - 1) = sfrhio;
  BLNKCM.gmstor(k + 2 * mreg) = sfrhot;
}

}  // namespace zqora
