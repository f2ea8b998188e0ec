// The isotope list of the intranuclear cascade: at run initialisation every
// isotope of the materials in use, of the projectile materials and of the
// transported light ions gets an isotope slot, and wstoap computes and
// stores its tables; later, a single target nucleus met without tables
// (placed in the scratch material 710) gets its own.
#include <array>
#include <cmath>

#include "cascade/setup.h"
#include "records/beamcm.h"
#include "records/blnkcm.h"
#include "records/isotop.h"
#include "records/ncsfta.h"
#include "records/nucflg.h"
#include "records/nucgid.h"
#include "records/paprop.h"
#include "records/resnuc.h"
#include "records/thrscm.h"
#include "records/zqxcmp.h"
#include "records/zqxmat.h"
#include "run/setup_services.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"

namespace zqora {

namespace {

constexpr int kListSize = 500;
constexpr int kScratchMaterial = MXXMDF;

// The work list and the state kept between calls.
struct WorkList {
  std::array<int, kListSize> iaiso{}, iziso{}, iiiso{};
  int niso = 0;
  bool lfirst = true;
  bool lpontr = false;
  int iwstop = 0;
  int iisext = 0;
};
WorkList g_list;

// The slot of (a, z) in the natural list, then the further list; 0 when
// in neither.
int listed_slot(int a, int z) {
  const Isotop& s = ISOTOP;
  if (z < 1 || z > 100) return 0;
  for (int is = s.isondx(1, z); is >= 1 && is <= s.isondx(2, z); ++is)
    if (s.isomnm[is] == a) return is;
  for (int iq = s.isqndx(1, z); iq >= 1 && iq <= s.isqndx(2, z); ++iq)
    if (s.isqmnm[iq] == a) return MXNATI + iq;
  return 0;
}

int natural_slot(int a, int z) {
  const Isotop& s = ISOTOP;
  if (z < 1 || z > 100) return 0;
  for (int is = s.isondx(1, z); is >= 1 && is <= s.isondx(2, z); ++is)
    if (s.isomnm[is] == a) return is;
  return 0;
}

// The slot of (a, z) when it is in the work list already, else 0.
int slot_in_list(int a, int z) {
  const WorkList& l = g_list;
  for (int i = 0; i < l.niso; ++i)
    if (l.iaiso[i] == a && l.iziso[i] == z) return l.iiiso[i];
  return 0;
}

void append(int a, int z, int slot) {
  WorkList& l = g_list;
  if (l.niso >= kListSize) zqabrt("SETITB", "TOO MANY ISOTOPES");
  l.iaiso[l.niso] = a, l.iziso[l.niso] = z, l.iiiso[l.niso] = slot;
  ++l.niso;
  NUCGID.rhotab[a] = 0.0;
  ++l.iwstop;
}

// A single-isotope material.
void single_isotope(int imat, int a, int z) {
  const int listed = slot_in_list(a, z);
  if (listed != 0) {
    ZQXMAT.msindx[imat] = listed;
    NUCGID.rhotab[a] = 0.0;
    return;
  }
  int slot = listed_slot(a, z);
  if (slot == 0) slot = 350 + ++g_list.iisext;
  if (slot > MXSFTB) zqabrt("SETITB", "TOO MANY ISOTOPE SLOTS");
  ZQXMAT.msindx[imat] = slot;
  append(a, z, slot);
}

// The natural isotopes of element z.
void natural_element(int imat, int z, bool mark_protons) {
  ZQXMAT.msindx[imat] = 0;
  const Isotop& s = ISOTOP;
  if (z < 1 || z > 100) return;
  for (int is = s.isondx(1, z); is >= 1 && is <= s.isondx(2, z); ++is) {
    const int a = s.isomnm[is];
    if (mark_protons && a == 1) g_list.lpontr = true;
    if (a < 2 || slot_in_list(a, z) != 0) continue;
    append(a, z, is);
  }
}

bool projectile_material(int imat) {
  const Ioiocm& b = IOIOCM;
  for (int i = 1; i <= b.nmatpr; ++i)
    if (b.matprj[i] == imat) return true;
  return false;
}

}  // namespace

// A region has the material, or a compound that some region has
// lists it, or it is a projectile material.
bool material_in_use(int imat) {
  const Zqxmat& m = ZQXMAT;
  const Zqxcmp& c = ZQXCMP;
  for (int ir = 1; ir <= m.nregs; ++ir) {
    const int jmat = m.medzqx(ir, 1);
    if (jmat == imat) return true;
    if (jmat < 1 || jmat > MXXMDF || m.icomp[jmat] <= 0) continue;
    for (int j = m.icomp[jmat]; j < m.icomp[jmat] + c.icompl[jmat]; ++j)
      if (c.matnum[j] == imat) return true;
  }
  return projectile_material(imat);
}

namespace {

void list_materials() {
  const Zqxmat& m = ZQXMAT;
  for (int imat = 3; imat <= m.nmat; ++imat) {
    if (m.icomp[imat] > 0 || !material_in_use(imat)) continue;
    const int z = static_cast<int>(std::lround(m.ztar[imat])), a = m.mssnum[imat];
    if (a == 1) g_list.lpontr = true;
    if (a == 1) {
      if (z == 1) ZQXMAT.msindx[imat] = natural_slot(1, 1);
    } else if (a > 1) {
      single_isotope(imat, a, z);
    } else {
      natural_element(imat, z, true);
    }
  }
}

void list_light_ions() {
  const Thrscm& t = THRSCM;
  if (!t.lhvtrn) return;
  for (int code = -3; code >= -t.khvtrn && code >= -6; --code) {
    const int a = PAPROP.ibarch[code], z = PAPROP.ichrge[code];
    if (slot_in_list(a, z) != 0) continue;
    const int slot = natural_slot(a, z);
    if (slot != 0) append(a, z, slot);
  }
}

void list_projectile_materials() {
  const Ioiocm& b = IOIOCM;
  const Zqxmat& m = ZQXMAT;
  for (int i = 1; i <= b.nmatpr; ++i) {
    const int imat = b.matprj[i];
    if (imat < 1 || imat > MXXMDF) continue;
    const int z = static_cast<int>(std::lround(m.ztar[imat])), a = m.mssnum[imat];
    if (a == 1) continue;
    if (a > 0) single_isotope(imat, a, z);
    else natural_element(imat, z, false);
  }
}

void no_cascade_notice() {
  for (int i = 0; i < 2; ++i) write_free(11);
  write_free(11, {" !!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!"});
  write_free(11, {" !!!! VIRNAK INITIALIZATION NOT REQUIRED !!!!"});
  write_free(11, {" !!!! FOR THIS RUN: NUCLEAR INTERACTIONS !!!!"});
  write_free(11, {" !!!!       CANNOT BE PERFORMED          !!!!"});
  write_free(11, {" !!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!"});
  for (int i = 0; i < 2; ++i) write_free(11);
}

void location_lines(bool full, long start, long end) {
  write_free(11);
  write_fmt(11, "(A,A,I8,A,I8,A,A)",
            {full ? " **** Isotope tabulation data start     at" : " **** Extra isotope tabulation data start at",
             " location ", start, " and end at ", end, " (I*4 addr.)", " ****"});
}

// The line of a full run that left the tables of its isotopes unbuilt:
// all of them (none reachable), or those of the elements the cascade
// cannot meet.
void location_line_unbuilt(long start, long end, int unbuilt, bool all) {
  write_free(11);
  write_fmt(11, "(A,A,I8,A,I8,A,A,I5,A)",
            {" **** Isotope tabulation data start     at", " location ", start, " and end at ", end, " (I*4 addr.)",
             " **** no tables for", unbuilt,
             all ? " isotopes: no particle of the run can reach the cascade"
                 : " isotopes: no particle of the run can bring them into the cascade"});
}

// The isotopes of the work list that get their tables now, in list order.
struct Reachable {
  std::array<int, kListSize> iaiso{}, iziso{}, iiiso{};
  int niso = 0;
};

// All of the list, less (in a full run) the isotopes of the elements the
// run's own settings prove the cascade cannot meet; each run of isotopes
// of one element in the list is judged once.
Reachable reachable_isotopes(bool full) {
  const WorkList& l = g_list;
  Reachable r;
  int judged = 0;
  bool out = false;
  for (int i = 0; i < l.niso; ++i) {
    const int z = l.iziso[i];
    if (full && z != judged) {
      judged = z;
      out = element_out_of_reach(z);
    }
    if (full && out) continue;
    r.iaiso[r.niso] = l.iaiso[i], r.iziso[r.niso] = z, r.iiiso[r.niso] = l.iiiso[i];
    ++r.niso;
  }
  return r;
}

// The single-isotope run; false when there is nothing to compute.
bool single_run() {
  WorkList& l = g_list;
  const int z = static_cast<int>(std::lround(ZQXMAT.ztar[kScratchMaterial])), a = ZQXMAT.mssnum[kScratchMaterial];
  // A free nucleon has no tables; nor has a call with no nucleus placed.
  if (a < 2) return false;
  int slot = listed_slot(a, z);
  Ncsfta& t = NCSFTA;
  if (slot == 0) {
    ++t.nextis;
    slot = 350 + t.nextis;
    if (slot > MXSFTB) {
      write_free(11);
      write_free(11, {" **** Isotope pointers for Virnak exhausted ***"});
      zqstop_error();
    }
  }
  l.niso = 1;
  l.iaiso[0] = a, l.iziso[0] = z, l.iiiso[0] = slot;
  NUCGID.rhotab[a] = 0.0;
  l.iwstop = 1;
  return true;
}

}  // namespace

int isotope_tables(int a, int z) {
  int slot = listed_slot(a, z);
  Ncsfta& t = NCSFTA;
  if (slot != 0 && t.kasftb[slot] > 0) return slot;
  if (slot == 0) slot = 350 + ++t.nextis;
  if (slot > MXSFTB) zqabrt("SETITB", "TOO MANY ISOTOPE SLOTS");
  const long kjsbgn = ADDRCM.kblnkl + 1L;
  const Resnuc keep = RESNUC;
  wstoap(1, &a, &z, &slot, false, true, true, -15);
  RESNUC = keep;
  location_lines(false, kjsbgn, ADDRCM.kblnkl);
  return slot;
}

void setitb() {
  WorkList& l = g_list;
  Addrcm& ad = ADDRCM;
  const bool full = l.lfirst && ad.kislst < 1;
  l.niso = 0;
  l.lpontr = false;
  l.iwstop = 0;
  if (full) {
    if (!NUCFLG.lpreeq) {
      no_cascade_notice();
      return;
    }
    l.iisext = 0;
    list_materials();
    list_light_ions();
    list_projectile_materials();
    NCSFTA.nextis = l.iisext;
  } else if (!single_run()) {
    return;
  }
  // A run that cannot reach the cascade lays out its table area as one of
  // free protons does, and the isotopes of an element it cannot meet are
  // left out of the table area; a target met all the same gets its tables
  // then.
  const bool none = full && l.niso > 0 && cascade_out_of_reach();
  const Reachable built = none ? Reachable{} : reachable_isotopes(full);
  const int unbuilt = l.niso - built.niso;
  const long kjsbgn = ad.kblnkl + 1L;
  if (l.iwstop > 0 || l.lpontr) {
    // The model writes the nucleus it computes into RESNUC; a caller in the
    // middle of an interaction keeps its own target and residual.
    const Resnuc keep = RESNUC;
    wstoap(built.niso, built.iaiso.data(), built.iziso.data(), built.iiiso.data(), false, true, true, -15);
    RESNUC = keep;
  }
  if (unbuilt > 0) location_line_unbuilt(ad.kisbgn, ad.kislst, unbuilt, none);
  else if (full) location_lines(true, ad.kisbgn, ad.kislst);
  else location_lines(false, kjsbgn, ad.kblnkl);
  l.lfirst = false;
}

}  // namespace zqora
