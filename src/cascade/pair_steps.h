// Steps shared by the two-body collision routines of a particle with one
// nucleon of the nucleus (pions, antinucleons, kaons, antikaons and
// resonances): the azimuth draw, the re-decay of the pair at fixed energies,
// the transfer-reduced formation factors and the booking of the struck
// nucleon as a hole. Energies in GeV, momenta in GeV/c, lengths in fm.
#pragma once

#include "cascade/vec3.h"
#include "records/array.h"

namespace zqora::incoll {

// cos and sin of a uniform azimuth, by rejection from the unit square.
void draw_azimuth(double& cosphi, double& sinphi);

// The pair in slots n1, n2 (masses m1, m2) re-decayed so that both keep
// their energies and the pair keeps the RESNUC momentum: the first
// product's momentum turns in the plane it spans with the pair momentum (a
// random plane when it lies along it); eta, etaeta the pair's new boost.
// False when the energies do not fit (nothing changed then).
bool refit_pair(int n1, int n2, double m1, double m2, V3& eta, double& etaeta);

// The formation factors taucms(1), taucms(2) reduced by qsqcur over the
// actual four-momentum transfer to slots n1, n2 from the incoming
// (e1, p1) and (e2, p2) where that transfer is larger.
void reduce_by_transfer(int n1, int n2, V3 p1, double e1, V3 p2, double e2, double qsqcur,
                        Array<double, 1, 5>& taucms);

// The struck nucleon (code kpartner, bin, position x, Fermi energy ekfim)
// booked as a hole of a new collision record of projectile kin; amcrea
// grows by dmass. False when a record is full (nothing written then).
bool book_struck_hole(int kin, int kpartner, int bin, V3 x, double ekfim, double dmass, bool lbimpc, int ikpmx,
                      int& icycl, int& nhole);

}  // namespace zqora::incoll
