// Set-up routines of other subsystems that the run initialisation calls in
// its fixed order (evvini is in events/, setitb in cascade/); the
// electromagnetic ones are in emf/emfset.h.
#pragma once

#include <string_view>

#include "records/array.h"

namespace zqora {

void thrini();
void mtprin();
void setitb();
void rddcyi();
void blnset();
void lowset();
void fuflin();
void usbset();
void usxset();
void utcset();
void usyset();
void rsnset();
void detset();
void nthset();
void sidain();
void evvini(const Array<double, 1, 6>& what, std::string_view sdum);
// The model tables of the hadron-nucleon event generators, the part of
// evvini that the test drivers of the intranuclear collisions need.
void event_model_tables();

}  // namespace zqora
