// Test driver of the nuclear medium: runs its routines on made-up tables
// and prints what they give, one "name value" line each (15 significant
// digits), for the test suites to compare with figures worked out by hand.
// Not a program feature: built with the test suites only, never installed.
//
//   zqnucmod store --kb KB
//       writes the block of (A, Z) = (208, 82) behind word KB of the work
//       area, loads it into table set 1, then set 2, and evaluates the
//       local Fermi quantities, bin mid-points and nucleon potential on
//       set 2.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "cascade/medium.h"
#include "cascade/rhohar.h"
#include "nucmod/setvalues.h"
#include "records/blnkcm.h"
#include "records/currpt.h"
#include "records/nucpot.h"
#include "runtime/abort.h"

using namespace zqora;

namespace {

long g_kb = 0;

// One result line; flushed, so that an abort's own lines follow it.
void put(const std::string& name, double v) {
  std::printf("%s %.15g\n", name.c_str(), v);
  std::fflush(stdout);
}

// The tables of the store test: radius edges 0.5 k fm, Fermi momenta
// 0.2 + 0.001 k (protons) and 0.25 + 0.001 k GeV/c (neutrons) in bin k,
// every other word its own GMSTOR index.
void fill_tables(const IsotopeBlock& b, const SfStarts& s, IsotopeTables& t) {
  const int nr = b.mrsfbn, nv = b.mvsfbn, nc = b.mcsfbn, nh = static_cast<int>(s.nsfrht);
  for (int k = 0; k <= nc; ++k) t.radsft[k] = 0.5 * k;
  for (int kind = 1; kind <= 2; ++kind) {
    const long base = kind == 1 ? s.isfrpt : s.isfrnt;
    for (int m = 1; m <= nh; ++m)
      for (int is = 1; is <= nv; ++is) t.rhosfj(is, density_definition(nh, m), kind) = base + (m - 1) * nv + is;
    for (int is = 1; is <= nv; ++is) {
      t.vposft(is, kind) = s.isfvpt + (kind - 1) * nv + is;
      t.rlpsft(is, kind) = s.isflpt + (kind - 1) * nv + is;
      t.vpesft(is, kind) = s.isfvet + (kind - 1) * nv + is;
    }
    for (int is = 1; is <= nr; ++is) t.pfrsft(is, kind) = (kind == 1 ? 0.2 : 0.25) + 0.001 * is;
  }
  for (int is = 0; is <= nr; ++is) t.rhinsd[is] = s.isfrit + is;
  for (int is = 1; is <= nc; ++is) t.vcosft[is] = s.isfcot + is;
  const int levels[2] = {(b.iz + 1) / 2, (b.ia - b.iz + 1) / 2};
  int n = 0;
  for (int kind = 1; kind <= 2; ++kind)
    for (int j = 1; j <= levels[kind - 1]; ++j) {
      ++n;
      t.elvsft(j, kind) = s.isflvt + n;
      t.rlvsft(j, kind) = s.isfrlt + n;
      t.rexsft(j, kind) = s.isfret + n;
      t.eexsft(j, kind) = s.isfeet + n;
    }
}

void load(int ipt) {
  CURRPT.iptcur = ipt;
  rtwstp(208, 82);
}

void store() {
  const int ipt = 2, slot = 1;
  ADDRCM.kblnkl = static_cast<std::int32_t>(g_kb);
  for (int k = 1; k <= 2; ++k) {
    NUCSFT.bnvpsf(k, ipt) = 0.008;
    NUCPOT.vpedge(k, ipt) = -0.038;
  }
  const IsotopeBlock b{slot, 208, 82, ipt, 16, 22, 32, false, 0};
  auto t = std::make_unique<IsotopeTables>();
  fill_tables(b, wstblk_layout(b, g_kb), *t);
  wstblk(b, *t);
  const Ncsfta& s = NCSFTA;
  const int k0 = s.kasftb[slot];
  put("k0", k0);
  const char* names[] = {"isfaut", "isfrat", "isfrpt", "isfrnt", "nsfrht", "isfrit", "isfvpt", "isfcot",
                         "isfpft", "isflvt", "isfrlt", "isfret", "isfeet", "isflpt", "isfvet"};
  for (int i = 0; i < 15; ++i) put(names[i], BLNKCM.nstor(k0 + kHdIsfaut + i));
  put("kblnkl", ADDRCM.kblnkl);

  CURRPT.ibcur = 208;
  CURRPT.ichcur = 82;
  CURRPT.abcur = 208;
  CURRPT.zzcur = 82;
  NCSFTA.icriso[1] = NCSFTA.icriso[2] = slot;
  load(1);
  const std::vector<double> set1 = table_set_values(1);
  load(2);
  put("isfrpc", s.isfrpc[2]);
  put("isfrpp", s.isfrpp[2]);
  put("radiu1", NUCGEO.radiu1[2]);
  put("itncmx", NUCGEO.itncmx[2]);
  for (int i = 3; i <= 5; ++i) put("rhpicr_" + std::to_string(i), CMPISG.rhpicr(i, 2));
  put("set1_unchanged", table_set_values(1) == set1 ? 1 : 0);

  for (int k = 1; k <= 2; ++k) NUCGEO.bnenrg(k, 2) = 0.008;
  put("fekfnc_100001", fekfnc(100001, 1));
  const double edges[] = {0, 3, 4, 5};
  setrbm(edges, 3);
  for (int i = 0; i <= 4; ++i) put("setrbm_" + std::to_string(i), NUCPOT.rdbnmd[i]);
  put("fednuc_above", fednuc(2, 0.16, 0.035, 0));
  put("fednuc_below", fednuc(2, -0.03, 0.035, 0));
  put("vponuc_fermi", vponuc(2, 0, 0.035, 0, 1));
  put("ekfrnc_fermi", ekfrnc(2, 0, 0.035, 0, 1));
  const std::array<int, 5> f = dflgft_fields(-695);
  for (int i = 1; i <= 5; ++i) put("split_m695_" + std::to_string(i), f[i - 1]);
}

int usage() {
  std::fputs("usage: zqnucmod store --kb KB\n", stderr);
  return 1;
}

// A non-negative word number that fits a work-area word counter.
bool parse_kb(std::string_view text, long& kb) {
  if (text.empty() || text.size() > 10) return false;
  char* end = nullptr;
  const std::string s(text);
  const long v = std::strtol(s.c_str(), &end, 10);
  if (*end != '\0' || v < 0 || v > 2000000000L) return false;
  kb = v;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4 || std::string_view(argv[1]) != "store" || std::string_view(argv[2]) != "--kb" ||
      !parse_kb(argv[3], g_kb))
    return usage();
  const int status = run_program(store);
  std::fflush(stdout);
  return status;
}
