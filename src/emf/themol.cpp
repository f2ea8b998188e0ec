// Sampling of the Moliere angular distribution including its first two
// correction terms. The leading term 2 v exp(-v^2) is sampled exactly; where a
// correction term is negative the drawn point is moved, with probability
// |correction|/leading term, into the region where that term is positive
// through fitted inverse functions of the cumulative corrections.
#include <cmath>

#include "emf/emfmcs.h"
#include "runtime/fortfmt.h"
#include "runtime/random.h"

namespace zqora {
namespace {

// Kept between calls: with lsamp false, themol starts from the pair left by the previous call, so
// the same uniforms can be mapped with another buc or xr. Redraws overwrite them too, so what
// remains is the latest draw, not the one made at entry.
double xi1 = 0.5, xi2 = 0.5;  // uniforms of the last sample

constexpr double kPi = 3.141592653589793;
constexpr double kPi2 = 9.869604401089358;
constexpr double kPi4 = 97.40909103400242941;
// A hard limit on redraws: an angular scale far above pi would otherwise
// reject almost every sample.
constexpr int kMaxRedraw = 1000000;

// First correction term at t, scaled by 1/b. The factored roots 0.5615 and 1.8011 bound its
// negative region, and their squares are the t2 limits 0.3153 and 3.2440 in reduced_sample; a
// changed root needs its limit changed with it.
double g1(double t, double b) {
  const double t2 = t * t, t3 = t2 * t, t4 = t3 * t;
  return 0.89417743004153 * (t - 0.561473506213897) * (t - 1.80111776435842) *
         (t4 - 3.89662085951932 * t3 + 3.19847752247006 * t2 + 1.72672075386436 * t - 0.350164764753572) / b;
}
double g1b(double t, double b) {
  return 0.00189183857641622 *
         (t * t - 464.220110387707 * t + 6558.5435585053 - 34814.3255355347 / t +
          80992.9114332251 / (t * t) - 67421.9626816951 / (t * t * t)) / b;
}
double g2a(double t, double b) {
  const double t2 = t * t, t3 = t2 * t, t4 = t3 * t;
  return 6.75413435074988 * (t - 0.599001558908515) * (t - 1.36605368744244) *
         (t4 - 3.439055588462 * t3 + 3.00509475228682 * t2 + 0.0791439522035944 * t - 0.00375033315322071) /
         (b * b);
}
double g2b(double t, double b) {
  const double t2 = t * t, t3 = t2 * t, t4 = t3 * t, t5 = t4 * t, t6 = t5 * t;
  return 1.38282158386541e-05 * (t - 2.24507686413876) * (t - 3.79457420245024) *
         (t6 - 585.370561242202 * t5 + 4709.82705392939 * t4 - 3272.0741440113 * t3 -
          47344.6981331984 * t2 + 69815.2101412066 * t + 78185.2538766292) /
         (b * b);
}
// Amount of the first correction accumulated from its lower root: about 0 at t = 0.5615, then
// growing with t. reduced_sample reads the result as a position in the positive regions, filling
// the one below 0.5615 first and the one above 1.8011 after it.
double f1fit(double t) {
  const double t2 = t * t, t3 = t2 * t, t4 = t3 * t, t5 = t4 * t, t6 = t5 * t, t7 = t6 * t;
  return -0.127739632863076 * (t7 - 7.30241415177357 * t6 + 18.7822317986224 * t5 - 17.0984602204231 * t4 -
                               2.78866955606457 * t3 + 9.00722976499946 * t2 - 2.47880213332505 * t -
                               0.0917199697805906);
}
double f2fit(double t) {
  const double t2 = t * t, t3 = t2 * t, t4 = t3 * t, t5 = t4 * t, t6 = t5 * t, t7 = t6 * t;
  return -0.964876335821412 * (t7 - 6.30479597394844 * t6 + 14.8138161741043 * t5 - 15.1201809262078 * t4 +
                               5.36596939101441 * t3 + 0.252457093488831 * t2 - 0.0214814508296917 * t -
                               0.16323037755432);
}
double f3fit(double t) {
  double p = 1.0;
  constexpr double c[9] = {-665.33648884739, 10612.0029847331, -55056.9341631415, 22573.8472535289,
                           737742.385574576, -2240426.94418407, 551483.349040112, 5994619.53195634,
                           -6488151.44583142};
  for (double ck : c) p = p * t + ck;
  // Subtracting 0.18386, the part of the f2fit range that maps below t = 0.5990, puts the result
  // on the origin of r3, where 0 means the angle 1.3661.
  return -1.53646842651712e-06 * p + 0.308607712209628 - 0.183862775189977;
}
double q1(double r) {
  return 2593.47974077635 * r * (((r + 0.0293539035457926) * r + 0.0047782513646345) * r + 0.000911943718833076);
}
double q2(double s) {
  return 16914.3053741148 * s * (((s - 0.0470257628298379) * s + 0.00196874684199571) * s + 0.000104047291858165);
}
double q3(double u) {
  return 3.52828574306196 * u * (((u + 0.231631965587476) * u - 0.049844851217601) * u + 0.0526490056560146);
}
double q4(double s) {
  return -185.606777761858 * s *
         ((((s - 0.157566347305207) * s - 0.000610351407060609) * s + 0.0106112304512046) * s -
          0.00538773428459087);
}
double r1(double r) {
  return 34.4333285219714 * r * (((r + 0.0817008895611627) * r + 0.0426076572514505) * r + 0.0232971610279806);
}
double r2(double s) {
  return 93.4254070699038 * s * (((s - 0.0868370700214873) * s + 0.0235324678651039) * s + 0.00810997379081417);
}
double r3(double u) {
  return 87.788042183107 * u * (((u - 0.145714755816719) * u + 0.0386730429947091) * u + 0.0104123950815765);
}
double r4(double s) {
  return 0.178212560300183 * s * (((s + 270.253735878335) * s - 36.5610130139736) * s + 11.7402382509179);
}
double r5(double u) {
  return 222504668.961965 * u *
         ((((u - 0.0146858029386195) * u + 7.74341529724332e-05) * u + 1.64567050253094e-07) * u +
          1.45380745463605e-09);
}
double r6(double s) {
  return 854550632.997856 * s *
         ((((s + 0.0997327863709076) * s - 0.0002755953325842) * s + 2.70672449991112e-07) * s +
          8.46413004984925e-11);
}
double safe_sqrt(double x) { return x > 0.0 ? std::sqrt(x) : 0.0; }

// Reduced angle 1.80111776435842/(1 - 1.80111776435842 sqrt(q)), or -1 when
// the fit leaves its range.
double outer_zero(double z, double q) {
  // The fit gives q as the square of 1/z - 1/t, and solving for t yields this quotient. With z =
  // 1.8011 and q = 0.01205 the denominator is 0.8023 and t is 2.245; once q reaches 1/z^2 there is
  // no finite angle, hence the -1.
  const double den = 1.0 - z * safe_sqrt(q);
  return den > 0.0 ? z / den : -1.0;
}

enum class Outcome { Theta, Theta2, Theta4, Redraw };

// One sample of the reduced angle from xi1; the result is a reduced angle,
// its square, or the fourth power of the real angle (last fit).
Outcome reduced_sample(double b, double xr4, double& val) {
  // A zero uniform would give an infinite logarithm; the floor limits t2 to about 69.1.
  const double x1 = xi1 > 0.0 ? xi1 : 1.0e-30;
  const double t2 = std::max(0.0, -std::log(x1));
  double t = std::sqrt(t2);
  // x1 equals exp(-t^2), so this is the leading density at t, the denominator of the move
  // probabilities tested with x3.
  const double g0 = 2.0 * t * x1;
  bool to10 = false;
  if (t2 <= 0.31525249818012707) {
    val = t2;
    return Outcome::Theta2;
  } else if (t2 <= 0.3588028675748312) {
    const double x3 = zqrndm();
    if (x3 < -g1(t, b) / g0) {
      val = q1(f1fit(t));
      return Outcome::Theta2;
    }
    val = t;
    return Outcome::Theta;
  } else if (t2 <= 1.8661026769750877) {
    const double x3 = zqrndm();
    const double gg1 = g1(t, b);
    // One uniform decides between both corrections. If g1/g0 is -0.10 and g2a/g0 is -0.05, x3
    // below 0.10 moves the point by the first correction, x3 from 0.10 to 0.15 moves it by the
    // second, and anything higher keeps t.
    if (x3 < -gg1 / g0) {
      const double r = f1fit(t);
      if (r <= 0.0278416291776232) {
        val = q1(r);
        return Outcome::Theta2;
      } else if (r <= 0.0589789545974704) {
        // Measured back from the end of the region, so r = 0.05898 gives exactly the root 0.5615.
        // The square root is needed because the correction vanishes linearly there and its
        // integral quadratically.
        val = 0.561473506213897 - safe_sqrt(q2(0.0589789545974704 - r));
        return Outcome::Theta;
      }
      t = outer_zero(1.80111776435842, q3(r - 0.0589789545974704));
      if (t < 0.0) return Outcome::Redraw;
      // Beyond 2.2451 the second correction is negative, so the new angle must pass the to10 test
      // before it is accepted.
      if (t > 2.24507686413876) {
        to10 = true;
      } else {
        val = t;
        return Outcome::Theta;
      }
    } else if (x3 < -(gg1 + g2a(t, b)) / g0) {
      const double r = f2fit(t);
      if (r <= 0.090912284192839) {
        val = r1(r);
        return Outcome::Theta2;
      } else if (r <= 0.183862775189977) {
        val = 0.599001558908515 - safe_sqrt(r2(0.183862775189977 - r));
        return Outcome::Theta;
      }
      val = safe_sqrt(r3(r - 0.183862775189977)) + 1.36605368744244;
      return Outcome::Theta;
    } else {
      val = t;
      return Outcome::Theta;
    }
  } else if (t2 <= 3.244025201087473) {
    const double x3 = zqrndm();
    if (x3 < -g1(t, b) / g0) {
      const double u = f1fit(t) - 0.0589789545974704;
      if (u <= 0.278920504155786) {
        t = outer_zero(1.80111776435842, q3(u));
        if (t < 0.0) return Outcome::Redraw;
        to10 = true;
      } else {
        const double q = q4(0.371856423528907 - u);
        if (q <= 0.0) return Outcome::Redraw;
        t = 1.0 / std::sqrt(q);
        if (t < 3.79457420245024) {
          to10 = true;
        } else {
          val = t;
          return Outcome::Theta;
        }
      }
    } else {
      val = t;
      return Outcome::Theta;
    }
  } else if (t2 <= 5.040370125891128872) {
    val = t2;
    return Outcome::Theta2;
  } else if (t2 <= 14.398793377900875) {
    const double x3 = zqrndm();
    // When x3 falls below the ratio, control leaves the chain with t unchanged and to10 false, and
    // goes straight to the f3fit move.
    if (!(x3 < -g2b(t, b) / g0)) {
      val = t;
      return Outcome::Theta;
    }
  } else {
    val = t2;
    return Outcome::Theta2;
  }
  if (to10) {
    // A point moved into the second negative region of f2.
    const double g0n = 2.0 * t * std::exp(-t * t);
    const double gb = g2b(t, b);
    if (g0n + gb >= 0.0) {
      val = t;
      return Outcome::Theta;
    }
    const double x4 = zqrndm();
    const double den = g1b(t, b) + g0n;
    // Accepts with probability (g0n + g1b + g2b) / (g0n + g1b). For 0.01, 0.03 and -0.02 that is
    // 0.02 / 0.04 = 0.5. A rejected point is moved once more, through f3fit.
    if (den != 0.0 && x4 <= 1.0 + gb / den) {
      val = t;
      return Outcome::Theta;
    }
  }
  // Moving a point out of the second negative region of f2.
  const double r = f3fit(t);
  // Positions up to 0.2404 land between 1.3661 and 2.2451, with one fit for each end of that
  // interval; the rest land beyond 3.7946.
  if (r <= 0.240413340225366) {
    if (r <= 0.139829838787662) {
      val = safe_sqrt(r3(r)) + 1.36605368744244;
    } else {
      val = 2.24507686413876 - safe_sqrt(r4(0.240413340225366 - r));
    }
    return Outcome::Theta;
  }
  const double u = r - 0.240413340225366;
  if (u <= 0.0113191433490618) {
    val = outer_zero(3.79457420245024, r5(u));
    return val < 0.0 ? Outcome::Redraw : Outcome::Theta;
  }
  // This fit gives 1/t^4, so xr4 / q is the fourth power of the real angle and already contains
  // the scale; the caller must not apply xr again.
  const double q = r6(0.0125438956519952 - u);
  if (q <= 0.0) return Outcome::Redraw;
  val = xr4 / q;
  return Outcome::Theta4;
}

}  // namespace

// Returns an angle from 0 to pi and stores its sine in sinthe. xr2 must be the square of xr,
// because the outcomes scale with one or the other, and buc must not be zero, since it divides the
// corrections.
double themol(bool lsamp, int /*icproj*/, double /*eusplc*/, double /*beta2*/, double buc, double xr,
              double xr2, double& sinthe, bool lbethc) {
  if (lsamp) {
    xi1 = zqrndm();
    xi2 = zqrndm();
  }
  const double xr4 = xr2 * xr2;
  for (int iter = 0;; ++iter) {
    if (iter >= kMaxRedraw) {
      // The scale leaves almost no room below pi: fall back to the leading
      // Gaussian term truncated at pi.
      write_free(15, {" *** Themol: too many redraws, buc, xr =", buc, xr});
      // Inverts the Gaussian cut at pi: a uniform of 0 gives angle 0 and one of 1 would give pi.
      // expm1 and log1p keep their digits when xr2 is so large that c is tiny, and the min absorbs
      // rounding above pi.
      const double c = -std::expm1(-kPi2 / xr2);
      const double theta = std::min(kPi, std::sqrt(-xr2 * std::log1p(-zqrndm() * c)));
      sinthe = std::sin(theta);
      return theta;
    }
    double val = 0.0, theta = 0.0;
    bool ok = true;
    switch (reduced_sample(buc, xr4, val)) {
      case Outcome::Theta:
        theta = xr * val;
        ok = theta <= kPi;
        break;
      case Outcome::Theta2: {
        const double th2 = xr2 * val;
        ok = th2 <= kPi2;
        theta = ok ? std::sqrt(th2) : 0.0;
        break;
      }
      case Outcome::Theta4:
        ok = val <= kPi4;
        theta = ok ? std::sqrt(std::sqrt(val)) : 0.0;
        break;
      case Outcome::Redraw:
        ok = false;
        break;
    }
    if (!ok) {
      xi1 = zqrndm();
      continue;
    }
    sinthe = std::sin(theta);
    // Keeps the angle with probability sqrt(sin(theta)/theta), which at pi/2 is sqrt(0.6366) =
    // 0.80. This test uses up xi2, so a rejection renews both uniforms, whereas an angle above pi
    // renews xi1 alone.
    if (lbethc && xi2 * xi2 * theta > sinthe) {
      xi1 = zqrndm();
      xi2 = zqrndm();
      continue;
    }
    return theta;
  }
}

}  // namespace zqora
