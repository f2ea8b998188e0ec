// Checks of the values of a medium of the group library, right after the
// record that holds them is loaded: every real finite, cross sections and
// multiplicities not negative, probabilities within 0 to 1, the rows the
// transport samples by a running sum adding up to 1, and discrete
// cosines within -1 to 1. A damaged value would otherwise give a negative
// path, a square root of a negative number or a group taken for every
// random number, and the run would score it with status 0.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "lowneut/xsread_steps.h"
#include "records/blnkcm.h"

namespace zqora {

namespace {

constexpr double kMaxCrossSection = 1e10;  // barn
constexpr double kMaxMultiplicity = 1e3;   // particles per collision
// A probability written in single precision may round a little above 1.
constexpr double kProbabilityTop = 1.001;
constexpr double kSumTolerance = 1e-3;

struct Range {
  const char* what;
  double lo, hi;
  const char* shown;  // the range as the message gives it
};

constexpr Range kCrossSection{"cross section", 0.0, kMaxCrossSection, "0 to 1E+10 barn"};
constexpr Range kMultiplicity{"multiplicity", 0.0, kMaxMultiplicity, "0 to 1000"};
constexpr Range kProbability{"probability", 0.0, kProbabilityTop, "0 to 1"};
constexpr Range kCosine{"cosine", -1.0, 1.0, "-1 to 1"};

// The medium's cross-section table, words t0 + 1 .. t0 + n of the work
// area (inside it: the reader has loaded them), read without a bounds
// check per word.
struct Table {
  const float* p = nullptr;
  std::int64_t t0 = 0;
  float operator()(std::int64_t k) const { return p[k - t0 - 1]; }
};

Table table_of(const MediumHeader& h) {
  return {reinterpret_cast<const float*>(BLNKCM.word_ptr(static_cast<std::int64_t>(h.ixstlc) + 1)), h.ixstlc};
}

std::string medium_name(const XsReader& r) {
  std::string name = r.titdum.substr(0, 8);
  name.erase(name.find_last_not_of(' ') + 1);
  return name;
}

std::string number(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6g", v);
  return text;
}

// Stops the run: "the <what> of group <g> of <medium> <fault>".
[[noreturn]] void refuse(const XsReader& r, const std::string& what, int g, const std::string& fault) {
  r.in.fail("the " + what + " of group " + std::to_string(g) + " of " + medium_name(r) + " " + fault);
}

// Words first+1 .. first+n all lie within lo to hi (the words are finite:
// the reader has checked them).
bool all_within(const Table& value, std::int64_t first, std::int64_t n, float lo, float hi) {
  const float* p = value.p + (first - value.t0);
  int outside = 0;
  for (std::int64_t i = 0; i < n; ++i) outside |= static_cast<int>(p[i] < lo) | static_cast<int>(p[i] > hi);
  return outside == 0;
}

bool all_within(const Table& value, std::int64_t first, std::int64_t n, const Range& range) {
  return all_within(value, first, n, static_cast<float>(range.lo), static_cast<float>(range.hi));
}

// Words first+1 .. first+n as values of group g.
void check_range(const XsReader& r, const Table& value, std::int64_t first, std::int64_t n, const Range& range,
                 const char* name, int g) {
  if (all_within(value, first, n, range)) return;
  for (std::int64_t k = first + 1; k <= first + n; ++k) {
    const double v = value(k);
    if (!(v >= range.lo && v <= range.hi))
      refuse(r, std::string(name) + " " + range.what, g, "is " + number(v) + ", outside " + range.shown);
  }
}

// The per-group vectors: one value per group from the zero pointer p.
void check_vectors(const XsReader& r, const Table& value) {
  const MediumHeader& h = r.h;
  const struct {
    int p;
    const Range& range;
    const char* name;
  } vectors[] = {{h.ixstlc, kCrossSection, "total"},
                 {h.invctg, kMultiplicity, "non-absorption"},
                 {h.igvctg, kMultiplicity, "gamma"},
                 {h.ifsspg, kMultiplicity, "fission neutron"}};
  for (const auto& v : vectors) {
    if (all_within(value, v.p, h.ngrpn, v.range)) continue;
    for (int g = 1; g <= h.ngrpn; ++g)
      check_range(r, value, v.p + static_cast<std::int64_t>(g) - 1, 1, v.range, v.name, g);
  }
}

// A row of n probabilities from word first+1 must add up to 1.
void check_row_sum(const XsReader& r, const Table& value, std::int64_t first, std::int64_t n, const char* name,
                   int g) {
  double sum = 0.0;
  for (std::int64_t k = first + 1; k <= first + n; ++k) sum += value(k);
  if (std::abs(sum - 1.0) > kSumTolerance)
    refuse(r, std::string(name) + " probabilities", g, "add up to " + number(sum) + ", not 1");
}

// The cumulative probabilities of the discrete angles of a transfer entry
// (a negative first one marks an entry without them): ascending to 1,
// their cosines within -1 to 1.
void check_angles(const XsReader& r, const Table& value, std::int64_t entry, int g) {
  const MediumHeader& h = r.h;
  const std::int64_t probs = h.iangpr + entry * h.nansct, cosines = h.ianmtx + entry * h.nansct;
  if (value(probs + 1) < 0.0f) return;
  check_range(r, value, probs, h.nansct, kProbability, "cumulative angle", g);
  bool ascending = value(probs + h.nansct) >= 1.0 - kSumTolerance;
  for (std::int64_t a = 2; a <= h.nansct; ++a) ascending = ascending && value(probs + a) >= value(probs + a - 1);
  if (!ascending) refuse(r, "cumulative angle probabilities", g, "do not ascend to 1");
  check_range(r, value, cosines, h.nansct, kCosine, "discrete", g);
}

// The cumulative probabilities of `entries` entries of n words each from
// word first+1: each entry ascending and ending at 1. The descents are
// counted over the whole list at once and those from the end of one entry
// to the start of the next (which are allowed) taken off, entry by entry
// with the check of its last value.
bool all_ascending(const Table& value, std::int64_t first, std::int64_t entries, std::int64_t n) {
  const float* p = value.p + (first - value.t0);
  const std::int64_t words = entries * n;
  // Counted modulo 2^32, a count as wide as the words (the work area holds
  // fewer than 2^32 of them).
  std::uint32_t descents = 0;
  for (std::int64_t i = 1; i < words; ++i) descents += static_cast<std::uint32_t>(!(p[i] >= p[i - 1]));
  bool ends = true;
  for (std::int64_t e = 0; e < entries; ++e) {
    const std::int64_t start = e * n;
    if (e > 0) descents -= static_cast<std::uint32_t>(!(p[start] >= p[start - 1]));
    ends &= p[start + n - 1] >= 1.0 - kSumTolerance;
  }
  return ends && descents == 0;
}

// The discrete angles of every transfer entry, all at once; entry by entry
// (and the message) only when some entry is not plainly right or has no
// discrete angles.
void check_all_angles(const XsReader& r, const Table& value, const std::int32_t* counts,
                      const std::int32_t* offsets) {
  const MediumHeader& h = r.h;
  std::int64_t entries = 0;
  for (int g = 0; g < h.ngrpn; ++g)
    entries = std::max(entries, static_cast<std::int64_t>(offsets[g]) + counts[g]);
  const std::int64_t n = h.nansct;
  const bool ok = all_within(value, h.iangpr, entries * n, kProbability) &&
                  all_within(value, h.ianmtx, entries * n, kCosine) && all_ascending(value, h.iangpr, entries, n);
  if (ok) return;
  for (int g = 1; g <= h.ngrpn; ++g)
    for (std::int64_t d = 0; d < counts[g - 1]; ++d) check_angles(r, value, offsets[g - 1] + d, g);
}

// The transfer rows of every group: their entries and sums, the gamma
// groups, the angles.
void check_transfers(const XsReader& r, const Table& value) {
  const MediumHeader& h = r.h;
  const std::int32_t* counts = BLNKCM.word_ptr(static_cast<std::int64_t>(h.indwg) + 1);
  const std::int32_t* offsets = BLNKCM.word_ptr(static_cast<std::int64_t>(h.isdwv) + 1);
  for (int g = 1; g <= h.ngrpn; ++g) {
    const std::int64_t count = counts[g - 1], offset = offsets[g - 1];
    if (count > 0) {
      check_range(r, value, h.ipdwpm + offset, count, kProbability, "transfer", g);
      check_row_sum(r, value, h.ipdwpm + offset, count, "transfer", g);
    }
    if (h.ngrpg < 1) continue;
    const std::int64_t gammas = h.itpn2g + static_cast<std::int64_t>(g - 1) * h.ngrpg;
    check_range(r, value, gammas, h.ngrpg, kProbability, "gamma group", g);
    if (value(h.igvctg + g) > 0.0f) check_row_sum(r, value, gammas, h.ngrpg, "gamma group", g);
  }
  if (h.nansct > 0) check_all_angles(r, value, counts, offsets);
}

}  // namespace

void check_finite_words(const XsReader& r, std::int64_t first, std::int64_t n) {
  if (n <= 0) return;
  const std::int32_t* w = BLNKCM.word_ptr(first + 1);
  std::uint32_t bad = 0;
  for (std::int64_t i = 0; i < n; ++i) {
    const std::uint32_t u = static_cast<std::uint32_t>(w[i]);
    bad |= static_cast<std::uint32_t>((u & 0x7f800000u) == 0x7f800000u);
  }
  if (bad != 0) r.in.fail("a real item is not a finite number");
}

void check_table_values(const XsReader& r) {
  if (r.h.istrsz < 1) return;
  const Table value = table_of(r.h);
  check_vectors(r, value);
  check_transfers(r, value);
}

void check_partial_probabilities(const XsReader& r, std::int64_t first) {
  const std::int64_t npxsec = r.h.npxsec;
  if (npxsec < 1 || r.h.ngrpn < 1) return;
  const Table value{reinterpret_cast<const float*>(BLNKCM.word_ptr(first + 1)), first};
  for (int g = 1; g <= r.h.ngrpn; ++g)
    check_range(r, value, first + (g - 1) * npxsec, npxsec, kProbability, "partial", g);
}

}  // namespace zqora
