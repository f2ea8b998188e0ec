// RESNUC: target and residual nucleus of the current interaction. Only the
// residual's identity and mass are declared here, for the non-ionising
// energy loss of a transported residual; the interaction dispatcher, which
// owns this record, extends it with the rest.
#pragma once

namespace zqora {

struct Resnuc {
  int ibres = 0;         // residual mass number (>0 while a residual is to be stacked)
  int icres = 0;         // residual charge
  int ismres = 0;        // isomer level
  int ihyres = 0;        // hyperon content
  double amnres = 0.0;   // residual nuclear mass (GeV)
};
inline Resnuc RESNUC;

}  // namespace zqora
