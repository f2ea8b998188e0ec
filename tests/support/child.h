// Test support: run a function in a child process with its standard streams
// captured, or the real zqora executable on an input deck, in a temporary
// working directory.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

namespace zqtest {

struct ChildResult {
  int status = -1;   // exit status when exited, else -1
  int signal = 0;    // terminating signal, else 0
  std::string out;   // standard output
  std::string err;   // standard error
};

inline std::string slurp(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

inline void spit(const std::filesystem::path& p, const std::string& text) {
  std::ofstream f(p, std::ios::binary);
  f << text;
}

// A fresh temporary directory, removed when the object goes.
class TempDir {
 public:
  TempDir() {
    char tmpl[] = "/tmp/zqtest.XXXXXX";
    char* d = mkdtemp(tmpl);
    path_ = d ? d : "/tmp";
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

// Run fn() in a forked child whose working directory is `dir`, with
// standard input from `input`; fn's return value is the exit status.
inline ChildResult run_child(const std::filesystem::path& dir, const std::function<int()>& fn,
                             const std::string& input = "") {
  auto in = dir / ".child.in", out = dir / ".child.out", err = dir / ".child.err";
  spit(in, input);
  std::fflush(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    // Runs that reach START read the data files from the installation
    // directory, unless the test environment names another.
    setenv("ZQOPRO", ZQORA_SOURCE_DIR "/data/", 0);
    if (chdir(dir.c_str()) != 0) _exit(125);
    int fi = open(in.c_str(), O_RDONLY), fo = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644),
        fe = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(fi, 0);
    dup2(fo, 1);
    dup2(fe, 2);
    int rc = fn();
    std::fflush(nullptr);
    _exit(rc);
  }
  int ws = 0;
  waitpid(pid, &ws, 0);
  ChildResult r;
  if (WIFEXITED(ws)) r.status = WEXITSTATUS(ws);
  if (WIFSIGNALED(ws)) r.signal = WTERMSIG(ws);
  r.out = slurp(out);
  r.err = slurp(err);
  std::filesystem::remove(in);
  std::filesystem::remove(out);
  std::filesystem::remove(err);
  return r;
}

// Run the real program with `deck` on standard input in `dir`, with the
// environment changes given as "NAME=value" (or "NAME=" to unset);
// `program` may name another build of it (one linked with user routines).
inline ChildResult run_zqora(const std::filesystem::path& dir, const std::string& deck,
                             std::initializer_list<std::string> env = {}, const char* program = ZQORA_BIN) {
  std::vector<std::string> envs(env);
  return run_child(dir, [&]() -> int {
    // The installation directory holds the data files of the set-up (the
    // nuclear data, the fluorescence data of the stopping-power tables and
    // the pion data file);
    // `env` may change it.
    setenv("ZQOPRO", ZQORA_SOURCE_DIR "/data/", 1);
    for (const auto& e : envs) {
      auto eq = e.find('=');
      std::string name = e.substr(0, eq), value = e.substr(eq + 1);
      if (value.empty()) unsetenv(name.c_str());
      else setenv(name.c_str(), value.c_str(), 1);
    }
    execl(program, "zqora", static_cast<char*>(nullptr));
    return 127;
  }, deck);
}

// Lines of a text, without their line ends.
inline std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> v;
  std::istringstream s(text);
  std::string l;
  while (std::getline(s, l)) v.push_back(l);
  return v;
}

}  // namespace zqtest
