// The cards that define the primary particles: the beam (BEAM, BEAMPOS,
// BEAMAXES, HI-PROPE, POLARIZA) and the source routines (SOURCE, SPECSOUR).
// They only fill BEAMCM, IOIOCM and SOURCM; the primaries are sampled from
// them during the run.
#include "input/beamcards.h"

#include <cmath>
#include <string>

#include "cosmic/cosmic.h"
#include "input/optcards_util.h"
#include "input/runctl_util.h"
#include "records/beamcm.h"
#include "records/paprop.h"
#include "records/sourcm.h"
#include "run/run.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"

namespace zqora {

namespace {

// Tells a WHAT that was set from a blank one read as zero. A blank one leaves the value already in
// the record, so an explicit zero cannot reset a field tested this way.
bool given(double x) { return std::fabs(x) > 1.0e-30; }

// Inner and outer extent of a volume source from a pair of WHATs.
void volume_pair(double w_in, double w_out, double& vmin, double& vmax, std::string_view reason) {
  // A negative inner extent becomes 0. The outer one is taken when positive, becomes 1 when
  // negative and keeps its earlier value when zero, so the pair (2, 0) with a stored outer extent
  // of 1 aborts. Equal extents pass, which allows a volume of no thickness.
  vmin = w_in >= 0.0 ? w_in : 0.0;
  if (w_out >= 1.0e-30) vmax = w_out;
  else if (w_out <= -1.0e-30) vmax = 1.0;
  if (!(vmin < 1.000000000000001 * vmax) && vmin != vmax) zqabrt("BEACRD", reason);
}

void set_volume_flags(bool car, bool cyl, bool sph) {
  // Clearing lflood here makes the volume shapes and the flood exclude each other, so the last
  // card naming a shape wins. FLOOD has to set its own flag after this call.
  BEAMCM.lflood = false;
  BEAMCM.lvlcar = car;
  BEAMCM.lvlcyl = cyl;
  BEAMCM.lvlsph = sph;
}

[[noreturn]] void inconsistent_continuation() {
  write_main_and_log({"", " *** Inconsistent SOURCE/SPECSOUR continuation card, execution terminated ***"});
  zqstop_error();
}

// Steps shared by SOURCE and SPECSOUR once the source kind is chosen.
void store_source(const CardIo& io, bool continuation) {
  BEAMCM.lsourc = true;
  // The six WHATs go to elements 1-6 for the first card, 7-12 for a card marked & and 13-18 for
  // one marked &&. Just the first card stores its name, so a continuation does not overwrite the
  // source's SDUM with its ampersands.
  const std::string sdum = pad8(io.sdum());
  int base = 0;
  if (!continuation) {
    CHSOCM.sdusou = sdum;
  } else {
    base = sdum.find("&&") != std::string::npos ? 12 : 6;
  }
  for (int i = 1; i <= 6; ++i) SOURCM.whasou[base + i] = io.what[i];
}

}  // namespace

void beacrd(CardIo& io) {
  const Array<double, 1, 6>& what = io.what;
  opt::check_what_range("BEAM", what);
  if (given(what[1])) BEAMCM.pbeam = what[1];
  // For the spreads and spot sizes the sign carries the shape: the magnitude is stored and a
  // negative value sets the matching flag. The divergence is also scaled by 0.001, so WHAT(3) = -2
  // stores 0.002 with ldvgss true.
  if (given(what[2])) {
    BEAMCM.dpbeam = std::fabs(what[2]);
    BEAMCM.ldpgss = what[2] < 0.0;
  }
  if (given(what[3])) {
    BEAMCM.divbm = std::fabs(what[3]) * 0.001;
    BEAMCM.ldvgss = what[3] < 0.0;
  }
  if (given(what[4])) {
    BEAMCM.xspot = std::fabs(what[4]);
    BEAMCM.ldxgss = what[4] < 0.0;
  }
  if (given(what[5])) {
    BEAMCM.yspot = std::fabs(what[5]);
    BEAMCM.ldygss = what[5] < 0.0;
  } else if (what[6] >= 0.0) {
    // With no y size the spot takes both size and shape from x. When WHAT(6) is negative this copy
    // is skipped, because yspot then has its own role as the smaller of the two sizes.
    BEAMCM.yspot = BEAMCM.xspot;
    BEAMCM.ldygss = BEAMCM.ldxgss;
  }

  // Every primary carries weight 1: other weights would break the normalisation.
  BEAMCM.beawei = std::fabs(what[6]) >= 5.0e-16 ? std::fabs(what[6]) : 1.0;
  // Whatever the size of WHAT(6), the stored weight ends as 1; what remains of it is its sign,
  // which selects lbeamc below.
  if (std::fabs(BEAMCM.beawei - 1.0) > 5.0e-16) {
    std::vector<std::string> w = format_fmt("(F10.4)", {BEAMCM.beawei});
    write_main_and_log({"", "  !!! The requested beam weight " + (w.empty() ? std::string() : w[0]) +
                                " would make normalizations nonsense. Force to be 1 !!!"});
    BEAMCM.beawei = 1.0;
  }

  // This mode needs a negative WHAT(6), neither spot flagged by a negative size and a positive
  // xspot. yspot is then held strictly below xspot: sizes 1 and 3 end as 1 and 0.999999999999999.
  BEAMCM.lbeamc = what[6] < 0.0 && !BEAMCM.ldxgss && !BEAMCM.ldygss && BEAMCM.xspot > 1.0e-30;
  if (BEAMCM.lbeamc) BEAMCM.yspot = std::min(BEAMCM.yspot, 0.999999999999999 * BEAMCM.xspot);

  // The particle.
  BEAMCM.lrdbea = false;
  // The particle table is searched before the special names, and a blank name that matches no
  // entry selects code 1. ISOTOPE shares code -2 with heavy ions and is told apart by lrdbea,
  // which is cleared above so that a later BEAM card cancels an earlier isotope.
  const std::string sdum = pad8(io.sdum());
  int code = 0;
  bool found = false;
  for (int ip = -6; ip <= 64 && !found; ++ip)
    if (CHPPRP.prname[ip].view() == sdum) {
      code = ip;
      found = true;
    }
  if (found) {
    BEAMCM.ijbeam = code;
  } else if (sdum == "        ") {
    BEAMCM.ijbeam = 1;
  } else if (sdum == "ISOTOPE ") {
    BEAMCM.ijbeam = -2;
    BEAMCM.lrdbea = true;
    BEAMCM.pbeam = 0.0;
    BEAMCM.dpbeam = 0.0;
    if (std::fabs(what[1]) > 5.0e-16) {
      unit_write(11, "");
      unit_write(11, "  !!! An energy/momentum different from zero makes no sense for a (radioactive) isotope \"beam\"");
      unit_write(11, "");
    }
  } else {
    zqabrt("ZQORAM", " UNKNOWN PROJECTILE OR \"OLD\" HEAVY ION OPTION (NO LONGER SUPPORTED)");
  }

  // A negative momentum is minus the kinetic energy (per amu for heavy ions,
  // converted at initialisation).
  if (BEAMCM.pbeam < 0.0 && BEAMCM.ijbeam != -2) {
    // This has to follow the particle search since the conversion needs the mass. The result
    // replaces the energy, so a later BEAM card with a blank WHAT(1) inherits a momentum even if
    // it names another particle.
    const double t = -BEAMCM.pbeam;
    const double m = PAPROP.am[BEAMCM.ijbeam];
    BEAMCM.pbeam = momentum_from_kinetic(t, m);
  }
}

void bmpcrd(CardIo& io) {
  const Array<double, 1, 6>& what = io.what;
  opt::check_what_range("BEAMPOS", what);
  const std::string sdum = pad8(io.sdum());
  if (sdum == "        " || sdum == "NEGATIVE") {
    // Unlike the BEAM fields, position and direction are stored as they come: a blank WHAT gives 0
    // and not the earlier value.
    BEAMCM.xbeam = what[1];
    BEAMCM.ybeam = what[2];
    BEAMCM.zbeam = what[3];
    const double t = std::hypot(what[4], what[5]);
    if (std::fabs(what[4]) > 1.0 || std::fabs(what[5]) > 1.0 || t > 1.0) {
      // Cosines too large for a unit vector are scaled in the x-y plane and leave nothing for z,
      // so NEGATIVE has no effect here. The pair (3, 4) has t = 5 and gives (0.6, 0.8, 0).
      BEAMCM.ubeam = what[4] / t;
      BEAMCM.vbeam = what[5] / t;
      BEAMCM.wbeam = 0.0;
      write_main_and_log({"", "", "   Inconsistent beam direction cosines have been re-normalized", ""});
    } else {
      BEAMCM.ubeam = what[4];
      BEAMCM.vbeam = what[5];
      // The factored form keeps precision when t is close to 1, and t <= 1 here keeps the root
      // real. Cosines (0.6, 0) give wbeam = 0.8, or -0.8 with NEGATIVE.
      BEAMCM.wbeam = std::sqrt((1.0 - t) * (1.0 + t));
      if (sdum == "NEGATIVE") BEAMCM.wbeam = -BEAMCM.wbeam;
    }
    if (nint(what[6]) > 0) {
      const std::string stars(40, '*');
      write_main_and_log({"", " " + stars,
                          " *** The old style interaction forcing is obsolete, use LAM-BIAS instead *** " + stars});
      zqstop_error();
    }
  } else if (sdum == "FLOOD   ") {
    set_volume_flags(false, false, false);
    BEAMCM.lflood = true;
    if (what[1] > 1.0e-30) BEAMCM.rflood = what[1];
    else if (what[1] < -1.0e-30) BEAMCM.rflood = kDefaultFloodRadius;
  } else if (sdum == "CART-VOL") {
    set_volume_flags(true, false, false);
    volume_pair(what[1], what[2], BEAMCM.dxvlmn, BEAMCM.dxvlmx, "INVALID X_MIN/X_MAX IN BEAMPOS");
    volume_pair(what[3], what[4], BEAMCM.dyvlmn, BEAMCM.dyvlmx, "INVALID Y_MIN/Y_MAX IN BEAMPOS");
    volume_pair(what[5], what[6], BEAMCM.dzvlmn, BEAMCM.dzvlmx, "INVALID Z_MIN/Z_MAX IN BEAMPOS");
  } else if (sdum == "SPHE-VOL") {
    set_volume_flags(false, false, true);
    volume_pair(what[1], what[2], BEAMCM.rvlmin, BEAMCM.rvlmax, "INVALID R_MIN/R_MAX IN BEAMPOS");
  } else if (sdum == "CYLI-VOL") {
    set_volume_flags(false, true, false);
    volume_pair(what[1], what[2], BEAMCM.rvlmin, BEAMCM.rvlmax, "INVALID R_MIN/R_MAX IN BEAMPOS");
    volume_pair(what[3], what[4], BEAMCM.dzvlmn, BEAMCM.dzvlmx, "INVALID Z_MIN/Z_MAX IN BEAMPOS");
  } else {
    zqabrt("BEACRD", "UNKNOWN BEAMPOS OPTION");
  }
}

void bmacrd(CardIo& io) {
  const Array<double, 1, 6>& what = io.what;
  opt::check_what_range("BEAMAXES", what);
  double x[3] = {what[1], what[2], what[3]};
  double z[3] = {what[4], what[5], what[6]};
  auto norm = [](const double* v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); };
  auto drop_z = [&]() {
    // Removes from x its component along z. This is a true projection only while z has unit
    // length, so z is normalised before the first call.
    const double d = x[0] * z[0] + x[1] * z[1] + x[2] * z[2];
    for (int i = 0; i < 3; ++i) x[i] -= d * z[i];
  };

  if (norm(z) < 5.0e-16) {
    z[0] = 0.0, z[1] = 0.0, z[2] = 1.0;
    write_main_and_log({"", "", "   Inconsistent beam frame z-axis has been reset to 0,0,1", ""});
  }
  const double zn = norm(z);
  for (double& c : z) c /= zn;
  drop_z();
  if (norm(x) < 5.0e-16) {
    // The replacement axis need not be perpendicular to z either, so it is projected again. For z
    // = (0.6, 0, 0.8) it becomes (0.64, 0, -0.48), which normalises to (0.8, 0, -0.6).
    x[0] = 1.0, x[1] = 0.0, x[2] = 0.0;
    drop_z();
    write_main_and_log({"", "", "   Inconsistent beam frame x-axis has been reset to 1,0,0", ""});
    // A z axis along the geometry x axis leaves the reset x axis nothing.
    if (norm(x) < 5.0e-16) zqabrt("BMACRD", "BEAM FRAME X-AXIS CANNOT BE DEFINED");
  }
  const double xn = norm(x);
  for (double& c : x) c /= xn;
  // y is the cross product of z and x, which makes the frame right-handed and y a unit vector
  // without further scaling. The axes are stored as columns 1, 2 and 3 of bmaxis.
  const double y[3] = {z[1] * x[2] - z[2] * x[1], z[2] * x[0] - z[0] * x[2], z[0] * x[1] - z[1] * x[0]};
  for (int i = 0; i < 3; ++i) {
    BEAMCM.bmaxis(i + 1, 1) = x[i];
    BEAMCM.bmaxis(i + 1, 2) = y[i];
    BEAMCM.bmaxis(i + 1, 3) = z[i];
  }
  BEAMCM.lbaxis = true;
}

void hipcrd(CardIo& io) {
  const Array<double, 1, 6>& what = io.what;
  int iz = nint(what[1]);
  if (iz <= 0) iz = 6;
  int ia = nint(what[2]);
  if (ia <= 0) ia = 12;
  IOIOCM.iproz = iz;
  IOIOCM.iproa = ia;
  // WHAT(3) has two uses: a positive value is stored in eexion, a negative one gives iprom after
  // rounding. A value such as -0.3 rounds to 0 and changes neither.
  if (what[3] > 0.0) IOIOCM.eexion = what[3];
  else if (nint(what[3]) < 0) IOIOCM.iprom = -nint(what[3]);
  if (iz <= 3 && ia <= 4) {
    write_main_and_log({"",
                        " *** Improperly defined heavy ion beam: use p/n/d/t/3-He/alpha explicitly instead! ***",
                        " *** execution terminated ***"});
    zqstop_error();
  }
  // The three numbers are packed in decimal: Z = 6 and A = 12 give 6012, and iprom = 1 makes it
  // 106012. The sum is formed in 64 bits so that the limit can be tested before it is narrowed to
  // int.
  const long long id = IOIOCM.iprom * 100000LL + iz * 1000LL + ia;
  if (id > 2147483647LL) stop_outside_table("HI-PROPE", "ion charge, mass number or isomer too large");
  BEAMCM.ijhion = static_cast<int>(id);
}

void srccrd(CardIo& io) {
  const bool continuation = pad8(io.sdum()).find('&') != std::string::npos;
  if (continuation) {
    // A continuation has to match the kind of source already chosen: 0 belongs to SOURCE, 1 and 2
    // to SPECSOUR. It leaves isourc untouched, so the order of the cards matters.
    if (BEAMCM.isourc != 0) inconsistent_continuation();
  } else {
    BEAMCM.isourc = 0;
  }
  store_source(io, continuation);
}

void spscrd(CardIo& io) {
  const std::string sdum = pad8(io.sdum());
  const bool continuation = sdum.find('&') != std::string::npos;
  if (continuation) {
    if (BEAMCM.isourc != 1 && BEAMCM.isourc != 2) inconsistent_continuation();
  } else if (sdum == "CROSSASY" || sdum == "CROSSSYM" || sdum == "PPSOURCE" || sdum == "ppsource") {
    BEAMCM.isourc = 1;
  } else if (sdum.compare(0, 4, "GCR-") == 0) {
    BEAMCM.isourc = 2;
    if (sdum != "GCR-SPEC" && sdum != "GCR-IONF" && sdum != "GCR-BEAM" && sdum != "GCR-ISOF" &&
        sdum != "GCR-ALLF" && sdum != "GCR-MGTS")
      zqabrt("BEACRD", "Galactic Cosmic Rays: invalid SDUM");
  } else if (sdum.compare(0, 4, "SPE-") == 0) {
    BEAMCM.isourc = 2;
    if (sdum != "SPE-SPEC" && sdum != "SPE-2005" && sdum != "SPE-2003")
      zqabrt("BEACRD", "Solar Particle Event: invalid SDUM");
  } else {
    zqabrt("BEACRD", "UNKNOWN SPECIAL SOURCE");
  }
  store_source(io, continuation);
}

void polcrd(CardIo& io) {
  Array<double, 1, 6>& what = io.what;
  BEAMCM.lpperp = nint(what[4]) > 0;
  BEAMCM.lpfrac = nint(what[6]) > 0;
  // Direction cosines far from a unit vector are refused below; keep their
  // squares from overflowing on the way.
  const bool bounded = std::fabs(what[1]) <= 2.0 && std::fabs(what[2]) <= 2.0 && std::fabs(what[3]) <= 2.0;
  const double s = bounded ? what[1] * what[1] + what[2] * what[2] + what[3] * what[3] - 1.0 : 1.0;
  // s is the squared length minus 1, so a blank card has s = -1 and is refused. For (0.6, 0.80003,
  // 0), s is about 4.8e-5 and f about 0.999976; within the 1e-4 limit the neglected terms are of
  // order s cubed.
  if (std::fabs(what[1]) <= 1.000000000000001 && std::fabs(s) <= 1.0e-4) {
    // Renormalise: 1/sqrt(1+s) to second order.
    const double f = 1.0 - s / 2.0 + 3.0 * s * s / 8.0;
    BEAMCM.ubmpol = f * what[1];
    BEAMCM.vbmpol = f * what[2];
    BEAMCM.wbmpol = f * what[3];
    if (what[5] > 0.0 && what[5] < 1.0) {
      // Only a fraction strictly between 0 and 1 is kept. Anything else counts as 1 and is also
      // written back into the card's WHAT(5).
      BEAMCM.polfra = what[5];
    } else {
      BEAMCM.polfra = 1.0;
      what[5] = 1.0;
    }
  } else {
    // No direction cosine can be -2, so this value cannot be confused with an accepted direction.
    // It also replaces a direction set by an earlier card.
    BEAMCM.ubmpol = -2.0;
    BEAMCM.vbmpol = 0.0;
    BEAMCM.wbmpol = 0.0;
  }
}

namespace {

// The kinetic energy per nucleon of the beam particle at momentum p with
// the spread added. A heavy ion's momentum (or minus its kinetic energy)
// and spread are still per unit of atomic mass here: the event-generator
// set-up turns them into the whole ion's after this check.
double energy_per_nucleon(double p, double spread) {
  const Beamcm& b = BEAMCM;
  if (b.ijbeam == -2) {
    const double mn = 0.93149432;  // the atomic mass unit (GeV)
    // A negative p is minus a kinetic energy and must become a momentum before the spread, itself
    // a momentum, is added. With p = 3 and no spread the result is about 2.21.
    const double pa = p < 0.0 ? momentum_from_kinetic(-p, mn) : p;
    return std::hypot(pa + spread, mn) - mn;
  }
  const int ij = b.ijbeam >= -6 && b.ijbeam <= 64 ? b.ijbeam : 1;
  // The divisor is at least 1, so particles with ibarch 0 are compared by their whole kinetic
  // energy.
  const double m = PAPROP.am[ij], a = std::max(std::abs(PAPROP.ibarch[ij]), 1);
  return (std::hypot(std::fabs(p) + spread, m) - m) / a;
}

}  // namespace

void check_primaries_at_start() {
  const Beamcm& b = BEAMCM;
  // An isotope beam has no momentum and is skipped. The beam is checked even when a source routine
  // is active, and a plain SOURCE (isourc 0) gets no further check here.
  if (!b.lrdbea) {
    const double e = energy_per_nucleon(b.pbeam, b.dpbeam);
    if (e > opt::kMaxEnergy)
      opt::refuse("BEAM", "the beam reaches a kinetic energy of " + opt::number_text(e) +
                              " GeV per nucleon with its momentum spread, above " + opt::number_text(opt::kMaxEnergy) +
                              " GeV, the highest energy the interaction models cover");
  }
  if (!b.lsourc) return;
  if (b.isourc == 1) ppsour_check(opt::kMaxEnergy);
  if (b.isourc == 2) gcrspe_check(opt::kMaxEnergy);
}

}  // namespace zqora
