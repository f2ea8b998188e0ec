// The input files of the card loop, held in memory.
//
// Standard input (unit 5) is read once, at its first use, so that every
// input pass can re-read it even when it is a pipe. Files opened for the
// preprocessor's "#include" are read whole when they are opened. Readers of
// lines that follow a card (titles, geometry sections, file names) read
// through input_read with the current input unit.
#pragma once

#include <string>
#include <string_view>

namespace zqora {

constexpr int kCardColumns = 132;  // significant columns of an input line

// Next line of unit `unit`, without its line end (and without a trailing
// carriage return); false at the end of the file.
bool input_read(int unit, std::string& line);
// Back to the first line of the unit.
void input_rewind(int unit);
// Step back over the last line read, so that the next read returns it again.
void input_backspace(int unit);
// Read the file `name` whole and connect it to unit `unit` for input_read.
// False when the file cannot be opened.
bool input_open(int unit, const std::string& name);
// Forget the lines of the unit.
void input_close(int unit);

// Test hooks: take the text as the contents of standard input instead of
// reading the process's standard input; and forget every input file.
void input_set_stdin(std::string_view text);
void input_reset();

}  // namespace zqora
