// Printouts of subsystems the initialisation printout calls. The ones not
// built yet are entries that print nothing (fiprou_later.cpp); each goes when
// its subsystem provides it.
#pragma once

namespace zqora {

void rsnpro();  // RESNUCLE estimators
void detpro();  // DETECT estimators

}  // namespace zqora
