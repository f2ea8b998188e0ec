// RDDGTR: the activity tables of the nucleus decayed last (its daughters,
// their total branchings and activities at every cooling time) and the work
// array of the activity evolution.
#pragma once

#include "records/array.h"
#include "records/rdcycm.h"

namespace zqora {

constexpr int MXRDAU = 110;      // daughters of one decaying nucleus
constexpr int MXACTV = 1100000;  // values of the activity work array

struct Rddgtr {
  // Activity of daughter ND at cooling time ID for a production of one
  // nucleus per second during interval IR alone, viewed as
  // (max(1, nirrdt), max(1, ntrdcy), nxidau), first index fastest.
  Array<double, 1, MXACTV> activr{};
  Array2<double, 1, MXTRDC, 1, MXRDAU> actxbm{};  // (ID, ND): activity for the whole profile
  Array<double, 1, MXRDAU> brctot{};             // total branching to each daughter
  int iacact = 0, izcact = 0, iscact = 0;        // the nucleus whose tables are loaded (-1: none)
  int ndcact = 0;                                // daughters in the loaded tables
  Array<int, 1, MXRDAU> iadgtr{}, izdgtr{}, isdgtr{};  // each daughter; all -1 when negligible
  int ndaugh = 0;                                      // daughters recorded by the current decay event
  int idausv = 0;                                      // daughter whose weights werdcy holds (-1: none)
};
inline Rddgtr RDDGTR;

}  // namespace zqora
