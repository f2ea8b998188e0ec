// The boundary tracker: along the current line (PAREM xb, wb) from the
// position dist, the distance to the first boundary of region ir within the
// look-ahead dist0, the region beyond it and the surface crossed.
//
// Regions are unions of zones; the tracker finds a zone of the region that
// holds the point, takes the nearest exit of that zone and finds the zone
// that holds the line just beyond it. A zone of the same region continues
// the search, so internal zone faces are never reported. Every body
// intersection is cached under the line counter; the zones found beyond a
// body's surface are learned into neighbour lists kept in the free words of
// ma; the boundary tolerance MULBOU dsmall adapts from call to call.
#include <algorithm>
#include <cmath>

#include "geometry/bodies.h"
#include "geometry/navigation.h"
#include "records/geowrk.h"
#include "records/gomloc.h"
#include "records/mulbou.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/units.h"

namespace zqora {
namespace {

// Tolerance factor per internal body type.
constexpr double epstms[16] = {0, 10, 2, 50, 100, 100, 100, 5, 10, 1, 2, 1, 1, 2, 2, 100};

// State kept between calls.
double xdsmlt = 1.0;     // frame multiplier of the standard tolerance
double xdsmxb = 1.0;     // size multiplier
double dsmold = 5e-16;   // a tolerance known to be safe from the last step
bool ist = false;        // the full-neighbour-space message has been written
int nermsg = 0;          // reports of a region not found beyond a boundary
Array<std::int32_t, 0, kMaxChainLink> chain_zone{};  // zone of each chain link

inline double epsbdy(IntTable ma, std::int32_t locat) {
  const int t = std::clamp(ma[locat + 2], 0, 15);
  return ma[locat + 7] == 0 ? epstms[t] : std::max(2.0 * epstms[t] + 30.0, 50.0);
}

// Index in fpd of the cached distance PAREM.rin (entry) or PAREM.rout of the
// body just evaluated, allowing for a quadric whose pair was inverted.
inline std::int32_t cached_index(IntTable ma, std::int32_t locat, bool entry, bool inverted) {
  const std::int32_t k = ma[locat + 6];
  return (entry != inverted) ? k : k + 1;
}

// Does zone z hold the line at dist within tolerance t (the candidate test
// of the next-region search)?
bool zone_holds(int z, IntTable ma, RealTable fpd, IntTable locreg, IntTable numbod, double t) {
  const double dist = PAREM.dist;
  for (int j = 0; j < numbod[z]; ++j) {
    const std::int32_t loc = locreg[z] + 1 + 4 * j;
    const std::int32_t ref = ma[loc];
    if (ref == 0) continue;
    PAREM.nbo = PAREM.mbo = ref;
    zqxagg(ma[loc + 1], ma, fpd);
    const double a = PAREM.rin - dist, b = PAREM.rout - dist;
    if (PAREM.nbo > 0) {
      if (a > t || b <= t) return false;
    } else {
      if (b > t && a <= t) return false;
    }
  }
  return true;
}

void dump_tables(int unit, IntTable ma, RealTable fpd, const char* head_fmt, const char* fpd_fmt) {
  write_fmt(unit, head_fmt, {"MA "});
  for (std::int32_t i = 1; i <= GOMLOC.ldata; i += 7) {
    std::vector<FItem> items{i};
    for (std::int32_t j = i; j < i + 7; ++j) items.emplace_back(j <= ma.n ? ma[j] : 0);
    items.emplace_back(i + 6);
    write_fmt(unit, "(I10,7I9,I10)", items);
  }
  write_fmt(unit, head_fmt, {"FPD"});
  for (std::int32_t i = 1; i <= fpd.n; i += 5) {
    std::vector<FItem> items{i};
    for (std::int32_t j = i; j < i + 5; ++j) items.emplace_back(j <= fpd.n ? fpd[j] : 0.0);
    items.emplace_back(i + 4);
    write_fmt(unit, fpd_fmt, items);
  }
}

// The neighbour list has run out of ma: report its state and stop.
[[noreturn]] void corrupt_list(IntTable ma, IntTable locreg, IntTable numbod, int isave, int inex, int inext) {
  PAREM.irp = NORLAT.irrnor;
  const int irp = PAREM.irp;
  write_free(15, {" ISAVE, INEX, INEXT, IRP, LTMA, LDATA", isave, inex, inext, irp, GOMLOC.ltma, GOMLOC.ldata});
  if (inex > 1 && inex < GOMLOC.ltma) write_free(15, {" MA(INEX), MA(INEX-1)", ma[inex], ma[inex - 1]});
  auto entries = [&](int z) {
    for (int j = 0; j < numbod[z]; ++j) {
      const int i = locreg[z] + 1 + 4 * j;
      write_free(15, {" I, NBO, LOCAT, IRPAD, INEXT", i, ma[i], ma[i + 1], ma[i + 2], ma[i + 3]});
      int nx = ma[i + 3], guard = 0;
      while (nx > 0 && nx + 1 <= ma.n && guard++ < GOMLOC.ltma) {
        write_free(15, {" IRPAD, INEXT", ma[nx], ma[nx + 1]});
        nx = ma[nx + 1];
      }
    }
  };
  if (irp >= 1 && irp <= GOMLOC.numr) entries(irp);
  for (int z = 1; z <= GOMLOC.numr; ++z) {
    write_free(15, {" IRR, N, NUM", z, locreg[z] + 1, locreg[z] + 4 * numbod[z]});
    entries(z);
  }
  zqabrt("ZQXAG1", "INEXT-OUT-OF-RANGE");
}

}  // namespace

void advance_line_counter() {
  if (PAREM.kloop <= 2000000000) {
    PAREM.kloop += GLTLOC.kljump;
  } else {
    PAREM.kloop = -2000000000;
    PAREM.kmloop += PAREM.kmloop < 1 ? 1 : 2;
  }
  GLTLOC.kljump = 1;
}

void g1rst() {
  MULBOU.dsmall = 5e-16;
  dsmold = COMEPS.dsmamx;
}

void g1pos(double& xu, double& yu, double& zu, double& distu) {
  xu = PAREM.xb[1] + PAREM.dist * PAREM.wb[1];
  yu = PAREM.xb[2] + PAREM.dist * PAREM.wb[2];
  zu = PAREM.xb[3] + PAREM.dist * PAREM.wb[3];
  distu = PAREM.dist;
}

void zqxag1(double& s, IntTable ma, RealTable fpd, IntTable locreg, IntTable numbod, IntTable iror,
            IntTable ir1, IntTable ir2, IntTable /*irlt*/) {
  Parem& P = PAREM;
  Comlat& L = COMLAT;
  double& dsmall = MULBOU.dsmall;
  const double pinf = P.pinf;
  const double dist0 = ORGI.dist0;
  const int ir = P.ir;

  // Per-call set-up.
  int ictry = 0;
  double epscrr = 1.0, epscur = 1.0;
  double dsmsup = std::max(1e-9 * COMEPS.dsmamx, 0.01 * (dist0 - P.dist));
  L.nrltgg = 0;
  L.jrltgg[0] = L.irlttc;
  L.sltchn[0] = 0.0;
  L.irltgg = L.irlttc;
  chain_zone[0] = P.irp;
  double sp = 0.0;
  std::int32_t cursor = GOMLOC.ltma;
  s = 0.0;

  // Start of the line. A lattice cell would map the line into its
  // prototype frame here; outside lattices the frame is the global one.
  double dsnear_run;
  const bool new_line = P.nasc < 1;
  if (new_line) {
    advance_line_counter();
    P.dist = 0.0;
    CMNEAR.ldnear = true;
    dsnear_run = pinf;
    for (int i = 1; i <= 3; ++i) {
      L.sb[i] = P.xb[i];
      L.ub[i] = P.wb[i];
    }
    xdsmlt = 1.0;
  } else {
    CMNEAR.ldnear = false;
    dsnear_run = 0.0;
  }

  // Tolerances of the call.
  COMEPS.dxbabs = std::fabs(P.xb[1]) + std::fabs(P.xb[2]) + std::fabs(P.xb[3]) + std::fabs(L.sb[1]) +
                  std::fabs(L.sb[2]) + std::fabs(L.sb[3]);
  const double dsmhlp = 4e-15 * COMEPS.dxbabs;
  const double dsmstd = COMEPS.dsmstd;
  if (new_line) {
    xdsmxb = COMEPS.dsmamx == 1e-4 ? std::max(1.0, std::sqrt(COMEPS.dxbabs / 2000.0)) : 1.0;
    dsmall = std::max(dsmall, xdsmxb * xdsmlt * dsmstd);
    dsmsup = std::max(dsmsup, dsmhlp);
    dsmall = std::min(dsmall, dsmsup);
    dsmall = std::max(dsmall, dsmhlp);
    dsmold = std::max(dsmhlp / 3.0, std::min(dsmall, dsmold));
  } else {
    dsmall = std::max(dsmall, dsmhlp);
    dsmsup = std::max(dsmsup, dsmhlp);
    dsmold = std::max(dsmhlp / 3.0, dsmold);
  }
  double dsmini = std::min(dsmstd, dsmall);
  const double dsmasa = dsmall;

  auto fail = [&](int code) {
    P.irnext = code;
    L.irltnw = -1;
    CMNEAR.dsnear = 0.0;
  };
  if (ir < 1 || ir > GOMLOC.irtru) {
    fail(-3);
    return;
  }
  const int numr = GOMLOC.numr;
  if (P.irp < 1 || P.irp > numr) P.irp = ir1[ir];

  // Examination ranges: the remembered zone alone, or the whole region (a
  // remembered zone of another region is never taken as this region's).
  bool single = iror[P.irp] == ir;
  bool single_first = single && new_line;  // on a new line the whole region follows a failed single zone

  for (;;) {  // restarts at an internal zone boundary
    int zfound = 0;
    double smin = pinf, dsnear_z = 0.0, dsmusd = dsmall;
    std::int32_t isave = 0, loctsv = 0;
    int nasc_z = P.nasc, lsurf_z = P.lsurf;

    // Evaluate one zone; true when it holds the point and gives an exit.
    auto evaluate = [&](int z) -> bool {
      dsmusd = dsmall;
      isave = 0;
      smin = pinf;
      dsnear_z = dsnear_run;
      const double dist = P.dist;
      for (int j = 0; j < numbod[z]; ++j) {
        const std::int32_t loc = locreg[z] + 1 + 4 * j;
        const std::int32_t ref = ma[loc];
        if (ref == 0) continue;
        const std::int32_t locat = ma[loc + 1];
        P.nbo = P.mbo = ref;
        zqxagg(locat, ma, fpd);
        const bool inverted = (P.nbo > 0) != (ref > 0);
        epscur = std::max(epscur, epsbdy(ma, locat));
        double a = P.rin - dist, b = P.rout - dist;
        bool c1, c2, d1, d2;
        double cand;
        bool entry;
        if (P.nbo < 0) {
          if (P.rout - P.rin < dsmall && P.rout > 0.0) {
            P.rin = pinf;
            P.rout = -pinf;
            a = P.rin - dist;
            b = P.rout - dist;
          }
          c1 = b > dsmall;
          c2 = a <= dsmall;
          if (c1 && c2) return false;
          d1 = b > dsmini;
          d2 = a <= dsmini;
          if (dsmini < dsmall && (d1 != c1 || d2 != c2)) dsmini = dsmall;
          dsnear_z = std::min(dsnear_z, CMNEAR.bnnear);
          if (!c1) continue;
          cand = P.rin;
          entry = true;
        } else {
          c1 = a > dsmall;
          c2 = b <= dsmall;
          if (c1 || c2) return false;
          d1 = a > dsmini;
          d2 = b <= dsmini;
          if (dsmini < dsmall && (d1 != c1 || d2 != c2)) dsmini = dsmall;
          dsnear_z = std::min(dsnear_z, CMNEAR.bnnear);
          cand = P.rout;
          entry = false;
        }
        // Exit candidate.
        const double r = cand - smin;
        const double tol = COMEPS.epscgm * smin;
        if (r > tol) continue;
        if (r < 0.0 && -r < tol) {
          // Two exits coinciding within the relative precision: make them
          // exactly equal for every later comparison along this line.
          fpd[cached_index(ma, locat, entry, inverted)] = smin;
          if (entry) P.rin = smin;
          else P.rout = smin;
          cand = smin;
        }
        smin = cand;
        if (entry) {
          nasc_z = -P.nbo;
          lsurf_z = P.lri;
        } else {
          nasc_z = P.nbo;
          lsurf_z = -P.lro;
        }
        isave = loc;
        loctsv = locat;
      }
      return isave != 0;
    };

    // Examine the zones, with the tolerance retries.
    for (;;) {
      if (single) {
        if (evaluate(P.irp)) zfound = P.irp;
        else epscrr = epscur;
      }
      if (!zfound && (!single || single_first)) {
        for (int z = ir1[ir]; z <= ir2[ir]; ++z) {
          if (evaluate(z)) {
            zfound = z;
            break;
          }
          epscrr = epscur;
        }
        if (single_first) single = false;
      }
      if (zfound) break;
      if (ictry == 0) {
        if (single) {  // a continuation tried its zone alone: widen to the region
          single = false;
          single_first = false;
          continue;
        }
        if (dsmall > dsmold) {
          dsmall = dsmold;
          ictry = 1;
          continue;
        }
        if (dsmall > dsmhlp / 2.0) {
          dsmall = std::max(0.1 * dsmall, dsmhlp / 2.0);
          ictry = 1;
          continue;
        }
        ictry = 2;
      } else if (ictry <= 1 && dsmall > dsmhlp / 2.0) {
        dsmall = std::max(0.1 * dsmall, dsmhlp / 2.0);
        ++ictry;
        continue;
      }
      if (ictry > 2) {
        fail(-3);
        return;
      }
      // Enlarge the tolerance.
      epscrr = std::max(epscrr, 10.0);
      double t = std::max(dsmasa, COMEPS.epsx10 * dist0) * epscrr;
      t = std::min(t, std::max(dsmasa, dist0 / 1e4));
      t = std::min(t, 1000.0 * dsmasa);
      t = std::min(t, 1000.0 * xdsmxb * dsmstd);
      t = std::max(t, 100.0 * dsmhlp);
      t = std::max(t, 10.0 * xdsmxb * xdsmlt * dsmstd);
      dsmall = t;
      ++ictry;
    }

    // Exit found.
    const int z = zfound;
    P.nasc = nasc_z;
    P.lsurf = lsurf_z;
    dsmusd = std::min(dsmini, dsmall);
    epscrr = std::max(epscrr, epsbdy(ma, loctsv));
    dsnear_run = dsnear_z;
    CMNEAR.dsnear = dsnear_z;
    const double v = smin - P.dist + sp;
    cursor = isave + 2;
    if (L.jrltgg[L.nrltgg] != L.irltgg) {
      if (L.nrltgg >= kMaxChainLink) zqabrt("ZQXAG1", "NRLTGG > 2000");
      ++L.nrltgg;
      L.jrltgg[L.nrltgg] = L.irltgg;
    }
    L.sltchn[L.nrltgg] = v;
    chain_zone[L.nrltgg] = z;
    const double dsmchk = std::max(0.15 * dsmasa, 2e-15 * dist0);
    double e;
    if (smin >= dist0 + dsmchk) {
      // No boundary within the step.
      P.irp = z;
      s = dist0 - P.dist + sp;
      dsmold = (smin - dist0) / 2.0;
      L.irltnw = L.irltgg;
      P.irnext = ir;
      P.dist = dist0;
      ORGI.markg = 1;
      CMNEAR.dsnear = std::max(0.0, CMNEAR.dsnear - 3.0 * dsmall);
      return;
    } else if (smin >= dist0) {
      // Just in front of a boundary: cross it a little before the end.
      e = std::max(0.99999999999999 * dist0, smin - dsmchk);
      P.dist = e;
      s = v - (smin - e);
      L.sltchn[L.nrltgg] = s;
    } else {
      e = smin;
      P.dist = smin;
      s = v;
    }
    ORGI.markg = 0;
    if (xdsmlt > 1.000000000000001 && xdsmlt < 3.0000000000000036) xdsmlt *= 1.0 + 3.0 / epscrr;
    dsmall = std::max(std::min(std::min(std::max({COMEPS.epscgm * e, xdsmxb * xdsmlt * dsmstd, dsmusd,
                                                  epscrr * 2e-15 * std::max(e, COMEPS.dxbabs)}),
                                        COMEPS.dsmamx),
                               dsmsup),
                      dsmhlp);
    for (int i = 1; i <= 3; ++i) {
      NORLAT.xn[i] = L.sb[i];
      NORLAT.wn[i] = L.ub[i];
    }
    NORLAT.distn = e;
    NORLAT.irltno = L.irltgg;
    NORLAT.irrnor = z;
    // A line in a lattice cell's frame checks the cell boundary here; the
    // global frame goes straight to the next-region search.

    // Next-region search: the learned neighbours of the crossing entry, then
    // every zone.
    int accepted = 0;
    std::int32_t prev_next = 0;  // the next-word of the last node walked
    for (;;) {
      if (cursor >= GOMLOC.ltma) corrupt_list(ma, locreg, numbod, isave, prev_next, cursor);
      const int cand = ma[cursor];
      if (cand == 0) break;
      if (cand >= 1 && cand <= numr && cand != NORLAT.irrnor &&
          zone_holds(cand, ma, fpd, locreg, numbod, dsmall)) {
        accepted = cand;
        break;
      }
      prev_next = cursor + 1;
      const std::int32_t nx = ma[cursor + 1];
      if (nx == 0) {
        cursor = GOMLOC.ldata;
        break;
      }
      cursor = nx;
    }
    if (!accepted) {
      for (int zz = 1; zz <= numr; ++zz) {
        if (zz == NORLAT.irrnor) continue;
        if (zone_holds(zz, ma, fpd, locreg, numbod, dsmall)) {
          accepted = zz;
          break;
        }
      }
      if (!accepted) {
        fail(-33);
        if (GEODEB.ljomes) {
          ++nermsg;
          const double nlines = static_cast<double>(P.kmloop) * 2e9 + P.kloop;
          if (nermsg > std::min(0.01 * std::max(nlines, 10000.0), 300000.0))
            zqabrt("ZQXAG1", "TOO MANY ERRORS IN GEOMETRY");
          const int iout = COMLIO.iout;
          write_fmt(iout, "(1X,'IR=',I4,1X,'XB=',3D15.8,1X,'WB=',3D15.8,1X,'DIST=',D15.8)",
                    {ir, P.xb[1], P.xb[2], P.xb[3], P.wb[1], P.wb[2], P.wb[3], P.dist});
          write_fmt(iout, "(1X,'IRLTGG=',I4,1X,'SB=',3D15.8,1X,'UB=',3D15.8)",
                    {L.irltgg, L.sb[1], L.sb[2], L.sb[3], L.ub[1], L.ub[2], L.ub[3]});
          if (nermsg <= 50) {
            dump_tables(iout, ma, fpd, "(/,/,50X,A3,' ARRAY',/,/)", "(I10,1P,5D22.14,0P,I10)");
            write_fmt(iout, "(/,' Exit being called from ZQXAG1, next region not found.')", {});
          }
        }
        return;
      }
    }
    // Learn the zone found beyond this surface.
    if (cursor != GOMLOC.ldata) {
      ma[cursor] = accepted;
    } else if (GOMLOC.ldata < GOMLOC.ltma - 2) {
      if (prev_next > 0) ma[prev_next] = GOMLOC.ldata;
      ma[GOMLOC.ldata] = accepted;
      ma[GOMLOC.ldata + 1] = 0;
      GOMLOC.ldata += 2;
    } else if (!ist) {
      ist = true;
      write_fmt(15,
                "(40X,'****************************************',/,47X,'GEOMETRY SEARCH ARRAY FULL',/,40X,"
                "'****************************************')",
                {});
    }

    // Outcome.
    P.irp = accepted;
    P.irnext = iror[accepted];
    if (P.irnext == ir) {
      // An internal zone face: go on through the next zone of the region.
      sp = s;
      if (L.nrltgg >= kMaxChainLink) {
        if (L.jrltgg[L.nrltgg] == L.irltgg && iror[chain_zone[L.nrltgg]] == ir) {
          L.sltchn[L.nrltgg] = s;
          chain_zone[L.nrltgg] = accepted;
        } else {
          zqabrt("ZQXAG1", "3RD: NRLTGG > 2000");
        }
      } else {
        ++L.nrltgg;
        L.jrltgg[L.nrltgg] = L.irltgg;
        L.sltchn[L.nrltgg] = s;
        chain_zone[L.nrltgg] = accepted;
      }
      single = true;
      single_first = false;
      ictry = 0;
      continue;
    }
    // A lattice cell beyond the boundary would enter the cell here.
    L.irltnw = L.irltgg;
    CMNEAR.dsnear = 0.0;
    return;
  }
}

}  // namespace zqora
