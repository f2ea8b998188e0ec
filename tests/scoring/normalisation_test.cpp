// Normalisation of the end-of-run results: per unit volume and per primary
// weight, mirrored meshes doubled, ring volumes of R meshes, zero weights.
#include <cmath>
#include <numbers>

#include "estim_fixture.h"
#include "scoring/newplo.h"

namespace zqtest {
namespace {

using namespace zqora;
constexpr double kPi = std::numbers::pi;

class NormalisationTest : public EstimTest {
 protected:
  // The floats of record k of a file.
  std::vector<float> floats(const std::string& name, size_t k, size_t skip = 0) {
    auto recs = usrdump::read_records((cap.dir.path() / name).string());
    std::vector<float> v;
    // A missing record yields an empty vector instead of a failure here, so callers have to
    // compare the size or the whole vector to notice it.
    if (k >= recs.size()) return v;
    // The skip argument counts 4-byte words, not bytes, and a tail shorter than 4 bytes is
    // ignored.
    for (size_t p = 4 * skip; p + 4 <= recs[k].size(); p += 4) {
      float f;
      std::memcpy(&f, recs[k].data() + p, 4);
      v.push_back(f);
    }
    return v;
  }
};

TEST_F(NormalisationTest, CellVolumesByMeshKind) {
  // Each binning has cells of 1 scored; W = 2. Expected: 1 / (W x volume).
  struct Row {
    double type;
    // The leading 0 of each first card is only a placeholder; the loop overwrites it with the mesh
    // type.
    Array<double, 1, 6> first, cont;
    // Radius varies fastest: for rings 1-2 and 2-3 in quarters with height 1, the volumes are pi
    // (4 - 1) / 4 and pi (9 - 4) / 4, so 3 and 5 alternate through the four sectors.
    std::vector<double> divisors;  // W x cell volume, cell by cell
    const char* why;
  } rows[] = {
      {0, W(0, 208, -21, 1, 2, 3), W(0, 0, 0, 1, 1, 1), {2 * 6.0}, "plain box 1 x 2 x 3"},
      {3, W(0, 208, -21, 1, 2, 3), W(0, 0, 0, 1, 1, 1), {2 * 12.0}, "x mirrored: doubled"},
      {4, W(0, 208, -21, 1, 2, 3), W(0, 0, 0, 1, 1, 1), {2 * 12.0}, "y mirrored: doubled"},
      {5, W(0, 208, -21, 1, 2, 3), W(0, 0, 0, 1, 1, 1), {2 * 12.0}, "z mirrored: doubled"},
      {1, W(0, 208, -21, 2, 0, 2), W(0, 0, 0, 2, 1, 1), {2 * kPi * 2, 2 * 3 * kPi * 2}, "rings 0-1 and 1-2, height 2"},
      {1, W(0, 208, -21, 3, 0, 1), W(1, 0, 0, 2, 4, 1), {2 * kPi * 3 / 4, 2 * kPi * 5 / 4, 2 * kPi * 3 / 4, 2 * kPi * 5 / 4, 2 * kPi * 3 / 4, 2 * kPi * 5 / 4,
        2 * kPi * 3 / 4, 2 * kPi * 5 / 4}, "rings 1-2, 2-3 in quarters"},
      {7, W(0, 208, -21, 2, 0, 1), W(0, 0, 0, 2, 1, 1), {2 * 2 * kPi, 2 * 2 * 3 * kPi}, "z mirrored rings: doubled"},
      {2, W(0, 208, -21, 2, 0, 0), W(1, 0, 0, 1, 0, 0), {2.0, 2.0}, "regions: per weight only"},
      {8, W(0, 208, -21, 2, 1, 5), W(1, 1, 0, 1, 1, 1), {2.0, 2.0}, "region x lattice x U: per weight only"},
  };
  for (const Row& r : rows) {
    reset();
    // Removing the previous row's output keeps its records from being read as the result of this
    // row.
    std::filesystem::remove(cap.dir.path() / "fort.21");
    Array<double, 1, 6> first = r.first;
    first[1] = r.type;
    usrbin(first, "n");
    usrbin(r.cont, "&");
    // Both cards must come before the set-up, since the bin counts and the storage offset used
    // below are read after it.
    usbset();
    const long n = static_cast<long>(USRBN.nxbin[1]) * USRBN.nybin[1] * USRBN.nzbin[1];
    ASSERT_EQ(n, static_cast<long>(r.divisors.size())) << r.why;
    // Cell k is at offset kbusbn + k with k from 0, so the first cell sits at kbusbn itself.
    for (long k = 0; k < n; ++k) BLNKCM.gmstor(USRBN.kbusbn[1] + k) = 1.0;
    SUMCOU.weipri = 2.0;
    usbend();
    std::vector<float> v = floats("fort.21", 2);
    ASSERT_EQ(v.size(), r.divisors.size()) << r.why;
    // The file holds single precision, so the expected value is narrowed too: the plain box gives
    // 1 / (2 x 6) = 0.083333.
    for (size_t k = 0; k < v.size(); ++k) EXPECT_FLOAT_EQ(v[k], static_cast<float>(1.0 / r.divisors[k])) << r.why;
  }
}

TEST_F(NormalisationTest, ZeroPrimaryWeightWritesZerosAndSaysSo) {
  usrbin(W(0, 208, -21, 1, 1, 1), "b");
  usrbin(W(0, 0, 0, 1, 1, 1), "&");
  usrtrk(W(1, 201, -22, 1, 1, 2), "t");
  usrtrk(W(1, 0), "&");
  usbset();
  utcset();
  // Non-zero contents show that the zeros read back come from the zero-weight handling and not
  // from empty cells.
  BLNKCM.gmstor(USRBN.kbusbn[1]) = 5.0;
  BLNKCM.gmstor(USRTC.kbustc[1]) = 5.0;
  SUMCOU.weipri = 0.0;
  newplo();
  EXPECT_EQ(floats("fort.21", 2), std::vector<float>{0.0f});
  EXPECT_EQ(floats("fort.22", 2), (std::vector<float>{0.0f, 0.0f}));
  const std::string out = cap.out();
  EXPECT_NE(out.find(" *** Zero primary weight for binning n.    1: results written as zeros ***"), std::string::npos) << out;
  EXPECT_NE(out.find(" *** Zero primary weight for track/coll n.    1: results written as zeros ***"), std::string::npos);
}

}  // namespace
}  // namespace zqtest
