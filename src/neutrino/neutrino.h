// Neutrino-nucleon and charged-lepton-nucleon interactions: the collision
// set-up, the quasi-elastic cross sections and their sampling, the
// polarisation of the outgoing charged lepton, the quasi-elastic
// charged-lepton collisions inside a nucleus, and the deep-inelastic
// parton densities, structure functions, partonic final state, kinematic
// limits and cross section (record NUNCOM).
#pragma once

namespace zqora {

// --- Collision set-up (NIKNCM) ---------------------------------------------
// Describes one neutrino-nucleon collision; ehelp is the laboratory energy
// when llabfr, otherwise sqrt(s). lblwth: below threshold or impossible.
void niknst(int kproj, int ktarg, int icccur, int idint, double ehelp, bool llabfr, bool& lblwth);
// Transition weight at W2: icall 1 deep-inelastic side, 2 resonance side.
double fw2thr(double w2, int icall);

// --- Quasi-elastic cross sections (mb, GeV) ---------------------------------
double fmfct4(double qsquar);
double fmfcta(double qsquar);
double fmfcte(double qsquar);
double fmfctp(double qsquar);
double esmenu(double qsquar);
double qeatr0(double qsquar);
double qeatr1(double qsquar);
double qeatr2(double qsquar);
double qeatr3(double qsquar);
double qeatrm(double qsquar);
double qebtrm(double qsquar);
double qectr0(double qsquar);
double qectr1(double qsquar);
double qectr2(double qsquar);
double qectr3(double qsquar);
double qectrm(double qsquar);
double qeccds(double qsquar);
double qencds(double qsquar);
double qeait0(double qlimit, double delta);
double qeait1(double qlimit, double delta);
double qeait2(double qlimit, double delta);
double qeait3(double qlimit, double delta);
double qebit1(double qlimit, double delta);
double qecit0(double qlimit, double delta);
double qecit1(double qlimit, double delta);
double qecit2(double qlimit, double delta);
double qecit3(double qlimit, double delta);
double qeaint(double qsmin, double qsmax, double delta);
double qebint(double qsmin, double qsmax, double delta);
double qecint(double qsmin, double qsmax, double delta);
double qeccin(double qsmin, double qsmax);
double qencin(double qsmin, double qsmax);

// --- Quasi-elastic sampling -------------------------------------------------
void apqenc(double& q2qemx, double& fqemax, bool& lq2flt, double& ovrlnr, double& ovrmsq,
            double& qsqmsq, double& sftyqe);
void doqenc(int& ismpln);

// --- Polarisation of the charged lepton (lepton rest frame) ----------------
void qeccpl(double qsquar, const double* vectrp, const double* vectrk, double* polarx, double& pmodul);
void dsccpl(double qsquar, double wsquar, const double* vectrp, const double* vectrk, double* polarx,
            double& pmodul);

// --- Charged-lepton-nucleon collisions (LIKNCM, NDNICM) --------------------
void liknst(int kproj, int ktarg, int idint, double ehelp, double phelp, bool llabfr, bool& lblwth);
double xslept(double qsmax);
void doqelp(int& ismpln, bool& llprej);
void dorslp(int& ismpln, bool& llprej);
void dodslp(int& ismpln, bool& llprej);
void dochlp(int& ismpln, bool& llprej);
void lpncsc(int kproj, int ktarg, double eleptn, double pleptn, double txi, double tyi, double tzi,
            bool llabfr, bool lxsini, bool& llprej);

// --- Deep-inelastic parton-density sets (NUNCOM) ----------------------------
// Proton densities x f(x, Q2) at x and NIKNCM q2nikn into NUNCOM.
void lgrv94(double x);
void hgrv94(double x);
void dgrv94(double x);
// The valence, sea/gluon and strange forms of the analytic sets.
double fvgr94(double x, double n, double ak, double bk, double a, double b, double c, double d);
double fwgr94(double x, double s, double al, double be, double ak, double bk, double a, double b, double c,
              double d, double e, double es);
double fsgr94(double x, double s, double al, double be, double ak, double ag, double b, double d, double e,
              double es);
// Grid densities of sub-set isetun (read at the first call).
void pgrv98(double x);
// F2 of the F2 grids at x and q2mild (0: q2nikn, written back).
void gr98f2(double x, double& q2mild);
// Statistical-model density of kind jbbspd.
double bbspdf(double x);
// Small-x Regge form of F2 (also into f2nund).
double fdlp94(double xx, double& q2mild);

// --- Deep-inelastic structure functions -------------------------------------
// Parton table and F1..F5 at x (xbjork may come back as the scaling variable used).
void nunsel(int nunevt, double& xbjork);
void nunst1(int nunevt, double& xbjork);
void nunst2(int nunevt, double& xbjork);
void nunprc(int nunevt);
void nunscc(int nunevt, double xbjork);
void nunsnc(int nunevt, double xbjork);
double fxnnun(double xgfunc);
double fxtnun(double xgfunc);
double fxbnun(double xgfunc);
double fqsnun(int nunevt, double q2mald);

// --- Deep-inelastic partonic final state ------------------------------------
void nunpck(int nunevt);
void nunpfi(int nunevt);
double fpinun(int indpar);
void nunvck(int nunevt);
void nunpfo(int nunevt);
void nunhqk(int nunevt);

// --- Deep-inelastic kinematic limits ----------------------------------------
void nunyin(int nunevt, double x, int& ixychk);
double fxbjma(int nunevt);
double fxbjmi(int nunevt);
double fw2nun(double x);
void nunpli(int nunevt);

// --- Deep-inelastic cross section and its integrands ------------------------
void nundcs(int nunevt, double x);
double fqxnun(double xgfunc);
double fd2sdx(double xgfunc);
double fd2sdq(double q2intv);
double fvfnun(int nunevt);

// --- Sampling envelopes of the deep-inelastic generator ---------------------
// Lorentzian height (nabfac 1) or width (2) at eneink for the collision in
// NIKNCM: Q2 and x envelopes of charm (c), deep-inelastic (d) and both (e).
double fgq2mc(int nabfac);
double fgq2md(int nabfac);
double fgq2me(int nabfac);
double fgxbmc(int nabfac);
double fgxbmd(int nabfac);
double fgxbme(int nabfac);
// --- Deep-inelastic kinematics sampling -------------------------------------
// One event: Q2, x, y, W2, the partons and the outgoing lepton (lresmp of
// CMBLNC set when it is to be generated again).
void nundis(int& ismpln, int& nunevt, double& xbjork);
void nunki1(int nunevt, double& xbjork);
void nunki2(int nunevt, double& xbjork);
void nunsaq(int nunevt, double& q2func, double& q2test, double q2mold);
void nunsax(int nunevt, double& xbjork, double& gxtest, int& ixychk);
double fgmnun(int nunevt);
double fgqnun(double q2);
// Run summary on unit 77; the distributions of the plotting option.
void nunsum(int nunevt);
// The deep-inelastic cross section of the collision in NIKNCM (1e-38 cm2)
// summed over its partonic channels, each struck parton alone integrated
// over x and Q2 with its Cabibbo factor: ialfre 0 every channel, 1..8 the
// channel of u, ubar, d, dbar, s, sbar, c, cbar alone (a parton the
// channel does not allow gives 0).
void nuntcs(int nunevt, int ialfre, double& sgtnun);
void nunplo(int nunevt, double xbjork, int ilivel);

// --- Deep-inelastic and charm events ----------------------------------------
// One deep-inelastic (dodsnc), outside-package quasi-elastic (doqanc) or
// charm (dochnc) collision of the NIKNCM set-up: the outgoing lepton and
// the hadrons appended to NDNICM in the lepton-nucleon centre of mass
// (CMBLNC lresmp set, nothing appended, when it is to be generated again).
void dodsnc(int& ismpln);
void doqanc(int& ismpln);
void dochnc(int& ismpln);
// The partons of the last nundis event made into the lepton and hadrons.
void fnunev(int& ismpln);

// The 1/x envelope 1/(x G) (ln(x)/G with lgprim), G into gxfact.
double fgxnun(double xgfunc);

// --- Channel cross sections (NUINFO) ---------------------------------------
// Cross sections of neutrino kproj at energy entrno (laboratory energy when
// llabfr, otherwise sqrt(s)) on a free proton and neutron: ktarg 1 or 8 one
// target, negative both (sgnunc cleared first); icccur 1 charged current,
// 0 neutral current, negative both; idint negative every switched-on
// channel, 1 quasi-elastic, 2 resonance, 3 deep-inelastic, 4 charm, 5
// deep-inelastic and charm. The eight channel values per target go to
// NUINFO (times 1e11); sgnunc[0] (proton) and sgnunc[1] (neutron) return
// their sums.
void nixsst(int kproj, int ktarg, int icccur, int idint, double entrno, bool llabfr, double* sgnunc);

// --- Generator start-up and the cross-section tables (NUXSNC) -------------
// Presence of the built-in deep-inelastic and resonance generators; the
// reset of the deep-inelastic limit counters and selection windows.
void fnunex(bool& lnunok);
void fresex(bool& lresok);
void nunini(int nunevt);
// Reads the tables once per run (lskck false: the file's options are
// checked); iierr 0 read, 1 the file failed to open, 2 an option differs.
void nucsrd(bool lskck, int& iierr);
// Table functions (mb) of the resonance, deep-inelastic and charm channels
// for the collision in NIKNCM (arguments not used), and the interpolation
// of table irsdis (2, 3, 4) for projectile jnuflg, target itrflg.
double rsccin(double qsmin, double qsmax, double wsmin, double wsmax);
double rsncin(double qsmin, double qsmax, double wsmin, double wsmax);
double dsccin(double qsmin, double qsmax, double wsmin, double wsmax);
double dsncin(double qsmin, double qsmax, double wsmin, double wsmax);
double chccin(double qsmin, double qsmax, double wsmin, double wsmax);
double chncin(double qsmin, double qsmax, double wsmin, double wsmax);
double dsrsin(int jnuflg, int itrflg, int irsdis, bool lflgcc, double enuhlp);

// --- Resonance (Delta) events (NURSCM) --------------------------------------
// d2sigma/dW dQ2 (1e-38 cm2/GeV3) at enu, W, Q2 for the collision in NIKNCM.
void nudlds(double enu, double w, double qsquar, double& dsdwq2);
// The sampling maxima, fixed at start-up.
void resini();
// W and Q2 of one event by rejection; irej counts the rejected trials.
void ressam(double enu, double& w, double& qsquar, bool ltest, int& irej);
// One resonance event, lepton and Delta, into NDNICM (centre of mass).
void dorsnc(int& ismpln);

// --- One neutrino-nucleon collision inside a nucleus ------------------------
// Channel chosen by the cross sections of NUINFO (computed here unless
// lxsini), the final state in NDNICM in the laboratory frame (llabfr) or
// the centre of mass, the projectile along (txi, tyi, tzi), with the
// polarisation of the charged lepton.
void nuncsc(int kproj, int ktarg, double entrno, double txi, double tyi, double tzi, bool llabfr, bool lxsini);

}  // namespace zqora
