// Region expressions: infix with parentheses to reverse Polish, reverse
// Polish rewritten into a union of intersections (the normal form), and the
// normal form turned back into a list of zones, each simplified, with zones
// that lie inside another one removed.
#include <algorithm>
#include <utility>

#include "geometry/geoinput.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"

namespace zqora {
namespace {

// The length test keeps a name that merely starts with an operator sign from counting as that
// operator.
bool is_tok(const Token& t, char c) { return t(1) == c && ftext_len(t.view()) == 1; }
bool is_op(const Token& t) { return is_tok(t, '+') || is_tok(t, '-') || is_tok(t, '|') || is_tok(t, '(') || is_tok(t, ')'); }
// Whatever is not one of the five operator signs counts as an operand, including the "@" that
// exp2rp inserts.
bool is_operand(const Token& t) { return !is_op(t); }
bool is_pm(const Token& t) { return is_tok(t, '+') || is_tok(t, '-'); }

[[noreturn]] void buffer_full(const char* who) {
  write_fmt(11, "(' *** ',A,': the region expression outgrows its buffer of',I7,' elements ***')", {who, MXEXEL});
  zqabrt(who, "EXPRESSION BUFFER FULL");
}

// Start of the complete sub-expression that ends at position e (0 when none).
int subexpr_start(const TokenBuf& tx, int e) {
  // Going backwards, an operand counts -1 and an operator +1; the sum first reaches -1 at the
  // token that starts the expression. For A B + the sums are 1, 0, -1, so the answer is the
  // position of A.
  int c = 0;
  for (int k = e; k >= 1; --k) {
    c += is_operand(tx[k]) ? -1 : 1;
    if (c == -1) return k;
  }
  return 0;
}

// Scratch copy for the rewrite rules: the new tokens replace tx(from..to).
struct Piece {
  int from, to;  // a range of tx, or from = 0 and the operator in `op`
  char op;
};

bool splice(int& ntx, TokenBuf& tx, int from, int to, std::initializer_list<Piece> pieces, int mxexel) {
  // The pieces are copied out first because they lie inside the range being overwritten, and some
  // rules use X or Z twice. All calls share this buffer, so two threads may not splice at once.
  static TokenBuf scratch;
  int len = 0;
  for (const Piece& p : pieces) len += p.from == 0 ? 1 : p.to - p.from + 1;
  const int growth = len - (to - from + 1);
  // Tested before tx is touched, so false leaves the text and its length as they were.
  if (ntx + growth > mxexel) return false;
  if (static_cast<int>(scratch.size()) < len + 1) scratch.resize(static_cast<std::size_t>(len) + 1);
  int m = 0;
  for (const Piece& p : pieces) {
    if (p.from == 0) {
      scratch[static_cast<std::size_t>(++m)] = std::string_view(&p.op, 1);
    } else {
      for (int k = p.from; k <= p.to; ++k) scratch[static_cast<std::size_t>(++m)] = tx[static_cast<std::size_t>(k)];
    }
  }
  // Only the tail behind `to` moves. Rule 2 turns the 5 tokens X Y Z | + into the 7 tokens X Y + X
  // Z + |, so with from = 1 the tail moves from position 6 to 8.
  if (growth > 0) instx(ntx, tx, to + 1, growth);
  if (growth < 0) deltx(ntx, tx, to + 1 + growth, -growth);
  for (int k = 1; k <= len; ++k) tx[static_cast<std::size_t>(from + k - 1)] = scratch[static_cast<std::size_t>(k)];
  return true;
}

}  // namespace

void instx(int& ntx, TokenBuf& tx, int npos, int length) {
  if (length <= 0) return;
  // Element 0 is unused, so the buffer holds size() - 1 tokens.
  if (ntx + length > static_cast<int>(tx.size()) - 1) buffer_full("INSTX");
  // Copied from the end down, since the other direction would overwrite tokens not yet moved. The
  // gap keeps its old tokens until the caller fills it.
  for (int k = ntx; k >= npos; --k) tx[static_cast<std::size_t>(k + length)] = tx[static_cast<std::size_t>(k)];
  ntx += length;
}

void deltx(int& ntx, TokenBuf& tx, int nfrom, int length) {
  if (length <= 0) return;
  for (int k = nfrom + length; k <= ntx; ++k) tx[static_cast<std::size_t>(k - length)] = tx[static_cast<std::size_t>(k)];
  ntx -= length;
}

void copytx(int& ntx, TokenBuf& tx, int nfrom, int length, int nto) {
  if (length <= 0) return;
  instx(ntx, tx, nto, length);
  // The insertion pushes a source that lies behind nto up by length. nto may equal nfrom or lie
  // outside the source range, but not strictly inside it, where the gap would cut the source in
  // two.
  const int src = nto < nfrom ? nfrom + length : nfrom;
  for (int k = 0; k < length; ++k) tx[static_cast<std::size_t>(nto + k)] = tx[static_cast<std::size_t>(src + k)];
}

// Finds where the two operands of the operator at n start. In A B C + - with n = 5 the count going
// back is 1, 2, 1, 0, so the right operand B C + starts at 2; set to 1 again, it reaches 0 at A,
// so the left one starts at 1. A zero means that operand was not found.
void subtrm(int n, const TokenBuf& tx, int& lowlft, int& lowrgt) {
  lowlft = 0;
  lowrgt = 0;
  int c = 0;
  int p = n;
  for (; p >= 1; --p) {
    c += is_operand(tx[static_cast<std::size_t>(p)]) ? -1 : 1;
    if (c == 0) break;
  }
  if (p < 1) return;
  lowrgt = p;
  c = 1;
  for (p = p - 1; p >= 1; --p) {
    c += is_operand(tx[static_cast<std::size_t>(p)]) ? -1 : 1;
    if (c == 0) {
      lowlft = p;
      return;
    }
  }
}

// Removes an empty sub-expression that covers nfrom to nfrom + length, so length is one less than
// its token count. On return nfrom is the place where the text closed up, or 1 with ntx = 0 when
// nothing is left.
void delsz(int& ntx, TokenBuf& tx, int& nfrom, int length) {
  int f = nfrom;
  int len = length;
  for (;;) {
    const int q = f + len + 1;
    if (q > ntx) {
      // the whole expression is empty
      ntx = 0;
      nfrom = 1;
      return;
    }
    const bool left = is_operand(tx[static_cast<std::size_t>(q)]);
    int p = q;
    int s = 0;
    if (left) {
      // The empty part E is a left operand here. Its operator is where operands minus operators
      // falls back to zero, as at the last + in E B C - +, with counts 1, 2, 1, 0.
      int c = 0;
      for (p = q; p <= ntx; ++p) {
        c += is_operand(tx[static_cast<std::size_t>(p)]) ? 1 : -1;
        if (c == 0) break;
      }
      if (p > ntx) zqabrt("DELSZ", "MALFORMED EXPRESSION");
    } else {
      s = subexpr_start(tx, f - 1);
      if (s < 1) zqabrt("DELSZ", "MALFORMED EXPRESSION");
    }
    const Token& op = tx[static_cast<std::size_t>(p)];
    // An empty part on either side of the intersection +, or on the left of -, makes the result
    // empty as well. The range then grows over the operator and both operands, and the loop looks
    // one level further out.
    if (is_tok(op, '+') || (is_tok(op, '-') && left)) {
      const int first = left ? f : s;
      len = p - first;
      f = first;
      continue;
    }
    // The cases left are X - empty, X | empty and empty | X. Each equals X, so only the empty part
    // and the operator go.
    if (!left) {
      deltx(ntx, tx, f, p - f + 1);
    } else {
      // The operator lies behind the empty part and is deleted first; in the other order its
      // position p would no longer hold.
      deltx(ntx, tx, p, 1);
      deltx(ntx, tx, f, len + 1);
    }
    nfrom = f;
    return;
  }
}

// Converts by operator precedence with a stack, writing over the input: each token read sends at
// most one to the output, so m does not pass i. At the start of a product a + or | is dropped, and
// a - gets "@" as its left operand, so -A becomes @ A -.
void exp2rp(int& ntx, TokenBuf& tx, int mxexel) {
  constexpr int MXSTCK = 100;
  Token stack[MXSTCK + 1];
  int prio[MXSTCK + 1];
  int nst = 0;
  int m = 0;
  bool nwprod = true;
  for (int i = 1; i <= ntx; ++i) {
    Token t = tx[static_cast<std::size_t>(i)];
    if (nwprod) {
      if (is_tok(t, '|')) continue;
      if (is_tok(t, '+')) {
        nwprod = false;
        continue;
      }
      if (is_tok(t, '-')) {
        if (ntx >= mxexel) buffer_full("EXP2RP");
        instx(ntx, tx, i, 1);
        tx[static_cast<std::size_t>(i)] = "@";
        t = "@";
      }
    }
    nwprod = is_tok(t, '(') || is_tok(t, '|');
    int ip, kop;
    // ip is a token's strength on arrival, kop its strength on the stack. For operators kop lies
    // just above ip, so equals leave the stack first and A - B + C gives A B - C +. The bar binds
    // weakest: A | B - C gives A B C - |. A stacked ( has 0, which stops the popping for its ).
    if (is_tok(t, '(')) { ip = 99; kop = 0; }
    else if (is_tok(t, '|')) { ip = 1; kop = 2; }
    else if (is_pm(t)) { ip = 3; kop = 4; }
    else if (is_tok(t, ')')) { ip = 0; kop = 99; }
    else { ip = 101; kop = 100; }
    while (nst > 0 && ip < prio[nst]) {
      if (!is_tok(stack[nst], '(')) tx[static_cast<std::size_t>(++m)] = stack[nst];
      --nst;
    }
    if (!is_tok(t, ')')) {
      ++nst;
      stack[nst] = t;
      prio[nst] = kop;
      if (nst >= MXSTCK) zqstop_error("EXP2RP: Increase MXSTCK");
    } else {
      if (nst == 0) zqstop_error("EXP2RP: Unbalanced parenthesis");
      // The popping has stopped at the matching (, which is dropped here without being written.
      --nst;
    }
  }
  while (nst > 0) {
    if (is_tok(stack[nst], '(')) zqstop_error("EXP2RP: Unbalanced parenthesis");
    tx[static_cast<std::size_t>(++m)] = stack[nst];
    --nst;
  }
  ntx = m;
  // Two operators or two operands in a row leave a reverse-Polish text that
  // is not one expression; the rewriting could not end on it.
  int depth = 0;
  // depth counts the operands at hand; an operator turns two into one, so it must leave at least
  // 1, and the end must leave exactly 1. A B without an operator ends at 2 and an empty text at 0,
  // and both are refused.
  bool ok = true;
  for (int i = 1; i <= ntx && ok; ++i) {
    if (is_operand(tx[static_cast<std::size_t>(i)])) ++depth;
    else ok = --depth >= 1;
  }
  if (!ok || depth != 1) {
    write_fmt(11, "(/,' *** A region expression has operators or bodies out of place (an operator',"
                  "' without its two operands) ***')");
    write_fmt(15, "(/,' *** A region expression has operators or bodies out of place (an operator',"
                  "' without its two operands) ***')");
    zqstop_error("EXP2RP: Malformed expression");
  }
}

// Applies at most one rewrite rule to the operator at n. irule returns its number, 0 when none
// fits and -1 when the result would exceed mxexel. Rules 1 to 7 open up a compound right operand;
// only if none applies do 8 to 10 look at the left one.
void rpnrul(int& ntx, TokenBuf& tx, int n, int& irule, int mxexel) {
  irule = 0;
  const Token op = tx[static_cast<std::size_t>(n)];
  if (!(is_pm(op) || is_tok(op, '|')) || n < 2) return;
  const Token rop = tx[static_cast<std::size_t>(n - 1)];
  int ll = 0, lr = 0;
  subtrm(n, tx, ll, lr);
  if (ll < 1 || lr < 1) return;
  const Token lop = lr > 1 ? tx[static_cast<std::size_t>(lr - 1)] : Token();
  const char o = op(1);
  auto P = [](int a, int b) { return Piece{a, b, ' '}; };
  auto O = [](char c) { return Piece{0, 0, c}; };
  bool ok = true;
  if (is_op(rop)) {
    // X = tx(ll..lr-1); the right operand Y Z rop, Y = tx(ly..lz-1), Z = tx(lz..n-2)
    int ly = 0, lz = 0;
    subtrm(n - 1, tx, ly, lz);
    if (ly == lr && lz > ly) {
      const Piece X = P(ll, lr - 1), Y = P(ly, lz - 1), Z = P(lz, n - 2);
      const char r = rop(1);
      // The rules are set identities with + as intersection. X - (Y | Z) = X - Y - Z needs no more
      // room, while X - (Y - Z) = (X - Y) | (X + Z) repeats X: rule 5 turns A B C - - into A B - A
      // C + |, 7 tokens for 5.
      if (o == '-' && r == '|') { irule = 1; ok = splice(ntx, tx, ll, n, {X, Y, O('-'), Z, O('-')}, mxexel); }
      else if (o == '+' && r == '|') { irule = 2; ok = splice(ntx, tx, ll, n, {X, Y, O('+'), X, Z, O('+'), O('|')}, mxexel); }
      else if (o == '-' && r == '+') { irule = 3; ok = splice(ntx, tx, ll, n, {X, Y, O('-'), X, Z, O('-'), O('|')}, mxexel); }
      else if (o == '+' && r == '+') { irule = 4; ok = splice(ntx, tx, ll, n, {X, Y, O('+'), Z, O('+')}, mxexel); }
      else if (o == '-' && r == '-') { irule = 5; ok = splice(ntx, tx, ll, n, {X, Y, O('-'), X, Z, O('+'), O('|')}, mxexel); }
      else if (o == '+' && r == '-') { irule = 6; ok = splice(ntx, tx, ll, n, {X, Y, O('+'), Z, O('-')}, mxexel); }
      else if (o == '|' && r == '|') { irule = 7; ok = splice(ntx, tx, ll, n, {X, Y, O('|'), Z, O('|')}, mxexel); }
    }
  }
  if (irule == 0 && lr > 1 && is_op(lop)) {
    // the left operand X Y lop, X = tx(lx..ly-1), Y = tx(ly..lr-2); Z = tx(lr..n-1)
    int lx = 0, ly = 0;
    subtrm(lr - 1, tx, lx, ly);
    if (lx == ll && ly > lx) {
      const Piece X = P(ll, ly - 1), Y = P(ly, lr - 2), Z = P(lr, n - 1);
      const char l = lop(1);
      // Rule 8 moves an intersection ahead of a subtraction, (X - Y) + Z = (X + Z) - Y; rules 9
      // and 10 spread Z over both halves of a union.
      if (o == '+' && l == '-') { irule = 8; ok = splice(ntx, tx, ll, n, {X, Z, O('+'), Y, O('-')}, mxexel); }
      else if (o == '-' && l == '|') { irule = 9; ok = splice(ntx, tx, ll, n, {X, Z, O('-'), Y, Z, O('-'), O('|')}, mxexel); }
      else if (o == '+' && l == '|') { irule = 10; ok = splice(ntx, tx, ll, n, {X, Z, O('+'), Y, Z, O('+'), O('|')}, mxexel); }
    }
  }
  if (!ok) irule = -1;
}

void rpnorm(int& ntx, TokenBuf& tx, int mxexel) {
  static Token plus[MXTERM + 1], minus[MXTERM + 1];
  // Each round applies the rules from the end to the front and then shortens the chains; the
  // rounds go on until one applies no rule. ntx = -1 tells the caller that the buffer limit was
  // reached.
  for (;;) {
    bool changed = false;
    int i = ntx;
    for (;;) {
      if (ntx >= mxexel) {
        ntx = -1;
        return;
      }
      // A rule needs two operators and three operands, so no operator before position 5 can match.
      if (i < 5) break;
      if (is_op(tx[static_cast<std::size_t>(i)])) {
        const int before = ntx;
        int irule = 0;
        rpnrul(ntx, tx, i, irule, mxexel);
        if (irule < 0) {
          ntx = -1;
          return;
        }
        if (irule > 0) {
          changed = true;
          // An operator stepped over by this shift is still met later, because `changed` brings
          // another round.
          i += before - ntx;
          continue;
        }
      }
      --i;
    }
    // A text that needs no rule returns without the chain pass; rp2exp runs optzon on each zone in
    // any case.
    if (!changed) return;
    // chain pass: simplify every intersection chain in place
    int i2 = 1;
    while (i2 <= ntx - 2) {
      const std::size_t u = static_cast<std::size_t>(i2);
      if (is_operand(tx[u]) && is_operand(tx[u + 1]) && is_pm(tx[u + 2])) {
        int iend = i2 + 2;
        while (iend + 2 <= ntx && is_operand(tx[static_cast<std::size_t>(iend + 1)]) &&
               is_pm(tx[static_cast<std::size_t>(iend + 2)]))
          iend += 2;
        // The chain is split by sign. Its first operand has no operator of its own and counts as
        // +; each later one takes the sign behind it, so A B + C - gives plus = A, B and minus =
        // C.
        int np = 1, nm = 0;
        plus[1] = tx[u];
        for (int j = i2 + 1; j <= iend - 1; j += 2) {
          if (is_tok(tx[static_cast<std::size_t>(j + 1)], '+')) {
            if (np >= MXTERM) zqabrt("RPNORM", "MORE THAN 1000 TERMS IN A ZONE");
            plus[++np] = tx[static_cast<std::size_t>(j)];
          } else {
            if (nm >= MXTERM) zqabrt("RPNORM", "MORE THAN 1000 TERMS IN A ZONE");
            minus[++nm] = tx[static_cast<std::size_t>(j)];
          }
        }
        optzon(np, plus, nm, minus);
        // Both counts at zero mean an empty zone, whereas a term that can merely be left out comes
        // back blank.
        if (np == 0 && nm == 0) {
          int f = i2;
          delsz(ntx, tx, f, iend - i2);
          if (ntx == 0) return;
          i2 = f;
        } else {
          int e = 0;
          for (int k = 1; k <= np; ++k) e += plus[k].blank() ? 1 : 0;
          // With all + terms blank the chain would open with a subtraction; "@" gives that one its
          // left operand.
          if (e == np) {
            plus[1] = "@";
            --e;
          }
          for (int k = 1; k <= nm; ++k) e += minus[k].blank() ? 1 : 0;
          if (e > 0) {
            // n remaining terms take n operands and n - 1 operators. If one A of A A + B - is
            // blanked, 2 terms remain, L = 3, and the 5 tokens shrink to A B -.
            const int L = 2 * (np + nm - e) - 1;
            deltx(ntx, tx, i2, iend - i2 + 1 - L);
            int w = i2;
            bool first = true;
            for (int k = 1; k <= np; ++k) {
              if (plus[k].blank()) continue;
              tx[static_cast<std::size_t>(w++)] = plus[k];
              if (!first) tx[static_cast<std::size_t>(w++)] = "+";
              first = false;
            }
            for (int k = 1; k <= nm; ++k) {
              if (minus[k].blank()) continue;
              tx[static_cast<std::size_t>(w++)] = minus[k];
              tx[static_cast<std::size_t>(w++)] = "-";
            }
            i2 = i2 + L - 1;
          } else {
            i2 = iend;
          }
        }
      }
      ++i2;
    }
  }
}

// Ascending bubble sort of tx[1] to tx[n]; a pass without a swap ends it, and n below 2 does
// nothing.
void bblsrt(int n, Token* tx) {
  for (int m = n - 1; m >= 1; --m) {
    bool swapped = false;
    for (int k = 1; k <= m; ++k) {
      if (tx[k + 1].view() < tx[k].view()) {
        std::swap(tx[k], tx[k + 1]);
        swapped = true;
      }
    }
    if (!swapped) return;
  }
}

void rmdbls(int& ntx, TokenBuf& tx) {
  // the zones as runs of (sign, name) pairs
  std::vector<std::vector<std::pair<Token, Token>>> zones;
  // A bar opens a new zone; without a leading bar the first pair opens one. Other tokens are taken
  // two at a time, sign and then name.
  for (int i = 1; i <= ntx; ++i) {
    const Token& t = tx[static_cast<std::size_t>(i)];
    if (is_tok(t, '|')) {
      zones.emplace_back();
    } else if (i < ntx) {
      if (zones.empty()) zones.emplace_back();
      zones.back().emplace_back(t, tx[static_cast<std::size_t>(i + 1)]);
      ++i;
    }
  }
  const bool leading_bar = ntx >= 1 && is_tok(tx[1], '|');
  // True when all signed terms of s also occur in l. Further terms only cut a zone down, so l then
  // lies within s and adds nothing to the union: beside +A, the zone +A +B can go.
  auto inside = [](const std::vector<std::pair<Token, Token>>& s, const std::vector<std::pair<Token, Token>>& l) {
    for (const auto& p : s) {
      bool found = false;
      for (const auto& q : l)
        if (p.first == q.first && p.second == q.second) { found = true; break; }
      if (!found) return false;
    }
    return true;
  };
  std::size_t I = 0;
  while (I < zones.size()) {
    std::size_t J = I + 1;
    bool restart = false;
    while (J < zones.size()) {
      const bool i_short = zones[I].size() <= zones[J].size();
      const auto& S = i_short ? zones[I] : zones[J];
      const auto& L = i_short ? zones[J] : zones[I];
      if (inside(S, L)) {
        // At equal length the later zone goes, which also removes exact duplicates.
        if (i_short) {
          zones.erase(zones.begin() + static_cast<long>(J));
        } else {
          zones.erase(zones.begin() + static_cast<long>(I));
          restart = true;
          break;
        }
      } else {
        ++J;
      }
    }
    if (!restart) ++I;
  }
  int m = 0;
  for (std::size_t z = 0; z < zones.size(); ++z) {
    if (z > 0 || leading_bar) tx[static_cast<std::size_t>(++m)] = "|";
    for (const auto& p : zones[z]) {
      tx[static_cast<std::size_t>(++m)] = p.first;
      tx[static_cast<std::size_t>(++m)] = p.second;
    }
  }
  ntx = m;
  int nbar = 0;
  for (int i = 1; i <= ntx; ++i) nbar += is_tok(tx[static_cast<std::size_t>(i)], '|') ? 1 : 0;
  // With a single zone the bar separates nothing, so | + A becomes + A.
  if (ntx >= 1 && is_tok(tx[1], '|') && nbar == 1) deltx(ntx, tx, 1, 1);
}

void rp2exp(int& ntx, TokenBuf& tx, int& ntxnew, TokenBuf& txnew, int mxexel) {
  static Token plus[MXTERM + 1], minus[MXTERM + 1];
  // One bar stands in front and each zone written is followed by another, as in | + A - B | + C |;
  // the last one is cut off after the loop.
  txnew[1] = "|";
  ntxnew = 1;
  int np = 0, nm = 0, c = 0;
  bool last_plus = true;
  auto put = [&](const Token& t) {
    if (ntxnew >= mxexel) buffer_full("RP2EXP");
    txnew[static_cast<std::size_t>(++ntxnew)] = t;
  };
  for (int i = 1; i <= ntx; ++i) {
    const Token& t = tx[static_cast<std::size_t>(i)];
    if (is_operand(t)) {
      const Token next = i < ntx ? tx[static_cast<std::size_t>(i + 1)] : Token();
      // The token behind an operand gives its sign, and the first operand of a zone counts as +.
      // One followed by neither sign belongs to a later zone: it only raises c here and is read
      // again once the current zone is written.
      if (np == 0 || is_tok(next, '+')) {
        if (np >= MXTERM) zqabrt("RP2EXP", "MORE THAN 1000 TERMS IN A ZONE");
        plus[++np] = t;
        last_plus = true;
      } else if (is_tok(next, '-')) {
        if (nm >= MXTERM) zqabrt("RP2EXP", "MORE THAN 1000 TERMS IN A ZONE");
        minus[++nm] = t;
        last_plus = false;
      }
      ++c;
    } else {
      --c;
    }
    bool complete = false;
    if (c == 0) {
      complete = true;
    } else if (c == 3) {
      // Three open operands mean that the next zone's chain has begun. In A B + C D + | this
      // happens at D, which was just filed by its own + and is taken out again; stepping back two
      // makes the loop resume at C.
      if (last_plus) --np;
      else --nm;
      i -= 2;
      complete = true;
    } else if (is_tok(t, '|')) {
      // The bar follows a lone operand: in A B | zone A is complete and B was passed over, so the
      // loop goes back to read B as a zone of its own.
      i -= 2;
      complete = true;
    } else if (i == ntx) {
      complete = true;
    }
    if (!complete) continue;
    optzon(np, plus, nm, minus);
    bool any = false;
    for (int k = 1; k <= np; ++k)
      if (!plus[k].blank()) { put("+"); put(plus[k]); any = true; }
    for (int k = 1; k <= nm; ++k)
      if (!minus[k].blank()) { put("-"); put(minus[k]); any = true; }
    if (any) put("|");
    np = nm = c = 0;
  }
  // If every zone proved empty, only the first bar was written; taking it off leaves 0, and the
  // run stops below.
  if (ntxnew > 0) --ntxnew;
  rmdbls(ntxnew, txnew);
  if (ntxnew < 1) zqabrt("RP2EXP", "After geometrical optimisation region ### is empty.");
}

}  // namespace zqora
