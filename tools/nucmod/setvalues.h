// The values of every member that rtwstp fills for one table set, in a
// fixed order, so that a test can tell whether loading one set left the
// other as it was.
#pragma once

#include <vector>

#include "cascade/sfblock.h"
#include "records/cmpisg.h"
#include "records/incpot.h"
#include "records/ncsfta.h"
#include "records/nucflg.h"
#include "records/nucgeo.h"
#include "records/nuclev.h"
#include "records/nucsft.h"

namespace zqora {

// Flattens one table set of the shared records into 118 doubles, copied by value, so a snapshot
// survives later loads. The store test takes one of set 1 after loading it, loads set 2, then
// compares a fresh snapshot of set 1 with ==. That comparison is exact and by position, so the
// push order must not depend on the data, and a NaN in any member would count as a change.
inline std::vector<double> table_set_values(int ipt) {
  std::vector<double> v;
  const Ncsfta& s = NCSFTA;
  for (const BySet* m : {&s.mrsfbn, &s.mvsfbn, &s.mcsfbn, &s.isfaut, &s.isfrat, &s.isfrpt, &s.isfrnt, &s.nsfrht,
                         &s.isfrit, &s.isfvpt, &s.isfcot, &s.isfpft, &s.isflvt, &s.isfrlt, &s.isfret, &s.isfeet,
                         &s.isflpt, &s.isfvet, &s.isfrpp, &s.isfrnp, &s.isfrpc, &s.isfrnc})
    v.push_back((*m)[ipt]);
  const Incpot& p = INCPOT;
  const Nuclev& l = NUCLEV;
  const Nucgeo& g = NUCGEO;
  const Nucsft& f = NUCSFT;
  for (int k = 1; k <= 2; ++k) {
    // The braces form an initializer_list of double, which rejects narrowing, hence the explicit
    // casts of the non-double members; k = 1 is protons, 2 neutrons.
    v.insert(v.end(), {double(p.lexpif(k, ipt)), double(p.lexpkf(k, ipt)), double(p.lexpln(k, ipt)),
                       double(l.lunprl(k, ipt)), g.rdttnc(k, ipt), g.pfrcen(k, ipt), g.ekfcen(k, ipt),
                       f.pvsfmx(k, ipt), f.pfsksf(k, ipt)});
  }
  v.insert(v.end(), {double(p.lrhfl1[ipt]), double(p.lrhfl2[ipt]), double(p.lrhfl3[ipt]), double(p.lshmdl[ipt]),
                     double(NUCFLG.lpnrho[ipt]), double(l.lflvsl[ipt]), double(l.lrlvsl[ipt]),
                     double(l.leqsbl[ipt]), double(l.lexrlv[ipt]), double(f.ivcomx[ipt])});
  const auto scalars = sf_scalar_members(ipt);
  // Entries are pointers counted from 1, so index 0 is skipped.
  for (int w = 1; w <= 49; ++w) v.push_back(*scalars[w]);
  v.insert(v.end(), {g.rad1o2[ipt], g.rhocen[ipt], g.vcoucn[ipt], g.rhoskn[ipt], g.radiu1[ipt], g.rhocor[ipt],
                     g.skindp[ipt], g.halodp[ipt], double(g.itncmx[ipt]), f.dradsf[ipt], f.dravsf[ipt],
                     f.ravpot[ipt], f.zvpcou[ipt], f.vcousv[ipt]});
  for (int i = 1; i <= 5; ++i) v.push_back(CMPISG.rhpicr(i, ipt));
  return v;
}

}  // namespace zqora
