// Test support: the values of the energy-balance lines of the run summary.
#pragma once

#include <map>
#include <sstream>
#include <string>

namespace zqtest {

// The prompt-radiation value (first number) of the summary line that ends
// in `label`; -1 when there is none.
inline double balance_value(const std::string& out, const std::string& label) {
  const std::size_t at = out.find(label);
  if (at == std::string::npos) return -1.0;
  const std::size_t bol = out.rfind('\n', at) + 1;
  std::istringstream line(out.substr(bol, at - bol));
  double v = -1.0;
  line >> v;
  return v;
}

}  // namespace zqtest

namespace zqtest {

// The energy the run deposited in matter per primary: ionisation, showers,
// nuclear recoils and heavy fragments, particles below threshold, residual
// excitation and low-energy neutrons (the lines the summary prints).
inline double deposited_in_matter(const std::string& out) {
  double sum = 0.0;
  for (const char* label :
       {"GeV hadron and muon dE/dx", "GeV electro-magnetic showers", "GeV electromagnetic showers",
        "GeV nuclear recoils and heavy fragments", "GeV nuclear excitation", "GeV particles below threshold",
        "GeV residual excitation energy", "GeV low energy neutrons"}) {
    const double v = balance_value(out, label);
    if (v > 0.0) sum += v;
  }
  return sum;
}

// The nuclear interactions spend binding energy (the separation energy of
// every nucleon the cascade and the evaporation free is carried by no
// particle) or release it (fusion), so that a few per cent of the energy go
// "missing" by design.
constexpr double kBindingShare = 0.05;

// The per-primary values of a table of the run summary that starts at
// `heading` (the stars or the secondaries by particle), by the particle
// name that ends each line (`tag` before it).
inline std::map<std::string, double> summary_table(const std::string& out, const std::string& heading,
                                                   const std::string& tag) {
  std::map<std::string, double> t;
  const std::size_t at = out.find(heading);
  if (at == std::string::npos) return t;
  std::istringstream in(out.substr(at));
  std::string line;
  for (int i = 0; i < 3; ++i) std::getline(in, line);  // the heading, the column titles, the sum
  while (std::getline(in, line) && line.find_first_not_of(' ') != std::string::npos) {
    const std::size_t name = line.rfind(tag);
    if (name == std::string::npos) continue;
    std::string n = line.substr(name + tag.size());
    n.erase(n.find_last_not_of(' ') + 1);
    t[n] = std::stod(line);
  }
  return t;
}

}  // namespace zqtest
