// Thermal groups of the low-energy neutron set-up: mean energies and
// velocities of the thermal groups for a Maxwellian at the temperature of
// the library and at the temperature of each material, and the rescaling
// of the cross sections of a material whose temperature differs from that
// of its data (the absorption scales with the inverse mean speed).
#include <algorithm>
#include <cmath>
#include <limits>

#include "lowneut/lowneut.h"
#include "lowneut/lowset_steps.h"
#include "records/blnkcm.h"
#include "records/lowneu.h"
#include "records/zqxcmp.h"
#include "records/zqxmat.h"
#include "runtime/fortfmt.h"
#include "runtime/numerics.h"

namespace zqora {

namespace {

constexpr double kNeutronMass = 0.93956563;    // GeV
constexpr double kBoltzmann = 8.617385e-14;    // GeV/K
constexpr double kTwoBoltzmann = 1.723477e-13;
constexpr double kBottomFactor = 8.617385e-16;  // 0.01 kB: the last group reaches zero below it
constexpr double kLowestEdgeTemperature = 100.0;
constexpr double kLightSpeed = 29979245800.0;  // cm/s
constexpr double kHalfSqrtPi = 0.886226925452758;
constexpr double kEmptyShare = 0.005;           // of a Maxwellian, over the thermal groups
constexpr double kRatioTolerance = 2e-15;
constexpr double kCompoundTolerance = 0.01;
constexpr double kPnabsTolerance = 1e-6;

double library_temperature() { return LOWNEU.nmgp == 260 ? 296.0 : 293.0; }
double thermal_speed(double t) { return std::sqrt(t * kTwoBoltzmann / kNeutronMass); }
int thermal_count() { return LOWNEU.nmgp - LOWNEU.igrthn + 1; }
double group_edge(int g) { return BLNKCM.gmstor(LOWNEU.idxsec + g); }

struct Reduced {
  double xa, xb;
};

// The edges of group g as speeds in units of v0; the last group reaches
// down to zero when its lower edge lies below 0.01 kB max(tedge, 100 K).
Reduced reduced_edges(int g, double v0, double tedge) {
  const double hi = group_edge(g), lo = group_edge(g + 1);
  Reduced r{std::sqrt(2.0 * lo / kNeutronMass) / v0, std::sqrt(2.0 * hi / kNeutronMass) / v0};
  if (g == LOWNEU.nmgp && lo < kBottomFactor * std::max(tedge, kLowestEdgeTemperature)) r.xa = 0;
  return r;
}

// Velocity of thermal group g at thermal speed v0 (c units), or the
// library's where the group holds almost nothing of the Maxwellian.
double group_velocity(int g, double v0, double tedge) {
  const Reduced r = reduced_edges(g, v0, tedge);
  const double f = maxwell_density_share(r.xa, r.xb);
  if (f < kEmptyShare / thermal_count()) return BLNKCM.gmstor(LOWNEU.isveln + g);
  return kLightSpeed * v0 * maxwell_mean_speed(r.xa, r.xb);
}

// Product and sum of temperature terms, held at the largest double rather
// than overflowing (an absurd temperature of the input stays finite).
double product(double a, double b) {
  constexpr double kMax = std::numeric_limits<double>::max();
  return std::fabs(b) > 1.0 && std::fabs(a) > kMax / std::fabs(b) ? kMax : a * b;
}
double sum(double a, double b) {
  constexpr double kMax = std::numeric_limits<double>::max();
  return a > 0 && b > kMax - a ? kMax : a + b;
}

// Temperature of the data set of material m (tmnmln) and the actual one.
double actual_temperature(int m) {
  Lowneu& l = LOWNEU;
  if (l.tmnmln[m] > 0) return product(l.tmnmln[m], l.tmrtln[m]);
  if (ZQXMAT.icomp[m] > 0 && l.lcompn[m]) {
    // An element-wise compound: the mean of its elements, weighted by
    // their atom densities.
    double a = 0, w = 0;
    const int first = ZQXMAT.icomp[m];
    for (int i = first; i < first + ZQXCMP.icompl[m]; ++i) {
      const int e = ZQXCMP.matnum[i];
      const double te = l.tmnmln[e] >= 0 ? l.tmnmln[e] : l.id3med[std::max(l.neumed[e], 1)];
      a = sum(a, product(ZQXCMP.aocmbc[i], te));
      w = sum(w, ZQXCMP.aocmbc[i]);
      if (w > 0 && std::fabs(te - a / w) > kCompoundTolerance * te)
        write_fmt(11, "(/,' **** Lowset Inconsistent T for constituents of ','ZQORA medium # ',I4,2X,A8,' ***')",
                  {m, CHZQXM.matnam[m].view()});
    }
    l.tmnmln[m] = w > 0 ? a / w : 0.0;
  } else if (l.tmnmln[m] < 0) {
    l.tmnmln[m] = l.id3med[std::max(l.neumed[m], 1)];
  }
  return product(l.tmnmln[m], l.tmrtln[m]);
}

void no_rescaling_line(int m, int g, const char* why) {
  write_fmt(11, "(3X,'Group # ',I4,' of ZQORA material # ',I4,' (',A8,') not rescaled: ',A)",
            {g, m, CHZQXM.matnam[m].view(), why});
}

// Rescaling factors of group g (index j) of material m, at the actual and
// the nominal thermal speeds.
void rescale_group(int m, int g, double v0scal, double v0nomi) {
  Lowneu& l = LOWNEU;
  const int j = g - l.igtmrt[m] + 1;
  const double nth = thermal_count();
  l.ablnth(j, m) = l.stlnth(j, m) = 1.0;
  const Reduced r = reduced_edges(g, v0scal, l.tmnmln[m]);
  const Reduced r0 = reduced_edges(g, v0nomi, l.tmnmln[m]);
  if (maxwell_flux_share(r0.xa, r0.xb) < kEmptyShare / nth) return;
  if (maxwell_density_share(r.xa, r.xb) <= 0 || maxwell_flux_share(r.xa, r.xb) <= 0)
    return no_rescaling_line(m, g, "empty at the actual temperature");
  const double s0 = 1.0 / (v0nomi * maxwell_mean_speed(r0.xa, r0.xb));
  const double s1 = 1.0 / (v0scal * maxwell_mean_speed(r.xa, r.xb));
  const double a = s1 / s0;
  double sigma0 = 0, p0 = 0;
  bool pointwise = false;
  xtlwnt(g, BLNKCM.gmstor(l.isenav + g), false, l.neumed[m], sigma0, p0, pointwise);
  if (sigma0 <= 0) return no_rescaling_line(m, g, "zero total cross section");
  const double sn = std::clamp(p0 * sigma0, 0.0, sigma0);
  const double st = sn + (sigma0 - sn) * a;
  l.stlnth(j, m) = st / sigma0;
  l.ablnth(j, m) = a / l.stlnth(j, m);
  const double p = 1.0 - (1.0 - p0) * l.ablnth(j, m);
  if (std::fabs(p * st - sn) > kPnabsTolerance * st || p > 1.0 || p < 0.0)
    write_free(11, {" *** Rescaled Pnabs error: ", p0, p, p * st, sn});
}

void rescale(int m, double t, double v0) {
  Lowneu& l = LOWNEU;
  const double v0nomi = v0 / std::sqrt(l.tmrtln[m]);
  write_fmt(11, "(/,' Temperature rescaling requested and applied to ','ZQORA material # ',I4,' (',A8,') :',/,3X,"
                "'Actual temperature ',F6.1,' K, original temperature',F6.1,' K',/,3X,'Rescaling applied from group "
                "',I4)",
            {m, CHZQXM.matnam[m].view(), t, l.tmnmln[m], l.igtmrt[m]});
  for (int g = l.igtmrt[m]; g <= l.nmgp; ++g) {
    rescale_group(m, g, v0, v0nomi);
    const int j = g - l.igtmrt[m] + 1;
    if (l.kprlow > 0)
      write_fmt(11, "(3X,'Group # ',I4,', abs/fiss/gamgen prob. rescaling factor ',1P,E8.2,', Sigma_tot rescaling "
                    "factor ',1P,E8.2)",
                {g, l.ablnth(j, m), l.stlnth(j, m)});
  }
}

}  // namespace

double maxwell_density_share(double xa, double xb) {
  return erffun(xb) - erffun(xa) - (xb * std::exp(-xb * xb) - xa * std::exp(-xa * xa)) / kHalfSqrtPi;
}

double maxwell_flux_share(double xa, double xb) {
  return (1.0 + xa * xa) * std::exp(-xa * xa) - (1.0 + xb * xb) * std::exp(-xb * xb);
}

double maxwell_mean_speed(double xa, double xb) {
  return maxwell_flux_share(xa, xb) / kHalfSqrtPi / maxwell_density_share(xa, xb);
}

double maxwell_square_share(double xa, double xb) {
  return 1.5 * (erffun(xb) - erffun(xa)) -
         (xb * (xb * xb + 1.5) * std::exp(-xb * xb) - xa * (xa * xa + 1.5) * std::exp(-xa * xa)) / kHalfSqrtPi;
}

void thermal_groups_at_library_temperature() {
  Lowneu& l = LOWNEU;
  const double tref = library_temperature(), v0 = thermal_speed(tref);
  if (l.kprlow > 0) write_fmt(11, "(/,/,' Neutron thermal groups: energies and velocities',/)");
  for (int g = l.igrthn; g <= l.nmgp; ++g) {
    const int t = g - l.igrthn + 1;
    const Reduced r = reduced_edges(g, v0, tref);
    const double f = maxwell_density_share(r.xa, r.xb);
    if (f < kEmptyShare / thermal_count()) {
      l.vllnth(t, 0) = BLNKCM.gmstor(l.isveln + g);
      l.enlnth[t] = BLNKCM.gmstor(l.isenav + g);
    } else {
      l.vllnth(t, 0) = kLightSpeed * v0 * maxwell_mean_speed(r.xa, r.xb);
      l.enlnth[t] = kBoltzmann * tref * maxwell_square_share(r.xa, r.xb) / f;
    }
    if (l.kprlow > 0)
      write_fmt(11, "(3X,I3,'K: Group # ',I4,', energy ',1P,E8.2,' meV, velocity ',1P,E8.2,' cm/s')",
                {static_cast<int>(std::lround(tref)), g, l.enlnth[t] * 1e12, l.vllnth(t, 0)});
  }
}

void material_thermal_groups(int m, bool in_use) {
  Lowneu& l = LOWNEU;
  l.igtmrt[m] = std::max(l.nmgp - l.igtmrt[m] + 1, l.igrthn);
  if (!in_use) return;
  const double t = actual_temperature(m);
  const bool zero = !(t > 0);
  // At 0 K the Maxwellian has no speeds: the library velocities stay and
  // nothing is rescaled.
  if (zero)
    write_fmt(11, "(/,' *** Lowset: ZQORA material # ',I4,' (',A8,') at 0 K: library velocities, no temperature "
                  "rescaling ***')",
              {m, CHZQXM.matnam[m].view()});
  const double v0 = zero ? 0.0 : thermal_speed(t);
  if (l.kprlow > 0)
    write_fmt(11, "(/,' ZQORA material # ',I4,' (',A8,') : thermal neutron',' velocities computed for T = ',F6.1,' K')",
              {m, CHZQXM.matnam[m].view(), t});
  for (int g = l.igrthn; g <= l.nmgp; ++g) {
    const int it = g - l.igrthn + 1;
    l.vllnth(it, m) = zero ? BLNKCM.gmstor(l.isveln + g) : group_velocity(g, v0, l.tmnmln[m]);
    if (l.kprlow > 0) write_fmt(11, "(3X,'Group # ',I4,', velocity ',1P,E8.2,' cm/s')", {g, l.vllnth(it, m)});
  }
  const bool elementwise = ZQXMAT.icomp[m] > 0 && l.lcompn[m];
  if (elementwise || l.igtmrt[m] > l.nmgp || std::fabs(l.tmrtln[m] - 1.0) < kRatioTolerance) return;
  if (zero) {
    for (int g = l.igtmrt[m]; g <= l.nmgp; ++g) l.ablnth(g - l.igtmrt[m] + 1, m) = l.stlnth(g - l.igtmrt[m] + 1, m) = 1.0;
    return;
  }
  rescale(m, t, v0);
}

}  // namespace zqora
