// The region fields of the input cards and lattice cells.
//
// A lattice cell is scored in its prototype: the navigation reports a
// particle inside a cell in the prototype's region, with the cell number
// beside it. So an estimator field that stands for a region must neither
// hold the name of a lattice cell (the name gives the cell number, which
// the estimator would read as some other region) nor name the region a
// LATTICE card made a cell (no particle is ever reported there). Both are
// refused when the card is read instead of scoring nothing or something
// else. The other cards read a region field as a region number too, so a
// lattice-cell name there (which would give the cell number) is refused as
// well; their container regions are ordinary regions to them.
#pragma once

#include <string_view>

#include "records/array.h"
#include "records/fstring.h"

namespace zqora {

// Check the region fields of a card (keyword position isw) once
// its WHATs are read; names(j) holds the name WHAT(j) was written as (blank
// for a number), lattice_names(j) the lattice-cell name it was written as
// (blank for a number or any other name). A refused field
// is reported with the card and stops the run.
void check_region_fields(int isw, const Array<double, 1, 6>& what, const FString<10>& sdum10,
                         const Array<FString<8>, 1, 6>& names, const Array<FString<8>, 1, 6>& lattice_names,
                         std::string_view acard);

// The type digit of the binning a USRBIN or EVENTBIN card defines (from its
// WHAT(1)) or continues (the binning it completes); -1 for a continuation
// card that completes none.
int binning_card_type(int isw, const Array<double, 1, 6>& what, std::string_view sdum10);

}  // namespace zqora
