// Chebyshev expansion coefficients of the special functions.
#pragma once

namespace zqora::chebyshev_series {

// A const object at namespace scope is local to its translation unit unless declared extern, so
// the source that defines these tables must see these declarations or repeat extern. The bounds
// belong to the types and must match the definitions.
extern const double asnhcs[39];
extern const double erfcs[21];
extern const double erfccs[59];
extern const double erc2cs[49];
extern const double dawcs[21];
extern const double daw2cs[45];
extern const double dawacs[75];
extern const double bi0cs[18];
extern const double ai0cs[46];
extern const double ai02cs[69];
extern const double bi1cs[17];
extern const double ai1cs[46];
extern const double ai12cs[69];
extern const double bk0cs[16];
extern const double ak0cs[38];
extern const double ak02cs[33];
extern const double bk1cs[16];
extern const double ak1cs[38];
extern const double ak12cs[33];
extern const double gamcs[42];
extern const double algmcs[15];

}  // namespace zqora::chebyshev_series
