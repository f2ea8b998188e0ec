// Generator of the multigroup neutron library: elastic transfer matrices
// with their discrete angles.
//
// Above the thermal groups the target is at rest and the scattering is
// isotropic in the centre of mass: the outgoing energy is uniform between
// alpha E and E, and the laboratory cosine follows from it. The transfers
// are integrated over the incident group with the weighting flux and over
// each target group on a fine grid of outgoing energies.
//
// In the thermal groups the target is a free gas at 296 K: target
// velocities are drawn from the Maxwellian, each collision weighted by the
// relative speed, with a fixed random sequence per medium, group and node.
// Outgoing energies above the thermal groups are not kept (upscatter only
// within the thermal groups). The downscatters are taken from these draws
// and the upscatters from detailed balance with the Maxwellian group
// fluxes, so that the Maxwellian is the equilibrium of the group system.
//
// The angles of each entry are the mean cosines of the three thirds of
// equal probability of its angular distribution.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "neutlib.h"
#include "tally.h"

namespace neutlib {

namespace {

constexpr int kSubSamples = 8;        // outgoing energies per target interval
constexpr int kFreeGasNodes = 8;      // incident energies of a thermal group
constexpr int kDrawsPerNode = 5000;   // free-gas collisions per incident energy

double mass_number(const Medium& m) { return std::round(m.d->mass); }

void stationary_group(const Medium& m, const Groups& gr, int g, Tally& t) {
  const double a = m.a, alpha = std::pow((a - 1.0) / (a + 1.0), 2);
  const Lindhard damage(m.d->z, mass_number(m), m.d->z, mass_number(m), true);
  const GroupNodes nd = group_nodes(gr, g);
  for (std::size_t i = 0; i < nd.e.size(); ++i) {
    const double e = nd.e[i], emin = alpha * e, rate = nd.f[i] * m.el(e);
    for (int h = g; h <= kGroups; ++h) {
      const double hi = std::min(e, gr.n[h - 1]);
      const double lo = h == kGroups ? emin : std::max(emin, gr.n[h]);
      if (hi <= emin) break;
      if (hi <= lo) continue;
      const double w = rate * (hi - lo) / ((1.0 - alpha) * e) / kSubSamples;
      for (int j = 0; j < kSubSamples; ++j) {
        const double ep = lo + (j + 0.5) * (hi - lo) / kSubSamples;
        const double mu = 0.5 * ((a + 1.0) * std::sqrt(ep / e) - (a - 1.0) * std::sqrt(e / ep));
        t.add(h, std::clamp(mu, -1.0, 1.0), w);
        t.damage += w * damage(e - ep);
      }
    }
  }
}

// Random numbers of the free-gas draws: a fixed sequence per seed.
class Random {
 public:
  explicit Random(std::uint64_t seed) {
    for (auto& x : s_) x = splitmix(seed);
  }
  double uniform() { return (static_cast<double>(next() >> 11) + 0.5) * 0x1.0p-53; }
  double normal() {
    if (have_) {
      have_ = false;
      return spare_;
    }
    const double r = std::sqrt(-2.0 * std::log(uniform())), phi = 2.0 * kPi * uniform();
    spare_ = r * std::sin(phi);
    have_ = true;
    return r * std::cos(phi);
  }

 private:
  static std::uint64_t splitmix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  static std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
  std::uint64_t next() {
    const std::uint64_t r = rotl(s_[1] * 5, 7) * 9, t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = rotl(s_[3], 45);
    return r;
  }
  std::uint64_t s_[4];
  double spare_ = 0;
  bool have_ = false;
};

// Group of an energy of the thermal groups (equal lethargy), checked
// against the stored edges.
int thermal_group(const Groups& gr, double e) {
  static const double top = std::log(gr.n[kFirstThermal - 1]);
  static const double width = (top - std::log(gr.n[kGroups])) / (kGroups - kFirstThermal + 1);
  int g = kFirstThermal + static_cast<int>((top - std::log(e)) / width);
  g = std::clamp(g, kFirstThermal, kGroups);
  while (g < kGroups && e <= gr.n[g]) ++g;
  while (g > kFirstThermal && e > gr.n[g - 1]) --g;
  return g;
}

void free_gas_group(const Medium& m, const Groups& gr, int g, Tally& t) {
  // Velocities in units where E = v^2 (neutron mass 2, target mass 2a).
  const double a = m.a_thermal, sv = std::sqrt(kT / (2.0 * a));
  const Lindhard damage(m.d->z, mass_number(m), m.d->z, mass_number(m), true);
  const double top = gr.n[kFirstThermal - 1];
  const GroupNodes nd = group_nodes(gr, g, kFreeGasNodes);
  for (std::size_t i = 0; i < nd.e.size(); ++i) {
    const double e = nd.e[i], v = std::sqrt(e), rate = nd.f[i] * m.el_thermal(e);
    Random rng(static_cast<std::uint64_t>(m.d->z) * 1000003u + static_cast<std::uint64_t>(m.d->kind) * 7919u +
               static_cast<std::uint64_t>(g) * 131u + i);
    struct Draw {
      int h;
      double mu, w, t;
    };
    std::vector<Draw> kept;
    kept.reserve(kDrawsPerNode);
      double wsum = 0;
    for (int k = 0; k < kDrawsPerNode; ++k) {
      const double vx = sv * rng.normal(), vy = sv * rng.normal(), vz = sv * rng.normal();
      const double rx = -vx, ry = -vy, rz = v - vz;
      const double rel = std::sqrt(rx * rx + ry * ry + rz * rz);
      const double cx = a * vx / (a + 1.0), cy = a * vy / (a + 1.0), cz = (v + a * vz) / (a + 1.0);
      const double cost = 2.0 * rng.uniform() - 1.0, phi = 2.0 * kPi * rng.uniform();
      const double sint = std::sqrt(std::max(0.0, 1.0 - cost * cost)), r = a * rel / (a + 1.0);
      const double ox = cx + r * sint * std::cos(phi), oy = cy + r * sint * std::sin(phi), oz = cz + r * cost;
      const double ep = ox * ox + oy * oy + oz * oz;
      if (ep > top || ep <= 0) continue;
      kept.push_back({thermal_group(gr, ep), oz / std::sqrt(ep), rel, e - ep});
      wsum += rel;
    }
    if (wsum <= 0) continue;
    for (const Draw& d : kept) {
      const double w = rate * d.w / wsum;
      t.add(d.h, d.mu, w);
      t.damage += w * damage(d.t);
    }
  }
}

// The transfers of a thermal group from the medium's scattering kernel.
void kernel_group(const ThermalKernel& k, int g, Transfer& x) {
  x.to.assign(kGroups + 1, Entry{});
  for (int h = kFirstThermal; h <= kGroups; ++h) x.to[h] = k.to[(g - kFirstThermal) * kThermalGroups + h - kFirstThermal];
  x.damage = k.damage[g - kFirstThermal];
}

double maxwell_share(const Groups& gr, int g) {
  const GroupNodes nd = group_nodes(gr, g);
  double s = 0;
  for (std::size_t i = 0; i < nd.e.size(); ++i) s += nd.f[i] / weight_flux(nd.e[i]) * maxwell_flux(nd.e[i]);
  return s;
}

// Detailed balance of the thermal block, phi_g sigma_g P(g->h) =
// phi_h sigma_h P(h->g): of each pair of entries the one with the larger
// probability (the better sampled one) is kept and the other follows from
// it, with the same angular distribution (reciprocity); the within-group
// entry takes what is left of the row.
void detailed_balance(const Groups& gr, const std::vector<double>& sigma_el, std::vector<Transfer>& tr) {
  std::vector<double> phi(kGroups + 1, 0.0);
  for (int g = kFirstThermal; g <= kGroups; ++g) phi[g] = maxwell_share(gr, g) * sigma_el[g];
  for (int g = kFirstThermal; g <= kGroups; ++g)
    for (int h = g + 1; h <= kGroups; ++h) {
      Entry& down = tr[g].to[h];
      Entry& up = tr[h].to[g];
      if (phi[g] <= 0 || phi[h] <= 0) continue;
      if (down.p >= up.p) {
        up.p = phi[g] * down.p / phi[h];
        up.mu = down.mu;
      } else {
        down.p = phi[h] * up.p / phi[g];
        down.mu = up.mu;
      }
    }
  // Derived entries of the lowest groups may exceed their row by the
  // sampling noise (a few 1e-3 at most): such a row and the partners of its
  // entries are scaled down together, which keeps the balance.
  auto off_diagonal = [&](int g) {
    double off = 0;
    for (int h = kFirstThermal; h <= kGroups; ++h)
      if (h != g) off += tr[g].to[h].p;
    return off;
  };
  for (int g = kFirstThermal; g <= kGroups; ++g) {
    const double off = off_diagonal(g);
    if (off <= 1.0) continue;
    if (off > 1.01) std::fprintf(stderr, "genneutlib: thermal row of group %d sums to %.6f without its within-group entry\n", g, off);
    for (int h = kFirstThermal; h <= kGroups; ++h)
      if (h != g) {
        tr[g].to[h].p /= off;
        tr[h].to[g].p /= off;
      }
  }
  for (int g = kFirstThermal; g <= kGroups; ++g) tr[g].to[g].p = std::max(0.0, 1.0 - off_diagonal(g));
}

}  // namespace

std::vector<Transfer> elastic_transfers(const Medium& m, const Groups& gr, const std::vector<double>& sigma_el) {
  std::vector<Transfer> tr(kGroups + 1);
  for (int g = 1; g <= kGroups; ++g) {
    if (g >= kFirstThermal && m.kernel != nullptr) {
      kernel_group(*m.kernel, g, tr[g]);
      continue;
    }
    Tally t;
    if (g < kFirstThermal) stationary_group(m, gr, g, t);
    else free_gas_group(m, gr, g, t);
    double sum = 0;
    for (int h = 1; h <= kGroups; ++h) sum += t.weight[h];
    Transfer& x = tr[g];
    x.to.assign(kGroups + 1, Entry{});
    for (int h = 1; h <= kGroups; ++h) {
      x.to[h].p = sum > 0 ? t.weight[h] / sum : 0.0;
      if (!t.bins[h].empty()) x.to[h].mu = thirds(t.bins[h]);
    }
    x.damage = sum > 0 ? t.damage / sum : 0.0;
  }
  detailed_balance(gr, sigma_el, tr);
  return tr;
}

}  // namespace neutlib
