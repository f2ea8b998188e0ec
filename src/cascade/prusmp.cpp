// Energy left to a particle-hole configuration after one exciton leaves it.
//
// Configurations of up to three particles and two holes have the hole depth
// limited by the Fermi energy, which gives them piecewise-polynomial state
// densities of their own; every other one uses the equidistant-spacing
// density U^(n-2). The set-up call fixes the case, normalises its density
// over [uumin, uumax] and turns the envelope flammx into a trial number; each
// sampling call then draws one U, rejecting where the density lies under its
// envelope.
#include <algorithm>
#include <cmath>

#include "cascade/preeq.h"
#include "runtime/abort.h"
#include "runtime/random.h"

namespace zqora {

namespace {

// Kept from the set-up to the sampling calls.
struct SamplingState {
  int isampl = 0, icount = 0, nptot = 0;
  int n = 0;       // excitons before the emission
  double npj = 0;  // excited nucleons of the emitted kind
  double a = 0, f = 0, e = 0, ef = 0;
  double aitot = 0, aito1 = 0, aito2 = 0, aito3 = 0;
  double aihlp = 0, aihl2 = 0, fchlp = 0, femax = 1;
  double uudiv = 0, uudv2 = 0, uudv3 = 0, uudv4 = 0, uumn2 = 0, uumn3 = 0, uumn4 = 0;
  double uumnr = 0, uumxr = 0, edenom = 0;
  double aipr1 = 0, aipr2 = 0, aipr3 = 0, aipro = 0;
  double freje = 1;
};
SamplingState g_s;

// Fractions of up to three pieces of the density; a zero sum leaves them 0.
void fractions(SamplingState& s, double p1, double p2, double p3) {
  const double sum = p1 + p2 + p3;
  s.aito1 = sum > 0 ? p1 / sum : 0;
  s.aito2 = sum > 0 ? p2 / sum : 0;
  s.aito3 = sum > 0 ? p3 / sum : 0;
}

// The piece boundary and its powers.
void boundary(SamplingState& s, double u) {
  s.uudiv = u;
  s.uudv2 = u * u;
  s.uudv3 = s.uudv2 * u;
  s.uudv4 = s.uudv2 * s.uudv2;
  s.uumn2 = s.a * s.a;
  s.uumn3 = s.uumn2 * s.a;
  s.uumn4 = s.uumn2 * s.uumn2;
}

// One hole left: density (F + a - U)^2 on [a, min(b, F)].
void setup_one_hole(SamplingState& s, double& uumax) {
  const double b = std::min(uumax, s.ef);
  uumax = b;
  const double w = 1.0 - std::pow((s.ef + s.a - b) / s.ef, 3);
  s.aitot = s.f * w;
  s.aipro = b > s.e ? s.f * std::min(w, 1.0) : s.f * w;
}

// Two holes left: the triangle U, 2F - U on [a, min(b, 2F)].
void setup_two_holes(SamplingState& s, double& uumax) {
  const double f = s.ef, e = s.e, a = s.a;
  const double b = std::min(uumax, 2.0 * f);
  uumax = b;
  s.edenom = e <= f ? e * e / 2 : e <= 2 * f ? (e * e - 2 * (e - f) * (e - f)) / 2 : f * f;
  double p1, p2;
  s.aihlp = 0;
  if (b > f) {
    s.aipr1 = f * f / 2;
    s.aipr2 = (b - f) * (3 * f - b) / 2;
    if (a <= f) {
      p1 = (f * f - a * a) / 2;
      p2 = s.aipr2;
    } else {
      s.aihlp = (a - f) * (3 * f - a) / 2;
      p1 = 0;
      p2 = s.aipr2 - s.aihlp;
    }
    boundary(s, f);
  } else {
    p1 = (b * b - a * a) / 2;
    p2 = 0;
    s.aipr1 = b * b / 2;
    s.aipr2 = 0;
    boundary(s, b);
  }
  fractions(s, p1, p2, 0);
  s.aitot = (p1 + p2) * s.f / s.edenom;
  s.aipro = s.f * (s.aipr1 + s.aipr2) / s.edenom;
  if (b > e) s.aipro = std::min(s.aipro, s.f);
}

// One particle and one hole left: U/2 up to F, F/2 above, per particle.
void setup_one_particle_one_hole(SamplingState& s, double b) {
  const double f = s.ef, e = s.e, a = s.a;
  s.fchlp = s.npj / 4;
  s.edenom = f >= e ? e * e / 4 : f * (2 * e - f) / 4;
  double p1, p2;
  s.aihlp = 0;
  if (f >= b) {
    p1 = s.fchlp * (b * b - a * a);
    p2 = 0;
    s.aipr1 = s.fchlp * b * b;
    s.aipr2 = 0;
    boundary(s, b);
  } else {
    s.aipr1 = s.fchlp * f * f;
    s.aipr2 = 2 * s.fchlp * f * (b - f);
    if (a <= f) {
      p1 = s.fchlp * (f * f - a * a);
      p2 = s.aipr2;
    } else {
      s.aihlp = 2 * s.fchlp * f * (a - f);
      p1 = 0;
      p2 = s.aipr2 - s.aihlp;
    }
    boundary(s, f);
  }
  fractions(s, p1, p2, 0);
  s.aitot = p1 + p2;
  s.aipro = s.f * (s.aipr1 + s.aipr2) / s.edenom;
  if (b > e) s.aipro = std::min(s.aipro, s.f * s.npj);
}

// The density U^(n-2) on [a, b] under the envelope femax; without the
// rejection (the general case) the trial number is held to the particle
// count. False when there is no excitation.
bool setup_general(SamplingState& s, double b, double femax, bool rejection) {
  if (s.e <= 5e-16) {
    s.aitot = s.aipro = 0;
    return false;
  }
  s.femax = femax;
  s.uumnr = std::pow(s.a / s.e, s.n - 1);
  s.uumxr = std::pow(b / s.e, s.n - 1);
  s.aitot = (s.uumxr - s.uumnr) * s.npj * s.f * femax;
  s.aipro = s.npj * s.f * (rejection ? s.uumxr * femax : std::min(s.uumxr, 1.0));
  return true;
}

// One particle and two holes left: U^(n-2) under the envelope femax, with
// the hole depth limit by rejection; with F >= E the general case.
void setup_one_particle_two_holes(SamplingState& s, double b, bool& lsprej, int& iflag) {
  const double f = s.ef, e = s.e;
  if (f >= e) {
    s.isampl = 7;
    lsprej = false;
    if (!setup_general(s, b, 1.0, false)) iflag = -2;
    return;
  }
  lsprej = true;
  const double femax = e <= 2 * f ? e * e * e / (e * e * e - 2 * std::pow(e - f, 3)) : (e * e * e / 6) / ((e - f) * f * f);
  setup_general(s, b, femax, true);
}

// Two particles and one hole left: 3U^2 up to F, 3F(2U - F) above.
void setup_two_particles_one_hole(SamplingState& s, double b) {
  const double f = s.ef, e = s.e, a = s.a;
  s.fchlp = s.npj / 36;
  s.edenom = f >= e ? e * e * e / 36 : (e * e * e - std::pow(e - f, 3)) / 36;
  double p1, p2;
  s.aihlp = 0;
  if (f < b) {
    s.aipr1 = s.fchlp * f * f * f;
    s.aipr2 = 3 * s.fchlp * b * f * (b - f);
    if (a <= f) {
      p1 = s.aipr1 - s.fchlp * a * a * a;
      p2 = s.aipr2;
    } else {
      s.aihlp = 3 * s.fchlp * a * f * (a - f);
      p1 = 0;
      p2 = s.aipr2 - s.aihlp;
    }
    boundary(s, f);
  } else {
    p1 = s.fchlp * (b * b * b - a * a * a);
    p2 = 0;
    s.aipr1 = s.fchlp * b * b * b;
    s.aipr2 = 0;
    boundary(s, b);
  }
  fractions(s, p1, p2, 0);
  s.aitot = (p1 + p2) * s.f / s.edenom;
  s.aipro = s.f * (s.aipr1 + s.aipr2) / s.edenom;
  if (b > e) s.aipro = std::min(s.aipro, s.f * s.npj);
}

// Two particles and two holes left: 4U^3 up to F, 4(U^3 - 2(U - F)^3) up
// to 2F (sampled from 4U^3 with rejection), 24F^2(U - F) above.
void setup_two_particles_two_holes(SamplingState& s, double b, bool& lsprej) {
  const double f = s.ef, e = s.e, a = s.a;
  s.fchlp = s.npj / 288;
  if (f >= e)
    s.edenom = std::pow(e, 4) / 288;
  else if (e <= 2 * f)
    s.edenom = (std::pow(e, 4) - 2 * std::pow(e - f, 4)) / 288;
  else
    s.edenom = f * f * (0.5833333333333334 * f * f + e * e / 2 - e * f) / 12;
  s.aihlp = s.aihl2 = 0;
  double p1 = 0, p2 = 0, p3 = 0;
  if (b <= f) {
    lsprej = false;
    s.aipr1 = s.fchlp * std::pow(b, 4);
    s.aipr2 = s.aipr3 = 0;
    p1 = s.fchlp * (std::pow(b, 4) - std::pow(a, 4));
    boundary(s, b);
  } else {
    lsprej = true;
    const double b2 = std::min(b, 2 * f);
    s.aipr1 = s.fchlp * std::pow(f, 4);
    s.aipr2 = s.fchlp * (std::pow(b2, 4) - std::pow(f, 4));
    s.aipr3 = b > 2 * f ? 12 * s.fchlp * f * f * b * (b - 2 * f) : 0.0;
    if (a <= f) {
      p1 = s.aipr1 - s.fchlp * std::pow(a, 4);
      p2 = s.aipr2;
      p3 = s.aipr3;
    } else if (a <= 2 * f) {
      s.aihlp = s.fchlp * (std::pow(a, 4) - std::pow(f, 4));
      p2 = s.aipr2 - s.aihlp;
      p3 = s.aipr3;
    } else {
      s.aihl2 = 12 * s.fchlp * f * f * a * (a - 2 * f);
      p3 = s.aipr3 - s.aihl2;
    }
    boundary(s, f);
  }
  fractions(s, p1, p2, p3);
  s.aitot = (p1 + p2 + p3) * s.f / s.edenom;
  s.aipro = s.f * (s.aipr1 + s.aipr2 + s.aipr3) / s.edenom;
}

void setup(int& iflag, int& ntent, int& isampl, int nhole, const Array<int, 1, 2>& npart, int nextot, int jemiss,
           bool& lsprej, double& flammx, double aefref, double tveff, double& uumax, double uumin) {
  SamplingState& s = g_s;
  s.nptot = npart[1] + npart[2];
  s.icount = 0;
  s.n = nextot;
  s.npj = npart[jemiss];
  s.a = uumin;
  s.e = tveff;
  s.ef = aefref;
  s.femax = 1;
  iflag = 0;
  lsprej = false;
  const int np = s.nptot;
  if (np == 1 && nhole == 0) {
    s.isampl = isampl = 0;
    flammx = 1;
    ntent = 1;
    return;
  }
  s.f = flammx;
  if (np >= 1 && np <= 3 && nhole >= 1 && nhole <= 2)
    s.isampl = 2 * np + nhole - 2;
  else
    s.isampl = 7;
  switch (s.isampl) {
    case 1: setup_one_hole(s, uumax); break;
    case 2: setup_two_holes(s, uumax); break;
    case 3: setup_one_particle_one_hole(s, uumax); break;
    case 4: setup_one_particle_two_holes(s, uumax, lsprej, iflag); break;
    case 5: setup_two_particles_one_hole(s, uumax); break;
    case 6: setup_two_particles_two_holes(s, uumax, lsprej); break;
    default:
      if (!setup_general(s, uumax, 1.0, false)) iflag = -2;
      break;
  }
  isampl = s.isampl;
  if (!lsprej && s.aipro / s.f > s.npj * (1.0 + 1e-15)) iflag = -1;
  const double whole = std::floor(s.aipro);
  ntent = static_cast<int>(whole);
  if (zqrndm() < s.aipro - whole) ++ntent;
}

// Acceptance of a trial U of case 4 under its envelope U^2.
double one_particle_two_holes_acceptance(double u, double f) {
  if (u <= f) return 1.0;
  if (u <= 2 * f) return (u * u - 2 * (u - f) * (u - f)) / (u * u);
  return 2 * f * f / (u * u);
}

double draw(SamplingState& s, bool& lsprej, double uurnd, double uumax) {
  if (s.isampl == 0) return s.a;
  const double xi = zqrndm();
  const double a = s.a, f = s.ef;
  const double sum = s.aitot * s.edenom / s.f;  // total of the pieces
  switch (s.isampl) {
    case 1: return a + f * (1.0 - std::cbrt(1.0 - xi * s.aitot / s.f));
    case 2:
      if (xi < s.aito1) return std::sqrt(s.uumn2 + (xi / s.aito1) * (s.uudv2 - s.uumn2));
      return 2 * f - std::sqrt(f * f - 2 * ((xi - s.aito1) * sum + s.aihlp));
    case 3:
      if (xi < s.aito1) return std::sqrt(s.uumn2 + xi * s.aitot / s.fchlp);
      return s.uudiv + ((xi - s.aito1) * s.aitot + s.aihlp) / (2 * s.fchlp * s.uudiv);
    case 4: {
      const double u = s.e * std::pow(xi * s.aitot / (s.f * s.femax * s.npj) + s.uumnr, 1.0 / (s.n - 1));
      s.freje = one_particle_two_holes_acceptance(u, f);
      return u;
    }
    case 5:
      if (xi < s.aito1) return std::cbrt(s.uumn3 + (xi / s.aito1) * (s.uudv3 - s.uumn3));
      if (xi < s.aito1 + s.aito2) {
        const double w = (xi - s.aito1) * sum + s.aihlp;
        return (f + std::sqrt(f * f + (4.0 / 3.0) * w / (s.fchlp * f))) / 2;
      }
      return std::min(std::max(uurnd, a), uumax);  // only through rounding of the fractions
    case 6:
      if (xi < s.aito1) {
        lsprej = false;
        return std::pow(s.uumn4 + (xi / s.aito1) * (s.uudv4 - s.uumn4), 0.25);
      }
      if (xi < s.aito1 + s.aito2) {
        const double g = (xi - s.aito1) * sum + s.aihlp;
        const double u = std::pow(g / s.fchlp + s.uudv4, 0.25);
        lsprej = true;
        s.freje = 1.0 - 2.0 * std::pow(1.0 - f / u, 3);
        return u;
      } else {
        const double d = (xi - s.aito1 - s.aito2) * sum + s.aihl2;
        lsprej = false;
        return f + std::sqrt(f * f + d / (12 * s.fchlp * f * f));
      }
    default: return s.e * std::pow(xi * s.aitot / (s.f * s.npj) + s.uumnr, 1.0 / (s.n - 1));
  }
}

}  // namespace

void prusmp(int& iflag, int& ntent, int& isampl, double& uurnd, int nhole, const Array<int, 1, 2>& npart,
            int nextot, int jemiss, bool& lsprej, const Array<double, 1, 2>& /*erncm*/,
            const Array<double, 1, 2>& /*amnaft*/, double& flammx, double aefref, double tveff,
            double /*ekfcnn*/, double& uumax, double uumin) {
  if (iflag <= 0) {
    setup(iflag, ntent, isampl, nhole, npart, nextot, jemiss, lsprej, flammx, aefref, tveff, uumax, uumin);
    return;
  }
  SamplingState& s = g_s;
  if (++s.icount != iflag) zqabrt("PRUSMP", "ICOUNT!=IFLAG");
  uurnd = draw(s, lsprej, uurnd, uumax);
  if (lsprej && zqrndm() >= s.freje) iflag = -iflag;
}

}  // namespace zqora
