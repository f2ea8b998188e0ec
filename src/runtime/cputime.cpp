// CPU-time accounting, date and time.
#include <sys/resource.h>

#include <cstdio>
#include <ctime>

#include "records/comput.h"
#include "runtime/system.h"

namespace zqora {

namespace {

struct Accounting {
  double allowd = 0.0;  // CPU time allowed for the whole run (s)
  double tstart = 0.0;  // CPU time at dtimst
  double tlast = 0.0;   // CPU time at the previous dtimed
  float timval[2] = {0.0f, 0.0f};  // last reading: user and system time
};
Accounting acct;

// User CPU time of the process since it started, read as a single-precision
// number of seconds.
double cpu_now() {
  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  acct.timval[0] = static_cast<float>(ru.ru_utime.tv_sec + 1e-6 * ru.ru_utime.tv_usec);
  acct.timval[1] = static_cast<float>(ru.ru_stime.tv_sec + 1e-6 * ru.ru_stime.tv_usec);
  return static_cast<double>(acct.timval[0]);
}

}  // namespace

void dtimst(double tjob) {
  acct.allowd = (COMPUT.cpujob > 5e-16 && COMPUT.cpujob < tjob) ? COMPUT.cpujob : tjob;
  COMPUT.cpujob = acct.allowd;
  acct.tstart = acct.tlast = cpu_now();
}

void dtimel(double& tleft) { tleft = acct.allowd - cpu_now(); }

void dtimal(double& tlaft) { tlaft = (acct.allowd - cpu_now()) / COMPUT.cpuspe; }

void dtimed(double& tdiff) {
  double t = cpu_now();
  tdiff = t - acct.tlast;
  acct.tlast = t;
}

void dtimex(double& tpast) { tpast = cpu_now() - acct.tstart; }

void format_date_time(int year, int month, int day, int hour, int minute, int second, std::string& jddate,
                      std::string& jhmmss) {
  char d[32], t[32];
  std::snprintf(d, sizeof d, "%2d/%2d/%2d", month % 100, day % 100, year % 100);
  std::snprintf(t, sizeof t, "%2d:%2d:%2d", hour % 100, minute % 100, second % 100);
  jddate = d;
  jhmmss = t;
}

void datimf(std::string& jddate, std::string& jhmmss) {
  std::time_t now = std::time(nullptr);
  std::tm lt{};
  localtime_r(&now, &lt);
  format_date_time(lt.tm_year + 1900, lt.tm_mon + 1, lt.tm_mday, lt.tm_hour, lt.tm_min, lt.tm_sec, jddate, jhmmss);
}

void reset_cpu_accounting() { acct = Accounting{}; }

}  // namespace zqora
