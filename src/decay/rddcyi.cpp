// Set-up of the radioactive decay of residual nuclei at START: the decay
// mode, the irradiation profile (normalised in the analogue mode), the size
// of the activity tables, the decay-matrix cache in the blank work area,
// the cleared tails of the tables, and the printout of the options.
#include <algorithm>
#include <cstdint>

#include "decay/raddecay.h"
#include "records/blnkcm.h"
#include "records/parevt.h"
#include "records/prvsdc.h"
#include "records/rdcycm.h"
#include "records/rddgtr.h"
#include "records/rddgxb.h"
#include "run/setup_services.h"
#include "runtime/fortfmt.h"
#include "runtime/units.h"

namespace zqora {

namespace {

constexpr int kCacheWordsMax = 350000;  // words of all cache entries together

void print_interval_table() {
  const Rdcycm& r = RDCYCM;
  write_fmt(11, "(/,I6,' irradiation intervals defined',/,5X,'    #    Length (s)  Intensity (p/s)')", {r.nirrdt});
  for (int ir = 1; ir <= r.nirrdt; ++ir)
    write_fmt(11, "(5X,I5,3X,1P,E12.5,4X,E12.5)", {ir, r.tirrdt[ir], r.birrdt[ir]});
}

void print_cooling_times() {
  const Rdcycm& r = RDCYCM;
  write_fmt(11, "(/,I6,' decay (cooling) times defined',/,5X,'    #    Length (s)')", {r.ntrdcy});
  for (int it = 1; it <= r.ntrdcy; ++it) write_fmt(11, "(5X,I5,3X,1P,E12.5)", {it, r.tirdcy[it]});
}

// Semi-analogue decays: the intensities become fractions of all particles
// (a profile without particles is left as it is), the cooling times are
// dropped.
void analogue_mode() {
  Rdcycm& r = RDCYCM;
  write_fmt(11, "(//,' Semi-analogue decays requested and implemented',/)");
  if (r.nirrdt > 0) {
    write_fmt(11,
              "(/,' !!!',I6,' irradiation  interval defined but analogue',"
              "' decays requested. Intensity ignored and !!!',/,"
              "' !!! irradiation profile applied to radioactive',/,' products only !!!',/)",
              {r.nirrdt});
    const double total = r.cirrdt[r.nirrdt];
    if (total > 0.0) {
      for (int ir = 1; ir <= r.nirrdt; ++ir) {
        r.birrdt[ir] /= total;
        r.cirrdt[ir] /= total;
      }
    }
    print_interval_table();
  }
  if (r.ntrdcy > 0)
    write_fmt(11,
              "(/,' !!!',I6,' decay (cooling) times defined but analogue',' decays requested. Ignored !!!',/)",
              {r.ntrdcy});
  r.ntrdcy = 0;
  r.nxidau = MXRDAU;
}

// Cache entries of kmem words each, carved after the last permanent word,
// each starting after an even word; as many as fit below the temporary
// area, in 350,000 words at most, 50 at most. Short space silently gives
// fewer, or none.
void reserve_cache() {
  const Rdcycm& r = RDCYCM;
  Rddgxb& x = RDDGXB;
  Addrcm& a = ADDRCM;
  const int kmem = 220 * r.ntrdcy + 330;
  const int n = std::min({(a.ktmbgn - a.kblnkl - 50) / kmem, kCacheWordsMax / kmem, MXACTX});
  x.mactxb = n;
  const std::int64_t limit = std::min(a.ktmbgn, a.mblnmx);
  for (int kx = 1; kx <= n; ++kx) {
    x.wactxb[kx] = 0.0;
    x.ndactx[kx] = 0;
    x.iiactx[kx] = 0;
    const std::int32_t k = a.kblnkl % 2 == 0 ? a.kblnkl : a.kblnkl + 1;
    if (static_cast<std::int64_t>(k) + kmem >= limit) {
      x.kactxb[kx] = 0;
      x.mactxb = kx - 1;
      break;
    }
    x.kactxb[kx] = k;
    a.kblnkl = k + kmem;
  }
  if (x.mactxb < 1) return;
  a.kdmbgn = x.kactxb[1];
  a.kdmlst = a.kblnkl;
  write_fmt(11,
            "(/,1X,'***** decay matrices in blank common start at',' location ',I9,' *****',/,"
            "1X,'***** end at location ',I9,' (I*4 addresses) *****')",
            {a.kdmbgn + 1, a.kdmlst});
  write_fmt(11, "(/,1X,I6,' auxiliary decay matrices allocated',/)", {x.mactxb});
}

// Evolution at the cooling times: the activity tables sized for the
// profile and the cooling times, and the cache reserved.
void activity_mode() {
  Rdcycm& r = RDCYCM;
  r.nxidau = std::min(MXRDAU, (MXACTV / std::max(1, r.nirrdt)) / std::max(1, r.ntrdcy));
  write_fmt(11, "(//,' Evolution of products/decays at definite times',' requested and implemented',/)");
  print_interval_table();
  print_cooling_times();
  if (r.nxidau < 1)
    for (int unit : {11, 15})
      unit_write(unit,
                 " *** RDDCYI: irradiation intervals times cooling times exceed 1100000: the activity tables have "
                 "no room for any daughter, and the first radioactive decay will stop the run ***");
  reserve_cache();
}

void clear_tails() {
  Rdcycm& r = RDCYCM;
  for (int ir = r.nirrdt + 1; ir <= MXIRRD; ++ir) r.tirrdt[ir] = r.birrdt[ir] = r.cirrdt[ir] = 0.0;
  for (int it = r.ntrdcy + 1; it <= MXTRDC; ++it) {
    r.tirdcy[it] = 0.0;
    r.werdcy[it] = -1e30;
  }
}

void print_biasing_switches() {
  const Prvsdc& p = PRVSDC;
  write_fmt(11,
            "(//,' Flags for applying biasing to prompt and/or decay',' radiation:',/,"
            "22X,'  Hadr/muon   ','      EM      ',' Low en. Neut.',/,22X,3(' Prompt/Decay '))");
  const char* rows[3] = {"  Inter./decay length:", "  Leading Particle   :", "  Importance and WW  :"};
  for (int k = 1; k <= 3; ++k)
    write_fmt(11, "(A,3(4X,L1,4X,L1,4X))",
              {rows[k - 1], p.lpvdhm(k, 1), p.lpvdhm(k, 2), p.lpvdem(k, 1), p.lpvdem(k, 2), p.lpvdne(k, 1),
               p.lpvdne(k, 2)});
  unit_write(11, "");
  write_fmt(11, "(//,'  EM transport threshold multipliers:','      prompt       decay',/,37X,5X,1P,E9.2,3X,E9.2)",
            {p.emctml[1], p.emctml[2]});
}

}  // namespace

void rddcyi() {
  Rddgxb& x = RDDGXB;
  x.mactxb = x.nactxb = x.iactmn = 0;
  x.wactmn = 1e30;
  Rdcycm& r = RDCYCM;
  if (!r.ldordc) {
    write_fmt(11, "(//,' No radioactive products/decays requested ',//)");
  } else {
    write_fmt(11, "('1',//,' ========= Radioactive products and decays',' =========',//)");
    PAREVT.lismrs = r.lismpt;
    Rddgtr& t = RDDGTR;
    t.iacact = t.izcact = t.iscact = -1;
    t.ndcact = 0;
    if (r.lardcy)
      analogue_mode();
    else
      activity_mode();
  }
  clear_tails();
  print_biasing_switches();
}

}  // namespace zqora
