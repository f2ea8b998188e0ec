// The LAM-BIAS card: decay-length and inelastic interaction-length biasing
// per particle and material, and the settings of decay-direction biasing.
// The transport and the decay routines give these settings their effect.
#include <cmath>
#include <string>

#include "biasing/biasing.h"
#include "biasing/blnmod.h"
#include "input/runctl_util.h"
#include "records/dcdrbs.h"
#include "records/paprop.h"
#include "records/zqxmat.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/units.h"

namespace zqora {

namespace {

constexpr double kEps = kBiasEps;
constexpr double kOne = 0.999999999999999;  // a factor at least this large counts as 1
constexpr int kMaterials = 710;

using What = Array<double, 1, 6>;

bool has(std::string_view sdum, std::string_view word) { return sdum.find(word) != std::string_view::npos; }

// "DCY-DIRE": the preferred direction of the decay neutrinos and the strength.
void decay_direction(const What& what) {
  Dcdrbs& d = DCDRBS;
  // A cosine beyond 2 already puts the squares far from 1; testing it
  // first keeps a huge value from overflowing the sum and the squares.
  const bool huge = std::fabs(what[1]) > 2.0 || std::fabs(what[2]) > 2.0 || std::fabs(what[3]) > 2.0;
  if (huge || std::fabs(what[1]) + std::fabs(what[2]) + std::fabs(what[3]) > kEps) {
    const double t = huge ? 3.0 : what[1] * what[1] + what[2] * what[2] + what[3] * what[3] - 1.0;
    if (std::fabs(t) > 1.0e-4) {
      d.udcdrb = what[1];
      d.vdcdrb = what[2];
      d.wdcdrb = what[3];
      write_free(11, {" *** LAM-BIAS: badly normalized cosines for decay biasing ***"});
      zqstop_error(" STOP:ZQORA-LAM-BIAS-BAD-COSINES");
    }
    const double f = 1.0 - t / 2.0 + 0.375 * t * t;
    d.udcdrb = f * what[1];
    d.vdcdrb = f * what[2];
    d.wdcdrb = f * what[3];
    d.sdcdrb = std::sqrt(d.udcdrb * d.udcdrb + d.vdcdrb * d.vdcdrb);
    if (d.sdcdrb > kEps) {
      d.cpdcdr = d.udcdrb / d.sdcdrb;
      d.spdcdr = d.vdcdrb / d.sdcdrb;
    } else {
      d.cpdcdr = 1.0;
      d.spdcdr = 0.0;
    }
  }
  if (what[4] > kEps) d.aldcdr = what[4];
  else if (what[4] < -kEps) d.aldcdr = 0.25;
  else d.aldcdr = 0.0;
}

// The particle range of WHAT(4..6), completed in place, handed to f code by
// code (0 and -1 are no particles).
template <class F>
void particle_range(What& what, F f) {
  int p0 = nint(what[4]), p1 = nint(what[5]), pd = nint(what[6]);
  if (p0 != 0 && p1 == 0) p1 = p0;
  if (p0 < -6) p0 = -6;
  if (p0 == 0) p0 = 1;
  if (p1 == 0) p1 = 64;
  if (pd == 0) pd = 1;
  what[4] = p0;
  what[5] = p1;
  what[6] = pd;
  for_particle_codes(p0, p1, pd, [&](int p) {
    if (p != 0 && p != -1) f(p);
  });
}

// "DCDRBIAS": which decays are direction-biased.
void biased_decays(What& what) {
  Dcdrbs& d = DCDRBS;
  if (what[2] >= 1.0) d.k12ddb = nint(what[2]);
  if (what[3] >= 1.0) d.l3bddb = true;
  const bool set = std::fabs(what[1]) > kEps, on = what[1] > 0.0;
  particle_range(what, [&](int p) {
    if (set) d.ldcdrb[p] = on;
  });
}

// The materials of WHAT(3) in which interaction-length biasing applies.
void biased_materials(int m) {
  Zqxmat& z = ZQXMAT;
  const auto all = [&](bool v) {
    for (int k = 3; k <= kMaterials; ++k) z.libsnm[k] = v;
  };
  if (m < 0 || (m <= 2 && z.nmtibs == 0)) {
    all(true);
    z.nmtibs = kMaterials;
  } else if (m >= 3) {
    if (z.nmtibs == kMaterials) {
      all(false);
      z.libsnm[m] = true;
      z.nmtibs = 1;
    } else if (!z.libsnm[m]) {
      z.libsnm[m] = true;
      ++z.nmtibs;
    }
  }
}

bool no_decay_biasing(int p) { return p < 8 || p == 24 || p == 25; }
bool no_interaction_biasing(int p) {
  return p == 5 || p == 6 || p == 12 || p == 19 || p == 27 || p == 28 || p == 43 || p == 44;
}

void decay_factor(int p, double b, bool gdecay) {
  Paprop& pp = PAPROP;
  if (!gdecay) {
    if (std::fabs(b) < kOne) {
      if (std::fabs(b) > kEps && !no_decay_biasing(p)) pp.biasdc[p] = b;
    } else {
      pp.biasdc[p] = 0.0;
    }
    pp.lbsdcy[p] = false;
  } else if (std::fabs(b) > kEps) {
    const bool none = no_decay_biasing(p);
    pp.biasdc[p] = none ? 0.0 : b;
    pp.lbsdcy[p] = !none;
  }
}

void interaction_factor(int p, double b) {
  if (std::fabs(b) >= kOne) PAPROP.biasin[p] = 0.0;
  else if (std::fabs(b) > kEps && !no_interaction_biasing(p)) PAPROP.biasin[p] = b;
}

// Decay-length and interaction-length factors.
void length_biasing(What& what, std::string_view sdum) {
  const int m = nint(what[3]);
  if (m > kMaterials) {
    write_free(11, {" *** LAM-BIAS card with material " + std::to_string(m) + ": materials are numbered up to 710 ***"});
    zqstop_error();
  }
  bool gdecay = has(sdum, "GDECAY") && std::fabs(what[1]) > kEps;
  biased_materials(m);
  if (has(sdum, "DECPRI")) {
    PAPROP.lprbsd = true;
    gdecay = std::fabs(what[1]) <= 1.0;
  } else if (has(sdum, "DECALL")) {
    PAPROP.lprbsd = false;
    gdecay = std::fabs(what[1]) <= 1.0;
  }
  if (has(sdum, "INEPRI")) PAPROP.lprbsi = true;
  else if (has(sdum, "INEALL")) PAPROP.lprbsi = false;
  const double bd = what[1], bi = what[2];
  particle_range(what, [&](int p) {
    decay_factor(p, bd, gdecay);
    interaction_factor(p, bi);
  });
}

}  // namespace

void lmbsin(What& what, std::string_view sdum) {
  const std::string word = trim8(sdum);
  if (word == "DCY-DIRE") decay_direction(what);
  else if (word == "DCDRBIAS") biased_decays(what);
  else length_biasing(what, sdum);
}

}  // namespace zqora
