// Fission-yield library and fission fragments: the readers of the yield
// files and the sampler of the products of one fission.
#pragma once

#include <string>

namespace zqora {

// From the current position of unit 1: skip to the end of the section, then
// read the next section head (past the end-of-file and end-of-material
// lines); the head is returned in the arguments.
void xnnews(float& c1, float& c2, int& l1, int& l2, int& n1, int& n2, int& math, int& mfh, int& mth);
// A LIST record of unit 1: its head into XCTAB1, its n1 values into the work
// area (xnrval) above the last word in use.
void xnlist();
// Products of one fission of the nucleus izamat (10 ZA + isomeric state) by
// a neutron of e0 eV: codes (10 ZA + isomeric state) of the first and the
// second fragment and of the ternary particle, 0 where there is none.
void xnfisn(int izamat, float e0, int izaff[3]);
// The line for a fissioning nucleus (z, a) outside the index range (i, j),
// and "zz/aaa" of a nucleus.
std::string fission_bound_line(int z, int a, int i, int j);
std::string fission_nucleus_line(int z, int a);
// Test-only: forget that the library was loaded.
void reset_xnloan();

}  // namespace zqora
