// Stand-in of the intranuclear transport until it is built: it serves
// single-nucleon targets only. The projectile meets the nucleon at the
// centre, at rest, in an inelastic collision at once; nothing is tracked.
// The main output says so once.
#include "cascade/cascade.h"
#include "records/currpt.h"
#include "records/lbrctr.h"
#include "records/nucflg.h"
#include "records/nucge.h"
#include "records/nucgeo.h"
#include "records/nucpwi.h"
#include "records/resnuc.h"
#include "records/tmplev.h"
#include "transport/kaskad_standin_note.h"

namespace zqora {

namespace {

bool said = false;

}  // namespace

void bimsel(int kproj, double tx, double ty, double tz, bool& /*lbchck*/, bool& lblwbr) {
  standin_note(said, " *** INTRANUCLEAR TRANSPORT: not available yet: single-nucleon targets only ***");
  lblwbr = false;
  TMPNUC.nsavin = false;
  Nucge2& g = NUCGE2;
  g.ximptr = g.yimptr = g.zimptr = g.rimptr = 0.0;
  g.bimpct = g.bimptr = g.bimmem = 0.0;
  g.cximpc = tx, g.cyimpc = ty, g.czimpc = tz;
  g.pxproj = g.pnucco * tx, g.pyproj = g.pnucco * ty, g.pzproj = g.pnucco * tz;
  // A single nucleon has no well: the energy inside it is the energy.
  g.vprwll = 0.0, g.ekewll = g.ekecon, g.pprwll = g.pnucco;
  g.opacty = 1.0;
  NUCGE3.opnopa = 1.0;
  NUCGE3.isfcol = 1;
  const int ipt = CURRPT.iptcur;
  Nucgeo& n = NUCGEO;
  n.ntargt[ipt] = 1;
  n.knucij(1, ipt) = RESNUC.ichtar > 0 ? 1 : 8;
  n.ximpcj(1, ipt) = n.yimpcj(1, ipt) = n.zimpcj(1, ipt) = n.rimpcj(1, ipt) = 0.0;
  n.pxferj(1, ipt) = n.pyferj(1, ipt) = n.pzferj(1, ipt) = 0.0;
  n.ekferj(1, ipt) = n.ekfexj(1, ipt) = n.pnfrmj(1, ipt) = 0.0;
  LBRCTR.angmom = 0.0;
  NUCPWI.lllact = 0;
  (void)kproj;
  NUCFLG.linels = true;
}

void bimnxt(bool& /*lbchck*/, bool& lblwbr) {
  lblwbr = false;
  NUCGE2.bimpct = 1e30;
}


}  // namespace zqora
