// HIGFIS: fission and break-up results of one de-excitation (the members the
// fission level-density parameter reads).
#pragma once

namespace zqora {

struct Higfis {
  double ebfiss = 0;    // fission barrier of the current nucleus (MeV)
  int iafflg = 0;       // per-event choice of the saddle level-density set
  bool lfprdc = false;  // damp the saddle-to-ground ratio with excitation
};
inline Higfis HIGFIS;

}  // namespace zqora
