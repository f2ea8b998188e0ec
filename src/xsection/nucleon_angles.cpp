// Nucleon-nucleon elastic angular distribution: a forward exponential, a
// backward exponential and a Legendre polynomial of order 2 from built-in
// tables below a few GeV (proton-proton and neutron-proton shapes), the
// slope-curvature form of scbscr above.
#include <cmath>

#include "records/array.h"
#include "runtime/fortfmt.h"
#include "runtime/random.h"
#include "runtime/variates.h"
#include "xsection/elastic.h"

namespace zqora {

namespace {

// One amplitude and one slope serve both exponentials, and there is no term linear in x, because
// identical particles scatter symmetrically about 90 degrees.
struct PpRow {
  double t, a, b, e, g;
};
// Neutron-proton scattering has no such symmetry, so the backward peak has its own amplitude c and
// slope d, and f adds a linear term.
struct NpRow {
  double t, a, b, c, d, e, f, g;
};

// Proton-proton: kinetic energy (GeV) and the shape a exp(-b(1 - x)) +
// a exp(-b(1 + x)) + e + g x^2.
constexpr PpRow kPpLoad[10] = {
    {0.3, 0.0, 0.0, 1.0, 0.0},
    {0.44, 0.1960994303491426, 0.775717194402335, 0.7669226981647072, 0.1015757611646457},
    {0.59, 0.7743387430741911, 6.66764108781817, 0.7159387741917072, 0.5037827296830768},
    {0.66, 1.93661265248545, 8.49176010808311, 0.477037112363343, 0.884715106546104},
    {0.79, 3.25829845972562, 4.1, 0.108945884700348, 0.289696329005088},
    {1.0, 4.23081987939873, 5.27284272205694, 0.142501627872919, 0.165420524929849},
    {2.0, 12.7120200675591, 14.7234492409289, 0.06704739142797939, 0.208699801014978},
    {2.17, 12.08410328341317, 14.1253087815264, 0.1445105785168088, -1.0841312142700163e-05},
    {2.9, 18.59847771176408, 20.8775364840513, 0.1091416070871163, 6.479046006753788e-05},
    {4.15, 28.6276732912217, 29.6, 1.350481124398298e-10, 0.09854662548454947},
};
// Neutron-proton: a exp(-b(1 - x)) + c exp(-d(1 + x)) + e + f x + g x^2.
constexpr NpRow kNpLoad[27] = {
    {0.0, 0.0, 0.0, 0.0, 0.0, 0.5, 0.0, 0.0},
    {0.01, 0.008152049034833908, 0.193856947611769, 0.010666845281132159, 2.15831119289987, 0.4878339939647525, -0.017097229764989876, 0.00891081670339712},
    {0.015, 0.007097101359478393, 0.680918262824102, 0.0412974732127398, 2.16487569827573, 0.4861007281964218, -0.011867331845106344, 0.0018315570411441063},
    {0.02, 0.0060430879029722395, 3.71296333645288, 0.1024307412829507, 2.00424755060607, 0.4793081065779517, 0.013250223100825343, -0.01563225535153165},
    {0.025, 0.06746235365057361, 1.63214590319904, 0.08625890303823171, 2.97369946217788, 0.4696720178849617, -0.020121355767708814, -0.012043678562975953},
    {0.03, 0.025752260046738057, 2.88743455229699, 0.04377369493728869, 7.32509682344374, 0.4782903842287739, -0.01711280412152992, 0.04282850616680329},
    {0.036, 0.05542325465568775, 2.66835527498826, 0.06281489649451195, 8.30164877511334, 0.4653433829460184, -0.02535038043892684, 0.061614076523040684},
    {0.042, 0.09592431586079933, 2.54781229125009, 0.08461615174798755, 9.24551478807115, 0.44972538667252, -0.03818962638818964, 0.08096694693442992},
    {0.05, 0.1528872458407009, 2.57387797217802, 0.1164634310221393, 10.5061842868514, 0.4281376908069118, -0.05687657145078208, 0.1103776165120862},
    {0.06, 0.6555551191402531, 1.40656738618906, 0.1759786086590946, 10.6031678621588, 0.2560198426255137, -0.2715033575678534, 0.04990190694014602},
    {0.07, 0.2726119111397684, 2.91607094410272, 0.2036606855224571, 13.7067280119101, 0.3793044407410177, -0.0982902448055755, 0.1999810772747488},
    {0.08, 0.3052102201537732, 3.21611139580773, 0.2481519647874954, 15.372387580471, 0.3602931767919913, -0.1104735594828882, 0.2527848488299795},
    {0.09, 0.3162052008124569, 3.65888772192497, 0.2901171979236903, 17.15276084463, 0.3448026004226291, -0.1156189178019377, 0.3106759386515638},
    {0.1, 0.2028072833871748, 8.6554091724494, 0.2160131162632085, 20.9020219192887, 0.3252806415938599, -0.09355804552768687, 0.4735093278917442},
    {0.212, 0.279364385873175, 18.4017608396267, 0.7503042533125459, 29.6093649897815, 0.248430113723673, -0.1334420940503686, 0.6939274183147812},
    {0.319, 0.1848739664057411, 0.002585460020252323, 0.9500461954874615, 28.21220089428, 0.06563415921513428, 0.0006755540438896332, 0.6993945898922477},
    {0.418, 0.0859198987319983, 7.413792586458595e-05, 1.072347619687214, 29.5840093981885, 0.1619518820735178, 0.08573755571035416, 0.7020324535857936},
    {0.493, 0.468010880242609, 16.0262706934514, 0.9995435842853994, 9.66339192800254, 0.2504903245386297, 0.1928037263955873, 0.5495707781120822},
    {0.58, 4.847224800859929, 25.1758811110912, 0.8056523033969385, 8.40060558066396, 0.2011538286224252, 0.2702788491161727, 0.463880712144234},
    {0.63, 1.467257145690109, 25.3062843290244, 1.473373991790985, 27.4366807644455, 0.2261541821672595, 0.1276032362627533, 0.6540162008492574},
    {0.83, 3.267680203634551, 4.39933350815345, 1.632007146516115, 23.8853831069418, 0.027936816559606982, -0.1281270261635326, 0.1997171515356761},
    {1.09, 4.599411459142356, 6.06027228993103, 1.513277485041161, 24.8970565484444, 0.031671961997907436, -0.061258519869835375, 0.1754012113128771},
    {2.2, 12.84908585646332, 15.0677218502183, 0.9699704516841405, 38.6085204116086, 0.01817117892987358, 0.05314052491335878, 0.1286680631500172},
    {3.2, 21.03226361154166, 22.8202908155426, 0.9725937463359512, 29.99229998176, 0.003321092144429224, 0.01587718866278588, 0.05892332557700757},
    {4.15, 27.56559454493435, 29.0335790012452, 0.992867970453658, 31.6373792275916, 0.00028371890504198203, 0.0056287152594952814, 0.02791713075662506},
    {5.2, 37.83394433786786, 39.2676017126388, 0.7031939067069529, 36.0285600978803, 6.036698980190467e-05, 0.002471889854729517, 0.02530727346263866},
    {9.1, 72.71018354775767, 73.8413610155212, 0.613235943397191, 63.0023084612418, 0.00011109598341575805, -0.0018907758867415313, 0.008044924930830128},
};

constexpr double kNucleonMass[2] = {0.93827231, 0.93956563};  // amnc: proton, neutron
// Amplitudes and slopes at or below this count as zero in exp_integral.
constexpr double kTiny = 5e-16;

// One grid point ready for sampling: squared centre-of-mass energy, slopes,
// exp(-2 slope), the Legendre shape and the fractions of the forward and
// backward exponentials (the Legendre part takes the rest).
struct Point {
  // b is the forward slope and d the backward one; e, f and g are already divided by the integral
  // of the whole shape, as are pf and pb.
  double s = 0, b = 0, d = 0, e = 0, f = 0, g = 0, pf = 0, pb = 0;
};

struct Tables {
  Array<Point, 1, 10> pp;
  Array<Point, 1, 27> np;
};

// Integral over x from -1 to 1 of amp exp(-slope(1 - x)), which equals that of the mirrored
// backward form. A vanishing slope takes the flat limit 2 amp, which avoids dividing by zero.
double exp_integral(double amp, double slope) {
  if (amp <= kTiny) return 0.0;
  return slope > kTiny ? amp / slope * (1.0 - std::exp(-2.0 * slope)) : 2.0 * amp;
}

// The tables as the first call transforms them: s in place of T, the
// amplitudes made non-negative and the parts normalised to fractions.
Tables transform() {
  Tables t;
  for (int i = 1; i <= 10; ++i) {
    const PpRow& r = kPpLoad[i - 1];
    const double a = std::fabs(r.a), b = std::fabs(r.b), e = std::fabs(r.e), g = r.g;
    // The polynomial e + g x^2 integrates to 2e + 2g/3 over -1..1, and a1 counts twice for the two
    // equal peaks. The 2.9 GeV row gives a1 = 18.598/20.878 = 0.891 and l = 0.218, so den is 2.0
    // and each peak takes a fraction of about 0.445.
    const double a1 = exp_integral(a, b), l = 2.0 * e + 2.0 / 3.0 * g, den = 2.0 * a1 + l;
    // s = 2 m_p T + 4 m_p^2 with the proton mass for both nucleons. The fixed s limits in ssncnc
    // are values of this same expression, so masses, rows and limits must change together.
    t.pp[i] = Point{1.87654462 * r.t + 3.521419710850944, b, b, e / den, 0.0, g / den, a1 / den, a1 / den};
  }
  for (int i = 1; i <= 27; ++i) {
    const NpRow& r = kNpLoad[i - 1];
    const double a = std::fabs(r.a), b = std::fabs(r.b), c = std::fabs(r.c), d = std::fabs(r.d);
    const double e = std::fabs(r.e), f = r.f, g = r.g;
    // The linear term f x is odd and integrates to zero, so it shapes the angles without entering
    // the normalisation.
    const double a1 = exp_integral(a, b), a2 = exp_integral(c, d), l = 2.0 * e + 2.0 / 3.0 * g;
    const double den = a1 + a2 + l;
    // Here s = 2 m_p (T + m_n) + m_p^2 + m_n^2, a neutron of kinetic energy T striking a proton at
    // rest.
    t.np[i] = Point{(r.t + 0.93956563) * 1.87654462 + 1.763138500790033, b, d, e / den, f / den, g / den,
                    a1 / den, a2 / den};
  }
  return t;
}

Tables& tables() {
  // Built once, on the first call, and kept for the rest of the run; the loaded rows stay
  // unchanged.
  static Tables t = transform();
  return t;
}

// Shared by the like and unlike branches of ssncnc, which stop their high-energy warnings once it
// reaches ten. The negative-energy warning does not count towards it.
int iermsg = 0;  // energy warnings written

void warn(double ekin, int kproj, int ktarg) {
  for (int u : {11, 15}) write_free(u, {" *** Ssncnc: ekin, kproj, ktarg", ekin, kproj, ktarg});
}

// The first grid point of lo..hi whose s is not below s (hi if none), then
// the statistical choice between it and its predecessor; r is rescaled.
template <class Tab>
int choose_point(const Tab& tab, int lo, int hi, double s, double& r) {
  // The scan needs s ascending in the table, and lo must be at least 2 because the predecessor of
  // the chosen point is read below.
  int ie = hi;
  for (int i = lo; i <= hi; ++i)
    if (tab[i].s >= s) {
      ie = i;
      break;
    }
  // w is the linear interpolation weight of the lower point. Picking one point with that
  // probability reproduces the interpolated distribution on average without mixing the shapes: s a
  // quarter of the way up from the lower point gives w = 0.75.
  const double w = (tab[ie].s - s) / (tab[ie].s - tab[ie - 1].s);
  r = zqrndm();
  if (r < w) {
    // Given r < w, r / w is again uniform on 0..1, as is (r - w) / (1 - w) in the other case, so
    // three_part can use it without a second random number.
    r /= w;
    return ie - 1;
  }
  r = (r - w) / (1.0 - w);
  return ie;
}

// The three-part sample: backward exponential of slope d (fraction pb),
// forward exponential of exponent bf (fraction pf), else the Legendre shape.
double three_part(double r, double pb, double pf, double d, double bf, const Point& p, double& omc) {
  // The comparisons are strict, so a part of zero fraction is skipped and its division by pb or pf
  // is not reached.
  if (r < pb) {
    const double u = r / pb;
    // y = 1 + cos is drawn from exp(-d y) on 0..2 by inverting its cumulative distribution: u = 0
    // gives y = 0, straight backward, and u = 1 gives y = 2.
    const double y = -std::log(1.0 - u * (1.0 - std::exp(-2.0 * d))) / d;
    omc = 2.0 - y;
    return y - 1.0;
  }
  if (r < pb + pf) {
    const double u = (r - pb) / pf;
    const double eb = std::exp(-2.0 * bf);
    // Same inversion for y = 1 - cos, with u running the other way: u = 1 gives y = 0. The floor
    // keeps the logarithm finite when eb underflows and u is zero.
    const double y = -std::log(std::fmax(eb + u * (1.0 - eb), 1e-300)) / bf;
    // 1 - cos is handed back directly from y, since forming it from the cosine would lose its
    // digits at small angles.
    omc = y;
    return 1.0 - y;
  }
  // Since x^2 = P0/3 + 2 P2/3, the shape e + f x + g x^2 becomes these coefficients of P0, P1 and
  // P2.
  double leg[3] = {p.e + p.g / 3.0, p.f, 2.0 * p.g / 3.0};
  const double c = cosleg(leg);
  omc = 1.0 - c;
  return c;
}

// sin^2 = (1 - cos)(1 + cos), using the separately kept 1 - cos for accuracy near zero angle; the
// clamp absorbs a slightly negative product from rounding.
double sine_of(double c, double omc) { return std::sqrt(std::fmax(omc * (1.0 + c), 0.0)); }

double from_scbscr(int kproj, int ktarg, double pla, double& c, double& omc) {
  scbscr(kproj, ktarg, pla, true, omc);
  c = 1.0 - omc;
  return sine_of(c, omc);
}

// Different nucleons below 9 GeV.
double neutron_proton(double ekin, double pla, double s, int kt, double& c, double& omc) {
  // ssncnc also comes here for like nucleons between 4.1 and 8.1 GeV. kt is the 1-based index of
  // the target mass.
  const auto& np = tables().np;
  double r = 0.0;
  if (s <= 5.0838073635034435) {
    // The two s limits are the grid values at T = 0.07 and 0.83 GeV, rows 11 and 21. Each range
    // thus ends on a point not below s, and the first point of the next range has the previous
    // range's last row as its predecessor.
    const int lo = s <= 3.6576334523034437 ? 2 : 12, hi = lo == 2 ? 11 : 21;
    const Point& p = np[choose_point(np, lo, hi, s, r)];
    c = three_part(r, p.pb, p.pf, p.d, p.b, p, omc);
    return sine_of(c, omc);
  }
  const Point& p = np[choose_point(np, 22, 27, s, r)];
  // Squared centre-of-mass momentum. With -t = 2 p*^2 (1 - cos), a slope B in t becomes the
  // exponent 2 B p*^2 in 1 - cos, which is what three_part expects for the forward peak.
  const double pstar2 = std::pow(kNucleonMass[kt - 1] * pla, 2) / s;
  const double bslonp = 6.038321 * (1.0 - std::exp(-3.039459 * ekin)) * (1.0 + 0.1825834 * std::log(ekin / 0.8379266));
  const double pnpnfw = 0.30934 / (1.0 + 0.25782 * ekin * ekin);
  // pnpnfw is the fraction outside the forward peak; it is shared between the backward peak and
  // the polynomial in the chosen point's proportions. At 2.2 GeV it is 0.138, and row 23 has pb =
  // 0.025 against rest = 0.147, so pb becomes 0.023 and the polynomial keeps 0.114.
  const double rest = p.pb + (1.0 - p.pf - p.pb);
  const double pb = rest > 0.0 ? pnpnfw * p.pb / rest : 0.0;
  c = three_part(r, pb, 1.0 - pnpnfw, p.d, 2.0 * bslonp * pstar2, p, omc);
  return sine_of(c, omc);
}

}  // namespace

void reset_nucleon_angles() { iermsg = 0; }

double ssncnc(int kproj, int ktarg, double ekin, double pla, double& csncnc, double& omcsnc) {
  // Integer division turns the particle codes 1 and 8 into the indices 1 (proton) and 2 (neutron).
  const int kp = kproj / 8 + 1;
  int kt = ktarg / 8 + 1;
  const double mp = kNucleonMass[kp - 1], mt = kNucleonMass[kt - 1];
  const double s = mp * mp + mt * mt + 2.0 * mt * (mp + ekin);
  if (kp == kt) {
    if (ekin > 4.1e9 && iermsg < 10) {
      ++iermsg;
      warn(ekin, kproj, ktarg);
    }
    if (ekin > 4.1) {
      if (ekin >= 8.1) return from_scbscr(kproj, ktarg, pla, csncnc, omcsnc);
      // 3 - kt swaps 1 and 2, so the momentum there uses the other nucleon's mass, while s remains
      // that of the like pair.
      return neutron_proton(ekin, pla, s, 3 - kt, csncnc, omcsnc);
    }
    const auto& pp = tables().pp;
    // This limit is the s of the 0.3 GeV row, whose shape is flat, so cos is simply uniform on
    // -1..1.
    if (s <= 4.084383096850944) {
      csncnc = 2.0 * zqrndm() - 1.0;
      omcsnc = 1.0 - csncnc;
      return sine_of(csncnc, omcsnc);
    }
    double r = 0.0;
    // The limit is the s of row 5, at 0.79 GeV. Up to it the tabulated slopes and fractions are
    // used as they are.
    if (s <= 5.003889960650945) {
      const Point& p = pp[choose_point(pp, 2, 5, s, r)];
      csncnc = three_part(r, p.pb, p.pf, p.b, p.b, p, omcsnc);
      return sine_of(csncnc, omcsnc);
    }
    const Point& p = pp[choose_point(pp, 6, 10, s, r)];
    const double pstar2 = std::pow(mt * pla, 2) / s;
    const double bslopp = 7.672719 * (1.0 - std::exp(-1.400767 * ekin));
    const double dt = (ekin - 0.7066994) / 2.105479;
    // pppnfw is the polynomial's probability and the two peaks share the rest equally. At 2 GeV it
    // is about 0.151, leaving 0.425 for each peak; the grid point then supplies just the
    // polynomial's shape.
    const double pppnfw = 0.21667 * std::exp(-0.0876094 * ekin - dt * dt / 2.0);
    const double bb = 2.0 * bslopp * pstar2;
    csncnc = three_part(r, (1.0 - pppnfw) / 2.0, (1.0 - pppnfw) / 2.0, bb, bb, p, omcsnc);
    return sine_of(csncnc, omcsnc);
  }
  if (ekin < 0.0) {
    warn(ekin, kproj, ktarg);
  } else if (ekin > 9e9 && iermsg < 10) {
    ++iermsg;
    warn(ekin, kproj, ktarg);
  }
  if (ekin >= 9.0) return from_scbscr(kproj, ktarg, pla, csncnc, omcsnc);
  return neutron_proton(ekin, pla, s, kt, csncnc, omcsnc);
}

}  // namespace zqora
