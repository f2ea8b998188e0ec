// Small photon-library files written by the tests, in the layout of
// "gxsect.bin" and "cohff.bin": sequential records framed by their length.
#pragma once

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace emftest {

// One record being written.
struct Rec {
  std::string b;
  Rec& i4(std::int32_t v) { return put(&v, 4); }
  Rec& r4(float v) { return put(&v, 4); }
  Rec& r8(double v) { return put(&v, 8); }
  Rec& put(const void* p, std::size_t n) {
    b.append(static_cast<const char*>(p), n);
    return *this;
  }
};

struct RecordFile {
  std::string bytes;
  void add(const Rec& r) {
    const std::int32_t n = static_cast<std::int32_t>(r.b.size());
    bytes.append(reinterpret_cast<const char*>(&n), 4);
    bytes += r.b;
    bytes.append(reinterpret_cast<const char*>(&n), 4);
  }
  void save(const std::string& path) const { std::ofstream(path, std::ios::binary) << bytes; }
};

// A reaction group of "gxsect.bin": header and points (eV, barn).
struct Reaction {
  int mt = 502;
  std::vector<std::pair<int, int>> ranges;  // last point, law
  std::vector<std::pair<float, float>> points;
};

// An element block of "gxsect.bin".
struct ElementBlock {
  int iz = 1;
  std::vector<Reaction> reactions;
  struct Edge {
    float eedgxs;
    std::vector<std::pair<float, float>> points;
  };
  std::vector<Edge> edges;
  int nedgph = -1;  // the edge count written, -1: the number of edges
};

inline void add_points(RecordFile& f, const std::vector<std::pair<float, float>>& pts) {
  Rec r;
  for (const auto& [e, s] : pts) r.r4(e).r4(s);
  f.add(r);
}

inline void add_block(RecordFile& f, const ElementBlock& b) {
  f.add(Rec().i4(b.iz));
  for (const Reaction& x : b.reactions) {
    Rec h;
    h.i4(x.mt).i4(static_cast<std::int32_t>(x.points.size())).i4(static_cast<std::int32_t>(x.ranges.size()));
    for (const auto& [n, law] : x.ranges) h.i4(n).i4(law);
    f.add(h);
    add_points(f, x.points);
  }
  f.add(Rec().i4(b.nedgph >= 0 ? b.nedgph : static_cast<std::int32_t>(b.edges.size())));
  Rec list;
  for (const auto& e : b.edges) list.i4(static_cast<std::int32_t>(e.points.size())).r4(e.eedgxs);
  f.add(list);
  for (const auto& e : b.edges) {
    f.add(Rec().i4(534).i4(0));
    add_points(f, e.points);
  }
}

// A table group of "cohff.bin": header and points (x, value).
struct FormFactorGroup {
  std::vector<std::pair<int, int>> ranges;
  std::vector<std::pair<float, double>> points;
  int npff = -1;  // the point count written, -1: the number of points
};

inline void add_group(RecordFile& f, const FormFactorGroup& g) {
  Rec h;
  h.i4(502).i4(g.npff >= 0 ? g.npff : static_cast<std::int32_t>(g.points.size()))
      .i4(static_cast<std::int32_t>(g.ranges.size()));
  for (const auto& [n, law] : g.ranges) h.i4(n).i4(law);
  f.add(h);
  Rec d;
  for (const auto& [x, v] : g.points) d.r4(x).r8(v);
  f.add(d);
}

}  // namespace emftest
