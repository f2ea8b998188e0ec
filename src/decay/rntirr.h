// Irradiation-profile times of the radioactive-decay set-up.
#pragma once

namespace zqora {

// A random time inside the irradiation profile (s), drawn from the
// profile's intervals by their intensities.
double rntirr();

}  // namespace zqora
