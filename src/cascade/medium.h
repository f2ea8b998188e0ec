// The nuclear medium: the store of the isotope blocks of the nuclear model
// set-up, the current nucleus of each table set, its radial bins and the
// nucleon potential. The inline accessors of the radial tables are in
// cascade/rhohar.h.
#pragma once

#include <array>

#include "cascade/sfblock.h"
#include "records/array.h"
#include "records/nuclev.h"

namespace zqora {

// The tables of one isotope as the set-up computes them, by radial bin
// (1..100; 0 the centre where present) and nucleon kind k.
struct IsotopeTables {
  Array<double, 0, 100> radsft{};               // outer radius of each bin (fm)
  Array3<double, 1, 100, 1, 6, 1, 2> rhosfj{};  // mean density per density definition 1..6
  Array<double, 0, 100> rhinsd{};               // nucleons of both kinds inside the outer radius of bin is
  Array2<double, 1, 100, 1, 2> vposft{};        // mean slot-1 potential
  Array<double, 1, 100> vcosft{};               // mean Coulomb potential of a unit charge
  Array2<double, 1, 100, 1, 2> pfrsft{};        // Fermi momentum
  Array2<double, 1, MXNCLV, 1, 2> elvsft{}, rlvsft{}, rexsft{}, eexsft{};  // per level
  Array2<double, 1, 100, 1, 2> rlpsft{};        // the two radial tables read as rhlptb, rhsltb
  Array2<double, 1, 100, 1, 2> vpesft{};        // ratio of the slot-2 to the slot-1 potential
};

// What the set-up tells the store besides the tables: the slot and nucleus,
// the table set whose members hold the isotope's parameters and options,
// the bin counts, and whether a nucleon kind got Fermi-gas levels (then the
// block records lflvsl true and leqsbl false).
struct IsotopeBlock {
  int slot = 0, ia = 0, iz = 0;
  int ipt = 2;
  int mrsfbn = 0, mvsfbn = 0, mcsfbn = 0;
  bool fermi_gas_levels = false;
  int lout = -15;  // unit of the capacity message: |lout|
};

// Write the block of one isotope behind ADDRCM kblnkl: header, scalar
// parameters and tables. Sets kasftb(slot) = kblnkl + 2 and kblnkl to the
// new word counter, which it returns. A block that does not fit below
// mblnmx and ktmbgn writes the capacity message and stops the run.
int wstblk(const IsotopeBlock& b, const IsotopeTables& t);
// Where wstblk would place the tables of the block behind word kb, with
// the density options and pairing modes of table set b.ipt.
SfStarts wstblk_layout(const IsotopeBlock& b, long kb);
// Lay out the six zero doubles at NCSFTA isfpon (every table of a
// single-nucleon table set) behind kblnkl, with the bin counts 1, 2, 3 of
// table set 2; kblnkl moves past them.
void wstpon(int lout);

// Make the stored block of the nucleus (ibchck, ichchk) current in the
// table set CURRPT iptcur, from the slot NCSFTA icriso(iptcur).
void rtwstp(int ibchck, int ichchk);

// The radial-bin mid-points NUCPOT rdbnmd(0 .. n+1) of the bin edges
// radsft(0 .. n), n = mcsfbn (2 .. 49).
void setrbm(const double* radsft, int mcsfbn);

// Split the packed option words of INCPOT into their digit fields:
// iflgft and nflgft into jflgft(1..5, 1) and (1..5, 2), the hundreds of
// iflgnc and nflgnc into jflgnc and kflgnc (the words keep their last two
// digits with their sign).
void dflgft();
// The five signed fields of one word, lowest first: field 1 the units and
// tens, 2 the hundreds and thousands, 3 the digits of 10^4 and 10^5, 4 those
// of 10^6 and 10^7, 5 the rest. Two digits of 70 to 99 stand for -30 to -1
// with a carry into the field above: -695 gives 5, -7, 0, 0, 0.
std::array<int, 5> dflgft_fields(int w);

// The nucleon potential (kind inc 1 proton, 2 neutron) of the current
// table set: point potential with the binding shift, local Fermi energy,
// energy- and density-dependence factors and their coefficient selectors.
double vponuc(int inc, double eabfer, double ekfloc, double vcoulc, double rtmloc);
double ekfrnc(int inc, double eabfer, double ekfloc, double vcoulc, double rtmloc);
double fednuc(int inc, double eabfer, double ekfloc, double vcoloc);
double vecdrd(int inc, double eabfer, double ekfloc, double vcoloc);
double vcsfnc(int inc, double eabfer, double ekfloc, double vcoloc);
double veexnc(int inc, double eabfer, double ekfloc, double vcoloc);
double vemxnc(int inc, double eabfer, double ekfloc, double vcoloc);
double vqmxnc(int inc, double eabfer, double ekfloc, double vcoloc);

// The radial tables of the nucleon NUCGE3 kprin (1 proton, 8 neutron) in
// the current table set. The tables are slices of the work area: vcosft(i)
// is vcosft[i - 1], vposft(i, k) and vpesft(i, k) are [i - 1 + (k - 1)
// mvsfbn], rhosft(i, j, k) is [i - 1 + (j - 1) mvsfbn + (k - 1) mvsfbn
// nsfrht], radsft(i) is radsft[i], i from 0.
void nucvpi(int mrsfbn, int mvsfbn, int mcsfbn, int nsfrht, const double* vcosft, const double* vposft,
            const double* vpesft, const double* rhosft, const double* radsft, const Array<double, 1, 2>& sgrhfl);

// Free width (GeV) of the Delta(1232) at the pion momentum ppicms (GeV/c)
// in the pion-nucleon centre-of-mass frame.
double fgamgn(double ppicms);
// Centre-of-mass cosine between the projectile nucleon ko1 and the pion kp
// of nucleon-nucleon to pion-deuteron (kt1 = 7c + 1, kt2 = 8 - 7c, c the
// charge of the nucleon joining ko1) at total energy umo, deuteron mass amtwob.
double cstabs(int kp, int kt1, int kt2, int ko1, double umo, double amtwob);

}  // namespace zqora
