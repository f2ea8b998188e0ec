// The struck-nucleon samplers of the hadron-nucleus models: one grey
// nucleon's Fermi momentum, the energy it takes from the budget, the recoil
// of the residual, its kinetic energy and momentum after the well depth,
// binding and recoil are paid, and its emission angle. rakekv serves the
// high-energy model; rbkekv, with rbkini and rbkmin, the intermediate-energy
// model, which pre-draws its grey nucleons while it prepares the budgets
// and takes them back, last first, when it emits them.
#include <algorithm>
#include <cmath>

#include "events/voskel.h"
#include "records/casfer.h"
#include "records/nucdat.h"
#include "records/nucold.h"
#include "records/resnuc.h"
#include "runtime/abort.h"
#include "runtime/random.h"
#include "runtime/variates.h"

namespace zqora {

namespace {

constexpr double kAmu = 0.9312389069362119;
constexpr double kAmuSq = 0.8672059017917507;
constexpr double kPiHalf = 1.5707963267948966;
constexpr int kMaxRejections = 10000;  // sets refused before the limits of NUCDAT are called inconsistent

// The store of pre-drawn nucleons and the sampling window of rbkekv.
struct Store {
  double pfinit[MXGREY + 1][3], tkinit[MXGREY + 1][3], tsinit[MXGREY + 1][3], trinit[MXGREY + 1][3];
  int nini[3];
  bool linit;
  double eslpff, exupff, ekupff, exdwff, ekdwff, erclff;
  int irecnt;
} store{};

double fermi_momentum(int it) {
  const double u = std::max({zqrndm(), zqrndm(), zqrndm()});
  return NUCDAT.pfrmmx[it] * u;
}

// Recoil kinetic energy of a nucleus of mass number arecl against p.
double recoil(double p, double arecl) {
  const double m = arecl * kAmu, msq = arecl * arecl * kAmuSq;
  return p * p / (2.0 * m) * (1.0 - p * p / (4.0 * msq));
}

double momentum(int it, double t) { return std::sqrt(t * (t + 2.0 * NUCDAT.amnucl[it])); }

// rakekv's angle: an axial vector of length pkin plus the Fermi momentum,
// smeared by a Gaussian that widens with the grey nucleons already out.
void smeared_angle(double& cde, double& sde) {
  Casfer& c = CASFER;
  c.costh = 2.0 * zqrndm() - 1.0;
  const double pf = c.pkfrmi, pk = c.pkin;
  cde = (pk + pf * c.costh) / std::sqrt(pf * pf + pk * pk + 2.0 * c.costh * pk * pf);
  const double sde0 = std::max(1.0 - cde, 5e-16);
  const int n = RESNUC.igreyp + RESNUC.igreyn;
  const double a13 = NUCDAT.ato1o3;
  const double fextra = std::max(n - 1, 0) / a13;
  const double fcorr = a13 * std::min(0.1 + 0.02 * fextra, sde0 * (3.5 + 0.2 * fextra));
  do {
    double g;
    zqnrrn(g);
    cde = 1.0 - (sde0 + fcorr * g);
  } while (std::abs(cde) >= 1.0);
  sde = std::sqrt((1.0 - cde) * (1.0 + cde));
}

// The window of a fresh rbkekv sampling, from the spectrum of kind it.
void open_window(int it) {
  const Nucdat& n = NUCDAT;
  Store& s = store;
  s.eslpff = n.eslope[it];
  s.exupff = n.exupnu[it];
  s.ekupff = n.ekupnu[it];
  s.exdwff = n.exmnnu[it];
  s.ekdwff = n.ekmnnu[it];
  s.erclff = n.erclav[it];
  s.irecnt = 0;
}

// After ten rejections the window follows the recoil: a shift that leaves
// the limits as they are while the recoil exceeds the window (up to the
// 19th rejection), otherwise from the 16th on a rise of the sampled
// energies by max(recoil, erclff), erclff growing by as much.
void widen_window(double tr) {
  Store& s = store;
  if (s.irecnt <= 10) return;
  if (tr - s.erclff > s.ekupff - s.ekdwff && s.irecnt <= 19) {
    s.erclff = (tr + s.erclff) - s.erclff;
    const double d = tr - s.erclff;
    s.ekupff += d, s.ekdwff += d;
    const double f = std::exp(-d / s.eslpff);
    s.exupff *= f, s.exdwff *= f;
  } else if (s.irecnt >= 16) {
    const double v = std::max(tr, s.erclff);
    const double old = s.erclff;
    s.erclff += v;
    s.ekupff -= old, s.ekdwff -= old;
    const double f = std::exp(-v / s.eslpff);
    s.exupff *= f, s.exdwff *= f;
  }
}

// rbkekv's sampling loop: one accepted set of kind it for a residual of
// mass number arecl; pf the Fermi momentum drawn.
void sample_set(int it, Exsop& exsop, double arecl, double& tkin, double& tstrck, double& tkrecl, double& pf) {
  const Nucdat& n = NUCDAT;
  Store& s = store;
  exsop[it] = 0.0;
  open_window(it);
  for (;;) {
    pf = fermi_momentum(it);
    tkin = -s.eslpff * std::log(s.exdwff - zqrndm() * (s.exdwff - s.exupff));
    const double tr = recoil(pf, arecl);
    tstrck = std::sqrt(pf * pf + n.amnusq[it]) + tkin - n.amnucl[it] - n.v0well[it] - tr - n.ebndng[it];
    if (tstrck > n.veffnu[it] - n.v0well[it]) {
      tkrecl = tr;
      return;
    }
    exsop[it] += tkin;
    if (++s.irecnt >= kMaxRejections) zqabrt("RBKEKV", "NO GREY NUCLEON ACCEPTED");
    widen_window(tr);
  }
}

// rbkekv's emission angle: a forward Gaussian in the angle up to pi/2 and
// a uniform backward hemisphere.
void forward_backward_angle(double tkin, double& cod, double& sid) {
  const double ade = 0.09 * (1.0 + 0.081 * NUCDAT.ato1o3) / tkin;
  const double dex = std::exp(-2.4674011002723395 / ade);
  const double a = 0.5 * ade * (1.0 - dex), b = dex * kPiHalf;
  const double an1 = a / (a + b);
  if (zqrndm() <= an1) {
    double th;
    do th = std::sqrt(-ade * std::log(1.0 - zqrndm() * (1.0 - dex)));
    while (th > kPiHalf);
    cod = std::cos(th);
    sid = std::sin(th);
  } else {
    cod = -zqrndm();
    sid = std::sqrt((1.0 - cod) * (1.0 + cod));
  }
}

}  // namespace

void rakekv(int it, Exsop& exsop, double, double& tkin, double& tstrck, double& pstrck, double arecl, double& tkrecl,
            double& efermi, double& cde, double& sde) {
  const Nucdat& n = NUCDAT;
  Casfer& c = CASFER;
  exsop[it] = 0.0;
  for (int tries = 0;; ++tries) {
    if (tries >= kMaxRejections) zqabrt("RAKEKV", "NO GREY NUCLEON ACCEPTED");
    const double p = fermi_momentum(it);
    c.pkfrmi = p;
    tkin = -n.eslope[it] * std::log(n.exmnnu[it] - zqrndm() * (n.exmnnu[it] - n.exupnu[it]));
    tkrecl = recoil(p, arecl);
    efermi = std::sqrt(p * p + n.amnusq[it]);
    tstrck = tkin + efermi - n.amnucl[it] - n.v0well[it] - tkrecl - n.ebndng[it];
    if (tstrck > n.veffnu[it] - n.v0well[it]) break;
    exsop[it] += tkin * NUCOLD.fex0rd;
  }
  pstrck = momentum(it, tstrck);
  c.pkin = tkin;
  smeared_angle(cde, sde);
}

void rbkekv(int it, Exsop& exsop, double, double, double& tkin, double& tstrck, double& pstrck, double arecl,
            double& tkrecl, double& cod, double& sid) {
  Store& s = store;
  s.linit = false;
  if (s.nini[it] > 0) {
    const int k = s.nini[it]--;
    tkin = s.tkinit[k][it];
    tstrck = s.tsinit[k][it];
    tkrecl = s.trinit[k][it];
    exsop[it] = 0.0;
  } else {
    double pf;
    sample_set(it, exsop, arecl, tkin, tstrck, tkrecl, pf);
  }
  pstrck = momentum(it, tstrck);
  forward_backward_angle(tkin, cod, sid);
}

void rbkini(int it, bool lzeroi, Exsop& exsop, double& tkin, double& tstrck, double&, double arecl, double& tkrecl) {
  Store& s = store;
  if (lzeroi) {
    s.nini[1] = s.nini[2] = 0;
    return;
  }
  if (s.nini[it] >= MXGREY) zqabrt("RBKEKV", "STORE LIMIT");
  s.linit = true;
  double pf;
  sample_set(it, exsop, arecl, tkin, tstrck, tkrecl, pf);
  const int k = ++s.nini[it];
  s.pfinit[k][it] = pf;
  s.tkinit[k][it] = tkin;
  s.tsinit[k][it] = tstrck;
  s.trinit[k][it] = tkrecl;
}

void rbkmin(int it) {
  Store& s = store;
  if (s.nini[it] <= 0) zqabrt("RBKEKV", "STORE LIMIT");
  --s.nini[it];
}

int rbkekv_stored(int it) { return store.nini[it]; }

}  // namespace zqora
