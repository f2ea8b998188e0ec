// Stand-in of the electron and positron transport of the shower until it is
// written: the electron or positron on top of the stack is absorbed where it
// is, as below its threshold (an electron deposits its kinetic energy, a
// positron its kinetic energy and both rest masses, without annihilation
// photons), said once on the main output.
#include <cstdlib>

#include "emf/shower.h"
#include "records/emfstk.h"
#include "records/emfswt.h"
#include "records/ltclcm.h"
#include "records/mulbou.h"
#include "records/rdcycm.h"
#include "records/trackr.h"
#include "records/zqgsco.h"
#include "transport/kaskad_standin_note.h"

namespace zqora {

namespace {
bool said = false;
}  // namespace

void electr() {
  standin_note(said,
               " *** Electron and positron transport not available yet: electrons and positrons deposit their energy "
               "on the spot ***");
  Emfstk& s = EMFSTK;
  Trackr& t = TRACKR;
  Emftrn& e = EMFTRN;
  const int n = s.npemf;
  const int q = s.ichemf[n];
  s.iremf[n] = std::abs(s.iremf[n]);
  RDCYCM.lrddcy = s.lrdemf[n];
  t.iprodc = s.lrdemf[n] ? 2 : 1;
  t.jtrack = ijemf(q);
  t.ltrack = s.lloemf[n];
  t.wtrack = t.wscrng = s.wtemf[n];
  t.ntrack = t.mtrack = 0;
  t.lt1trk = LTCLCM.mlattc = s.irlatt[n];
  t.wcinou = s.wtemf[n] * q;
  MULBOU.uold = s.uemf[n], MULBOU.vold = s.vemf[n], MULBOU.wold = s.wemf[n];
  const double pg = s.pmemf[n] * EMFSWT.emf2gv;
  t.dptrck(1, 1) = pg * s.uemf[n];
  t.dptrck(2, 1) = pg * s.vemf[n];
  t.dptrck(3, 1) = pg * s.wemf[n];
  e.irold = e.irnew = s.iremf[n];
  e.lemagn = e.lrflbx = false;
  e.edep = s.etemf[n] - EMFSWT.ameemf + (q > 0 ? 2.0 * EMFSWT.ameemf : 0.0);
  emfsco(1);
  if (ZQGSCO.lumomb) emfsco(6);
  if (ZQGSCO.lntchr) emfsco(8);
  e.edep = 0.0;
  --s.npemf;
}

}  // namespace zqora
