// The look-ups of the input layer in the particle and material tables.
#include "input/lookups.h"

#include "dedx/dedx.h"
#include "input/paprop.h"
#include "records/paprop.h"
#include "records/zqxmat.h"

namespace zqora {

bool lookup_prname(std::string_view name8, int& code) {
  std::optional<int> c = particle_code_of_name(name8);
  if (c) code = *c;
  return c.has_value();
}

bool lookup_gnname(std::string_view name8, int& pos) {
  // Generalised names only: a transport name found first is not one of them.
  if (particle_code_of_name(name8)) return false;
  std::optional<int> c = scoring_particle_code_of_name(name8);
  if (c && *c > 200) pos = *c - 200;
  return c.has_value() && *c > 200;
}

bool lookup_matnam(std::string_view name8, int& mat) {
  std::optional<int> m = material_number_of_name(name8);
  if (m) mat = *m;
  return m.has_value();
}

std::string lookup_matnam_written(int mat) {
  if (mat < 1 || mat > MXXMDF) return {};
  const std::string name(ftext_trim(CHZQXM.matnam[mat].view()));
  const std::string written(ftext_trim(CHZQXM.matnmw[mat].view()));
  // A name the material took later (a known compound, a redefinition
  // without a card name) leaves the written one behind.
  if (written.size() <= 8 || written.compare(0, 8, CHZQXM.matnam[mat].view()) != 0) return name;
  return written;
}

int lookup_nregs() { return ZQXMAT.nregs; }

double lookup_particle_mass(int code) {
  if (code < -6 || code > 64) return 0.0;
  return PAPROP.am[code];
}

// A known compound of the energy-loss tables becomes a new material whose
// composition is filled in at START.
int lookup_known_compound(std::string_view name8) { return inmkwc(name8); }

void set_material_fluorescence(int mat) {
  if (mat >= 1 && mat <= MXXMDF) ZQXMAT.mulflg[mat] |= 1 << 30;
}

}  // namespace zqora
