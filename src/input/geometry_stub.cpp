// The geometry section before the geometry reader exists: no voxel geometry,
// and the section of a GEOBEGIN card is skipped up to its GEOEND card.
#include "input/geometry_stub.h"

#include "input/inputfiles.h"
#include "input/preproc.h"
#include "records/fstring.h"
#include "runtime/abort.h"
#include "runtime/units.h"

namespace zqora {

namespace {

bool is_geoend(const std::string& line) {
  std::size_t f = line.find_first_not_of(' ');
  if (f == std::string::npos) return false;
  std::string_view rest = std::string_view(line).substr(f);
  if (rest.substr(0, 6) != "GEOEND") return false;
  return rest.size() == 6 || rest[6] == ' ' || rest[6] == ',';
}

}  // namespace

void vxlcrr(std::string& card, int& nvxlcr) {
  card.clear();
  nvxlcr = -1;
}

void geoskp(const Array<double, 1, 6>&, std::string_view, int& luinpt) {
  bool active = lflprs("", luinpt);
  std::string line;
  for (;;) {
    if (!input_read(luinpt, line)) {
      if (lflpri("", luinpt)) continue;
      zqabrt("GEOSKP", "EOF WHILE READING INPUT");
    }
    if (!line.empty() && line[0] == '#') {
      active = lflprp(line, luinpt);
      continue;
    }
    if (active && is_geoend(line)) return;
  }
}

void geoinp(const Array<double, 1, 6>& what, std::string_view sdum, int& luinpt, int& nregs, int& nregcg) {
  unit_write(11, " *** The geometry input is not supported yet: the section up to GEOEND was skipped, no geometry"
                 " was set up ***");
  geoskp(what, sdum, luinpt);
  nregs = 0;
  nregcg = 0;
}

}  // namespace zqora
