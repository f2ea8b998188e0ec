// Low-energy neutron set-up at START: every material in use is linked to a
// medium of the group library, the library is read, the transport cut-off
// is placed on a group boundary, the material-to-medium table is printed,
// the partial probabilities are trimmed, the thermal groups get their
// energies and velocities (lowset_thermal.cpp), the library is printed;
// and, at the end of the initialisation, the hand-over threshold of the
// hadron transport is raised to the top of the group structure (nthset).
#include <algorithm>
#include <cmath>
#include <string>

#include "lowneut/lowneut.h"
#include "lowneut/lowset_steps.h"
#include "records/blnkcm.h"
#include "records/global.h"
#include "records/lowneu.h"
#include "records/paprop.h"
#include "records/thrscm.h"
#include "records/usrsnc.h"
#include "records/zqxcmp.h"
#include "records/zqxmat.h"
#include "run/setup_services.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/units.h"

namespace zqora {

namespace {

constexpr int kUnit = 9;              // logical unit of the library file
constexpr int kMaxMedia = 710;
constexpr double kEdgeTolerance = 1e-9;  // GeV, between ennmax and the top group edge
constexpr double kEdgeFactor = 0.999999999999999;
constexpr double kTwoNeutronMasses = 1.87913126;  // GeV

// Set for a material that a region uses, or an element of such a compound.
using InUse = Array<bool, 1, 710>;

void too_many_media() {
  write_fmt(11, "(/,' **** Zqora stopped in Lowset: more than ',I4,' low energy neutron media',' (with those of"
                " the black hole and the vacuum) ****')",
            {kMaxMedia});
  zqstop_error();
}

void new_medium(int e) {
  Lowneu& l = LOWNEU;
  if (l.iclmed >= kMaxMedia) too_many_media();
  const int d = ++l.iclmed;
  l.neumed[e] = d;
  l.lcompn[e] = false;
  l.id1med[d] = l.id2med[d] = l.id3med[d] = 0;
  CHLWNT.titlow[d] = CHZQXM.matnam[e].view();
}

void link_compound(int m, InUse& used) {
  Lowneu& l = LOWNEU;
  if (l.neumed[m] <= 0) {
    l.neumed[m] = 0;
    l.lcompn[m] = true;
  }
  if (!l.lcompn[m]) {
    if (l.atolow[l.neumed[m]] > 0) return;
    write_fmt(11, "(/,' **** Zqora stopped in Lowset: undefined atomic ','density for the low en. xsec mat. "
                  "corresponding to ','the Zqora comp. mat. n. ',I5,' ****')",
              {m});
    zqstop_error();
  }
  l.neumed[m] = 0;
  const int first = ZQXMAT.icomp[m];
  for (int i = first; i < first + ZQXCMP.icompl[m]; ++i) {
    const int e = ZQXCMP.matnum[i];
    if (e < 1 || e > kMaxMedia || used[e]) continue;
    used[e] = true;
    if (l.neumed[e] <= 0) new_medium(e);
  }
}

// The prompt-phase material of every region gets a medium.
void link_regions(InUse& used) {
  Lowneu& l = LOWNEU;
  for (int ir = 1; ir <= ZQXMAT.nregs; ++ir) {
    const int m = ZQXMAT.medzqx(ir, 1);
    if (m < 1 || m > kMaxMedia) continue;
    if (used[m]) {
      const int d = l.neumed[m];
      if (!l.lcompn[m] && d >= 1 && l.atolow[d] <= 0) l.atolow[d] = ZQXMAT.aocmbm[m];
      continue;
    }
    used[m] = true;
    if (ZQXMAT.icomp[m] > 0) {
      link_compound(m, used);
      continue;
    }
    l.lcompn[m] = false;
    if (l.neumed[m] <= 0) new_medium(m);
    if (l.atolow[l.neumed[m]] <= 0) l.atolow[l.neumed[m]] = ZQXMAT.aocmbm[m];
  }
}

// Media of materials not in use are dropped.
void drop_unused(const InUse& used) {
  Lowneu& l = LOWNEU;
  for (int m = 3; m <= kMaxMedia; ++m) {
    if (used[m] || l.neumed[m] <= 0) continue;
    const int d = l.neumed[m];
    l.neumed[m] = 0;
    bool shared = false;
    for (int k = 3; k <= kMaxMedia; ++k) {
      if (l.neumed[k] != d) continue;
      if (used[k]) shared = true;
      else l.neumed[k] = 0;
    }
    if (!shared)
      write_free(11, {" *** Low energy xsec requested for", " an unused medium ", CHZQXM.matnam[m].view(), " ***"});
  }
}

// The black hole and the vacuum get media of their own.
void black_hole_and_vacuum() {
  Lowneu& l = LOWNEU;
  if (l.iclmed + 2 > kMaxMedia) too_many_media();
  for (int m : {1, 2}) {
    l.neumed[m] = l.iclmed + m;
    CHLWNT.titlow[l.neumed[m]] = CHZQXM.matnam[m].view();
  }
}

// The transport cut-off on a group boundary.
void cut_off_group() {
  Lowneu& l = LOWNEU;
  Thrscm& t = THRSCM;
  const double top = BLNKCM.gmstor(l.idxsec + 1);
  l.ngctff = l.nmgp + 1;
  if (std::fabs(t.ennmax - top) > kEdgeTolerance) zqabrt("LOWSET", "IMPROPER N GROUP TREATMENT LIMIT");
  if (t.ethrij[8] > top) {
    l.ngctff = 1;
  } else {
    for (int g = 1; g <= l.nmgp; ++g)
      if (t.ethrij[8] > kEdgeFactor * BLNKCM.gmstor(l.idxsec + g)) {
        l.ngctff = g;
        break;
      }
    const double e = BLNKCM.gmstor(l.idxsec + l.ngctff);
    t.ethrij[8] = e;
    t.pthrij[8] = std::sqrt(e * (e + kTwoNeutronMasses));
  }
  write_fmt(11, "('1',/,'  *** Zqora low energy group transport threshold:',I5,/,'      corresponding to an energy "
                "threshold of:',1P,G12.5,' GeV')",
            {l.ngctff, t.ethrij[8]});
  write_fmt(11, "('1',/,'  *** Zqora to low en. xsec material correspondence:',' printed atomic densities are "
                "meaningless when used',' in a compound ***',/,/,2X,' Zqora medium     Name     Xsec medium  atomic "
                "density ','         Id. 1        Id. 2        Id. 3',/,2X,'   number                   number     ( "
                "at/(cm barn) )',/)");
}

// The trimming: partial probabilities beyond the non-elastic one
// are scaled down to it, group by group.
void trim_partials(int r) {
  const Lowneu& l = LOWNEU;
  for (int g = 1; g <= l.nmgp; ++g) {
    const std::int64_t p0 = l.ipxbgn + static_cast<std::int64_t>(l.npxsec) * ((r - 1) * static_cast<std::int64_t>(l.nmgp) + g - 1);
    double sum = 0;
    for (int k = 2; k <= l.npxsec; ++k) sum += BLNKCM.siggtt(p0 + k);
    const double p1 = BLNKCM.siggtt(p0 + 1);
    if (sum <= p1) continue;
    const double f = p1 / sum;
    for (int k = 2; k <= l.npxsec; ++k) BLNKCM.siggtt(p0 + k) = static_cast<float>(BLNKCM.siggtt(p0 + k) * f);
  }
}

// The material-to-medium table and the trimming.
void correspondence_table() {
  const Lowneu& l = LOWNEU;
  for (int m = 1; m <= ZQXMAT.nmat; ++m) {
    const int d = l.neumed[m];
    if (d <= 0) continue;
    write_fmt(11, "(4X,I6,8X,A8,4X,I6,9X,1P,E10.4,0P,6X,I10,3X,I10,3X,I10,/)",
              {m, CHZQXM.matnam[m].view(), l.imd2nr[d], l.atolow[d], l.id1med[d], l.id2med[d], l.id3med[d]});
    if (l.npxsec > 1 && m > 2) trim_partials(l.imd2nr[d]);
  }
}

}  // namespace

void lowset() {
  Lowneu& l = LOWNEU;
  if (!THRSCM.llownt) return;
  if (l.lnfcrt) GLOBAL.lgbana = false;
  if (USRSNC.lursnc) xnloan();
  InUse used{};
  link_regions(used);
  drop_unused(used);
  black_hole_and_vacuum();
  xsread(kUnit);
  cut_off_group();
  // Thermal groups: the count becomes the first thermal group (at most 35
  // groups, and no more than the library has).
  l.igrthn = l.nmgp - std::min({l.igrthn, MXTHGR, l.nmgp}) + 1;
  correspondence_table();
  thermal_groups_at_library_temperature();
  for (int m = 3; m <= ZQXMAT.nmat; ++m) material_thermal_groups(m, used[m]);
  if (THRSCM.llmcnp) zqabrt("LOWSET", "LINK TO AN OUTSIDE CODE NOT IMPLEMENTED");
  xsprnt();
  for (int m = 3; m <= ZQXMAT.nmat; ++m) {
    const int d = l.neumed[m];
    if (d > 0 && l.id2med[d] > 0) l.id2med[d] %= 1000;
  }
}

void nthset() {
  Thrscm& t = THRSCM;
  t.ethrij[8] = std::max(t.ethrij[8], t.ennmax);
  // Momentum at the threshold, split for huge thresholds so that nothing overflows.
  const double e = t.ethrij[8], e2m = e + 2.0 * PAPROP.am[8];
  t.pthrij[8] = e < 1e150 ? std::sqrt(e * e2m) : std::sqrt(e) * std::sqrt(e2m);
  t.pthneu = t.pthrij[8];
}

}  // namespace zqora
