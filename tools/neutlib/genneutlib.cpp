// Generator of the multigroup neutron library "neuxsc.bin":
//
//     genneutlib <directory>
//
// writes <directory>/neuxsc.bin and a short report on standard output. The
// file is sequential unformatted (records framed by their length as a
// 4-byte little-endian integer before and after): the tag record ("Indep",
// "pKermas", "nuInfo"), the packed group counts, the group limits, average energies
// and velocities, the title, and per medium its header, data block,
// identification, cross-section table, kerma, partial probabilities,
// residual nuclei, partial kermas and fission-neutron values (empty for a
// medium that does not fission).
//
// The thermal data (2200 m/s cross sections, masses, capture Q values) are
// those of tools/neutlib/thermal_data.h, the thermal groups of the bound
// media (hydrogen of water and of polyethylene, deuterium of heavy water,
// graphite, beryllium metal) come from the scattering kernels of
// tools/neutlib/thermal_kernels.h; everything else is approximate (see the
// README): 1/v absorption, smooth elastic scattering without resonances, no
// inelastic or (n,xn) channels, free-gas thermal scattering of the other
// media, capture photons shared out of the Q value, 1/v fission of
// uranium-235 and plutonium-239 above a fast plateau, a threshold rise for
// uranium-238, nu-bar rising linearly with energy, a Watt fission spectrum
// and no fission photons.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "neutlib.h"
#include "thermal_kernels.h"

namespace neutlib {

const ThermalKernel* find_kernel(const char* key) {
  for (const ThermalKernel& k : kKernels)
    if (std::strcmp(k.key, key) == 0) return &k;
  return nullptr;
}

namespace {

constexpr double kMeV = 1e-3;              // GeV
constexpr double k2200 = 2.53e-11;         // GeV
constexpr int kMaxResiduals = 8;
constexpr int kFissionValues = 5;          // fission-neutron values per group

// ---------------------------------------------------------------- output --
class Writer {
 public:
  explicit Writer(const std::string& path) : f_(std::fopen(path.c_str(), "wb")) {}
  ~Writer() {
    if (f_) std::fclose(f_);
  }
  bool ok() const { return f_ != nullptr && !failed_; }
  bool close() {
    const bool good = ok() && std::fclose(f_) == 0;
    f_ = nullptr;
    return good;
  }
  void record(const std::vector<unsigned char>& b) {
    const std::uint32_t n = static_cast<std::uint32_t>(b.size());
    put(&n, 4);
    put(b.data(), b.size());
    put(&n, 4);
  }

 private:
  void put(const void* p, std::size_t n) {
    if (f_ && n > 0 && std::fwrite(p, 1, n, f_) != n) failed_ = true;
  }
  std::FILE* f_;
  bool failed_ = false;
};

class Record {
 public:
  Record& i4(std::int32_t v) { return raw(&v, 4); }
  Record& r4(double v) {
    const float f = static_cast<float>(v);
    return raw(&f, 4);
  }
  Record& chars(const std::string& s, std::size_t n) {
    std::string t = s;
    t.resize(n, ' ');
    return raw(t.data(), n);
  }
  Record& ints(const std::vector<std::int32_t>& v) {
    for (std::int32_t x : v) i4(x);
    return *this;
  }
  Record& reals(const std::vector<double>& v) {
    for (double x : v) r4(x);
    return *this;
  }
  const std::vector<unsigned char>& bytes() const { return b_; }

 private:
  Record& raw(const void* p, std::size_t n) {
    const auto* c = static_cast<const unsigned char*>(p);
    b_.insert(b_.end(), c, c + n);
    return *this;
  }
  std::vector<unsigned char> b_;
};

// ---------------------------------------------------------------- groups --
struct GroupTable {
  Groups gr;
  std::vector<double> energy, velocity;  // by group 1..kGroups
};

double speed(double e) { return kLightSpeed * std::sqrt(e * (e + 2.0 * kNeutronMassGeV)) / (e + kNeutronMassGeV); }

GroupTable make_group_table() {
  GroupTable t;
  t.gr = make_groups();
  t.energy.assign(kGroups + 1, 0.0);
  t.velocity.assign(kGroups + 1, 0.0);
  for (int g = 1; g <= kGroups; ++g) {
    const GroupNodes nd = group_nodes(t.gr, g);
    double f = 0, fe = 0, fv = 0;
    for (std::size_t i = 0; i < nd.e.size(); ++i) {
      f += nd.f[i];
      fe += nd.f[i] * nd.e[i];
      fv += nd.f[i] / speed(nd.e[i]);
    }
    t.energy[g] = fe / f;
    t.velocity[g] = f / fv;  // mean speed of the neutrons of the group
  }
  return t;
}

// ---------------------------------------------------------- medium data --
// Capture photons: one for hydrogen, two below 6 MeV, three above, sharing
// the reaction energy.
std::vector<double> photon_shares(const ThermalData& d) {
  if (d.z == 1) return {1.0};
  if (d.qcap < 6.0) return {0.6, 0.4};
  return {0.5, 0.3, 0.2};
}

// A photon line of energy e (GeV) and yield y. The transport draws a
// photon's energy uniformly within its gamma group, so the line is shared
// between its own group and the neighbour on its side of the group's mid
// energy, in the proportions that make the mean drawn energy the line's.
void add_line(std::vector<double>& gammas, const Groups& gr, double e, double y) {
  if (y <= 0) return;
  auto mid = [&gr](int k) { return 0.5 * (gr.g[k - 1] + gr.g[k]); };
  const int i = gr.gamma_group(e);
  const int j = e > mid(i) ? i - 1 : i + 1;
  if (j < 1 || j > kGammaGroups) {
    gammas[i] += y;
    return;
  }
  const double f = (e - mid(i)) / (mid(j) - mid(i));
  gammas[i] += y * (1.0 - f);
  gammas[j] += y * f;
}

struct Point {
  double el, cap, np, na, fis;
  double total() const { return el + cap + np + na + fis; }
};

struct GroupData {
  double sigt = 0, sigel = 0;                 // b
  double pel = 0, pcap = 0, pnp = 0, pna = 0;  // per collision
  double gamgen = 0, kcap = 0, knp = 0, kna = 0, dabs = 0;
  double pfis = 0, nufis = 0, kfis = 0, nudel = 0, sigf = 0;  // fission per collision; its group cross section, b
  std::vector<double> gammas = std::vector<double>(kGammaGroups + 1, 0.0);
};

// Recoil of the compound nucleus after capture: the neutron's momentum and
// the photons' recoils (GeV).
double capture_recoil(const Medium& m, double e, const std::vector<double>& photons) {
  const double mc = (m.a + 1.0) * kNeutronMassGeV;
  double r = e * kNeutronMassGeV / mc;
  for (double eg : photons) r += eg * eg / (2.0 * mc);
  return r;
}

// Mass number of the isotope whose charged-particle reaction a medium
// carries: helium-3 and nitrogen-14 make the (n,p), lithium-6 and boron-10
// the (n,alpha), in the natural elements as in the isotopes (the element's
// mean mass would name a partner nucleus that the reaction does not make).
double reacting_mass_number(const ThermalData& d) {
  switch (d.z) {
    case 2: return 3.0;
    case 3: return 6.0;
    case 5: return 10.0;
    case 7: return 14.0;
    default: return std::round(d.mass);
  }
}

// Damage of the two charged products of a reaction with energy q (GeV)
// shared in inverse proportion to their masses.
double pair_damage(double q, double z1, double a1, double z2, double a2, const ThermalData& d) {
  const double zl = d.z, al = std::round(d.mass);
  return Lindhard(z1, a1, zl, al).exact(q * a2 / (a1 + a2)) + Lindhard(z2, a2, zl, al).exact(q * a1 / (a1 + a2));
}

GroupData group_data(const Medium& m, const Groups& gr, int g) {
  const ThermalData& d = *m.d;
  const bool thermal = g >= kFirstThermal;
  const std::vector<double> shares = photon_shares(d);
  // (n,alpha) leaves the alpha with a partner of charge z - 2 and mass A - 3:
  // lithium-7 for boron-10, which is left in its 0.4776 MeV level in 94 %
  // of the reactions, the triton for lithium-6 (6Li(n,t) alpha); (n,p)
  // leaves the proton with a partner of charge z - 1 and mass A: carbon-14
  // for nitrogen-14, the triton for helium-3.
  const double li_line = kLi7Level * kMeV;
  const double branch = d.z == 5 ? kLi7Branch : 0.0;
  const double qna = d.qna * kMeV - branch * li_line;  // charged-particle energy of (n,alpha)
  const double a_react = reacting_mass_number(d);
  const double z_partner = d.z - 2, a_partner = a_react - 3.0;
  const Lindhard compound(d.z, std::round(d.mass) + 1.0, d.z, std::round(d.mass));
  const FissionData* fd = fission_data(d.z, d.id2);
  GroupData x;
  double f = 0, ft = 0;
  const GroupNodes nd = group_nodes(gr, g);
  for (std::size_t i = 0; i < nd.e.size(); ++i) {
    const double e = nd.e[i], w = nd.f[i];
    const Point p{thermal ? m.el_thermal(e) : m.el(e), m.capture(e), m.np(e), m.na(e), m.fission(e)};
    f += w;
    ft += w * p.total();
    x.sigel += w * p.el;
    x.pcap += w * p.cap;
    x.pnp += w * p.np;
    x.pna += w * p.na;
    if (fd != nullptr && p.fis > 0) {
      x.pfis += w * p.fis;
      x.nufis += w * p.fis * (fd->nu0 + kNuSlope * e / kMeV);
      x.nudel += w * p.fis * fd->delayed;
      x.kfis += w * p.fis * fd->fragments;
    }
    const double ecm = e * m.a / (m.a + 1.0);
    std::vector<double> photons;
    for (double s : shares) photons.push_back(s * (d.qcap * kMeV + ecm));
    for (double eg : photons) add_line(x.gammas, gr, eg, w * p.cap);
    // The transport gives boron-10's lithium-7 photons the line energy in
    // the line's own group.
    if (d.id2 == 10) x.gammas[gr.gamma_group(li_line)] += w * p.na * branch;
    else add_line(x.gammas, gr, li_line, w * p.na * branch);
    x.gamgen += w * (p.cap * photons.size() + p.na * branch);
    const double recoil = capture_recoil(m, e, photons);
    x.kcap += w * p.cap * recoil;
    x.knp += w * p.np * (e + d.qnp * kMeV);
    x.kna += w * p.na * (e + qna);
    x.dabs += w * p.cap * compound.exact(recoil);
    if (p.np > 0) x.dabs += w * p.np * pair_damage(d.qnp * kMeV + ecm, 1, 1, d.z - 1, a_react, d);
    if (p.na > 0) x.dabs += w * p.na * pair_damage(qna + ecm, 2, 4, z_partner, a_partner, d);
  }
  x.sigt = ft / f;
  x.sigf = x.pfis / f;
  x.pel = x.sigel / ft;
  x.sigel /= f;
  for (double* v : {&x.pcap, &x.pnp, &x.pna, &x.gamgen, &x.kcap, &x.knp, &x.kna, &x.dabs}) *v /= ft;
  if (x.pfis > 0) {
    x.nudel /= x.pfis;  // per fission
    for (double* v : {&x.pfis, &x.nufis, &x.kfis}) *v /= ft;
  }
  double gsum = 0;
  for (double v : x.gammas) gsum += v;
  for (double& v : x.gammas) v = gsum > 0 ? v / gsum : 0.0;
  return x;
}

// ------------------------------------------------------------- one medium --
struct MediumOut {
  std::vector<std::int32_t> header, block, residuals;
  std::vector<double> table, kerma, partials, pkermas, nuchi;
  std::string name;
  int id1 = 0, id2 = 0, id3 = 296;
  int npdwsc = 0;
  // For the report.
  std::vector<double> sigt, pel, mubar, sigel;
};

// Share of group g in the Watt spectrum exp(-a E) sinh(sqrt(b E)).
std::vector<double> watt_shares(const FissionData& fd, const Groups& gr) {
  std::vector<double> chi(kGroups + 1, 0.0);
  double sum = 0;
  for (int g = 1; g <= kGroups; ++g) {
    const GroupNodes nd = group_nodes(gr, g);
    for (std::size_t i = 0; i < nd.e.size(); ++i) {
      const double e = nd.e[i], de = nd.f[i] / weight_flux(e);
      chi[g] += de * std::exp(-fd.watt_a * e) * std::sinh(std::sqrt(fd.watt_b * e));
    }
    sum += chi[g];
  }
  for (double& c : chi) c /= sum;
  return chi;
}

// Fission-neutron values of every group: neutrons per fission, delayed
// neutrons per fission, the group's share of the fission spectrum, prompt
// neutrons per fission and the group's fission cross section (b). A group
// without fission keeps the thermal neutrons per fission.
std::vector<double> fission_block(const FissionData& fd, const Groups& gr, const std::vector<GroupData>& gd) {
  const std::vector<double> chi = watt_shares(fd, gr);
  std::vector<double> v;
  for (int g = 1; g <= kGroups; ++g) {
    const GroupData& x = gd[g];
    const double nu = x.pfis > 0 ? x.nufis / x.pfis : fd.nu0;
    for (double y : {nu, fd.delayed, chi[g], nu - fd.delayed, x.sigf}) v.push_back(y);
  }
  return v;
}

// Downscatter rows: entry d of group g leads to g - kUpscatters + d - 1, up
// to the last positive entry.
struct Rows {
  std::vector<std::int32_t> count, offset;  // by group
  std::vector<double> p, prob, cosines;
  int npdwsc = 0;
};

Rows make_rows(const std::vector<Transfer>& tr) {
  Rows r;
  r.count.assign(kGroups + 1, 0);
  r.offset.assign(kGroups + 1, 0);
  for (int g = 1; g <= kGroups; ++g) {
    int last = g;
    for (int h = kGroups; h > g; --h)
      if (static_cast<float>(tr[g].to[h].p) > 0.0f) {
        last = h;
        break;
      }
    r.npdwsc = std::max(r.npdwsc, last - g);
    r.offset[g] = static_cast<std::int32_t>(r.p.size());
    r.count[g] = kUpscatters + 1 + (last - g);
    for (int h = g - kUpscatters; h <= last; ++h) {
      const Entry e = h >= 1 ? tr[g].to[h] : Entry{};
      r.p.push_back(e.p);
      for (int a = 0; a < kAngles; ++a) {
        r.prob.push_back(static_cast<double>(a + 1) / kAngles);
        r.cosines.push_back(e.mu[a]);
      }
    }
  }
  return r;
}

// The residual-nuclei block of a medium (layout of the library reader):
// the element's code and the nuclei, the end of every group's entries, and
// the entries (nucleus index and cumulative probability, or minus the
// light particle's code and its mean number).
std::vector<std::int32_t> residual_block(const ThermalData& d, const std::vector<GroupData>& gd) {
  struct Nucleus {
    int a, z;
  };
  std::vector<Nucleus> nuclei;
  for (int i = 0; i < d.nres && i < kMaxResiduals; ++i) nuclei.push_back({d.res[i].a, d.res[i].z});
  const int a_react = static_cast<int>(reacting_mass_number(d));
  const bool np = d.np > 0, na = d.na > 0;
  if (np) nuclei.push_back({a_react, d.z - 1});      // 14N(n,p)14C, 3He(n,p)3H
  if (na) nuclei.push_back({a_react - 3, d.z - 2});  // 10B(n,alpha)7Li, 6Li(n,alpha)3H
  std::vector<std::int32_t> r{1000 * d.z, static_cast<std::int32_t>(nuclei.size())};
  for (const Nucleus& n : nuclei) {
    r.push_back(n.a);
    r.push_back(n.z);
  }
  const std::size_t ends = r.size();
  r.resize(ends + kGroups, 0);
  std::vector<std::int32_t> entries;
  auto entry = [&](int index, double value) {
    const float v = static_cast<float>(value);
    std::int32_t bits;
    std::memcpy(&bits, &v, 4);
    entries.push_back(index);
    entries.push_back(bits);
  };
  constexpr int kProton = -2, kAlpha = -6;
  for (int g = 1; g <= kGroups; ++g) {
    const GroupData& x = gd[g];
    const double pnonel = x.pcap + x.pnp + x.pna;
    const double share_cap = pnonel > 0 ? x.pcap / pnonel : 0.0;
    const double share_np = pnonel > 0 ? x.pnp / pnonel : 0.0;
    const double share_na = pnonel > 0 ? x.pna / pnonel : 0.0;
    double cum = 0;
    int index = 0;
    for (int i = 0; i < d.nres && i < kMaxResiduals; ++i) {
      cum += d.res[i].share * share_cap;
      entry(++index, cum);
    }
    if (np) entry(++index, cum += share_np);
    if (na) entry(++index, cum += share_na);
    if (np) entry(kProton, share_np);
    if (na) entry(kAlpha, share_na);
    r[ends + g - 1] = static_cast<std::int32_t>(entries.size());
  }
  r.insert(r.end(), entries.begin(), entries.end());
  return r;
}

MediumOut make_medium_out(const ThermalData& d, const GroupTable& gt, std::int32_t irsg) {
  Medium m = make_medium(d);
  if (d.kernel[0] != '\0') m.kernel = find_kernel(d.kernel);
  if (d.kernel[0] != '\0' && m.kernel == nullptr) std::fprintf(stderr, "genneutlib: no kernel %s\n", d.kernel);
  MediumOut o;
  o.name = d.name;
  o.id1 = d.z;
  o.id2 = d.id2;
  std::vector<GroupData> gd(kGroups + 1);
  std::vector<double> sigel(kGroups + 1, 0.0);
  for (int g = 1; g <= kGroups; ++g) {
    gd[g] = group_data(m, gt.gr, g);
    sigel[g] = gd[g].sigel;
  }
  const std::vector<Transfer> tr = elastic_transfers(m, gt.gr, sigel);
  const Rows rows = make_rows(tr);
  o.npdwsc = rows.npdwsc;
  const int ne = static_cast<int>(rows.p.size());

  // Cross-section table: SIGT, SIGST, PNUP, PNABS, GAMGEN, NU*FIS, then the
  // downscatter probabilities, the angle probabilities and cosines, and the
  // neutron-to-gamma transfers.
  std::vector<double> sigt, sigst, pnup, pnabs, gamgen, nufis(kGroups, 0.0), tpn2g;
  o.sigt.assign(kGroups + 1, 0);
  o.pel.assign(kGroups + 1, 0);
  o.mubar.assign(kGroups + 1, 0);
  for (int g = 1; g <= kGroups; ++g) {
    const GroupData& x = gd[g];
    double up = 0, eout = 0, mubar = 0;
    for (int h = 1; h <= kGroups; ++h) {
      if (h < g) up += tr[g].to[h].p;
      eout += tr[g].to[h].p * gt.energy[h];
      mubar += tr[g].to[h].p * (tr[g].to[h].mu[0] + tr[g].to[h].mu[1] + tr[g].to[h].mu[2]) / kAngles;
    }
    sigt.push_back(x.sigt);
    sigst.push_back(x.sigel);
    pnup.push_back(x.pel * up);
    pnabs.push_back(x.pel);
    gamgen.push_back(x.gamgen);
    for (int k = 1; k <= kGammaGroups; ++k) tpn2g.push_back(x.gammas[k]);
    const double kel = x.pel * std::max(gt.energy[g] - eout, 0.0);
    const double del = std::min(x.pel * tr[g].damage, kel);
    const double knon = x.kcap + x.knp + x.kna;
    const double dabs = std::min(x.dabs, knon);
    nufis[g - 1] = x.nufis;
    o.kerma.push_back(kel + knon + x.kfis);
    for (double v : {x.pcap + x.pnp + x.pna + x.pfis, 0.0, x.pfis, x.pcap, x.pnp, x.pna}) o.partials.push_back(v);
    std::vector<double> pk(kPartialKermas + 1, 0.0);
    pk[2] = kel;
    pk[3] = knon + x.kfis;
    pk[6] = x.kfis;
    pk[11] = knon;
    pk[13] = x.knp;
    pk[14] = x.kna;
    pk[16] = del + dabs;
    pk[17] = del;
    pk[19] = dabs;
    o.pkermas.insert(o.pkermas.end(), pk.begin() + 1, pk.end());
    o.sigt[g] = x.sigt;
    o.pel[g] = x.pel;
    o.mubar[g] = mubar;
  }
  o.sigel = sigel;
  for (const auto* v : {&sigt, &sigst, &pnup, &pnabs, &gamgen, &nufis}) o.table.insert(o.table.end(), v->begin(), v->end());
  o.table.insert(o.table.end(), rows.p.begin(), rows.p.end());
  o.table.insert(o.table.end(), rows.prob.begin(), rows.prob.end());
  o.table.insert(o.table.end(), rows.cosines.begin(), rows.cosines.end());
  o.table.insert(o.table.end(), tpn2g.begin(), tpn2g.end());

  // Data block: downscatter counts and offsets of the neutron groups, and
  // (empty) the same for the gamma groups.
  o.block.insert(o.block.end(), rows.count.begin() + 1, rows.count.end());
  o.block.insert(o.block.end(), rows.offset.begin() + 1, rows.offset.end());
  o.block.resize(o.block.size() + 2 * kGammaGroups, 0);
  const std::int32_t dsize = static_cast<std::int32_t>(o.block.size());

  // Residual nuclei of the absorptions: cumulative probabilities of a
  // collision that is neither elastic nor a fission. The transport weights
  // the residual of a collision by that collision's non-elastic,
  // non-fission probability already (and samples it only after such a
  // collision in the analogue mode), so the block gives the shares within
  // it: the capture residuals, then the partner nucleus of the (n,p) or
  // (n,alpha) reaction (lithium-6 leaves the triton beside the alpha),
  // then the mean number of emitted protons or alphas.
  if (d.nres > 0) o.residuals = residual_block(d, gd);

  if (const FissionData* fd = fission_data(d.z, d.id2)) o.nuchi = fission_block(*fd, gt.gr, gd);

  const std::int32_t ixstlc = irsg + dsize;
  const std::int32_t off_pdw = 6 * kGroups, off_angpr = off_pdw + ne, off_anmtx = off_angpr + kAngles * ne;
  const std::int32_t off_tpn2g = off_anmtx + kAngles * ne;
  const std::int32_t istrsz = static_cast<std::int32_t>(o.table.size());
  o.header = {ixstlc,          ixstlc + 4 * kGroups, ixstlc + 5 * kGroups, ixstlc + off_tpn2g,
              ixstlc + off_pdw, ixstlc + off_anmtx,  istrsz,               ixstlc + off_angpr,
              irsg + kGroups,  irsg,                 kGroups,              o.npdwsc,
              kGammaGroups,    0,                    kGroups + kGammaGroups, o.npdwsc + 1,
              0,               0,                    kAngles,              kPartials,
              1,               0,                    ixstlc + kGroups,     ixstlc + 3 * kGroups,
              kUpscatters,     3,                    ixstlc + 2 * kGroups, irsg,
              kPartialKermas,  kFissionValues};
  return o;
}

std::int32_t medium_words(const MediumOut& o) {
  const std::int32_t res = o.residuals.empty() ? 0 : 1 + static_cast<std::int32_t>(o.residuals.size());
  return static_cast<std::int32_t>(o.block.size() + o.table.size()) + res;
}

void write_medium(Writer& w, const MediumOut& o) {
  w.record(Record().ints(o.header).bytes());
  w.record(Record().ints(o.block).bytes());
  w.record(Record().chars(o.name, 10).i4(o.id1).i4(o.id2).i4(o.id3).bytes());
  w.record(Record().reals(o.table).bytes());
  w.record(Record().reals(o.kerma).bytes());
  w.record(Record().reals(o.partials).bytes());
  w.record(Record().i4(static_cast<std::int32_t>(o.residuals.size())).bytes());
  w.record(Record().ints(o.residuals).bytes());
  w.record(Record().reals(o.pkermas).bytes());
  w.record(Record().i4(static_cast<std::int32_t>(o.nuchi.size())).bytes());
  w.record(Record().reals(o.nuchi).bytes());
}

// ---------------------------------------------------------------- report --
const ThermalData& find_medium(const char* name, int id2) {
  for (const ThermalData& d : kMedia)
    if (std::strcmp(d.name, name) == 0 && d.id2 == id2) return d;
  return kMedia[0];
}

double water_molecules() {
  const double mh2o = 2.0 * find_medium("HYDROGEN", 1).mass + find_medium("OXYGEN", -2).mass;
  return 0.602214076 / mh2o;  // per barn cm at 1 g/cm3
}

// Thermal diffusion coefficient of water: the Maxwellian average of
// 1/(3 Sigma_tr) over the thermal groups, with group transport cross
// sections from `group_tr`(g) (per molecule, b).
template <class F>
double water_diffusion(const Groups& gr, F group_tr) {
  const double n = water_molecules();
  double num = 0, den = 0;
  for (int g = kFirstThermal; g <= kGroups; ++g) {
    const GroupNodes nd = group_nodes(gr, g);
    double phi = 0;
    for (std::size_t i = 0; i < nd.e.size(); ++i) phi += nd.f[i] / weight_flux(nd.e[i]) * maxwell_flux(nd.e[i]);
    num += phi / (3.0 * n * group_tr(g));
    den += phi;
  }
  return num / den;
}

void report(const GroupTable& gt, const std::vector<MediumOut>& media) {
  auto medium = [&](const char* name, int id2) -> const MediumOut& {
    for (const MediumOut& x : media)
      if (x.name == name && x.id2 == id2) return x;
    return media[0];
  };
  const MediumOut& mh = medium("HYDROGEN", 1);
  const MediumOut& mo = medium("OXYGEN", -2);
  const int g0 = gt.gr.neutron_group(k2200);
  auto tr = [&](const MediumOut& x, int g) { return x.sigt[g] * (1.0 - x.pel[g] * x.mubar[g]); };
  const double dlib = water_diffusion(gt.gr, [&](int g) { return 2.0 * tr(mh, g) + tr(mo, g); });
  std::printf("water: diffusion coefficient %.4f cm (library tables), scattering %.2f b per molecule in group %d "
              "(0.0253 eV)\n",
              dlib, 2.0 * mh.sigel[g0] + mo.sigel[g0], g0);
  for (const ThermalData& d : kMedia)
    if (d.kernel[0] != '\0')
      std::printf("%-8s %4d: scattering %.2f b per atom in group %d (kernel %s)\n", d.name, d.id2,
                  medium(d.name, d.id2).sigel[g0], g0, d.kernel);
}

int run(const std::string& dir) {
  const GroupTable gt = make_group_table();
  std::vector<MediumOut> media;
  std::int32_t irsg = 0;
  for (const ThermalData& d : kMedia) {
    media.push_back(make_medium_out(d, gt, irsg));
    irsg += medium_words(media.back());
  }
  Writer w(dir + "/neuxsc.bin");
  const int nmed = static_cast<int>(media.size());
  w.record(Record().chars("Indep pKermas nuInfo: multigroup neutron library, 260 neutron and 42 gamma groups", 80).bytes());
  w.record(Record().i4(nmed * 977 * 977 + kGroups * 977 + kGroups + kGammaGroups).bytes());
  w.record(Record().reals(std::vector<double>(gt.gr.n.begin(), gt.gr.n.end())).bytes());
  w.record(Record().reals(std::vector<double>(gt.gr.g.begin(), gt.gr.g.end())).bytes());
  w.record(Record().reals(std::vector<double>(gt.energy.begin() + 1, gt.energy.end())).bytes());
  w.record(Record().reals(std::vector<double>(gt.velocity.begin() + 1, gt.velocity.end())).bytes());
  w.record(Record().chars("Generated group library at 296 K from thermal data and approximate models", 80).bytes());
  for (const MediumOut& o : media) write_medium(w, o);
  if (!w.close()) {
    std::fprintf(stderr, "genneutlib: cannot write %s/neuxsc.bin\n", dir.c_str());
    return 1;
  }
  report(gt, media);
  return 0;
}

}  // namespace

}  // namespace neutlib

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: genneutlib <directory>\n");
    return 2;
  }
  return neutlib::run(argv[1]);
}
