// A geometry directive that names its transformation gets the table's index,
// negative for a leading minus sign; a name the table lacks stops the run.
#include "../geometry/geoinp_fixture.h"

#include "records/chrtdf.h"
#include "scoring/rotdefi.h"

namespace zqtest {
namespace {

struct RotNames : GeoFixture {
  void SetUp() override {
    GeoFixture::SetUp();
    zqora::rtmtxi();
    zqora::Array<double, 1, 6> w{};
    w[1] = 4, w[3] = 90;
    zqora::FString<10> name("Tilt");
    zqora::setrot(w, name);
  }
};

TEST_F(RotNames, DirectiveResolvesTheName) {
  read("0 0 t\n$Start_transform Tilt\nSPH a 0 0 0 1\n$End_transform\n$Start_transform -Tilt\nXYP c 5\n"
       "$End_transform\n$Start_transform +Tilt\nXYP d 6\n$End_transform\nEND\nr 5 +a\nEND\n",
       true);
  auto ma = zqora::geometry_ma();
  EXPECT_EQ(ma[8 * 1], 4);
  EXPECT_EQ(ma[8 * 2], -4);
  EXPECT_EQ(ma[8 * 3], 4);
}

TEST_F(RotNames, UnknownNameStops) {
  const std::string r = stop_text([&] {
    read("0 0 t\n$Start_transform tilt\nSPH a 0 0 0 1\n$End_transform\nEND\nr 5 +a\nEND\n", true);
  });
  EXPECT_EQ(r, "STOP ");
  EXPECT_NE(cap.out().find(" *** Start_transform directive with ununderstandable name/numder, execution terminated"),
            std::string::npos)
      << cap.out();
}

}  // namespace
}  // namespace zqtest
