// Zone simplification: the whole space, repeated terms and a body taken with
// both signs; then, by the optimisation level, the parallel axis-plane test
// and the bounding-box test; finally both term lists in ascending order.
#include "geometry/geoinput.h"

namespace zqora {
namespace {

// The length test keeps a longer name that merely begins with '@' from passing as the whole space.
bool is_at(const Token& t) { return t(1) == '@' && ftext_len(t.view()) == 1; }

// Zero counts in both lists mark a zone that holds no point. The tokens keep their text, so
// readers must go by the counts.
void make_empty(int& nplus, int& nminus) {
  nplus = 0;
  nminus = 0;
}

// Input type and single parameter of the body named t (axis planes only).
bool axis_plane(const Token& t, int& jtype, double& pos) {
  FString<8> name(t.view().substr(0, 8));
  int ibody = 0, ierr = 0;
  nm2bdy(name, ibody, ierr);
  // A name that cannot be resolved counts as no plane, so its term stays in the zone untouched.
  if (ierr != 0) return false;
  FString<3> chtype;
  double bdyfea[30];
  int nbdyfe = 0;
  getbdy(ibody, jtype, chtype, bdyfea, nbdyfe);
  if (jtype < 12 || jtype > 14) return false;
  pos = bdyfea[0];
  return true;
}

}  // namespace

// A zone is the part common to the plus bodies and outside the minus bodies; both lists count from
// 1. Dropped terms are blanked in place, so the indices hold while the loops run.
void optzon(int& nplus, Token* plus, int& nminus, Token* minus) {
  for (int i = 1; i <= nplus; ++i) {
    // Intersecting with the whole space changes nothing, whereas subtracting it, below, leaves
    // nothing.
    if (is_at(plus[i])) plus[i].clear();
    if (plus[i].blank()) continue;
    for (int j = i + 1; j <= nplus; ++j)
      if (plus[j] == plus[i]) plus[j].clear();
    for (int j = 1; j <= nminus; ++j) {
      if (minus[j] == plus[i]) {
        make_empty(nplus, nminus);
        return;
      }
    }
  }
  for (int i = 1; i <= nminus; ++i) {
    if (is_at(minus[i])) {
      make_empty(nplus, nminus);
      return;
    }
    if (minus[i].blank()) continue;
    for (int j = i + 1; j <= nminus; ++j)
      if (minus[j] == minus[i]) minus[j].clear();
  }
  optgeo(nplus, plus, nminus, minus);
  bblsrt(nplus, plus);
  bblsrt(nminus, minus);
}

void optgeo(int& nplus, Token* plus, int& nminus, Token* minus) {
  // Only the last three digits count: 1002 gives level 2, the plane test alone.
  const int level = COMEPS.ipropt % 1000;
  if (level > 1) optpla(nplus, plus, nminus, minus);
  if (level > 2 && (nplus > 0 || nminus > 0)) optbbx(nplus, plus, nminus, minus);
}

// Returns which plane is redundant (1 or 2), 0 when both are needed, -1 when no point satisfies
// both. '+' keeps the side below the plane: +5 with +3 gives 1, as below 3 implies below 5; +3
// with -5 gives -1; +5 with -3 gives 0, a slab.
int kilpla(char signa, double posa, char signb, double posb) {
  if (posa == posb) return signa == signb ? 2 : -1;
  const int low = posa < posb ? 1 : 2;
  const int high = 3 - low;
  if (signa == '+' && signb == '+') return high;
  if (signa == '-' && signb == '-') return low;
  if ((signa == '+' && posb >= posa) || (signb == '+' && posa >= posb)) return -1;
  return 0;
}

void optpla(int& nplus, Token* plus, int& nminus, Token* minus) {
  // one pass over the pairs (first list, second list, signs)
  auto compare = [&](Token* la, int na, char sa, Token* lb, int nb, char sb, bool later) -> bool {
    for (int i = 1; i <= na; ++i) {
      if (la[i].blank()) continue;
      int ta = 0;
      double posa = 0.0;
      if (!axis_plane(la[i], ta, posa)) continue;
      // Starting at i + 1 keeps a plane from meeting itself, which would count as a duplicate and
      // be cleared.
      for (int j = later ? i + 1 : 1; j <= nb; ++j) {
        if (lb[j].blank()) continue;
        int tb = 0;
        double posb = 0.0;
        if (!axis_plane(lb[j], tb, posb) || tb != ta) continue;
        const int r = kilpla(sa, posa, sb, posb);
        if (r == -1) return false;
        if (r == 1) la[i].clear();
        if (r == 2) lb[j].clear();
      }
    }
    return true;
  };
  // "+" against later "+" and against every "-", term by term
  for (int i = 1; i <= nplus; ++i) {
    if (plus[i].blank()) continue;
    int ta = 0;
    double posa = 0.0;
    if (!axis_plane(plus[i], ta, posa)) continue;
    for (int j = i + 1; j <= nplus; ++j) {
      if (plus[j].blank()) continue;
      int tb = 0;
      double posb = 0.0;
      if (!axis_plane(plus[j], tb, posb) || tb != ta) continue;
      const int r = kilpla('+', posa, '+', posb);
      if (r == -1) { make_empty(nplus, nminus); return; }
      // The loops go on with posa after this clear. That is sound, because the tighter plane that
      // replaced it excludes at least as much.
      if (r == 1) plus[i].clear();
      if (r == 2) plus[j].clear();
    }
    for (int j = 1; j <= nminus; ++j) {
      if (minus[j].blank()) continue;
      int tb = 0;
      double posb = 0.0;
      if (!axis_plane(minus[j], tb, posb) || tb != ta) continue;
      const int r = kilpla('+', posa, '-', posb);
      if (r == -1) { make_empty(nplus, nminus); return; }
      if (r == 1) plus[i].clear();
      if (r == 2) minus[j].clear();
    }
  }
  if (!compare(minus, nminus, '-', minus, nminus, '-', true)) make_empty(nplus, nminus);
}

}  // namespace zqora
