// Mean stopping power of an electron or positron over a step, and the path
// over which it loses a given energy, both from the restricted
// stopping-power tables on the medium's log-energy grid: neighbouring nodes
// are walked by dividing by the grid ratio, with the stopping power taken
// linear in path within the last interval.
#include <cmath>
#include <cstdlib>

#include "emf/emflkp.h"
#include "emf/emfloss.h"
#include "records/emfcmp.h"
#include "records/emfstk.h"
#include "runtime/fortfmt.h"

namespace zqora {

namespace {

// Log energy of grid node k of medium m.
double node_log(int m, int k) { return (k - ELEINP.eke0[m]) / ELEINP.eke1[m]; }

// The tables of one particle: restricted stopping power and the three
// non-ionising losses.
struct LossTables {
  int dedx, niel, rniel, dpa;
};

LossTables tables(int m, bool positron) {
  const Eleinp& e = ELEINP;
  if (positron) return {e.ipddxt[m], e.ipdnxt[m], e.ipdrxt[m], e.ipdpxt[m]};
  return {e.ieddxt[m], e.iednxt[m], e.iedrxt[m], e.iedpxt[m]};
}

double path_for_loss(const char* name, bool positron, int lelke, int medium, double eke, double dedxem, double deltae,
                     double srhemi) {
  const int tab = tables(medium, positron).dedx;
  double ekea = eke, sb = dedxem, r = deltae, p = 0.0;
  double en = std::exp(node_log(medium, lelke + 1));
  double sa = sb, w = 0.0, d = 0.0;
  bool inside = false;
  for (int k = lelke; k >= 1 && lelke >= 1; --k) {
    sa = sb;
    en /= ELEINP.ekrat[medium];
    sb = ele_table(tab, medium, node_log(medium, k)) * srhemi;
    w = ekea - en;
    d = (sa + sb) / (2.0 * sa * sb);
    if (r < w) {
      inside = true;
      break;
    }
    ekea = en;
    r -= w;
    p += d * w;
  }
  if (!inside) {
    // The grid is used up: the loss ends in the last interval, extrapolated.
    p -= d * w;
    r += w;
    for (int u : {11, 15})
      write_free(u, {std::string(" ** ") + name + ": EKE, LELKE, DELTAE, ERESID", eke, lelke, deltae, r});
  }
  if (std::fabs(sb - sa) <= 5.0e-14 * sa) return p + r / sa;
  const double h = 2.0 * w / (sa + sb);
  return p + h * (std::sqrt(2.0 * r * (sb - sa) / h + sa * sa) - sa) / (sb - sa);
}

// Non-ionising parts: the mean of the table value at ln E and the input
// value where requested, 0 otherwise.
void mean_parts(const LossTables& t, int m, double aloge, double f, bool luniel, bool lrniel, bool lredpa,
                double& deniel, double& denire, double& derdpa) {
  deniel = luniel ? 0.5 * (ele_table(t.niel, m, aloge) * f + deniel) : 0.0;
  denire = lrniel ? 0.5 * (ele_table(t.rniel, m, aloge) * f + denire) : 0.0;
  derdpa = lredpa ? 0.5 * (ele_table(t.dpa, m, aloge) * f + derdpa) : 0.0;
}

void grid_bottom_message(int medium, bool positron, int lelke, double e1, double en, double dedx0) {
  const Emfaux& a = EMFAUX;
  const char* s = positron ? "e+" : "e-";
  const int lelken =
      e1 > 0.0 ? std::max(1, static_cast<int>(ELEINP.eke1[medium] * std::log(e1) + ELEINP.eke0[medium])) : 1;
  write_free(11, {std::string(" *** Fdedxm ") + s + " ???? *** EKE", a.eke});
  write_free(15, {std::string(" *** Fdedxm ") + s + " ???? ***"});
  write_free(15, {" EKE,LELKE,LELKEN,ELELKE", a.eke, lelke, lelken, en});
  const double path = positron ? fpdedx(lelke, medium, a.eke, dedx0, a.eke - en - 1.0e-6, a.srhemi)
                               : fededx(lelke, medium, a.eke, dedx0, a.eke - en - 1.0e-6, a.srhemi);
  write_free(15, {std::string(" MEDIUM,TSTEP,TUSTEP,") + (positron ? "FPDEDX" : "FEDEDX"), medium, a.tstep,
                  a.tustep, path});
}

}  // namespace

double fededx(int lelke, int medium, double eke, double dedxem, double deltae, double srhemi) {
  return path_for_loss("FEDEDX", false, lelke, medium, eke, dedxem, deltae, srhemi);
}

double fpdedx(int lelke, int medium, double eke, double dedxem, double deltae, double srhemi) {
  return path_for_loss("FPDEDX", true, lelke, medium, eke, dedxem, deltae, srhemi);
}

double fdedxm(int medium, int iesgn, int lelke, bool luniel, bool lrniel, bool lredpa, double dedx0, double& deniel,
              double& denire, double& derdpa) {
  const Emfaux& a = EMFAUX;
  const bool positron = iesgn >= 0;
  const LossTables t = tables(medium, positron);
  const double f = a.srhemi;
  const double e1 = a.eke - dedx0 * a.tustep;
  // A step that would end at or below zero energy by the first-order
  // estimate is integrated down the grid (the logarithm is undefined).
  if (e1 > 0.0) {
    const double al1 = std::log(e1);
    const double s1 = ele_table(t.dedx, medium, al1) * f;
    if (std::fabs(s1 - dedx0) <= 0.1 * dedx0) {
      mean_parts(t, medium, al1, f, luniel, lrniel, lredpa, deniel, denire, derdpa);
      return 0.5 * (s1 + dedx0);
    }
  }
  double ekea = a.eke, sa = dedx0, sb = dedx0, tleft = a.tustep, u = 0.0;
  double en = std::exp(node_log(medium, lelke + 1));
  int node = lelke + 1;
  for (int k = lelke; k >= 1; --k) {
    en /= ELEINP.ekrat[medium];
    node = k;
    sb = ele_table(t.dedx, medium, node_log(medium, k)) * f;
    const double d = (sa + sb) / (2.0 * sa * sb * a.srhemo);
    u = (ekea - en) * d;
    if (u > tleft) break;
    if (k == 1) {
      grid_bottom_message(medium, positron, lelke, e1, en, dedx0);
      break;
    }
    ekea = en;
    tleft -= u;
    sa = sb;
  }
  const double e2 = u > 0.0 ? ekea - tleft * (sa + tleft * (sb - sa) / (2.0 * u)) : ekea - tleft * sa;
  mean_parts(t, medium, node_log(medium, node), f, luniel, lrniel, lredpa, deniel, denire, derdpa);
  return (a.eke - e2) / a.tustep;
}

}  // namespace zqora
