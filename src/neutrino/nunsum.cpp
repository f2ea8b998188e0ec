// The run summary of the deep-inelastic generator on unit 77: its
// settings, the limits of the parton-density set against the last event
// and how often the events went beyond them, the partons the lepton may
// strike.
#include <string>

#include "neutrino/neutrino.h"
#include "records/nikncm.h"
#include "records/nuncom.h"
#include "runtime/fortfmt.h"

namespace zqora {

namespace {

constexpr int kUnit = 77;
constexpr const char* kStars = "*************************************************";

// Shared by the settings and limits tables; each caller writes its own rule of dashes beneath the
// titles.
void header() {
  write_fmt(kUnit, "(A,A)", {"PARAMETER |   DEFAULT   |   ACTUAL   |", "EXCEEDED # TIMES"});
}

// The name must bring its own closing bar and fill the eleven columns of A11, as " PXBMIN   |"
// does. A bar written through A3 comes out right-aligned, behind two blanks.
void row(const char* name, double limit, double actual, int count) {
  write_fmt(kUnit, "(A11,TR1,G10.3,A3,G10.3,A3,I4)", {name, limit, "|", actual, "|", count});
}

// The text of a value among the listed ones, nullptr for any other.
const char* pick(int v, std::initializer_list<std::pair<int, const char*>> table) {
  // The first match wins. The pointer outlives the list because the texts are string literals; a
  // caller must test it for nullptr before printing it.
  for (const auto& [k, t] : table)
    if (k == v) return t;
  return nullptr;
}

void settings() {
  const Nuncom& nu = NUNCOM;
  write_free(kUnit, {"--> In NUNSUM"});
  write_free(kUnit, {"In this routine all valuable variables should be"});
  write_free(kUnit, {"written to a file in a suitable format."});
  header();
  write_fmt(kUnit, "(A,A)", {"----------+---------+--------+------------------", ""});
  write_free(kUnit, {" IPDFID   | BBS (9) ", nu.ipdfid, " PDF-set"});
  write_free(kUnit, {" Q02ISC   |         |", nu.q02isc, "| PDF input scale"});
  write_free(kUnit, {" Lambda_MS|         |", nu.sclam2, "|   "});
  write_free(kUnit, {" mu^2     |         |", nu.scamu2, "| Scaling variable  "});
  // Both columns are the literal 1.4: this row reads no record and does not follow a changed
  // setting.
  write_free(kUnit, {" QRKCMA   |", 1.4, " |", 1.4, " | C quark mass"});
  write_free(kUnit);
}

void limits() {
  const Nuncom& nu = NUNCOM;
  const Nikncm& n = NIKNCM;
  write_free(kUnit, {"May be a good place for warnings as well"});
  write_free(kUnit, {"Ex: Variable XBJMIN was exceeded # times"});
  header();
  write_free(kUnit, {"---------------------------------------------------"});
  // Each row sets a limit beside the value of the last event and the number of times it was
  // passed. The Q2 and energy values come from NIKNCM, the x values and all limits and counts from
  // NUNCOM.
  row(" PXBMIN   |", nu.pxbmin, nu.xbjmin, nu.nxbmil);
  row(" PXBMAX   |", nu.pxbmax, nu.xbjmax, nu.nxbmal);
  row(" PQ2MIN   |", nu.pq2min, n.q2mnnk, nu.nq2mil);
  row(" PQ2MAX   |", nu.pq2max, n.q2mxnk, nu.nq2mal);
  // One lepton energy is set against both energy limits, so this row and the next show the same
  // actual value.
  row(" PENMIN   |", nu.penmin, n.eneink, nu.nenmil);
  row(" PENMAX   |", nu.penmax, n.eneink, nu.nenmal);
  if (nu.lyimil) write_free(kUnit, {"Lower y-limit broken, y=", nu.yinela});
  if (nu.lyimal) write_free(kUnit, {"Upper y-limit broken, y=", nu.yinela});
  if (nu.lmozer) write_fmt(kUnit, "(A)", {"Charm in BBS had negative values, corrected"});
}

// The 30-character line of the partons the lepton may strike.
std::string parton_line() {
  // Example: with only mfiprt[2] and mfiprt[4] set, "d" starts at column 4, "ub" at column 10, and
  // the rest stays blank.
  const auto& m = NUNCOM.mfiprt;
  std::string line(30, ' ');
  struct Mark {
    int pos, parton;
    const char* name;
  };
  // pos is a column counted from 1, parton an index into mfiprt. The columns do not follow the
  // index: the gluon, index 7, comes last, after 15 and 17.
  for (const Mark& k : {Mark{1, 1, "u"}, Mark{4, 2, "d"}, Mark{7, 3, "s"}, Mark{10, 4, "ub"}, Mark{13, 5, "db"},
                        Mark{16, 6, "sb"}, Mark{19, 15, "c"}, Mark{22, 17, "cb"}, Mark{25, 7, "gl"}}) {
    // As many characters are replaced as the name has, so the line keeps its 30 columns and no
    // name shifts the next.
    if (m[k.parton] == 1) line.replace(static_cast<size_t>(k.pos - 1), std::string(k.name).size(), k.name);
  }
  return line;
}

// Option codes are turned into text by pick. A code outside its list drops the whole line, except
// for the nucleon type, which has a fallback text.
void simulation(int nunevt) {
  const Nuncom& nu = NUNCOM;
  const Nikncm& n = NIKNCM;
  write_free(kUnit, {kStars});
  write_free(kUnit, {"            SIMULATION SUMMARY"});
  if (const char* t = pick(nu.isimid, {{1, " Type of simulation: 1 = random x, random Q2"},
                                       {2, " Type of simulation: 2 = random x, fixed Q2"},
                                       {3, " Type of simulation: 3 = fixed x,  random Q2"},
                                       {4, " Type of simulation: 4 = increasing x, fixed Q2 [xmin,xmax]"},
                                       {5, " Type of simulation: 5 = fixed x, increasing Q2 [Q2min,Q2max]"},
                                       {6, " Type of simulation: 6 = fixed x, fixed Q2, increasing Enu"}}))
    write_free(kUnit, {t});
  write_free(kUnit, {" Number of simulated events requested: ", nu.nevtmx});
  write_free(kUnit, {" Number of simulated events:           ", nunevt});
  write_free(kUnit, {" Incident lepton energy: ", n.eneink});
  if (const char* t = pick(n.ipnikn, {{3, "electron"}, {4, "e+"}, {5, "e-nu"}, {6, "e-nubar"}, {10, "mu+"},
                                      {11, "muon"}, {27, "mu-nu"}, {28, "mu-nubar"}, {41, "tau+"},
                                      {42, "tauon"}, {43, "tau-nu"}, {44, "tau-nubar"}}))
    write_free(kUnit, {std::string(" Incident lepton type:  ") + t});
  if (const char* t = pick(nu.ipdfid, {{1, "1 = GRV94-LO"}, {2, "2 = GRV94-HO"}, {3, "3 = GRV94-DI"},
                                       {4, "4 = GRV98-PA-LO"}, {5, "5 = GRV98-PA-NLO (MS-bar)"},
                                       {6, "6 = GRV98-PA-NLO (DIS)"}, {9, "9 = BBS-NLO"}}))
    write_free(kUnit, {std::string(" PDF-set:               ") + t});
  if (const char* t = pick(nu.icncid, {{0, "NC"}, {1, "CC"}, {2, "Random (CC & NC)"}}))
    write_free(kUnit, {std::string(" Interaction type:      ") + t});
  if (const char* t = pick(nu.iq2sam, {{0, "flat"}, {1, "linear"}, {2, "logarithmic"}}))
    write_free(kUnit, {std::string(" Q2 sampled from ") + t + " distribution [", n.q2mnnk, ",", n.q2mxnk, "]"});
  const char* nucleon = pick(nu.inucid, {{1, " Sampled nucleon type:  p"},
                                         {8, " Sampled nucleon type:  n"},
                                         {-100, " Sampled nucleon type:  N (isoscalar nucleon)"},
                                         {2, " Sampled nucleon type:  p or n (random)"}});
  write_free(kUnit, {nucleon ? nucleon : "What?"});
  // nunpck sets mfiprt for one target, so the partons are listed only for a fixed proton (1) or
  // neutron (8), not for a random or isoscalar nucleon.
  if (nu.inucid == 1 || nu.inucid == 8) {
    write_free(kUnit, {" The incident lepton may interact with the", " following partons:"});
    write_fmt(kUnit, "(A)", {parton_line()});
    std::vector<FItem> flags;
    // The raw flags start at index 1 and include indices that parton_line has no name for.
    for (int j = 1; j <= kNunPartons; ++j) flags.emplace_back(nu.mfiprt[j]);
    write_free(kUnit, flags);
  }
  write_free(kUnit, {kStars});
}

}  // namespace

// The blocks reach the unit in call order. The records are only read; nunevt is the one value
// taken from the caller.
void nunsum(int nunevt) {
  settings();
  limits();
  simulation(nunevt);
}

}  // namespace zqora
