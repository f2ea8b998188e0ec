// Test support of the outside neutrino events: two-body kinematics of
// quasi-elastic events in double precision, their entries, and a writer of
// small nu-tape files with a free header.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "records/part.h"

namespace zqora::nutest {

inline double mass(int transport) { return PART.am[PART.iptokp[transport]]; }

struct V4 {
  double e, x, y, z;
};

// Boost of q out of the rest frame of a system of four-momentum by.
inline V4 boost_out(const V4& q, const V4& by) {
  const double m = std::sqrt(by.e * by.e - by.x * by.x - by.y * by.y - by.z * by.z);
  const double g = by.e / m, ex = by.x / m, ey = by.y / m, ez = by.z / m;
  const double ep = ex * q.x + ey * q.y + ez * q.z, h = ep / (g + 1.0) + q.e;
  return {g * q.e + ep, q.x + ex * h, q.y + ey * h, q.z + ez * h};
}

// Two bodies of masses m1, m2 from tot, body 1 along (ux, uy, uz) in the rest frame.
inline void two_body(const V4& tot, double m1, double m2, double ux, double uy, double uz, V4& a, V4& b) {
  const double w = std::sqrt(tot.e * tot.e - tot.x * tot.x - tot.y * tot.y - tot.z * tot.z);
  const double e1 = (w * w + m1 * m1 - m2 * m2) / (2.0 * w), p = std::sqrt(e1 * e1 - m1 * m1);
  const double l = std::sqrt(ux * ux + uy * uy + uz * uz);
  a = boost_out({e1, p * ux / l, p * uy / l, p * uz / l}, tot);
  b = boost_out({w - e1, -p * ux / l, -p * uy / l, -p * uz / l}, tot);
}

struct Entry {
  int code;
  double x, y, z;
};

// A quasi-elastic event: neutrino nu of energy e along n on a neutron into
// lepton and proton, the lepton along u in the centre of mass.
inline std::vector<Entry> quasi_elastic(int nu, int lepton, double e, const double n[3], const double u[3],
                                        V4* l = nullptr) {
  const double len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  const V4 pnu{e, e * n[0] / len, e * n[1] / len, e * n[2] / len};
  V4 a{}, b{};
  two_body({pnu.e + mass(8), pnu.x, pnu.y, pnu.z}, mass(lepton), mass(1), u[0], u[1], u[2], a, b);
  if (l) *l = a;
  return {{-8, 0, 0, 0}, {-nu, pnu.x, pnu.y, pnu.z}, {lepton, a.x, a.y, a.z}, {1, b.x, b.y, b.z}};
}

// A nu-tape file: table records with the given header words, then the data.
struct TapeFile {
  int icoll = 0, irec = 1, mbuff = 1500, j = 2, jword2 = 2;  // jword2: word 3 of records 2..J
  std::vector<int> mult{0};
  std::vector<Entry> entries;

  void add(const std::vector<Entry>& es) {
    entries.insert(entries.end(), es.begin(), es.end());
    mult.push_back(static_cast<int>(entries.size()));
    icoll = static_cast<int>(mult.size()) - 1;
  }
  void write(const std::string& path, long cut_bytes = 0) const {
    std::vector<unsigned char> all;
    std::vector<std::uint32_t> rec(6000);
    auto flush = [&] {
      for (std::uint32_t w : rec)
        for (int k = 0; k < 4; ++k) all.push_back(static_cast<unsigned char>(w >> (8 * k)));
      std::fill(rec.begin(), rec.end(), 0u);
    };
    for (int r = 1; r <= j; ++r) {
      rec[0] = static_cast<std::uint32_t>(icoll), rec[2] = static_cast<std::uint32_t>(r == 1 ? irec : jword2);
      rec[3] = static_cast<std::uint32_t>(mbuff);
      for (int k = 0; k < 5996; ++k) {
        const std::size_t e = static_cast<std::size_t>((r - 1) * 5996 + k);
        if (e < mult.size()) rec[4 + k] = static_cast<std::uint32_t>(mult[e]);
      }
      flush();
    }
    for (std::size_t first = 0; first < entries.size(); first += 1500) {
      for (std::size_t i = 0; i < 1500 && first + i < entries.size(); ++i) {
        const Entry& e = entries[first + i];
        rec[i] = static_cast<std::uint32_t>(e.code);
        const float f[3] = {static_cast<float>(e.x), static_cast<float>(e.y), static_cast<float>(e.z)};
        for (int c = 0; c < 3; ++c) std::memcpy(&rec[1500 * (c + 1) + i], &f[c], 4);
      }
      flush();
    }
    all.resize(all.size() - static_cast<std::size_t>(cut_bytes));
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(all.data()),
                                                static_cast<std::streamsize>(all.size()));
  }
};

}  // namespace zqora::nutest
