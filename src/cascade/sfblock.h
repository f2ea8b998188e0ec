// The layout of the block of one isotope in the work area, shared by the
// block writer (the nuclear model set-up) and the loader rtwstp.
//
// Header nstor(k0 + 1 .. k0 + 39): words 1-22 integers, 23-39 logicals.
// Scalar block gmstor(isfaut + w), w = 1..61. Then the tables, each table
// start being the element before its first entry (the radius table and the
// table of rhittb start at their entry 0).
#pragma once

#include <array>

namespace zqora {

constexpr int kSfHeaderWords = 39;
constexpr int kSfScalarWords = 61;

// Header words.
enum SfHeader : int {
  kHdA = 1, kHdZ = 2, kHdMrsfbn = 3, kHdMvsfbn = 4, kHdMcsfbn = 5, kHdMrsfbnAgain = 6,
  kHdIsfaut = 7,  // 7..21: isfaut, isfrat, isfrpt, isfrnt, nsfrht, isfrit, isfvpt, isfcot,
                  // isfpft, isflvt, isfrlt, isfret, isfeet, isflpt, isfvet
  kHdIvcomx = 22,
  kHdLexpif = 23,  // 23-28: lexpif(1..2), lexpkf(1..2), lexpln(1..2)
  kHdLrhfl1 = 29,  // 29-31: lrhfl1, lrhfl2, lrhfl3
  kHdLpnrho = 32,
  kHdShellModel = 33,
  kHdLflvsl = 34, kHdLrlvsl = 35, kHdLeqsbl = 36, kHdLexrlv = 37,
  kHdLunprl = 38,  // 38-39: lunprl(1..2)
};

// The density sub-tables a table set stores and which of them the pointers
// isfrpc/isfrnc and isfrpp/isfrnp name, by the four density options.
struct DensityLayout {
  int nsfrht;  // sub-tables per nucleon kind
  int sub_pc;  // sub-table of isfrpc/isfrnc (density definition 5)
  int sub_pp;  // sub-table of isfrpp/isfrnp (definition 6, or 1)
};
DensityLayout density_layout(bool lrhfl1, bool lrhfl2, bool lrhfl3, int irhfl1);

// The density definition stored in sub-table m (1..nsfrht).
int density_definition(int nsfrht, int m);

// The GMSTOR starts of the tables of one block.
struct SfStarts {
  long isfaut, isfrat, isfrpt, isfrnt, nsfrht, isfrit, isfvpt, isfcot, isfpft;
  long isflvt, isfrlt, isfret, isfeet, isflpt, isfvet;
  long kb_after;  // the word counter after the block
};
// Layout of a block behind word kb with the given bin counts, sub-tables
// and stored levels of both kinds.
SfStarts sf_starts(long kb, int nr, int nv, int nc, int nh, int nlevels);

// The members of the scalar words 1..61 for table set ipt (index 0 unused).
std::array<double*, kSfScalarWords + 1> sf_scalar_members(int ipt);

}  // namespace zqora
