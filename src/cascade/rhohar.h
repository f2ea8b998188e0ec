// The accessors of the radial tables of the current nucleus (the table set
// CURRPT iptcur), and the local Fermi momentum and kinetic energy of a
// radial bin. They read the work area without range checks of their own:
// ir is a radial bin, in a nucleon kind 1 or 2.
#pragma once

#include "records/blnkcm.h"
#include "records/currpt.h"
#include "records/ncsfta.h"
#include "records/nucpot.h"
#include "records/nucsft.h"

namespace zqora {

// Effective proton plus neutron density of bin isf as the current particle
// sees it; itn does not enter.
inline double rhohar(int isf, int /*itn*/) { return NUCPOT.rhoeff(isf, 1) + NUCPOT.rhoeff(isf, 2); }
// Outer and inner radius of bin ir.
inline double radtbb(int ir) { return BLNKCM.gmstor(NCSFTA.isfrat[CURRPT.iptcur] + ir); }
inline double radtba(int ir) { return BLNKCM.gmstor(NCSFTA.isfrat[CURRPT.iptcur] + ir - 1); }
// Proton and neutron densities (sub-table 1) and their sum.
inline double rhotpr(int ir) { return BLNKCM.gmstor(NCSFTA.isfrpt[CURRPT.iptcur] + ir); }
inline double rhotne(int ir) { return BLNKCM.gmstor(NCSFTA.isfrnt[CURRPT.iptcur] + ir); }
inline double rhottt(int ir) { return rhotpr(ir) + rhotne(ir); }
inline double rhoppr(int ir) { return BLNKCM.gmstor(NCSFTA.isfrpp[CURRPT.iptcur] + ir); }
inline double rhopne(int ir) { return BLNKCM.gmstor(NCSFTA.isfrnp[CURRPT.iptcur] + ir); }
// Nucleons of both kinds inside the outer radius of bin ir.
inline double rhittb(int ir) { return BLNKCM.gmstor(NCSFTA.isfrit[CURRPT.iptcur] + ir); }
inline double rhlptb(int ir) { return BLNKCM.gmstor(NCSFTA.isflpt[CURRPT.iptcur] + ir); }
inline double rhsltb(int ir) {
  const int ipt = CURRPT.iptcur;
  return BLNKCM.gmstor(NCSFTA.isflpt[ipt] + NCSFTA.mvsfbn[ipt] + ir);
}
// Ratio of the second to the first potential slot of kind in, bin ir.
inline double rtmdtb(int ir, int in) {
  const int ipt = CURRPT.iptcur;
  return BLNKCM.gmstor(NCSFTA.isfvet[ipt] + (in - 1) * NCSFTA.mvsfbn[ipt] + ir);
}
// Nuclear potential of kind in (negative where it attracts) and Coulomb
// potential of a unit positive charge, bin ir.
inline double vpottb(int ir, int in) {
  const int ipt = CURRPT.iptcur;
  return BLNKCM.gmstor(NCSFTA.isfvpt[ipt] + (in - 1) * NCSFTA.mvsfbn[ipt] + ir);
}
inline double vcoutb(int ir) { return BLNKCM.gmstor(NCSFTA.isfcot[CURRPT.iptcur] + ir); }

// Fermi momentum (GeV/c) of protons (ip 1) or neutrons (ip 2) in bin is;
// 0 beyond the density bins.
inline double fpfrnc(int is, int ip) {
  const int ipt = CURRPT.iptcur;
  const int nr = NCSFTA.mrsfbn[ipt];
  if (is > nr) return 0.0;
  return BLNKCM.gmstor(NCSFTA.isfpft[ipt] + (ip - 1) * nr + is);
}

// Local Fermi kinetic energy (GeV) of protons (ip 1) or neutrons (any
// other ip) in bin is: minus the binding energy less the local nuclear and,
// for protons, Coulomb potential. A bin above 100000 (outside the nucleus)
// gives 0.
inline double fekfnc(int is, int ip) {
  if (is > 100000) return 0.0;
  const int ipt = CURRPT.iptcur;
  if (ip == 1) return -(vpottb(is, 1) + NUCSFT.zbourd[ipt] * vcoutb(is) + NUCSFT.bnvpsf(1, ipt));
  return -(vpottb(is, 2) + NUCSFT.bnvpsf(2, ipt));
}

}  // namespace zqora
