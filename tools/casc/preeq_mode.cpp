// The --preeq mode of the cascade test driver: a residual nucleus (A, Z) at
// rest with excitation E (GeV) and a particle-hole configuration handed
// straight to the exciton stage, event after event; the nucleons it emits,
// the residual it leaves, and every event's energy, charge and baryon
// number against the initial state, as "name value" lines, then the
// neutron and proton spectra in 2 MeV bins.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "cascade/preeq.h"
#include "casc/preeq_mode.h"
#include "casc/preeq_setup.h"
#include "records/cmblnc.h"
#include "records/genstk.h"
#include "records/part.h"
#include "records/resnuc.h"

namespace zqora {

namespace {

constexpr double kBin = 0.002;  // GeV

struct Tally {
  long neutrons = 0, protons = 0, charge = 0, baryon = 0;
  double en = 0, ep = 0, excitation = 0, cycles = 0, energy_error = 0;
  std::vector<long> sn, sp;
};

void put(const char* name, double v) { std::printf("%s %.10g\n", name, v); }

void add(std::vector<long>& s, double tki) {
  const auto k = static_cast<std::size_t>(std::max(tki, 0.0) / kBin);
  if (s.size() <= k) s.resize(k + 1, 0);
  ++s[k];
}

void score(Tally& t, const PreeqOptions& o, int icycl) {
  const Genstk& g = GENSTK;
  const Resnuc& r = RESNUC;
  double e = 0;
  long q = 0, a = 0;
  for (int i = 1; i <= g.np; ++i) {
    const int kp = PART.iptokp[g.kpart[i]];
    e += g.tki[i] + PART.am[kp];
    q += PART.ich[kp], a += PART.ibar[kp];
    if (g.kpart[i] == 8) ++t.neutrons, t.en += g.tki[i], add(t.sn, g.tki[i]);
    else ++t.protons, t.ep += g.tki[i], add(t.sp, g.tki[i]);
  }
  e += r.amnres + g.tvcms + r.ekres;
  q += r.icres, a += r.ibres;
  t.excitation += g.tvcms;
  t.cycles += icycl;
  t.energy_error = std::max(t.energy_error, std::fabs(e - CMBLNC.ettot) / CMBLNC.ettot);
  t.charge += q != o.z;
  t.baryon += a != o.a;
}

void spectrum(const char* kind, const std::vector<long>& s) {
  for (std::size_t k = 0; k < s.size(); ++k) std::printf("spectrum_%s_%zu %ld\n", kind, 2 * k, s[k]);
}

void report(const Tally& t, const PreeqOptions& o) {
  const double n = o.events;
  put("events", n);
  put("neutrons_per_event", t.neutrons / n);
  put("protons_per_event", t.protons / n);
  put("mean_neutron_energy_GeV", t.neutrons > 0 ? t.en / t.neutrons : 0.0);
  put("mean_proton_energy_GeV", t.protons > 0 ? t.ep / t.protons : 0.0);
  put("mean_final_excitation_GeV", t.excitation / n);
  put("mean_cycles", t.cycles / n);
  put("max_energy_error", t.energy_error);
  put("charge_violations", static_cast<double>(t.charge));
  put("baryon_violations", static_cast<double>(t.baryon));
  spectrum("n", t.sn);
  spectrum("p", t.sp);
}

}  // namespace

void run_preeq(const PreeqOptions& o) {
  build_nucleus(o.a, o.z);
  Tally t;
  double wee = 1.0;
  for (int ev = 0; ev < o.events; ++ev) {
    initial_state(o);
    int nneut = o.nn, nprot = o.np, nhole = o.nh, ncrhl = 0, nneu0 = o.nn, npro0 = o.np, icycl = 1;
    prepre(wee, nneut, nprot, nhole, ncrhl, nneu0, npro0, icycl);
    score(t, o, icycl);
  }
  report(t, o);
}

}  // namespace zqora
