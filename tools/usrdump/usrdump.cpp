// usrdump FILE...: print the unformatted estimator result files as text.
#include <cstdio>
#include <string>

#include "usrdump_core.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: usrdump FILE...\n");
    return 2;
  }
  for (int i = 1; i < argc; ++i) {
    if (argc > 2) std::printf("== %s\n", argv[i]);
    std::fputs(usrdump::dump_file(argv[i]).c_str(), stdout);
  }
  return 0;
}
