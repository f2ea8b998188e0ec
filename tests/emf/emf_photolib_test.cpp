// The photon cross-section library: the committed file's edge tables and
// the photoelectric cross section per shell against reference values and
// against the library's total, the per-medium sums, and on small files the
// range flags, the elements without edge tables and the refusals of bad
// files.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "emf/emflkp.h"
#include "emf_setup_fixture.h"
#include "library_files.h"
#include "records/pmftmp.h"
#include "runtime/abort.h"

namespace {

using namespace zqora;
using emftest::ElementBlock;
using emftest::Reaction;

constexpr int kNoTable = -2140000000;

struct PhotoLib : emftest::EmfSetup {
  void TearDown() override {
    std::filesystem::remove("gxsect.bin");
    EmfSetup::TearDown();
  }
  // Medium 1 made of the given elements, each at one atom per barn-cm.
  static void medium(std::initializer_list<int> zs) {
    EMFMAT.nmdemf = 1;
    EMFCMP.ic0emf[1] = 0;
    int s = 0;
    for (int z : zs) {
      ++s;
      EMFCMP.zetemf[s] = z;
      EMFCMP.aocmbe[s] = 1.0;
    }
    EMFCMP.iclemf[1] = s;
    CMPEMF.mdpmf = 1;
  }
  static int shells(int z) { return FLUOXR.nflndx(1, z) - FLUOXR.nflndx(1, z - 1); }
  static int slot(int z, int id) { return FLUOXR.nflndx(3, z - 1) + id; }
  static double edge(int z, int id) {
    const double q = FLUOXR.ziedge[slot(z, id)];
    return q * q * FLUOXR.ehydro;
  }
};

int count_of(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
  return n;
}

TEST_F(PhotoLib, EdgeTablesOfTheMediumElementsOnly) {
  medium({82, 1, 20, 27});
  rdgmxs();
  EXPECT_EQ(count_of(out(), " allocated for an EMF R*4 tab. array"), shells(82) + shells(1) + shells(20) + shells(27));
  for (int z : {1, 20, 27, 82})
    for (int id = 1; id <= shells(z); ++id) EXPECT_NE(FLUOXR.ktbedg[slot(z, id)], kNoTable) << z << " " << id;
  // Tin is in no medium: no edge table, but its reaction tables.
  EXPECT_EQ(FLUOXR.ktbedg[slot(50, 1)], kNoTable);
  EXPECT_GT(PMFTMP.ngphtm[50], 0);
  EXPECT_GT(PMFTMP.ngchtm[50], 0);
  // Grid sizes: 58 intervals per decade beyond five, the bumps at Z = 20 and 27.
  EXPECT_EQ(FLUOXR.ntbedg[slot(82, 1)], 76);  // K edge at 0.088 MeV
  auto base = [](double e0) { return 15 + static_cast<int>(std::lround(58.0 * (std::log10(1e5 / e0) - 5.0))); };
  EXPECT_EQ(FLUOXR.ntbedg[slot(20, 1)] - base(edge(20, 1)), 564);
  EXPECT_EQ(FLUOXR.ntbedg[slot(27, 1)] - base(edge(27, 1)), 444);
  // The last grid point is the top energy, 100 GeV.
  const int ie = slot(82, 1);
  const double c = std::exp(FLUOXR.axmlmx[ie]) - 1.0;
  EXPECT_NEAR(edge(82, 1) * std::exp(c * c * c), 1e5, 1e-9);
}

TEST_F(PhotoLib, PhotoelectricCrossSectionPerShell) {
  medium({82, 1});
  rdgmxs();
  const int nsh = shells(82), k0 = FLUOXR.nflndx(1, 81);
  const double ek = edge(82, 1);
  // Just above the K edge every shell is open; the reference values of the
  // library (barn): 2518.8 there, 1802.0 at 100 keV.
  const double above = sigpho(ek * (1 + 1e-6), 82);
  EXPECT_EQ(FLUOXR.idmin[82], 1);
  double sum = 0.0;
  for (int id = 1; id <= nsh; ++id) sum += FLUOXR.sgphpa[k0 + id];
  EXPECT_NEAR(above, sum, 1e-9 * sum);
  EXPECT_NEAR(above, 2518.8, 0.01 * 2518.8);
  EXPECT_NEAR(sigpho(0.1, 82), 1802.0, 0.01 * 1802.0);
  // At the edge energy itself the K shell is closed.
  const double at = sigpho(ek, 82);
  EXPECT_EQ(FLUOXR.sgphpa[k0 + 1], 0.0);
  EXPECT_GT(at, 0.0);
  EXPECT_LT(at, 0.3 * above);
  // Below every edge: nothing, the five outermost shells cleared.
  for (int id = 1; id <= nsh; ++id) FLUOXR.sgphpa[k0 + id] = 1.0;
  EXPECT_EQ(sigpho(1e-8, 82), 0.0);
  EXPECT_EQ(FLUOXR.idmin[82], nsh - 3);
  for (int id = nsh - 4; id <= nsh; ++id) EXPECT_EQ(FLUOXR.sgphpa[k0 + id], 0.0) << id;
  EXPECT_EQ(FLUOXR.sgphpa[k0 + nsh - 5], 1.0);
  EXPECT_EQ(sigpho(1e-8, 1), 0.0);
  EXPECT_EQ(FLUOXR.idmin[1], 1);
  // Above 100 GeV the power law of the last interval (1/E here).
  EXPECT_NEAR(sigpho(1e6, 82) / sigpho(1e5, 82), 0.1, 1e-4);
  EXPECT_EQ(sphoto(ek, ek, 82, 1), 0.0);
  zqtest::expect_abort([] { sigpho(0.1, 50); }, "SIGPHO", "NO EDGE TABLE");
}

// The shells add up to the library's total photoelectric table, which the
// per-medium table uses: the transport's cross section and the table agree.
TEST_F(PhotoLib, ShellsAddUpToTheTotal) {
  for (int z : {1, 8, 26, 82}) {
    medium({z});
    rdgmxs();
    for (double e : {0.0005, 0.003, 0.02, 0.15, 2.0, 300.0}) {
      const double s = sigpho(e, z), t = xsphel(e);
      EXPECT_NEAR(s, t, 0.02 * t) << z << " " << e;
    }
    ADDRCM.ktmbgn = ADDRCM.mblnmx;  // the temporary tables given back
  }
}

// --- Small files -----------------------------------------------------------

Reaction reaction(int mt, std::vector<std::pair<int, int>> ranges, std::vector<std::pair<float, float>> points) {
  return Reaction{mt, std::move(ranges), std::move(points)};
}

// An element block of six small reaction tables and no edge.
ElementBlock block(int z) {
  ElementBlock b;
  b.iz = z;
  const std::vector<std::pair<float, float>> scat = {{1e3f, 10.0f}, {1e4f, 5.0f}, {1e5f, 2.0f}};
  b.reactions = {reaction(502, {{3, 5}}, scat),
                 reaction(504, {{3, 5}}, scat),
                 reaction(515, {{2, 2}, {3, 5}}, {{2.044e6f, 0.0f}, {1e7f, 0.5f}, {1e9f, 1.0f}}),
                 reaction(516, {{2, 2}, {3, 5}}, {{1.022e6f, 0.0f}, {1e7f, 1.5f}, {1e9f, 3.0f}}),
                 reaction(517, {{2, 2}, {3, 5}}, {{1.022e6f, 0.0f}, {1e7f, 1.0f}, {1e9f, 2.0f}}),
                 reaction(522, {{3, 5}}, {{10.0f, 1e6f}, {1e4f, 1e2f}, {1e11f, 1e-5f}})};
  return b;
}

// Hydrogen's K edge (eV) as the fluorescence data give it.
float hydrogen_edge() {
  const double q = FLUOXR.ziedge[1];
  return static_cast<float>(q * q * FLUOXR.ehydro * 1e6);
}

ElementBlock::Edge hydrogen_k(float first, float listed) {
  return ElementBlock::Edge{listed, {{first, 100.0f}, {1e6f, 1e-3f}, {1e11f, 1e-8f}}};
}

// A file of 100 blocks, block z changed by change(z, block).
template <class F>
void write_library(F change) {
  emftest::RecordFile f;
  for (int z = 1; z <= 100; ++z) {
    ElementBlock b = block(z);
    change(z, b);
    emftest::add_block(f, b);
  }
  f.save("gxsect.bin");
}

TEST_F(PhotoLib, RangeFlagsOfTheFamilies) {
  fluoin();
  const float eh = hydrogen_edge();
  write_library([eh](int z, ElementBlock& b) {
    if (z <= 2) b.edges = {hydrogen_k(eh, eh)};
    if (z == 1) std::swap(b.reactions[0], b.reactions[5]);  // any order
  });
  medium({1});
  rdgmxs();
  // Pair production is 0 up to its first energy, positive above.
  EXPECT_EQ(xsprnc(1.022), 0.0);
  EXPECT_GT(xsprnc(1.03), 0.0);
  EXPECT_EQ(xsprel(2.0), 0.0);
  // Coherent scattering: the first value below the table, the power law
  // of the last two points above it; so the photoelectric table.
  EXPECT_DOUBLE_EQ(xsrayl(0.0005), 10.0);
  EXPECT_NEAR(xsrayl(1.0), 0.8, 1e-12);
  EXPECT_NEAR(xsphel(1e6), 1e-6, 1e-15);
  EXPECT_EQ(xsphel(1e-5), 0.0);
  // The edge table of hydrogen: ln sigma on its grid; element 2 gets none.
  const int ie = slot(1, 1);
  EXPECT_EQ(FLUOXR.ntbedg[ie], 15 + static_cast<int>(std::lround(58.0 * (std::log10(1e5 / edge(1, 1)) - 5.0))));
  EXPECT_FLOAT_EQ(BLNKCM.siggtt(FLUOXR.ktbedg[ie]), std::log(100.0f));
  EXPECT_NEAR(sphoto(1.0, edge(1, 1), 1, 1), 1e-3, 1e-5);
  EXPECT_NEAR(FLUOXR.asypow[ie], -1.0, 1e-6);
  EXPECT_EQ(FLUOXR.ktbedg[slot(2, 1)], kNoTable);
  // A last range that is not log-log ends the table at its last point.
  write_library([eh](int z, ElementBlock& b) {
    if (z == 1) b.edges = {hydrogen_k(eh, eh)};
    b.reactions[5].ranges = {{3, 2}};
  });
  rdgmxs();
  EXPECT_EQ(xsphel(1e6), 0.0);
  EXPECT_GT(xsphel(1e-3), 0.0);
}

TEST_F(PhotoLib, BadFilesAbort) {
  fluoin();
  const float eh = hydrogen_edge();
  struct Case {
    const char* reason;
    void (*change)(int, ElementBlock&, float);
  } cases[] = {
      {"JZ!=IZ", [](int z, ElementBlock& b, float) { b.iz = z == 3 ? 4 : z; }},
      {"UNEXPECTED MT", [](int z, ElementBlock& b, float) { if (z == 2) b.reactions[1].mt = 503; }},
      {"TOO MANY POINTS",
       [](int z, ElementBlock& b, float) { if (z == 2) b.reactions[2].points.resize(2501, {2e9f, 1.0f}); }},
      {"TOO MANY RANGES", [](int z, ElementBlock& b, float) { if (z == 2) b.reactions[0].ranges.assign(6, {3, 5}); }},
      {"TOO MANY EDGES", [](int z, ElementBlock& b, float) { if (z == 2) b.nedgph = 30; }},
      {"XPOINT!=EEDGXS", [](int z, ElementBlock& b, float e) { if (z == 1) b.edges = {hydrogen_k(e * 1.001f, e)}; }},
      {"ECURR != EPOINT(1)",
       [](int z, ElementBlock& b, float e) { if (z == 1) b.edges = {hydrogen_k(e * 1.0001f, e * 1.0001f)}; }},
  };
  medium({1});
  for (const Case& c : cases) {
    write_library([&](int z, ElementBlock& b) {
      if (z == 1) b.edges = {hydrogen_k(eh, eh)};
      c.change(z, b, eh);
    });
    zqtest::expect_abort([] { rdgmxs(); }, "RDGMXS", c.reason);
    ADDRCM.ktmbgn = ADDRCM.mblnmx;
  }
}

TEST_F(PhotoLib, TemporaryAreaTooSmallStops) {
  write_library([](int, ElementBlock&) {});
  medium({});
  blnk_reset(200);
  try {
    rdgmxs();
    ADD_FAILURE() << "no stop";
  } catch (const RunStopped& s) {
    EXPECT_EQ(s.status(), 1);
  }
  const std::string o = out();
  const std::size_t p = o.find("\n ***** Insufficient residual storage in blank common for G-Xsect tabulations  *****\n"
                               " ***** Zqora stopped in Rdgmxs for Z: ");
  ASSERT_NE(p, std::string::npos) << o;
  EXPECT_NE(o.find(" I*4 locations available,      12 locations needed  *****\n", p), std::string::npos) << o;
}

}  // namespace
