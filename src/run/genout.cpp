// Per-region SCORE results: stars of a particle or family, deposited
// energy or charge per region, printed per unit primary weight and per
// cubic centimetre after the event loop.
#include <string>

#include "geometry/geoinput.h"
#include "records/blntmp.h"
#include "records/global.h"
#include "records/gomloc.h"
#include "records/paprop.h"
#include "records/sumcou.h"
#include "records/trackr.h"
#include "records/zqxmat.h"
#include "run/outside.h"
#include "run/pending_services.h"
#include "run/run.h"
#include "runtime/fortfmt.h"

namespace zqora {

namespace {

// Accumulators of the four SCORE columns per region.
Array2<double, 1, 4, 1, MXXRGN> score_acc{};

bool star_counts(int kk, int ij, int llo) {
  const Trackr& t = TRACKR;
  if (t.ktrack > 0 && (kk < 219 || kk > 222)) return false;
  if (kk <= 64) return ij == kk;
  const bool code = ij >= -6 && ij <= 64;
  const int ch = code ? PAPROP.ichrge[ij] : 0;
  const bool had = code && PAPROP.lhadro[ij];
  const int fam = code ? PAPROP.iparid[ij] : 0;
  switch (kk) {
    case 201: return ij <= 64;
    case 202: return ch != 0;
    case 203: return ch == 0;
    case 204: return ch < 0;
    case 205: return ch > 0;
    case 206: return ij == 1 || ij == 8;
    case 207: return ij == 1 || ij == 8 || ij == 13 || ij == 14;
    case 209: return ij == 13 || ij == 14;
    case 210: return llo == 1 && ij <= 64;
    case 212: return ij == 10 || ij == 11;
    case 213: return ij == 3 || ij == 4;
    case 214: return ij == 2 || ij == 9;
    case 215: return fam == 4 || fam == 5 || fam == -4 || fam == -5;
    case 216: return fam >= 6 && fam <= 11;
    case 217: return ij == 15 || ij == 16;
    case 218: return had && ch != 0;
    case 219: return t.lfsssc;
    case 220: return t.lfsssc && t.ktrack < 1;
    case 221: return t.lfsssc && t.ktrack > 0;
    case 222: return true;
    case 223:
    case 224: return had && ch == 0;
    case 225:
    case 226:
    case 227: {
      const FItem items[] = {" *** Unknown scoring type  ***", kk, " ***"};
      write_free(11, items);
      write_free(15, items);
      return false;
    }
    default: return false;
  }
}

// An energy deposit (ij 208 or 211) into the deposit columns: only the
// energy kinds take one, 208 and its per-weight form 229 every deposit,
// 211 and its per-weight form 230 the electromagnetic ones (ij 211).
void score_deposit(int ij, double wtsco, int mreg) {
  const bool em = ij == 211;
  if (ij != 208 && !em) return;
  for (int k = 1; k <= 4; ++k) {
    const int kk = PAPROP.iscore[k];
    if (kk != 208 && kk != 229 && !(em && (kk == 211 || kk == 230))) continue;
    score_acc(k, mreg) += kk < 229 ? wtsco : (TRACKR.wscrng != 0.0 ? wtsco / TRACKR.wscrng : 0.0);
  }
}

// Stars, charges and the other counts: kept apart so that the deposits,
// scored far more often, do without their frame.
[[gnu::noinline]] void score_counts(int ij, double wtsco, int mreg, int iest, int llo) {
  for (int k = 1; k <= 4; ++k) {
    const int kk = PAPROP.iscore[k];
    if (kk <= 0) continue;
    double add = 0.0;
    bool adds = false;
    if (iest == -5) {
      adds = kk == 242;
      add = wtsco;
    } else {
      adds = star_counts(kk, ij, llo);
      add = kk == 222 ? TRACKR.wninou : wtsco;
    }
    if (adds) score_acc(k, mreg) += add;
  }
}

}  // namespace

void gensco(int ij, double wtsco, bool lgeodn, int mreg, int iest, int llo) {
  if (mreg < 1 || mreg > MXXRGN) return;
  if (lgeodn) return score_deposit(ij, wtsco, mreg);
  score_counts(ij, wtsco, mreg, iest, llo);
}

void reset_score_accumulators() { score_acc.fill(0.0); }

double score_accumulated(int k, int r) { return r >= 1 && r <= MXXRGN ? score_acc(k, r) : 0.0; }

void genout() {
  std::string title[4], text4[4], unit8[4];
  double sum[4] = {0, 0, 0, 0};
  for (int k = 1; k <= 4; ++k) {
    const int kk = PAPROP.iscore[k];
    title[k - 1] = std::string(8, ' ');
    text4[k - 1] = "Star";
    unit8[k - 1] = "   Stars";
    if (kk >= 1 && kk <= 64) title[k - 1] = std::string(CHPPRP.prname[kk].view());
    else if (kk >= 201 && kk <= 260) title[k - 1] = std::string(CHPPRP.gnname[kk - 200].view());
    if (kk == 208 || kk == 211 || kk == 229 || kk == 230) {
      text4[k - 1] = "    ";
      unit8[k - 1] = "     GeV";
    } else if (kk == 242) {
      text4[k - 1] = "Chrg";
      unit8[k - 1] = "    e.u.";
    }
  }
  write_fmt(11, "('1','Region # name     volume         ',4(A8,1X,A4,1X,'Density   '))",
            {title[0], text4[0], title[1], text4[1], title[2], text4[2], title[3], text4[3]});
  write_fmt(11, "(16X,'in cubic cm    ',4(A8,'/cm**3          '))", {unit8[0], unit8[1], unit8[2], unit8[3]});
  write_fmt(11, "(16X,'               ',4('   /one beam particle   '),/)");
  const double weipri = SUMCOU.weipri > 0.0 ? SUMCOU.weipri : 1.0;
  const int nregs = std::min(ZQXMAT.nregs, MXXRGN);
  for (int r = 1; r <= nregs; ++r) {
    // The region volumes of the program's own geometry (1 cm3 unless its
    // title card asked for them to be read); an outside geometry answers for
    // itself. A region added after the geometry (the dummy region of the
    // LET scoring) has no volume entry and keeps 1 cm3.
    const double v = !GLOBAL.lflgeo ? rgvlwr(r) : (r <= GOMLOC.irtru ? regvol(r) : 1.0);
    double val[4];
    for (int k = 1; k <= 4; ++k) {
      const int kk = PAPROP.iscore[k];
      double& a = score_acc(k, r);
      a = a / weipri / v;
      if (kk == 229 || kk == 230) a *= weipri;
      sum[k - 1] += v * a;
      val[k - 1] = a;
    }
    FString<8> name;
    int ierr = 0;
    geor2n(r, name, ierr);
    write_fmt(11, "(1X,I6,1X,A8,1X,1P,D15.9,4(8X,D16.9))", {r, name.view(), v, val[0], val[1], val[2], val[3]});
  }
  write_fmt(11, "(/,1X,'Total (integrated over volume):',1P,4(8X,D16.9))", {sum[0], sum[1], sum[2], sum[3]});
}

}  // namespace zqora
