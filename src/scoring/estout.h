// Result files of the estimators: the unit search that every end-of-run
// writer shares, the common header records and the message words of each
// estimator kind.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/units.h"

namespace zqora {

// The words an estimator kind puts into the unit-search messages.
struct EstimWords {
  std::string_view k1;  // after "cannot be opened to write"
  std::string_view k2;  // after "attempts to open the "
  std::string_view k3;  // the skipped line
};
extern const EstimWords kUsrbinWords;  // USRBIN and EVENTBIN
extern const EstimWords kUsrtcWords;   // USRTRACK and USRCOLL
extern const EstimWords kUsrbdxWords;  // USRBDX
extern const EstimWords kUsrylWords;   // USRYIELD
extern const EstimWords kRsnWords;     // RESNUCLE

// One pass of a writer over its estimators: the units it opened or took
// over (`lio`), closed together at the end of the pass.
class UnitPass {
 public:
  UnitPass(const EstimWords& words, FileForm form) : words_(words), form_(form) {}
  struct Found {
    int unit;     // where the estimator's records go
    bool header;  // the caller writes the file header first
  };
  // The unit for estimator `n` whose card names unit u (its absolute value
  // is taken); empty when ten candidate units failed and the estimator is
  // skipped.
  std::optional<Found> search(int n, int u);
  // Close the units of the pass (the files are kept) and empty the list.
  void close_all();
  const std::vector<int>& units() const { return lio_; }

 private:
  const EstimWords& words_;
  FileForm form_;
  std::vector<int> lio_;
};

// What an end-of-run writer does for estimator n: its card unit, the
// normalisation of its accumulators, its text block and its unformatted
// records; and what follows the header of an unformatted file, if anything.
struct EstimWriter {
  int (*unit_of)(int n);
  void (*normalise)(int n);
  void (*text_block)(int unit, int n);
  void (*records)(int unit, int n);
  void (*after_unformatted_header)(int unit) = nullptr;
  // When given, the header of an unformatted file opened for estimator n,
  // in place of the common header and what follows it.
  void (*unformatted_header)(int unit, int n) = nullptr;
};

// The two passes of an end-of-run writer over its estimators 1..count:
// first those whose card unit is below 1, unformatted on the absolute
// unit, then the others, formatted; each estimator normalised just before
// it is written, after the file header when the unit search asks for one.
// Each pass closes the units it opened or took over.
void write_estimators(const EstimWords& words, int count, const EstimWriter& w);

// The 128-byte unformatted header: title, date, primary weight, primaries
// done (units and billions), and the constant 1. A file of results at a
// cooling time carries the primaries negated.
void write_unf_header(int unit, bool cooling_time = false);
// The group record of an estimator scoring neutron groups 1..ng: ng, then
// the ng + 1 group edges (GeV, falling) as reals.
void write_group_record(int unit, int ng);
// One record of `count` cells gmstor(k0 ...) as reals.
void write_cells_record(int unit, long k0, long count);
// The 112-byte unformatted title record of the per-event files.
void write_unf_title(int unit);
// The text header; `event_by_event` gives the form of the per-event files
// (primaries requested, no weight).
void write_text_header(int unit, bool event_by_event);
// A count as written into the 15-character text of F15.0 and printed in
// 14 columns: right-aligned, without its final point.
std::string count_text14(long long t);

// Values ten to a line, each line five blanks then per value a blank and
// the value in 1P,E11.4.
template <class Get>
void write_values_10(int unit, long n, Get get);

// The data of an estimator's text block: the heading line, the `ncells`
// cells from gmstor(k0) ten to a line, then, when ng groups are scored,
// the group heading and the `ngcells` group cells that follow. `matrix`:
// the cells are energy x angle (A(ie,ia), A(ig,ia)), else a vector.
void write_data_block(int unit, long k0, long ncells, int ng, long ngcells, bool matrix);

// The last lines of an estimator's printout: its output unit, the
// conversion set of a DOSE-EQ estimator (id 240) when it has one, and the
// AUXSCORE filter when there is one.
void write_unit_and_selection_lines(int unit, int output_unit, int id, std::string_view dequ, int filter);

// v / d in the normalisation of a result: a quotient beyond the double
// range (a tiny divisor) is the largest double of its sign instead of an
// overflow, and a divisor that underflowed to 0 gives 0 (the writers note
// zero widths); the record then holds the largest 4-byte real (real4).
inline double bounded_quotient(double v, double d) {
  constexpr double big = 1.7976931348623157e308;
  if (d == 0.0) return 0.0;
  const double av = v < 0.0 ? -v : v, ad = d < 0.0 ? -d : d;
  if (ad >= 1.0 || av <= ad * big) return v / d;
  return (v < 0.0) != (d < 0.0) ? -big : big;
}
// The product of two factors of a normalisation, held at the largest double.
inline double bounded_product(double a, double b) {
  constexpr double big = 1.7976931348623157e308;
  const double fa = a < 0.0 ? -a : a, fb = b < 0.0 ? -b : b;
  if (fa > 1.0 && fb > big / fa) return (a < 0.0) != (b < 0.0) ? -big : big;
  return a * b;
}

// The main output line that says an estimator was normalised by zero and
// written as zeros.
void note_zero_normalisation(std::string_view what, std::string_view kind, int n);

}  // namespace zqora

#include "runtime/fortfmt.h"

namespace zqora {
template <class Get>
void write_values_10(int unit, long n, Get get) {
  FItems items;
  items.reserve(10);
  for (long i = 0; i < n; i += 10) {
    items.clear();
    for (long k = i; k < n && k < i + 10; ++k) items.emplace_back(static_cast<double>(get(k)));
    write_fmt(unit, "(5X,10(1X,1P,E11.4))", items);
  }
}
}  // namespace zqora

namespace zqora {
// The 15-character description of an AUXSCORE filter code: two blanks and
// the particle or generalized-particle name, the A, Z and isomer of an ion
// filter (codes below -99), blank otherwise.
std::string filter_description(int code);
}  // namespace zqora
