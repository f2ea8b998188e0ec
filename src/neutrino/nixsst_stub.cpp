// Stand-in of the neutrino channel cross sections until they are built:
// every switched-on channel asked for has the value 1 on each asked target,
// the others 0, and a target's total is NUINFO sfnunc times the number of
// its channels that are on. Isotope weights then follow the nucleon numbers
// and a neutrino start inside the nucleus is never rejected. The main
// output says so once.
#include "neutrino/neutrino.h"
#include "records/nuinfo.h"
#include "runtime/abort.h"
#include "transport/kaskad_standin_note.h"

namespace zqora {

namespace {

bool said = false;

// Channel groups: 1 quasi-elastic, 2 resonance, 3 deep-inelastic, 4 charm.
bool group_asked(int idint, int group) {
  if (idint < 0) return true;
  if (idint == 5) return group == 3 || group == 4;
  return idint == group;
}

// The channel values of target i (1 proton, 2 neutron); returns their count.
int set_target(int i, int icccur, int idint) {
  Nuinfo& n = NUINFO;
  const bool cc = icccur != 0, nc = icccur <= 0;
  int count = 0;
  auto put = [&](Nuinfo::ByNucleon& v, bool on) {
    v[i] = on ? 1.0 : 0.0;
    if (on) ++count;
  };
  put(n.sgqecc, cc && n.lqelcc && group_asked(idint, 1));
  put(n.sgqenc, nc && n.lqelnc && group_asked(idint, 1));
  put(n.sgrscc, cc && n.lrescc && group_asked(idint, 2));
  put(n.sgrsnc, nc && n.lresnc && group_asked(idint, 2));
  put(n.sgdscc, cc && n.ldiscc && group_asked(idint, 3));
  put(n.sgdsnc, nc && n.ldisnc && group_asked(idint, 3));
  put(n.sgchcc, cc && n.lchacc && group_asked(idint, 4));
  put(n.sgchnc, nc && n.lchanc && group_asked(idint, 4));
  return count;
}

}  // namespace

void nixsst(int /*kproj*/, int ktarg, int icccur, int idint, double /*entrno*/, bool /*llabfr*/, double* sgnunc) {
  standin_note(said, " *** NIXSST: neutrino cross sections not available yet: neutrino starts are never rejected ***");
  if (idint == 0 || idint > 5) zqstop_error(" STOP:NIXSST-UNKNOWN-INTERACTION-TYPE");
  if (ktarg < 0) sgnunc[0] = sgnunc[1] = 0.0;
  for (int i = 1; i <= 2; ++i) {
    const int code = i == 1 ? 1 : 8;
    if (ktarg >= 0 && ktarg != code) continue;
    sgnunc[i - 1] = NUINFO.sfnunc * set_target(i, icccur, idint);
  }
}

}  // namespace zqora
