// Fixture of the photon-interaction tests: the shower records reset, the
// form factors and the photon library of data/ read for two media laid out
// by hand (1 lead, 2 water), a fixed seed, and helpers to put a photon on
// the stack and to compare sampled histograms with expected ones.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "emf/emfint.h"
#include "emf/emflkp.h"
#include "emf_setup_fixture.h"
#include "runtime/random.h"

namespace emftest {

constexpr double kMe = 0.51099906;

struct PhotonMedia : EmfSetup {
  void SetUp() override {
    using namespace zqora;
    EmfSetup::SetUp();
    EMFMAT.nmdemf = 2;
    // Lead: 11.35 g/cm3.
    EMFCMP.ic0emf[1] = 0;
    EMFCMP.iclemf[1] = 1;
    slot(1, 82, 11.35 * 0.60221367 / 207.2, 1.0);
    // Water: hydrogen and oxygen, 1 g/cm3.
    const double mol = 0.60221367 / 18.0153;
    EMFCMP.ic0emf[2] = 1;
    EMFCMP.iclemf[2] = 2;
    slot(2, 1, 2.0 * mol, 2.0 / 3.0);
    slot(3, 8, mol, 1.0 / 3.0);
    // Lead's LPM constants as the multiple-scattering set-up gives them.
    EMFMAT.e0lpm[1] = 3.45e7;
    EMFMAT.es1lpm[1] = 5.6e-4;
    EMFMAT.as1lpm[1] = std::log(5.6e-4);
    EMFMAT.zinvrt[1] = 0.0163;
    EMFMAT.avekdg[1] = 0.088;
    CMPEMF.mdpmf = 1;
    rdatff();
    rdgmxs();
    zq64in(4711, 815, 0, 0);
  }
  static void slot(int s, int z, double aocmbe, double pz) {
    zqora::EMFCMP.zetemf[s] = z;
    zqora::EMFCMP.aocmbe[s] = aocmbe;
    zqora::EMFCMP.pzemf[s] = pz;
  }
  // The stack holding one photon of energy e (MeV) going along (u, v, w),
  // unpolarised unless a polarisation is given.
  static void photon(double e, double u = 0.0, double v = 0.0, double w = 1.0, double pu = -2.0, double pv = 0.0,
                     double pw = 0.0) {
    zqora::Emfstk& s = zqora::EMFSTK;
    s.npemf = 1;
    s.etemf[1] = s.pmemf[1] = e;
    s.uemf[1] = u, s.vemf[1] = v, s.wemf[1] = w;
    s.upol[1] = pu, s.vpol[1] = pv, s.wpol[1] = pw;
    s.ichemf[1] = 0;
    s.lloemf[1] = 3;
    s.xemf[1] = 1.0, s.yemf[1] = 2.0, s.zemf[1] = 3.0;
    s.iremf[1] = 4;
    s.wtemf[1] = 0.5;
    s.agemf[1] = 1e-9;
    s.cmpemf[1] = 7.0;
  }
};

// Chi-square of counts against expected probabilities (their sum is the
// normalisation), and a bound it stays below for a sound sampler (the
// number of bins plus four standard deviations).
struct ChiSquare {
  double chi2 = 0.0, bound = 0.0;
  ChiSquare(const std::vector<double>& counts, const std::vector<double>& expected) {
    double n = 0.0, p = 0.0;
    for (double c : counts) n += c;
    for (double e : expected) p += e;
    for (std::size_t i = 0; i < counts.size(); ++i) {
      const double mu = n * expected[i] / p;
      if (mu > 0.0) chi2 += (counts[i] - mu) * (counts[i] - mu) / mu;
    }
    const double dof = static_cast<double>(counts.size()) - 1.0;
    bound = dof + 4.0 * std::sqrt(2.0 * dof);
  }
};

// Integral of f over [a, b] by Simpson's rule on n (even) intervals.
inline double simpson(const std::function<double(double)>& f, double a, double b, int n = 200) {
  const double h = (b - a) / n;
  double s = f(a) + f(b);
  for (int i = 1; i < n; ++i) s += f(a + i * h) * (i % 2 ? 4.0 : 2.0);
  return s * h / 3.0;
}

}  // namespace emftest
