// Fuzz target: random decks through the parser and the card loop.
//
// Every input is a deck on standard input of a fresh card loop, run in a
// scratch folder after the records of the input layer are reset. A stop or
// an abort of the run is a normal outcome; a crash, a hang or a sanitizer
// report is a fault.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "input/inputfiles.h"
#include "input/zqoram.h"
#include "records/global.h"
#include "runtime/abort.h"

namespace {

// A core dump requested by START WHAT(4) = 1 would end the fuzzer on the
// next abort: keep the switch off after every dispatched card.
void no_core_dump(const zqora::CardIo&) { zqora::GLOBAL.ldmpcr = false; }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char tmpl[] = "/tmp/zqora-fuzz.XXXXXX";
  const char* dir = mkdtemp(tmpl);
  if (!dir || chdir(dir) != 0) std::abort();
  // The run writes its stop lines on standard output; the fuzzer reports on standard error.
  if (!std::freopen("/dev/null", "w", stdout)) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zqora::reset_input_state_for_tests();
  zqora::set_dispatch_hook(no_core_dump);
  zqora::input_set_stdin(std::string(reinterpret_cast<const char*>(data), size));
  try {
    zqora::zqoram(0);
  } catch (const zqora::RunStopped&) {
  }
  return 0;
}
