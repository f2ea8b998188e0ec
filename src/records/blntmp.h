// BLNTMP: start words of the temporary per-region biasing tables that the
// biasing cards build at the top of the work area while the input is read,
// and the number of region slots of every such table. A start word is the
// word before the table's first entry; 0 until a card creates the table.
#pragma once

#include "records/zqxmat.h"

namespace zqora {

struct Blntmp {
  int kihbtm = 0;  // importances of the particles of the main stack (integer)
  int kinbtm = 0;  // low-energy neutron importances (integer)
  int kiebtm = 0;  // electromagnetic importances (integer)
  int krrbtm = 0;  // Russian-roulette (multiplicity) factors (double)
  int kglbtm = 0;  // non-analogue absorption group limits (integer)
  int knabtm = 0;  // non-analogue survival probabilities (double)
  int kgcbtm = 0;  // cut-off groups (integer)
  int kgdwtm = 0;  // biased down-scattering group limits (integer)
  int kbdwtm = 0;  // biased down-scattering factors (double)
  int kwlotm = 0;  // weight-window lower limits (double)
  int kwhitm = 0;  // weight-window upper limits (double)
  int kwmutm = 0;  // weight-window multiplication factors (double)
  int kwshtm = 0;  // weight-window profile indices of the low-energy neutrons (integer)
  // Reserved start words: no card creates these tables.
  int kexttm = 0, kstxtm = 0, kstntm = 0, kecttm = 0, kpcttm = 0, klpbtm = 0;
  int nxxrgn = 1000;  // region slots of the temporary biasing tables (GLOBAL WHAT(1))
};
inline Blntmp BLNTMP;

}  // namespace zqora
