// Stand-ins of the partial stepping cross sections (inelastic, elastic,
// bremsstrahlung, pair production) until their tables exist: 0.
#include "transport/kaskad_services.h"
#include "transport/nuclear_note.h"

namespace zqora {

double sgtinl(int, double, double, int, bool) {
  note_nuclear_unavailable();
  return 0.0;
}
double sgtels(int, double, double, int, bool) {
  note_nuclear_unavailable();
  return 0.0;
}
double sgtbre(int, double, double, int, bool) { return 0.0; }
double sgtpai(int, double, double, int, bool) { return 0.0; }

}  // namespace zqora
