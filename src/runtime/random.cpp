// The uniform generator of the run, its seed file and its front ends.
//
// Generation step: v = u(i) - u(j) (plus 1 when negative) replaces u(i); both
// lag positions step down cyclically through 97..1; the arithmetic sequence c
// steps down by cd modulo cm; the number is v - c (plus 1 when negative).
// Every operand is a multiple of 2^-53 below 1, so each subtraction and
// addition is exact in double precision: the sequence is bit-for-bit the same
// on every machine and must not be rescaled or converted.
//
// The numbers are generated in blocks of kAhead ahead of their use. The
// module keeps the state before the block as well as the state after it:
// whatever reports or replaces the state (the counts, the seed file, a new
// seed) first settles the generator on the numbers actually drawn, by
// stepping the state before the block over them.
#include "runtime/random.h"

#include <sys/stat.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/units.h"

namespace zqora {

namespace {

constexpr double kTwo53 = 9007199254740992.0;           // 2^53
constexpr double cd = 362436069876.0 / kTwo53;           // step of the arithmetic sequence
constexpr double cm = (kTwo53 - 111.0) / kTwo53;         // its modulus
constexpr int kDefaultSeed1 = 98765;
constexpr int kDefaultSeed2 = 12345;
constexpr std::int64_t kBillion = 1000000000;           // the unit of ntot2
constexpr int kMainOutput = 11;
constexpr int kFreshSeedUnit = 1;                        // unit of the seed file of a fresh start

// The one generator state of the process. ntot = -1 means never initialised.
// S is the state after the last number generated (ahead of those drawn).
struct Rm64 {
  double u[98] = {};           // u[1] .. u[97], the lag table
  double c = 0.0;              // the arithmetic sequence
  int irn64 = 0;               // entry replaced by the next step
  int jrn64 = 0;               // entry subtracted in the next step
  int iseed1 = 0;
  int iseed2 = 0;
  std::int64_t isck = 0;       // check word of the seeds: iseed1 + 100000 iseed2
  std::int64_t ntot = -1;      // numbers drawn since the seeds were set, below 10^9
  std::int64_t ntot2 = 0;      // thousands of millions drawn
  bool linit = false;          // the current initialisation was asked for by zq64in
};
Rm64 S;

// The block generated ahead: ahead[0] .. filled_end[-1], of which those
// before random_ahead::window.next are drawn; before_ahead is the state
// before ahead[0]. An empty block (filled_end == ahead) means S is the
// state of the numbers drawn.
constexpr int kAhead = 256;
double ahead[kAhead];
const double* filled_end = ahead;
Rm64 before_ahead;

// Numbers scripted by a test, returned by zqrndm before the sequence resumes.
constexpr int kScriptMax = 64;
double script[kScriptMax];
int script_next = 0, script_end = 0;

// One generation step on the state held in locals (u, i, j, c). The
// corrections of v and of the number are selects rather than branches: each
// is taken about half the time at random, which no branch predictor can
// follow. The correction of c is a branch: it is taken once in about 25,000
// steps, and predicting it keeps c's chain of dependent operations short.
inline double rm64_step(double* u, int& i, int& j, double& c) {
  double v = u[i] - u[j];
  v += v < 0.0 ? 1.0 : 0.0;
  u[i] = v;
  if (--i == 0) i = 97;
  if (--j == 0) j = 97;
  c -= cd;
  if (c < 0.0) [[unlikely]]
    c += cm;
  double r = v - c;
  r += r < 0.0 ? 1.0 : 0.0;
  return r;
}

inline double rm64_step(Rm64& s) { return rm64_step(s.u, s.irn64, s.jrn64, s.c); }

inline void count_draws(Rm64& s, std::int64_t n) {
  s.ntot += n;
  while (s.ntot > kBillion - 1) {
    s.ntot2 += 1;
    s.ntot -= kBillion;
  }
}

// Two doubles handled at once (the plain SSE2 width of every x86-64).
using Pair = double __attribute__((vector_size(16)));
using PairBits = long long __attribute__((vector_size(16)));

// 1 added to the lanes that are negative: the correction of rm64_step.
inline Pair add_one_where_negative(Pair v) {
  const Pair one = {1.0, 1.0};
  const PairBits negative = v < Pair{0.0, 0.0};
  return v + (Pair)((PairBits)one & negative);
}

// Steps k and k + 1 of a run without wraps (see generate): u(i - k) and
// u(i - k - 1) replaced, the two numbers stored at out[k], out[k + 1]. Lane 0
// is step k + 1 (the lower entry), lane 1 step k; `cs` holds the arithmetic
// sequence after each step, lane by lane.
inline void step_pair(double* u, int i, int j, int k, Pair cs, double* __restrict out) {
  Pair a, b;
  std::memcpy(&a, u + i - k - 1, sizeof a);
  std::memcpy(&b, u + j - k - 1, sizeof b);
  const Pair v = add_one_where_negative(a - b);
  std::memcpy(u + i - k - 1, &v, sizeof v);
  const Pair r = add_one_where_negative(v - cs);
  const Pair in_order = __builtin_shufflevector(r, r, 1, 0);
  std::memcpy(out + k, &in_order, sizeof in_order);
}

// Multiples of the step of the arithmetic sequence: each is a multiple of
// 2^-53 below 1, so c - k cd is exactly the result of k single steps while
// no step wraps.
constexpr double cd_times(int k) { return k * 362436069876.0 / kTwo53; }

// Four doubles at once, for the build of the generator for processors with
// AVX2 (see generate); without AVX2 these vectors cost more than two pairs.
using Quad = double __attribute__((vector_size(32)));
using QuadBits = long long __attribute__((vector_size(32)));

// Steps k .. k + 3 of a run without wraps, as step_pair does two: lane 0 is
// step k + 3 (the lowest entry), lane 3 step k; the arithmetic sequence
// after step k + d is c - (d + 1) cd. The vectors stay inside the function
// (none is passed or returned), so its calls keep the plain ABI.
[[gnu::always_inline]] inline void step_quad(double* u, int i, int j, int k, double c, double* __restrict out) {
  const Quad one = {1.0, 1.0, 1.0, 1.0}, zero = {0.0, 0.0, 0.0, 0.0};
  const Quad cs = Quad{c, c, c, c} - Quad{cd_times(4), cd_times(3), cd_times(2), cd_times(1)};
  Quad a, b;
  std::memcpy(&a, u + i - k - 3, sizeof a);
  std::memcpy(&b, u + j - k - 3, sizeof b);
  Quad v = a - b;
  v += (Quad)((QuadBits)one & (QuadBits)(v < zero));
  std::memcpy(u + i - k - 3, &v, sizeof v);
  Quad r = v - cs;
  r += (Quad)((QuadBits)one & (QuadBits)(r < zero));
  const Quad in_order = __builtin_shufflevector(r, r, 3, 2, 1, 0);
  std::memcpy(out + k, &in_order, sizeof in_order);
}

// Groups of 4 * quads steps from step k on, while a whole group fits before
// m and the arithmetic sequence does not wrap inside it; k and c move past
// the groups taken, four steps at a time in Quads where `wide`, else in
// pairs. The caller has checked that no step of a group reads an entry
// another step of it writes.
template <bool wide, int quads>
[[gnu::always_inline]] inline void steps_in_groups(double* u, int i, int j, int m, int& k, double& c,
                                                   double* __restrict out) {
  constexpr int steps = 4 * quads;
  for (; k + steps - 1 < m; k += steps) {
    const double next = c - cd_times(steps);
    if (next < 0.0) [[unlikely]]
      return;
    if constexpr (wide) {
      for (int q = 0; q < quads; ++q) step_quad(u, i, j, k + 4 * q, c - cd_times(4 * q), out);
    } else {
      const Pair cc = {c, c};
      for (int q = 0; q < 2 * quads; ++q)
        step_pair(u, i, j, k + 2 * q, cc - Pair{cd_times(2 * q + 2), cd_times(2 * q + 1)}, out);
    }
    c = next;
  }
}

// n numbers of the sequence into out, stepping s: the same steps as
// rm64_step, in the same order. Between two wraps of the lag positions the
// steps run without testing them, eight, four or two at a time: step k + d
// reads the entry step k writes only when j = i + d, which such a group
// leaves to smaller ones, and so does a group across which the arithmetic
// sequence wraps.
template <bool wide>
[[gnu::always_inline]] inline void generate_steps(Rm64& s, double* __restrict out, int n) {
  const int total = n;
  int i = s.irn64;
  int j = s.jrn64;
  double c = s.c;
  double* const u = s.u;
  while (n > 0) {
    const int m = std::min({n, i, j});
    const bool pairs = j != i + 1;
    const bool quads = pairs && j != i + 2 && j != i + 3;
    const bool octets = quads && !(j >= i + 4 && j <= i + 7);
    int k = 0;
    if (octets) steps_in_groups<wide, 2>(u, i, j, m, k, c, out);
    if (quads) steps_in_groups<wide, 1>(u, i, j, m, k, c, out);
    for (; pairs && k + 1 < m; k += 2) {
      const double c1 = c - cd, c2 = c1 - cd;
      if (c2 < 0.0) [[unlikely]]
        break;
      step_pair(u, i, j, k, Pair{c2, c1}, out);
      c = c2;
    }
    for (; k < m; ++k) {
      int ik = i - k, jk = j - k;
      out[k] = rm64_step(u, ik, jk, c);
    }
    out += m;
    n -= m;
    i -= m;
    j -= m;
    if (i == 0) i = 97;
    if (j == 0) j = 97;
  }
  s.irn64 = i;
  s.jrn64 = j;
  s.c = c;
  count_draws(s, total);
}

// The steps built for processors with AVX2, four at a time.
[[gnu::target("avx2")]] void generate_wide(Rm64& s, double* __restrict out, int n) { generate_steps<true>(s, out, n); }

// The processor picks the build: the operations are the same exact ones
// either way, so the numbers are too (and a call before the processor is
// identified, in static initialisation, takes the plain steps).
void generate(Rm64& s, double* __restrict out, int n) {
  if (__builtin_cpu_supports("avx2")) generate_wide(s, out, n);
  else generate_steps<false>(s, out, n);
}

// Build the table from iseed1 and iseed2, skip the numbers that ntot and
// ntot2 say lie behind, and report the initialisation on the main output.
void build_table(Rm64& s) {
  s.irn64 = 97;
  s.jrn64 = 33;
  s.c = 0.0;
  s.isck = s.iseed1 + std::int64_t{100000} * s.iseed2;
  // Each entry is a 53-bit fraction, most significant bit first: bit 5 of
  // the exclusive or of two multiplicative congruential sequences.
  std::int64_t x = s.iseed1;
  std::int64_t y = s.iseed2;
  for (int i = 1; i <= 97; ++i) {
    double sum = 0.0;
    double t = 0.5;
    for (int b = 0; b < 53; ++b) {
      x = (6969 * x) % 65543;
      y = (8888 * y) % 65579;
      if (((x ^ y) & 32) != 0) sum += t;
      t *= 0.5;
    }
    s.u[i] = sum;
  }
  // Skip the numbers already drawn, reporting every thousand million; the
  // counts stay as they are, since they already say how many lie behind.
  for (std::int64_t k = 1; k <= s.ntot2 + 1; ++k) {
    const std::int64_t n = k <= s.ntot2 ? kBillion : s.ntot;
    if (n <= 0) continue;
    write_fmt(kMainOutput, "(' ZQRM64 SKIPPING OVER ',I15)", {static_cast<long long>(n)});
    for (std::int64_t m = 0; m < n; ++m) rm64_step(s);
  }
  write_free(kMainOutput, {" ZQRM64 INITIALIZED", static_cast<long long>(s.ntot), static_cast<long long>(s.ntot2),
                           s.iseed1, s.iseed2, static_cast<long long>(s.isck)});
}

[[gnu::noinline, gnu::cold]] void initialise_default(Rm64& s) {
  s.iseed1 = kDefaultSeed1;
  s.iseed2 = kDefaultSeed2;
  s.ntot = 0;
  s.ntot2 = 0;
  s.linit = false;
  build_table(s);
}

// --- The block generated ahead ------------------------------------------------

bool script_pending() { return script_next < script_end; }

// The end of the window zqrndm reads inline: none while a script is pending.
void open_window() { random_ahead::window.end = script_pending() ? random_ahead::window.next : filled_end; }

// Make S the state of the numbers drawn and drop the rest of the block
// (the same numbers are generated again from S when they are needed).
void settle() {
  if (filled_end == ahead) return;
  const int drawn = static_cast<int>(random_ahead::window.next - ahead);
  S = before_ahead;
  for (int k = 0; k < drawn; ++k) rm64_step(S);
  count_draws(S, drawn);
  filled_end = ahead;
  random_ahead::window = {ahead, ahead};
}

// A new block, once every number of the last one is drawn.
void refill() {
  if (S.ntot < 0) [[unlikely]] initialise_default(S);
  before_ahead = S;
  generate(S, ahead, kAhead);
  filled_end = ahead + kAhead;
  random_ahead::window.next = ahead;
  open_window();
}

// --- Seed-file words --------------------------------------------------------

inline unsigned word_of(std::int64_t v) { return static_cast<unsigned>(static_cast<std::uint32_t>(v)); }
inline unsigned low_word(double d) { return static_cast<unsigned>(std::bit_cast<std::uint64_t>(d) & 0xFFFFFFFFu); }
inline unsigned high_word(double d) { return static_cast<unsigned>(std::bit_cast<std::uint64_t>(d) >> 32); }
inline double double_of(std::int32_t low, std::int32_t high) {
  const std::uint64_t bits = (std::uint64_t{static_cast<std::uint32_t>(high)} << 32) | static_cast<std::uint32_t>(low);
  return std::bit_cast<double>(bits);
}

// Read n hexadecimal words of 8 columns from one line. With `pad` a short
// line reads as if filled with blanks (a missing field is 0); without it
// every field must be there in full.
bool read_words(const std::string& line, int n, std::int32_t* w, bool pad) {
  if (!pad && line.size() < static_cast<std::size_t>(8 * n)) return false;
  for (int k = 0; k < n; ++k) {
    const std::size_t at = static_cast<std::size_t>(8 * k);
    const std::string_view field = at < line.size() ? std::string_view(line).substr(at, 8) : std::string_view();
    const auto v = read_hex_field(field);
    if (!v) return false;
    w[k] = *v;
  }
  return true;
}

// A value the generator can work with: a multiple of 2^-53 in [0, limit).
// Tested on the bit pattern first, so that no comparison meets a NaN.
bool is_fraction53(double d, double limit) {
  if (((std::bit_cast<std::uint64_t>(d) >> 52) & 0x7FF) == 0x7FF) return false;  // infinity or NaN
  if (!(d >= 0.0 && d < limit)) return false;
  const double scaled = d * kTwo53;  // exact: a power-of-two scaling of a value below 1
  return scaled == std::floor(scaled);
}

[[noreturn]] void invalid_random_file() {
  write_free(kMainOutput, {" **** Check the Random file !! ****"});
  zqabrt("ZQRM64", "INVALID RANDOM FILE");
}

}  // namespace

// --- Core module --------------------------------------------------------------

void zqrm64(double* rvec, int lenv) {
  if (S.ntot < 0) [[unlikely]] initialise_default(S);
  random_ahead::Window& w = random_ahead::window;
  while (lenv > 0) {
    if (w.next == filled_end) refill();
    const int n = std::min(lenv, static_cast<int>(filled_end - w.next));
    std::copy(w.next, w.next + n, rvec);
    w.next += n;
    rvec += n;
    lenv -= n;
  }
  open_window();
}

void zq64in(int is1, int is2, int ntotin, int ntot2n) {
  settle();
  Rm64& s = S;
  s.linit = true;
  s.ntot = std::max(ntotin, 0);
  s.ntot2 = std::max(ntot2n, 0);
  if (is1 < 1) {
    s.iseed1 = kDefaultSeed1;
  } else {
    s.iseed1 = is1 % 100000;
    if (s.iseed1 == 0) s.iseed1 = kDefaultSeed1;
  }
  int seed2;
  if (is2 >= 1)
    seed2 = is2 % 100000;
  else if (is1 > 99999)
    seed2 = is1 / 100000;
  else
    seed2 = kDefaultSeed2;
  s.iseed2 = seed2 % 21401;
  build_table(s);
}

void zq64ut(int& is1ut, int& is2ut, int& ntotut, int& ntot2t) {
  // The counts of the numbers drawn: those before the block and the block's
  // drawn part.
  Rm64 drawn = filled_end == ahead ? S : before_ahead;
  if (filled_end != ahead) count_draws(drawn, random_ahead::window.next - ahead);
  is1ut = drawn.iseed1;
  is2ut = drawn.iseed2;
  ntotut = static_cast<int>(drawn.ntot);
  ntot2t = static_cast<int>(drawn.ntot2);
}

namespace {

// The words of the seed file, line by line: line 1 the counts, the seeds
// and the check word; line 2 the lag positions and c; lines 3 to 27 the
// table, each entry its low then its high half, 8 a line.
constexpr int kLineWords[27] = {5, 4, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 2};
constexpr int kStateWords = 5 + 4 + 194;
constexpr int kStateBytes = 8 * kStateWords + 27;  // 8 columns a word and a line end a line

void state_words(const Rm64& s, std::uint32_t* w) {
  const std::uint32_t head[9] = {word_of(s.ntot),  word_of(s.ntot2), word_of(s.iseed1),
                                 word_of(s.iseed2), word_of(-s.isck), word_of(s.irn64),
                                 word_of(s.jrn64),  low_word(s.c),    high_word(s.c)};
  std::copy(head, head + 9, w);
  for (int i = 1; i <= 97; ++i) {
    w[7 + 2 * i] = low_word(s.u[i]);
    w[8 + 2 * i] = high_word(s.u[i]);
  }
}

// The 27 lines of the state on unit `ioseed`, from where the unit stands:
// each word a Z8 field, the whole text built in one buffer and written at once.
void write_state(int ioseed) {
  std::uint32_t w[kStateWords];
  state_words(S, w);
  char text[kStateBytes];
  char* at = text;
  const std::uint32_t* next = w;
  for (const int n : kLineWords) {
    for (int k = 0; k < n; ++k) at = put_z8(at, *next++);
    *at++ = '\n';
  }
  unit_write_lines(ioseed, std::string_view(text, static_cast<std::size_t>(at - text)));
}

// The file a unit writes to: the file it is connected to, or "fort.N" for
// a unit nothing connected; empty for a standard stream or a scratch file.
std::string seed_file_name(int ioseed) {
  if (!unit_is_open(ioseed)) return "fort." + std::to_string(ioseed);
  const std::optional<UnitInfo> info = unit_inquire(ioseed);
  return info && !info->scratch ? info->name : std::string();
}

// A seed file is replaced whole when it is a regular file (or does not exist
// yet); a device, a pipe or a symbolic link is written in place.
bool replaced_whole(const std::string& name) {
  if (name.empty()) return false;
  struct stat st;
  if (::lstat(name.c_str(), &st) != 0) return errno == ENOENT;
  return S_ISREG(st.st_mode);
}

}  // namespace

void zq64wr(int ioseed) {
  settle();
  const std::string name = seed_file_name(ioseed);
  if (!replaced_whole(name)) {
    // The file always holds exactly one state: write it from its beginning.
    if (unit_is_open(ioseed)) unit_rewind(ioseed);
    write_state(ioseed);
    unit_close(ioseed);
    return;
  }
  // The state goes to a temporary file beside the seed file, which then
  // takes the seed file's name: whenever the run is stopped, the seed file
  // is the previous whole state or the new whole state.
  const std::string temp = name + ".tmp";
  unit_close(ioseed);
  OpenSpec how;
  how.status = FileStatus::Replace;
  std::string why;
  if (!unit_open(ioseed, temp, how, &why)) zqabrt("ZQRM64", "CANNOT OPEN " + temp + ": " + why);
  struct stat st;
  if (::stat(name.c_str(), &st) == 0) ::chmod(temp.c_str(), st.st_mode & 07777);  // the seed file's permissions
  write_state(ioseed);
  unit_close(ioseed);
  if (std::rename(temp.c_str(), name.c_str()) != 0)
    zqabrt("ZQRM64", "CANNOT REPLACE " + name + ": " + std::strerror(errno));
}

void zq64rd(int ioseed, int ijklin, bool& lseedi) {
  settle();
  Rm64& s = S;
  lseedi = false;
  std::string line;
  std::int32_t w[8];

  // Line 1: the counts, the seeds and the (negative) check word.
  if (!unit_read(ioseed, line) || !read_words(line, 5, w, true)) {
    write_free(kMainOutput, {" **** No Random file available !!!!!! ****"});
    zqabrt("ZQRM64", "NO RANDOM FILE");
  }
  s.ntot = w[0];
  s.ntot2 = w[1];
  s.iseed1 = w[2];
  s.iseed2 = w[3];
  const std::int64_t k = w[4];

  bool accepted = false;
  if (k < 0) {
    s.isck = -k;
    const std::int64_t seed = ijklin;
    accepted = ijklin <= 0 || s.isck == seed || s.isck % 100000 == seed || s.isck == 100000 * seed + kDefaultSeed1;
  }

  if (!accepted) {
    unit_write(kMainOutput, " ");
    unit_write(kMainOutput,
               "!!!!!!!!!! Seed file not accepted: or corrupted or main seed not matching the requested one !!!!!!!!!!");
    unit_write(kMainOutput, "");
    unit_close(ioseed);
    return;
  }

  // Line 2: the lag positions and the arithmetic sequence; lines 3 to 27 the
  // table. The state is replaced only when the whole file has been read.
  if (!unit_read(ioseed, line) || !read_words(line, 4, w, false)) invalid_random_file();
  const int irn64 = w[0];
  const int jrn64 = w[1];
  // A lag position outside 1..97 would index outside the table.
  if (irn64 < 1 || irn64 > 97 || jrn64 < 1 || jrn64 > 97) invalid_random_file();
  const double c = double_of(w[2], w[3]);
  double u[98];
  for (int ln = 0; ln < 25; ++ln) {
    const int n = ln < 24 ? 8 : 2;
    if (!unit_read(ioseed, line) || !read_words(line, n, w, false)) invalid_random_file();
    for (int m = 0; m < n; m += 2) u[(8 * ln + m) / 2 + 1] = double_of(w[m], w[m + 1]);
  }
  // Values outside the generator's domain would break its exactness and the
  // promise 0 <= u < 1 that every sampler relies on.
  bool in_domain = is_fraction53(c, cm) && s.ntot >= 0 && s.ntot2 >= 0;
  for (int i = 1; i <= 97 && in_domain; ++i) in_domain = is_fraction53(u[i], 1.0);
  if (!in_domain) invalid_random_file();

  s.irn64 = irn64;
  s.jrn64 = jrn64;
  s.c = c;
  std::copy(u + 1, u + 98, s.u + 1);
  lseedi = true;
  unit_close(ioseed);
  write_fmt(kMainOutput, "(' RM64 INITIALIZED:',2X,2I10,2X,2I10)",
            {s.iseed1, s.iseed2, static_cast<long long>(s.ntot), static_cast<long long>(s.ntot2)});
}

// --- Front ends ---------------------------------------------------------------

namespace random_ahead {

Window window = {ahead, ahead};

double draw_next() {
  if (script_pending()) {
    const double v = script[script_next++];
    open_window();
    return v;
  }
  refill();
  return *window.next++;
}

}  // namespace random_ahead

void zqrndm_script(std::span<const double> values) {
  if (values.size() > static_cast<std::size_t>(kScriptMax)) zqabrt("ZQRNDM", "SCRIPT TOO LONG");
  std::copy(values.begin(), values.end(), script);
  script_next = 0;
  script_end = static_cast<int>(values.size());
  open_window();
}

int zqrndm_script_left() { return script_end - script_next; }

void zqrnoc(int& imagic, int& jmagic, int& icoun1, int& icoun2) { zq64ut(imagic, jmagic, icoun1, icoun2); }

// --- Run level ------------------------------------------------------------------

namespace {
// Nearest integer, halves away from zero, kept inside the integer range.
int nearest_int(double x) {
  if (!(x == x)) return 0;
  x = std::clamp(x, -2147483647.0, 2147483647.0);
  return static_cast<int>(std::round(x));
}
}  // namespace

void rndcrd(const Array<double, 1, 6>& what, std::string_view /*sdum*/, bool& lseedi) {
  int inseed = nearest_int(what[1]);
  if (inseed <= 0) inseed = 1;
  int ijklin = nearest_int(what[2]);
  if (ijklin <= 0) ijklin = -1;
  rnread(inseed, ijklin, lseedi);
}

void rnread(int& inseed, int ijklin, bool& lseedi) {
  zq64rd(inseed, ijklin, lseedi);
  if (lseedi) return;
  inseed = kFreshSeedUnit;
  rninit(inseed, ijklin, 0, 0);
  lseedi = true;
}

void rninit(int& inseed, int ijklin, int nskip, int nskip2) {
  inseed = kFreshSeedUnit;
  zq64in(ijklin, 0, nskip, nskip2);
  zq64wr(kFreshSeedUnit);
}

void rnwrit(int ioseed) { zq64wr(ioseed); }

void reset_random_generator() {
  S = Rm64{};
  filled_end = ahead;
  random_ahead::window.next = ahead;
  open_window();
}

}  // namespace zqora
