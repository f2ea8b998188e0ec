// Services of the intranuclear transport that the collision routines call
// for each particle they place in the nucleus: Pauli factors of unlike
// nucleon pairs, the Fermi-gas correlation function, correlation and
// formation lengths, and the curved-path stepping of a track through the
// radial bins. (The absorption-angle sampler cstabs is declared with
// the nuclear medium, cascade/medium.h.)
#pragma once

namespace zqora {

// Fraction of the low-energy n-p elastic angular distribution (at
// min(ekelab, 0.1) GeV) outside the centre-of-mass cosine window
// [csthmn, csthmx]: 0 for [-1, 1], 1 for a window of zero width.
double paufnp(double ekelab, double csthmn, double csthmx);
// Two-nucleon correlation function of a free Fermi gas, 1 - (3 j1(x)/x)^2/2,
// x = Fermi momentum times distance over hbar c.
double fpauco(double x);
// A value never above fpauco(x) as computed: a uniform below it is below
// fpauco(x) too, so a test against it needs no sine or cosine. -1 where
// no such bound is kept (x below 2, not finite).
double fpauco_floor(double x);

// Correlation length (fm) of a particle at local density rhonow (reference
// rhocmp), hard-core cross section harcsg (fm^2); lprcll true for the
// exciton stage, false for cascade collisions.
double rnccrr(int kpnuc, double rhonow, double rhocmp, double harcsg, bool lprcll);
// Formation length (fm) of a product (generator code kprnuc, > 0 for the
// first product of a collision) of mass amkprt and momentum pmomm.
double rtaufr(int kprnuc, double amkprt, double rholoc, double pmomm, double taufor, double taucms,
              double ptrans, double amrsft, bool lprcll);
// The exciton-stage form: no transverse momentum, no parent mass.
inline double rtaufr(int kprnuc, double amkprt, double rholoc, double pmomm, double taufor, double taucms) {
  return rtaufr(kprnuc, amkprt, rholoc, pmomm, taufor, taucms, 0.0, 0.0, true);
}
// Scale factor of every formation length, by the kind of the last collision.
double ftexal(int kprnuc, double amkprt, double rholoc, double pmomm, double taucms);
// Scale factor of every correlation length.
double frexal(int kpnuc, double rhonow, double rhocmp, bool lprcll);

// The routine-local state of rnccrr and rtaufr as at load; at the start of
// every history, so that no shared number or last momentum outlives it.
void reset_intra_services();

// --- Curved paths through the radial bins --------------------------------
// The track lives in LBRCTR (rotation to the trajectory plane, the given
// point), NUCSFX (current point, lingng), NUCSFT (isfint, ibsfmn, ibsfmx)
// and POTART (corrections of the stepwise potential). radsft points at the
// bin radii R(0..mcsfbn); the other tables are passed along and not read.

// One chord from the given point to the next bin edge: its length dcurbn
// (fm), opacity sbbin and the decay part sdbin of it, for cross sections
// sigmp0, sigmn0 (fm^2) and decay rate sigdc0 (1/fm); lstrtr: straight
// line, no refraction.
void sbcomp(double& dcurbn, double& sbbin, double& sdbin, const int& mrsfbn, const int& mvsfbn, const int& mcsfbn,
            const int& nsfrht, const double& sigmp0, const double& sigmn0, const double& sigdc0,
            const double* radsft, const double* rhosft, const double* rhisft, const double* vcosft,
            const double* vposft, const bool& lstrtr);
// The interaction point at opacity NUCGE2 sbused inside the last chord.
void rscomp(const double& sbbin, const double& dcurbn);
// The given point as the laboratory current point of NUCSFX; with lfinal
// also stored into PARNUC slot ikpmx.
void fscomp(const int& ikpmx, const bool& lfinal);
// Inward: closest approach (or the reflecting edge), setting ibsfmn;
// outward: the radius that turns the path back (1e30 when none), setting
// ibsfmx. bimcal refracts and fills POTART, bimstr is the straight line.
double bimcal(const int& mrsfbn, const int& mvsfbn, const int& mcsfbn, const double* radsft, const double* vcosft,
              const double* vposft);
double bimstr(const int& mrsfbn, const int& mvsfbn, const int& mcsfbn, const double* radsft, const double* vcosft,
              const double* vposft);
// The given point of a particle that starts inside, from PARNUC slot ikpmx.
void couset(const int& ikpmx);
// The trajectory plane (of the projectile when lfirst, else of slot ikpmx);
// for the projectile also its state far away, the Coulomb strength, the
// focusing factor bfcmax and NUCPWI bimmax. lmmdbr is not used.
void rcfset(const bool& lfirst, const bool& lmmdbr, const int& ikpmx, double& bfcmax);
// The projectile carried from far away to the radius where its tracking
// starts (Coulomb orbit, or straight when neutral).
void couini();
// Test-only: the chord state of sbcomp as at load.
void reset_soft_bin_state();

}  // namespace zqora
