// Geometry input and set-up: the GEOBEGIN section, the combinatorial-geometry
// reader and the routines it calls (bodies, directives, region expressions
// and their zones, zone optimisation, bounding boxes, region tables,
// safety-distance modes, volumes, names, lattice-cell look-ups).
//
// Tokens of region expressions are 10-character texts; token buffers are
// indexed from 1 (element 0 unused).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "records/array.h"
#include "records/blnkcm.h"
#include "records/fstring.h"
#include "records/global.h"
#include "records/gomloc.h"

namespace zqora {

using Token = FString<10>;
using TokenBuf = std::vector<Token>;

constexpr int MXEXEL = 100000;  // elements of a region expression
constexpr int MXTERM = 1000;    // terms of each sign in one zone

// --- input section -----------------------------------------------------------
void geoinp(const Array<double, 1, 6>& what, std::string_view sdum, int& luinpt, int& nregs, int& nregcg);
void geoskp(const Array<double, 1, 6>& what, std::string_view sdum, int& luinpt);

// --- the reader ----------------------------------------------------------------
void zqxcgi(std::int32_t& nadd, int lingeo, int lougeo);
// The geometry block from word first to word last must stay below the
// temporary area and inside the work area; otherwise the insufficient-space
// message (naming `what`) and an error stop.
void geometry_space_check(std::int64_t first, std::int64_t last, const char* what);
// A body parameter line of the scratch unit: `lead`, then the first n of
// p[0..5] (0 for the rest) in six fields of 20 columns (22 when wide), each
// with the decimals its magnitude allows.
std::string body_parameter_line(const double* p, int n, bool wide, std::string lead);

// --- voxel geometries ----------------------------------------------------------
// The optional VOXELS card before the title and its voxel file; ngeom moves
// past the voxel tables taken from the work area.
void vxlinp(std::int32_t& ngeom, int& lingeo, int lougeo, bool& lsucc);
// At the END of the bodies: the cage and the two boxes of every voxel
// region, written to the scratch unit iout; the reader's counters of ma
// words (n), bodies (ll3) and fpd doubles (l2) advance.
void vxlbdy(std::int64_t& n, int& ll3, std::int64_t& l2, int iout);
// At the END of the regions: the cage region and the two-zone region of
// every voxel region; the counters of zones, NAZ units, ma words and
// regions advance.
void vxlrgn(int& numr, std::int64_t& nazt, std::int64_t& n, int& irtru, int iout);
// The check of the voxel tables the VOXELS card asked for.
void vxlchk();
// Next card stored in the voxel file; nvxlcr counts the cards returned and
// becomes -1 when none is left.
void vxlcrr(std::string& acard, int& nvxlcr);
// Move the two boxes of the voxel regions onto the voxel holding the point
// xstr + dstvxl ddir and onto the voxel it is about to enter; the box body
// nbody is never moved. nrnw receives the region to take (-1 none, -1000
// far outside the grid) and nbdnw its zone (1 first box, 2 second box).
void setvxl(const double* xstr, const double* ddir, int nreg, int nbody, int& nrnw, int& nbdnw);

// --- bodies and directives -----------------------------------------------------
void bodygn(WorkTable<std::int32_t> ma, WorkTable<double> fpd, std::int32_t& n, int& icread, int i1, int iout,
            int in, std::int32_t& lfpdck);
void arbver(double* f, int& ierr, int iout);
bool lextrt(std::string_view acard, bool& lexfct, bool& ltrans, bool& lrottr, double& expfct, double& xtrans,
            double& ytrans, double& ztrans, int& irottr, int lougeo);
void bdexpn(int itype, double* bdyfea, int npar, double expfct);
void bdtran(int itype, double* bdyfea, int npar, double xtrans, double ytrans, double ztrans);
// The open-directive error of the end of the bodies (writes and stops).
[[noreturn]] void directive_start_error(std::string_view word, int lougeo);

// --- names -----------------------------------------------------------------------
void bdy2nm(int ibody, FString<8>& bodnam, WorkTable<std::int32_t> ma, WorkTable<double> fpd);
void gtbdnm(int ibody, FString<8>& bodnam);
void nm2bdy(FString<8>& bodnam, int& ibody, int& ierr);
void reg2nm(int ir, FString<8>& regnam);
void gtrgnm(int ireg, FString<8>& regnam);
// The name of input region ireg as written in a name-based geometry, which
// may hold more than the 8 characters of its name in rgnm; the 8-character
// name (without trailing blanks) where the geometry kept none.
std::string geor2w(int ireg);
void geor2n(int nreg, FString<8>& regnam, int& ierr);
void geon2r(std::string_view regnam, int& nreg, int& ierr);
bool lalnum(char c);
// The name indexes of nm2bdy and geon2r, built once the body (region) names
// are stored; the look-ups search the tables in order without them.
void index_body_names();
void index_region_names();

// --- region expressions ------------------------------------------------------------
void exp2rp(int& ntx, TokenBuf& tx, int mxexel);
void rpnorm(int& ntx, TokenBuf& tx, int mxexel);
void rpnrul(int& ntx, TokenBuf& tx, int n, int& irule, int mxexel);
void rp2exp(int& ntx, TokenBuf& tx, int& ntxnew, TokenBuf& txnew, int mxexel);
void rmdbls(int& ntx, TokenBuf& tx);
void bblsrt(int n, Token* tx);
void subtrm(int n, const TokenBuf& tx, int& lowlft, int& lowrgt);
void instx(int& ntx, TokenBuf& tx, int npos, int length);
void deltx(int& ntx, TokenBuf& tx, int nfrom, int length);
void copytx(int& ntx, TokenBuf& tx, int nfrom, int length, int nto);
void delsz(int& ntx, TokenBuf& tx, int& nfrom, int length);

// --- zone optimisation (term lists indexed from 1) ---------------------------------
void optzon(int& nplus, Token* plus, int& nminus, Token* minus);
void optgeo(int& nplus, Token* plus, int& nminus, Token* minus);
void optpla(int& nplus, Token* plus, int& nminus, Token* minus);
int kilpla(char signa, double posa, char signb, double posb);

// --- bodies in input form and bounding boxes ----------------------------------------
void getbdy(int ibody, int& jtype, FString<3>& chtype, double* bdyfea, int& nbdyfe);
void lstbdy(int ibody, int& jtype, FString<3>& chtype, double* bdyfea, int& nbdyfe, WorkTable<std::int32_t> ma,
            WorkTable<double> fpd);
void bdybbx(int ibody, double* bounds);
void bbxpoi(double* bounds, double xx, double yy, double zz);
void bbxell(double* bounds, const double ellrot[2][3], double xx, double yy, double zz, double ra, double rb);
void optbbx(int& nplus, Token* plus, int& nminus, Token* minus);

// --- regions --------------------------------------------------------------------------
// Tables of the geometry block as the reader hands them on.
struct RegionTables {
  WorkTable<std::int32_t> ma, locreg, numbod, iror, mriz, mrcz, mmiz, mmcz, ir1, ir2, mrdn;
  WorkTable<double> fpd;
  char* rgnm = nullptr;  // irtru names of 8 characters
};
RegionTables region_tables();
void regngn(const RegionTables& t, std::int32_t ltmabd, std::int32_t& n, int icread, int i1, int iout, int in);
void dnrset(const RegionTables& t, int i0);
void zqgvli(int nregs, int ivlflg, WorkTable<double> vlregs, int& lingeo, int lougeo);
double regvol(int ireg);
void cmgchk();

// --- lattice cells and transformations of regions -------------------------------------
void latinp(int& lingeo, int lougeo);
void latset();
FString<8> lttcni(int irreg, const FString<8>& latnam);
FString<8> lttcnm(int irreg);
FString<8> wrltnm(int lt);
// Name and transformation of cell irltgg ("DefaCell" below 1); the caller
// guarantees irltgg is not below the lowest cell.
void lat2nm(int irltgg, FString<8>& latnam, int& irtlat);
void geol2n(int nlatt, FString<8>& latnam, int& irtlat, int& ierr);
void geon2l(std::string_view latnam, int& nlatt, int& irtlat, int& ierr);
// The name of lattice cell nlatt as written on its LATTICE card, which may
// hold more than the 8 characters of its name; the 8-character name
// (without trailing blanks) where the card wrote none.
std::string geol2w(int nlatt);
// The lattice cell of region irreg (0 for a region that is not one):
// inline, the tracker asks at every crossing.
inline int iltcll(int irreg) {
  if (GOMLOC.irtru <= 0 && !GLOBAL.lzqora) return 0;
  if (irreg < 1 || irreg > GOMLOC.irtru) return 0;
  const int v = BLNKCM.nstor(GOMLOC.kmiz + irreg - 1);
  return v <= -9000 ? -v - 9000 : 0;
}
int iltrtn(int irreg);
int iltcli(int irreg, int icell);
int iltrti(int irreg, int irotn);

// Body-type table: 21 names (ARB .. QUA, END) and the parameters beyond six.
extern const char* const kBodyTypes[22];
extern const int kBodyExtra[21];
int body_type_index(std::string_view type3);

}  // namespace zqora
