// What the leptonic samplers share: the bound of the V-A matrix element and
// the capped rejection loop.
#pragma once

namespace zqora {

constexpr int MXLPTR = 1000000;  // most sampling attempts of one decay

// Upper bound of the squared matrix elements of the leptonic samplers for a
// parent of mass ama and a charged lepton of mass aml (massless neutrinos).
double leptonic_bound(double ama, double aml);

}  // namespace zqora
