// The multiple-scattering set-up as the run set-up calls it.
#pragma once

namespace zqora {

void mulini();  // the multiple-scattering set-up itself (transport/mulini.cpp)

}  // namespace zqora
