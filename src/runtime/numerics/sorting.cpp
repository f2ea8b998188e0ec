// Exchange sorts that record where each element came from, and the
// decomposition of a linear element number into array indices.
#include <cstdint>
#include <utility>

#include "runtime/fortfmt.h"
#include "runtime/numerics.h"

namespace zqora {

namespace {

// Quadratic exchange sort into ascending order; icorr(k) receives the
// original position of the element that ends at k. Equal keys are not
// exchanged, so their order is the one this exchange sequence leaves.
template <class T>
void exchange_sort(T* v, int* icorr, int n) {
  for (int k = 0; k < n; ++k) icorr[k] = k + 1;
  for (int i = 0; i < n - 1; ++i) {
    for (int j = i + 1; j < n; ++j) {
      if (v[j] < v[i]) {
        std::swap(v[i], v[j]);
        std::swap(icorr[i], icorr[j]);
      }
    }
  }
}

}  // namespace

void iordin(int* ivect, int* icorr, int n) { exchange_sort(ivect, icorr, n); }

void rordin(double* rvect, int* icorr, int n) { exchange_sort(rvect, icorr, n); }

void arrndx(int jindx, int nindx, const int* ndim, int* idim) {
  constexpr int max_dimensions = 100;
  if (nindx < 1 || nindx > max_dimensions || jindx < 1) {
    for (int unit : {11, 15}) write_fmt(unit, "(' *** Arrndx: Nindx, Indx',2I8)", {nindx, jindx});
    for (int k = 0; k < nindx; ++k) idim[k] = 0;
    return;
  }
  // Cumulative sizes ncum(k) = ndim(1) ... ndim(k-1), held wide and
  // saturated far above any element number so that no product overflows.
  std::int64_t ncum[max_dimensions + 1];
  ncum[0] = 1;
  constexpr std::int64_t ncum_cap = std::int64_t{1} << 40;
  for (int k = 0; k < nindx; ++k) {
    ncum[k + 1] = ncum[k] * ndim[k];
    if (ncum[k + 1] > ncum_cap) ncum[k + 1] = ncum_cap;
  }
  if (jindx > ncum[nindx]) {
    for (int unit : {11, 15})
      write_fmt(unit, "(' *** Arrndx: Ncum, Nindx, Indx',3I8)", {static_cast<long long>(ncum[nindx]), nindx, jindx});
    for (int k = 0; k < nindx; ++k) idim[k] = 0;
    return;
  }
  std::int64_t j = jindx;
  for (int k = nindx; k >= 2; --k) {
    const std::int64_t idk = (j - 1) / ncum[k - 1] + 1;
    idim[k - 1] = static_cast<int>(idk);
    j -= ncum[k - 1] * (idk - 1);
  }
  idim[0] = static_cast<int>(j);
}

}  // namespace zqora
