// Lattice cells of regions: the LATTICE cards after the region volumes,
// the cell-to-region table, the cell names kept per region, the look-ups
// between cell numbers and names, and the per-region cell and
// transformation codes.
//
// A LATTICE card makes the regions NR1, NR1 + NRD, ... NR2 the cells LT1,
// LT1 + LTD, ... LT2, optionally placed through a transformation named in
// its SDUM; in name-based geometries the regions (and the cells) are named.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <unordered_map>

#include "geometry/geoinput.h"
#include "input/cardtext.h"
#include "input/inputfiles.h"
#include "input/parser.h"
#include "input/preproc.h"
#include "records/blnkcm.h"
#include "records/chrtdf.h"
#include "records/geowrk.h"
#include "records/global.h"
#include "records/zqxmat.h"
#include "run/outside.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "scoring/rotdefi.h"

namespace zqora {
namespace {

constexpr int kWhatText = 40;               // capacity of a WHAT text
constexpr long kMaxCell = 2147483647L - 9000;  // largest cell number the region tables can hold

char* ltnm_slot(int irreg) {
  const std::int64_t ilnm = GOMLOC.krnm / 2 + 1 + GOMLOC.irtru;
  return BLNKCM.chblnk(ilnm + irreg - 1);
}

// The running highest and lowest cell numbers of one call of latinp.
struct Running {
  long highest = 0;
  long lowest = 100000000;
};

// One LATTICE card: the card (132 columns, SDUM also in columns 71-80 in
// free format), the texts of WHAT(1..6) with their lengths, and SDUM.
struct LatticeCard {
  std::string card;
  std::string keyword;
  std::string what[7];
  int len[7] = {};
  std::string sdum;

  std::string_view text(int j) const { return std::string_view(what[j]).substr(0, static_cast<std::size_t>(len[j])); }
  bool blank(int j) const { return len[j] < 1 || ftext_len(text(j)) == 0; }
  // The text without leading and trailing blanks, cut to a name's 8 characters.
  std::string name(int j) const {
    std::string_view t = text(j);
    const std::size_t f = t.find_first_not_of(' ');
    t = f == std::string_view::npos ? std::string_view() : ftext_trim(t.substr(f));
    return std::string(t.substr(0, 8));
  }
  // The text without leading and trailing blanks, as written.
  std::string written(int j) const {
    std::string_view t = text(j);
    const std::size_t f = t.find_first_not_of(' ');
    return f == std::string_view::npos ? std::string() : std::string(ftext_trim(t.substr(f)));
  }
};

// What a card asks for, in numbers, with the names of its two end cells
// when the card names them (empty: the generated names).
struct LatticeRequest {
  double echo[6] = {};  // the six values as echoed
  long nr1 = 0, nr2 = 0, nrd = 0, lt1 = 0, lt2 = 0, ltd = 0;
  bool named_cells = false;
  std::string name1, name2;
  std::string written1, written2;  // the two names as the card writes them
};

void split_card(LatticeCard& c) {
  if (GLOBAL.lfrfmt) {
    ParseResult el;
    parse(c.card, el, 132);
    c.keyword = std::string(el.txelem[1].view().substr(0, 8));
    for (int j = 1; j <= 6; ++j) {
      const int e = j + 1;
      if (e <= el.nelem && el.length[e] > 0) {
        if (el.length[e] > kWhatText) stop_overlong_what(j, el.txelem[e].view(), c.card);
        c.len[j] = el.length[e];
        c.what[j] = std::string(el.txelem[e].view().substr(0, static_cast<std::size_t>(c.len[j])));
      } else if (GLOBAL.lnmgeo) {
        c.what[j].clear();
        c.len[j] = 0;
      } else {
        c.what[j] = "0.0";
        c.len[j] = 3;
      }
    }
    c.sdum = el.nelem >= 8 ? std::string(el.txelem[8].view().substr(0, 10)) : std::string(10, ' ');
    c.sdum.resize(10, ' ');
    c.card.replace(70, 10, c.sdum);
  } else {
    c.keyword = c.card.substr(0, 8);
    for (int j = 1; j <= 6; ++j) {
      c.what[j] = c.card.substr(static_cast<std::size_t>(10 * j), 10);
      c.len[j] = 10;
    }
    c.sdum = c.card.substr(70, 10);
  }
}

// WHAT(j) as a number: 0 when empty or blank; a text that is not a number
// is refused.
double what_number(const LatticeCard& c, int j) {
  if (c.blank(j)) return 0.0;
  double v = 0.0;
  if (!cardtext::lnumst(c.text(j), c.len[j]) || !read_free(c.text(j), {v}) || !(std::fabs(v) < 1e300))
    zqabrt("LATINP", "WHAT(" + std::to_string(j) + ") IS NOT A NUMBER");
  return v;
}

long what_integer(const LatticeCard& c, int j) { return cardtext::nint_what(what_number(c, j)); }

// The region named in WHAT(j); an unknown name stops the run. A name
// longer than the 8 characters a region name holds must be the region's
// name as the geometry writes it, not one that only starts alike.
long region_named(const LatticeCard& c, int j) {
  int nreg = 0, ierr = 0;
  geon2r(c.name(j), nreg, ierr);
  if (ierr > 0) zqabrt("LATINP", "IERR>0");
  const std::string written = c.written(j);
  if (written.size() > 8 && geor2w(static_cast<int>(nreg)) != written) {
    for (int unit : {11, 15})
      write_free(unit, {" *** LATTICE: the region name " + written + " cut to 8 characters is the name of region n. " +
                        std::to_string(nreg) + ", written " + geor2w(static_cast<int>(nreg)) + " in the geometry ***"});
    zqstop_error();
  }
  return nreg;
}

// A cell number written in a name-based card must be a plain decimal
// number (a decimal point, no exponent letter): anything else may be read
// differently where blanks inside a number count as zeros.
void check_unambiguous(const LatticeCard& c, int j) {
  const std::string_view t = c.text(j);
  if (t.find('.') != std::string_view::npos && t.find_first_of("EeDdGg") == std::string_view::npos) return;
  std::string field(t.substr(0, 10));
  field.resize(10, ' ');
  for (int unit : {11, 15}) {
    write_fmt(unit, "(' *** The ',I1,'th field ',A10,' of the following LATTICE card ***')", {j, field});
    write_fmt(unit, "(1X,A80)", {std::string_view(c.card).substr(0, 80)});
    write_fmt(unit, "(' *** does not contain a valid formatted real number ***')");
    write_fmt(unit, "(' *** it is ambiguous and could be read differently by different readers ***')");
    write_fmt(unit, "(' *** depending on whether blanks in a formatted number ***')");
    write_fmt(unit, "(' *** are read as zeros ***')");
  }
  zqstop_error();
}

void numeric_request(const LatticeCard& c, LatticeRequest& q) {
  for (int j = 1; j <= 6; ++j) q.echo[j - 1] = what_number(c, j);
  q.nr1 = cardtext::nint_what(q.echo[0]);
  q.nr2 = cardtext::nint_what(q.echo[1]);
  q.nrd = cardtext::nint_what(q.echo[2]);
  q.lt1 = cardtext::nint_what(q.echo[3]);
  q.lt2 = cardtext::nint_what(q.echo[4]);
  q.ltd = cardtext::nint_what(q.echo[5]);
}

// Cells numbered on from the highest so far: the regions of the card get
// consecutive numbers.
void automatic_cells(const LatticeCard& c, LatticeRequest& q, const Running& run) {
  q.lt1 = run.highest + 1;
  q.lt2 = q.lt1 + (q.nr2 - q.nr1) / q.nrd;
  q.ltd = 1;
  if (!c.blank(6) && what_integer(c, 6) != 1) zqabrt("LATINP", "NONSENSE WHAT(6)");
}

// Cell numbers written as numbers in WHAT(4) and WHAT(5).
void numbered_cells(const LatticeCard& c, LatticeRequest& q) {
  if (c.len[4] < 1) zqabrt("LATINP", "WHAT(4) NONSENSE");
  q.lt1 = what_integer(c, 4);
  q.lt2 = c.len[5] > 0 ? what_integer(c, 5) : q.lt1;
  q.ltd = c.blank(6) ? 1 : what_integer(c, 6);
}

// Cells named in WHAT(4) and WHAT(5): one or two regions, one or two cells.
void named_cells(const LatticeCard& c, LatticeRequest& q, const Running& run) {
  if (q.nr2 != q.nr1 && q.nr2 != q.nr1 + q.nrd) zqabrt("LATINP", "NR1+NRD!=NR2 FOR NAME INPUT");
  q.named_cells = true;
  q.lt1 = run.highest + 1;
  q.name1 = c.len[4] > 0 ? c.name(4) : wrltnm(static_cast<int>(q.lt1)).str();
  if (c.len[4] > 0) q.written1 = c.written(4);
  if (c.len[5] > 0 && !c.blank(5)) {
    q.name2 = c.name(5);
    q.written2 = c.written(5);
    q.lt2 = FString<8>(q.name2) == FString<8>(q.name1) ? q.lt1 : run.highest + 2;
  } else if (c.len[5] > 0 || q.nr2 == q.nr1) {
    q.name2 = q.name1;
    q.written2 = q.written1;
    q.lt2 = q.lt1;
  } else {
    q.lt2 = run.highest + 2;
    q.name2 = wrltnm(static_cast<int>(q.lt2)).str();
  }
  q.ltd = c.blank(6) ? 1 : what_integer(c, 6);
  if (q.lt2 != q.lt1 && q.lt2 != q.lt1 + q.ltd) zqabrt("LATINP", "LT1+LTD!=LT2 FOR NAME INPUT");
}

void named_request(const LatticeCard& c, LatticeRequest& q, const Running& run) {
  q.nr1 = c.len[1] < 1 ? 2 : region_named(c, 1);
  q.nr2 = c.blank(2) ? q.nr1 : region_named(c, 2);
  q.nrd = c.blank(3) ? 1 : what_integer(c, 3);
  if (q.nrd < 1) zqabrt("LATINP", "NONSENSE WHAT(3)");
  if ((c.len[4] < 1 && c.len[5] < 1) || (c.blank(4) && c.blank(5))) {
    automatic_cells(c, q, run);
  } else {
    // WHAT(5) is looked at only when WHAT(4) reads as a number; a blank
    // fixed-format field reads as one.
    const bool num4 = cardtext::lnumst(c.text(4), c.len[4]);
    const bool num5 = num4 && cardtext::lnumst(c.text(5), c.len[5]);
    if (num4) check_unambiguous(c, 4);
    if (num5) check_unambiguous(c, 5);
    if (num4 && num5) numbered_cells(c, q);
    else named_cells(c, q, run);
  }
  const long v[6] = {q.nr1, q.nr2, q.nrd, q.lt1, q.lt2, q.ltd};
  for (int j = 0; j < 6; ++j) q.echo[j] = static_cast<double>(v[j]);
}

void echo_card(const LatticeCard& c, const LatticeRequest& q, int lougeo) {
  write_fmt(lougeo, "(/,' *****NEXT CONTROL CARD ***** ',A10,6(1X,G11.4),2X,A10,/)",
            {c.keyword, q.echo[0], q.echo[1], q.echo[2], q.echo[3], q.echo[4], q.echo[5], c.sdum});
}

// The defaults, in order; the regions and the cells must be as many.
void apply_defaults(LatticeRequest& q, const Running& run) {
  if (q.nr1 < 1) q.nr1 = 2;
  if (q.nr2 < 1) q.nr2 = q.nr1;
  if (q.nrd < 1) q.nrd = 1;
  if (q.lt1 < 1) q.lt1 = run.highest + 1;
  if (q.ltd < 1) q.ltd = 1;
  if (q.lt2 < 1) q.lt2 = q.lt1 + (q.nr2 - q.nr1) / q.nrd * q.ltd;
  if ((q.lt2 - q.lt1) / q.ltd != (q.nr2 - q.nr1) / q.nrd) {
    write_free(11);
    write_free(11, {" *** Inconsistent region/cell numbering ***"});
    zqstop_error();
  }
}

// The regions and cells of the card must exist before anything is recorded.
void check_ranges(const LatticeRequest& q) {
  if (q.nr2 < q.nr1) return;
  const long n = (q.nr2 - q.nr1) / q.nrd;
  const long last = q.nr1 + n * q.nrd;
  if (q.nr1 < 1 || last > GOMLOC.irtru) zqabrt("LATINP", "REGION NUMBER OUT OF RANGE");
  if (q.lt1 + n * q.ltd > kMaxCell) zqabrt("LATINP", "CELL NUMBER OUT OF RANGE");
}

// The transformation of the cells from SDUM: a transformation name, or an
// index after "ROT#" (or one of its spellings); it must be defined. Any
// other text names no transformation: the cells would show their
// prototypes untransformed, so it is refused rather than dropped.
int transformation_of(std::string_view sdum) {
  int t = 0;
  if (ftext_len(sdum) > 0 && GLOBAL.lnminp) nm2rot(t, sdum);
  if (t == 0) {
    bool tagged = false;
    for (const char* tag : {"ROT#", "Rot#", "rot#", "RO#", "Ro#", "ro#"})
      if (sdum.find(tag) != std::string_view::npos) tagged = true;
    if (!tagged && ftext_len(sdum) > 0) zqabrt("LATINP", "UNKNOWN TRANSFORMATION");
    if (!tagged) return 0;
    const std::string after(ftext_trim(sdum.substr(sdum.find('#') + 1)));
    if (!cardtext::lnumch(after) || ftext_len(after) == 0 || !read_free(after, {t}))
      zqabrt("LATINP", "SDUM: NO INTEGER AFTER #");
  }
  const int k = std::abs(t);
  if (t != 0 && (k > MXROTR || RTDFCM.jaxrtn[k] == 0)) zqabrt("LATINP", "UNKNOWN TRANSFORMATION");
  return t;
}

void record_cells(const LatticeRequest& q, int t, Running& run) {
  if (q.nr2 < q.nr1) return;
  const long n = (q.nr2 - q.nr1) / q.nrd;
  for (long k = 0; k <= n; ++k) {
    const int r = static_cast<int>(q.nr1 + k * q.nrd);
    const long c = q.lt1 + k * q.ltd;
    run.highest = std::max(run.highest, c);
    run.lowest = std::min(run.lowest, c);
    iltcli(r, static_cast<int>(c));
    FString<8> name;
    std::string written;
    if (q.named_cells && c == q.lt1) {
      name = q.name1;
      written = q.written1;
    } else if (q.named_cells && c == q.lt2) {
      name = q.name2;
      written = q.written2;
    } else {
      name = wrltnm(static_cast<int>(c));
    }
    lttcni(r, name);
    if (static_cast<std::size_t>(r) <= GLTLOC.ltnmwr.size()) GLTLOC.ltnmwr[static_cast<std::size_t>(r - 1)] = written;
    if (t != 0) iltrti(r, t);
  }
}

void announce(int lougeo) {
  for (int unit : {lougeo, 11}) {
    write_free(unit);
    write_free(unit, {" *** Geometry lattice capabilities", " activated ***"});
    write_free(unit);
    if (lougeo == 11) break;
  }
}

// The card image of an input line: 80 columns read, 132 kept.
std::string card_of(const std::string& line) {
  std::string c = line.substr(0, std::min<std::size_t>(80, line.size()));
  c.resize(132, ' ');
  return c;
}

}  // namespace

void lat2nm(int irltgg, FString<8>& latnam, int& irtlat) {
  if (irltgg < 1) {
    latnam = "DefaCell";
    irtlat = 0;
    return;
  }
  const int r = BLNKCM.nstor(GLTLOC.klat + irltgg - GLTLOC.kltcl0);
  if (r > 0 && r <= GOMLOC.irtru) {
    latnam = lttcnm(r);
    irtlat = iltrtn(r);
  } else {
    latnam.clear();
    irtlat = 0;
  }
}

void latinp(int& lingeo, int lougeo) {
  Running run;
  bool active = lflprs("", lingeo);
  std::string line;
  for (;;) {
    if (!input_read(lingeo, line)) {
      if (lflpri("", lingeo)) continue;
      return;
    }
    if (!line.empty() && line[0] == '#') {
      active = lflprp(line, lingeo);
      continue;
    }
    if (!active) continue;
    if (line.size() < 80) line.resize(80, ' ');
    if (line[0] == '*') {
      write_fmt(lougeo, "(' *----------------   ',A79,'   ----------------*')", {std::string_view(line).substr(1, 79)});
      continue;
    }
    bool lnxcrd = false;
    frfxfm(line, lnxcrd, true);
    if (lnxcrd) continue;
    LatticeCard c;
    c.card = card_of(line);
    if (c.card.compare(0, 7, "LATTICE") != 0) {
      input_backspace(lingeo);
      return;
    }
    if (run.highest < 1) announce(lougeo);
    split_card(c);
    LatticeRequest q;
    if (GLOBAL.lnmgeo) named_request(c, q, run);
    else numeric_request(c, q);
    echo_card(c, q, lougeo);
    apply_defaults(q, run);
    check_ranges(q);
    record_cells(q, transformation_of(c.sdum), run);
  }
}

namespace {

// Cells are found by name (8 characters) from the input cards: two cells of
// one name, whether written alike or cut to the same 8 characters (Box_10
// and Box_11), would let every card naming the second reach the first.
void refuse_shared_cell_names() {
  std::unordered_map<std::string, int> first_region;
  for (int r = 1; r <= GOMLOC.irtru; ++r) {
    if (iltcll(r) <= 0) continue;
    const std::string name(lttcnm(r).view());
    const auto [it, fresh] = first_region.emplace(name, r);
    if (fresh) continue;
    const std::string shown(ftext_trim(name));
    for (int unit : {11, 15})
      write_free(unit, {" *** LATSET: cells", iltcll(it->second), " and", iltcll(r), " have the same name ", shown,
                        " ***"});
    zqstop_error();
  }
}

}  // namespace

void latset() {
  GLTLOC.nltcll = 0;
  GLTLOC.kltcl0 = 0;
  long high = 0, low = 200000000;
  int count = 0;
  for (int r = 1; r <= GOMLOC.irtru; ++r) {
    const int c = iltcll(r);
    if (c > 0) {
      ++count;
      high = std::max<long>(high, c);
      low = std::min<long>(low, c);
    }
  }
  if (count == 0) return;
  const long n = high - low + 1;
  // The table must fit below the temporary area before it is cleared.
  geometry_space_check(GOMLOC.naad, static_cast<std::int64_t>(GLTLOC.klat) + n - 1, "(lattice cells)");
  GLTLOC.nltcll = static_cast<std::int32_t>(n);
  for (long i = 0; i < n; ++i) BLNKCM.nstor(GLTLOC.klat + i) = 0;
  for (int r = 1; r <= GOMLOC.irtru; ++r) {
    const int c = iltcll(r);
    if (c <= 0) continue;
    std::int32_t& slot = BLNKCM.nstor(GLTLOC.klat + c - low);
    if (slot != 0) {
      // One cell in two regions: the tracker would check one of them
      // against the other's zones.
      for (int unit : {11, 15})
        write_free(unit, {" *** LATSET: cell", c, " is given to regions", slot, " and", r, " ***"});
      zqstop_error();
    }
    slot = r;
  }
  refuse_shared_cell_names();
  if (iltcll(BLNKCM.nstor(GLTLOC.klat)) != low) zqstop_error("LATSET:LATMIN");
  if (iltcll(BLNKCM.nstor(GLTLOC.klat + GLTLOC.nltcll - 1)) != high) zqstop_error("LATSET:LATMAX");
  GLTLOC.kltcl0 = static_cast<std::int32_t>(low);
}

FString<8> lttcni(int irreg, const FString<8>& latnam) {
  std::memcpy(ltnm_slot(irreg), latnam.data(), 8);
  return lttcnm(irreg);
}

FString<8> lttcnm(int irreg) {
  FString<8> s;
  std::memcpy(s.data(), ltnm_slot(irreg), 8);
  return s;
}

FString<8> wrltnm(int lt) {
  auto f = [](const char* fmt, int k) { return FString<8>(format_fmt(fmt, {k})[0]); };
  if (lt <= 9999) return f("('Cell',I4.4)", lt);
  if (lt <= 99999) return f("('Cel',I5)", lt);
  if (lt <= 999999) return f("('Ce',I6)", lt);
  if (lt <= 9999999) return f("('C',I7)", lt);
  zqabrt("WRLTNM", "LT TOO LARGE");
}

void geol2n(int nlatt, FString<8>& latnam, int& irtlat, int& ierr) {
  if (nlatt < GLTLOC.kltcl0 || nlatt > GLTLOC.kltcl0 + GLTLOC.nltcll - 1) {
    latnam.clear();
    ierr = 1;
    return;
  }
  ierr = 0;
  if (GLOBAL.lflgeo) {
    lat2nm(nlatt, latnam, irtlat);
    return;
  }
  std::string name;
  lt2nwr(nlatt, name);
  latnam = name;
}

std::string geol2w(int nlatt) {
  if (GLOBAL.lflgeo && nlatt >= GLTLOC.kltcl0 && nlatt <= GLTLOC.kltcl0 + GLTLOC.nltcll - 1) {
    const int r = BLNKCM.nstor(GLTLOC.klat + nlatt - GLTLOC.kltcl0);
    const auto& written = GLTLOC.ltnmwr;
    if (r >= 1 && static_cast<std::size_t>(r) <= written.size() && !written[static_cast<std::size_t>(r - 1)].empty())
      return written[static_cast<std::size_t>(r - 1)];
  }
  FString<8> name;
  int irtlat = 0, ierr = 0;
  geol2n(nlatt, name, irtlat, ierr);
  return ierr == 0 ? std::string(ftext_trim(name.view())) : std::string();
}

void geon2l(std::string_view latnam, int& nlatt, int& irtlat, int& ierr) {
  const FString<8> want(latnam.substr(0, std::min<std::size_t>(8, latnam.size())));
  ierr = 0;
  if (GLOBAL.lflgeo) {
    if (want == "DefaCell") {
      nlatt = 0;
      irtlat = 0;
      return;
    }
    FString<8> name;
    for (int c = GLTLOC.kltcl0; c <= GLTLOC.kltcl0 + GLTLOC.nltcll - 1; ++c) {
      int t = 0;
      lat2nm(c, name, t);
      if (name == want) {
        nlatt = c;
        irtlat = t;
        return;
      }
    }
  } else {
    std::string name;
    for (int c = 1; c <= ZQXMAT.nregs; ++c) {
      lt2nwr(c, name);
      if (FString<8>(name) == want) {
        nlatt = c;
        return;
      }
    }
  }
  nlatt = -1;
  irtlat = 0;
  ierr = 1;
}

// A region without a transformation holds its own number: no transformation.
int iltrtn(int irreg) {
  const int v = BLNKCM.nstor(GOMLOC.kriz + irreg - 1);
  return v == irreg ? 0 : -v - 9000;
}

int iltcli(int irreg, int icell) {
  int& w = BLNKCM.nstor(GOMLOC.kmiz + irreg - 1);
  w = icell <= 0 ? irreg : -(9000 + icell);
  return w;
}

int iltrti(int irreg, int irotn) {
  int& w = BLNKCM.nstor(GOMLOC.kriz + irreg - 1);
  w = irotn == 0 ? irreg : -(9000 + irotn);
  return w;
}

}  // namespace zqora
