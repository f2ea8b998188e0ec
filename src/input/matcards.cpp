// The material cards: definition and redefinition of a material (MATERIAL),
// per-material properties over a range (MAT-PROP) and the density-effect
// parameters of one material (STERNHEI).
#include "input/matcards.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "input/optcards_util.h"
#include "input/runctl_util.h"
#include "records/lowneu.h"
#include "records/dpdxcm.h"
#include "records/global.h"
#include "records/rrcoun.h"
#include "records/zqxmat.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"

namespace zqora {

namespace {

// The largest mean excitation energy a material may be given (eV): ten
// times the largest of any element.
constexpr double kMaxExcitationEnergy = 1.0e4;

std::string fmt1(std::string_view f, FItem x) {
  std::vector<std::string> r = format_fmt(f, {x});
  return r.empty() ? std::string() : r[0];
}

void attempt_to_redefine(int n) {
  unit_write(11, "");
  unit_write(11, "  !!!! Attempt to redefine material " + fmt1("(I4)", n) + " ignored !!!!");
  unit_write(11, "");
}

// nmat + 1, refusing a material beyond the record's slots.
int next_material(std::string_view card) {
  if (ZQXMAT.nmat >= MXXMDF)
    stop_outside_table(card, "more than 710 materials defined, the material table is full");
  return ++ZQXMAT.nmat;
}

bool is_blank(const FString<8>& s) { return ftext_len(s.view()) == 0; }

// The name as the card writes it, without leading and trailing blanks.
std::string written_name(const FString<10>& sdum10) {
  std::string written(ftext_trim(sdum10.view()));
  written.erase(0, std::min(written.find_first_not_of(' '), written.size()));
  return written;
}

// A name written longer than the 8 characters a material name holds (the
// SDUM has 10): cut to 8 it may be the name of another material, which the
// card would then redefine in place of defining a new one. The same long
// name written again redefines its own material.
void refuse_cut_name(const FString<10>& sdum10, const std::string& name, int k) {
  if (ftext_len(sdum10.view().substr(8)) == 0) return;
  const std::string written = written_name(sdum10);
  if (written == ftext_trim(CHZQXM.matnmw[k].view())) return;
  stop_outside_table("MATERIAL", "the name " + written + " holds more than 8 characters; cut to " +
                                     std::string(ftext_trim(name)) + " it is the name of material n. " +
                                     std::to_string(k));
}

}  // namespace

void matcrd(CardIo& io) {
  Array<double, 1, 6>& what = io.what;
  // The atomic weight and the density divide and multiply the Avogadro
  // number at set-up.
  opt::check_what_range("MATERIAL", what, 2, 3);
  const std::string raw = pad8(io.sdum());
  const std::string name = trim8(raw);
  const int n = nint(what[4]);
  int m = 0;

  // The number of the material to define or redefine.
  if (n > 2) {
    if (n > MXXMDF) stop_outside_table("MATERIAL", "material number " + std::to_string(n) + " beyond 710");
    if (n > ZQXMAT.nmat) next_material("MATERIAL");
    if (n > ZQXMAT.nmat) {
      std::string l = "  !!!! Input material " + raw + " number changed from " + fmt1("(I6)", n) + " to " +
                      fmt1("(I6)", ZQXMAT.nmat) + " !!!!";
      write_main_and_log({"", l});
      zqabrt(" MATCRD", "NON SEQUENTIAL MATERIAL NUMBER");
    }
    m = n;
  } else if (n == 1 || n == 2) {
    attempt_to_redefine(n);
    return;
  } else if (!GLOBAL.lnminp) {
    m = next_material("MATERIAL");
  } else {
    int k = 0;
    for (int j = 1; j <= ZQXMAT.nmat; ++j)
      if (CHZQXM.matnam[j].view() == name) { k = j; break; }
    if (k != 0) refuse_cut_name(io.sdum10, name, k);
    if (k == 0) {
      m = next_material("MATERIAL");
    } else if (k == 1 || k == 2) {
      attempt_to_redefine(k);
      return;
    } else {
      m = k;
      unit_write(11, "");
      unit_write(11, "  !!!! Material n. " + fmt1("(I4)", m) + " name " + name + " redefined !!!!");
      unit_write(11, "");
      if (what[3] > 0.01 && DPDXCM.gaspfl[m] > 5.0e-16) {
        DPDXCM.gaspfl[m] = 0.0;
        unit_write(11, "");
        unit_write(11, "  !!!! Gas pressure for material n. " + fmt1("(I4)", m) + " name " + name +
                           " reset to no gas !!!!");
        unit_write(11, "");
      }
    }
  }

  // Atomic number: an integer up to 100 (zero and negative pass).
  const int iz = nint(what[1]);
  if (std::fabs(what[1] - iz) > 5.0e-16 || iz > 100) {
    std::string l = "  !!!! A fractional or nonsense atomic number " + fmt1("(F8.2)", what[1]) +
                    " has been input for material # " + fmt1("(I6)", m) + " !!!!";
    write_main_and_log({"", l});
    zqabrt("MATCRD", "FRACTIONAL Z MATERIAL");
  }

  // Atomic weight: one implausibly small for Z counts as not given.
  ZQXMAT.amss[m] = what[2];
  if (iz > 0 && ZQXMAT.amss[m] < 1.8 * (what[1] - 1.0)) ZQXMAT.amss[m] = 0.0;

  // Gas pressure, judged against the previous definition of m.
  {
    const double p = DPDXCM.gaspfl[m];
    const FString<8>& stored = CHZQXM.matnam[m];
    const bool matches = stored.view() == name;
    const bool clashes = !is_blank(stored) && !matches;
    if (what[3] <= 0.01 && (p < 5.0e-16 || clashes)) {
      DPDXCM.gaspfl[m] = 1.0;
    } else if (p > 5.0e-16) {
      if (clashes || iz != nint(ZQXMAT.ztar[m])) {
        DPDXCM.gaspfl[m] = 0.0;
      } else if (matches) {
        // The pressure follows the density while the gas stays thin.
        if (3.0 * ZQXMAT.rho[m] > what[3] && ZQXMAT.rho[m] > 0.0)
          DPDXCM.gaspfl[m] = what[3] * p / ZQXMAT.rho[m];
        else
          DPDXCM.gaspfl[m] = 0.0;
      }
    }
  }

  ZQXMAT.ztar[m] = what[1];
  ZQXMAT.rho[m] = what[3];
  ZQXMAT.x0rad[m] = 0.0;

  // Alternate material.
  const int ialt = nint(what[5]);
  if (std::fabs(what[5] - ialt) > 5.0e-16 || ialt > MXXMDF) {
    std::string l = "  !!!! A fractional or nonsense alternate material " + fmt1("(F8.2)", what[5]) +
                    " number has been input for material # " + fmt1("(I6)", m) + " !!!!";
    write_main_and_log({"", l});
    zqabrt("MATCRD", "FRACTIONAL ALTERNATE MATERIAL");
  }
  if (ialt > 2) DPDXCM.maltmt[m] = ialt;
  else if (ialt < 0) DPDXCM.maltmt[m] = 0;

  CHZQXM.matnam[m] = name;
  CHZQXM.matnmw[m] = written_name(io.sdum10);
  ZQXMAT.mssnum[m] = nint(std::fabs(what[6]));

  // Name-based input finds the lowest number of a shared name first.
  if (GLOBAL.lnminp) {
    for (int k = 1; k <= ZQXMAT.nmat; ++k) {
      if (k == m || CHZQXM.matnam[k].view() != name) continue;
      std::string l = "  !!!! Materials n. " + fmt1("(I4)", k) + "(" + CHZQXM.matnam[k].str() + ") and n. " +
                      fmt1("(I4)", m) + "(" + name + ") share the same name, n. " +
                      fmt1("(I4)", std::min(k, m)) + " will be used for all name based inputs !!!!";
      write_main_and_log({"", l, ""});
    }
  }
}

void mtpcrd(CardIo& io) {
  Array<double, 1, 6>& what = io.what;
  if (nint(what[4]) < 1) what[4] = 3.0;
  if (nint(what[5]) < 1) what[5] = what[4];
  if (nint(what[6]) < 1) what[6] = 1.0;
  const long long first = nint(what[4]), last = nint(what[5]), step = nint(what[6]);
  if (last >= first && last > MXXMDF)
    stop_outside_table("MAT-PROP", "material range reaches beyond material 710");
  const std::string sdum = pad8(io.sdum());
  if (sdum != "USERDIRE" && sdum != "LOWNTEMP" && sdum != "DPA-ENER") {
    // The gas pressure and the density factor multiply the density; the
    // mean excitation energy (eV) enters the logarithm of the stopping
    // power, which it must leave positive at the energies of the tables.
    opt::check_what_range("MAT-PROP", what, 1, 2);
    opt::check_what_between("MAT-PROP", what, 3, -opt::kMaxCardValue, kMaxExcitationEnergy,
                            "the mean excitation energy in eV");
  }

  for (long long m = first; m <= last; m += step) {
    if (sdum == "USERDIRE") {
      const int k = nint(what[1]);
      if (k >= 1) RRCOUN.lmducl[m] = true;
      else if (k < 0) RRCOUN.lmducl[m] = false;
    } else if (sdum == "LOWNTEMP") {
      if (std::fabs(what[1]) > 5.0e-16) LOWNEU.tmrtln[m] = what[1] < 0.0 ? 1.0 : what[1];
      if (const int g = nint(what[2]); g != 0) LOWNEU.igtmrt[m] = g < 0 ? 0 : std::min(g, 35);
      if (std::fabs(what[3]) > 5.0e-16) LOWNEU.tmnmln[m] = what[3] < 0.0 ? -1.0 : what[3];
    } else if (sdum == "DPA-ENER") {
      if (std::fabs(what[1]) > 5.0e-16) ZQXMAT.dmgene[m] = what[1] < 0.0 ? 3.0e-8 : what[1] * 1.0e-9;
    } else {
      if (what[1] != 0.0) DPDXCM.gaspfl[m] = what[1] < 0.0 ? 0.0 : what[1];
      if (what[2] != 0.0) DPDXCM.rhorfl[m] = what[2] < 0.0 ? 1.0 : what[2];
      if (what[3] != 0.0) DPDXCM.avionp[m] = what[3] < 0.0 ? 0.0 : what[3];
      if (sdum == "METAL   ") ZQXMAT.imetal[m] = 1;
      else if (sdum == "NOMETAL ") ZQXMAT.imetal[m] = -1;
    }
  }
}

void strncr(CardIo& io) {
  // The density-effect parameters: -C, X0 and X1 (log10 of beta gamma), a,
  // the exponent m and delta0. delta = a (X1 - X)^m must stay finite.
  static constexpr struct {
    double lo, hi;
    const char* meaning;
  } kSternheimer[] = {{-100.0, 100.0, "the density-effect constant -C"},
                      {-10.0, 10.0, "X0, a log10 of beta gamma"},
                      {-10.0, 10.0, "X1, a log10 of beta gamma"},
                      {0.0, 10.0, "the factor a of the density effect"},
                      {0.0, 10.0, "the exponent m of the density effect"},
                      {0.0, 10.0, "delta0 of the density effect"}};
  for (int i = 1; i <= 6; ++i)
    opt::check_what_between("STERNHEI", io.what, i, kSternheimer[i - 1].lo, kSternheimer[i - 1].hi,
                            kSternheimer[i - 1].meaning);
  const std::string text = pad8(io.sdum());
  int m = 0;
  {
    int k = 0;
    double x = 0.0;
    if (read_free(text, {k})) m = k;
    else if (read_free(text, {x}) && std::fabs(x) < 2.0e9) m = nint(x);
    else return;
  }
  if (m < 1) return;
  if (!(io.what[1] > 5.0e-16)) return;
  if (m > MXXMDF) stop_outside_table("STERNHEI", "material number " + std::to_string(m) + " beyond 710");
  DPDXCM.ccster[m] = -io.what[1];
  DPDXCM.xoster[m] = io.what[2];
  DPDXCM.xester[m] = io.what[3];
  DPDXCM.aaster[m] = io.what[4];
  DPDXCM.amster[m] = io.what[5];
  DPDXCM.d0ster[m] = io.what[6];
}

}  // namespace zqora
