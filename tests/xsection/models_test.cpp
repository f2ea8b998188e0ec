// The partial-wave and closed-formula models below the fits: antinucleons,
// kaons and antikaons, their angular distributions, and the antikaon
// amplitudes from the fallback text files.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "records/cmkbsg.h"
#include "records/comput.h"
#include "records/part.h"
#include "runtime/units.h"
#include "support/child.h"
#include "xs_fixture.h"

namespace xstest {
namespace {

using namespace zqora;
namespace fs = std::filesystem;

class Models : public XsTest {};

struct Antinucleon {
  double st, sel, sr, scx, sine, san;
};

Antinucleon antinucleon(int jp, int kt, double p) {
  Antinucleon a;
  sapnpn(jp, kt, p, a.st, a.sel, a.sr, a.scx, a.sine, a.san);
  return a;
}

TEST_F(Models, AntinucleonChargeExchangeAndTheJoinToTheFits) {
  EXPECT_EQ(antinucleon(2, 1, 0.05).scx, 0.0);  // below the nbar n threshold
  const double mp = 0.93827231, mn = 0.93956563, p = 0.1, e = std::sqrt(mp * mp + p * p);
  EXPECT_NEAR(antinucleon(2, 1, p).scx, (23.4 - 18 * p) * (mp * e + mp * mp - 2 * mn * mn) / (mp * e - mp * mp), 1e-9);
  // nbar p has no charge exchange; its fit is subtracted instead.
  const Antinucleon np = antinucleon(9, 1, 0.5);
  EXPECT_EQ(np.scx, 0.0);
  EXPECT_NEAR(np.st, 53.84 / 0.5 + 64.46 - (20.6 - 14.5 * 0.5), 1e-12);
  // The two charge-exchange fits meet at 0.8 GeV/c.
  EXPECT_NEAR(23.4 - 18 * 0.8, 20.6 - 14.5 * 0.8, 1e-12);
  // Between 50 and 100 GeV/c the hadron-nucleon values take over.
  const Antinucleon a75 = antinucleon(2, 1, 75.0);
  const double l = std::log(75.0);
  const double formula = 77.2 * std::pow(75.0, -0.68) + 41.1 + 0.293 * l * l - 1.82 * l - 18.8 * std::pow(75.0, -2.01) +
                         antinucleon(2, 1, 75.0).scx;
  EXPECT_NEAR(a75.st, 0.5 * formula + 0.5 * shptot(2, 75.0), 1e-9);
  EXPECT_DOUBLE_EQ(antinucleon(2, 1, 150.0).st, shptot(2, 150.0));
  EXPECT_EQ(antinucleon(2, 1, 0.0).st, 5e29);
}

struct Kaon {
  double st, si, se, sx;
};

Kaon kaon(int kp, int kt, double p) {
  Kaon k;
  sgkaon(kp, kt, p, kinetic(kp, p), k.st, k.si, k.se, k.sx);
  return k;
}

TEST_F(Models, KaonNucleonPartialWaves) {
  const Kaon kp = kaon(15, 1, 0.5);
  EXPECT_EQ(kp.sx, 0.0);
  EXPECT_EQ(kp.si, 0.0);  // below s = 2.48 GeV^2
  EXPECT_NEAR(kp.st, 12.0, 2.0);
  EXPECT_EQ(kaon(15, 8, 0.05).sx, 0.0);  // K+ n below the K0 p threshold
  EXPECT_GT(kaon(24, 1, 0.5).sx, 0.0);
  // The P0 coefficient of dsigma/dOmega integrates to the channel.
  for (int kt : {1, 8})
    for (bool cx : {false, true}) {
      if (kt == 1 && cx) continue;
      double c[5];
      sgkadf(15, kt, 1.0, kinetic(15, 1.0), c, cx);
      const Kaon k = kaon(15, kt, 1.0);
      EXPECT_NEAR(4 * M_PI * c[0], cx ? k.sx : k.se, 1e-9) << kt << cx;
    }
}

struct Kbar {
  double st, si, se, sx, sg, sgc, sg0, sl;
};

Kbar kbar(int kp, int kt, double p) {
  Kbar k;
  sgkbar(kp, kt, p, kinetic(kp, p), k.st, k.si, k.se, k.sx, k.sg, k.sgc, k.sg0, k.sl);
  return k;
}

double p0(int kp, int kt, double p, bool cx, int ipo) {
  double c[11];
  sgkbdf(kp, kt, p, kinetic(kp, p), c, cx, ipo);
  return 4 * M_PI * c[0];
}

TEST_F(Models, AntikaonChannelsAndTheirAngularDistributions) {
  for (double p : {0.2, 1.0, 1.8}) {
    const Kbar k = kbar(16, 1, p);
    EXPECT_NEAR(p0(16, 1, p, false, 1), k.se, 1e-9 * k.se) << p;
    EXPECT_NEAR(p0(16, 1, p, true, 1), k.sx, 1e-9 * k.sx) << p;
    EXPECT_NEAR(p0(16, 1, p, false, 2), k.sg, 1e-9 * k.sg) << p;
    EXPECT_NEAR(p0(16, 1, p, true, 2), k.sgc, 1e-9 * k.sgc) << p;
    EXPECT_NEAR(p0(16, 1, p, false, 4), k.sg0, 1e-9 * k.sg0) << p;
    EXPECT_NEAR(p0(16, 1, p, false, 3), k.sl, 1e-9 * k.sl) << p;
    EXPECT_GE(k.si, -1e-9) << p;
    EXPECT_NEAR(k.st, k.se + k.sx + k.sg + k.sgc + k.sg0 + k.sl + k.si, 1e-9 * k.st) << p;
    double c4[11], c4x[11];
    sgkbdf(16, 1, p, kinetic(16, p), c4, false, 4);
    sgkbdf(16, 1, p, kinetic(16, p), c4x, true, 4);
    for (int n = 0; n <= 10; ++n) EXPECT_DOUBLE_EQ(c4[n], c4x[n]);
  }
  // anti-K0 p is isospin 1 alone: no charge exchange, no neutral pion-sigma.
  const Kbar a = kbar(25, 1, 1.0);
  EXPECT_EQ(a.sx, 0.0);
  EXPECT_EQ(a.sg0, 0.0);
  EXPECT_DOUBLE_EQ(a.sg, a.sgc);
  // At 1.8 GeV/c K- p joins the fit.
  const double l = std::log(1.8);
  EXPECT_NEAR(kbar(16, 1, 1.8).st, 32.1 + 0.66 * l * l - 5.6 * l, 0.1 * 29.0);
}

TEST_F(Models, AntikaonBelowTheKMatrixLimitAndAtThreshold) {
  // W = 1.47 GeV: the S wave alone, an isotropic distribution.
  const double mt = PART.am[1], mk = PART.am[16], w = 1.47;
  const double ekin = (w * w - (mt + mk) * (mt + mk)) / (2 * mt), p = std::sqrt(ekin * (ekin + 2 * mk));
  double c[11];
  sgkbdf(16, 1, p, ekin, c, false, 1);
  EXPECT_GT(c[0], 0.0);
  for (int n = 1; n <= 10; ++n) EXPECT_LT(std::fabs(c[n]), 1e-12 * c[0]) << n;
  // Below the antikaon-nucleon-pion threshold only two-body channels.
  const Kbar k = kbar(16, 1, 0.3);
  EXPECT_EQ(k.si, 0.0);
  EXPECT_NEAR(k.st, k.se + k.sx + k.sg + k.sgc + k.sg0 + k.sl, 1e-9 * k.st);
  // At rest there is nothing; a kaon that is not an antikaon aborts.
  const Kbar z = kbar(16, 8, 0.0);
  EXPECT_EQ(z.st, 0.0);
  EXPECT_EQ(z.se, 0.0);
  zqtest::expect_abort([] { kbar(15, 1, 1.0); }, "SGKBAR", "??? KPROJ");
}

// sgkbar in a child whose installation directory holds the pion file
// without its antikaon section and the text files named in `texts`: the
// K- p total at 1 GeV/c and the rows read.
struct Fallback {
  std::string out, values;
};

Fallback with_texts(std::initializer_list<const char*> texts) {
  zqtest::TempDir dir;
  const std::string f = zqtest::slurp(std::string(zqtest::kDataDir) + "sigmapi.bin");
  std::size_t p = 0;
  for (int r = 0; r < 12; ++r) {
    std::int32_t n;
    std::memcpy(&n, f.data() + p, 4);
    p += 8 + static_cast<std::size_t>(n);
  }
  zqtest::spit(dir / "sigmapi.bin", f.substr(0, p));
  for (const char* t : texts) fs::copy_file(fs::path(zqtest::kDataDir) / t, dir / t);
  auto r = zqtest::run_child(dir.path(), [&] {
    static const Cmkbsg fresh{};  // as at load: no amplitudes
    CMKBSG = fresh;
    reset_units();
    PAPROP = Paprop{};
    compute_discard_energies();
    derive_paprop();
    shxini(1);
    const std::string d = dir.path().string() + "/";
    CHCMPT.hfldir = d;
    COMPUT.kfldir = static_cast<int>(d.size());
    pisgrd();
    const Kbar k = kbar(16, 1, 1.0);
    std::printf("%d %.17g\n", CMKBSG.nekbtb, k.st);
    return 0;
  });
  return {zqtest::slurp(dir / "fort.11"), r.out};
}

TEST_F(Models, AntikaonAmplitudesFromTheTextFiles) {
  Fallback all = with_texts({"kbnkbn0.dat", "kbnpis0.dat", "kbnkbn1.dat", "kbnpis1.dat", "kbnpil1.dat"});
  int rows = 0;
  double st = 0.0;
  ASSERT_EQ(std::sscanf(all.values.c_str(), "%d %lf", &rows, &st), 2);
  EXPECT_EQ(rows, 200);
  const double want = kbar(16, 1, 1.0).st;  // from the pion data file
  EXPECT_NEAR(st, want, 1e-8 * want);
  EXPECT_EQ(all.out, " *** Kaonbar phase shifts not found in sigmapi.bin ***\n") << all.out;
  Fallback missing = with_texts({"kbnkbn0.dat", "kbnpis0.dat", "kbnkbn1.dat", "kbnpis1.dat"});
  EXPECT_EQ(missing.values, "0 0\n");
  EXPECT_NE(missing.out.find(" *** Kaonbar phase shifts not found in sigmapi.bin ***"), std::string::npos);
  EXPECT_NE(missing.out.find(" *** No antikaon-nucleon amplitudes: antikaon-nucleon cross sections below the fits are 0"),
            std::string::npos)
      << missing.out;
}

}  // namespace
}  // namespace xstest
