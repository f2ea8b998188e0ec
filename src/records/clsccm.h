// CLSCCM: coalescence of emitted nucleons into light clusters. The window
// tables are indexed (order 1..3, cluster code -6 4-HELIUM, -5 3-HELIUM,
// -4 TRITON, -3 DEUTERON). Positions in fm from the centre of the current
// nucleus, momenta in GeV/c, energies in GeV, ages in fm/c on the cascade
// clock.
#pragma once

#include "records/array.h"
#include "records/genstk.h"

namespace zqora {

constexpr int MXCLSC = 400;      // coalescence candidates
constexpr int KCLSRM = 1000000;  // kclscn of a candidate entry removed by a cluster

struct Clsccm {
  bool lclscn = false;  // coalescence on
  bool laclsc = false;  // figure of merit from the scaled angular momentum
  int ndclsc = 100;     // new GENSTK entries awaited before an intermediate call
  Array2<double, 1, 3, -6, -3> pclscn{{0.37, 0.2, 0.37, 0.25, 0.2, 0.25, 0.25, 0.2, 0.25, 0.26, 0.26, 0.26}};  // momentum windows
  Array2<double, 1, 3, -6, -3> rclscn{{6.0, 4.0, 6.0, 6.0, 4.0, 6.0, 6.0, 4.0, 8.0, 10.0, 8.0, 8.0}};  // radius windows
  Array<double, -6, -3> bnclmx{{3.0, 3.0, 3.0, 8.0}};  // kinetic-energy limits in binding energies
  double dsclcy = 4.0, ddscly = 0.7, ftscly = 1.5;
  int iclflg = 1233;  // option digits
  // The per-event bookkeeping the cascade driver sets.
  bool l121cl = false, lfclsc = false;  // candidates follow GENSTK one to one; its companion
  int n0clsc = 0, npclsc = 0, nsclsc = 0, icycls = 0;
  double astkcl = 0;  // age of GENSTK entries that are no candidates
  // The rest of the record: reserved values, the candidate entries and
  // the GENSTK maps.
  double dclwpk = 0;  // reserved
  double dbscly = 0;  // registration parameter of the exciton stage
  Array<double, 1, MXCLSC> pxclsc{}, pyclsc{}, pzclsc{}, eclscn{};  // registered four-momentum
  Array<double, 1, MXCLSC> xclscn{}, yclscn{}, zclscn{};            // registered position
  Array<double, 1, MXCLSC> aclscn{};                                // age; not above 0: relative
  Array<double, 1, MXCLSC> bclscn{}, wclscn{};                      // auxiliary, always 0
  BulkArray<double, 1, MXP> aclstk;                                 // age of every GENSTK entry
  Array<int, 1, MXCLSC> iclscn{};  // PARNUC slot at registration, 0 none
  Array<int, 1, MXCLSC> kclscn{};  // GENSTK index; <= 0 not on GENSTK; KCLSRM removed
  Array<int, 1, MXCLSC> jclscn{};  // origin code (3 released from a residual; last digit 4 a cluster)
  Array<int, 1, MXCLSC> kpclsc{};  // generator code
  BulkArray<int, 1, MXP> kp2cls;   // candidate of every GENSTK entry, 0 or -1 none
  int iclexc = 0;                  // excitation sampling of the recoiling residual
  bool lwclsc = false;             // reserved
};
inline Clsccm CLSCCM;

}  // namespace zqora
