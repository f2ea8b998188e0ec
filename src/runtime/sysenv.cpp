// System parameters from the environment, and the opening of data files.
#include <cstdlib>
#include <string>

#include "records/comput.h"
#include "runtime/fortfmt.h"
#include "runtime/strings.h"
#include "runtime/system.h"
#include "runtime/units.h"

// The installation directory of the data files when ZQOPRO is not set: the
// data folder of the source tree, fixed when the build is configured.
#ifndef ZQORA_DATA_DIR
#define ZQORA_DATA_DIR "./"
#endif
static_assert(sizeof(ZQORA_DATA_DIR) - 1 < 200, "the data folder's path must be shorter than 200 characters");

namespace zqora {

namespace {

// An environment variable as a blank-padded text of fixed length; unset or
// empty reads as all blank, a longer value is cut.
template <std::size_t N>
FString<N> getenv_text(const char* name) {
  const char* v = std::getenv(name);
  return FString<N>(v ? std::string_view(v) : std::string_view());
}

// A directory text of 200 characters ending in "/" at its significant length.
void directory_from(const FString<200>& value, FString<200>& dir, int& k, std::string_view fallback) {
  if (value.blank()) {
    dir = fallback;
    k = static_cast<int>(fallback.size());
    return;
  }
  dir = value;
  k = std::min(static_cast<int>(value.len_trim()) + 1, 200);
  dir(k) = '/';
}

// " Host: <name> Type: <type>" and " User: <name> Group: <group>": the name
// moved behind a 7-character label, then the second label and value when
// they fit. Characters beyond the significant part keep what was there.
void labelled(FString<200>& text, std::string_view label1, int lim, std::string_view label2,
              const char* second_var, FString<200>* second_store, std::size_t second_len) {
  int n = static_cast<int>(text.len_trim());
  if (n < 1) return;
  int m = std::min(n, 73);
  std::string name(text.sub(1, m));
  text.set_sub(8, m + 7, name);
  text.set_sub(1, 7, label1);
  if (m + 7 > lim) return;
  int l2 = static_cast<int>(label2.size());
  text.set_sub(m + 8, m + 7 + l2, label2);
  std::string value;
  if (second_store) {
    *second_store = getenv_text<200>(second_var);
    value = std::string(second_store->view());
  } else {
    value = std::string(getenv_text<80>(second_var).view());
  }
  value.resize(second_len, ' ');
  int k = std::max(static_cast<int>(ftext_len(value)), 1);
  int room = 200 - m - 7 - l2;
  int c = std::min(k, room);
  if (c > 0) text.set_sub(m + 8 + l2, m + 7 + l2 + c, std::string_view(value).substr(0, c));
}

}  // namespace

void cmsppr() {
  // The user's directory, cut before the last "/zqora_" of the working directory.
  if (COMPUT.kpwdir < 1) {
    FString<200> pwd = getenv_text<200>("PWD");
    if (pwd.blank()) {
      CHCMPT.pwddir = "../";
      COMPUT.kpwdir = 3;
    } else {
      CHCMPT.pwddir = pwd;
      int k = static_cast<int>(pwd.len_trim());
      std::string_view v = pwd.view().substr(0, k);
      std::size_t last = v.rfind("/zqora_");
      if (last != std::string_view::npos) k = static_cast<int>(last);
      k = std::min(k + 1, 200);
      CHCMPT.pwddir(k) = '/';
      COMPUT.kpwdir = k;
    }
  }
  // The installation directory of the data library: ZQOPRO, else the data folder.
  if (COMPUT.kfldir < 1) directory_from(getenv_text<200>("ZQOPRO"), CHCMPT.hfldir, COMPUT.kfldir, ZQORA_DATA_DIR);
  // The home directory.
  if (COMPUT.khmdir < 1) directory_from(getenv_text<200>("HOME"), CHCMPT.homdir, COMPUT.khmdir, "~/");
  // Host and host type.
  if (CHCMPT.hostnm.blank()) {
    CHCMPT.hostnm = getenv_text<200>("HOST");
    labelled(CHCMPT.hostnm, " Host: ", 72, " Type: ", "HOSTTYPE", nullptr, 80);
  }
  // User and group.
  if (CHCMPT.usrzqx.blank()) {
    CHCMPT.usrzqx = getenv_text<200>("USER");
    labelled(CHCMPT.usrzqx, " User: ", 71, " Group: ", "GROUP", &CHCMPT.grpzqx, 200);
  }
  // CPU limit: 95 % of the value is used.
  if (COMPUT.cpujob < 5e-16) {
    FString<80> lim = getenv_text<80>("CPULIMIT");
    if (!lim.blank()) {
      double x = 0.0;
      if (read_free(lim.view(), {x})) {
        COMPUT.cpujob = 0.95 * x;
      } else {
        unit_write(11, "");
        unit_write(11, " *** Error reading the CPULIMIT env. variable ***");
        unit_write(11, lim.view());
        unit_write(11, "");
        COMPUT.cpujob = 0.0;
      }
    }
  }
  // Traps, core limit and heartbeat.
  fpenab();
}

namespace {

// A word of the option string counts in upper or in lower case, not mixed.
bool has_word(std::string_view s, std::string_view upper, std::string_view lower) {
  return s.find(upper) != std::string_view::npos || s.find(lower) != std::string_view::npos;
}

// Status, form and access from the words of the option string.
OpenSpec open_options(std::string_view chstts) {
  OpenSpec opts;
  if (has_word(chstts, "NEW", "new"))
    opts.status = FileStatus::New;
  else if (has_word(chstts, "UNKNOWN", "unknown"))
    opts.status = FileStatus::Unknown;
  else if (has_word(chstts, "SCRATCH", "scratch"))
    opts.status = FileStatus::Scratch;
  else
    opts.status = FileStatus::Old;
  opts.form = has_word(chstts, "UNFORMATTED", "unformatted") ? FileForm::Unformatted : FileForm::Formatted;
  opts.readonly = has_word(chstts, "READONLY", "readonly");
  if (has_word(chstts, "DIRECT", "direct"))
    opts.access = FileAccess::Direct;
  else if (has_word(chstts, "APPEND", "append"))
    opts.access = FileAccess::Append;
  else
    opts.access = FileAccess::Sequential;
  return opts;
}

// A file opened to be written (NEW, UNKNOWN, REPLACE or APPEND) is opened
// at the name given and nowhere else: the search of the directories serves
// reading only, so that nothing is ever created or written in the user's,
// installation or home directory in place of the working directory.
bool opened_for_writing(std::string_view chstts, const OpenSpec& opts) {
  return opts.status == FileStatus::New || opts.status == FileStatus::Unknown ||
         opts.access == FileAccess::Append || has_word(chstts, "REPLACE", "replace");
}

// Open `name` at the plain name, then (for reading only, and read-only) in
// the user's, installation and home directories.
bool open_searched(int ionumb, const std::string& name, OpenSpec opts, bool writing) {
  if (unit_open(ionumb, name, opts)) return true;
  if (writing) return false;
  opts.readonly = true;
  const std::string_view dirs[3] = {CHCMPT.pwddir.view().substr(0, COMPUT.kpwdir),
                                    CHCMPT.hfldir.view().substr(0, COMPUT.kfldir),
                                    CHCMPT.homdir.view().substr(0, COMPUT.khmdir)};
  for (std::string_view d : dirs)
    if (unit_open(ionumb, std::string(d) + name, opts)) return true;
  return false;
}

}  // namespace

void oauxfi(std::string_view file, int ionumb, std::string_view chstts, int& ierr) {
  ierr = 0;
  const OpenSpec opts = open_options(chstts);

  // The name up to its last non-blank character and at most 132 characters;
  // leading blanks stay.
  std::string_view name = ftext_trim(file);
  if (name.size() > 132) name = ftext_trim(name.substr(0, 132));

  if (opts.status == FileStatus::Scratch) {
    if (unit_open(ionumb, std::string(), opts)) return;
  } else if (!name.empty() && open_searched(ionumb, std::string(name), opts, opened_for_writing(chstts, opts))) {
    return;
  }
  unit_write(11, " *** Impossible to open file ***");
  unit_write(11, blank_led(name));
  write_fmt(11, "(' *** on unit ',I4,' ***')", {ionumb});
  ierr = 1;
}

void fflush() { flush_all_units(); }

void which(int /*isit*/, std::string& cmpmdl) { cmpmdl = CHCMPT.comptr.str(); }

}  // namespace zqora
