// The OPT-PROP card (optical properties of materials, the detection
// sensitivity, the special boundaries), the OPT-PROD card (Cherenkov,
// transition-radiation and scintillation production of materials) and the
// start-up check of the scintillation settings.
#include <algorithm>
#include <cmath>
#include <string>

#include "input/optcards_util.h"
#include "optical/optical.h"
#include "records/opphcm.h"
#include "records/zqxmat.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"

namespace zqora {

namespace {

// Turns card values into entries of the shared OPPHCM tables, which the photon transport reads
// later. rdoppr and rdcrtr trim the keyword, check the WHATs and hand the card to one handler;
// for_materials runs the per-material handlers over the card's material range. Order matters: a
// continuation card needs an earlier property card for its material, and a Cherenkov card copies
// the optical window as it stands at that moment. stopph comes after the cards, since it checks
// and summarises what they left in the tables.
constexpr double kTiny = 1e-30;
// The angular-frequency to energy conversion of the card readers.
double omega_energy(double om) { return om * 0.197327053 / 2.99792458e10 / 1e13; }

// The materials a card works on: NINT(WHAT(4)) .. NINT(WHAT(5)) in steps of
// NINT(WHAT(6)), with the defaults written back into the WHATs. A range
// that leaves the tables ends the run.
opt::Range material_range(Array<double, 1, 6>& what, const char* routine) {
  // WHAT(4) has to be settled first because WHAT(5) defaults to it. A card with zeros in all three
  // fields becomes 3, 3, 1 and so acts on material 3 alone.
  if (opt::nint(what[4]) < 1) what[4] = 3.0;
  if (opt::nint(what[5]) == 0) what[5] = what[4];
  if (opt::nint(what[6]) == 0) what[6] = 1.0;
  const opt::Range r = opt::counted(opt::nint(what[4]), opt::nint(what[5]), opt::nint(what[6]));
  // The handlers index the tables without a check of their own, so this test must come before any
  // of them runs. An empty range passes and simply does nothing.
  if (r.count > 0 && (r.lowest() < 1 || r.highest() > MXOPMT)) zqabrt(routine, "MATERIAL INDEX OUT OF RANGE");
  return r;
}

template <class F>
void for_materials(Array<double, 1, 6>& what, const char* routine, F f) {
  const opt::Range r = material_range(what, routine);
  for (long long i = 0; i < r.count; ++i) f(r.at(i));
}

// One value of a limit triple: below -1e-30 the default, above 1e-30 the
// card's value, otherwise the stored value stays.
void limit_value(double w, double dflt, double& v) {
  if (w < -kTiny) v = dflt;
  else if (w > kTiny) v = w;
}

// Sets the detection window in the unit of the card and derives the other unit from it, since
// foptsn cuts on wavelength even when the expansion runs in frequency.
void sensitivity_window(const Array<double, 1, 6>& what, bool wavelength) {
  Opphcm& o = OPPHCM;
  o.lwvops = wavelength;
  if (wavelength) {
    limit_value(what[1], 2.5e-6, o.wvmnsn);
    limit_value(what[2], 5.89e-5, o.wvcnsn);
    limit_value(what[3], 6.0e-4, o.wvmxsn);
    // Wavelength and frequency are inversely related, so the ends swap: the longest wavelength
    // gives the lowest frequency. All three stored values are converted, including those the card
    // left alone.
    o.ommnsn = OP_TWOPIC / o.wvmxsn;
    o.omcnsn = OP_TWOPIC / o.wvcnsn;
    o.ommxsn = OP_TWOPIC / o.wvmnsn;
  } else {
    limit_value(what[1], 3.139419278848088e14, o.ommnsn);
    limit_value(what[2], 3.1980501991661345e15, o.omcnsn);
    limit_value(what[3], 7.534606269235411e16, o.ommxsn);
    o.wvmnsn = OP_TWOPIC / o.ommxsn;
    o.wvcnsn = OP_TWOPIC / o.omcnsn;
    o.wvmxsn = OP_TWOPIC / o.ommnsn;
  }
}

// Works like sensitivity_window for one material. With WHATs -1, 0, 7e-5 in wavelength mode the
// minimum becomes 2.5e-5, the centre stays as stored and the maximum becomes 7e-5. The default
// maximum 6.0e-5 converts to about 3.139e15, which is the default lower frequency of the other
// branch. foptpr relies on the centre being held in both units.
void material_window(const Array<double, 1, 6>& what, bool wavelength, int m) {
  Opphcm& o = OPPHCM;
  o.lwvopp[m] = wavelength;
  if (wavelength) {
    limit_value(what[1], 2.5e-5, o.wvmnop[m]);
    limit_value(what[2], 5.89e-5, o.wvcnop[m]);
    limit_value(what[3], 6.0e-5, o.wvmxop[m]);
    o.ommnop[m] = OP_TWOPIC / o.wvmxop[m];
    o.omcnop[m] = OP_TWOPIC / o.wvcnop[m];
    o.ommxop[m] = OP_TWOPIC / o.wvmnop[m];
  } else {
    limit_value(what[1], 3.1394192788480885e15, o.ommnop[m]);
    limit_value(what[2], 3.1980501991661345e15, o.omcnop[m]);
    limit_value(what[3], 7.534606269235412e15, o.ommxop[m]);
    o.wvmnop[m] = OP_TWOPIC / o.ommxop[m];
    o.wvcnop[m] = OP_TWOPIC / o.omcnop[m];
    o.wvmxop[m] = OP_TWOPIC / o.ommnop[m];
  }
}

// Restores index 1 with all other coefficients zero and marks the material as not set, so foptpr
// returns its fallback values. The wavelength and frequency window is left as it is.
void reset_properties(int m) {
  Opphcm& o = OPPHCM;
  o.opphpr(1, m) = 1.0;
  for (int k = 2; k <= 12; ++k) o.opphpr(k, m) = 0.0;
  o.lopprp[m] = o.lopmtl[m] = false;
}

// The expansion group of a continuation card: the first of the digits 1..6
// found in SDUM (none counts as 1).
int continuation_digit(std::string_view sdum) {
  for (char d = '1'; d <= '6'; ++d) {
    if (sdum.find(d) != std::string_view::npos) return d - '0';
  }
  return 1;
}

void continuation(const Array<double, 1, 6>& what, std::string_view sdum, int m) {
  Opphcm& o = OPPHCM;
  if (!o.lopprp[m]) {
    write_fmt(11, "(/,A,/,A,/,A,I5,A,/)",
              {" *** Warning: optical property continuation card ***",
               " *** for a material not yet set: ignored         ***", " *** Im:", m, " ***"});
    return;
  }
  // Coefficients lie in groups of three, one group per order of the expansion: entries 1 to 3 come
  // from the property card, digit 1 fills 4 to 6, digit 2 fills 7 to 9 and digit 3 fills 10 to 12.
  const int offset = 3 * continuation_digit(sdum);
  // Digits 4 to 6 would write past entry 12 (digit 4 gives 12 + 3 = 15), so such a card changes
  // nothing.
  if (offset + 3 > 12) return;
  for (int k = 1; k <= 3; ++k) o.opphpr(offset + k, m) = what[k];
}

// One special-boundary pair from WHAT(a..a+2); false when the list was full
// for an added pair.
bool special_pair(const Array<double, 1, 6>& what, int a) {
  Opphcm& o = OPPHCM;
  const int n = opt::nint(what[a]);
  // The sign of the first WHAT selects the action: positive adds the pair, negative deletes it,
  // zero means this half of the card is unused.
  if (n == 0) return true;
  const int r1 = opt::nint(what[a + 1]);
  int r2 = opt::nint(what[a + 2]);
  // Region -1 is the wildcard that special_boundary matches with any region on the other side.
  // Deletion applies the same mapping, so a wildcard entry can be removed by a blank second
  // region.
  if (r2 < 1) r2 = -1;
  if (n > 0) {
    if (o.nxopbx >= MXOPBX) {
      const std::string bang(62, '!');
      write_fmt(11, "(/,A,/,A,A,A,/,A,A,I7,A,I7,A,A,/,A,/)",
                {" " + bang, " !!!! ", "Too  many  special boundaries for  optical  photons", " !!!!", " !!!! ",
                 "the one between region ", r1, " and ", opt::nint(what[a + 2]), " rejected", " !!!!", " " + bang});
      return false;
    }
    ++o.nxopbx;
    o.m1rgbx[o.nxopbx] = r1;
    o.m2rgbx[o.nxopbx] = r2;
    // An entry without a valid first region is withdrawn again, and its slot is cleared so that
    // the list beyond nxopbx stays zero.
    if (r1 < 1) {
      o.m1rgbx[o.nxopbx] = o.m2rgbx[o.nxopbx] = 0;
      --o.nxopbx;
    }
    return true;
  }
  // Deletes every copy of the pair, not just the first. After a removal j stays put, because the
  // next entry has moved into its place: with (4,5), (4,5), (6,7) and a deletion of (4,5), slot 1
  // is tested three times and (6,7) remains.
  int j = 1;
  while (j <= o.nxopbx) {
    if (o.m1rgbx[j] != r1 || o.m2rgbx[j] != r2) {
      ++j;
      continue;
    }
    for (int k = j; k < o.nxopbx; ++k) {
      o.m1rgbx[k] = o.m1rgbx[k + 1];
      o.m2rgbx[k] = o.m2rgbx[k + 1];
    }
    o.m1rgbx[o.nxopbx] = o.m2rgbx[o.nxopbx] = 0;
    --o.nxopbx;
  }
  return true;
}

// Writes only the constant terms of the expansion. Higher terms from earlier continuation cards
// survive a new property card until RESET clears them or another continuation overwrites them.
void property_card(const Array<double, 1, 6>& what, bool metal, int m) {
  Opphcm& o = OPPHCM;
  o.lopprp[m] = true;
  o.lopmtl[m] = metal;
  for (int k = 1; k <= 3; ++k) o.opphpr(k, m) = what[k];
}

// --- OPT-PROD -------------------------------------------------------------------

void cherenkov_energies(const Array<double, 1, 6>& what, int m) {
  Opphcm& o = OPPHCM;
  o.lcrnkv[m] = true;
  // A blank limit falls back on the material's optical window as known now; a window changed by a
  // later card does not reach this energy. If neither value is positive, the stored limit stays.
  if (what[1] > kTiny) o.emncer[m] = what[1];
  else if (o.ommnop[m] > kTiny) o.emncer[m] = omega_energy(o.ommnop[m]);
  if (what[2] > kTiny) o.emxcer[m] = what[2];
  else if (o.ommxop[m] > kTiny) o.emxcer[m] = omega_energy(o.ommxop[m]);
}

void cherenkov_wavelengths(const Array<double, 1, 6>& what, int m) {
  Opphcm& o = OPPHCM;
  o.lcrnkv[m] = true;
  // The limits cross over: the longest wavelength, WHAT(2), gives the lowest photon energy and the
  // shortest, WHAT(1), the highest.
  if (what[2] > kTiny) o.emncer[m] = OP_HC / what[2];
  else if (o.wvmxop[m] > kTiny) o.emncer[m] = OP_HC / o.wvmxop[m];
  if (what[1] > kTiny) o.emxcer[m] = OP_HC / what[1];
  else if (o.wvmnop[m] > kTiny) o.emxcer[m] = OP_HC / o.wvmnop[m];
}

void cherenkov_frequencies(const Array<double, 1, 6>& what, int m) {
  Opphcm& o = OPPHCM;
  o.lcrnkv[m] = true;
  // No crossing is needed here, as energy grows with frequency: 3.198e15 becomes about 2.105e-9.
  if (what[1] > kTiny) o.emncer[m] = omega_energy(what[1]);
  else if (o.ommnop[m] > kTiny) o.emncer[m] = omega_energy(o.ommnop[m]);
  if (what[2] > kTiny) o.emxcer[m] = omega_energy(what[2]);
  else if (o.ommxop[m] > kTiny) o.emxcer[m] = omega_energy(o.ommxop[m]);
}

// One scintillation line of material m with the energy `energy`, stored
// only when the card's WHAT(1) was positive.
void scintillation_line(const Array<double, 1, 6>& what, double energy, int m) {
  Opphcm& o = OPPHCM;
  // Scintillation is switched on before a slot is sought, so it stays on even when the line is
  // rejected because all three slots are taken.
  o.lscntl[m] = true;
  int k = 1;
  while (k <= 3 && !(o.escint(k, m) <= kTiny && std::fabs(o.fscint(k, m)) < kTiny)) ++k;
  if (k > 3) {
    write_fmt(11, "(/,A,A,I6,A,/)", {" *** Too many scintillation photons required for", " medium # ", m, " ***"});
    return;
  }
  // A line without a positive energy may still store its fraction and so occupy the slot; stopph
  // sets that fraction to zero later.
  if (what[1] > kTiny) o.escint(k, m) = energy;
  // Fractions below -99 are kept as given, while values between -99 and 1e-30 leave the stored
  // fraction untouched.
  if (what[2] > kTiny || what[2] < -99.0) o.fscint(k, m) = what[2];
  // The flag records whether a time was given explicitly. A negative WHAT(3) clears both time and
  // flag, and zero changes neither.
  if (what[3] > kTiny) {
    o.tscint(k, m) = what[3];
    o.ltscnt(k, m) = true;
  } else if (what[3] < 0.0) {
    o.tscint(k, m) = 0.0;
    o.ltscnt(k, m) = false;
  }
}

void production_card(const Array<double, 1, 6>& what, std::string_view sdum, int m) {
  Opphcm& o = OPPHCM;
  if (sdum == "CERE-OFF") {
    o.lcrnkv[m] = false;
    o.emncer[m] = o.emxcer[m] = 0.0;
  } else if (sdum == "TRD-OFF") {
    o.ltrrad[m] = false;
    o.emntrd[m] = o.emxtrd[m] = 0.0;
  } else if (sdum == "SCIN-OFF") {
    o.lscntl[m] = false;
    for (int k = 1; k <= 3; ++k) o.escint(k, m) = o.fscint(k, m) = o.tscint(k, m) = 0.0;
  } else if (sdum == "CERENKOV") {
    cherenkov_energies(what, m);
  } else if (sdum == "CEREN-WV") {
    cherenkov_wavelengths(what, m);
  } else if (sdum == "CEREN-OM") {
    cherenkov_frequencies(what, m);
  } else if (sdum == "TR-RADIA") {
    o.ltrrad[m] = true;
    if (what[1] > kTiny) o.emntrd[m] = what[1];
    if (what[2] > kTiny) o.emxtrd[m] = what[2];
  } else if (sdum == "SCINTILL") {
    scintillation_line(what, what[1], m);
  } else if (sdum == "SCINT-WV") {
    // The guard avoids a division by zero; the substitute 0.0 is never stored, because
    // scintillation_line tests the same WHAT(1).
    scintillation_line(what, what[1] > kTiny ? OP_HC / what[1] : 0.0, m);
  } else if (sdum == "SCINT-OM") {
    scintillation_line(what, omega_energy(what[1]), m);
  }
}

// The first 8 characters of SDUM without trailing blanks, for comparison
// with the keywords.
std::string padded(std::string_view sdum) {
  // Leading blanks are kept, so a keyword that does not start in the first column matches none of
  // the names.
  std::string s(sdum.substr(0, 8));
  s.resize(8, ' ');
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

bool sensitivity_card(const std::string& sdum) {
  return sdum == "WV-SENSI" || sdum == "OM-SENSI" || sdum == "SENSITIV";
}

}  // namespace

bool rdoppr_names_regions(std::string_view sdum) { return padded(sdum) == kSpecialBoundaries; }

// Any other keyword counts as naming materials, even an unknown one, in line with the last branch
// of rdoppr.
bool rdoppr_names_materials(std::string_view sdum) {
  const std::string s = padded(sdum);
  return !sensitivity_card(s) && s != kSpecialBoundaries;
}

void rdoppr(Array<double, 1, 6>& what, std::string_view sdum8) {
  const std::string sdum = padded(sdum8);
  // The expansions raise these values to the third power: they are held
  // within the bound of every card value.
  opt::check_what_range("OPT-PROP", what, 1, sdum == "SENSITIV" ? 5 : 3);
  if (sdum == "WV-SENSI" || sdum == "OM-SENSI") {
    sensitivity_window(what, sdum == "WV-SENSI");
  } else if (sdum == "SENSITIV") {
    for (int k = 1; k <= 4; ++k) OPPHCM.opsnpr[k] = what[k];
    OPPHCM.opsnmx = what[5];
  } else if (sdum == kSpecialBoundaries) {
    // The special boundaries: two region pairs per card.
    special_pair(what, 1);
    // The second pair is handled whatever became of the first, so a deletion here still works when
    // the first addition met a full list.
    special_pair(what, 4);
  } else if (sdum == "RESET") {
    for_materials(what, "RDOPPR", reset_properties);
  } else if (sdum == "WV-LIMIT" || sdum == "OM-LIMIT") {
    const bool wv = sdum == "WV-LIMIT";
    for_materials(what, "RDOPPR", [&](int m) { material_window(what, wv, m); });
  } else if (sdum.find('&') != std::string::npos) {
    for_materials(what, "RDOPPR", [&](int m) { continuation(what, sdum, m); });
  } else {
    // Everything not recognised above lands here as a plain property card; only the exact word
    // METAL sets the metal flag.
    const bool metal = sdum == "METAL";
    for_materials(what, "RDOPPR", [&](int m) { property_card(what, metal, m); });
  }
}

void rdcrtr(Array<double, 1, 6>& what, std::string_view sdum8) {
  const std::string sdum = padded(sdum8);
  opt::check_what_range("OPT-PROD", what, 1, 3);
  // An unknown keyword changes no table, yet its material range is still checked and can end the
  // run.
  for_materials(what, "RDCRTR", [&](int m) { production_card(what, sdum, m); });
}

void stopph() {
  Opphcm& o = OPPHCM;
  const int nmat = std::min(ZQXMAT.nmat, MXOPMT);
  for (int m = 3; m <= nmat; ++m) {
    double sum = 0.0;
    for (int k = 1; k <= 3; ++k) {
      // Fractions of slots without an energy are dropped before the sum, so they cannot trigger
      // the stop below.
      if (o.escint(k, m) <= kTiny) o.fscint(k, m) = 0.0;
      sum += o.fscint(k, m);
    }
    if (sum >= 1.0) zqabrt("STOPPH", "FSCTOT>1");
    // One flag per material sums up the three production processes.
    o.lopphp[m] = o.lcrnkv[m] || o.lscntl[m] || o.ltrrad[m];
  }
}

}  // namespace zqora
