// CHNGLB: the Glauber configuration of high-energy projectiles in the
// intranuclear transport.
#pragma once

namespace zqora {

struct Chnglb {
  bool lglcur = false;  // the Glauber configuration is used for the current interaction
  double fcglau = 0.5;
  double xcta00 = 0.5, ycta00 = 0.02, zcta00 = 2.0;
  double actadj = 0.25, bctadj = 0.25, cctadj = 0.4, dctadj = 1e8, ectadj = 22.0;
  double assmnm = 1.6;
  int iglbfl = 3, isrdfl = 4, issmnm = 2001;
  bool lglaub = true;
};
inline Chnglb CHNGLB;

}  // namespace zqora
