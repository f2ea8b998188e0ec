// LOWNEU: low-energy neutron transport (members written by the default sets only).
#pragma once

namespace zqora {

struct Lowneu {
  int nmgp = 260;        // neutron groups of the library
  int nmtg = 302;        // neutron plus gamma groups
  int kprlow = 0;        // printing level of the set-up
  int igrthn = 31;       // thermal groups
  int ngnaof = 0;        // group limit of the low-energy neutron biasing
  double fnadef = 0.95;  // default non-analogue absorption factor
  bool lpwxsc = false;   // point-wise data in use
};
inline Lowneu LOWNEU;

}  // namespace zqora
