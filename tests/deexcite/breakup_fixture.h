// Test support of the Fermi break-up: level lists (the shipped one or small
// fixtures), the tables built from them, one break-up of a nucleus at rest
// and the products it left.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "deexcite/breakup.h"
#include "deexcite/evaporation.h"
#include "nuclear/nuclear.h"
#include "records/cmblnc.h"
#include "records/evaprd.h"
#include "records/frbkcm.h"
#include "records/higfis.h"
#include "runtime/random.h"
#include "support/capture.h"
#include "support/nuclear_load.h"

namespace zqtest {

using namespace zqora;

// One level of a fixture list: nucleus, 2J, parity, stability, E*, weight.
struct Level {
  int a, z, jj, par, stab;
  double e = 0.0, w = 1.0;
};

// The ground states of n, p, d, t, 3He and 4He: levels 1 to 6.
inline std::vector<Level> light_levels() {
  return {{1, 0, 1, 1, 0}, {1, 1, 1, 1, 0}, {2, 1, 2, 1, 0}, {3, 1, 1, 1, 0}, {3, 2, 1, 1, 0}, {4, 2, 0, 1, 0}};
}

// A product of a break-up: level (1..6 light, else the HIGFIS fragment's
// mass number + 1000), kinetic energy and momentum.
struct Product {
  int level;
  double t, px, py, pz;
  double p() const { return std::sqrt(px * px + py * py + pz * pz); }
};

// The result of one break-up of a nucleus at rest.
struct Outcome {
  int ia = 0, iz = 0, ist = 0, ism = 0;
  double am = 0, u = 0, ek = 0, px = 0, py = 0, pz = 0, pt = 0;
  bool lok = false;
  std::vector<Product> light, heavy;
  int count(int level) const {
    int n = 0;
    for (const Product& p : light) n += p.level == level;
    return n;
  }
};

struct BreakupTest : ::testing::Test {
  Capture cap;

  void SetUp() override {
    load_nuclear_data();
    static const bool saved = [] {
      shipped_copy() = FRBKCM;
      return true;
    }();
    (void)saved;
    std::construct_at(&FRBKCM);
    reset_random_generator();
    zq64in(4711, 0, 0, 0);
    clear_products();
  }
  void TearDown() override { std::construct_at(&FRBKCM); }

  // The level list as the nuclear data file holds it.
  static Frbkcm& shipped_copy() {
    static Frbkcm copy;
    return copy;
  }

  static void use_shipped(int ifbstf = 1) {
    const Frbkcm& s = shipped_copy();
    Frbkcm& f = FRBKCM;
    f.iposst = s.iposst;
    f.ifbstf = ifbstf;
    f.ifrbkn = s.ifrbkn, f.ifrbkz = s.ifrbkz, f.ifbksp = s.ifbksp, f.ifbkpr = s.ifbkpr, f.ifbkst = s.ifbkst;
    f.eexfbk = s.eexfbk, f.weifbk = s.weifbk, f.gamfbk = s.gamfbk, f.ifbklv = s.ifbklv;
  }

  static void use_levels(const std::vector<Level>& levels, int ifbstf = 1) {
    Frbkcm& f = FRBKCM;
    f.iposst = static_cast<int>(levels.size());
    f.ifbstf = ifbstf;
    for (int i = 1; i <= f.iposst; ++i) {
      const Level& l = levels[i - 1];
      f.ifrbkn[i] = l.a - l.z, f.ifrbkz[i] = l.z, f.ifbksp[i] = l.jj, f.ifbkpr[i] = l.par;
      f.ifbkst[i] = l.stab, f.eexfbk[i] = l.e, f.weifbk[i] = l.w, f.gamfbk[i] = 0.0, f.ifbklv[i] = 0;
    }
  }

  static void build(bool print = false) { frbkin(true, print); }

  // The level index of the (a, z) level of excitation e.
  static int level_of(int a, int z, double e = 0.0) {
    const Frbkcm& f = FRBKCM;
    for (int i = 1; i <= f.iposst; ++i)
      if (f.ifrbkn[i] + f.ifrbkz[i] == a && f.ifrbkz[i] == z && std::fabs(f.eexfbk[i] - e) < 1e-3) return i;
    return 0;
  }

  // The fragment levels of channel k, in chain order.
  static std::vector<int> fragments(int k) {
    const Frbkcm& f = FRBKCM;
    std::vector<int> v{f.ifbcha(3, k)};
    int rest = f.ifbcha(4, k);
    while (rest < 0) {
      v.push_back(f.ifbcha(3, -rest));
      rest = f.ifbcha(4, -rest);
    }
    if (rest > 0) v.push_back(rest);
    return v;
  }

  // The channel of (a, z) with exactly these fragment levels (any order), 0 when none.
  static int channel_of(int a, int z, std::vector<int> levels) {
    const Frbkcm& f = FRBKCM;
    std::sort(levels.begin(), levels.end());
    for (int k = f.ifbind(a - z, z, 1); k <= f.ifbind(a - z, z, 2); ++k) {
      std::vector<int> v = fragments(k);
      std::sort(v.begin(), v.end());
      if (v == levels) return k;
    }
    return 0;
  }

  static double ground_mass(int a, int z) {
    int izz0 = 0;
    return exmsaz(a, z, FRBKCM.lncmss, izz0) + a * FRBKCM.amufbk;
  }

  static void clear_products() {
    std::construct_at(&EVAPRD);
    HIGFIS = Higfis{};
    CMBLNC = Cmblnc{};
  }

  // One break-up of (a, z) at rest with excitation u (and the ground-state
  // mass of the mass tables unless one is given); the products left in
  // EVAPRD and HIGFIS are read out (and cleared before when asked).
  static Outcome break_up(int a, int z, double u, int istres = 0, bool clear = true, double amresd = -1.0) {
    if (clear) clear_products();
    Outcome o;
    o.ia = a, o.iz = z, o.ist = istres, o.u = u;
    o.am = amresd >= 0.0 ? amresd : a >= 1 && z >= 0 && a >= z ? ground_mass(a, z) : 0.0;
    frmbrk(o.ia, o.iz, o.am, o.u, o.ek, o.px, o.py, o.pz, o.pt, o.ist, o.ism, 0, Array<int, 1, 4>{},
           Array<double, 1, 4>{}, o.lok);
    const Evaprd& e = EVAPRD;
    for (int k = 1; k <= 6; ++k)
      for (int j = 1; j <= e.nprtev[k]; ++j) {
        const double p = e.pprtev(j, k);
        o.light.push_back({k, e.eprtev(j, k), p * e.cosevp(1, j, k), p * e.cosevp(2, j, k), p * e.cosevp(3, j, k)});
      }
    const Higfis& h = HIGFIS;
    for (int j = 1; j <= h.nfiss; ++j) {
      const double p = h.ppfis[j];
      o.heavy.push_back({1000 + static_cast<int>(h.afiss[j]), h.ekfis[j], p * h.coslff(1, j), p * h.coslff(2, j),
                         p * h.coslff(3, j)});
    }
    return o;
  }

  // Total energy and momentum of everything an outcome holds.
  static void totals(const Outcome& o, double& e, double& px, double& py, double& pz) {
    const Frbkcm& f = FRBKCM;
    const Higfis& h = HIGFIS;
    e = px = py = pz = 0.0;
    for (const Product& p : o.light) e += f.amfrbk[p.level] + p.t, px += p.px, py += p.py, pz += p.pz;
    for (int j = 1; j <= h.nfiss; ++j) {
      e += h.amfis[j] + h.ufiss[j] + h.ekfis[j];
      px += o.heavy[j - 1].px, py += o.heavy[j - 1].py, pz += o.heavy[j - 1].pz;
    }
    if (o.ia >= 1) e += o.am + o.u + o.ek, px += o.px, py += o.py, pz += o.pz;
  }
};

}  // namespace zqtest
