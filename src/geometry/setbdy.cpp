// Run-time body setting from input-form parameters: check the count against
// the body type, convert the input type to the internal type code (a
// circular cylinder becomes an elliptical one with equal semi-axes) and hand
// over to accbdy (all cached intersections invalidated) or chabdy (only this
// body's).
#include <algorithm>

#include "geometry/bodies.h"
#include "records/array.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"

namespace zqora {
namespace {

// Parameters beyond six of each input type, ARB .. QUA.
constexpr int ibias[21] = {0, 24, -2, 1, 6, 2, 1, 6, 6, 0, -3, -2, -5, -5, -5, 0, -3, -2, -3, -2, 4};
// Internal type code of each input type.
constexpr int jcode[21] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 10, 11, 11, 11, 12, 13, 13, 14, 14, 15};

void set_body(int ibody, int itype, const double* bdyfin, int nbdyfi, bool all) {
  Array<double, 1, 20> bdyfea{};
  const int ncopy = std::clamp(nbdyfi, 0, 20);
  for (int i = 1; i <= ncopy; ++i) bdyfea[i] = bdyfin[i - 1];
  if (itype < 1 || itype > 20 || nbdyfi != 6 + ibias[itype]) {
    write_fmt(11,
              "('1',/,' *** RUN TIME BODY SETTING: INCONSISTENT # OF PARAMETERS',I5,' FOR BODY TYPE',I5,"
              "' RUN STOPPED ***')",
              {nbdyfi, itype});
    zqabrt("SETBDY", " STOP:SETBDY-INCONSISTENT-NUMBER-OF-BODY-PARAMETERS");
  }
  const int jtype = jcode[itype];
  int nbdyfe = nbdyfi;
  if (itype == 10 || itype == 16 || itype == 18) {
    bdyfea[4] = bdyfea[3];  // the radius serves as both semi-axes
    nbdyfe += 1;
  }
  if (all) accbdy(ibody, jtype, bdyfea.data(), nbdyfe, geometry_ma(), geometry_fpd());
  else chabdy(ibody, jtype, bdyfea.data(), nbdyfe, geometry_ma(), geometry_fpd());
}

}  // namespace

void setbdy(int ibody, int itype, const double* bdyfin, int nbdyfi) { set_body(ibody, itype, bdyfin, nbdyfi, true); }

void rstbdy(int ibody, int itype, const double* bdyfin, int nbdyfi) { set_body(ibody, itype, bdyfin, nbdyfi, false); }

}  // namespace zqora
