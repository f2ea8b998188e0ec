// The --preeq mode of the cascade test driver.
#pragma once

namespace zqora {

struct PreeqOptions {
  int a = 0, z = 0, nn = 0, np = 0, nh = 0;
  double excitation = 0;  // GeV
  int events = 1000;
};

// Runs o.events exciton stages on the residual and prints their figures.
void run_preeq(const PreeqOptions& o);

}  // namespace zqora
