// EMFMAT: electromagnetic media of the materials (members used so far).
#pragma once

namespace zqora {

struct Emfmat {
  bool lfxtmx = false;  // some material has electromagnetic media tables
};
inline Emfmat EMFMAT;

}  // namespace zqora
