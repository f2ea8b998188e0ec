// Consistency checks of the input at START (the first set-up step).
//
// Repairs (a material too thin to matter becomes vacuum) write one message
// on the main output and go on. Every refusal writes its message on the
// main output and on the error log and ends the run with an error stop.
#include "run/cnschk.h"

#include <string>

#include "dedx/dedxtab.h"
#include "geometry/geoinput.h"
#include "records/cmemfl.h"
#include "records/dpdxcm.h"
#include "records/emfswt.h"
#include "records/enlssf.h"
#include "records/fstring.h"
#include "records/global.h"
#include "records/mulhd.h"
#include "records/zqxcmp.h"
#include "records/zqxmat.h"
#include "run/outside.h"
#include "run/user.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"

namespace zqora {

namespace {

constexpr double kTiny = 5.0e-16;
constexpr double kLowFactor = 0.6666666666666666;
constexpr double kHighFactor = 1.5;

// A refusal: the message on the main output and on the error log, then the stop.
[[noreturn]] void refuse(std::string_view format, std::initializer_list<FItem> items) {
  write_fmt(11, format, items);
  write_fmt(15, format, items);
  zqstop_error();
}

FString<8> region_name(int r) {
  FString<8> name;
  int ierr = 0;
  geor2n(r, name, ierr);
  if (ierr != 0) zqabrt("CNSCHK", "NO VALID REGION NAME");
  return name;
}

std::string_view matnam(int m) { return CHZQXM.matnam[m].view(); }

bool in_range(double v) { return v >= kLowFactor && v <= kHighFactor; }

void empty_materials() {
  for (int m = 3; m <= ZQXMAT.nmat; ++m) {
    if (ZQXMAT.rho[m] <= 1.0e-10) {
      ZQXMAT.rho[m] = ZQXMAT.rho[2];
      for (int k = 1; k <= 2; ++k) {
        for (int r = 1; r <= ZQXMAT.nregs; ++r) {
          if (ZQXMAT.medzqx(r, k) != m) continue;
          ZQXMAT.medzqx(r, k) = 2;
          const FString<8> name = region_name(r);
          write_fmt(11,
                    "(/,' *** Region ',I10,' (',A8,') material changed',' from ',A8,"
                    "' to vacuum because of density ***')",
                    {r, name.view(), matnam(m)});
        }
      }
    }
    if (MULHD.elmcsf(m, 2) < kTiny && EMFSWT.t0emfp[m] > 5.000000000000006e-6) {
      constexpr const char* f =
          "(' *** Atomic electron contribution to mcs for material ',I5,'(',A8,"
          "') set to 0, are you sure? ***',/,"
          "' *** if so re-enter it as 1.E-05 and run again, ','if not check the manual for the ***',/,"
          "' *** EMFCUT card, PROD-CUT, what(3), ','execution stopped meanwhile ***')";
      write_fmt(11, f, {m, matnam(m)});
      write_fmt(15, f, {m, matnam(m)});
      zqstop_error("INVALID EMFCUT/PROD-CUT WHAT(3)");
    }
  }
}

bool element_without_z(int m) { return m >= 3 && ZQXMAT.icomp[m] < 1 && ZQXMAT.ztar[m] < 0.5; }

// The element of material m without a positive atomic number: m itself, or
// the first such element of its composition; 0 when there is none.
int element_without_z_in(int m) {
  if (element_without_z(m)) return m;
  const int first = ZQXMAT.icomp[m];
  if (first < 1) return 0;
  for (int s = first; s < first + ZQXCMP.icompl[m]; ++s)
    if (element_without_z(ZQXCMP.matnum[s])) return ZQXCMP.matnum[s];
  return 0;
}

// The material the user hook left for the region; a name is looked up.
int user_material(int r, const FString<8>& regnam, double& sfrhio, double& sfrhot) {
  const int m0 = ZQXMAT.medzqx(r, 1);
  std::string rname = regnam.str();
  std::string mname = CHZQXM.matnam[m0].str();
  int mmat = m0;
  usrhsc(r, rname, mmat, mname, sfrhio, sfrhot);
  int m = m0;
  if (mmat != m0) {
    m = mmat;
  } else if (!(FString<8>(mname) == CHZQXM.matnam[m0])) {
    const FString<8> wanted(mname);
    m = 0;
    for (int j = 1; j <= ZQXMAT.nmat && m == 0; ++j)
      if (std::string_view(CHZQXM.matnam[j].view()) == wanted.view()) m = j;
    if (m == 0)
      refuse("(/,' *** Region ',I10,' (',A8,') got not existing ',A8,' medium as user assigned material',/,"
             "4X,' in place of',A8,' run stopped *** ')",
             {r, regnam.view(), wanted.view(), matnam(m0)});
  }
  // A number outside the material table would be used as an index by every
  // later step: it is refused here as the printout refuses it. So is an
  // element without a positive atomic number (a MATERIAL card with Z blank,
  // zero or negative and no COMPOUND), alone or in a compound: it has no
  // nucleus and no electrons, and the stopping-power and multiple-scattering
  // set-ups would divide by its zero Z and weight.
  if (m < 1 || m > ZQXMAT.nmat)
    refuse("(' !!!! Invalid material associated with region ',I8,1X,A8,' Execution terminated !!!!')",
           {r, regnam.view()});
  if (const int e = element_without_z_in(m); e != 0)
    refuse("(' !!!! Invalid material associated with region ',I8,1X,A8,' Execution terminated !!!!',/,"
           "' *** material ',A8,' has no positive atomic number and no COMPOUND composition ***')",
           {r, regnam.view(), matnam(e)});
  ZQXMAT.medzqx(r, 1) = m;
  return m;
}

void check_factors(int r, const FString<8>& regnam, int m, double sfrhio, double sfrhot) {
  const int a = DPDXCM.maltmt[m];
  const std::string_view alt = a >= 1 ? matnam(a) : matnam(m);
  constexpr const char* head = "(/,' *** Region ',I10,' (',A8,') containing material ',A8,' with alternate material ',A8,";
  constexpr const char* tail = "/,4X,' is out of allowed range [2/3,3/2]: run stopped ***')";
  if (!in_range(sfrhio))
    refuse(std::string(head) + "' dE/dx density',' scaling factor ',1P,G10.3," + tail,
           {r, regnam.view(), matnam(m), alt, sfrhio});
  if (!in_range(sfrhot))
    refuse(std::string(head) + "' other processes',' density scaling factor ',1P,G10.3," + tail,
           {r, regnam.view(), matnam(m), alt, sfrhot});
  if (!in_range(sfrhio / sfrhot))
    refuse(std::string(head) + "' ratio of dE/dx and',' other processes density scaling factors ',1P,2G11.3," + tail,
           {r, regnam.view(), matnam(m), alt, sfrhio, sfrhot});
}

// The alternate material a of m takes m's transport settings, and m takes
// a's stopping-power constants.
void apply_alternate(int m, int a) {
  Dpdxcm& d = DPDXCM;
  d.ldelta[a] = d.ldelta[m];
  ENLSSF.landfl[a] = ENLSSF.landfl[m];
  ENLSSF.lanhlp[a] = ENLSSF.lanhlp[m];
  d.lpdetb[a] = d.lpdetb[m];
  d.t0dpdx[a] = d.t0dpdx[m];
  d.tedpdx[a] = d.tedpdx[m];
  d.nbdpdx[a] = d.nbdpdx[m];
  d.p1dpdx(1, a) = d.p1dpdx(1, m);
  EMFSWT.t0emfp[a] = EMFSWT.t0emfp[m];
  EMFSWT.p0emfp[a] = EMFSWT.p0emfp[m];
  MULHD.heesli[a] = MULHD.heesli[m];
  MULHD.estepf[a] = MULHD.estepf[m];
  MULHD.elmcsf(a, 1) = MULHD.elmcsf(m, 1);
  MULHD.elmcsf(a, 2) = MULHD.elmcsf(m, 2);
  d.avionp[m] = d.avionp[a];
  d.ccster[m] = d.ccster[a];
  d.xoster[m] = d.xoster[a];
  d.xester[m] = d.xester[a];
  d.amster[m] = d.amster[a];
  d.aaster[m] = d.aaster[a];
  d.d0ster[m] = d.d0ster[a];
  d.rhorfl[m] = d.rhorfl[a];
  d.gaspfl[m] = d.gaspfl[a];
}

void check_alternate(int r, const FString<8>& regnam, int m) {
  if (m <= 2) DPDXCM.maltmt[m] = 0;
  const int a = DPDXCM.maltmt[m];
  if (a < 1) return;
  if (a < 3)
    refuse("(/,' *** Region ',I10,' (',A8,') contains material ',A8,' with nonsense alternate material ',A8,"
           "' run stopped ***')",
           {r, regnam.view(), matnam(m), matnam(a)});
  if (DPDXCM.maltmt[a] >= 1)
    refuse("(/,' *** Region ',I10,' (',A8,') contains material ',A8,' with alternate material ',A8,"
           "' which in turn has',' material ',A8,' as alternate: run stopped ***')",
           {r, regnam.view(), matnam(m), matnam(a), matnam(DPDXCM.maltmt[a])});
  apply_alternate(m, a);
}

bool compound_contains(int j, int m) {
  const int first = ZQXMAT.icomp[j];
  if (first < 1) return false;
  for (int s = first; s < first + ZQXCMP.icompl[j]; ++s)
    if (ZQXCMP.matnum[s] == m) return true;
  return false;
}

constexpr const char* kIsAlternate =
    "(/,' *** Region ',I10,' (',A8,') contains material ',A8,' with is the alternate of material ',A8,"
    "' run stopped ***')";

void check_alternate_uses(int r, const FString<8>& regnam, int m) {
  for (int j = 3; j <= ZQXMAT.nmat; ++j) {
    if (DPDXCM.maltmt[j] == m) refuse(kIsAlternate, {r, regnam.view(), matnam(m), matnam(j)});
    if (DPDXCM.maltmt[m] >= 1 && ZQXMAT.icomp[m] < 1 && ZQXMAT.icomp[j] >= 1 && compound_contains(j, m))
      refuse("(/,' *** Region ',I10,' (',A8,') contains material ',A8,"
             "' with has an alternate material but is also part of',' material ',A8,' run stopped ***')",
             {r, regnam.view(), matnam(m), matnam(j)});
  }
  const int first = ZQXMAT.icomp[m];
  if (first < 1) return;
  for (int s = first; s < first + ZQXCMP.icompl[m]; ++s) {
    const int k = ZQXCMP.matnum[s];
    for (int j = 3; j <= ZQXMAT.nmat; ++j)
      if (DPDXCM.maltmt[j] == k) refuse(kIsAlternate, {r, regnam.view(), matnam(k), matnam(j)});
  }
}

}  // namespace

void cnschk() {
  empty_materials();
  for (int r = 1; r <= ZQXMAT.nregs; ++r) {
    const FString<8> regnam = region_name(r);
    const int cell = GLOBAL.lflgeo ? iltcll(r) : iltcwr(r);
    double sfrhio = 1.0, sfrhot = 1.0;
    int m = 2;
    if (cell >= 1) {
      ZQXMAT.medzqx(r, 1) = ZQXMAT.medzqx(r, 2) = 2;
      for (int k = 1; k <= 2; ++k) CMEMFL.lmgfon(r, k) = CMEMFL.lelfon(r, k) = false;
    } else {
      gtrhsc(r, sfrhio, sfrhot);
      m = user_material(r, regnam, sfrhio, sfrhot);
      if (sfrhio < kTiny && sfrhot < kTiny) sfrhio = sfrhot = 1.0;
      else if (sfrhio < kTiny) sfrhio = sfrhot;
      else if (sfrhot < kTiny) sfrhot = sfrhio;
      if (m <= 2) sfrhio = sfrhot = 1.0;
    }
    strhsc(r, sfrhio, sfrhot);
    check_factors(r, regnam, m, sfrhio, sfrhot);
    check_alternate(r, regnam, m);
    check_alternate_uses(r, regnam, m);
  }
}

}  // namespace zqora
