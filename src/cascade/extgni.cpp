// Batches of an outside neutrino generator (record PRECMM) made into the
// entry buffer and table that the event storer reads: particle numbers are
// mapped to transport codes, events that do not conserve charge, baryon
// number and momentum (to 1 % of the final-state energy) are discarded,
// the small momentum imbalance of the others is removed, and one event is
// chosen, unused events first.
//
// The table is kept by batch slot: a discarded slot has an empty entry and
// its entries leave the buffer, so the entries stored for a slot are always
// those of its own event. An event that would run past the buffer, or past
// the 300 entries of its slot, is discarded too.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "cascade/encoded_entries.h"
#include "lowneut/lowneut.h"
#include "records/part.h"
#include "records/precmm.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/random.h"

namespace zqora {

namespace {

constexpr double kEps = 5e-16;
constexpr int kFinal = 1, kInitial = 21, kSkip = 11, kTauDecay = 61;

// Particle number of the numbering scheme of the generators -> transport code.
constexpr std::array<std::pair<int, int>, 40> kCodes{{
    {11, 3},     {-11, 4},    {12, 5},     {-12, 6},    {13, 11},    {-13, 10},  {14, 27},    {-14, 28},
    {15, 42},    {-15, 41},   {16, 43},    {-16, 44},   {22, 7},     {111, 23},  {211, 13},   {-211, 14},
    {130, 12},   {310, 19},   {311, 24},   {-311, 25},  {321, 15},   {-321, 16}, {2212, 1},   {-2212, 2},
    {2112, 8},   {-2112, 9},  {3122, 17},  {-3122, 18}, {3112, 20},  {-3112, 33}, {3222, 21}, {-3222, 31},
    {3212, 22},  {-3212, 32}, {3322, 34},  {-3322, 35}, {3312, 36},  {-3312, 37}, {3334, 38}, {-3334, 39},
}};

Array<bool, 1, MXVIKV> ldisc{};  // slot k discarded

// Transport code of a particle number, 0 for an unknown number.
int transport_code(int number) {
  for (const auto& [n, c] : kCodes)
    if (n == number) return c;
  return 0;
}

[[noreturn]] void unknown_number(int number, int iflag, int raw) {
  write_free(6, {" **** ??? code ???:", number, " ****"});
  write_free(6, {number, iflag, raw});
  zqabrt("EXTGNI", " JETCOD");
}

struct Sums {
  double px = 0, py = 0, pz = 0;  // net momentum
  double ax = 0, ay = 0, az = 0;  // absolute sums of the final state
  double eevent = 0, eneps = 0;
  int ic = 0, ib = 0;
};

// The counted entry just stored at buffer position pos (from 1) into the sums.
void add_to_sums(int iflag, int code, float x, float y, float z, Sums& s) {
  const int kp = PART.iptokp[std::abs(code)];
  const double px = wrea8(x), py = wrea8(y), pz = wrea8(z);
  const double e = std::sqrt(px * px + py * py + pz * pz + PART.am[kp] * PART.am[kp]);
  const int sign = iflag == kFinal ? 1 : iflag == kInitial ? -1 : 0;
  if (sign == 0) return;
  s.ic += sign * PART.ich[kp], s.ib += sign * PART.ibar[kp];
  s.px += sign * px, s.py += sign * py, s.pz += sign * pz;
  s.eevent += sign * e;
  if (sign > 0) s.ax += std::abs(px), s.ay += std::abs(py), s.az += std::abs(pz), s.eneps += 0.001 * e;
}

struct Buffer {
  int* kbuf;
  float *pxbuf, *pybuf, *pzbuf;
  int nbufp;
  int fill = 0;
};

// The entries of slot k into the buffer from position b.fill + 1; false
// when the event does not fit (the buffer or its slot is too short).
bool store_event(int k, Buffer& b, Sums& s) {
  const Precmm& r = PRECMM;
  const int nouvik = r.nouvik[k];
  if (nouvik < 0 || nouvik > MXVIKE) return false;
  int counted = 0;
  for (int i = 1; counted < nouvik; ++i) {
    if (i > MXVIKE) return false;
    const int raw = r.icovik(i, k);
    const int sign = raw < 0 ? -1 : 1;
    const int iflag = std::abs(raw) / 100000;
    const int number = sign * (std::abs(raw) % 100000);
    if (iflag == kSkip) continue;
    int code = transport_code(number);
    if (code == 0) unknown_number(number, iflag, raw);
    if (b.fill >= b.nbufp) return false;
    const int pos = b.fill++;
    if (iflag == kInitial) code = -code;
    if (iflag == kTauDecay) code = -(code + 100000);
    b.kbuf[pos] = code;
    b.pxbuf[pos] = r.xr1vik(i, k), b.pybuf[pos] = r.xr2vik(i, k), b.pzbuf[pos] = r.xr3vik(i, k);
    if (iflag == kTauDecay) continue;
    add_to_sums(iflag, code, b.pxbuf[pos], b.pybuf[pos], b.pzbuf[pos], s);
    ++counted;
  }
  return true;
}

bool conserves(const Sums& s) {
  return s.ic == 0 && s.ib == 0 && std::abs(s.px) + std::abs(s.py) + std::abs(s.pz) <= 10.0 * s.eneps;
}

// The net momentum taken off the outgoing entries from..to (from 1).
void remove_imbalance(const Sums& s, Buffer& b, int from, int to) {
  auto fix = [](float& p, double net, double abs) {
    const double q = wrea8(p);
    p = static_cast<float>(q - std::abs(q) * net / std::max(abs, kEps));
  };
  for (int pos = from; pos <= to; ++pos) {
    if (b.kbuf[pos - 1] <= 0) continue;
    fix(b.pxbuf[pos - 1], s.px, s.ax);
    fix(b.pybuf[pos - 1], s.py, s.ay);
    fix(b.pzbuf[pos - 1], s.pz, s.az);
  }
}

// The batch into the buffer and the table, one entry per slot.
void take_over(Buffer& b, int* mult, int mxevtp, int& icoll) {
  Precmm& r = PRECMM;
  if (r.nevvik < 0 || r.nevvik > MXVIKV || r.nevvik > mxevtp) zqabrt("EXTGNI", "BATCH OF MORE THAN TEN EVENTS");
  icoll = 0;
  b.fill = 0;
  mult[0] = 0;
  for (int k = 1; k <= r.nevvik; ++k) {
    const int begin = b.fill;
    Sums s;
    const bool kept = store_event(k, b, s) && conserves(s);
    ldisc[k] = !kept;
    if (!kept) {
      write_free(11, {" *** Extgni: event discarded ***"});
      r.lusvik[k] = true;
      b.fill = begin;
    } else {
      ++icoll;
      remove_imbalance(s, b, begin + 1, b.fill);
    }
    mult[k] = mult[k - 1] + (b.fill - begin);
  }
  r.lupvik = false;
}

// The iselct-th slot of 1..nevvik that passes `keep`.
template <class Keep>
int nth_slot(int iselct, Keep keep) {
  for (int k = 1; k <= PRECMM.nevvik; ++k)
    if (keep(k) && --iselct == 0) return k;
  return 0;
}

}  // namespace

void extgni(int* kbuf, float* pxbuf, float* pybuf, float* pzbuf, int* mult, int nbufp, int mxevtp, int& icoll,
            int& jcoll) {
  Precmm& r = PRECMM;
  if (r.lupvik) {
    Buffer b{kbuf, pxbuf, pybuf, pzbuf, nbufp};
    take_over(b, mult, mxevtp, icoll);
  }
  if (icoll < 1) return;
  const int nev = std::clamp(r.nevvik, 0, MXVIKV);
  int notdsc = 0, notusd = 0;
  for (int k = 1; k <= nev; ++k) {
    if (!ldisc[k]) ++notdsc;
    if (!r.lusvik[k]) ++notusd;
  }
  const double xi = zqrndm();
  int slot = 0;
  if (notusd >= 1) {
    const int iselct = std::min(static_cast<int>(std::lround(xi * notusd)) + 1, notusd);
    slot = nth_slot(iselct, [&](int k) { return !r.lusvik[k]; });
    r.nokvik = slot;
  } else {
    if (notdsc < 1) zqabrt("EXTGNI", " STOP:EXTGNI-NOTDSC=0-AND-NOTUSD=0");
    const int iselct = std::min(static_cast<int>(std::lround(xi * notdsc)) + 1, notdsc);
    slot = nth_slot(iselct, [&](int k) { return !ldisc[k]; });
  }
  jcoll = slot;
  r.lusvik[slot] = true;
}

}  // namespace zqora
