// Test support: the data files of the program (data/ of the source tree)
// as the installation directory, for the start-up that reads ZQOPRO and
// for a test that sets up a run without that start-up.
#pragma once

#include <cstdlib>
#include <cstring>

#include "records/comput.h"

namespace zqtest {

constexpr const char* kDataDir = ZQORA_SOURCE_DIR "/data/";

inline void use_data_directory() {
  setenv("ZQOPRO", kDataDir, 1);
  zqora::CHCMPT.hfldir = kDataDir;
  zqora::COMPUT.kfldir = static_cast<int>(std::strlen(kDataDir));
}

}  // namespace zqtest
