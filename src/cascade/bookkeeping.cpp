// Bookkeeping after an interaction: particle-table entry 0 cleared, the
// emitted nucleons and light fragments counted.
#include "cascade/bookkeeping.h"

#include "events/events.h"
#include "records/fheavy.h"
#include "records/genstk.h"
#include "records/paprop.h"
#include "records/part.h"
#include "records/resnuc.h"
#include "runtime/abort.h"

namespace zqora {

namespace {

constexpr int kResonanceFamily = 25;  // the family entry 0 is built with

}  // namespace

void rstppr(int idpart) {
  if (idpart != 0) zqabrt("RSTPPR", " UNEXPECTED IDPART");
  Part& pt = PART;
  // Entry 0 lives in two numberings: ibar, ich, am and amdisc of PART go by generator code 0,
  // while iptype and the PAPROP arrays go by its transport code i.
  const int i = pt.kptoip[0];
  pt.ibar[0] = pt.ich[0] = 0;
  pt.iptype[i] = kResonanceFamily;
  pt.am[0] = pt.amdisc[0] = 0.0;
  Paprop& pp = PAPROP;
  pp.tmnlf[i] = 1e30;
  pp.ichrge[i] = pp.ibarch[i] = 0;
  pp.am[i] = pp.amdisc[i] = 0.0;
  pp.iparid[i] = pt.iptype[i];
  pp.tmnlf[i] = pt.tau[0];
}

void spochi() {
  Resnuc& r = RESNUC;
  const Genstk& g = GENSTK;
  r.igreyp = r.igreyn = r.iother = 0;
  // Entries up to np0 predate the interaction and are skipped; with np0 = 1 and np = 4, entries 2
  // to 4 are counted, and np == np0 leaves all three counts at zero.
  for (int i = g.np0 + 1; i <= g.np; ++i) {
    if (g.kpart[i] == 1) ++r.igreyp;
    else if (g.kpart[i] == 8) ++r.igreyn;
    else ++r.iother;
  }
  const Fheavy& f = FHEAVY;
  r.ievdeu = r.ievtri = r.ievhe3 = r.ievalp = 0;
  // Unlike GENSTK, this list is counted from its first entry; kinds outside 3 to 6 enter no
  // counter.
  for (int j = 1; j <= f.npheav; ++j) {
    switch (f.kheavy[j]) {
      case 3: ++r.ievdeu; break;
      case 4: ++r.ievtri; break;
      case 5: ++r.ievhe3; break;
      case 6: ++r.ievalp; break;
      default: break;
    }
  }
  // These are only zeroed, so counts made before this call are lost.
  r.ipreeh = r.iprdeu = r.iprtri = r.ipr3he = r.ipr4he = 0;
  r.ievneu = r.ievpro = r.ideexg = 0;
}

}  // namespace zqora
