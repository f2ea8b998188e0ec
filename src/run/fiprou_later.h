// Printouts of subsystems the initialisation printout calls. The ones not
// built yet are entries that print nothing (fiprou_later.cpp); each goes when
// its subsystem provides it.
#pragma once

namespace zqora {

void blnpro();  // biasing settings

}  // namespace zqora
