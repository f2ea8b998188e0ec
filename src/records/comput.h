// COMPUT / CHCMPT: system parameters and directories of the run.
#pragma once

#include "records/fstring.h"

namespace zqora {

struct Comput {
  double cpuspe = 1.0;  // CPU speed factor dividing the reported time left
  double cpujob = 0.0;  // CPU-time limit of the job (s); 0 means none
  int komput = 9;       // operating-system kind
  int kpwdir = 0;       // significant characters of pwddir (0: not yet set)
  int kfldir = 0;       // significant characters of hfldir
  int khmdir = 0;       // significant characters of homdir
  int mxftnu = 99;      // highest logical unit number
};
inline Comput COMPUT;

struct Chcmpt {
  FString<50> comptr;             // computer model; nothing sets it
  FString<200> inpfil{"zqora"};   // base name of the stop file
  FString<200> pwddir;            // the user's directory, ending in "/"
  FString<200> hfldir;            // installation directory of the data library
  FString<200> homdir;            // home directory
  FString<200> hostnm;            // " Host: <name> Type: <type>"
  FString<200> usrzqx;            // " User: <name> Group: <group>"
  FString<200> grpzqx;            // the group name from the environment
};
inline Chcmpt CHCMPT;

}  // namespace zqora
