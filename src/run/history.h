// The start of a history: the models that keep values from one call to the
// next within a history (a random number shared by the products of one
// collision, the state of the last collision) start every history afresh,
// so that a history draws the same numbers whatever ran before it and a
// run continued from its seed file is the same run.
#pragma once

namespace zqora {

// Called by the event loop before the first particle of every primary.
void begin_history();

}  // namespace zqora
