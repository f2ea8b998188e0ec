// System services: environment, data-file opening, CPU time, date and time,
// floating-point traps, signal handlers and the heartbeat file.
#pragma once

#include <string>
#include <string_view>

namespace zqora {

// Environment, directories, host and user, CPU limit; then traps, core
// limit and heartbeat (fpenab). Each group is filled only once.
void cmsppr();
// Open data file `file` on unit `ionumb` with the options of `chstts`,
// trying the plain name, then, for reading only, the user's, installation
// and home directories (a file found there is opened read-only); a file
// opened for writing (NEW, UNKNOWN, REPLACE, APPEND) is tried at the plain
// name only. ierr = 0 on success, 1 (with the three-line message on the
// main output) when every attempt failed.
void oauxfi(std::string_view file, int ionumb, std::string_view chstts, int& ierr);
// Flush every open output unit.
void fflush();
// The computer-model text.
void which(int isit, std::string& cmpmdl);

// CPU-time accounting (user CPU time of the process, seconds).
void dtimst(double tjob);
void dtimel(double& tleft);
void dtimal(double& tlaft);
void dtimed(double& tdiff);
void dtimex(double& tpast);
// The current local date as MM/DD/YY and time as HH:MM:SS, each number in
// two columns with a leading blank below 10.
void datimf(std::string& jddate, std::string& jhmmss);
// The two texts of datimf for a given calendar date and time of day.
void format_date_time(int year, int month, int day, int hour, int minute, int second, std::string& jddate,
                      std::string& jhmmss);
// Test-only: return the accounting to its state at load.
void reset_cpu_accounting();

// Floating-point traps on invalid operation, division by zero and overflow.
void trapfpe();
// Handlers of the abort, trace, quit, interrupt and termination signals,
// and of the floating-point trap (which flushes the units and then ends by
// the trap's default action).
void f_setsig();
// Traps again, core-file limit raised to the hard limit, heartbeat started.
void fpenab();
void setcore();
// Test-only: stop the heartbeat and close its file; set its interval.
void stop_heartbeat();
void set_heartbeat_interval(unsigned seconds);

}  // namespace zqora
