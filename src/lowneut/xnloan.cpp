// Fission-yield library: the independent fission-product yields of every
// fissioning nucleus, as cumulative distributions over the products at a few
// incident energies, in a fixed area of the work area indexed by XCFISB.
// Loaded once per run from the cache "xnloan.dat" when one is found, else
// from the three yield files, after which the cache is written.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <fstream>
#include <string>
#include <vector>

#include "lowneut/fisyld.h"
#include "lowneut/lowneut.h"
#include "records/blnkcm.h"
#include "records/comput.h"
#include "records/xcfisb.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/strings.h"
#include "runtime/units.h"

namespace zqora {

namespace {

constexpr int kArea = 60000;               // words of the yield area (MXFISB)
constexpr std::int64_t kLimit = 170000000;  // last word of the work area the tables may take
constexpr int kTernaryKey = 200000;        // keys up to this (Z <= 19) are ternary particles
const char* const kFiles[3] = {"e6r1nds3.fyi", "jendl3.fyi", "jef2.fyi"};
const char* const kCache = "xnloan.dat";

bool loaded = false;

// The yield file being read and the number of its last line read, for
// the message of a damaged file; the line of the head of the last LIST
// record read, whose values follow it six to a line.
std::string current_file;
long current_line = 0;
long list_head_line = 0;

std::string fmt1(std::string_view f, std::initializer_list<FItem> items) { return format_fmt(f, items).front(); }

// Damage of the yield file: the line naming the file and the line, then
// the abort of the loader.
[[noreturn]] void damaged_at(long line, std::string_view why) {
  unit_write(11, " *** Error reading the data file " + current_file + ", line " + std::to_string(line) + ": " +
                     std::string(why) + " ***");
  zqabrt("XNLOAN", why);
}
[[noreturn]] void damaged(std::string_view why) { damaged_at(current_line, why); }

// The line holding value v (from 0) of the last LIST record read.
long list_value_line(std::int64_t v) { return list_head_line + 1 + static_cast<long>(v / 6); }

std::string line_of(int unit) {
  std::string s;
  ++current_line;
  if (!unit_read(unit, s)) damaged("premature end of a fission-yield file");
  s.resize(std::max<std::size_t>(s.size(), 80), ' ');
  return s;
}

// Fields of a line: blank is 0; what is not a number, or a real beyond
// the 4-byte range the yields are kept in, is damage.
int ifield(const std::string& s, std::size_t at, std::size_t w) {
  const std::optional<std::int64_t> v = read_int_field(std::string_view(s).substr(at, w));
  if (!v || *v > 2147483647 || *v < -2147483647) damaged("an integer field cannot be read");
  return static_cast<int>(*v);
}
float rfield(const std::string& s, std::size_t at) {
  const std::optional<double> v = read_real_field(std::string_view(s).substr(at, 11));
  if (!v || !(std::fabs(*v) <= 3.4028234663852886e38)) damaged("a real field cannot be read");
  return static_cast<float>(*v);
}

void read_head(const std::string& s, Xctab1& h) {
  h.c1 = rfield(s, 0);
  h.c2 = rfield(s, 11);
  h.l1 = ifield(s, 22, 11);
  h.l2 = ifield(s, 33, 11);
  h.n1 = ifield(s, 44, 11);
  h.n2 = ifield(s, 55, 11);
  h.math = ifield(s, 66, 4);
  h.mfh = ifield(s, 70, 2);
  h.mth = ifield(s, 72, 3);
}

std::string prefix() {
  const Comput& c = COMPUT;
  if (c.komput == 1) return "ZQORA$DIR:";
  if (c.komput == 2) return "/";
  if (c.komput >= 5 && c.komput <= 9 && c.kfldir >= 1) return CHCMPT.hfldir.str().substr(0, static_cast<std::size_t>(c.kfldir));
  return "";
}

void reserve_area() {
  Addrcm& a = ADDRCM;
  a.kfybgn = a.kblnkl;
  a.kfylst = a.kblnkl + kArea;
  if (a.kfylst > kLimit) {
    unit_write(11, " ******* Stopped in Xnloan: insufficient space for allocation in blank common *******");
    unit_write(11, "");
    unit_write(11, " ******* " + fmt1("(I8)", {kLimit - a.kfybgn}) + " I*4 memory position available when " +
                       fmt1("(I8)", {kArea}) + " needed *******");
    zqstop_error();
  }
  unit_write(11, "");
  unit_write(11, " Starting location in blank common of fiss. yield data:" + fmt1("(I8)", {a.kfybgn + 1}));
  unit_write(11, " Last location in blank common of fiss. yield data:    " + fmt1("(I8)", {a.kfylst}));
  a.kblnkl = a.kfylst + 2;
  if (a.kblnkl % 2 != 0) ++a.kblnkl;
}

void space_used(int n) { unit_write(11, " *** XNLOAN: Space used " + fmt1("(I6)", {n}) + " words "); }

// The blocks a cache's index gives (offset, energies, entries of every
// nucleus) lie within its N words, their energies ascend and their
// yields are finite: a damaged cache would make the sampler read
// elsewhere.
bool blocks_whole(const std::vector<std::int32_t>& words, int nn) {
  auto real = [&](std::int64_t k) {
    float f;
    std::memcpy(&f, &words[static_cast<std::size_t>(3600 + k)], 4);
    return f;
  };
  for (int slot = 0; slot < 1200; ++slot) {
    const std::int64_t p = words[static_cast<std::size_t>(slot)], ne = words[static_cast<std::size_t>(1200 + slot)],
                       nd = words[static_cast<std::size_t>(2400 + slot)];
    if (ne == 0) continue;
    if (p < 0 || ne < 1 || nd < 1 || p + 2 * ne - 1 + (ne + 1) * nd > nn) return false;
    // The energies at words 1 .. ne of the block.
    for (std::int64_t k = 0; k < ne; ++k) {
      const float e = real(p + k);
      if (!std::isfinite(e) || (k > 0 && !(e > real(p + k - 1)))) return false;
    }
    // Entry m (from 0): its key at word 2 ne + (ne + 1) m of the block
    // (counted from 1), its ne yields after it.
    for (std::int64_t m = 0; m < nd; ++m)
      for (std::int64_t k = 1; k <= ne; ++k)
        if (!std::isfinite(real(p + 2 * ne + (ne + 1) * m + k - 1))) return false;
  }
  return true;
}

// The cache: N, izapnt and the N words of the area, one record.
bool read_cache(const std::string& name, int& n) {
  // Only a regular file: opening a named pipe would wait for a writer.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(name, ec)) {
    unit_write(11, " *** XNLOAN: cache " + name + " ignored (not a regular file) ***");
    return false;
  }
  std::ifstream in(name, std::ios::binary);
  std::int32_t len = 0, nn = 0;
  if (!in.read(reinterpret_cast<char*>(&len), 4) || !in.read(reinterpret_cast<char*>(&nn), 4) || nn < 0 ||
      nn > kArea || len != 4 * (1 + 3600 + nn)) {
    unit_write(11, " *** XNLOAN: cache " + name + " ignored (not a complete yield table) ***");
    return false;
  }
  std::vector<std::int32_t> words(static_cast<std::size_t>(3600 + nn));
  std::int32_t tail = 0;
  if (!in.read(reinterpret_cast<char*>(words.data()), static_cast<std::streamsize>(4 * words.size())) ||
      !in.read(reinterpret_cast<char*>(&tail), 4) || tail != len) {
    unit_write(11, " *** XNLOAN: cache " + name + " ignored (not a complete yield table) ***");
    return false;
  }
  if (!blocks_whole(words, nn)) {
    unit_write(11, " *** XNLOAN: cache " + name + " ignored (its blocks do not fit its yield area) ***");
    return false;
  }
  std::copy(words.begin(), words.begin() + 3600, XCFISB.izapnt.begin());
  for (int k = 0; k < nn; ++k) BLNKCM.nstor(ADDRCM.kfybgn + k + 1) = words[static_cast<std::size_t>(3600 + k)];
  n = nn;
  return true;
}

// Written under a temporary name and renamed once complete, so that a full
// disk never leaves a truncated cache; an existing cache is kept.
void write_cache(int n) {
  std::error_code ec;
  if (std::filesystem::exists(kCache, ec)) return;
  const std::string tmp = std::string(kCache) + ".part";
  bool ok = false;
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    const std::int32_t len = 4 * (1 + 3600 + n);
    out.write(reinterpret_cast<const char*>(&len), 4);
    out.write(reinterpret_cast<const char*>(&n), 4);
    out.write(reinterpret_cast<const char*>(XCFISB.izapnt.data()), 4 * 3600);
    if (n > 0) out.write(reinterpret_cast<const char*>(BLNKCM.word_ptr(ADDRCM.kfybgn + 1)), 4 * std::streamsize(n));
    out.write(reinterpret_cast<const char*>(&len), 4);
    out.close();
    ok = !out.fail();
  }
  if (ok) std::filesystem::rename(tmp, kCache, ec);
  if (!ok || ec) {
    std::filesystem::remove(tmp, ec);
    unit_write(11, " *** XNLOAN: the cache xnloan.dat could not be written ***");
  }
}

struct Entry {
  int key;
  std::vector<float> y;
};


// The products of one MF 8 / MT 454 section, summed per key, sorted, cut
// and turned into cumulative columns at offset n of the area.
void load_nucleus(int izap, int& n) {
  const int z = izap / 10000, a = (izap / 10) % 1000, i = z - 85, j = a - 2 * z;
  if (z < 86 || z > 105 || j < 1 || j > 60) {
    unit_write(11, fission_bound_line(z, a, i, j));
    return;
  }
  Xcfisb& x = XCFISB;
  if (x.at(i, j, 2) != 0) return;
  const int ne = XCTAB1.l1;
  if (ne < 1) return;
  std::vector<float> e(static_cast<std::size_t>(ne));
  std::vector<long> head(static_cast<std::size_t>(ne));  // the line giving each energy
  std::vector<Entry> ent;
  for (int k = 0; k < ne; ++k) {
    xnlist();
    e[static_cast<std::size_t>(k)] = XCTAB1.c1;
    head[static_cast<std::size_t>(k)] = list_head_line;
    // The energies are divided by their differences below.
    if (k > 0 && !(e[static_cast<std::size_t>(k)] > e[static_cast<std::size_t>(k - 1)]))
      damaged_at(list_head_line, "the incident energies of a nucleus do not ascend");
    const int nfp = XCTAB1.n1 / 4;
    for (int q = 0; q < nfp; ++q) {
      const std::int64_t w = ADDRCM.kblnkl + 4 * q;
      const double za = BLNKCM.xnrval(w + 1), state = BLNKCM.xnrval(w + 2);
      if (!(std::fabs(za) < 1.0e7)) damaged_at(list_value_line(4 * q), "a product ZA or state is not a nucleus");
      if (!(std::fabs(state) < 1.0e3)) damaged_at(list_value_line(4 * q + 1), "a product ZA or state is not a nucleus");
      int key = static_cast<int>(std::lround(10.0 * za + state));
      if (key <= kTernaryKey) key *= 200;
      auto it = std::find_if(ent.begin(), ent.end(), [key](const Entry& en) { return en.key == key; });
      if (it == ent.end()) {
        ent.push_back({key, std::vector<float>(static_cast<std::size_t>(ne), 0.0f)});
        if (n + 2 * ne - 1 + (ne + 1) * static_cast<std::int64_t>(ent.size()) > kArea)
          zqabrt("XNLOAN", "STOP Increase MXFISB");
        it = ent.end() - 1;
      }
      // The yields become cumulative columns the sampling searches: a
      // negative one would take the share of the products before it.
      const double yield = BLNKCM.xnrval(w + 3);
      if (!(yield >= 0.0)) damaged_at(list_value_line(4 * q + 2), "a fission-product yield is negative");
      it->y[static_cast<std::size_t>(k)] += yield;
    }
  }
  std::stable_sort(ent.begin(), ent.end(), [](const Entry& p, const Entry& q) { return p.key / 10 < q.key / 10; });
  std::erase_if(ent, [](const Entry& en) { return *std::max_element(en.y.begin(), en.y.end()) < 1e-6f; });
  if (ent.empty()) zqstop_error("XNLOAN IPOIN LE 0");
  const int nd = static_cast<int>(ent.size());
  int t = 0;
  while (t < nd && ent[static_cast<std::size_t>(t)].key < 2000000) ++t;  // t fragment entries
  if (t == 0) {
    unit_write(11, " No fission fragment yields for Z/A " + fission_nucleus_line(z, a) +
                       ": the nucleus is left without data");
    return;
  }
  for (int m = t; m < nd; ++m) ent[static_cast<std::size_t>(m)].key /= 200;
  for (int k = 0; k < ne; ++k) {
    float run = 0.0f;
    for (int m = 0; m < t; ++m) ent[static_cast<std::size_t>(m)].y[static_cast<std::size_t>(k)] = run += ent[static_cast<std::size_t>(m)].y[static_cast<std::size_t>(k)];
    if (!(run > 0.0f && std::isfinite(run)))
      damaged_at(head[static_cast<std::size_t>(k)], "the fragment yields of an incident energy do not sum to a positive number");
    const float norm = 2.0f / run;
    for (int m = 0; m < t; ++m) ent[static_cast<std::size_t>(m)].y[static_cast<std::size_t>(k)] *= norm;
    for (int m = t; m < nd; ++m)
      ent[static_cast<std::size_t>(m)].y[static_cast<std::size_t>(k)] += ent[static_cast<std::size_t>(m - 1)].y[static_cast<std::size_t>(k)];
  }
  Blnkcm& b = BLNKCM;
  const std::int64_t base = ADDRCM.kfybgn + n;
  for (int k = 1; k <= ne; ++k) b.xfisb(base + k) = e[static_cast<std::size_t>(k - 1)];
  for (int k = 1; k < ne; ++k) b.xfisb(base + ne + k) = 1.0f / (e[static_cast<std::size_t>(k)] - e[static_cast<std::size_t>(k - 1)]);
  for (int m = 1; m <= nd; ++m) {
    const std::int64_t o = base + 2 * ne + static_cast<std::int64_t>(ne + 1) * (m - 1);
    b.mfisb(o) = ent[static_cast<std::size_t>(m - 1)].key;
    for (int k = 1; k <= ne; ++k) b.xfisb(o + k) = ent[static_cast<std::size_t>(m - 1)].y[static_cast<std::size_t>(k - 1)];
  }
  x.at(i, j, 1) = n;
  x.at(i, j, 2) = ne;
  x.at(i, j, 3) = nd;
  n += 2 * ne - 1 + (ne + 1) * nd;
}

void read_file(const std::string& name, int& n) {
  OpenSpec how;
  how.status = FileStatus::Old;
  how.readonly = true;
  std::string why;
  if (!unit_open(1, name, how, &why)) {
    unit_write(11, " *** XNLOAN: cannot open the fission-yield file " + name + " ***");
    zqstop_error();
  }
  current_file = name;
  current_line = 0;
  Xctab1& h = XCTAB1;
  int last = -1, izap = 0;
  for (;;) {
    xnnews(h.c1, h.c2, h.l1, h.l2, h.n1, h.n2, h.math, h.mfh, h.mth);
    if (h.math < 0) break;
    if (h.math != last) {
      last = h.math;
      if (!(std::fabs(h.c1) < 1.0e9)) damaged("the ZA of a material is not a nucleus");
      izap = static_cast<int>(std::lround(h.c1));
    }
    if (h.mfh == 1 && h.mth == 451) {
      const std::string s = line_of(1);
      izap = 10 * izap + ifield(s, 33, 11);
    } else if (h.mfh == 8 && h.mth == 454) {
      load_nucleus(izap, n);
    }
  }
  unit_close(1);
}

}  // namespace

std::string fission_bound_line(int z, int a, int i, int j) {
  return " Out-of-bound fission yield! Z/A " + fmt1("(I2.2,'/',I3.3)", {z, a}) + " IZP/IAP " + fmt1("(I4,'/',I4)", {i, j});
}

std::string fission_nucleus_line(int z, int a) { return fmt1("(I2.2,'/',I3.3)", {z, a}); }

void xnnews(float& c1, float& c2, int& l1, int& l2, int& n1, int& n2, int& math, int& mfh, int& mth) {
  std::string s;
  do s = line_of(1);
  while (ifield(s, 72, 3) != 0);
  Xctab1 h;
  read_head(line_of(1), h);
  // The end-of-tape line (MAT < 0) ends the file: a tape without materials
  // holds nothing after it.
  if (h.mfh == 0 && h.math >= 0) read_head(line_of(1), h);
  if (h.math == 0) read_head(line_of(1), h);
  c1 = h.c1, c2 = h.c2, l1 = h.l1, l2 = h.l2, n1 = h.n1, n2 = h.n2, math = h.math, mfh = h.mfh, mth = h.mth;
}

void xnlist() {
  Xctab1& h = XCTAB1;
  read_head(line_of(1), h);
  list_head_line = current_line;
  const int nall = h.n1;
  const std::int64_t room = kLimit - ADDRCM.kblnkl;
  if (nall > room) {
    unit_write(11, blank_led(fmt1("(I6)", {nall})) + " points in LIST record, only " +
                       fmt1("(I6)", {room}) + " will be read");
    h.n1 = static_cast<int>(room);
  }
  // Every line of the record is read, the values beyond the room dropped,
  // so that the next record starts where it should.
  for (int k = 0; k < nall; k += 6) {
    const std::string s = line_of(1);
    for (int q = 0; q < 6 && k + q < h.n1; ++q) BLNKCM.xnrval(ADDRCM.kblnkl + k + q + 1) = rfield(s, static_cast<std::size_t>(11 * q));
  }
}

void xnloan() {
  if (loaded) return;
  loaded = true;
  const std::string pre = prefix();
  const std::string cache = pre + kCache;
  std::error_code ec;
  const bool have_cache = std::filesystem::exists(cache, ec);
  reserve_area();
  int n = 0;
  if (have_cache && read_cache(cache, n)) {
    space_used(n);
    return;
  }
  XCFISB.izapnt.fill(0);
  n = 0;
  for (const char* f : kFiles) read_file(pre + f, n);
  write_cache(n);
  space_used(n);
}

void reset_xnloan() { loaded = false; }

}  // namespace zqora
