// EMF-BIAS: leading-particle biasing of regions and interaction-length
// biasing of materials for the electromagnetic shower.
#include "emf/emfset.h"
#include "input/optcards_util.h"
#include "records/emfbcm.h"
#include "records/emfswt.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"

namespace zqora {

namespace {

// A WHAT within this distance of zero counts as not given, so the stored setting stays as it was.
constexpr double kZero = 5e-16;
constexpr double kOne = 0.999999999999999;

bool has(std::string_view sdum, std::string_view word) { return sdum.find(word) != std::string_view::npos; }

bool is_blank(std::string_view s) { return s.find_first_not_of(' ') == std::string_view::npos; }

// The keyword may stand anywhere in the SDUM, since has() looks for a substring.
bool is_lambda_card(std::string_view sdum) {
  for (const char* k : {"LAMBEMF", "LAMBPAIR", "LAMBBREM", "LBRREMF", "LBRRPAIR", "LBRRBREM"})
    if (has(sdum, k)) return true;
  return false;
}

// An energy threshold: set when given, back to "never" when negative.
void set_threshold(double& t, double w) {
  // Kept in GeV here; region_cuts() converts it to shower units at START.
  if (w > kZero) t = w;
  else if (w < -kZero) t = 1.0e30 * EMFSWT.emf2gv;
}

void leading_particle(Array<double, 1, 6>& w) {
  const opt::Range r = opt::what_range(w, 4, 2);
  opt::check_range(r, MXXRGN, "EMF-BIAS", "region");
  const int n = opt::nint(w[1]);
  for (long long i = 0; i < r.count; ++i) {
    const int reg = r.at(i);
    int& bits = EMFBCM.lpbemf[reg];
    // Zero keeps the region's earlier bits. One becomes 6, 2 to 1021 are stored unchanged, and
    // larger values are held at 1022, so 5000 gives 1022.
    if (n > 0) bits = n == 1 ? 6 : (n > 1021 ? 1022 : n);
    else if (n < 0) bits = 0;
    set_threshold(EMFBCM.ethlpb[reg], w[2]);
    set_threshold(EMFBCM.pthlpb[reg], w[3]);
  }
}

void interaction_length(Array<double, 1, 6>& w, std::string_view sdum) {
  // The units digit tells BREM cards from the others and the tens digit marks the LBRR family:
  // LBRRBREM gives 1 + 10 = 11.
  const int kind = (has(sdum, "BREM") ? 1 : 2) + (has(sdum, "LBRR") ? 10 : 0);
  if (opt::nint(w[3]) < 0) w[3] = 1.0;
  const int generations = opt::nint(w[3]);
  const opt::Range r = opt::what_range(w, 4, 3);
  opt::check_range(r, MXXMDF, "EMF-BIAS", "material");
  for (long long i = 0; i < r.count; ++i) {
    const int m = r.at(i);
    if (m <= 2) continue;  // black hole and vacuum
    for (int j = 1; j <= 2; ++j) {
      const double f = w[j];
      // A factor strictly between 0 and 1 turns biasing on, such as 0.5; a negative one or 1 and
      // above clears it, and zero changes nothing.
      if (f > kZero && f < kOne) {
        EMFBCM.rlbemf(m, j) = f;
        EMFBCM.ilbemf(m, j) = kind;
        // With WHAT(3) zero the earlier generation count survives.
        if (generations > 0) EMFBCM.nlbemf(m, j) = generations;
      } else if (f <= -kZero || f >= kOne) {
        EMFBCM.rlbemf(m, j) = 0.0;
        EMFBCM.ilbemf(m, j) = 0;
        EMFBCM.nlbemf(m, j) = 1;
      }
    }
  }
}

}  // namespace

// A blank SDUM means leading-particle biasing.
bool emfbss_names_regions(std::string_view sdum) { return has(sdum, "LPBEMF") || is_blank(sdum); }

bool emfbss_names_materials(std::string_view sdum) { return !emfbss_names_regions(sdum) && is_lambda_card(sdum); }

void emfbss(Array<double, 1, 6>& what, std::string_view sdum) {
  if (emfbss_names_regions(sdum)) {
    leading_particle(what);
  } else if (emfbss_names_materials(sdum)) {
    interaction_length(what, sdum);
  } else {
    write_free(11, {" *** EMF-BIAS: UNKNOWN SDUM KEYWORD ***"});
    zqstop_error();
  }
}

}  // namespace zqora
