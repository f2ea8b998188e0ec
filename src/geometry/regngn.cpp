// The region pass: the region records of the scratch unit are read back and
// every region stored as its code zones, with the per-zone and per-region
// tables, the region names and the initial safety-distance mode; then the
// zone tables and the interpreted echo of bodies and regions are listed.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "geometry/geoinput.h"
#include "input/cardtext.h"
#include "input/parser.h"
#include "records/blnkcm.h"
#include "records/geowrk.h"
#include "records/global.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/units.h"

namespace zqora {
namespace {

// With voxels loaded, numbers from nr0vxl up take voxel names: nr0vxl itself is VOXEL and nr0vxl +
// 12 is VOXEL012. The other regions lose letters of the prefix as the number grows, so that the
// text fits eight characters: 999 gives Reg.#999, 1000 gives Reg#1000 and 10000 gives Reg10000.
FString<8> region_name(int r) {
  auto f = [](const char* fmt, int k) { return FString<8>(format_fmt(fmt, {k})[0]); };
  const Vxlgcm& v = VXLGCM;
  if (v.lvxlgm && r >= v.nr0vxl) {
    if (r == v.nr0vxl) return FString<8>("VOXEL");
    const int k = r - v.nr0vxl;
    if (k > 9999) zqabrt("REGNGN", "IR >= 10000");
    if (k <= 9) return f("('VOXEL00',I1)", k);
    if (k <= 99) return f("('VOXEL0',I2)", k);
    if (k <= 999) return f("('VOXEL',I3)", k);
    return f("('VOXE',I4)", k);
  }
  if (r <= 9) return f("('Reg.#',I1)", r);
  if (r <= 99) return f("('Reg.#',I2)", r);
  if (r <= 999) return f("('Reg.#',I3)", r);
  if (r <= 9999) return f("('Reg#',I4)", r);
  if (r <= 99999) return f("('Reg',I5)", r);
  if (r <= 999999) return f("('Rg',I6)", r);
  if (r <= 9999999) return f("('R',I7)", r);
  if (r <= 99999999) return f("(I8)", r);
  zqstop_error(" REGION-NUMBER-TOO-LARGE");
}

void frame_comment(int iout, std::string_view text79) {
  write_fmt(iout, "(1X,'*')");
  write_fmt(iout, "(' *---------------   ',A79,'   ---------------*')", {text79});
  write_fmt(iout, "(1X,'*')");
}

// Interpreted type name of a stored body.
const char* stored_type_name(int code, const double* P) {
  static const char* direct[10] = {"", "ARB", "SPH", "RCC", "REC", "TRC", "ELL", "BOX", "WED", "RPP"};
  if (code >= 1 && code <= 9) return direct[code];
  if (code == 10 || code == 13 || code == 14) {
    // Circular and elliptical cylinders share one stored code, so the name is recovered by
    // comparing the two semi-axes, with a tolerance relative to the first.
    const bool circ = std::fabs(P[3] - P[4]) <= 1e-10 * P[3];
    if (code == 10) return circ ? "ZCC" : "ZEC";
    if (code == 13) return circ ? "XCC" : "XEC";
    return circ ? "YCC" : "YEC";
  }
  if (code == 11) {
    // The three axis-normal planes share code 11, and the second parameter tells them apart.
    const long a = std::lround(P[2]);
    return a == 1 ? "YZP" : (a == 2 ? "XZP" : "XYP");
  }
  if (code == 12) return "PLA";
  if (code == 15) return "QUA";
  return "???";
}

// Stored parameters beyond six, indexed by the internal type code and not by the input type: code
// 1 has 6 + 24 = 30 values, code 2 has 6 - 2 = 4.
constexpr int kStoredExtra[16] = {0, 24, -2, 1, 6, 2, 1, 6, 6, 0, -2, -5, 0, -2, -2, 4};

// Reads the finished tables, so it needs GOMLOC.irtru and the ir1/ir2 ranges that zone_tables
// fills. It changes none of them and can be run for several units.
void interpreted_echo(const RegionTables& t, int unit) {
  write_fmt(unit, "(/,/,' Interpreted body echo ',/,/)");
  for (int k = 1; k <= GOMLOC.numb; ++k) {
    FString<8> name;
    gtbdnm(k, name);
    // Body records are eight words long at the front of ma: body 1 starts at word 1, body 2 at
    // word 9. Word l + 2 holds the type code, l + 6 the place of the parameters in fpd and l + 7
    // the rotation number.
    const std::int32_t l = 8 * k - 7;
    const int code = t.ma[l + 2];
    const double* P = &t.fpd[t.ma[l + 6] + 1];
    write_fmt(unit, "(' Body n. ', I8, 2X, A3, 2X, A8, '   Rot. ', I5 )",
              {k, stored_type_name(code, P), name.view(), t.ma[l + 7]});
    const int np = (code >= 1 && code <= 15) ? 6 + kStoredExtra[code] : 6;
    std::vector<FItem> items;
    for (int i = 1; i <= np; ++i) items.emplace_back(P[i]);
    write_fmt(unit, "(6G22.7)", items);
  }
  write_fmt(unit, "(/,/,' Interpreted region echo ',/,/)");
  for (int r = 1; r <= GOMLOC.irtru; ++r) {
    FString<8> name;
    reg2nm(r, name);
    write_fmt(unit, "(' Region n. ', I8, 1X, A8 )", {r, name.view()});
    // "OR" is printed ahead of the zones when the region has more than one, the first zone
    // included.
    const bool multi = t.ir2[r] > t.ir1[r];
    for (int z = t.ir1[r]; z <= t.ir2[r]; ++z) {
      std::vector<FItem> items;
      std::vector<std::string> fields;
      const int nb = t.numbod[z];
      fields.reserve(static_cast<std::size_t>(nb));
      for (int j = 1; j <= nb; ++j) fields.emplace_back(j == 1 && multi ? "OR" : "  ");
      // Items are built after fields is complete, so no string moves once an item has been made
      // from it.
      for (int j = 1; j <= nb; ++j) {
        items.emplace_back(fields[static_cast<std::size_t>(j - 1)]);
        // A zone starts with one header word, followed by four words per body. The signed body
        // number is the first of the four, so body j sits at locreg + 1 + 4 * (j - 1).
        items.emplace_back(t.ma[t.locreg[z] + 1 + 4 * (j - 1)]);
      }
      if (nb == 0) {
        write_fmt(unit, "(10X,A2)", {multi ? "OR" : "  "});
      } else {
        write_fmt(unit, "(10X,7(A2,I7))", items);
      }
    }
  }
}

// State of one region pass: the tables being filled, the next free word of
// ma, the regions and code zones read so far.
struct RegionPass {
  // regngn initialises these first members by position. Their order matters: iout and in have the
  // same type, and a swap would still compile.
  const RegionTables& t;
  // A reference to the caller's counter, so the caller sees the first free word of ma when the
  // pass ends.
  std::int32_t& n;
  int iout, in;
  int irtru = 0, z = 0;
  long nazt = 0;  // sum of the regions' neighbour counts
  int numr_max = 0, irtru_max = 0;  // capacities the reader counted
  // First code zone of the current region, written into the header word of its zones.
  int first_zone = 0;
  std::string line{};

  // A new region with its neighbour count (5 when not given; negative for
  // the safety-distance mode) and its name.
  void new_region(int naz, const FString<8>& name) {
    // Checked before the counter moves, because the per-region tables and the names were sized
    // from the reader's count.
    if (irtru >= irtru_max) zqabrt("REGNGN", "MORE REGIONS THAN COUNTED BY THE READER");
    if (naz == 0) naz = 5;
    // The sign is a mode flag, so the size alone is summed: counts of 0, -8 and 3 add 5 + 8 + 3 =
    // 16.
    nazt += std::abs(naz);
    ++irtru;
    t.mrdn[irtru] = naz < 0 ? 1 : 0;
    // Names are packed eight bytes apart with no terminator, so readers must pass the length
    // themselves.
    std::memcpy(t.rgnm + 8 * (irtru - 1), name.data(), 8);
  }
  void check_body(int b) const {
    // The sign is ignored, as a negative number is a body taken with minus. A body number 0 passes
    // here and is refused later by refuse_empty_zones.
    if (std::abs(b) <= GOMLOC.numb) return;
    const char* f = "(/,' *** Region ',I8,' refers to body',I10,' but only',I8,' bodies are defined,',"
                    "' execution terminated ***')";
    write_fmt(iout, f, {irtru, b, GOMLOC.numb});
    if (iout != 11) write_fmt(11, f, {irtru, b, GOMLOC.numb});
    zqstop_error(" REGNGN:UNDEFINED-BODY-NUMBER");
  }
  // Writes four words: the signed number, the start of the body's record in ma and two zeros. Body
  // -3 is stored as -3, 17, 0, 0. The number must have gone through check_body first.
  void store_body(int b) {
    t.ma[n] = b;
    t.ma[n + 1] = 8 * std::abs(b) - 7;
    t.ma[n + 2] = 0;
    t.ma[n + 3] = 0;
    n += 4;
  }
  // A new code zone of the current region, with its first body or empty.
  void open_zone(bool with_body, int b) {
    if (z >= numr_max) zqabrt("REGNGN", "MORE CODE ZONES THAN COUNTED BY THE READER");
    ++z;
    t.locreg[z] = n;
    t.numbod[z] = with_body ? 1 : 0;
    t.iror[z] = irtru;
    t.mrcz[z] = t.mriz[irtru];
    t.mmcz[z] = t.mmiz[irtru];
    // A change of region number against the previous zone marks a region's first zone. With zones
    // 1 and 2 in region 1 and zone 3 in region 2, the header words are 1, 1 and 3.
    if (t.iror[z] != (z > 1 ? t.iror[z - 1] : 0)) first_zone = z;
    t.ma[n] = first_zone;
    n += 1;
    if (with_body) {
      check_body(b);
      store_body(b);
    }
  }
  // Extends the zone opened last. Its bodies must stay contiguous, since readers step from locreg
  // by the count in numbod; nothing else may be written at n between two bodies of a zone.
  void append_body(int b) {
    check_body(b);
    if (z < 1) zqabrt("REGNGN", "BODY BEFORE THE FIRST REGION");
    store_body(b);
    t.numbod[z] += 1;
  }
  // The next line of the scratch unit, padded to 132 columns.
  void next_line() {
    if (!unit_read(in, line)) zqabrt("REGNGN", "EOF ON THE GEOMETRY SCRATCH UNIT");
    // The card readers cut fixed columns and look at column 1 without a length check, so short and
    // blank lines must be filled out first.
    if (line.size() < 132) line.resize(132, ' ');
  }
};

// One region card of the number-based form: echoed, then its label opens
// a region, "OR" a zone, and the body numbers go into the current zone.
// False at the END card.
bool number_based_card(RegionPass& rp, bool wide) {
  const std::string& line = rp.line;
  // Both layouts fill the same 63 columns after the first ten: 7 pairs of 2 + 7 or 9 pairs of 2 +
  // 5.
  const int npair = wide ? 7 : 9;
  const int nw = wide ? 7 : 5;
  const std::string label = line.substr(2, 3);
  const int naz = static_cast<int>(read_int_field(line.substr(5, 5)).value_or(0));
  std::string fld[10];
  int body[10] = {};
  for (int k = 0; k < npair; ++k) {
    const std::size_t p = 10 + static_cast<std::size_t>(k) * (2 + nw);
    fld[k] = line.substr(p, 2);
    body[k] = static_cast<int>(read_int_field(line.substr(p + 2, nw)).value_or(0));
  }
  std::vector<FItem> items{label, naz};
  for (int k = 0; k < npair; ++k) {
    items.emplace_back(fld[k]);
    items.emplace_back(body[k]);
  }
  // The zone number echoed is the next one to be opened, taken before the card is interpreted. The
  // END card is echoed too.
  items.emplace_back(rp.z + 1);
  write_fmt(rp.iout, wide ? "(2X,A3,I5,7(A2,I7),2X,'Z',I7)" : "(2X,A3,I5,9(A2,I5),2X,'Z',I7)", items);
  if (label == "END") return false;
  int k0 = 0;
  if (label != "   ") {
    // The label merely signals a new region; the stored name is generated from the region number.
    // The first pair becomes the first body of the first zone, so the loop below starts at pair 1.
    // Pairs 5, -3, OR 7 give the zones {5, -3} and {7}.
    rp.new_region(naz, region_name(rp.irtru + 1));
    rp.open_zone(true, body[0]);
    k0 = 1;
  }
  for (int k = k0; k < npair; ++k) {
    if (fld[k] == "OR") {
      rp.open_zone(true, body[k]);
      continue;
    }
    if (fld[k] != "  ") {
      write_free(rp.iout, {" *** Are you sure of your geometry? ***"});
      write_free(rp.iout, {" *** Check region data alignment!!! ***"});
      zqstop_error("IOR-GEOMETRY-ERROR");
    }
    // A zero or blank number ends the card. The OR test comes earlier, so an OR without a number
    // still opens a zone holding body 0, which refuse_empty_zones then reports.
    if (body[k] == 0) break;
    rp.append_body(body[k]);
  }
  return true;
}

void read_number_based_regions(RegionPass& rp) {
  const bool wide = CI7FRM.li7frm;
  for (;;) {
    rp.next_line();
    if (rp.line[0] == '*' || rp.line[0] == '!') {
      frame_comment(rp.iout, std::string_view(rp.line).substr(0, 79));
      continue;
    }
    if (!number_based_card(rp, wide)) return;
  }
}

// The elements of one name-based card after its name and neighbour count:
// signs, "|" between zones and body names.
void name_based_elements(RegionPass& rp, const std::vector<std::string>& el, int nel, std::size_t k, bool starts) {
  // The sign holds until another one appears on the card: after "-", two names in a row are both
  // stored negative.
  char sign = '+';
  const std::size_t kfirst = k;
  for (; k < static_cast<std::size_t>(nel); ++k) {
    const std::string& e = el[k];
    if (e == "+" || e == "-") {
      sign = e[0];
    } else if (e == "|") {
      // The caller has already opened the first zone of a new region, so a "|" straight after the
      // neighbour count is skipped. On a continuation card a leading "|" does open a zone.
      if (!(starts && k == kfirst)) rp.open_zone(false, 0);
    } else {
      FString<8> bn(std::string_view(e).substr(0, std::min<std::size_t>(8, e.size())));
      int kb = 0, ierr = 0;
      nm2bdy(bn, kb, ierr);
      if (ierr != 0) zqabrt("REGNGN", " UNKNOWN BODY NAME");
      // The number stored in the body's own record goes into the zone, not the index kb found by
      // name.
      const int b = rp.t.ma[8 * kb - 7];
      rp.append_body(sign == '-' ? -b : b);
    }
  }
}

void read_name_based_regions(RegionPass& rp) {
  std::vector<std::string> el;
  std::vector<int> len;
  int nel = 0;
  char carry = ' ';
  for (;;) {
    rp.next_line();
    const std::string& line = rp.line;
    if (line[0] == '*' || line[0] == '!') {
      frame_comment(rp.iout, std::string_view(line).substr(1, 79));
      continue;
    }
    if (ftext_len(line) == 0) continue;
    write_fmt(rp.iout, "(A)", {ftext_trim(line)});
    rparse(line, el, nel, len, kMaxElements, 132);
    if (nel < 1) continue;
    if (el[0] == "END") return;
    const bool opstart = el[0] == "+" || el[0] == "-" || el[0] == "|";
    // A region starts where the second element is numeric, its neighbour count; other cards
    // continue the current region.
    const bool starts = !opstart && nel >= 2 && cardtext::lnumch(el[1]);
    // sign carried from the previous card
    const char carried = carry;
    // Cleared here, after the skips above, so a trailing sign survives comments and blank lines
    // but reaches no further than the next card with elements.
    carry = ' ';
    if (nel >= 1 && (el[static_cast<std::size_t>(nel - 1)] == "+" || el[static_cast<std::size_t>(nel - 1)] == "-")) {
      carry = el[static_cast<std::size_t>(nel - 1)][0];
      --nel;
    }
    std::size_t k = 0;
    if (starts) {
      int naz = 0;
      read_free(el[1], {naz});
      rp.new_region(naz, FString<8>(std::string_view(el[0]).substr(0, std::min<std::size_t>(8, el[0].size()))));
      rp.open_zone(false, 0);
      k = 2;
    } else if (carried == '-' && (el[0] == "+" || el[0] == "-")) {
      // A carried minus combines with the leading sign: "-" then "+" gives "-", and "-" then "-"
      // gives "+".
      el[0] = el[0] == "+" ? "-" : "+";
    }
    name_based_elements(rp, el, nel, k, starts);
  }
}

// A zone with no body (a region card with no expression, a "|" with
// nothing after it, a fixed-format card whose first body number is 0)
// would hold every point: its region would overlap all the others, and a
// body number 0 has no body record. Such a region is refused.
void refuse_empty_zones(const RegionTables& t, int z, int iout) {
  for (int k = 1; k <= z; ++k) {
    bool empty = t.numbod[k] == 0;
    for (int j = 0; j < t.numbod[k] && !empty; ++j) empty = t.ma[t.locreg[k] + 1 + 4 * j] == 0;
    if (!empty) continue;
    const int r = t.iror[k];
    const std::string name(ftext_trim(std::string_view(t.rgnm + 8 * (r - 1), 8)));
    const char* f = "(/,' *** Region ',I8,' (',A,') has a zone without a body, which would hold every point,',"
                    "' execution terminated ***')";
    write_fmt(iout, f, {r, name});
    if (iout != 11) write_fmt(11, f, {r, name});
    write_fmt(15, f, {r, name});
    zqstop_error(" REGNGN:ZONE-WITHOUT-BODIES");
  }
}

// The code-zone table, and the first and last zone of every region.
void zone_tables(const RegionTables& t, int z, int iout) {
  write_fmt(iout, "(/,/,' CODE ZONE    INPUT REGION   ZONE DATA LOC.    NO. OF',' BODIES    REGION NO.')");
  for (int k = 1; k <= z; ++k)
    write_fmt(iout, "(I7,I13,I16,I18,I16,13X)", {k, t.iror[k], t.locreg[k], t.numbod[k], t.mrcz[k]});
  // L counts changes of region number and equals that number because both readers open a zone
  // right after new_region. For iror = 1, 1, 2 the ranges are 1 to 2 and 3 to 3.
  int L = 1;
  if (t.ir1.n >= 1) {
    t.ir1[1] = 1;
    t.ir2[1] = 1;
    for (int k = 2; k <= z; ++k) {
      if (t.iror[k] == t.iror[k - 1]) {
        t.ir2[L] = k;
      } else {
        ++L;
        t.ir1[L] = k;
        t.ir2[L] = k;
      }
    }
  }
  std::vector<FItem> items;
  for (int i = 1; i <= L; ++i) {
    items.emplace_back(i);
    items.emplace_back(t.ir1[i]);
    items.emplace_back(t.ir2[i]);
  }
  write_fmt(iout, "(/,/,'    I    IR1(I)    IR2(I)',/,(I5,I8,I10))", items);
}

void print_ma(const RegionTables& t, std::int32_t n, int iout) {
  write_fmt(iout, "(50X,'  MA-Array')");
  // n is the first free word, so the listing ends at n - 1. With n = 10 the rows cover words 1 to
  // 7 and 8 to 9.
  for (std::int32_t i = 1; i < n; i += 7) {
    std::vector<FItem> it{i};
    const std::int32_t last = std::min<std::int32_t>(i + 6, n - 1);
    for (std::int32_t j = i; j <= last; ++j) it.emplace_back(t.ma[j]);
    it.emplace_back(last);
    write_fmt(iout, "(I7,2X,7I10,2X,I7)", it);
  }
}

}  // namespace

// The tables are views into the work memory, with lengths from the counts GOMLOC holds at the
// call. regngn uses the lengths of locreg and mrdn as its limits, so the counts must be set
// beforehand.
RegionTables region_tables() {
  RegionTables t;
  auto w = [](std::int32_t k, std::int64_t len) { return WorkTable<std::int32_t>{BLNKCM.word_ptr(k), len}; };
  const Gomloc& g = GOMLOC;
  t.ma = geometry_ma();
  t.fpd = geometry_fpd();
  t.locreg = w(g.klcr, g.numr);
  t.numbod = w(g.knbd, g.numr);
  t.iror = w(g.kior, g.numr);
  t.mriz = w(g.kriz, g.irtru);
  t.mrcz = w(g.krcz, g.numr);
  t.mmiz = w(g.kmiz, g.irtru);
  t.mmcz = w(g.kmcz, g.numr);
  // At least one entry, because zone_tables writes element 1 even when there are no regions.
  t.ir1 = w(g.kkr1, std::max(g.irtru, 1));
  t.ir2 = w(g.kkr2, std::max(g.irtru, 1));
  t.mrdn = w(g.krdn, g.irtru);
  t.rgnm = BLNKCM.chblnk((g.krnm + 1) / 2);
  return t;
}

void regngn(const RegionTables& t, std::int32_t ltmabd, std::int32_t& n, int icread, int, int iout, int in) {
  unit_rewind(in);
  std::string line;
  // Skips the icread lines that precede the region cards.
  for (int i = 0; i < icread; ++i)
    if (!unit_read(in, line)) zqabrt("REGNGN", "EOF ON THE GEOMETRY SCRATCH UNIT");
  for (std::int32_t w = ltmabd + 1; w <= GOMLOC.ltma; ++w) t.ma[w] = 0;
  write_fmt(iout, "(/,/,50X,'Input region data')");
  RegionPass rp{t, n, iout, in};
  rp.numr_max = static_cast<int>(t.locreg.n);
  rp.irtru_max = static_cast<int>(t.mrdn.n);
  if (!GLOBAL.lnmgeo) read_number_based_regions(rp);
  else read_name_based_regions(rp);
  const int irtru = rp.irtru, z = rp.z;
  // The real counts replace the reader's before the echo runs, as it loops up to GOMLOC.irtru.
  GOMLOC.irtru = irtru;
  GOMLOC.numr = z;
  GOMLOC.ldata = n;
  // Two words per neighbour are set aside behind the zone data: a sum of 16 adds 32 words.
  GOMLOC.ltma = n + static_cast<std::int32_t>(2 * rp.nazt);
  write_fmt(iout, "(1X,'Number of input regions ',I7,/,1X,'Number of  code zones   ',I7,/,1X,'Length of integer array ',I7)",
            {irtru, z, GOMLOC.ltma});
  refuse_empty_zones(t, z, iout);
  zone_tables(t, z, iout);
  if (GLOBAL.lnmgeo || irtru > 0) {
    // Writes to the unit the cards came from, so it must stay after the reading is finished.
    interpreted_echo(t, in);
    interpreted_echo(t, iout);
  }
  if (PAREM.idbg != 0) print_ma(t, n, iout);
}

}  // namespace zqora
