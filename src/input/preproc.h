// The input preprocessor: conditional sections, defined names with values,
// nested input files and the stack of input units.
//
// Every line that begins with "#" is handed to lflprp, which applies the
// directive and answers whether the cards after it are active.
#pragma once

#include <string>
#include <string_view>

namespace zqora {

// Apply the directive in `card`; returns whether the following cards are active.
bool lflprp(std::string_view card, int& luinpt);
// Start of an input pass: nothing may be left open; the next directive re-initialises.
bool lflprr(std::string_view card, int& luinpt);
// Whether cards are active now.
bool lflprs(std::string_view card, int& luinpt);
// End of file on luinpt: pop an included level (true) or report the end (false).
bool lflpri(std::string_view card, int& luinpt);
// Open the file named in `card` as a new input level.
bool lflpro(std::string_view card, int& luinpt);
// Set the baseline level from luinpt.
bool lflprb(std::string_view card, int& luinpt);
// Replace the name in the first lncdwd characters of chcdwd (a 60-character
// text) by the text of its value; returns whether the result is a usable number.
bool ldf2cw(std::string& chcdwd, int& lncdwd);

// Test hook: back to the state at program load.
void preproc_reset();

}  // namespace zqora
