// The default user dump: record layout of tracks, deposits and sources.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "records/caslim.h"
#include "records/mgddcm.h"
#include "records/paprop.h"
#include "records/trackr.h"
#include "records/zqxstk.h"
#include "run/mgdraw.h"
#include "support/capture.h"

namespace {

using namespace zqora;

// The records of an unformatted sequential file.
std::vector<std::vector<unsigned char>> records(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::vector<std::vector<unsigned char>> out;
  std::int32_t n = 0, m = 0;
  while (in.read(reinterpret_cast<char*>(&n), 4)) {
    std::vector<unsigned char> r(n);
    in.read(reinterpret_cast<char*>(r.data()), n);
    in.read(reinterpret_cast<char*>(&m), 4);
    EXPECT_EQ(n, m);
    out.push_back(r);
  }
  return out;
}
template <class T>
T at(const std::vector<unsigned char>& r, int word) {
  T v;
  std::memcpy(&v, r.data() + 4 * word, 4);
  return v;
}

TEST(UserDump, TrackDepositAndSourceRecords) {
  zqtest::Capture cap;
  MGDDCM = Mgddcm{};
  const std::filesystem::path old = std::filesystem::current_path();
  std::filesystem::current_path(cap.dir.path());
  CHMGDD.cfdraw = "MGDRAW";

  TRACKR.ntrack = 1;
  TRACKR.mtrack = 1;
  TRACKR.jtrack = 1;
  TRACKR.etrack = 2.0;
  TRACKR.wtrack = 1.0;
  TRACKR.xtrack[1] = 3.0;
  TRACKR.dtrack[1] = 0.25;
  TRACKR.ctrack = 3.0;
  mgdraw(1, 2);
  endraw(12, 2, 0.5, 1.0, 2.0, 3.0);
  ZQXSTK.npzqxa = 3;
  for (int i = 1; i <= 3; ++i) {
    ZQXSTK.ilozqx[i] = 1;
    ZQXSTK.tkezqx[i] = 1.0;
    ZQXSTK.wtzqx[i] = 1.0;
  }
  PAPROP.am[1] = 0.93827231;
  CASLIM.ncase = 7;
  sodraw();
  ZQXSTK.npzqxa = 0;
  unit_close(MGDDCM.iodraw);

  const auto r = records("MGDRAW");
  ASSERT_EQ(r.size(), 6u);
  EXPECT_EQ(at<std::int32_t>(r[0], 0), 1);
  EXPECT_EQ(r[1].size(), 32u);  // two points, one deposit, the step length
  EXPECT_EQ(at<float>(r[1], 3), 3.0f);
  EXPECT_EQ(at<float>(r[1], 6), 0.25f);
  EXPECT_EQ(at<std::int32_t>(r[2], 0), 0);
  EXPECT_EQ(at<std::int32_t>(r[2], 1), 12);
  EXPECT_EQ(at<float>(r[3], 3), 0.5f);
  EXPECT_EQ(at<std::int32_t>(r[4], 0), -7);
  EXPECT_EQ(at<std::int32_t>(r[4], 1), 3);
  ASSERT_EQ(r[5].size(), 36u * 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(at<std::int32_t>(r[5], 9 * i), 1);
    EXPECT_EQ(at<float>(r[5], 9 * i + 1), static_cast<float>(1.0 + 0.93827231));
  }
  std::filesystem::current_path(old);
}

}  // namespace
