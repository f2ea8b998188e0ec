// Load values of QQUARK's valence-quark table: the three flavours of each
// transport code 1..64 (1 u, 2 d, 3 s, 4 c; negative for antiquarks; a meson
// lists its quark, its antiquark and 0). Leptons, photons, neutrinos, the long-
// and short-lived neutral kaons and the reserved codes carry zeros.
#include "records/part.h"

namespace zqora {

namespace {

struct Valence {
  int ip;
  int q[3];
};

constexpr Valence kValence[] = {
    {1, {1, 1, 2}},     {2, {-1, -1, -2}},  {8, {1, 2, 2}},     {9, {-1, -2, -2}},
    {13, {1, -2, 0}},   {14, {2, -1, 0}},   {15, {1, -3, 0}},   {16, {3, -1, 0}},
    {17, {1, 2, 3}},    {18, {-1, -2, -3}}, {20, {2, 2, 3}},    {21, {1, 1, 3}},
    {22, {1, 2, 3}},    {23, {1, -1, 0}},   {24, {2, -3, 0}},   {25, {3, -2, 0}},
    {26, {2, -2, 0}},   {29, {3, -3, 0}},   {31, {-1, -1, -3}}, {32, {-1, -2, -3}},
    {33, {-2, -2, -3}}, {34, {1, 3, 3}},    {35, {-1, -3, -3}}, {36, {2, 3, 3}},
    {37, {-2, -3, -3}}, {38, {3, 3, 3}},    {39, {-3, -3, -3}}, {40, {1, 2, 2}},
    {45, {4, -2, 0}},   {46, {2, -4, 0}},   {47, {4, -1, 0}},   {48, {1, -4, 0}},
    {49, {4, -3, 0}},   {50, {3, -4, 0}},   {51, {1, 2, 4}},    {52, {1, 3, 4}},
    {53, {2, 3, 4}},    {54, {1, 3, 4}},    {55, {2, 3, 4}},    {56, {3, 3, 4}},
    {57, {-1, -2, -4}}, {58, {-1, -3, -4}}, {59, {-2, -3, -4}}, {60, {-1, -3, -4}},
    {61, {-2, -3, -4}}, {62, {-3, -3, -4}},
};

}  // namespace

Qquark::Qquark() {
  for (const Valence& v : kValence)
    for (int j = 1; j <= 3; ++j) mquark(j, v.ip) = v.q[j - 1];
}

}  // namespace zqora
