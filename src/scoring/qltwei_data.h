// Built-in tables of the quality factor (qltwei_data.cpp, written by
// tools/qfactor/gen_qtables.py).
#pragma once

namespace zqora {

constexpr int kQletPoints = 200;  // points of the Q(L) table
constexpr int kQgroups = 260;     // neutron groups of the group table

extern const double kQletL[kQletPoints];
extern const double kQletQ[kQletPoints];
extern const double kQgroup[kQgroups];

}  // namespace zqora
