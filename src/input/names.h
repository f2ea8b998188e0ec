// Names and defined values in WHAT fields.
#pragma once

#include <string>
#include <string_view>

#include "input/parser.h"
#include "records/array.h"
#include "records/fstring.h"

namespace zqora {

// Look the bare name up under one name kind; lnmwok false leaves `what` unchanged.
void nmwprs(int kpcode, std::string_view chwhat, int lnwhat, double& what, bool& lnmwok);

// Replace "$name" in the elements of a free-format line by the defined value:
// ckdfvl accepts numeric values only, ckvldf text values too.
void ckdfvl(ParseResult& el, int nelem);
void ckvldf(ParseResult& el, int nelem);

// The defined value of a field written "$X", "+$X" or "-$X": the text is
// replaced; returns whether it now holds a number.
bool substitute_field_value(std::string& text, int& len);

// Resolve a field that is no number as a name of the kinds its code allows.
// Returns false when no name may stand there (the caller reports the field);
// an unresolvable name is reported here and stops the run. lattice_cell
// receives the name when it was found as a lattice cell (the value is then
// its cell number, not a region number), blank otherwise.
bool resolve_field_name(int isw, int iwhat, std::string text, std::string_view sdum10,
                        const Array<double, 1, 6>& what, std::string_view acard, double& value,
                        FString<8>& lattice_cell);

// A field read as a number whose text is also the name of another material
// or region (one whose number is not the value) that the field's code lets
// it name: a name that looks like a number can never be reached by name, so
// the card would silently mean another object. Reported with the card, and
// the run stops.
void refuse_number_that_names(int isw, int iwhat, std::string_view text, double value, std::string_view sdum10,
                              const Array<double, 1, 6>& what, std::string_view acard);

// Whether a bare name is a lattice-cell name that names no region (the
// region look-up of a field then gives the cell number).
bool lattice_cell_name(std::string_view name);

// With name-based input, a material name in the SDUM of STERNHEI becomes its number.
void resolve_sternhei_sdum(FString<10>& sdum10);

}  // namespace zqora
