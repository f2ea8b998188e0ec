// Test support of voxel geometries: voxel files written by the generator
// tools/voxel/mkvxl.py in the working directory, the VOXELS card, and a
// geometry fixture that reads a voxel geometry around a small user part.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "geoinp_fixture.h"
#include "records/chrtdf.h"
#include "support/child.h"
#include "support/voxel_file.h"

namespace zqtest {

// The bytes of a file, and a file rewritten with other bytes.
inline std::string file_bytes(const std::string& name) { return slurp(name); }
inline void put_bytes(const std::string& name, const std::string& bytes) { spit(name, bytes); }

// Byte offset of record k (from 1) of a sequential unformatted file: the
// start of its leading length word.
inline std::size_t record_offset(const std::string& bytes, int k) {
  std::size_t p = 0;
  for (int i = 1; i < k && p + 4 <= bytes.size(); ++i) {
    std::int32_t n = 0;
    std::memcpy(&n, bytes.data() + p, 4);
    p += 8 + static_cast<std::size_t>(n);
  }
  return p;
}

// A fixed-format VOXELS card: the corner, WHAT(4) as a text (left in its
// field), WHAT(5), WHAT(6) and the file name without ".vxl".
inline std::string voxels_card(double x0, double y0, double z0, const std::string& what4, double w5, double w6,
                               const std::string& sdum) {
  auto num = [](double v) {
    std::string s = std::to_string(v);
    s = s.substr(0, std::min<std::size_t>(10, s.size()));
    return std::string(10 - s.size(), ' ') + s;
  };
  std::string w4 = what4;
  w4.resize(10, ' ');
  return std::string("VOXELS    ") + num(x0) + num(y0) + num(z0) + w4 + num(w5) + num(w6) + sdum + "\n";
}

// The user part around a voxel cage: a black-hole sphere and a vacuum
// sphere of radius `r` outside the cage (regions 1 and 2, bodies 1 and 2).
inline std::string named_world(double r = 100.0) {
  return "  0 0 voxel test\nSPH blk 0.0 0.0 0.0 1000.0\nSPH void 0.0 0.0 0.0 " + std::to_string(r) +
         "\nEND\nblkhole 5 +blk -void\nvacuum 5 +void -VOXEL\nEND\n";
}
// The same in fixed format; the cage is body 3.
inline std::string fixed_world() {
  return "    0    0          voxel test\n"
         "  SPH    1       0.0       0.0       0.0    1000.0\n"
         "  SPH    2       0.0       0.0       0.0     100.0\n"
         "  END\n"
         "  BHL    5     +1     -2\n"
         "  VAC    5     +2     -3\n"
         "  END\n";
}

struct VoxelGeo : GeoFixture {
  void TearDown() override {
    static const zqora::Rtdfcm fresh{};
    zqora::RTDFCM = fresh;
    zqora::CHRTDF = zqora::Chrtdf{};
    zqora::unit_close(1);
    GeoFixture::TearDown();
  }
};

}  // namespace zqtest
