// Readers of the geometry plot file in both of its forms, for the tests:
// each gives the same picture (marker, title, axes, the boundary lines of
// the two scans, the field grid) so that the forms can be compared.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "support/child.h"
#include "support/records.h"

namespace plottest {

// The unformatted reader fills this by position as {no, head, n, x, y}, so the member order
// matters there.
struct Worm {
  int no = 0, head = 0, n = 0;  // number in the scan, first scan line, points
  std::vector<float> x, y;      // plot coordinates
};

struct Scan {
  // Both values come from the scan's header; total is only stored, while count decides how many
  // worms the readers go on to read.
  int count = 0, total = 0;  // lines stored and their points before reduction
  std::vector<Worm> worms;
};

// read_unformatted builds this from a positional list, so reordering the members would put values
// in the wrong places.
struct GridPoint {
  int reg = 0, mat = 0, lat = 0;
  float bh = 0, bv = 0, b = 0;
  std::string rname, mname;  // formatted form only
};

struct PlotFile {
  // Set only at the end of a reader; an early return leaves it false, with whatever was read so
  // far in the other members.
  bool ok = false;
  bool compressed = false;
  std::string title;         // 80 characters
  std::vector<float> axes;   // x0, y0, z0, x1, y1, z1, ty, tx, xaxlen, yaxlen
  Scan scan[2];
  bool field = false;
  int nx = 0, ny = 0;
  std::vector<GridPoint> grid;
  std::vector<std::string> materials, regions;  // name tables, formatted form only
  std::vector<std::size_t> record_lengths;      // unformatted form only
};

// The values that follow each '=' of a line.
inline std::vector<float> values_after_equals(const std::string& l) {
  std::vector<float> v;
  // strtof skips blanks and stops at the first character that is not part of a number, so "A= 1.5
  // B= 2" gives 1.5 and 2.
  for (std::size_t p = l.find('='); p != std::string::npos; p = l.find('=', p + 1))
    v.push_back(std::strtof(l.c_str() + p + 1, nullptr));
  return v;
}

inline PlotFile read_formatted(const std::string& text) {
  PlotFile f;
  const std::vector<std::string> L = zqtest::lines_of(text);
  std::size_t i = 0;
  // Past the last line this yields an empty string, so a truncated file fails the next header or
  // sscanf check instead of indexing beyond L.
  auto next = [&]() -> const std::string& {
    static const std::string none;
    return i < L.size() ? L[i++] : none;
  };
  // rfind with position 0 tests for a prefix only. The marker line is optional, and i advances
  // only when it is there.
  if (!L.empty() && L[0].rfind(" ***COMPRESSED***COMPRESSED***", 0) == 0) {
    EXPECT_EQ(L[0].size(), 80u);
    f.compressed = true;
    ++i;
  }
  const std::string t = next();
  if (t.rfind("1PLOTGEOM**", 0) != 0) return f;
  // The marker "1PLOTGEOM**" takes 11 characters; the title is the rest of the line.
  f.title = t.substr(11);
  if (next() != " Origin and axis parameters") return f;
  for (int k = 0; k < 5; ++k)
    for (float x : values_after_equals(next())) f.axes.push_back(x);
  for (Scan& s : f.scan) {
    if (std::sscanf(next().c_str(), " Cold storage contains %d worms of total length %d", &s.count, &s.total) != 2)
      return f;
    for (int w = 0; w < s.count; ++w) {
      Worm m;
      if (std::sscanf(next().c_str(), " Worm no %d starts at %d and has length %d", &m.no, &m.head, &m.n) != 3)
        return f;
      for (int p = 0; p < m.n; ++p) {
        float a = 0, b = 0;
        if (std::sscanf(next().c_str(), "%f %f", &a, &b) != 2) return f;
        m.x.push_back(a);
        m.y.push_back(b);
      }
      s.worms.push_back(m);
    }
  }
  // Lines left after the two scans must be the field section; without any, field stays false.
  if (i < L.size()) {
    const std::string h = next();
    if (h.rfind(" ***MATERIAL***FIELD***", 0) != 0 || h.size() != 80) return f;
    f.field = true;
    if (std::sscanf(next().c_str(), "#Grid: %d %d", &f.nx, &f.ny) != 2) return f;
    for (int k = 0; k < f.nx * f.ny; ++k) {
      const std::string l = next();
      // The last field starts at column 61, so this length keeps every substr below within the
      // line. Columns 51 and 60 are separators and are skipped.
      if (l.size() < 68) return f;
      GridPoint g;
      g.reg = std::atoi(l.substr(0, 5).c_str());
      g.mat = std::atoi(l.substr(5, 5).c_str());
      g.lat = std::atoi(l.substr(10, 5).c_str());
      g.bh = std::strtof(l.substr(15, 12).c_str(), nullptr);
      g.bv = std::strtof(l.substr(27, 12).c_str(), nullptr);
      g.b = std::strtof(l.substr(39, 12).c_str(), nullptr);
      g.rname = l.substr(52, 8);
      g.mname = l.substr(61, 8);
      f.grid.push_back(g);
    }
    if (next().rfind(" ***MATERIAL***NAMES***", 0) != 0) return f;
    // Names go to the materials until the region header turns the pointer to the other table.
    std::vector<std::string>* names = &f.materials;
    while (i < L.size()) {
      const std::string l = next();
      if (l.rfind(" ***REGION***NAMES***", 0) == 0) {
        names = &f.regions;
        continue;
      }
      names->push_back(l);
    }
  }
  f.ok = i == L.size();
  return f;
}

// T must be a 4-byte type. Value k occupies bytes 4k to 4k + 3, so k = 2 needs a record of at
// least 12 bytes; a shorter one gives zero.
template <class T>
T value_at(const std::string& r, std::size_t k) {
  T v{};
  if (4 * (k + 1) <= r.size()) std::memcpy(&v, r.data() + 4 * k, 4);
  return v;
}

inline PlotFile read_unformatted(const std::string& bytes) {
  PlotFile f;
  const std::vector<std::string> R = zqtest::records_of(bytes);
  // Taken before any parsing, so the lengths cover every record, the optional marker included,
  // even if the reader returns early.
  for (const std::string& r : R) f.record_lengths.push_back(r.size());
  std::size_t i = 0;
  auto next = [&]() -> const std::string& {
    static const std::string none;
    return i < R.size() ? R[i++] : none;
  };
  if (!R.empty() && R[0].rfind(" ***COMPRESSED***COMPRESSED***", 0) == 0) {
    f.compressed = true;
    ++i;
  }
  f.title = next();
  const std::string& a = next();
  // The record's length sets the number of values: 40 bytes give ten.
  for (std::size_t k = 0; k < a.size() / 4; ++k) f.axes.push_back(value_at<float>(a, k));
  for (Scan& s : f.scan) {
    const std::string& h = next();
    s.count = value_at<std::int32_t>(h, 0);
    s.total = value_at<std::int32_t>(h, 1);
    for (int w = 0; w < s.count; ++w) {
      const std::string& wh = next();
      Worm m{value_at<std::int32_t>(wh, 0), value_at<std::int32_t>(wh, 1), value_at<std::int32_t>(wh, 2), {}, {}};
      const std::string& pts = next();
      for (int p = 0; p < m.n; ++p) {
        // Coordinates alternate x, y within one record: point 3 is values 6 and 7.
        m.x.push_back(value_at<float>(pts, 2 * p));
        m.y.push_back(value_at<float>(pts, 2 * p + 1));
      }
      s.worms.push_back(m);
    }
  }
  if (i < R.size()) {
    const std::string& mark = next();
    // A pair of -1 announces the field grid. A record too short for both reads as zero and is
    // refused.
    if (value_at<std::int32_t>(mark, 0) != -1 || value_at<std::int32_t>(mark, 1) != -1) return f;
    f.field = true;
    const std::string& g = next();
    f.nx = value_at<std::int32_t>(g, 0);
    f.ny = value_at<std::int32_t>(g, 1);
    for (int k = 0; k < f.nx * f.ny; ++k) {
      const std::string& r = next();
      f.grid.push_back({value_at<std::int32_t>(r, 0), value_at<std::int32_t>(r, 1), value_at<std::int32_t>(r, 2),
                        value_at<float>(r, 3), value_at<float>(r, 4), value_at<float>(r, 5), "", ""});
    }
  }
  // Records left over after the grid make the read fail.
  f.ok = i == R.size();
  return f;
}

}  // namespace plottest
