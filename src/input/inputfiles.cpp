/*
 * Serves the lines of standard input and of opened files from memory, so that they can be read
 * again from the top or stepped back over. Units with an entry in the map are read there; the
 * others go on to the runtime's unit functions. Standard input is loaded at its first read or
 * rewind, from the text of input_set_stdin if one was given.
 */
#include "input/inputfiles.h"

#include <filesystem>
#include <optional>
#include <iostream>
#include <map>
#include <sstream>
#include <vector>

#include "runtime/system.h"
#include "runtime/units.h"

namespace zqora {

namespace {

struct InputFile {
  std::vector<std::string> lines;
  std::size_t next = 0;
};

std::map<int, InputFile> files;
bool stdin_loaded = false;
bool stdin_given = false;
std::string stdin_text;

void split_lines(std::istream& in, std::vector<std::string>& out) {
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    out.push_back(line);
  }
}

void load_stdin() {
  InputFile& f = files[kStdIn];
  f = InputFile{};
  if (stdin_given) {
    std::istringstream in(stdin_text);
    split_lines(in, f.lines);
  } else {
    split_lines(std::cin, f.lines);
  }
  stdin_loaded = true;
}

}  // namespace

bool input_read(int unit, std::string& line) {
  if (unit == kStdIn && !stdin_loaded) load_stdin();
  auto it = files.find(unit);
  if (it == files.end()) return unit_read(unit, line);
  InputFile& f = it->second;
  // A failed read leaves line and next as they are: after 3 lines next stays 3, and a backspace
  // brings the third line again.
  if (f.next >= f.lines.size()) return false;
  line = f.lines[f.next++];
  return true;
}

void input_rewind(int unit) {
  if (unit == kStdIn && !stdin_loaded) load_stdin();
  auto it = files.find(unit);
  if (it == files.end()) {
    unit_rewind(unit);
    return;
  }
  it->second.next = 0;
}

void input_backspace(int unit) {
  auto it = files.find(unit);
  if (it == files.end()) {
    unit_backspace(unit);
    return;
  }
  if (it->second.next > 0) --it->second.next;
}

bool input_open(int unit, const std::string& name) {
  // The file is searched like every data file; only a regular file is read,
  // so that a device or a pipe named in the input cannot stall the reading.
  int ierr = 0;
  oauxfi(name, unit, "OLD", ierr);
  if (ierr != 0) return false;
  std::optional<UnitInfo> info = unit_inquire(unit);
  std::error_code ec;
  if (!info || !std::filesystem::is_regular_file(info->name, ec)) {
    unit_close(unit);
    return false;
  }
  InputFile f;
  std::string line;
  // Uses unit_read because input_read would serve the old lines of a unit already in the map.
  while (unit_read(unit, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    f.lines.push_back(line);
  }
  unit_close(unit);
  files[unit] = std::move(f);
  return true;
}

void input_close(int unit) {
  // The process's standard input cannot be read a second time, so its lines stay. Erasing them
  // with stdin_loaded still true would send later reads to unit_read.
  if (unit == kStdIn) return;
  files.erase(unit);
}

void input_set_stdin(std::string_view text) {
  stdin_given = true;
  stdin_text = std::string(text);
  stdin_loaded = false;
  files.erase(kStdIn);
}

void input_reset() {
  files.clear();
  stdin_loaded = false;
  stdin_given = false;
  stdin_text.clear();
}

}  // namespace zqora
