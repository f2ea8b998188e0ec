// Region volumes (1 unless the geometry's title card asks for them to be
// read) and the check that no two bodies and no two regions share a name.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "geometry/geoinput.h"
#include "input/inputfiles.h"
#include "input/preproc.h"
#include "records/blnkcm.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"

namespace zqora {

void zqgvli(int nregs, int ivlflg, WorkTable<double> vlregs, int& lingeo, int lougeo) {
  if (ivlflg == 0) {
    write_fmt(lougeo, "(/,1X,'All region volumes set to 1',/)");
    for (int r = 1; r <= nregs; ++r) vlregs[r] = 1.0;
  } else if (ivlflg == 3) {
    write_fmt(lougeo, "(/,1X,'Region volumes read from input',/)");
    std::string card;
    for (int first = 1; first <= nregs; first += 7) {
      for (;;) {
        if (!input_read(lingeo, card)) {
          if (lflpri("", lingeo)) continue;
          write_fmt(11, "(/,' *** End of the geometry input while region volumes are still due:',I8,"
                        "' of',I8,' read ***')",
                    {first - 1, nregs});
          if (lougeo != 11)
            write_fmt(lougeo, "(/,' *** End of the geometry input while region volumes are still due:',I8,"
                              "' of',I8,' read ***')",
                      {first - 1, nregs});
          zqabrt("ZQRVLI", "EOF WHILE READING REGION VOLUMES");
        }
        if (!card.empty() && card[0] == '*') {
          card.resize(80, ' ');
          write_fmt(11, "(' *----------------   ',A79,'   ----------------*')", {std::string_view(card).substr(1, 79)});
          continue;
        }
        break;
      }
      card.resize(std::max<std::size_t>(card.size(), 70), ' ');
      for (int k = 0; k < 7 && first + k <= nregs; ++k) {
        auto v = read_real_field(std::string_view(card).substr(static_cast<std::size_t>(10 * k), 10), 5);
        if (!v) {
          write_fmt(11, "(/,' *** Invalid region volume on the card:',/,1X,A)", {ftext_trim(card)});
          zqabrt("ZQRVLI", "INVALID REGION VOLUME");
        }
        vlregs[first + k] = *v;
      }
    }
  } else {
    zqabrt("ZQRVLI", "Invalid region volume option");
  }
  write_fmt(lougeo, "(' ',/,/,10X,' Volumes (cm**3)')");
  for (int first = 1; first <= nregs; first += 10) {
    std::vector<FItem> num, vol;
    for (int r = first; r <= std::min(nregs, first + 9); ++r) {
      num.emplace_back(r);
      vol.emplace_back(vlregs[r]);
    }
    write_fmt(lougeo, "('1',/,'    Reg.', 10(3X,I5,4X))", num);
    write_fmt(lougeo, "(' Volume ',10(1X,1P,D10.3,1X),/)", vol);
  }
}

double regvol(int ireg) {
  if (ireg < 1 || ireg > GOMLOC.irtru) zqabrt("REGVOL", "REGION NUMBER OUT OF RANGE");
  return BLNKCM.gmstor(GOMLOC.kvol / 2 + ireg);
}

namespace {

// The first pair (i, j), i < j, of equal names in `names` (entry k - 1 the
// name of number k), i as small as it can be and then j: the pair a loop
// over i and then over j > i meets first. {0, 0} when the names differ.
std::pair<int, int> first_namesakes(const std::vector<FString<8>>& names) {
  auto name = [&](int k) { return names[static_cast<std::size_t>(k)].view(); };
  std::vector<int> order(names.size());
  for (std::size_t k = 0; k < order.size(); ++k) order[k] = static_cast<int>(k);
  // Equal names end up side by side, in the order of their numbers.
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return name(a) < name(b); });
  std::pair<int, int> best{0, 0};
  for (std::size_t k = 1; k < order.size(); ++k) {
    const int i = order[k - 1], j = order[k];
    const bool first_of_its_name = k == 1 || name(order[k - 2]) != name(i);
    if (!first_of_its_name || name(i) != name(j)) continue;
    if (best.first == 0 || i + 1 < best.first) best = {i + 1, j + 1};
  }
  return best;
}

// Stops the run at the first pair of equal names, with the message of `f`.
void stop_at_namesakes(const std::vector<FString<8>>& names, const char* f, const char* reason) {
  const auto [i, j] = first_namesakes(names);
  if (i == 0) return;
  const auto& a = names[static_cast<std::size_t>(i - 1)];
  write_fmt(11, f, {i, j, a.view()});
  write_fmt(15, f, {i, j, a.view()});
  zqabrt("CMGCHK", reason);
}

}  // namespace

void cmgchk() {
  std::vector<FString<8>> names(static_cast<std::size_t>(std::max(GOMLOC.numb, 0)));
  for (int i = 1; i <= GOMLOC.numb; ++i) gtbdnm(i, names[static_cast<std::size_t>(i - 1)]);
  stop_at_namesakes(names,
                    "(' Body n.:',I10,' and body n.:',I10,' have the',' same name: ',A8,/,' Execution terminated')",
                    "BODNAM==BODCHK");
  names.assign(static_cast<std::size_t>(std::max(GOMLOC.irtru, 0)), FString<8>());
  for (int r = 1; r <= GOMLOC.irtru; ++r) gtrgnm(r, names[static_cast<std::size_t>(r - 1)]);
  stop_at_namesakes(names,
                    "(' Regions n.:',I10,' and n.:',I10,' have the',' same name: ',A8,/,' Execution terminated')",
                    "REGNAM==REGCHK");
}

}  // namespace zqora
