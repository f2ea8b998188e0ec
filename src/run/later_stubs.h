// Entries of components built in later issues that the event loop and the
// run set-up call. Their stand-ins (in later_stubs.cpp) say on the main
// output that they stand in for something not yet available.
#pragma once

namespace zqora {

void mulini();  // the multiple-scattering set-up itself (transport/mulini.cpp)
void ppsour(int& nomore);

}  // namespace zqora
