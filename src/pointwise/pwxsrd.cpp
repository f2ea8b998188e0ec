// Reader of the point-wise data files: one file per isotope and
// temperature, sequential unformatted, holding one or more blocks; the
// block of the requested pair is stored word for word after the last word
// in use of the work area, section by section, each section's size checked
// against its counts before anything of it is written.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "lowneut/lowneut.h"
#include "pointwise/pointwise.h"
#include "records/blnkcm.h"
#include "records/lwnpwx.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/recread.h"
#include "runtime/system.h"
#include "runtime/units.h"

namespace zqora {

namespace {

constexpr int kUnit = 1;
constexpr int kMaxBlocks = 3 * MXPWXS;
constexpr int kMaxLevels = 500;

// The records of the open file, one at a time. `next` is false at the end
// of the file or on a failed read.
class PwxFile {
 public:
  explicit PwxFile(std::string name) : name_(std::move(name)) {}
  bool next() {
    ++nrec_;
    return unit_read_record(kUnit, rec_);
  }
  // The next record of a block: its end or failure is an error.
  void need() {
    if (!next()) zqabrt("PWXSRD", "PREMATURE END OF POINTWISE FILE");
  }
  std::int64_t words() const { return static_cast<std::int64_t>(rec_.size() / 4); }
  bool has(int n) const { return words() >= n; }
  std::int32_t i4(int k) const { return word<std::int32_t>(k); }
  float r4(int k) const { return word<float>(k); }
  // The three integers of a count record (missing ones read as an error).
  void counts(int n, std::int32_t* out) {
    need();
    if (!has(n)) zqabrt("PWXSRD", "PREMATURE END OF POINTWISE FILE");
    for (int k = 0; k < n; ++k) out[k] = i4(k);
  }
  // Every word of a record of reals is a finite number, else the file is
  // damaged: the line naming the file and the record, and the run stops
  // (a cross section that is not a number trapped in the transport).
  void reals_finite() const {
    for (std::int64_t k = 0; k < words(); ++k)
      if (!std::isfinite(r4(static_cast<int>(k)))) refuse("a real item is not a finite number");
  }
  // A record of (energy, cross section) pairs: energies positive and not
  // descending (the look-up searches them), cross sections not negative.
  void pairs_valid() const {
    for (int k = 0; k + 1 < words(); k += 2) {
      if (!(r4(k) > 0.0f) || (k > 0 && r4(k) < r4(k - 2))) refuse("the energies are not positive and ascending");
      if (r4(k + 1) < 0.0f) refuse("a cross section is negative");
    }
  }
  // The energy range of a block: from above 0 up to above its lower end.
  void range_valid() const {
    if (!(r4(0) > 0.0f && r4(1) > r4(0))) refuse("the energy range of the block is not positive and ascending");
  }
  // The line naming the file and the record, and the run stops.
  [[noreturn]] void refuse(const std::string& why) const {
    unit_write(11, " *** Error reading the data file " + name_ + ", record " + std::to_string(nrec_) + ": " + why +
                       " ***");
    zqstop_error();
  }
  // Copy the whole record into the work area from word `first` on.
  void store(std::int64_t first) const {
    if (rec_.empty()) return;
    std::memcpy(BLNKCM.word_ptr(first), rec_.data(), static_cast<std::size_t>(words()) * 4);
  }

 private:
  template <class T>
  T word(int k) const {
    T v;
    std::memcpy(&v, rec_.data() + 4 * k, 4);
    return v;
  }
  std::vector<unsigned char> rec_;
  std::string name_;
  int nrec_ = 0;
};

// The running counters of a block being loaded: words filled and words reserved.
struct Load {
  int n;
  std::int64_t k0, kcurr, klast;
};

// Reserve `words` more words; no room ends the run.
void reserve(Load& l, std::int64_t words) {
  l.klast += words;
  if (words < 0 || l.klast > ADDRCM.mblnmx) {
    unit_write(11, "");
    unit_write(11, "  **** Blank common exhausted in Pwxsrd ****");
    zqstop_error();
  }
}

// The record just read fills `words` words from kcurr on, exactly the room
// reserved, or the section is inconsistent.
void fill(PwxFile& f, Load& l, std::int64_t first, const char* reason) {
  if (first + f.words() - 1 > l.klast || first <= l.k0) zqabrt("PWXSRD", reason);
  f.store(first);
  l.kcurr += f.words();
}

void check(const Load& l, const char* reason) {
  if (l.kcurr != l.klast) zqabrt("PWXSRD", reason);
}

// File name: the ZA code in 7, 6 or 5 characters, the temperature code,
// ".pwx" (296 K is written as 293 K).
std::string file_name(int iaziso, int itemp) {
  const int width = iaziso > 999999 ? 7 : iaziso > 99999 ? 6 : 5;
  std::string za = std::to_string(iaziso);
  if (static_cast<int>(za.size()) < width) za.insert(0, static_cast<std::size_t>(width) - za.size(), ' ');
  const int t = itemp == 296 ? 293 : itemp;
  std::string code = std::to_string(t);
  code.insert(0, 3 - std::min<std::size_t>(3, code.size()), '0');
  return za + "-" + code + ".pwx";
}

// Skip a block that is not the one asked for, by its own counts (record 1
// read already, R reactions).
void skip_block(PwxFile& f, int r) {
  f.need();                               // energy range
  f.need();                               // reaction table
  for (int i = 0; i < r; ++i) f.need();   // cross sections
  std::int32_t c[3];
  f.counts(3, c);
  for (int e = 0; e < c[0]; ++e) f.need();
  for (int k = 0; k < 2; ++k) {  // capture-gamma scheme, inelastic levels
    f.counts(1, c);
    if (c[0] > 0) f.need();
  }
  for (int k = 0; k < 8; ++k) {  // continuum and the seven emission tables
    f.counts(3, c);
    if (c[0] > 0) f.need();
  }
}

// Header, reaction table and cross sections; returns P, the points of the set.
std::int64_t load_reactions(PwxFile& f, Load& l, int r) {
  reserve(l, 3 + 3 * static_cast<std::int64_t>(r));
  f.need();
  if (f.words() != 3 * static_cast<std::int64_t>(r)) zqabrt("PWXSRD", "1:KCURR.NE.KLAST");
  BLNKCM.nstor(l.k0 + 1) = LWNPWX.iazpwx[l.n];
  BLNKCM.nstor(l.k0 + 2) = static_cast<std::int32_t>(LWNPWX.tmppwx[l.n]);
  BLNKCM.nstor(l.k0 + 3) = r;
  l.kcurr += 3;
  fill(f, l, l.k0 + 4, "1:KCURR.NE.KLAST");
  check(l, "1:KCURR.NE.KLAST");
  const std::int64_t table = l.k0 + 3;
  const std::int64_t points = r > 0 ? BLNKCM.nstor(table + 3 * r) : 0;
  if (points < 0) zqabrt("PWXSRD", "2:KCURR.NE.KLAST");
  reserve(l, 2 * points);
  const std::int64_t pairs = l.kcurr;
  for (int i = 1; i <= r; ++i) {
    const std::int64_t np = BLNKCM.nstor(table + 3 * i - 1), cum = BLNKCM.nstor(table + 3 * i);
    f.need();
    if (np < 0 || cum < np || f.words() != 2 * np) zqabrt("PWXSRD", "2:KCURR.NE.KLAST");
    f.reals_finite();
    f.pairs_valid();
    fill(f, l, pairs + 2 * (cum - np) + 1, "2:KCURR.NE.KLAST");
  }
  check(l, "2:KCURR.NE.KLAST");
  return points;
}

void load_elastic(PwxFile& f, Load& l, std::int64_t points, int r) {
  Lwnpwx& p = LWNPWX;
  const std::int64_t kel = l.k0 + 3 + 3 * static_cast<std::int64_t>(r) + 2 * points;
  if (kel != l.kcurr) zqabrt("PWXSRD", "KELPWX.NE.KCURR");
  std::int32_t c[3];
  f.counts(3, c);
  const bool present = c[0] > 0;
  if (present && c[1] < 0) zqabrt("PWXSRD", "3:KCURR.NE.KLAST");
  reserve(l, 3 + (present ? static_cast<std::int64_t>(c[0]) * (c[1] + 1) : 0));
  for (int k = 0; k < 3; ++k) BLNKCM.nstor(l.kcurr + 1 + k) = present ? c[k] : 0;
  l.kcurr += 3;
  p.kelpwx[l.n] = static_cast<std::int32_t>(present ? kel + 3 : kel);
  p.nelsen[l.n] = present ? c[0] : 0;
  p.nellcf[l.n] = present ? c[1] : 0;
  for (int e = 0; present && e < c[0]; ++e) {
    f.need();
    if (f.words() != c[1] + 1) zqabrt("PWXSRD", "3:KCURR.NE.KLAST");
    f.reals_finite();
    fill(f, l, l.kcurr + 1, "3:KCURR.NE.KLAST");
  }
  check(l, "3:KCURR.NE.KLAST");
}

// A table after its count word: the count at `pointer` (the word after the
// last reserved), then the next record of `values` values.
void load_counted(PwxFile& f, Load& l, std::int32_t count, std::int64_t values, std::int32_t& pointer,
                  const char* reason) {
  pointer = static_cast<std::int32_t>(l.klast + 1);
  reserve(l, 1 + values);
  BLNKCM.nstor(pointer) = count;
  l.kcurr += 1;
  f.need();
  if (f.words() != values) zqabrt("PWXSRD", reason);
  f.reals_finite();
  fill(f, l, l.kcurr + 1, reason);
  check(l, reason);
}

// A triangular level table (capture-gamma scheme or inelastic levels).
void load_levels(PwxFile& f, Load& l, std::int32_t& count, std::int32_t& pointer, const char* reason) {
  std::int32_t c[1];
  f.counts(1, c);
  if (c[0] > kMaxLevels) zqabrt("PWXSRD", "LEVEL COUNT ABOVE 500");
  count = std::max(c[0], 0);
  pointer = -1;
  if (c[0] > 0) load_counted(f, l, c[0], static_cast<std::int64_t>(c[0]) * (c[0] + 1) / 2, pointer, reason);
}

// An outgoing-energy table: NE, ND, descriptor, then NE x ND values.
void load_table(PwxFile& f, Load& l, std::int32_t& ne, std::int32_t& nd, std::int32_t& desc, std::int32_t& pointer,
                const char* reason) {
  std::int32_t c[3];
  f.counts(3, c);
  ne = nd = desc = 0;
  pointer = -1;
  if (c[0] <= 0) return;
  if (c[1] < 0) zqabrt("PWXSRD", reason);
  ne = c[0], nd = c[1], desc = c[2];
  load_counted(f, l, c[0], static_cast<std::int64_t>(c[0]) * c[1], pointer, reason);
}

void load_block(PwxFile& f, int n, int r) {
  Lwnpwx& p = LWNPWX;
  Load l{n, ADDRCM.kblnkl, ADDRCM.kblnkl, ADDRCM.kblnkl};
  f.need();
  if (!f.has(2)) zqabrt("PWXSRD", "PREMATURE END OF POINTWISE FILE");
  f.reals_finite();
  f.range_valid();
  p.emnpwx[n] = wrea8(f.r4(0));
  p.emxpwx[n] = wrea8(f.r4(1));
  const std::int64_t points = load_reactions(f, l, r);
  load_elastic(f, l, points, r);
  load_levels(f, l, p.nnglev[n], p.kngpwx[n], "3:KCURR.NE.KLAST");
  load_levels(f, l, p.ninlev[n], p.kinpwx[n], "4:KCURR.NE.KLAST");
  load_table(f, l, p.nincen[n], p.ninden[n], p.knincd[n], p.kicpwx[n], "5:KCURR.NE.KLAST");
  load_table(f, l, p.nnpenr[n], p.nnpden[n], p.knnpdt[n], p.knppwx[n], "6:KCURR.NE.KLAST");
  load_table(f, l, p.nnaenr[n], p.nnaden[n], p.knnadt[n], p.knapwx[n], "7:KCURR.NE.KLAST");
  load_table(f, l, p.nndenr[n], p.nndden[n], p.knnddt[n], p.kndpwx[n], "8:KCURR.NE.KLAST");
  load_table(f, l, p.nntenr[n], p.nntden[n], p.knntdt[n], p.kntpwx[n], "9:KCURR.NE.KLAST");
  load_table(f, l, p.nn3enr[n], p.nn3den[n], p.knn3dt[n], p.kn3pwx[n], "10:KCURR.NE.KLAST");
  load_table(f, l, p.n2nenr[n], p.n2nden[n], p.kn2ndt[n], p.k2npwx[n], "8:KCURR.NE.KLAST");
  load_table(f, l, p.n3nenr[n], p.n3nden[n], p.kn3ndt[n], p.k3npwx[n], "9:KCURR.NE.KLAST");
  ADDRCM.kblnkl = static_cast<std::int32_t>(l.klast);
  ADDRCM.kpwlst = static_cast<std::int32_t>(l.klast);
}

// Open a new set for the block of the pair.
int open_set(int iaziso, int itemp, int medpwx, int r) {
  Lwnpwx& p = LWNPWX;
  const int n = ++p.nmpwxs;
  p.iazpwx[n] = iaziso;
  p.tmppwx[n] = itemp;
  p.kbnpwx[n] = 0;
  p.kmdpwx[n] = medpwx;
  p.nrcpwx[n] = r;
  p.kbgpwx[n] = ADDRCM.kblnkl;
  p.nthpwx[n] = 0;
  return n;
}

void not_found(const std::string& name) {
  unit_write(11, "");
  std::string field = name.substr(0, 30);
  field.resize(30, ' ');
  write_fmt(11, "(1X,' **** The file ',A,' for pointwise ****')", {field});
  unit_write(11, "  **** neutron cross sections cannot be accessed ****");
  unit_write(11, "");
}

}  // namespace

std::string pwxs_file_name(int iaziso, int itemp) { return file_name(iaziso, itemp); }

void pwxsrd(int iaziso, int itemp, int medpwx, int& kpwxs) {
  Lwnpwx& p = LWNPWX;
  kpwxs = 0;
  for (int i = 1; i <= p.nmpwxs; ++i)
    if (p.iazpwx[i] == iaziso && std::fabs(p.tmppwx[i] - itemp) < 0.01) {
      kpwxs = 1000 * i;
      return;
    }
  if (itemp < 0 || itemp > 999) {
    write_fmt(11, "(' **** No pointwise file for ZA',I8,' at',I6,' K: temperatures from 0 to 999 K only ****')",
              {iaziso, itemp});
    return;
  }
  const std::string name = file_name(iaziso, itemp);
  int ierr = 0;
  oauxfi(name, kUnit, "UNFORMATTED", ierr);
  if (ierr > 0) {
    not_found(name);
    return;
  }
  {
    DataFileReader frames(kUnit, name);
    if (!frames.frames_whole()) zqabrt("PWXSRD", "PREMATURE END OF POINTWISE FILE");
  }
  PwxFile f(name);
  for (int block = 1; block <= kMaxBlocks; ++block) {
    if (!f.next() || !f.has(3)) break;
    const int za = f.i4(0), r = f.i4(2);
    int t = f.i4(1);
    if (t == 293 && itemp == 296) t = 296;
    if (za == iaziso && t == itemp && p.nmpwxs < MXPWXS && r >= 0) {
      const int n = open_set(iaziso, itemp, medpwx, r);
      load_block(f, n, r);
      kpwxs = 1000 * n;
      if (p.lpwxsp) pwxspr(n);
      break;
    }
    skip_block(f, r);
  }
  unit_close(kUnit);
}

}  // namespace zqora
