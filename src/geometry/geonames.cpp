// Names of bodies and regions: look-ups between numbers and 8-character
// names, for the geometry itself and for every card reader that names a
// region. Names compare exactly (case matters, blank-padded).
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "geometry/geoinput.h"
#include "records/blnkcm.h"
#include "records/global.h"
#include "records/zqxmat.h"
#include "runtime/fortfmt.h"

namespace zqora {
namespace {

// Regions searchable by name or number with the built-in geometry.
int searchable_regions() {
  return GOMLOC.irtru == ZQXMAT.nregs ? ZQXMAT.nregcg : GOMLOC.irtru;
}

// Name of an outside-geometry region: its number left-justified.
void outside_name(int ir, FString<8>& name) { name = std::to_string(ir); }

// The 8 bytes of a name as one key.
std::uint64_t name_key(const char* name) {
  std::uint64_t key = 0;
  std::memcpy(&key, name, 8);
  return key;
}

// The first entry of the index holding `name`, 0 when the index was built
// for other tables or does not hold it.
int indexed(const Gomloc::NameIndex& index, std::int32_t count, std::int32_t first, const char* name) {
  if (index.count != count || index.first != first) return 0;
  const auto it = index.number.find(name_key(name));
  return it == index.number.end() ? 0 : it->second;
}

}  // namespace

namespace {

// Fills `index` with the first of each name among entries 1..count (the
// name of entry k from name_of), for the table starting at word `first`.
template <class NameOf>
void build_name_index(Gomloc::NameIndex& index, std::int32_t count, std::int32_t first, NameOf name_of) {
  index.number.clear();
  index.number.reserve(static_cast<std::size_t>(std::max(count, 0)));
  FString<8> name;
  for (int k = 1; k <= count; ++k) {
    name_of(k, name);
    index.number.emplace(name_key(name.data()), k);
  }
  index.count = count;
  index.first = first;
}

}  // namespace

void index_body_names() { build_name_index(GOMLOC.bdyidx, GOMLOC.numb, GOMLOC.kfpd, gtbdnm); }

void index_region_names() { build_name_index(GOMLOC.rgnidx, GOMLOC.irtru, GOMLOC.krnm, reg2nm); }

void bdy2nm(int ibody, FString<8>& bodnam, WorkTable<std::int32_t> ma, WorkTable<double> fpd) {
  bodnam.clear();
  if (ibody < 1 || ibody > GOMLOC.numb) return;
  const std::int32_t k = ma[8 * ibody - 1];
  std::memcpy(bodnam.data(), &fpd[k - 2], 8);
}

void gtbdnm(int ibody, FString<8>& bodnam) {
  if (GOMLOC.numb < 1) {
    bodnam.clear();
    return;
  }
  bdy2nm(ibody, bodnam, geometry_ma(), geometry_fpd());
}

void nm2bdy(FString<8>& bodnam, int& ibody, int& ierr) {
  FString<8> name;
  // The index gives the first body of the name; the stored name confirms it.
  const int known = indexed(GOMLOC.bdyidx, GOMLOC.numb, GOMLOC.kfpd, bodnam.data());
  if (known > 0) {
    gtbdnm(known, name);
    if (name == bodnam) {
      ibody = known;
      ierr = 0;
      return;
    }
  }
  for (int k = 1; k <= GOMLOC.numb; ++k) {
    gtbdnm(k, name);
    if (name == bodnam) {
      ibody = k;
      ierr = 0;
      return;
    }
  }
  bodnam = "@#@#@#@#";
  ierr = 1;
}

void reg2nm(int ir, FString<8>& regnam) {
  regnam.clear();
  if (ir < 1 || ir > GOMLOC.irtru) return;
  std::memcpy(regnam.data(), BLNKCM.chblnk((GOMLOC.krnm + 1) / 2 + ir - 1), 8);
}

void gtrgnm(int ireg, FString<8>& regnam) { reg2nm(ireg, regnam); }

std::string geor2w(int ireg) {
  const auto& written = GOMLOC.rgnmwr;
  if (GLOBAL.lflgeo && ireg >= 1 && ireg <= GOMLOC.irtru && static_cast<std::size_t>(ireg) <= written.size())
    return written[static_cast<std::size_t>(ireg - 1)];
  FString<8> name;
  int ierr = 0;
  geor2n(ireg, name, ierr);
  return ierr == 0 ? std::string(ftext_trim(name.view())) : std::string();
}

void geor2n(int nreg, FString<8>& regnam, int& ierr) {
  const int n = GLOBAL.lflgeo ? searchable_regions() : ZQXMAT.nregcg;
  if (nreg > n && nreg <= ZQXMAT.nregs) {
    const int k = nreg - ZQXMAT.nregcg;
    ierr = 0;
    if (k <= 9) regnam = format_fmt("('DUMMY00',I1)", {k})[0];
    else if (k <= 99) regnam = format_fmt("('DUMMY0',I2)", {k})[0];
    else if (k <= 999) regnam = format_fmt("('DUMMY',I3)", {k})[0];
    else if (k <= 9999) regnam = format_fmt("('DUMM',I4)", {k})[0];
    else {
      write_fmt(11, "('*** Too many dummy regions !!! ***')");
      write_fmt(15, "('*** Too many dummy regions !!! ***')");
    }
    return;
  }
  if (nreg > ZQXMAT.nregs || nreg <= 0) {
    regnam.clear();
    ierr = 1;
    return;
  }
  if (GLOBAL.lflgeo) reg2nm(nreg, regnam);
  else outside_name(nreg, regnam);
  ierr = 0;
}

void geon2r(std::string_view regnam, int& nreg, int& ierr) {
  const FString<8> want(regnam.substr(0, std::min<std::size_t>(8, regnam.size())));
  const int n = GLOBAL.lflgeo ? searchable_regions() : ZQXMAT.nregs;
  FString<8> name;
  // The index gives the first region of the name; the stored name confirms it.
  const int known = GLOBAL.lflgeo ? indexed(GOMLOC.rgnidx, GOMLOC.irtru, GOMLOC.krnm, want.data()) : 0;
  if (known > 0 && known <= n) {
    reg2nm(known, name);
    if (name == want) {
      nreg = known;
      ierr = 0;
      return;
    }
  }
  for (int ir = 1; ir <= n; ++ir) {
    if (GLOBAL.lflgeo) reg2nm(ir, name);
    else outside_name(ir, name);
    if (name == want) {
      nreg = ir;
      ierr = 0;
      return;
    }
  }
  // A dummy-region name as geor2n writes it reads back into its number.
  auto digits = [&](int from, int& k) {
    k = 0;
    for (int i = from; i <= 8; ++i) {
      const char c = want(static_cast<std::size_t>(i));
      if (c < '0' || c > '9') return false;
      k = 10 * k + (c - '0');
    }
    return true;
  };
  int k = 0;
  const bool dummy = (want.sub(1, 5) == "DUMMY" && digits(6, k)) || (want.sub(1, 4) == "DUMM" && digits(5, k));
  if (dummy && k >= 1 && ZQXMAT.nregcg + k > n && ZQXMAT.nregcg + k <= ZQXMAT.nregs) {
    nreg = ZQXMAT.nregcg + k;
    ierr = 0;
    return;
  }
  nreg = -1;
  ierr = 1;
}

bool lalnum(char c) {
  static constexpr std::string_view calnum = "+,-./0123456789";
  return calnum.find(c) != std::string_view::npos;
}

}  // namespace zqora
