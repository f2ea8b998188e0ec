// The decay-chain tree of an activity evolution: each call adds the decay
// daughters of one entry, one new entry per decay channel, carrying the
// decay constants, branchings and entries of the whole path from the head.
#include <cmath>
#include <numbers>

#include "decay/raddecay.h"
#include "nuclear/nuclear.h"
#include "records/cmdaug.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"

namespace zqora {

namespace {

constexpr double kBranchingMax = 1.000000000000001;  // merged branchings above this are reported

// The decay channels of one nuclide as the nuclear data give them.
struct Channels {
  Array<int, 1, 4> ka{}, kz{}, mode{};
  Array<double, 1, 4> t12{}, br{};
};

// The tree as no entry has been made, every path starting at the head of
// decay constant alambda.
void reset_tree(double alambda) {
  Cmdaug& c = CMDAUG;
  c.alisav(0, 0) = alambda;
  c.iprsav(0, 0) = 0;
  c.idasav[0] = 0;
  for (int i = 1; i <= MXDSAV; ++i) {
    c.alisav(0, i) = alambda;
    c.iprsav(0, i) = 0;
    c.t12sav[i] = 1e38;
    c.brdsav[i] = 0.0;
    c.ismsav[i] = 0;
    c.idasav[i] = 1;
    c.kasav[i] = -1;
    c.kzsav[i] = -1;
  }
}

// Channels leading to the same daughter (isomer offset included) become
// the first of them, with the summed branching.
void merge_channels(Channels& ch, int ia, int iz) {
  for (int i = 2; i <= 4; ++i) {
    if (ch.ka[i] <= 0) continue;
    for (int j = 1; j < i; ++j) {
      if (ch.ka[j] != ch.ka[i] || ch.kz[j] != ch.kz[i]) continue;
      ch.ka[i] = ch.kz[i] = -1;
      ch.br[j] += ch.br[i];
      if (ch.br[j] > kBranchingMax)
        for (int unit : {15, 6})
          write_free(unit, {" BRDDAU !!: BRDDAU (JD),IA,IZ,KKA(JD),KKZ(JD)", ch.br[j], ia, iz, ch.ka[j], ch.kz[j]});
      break;
    }
  }
}

// New entry for channel i of entry icrsav at depth d.
void append_entry(const Channels& ch, int i, double brdaug, int icrsav, int d, int& ndcsav) {
  if (ndcsav + 1 > MXDSAV) zqabrt("ZQLACT", "CMDAUG TOO SMALL");
  if (d + 1 >= MXDPTH) zqabrt("ZQLACT", "DECAY PATH TOO LONG");
  Cmdaug& c = CMDAUG;
  const int n = ++ndcsav;
  for (int j = 1; j <= d; ++j) c.alisav(j, n) = c.alisav(j, icrsav);
  for (int j = 0; j < d; ++j) c.bbrsav(j, n) = c.bbrsav(j, icrsav);
  for (int j = 1; j < d; ++j) c.iprsav(j, n) = c.iprsav(j, icrsav);
  const int a = ch.ka[i] > 1000 ? ch.ka[i] % 1000 : ch.ka[i];
  c.ismsav[n] = ch.ka[i] > 1000 ? ch.ka[i] / 1000 : 0;
  c.alisav(d + 1, n) = decay_constant(ch.t12[i], ch.kz[i], a);
  c.t12sav[n] = ch.t12[i];
  c.brdsav[n] = brdaug * ch.br[i];
  c.bbrsav(d, n) = ch.br[i];
  c.iprsav(d, n) = icrsav;
  c.idasav[n] = d + 1;
  c.kasav[n] = a;
  c.kzsav[n] = ch.kz[i];
}

}  // namespace

double decay_constant(double t12, int iz, int ia) {
  if (t12 > 1e30) return 0.0;
  if (t12 > 1e-15) return std::numbers::ln2 / t12;
  return std::numbers::ln2 * 1e15 * (1.0 + 0.005 * iz + 1e-5 * ia);
}

void zqldau(double brdaug, double& t12cur, double& alidcy, int, int ia, int iz, int isomer, int icrsav,
            int& ndcsav, int idaugh) {
  Channels ch;
  for (int i = 1; i <= 4; ++i) ch.ka[i] = ch.kz[i] = -1;
  int is = isomer;
  t12cur = tim1o2(ia, iz, ch.ka, ch.kz, ch.t12, ch.br, ch.mode, is);
  if (icrsav == 0) {
    alidcy = decay_constant(t12cur, iz, ia);
    reset_tree(alidcy);
  }
  merge_channels(ch, ia, iz);
  for (int i = 1; i <= 4; ++i)
    if (ch.ka[i] > 0) append_entry(ch, i, brdaug, icrsav, idaugh, ndcsav);
}

}  // namespace zqora
