// Test fixture of the geometry input: a fresh work area, records and input,
// the main output and the error log on files, and the geometry read from a
// text as if it followed a GEOBEGIN card.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "geometry/geoinput.h"
#include "records/chrtdf.h"
#include "input/inputfiles.h"
#include "input/preproc.h"
#include "records/blnkcm.h"
#include "records/ctitle.h"
#include "records/geowrk.h"
#include "records/global.h"
#include "records/gomloc.h"
#include "records/zqxmat.h"
#include "runtime/workarea.h"
#include "support/capture.h"

namespace zqtest {

struct GeoFixture : ::testing::Test {
  Capture cap;
  void SetUp() override { reset(); }
  void TearDown() override {
    zqora::input_reset();
    zqora::preproc_reset();
  }
  static void reset() {
    using namespace zqora;
    blnk_reset(400000);
    GOMLOC = Gomloc{};
    COMEPS = Comeps{};
    COMLIO = Comlio{};
    PAREM = Parem{};
    GLTLOC = Gltloc{};
    VXLGCM = Vxlgcm{};
    CI7FRM = Ci7frm{};
    GLOBAL = Global{};
    ZQXMAT.nregs = 0;
    ZQXMAT.nregcg = 0;
    input_reset();
    preproc_reset();
  }
  // Read a geometry (title card to the last volume card) from `text`.
  static void read(const std::string& text, bool named, double accuracy = 1e-4, int ipropt = 3, bool geoend = true) {
    using namespace zqora;
    GLOBAL.lnmgeo = named;
    COMEPS.dsmamx = accuracy;
    COMEPS.ipropt = ipropt;
    input_set_stdin(geoend ? text + "GEOEND\n" : text);
    std::int32_t nadd = 3;
    zqxcgi(nadd, 5, 11);
    ZQXMAT.nregs = GOMLOC.irtru;
    ZQXMAT.nregcg = GOMLOC.irtru;
  }
  static std::vector<std::int32_t> words(std::int32_t first, std::int64_t n) {
    std::vector<std::int32_t> v;
    for (std::int64_t i = 0; i < n; ++i) v.push_back(zqora::BLNKCM.nstor(first + i));
    return v;
  }
};

// The run stop (not an abort) with its text.
inline std::string stop_text(const std::function<void()>& f) {
  try {
    f();
  } catch (const zqora::RunAborted& e) {
    return "ABORT " + e.routine() + ":" + e.reason();
  } catch (const zqora::RunStopped& e) {
    return "STOP " + e.text();
  }
  return "no stop";
}

// A geometry fixture whose tests define transformations as the ROT-DEFI
// reader would (index k, named ROTk); the transformation tables are
// cleared after each test.
struct TransformFixture : GeoFixture {
  static void define_transformation(int k) {
    zqora::RTDFCM.jaxrtn[k] = 3;
    zqora::CHRTDF.rtname[k] = "ROT" + std::to_string(k);
  }
  void TearDown() override {
    static const zqora::Rtdfcm fresh{};
    zqora::RTDFCM = fresh;
    zqora::CHRTDF = zqora::Chrtdf{};
    GeoFixture::TearDown();
  }
};

}  // namespace zqtest
