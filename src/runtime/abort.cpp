// The abort routine and the orderly stop.
#include "runtime/abort.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <string>

#include "records/global.h"
#include "runtime/units.h"

namespace zqora {

void zqabrt(std::string_view chrout, std::string_view chmess) {
  {
    // A unit that fails to write while the report is written is named
    // after it, at the next flush.
    const UnitFailureHold hold;
    flush_all_units();
    std::string first = " Abort called from ";
    first.append(chrout).append(" reason ").append(chmess).append(" Run stopped!");
    std::string second = " STOP ";
    second.append(chmess);
    // A unit that cannot take the report (a working folder without write
    // permission, a full disk) has it on standard error instead: the
    // report itself never aborts again.
    bool on_stderr[2] = {false, false};
    auto report = [&](int unit, const std::string& line, int k) {
      if (unit_write_report(unit, line) || on_stderr[k]) return;
      std::fprintf(stderr, "%s\n", line.c_str());
      on_stderr[k] = true;
    };
    report(11, first, 0);
    report(11, second, 1);
    report(15, first, 0);
    report(15, second, 1);
    report(kStdOut, second, 1);
    flush_all_units();
  }
  if (GLOBAL.ldmpcr) {
    // The run asked for a core dump on abort: end on the arithmetic-trap
    // signal with its default action, which dumps core.
    std::signal(SIGFPE, SIG_DFL);
    std::raise(SIGFPE);
  }
  throw RunAborted(std::string(chrout), std::string(chmess));
}

void zqstop(std::string_view text, int status) {
  flush_all_units();
  throw RunStopped(std::string(text), status);
}

int run_program(void (*body)()) {
  int status = 0;
  std::string text;
  try {
    body();
    flush_all_units();
  } catch (const RunStopped& stop) {
    status = stop.status();
    text = stop.text();
  }
  // What the run left buffered is written out; a unit that fails now ends
  // the run as an abort of its own. Each unit reports once, so this ends.
  for (;;) {
    try {
      flush_all_units();
      break;
    } catch (const RunStopped& stop) {
      status = std::max(status, stop.status());
      text = stop.text();
    }
  }
  if (!text.empty()) std::fprintf(stderr, "%s\n", stop_line(text).c_str());
  return status;
}

std::string stop_line(std::string_view text) {
  std::string s = "STOP ";
  s.append(text).append(" statement executed");
  return s;
}

}  // namespace zqora
