// Test tool: writes a small "nu-tape" file of outside neutrino events in
// the working directory, in the layout the event source reads (records of
// 6000 little-endian four-byte words; table records 1 to J, then data
// records of 1500 entries: codes, x, y and z momenta).
//
// Every event is a quasi-elastic collision of a neutrino of energy E on a
// neutron at rest, the neutrino in an isotropic direction: nu_mu (27) into
// mu- (11) and a proton (1), or nu_tau (43) into tau- (42) and a proton
// with the tau's decay into nu_tau and pi- listed as decay entries. Two-body
// kinematics with the particle-table masses, struck nucleon first, momenta
// in single precision.
//
//   make_nutape [--events N] [--flavour mu|tau] [--energy E] [--seed S]
//               [--bad-mbuff] [--bad-j] [--spill]
//
// --bad-mbuff writes 1000 entries per record in the header, --bad-j makes
// word 3 of record 2 eleven, --spill makes the table run into a third
// table record (at least 12,000 events). Built with the test suites only.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "records/part.h"

namespace {

using zqora::PART;

constexpr int kWords = 6000, kSlots = 1500, kTable = 5996;
constexpr const char* kUsage =
    "usage: make_nutape [--events N] [--flavour mu|tau] [--energy E] [--seed S] [--bad-mbuff] [--bad-j] [--spill]";

struct Options {
  int events = 100;
  bool tau = false;
  double energy = -1.0;
  unsigned seed = 1;
  bool bad_mbuff = false, bad_j = false, spill = false;
};

struct Entry {
  std::int32_t code;
  float px, py, pz;
};

struct Vec4 {
  double e, x, y, z;
};

double mass(int transport) { return PART.am[PART.iptokp[transport]]; }

// Four-momentum of mass m with momentum p along (cost, phi) in a frame
// moving with velocity beta-gamma (g, gx, gy, gz), boosted out of it.
Vec4 boost_out(const Vec4& q, const Vec4& by) {
  const double m = std::sqrt(by.e * by.e - by.x * by.x - by.y * by.y - by.z * by.z);
  const double gam = by.e / m, ex = by.x / m, ey = by.y / m, ez = by.z / m;
  const double ep = ex * q.x + ey * q.y + ez * q.z;
  const double h = ep / (gam + 1.0) + q.e;
  return {gam * q.e + ep, q.x + ex * h, q.y + ey * h, q.z + ez * h};
}

// Two bodies of masses m1, m2 from a system of four-momentum tot, isotropic in its rest frame.
void two_body(const Vec4& tot, double m1, double m2, std::mt19937& rng, Vec4& a, Vec4& b) {
  std::uniform_real_distribution<double> u(0.0, 1.0);
  const double w = std::sqrt(tot.e * tot.e - tot.x * tot.x - tot.y * tot.y - tot.z * tot.z);
  const double e1 = (w * w + m1 * m1 - m2 * m2) / (2.0 * w);
  const double p = std::sqrt(std::max(0.0, e1 * e1 - m1 * m1));
  const double c = 2.0 * u(rng) - 1.0, s = std::sqrt(1.0 - c * c), f = 2.0 * M_PI * u(rng);
  const Vec4 q1{e1, p * s * std::cos(f), p * s * std::sin(f), p * c};
  const Vec4 q2{w - e1, -q1.x, -q1.y, -q1.z};
  a = boost_out(q1, tot), b = boost_out(q2, tot);
}

Entry entry(int code, const Vec4& v) {
  return {code, static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z)};
}

// One event's entries in file order.
void event(const Options& o, std::mt19937& rng, std::vector<Entry>& out) {
  std::uniform_real_distribution<double> u(0.0, 1.0);
  const int nu = o.tau ? 43 : 27, lepton = o.tau ? 42 : 11;
  const double c = 2.0 * u(rng) - 1.0, s = std::sqrt(1.0 - c * c), f = 2.0 * M_PI * u(rng);
  const Vec4 pnu{o.energy, o.energy * s * std::cos(f), o.energy * s * std::sin(f), o.energy * c};
  const double mn = mass(8);
  const Vec4 tot{pnu.e + mn, pnu.x, pnu.y, pnu.z};
  Vec4 l{}, p{};
  two_body(tot, mass(lepton), mass(1), rng, l, p);
  out.push_back({-8, 0.0f, 0.0f, 0.0f});
  out.push_back(entry(-nu, pnu));
  out.push_back(entry(lepton, l));
  out.push_back(entry(1, p));
  if (!o.tau) return;
  Vec4 a{}, b{};
  two_body(l, mass(43), mass(14), rng, a, b);
  out.push_back(entry(-(43 + 100000), a));
  out.push_back(entry(-(14 + 100000), b));
}

void put_word(std::vector<unsigned char>& rec, int i, std::uint32_t w) {
  for (int k = 0; k < 4; ++k) rec[4 * i + k] = static_cast<unsigned char>(w >> (8 * k));
}
void put_int(std::vector<unsigned char>& rec, int i, std::int32_t v) { put_word(rec, i, static_cast<std::uint32_t>(v)); }
void put_real(std::vector<unsigned char>& rec, int i, float v) {
  std::uint32_t w;
  std::memcpy(&w, &v, 4);
  put_word(rec, i, w);
}

bool parse(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string k = argv[i];
    const bool has = i + 1 < argc;
    if (k == "--bad-mbuff") o.bad_mbuff = true;
    else if (k == "--bad-j") o.bad_j = true;
    else if (k == "--spill") o.spill = true;
    else if (k == "--events" && has) o.events = std::atoi(argv[++i]);
    else if (k == "--energy" && has) o.energy = std::atof(argv[++i]);
    else if (k == "--seed" && has) o.seed = static_cast<unsigned>(std::atoi(argv[++i]));
    else if (k == "--flavour" && has) {
      const std::string f = argv[++i];
      if (f != "mu" && f != "tau") return false;
      o.tau = f == "tau";
    } else {
      return false;
    }
  }
  if (o.energy < 0.0) o.energy = o.tau ? 10.0 : 2.0;
  if (o.spill && o.events < 12000) o.events = 12000;
  return o.events >= 1 && o.events <= 59959 && o.energy > 0.0;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!parse(argc, argv, o)) {
    std::fprintf(stderr, "%s\n", kUsage);
    return 1;
  }
  const double threshold = (std::pow(mass(42) + mass(1), 2) - mass(8) * mass(8)) / (2.0 * mass(8));
  if (o.tau && o.energy <= threshold) {
    std::fprintf(stderr, "make_nutape: a tau needs a neutrino energy above %.4f GeV\n", threshold);
    return 1;
  }
  std::mt19937 rng(o.seed);
  std::vector<Entry> entries;
  std::vector<int> mult{0};
  for (int j = 0; j < o.events; ++j) {
    event(o, rng, entries);
    mult.push_back(static_cast<int>(entries.size()));
  }
  const int j_last = std::max(2, static_cast<int>((mult.size() + kTable - 1) / kTable));
  std::FILE* f = std::fopen("nu-tape", "wb");
  if (!f) {
    std::perror("make_nutape: nu-tape");
    return 1;
  }
  std::vector<unsigned char> rec(4 * kWords);
  for (int r = 1; r <= j_last; ++r) {
    std::fill(rec.begin(), rec.end(), 0);
    put_int(rec, 0, o.events);
    put_int(rec, 1, 0);
    put_int(rec, 2, r == 1 ? 1 : (r == 2 && o.bad_j ? 11 : j_last));
    put_int(rec, 3, o.bad_mbuff ? 1000 : kSlots);
    for (int k = 0; k < kTable; ++k) {
      const std::size_t j = static_cast<std::size_t>((r - 1) * kTable + k);
      if (j < mult.size()) put_int(rec, 4 + k, mult[j]);
    }
    std::fwrite(rec.data(), 1, rec.size(), f);
  }
  for (std::size_t first = 0; first < entries.size(); first += kSlots) {
    std::fill(rec.begin(), rec.end(), 0);
    for (std::size_t i = 0; i < kSlots && first + i < entries.size(); ++i) {
      const Entry& e = entries[first + i];
      const int s = static_cast<int>(i);
      put_int(rec, s, e.code);
      put_real(rec, kSlots + s, e.px);
      put_real(rec, 2 * kSlots + s, e.py);
      put_real(rec, 3 * kSlots + s, e.pz);
    }
    std::fwrite(rec.data(), 1, rec.size(), f);
  }
  if (std::fclose(f) != 0) {
    std::perror("make_nutape: nu-tape");
    return 1;
  }
  return 0;
}
