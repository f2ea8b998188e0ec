// Point-wise tests: fresh records and work area, and a writer of point-wise
// files block by block (sequential unformatted, records framed by their
// length), so that a test lays out exactly the sections it needs.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "lowneut/low_records.h"
#include "runtime/units.h"
#include "support/capture.h"

namespace pwtest {

using lowtest::reset_record;

inline void fresh_records(std::int32_t words = 2000000) {
  using namespace zqora;
  reset_record(LWNPWX);
  reset_record(LOWNEU);
  reset_record(LOWNPT);
  blnk_reset(words);
}

// One outgoing-energy table: NE, ND, descriptor and the NE x ND values.
struct Table {
  int ne = 0, nd = 0, desc = 0;
  std::vector<float> values;
};

struct Block {
  int za = 10010, t = 293;
  float elow = 1e-14f, ehigh = 0.02f;
  // Reactions in table order: channel and (energy, cross section) pairs.
  std::vector<std::pair<int, std::vector<float>>> reactions{{1, {1e-14f, 5.0f, 0.02f, 3.0f}}};
  int ne = 0, nl = 0, third = 0;           // elastic angular header
  std::vector<std::vector<float>> angular;  // E records of L + 1 values
  int ncap = 0, ninel = 0;
  std::vector<float> capture, inelastic;    // N(N+1)/2 values each
  std::array<Table, 8> tables{};            // continuum, (n,p), (n,a), (n,d), (n,t), (n,3He), (n,2n), (n,3n)
};

class Records {
 public:
  Records& ints(const std::vector<std::int32_t>& v) { return raw(v.data(), 4 * v.size()); }
  Records& reals(const std::vector<float>& v) { return raw(v.data(), 4 * v.size()); }
  const std::string& bytes() const { return b_; }
  int count() const { return n_; }

 private:
  Records& raw(const void* p, std::size_t n) {
    const std::uint32_t len = static_cast<std::uint32_t>(n);
    b_.append(reinterpret_cast<const char*>(&len), 4);
    b_.append(static_cast<const char*>(p), n);
    b_.append(reinterpret_cast<const char*>(&len), 4);
    ++n_;
    return *this;
  }
  std::string b_;
  int n_ = 0;
};

inline void append(Records& r, const Block& b) {
  r.ints({b.za, b.t, static_cast<std::int32_t>(b.reactions.size())});
  r.reals({b.elow, b.ehigh});
  std::vector<std::int32_t> table;
  int cum = 0;
  for (const auto& x : b.reactions) {
    const int np = static_cast<int>(x.second.size() / 2);
    cum += np;
    table.insert(table.end(), {x.first, np, cum});
  }
  r.ints(table);
  for (const auto& x : b.reactions) r.reals(x.second);
  r.ints({b.ne, b.nl, b.third});
  for (const auto& a : b.angular) r.reals(a);
  r.ints({b.ncap});
  if (b.ncap > 0) r.reals(b.capture);
  r.ints({b.ninel});
  if (b.ninel > 0) r.reals(b.inelastic);
  for (const Table& t : b.tables) {
    r.ints({t.ne, t.nd, t.desc});
    if (t.ne > 0) r.reals(t.values);
  }
}

// Write the blocks as the file `name` in the working directory; returns
// the number of records.
inline int write_file(const std::string& name, const std::vector<Block>& blocks) {
  Records r;
  for (const Block& b : blocks) append(r, b);
  zqtest::spit(name, r.bytes());
  return r.count();
}

}  // namespace pwtest
