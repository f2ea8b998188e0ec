// Lattice cells of regions: the look-ahead for LATTICE cards after the
// region volumes, the cell-to-region table, the cell names kept per region,
// the look-ups between cell numbers and names, and the per-region cell and
// transformation codes.
#include <cstring>
#include <string>

#include "geometry/geoinput.h"
#include "input/inputfiles.h"
#include "input/parser.h"
#include "input/preproc.h"
#include "records/blnkcm.h"
#include "records/geowrk.h"
#include "records/global.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"

namespace zqora {
namespace {

char* ltnm_slot(int irreg) {
  const std::int64_t ilnm = GOMLOC.krnm / 2 + 1 + GOMLOC.irtru;
  return BLNKCM.chblnk(ilnm + irreg - 1);
}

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

}  // namespace

void latinp(int& lingeo, int lougeo) {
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
    if (line.compare(0, 7, "LATTICE") != 0) {
      input_backspace(lingeo);
      return;
    }
    // Lattice cells are placed through coordinate transformations, which a
    // later module provides.
    const char* f = "(' *** LATTICE cards are not supported yet, execution terminated ***')";
    write_fmt(lougeo, f);
    if (lougeo != 11) write_fmt(11, f);
    write_fmt(15, f);
    zqstop_error(" LATTICE NOT SUPPORTED YET");
  }
}

void latset() {
  GLTLOC.nltcll = 0;
  GLTLOC.kltcl0 = 0;
  int high = 0, low = 200000000, count = 0;
  for (int r = 1; r <= GOMLOC.irtru; ++r) {
    const int c = iltcll(r);
    if (c > 0) {
      ++count;
      high = std::max(high, c);
      low = std::min(low, c);
    }
  }
  if (count == 0) return;
  GLTLOC.nltcll = high - low + 1;
  for (int i = 0; i < GLTLOC.nltcll; ++i) BLNKCM.nstor(GLTLOC.klat + i) = 0;
  for (int r = 1; r <= GOMLOC.irtru; ++r) {
    const int c = iltcll(r);
    if (c > 0) BLNKCM.nstor(GLTLOC.klat + c - low) = r;
  }
  if (iltcll(BLNKCM.nstor(GLTLOC.klat)) != low) zqstop_error("LATSET:LATMIN");
  if (iltcll(BLNKCM.nstor(GLTLOC.klat + GLTLOC.nltcll - 1)) != high) zqstop_error("LATSET:LATMAX");
  GLTLOC.kltcl0 = low;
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
  if (GLOBAL.lflgeo) lat2nm(nlatt, latnam, irtlat);
  else latnam = std::to_string(nlatt);
}

void geon2l(std::string_view latnam, int& nlatt, int& irtlat, int& ierr) {
  const FString<8> want(latnam.substr(0, std::min<std::size_t>(8, latnam.size())));
  if (want == "DefaCell") {
    nlatt = 0;
    irtlat = 0;
    ierr = 0;
    return;
  }
  FString<8> name;
  for (int c = GLTLOC.kltcl0; c <= GLTLOC.kltcl0 + GLTLOC.nltcll - 1; ++c) {
    int t = 0;
    lat2nm(c, name, t);
    if (name == want) {
      nlatt = c;
      irtlat = t;
      ierr = 0;
      return;
    }
  }
  nlatt = -1;
  irtlat = 0;
  ierr = 1;
}

int iltcll(int irreg) {
  if (GOMLOC.irtru <= 0 && !GLOBAL.lzqora) return 0;
  if (irreg < 1 || irreg > GOMLOC.irtru) return 0;
  const int v = BLNKCM.nstor(GOMLOC.kmiz + irreg - 1);
  return v <= -9000 ? -v - 9000 : 0;
}

int iltrtn(int irreg) { return -BLNKCM.nstor(GOMLOC.kriz + irreg - 1) - 9000; }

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
