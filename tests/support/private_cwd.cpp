// Every test process works in a folder of its own: in-process tests write
// the program's units (fort.11, the seed file, result files) into the working
// directory, and ctest runs many test processes at once from one folder, so
// a shared folder would let one test read or rename another's files.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

struct PrivateWorkingDirectory {
  std::string path;
  pid_t owner = 0;

  PrivateWorkingDirectory() {
    char tmpl[] = "/tmp/zqtest-cwd.XXXXXX";
    if (mkdtemp(tmpl) != nullptr && chdir(tmpl) == 0) {
      path = tmpl;
      owner = getpid();
    }
  }

  // Only the process that made the folder removes it: a forked child that
  // ends through exit() must not take its parent's folder away.
  ~PrivateWorkingDirectory() {
    if (path.empty() || getpid() != owner) return;
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

PrivateWorkingDirectory private_working_directory;

}  // namespace
