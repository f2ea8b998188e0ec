// Start-up: the initialisation before the first card and the prologue of
// the main driver.
#pragma once

namespace zqora {

// Start values of every record the card readers and the set-up routines
// expect in a defined state. Called once, before anything reads a record.
void zeroin();

// The prologue of the main driver up to the card loop: date and time, the
// CPU clock, zeroin, the run-wide switches of the driver, the banner, the
// run date and the blank run title. kflgeo is the driver's argument.
void zqoram_start_up(int kflgeo);

}  // namespace zqora
