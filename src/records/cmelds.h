// CMELDS: electromagnetic dissociation switches (the tables of the
// dissociation cross sections are added by their owner).
#pragma once

namespace zqora {

struct Cmelds {
  bool leldss = false;  // electromagnetic dissociation simulated
  bool lpelds = false;  // first sub-switch (projectile)
  bool ltelds = false;  // second sub-switch (target)
};
inline Cmelds CMELDS;

}  // namespace zqora
