// SUMCOU: run totals of the event loop (the member the estimator writers read).
#pragma once

namespace zqora {

struct Sumcou {
  double weipri = 0.0;  // total weight of the primaries done
};
inline Sumcou SUMCOU;

}  // namespace zqora
