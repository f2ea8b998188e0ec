// At START, before the generators and the materials are set up: refuse a
// geometry larger than the region tables, derive the generator and fragment
// switches that follow from the beam and the low-energy neutron settings,
// refuse invalid densities and shared material names, give every region its
// materials, and provide a water material and region for LET scoring.
#include "input/prchck.h"

#include <cmath>
#include <string>

#include "input/zqoram.h"
#include "records/blntmp.h"
#include "input/runctl_util.h"
#include "records/beamcm.h"
#include "records/genflg.h"
#include "records/global.h"
#include "records/lowneu.h"
#include "records/paprop.h"
#include "records/geowrk.h"
#include "records/parevt.h"
#include "records/zqgsco.h"
#include "records/thrscm.h"
#include "records/usrbn.h"
#include "records/zqxmat.h"
#include "run/pending_services.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"

namespace zqora {

namespace {

std::string fmt1(std::string_view f, FItem x) {
  std::vector<std::string> r = format_fmt(f, {x});
  return r.empty() ? std::string() : r[0];
}

// A density in 11 columns: fixed-point with 4 significant digits from 0.1 up
// to below 10,000, scientific notation otherwise.
std::string density_field(double x) { return fixed_or_scientific(x, 11, 4, 10000.0); }

// The region count after adding one region for the LET material.
int add_dummy_region(int mat) {
  if (ZQXMAT.nregs >= MXXRGN || ZQXMAT.nregs >= BLNTMP.nxxrgn)
    stop_outside_table("START", "no region slot is left for the region of the LET/Q(LET) material");
  const int r = ++ZQXMAT.nregs;
  ZQXMAT.mrgqlt = r;
  ZQXMAT.medzqx(r, 1) = mat;
  ZQXMAT.medzqx(r, 2) = mat;
  unit_write(11, "");
  unit_write(11, " Dummy region n. " + fmt1("(I8)", r) + "  added for material n." + fmt1("(I6)", mat) + " (" +
                     CHZQXM.matnam[mat].str() + ") to be used for LET/Q(LET) calculations.");
  unit_write(11, "");
  return r;
}

void let_material() {
  int mq = 0;
  for (int m = 1; m <= ZQXMAT.nmat; ++m)
    if (CHZQXM.matnam[m].view().substr(0, 5) == "WATER" && std::fabs(ZQXMAT.rho[m] - 1.0) < 5.0e-16) {
      mq = m;
      break;
    }
  if (mq > 0) {
    ZQXMAT.matqlt = mq;
    int rq = 0;
    for (int r = 1; r <= ZQXMAT.nregs; ++r)
      if (ZQXMAT.medzqx(r, 1) == mq) {
        rq = r;
        break;
      }
    if (rq > 0) ZQXMAT.mrgqlt = rq;
    else add_dummy_region(mq);
  } else {
    if (ZQXMAT.nmat >= MXXMDF)
      stop_outside_table("START", "no material slot is left for the water of the LET/Q(LET) calculations");
    mq = ++ZQXMAT.nmat;
    ZQXMAT.matqlt = mq;
    ZQXMAT.ztar[mq] = -mq;  // a known compound, completed by the compound set-up
    ZQXMAT.rho[mq] = 1.0;
    CHZQXM.matnam[mq] = "WATER";
    ZQXMAT.icomp[mq] = 0;
    unit_write(11, "");
    unit_write(11, " Material n. " + fmt1("(I6)", mq) + " (" + CHZQXM.matnam[mq].str() + ") added for LET/Q(LET) ");
    unit_write(11, " calculations.");
    unit_write(11, "");
    add_dummy_region(mq);
  }
  unit_write(11, "");
  unit_write(11, " Material n. " + fmt1("(I6)", ZQXMAT.matqlt) + " (" + CHZQXM.matnam[ZQXMAT.matqlt].str() +
                     ") selected for Q(LET) ");
  unit_write(11, " calculations.");
  unit_write(11, "");
}

}  // namespace

void prchck() {
  // Region capacity.
  if (ZQXMAT.nregs > BLNTMP.nxxrgn) {
    write_main_and_log({" Too many regions, increase Nxxrgn. Execution terminated."});
    zqstop_error();
  }

  // An ion beam needs ions and all light fragments transported.
  if (BEAMCM.ijbeam < 0) {
    THRSCM.liontr = true;
    THRSCM.lhvtrn = true;
    THRSCM.khvtrn = 6;
  }

  // The built-in generators unless a card chose.
  const bool photon_kept = PAPROP.ijdisc[7] == 0;
  if (!GENFLG.laltgn && !GENFLG.levpgn) {
    GENFLG.levpgn = true;
    if (THRSCM.llownt) {
      PAREVT.levprt = true;
      if (photon_kept) PAREVT.ldeexg = true;
    } else if (photon_kept) {
      PAREVT.levprt = true;
      PAREVT.ldeexg = true;
    }
  }

  // Heavy fragments.
  if (THRSCM.lhvtrn || ZQGSCO.lniels) PAREVT.lheavy = true;

  // Low-energy neutrons.
  if (THRSCM.llownt) {
    if (GENFLG.levpgn) PAREVT.levprt = true;
    else THRSCM.llownt = false;
    const double am8 = PAPROP.am[8];
    double e = THRSCM.ethrij[8];
    if (std::fabs(e - THRSCM.ennmax) < 1.0e-6 && LOWNEU.nmgp == 72) {
      e = 1.0e-14;
      THRSCM.ethrij[8] = e;
      THRSCM.pthrij[8] = std::sqrt(e * (e + 2.0 * am8));
    } else if (e > THRSCM.ennmax) {
      THRSCM.llownt = false;
      THRSCM.pthrij[8] = std::sqrt(e * (e + 2.0 * am8));
    }
  }

  // Densities and names.
  for (int m = 1; m <= ZQXMAT.nmat; ++m) {
    if (m >= 3 && ZQXMAT.rho[m] < 1.0e-30) {
      write_main_and_log({" Invalid density " + density_field(ZQXMAT.rho[m]) + " for material " +
                          CHZQXM.matnam[m].str()});
      zqabrt("PRCHCK", "INVALID MATERIAL DENSITY");
    }
    if (!GLOBAL.lnminp) continue;
    for (int n = m + 1; n <= ZQXMAT.nmat; ++n) {
      if (CHZQXM.matnam[n].view() != CHZQXM.matnam[m].view()) continue;
      write_main_and_log({" Materials n. " + fmt1("(I4)", m) + " (" + CHZQXM.matnam[m].str() + ") and n. " +
                              fmt1("(I4)", n) + "(" + CHZQXM.matnam[n].str() +
                              ") share the same name in a (possibly) name based input",
                          " Execution terminated."});
      zqstop_error();
    }
  }

  // Region counts.
  if (ZQXMAT.nregs != ZQXMAT.nregcg) zqabrt("PRCHCK", "NREGS!=NREGCG");

  // Every region gets its materials.
  for (int r = 1; r <= ZQXMAT.nregs; ++r) {
    if (ZQXMAT.medzqx(r, 1) == -1) {
      const int cell = GLOBAL.lflgeo ? iltcll(r) : iltcwr(r);
      if (r == VXLGCM.nr0vxl) {
        ZQXMAT.medzqx(r, 1) = 2;
        if (ZQXMAT.medzqx(r, 2) == -1) ZQXMAT.medzqx(r, 2) = 2;
      } else if (cell >= 1) {
        ZQXMAT.medzqx(r, 1) = 2;
        ZQXMAT.medzqx(r, 2) = 2;
      } else {
        FString<8> name;
        int ierr = 0;
        geor2n(r, name, ierr);
        write_main_and_log({"", " **** Region n. " + fmt1("(I8)", r) + " (" + name.str() +
                                    ") has no assigned material, run stopped ****"});
        zqabrt("PRCHCK", "NO MATERIAL ASSIGNED TO A REGION");
      }
    } else if (ZQXMAT.medzqx(r, 2) == -1) {
      ZQXMAT.medzqx(r, 2) = ZQXMAT.medzqx(r, 1);
    }
  }

  // The material and region of the LET calculations.
  if (USRBN.lusqlt) let_material();
}

}  // namespace zqora
