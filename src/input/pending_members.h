// Members that the run-control readers write in records owned elsewhere and
// that those records' headers do not declare yet. Each struct mirrors the
// missing members of one record with their load values; when the owner adds
// them, the code names the record itself (PAREVT_X -> PAREVT, ...) and this
// header goes away.
#pragma once

#include "records/array.h"

namespace zqora {

// Members read by the START checks whose owners do not exist yet.
struct PrchckInputsX {
  bool lusqlt = false;  // USRBN: some binning scores a LET quantity
};
inline PrchckInputsX PRCHCK_X;

}  // namespace zqora
