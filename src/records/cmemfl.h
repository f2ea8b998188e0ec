// CMEMFL: field tracking settings and the per-region field switches
// (column 1 prompt radiation, column 2 radioactive-decay products).
#pragma once

#include "records/array.h"

namespace zqora {

struct Cmemfl {
  double delfld = 0.05;
  double anglmg = 1.0;
  double dstpmg = 0.1;
  double rkrfra = 0.026;
  double dmgfrk = 0.5;
  double delfrk = 0.5;
  Array2<bool, 1, 20000, 1, 2> lmgfon{};  // magnetic field acts in the region
  Array2<bool, 1, 20000, 1, 2> lelfon{};  // electric field acts in the region
  Array<int, 1, 20000> icryon{};
  bool lfmgel = true;
  // Uniform fields of the MGNFIELD and ELCFIELD cards.
  double bifuni = 0.0;                              // magnetic field strength (T)
  double umgfld = 0.0, vmgfld = 0.0, wmgfld = 0.0;  // its direction cosines
  double elfuni = 0.0;                              // electric field strength (GV/cm)
  double uelfld = 0.0, velfld = 0.0, welfld = 0.0;  // its direction cosines
  // The field of the sub-step in progress.
  double bifcur = 0.0;                              // magnetic field strength (T)
  double umgcur = 0.0, vmgcur = 0.0, wmgcur = 0.0;  // its direction cosines
  double elfcur = 0.0;                              // electric field strength (GV/cm)
  double uelcur = 0.0, velcur = 0.0, welcur = 0.0;  // its direction cosines
  // Derived once per run at the first field step.
  double del000 = 0.0;  // finest boundary precision (cm)
  double onmcth = 0.0;  // 1 - cos(anglmg/2)
  double anglrk = 0.0;  // largest turning angle of an electric-field sub-step (rad)
  double onmcrk = 0.0;  // 1 - cos(anglrk/2)
  double dminmn = 0.0;  // radius of curvature below which an electric-field sub-step is a helix (cm)
  double denelf = 0.0;  // energy gained from the electric field over the last field step (GeV)
  bool lrkuti = false;  // every field sub-step integrates the motion numerically
  bool lmgfld = false;  // the magnetic field acts in the step in progress
  bool lelfld = false;  // the electric field acts in the step in progress
  bool lmgmap = false;  // the magnetic field comes point by point from magfld
  bool lelmap = false;  // the electric field comes point by point from elefld
  bool lrkutt = false;  // the sub-step in progress is an electric-field sub-step
};
inline Cmemfl CMEMFL;

}  // namespace zqora
