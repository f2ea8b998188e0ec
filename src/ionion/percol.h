// The procedures that every reaction mechanism of the ion-ion model shares:
// centre-of-mass kinematics of the collision, polar-angle slopes and draws,
// spectator momentum and charge draws, the sharing of the excitation energy
// under energy conservation, the laboratory conversion, the printed table
// and the event-record entries. Used by the mechanisms, not by callers of
// the model.
#pragma once

namespace zqora {

// Centre-of-mass kinematics of the current pair (from IONPBM).
struct BmeCm {
  double gamcm = 1.0, betacm = 0.0;  // Lorentz factor and speed of the centre of mass
  double pipt = 0.0;                 // centre-of-mass momentum of each nucleus (GeV/c)
  double etotcm = 0.0;               // total centre-of-mass energy (GeV)
};

// One body of a final state: its nucleons, masses, centre-of-mass momentum
// and, after the laboratory conversion, its laboratory momentum and energy.
struct BmeBody {
  int a = 0, z = 0;
  double m0 = 0.0;        // ground-state mass (GeV)
  double exc = 0.0;       // excitation energy (GeV)
  double p[3] = {};       // centre-of-mass momentum
  double lab[4] = {};     // laboratory px, py, pz, total energy
  double tlab = 0.0;      // laboratory kinetic energy
  double thlab = 0.0;     // laboratory polar angle (2 pi for a body at rest)
  double mass() const { return m0 + exc; }
};

// Body tags of the error-log line of a replaced mean angle.
enum class BmeTag { PF, RE, CF, PL, TL };

// Centre-of-mass kinematics of the pair; also sets EXCSHA's etotcm.
BmeCm bme_cm_kinematics();
// x made an integer stochastically: its integer part, plus 1 when one
// uniform is below the fractional part.
int bme_stochastic_int(double x);
// Ground-state mass (GeV) of the nucleus (a, z).
double bme_ground_mass(int a, int z);
// Slope of the polar-angle distribution of a spectator of ax nucleons from
// a parent of a0: k0 = ka E^kb + 1.5, the wanted mean angle and the root of
// the mean-angle function.
double bme_k0(double ka, double kb);
double bme_angle_slope(double k0, int ax, int a0, BmeTag tag);
// Polar angle on [0, pi/2] with density sin(theta) exp(-k theta).
double bme_polar_draw(double k);
// Asymmetric truncated Gaussian about p0 (widths sigl below, sigr above)
// between cut p0 and pmax.
double bme_truncated_momentum(double p0, double pmax, double sigl, double sigr, double cut);
// Mean momentum after energy loss of ax nucleons from a0 at polar angle
// theta; pmax receives the spectator's share of the parent's momentum.
double bme_mean_momentum(const BmeCm& cm, int a0, int ax, double theta, int option, double& pmax);
// Charge of a spectator of ax nucleons taken from the parent (a0, z0).
int bme_charge_draw(int ax, int a0, int z0);
// The rescaling loop and the root of the energy balance: with EXCSHA's
// squared momenta and masses filled for the bodies b[0..n-1], scales the
// momenta until energy is left; false (resample) when the loop runs out.
// he4 lets the helium-4 projectile cases apply.
bool bme_share_excitation(BmeBody* b, int n, bool he4, double& exctot);
// Laboratory momentum, energy, kinetic energy and polar angle of a body.
void bme_to_lab(BmeBody& b, const BmeCm& cm);
// The printed table: the header, and one body's line with the given
// excitation column.
void bme_table_header();
void bme_table_line(const BmeBody& b, double exc_column);
// Event-record entry i: a fragment (status 1001), or a free nucleon
// (status 1) when the body has one nucleon and may be written as one.
void bme_write_entry(int i, const BmeBody& b, bool nucleon_if_single);

// Hand-over of a middle source to pre-equilibrium emission after the
// spectators (proj_a, proj_z) and (targ_a, targ_z) left projectile and
// target; false when the source does not qualify and must be written.
bool bme_hand_over(const BmeBody& ms, int proj_a, int proj_z, int targ_a, int targ_z, const char* line1,
                   const char* line2);

// The inelastic mechanism (no overlap): fills the event record, or sets
// lresampl.
void bme_inelastic(const BmeCm& cm, bool& lresampl);

// Whether the target-like angle of a three-body break-up follows the
// projectile-like one, from the middle-source share rewems of all nucleons.
bool bme_tl_correlated(double rewems);

}  // namespace zqora
