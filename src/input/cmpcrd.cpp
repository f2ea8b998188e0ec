// COMPOUND cards are collected while the input is read: a list of compound
// names, each with its contiguous run of (fraction, material) entries in
// card order. At START the list is turned into compositions: every compound
// whose components are all elements or already built compounds is built,
// pass after pass, until none is left.
#include "input/cmpcrd.h"

#include "input/optcards_util.h"

#include <cmath>
#include <string>

#include "dedx/dedx.h"
#include "input/lookups.h"
#include "input/runctl_util.h"
#include "records/global.h"
#include "records/zqxcmp.h"
#include "records/zqxmat.h"
#include "nuclear/nuclear.h"
#include "run/pending_services.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"

namespace zqora {

namespace {

constexpr int kBuilt = -100;  // mtcmpn of a built compound, icomp of a pending one

struct CompoundList {
  bool lfirst = true;
  int ncmpsv = 0;
  int kcmcsv = 0;
  Array<FString<8>, 1, MXXMDF> cmnmsv{};
  Array<int, 1, MXXMDF> ic0csv{};
  Array<int, 1, MXXMDF> iclcsv{};
  Array<double, 1, MXCMSL> frcmsv{};
  Array<int, 1, MXCMSL> mtcmsv{};
  Array<int, 1, MXXMDF> mtcmpn{};
};
CompoundList S;

std::string fmt1(std::string_view f, FItem x) {
  std::vector<std::string> r = format_fmt(f, {x});
  return r.empty() ? std::string() : r[0];
}

void refusal(double f, int k, const std::string& name) {
  std::string l = " *** Nonsense compound card, fraction" + fmt1("(1P,G23.15)", f) + " of medium " +
                  fmt1("(I8)", k) + " for compound " + name + " ***";
  write_main_and_log({"", "", l, " *** Execution terminated ***"});
}

void too_many_entries() {
  write_main_and_log({"", "",
                      " *** Too many compound cards. Increase the Icomax (and maybe Mxxmdf) ***",
                      " *** parameters inside include DIMPAR ***"});
}

// Sets up a material created from a known-compound name.
int setup_known_compound(int j) {
  if (istkwc(CHZQXM.matnam[j].view(), j) != j) zqabrt("STPCMP", "SOMETHING WRONG WITH KNOWN COMPOUND");
  unit_write(11, "");
  unit_write(11, "");
  unit_write(11, " *** Material " + CHZQXM.matnam[j].str() + " (# " + fmt1("(I6)", j) +
                     " automatically guessed by ZQORA, please check its correctness ***");
  unit_write(11, "");
  ZQXMAT.ztar[j] = 0.0;
  return ZQXMAT.icomp[j] + ZQXCMP.icompl[j] - 1;
}

// The slot of element e in compound mc, appended when absent.
int element_slot(int mc, int e) {
  const int i0 = ZQXMAT.icomp[mc];
  for (int s = i0; s < i0 + ZQXCMP.icompl[mc]; ++s)
    if (ZQXCMP.matnum[s] == e) return s;
  const int s = i0 + ZQXCMP.icompl[mc];
  if (s > MXCMSL) {
    too_many_entries();
    zqstop_error(" CMPCRD: MXCMSL EXCEEDED");
  }
  ++ZQXCMP.icompl[mc];
  ZQXCMP.matnum[s] = e;
  ZQXCMP.contnt[s] = 0.0;
  if (ZQXMAT.amss[e] < 5.0e-16) ZQXMAT.amss[e] = dfatwg(e);
  return s;
}

bool counts_as_metal(int e) {
  return ZQXMAT.imetal[e] > 0 || (ZQXMAT.imetal[e] == 0 && element_is_metal(nint(ZQXMAT.ztar[e])));
}

// Builds compound c of the list as material mc, its slots starting at t + 1.
void build_compound(int c, int mc, int t) {
  S.mtcmpn[c] = kBuilt;
  ZQXMAT.icomp[mc] = t + 1;
  ZQXCMP.icompl[mc] = 0;
  const int e0 = S.ic0csv[c];
  const bool atoms = S.mtcmsv[e0] > 0 && S.frcmsv[e0] > 0.0;
  const bool by_mass = S.mtcmsv[e0] > 0 && S.frcmsv[e0] < 0.0;
  ZQXMAT.lcmpnd[mc] = atoms;
  double sum = 0.0, n_atoms = 0.0, n_metal = 0.0;

  auto add = [&](int s, int e, double cval) {
    ZQXCMP.contnt[s] += cval;
    sum += cval;
    const double na = cval / ZQXMAT.amss[e];
    n_atoms += na;
    if (counts_as_metal(e)) n_metal += na;
  };

  for (int i = e0; i < e0 + S.iclcsv[c]; ++i) {
    const double f = S.frcmsv[i];
    const int j = std::abs(S.mtcmsv[i]);
    if (ZQXMAT.icomp[j] == 0) {
      const int s = element_slot(mc, j);
      double cval = 0.0;
      if (atoms) cval = ZQXMAT.amss[j] * f;
      else if (by_mass) cval = -f * ZQXMAT.rho[mc];
      else cval = -f * ZQXMAT.rho[j];
      add(s, j, cval);
    } else {
      // A built compound: its elements with their own shares.
      const int j0 = ZQXMAT.icomp[j];
      const int jl = j0 + ZQXCMP.icompl[j] - 1;
      for (int sj = j0; sj <= jl; ++sj) {
        const int e = ZQXCMP.matnum[sj];
        const double a = ZQXCMP.sumacn[sj] - (sj > j0 ? ZQXCMP.sumacn[sj - 1] : 0.0);
        const int s = element_slot(mc, e);
        double cval = 0.0;
        if (atoms) cval = ZQXMAT.amss[e] * f * a / ZQXCMP.sumacn[jl];
        else if (by_mass) cval = ZQXMAT.rho[j] > 0.0 ? -f * ZQXMAT.rho[mc] * ZQXCMP.contnt[sj] / ZQXMAT.rho[j] : 0.0;
        else cval = -f * ZQXCMP.contnt[sj];
        add(s, e, cval);
      }
    }
  }
  if (!(sum > 0.0)) zqabrt("STPCMP", "COMPOUND " + CHZQXM.matnam[mc].str() + " HAS NO MASS");

  // Partial densities, cumulative atom fractions, atom and electron densities.
  const int i0 = ZQXMAT.icomp[mc];
  const int il = i0 + ZQXCMP.icompl[mc] - 1;
  for (int s = i0; s <= il; ++s) {
    const int e = ZQXCMP.matnum[s];
    ZQXCMP.contnt[s] = ZQXMAT.rho[mc] * ZQXCMP.contnt[s] / sum;
    if (ZQXMAT.amss[e] < 5.0e-16) ZQXMAT.amss[e] = dfatwg(e);
    ZQXCMP.sumacn[s] = ZQXCMP.contnt[s] / ZQXMAT.amss[e] + (s > i0 ? ZQXCMP.sumacn[s - 1] : 0.0);
    ZQXCMP.aocmbc[s] = ZQXCMP.contnt[s] * 6.0221367e23 / ZQXMAT.amss[e] * 1.0e-24;
    ZQXCMP.eocmbc[s] = ZQXCMP.aocmbc[s] * ZQXMAT.ztar[e];
  }
  const double total = ZQXCMP.sumacn[il];
  if (total > 0.0)
    for (int s = i0; s <= il; ++s) ZQXCMP.sumacn[s] /= total;

  if (ZQXMAT.imetal[mc] == 0)
    ZQXMAT.imetal[mc] = (n_atoms > 0.0 && n_metal / n_atoms > 0.5 && ZQXMAT.rho[mc] > 0.5) ? 1 : -1;
}

// A compound named with more than the 8 characters a material name holds
// is the material of its first 8: where that material was itself written
// longer on its MATERIAL card, the compound's name must be that one (with
// CONCRETE1 defined, a compound CONCRETE2 would give CONCRETE1 its
// composition).
void refuse_cut_compound_name(const FString<10>& sdum10, const std::string& name) {
  if (ftext_len(sdum10.view().substr(8)) == 0 || !GLOBAL.lnminp) return;
  std::string card_name(ftext_trim(sdum10.view()));
  card_name.erase(0, std::min(card_name.find_first_not_of(' '), card_name.size()));
  int m = 0;
  if (!lookup_matnam(name, m)) return;
  const std::string written = lookup_matnam_written(m);
  if (written.size() <= 8 || written == card_name) return;
  stop_outside_table("COMPOUND", "the name " + card_name + " holds more than 8 characters; cut to " +
                                     std::string(ftext_trim(name)) + " it is the name of material n. " +
                                     std::to_string(m) + ", written " + written);
}

}  // namespace

void reset_compound_list_for_tests() { S = CompoundList{}; }

void cmpcrd(CardIo& io) {
  const Array<double, 1, 6>& what = io.what;
  const std::string name = trim8(io.sdum());
  refuse_cut_compound_name(io.sdum10, name);
  if (S.lfirst) {
    S.lfirst = false;
    S.ncmpsv = 0;
    S.kcmcsv = 0;
  }

  // The contents are normalised by their sum and multiply the densities.
  for (int i : {1, 3, 5}) opt::check_what_range("COMPOUND", what, i, i);
  double fc[3];
  int kc[3];
  int nc = 0;
  bool kneg = false, fneg = false;
  for (int i = 1; i <= 3; ++i) {
    const double f = what[2 * i - 1];
    const int k = nint(what[2 * i]);
    const bool refuse = (std::fabs(f) < 1.0e-30 && k != 0) || (std::fabs(f) > 1.0e-30 && k == 0) ||
                        (i == 1 && (name == "        " || name == "BLCKHOLE" || name == "VACUUM  ")) ||
                        std::abs(k) == 1 || std::abs(k) == 2;
    if (refuse) {
      refusal(f, k, name);
      io.lexit = true;
      return;
    }
    if (k == 0) continue;
    if (std::abs(k) > MXXMDF)
      stop_outside_table("COMPOUND", "component material " + std::to_string(k) + " beyond material 710");
    if (nc == 0) {
      kneg = k < 0;
      fneg = f < 0.0;
      if (kneg && !fneg) {
        refusal(f, k, name);
        io.lexit = true;
        return;
      }
    } else if ((k < 0) != kneg || (f < 0.0) != fneg) {
      refusal(f, k, name);
      io.lexit = true;
      return;
    }
    fc[nc] = f;
    kc[nc] = k;
    ++nc;
  }
  if (nc == 0) return;

  int c = 0;
  for (int j = 1; j <= S.ncmpsv; ++j)
    if (S.cmnmsv[j].view() == name) { c = j; break; }

  if (c > 0) {
    // Continuation of compound c: its signs must be those of its first card.
    const int e0 = S.ic0csv[c];
    if ((S.mtcmsv[e0] < 0) != kneg || (S.frcmsv[e0] < 0.0) != fneg) {
      refusal(fc[nc - 1], kc[nc - 1], name);
      io.lexit = true;
    }
    if (S.kcmcsv + nc > MXCMSL) {
      too_many_entries();
      io.lexit = true;
      return;
    }
    // Make room after the last entry of c, moving later compounds up.
    const int at = S.ic0csv[c] + S.iclcsv[c];
    for (int i = S.kcmcsv; i >= at; --i) {
      S.frcmsv[i + nc] = S.frcmsv[i];
      S.mtcmsv[i + nc] = S.mtcmsv[i];
    }
    for (int j = c + 1; j <= S.ncmpsv; ++j) S.ic0csv[j] += nc;
    for (int i = 0; i < nc; ++i) {
      S.frcmsv[at + i] = fc[i];
      S.mtcmsv[at + i] = kc[i];
    }
    S.iclcsv[c] += nc;
    S.kcmcsv += nc;
    return;
  }

  if (S.ncmpsv >= MXXMDF) {
    write_main_and_log({"", "", " *** Too many compounds: at most 710 compound names can be defined ***",
                        " *** Execution terminated ***"});
    zqstop_error();
  }
  if (S.kcmcsv + nc > MXCMSL) {
    too_many_entries();
    io.lexit = true;
    return;
  }
  c = ++S.ncmpsv;
  S.cmnmsv[c] = name;
  S.ic0csv[c] = S.kcmcsv + 1;
  S.iclcsv[c] = nc;
  for (int i = 0; i < nc; ++i) {
    S.frcmsv[S.kcmcsv + 1 + i] = fc[i];
    S.mtcmsv[S.kcmcsv + 1 + i] = kc[i];
  }
  S.kcmcsv += nc;
}

void stpcmp() {
  // Element metal flags from the nuclear data.
  for (int m = 3; m <= ZQXMAT.nmat; ++m) {
    const int iz = nint(ZQXMAT.ztar[m]);
    if (iz > 0) ZQXMAT.imetal[m] = element_is_metal(iz) ? 1 : -1;
  }

  if (!S.lfirst && S.ncmpsv > 0) {
    // Each stored compound and the material that carries its name.
    for (int c = 1; c <= S.ncmpsv; ++c) {
      int mc = 0;
      for (int m = 1; m <= ZQXMAT.nmat; ++m)
        if (CHZQXM.matnam[m].view() == S.cmnmsv[c].view()) { mc = m; break; }
      if (mc == 0) {
        write_main_and_log({"", "",
                            " *** No corresponding material found for compound " + S.cmnmsv[c].str() + " ***",
                            " *** Execution terminated ***"});
        zqabrt("STPCMP", "NO CORR. MATERIAL FOUND");
      }
      S.mtcmpn[c] = mc;
      ZQXMAT.icomp[mc] = kBuilt;
    }

    // Build in passes: a compound waits while one of its components is a
    // pending compound or a known compound that has just been set up.
    int t = 0;
    for (;;) {
      int r = 0;
      bool progress = false;
      for (int c = 1; c <= S.ncmpsv; ++c) {
        if (S.mtcmpn[c] == kBuilt) continue;
        bool wait = false;
        for (int i = S.ic0csv[c]; i < S.ic0csv[c] + S.iclcsv[c]; ++i) {
          const int j = std::abs(S.mtcmsv[i]);
          if (ZQXMAT.icomp[j] < 0) {
            wait = true;
            break;
          }
          if (nint(ZQXMAT.ztar[j]) == -j) {
            t = setup_known_compound(j);
            progress = true;
            wait = true;
            break;
          }
        }
        if (wait) {
          ++r;
          continue;
        }
        const int mc = S.mtcmpn[c];
        build_compound(c, mc, t);
        t = ZQXMAT.icomp[mc] + ZQXCMP.icompl[mc] - 1;
        progress = true;
      }
      if (r == 0) break;
      if (!progress) {
        // What is left depends on itself, directly or through other compounds.
        std::string names;
        for (int c = 1; c <= S.ncmpsv; ++c) {
          if (S.mtcmpn[c] == kBuilt) continue;
          names += ' ';
          names += ftext_trim(S.cmnmsv[c].view());
        }
        write_main_and_log({"", "",
                            " *** Compounds that contain themselves, directly or through other compounds:" +
                                names + " ***",
                            " *** Execution terminated ***"});
        zqabrt("STPCMP", "COMPOUND CONTAINS ITSELF");
      }
    }
    S.ncmpsv = 0;
  }

  // Known compounds named only in the input and not yet set up.
  const int nmat0 = ZQXMAT.nmat;
  for (int m = 3; m <= nmat0; ++m)
    if (nint(ZQXMAT.ztar[m]) == -m) setup_known_compound(m);
}

}  // namespace zqora
