// xsprnt: printout of the group library as read, medium by medium in
// reading order: level 1 a short table per medium, 2 adds the downscatter
// probabilities and the neutron-to-gamma transfers, 3 the discrete angles,
// 4 the residual nuclei.
#include <algorithm>
#include <string>
#include <vector>

#include "lowneut/lowneut.h"
#include "records/blnkcm.h"
#include "records/lowneu.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"

namespace zqora {

namespace {

// Column headings and the 6F6.3 of the formats are laid out for six values, so this count and
// those formats change together.
constexpr int kShownPartials = 6;
constexpr int kMaxShownAngles = 10;

// Words of the work area taken as reals; nstor reads the same area as integers, which matters
// where a block mixes both kinds.
float word_real(std::int64_t k) { return BLNKCM.siggtt(k); }

void partials_warning() {
  for (const char* line : {"", " !!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!", " !!! Inconsistent number of partial Xsec  !!!",
                           " !!! Change the Mpxsec parameter in the   !!!", " !!! Xsprnt routine and the relevant for- !!!",
                           " !!! mats to match the Npxsec value of the!!!", " !!!        cross section data file       !!!",
                           " !!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!", ""}) {
    if (*line) write_free(11, {line});
    else write_free(11);
  }
}

// One medium (im) at reading order i, as the printout sees it.
struct Medium {
  int i, im;
  // Pointers stored by set_pointers are relative, and jxffst brings them back to work-area words.
  // With a table loaded after word 5000 and jxstlc 200, jxffst is 4800, so sigt(3) reads word 4800
  // + 3 + 200 = 5003.
  std::int64_t o(int g) const { return static_cast<std::int64_t>(LOWNPT.jxffst[im]) + g; }
  double sigt(int g) const { return word_real(o(g) + LOWNPT.jxstlc[im]); }
  double sigst(int g) const { return word_real(o(g) + LOWNPT.jxsslc[im]); }
  double pnup(int g) const { return word_real(o(g) + LOWNPT.jnusct[im]); }
  double pnabs(int g) const { return word_real(o(g) + LOWNPT.jnvctg[im]); }
  // Without gamma groups the pointer is not used and the column shows zero.
  double gamgen(int g) const { return LOWNPT.ngrpg > 0 ? word_real(o(g) + LOWNPT.jgvctg[im]) : 0.0; }
  double nufis(int g) const { return word_real(o(g) + LOWNPT.jfsspg[im]); }
  // Kermas are stored by reading order, hence i here and not im.
  double kerma(int g) const {
    return word_real(LOWNEU.ikrbgn + static_cast<std::int64_t>(i - 1) * LOWNPT.ngrpn + g);
  }
  // The partial index runs fastest, then the group, then the medium. With 72 groups and 6
  // partials, i = 2, g = 3, k = 4 gives word 6 * (72 + 2) + 4 = 448 after ipxbgn.
  double partial(int g, int k) const {
    return word_real(LOWNEU.ipxbgn +
                     static_cast<std::int64_t>(LOWNEU.npxsec) * ((i - 1) * static_cast<std::int64_t>(LOWNPT.ngrpn) + g - 1) +
                     k);
  }
  // jndwg and jsdwv are kept as absolute word addresses, so o(g) must not be added to them.
  int count(int g) const { return BLNKCM.nstor(static_cast<std::int64_t>(LOWNPT.jndwg[im]) + g); }
  int offset(int g) const { return BLNKCM.nstor(static_cast<std::int64_t>(LOWNPT.jsdwv[im]) + g); }
  double down(int g, int d) const { return word_real(o(0) + LOWNPT.jpdwpm[im] + offset(g) + d); }
  // Entries shown: up to the last positive one, all of them when none is.
  int shown(int g) const {
    // Scanning from the end drops only trailing zeros: a row 0.5, 0, 0.5, 0 shows three entries,
    // the inner zero included.
    for (int d = count(g); d >= 1; --d)
      if (down(g, d) > 0) return d;
    return count(g);
  }
};

void short_table(const Medium& md) {
  write_fmt(11, "(1X,'GROUP    SIGT    SIGST   PNUP   PNABS  GAMGEN NU*FIS','   EDEP    PNEL   PXN    PFISS PNGAM PNP   "
                "PNA  ',/,1X,'         barn     barn                              ','  GeV/col')");
  for (int g = 1; g <= LOWNPT.ngrpn; ++g) {
    FItems items{g, md.sigt(g), md.sigst(g), md.pnup(g), md.pnabs(g), md.gamgen(g), md.nufis(g), md.kerma(g)};
    for (int k = 1; k <= kShownPartials; ++k) items.push_back(md.partial(g, k));
    // 0P cancels the 1P scale factor, which would otherwise carry on and multiply the F values by
    // ten.
    write_fmt(11, "(1X,I4,1P,2E10.3,0P,4F7.4,1P,E10.3,0P,6F6.3)", items);
  }
}

void full_table(const Medium& md) {
  write_fmt(11, "(1X,'GROUP    SIGT    SIGST   PNUP   PNABS  GAMGEN NU*FIS','   EDEP      DOWNSCATTER MATRIX',/,1X,'    "
                "     barn     barn  (PNEL   PXN  PFISS PNGAM',' PNP   PNA  )  GeV/col')");
  for (int g = 1; g <= LOWNPT.ngrpn; ++g) {
    const int n = md.shown(g);
    FItems first{g, md.sigt(g), md.sigst(g), md.pnup(g), md.pnabs(g), md.gamgen(g), md.nufis(g), md.kerma(g)};
    // Eight entries fit beside the cross sections; the rest go under them. A row of 20 prints 1-8
    // here, 9-16 after the partials and 17-20 on a line of its own.
    for (int d = 1; d <= std::min(n, 8); ++d) first.push_back(md.down(g, d));
    write_fmt(11, "(1X,I4,1P,2E10.3,0P,4F7.4,1P,E10.3,0P,8F8.4)", first);
    FItems second;
    for (int k = 1; k <= kShownPartials; ++k) second.push_back(md.partial(g, k));
    for (int d = 9; d <= n; ++d) second.push_back(md.down(g, d));
    // Both lines of a group use 63 columns before the matrix, and so does the repeated last group
    // of the format, which keeps the entries aligned.
    write_fmt(11, "(23X,'(',6F6.3,')',2X,8F8.4,/,(63X,8F8.4))", second);
  }
}

void gamma_transfers(const Medium& md) {
  write_fmt(11, "('1',10X,' Neutron to gamma transfers for media  ',I4,/,' Neut Group     Gamgen       Transfer "
                "Probabilities',/)",
            {md.i});
  const std::int64_t base = md.o(0) + LOWNPT.jtpn2g[md.im];
  for (int g = 1; g <= LOWNPT.ngrpn; ++g) {
    FItems items{g, md.gamgen(g)};
    // One row of ngrpg transfers per neutron group, rows end to end.
    for (int k = 1; k <= LOWNPT.ngrpg; ++k) items.push_back(word_real(base + static_cast<std::int64_t>(g - 1) * LOWNPT.ngrpg + k));
    write_fmt(11, "(1X,4X,I5,5X,1P,E10.4,3X,0P,10F8.4,/,(28X,10F8.4))", items);
  }
}

void angles(const Medium& md) {
  const int nansct = LOWNPT.nansct, shown = std::min(nansct, kMaxShownAngles);
  write_fmt(11, "('1',' Scattering Probabilities and Angles for Media',' Number ',I5)", {md.i});
  // One blank per angle feeds the A1 of the heading, so the heading repeats as often as there are
  // angles shown.
  FItems blanks(static_cast<std::size_t>(shown), FItem(" "));
  write_fmt(11, "('     Gr to Gr',7(A1,'  Prob   Angle '))", blanks);
  const std::int64_t probs = md.o(0) + LOWNPT.jangpr[md.im], cosines = md.o(0) + LOWNPT.janmtx[md.im];
  for (int g = 1; g <= LOWNPT.ngrpn; ++g) {
    const int n = md.shown(g);
    for (int d = 1; d <= n; ++d) {
      // The first entry of a row lies nupsc groups above g, and entry nupsc + 1 is g itself. With
      // nupsc = 1 and g = 1, d = 1 gives group 0, which does not exist and is skipped.
      const int target = g - LOWNPT.nupsc + d - 1;
      if (target < 1) continue;
      // Angle data follow the packing of the downscatter rows, nansct words per entry. The stride
      // stays nansct even when fewer angles are shown: offset 10, d = 2, nansct = 3 starts after
      // word 33.
      const std::int64_t j0 = static_cast<std::int64_t>(d + md.offset(g) - 1) * nansct;
      FItems items{g, target};
      for (int a = 1; a <= shown; ++a) {
        items.push_back(word_real(probs + j0 + a));
        items.push_back(word_real(cosines + j0 + a));
      }
      write_fmt(11, "(2I6,12F8.4,/,(12X,12F8.4))", items);
    }
  }
}

void residual_nuclei(const Medium& md) {
  const std::int64_t k = LOWNEU.klnrnc[md.im];
  const int nazrsd = BLNKCM.nstor(k + 2);
  // Layout after k: the nuclide count at k + 2, its A, Z pairs, then ngrpn group end offsets, then
  // the index and probability pairs. With 3 nuclides the group offsets start after word k + 8.
  const std::int64_t kazgrp = k + 2 + 2 * static_cast<std::int64_t>(nazrsd);
  write_fmt(11, "('1',5X,'Residual nuclei informations for medium ',I4,/)", {md.im});
  static const int light[][2] = {{1, 1}, {2, 1}, {3, 1}, {3, 2}, {4, 2}};  // indices -2 .. -6
  for (int g = 1; g <= LOWNPT.ngrpn; ++g) {
    write_fmt(11, "(/,' Group: ',I4,'   A     Z    Prob ')", {g});
    // Offsets are cumulative word counts. If group 1 ends at 6 and group 2 at 10, group 2 reads
    // pairs at 7 and 9; equal ends print no line.
    const std::int64_t first = g == 1 ? 0 : BLNKCM.nstor(kazgrp + g - 1), last = BLNKCM.nstor(kazgrp + g);
    for (std::int64_t w = kazgrp + LOWNPT.ngrpn + first + 1; w < kazgrp + LOWNPT.ngrpn + last; w += 2) {
      const int index = BLNKCM.nstor(w);
      int a = 0, z = 0;
      if (index > 0 && index <= nazrsd) {
        a = BLNKCM.nstor(k + 2 + 2 * index - 1);
        z = BLNKCM.nstor(k + 2 + 2 * index);
      } else if (index <= -2 && index >= -6) {
        // Index -4 takes light[2], A = 3 and Z = 1. An index outside both ranges prints as 0, 0.
        a = light[-index - 2][0];
        z = light[-index - 2][1];
      }
      write_fmt(11, "(13X,I3,3X,I3,1P,2X,E10.2)", {a, z, word_real(w + 1)});
    }
  }
}

}  // namespace

// Needs the tables that xsread fills, and changes none of them.
void xsprnt() {
  const Lowneu& l = LOWNEU;
  if (l.kprlow <= 0) return;
  if (l.npxsec != kShownPartials) partials_warning();
  for (int i = 1; i <= LOWNPT.nxsmed; ++i) {
    int im = 0;
    // Inverts imd2nr to find the medium read as number i. Media sharing one data set have their
    // own reading numbers, so each gets its own printout.
    for (int m = 1; m <= 710 && im == 0; ++m)
      if (l.imd2nr[m] == i) im = m;
    if (im == 0) zqabrt("XSPRNT", "NO CORRESPONDENCE FOUND FOR I");
    const Medium md{i, im};
    write_fmt(11, "('1',20X,' Cross sections for media ',I5)", {i});
    if (l.klnrnc[im] > 0) write_fmt(11, "(21X,' (Residual nuclei informations available)')");
    if (l.kprlow == 1) {
      short_table(md);
      continue;
    }
    full_table(md);
    if (LOWNPT.ngrpg > 0) gamma_transfers(md);
    if (l.kprlow >= 3 && LOWNPT.nansct > 0) angles(md);
    // klnrnc is zero for a medium without residual data, and the block must not be addressed then.
    if (l.kprlow >= 4 && l.klnrnc[im] > 0) residual_nuclei(md);
  }
}

}  // namespace zqora
