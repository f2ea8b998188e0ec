// Placeholder coordinate transformations: every transformation is the
// identity until the transformation module, which reads their definitions,
// is built. The first time a body or cell asks for a real transformation a
// note on the main output says that it was not applied.
#include "geometry/transform.h"

#include "runtime/fortfmt.h"

namespace zqora {
namespace {

bool noted = false;

void note_identity(int irot) {
  if (irot < 1 || irot > 9999 || noted) return;
  noted = true;
  write_fmt(11, "(/,' *** Coordinate transformations are not available yet: transformation',I5,"
                "' and every other one are applied as the identity ***')",
            {irot});
}

}  // namespace

void dotrsf(int, double*, double*, double*, int irot) { note_identity(irot); }
void dortno(int, double*, double*, double*, int irot) { note_identity(irot); }
void undotr(int, double*, double*, double*, int irot) { note_identity(irot); }
void undrto(int, double*, double*, double*, int irot) { note_identity(irot); }

}  // namespace zqora
