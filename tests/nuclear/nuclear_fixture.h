// Fixture of the nuclear-data tests: the committed nuclear data file read
// once per process, with the light-ejectile masses and electron binding
// energies that the model set-up sets.
#pragma once

#include <gtest/gtest.h>

#include <cmath>

#include "nuclear/nuclear.h"
#include "records/evaflg.h"
#include "records/fheavy.h"
#include "records/isotop.h"
#include "records/nucdat.h"
#include "run/setup_services.h"
#include "support/capture.h"
#include "support/nuclear_load.h"

namespace zqora {

class NuclearData : public ::testing::Test {
 protected:
  zqtest::Capture cap;
  void SetUp() override {
    load_nuclear_data();
    evvini(Array<double, 1, 6>{}, "        ");
  }
  // The slot of (a, z) in the nuclide tables.
  static int slot(int a, int z) { return z - ISOTOP.inwaps[a] + 1; }
  static double excess(double a, double z, bool nuclear = false) {
    int izz0 = 0;
    return exmsaz(a, z, nuclear, izz0);
  }
};

}  // namespace zqora
