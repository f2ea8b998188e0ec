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
#include "cascade/setup.h"
#include "casc/preeq_mode.h"
#include "common/isotope_slot.h"
#include "input/paprop.h"
#include "nuclear/nuclear.h"
#include "nucmod/entrance.h"
#include "records/clsccm.h"
#include "records/cmblnc.h"
#include "records/cospre.h"
#include "records/currpt.h"
#include "records/genstk.h"
#include "records/ncsfta.h"
#include "records/nucdat.h"
#include "records/nucge.h"
#include "records/nucgeo.h"
#include "records/nucgii.h"
#include "records/parnuc.h"
#include "records/part.h"
#include "records/resnuc.h"
#include "xsection/xsection.h"

namespace zqora {

namespace {

constexpr double kMassUnit = 0.9312389069362119;
constexpr double kBin = 0.002;  // GeV

struct Tally {
  long neutrons = 0, protons = 0, charge = 0, baryon = 0;
  double en = 0, ep = 0, excitation = 0, cycles = 0, energy_error = 0;
  std::vector<long> sn, sp;
};

void put(const char* name, double v) { std::printf("%s %.10g\n", name, v); }

// The per-isotope model of (a, z) built and made current in table set 2.
void build_nucleus(int a, int z) {
  derive_paprop();
  shxini(1);
  int extension = 0;
  const int slot = slot_of(a, z, extension);
  NCSFTA.nextis = extension;
  wstoap(1, &a, &z, &slot, false, true, true, -16);
  enter_target(a, z, slot);
  const double n = a - z, h = double(a) * a / (double(z) * z + n * n);
  NUCGEO.hhlp(1, 2) = std::pow(z * h / a, 2.0 / 3.0);
  NUCGEO.hhlp(2, 2) = std::pow(n * h / a, 2.0 / 3.0);
}

// The residual at rest and its configuration, as the driver leaves them
// when it hands over: no projectile, nothing emitted, one cycle done.
void initial_state(const PreeqOptions& o) {
  Resnuc& r = RESNUC;
  r = Resnuc{};
  r.ibres = r.ibtar = o.a;
  r.icres = r.ichtar = o.z;
  r.anow = o.a, r.znow = o.z;
  int izz = 0;
  r.amnres = 0.001 * exmsaz(o.a, o.z, true, izz) + kMassUnit * o.a;
  r.ammres = amnama(r.amnres, o.a, o.z);
  r.amntar = r.amnres, r.ammtar = r.ammres;
  r.eres = r.amnres + o.excitation;
  Genstk& g = GENSTK;
  g.np = g.np0 = 0;
  g.tvcms = o.excitation;
  Cmblnc& b = CMBLNC;
  b = Cmblnc{};
  b.umoini = b.ettot = r.eres;
  b.acmini = r.amnres;
  Parnuc& p = PARNUC;
  p.kpori = 0, p.ibori = 0, p.ekori = 0;
  p.pxori = p.pyori = p.pzori = p.ptori = 0;
  p.nnucts[1] = p.nnucts[2] = 0;
  Nucgeo& ng = NUCGEO;
  ng.acoll[2] = o.a - o.nh;
  ng.zcoll[2] = o.z - o.nh * double(o.z) / o.a;
  // The holes sit where the nucleus is average.
  ng.rhoncj(1, 1, 2) = ng.rhoave[2] * o.z / o.a;
  ng.rhoncj(1, 2, 2) = ng.rhoave[2] * (o.a - o.z) / o.a;
  ng.rhoimj(1, 2) = ng.rhoave[2];
  ng.ekfimj(1, 2) = ng.ekfave[2];
  Nucgii& h = NUCGII;
  h.nhlexp[2] = h.nhlfix[2] = 0;
  h.ehlfix[2] = 0;
  NUCGE2.pxproj = NUCGE2.pyproj = NUCGE2.pzproj = 0;
  COSPRE.c1st = COSPRE.c2nd = 0;
  COSPRE.lemiss = false;
  COSPRE.lnucsp = true;
  CLSCCM.npclsc = 0;
}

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
