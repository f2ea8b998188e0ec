// Test support: the committed nuclear data file, read in-process.
#pragma once

#include <string>

#include "nuclear/nuclear.h"
#include "records/comput.h"
#include "runtime/units.h"

namespace zqora {

// Read the committed nuclear data file in this process (once per process
// unless `again`); its lines go to unit 11 where the test has connected
// it, else nowhere.
inline void load_nuclear_data(bool again = false) {
  static bool loaded = false;
  if (loaded && !again) return;
  loaded = true;
  const std::string dir = std::string(ZQORA_SOURCE_DIR) + "/data/";
  CHCMPT.hfldir = dir;
  COMPUT.kfldir = static_cast<int>(dir.size());
  const bool quiet = !unit_is_open(11);
  if (quiet) unit_open(11, "/dev/null", OpenSpec{});
  reset_nuclear_data();
  ncdtrd();
  if (quiet) unit_close(11);
}

}  // namespace zqora
