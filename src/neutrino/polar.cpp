// Polarisation of the charged lepton of a charged-current neutrino
// interaction, in the lepton's rest frame: quasi-elastic events from the
// nucleon form factors (qeccpl), resonance and deep-inelastic events from
// free-quark structure functions (dsccpl).
#include <cmath>

#include "neutrino/neutrino.h"
#include "records/nikncm.h"

namespace zqora {

namespace {

constexpr double kDmu2 = 22.145401972102096;  // (mu_p - mu_n)^2
constexpr double kDmu = 4.705890136;
constexpr double kDmu2m1q = 5.286350493025524;  // ((mu_p - mu_n)^2 - 1)/4

// The structure functions w1..w5 (w[1..5]) and the energy transfer.
struct Omega {
  double nu = 0.0;
  double w[6] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
};

// The polarisation vector from the structure functions of the entry. A vanishing
// denominator (a degenerate kinematic point) gives the zero vector.
void polarise(double q2, const Omega& o, const double* vp, const double* vk, double* pol, double& pmod) {
  const Nikncm& n = NIKNCM;
  const double am = n.amtnik, m = n.amlnik, e = n.eneink, sn = n.isnikn;
  const double qt = m * m + q2;
  const double* w = o.w;
  const double r2 = (m / am) * (m / am);
  const double d = w[1] * qt + (2.0 * e * (e - o.nu) - qt / 2.0) * w[2] +
                   (sn / (2.0 * am * am)) * (2.0 * am * e * q2 - o.nu * am * qt) * w[3] +
                   r2 * (qt * w[4] - 2.0 * am * e * w[5]) / 2.0;
  pmod = 0.0;
  if (std::fabs(d) < 1e-300) {
    for (int j = 0; j < 3; ++j) pol[j] = 0.0;
    return;
  }
  const double kk = (e - o.nu) * w[5] / am + sn * e * w[3] / am + 2.0 * w[1] - w[2] - r2 * w[4];
  const double kp = (2.0 * e / am) * w[2] - (w[5] - sn * w[3]) * qt / (2.0 * am * am);
  for (int j = 0; j < 3; ++j) {
    pol[j] = -sn * m * (kp * vp[j] + kk * vk[j]) / d;
    pmod += pol[j] * pol[j];
  }
}

}  // namespace

void qeccpl(double qsquar, const double* vectrp, const double* vectrk, double* polarx, double& pmodul) {
  const double am = NIKNCM.amtnik;
  const double tau = qsquar / (4.0 * am * am);
  const double fa = fmfcta(qsquar), gd = fmfcte(qsquar), fp = fmfctp(qsquar);
  Omega o;
  o.nu = qsquar / (2.0 * am);
  o.w[1] = (1.0 + tau) * fa * fa + tau * kDmu2 * gd * gd;
  o.w[2] = fa * fa + gd * gd * (1.0 + tau * kDmu2) / (1.0 + tau);
  o.w[3] = 2.0 * fa * kDmu * gd;
  o.w[4] = -2.0 * am * am * fa * fa * fp * (1.0 - fp * qsquar / 2.0) - kDmu2m1q * gd * gd / (1.0 + tau);
  o.w[5] = o.w[2];
  polarise(qsquar, o, vectrp, vectrk, polarx, pmodul);
}

void dsccpl(double qsquar, double wsquar, const double* vectrp, const double* vectrk, double* polarx,
            double& pmodul) {
  const double am = NIKNCM.amtnik;
  const double den = wsquar + qsquar - am * am;
  Omega o;
  if (!(den > 0.0)) {  // no energy transfer: no polarisation to give
    for (int j = 0; j < 3; ++j) polarx[j] = 0.0;
    pmodul = 0.0;
    return;
  }
  o.nu = den / (2.0 * am);
  const double x = qsquar / den;
  // Elastic scattering on a free quark of mass xM and momentum x p, its
  // structure functions expressed with the nucleon's p and M and scaled by
  // xM/nu: w1 = 1 + 2 tau_q = 1 + nu/(xM) becomes 1 + xM/nu. With it the
  // denominator is the free-quark cross section (flat in y for neutrinos,
  // (1 - y)^2 for antineutrinos) and |P| stays within 1.
  o.w[1] = 1.0 + x * am / o.nu;
  o.w[2] = 2.0 * x * am / o.nu;
  o.w[3] = -2.0 * am / o.nu;
  o.w[4] = 0.0;
  o.w[5] = 2.0 * am / o.nu;
  polarise(qsquar, o, vectrp, vectrk, polarx, pmodul);
}

}  // namespace zqora
