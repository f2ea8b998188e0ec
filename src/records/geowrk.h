// The geometry's working records, shared by the geometry set-up and the
// navigation: the tracker's line and result record PAREM, the safety-distance
// state CMNEAR, the frame and lattice-chain record COMLAT, the look-ahead and
// location record ORGI, the line of the last boundary NORLAT and the last
// normal NORMAL, the diagnostics switches GEODEB, the lattice record GLTLOC,
// the voxel records VXLGCM and CHVXLG, and the region-format switch CI7FRM.
//
// The body reader puts PAREM and CMNEAR back into the state their defaults
// give here each time a geometry is read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "records/array.h"
#include "records/fstring.h"

namespace zqora {

constexpr int kMaxChainLink = 2000;  // highest index of a lattice-chain link

struct Parem {
  Array<double, 1, 3> xb{1.999e10, 1.999e10, 1.999e10};  // origin of the current line (global frame), cm
  Array<double, 1, 3> wb{0.5773502691896257, 0.5773502691896257, 0.5773502691896257};  // unit direction of the line
  Array<double, 1, 3> wp{};  // used by the normal computation only
  Array<double, 1, 3> xp{};  // point at which the normal is evaluated
  double rin = 0.0;          // entry distance of the body just evaluated
  double rout = 0.0;         // exit distance of the body just evaluated
  double pinf = 1e20;        // the geometry's infinity
  double pinfmn = 9.999999e19;  // below -pinfmn a distance counts as minus infinity
  double dist = 0.0;         // position reached along the line, from xb
  std::int32_t ir = 0;       // current region
  std::int32_t irp = 1;      // current code zone
  std::int32_t idbg = 0;     // print level of the body and region readers
  std::int32_t irnext = 0;   // region beyond the boundary, or a failure code
  std::int32_t nasc = 0;     // body of the previous exit (in), body bounding the step (out)
  std::int32_t lsurf = 0;    // surface index of nasc
  std::int32_t nbo = 0;      // signed body reference of the zone entry under evaluation
  std::int32_t mbo = 0;      // copy of nbo before evaluation
  std::int32_t lri = 0;      // entry face of the body just evaluated
  std::int32_t lro = 0;      // exit face of the body just evaluated
  std::int32_t kloop = 0;    // line counter: the loop mark of a valid cached intersection
  std::int32_t kmloop = 0;   // wrap counter of kloop
  std::int32_t loop = 0;     // loop mark read from the body record
  std::int32_t itype = 0;    // type code of the body just evaluated
  std::int32_t n0a = 0;      // not used by the geometry
  FString<4> ctype;          // type of the body record being read (the body reader's view of itype)
};
inline Parem PAREM;

struct Cmnear {
  double bnnear = 0.0;  // safety distance of the body just evaluated
  double dsnear = 0.0;  // safety distance of the current point
  bool ldnear = false;  // safety distances wanted (cleared for bodies that give none)
};
inline Cmnear CMNEAR;

struct Comlat {
  Array<double, 1, 3> sb{};  // origin of the line in the current frame
  Array<double, 1, 3> ub{};  // direction of the line in the current frame
  Array<double, 0, kMaxChainLink> sltchn{};        // per link: path length from dist to the end of the link
  Array<std::int32_t, 0, kMaxChainLink> jrltgg{};  // per link: lattice cell of the link (0 = none)
  std::int32_t nrltgg = 0;  // index of the last chain link
  std::int32_t irltgg = 0;  // lattice cell whose frame is in use (0 = global)
  std::int32_t irlttc = 0;  // lattice cell of the starting point (0 = none)
  std::int32_t irltnw = 0;  // lattice cell beyond the boundary (-1 on failure)
};
inline Comlat COMLAT;

struct Orgi {
  double dist0 = 0.0;       // look-ahead limit of the tracker along its line
  std::int32_t markg = 0;   // 1: the last tracker call ended inside its region
  std::int32_t nmedg = 0;   // region of the last point location; -1 when none
};
inline Orgi ORGI;

struct Norlat {
  Array<double, 1, 3> xn{};  // start of the tracked line in the frame of the crossing
  Array<double, 1, 3> wn{};  // direction of that line
  double distn = 0.0;        // distance from xn to the crossing
  std::int32_t irltno = 0;   // lattice cell of that frame (0 outside lattices)
  std::int32_t irrnor = 0;   // code zone left at the crossing
};
inline Norlat NORLAT;

struct Normal {
  Array<double, 1, 3> un{};  // last boundary normal (unit vector)
};
inline Normal NORMAL;

struct Geodeb {
  std::int32_t igprfl = 0;  // step printout threshold
  std::int32_t linegm = 0;  // lines of step printout so far
  std::int32_t nfromm = 0;  // caller code of the last straight step
  bool ljomes = true;       // diagnostic messages on (on from the start)
};
inline Geodeb GEODEB;

struct Gltloc {
  std::int32_t klat = 0;    // first word of the cell-to-region table
  std::int32_t nltcll = 0;  // entries of that table (0: no lattice cells)
  std::int32_t kltcl0 = 0;  // lowest cell number in use
  std::int32_t kljump = 1;  // increment of the tracker's line counter
  // The cell names as written on the LATTICE cards of a name-based
  // geometry, the cell of region r at r-1 (empty for a generated name). The
  // name table holds 8 characters of each: a card naming a cell by a longer
  // name is checked against these.
  std::vector<std::string> ltnmwr;
};
inline Gltloc GLTLOC;

struct Vxlgcm {
  double x0vxlg = 0.0, y0vxlg = 0.0, z0vxlg = 0.0;  // grid corner, cm
  double dxvxlg = 0.0, dyvxlg = 0.0, dzvxlg = 0.0;  // voxel sizes, cm
  double dstvxl = 0.0;                             // look-ahead distance of the tracker
  std::int32_t nxvxlg = 0, nyvxlg = 0, nzvxlg = 0;  // voxel counts
  std::int32_t nrvxlg = 0;  // number of voxel regions
  std::int32_t mxrvxl = 0;  // largest organ number
  std::int32_t nr0vxl = 0;  // region of the cage; voxel region k is nr0vxl + k
  std::int32_t nbvxlg = 0;  // body number of the first box of voxel region 1
  std::int32_t nb0vxl = 0;  // body number of the cage body
  std::int32_t jvobgn = 0, jvrbgn = 0, kvrbgn = 0, kvvbgn = 0;  // voxel tables in the work area
  bool lvxlgm = false;  // a voxel geometry is present
  bool lvxovl = false;  // the VOXELS card's WHAT(5) > 0
  bool lvxcrd = false;  // the voxel file holds stored cards
  bool lvxchk = false;  // check requested
  bool lvxdbg = false;  // debug level requested
  bool linvxl = false;  // cleared and used by the body reader
  std::int32_t icrvxl = 0;  // cleared and used by the body reader
  std::int32_t ifcvxl = 0;  // cleared and used by the body reader
  std::int32_t irtvxl = 0;  // transformation of the voxel cage (0 = none)
};
inline Vxlgcm VXLGCM;

struct Chvxlg {
  FString<80> tivxlg;  // title of the voxel file
  FString<80> filvxl;  // name of the voxel file
};
inline Chvxlg CHVXLG;

struct Ci7frm {
  bool li7frm = false;  // wide fixed region format
};
inline Ci7frm CI7FRM;

}  // namespace zqora
