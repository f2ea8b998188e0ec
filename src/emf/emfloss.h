// Continuous energy loss of electrons and positrons between discrete
// interactions: the mean stopping power over a step, the loss over a step
// with fluctuations, the path for a given loss, and the loss-fluctuation
// samplers they call.
#pragma once

#include "records/array.h"

namespace zqora {

// Energy lost (shower unit) over a path rcm (cm at the reference density)
// by an electron (iq < 0) or positron (iq > 0) of kinetic energy eke with
// stopping power dedx0 at eke in medium `medium`, cut into sub-steps of at
// most min(estepe, 7 %) fractional loss, each sampled with fluctuations when
// the medium has them. deniel, denire, derdpa: in, the NIEL, restricted NIEL
// and damage stopping powers at eke; out, the energies lost in those forms.
double emenio(int iq, double eke, double rcm, double dedx0, double& deniel, double& denire, double& derdpa,
              int medium);

// Mean stopping power over the step tustep of EMFAUX of an electron
// (iesgn < 0) or positron starting at eke of EMFAUX (grid node lelke at or
// below it, region stopping power dedx0 there); the three non-ionising
// stopping powers at eke go in and their means over the step come out (0
// where not requested).
double fdedxm(int medium, int iesgn, int lelke, bool luniel, bool lrniel, bool lredpa, double dedx0, double& deniel,
              double& denire, double& derdpa);

// Path over which an electron (fededx) or positron (fpdedx) of kinetic
// energy eke, stopping power dedxem there and grid node lelke (>= 1) at or
// below eke, loses deltae in a region of density factor srhemi.
double fededx(int lelke, int medium, double eke, double dedxem, double deltae, double srhemi);
double fpdedx(int lelke, int medium, double eke, double dedxem, double deltae, double srhemi);

// Step integrals of the step tustep of EMFAUX of an electron (lelec < 0)
// or positron in medium mmat from grid node lelke: dedxem becomes the mean
// stopping power over the step; sig0 (biased by xlbmed) is raised to the
// largest total cross section met along it, with sig = sig0 srhemo, tstep
// = demfp / sig, and the step shortened to tstep when that is shorter.
void sgdedx(int mmat, int lelec, int lelke, double dedx0, double& dedxem, double& sig0, double& sig, double demfp,
            double xlbmed);

// The values of every medium's grid nodes that the step integrals read
// (node energies, stopping powers, total and Moller/Bhabha cross sections
// of electrons and positrons), taken from the media's tables once they are
// built; and their removal.
void sgdedx_node_tables();
void sgdedx_node_tables_clear();

// ln e, taken from the step integrals when e is the end energy whose
// logarithm sgdedx took last.
double end_energy_log(double e);

// Ionisation loss sampled from the shell oscillators of the medium over the
// path tstep for an electron (ededxf) or positron (pdedxf) of kinetic energy
// eke0: eloss in, the mean loss; out, the sampled loss. ldextr tells that the
// particle is to be stopped.
void ededxf(double eke0, double& eloss, double tstep, int mediu0, int ilvl, int nermil, int nkedge, bool& ldextr);
void pdedxf(double eke0, double& eloss, double tstep, int mediu0, int ilvl, int nermil, int nkedge, bool& ldextr);
// The sampler of both: the positron's (Bhabha) kinematics when positron,
// the electron's (Moller) otherwise.
void sample_ionisation_loss(bool positron, double eke0, double& eloss, double tstep, int mediu0, int ilvl,
                            int nermil, int nkedge, bool& ldextr);

// The first ilvl + 2 cumulants (escumr, in units of the lower end avionr of
// the close collisions, epseff = E/avionr) of the loss by a Poisson number of
// mean avenum of close collisions with x = T/E in [xmin, xmax]: Moller
// (edflin: gm1ogs, tgm1og of the weight, alnyoy = ln(ymax/ymin), y = 1 - x,
// f0mllr and f1mllr the integrals of w and x w) or Bhabha (pdflin: the
// coefficients cibhbh, the power differences xmax^k - xmin^k in xxixni, of
// which 1 to 4 are given and the rest are filled, f0bhbh and f1bhbh).
void edflin(int ilvl, double avenum, double gm1ogs, double tgm1og, double alnyoy, double xmin, double xmax,
            double ymin, double ymax, double deltax, double xx2xn2, double xmxxmn, double ymxymn, double f0mllr,
            double f1mllr, double epseff, Array<double, 1, 6>& escumr);
void pdflin(int ilvl, double avenum, const Array<double, 1, 5>& cibhbh, double alnxox, double xmin, double xmax,
            double xmn2, double xmx2, Array<double, 1, 9>& xxixni, double f0bhbh, double f1bhbh, double epseff,
            Array<double, 1, 6>& escumr);

}  // namespace zqora
