// Hadron classes and candidate lists at a string break: the flavour content
// of the hadron (or the two mesons of two joined diquark ends), its weighted
// candidates with sampled masses, and the light hadron choice that takes one
// candidate of each without kinematics.
#include <utility>

#include "chain/chain.h"
#include "events/hnmodels.h"
#include "records/inpdat.h"
#include "records/sorlcm.h"
#include "runtime/abort.h"
#include "runtime/random.h"

namespace zqora {

namespace {

// Flavour codes 1 to 6 are quarks and 7 to 12 the matching antiquarks. Neither helper checks its
// range, so the caller must pick the direction that fits the code.
int conj_up(int k) { return k + 6; }
int conj_down(int k) { return k - 6; }

// A q3 of 0 marks a meson, which hdslct tests to choose its branch; klass is then 0, and otherwise
// 1 or -1.
struct Content {
  int q1 = 0, q2 = 0, q3 = 0, klass = 0, count = 0;
};

// The hadron of an ordinary break at rank it of side ll.
Content break_hadron(int it, int ll, const RankInt& kfr1, const RankInt& kfr2, const RankInt& iv, int noqvtx) {
  // Index i is this break and j the one before it, so rank it - 1 must already be filled.
  const int k1i = kfr1(it, ll), k2i = kfr2(it, ll), k1j = kfr1(it - 1, ll), k2j = kfr2(it - 1, ll);
  const int kind = iv(it, ll);
  const bool left = ll == 1;
  Content c;
  c.count = noqvtx;
  if (kind == 2 || kind == 7) {
    c = left ? Content{k1j, conj_up(k1i), conj_up(k2i)} : Content{k1j, conj_down(k1i), conj_down(k2i)};
    // On side 1 a k1i of 2 becomes 8 and gives -1; on the other side a k1i of 8 becomes 2 and
    // gives 1.
    c.klass = c.q2 <= 6 ? 1 : -1;
  } else if (kind == 3 || kind == 8) {
    c = left ? Content{conj_down(k1i), k1j, k2j} : Content{conj_up(k1i), k1j, k2j};
    c.klass = k1j <= 6 ? 1 : -1;
  } else if (kind == 4 || kind == 9) {
    c = left ? Content{conj_up(k1i), k1j, 0} : Content{k1j, conj_down(k1i), 0};
  } else if (kind == 5 || kind == 10) {
    c = left ? Content{conj_up(k2i), k2j, 0} : Content{k2j, conj_down(k2i), 0};
  } else {
    c = left ? Content{k1j, conj_down(k1i), 0} : Content{conj_up(k1i), k1j, 0};
  }
  // Each branch replaces c as a whole, which puts count back to 0, so it has to be set after them.
  c.count = noqvtx;
  return c;
}

int flag(bool b) { return b ? 1 : 0; }

// The single quark of an end (its first slot when filled) and its flag.
std::pair<int, bool> single_of(int k1, int k2, bool l1, bool l2) {
  return k1 >= 1 ? std::pair{k1, l1} : std::pair{k2, l2};
}

// The hadrons of the joining of the last two ends; the number made.
int joined_hadrons(ChainEnds e, Content (&h)[2]) {
  // A product above zero means both slots of that end are filled, a diquark; one empty slot makes
  // it zero and the end counts as a single quark.
  const int krq = e.kr1r * e.kr2r, klq = e.kr1l * e.kr2l;
  if (krq > 0 && klq > 0) {
    // One draw covers the four pairings in equal quarters: below 0.25 both ends swap, below 0.5
    // the right one, below 0.75 the left one, above that neither. With r = 0.6, h[0] takes kr1r
    // and the former kr2l.
    const double r = zqrndm();
    const bool swap_left = r < 0.25 || (r >= 0.5 && r < 0.75);
    const bool swap_right = r < 0.5;
    // The flags move with their quarks, so that each count below belongs to the quarks really in
    // that hadron. ends came by value, so the caller's copy keeps its order.
    if (swap_left) std::swap(e.kr1l, e.kr2l), std::swap(e.loqr1l, e.loqr2l);
    if (swap_right) std::swap(e.kr1r, e.kr2r), std::swap(e.loqr1r, e.loqr2r);
    h[0] = {e.kr1r, e.kr1l, 0, 0, flag(e.loqr1r) + flag(e.loqr1l)};
    h[1] = {e.kr2r, e.kr2l, 0, 0, flag(e.loqr2r) + flag(e.loqr2l)};
    return 2;
  }
  // For a diquark end this yields its first slot, which the branches below leave unused.
  const auto [qr, lr] = single_of(e.kr1r, e.kr2r, e.loqr1r, e.loqr2r);
  const auto [ql, lq] = single_of(e.kr1l, e.kr2l, e.loqr1l, e.loqr2l);
  if (krq <= 0 && klq <= 0) h[0] = {ql, qr, 0, 0, flag(lq) + flag(lr)};
  else if (krq <= 0) h[0] = {qr, e.kr1l, e.kr2l, 1, flag(lr) + flag(e.loqr1l) + flag(e.loqr2l)};
  else h[0] = {ql, e.kr1r, e.kr2r, -1, flag(lq) + flag(e.loqr1r) + flag(e.loqr2r)};
  return 1;
}

// One candidate appended to column icrr of HDSLCM.
void append(int icrr, int k, double w) {
  Hdslcm& h = HDSLCM;
  const int n = ++h.nidsel[icrr];
  h.kidsel(n, icrr) = k;
  h.pidsel(n, icrr) = w;
}

// A state with its partner: the partner takes w out of the state's weight.
void append_split(int icrr, int k, double weight, int partner, double w) {
  // w is an absolute weight, not a fraction, and the two entries still add up to weight.
  append(icrr, k, weight - w);
  append(icrr, partner, w);
}

void halve_from(int icrr, int first) {
  Hdslcm& h = HDSLCM;
  for (int id = first; id <= h.nidsel[icrr]; ++id) h.pidsel(id, icrr) *= 0.5;
}

// The excited meson of the last candidate written, 0 when there is none.
int excited_vector(int k) { return (k == 33 || k == 35 || k == 96) ? 181 : k == 32 ? 182 : k == 34 ? 183 : 0; }
int excited_pseudoscalar(int k) { return (k == 23 || k == 31 || k == 95) ? 181 : k == 13 ? 182 : k == 14 ? 183 : 0; }

// The group from first on must add up to weight, and halving comes before the append so that the
// new entry is not halved too. Weights 0.4 and 0.2 become 0.2 and 0.1, the extra state gets 0.3,
// and the sum stays 0.6.
void with_excited(int icrr, int first, int extra, double weight) {
  if (extra == 0) return;
  halve_from(icrr, first);
  append(icrr, extra, weight / 2.0);
}

void meson_candidates(int kq1, int kq2, const SelectWeights& w, int icrr) {
  const bool quark_first = kq1 <= 6;
  // The tables take the antiquark first and the quark second, so (2, 7) and (7, 2) both read entry
  // (1, 2).
  const int li = quark_first ? kq2 - 6 : kq1 - 6, lj = quark_first ? kq1 : kq2;
  const Inpdat& d = INPDAT;
  const Hdslcm& h = HDSLCM;
  const int first_vector = h.nidsel[icrr] + 1;
  const int v = d.imve(li, lj);
  if (v == 33) append_split(icrr, 33, 1.0 - w.as, 35, (1.0 - w.as) * w.p2m);
  else append(icrr, v, 1.0 - w.as);
  if (VALITA.lswtch) with_excited(icrr, first_vector, excited_vector(h.kidsel(h.nidsel[icrr], icrr)), 1.0 - w.as);
  // Taken after the vector group is complete, so that the halving for the pseudoscalars leaves the
  // vector weights alone.
  const int first_pseudo = h.nidsel[icrr] + 1;
  const int ps = d.imps(li, lj);
  if (ps == 23) {
    // The three weights add up to w.as. With as = 0.5, f = 0.4 and estar = 0.25 they are 0.3, 0.15
    // and 0.05.
    const double f = w.e2m * w.p2m;
    append(icrr, 23, w.as * (1.0 - f));
    append(icrr, 31, w.as * f * (1.0 - w.estar));
    append(icrr, 95, w.as * f * w.estar);
  } else {
    append(icrr, ps, w.as);
  }
  if (VALITA.lswtch) with_excited(icrr, first_pseudo, excited_pseudoscalar(h.kidsel(h.nidsel[icrr], icrr)), w.as);
}

// Octet and decuplet states of a baryon or antibaryon, with their partners.
struct BaryonSplits {
  int octet_neutral, octet_partner;   // the uds octet state and its isospin-0 partner
  int charm[3], charm_partner[3];     // charmed octet states and their partners
  int decuplet_neutral, decuplet_partner;
};
constexpr BaryonSplits kBaryon = {22, 17, {137, 138, 139}, {141, 143, 144}, 105, 211};
constexpr BaryonSplits kAntibaryon = {100, 18, {149, 150, 151}, {153, 155, 156}, 111, 212};

void baryon_candidates(int kq1, int kq2, int kq3, const SelectWeights& w, int icrr) {
  // The first code decides for all three, so they must be all quarks or all antiquarks.
  const bool anti = kq1 > 6;
  const int q = anti ? kq1 - 6 : kq1, a = anti ? kq2 - 6 : kq2, b = anti ? kq3 - 6 : kq3;
  int ind = 0;
  // The pair order does not matter here, but which quark stands alone does. Codes 7, 8, 9 give q =
  // 1 and the pair (2, 3), whose index is 8.
  index2(a, b, ind);
  const Inpdat& d = INPDAT;
  const BaryonSplits& s = anti ? kAntibaryon : kBaryon;
  const int octet = anti ? d.ia08(q, ind) : d.ib08(q, ind);
  const int decuplet = anti ? d.ia10(q, ind) : d.ib10(q, ind);
  // Without an octet state, as for three equal flavours, the decuplet takes the full weight of 1.
  const double wo = octet != 0 ? w.b8 : 0.0;
  if (octet == s.octet_neutral) {
    append_split(icrr, octet, wo, s.octet_partner, w.b8 * w.p1b);
  } else if (octet != 0) {
    int partner = 0;
    for (int c = 0; c < 3; ++c)
      if (octet == s.charm[c]) partner = s.charm_partner[c];
    // The share is the reverse of the neutral octet case: here the partner gets 1 - p1b and the
    // state itself keeps p1b.
    if (partner != 0) append_split(icrr, octet, wo, partner, w.b8 * (1.0 - w.p1b));
    else append(icrr, octet, wo);
  }
  if (decuplet == s.decuplet_neutral) append_split(icrr, decuplet, 1.0 - wo, s.decuplet_partner, (1.0 - wo) * w.p1b);
  else append(icrr, decuplet, 1.0 - wo);
}

}  // namespace

void qrstvx(int it, int la, int ll, const RankInt& kfr1, const RankInt& kfr2, ChainEnds ends, const RankInt& iv,
            Array<int, -1, 2>& iqurk1, Array<int, -1, 2>& iqurk2, Array<int, -1, 2>& iqurk3,
            Array<int, 1, 2>& nqrko, Array<int, 1, 2>& ibck, int& icrr, int& noqvtx) {
  Content h[2];
  icrr = 1;
  if (la <= 0) h[0] = break_hadron(it, ll, kfr1, kfr2, iv, noqvtx);
  else icrr = joined_hadrons(ends, h);
  for (int k = 1; k <= icrr; ++k) {
    if (k == 2 && la <= 0) zqstop_error("QRSTVX-LIX-LA");
    const Content& c = h[k - 1];
    iqurk1[k] = c.q1, iqurk2[k] = c.q2, iqurk3[k] = c.q3;
    ibck[k] = c.klass;
    nqrko[k] = c.count;
  }
  // After a joining the caller's noqvtx becomes the count of the last hadron made; at an ordinary
  // break it is input and stays unchanged.
  if (la > 0) noqvtx = h[icrr - 1].count;
}

void hdslct(int kq1, int kq2, int kq3, const SelectWeights& w, int icrr) {
  Hdslcm& h = HDSLCM;
  // Marks where the new entries begin, so masses are set for these and earlier ones in the column
  // are untouched.
  const int first = h.nidsel[icrr] + 1;
  if (kq3 < 1) meson_candidates(kq1, kq2, w, icrr);
  else baryon_candidates(kq1, kq2, kq3, w, icrr);
  for (int id = first; id <= h.nidsel[icrr]; ++id) {
    const double m = ampart(h.kidsel(id, icrr), 3);
    h.aidsel(id, icrr) = h.atdsel(id, icrr) = m;
    h.pxdsel(id, icrr) = h.pydsel(id, icrr) = h.pzdsel(id, icrr) = 0.0;
  }
}

void hklass(int& it, int lt, int la, int ll, const RankInt& kfr1, const RankInt& kfr2, ChainEnds ends,
            const RankInt& iv, const SelectWeights& w, bool& lmnmss, int& noqvtx) {
  Crqrks& q = CRQRKS;
  Hdslcm& h = HDSLCM;
  qrstvx(it, la, ll, kfr1, kfr2, ends, iv, q.iqurk1, q.iqurk2, q.iqurk3, h.nqdsel, h.ibdsel, q.nprtst, noqvtx);
  for (int icrr = 1; icrr <= q.nprtst; ++icrr) {
    // append counts up from this value, so without the reset the candidates of an earlier call
    // would stay in the column.
    h.nidsel[icrr] = 0;
    int i = it;
    if (icrr == 2) {
      if (la <= 0) zqstop_error("HKLASS-ICRR-LA");
      i = it + 1;
      // it is a reference, so a second hadron moves the caller's rank on: entered with 5, the
      // hadrons take ranks 5 and 6 and it returns as 6.
      it = i;
    }
    hdslct(q.iqurk1[icrr], q.iqurk2[icrr], q.iqurk3[icrr], w, icrr);
    hdsmpl(i, lt, icrr, lmnmss);
    h.midsel = icrr;
  }
}

}  // namespace zqora
