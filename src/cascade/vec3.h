// Three-vectors of the in-nucleus collision kinematics.
#pragma once

#include <algorithm>
#include <cmath>

namespace zqora::incoll {

struct V3 {
  double x = 0, y = 0, z = 0;
};
inline V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline V3 operator-(V3 a) { return {-a.x, -a.y, -a.z}; }
inline V3 operator*(double s, V3 a) { return {s * a.x, s * a.y, s * a.z}; }
inline double dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline double norm(V3 a) { return std::sqrt(dot(a, a)); }
// a over its length, the length floored at 1e-30.
inline V3 unit(V3 a) { return (1.0 / std::max(norm(a), 1e-30)) * a; }

}  // namespace zqora::incoll
