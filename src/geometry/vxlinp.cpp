// The voxel geometry input: the VOXELS card that may open the geometry
// section, its voxel file (title, grid, voxel sizes, the organ of every
// voxel, the voxel region of every organ, optional input cards), the voxel
// tables taken from the work area, and the stored cards handed back to the
// card loop one at a time.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "geometry/geoinput.h"
#include "geometry/voxels.h"
#include "input/cardtext.h"
#include "input/inputfiles.h"
#include "input/names.h"
#include "input/parser.h"
#include "input/preproc.h"
#include "records/blnkcm.h"
#include "records/geowrk.h"
#include "records/global.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/system.h"
#include "runtime/units.h"
#include "scoring/rotdefi.h"

namespace zqora {
namespace {

constexpr int kVoxelUnit = 1;
constexpr int kScratch = 16;
constexpr std::size_t kCardLength = 80;  // title and stored cards

// The VOXELS card as read: WHAT(1) to WHAT(6) (WHAT(4) as its text) and SDUM.
struct VoxelCard {
  double what[7] = {};
  std::string what4;
  FString<8> sdum;
};

[[noreturn]] void not_a_number(int j) { zqabrt("VXLINP", "WHAT(" + std::to_string(j) + ") IS NOT A NUMBER"); }

// (A8,2X,3F10.0,A10,2F10.0,A8)
VoxelCard fixed_card(const std::string& line) {
  VoxelCard c;
  for (int j : {1, 2, 3, 5, 6}) {
    auto v = read_real_field(std::string_view(line).substr(static_cast<std::size_t>(10 * j), 10), 0);
    if (!v) not_a_number(j);
    c.what[j] = *v;
  }
  c.what4 = line.substr(40, 10);
  c.sdum = std::string_view(line).substr(70, 8);
  return c;
}

// Elements 2 to 7 are WHAT(1) to WHAT(6), the first 8 characters of
// element 8 the SDUM; an empty or missing element is 0.
VoxelCard free_card(const std::string& line) {
  ParseResult el;
  parse(line, el, static_cast<int>(kCardLength));
  VoxelCard c;
  for (int j = 1; j <= 6; ++j) {
    const int e = j + 1;
    if (e > el.nelem || el.length[e] == 0) continue;
    const std::string text(el.txelem[e].trimmed());
    if (j == 4) {
      if (el.length[e] > 10) stop_overlong_what(j, text, line);
      c.what4 = text;
      continue;
    }
    if (!read_free(text, {c.what[j]}) || !std::isfinite(c.what[j])) not_a_number(j);
  }
  if (el.nelem >= 8) c.sdum = el.txelem[8].view().substr(0, 8);
  return c;
}

// WHAT(4): a transformation index, or a transformation name with an
// optional sign for the inverse. `shown` receives the index found, without
// the sign of a name.
int transformation_of(const std::string& what4, double& shown) {
  std::string_view t = ftext_trim(what4);
  const std::size_t f = t.find_first_not_of(' ');
  if (f == std::string_view::npos) return 0;
  t.remove_prefix(f);
  if (cardtext::lnumst(t, static_cast<int>(t.size()))) {
    double v = 0.0;
    if (!read_free(t, {v}) || !(std::fabs(v) < 1e9)) not_a_number(4);
    shown = static_cast<double>(cardtext::nint_what(v));
    if (shown != 0.0 && !rot_defined(static_cast<int>(shown))) zqabrt("VXLINP", "UNKNOWN ROTATION");
    return static_cast<int>(shown);
  }
  int sign = 1;
  if (t[0] == '+' || t[0] == '-') {
    if (t[0] == '-') sign = -1;
    t.remove_prefix(1);
  }
  double index = 0.0;
  bool found = false;
  nmwprs(7, t, static_cast<int>(t.size()), index, found);
  if (!found) zqabrt("VXLINP", "UNKNOWN ROTATION");
  shown = static_cast<double>(cardtext::nint_what(index));
  return sign * static_cast<int>(shown);
}

// The voxel file being read: its records in turn; a missing or short
// record refuses the file.
struct VoxelFile {
  std::string name;
  std::vector<unsigned char> rec;
  int nrec = 0;

  [[noreturn]] void refuse(const std::string& why) const {
    write_fmt(11, "(/,' *** Voxel file ',A,': ',A,' ***')", {name, why});
    zqabrt("VXLINP", why);
  }
  void next(std::size_t need) {
    ++nrec;
    if (!unit_read_record(kVoxelUnit, rec)) refuse("ENDS BEFORE RECORD " + std::to_string(nrec));
    if (rec.size() < need) refuse("RECORD " + std::to_string(nrec) + " IS TOO SHORT");
  }
  std::int32_t i4(std::size_t k) const {
    const unsigned char* p = rec.data() + 4 * k;
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
                                     static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24);
  }
  double r8(std::size_t k) const {
    std::uint64_t u = 0;
    for (int i = 7; i >= 0; --i) u = u << 8 | rec[8 * k + static_cast<std::size_t>(i)];
    double d;
    std::memcpy(&d, &u, 8);
    return d;
  }
  std::int16_t i2(std::size_t k) const {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(rec[2 * k] | rec[2 * k + 1] << 8));
  }
};

void echo_comment(int lougeo, const std::string& line) {
  write_fmt(lougeo, "(' *----------------   ',A79,'   ----------------*')", {std::string_view(line).substr(1, 79)});
}

// The banner, the echo and the card's settings.
void take_card(const VoxelCard& c, int irtvxl, double shown, int lougeo) {
  for (int u : {lougeo, 11}) {
    write_free(u);
    write_free(u, {" *** Geometry voxel capabilities", " activated ***"});
    write_free(u);
    if (lougeo == 11) break;
  }
  write_fmt(lougeo, "(/,' *****NEXT CONTROL CARD ***** ',A10,6(1X,G11.4),2X,A10,/)",
            {"VOXELS  ", c.what[1], c.what[2], c.what[3], shown, c.what[5], c.what[6], c.sdum.view()});
  Vxlgcm& v = VXLGCM;
  v.x0vxlg = c.what[1];
  v.y0vxlg = c.what[2];
  v.z0vxlg = c.what[3];
  v.irtvxl = irtvxl;
  v.lvxovl = cardtext::nint_what(c.what[5]) > 0;
  const long w6 = cardtext::nint_what(c.what[6]);
  v.lvxchk = w6 % 10 > 0;
  v.lvxdbg = w6 >= 10;
}

// Records 1 to 3: title, counts, voxel sizes; the values every later step
// divides by or sizes tables with are checked here.
void read_grid(VoxelFile& f, int lougeo) {
  Vxlgcm& v = VXLGCM;
  f.next(kCardLength);
  CHVXLG.tivxlg = std::string_view(reinterpret_cast<const char*>(f.rec.data()), kCardLength);
  f.next(20);
  v.nxvxlg = f.i4(0);
  v.nyvxlg = f.i4(1);
  v.nzvxlg = f.i4(2);
  const std::int32_t no = f.i4(3);
  v.mxrvxl = f.i4(4);
  f.next(24);
  v.dxvxlg = f.r8(0);
  v.dyvxlg = f.r8(1);
  v.dzvxlg = f.r8(2);
  write_fmt(lougeo, "(/,'  Voxel title: ',/,1X,A80)", {CHVXLG.tivxlg.view()});
  const char* axis = "(/,'  Voxel ',A1,' axis starting at ',1P,G15.7,0P,' cm, with ',I8,' steps of dimension ',1P,"
                     "G15.7,' cm')";
  write_fmt(lougeo, axis, {"X", v.x0vxlg, v.nxvxlg, v.dxvxlg});
  write_fmt(lougeo, axis, {"Y", v.y0vxlg, v.nyvxlg, v.dyvxlg});
  write_fmt(lougeo, axis, {"Z", v.z0vxlg, v.nzvxlg, v.dzvxlg});
  if (v.nxvxlg < 1 || v.nyvxlg < 1 || v.nzvxlg < 1) f.refuse("VOXEL COUNT BELOW 1");
  if (no < 0 || v.mxrvxl < 0) f.refuse("NEGATIVE REGION OR ORGAN COUNT");
  // A NaN is tested before any ordered comparison, which would raise the
  // invalid-operation trap on it.
  for (double d : {v.dxvxlg, v.dyvxlg, v.dzvxlg})
    if (!std::isfinite(d) || d == 0.0) f.refuse("VOXEL SIZE OF 0 OR NOT A NUMBER");
  v.nrvxlg = no + 1;
}

// The whole voxel block, sized in 64 bits before any word is taken: it must
// end below the temporary area and inside the work area.
void check_space(const VoxelFile& f, std::int64_t kvobgn) {
  const Vxlgcm& v = VXLGCM;
  const std::int64_t nvox = voxel_count();
  const std::int64_t last = kvobgn + (nvox + 1) / 2 + (static_cast<std::int64_t>(v.mxrvxl) + 2) / 2 +
                            2LL * v.nrvxlg + (v.lvxovl ? v.nrvxlg + 1LL : 0LL);
  const std::int64_t limit = std::min<std::int64_t>({ADDRCM.mblnmx, ADDRCM.ktmbgn, BLNKCM.words()});
  if (last <= limit) return;
  const char* msg = "(/,1X,' **** Blank common exhausted in Vxlinp by ',I10,' I*4 units ****')";
  write_fmt(11, msg, {static_cast<long long>(last - limit)});
  write_fmt(15, msg, {static_cast<long long>(last - limit)});
  f.refuse("VOXEL TABLES DO NOT FIT THE WORK AREA");
}

// The records after record 5, the stored input cards: their number. Each
// must hold a whole card, else the file is refused (a short one would end
// the cards there and drop those after it).
int stored_cards_whole(VoxelFile& f) {
  int cards = 0;
  for (; unit_read_record(kVoxelUnit, f.rec); ++cards)
    if (f.rec.size() < kCardLength) f.refuse("RECORD " + std::to_string(f.nrec + cards + 1) + " IS TOO SHORT");
  return cards;
}

// Records 4 and 5 into the organ table and the organ-to-region table; the
// record after them tells whether input cards are stored.
std::int64_t read_tables(VoxelFile& f, std::int64_t kvobgn) {
  Vxlgcm& v = VXLGCM;
  const std::int64_t nvox = voxel_count();
  ADDRCM.kvobgn = static_cast<std::int32_t>(kvobgn);
  v.jvobgn = static_cast<std::int32_t>(2 * kvobgn);
  f.next(static_cast<std::size_t>(2 * nvox));
  for (std::int64_t m = 1; m <= nvox; ++m) BLNKCM.jvstor(v.jvobgn + m) = f.i2(static_cast<std::size_t>(m - 1));
  std::int64_t w = kvobgn + (nvox + 1) / 2;
  v.jvrbgn = static_cast<std::int32_t>(2 * w + 1);
  w += (static_cast<std::int64_t>(v.mxrvxl) + 2) / 2;
  f.next(2 * static_cast<std::size_t>(v.mxrvxl));
  BLNKCM.jvstor(v.jvrbgn) = 1;
  // The voxel region of organ k is its record-5 value plus 1; one that
  // cannot be held in two bytes is left for the range check to refuse.
  for (int k = 1; k <= v.mxrvxl; ++k) {
    const int r = f.i2(static_cast<std::size_t>(k - 1)) + 1;
    BLNKCM.jvstor(v.jvrbgn + k) = static_cast<std::int16_t>(r > 32767 ? 0 : r);
  }
  v.lvxcrd = stored_cards_whole(f) > 0;
  unit_close(kVoxelUnit);
  v.kvrbgn = static_cast<std::int32_t>(w);
  w += 2LL * v.nrvxlg;
  return w;
}

// The voxel count of every voxel region (WHAT(5) > 0), after the tables.
std::int64_t count_voxels(std::int64_t w) {
  Vxlgcm& v = VXLGCM;
  if (!v.lvxovl) {
    v.kvvbgn = -2000000000;
    return w;
  }
  v.kvvbgn = static_cast<std::int32_t>(w + 1);
  w += v.nrvxlg + 1;
  for (int k = 0; k <= v.nrvxlg; ++k) BLNKCM.nstor(v.kvvbgn + k) = 0;
  const std::int64_t nvox = voxel_count();
  for (std::int64_t m = 1; m <= nvox; ++m) ++BLNKCM.nstor(v.kvvbgn + organ_region(voxel_organ(m)));
  return w;
}

// One VOXELS card and its file, read and stored whole; ngeom moves past the block.
void read_voxel_geometry(const std::string& line, std::int32_t& ngeom, int lougeo) {
  const VoxelCard c = GLOBAL.lfrfmt ? free_card(line) : fixed_card(line);
  double shown = 0.0;
  const int irtvxl = transformation_of(c.what4, shown);
  if (VXLGCM.lvxlgm) zqabrt("VXLINP", "MORE THAN 1 VOXEL GEOMETRY");
  take_card(c, irtvxl, shown, lougeo);
  VoxelFile f;
  f.name = std::string(c.sdum.trimmed()) + ".vxl";
  CHVXLG.filvxl = f.name;
  int ierr = 0;
  oauxfi(f.name, kVoxelUnit, "OLD UNFORMATTED", ierr);
  if (ierr != 0) zqabrt("VXLINP", "UNABLE TO OPEN VOXEL FILE");
  // The frames of every record, the stored cards included, before the
  // first is taken: a file cut or damaged among its cards would otherwise
  // end them silently, dropping the cards after the damage.
  if (const long bad = unit_damaged_frame(kVoxelUnit); bad != 0)
    f.refuse("RECORD " + std::to_string(bad) + " IS CUT SHORT OR ITS FRAME IS DAMAGED");
  read_grid(f, lougeo);
  const std::int64_t kvobgn = std::max(ADDRCM.kblnkl, ngeom);
  check_space(f, kvobgn);
  std::int64_t w = read_tables(f, kvobgn);
  voxel_range_checks("VXLINP");
  w = count_voxels(w);
  ADDRCM.kvolst = static_cast<std::int32_t>(w);
  ADDRCM.kblnkl = static_cast<std::int32_t>(w + 1);
  ngeom = ADDRCM.kblnkl;
  VXLGCM.lvxlgm = true;
}

}  // namespace

void voxel_range_checks(const char* routine) {
  const Vxlgcm& v = VXLGCM;
  for (int iz = 1; iz <= v.nzvxlg; ++iz)
    for (int iy = 1; iy <= v.nyvxlg; ++iy)
      for (int ix = 1; ix <= v.nxvxlg; ++ix) {
        const std::int64_t m = (static_cast<std::int64_t>(iz - 1) * v.nyvxlg + iy - 1) * v.nxvxlg + ix;
        const int organ = voxel_organ(m);
        if (organ >= 0 && organ <= v.mxrvxl) continue;
        for (int u : {kScratch, 11})
          write_fmt(u, "(A,I7,A,3I7,A)",
                    {" !!!! Organ ", organ, " corresponding to voxel ", ix, iy, iz, " out of range !!!!"});
        zqabrt(routine, " JVSTOR (JVOBGN+IMEM)");
      }
  for (int organ = 0; organ <= v.mxrvxl; ++organ) {
    const int r = organ_region(organ);
    if (r >= 1 && r <= v.nrvxlg) continue;
    for (int u : {kScratch, 11})
      write_fmt(u, "(A,I7,A,I7)", {" !!!! Region ", r, " corresponding to organ ", organ, " out of range !!!!"});
    zqabrt(routine, " JVSTOR (JVRBGN+NC)");
  }
}

void vxlinp(std::int32_t& ngeom, int& lingeo, int lougeo, bool& lsucc) {
  VXLGCM = Vxlgcm{};
  CHVXLG = Chvxlg{};
  lsucc = true;
  bool active = lflprs("", lingeo);
  std::string line;
  for (;;) {
    if (!input_read(lingeo, line)) {
      if (lflpri("", lingeo)) continue;
      break;
    }
    if (line[0] == '#') {
      active = lflprp(line, lingeo);
      continue;
    }
    if (!active) continue;
    const std::string card = line.size() >= kCardLength ? line.substr(0, kCardLength)
                                                        : line + std::string(kCardLength - line.size(), ' ');
    if (card[0] == '*') {
      echo_comment(lougeo, card);
      continue;
    }
    // A FREE or FIXED switch is taken and read past; a blank card is left
    // to the reader (in fixed format it is the title).
    if (ftext_len(line) > 0) {
      bool consumed = false;
      frfxfm(line, consumed, true);
      if (consumed) continue;
    }
    if (card.compare(0, 6, "VOXELS") != 0) {
      input_backspace(lingeo);
      break;
    }
    read_voxel_geometry(card, ngeom, lougeo);
  }
  if (VXLGCM.lvxlgm)
    write_fmt(11,
              "(/,1X,'Starting location in blank common of',' voxel data:',I10,/,1X,'Last location in blank common "
              "of voxel data:',4X,I10)",
              {ADDRCM.kvobgn, ADDRCM.kvolst});
}

void vxlcrr(std::string& acard, int& nvxlcr) {
  if (!VXLGCM.lvxlgm || !VXLGCM.lvxcrd) {
    nvxlcr = -1;
    return;
  }
  std::vector<unsigned char> rec;
  if (nvxlcr <= 0) {
    int ierr = 0;
    oauxfi(CHVXLG.filvxl.view(), kVoxelUnit, "OLD UNFORMATTED", ierr);
    if (ierr != 0) zqabrt("VXLCRR", "UNABLE TO OPEN VOXEL FILE");
    nvxlcr = 0;
    for (int k = 1; k <= 5 && nvxlcr == 0; ++k)
      if (!unit_read_record(kVoxelUnit, rec)) nvxlcr = -1;
  }
  if (nvxlcr >= 0 && unit_read_record(kVoxelUnit, rec) && rec.size() >= kCardLength) {
    if (acard.size() < kCardLength) acard.resize(kCardLength, ' ');
    acard.replace(0, kCardLength, reinterpret_cast<const char*>(rec.data()), kCardLength);
    ++nvxlcr;
    return;
  }
  nvxlcr = -1;
  unit_close(kVoxelUnit);
}

}  // namespace zqora
