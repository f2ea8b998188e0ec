#include "input/estregions.h"

#include <cmath>
#include <string>

#include "geometry/geoinput.h"
#include "input/optcards_util.h"
#include "input/parser.h"
#include "records/cdwrcm.h"
#include "records/global.h"
#include "records/usrbn.h"
#include "records/zqxmat.h"
#include "run/pending_services.h"
#include "runtime/abort.h"
#include "scoring/usrbin.h"

namespace zqora {

namespace {

// What a WHAT of an estimator card stands for.
enum class Field {
  other,       // no region
  region,      // one region in which the estimator scores
  region_set,  // a bound of a set of regions (USRBIN and EVENTBIN region binnings)
  lattice_set, // a lattice-cell bound of a region x lattice x U binning
};

bool continuation(std::string_view sdum10) { return sdum10.find('&') != std::string_view::npos; }
bool continuation(const FString<10>& sdum10) { return continuation(sdum10.view()); }

// Region fields of the USRBIN and EVENTBIN binnings: all six bounds of a
// region binning, the region bounds (not the lattice-cell bounds nor the
// user-variable range) of a region x lattice x U binning; its lattice-cell
// bounds are told apart.
Field binning_field(int isw, int j, const Array<double, 1, 6>& what, const FString<10>& sdum10) {
  const int type = binning_card_type(isw, what, sdum10.view());
  if (type < 0) return Field::other;
  const int first = continuation(sdum10) ? 1 : 4;  // the WHAT of the first region bound on this card
  if (type == 2 && j >= first && j <= first + 2) return Field::region_set;
  if (type == 8 && j == first) return Field::region_set;
  if (type == 8 && j == first + 1) return Field::lattice_set;
  return Field::other;
}

// DETECT: the regions of a detector (WHAT(1) = 0): WHAT(6) of its first
// card and WHAT(2) to WHAT(6) of a continuation card.
Field detect_field(int j, const Array<double, 1, 6>& what, const FString<10>& sdum10) {
  if (opt::nint(what[1]) != 0) return Field::other;
  if (continuation(sdum10)) return j >= 2 ? Field::region : Field::other;
  return j == 6 ? Field::region : Field::other;
}

Field field_kind(int isw, int j, const Array<double, 1, 6>& what, const FString<10>& sdum10) {
  const bool cont = continuation(sdum10);
  switch (isw) {
    case kw::USRBDX:
    case kw::USRYIELD:
      return !cont && (j == 4 || j == 5) ? Field::region : Field::other;
    case kw::USRTRACK:
    case kw::USRCOLL:
      return !cont && j == 4 ? Field::region : Field::other;
    case kw::RESNUCLE:
      return j == 5 ? Field::region : Field::other;
    case kw::DETECT:
      return detect_field(j, what, sdum10);
    case kw::USRBIN:
    case kw::EVENTBIN:
      return binning_field(isw, j, what, sdum10);
    default:
      return Field::other;
  }
}

int lattice_cell_of(int region) { return GLOBAL.lflgeo ? iltcll(region) : iltcwr(region); }

std::string cell_name(int cell) {
  FString<8> name;
  int irtlat = 0, ierr = 0;
  geol2n(cell, name, irtlat, ierr);
  return std::string(ftext_trim(name.view()));
}

std::string region_name(int region) {
  FString<8> name;
  int ierr = 0;
  geor2n(region, name, ierr);
  return std::string(ftext_trim(name.view()));
}

constexpr std::string_view kEstimatorReason = " *** the particles in a lattice cell are scored in the regions of its prototype ***";
constexpr std::string_view kRegionReason = " *** a lattice-cell name gives a cell number, not a region number ***";
constexpr std::string_view kBeyondReason = " *** the estimator would score nothing there ***";
constexpr std::string_view kLatticeReason = " *** a region name gives a region number, not a lattice-cell number ***";

[[noreturn]] void refuse(const std::string& why, std::string_view acard, std::string_view reason = kEstimatorReason) {
  write_out_err("");
  write_out_err(" *** " + why + " in card ***");
  write_out_err(" " + std::string(ftext_trim(acard)));
  write_out_err(std::string(reason));
  write_out_err(" *** run stopped ***");
  zqstop_error();
}

std::string lattice_name_why(int j, const FString<8>& lattice_name) {
  return "Name element " + std::string(lattice_name.trimmed()) + " in WHAT(" + std::to_string(j) +
         ") is a lattice cell, not a region";
}

void check_field(int j, Field kind, double value, const FString<8>& lattice_name, std::string_view acard) {
  const int number = std::abs(opt::nint(value));  // a DETECT trigger region is negative
  const std::string field = "WHAT(" + std::to_string(j) + ")";
  if (!lattice_name.blank()) refuse(lattice_name_why(j, lattice_name), acard);
  if (kind != Field::region || number < 1) return;
  // No particle is ever in a region beyond the geometry's: the estimator
  // would score nothing.
  if (number > ZQXMAT.nregs && ZQXMAT.nregs > 0)
    refuse("Region n. " + std::to_string(number) + " in " + field + " is beyond the " +
               std::to_string(ZQXMAT.nregs) + " regions of the geometry",
           acard, kBeyondReason);
  if (number > ZQXMAT.nregs) return;
  const int cell = lattice_cell_of(number);
  if (cell < 1) return;
  refuse("Region " + region_name(number) + " (n. " + std::to_string(number) + ") in " + field +
             " is the container of lattice cell " + cell_name(cell),
         acard);
}

bool region_name_written(const FString<8>& name) {
  const std::string name8(name.trimmed());
  if (name8.empty() || name8 == "@LASTREG" || name8 == "@ALLREGS") return false;
  int ireg = 0, ierr = 1;
  geon2r(name8, ireg, ierr);
  return ierr == 0;
}

// A lattice-cell bound takes a cell number or a lattice-cell name; a region
// name there would be read as the cell of the same number.
void check_lattice_field(int j, const FString<8>& name, const FString<8>& lattice_name, std::string_view acard) {
  if (!lattice_name.blank() || !region_name_written(name)) return;
  refuse("Name element " + std::string(name.trimmed()) + " in WHAT(" + std::to_string(j) +
             ") is a region, not a lattice cell",
         acard, kLatticeReason);
}

bool estimator_card(int isw) {
  switch (isw) {
    case kw::USRBDX:
    case kw::USRYIELD:
    case kw::USRTRACK:
    case kw::USRCOLL:
    case kw::RESNUCLE:
    case kw::DETECT:
    case kw::USRBIN:
    case kw::EVENTBIN:
      return true;
    default:
      return false;
  }
}

void check_estimator_fields(int isw, const Array<double, 1, 6>& what, const FString<10>& sdum10,
                            const Array<FString<8>, 1, 6>& names, const Array<FString<8>, 1, 6>& lattice_names,
                            std::string_view acard) {
  for (int j = 1; j <= 6; ++j) {
    const Field kind = field_kind(isw, j, what, sdum10);
    if (kind == Field::lattice_set) check_lattice_field(j, names[j], lattice_names[j], acard);
    else if (kind != Field::other) check_field(j, kind, what[j], lattice_names[j], acard);
  }
}

// The other cards read a region field as a region number. The fields that
// take a name of any kind (source and user-routine cards) pass their value
// on to user code and are left as written.
void check_other_fields(int isw, const Array<FString<8>, 1, 6>& lattice_names, std::string_view acard) {
  for (int j = 1; j <= 6; ++j) {
    if (lattice_names[j].blank() || std::abs(CDWRCM.kpcont(isw, j)) >= 10000) continue;
    refuse(lattice_name_why(j, lattice_names[j]), acard, kRegionReason);
  }
}

}  // namespace

int binning_card_type(int isw, const Array<double, 1, 6>& what, std::string_view sdum10) {
  if (continuation(sdum10)) {
    const int nb = usrbin_continued(isw == kw::EVENTBIN);
    return nb < 1 ? -1 : USRBN.itusbn[nb] % 10;
  }
  int it = opt::nint(std::fabs(what[1]));
  if (it % 10 == 9) it = 1;
  if (it >= 20) it = 0;
  return it % 10;
}

void check_region_fields(int isw, const Array<double, 1, 6>& what, const FString<10>& sdum10,
                         const Array<FString<8>, 1, 6>& names, const Array<FString<8>, 1, 6>& lattice_names,
                         std::string_view acard) {
  if (estimator_card(isw)) check_estimator_fields(isw, what, sdum10, names, lattice_names, acard);
  else check_other_fields(isw, lattice_names, acard);
}

}  // namespace zqora
