// The run's ways of ending: abort on a fatal error, and orderly stops.
//
// Library code never exits the process. zqabrt writes its report and throws
// RunAborted; an orderly stop throws RunStopped. The main program catches
// both, writes the stop line on standard error and sets the exit status.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace zqora {

// An orderly end of the run. `text` is the stop text (empty for a stop
// without text); `status` the process exit status.
class RunStopped : public std::runtime_error {
 public:
  RunStopped(std::string text, int status)
      : std::runtime_error(text.empty() ? std::string("STOP") : text), text_(std::move(text)), status_(status) {}
  const std::string& text() const { return text_; }
  int status() const { return status_; }

 private:
  std::string text_;
  int status_;
};

// The end after zqabrt: stop text "STOP: ZQORA ABORTED", exit status 1.
class RunAborted : public RunStopped {
 public:
  RunAborted(std::string routine, std::string reason)
      : RunStopped("STOP: ZQORA ABORTED", 1), routine_(std::move(routine)), reason_(std::move(reason)) {}
  const std::string& routine() const { return routine_; }
  const std::string& reason() const { return reason_; }

 private:
  std::string routine_;
  std::string reason_;
};

// Fatal error: report the calling routine and the reason on the main output,
// the error log and standard output, then end the run.
[[noreturn]] void zqabrt(std::string_view chrout, std::string_view chmess);

// Orderly stop of the whole run with a stop text. Status 0 is for the normal
// ends (STOP card, end of input); every stop on an error uses status 1.
[[noreturn]] void zqstop(std::string_view text, int status);

// Error stop: the run ends because of bad input or an exhausted resource.
[[noreturn]] inline void zqstop_error(std::string_view text = {}) { zqstop(text, 1); }

// The line the process writes on standard error when it ends on a stop with text.
std::string stop_line(std::string_view text);

// Run the program body and end it as the process ends: a stop with text
// writes its stop line on standard error; the result is the exit status
// (0 when the body returns, else the stop's status). Units are flushed.
int run_program(void (*body)());

}  // namespace zqora
