// Fixture of the geometry-plot tests: a geometry read from text, a material
// per region, the plot made in a temporary working directory with the card's
// title and description on the input, and the plot file read back.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "geoinp_fixture.h"
#include "geometry/navigation.h"
#include "geometry/plot_files.h"
#include "geometry/plotgeom.h"
#include "records/cmemfl.h"
#include "records/ltclcm.h"
#include "records/mulbou.h"
#include "records/pgmrec.h"
#include "records/trackr.h"

namespace plottest {

// A description line of up to six values in fields of 10 columns.
inline std::string fields(std::initializer_list<double> v) {
  std::string s;
  for (double x : v) {
    char b[32];
    std::snprintf(b, sizeof b, "%10.4f", x);
    s += b;
  }
  return s + "\n";
}

// The title and the three description lines of a window P0 -> P1 with the
// given vertical and horizontal directions, stretch factors and field grid.
struct Window {
  double p0[3] = {-10, -10, 0}, p1[3] = {10, 10, 0};
  double ty[3] = {0, 1, 0}, tx[3] = {0, 0, 0};
  double expany = 1, expanx = 1, nx = 0, ny = 0;
  std::string title = "plot";
  std::string lines() const {
    return title + "\n" + fields({p0[0], p0[1], p0[2], p1[0], p1[1], p1[2]}) +
           fields({ty[0], ty[1], ty[2], tx[0], tx[1], tx[2]}) + fields({expany, expanx, nx, ny});
  }
};

// Geometry text: a box of regions inside a black hole; `inner` holds the
// bodies (after the world and the box) and `regions` the regions after
// BLKHOLE, each within +box.
inline std::string box_geometry(const std::string& inner, const std::string& regions) {
  return "  0 0 plot\n"
         "RPP world -100 100 -100 100 -100 100\n"
         "RPP box -50 50 -50 50 -50 50\n" +
         inner + "END\nBLKHOLE 5 +world -box\n" + regions + "END\n";
}

struct PlotTest : zqtest::GeoFixture {
  std::filesystem::path old_cwd = std::filesystem::current_path();
  void SetUp() override {
    using namespace zqora;
    GeoFixture::SetUp();
    std::filesystem::current_path(cap.dir.path());
    PGMAXS = Pgmaxs{};
    PGMCUR = Pgmcur{};
    PGMOUT = Pgmout{};
    PGMZQX = Pgmzqx{};
    PLFDAT = Plfdat{};
    PGMCST = Pgmcst{};
    static const Mulbou fresh_mulbou{};
    static const Cmemfl fresh_cmemfl{};
    MULBOU = fresh_mulbou;
    CMEMFL = fresh_cmemfl;
    LTCLCM = Ltclcm{};
    GEODEB = Geodeb{};
    TRACKR.iprodc = 2;
  }
  void TearDown() override {
    std::filesystem::current_path(old_cwd);
    GeoFixture::TearDown();
  }
  // Read a name-based geometry and give region r the material mats[r - 1].
  void geometry(const std::string& text, const std::vector<int>& mats) {
    using namespace zqora;
    read(text, true);
    ADDRCM.kblnkl = 3 + GOMLOC.naad + 1;
    ASSERT_EQ(static_cast<std::size_t>(GOMLOC.irtru), mats.size());
    for (int r = 1; r <= GOMLOC.irtru; ++r) ZQXMAT.medzqx(r, 1) = ZQXMAT.medzqx(r, 2) = mats[r - 1];
    ZQXMAT.nmat = 4;
    georst();
  }
  // The plot of a card with these WHATs and SDUM, its lines following on the
  // input: 0 when it went through, else the stop's exit status.
  int plot(const std::vector<double>& whats, const std::string& lines, const std::string& sdum = "FORMAT") {
    using namespace zqora;
    Array<double, 1, 6> what{};
    for (std::size_t j = 0; j < whats.size(); ++j) what[static_cast<long>(j) + 1] = whats[j];
    input_set_stdin(lines);
    try {
      pgmini(what, sdum, 5);
    } catch (const RunAborted& a) {
      ADD_FAILURE() << "abort " << a.routine() << ": " << a.reason();
      return a.status();
    } catch (const RunStopped& s) {
      return s.status();
    }
    return 0;
  }
  static bool exists(const std::string& name) { return std::filesystem::exists(name); }
  static std::string file(const std::string& name) { return zqtest::slurp(name); }
  PlotFile formatted() { return read_formatted(file("PLOTGEOM.STORE")); }
  PlotFile unformatted() { return read_unformatted(file("PLOTGEOM.STORE")); }
};

}  // namespace plottest
