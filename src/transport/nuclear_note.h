// The one line on the main output that tells that the hadronic cross
// sections and nuclear interactions are not available yet; written once per
// run by whichever stand-in is reached first.
#pragma once

namespace zqora {

void note_nuclear_unavailable();

}  // namespace zqora
