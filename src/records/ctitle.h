// CTITLE: run title, run date and geometry title, written at the head of
// every estimator result file.
#pragma once

#include "records/fstring.h"

namespace zqora {

struct Ctitle {
  FString<80> runtit{std::string(80, '*')};  // run title (blanked by the start-up)
  FString<32> runtim;                        // " DATE: dd/mm/yy,  TIME: hh:mm:ss"
  FString<10> runkey;                        // not used
  FString<60> rungeo;                        // geometry title
};
inline Ctitle CTITLE;

}  // namespace zqora
