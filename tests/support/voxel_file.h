// Test support: voxel files written by the generator tools/voxel/mkvxl.py.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "support/child.h"
#include "support/python.h"

namespace zqtest {

// Run the generator with `args` (the file it writes is named after "-o");
// its exit status. The file of arguments seen before is written again from
// memory.
inline int make_voxel_file(const std::vector<std::string>& args) {
  static std::map<std::vector<std::string>, std::string> made;
  std::string output;
  for (std::size_t i = 0; i + 1 < args.size(); ++i)
    if (args[i] == "-o") output = args[i + 1];
  if (auto it = made.find(args); it != made.end()) {
    spit(output, it->second);
    return 0;
  }
  const std::string python = python_with({}).path;
  if (python.empty()) return 127;
  std::vector<std::string> argv{"python3", ZQORA_SOURCE_DIR "/tools/voxel/mkvxl.py"};
  argv.insert(argv.end(), args.begin(), args.end());
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    std::vector<char*> a;
    for (auto& s : argv) a.push_back(s.data());
    a.push_back(nullptr);
    execv(python.c_str(), a.data());
    _exit(127);
  }
  int ws = 0;
  waitpid(pid, &ws, 0);
  const int status = WIFEXITED(ws) ? WEXITSTATUS(ws) : -1;
  if (status == 0 && !output.empty()) made[args] = slurp(output);
  return status;
}

}  // namespace zqtest
