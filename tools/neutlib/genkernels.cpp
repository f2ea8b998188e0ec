// Generator of the thermal scattering kernels of the group library:
//
//     genkernels <header>
//
// writes <header> (tools/neutlib/thermal_kernels.h) and a short report on
// standard output. For every bound medium of the library it takes the
// scattering kernel of one element of a material of the NCrystal data
// library (the other elements of the material made sterile), at 296 K
// where the material's dynamics can be set to it, else at the one
// temperature of its tabulated kernel: the scattering cross section per
// atom at the integration nodes of the 31 thermal groups, and per incident
// group the transfers to the thermal groups with the mean cosines of the
// three equal-probability thirds of their angular distributions, and the
// damage energy per collision. Outgoing energies above the thermal groups
// are not kept (as for the free gas of the other media).
//
// Only this generator depends on the NCrystal package; the library
// generator reads its output.
#include <NCrystal/NCrystal.hh>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "neutlib.h"
#include "tally.h"

namespace neutlib {

namespace {

namespace NC = NCrystal;

constexpr int kNodes = 8;              // incident energies per thermal group for the transfers
constexpr int kDraws = 20000;          // scatterings per incident energy
constexpr double kEv = 1e-9;           // GeV

struct KernelSource {
  const char* key;
  const char* file;     // NCrystal data file
  const char* element;  // the element kept, the others made sterile
  double fraction;      // its atom fraction in the material
  bool fixed_t;         // tabulated kernel of one temperature
  int z, a;             // of the recoil (damage energy)
};

constexpr KernelSource kSources[] = {
    {"water-H", "LiquidWaterH2O_T293.6K.ncmat", "H", 2.0 / 3.0, true, 1, 1},
    {"polyethylene-H", "Polyethylene_CH2.ncmat", "H", 2.0 / 3.0, false, 1, 1},
    {"heavywater-D", "LiquidHeavyWaterD2O_T293.6K.ncmat", "D", 2.0 / 3.0, true, 1, 2},
    {"graphite-C", "C_sg194_pyrolytic_graphite.ncmat", "C", 1.0, false, 6, 12},
    {"beryllium-Be", "Be_sg194.ncmat", "Be", 1.0, false, 4, 9},
};

// The material's text with every dynamics section of another element
// replaced by a sterile one of the same element and fraction.
std::string keep_element(const std::string& text, const std::string& keep) {
  std::vector<std::string> sections(1);
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line[0] == '@') sections.emplace_back();
    sections.back() += line + "\n";
  }
  std::string out;
  for (const std::string& s : sections) {
    if (s.rfind("@DYNINFO", 0) != 0) {
      out += s;
      continue;
    }
    std::istringstream sec(s);
    std::string element, fraction;
    while (std::getline(sec, line)) {
      std::istringstream words(line);
      std::string key;
      words >> key;
      if (key == "element") words >> element;
      if (key == "fraction") words >> fraction;
    }
    out += element == keep ? s : "@DYNINFO\n  element " + element + "\n  fraction " + fraction + "\n  type sterile\n";
  }
  return out;
}

// A fixed random sequence per kernel, group and node.
class Rng final : public NC::RNG {
 public:
  explicit Rng(std::uint64_t seed) : s_(seed) {}
  bool coinflip() override { return next() >> 63; }
  std::uint64_t generate64RndmBits() override { return next(); }
  std::uint32_t generate32RndmBits() override { return static_cast<std::uint32_t>(next() >> 32); }

 protected:
  double actualGenerate() override { return (static_cast<double>(next() >> 11) + 1.0) * 0x1.0p-53; }

 private:
  std::uint64_t next() {
    std::uint64_t z = (s_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  std::uint64_t s_;
};

class Kernel {
 public:
  explicit Kernel(const KernelSource& src) : src_(src), scatter_(make(src)) {}
  // Scattering cross section per atom of the element (b) at e (GeV).
  double sigma(double e) { return scatter_.crossSectionIsotropic(NC::NeutronEnergy{e / kEv}).get() / src_.fraction; }
  // One scattering at e: outgoing energy (GeV) and laboratory cosine.
  std::pair<double, double> sample(Rng& rng, double e) {
    const NC::ScatterOutcomeIsotropic o = scatter_.underlying().sampleScatterIsotropic(cache_, rng, NC::NeutronEnergy{e / kEv});
    return {o.ekin.get() * kEv, o.mu.get()};
  }

 private:
  static NC::Scatter make(const KernelSource& src) {
    const auto data = NC::FactImpl::createTextData(NC::TextDataPath(src.file));
    std::string text(data->rawData().begin(), data->rawData().end());
    const std::string name = std::string("zqora_") + src.key + ".ncmat";
    NC::DataSources::registerInMemoryFileData(name, keep_element(text, src.element));
    return NC::createScatter(src.fixed_t ? name : name + ";temp=296K");
  }
  const KernelSource& src_;
  NC::Scatter scatter_;
  NC::CachePtr cache_;
};

struct KernelOut {
  std::vector<double> energy, sigma, damage;
  std::vector<Entry> to;  // (g - kFirstThermal) * kThermalGroups + (h - kFirstThermal)
};

int thermal_index(const Groups& gr, double e) {
  const int h = gr.neutron_group(e);
  return h < kFirstThermal ? -1 : h - kFirstThermal;
}

void transfers(const KernelSource& src, Kernel& k, const Groups& gr, KernelOut& out) {
  const double top = gr.n[kFirstThermal - 1];
  const Lindhard damage(src.z, src.a, src.z, src.a, true);
  for (int g = kFirstThermal; g <= kGroups; ++g) {
    Tally t;
    const GroupNodes nd = group_nodes(gr, g, kNodes);
    for (std::size_t i = 0; i < nd.e.size(); ++i) {
      const double e = nd.e[i], rate = nd.f[i] * k.sigma(e);
      Rng rng(static_cast<std::uint64_t>(src.z) * 1000003u + static_cast<std::uint64_t>(src.a) * 7919u +
              static_cast<std::uint64_t>(g) * 131u + i);
      std::vector<std::pair<double, double>> kept;
      kept.reserve(kDraws);
      for (int d = 0; d < kDraws; ++d) {
        const auto [ep, mu] = k.sample(rng, e);
        if (ep > 0 && ep <= top) kept.emplace_back(ep, mu);
      }
      for (const auto& [ep, mu] : kept) {
        const double w = rate / static_cast<double>(kept.size());
        t.add(kFirstThermal + thermal_index(gr, ep), mu, w);
        t.damage += w * damage(e - ep);
      }
    }
    double sum = 0;
    for (int h = kFirstThermal; h <= kGroups; ++h) sum += t.weight[h];
    out.damage.push_back(sum > 0 ? t.damage / sum : 0.0);
    for (int h = kFirstThermal; h <= kGroups; ++h) {
      Entry x;
      x.p = sum > 0 ? t.weight[h] / sum : 0.0;
      if (!t.bins[h].empty()) x.mu = thirds(t.bins[h]);
      out.to.push_back(x);
    }
  }
}

KernelOut make_kernel(const KernelSource& src, const Groups& gr) {
  Kernel k(src);
  KernelOut out;
  for (int g = kGroups; g >= kFirstThermal; --g) {  // increasing energies
    const GroupNodes nd = group_nodes(gr, g);
    for (auto e = nd.e.rbegin(); e != nd.e.rend(); ++e) {
      out.energy.push_back(*e);
      out.sigma.push_back(k.sigma(*e));
    }
  }
  transfers(src, k, gr, out);
  std::printf("%-15s %-36s %8.4f b per atom at 0.0253 eV, %8.4f b at 1 eV\n", src.key, src.file,
              k.sigma(0.0253 * kEv), k.sigma(1.0 * kEv));
  return out;
}

void write_list(std::FILE* f, const std::vector<double>& v, const char* fmt) {
  for (std::size_t i = 0; i < v.size(); ++i) {
    if (i > 0) std::fputs(i % 6 == 0 ? ",\n      " : ", ", f);
    std::fprintf(f, fmt, v[i]);
  }
}

void write_kernel(std::FILE* f, const KernelSource& src, const KernelOut& k) {
  std::fprintf(f, "    {\"%s\",\n", src.key);
  std::fprintf(f, "     // energy (GeV), increasing\n     {");
  write_list(f, k.energy, "%.17g");
  std::fprintf(f, "},\n     // sigma (b per atom)\n     {");
  write_list(f, k.sigma, "%.9g");
  std::fprintf(f, "},\n     // damage (GeV per collision)\n     {");
  write_list(f, k.damage, "%.9g");
  std::fprintf(f, "},\n     // transfers: probability, three cosines\n     {");
  for (std::size_t i = 0; i < k.to.size(); ++i) {
    const Entry& x = k.to[i];
    std::fprintf(f, "%s{%.7g, {%.7g, %.7g, %.7g}}", i == 0 ? "" : (i % 3 == 0 ? ",\n      " : ", "), x.p, x.mu[0],
                 x.mu[1], x.mu[2]);
  }
  std::fprintf(f, "}},\n");
}

int run(const char* path) {
  const Groups gr = make_groups();
  std::vector<KernelOut> kernels;
  for (const KernelSource& src : kSources) kernels.push_back(make_kernel(src, gr));
  std::FILE* f = std::fopen(path, "w");
  if (f == nullptr) {
    std::fprintf(stderr, "genkernels: cannot write %s\n", path);
    return 1;
  }
  std::fprintf(f,
               "// Written by tools/neutlib/genkernels.cpp from the thermal scattering kernels of\n"
               "// the NCrystal data library (%s): do not edit.\n"
               "#pragma once\n\n#include \"neutlib.h\"\n\nnamespace neutlib {\n\n"
               "constexpr ThermalKernel kKernels[] = {\n",
               NCRYSTAL_VERSION_STR);
  for (std::size_t i = 0; i < kernels.size(); ++i) write_kernel(f, kSources[i], kernels[i]);
  std::fprintf(f, "};\n\n}  // namespace neutlib\n");
  return std::fclose(f) == 0 ? 0 : 1;
}

}  // namespace

}  // namespace neutlib

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: genkernels <header>\n");
    return 2;
  }
  try {
    return neutlib::run(argv[1]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "genkernels: %s\n", e.what());
    return 1;
  }
}
