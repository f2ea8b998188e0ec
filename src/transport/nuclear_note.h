// The one line on the main output that tells that the hadronic cross
// sections and nuclear interactions are not available yet; written once per
// run by whichever stand-in is reached first.
#pragma once

namespace zqora {

void note_nuclear_unavailable();
// The tabulation at START has said it in its own words: stay quiet.
void mark_nuclear_noted();

}  // namespace zqora
