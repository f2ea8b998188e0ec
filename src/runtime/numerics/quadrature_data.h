// Gauss-Legendre nodes and weights on [-1, 1].
#pragma once

namespace zqora::gauss_tables {

// Positive nodes and weights of the 6-, 8-, 10-, 12-, 16- and 20-point rules
// (3, 4, 5, 6, 8, 10 entries), one rule after the other.
extern const double tabscq[36];
extern const double weighq[36];
// Positive nodes and weights of the rules of order 4, 6, ..., 64.
extern const double xgsqda[527];
extern const double wgsqda[527];

}  // namespace zqora::gauss_tables
