// H1PWXS: the built-in point-wise data of hydrogen-1 (three intervals of
// an equally spaced ln E grid sharing their edge points: ln of the elastic
// and capture cross sections in b, and the Legendre coefficients a_1..a_n
// of elastic scattering in the centre-of-mass frame, energy index fastest).
// LI6PWX: the built-in data of lithium-6 (two intervals; ln of the total,
// (n,t), (n,p), elastic and capture cross sections; its total is
// tabulated of its own, not summed).
#pragma once

#include "records/array.h"
#include "records/pwxs_tables.h"

namespace zqora {

struct H1pwxs {
  Array<double, 1, 3> ekei1h{{1e-14, 5e-6, 0.025}};  // lower edges of the intervals (GeV)
  Array<double, 1, 3> elni1h{{-32.23619130191664, -12.206072645530174, -3.6888794541139363}};
  Array<double, 1, 3> dlni1h{{0.2003011865638647, 0.08517193191416238, 0.04780325383172037}};
  Array<double, 1, 230> seln1h = kSeln1h;
  Array<double, 1, 230> sabn1h = kSabn1h;
  Array2<double, 1, 101, 1, 6> clg21h = as_table<101, 6>(kClg21h);
  Array2<double, 1, 30, 1, 14> clg31h = as_table<30, 14>(kClg31h);
  Array<int, 1, 3> npoi1h{{100, 100, 29}};  // grid steps per interval
  Array<int, 1, 3> nlgi1h{{0, 6, 14}};      // Legendre coefficients per interval
  int nene1h = 3;

  template <long N1, long N2, class T>
  static constexpr Array2<double, 1, N1, 1, N2> as_table(const T& flat) {
    Array2<double, 1, N1, 1, N2> t{};
    for (long i = 0; i < N1 * N2; ++i) t.v[i] = flat.v[i];
    return t;
  }
};
inline H1pwxs H1PWXS;

struct Li6pwx {
  Array<double, 1, 2> eke6li{{1e-14, 5e-6}};
  Array<double, 1, 2> eln6li{{-32.23619130191664, -12.206072645530174}};
  Array<double, 1, 2> dln6li{{0.2003011865638647, 0.08294049640102027}};
  Array<double, 1, 201> stt6li = kStt6li;
  Array<double, 1, 201> str6li = kStr6li;
  Array<double, 1, 201> spr6li = kSpr6li;
  Array<double, 1, 201> sel6li = kSel6li;
  Array<double, 1, 201> sab6li = kSab6li;
  double bli671 = 0.39;        // share of captures feeding lithium-7's first excited state
  double eli6np = 0.0031846;   // (n,p) threshold (GeV)
  Array<int, 1, 2> npo6li{{100, 100}};
  Array<int, 1, 2> nlg6li{{0, 6}};
  int nen6li = 2;
};
inline Li6pwx LI6PWX;

}  // namespace zqora
