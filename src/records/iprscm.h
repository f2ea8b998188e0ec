// IPRSCM: separators of free-format input lines (the blank separates too).
#pragma once

#include "records/fstring.h"

namespace zqora {

struct Iprscm {
  FString<5> separ{",/;\\:"};
};
inline Iprscm IPRSCM;

}  // namespace zqora
