// Unit search, header records and messages shared by the estimator writers.
#include "scoring/estout.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "records/blnkcm.h"
#include "records/caslim.h"
#include "records/cexpck.h"
#include "records/ctitle.h"
#include "records/fstring.h"
#include "records/sumcou.h"
#include "run/evtdat.h"
#include "run/mgdraw.h"
#include "run/run.h"
#include "runtime/fortfmt.h"
#include "scoring/detect.h"
#include "scoring/usrbin.h"
#include "scoring/usrtrk.h"

namespace zqora {

// The three texts of each set complete the messages of the unit search: the first when one unit is
// refused, the other two when the search gives up on an estimator.
const EstimWords kUsrbinWords{" formatted (unformatted) data for binning n. ", "output unit for usr/eventbin n. ",
                              "printout skipped for this binning"};
const EstimWords kUsrtcWords{" formatted (unformatted) data for track/coll n. ",
                             "output unit for track/coll. estimator n. ", "printout skipped for this estimator"};
const EstimWords kUsrbdxWords{" formatted (unformatted) data for bdrx n. ", "output unit for bdrx n. ",
                              "printout skipped for this bdrx"};
const EstimWords kUsrylWords{" formatted (unformatted) data for yield n. ", "output unit for yield estimator n. ",
                             "printout skipped for this estimator"};
const EstimWords kRsnWords{" formatted (unformatted) data for res. nuclei n. ",
                           "output unit for res. nuc. estimator n. ", "printout skipped for this estimator"};

namespace {

// Units the system holds for itself: standard input, the random-generator
// seed files and the scratch unit. An estimator never writes into them; the
// search treats them as open in the other form, and the files of the run's
// other outputs likewise: the user dump, the event data and the RAY
// records (the estimator's records would end up among theirs), the
// per-event binnings while they are open (an end-of-run binning would
// follow their events) and, when detectors are defined, unit 17, whose
// file the histograms rewrite at the end. A unit open for reading only
// (an OPEN card's "READONLY" file) is passed over as well: writing there
// would overwrite the user's input.
bool system_unit(int l) { return l == 5 || l == 1 || l == 2 || l == 16; }

bool held_by_other_output(int l) {
  return l == user_dump_unit() || l == event_data_unit() || l == ray_unit() || eventbin_holds_unit(l) ||
         detect_holds_unit(l);
}

void message_cannot_open(const EstimWords& w, int l, int n, bool already_open) {
  // The unit suggested at the end is l + 1 because the search moves on by one after each refusal.
  std::string f = "(/,5X,'***** I/O unit ',I4,' cannot be opened to write',A,I3,' *****',/,5X,";
  f += already_open ? "'***** it is ',' already opened in unformatted (formatted) I/O mode ',' *****'"
                    : "'***** because of an unrecognized error ',' *****'";
  f += ",/,5X,'***** try with unit ',I4,' *****')";
  write_fmt(11, f, {l, w.k1, n, l + 1});
}

}  // namespace

// Only the size of u matters here, since the form was fixed when the pass was made. The header
// flag of the result is true just once for a unit that the pass opens or takes over, so the caller
// knows when a header is due.
std::optional<UnitPass::Found> UnitPass::search(int n, int u) {
  int l = std::abs(u);
  for (int attempt = 1;; ++attempt) {
    // Ten consecutive units are tried: for u = -21 these are 21 to 30, and the eleventh turn gives
    // up.
    if (attempt > 10) {
      for (int unit : {11, 15})
        write_fmt(unit, "(/,1X,'More than 10 unsuccessful attempts to open the ',A,I4,/,1X,A)", {words_.k2, n, words_.k3});
      return std::nullopt;
    }
    // An earlier estimator of this pass already writes there, so this one follows it in the same
    // file without a second header.
    if (std::find(lio_.begin(), lio_.end(), l) != lio_.end()) return Found{l, false};
    std::optional<UnitInfo> info;
    // A number outside the unit range is not inquired about. It leaves info empty, and the range
    // test before the opening below then refuses it.
    if (l >= 0 && l <= kMaxUnit) info = unit_inquire(l);
    if (system_unit(l) || held_by_other_output(l) || (info && (info->form != form_ || info->readonly))) {
      message_cannot_open(words_, l, n, true);
      ++l;
      continue;
    }
    if (!info) {
      // Listed before the opening and taken off again if that fails, so close_all only meets units
      // this pass really holds.
      lio_.push_back(l);
      OpenSpec opts;
      opts.status = FileStatus::New;
      opts.form = form_;
      if (l >= 0 && l <= kMaxUnit && unit_open(l, "fort." + std::to_string(l), opts)) return Found{l, true};
      message_cannot_open(words_, l, n, false);
      lio_.pop_back();
      ++l;
      continue;
    }
    // Open in the wanted form: a unit of an OPEN card is taken over once.
    for (int k = 1; k <= CEXPCK.iopout && k <= MXOPUN; ++k) {
      if (CEXPCK.ioutun[k] == l) {
        // The negative entry no longer matches l, so a later search cannot take the unit over
        // again and ask for another header.
        CEXPCK.ioutun[k] = -l;
        lio_.push_back(l);
        return Found{l, true};
      }
    }
    // Open in the right form but not claimed through the OPEN list: records are added without a
    // header, and the unit stays open after close_all because it is not in the list.
    return Found{l, false};
  }
}

void UnitPass::close_all() {
  for (int l : lio_) unit_close(l);
  lio_.clear();
}

void write_unf_header(int unit, bool cooling_time) {
  // With a cooling time both halves of the primary count, units and billions, are written
  // negative; this sign is the only difference between the two headers.
  const int sign = cooling_time ? -1 : 1;
  RecordWriter r;
  r.chars(CTITLE.runtit.view(), 80).chars(CTITLE.runtim.view(), 32);
  r.r4(real4(SUMCOU.weipri)).i4(sign * CASLIM.ncase).i4(sign * CASLIM.mcase).i4(1);
  r.write(unit);
}

void write_estimators(const EstimWords& words, int count, const EstimWriter& w) {
  // Unformatted estimators go first, then formatted ones. Each pass has its own list of units and
  // closes them before the next begins. A unit number of 0 counts as unformatted.
  for (bool formatted : {false, true}) {
    UnitPass pass(words, formatted ? FileForm::Formatted : FileForm::Unformatted);
    for (int n = 1; n <= count; ++n) {
      const int u = w.unit_of(n);
      if ((u >= 1) != formatted) continue;
      auto found = pass.search(n, u);
      // Without a unit the estimator is neither normalised nor written, and the loop goes on with
      // the next one.
      if (!found) continue;
      if (found->header && formatted) {
        write_text_header(found->unit, false);
      } else if (found->header && w.unformatted_header != nullptr) {
        // This header replaces the standard one, and the step after the standard header is then
        // left out too.
        w.unformatted_header(found->unit, n);
      } else if (found->header) {
        write_unf_header(found->unit);
        if (w.after_unformatted_header != nullptr) w.after_unformatted_header(found->unit);
      }
      // Normalisation has to come before the output below, which is the only place where the
      // results are written.
      w.normalise(n);
      if (formatted)
        w.text_block(found->unit, n);
      else
        w.records(found->unit, n);
    }
    pass.close_all();
  }
}

void write_group_record(int unit, int ng) {
  int ngroups = 0;
  const double* edge = neutron_group_edges(ngroups);
  RecordWriter b;
  b.i4(ng);
  // ng groups have ng + 1 edges: for ng = 3 the record holds the 3 and then edge[0] to edge[3].
  for (int g = 0; g <= ng; ++g) b.r4(real4(edge[g]));
  b.write(unit);
}

void write_cells_record(int unit, long k0, long count) {
  RecordWriter c;
  long beyond = 0;
  for (long k = 0; k < count; ++k) {
    const double v = BLNKCM.gmstor(k0 + k);
    // The limit is the largest finite 4-byte real. Cells beyond it are only counted here, so that
    // one line reports them all after the record is written.
    if (std::fabs(v) > 3.4028234663852886e38) ++beyond;
    c.r4(real4(v));
  }
  c.write(unit);
  if (beyond > 0)
    write_fmt(11, "(1X,'*** ',I10,' results beyond the range of 4-byte reals written as +-3.4028E+38 on unit ',I4,' ***')",
              {static_cast<long long>(beyond), unit});
}

void write_unf_title(int unit) {
  RecordWriter r;
  r.chars(CTITLE.runtit.view(), 80).chars(CTITLE.runtim.view(), 32);
  r.write(unit);
}

std::string count_text14(long long t) {
  // F15.0 ends in a decimal point, which the cut to 14 characters removes: 1000 gives ten blanks,
  // then "1000." and finally "1000" right-aligned in 14. The resize guarantees the full length
  // before the cut.
  std::string c = format_fmt("(F15.0)", {static_cast<double>(t)}).at(0);
  c.resize(15, ' ');
  return c.substr(0, 14);
}

void write_text_header(int unit, bool event_by_event) {
  if (event_by_event) {
    // This header quotes the number of primaries requested, the other one the number actually
    // followed with their weight.
    long long t = CASLIM.ncases + 1000000000LL * CASLIM.mcases;
    write_fmt(unit,
              "(/,1X,'*****',2X,A80,2X,'*****',/,/,10X,A32,/,/,10X,'Total number of particles to be followed ',"
              "A14,', event by event',/)",
              {CTITLE.runtit.view(), CTITLE.runtim.view(), count_text14(t)});
  } else {
    long long t = CASLIM.ncase + 1000000000LL * CASLIM.mcase;
    write_fmt(unit,
              "(/,1X,'*****',2X,A80,2X,'*****',/,/,10X,A32,/,/,10X,'Total number of particles followed ',A14,"
              "', for a ','total weight of ',1P,E11.4,/)",
              {CTITLE.runtit.view(), CTITLE.runtim.view(), count_text14(t), SUMCOU.weipri});
  }
}

void write_data_block(int unit, long k0, long ncells, int ng, long ngcells, bool matrix) {
  write_fmt(unit, matrix ? "(6X,'Data follow in a matrix A(ie,ia), format ','(1(5x,1p,10(1x,e11.4)))',/)"
                         : "(6X,'Data follow in a vector A(ie), format (1(5x,1p,10(1x,e11.4)))',/)");
  write_values_10(unit, ncells, [&](long k) { return BLNKCM.gmstor(k0 + k); });
  if (ng < 1) return;
  write_fmt(unit,
            matrix ? "(/,/,6X,'Low energy neutron data from group 1 to group ',I5,' follow in a matrix A(ig,ia), format ',"
                     "'(1(5x,1p,10(1x,e11.4)))',/)"
                   : "(/,/,6X,'Low energy neutron data from group 1 to group ',I5,"
                     "' follow in a vector A(ig), format (1(5x,1p,10(1x,e11.4)))',/)",
            {ng});
  // The group values lie directly behind the ncells energy cells, so both blocks share the start
  // k0.
  write_values_10(unit, ngcells, [&](long k) { return BLNKCM.gmstor(k0 + ncells + k); });
}

void write_unit_and_selection_lines(int unit, int output_unit, int id, std::string_view dequ, int filter) {
  write_fmt(unit, "(6X,'data will be printed on unit ',I4,' (unformatted if < 0)')", {output_unit});
  if (id == 240 && ftext_len(dequ) > 0) write_fmt(unit, "(6X,'Fluence-to-dose-equivalent conversion set:',A10)", {dequ});
  if (filter != 0)
    write_fmt(unit, "(6X,'Secondary selection criterium: generalized particle n. ',I12,' (',A15,')')",
              {filter, filter_description(filter)});
}

void note_zero_normalisation(std::string_view what, std::string_view kind, int n) {
  write_fmt(11, "(1X,'*** ',A,' for ',A,I5,': results written as zeros ***')", {what, kind, n});
}

}  // namespace zqora

#include "records/paprop.h"

namespace zqora {

// Codes outside the three ranges, such as 100 or -50, give 15 blanks.
std::string filter_description(int code) {
  std::string d;
  if (code >= -6 && code <= 64) {
    d = "  " + CHPPRP.prname[code].str();
  } else if (code >= 201 && code <= 200 + MXGNPR) {
    d = "  " + CHPPRP.gnname[code - 200].str();
  } else if (code < -99) {
    // Widened before the sign change, because the lowest int has no positive counterpart.
    const long long m = -static_cast<long long>(code);
    // The digits hold, from the right, two unused places, three for Z, three for A and the rest
    // for m. Code -23509200 gives Z = 92, A = 235 and m = 0, printed as "A:235 Z:92 m:*". A field
    // of 0 prints as a star.
    const int iz = static_cast<int>((m % 100000) / 100);
    const int ia = static_cast<int>((m % 100000000) / 100000);
    const int im = static_cast<int>(m / 100000000);
    d = ia < 1 ? "A: * " : format_fmt("('A:',I3)", {ia}).at(0);
    d += iz < 1 ? " Z: *" : format_fmt("(' Z:',I2)", {iz}).at(0);
    // The remainder keeps the number to one digit, and a field of 9 prints as 0, which a plain 0
    // cannot do because it means the star.
    d += im < 1 ? " m:*" : format_fmt("(' m:',I1)", {im % 9}).at(0);
  }
  // Fills up or cuts to the 15 characters that the A15 of the selection line prints.
  d.resize(15, ' ');
  return d;
}

}  // namespace zqora
