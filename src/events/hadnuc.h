// The hadron-nucleon event models: the high-energy driver and its entries
// for quark systems (hhflev.cpp), the converters between its records
// (hnconvert.cpp), the chain hadronisation the generators share and the
// event generators it calls (some still stand-ins in hnmodels_stub.cpp).
// Generator codes throughout (nucleon 1 proton, 8 neutron); momenta in
// GeV/c, energies in GeV.
#pragma once

#include <string_view>

namespace zqora {

// ---- The high-energy driver (hhflev.cpp) ----
// One collision above the chain threshold: the hadrons in HADPAR 1..nhad
// and the CMSRES slots appended by the event, in the caller's frame when
// llabfr (then p4targ = (px, py, pz, E) of the target in that frame and
// psyst* the total momentum) and otherwise in the centre-of-mass frame
// with psyst* along the projectile. CMBLNC lresmp: generate it again.
void hhflev(int& nhad, int kkproj, int kktarg, double psystm, double esystm, double psystx, double psysty,
            double psystz, double umo, double crndst, bool llabfr, const double (&p4targ)[4]);
// The valence quark iqval1 and its companion (diquark iqval2, iqval3 or the
// antiquark iqval2) of the hadron kkproj on the nucleon kktarg.
void vvflev(int& nhad, int iqval1, int iqval2, int iqval3, int kkproj, int kktarg, double eqval, double pxqval,
            double pyqval, double pzqval, double eqbdv, double pxqbdv, double pyqbdv, double pzqbdv, double umo,
            double crndst, bool llabfr, const double (&p4targ)[4]);
// A sea quark iqsea1 and antiquark iqsea2 (0: the antiquark of iqsea1) on
// the nucleon kktarg; urminn is the reference of the low-mass choice.
void svflev(int& nhad, int iqsea1, int iqsea2, int kktarg, double eqsea, double pxqsea, double pyqsea,
            double pzqsea, double eqbse, double pxqbse, double pyqbse, double pzqbse, double umo, double urminn,
            double crndst, bool llabfr, bool lrflct, const double (&p4targ)[4]);
// One chain of the quark iqval1 (four-momentum of the whole first side) and
// the diquark iqval2, iqval3.
void scflev(int& nhad, int iqval1, int iqval2, int iqval3, double eqval, double pxqval, double pyqval,
            double pzqval, double umo, double urminn, double crndst, bool llabfr, bool lrflct,
            const double (&p4targ)[4]);

// The capacity test of a block of n entries about to be appended to CMSRES
// by routine (its name as its messages spell it): when they would pass slot
// 800 the event is to be resampled (lresmp, nres = nres0, a line on units
// 11 and 15) and the result is false.
bool cmsres_room(std::string_view routine, int n);

// ---- Chain hadronisation (clsrlt.cpp, cllwmc.cpp) ----
// One chain of forward end flavours (jqf1, jqf2), backward end flavours
// (jqb1, jqb2) (1 u .. 6 t, negative antiquarks, 0 empty), their valence
// flags and mass amchai (GeV), fragmented in its rest frame with the
// caller's forward end along +z: nhad hadrons in FINPAR, and with ltrdec
// tilted (lptint), copied to AUXPAR, appended to CMSRES, decayed and
// checked (AUXPAR 1..nhad; a failed check sets CMBLNC lresmp). ichtau counts
// the hadrons the transport cannot carry (or charmed ones while they are
// decayed at production). (pxsrlt, pysrlt) is the chain's transverse
// momentum; ilwmch > 0 always tries the low-mass route, 0 lets llwchn
// decide, < 0 never. Ends that cannot form a chain stop the run.
void clsrlt(int& nhad, int jqf1, int jqf2, int jqb1, int jqb2, bool lqvlf1, bool lqvlf2, bool lqvlb1, bool lqvlb2,
            double amchai, bool ltrdec, bool lptint, int& ichtau, double pxsrlt, double pysrlt, int ilwmch);
// The same chain as one low-mass break-up; loklmc false (nothing done) when
// it has no forward or backward flavour or no break-up fits it.
void cllwmc(int& nhad, int jqf1, int jqf2, int jqb1, int jqb2, bool lqvlf1, bool lqvlf2, bool lqvlb1, bool lqvlb2,
            double amchai, bool ltrdec, bool lptint, int& ichtau, double pxsrlt, double pysrlt, bool& loklmc);
// What the last clsrlt call did (for tests and figures).
struct ClsrltTrace {
  bool low_mass = false;   // cllwmc made the chain
  int iopt = 0;            // chain kind handed to sorlev
  int iturnj = 1;          // -1: the ends were exchanged an odd number of times
  int irever = 0;          // exchanges of the ends
  int iqrk[4] = {0, 0, 0, 0};  // end codes handed to sorlev
};
const ClsrltTrace& clsrlt_trace();

// ---- Converters between the records (hnconvert.cpp) ----
// A resonance-model collision on the target at rest, projectile along +z,
// delivered in HADPAR 1..nhad.
void hevhin(int& nhad, int kproj, int ktarg, double pproj, double eproj, double umo);
// A high-energy collision on the target at rest, projectile along +z,
// delivered in FINLSP.
void hinhev(int kproj, double plab, double elab, int ktarg);
// The Lorentz transformation of one four-momentum by the boost (gamcm,
// eta = gamma beta): forward when lintr, else backward. Components are
// limited to +-1e30 (not-a-number becomes -1e30), po is their magnitude.
void lorntz(double gamcm, double etax, double etay, double etaz, double pcmsx, double pcmsy, double pcmsz, double ecms,
            double& po, double& pxo, double& pyo, double& pzo, double& eo, bool lintr);

// ---- Event generators (centre-of-mass frame, projectile along +z when
// llabfr is false; hadrons in HADPAR, appended to CMSRES) ----
// The resonance model: the stable particles in FINLSP in the frame of the
// call, the first-generation particles in HADFLG.
void hadriv(int kp, double plab, double elab, double cx, double cy, double cz, int itta);
// True when the last hadriv call found no channel open but the elastic one
// its caller had removed, and took that one.
bool hadriv_forced_elastic();
double difpro(int kproj, int ktarg, double pproj, double eproj, double umo);
void difevv(int& nhad, int kproj, int ktarg, double pproj, double eproj, double umo, bool llabfr);
double pschhn(int kkkp, int kkktrg, double ppplab);
double schqua(int& jqfsc1, int& jqfsc2, int& jqbsc1, int& jqbsc2);
void schevv(int& nhad, int kproj, int ktarg, double pproj, double eproj, double umo, bool llabfr);
void schqev(int& nhad, int iqp1, int iqp2, int iqp3, bool lvlqp1, bool lvlqp2, bool lvlqp3, double umo,
            bool llabfr);
void hdhdev(int& nhad, int kproj, int ktarg, double pproj, double eproj, double umo, double crndst, bool llabfr,
            bool lvlprj, bool lvltrg);
void seavev(int& nhad, int iiqp1, int iiqp2, int iiqp3, double eeqp1, double eeqp2, double eeqp3, double ppqp1,
            double ppqp2, double ppqp3, int kktarg, double umo, double crndst, bool llabfr, bool lvlprj, bool lvltrg);
// The stand-in of hdhdev for a projectile without valence quarks.
void quark_less_collision(int& nhad, int kproj, int ktarg, double umo);
// Two given quark systems (projectile iiqp*, target iiqt*); no routine calls it yet.
void seasev(int& nhad, int iiqp1, int iiqp2, int iiqp3, double eeqp1, double eeqp2, double eeqp3, double ppqp1,
            double ppqp2, double ppqp3, int iiqt1, int iiqt2, int iiqt3, double eeqt1, double eeqt2, double eeqt3,
            double ppqt1, double ppqt2, double ppqt3, double umo, double crndst, bool llabfr, bool lvlprj,
            bool lvltrg);
void lwmsev(int& nhad, int iqp1, int iqp2, int iqp3, double eqp1, double eqp2, double eqp3, double pqp1,
            double pqp2, double pqp3, int ktarg, double umo, bool llabfr);
// Set-up of the resonance model's tables: hadden fills ABLTIS, SPLTCM and
// the maps kptoia, iatokp of PART on its first call (later calls return at
// once; reset_hadden lets the next call work again, for a fresh PART).
void hadden();
void reset_hadden();
// The exit-channel tables (REAC, REDVER): thresholds, cross-section
// scales and running sums of the weights, once at set-up, after hadden.
void rchanv();
// The grid of the reaction of n on itta (1 proton, 8 neutron) and the
// thresholds of its one-resonance channels in the table's masses.
void calumv(int n, int itta);
// The grid point of reaction ire at laboratory momentum p (p >= 0) or at
// sqrt(s) = -p (p < 0): the first from the second point on not below it,
// else the last.
int iefun(double p, int ire);
// The cross-section scale si of reaction ire at plab for n on itta, with
// the grid point ie, the masses amt, amn and sqrt(s) sqrss.
void sigint(int ire, double plab, int n, int& ie, double& amt, double& amn, double& sqrss, double& si, int itta);
// ---- Resonance masses (resmass.cpp; GeV) ----
// A bell-shaped spread within am +- 1.2 ga (0 for a massless particle).
double amga(double am, double ga);
// A Breit-Wigner in m^2 truncated at iopt/2 widths below and at ammax above.
double amganw(double am, double ga, int iopt, double ammax);
// The Delta(1232) of charge icdlta up to amdlmx, beside a particle of mass
// amothr in a system of energy ecmtot; gamact its width at the mass.
double amdlta(int icdlta, double amdlrs, double amdlmx, double ecmtot, double amothr, double& gamact);
// A resonance of charge icrsnc, baryon number ibrsnc, spin code jsrsnc,
// nominal mass and width amrsrs, garsnc, with a running width (gamact).
double amrsnc(int icrsnc, int ibrsnc, int itrsnc, int jsrsnc, double amrsrs, double garsnc, double amrsmx,
              double ecmtot, double amothr, double& gamact);
long amrsnc_calls();
// The isotropic decay of mass umo into am1, am2 at rest; lfailr when it
// cannot be made (cosdel is not used).
void deldcy(double umo, double& ecm1, double& ecm2, double& pcm1, double& pcm2, double& cod1, double& cof1,
            double& sif1, double& cod2, double& cof2, double& sif2, double am1, double am2, double cosdel,
            bool& lfailr);
// ---- Two-body final states (twobody.cpp) ----
// The pair it1, it2 of masses am1, am2 at sqrt(s) umoo in the centre-of-mass
// frame of n on itta (projectile energy ecm, momentum pcm): energies,
// momenta, polar cosines and azimuths, t and u in qqreso, uureso. For two
// identical incoming particles the first final one goes forward (the pair,
// masses included, exchanged when needed).
void twopar(double& e1, double& e2, double& p1, double& p2, double& cod1, double& cod2, double& cof1, double& cof2,
            double& sif1, double& sif2, double& qqreso, double& uureso, int& it1, int& it2, double umoo, double ecm,
            double pcm, int n, int itta, double& am1, double& am2, bool lsyman);
// The momentum transfer t and the cosine between the projectile n and the
// final particle i (momentum p1cm, energy e1cm; partner ii) by the
// channel's law; lsyman: a symmetric angle with probability 0.5.
void tsampl(double& t, double& costhe, double pncm, double p1cm, double encm, double e1cm, int i, int ii, int n,
            int itta, double am1, double am2, bool lsyman);
// Spin code jsrsn and isospin code itrsn (twice the value for baryons) of
// resonance-model particle it; -1, -1 for any other.
void rsprpr(int it, int& jsrsn, int& itrsn);
// Baryon number and charge of resonance-model particle kp (-6..120).
int ibablt(int kp);
int icablt(int kp);

}  // namespace zqora
