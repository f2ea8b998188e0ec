#include "input/names.h"

#include <cmath>

#include "input/cardtext.h"
#include "input/estregions.h"
#include "emf/emfset.h"
#include "geometry/geoinput.h"
#include "input/lookups.h"
#include "input/preproc.h"
#include "optical/optical.h"
#include "records/cdwrcm.h"
#include "records/chrtdf.h"
#include "records/global.h"
#include "records/usrbn.h"
#include "records/usrbx.h"
#include "records/usrsnc.h"
#include "records/usrtc.h"
#include "records/usryl.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"

namespace zqora {

namespace {

constexpr int kNone = -1;  // no second kind

// The field's name cut (or padded) to n characters.
std::string cut(std::string_view s, std::size_t n) {
  std::string r(s.substr(0, std::min(n, s.size())));
  r.resize(n, ' ');
  return r;
}

// Kinds 5 to 7: the first 10 characters of the field against a stored name
// taken without its leading and trailing blanks.
bool name10_equal(std::string_view stored, const std::string& name10) {
  std::string_view t = ftext_trim(stored);
  std::size_t f = t.find_first_not_of(' ');
  t = f == std::string_view::npos ? std::string_view{} : t.substr(f);
  return ftext_equal(t, name10);
}

template <class Names>
bool search_names(const Names& names, int count, const std::string& name10, double& what) {
  int n = std::min<int>(count, static_cast<int>(Names::hi));
  for (int i = 1; i <= n; ++i)
    if (name10_equal(names[i].view(), name10)) {
      what = i;
      return true;
    }
  return false;
}

long nint(double x) { return cardtext::nint_what(x); }

template <class Names>
int count_names(const Names& names, int count, const std::string& name10) {
  int n = std::min<int>(count, static_cast<int>(Names::hi)), found = 0;
  for (int i = 1; i <= n; ++i)
    if (name10_equal(names[i].view(), name10)) ++found;
  return found;
}

// How many estimators of the table that an estimator kind (5, or 6 with its
// tens digit) resolves the name in hold that name: the look-up takes the
// first, so a name held twice cannot tell which one the card means.
int estimator_name_count(int kind, std::string_view name) {
  const std::string name10 = cut(name, 10);
  if (kind == 5) return count_names(USRCH.titusb, USRBN.nusrbn, name10);
  if (kind % 10 != 6 || kind < 6 || kind > 46) return 0;
  const int t = kind / 10;
  int n = 0;
  if ((t == 0 || t == 1) && (n = count_names(USXCH.titusx, USRBX.nusrbx, name10)) > 0) return n;
  if ((t == 0 || t == 2) && (n = count_names(USTCH.titutc, USRTC.nusrtc, name10)) > 0) return n;
  if ((t == 0 || t == 3) && (n = count_names(USYCH.tituyl, USRYL.nusryl, name10)) > 0) return n;
  if ((t == 0 || t == 4) && (n = count_names(USRSCH.tiursn, USRSNC.nursnc, name10)) > 0) return n;
  return 0;
}

// The object of kind 2 (material) or 3 (region) whose name is the bare text
// of a field and whose number is not the field's value, or an empty text
// when there is none.
std::string other_object_named(int kind, const std::string& name, long value) {
  if (kind == 2) {
    int m = 0;
    if (lookup_matnam(cut(name, 8), m) && m != value) return "material n. " + std::to_string(m);
  } else if (kind == 3) {
    int ireg = 0, ierr = 1;
    geon2r(cut(name, 8), ireg, ierr);
    if (ierr == 0 && ireg != value) return "region n. " + std::to_string(ireg);
  }
  return {};
}

// The first and second kind of a field's name-kind code (second kNone when
// there is none); all_kinds for a code of 10000 or more, which tries every
// pair of kinds in turn from (1, 2).
void decode_code(int code, std::string_view sdum10, int& first, int& second, bool& all_kinds) {
  const int k = code < 0 ? -code : code;
  first = 0;
  second = kNone;
  all_kinds = false;
  if (k <= 9) {
    first = k;
  } else if (k <= 99) {
    first = k % 10;
    second = k / 10;
  } else if (k <= 9999) {
    if (sdum10.find('&') != std::string_view::npos) {
      first = k / 100;
      if (first == 9) first = 0;
    } else {
      first = k % 100;
    }
  } else {
    all_kinds = true;
    first = 1;
    second = 2;
  }
}

// The option word of a card: the first 8 characters of its SDUM, as the
// card readers compare them.
std::string_view option_word(std::string_view sdum10) {
  return sdum10.substr(0, std::min<std::size_t>(8, sdum10.size()));
}

// EMFCUT and EMF-BIAS: the SDUM says whether WHAT(4) to WHAT(6) count
// regions or materials, so the fields name that one kind. Tried as a region
// and then as a material, the name of an object of the other kind was read
// as the number of an object of this kind: a PROD-CUT card on the region
// target (region 3) set the production cuts of material 3, and transport
// cuts on the material IRON went to region 11. kNone leaves the table's kinds.
int emf_range_kind(int isw, int iwhat, std::string_view sdum10) {
  if (iwhat < 4) return kNone;
  const std::string_view sdum = option_word(sdum10);
  const bool materials = isw == kw::EMFCUT ? emfcts_names_materials(sdum) : emfbss_names_materials(sdum);
  const bool regions = isw == kw::EMFCUT ? !materials : emfbss_names_regions(sdum);
  if (!materials && !regions) return kNone;  // the reader refuses the card
  return materials ? 2 : 3;
}

// OPT-PROP: the special boundaries are region pairs in WHAT(2),
// WHAT(3) and WHAT(5), WHAT(6), with the switch of the second pair a number
// in WHAT(4); the sensitivity cards hold numbers; every other SDUM works on
// the materials from WHAT(4) to WHAT(5), with numbers in the other fields.
// A material range ending on a region name ended on the region's number.
int optprop_field_kind(int iwhat, std::string_view sdum10) {
  const std::string_view sdum = option_word(sdum10);
  if (rdoppr_names_regions(sdum)) return iwhat == 4 ? 0 : 3;
  if (rdoppr_names_materials(sdum)) return iwhat == 4 || iwhat == 5 ? 2 : 0;
  return 0;
}

// BIASING: with WHAT(1) negative the card gives factors to the particles
// from WHAT(3) to WHAT(4), in steps of the number WHAT(5); otherwise the
// importance, a number in WHAT(3), of the regions from WHAT(4) to WHAT(5).
// A particle name as the first region gave the region of the particle's
// code, and a region name as the last particle the particle of its number.
int biasing_field_kind(int iwhat, const Array<double, 1, 6>& what) {
  if (iwhat < 3 || iwhat > 5) return kNone;
  if (nint(what[1]) < 0) return iwhat == 5 ? 0 : 1;
  return iwhat == 3 ? 0 : 3;
}

// Whether the option word is `word` (blank-padded, as the card readers
// compare them).
bool sdum_is(std::string_view sdum10, std::string_view word) { return ftext_equal(option_word(sdum10), word); }

// LAM-BIAS: "DCY-DIRE" takes the direction cosines of the decay neutrinos
// in WHAT(1) to WHAT(3) and the strength in WHAT(4); "DCDRBIAS" a switch
// for three-body decays in WHAT(3). Elsewhere WHAT(3) names a material and
// WHAT(4) the first particle: a material as a cosine gave the material's
// number, a particle as the strength the particle's code. The reader takes
// the word without its leading blanks.
int lambias_field_kind(int iwhat, std::string_view sdum10) {
  std::string_view sdum = option_word(sdum10);
  sdum.remove_prefix(std::min(sdum.find_first_not_of(' '), sdum.size()));
  if (ftext_equal(sdum, "DCY-DIRE")) return iwhat == 3 || iwhat == 4 ? 0 : kNone;
  if (ftext_equal(sdum, "DCDRBIAS")) return iwhat == 3 ? 0 : kNone;
  return kNone;
}

// PHYSICS: WHAT(4) and WHAT(5) are the particle range of "DECAYS"; the
// options that read them otherwise take numbers there (switches, energies,
// mass numbers, a channel digit), where a particle gave its code.
int physics_field_kind(int iwhat, std::string_view sdum10) {
  if (iwhat != 4 && iwhat != 5) return kNone;
  for (const char* word : {"DEDX-SET", "DPMTHRES", "IONSPLIT", "QMDTHRES", "VIKTHRES"})
    if (sdum_is(sdum10, word)) return 0;
  return iwhat == 4 && sdum_is(sdum10, "NEUTRINO") ? 0 : kNone;
}

// MULSOPT: the run-wide options ("GLOBAL", "GLOBHAD", "GLOBEMF") take the
// single-scattering switches in WHAT(4) and WHAT(5), where the per-material
// options take the material range.
int mulsopt_field_kind(int iwhat, std::string_view sdum10) {
  if (iwhat != 4 && iwhat != 5) return kNone;
  const bool global = sdum_is(sdum10, "GLOBAL") || sdum_is(sdum10, "GLOBHAD") || sdum_is(sdum10, "GLOBEMF");
  return global ? 0 : kNone;
}

// MUPHOTON: the weighting factors ("SIGIFACT", "CONTFACT") are WHAT(1) to
// WHAT(4); the fourth took a material's number, clamped to 1.
int muphoton_field_kind(int iwhat, std::string_view sdum10) {
  if (iwhat != 4) return kNone;
  return sdum_is(sdum10, "SIGIFACT") || sdum_is(sdum10, "CONTFACT") ? 0 : kNone;
}

// USRBIN and EVENTBIN: the bounds name regions in region binnings (type 2)
// and the region and lattice-cell bounds of region x lattice x U binnings
// (type 8); the other bounds (coordinates, the user-variable range) are
// numbers, where a region gave its number. The first card's upper bounds
// are WHAT(4) to WHAT(6), the continuation card's lower bounds WHAT(1) to
// WHAT(3).
int binning_field_kind(int isw, int iwhat, std::string_view sdum10, const Array<double, 1, 6>& what) {
  const bool cont = sdum10.find('&') != std::string_view::npos;
  const int first = cont ? 1 : 4;  // the WHAT of the first bound on this card
  if (iwhat < first || iwhat > first + 2) return kNone;
  const int type = binning_card_type(isw, what, sdum10);
  if (type < 0 || type == 2) return kNone;
  if (type == 8) return iwhat == first + 2 ? 0 : kNone;
  return 0;
}

// The continuation cards of USRBDX, USRTRACK, USRCOLL and USRYIELD hold the
// energy and angle (or second-variable) limits, numbers in the fields where
// the first card names particles and regions.
int estimator_continuation_kind(int isw, int iwhat, std::string_view sdum10) {
  if (sdum10.find('&') == std::string_view::npos) return kNone;
  switch (isw) {
    case kw::USRBDX:
      return iwhat == 2 || iwhat == 4 || iwhat == 5 ? 0 : kNone;
    case kw::USRTRACK:
    case kw::USRCOLL:
      return iwhat == 2 ? 0 : kNone;
    case kw::USRYIELD:
      return iwhat == 1 || iwhat == 2 || iwhat == 4 || iwhat == 5 ? 0 : kNone;
    default:
      return kNone;
  }
}

// USRYIELD: the reference beam ("BEAMDEF") names its projectile and target
// particles in WHAT(1) and WHAT(2) and takes direction cosines in WHAT(4)
// and WHAT(5); an estimator card takes the code of its two variables in
// WHAT(1), where a particle gave its code as the variables (NEUTRON, 8, made
// the first variable the centre-of-mass Feynman x).
int usryield_field_kind(int iwhat, std::string_view sdum10) {
  if (ftext_equal(sdum10, "BEAMDEF")) return iwhat == 4 || iwhat == 5 ? 0 : kNone;
  if (sdum10.find('&') != std::string_view::npos) return estimator_continuation_kind(kw::USRYIELD, iwhat, sdum10);
  return iwhat == 1 ? 0 : kNone;
}

// The one kind a field of these cards names (0: it takes no name), chosen
// by the card's SDUM, its WHAT(1) or the binning it continues; kNone for a
// field whose kinds are the table's.
int card_field_kind(int isw, int iwhat, std::string_view sdum10, const Array<double, 1, 6>& what) {
  switch (isw) {
    case kw::LAM_BIAS:
      return lambias_field_kind(iwhat, sdum10);
    case kw::PHYSICS:
      return physics_field_kind(iwhat, sdum10);
    case kw::MULSOPT:
      return mulsopt_field_kind(iwhat, sdum10);
    case kw::MUPHOTON:
      return muphoton_field_kind(iwhat, sdum10);
    case kw::USRBIN:
    case kw::EVENTBIN:
      return binning_field_kind(isw, iwhat, sdum10, what);
    case kw::USRBDX:
    case kw::USRTRACK:
    case kw::USRCOLL:
      return estimator_continuation_kind(isw, iwhat, sdum10);
    case kw::USRYIELD:
      return usryield_field_kind(iwhat, sdum10);
    case kw::EMFCUT:
    case kw::EMF_BIAS:
      return emf_range_kind(isw, iwhat, sdum10);
    case kw::OPT_PROP:
      return iwhat >= 2 ? optprop_field_kind(iwhat, sdum10) : kNone;
    case kw::BIASING:
      return biasing_field_kind(iwhat, what);
    default:
      return kNone;
  }
}

// The stop of a card whose name field cannot be taken: the reason, the
// card, an explanation when there is one, and the end of the run.
[[noreturn]] void stop_name_field(const std::string& reason, std::string_view acard, const std::string& why = "") {
  write_out_err("");
  write_out_err(" *** " + reason + " in card ***");
  write_out_err(" " + std::string(ftext_trim(acard)));
  if (!why.empty()) write_out_err(" *** " + why + " ***");
  write_out_err(" *** run stopped ***");
  zqstop_error();
}

// A region or lattice-cell name written on a card with more than the 8
// characters a name holds is looked up by its first 8: they must then be
// the name of the region written so in the geometry, or of the cell written
// so on its LATTICE card, not of one whose name only starts alike (the
// region target_front and a card naming target_fXYZW would fill
// target_front).
void refuse_cut_region_name(const std::string& name, const std::string& field, std::string_view acard) {
  if (name.size() <= 8) return;
  int ireg = 0, ierr = 1;
  geon2r(cut(name, 8), ireg, ierr);
  std::string object, written;
  if (ierr == 0) {
    object = "region n. " + std::to_string(ireg);
    written = geor2w(ireg);
  } else {
    int icell = 0, itrans = 0;
    geon2l(cut(name, 8), icell, itrans, ierr);
    if (ierr != 0 || icell < 1) return;
    object = "lattice cell n. " + std::to_string(icell);
    written = geol2w(icell);
  }
  if (written == name) return;
  stop_name_field("Unable to resolve name element " + field, acard,
                  "cut to 8 characters it is the name of " + object + ", written " + written + " in the geometry");
}

// A material name written on a card with more than the 8 characters a name
// holds is looked up by its first 8. Where the material was itself written
// longer on its MATERIAL card, the card's name must be that one: with
// CONCRETE1 defined, a card naming CONCRETE2 would fill CONCRETE1. A
// material written in 8 characters or fewer keeps the look-up by the first
// 8 (LEADXXXX1 names LEADXXXX).
void refuse_cut_material_name(const std::string& name, int mat, const std::string& field, std::string_view acard) {
  if (name.size() <= 8) return;
  const std::string written = lookup_matnam_written(mat);
  if (written.size() <= 8 || written == name) return;
  stop_name_field("Unable to resolve name element " + field, acard,
                  "cut to 8 characters it is the name of material n. " + std::to_string(mat) + ", written " + written +
                      " on its MATERIAL card");
}

}  // namespace

void nmwprs(int kpcode, std::string_view chwhat, int lnwhat, double& what, bool& lnmwok) {
  std::string_view text = chwhat.substr(0, std::min<std::size_t>(chwhat.size(), static_cast<std::size_t>(std::max(lnwhat, 0))));
  const std::string name8 = cut(text, 8);
  const std::string name10 = cut(text, 10);
  lnmwok = false;
  int v = 0;
  switch (kpcode) {
    case 1:
      if (lookup_prname(name8, v)) { what = v; lnmwok = true; }
      else if (name8 == "@LASTPAR") { what = 64; lnmwok = true; }
      return;
    case 2:
      if (lookup_matnam(name8, v)) { what = v; lnmwok = true; }
      else if (name8 == "@LASTMAT") { what = 710; lnmwok = true; }
      return;
    case 3: {
      int ireg = 0, ierr = 1;
      geon2r(name8, ireg, ierr);
      if (ierr == 0) { what = ireg; lnmwok = true; return; }
      if (name8 == "@LASTREG") { what = lookup_nregs(); lnmwok = true; return; }
      if (name8 == "@ALLREGS") { what = -1; lnmwok = true; return; }
      int icell = 0, itrans = 0;
      geon2l(name8, icell, itrans, ierr);
      if (ierr == 0) { what = icell; lnmwok = true; }
      return;
    }
    case 4:
      if (lookup_prname(name8, v)) { what = v; lnmwok = true; }
      else if (lookup_gnname(name8, v)) { what = 200 + v; lnmwok = true; }
      return;
    case 5:
      lnmwok = search_names(USRCH.titusb, USRBN.nusrbn, name10, what);
      return;
    case 7:
      lnmwok = search_names(CHRTDF.rtname, MXROTR, name10, what);
      return;
    case 8: {
      static const struct { const char* word; int value; } words[] = {
          {"USRBDX", 1}, {"USRBIN", 2}, {"EVENTBIN", 2}, {"USRTRACK", 3}, {"USRCOLL", 4}, {"USRYIELD", 5}};
      for (const auto& kw8 : words) {
        std::string_view wd = kw8.word;
        if (name10.compare(0, wd.size(), wd) == 0) { what = kw8.value; lnmwok = true; return; }
      }
      return;
    }
    default:
      break;
  }
  if (kpcode % 10 == 6 && kpcode >= 6 && kpcode <= 46) {
    int t = kpcode / 10;
    if ((t == 0 || t == 1) && search_names(USXCH.titusx, USRBX.nusrbx, name10, what)) { lnmwok = true; return; }
    if ((t == 0 || t == 2) && search_names(USTCH.titutc, USRTC.nusrtc, name10, what)) { lnmwok = true; return; }
    if ((t == 0 || t == 3) && search_names(USYCH.tituyl, USRYL.nusryl, name10, what)) { lnmwok = true; return; }
    if ((t == 0 || t == 4) && search_names(USRSCH.tiursn, USRSNC.nursnc, name10, what)) { lnmwok = true; return; }
  }
}

bool substitute_field_value(std::string& text, int& len) {
  std::string_view t = std::string_view(text).substr(0, std::min<std::size_t>(text.size(), static_cast<std::size_t>(std::max(len, 0))));
  int n = static_cast<int>(t.size());
  int f = cardtext::lfnbln(t);
  if (f > n) return false;
  auto at = [&](int i) { return i <= n ? t[static_cast<std::size_t>(i - 1)] : ' '; };
  int after;  // position of the first character of the name
  char sign = 0;
  if (at(f) == '$' && f < n) {
    after = f + 1;
  } else if (at(f) == '+' && at(f + 1) == '$' && f + 1 < n) {
    after = f + 2;
  } else if (at(f) == '-' && at(f + 1) == '$' && f + 1 < n) {
    after = f + 2;
    sign = '-';
  } else {
    return false;
  }
  std::string work(t.substr(static_cast<std::size_t>(after - 1)));
  int wlen = static_cast<int>(work.size());
  work.resize(60, ' ');
  bool number = ldf2cw(work, wlen);
  std::string value = work.substr(0, static_cast<std::size_t>(std::max(wlen, 0)));
  if (sign == '-') {
    if (number) {
      std::size_t p = value.find_first_not_of(' ');
      value = p == std::string::npos ? std::string() : value.substr(p);
      if (!value.empty() && value[0] == '+') value[0] = '-';
      else if (!value.empty() && value[0] == '-') value[0] = '+';
      else value = "-" + value;
    } else {
      value = "-" + value;
    }
  }
  if (value.size() > 40) value.resize(40);
  text = value;
  len = static_cast<int>(value.size());
  return number;
}

bool lattice_cell_name(std::string_view name) {
  const std::string name8 = cut(name, 8);
  int ireg = 0, ierr = 1;
  geon2r(name8, ireg, ierr);
  if (ierr == 0 || name8 == "@LASTREG" || name8 == "@ALLREGS") return false;
  int icell = 0, itrans = 0;
  geon2l(name8, icell, itrans, ierr);
  return ierr == 0;
}

bool resolve_field_name(int isw, int iwhat, std::string text, std::string_view sdum10,
                        const Array<double, 1, 6>& what, std::string_view acard, double& value,
                        FString<8>& lattice_cell) {
  lattice_cell.clear();
  const int code = CDWRCM.kpcont(isw, iwhat);
  if (!GLOBAL.lnminp || code == 0) return false;

  // Bare name: no leading blanks, cut after the last non-blank.
  std::size_t f = text.find_first_not_of(' ');
  text = f == std::string::npos ? std::string() : std::string(ftext_trim(text.substr(f)));
  const std::string field = text;
  double sign = 1.0;
  if (code < 0 && !text.empty()) {
    if (text[0] == '+') text.erase(0, 1);
    else if (text[0] == '-') { text.erase(0, 1); sign = -1.0; }
  }

  // First and second kind from the code.
  int first = 0, second = kNone;
  bool all_kinds = false;
  decode_code(code, sdum10, first, second, all_kinds);
  // Known compounds are made only from the fields whose first kind in the
  // table is the material.
  const bool compounds = first == 2;
  if (const int one = card_field_kind(isw, iwhat, sdum10, what); one != kNone) {
    if (one == 0) return false;
    first = one;
    second = kNone;
  }

  if (isw == kw::DCYSCORE) {
    std::string_view sd = sdum10;
    if (sd.substr(0, 6) == "USRBIN" || FString<10>(sd) == "EVENTBIN") {
      if (second != 5) zqabrt("CNCPRS", "DCYSCORE:5.NEQV.USRBIN");
      first = 5;
      second = kNone;
    } else {
      if (first != 6) zqabrt("CNCPRS", "DCYSCORE:6.NEQV.ESTIMAT");
      second = kNone;
      if (sd.substr(0, 6) == "USRBDX") first = 16;
      else if (sd.substr(0, 8) == "USRTRACK" || sd.substr(0, 7) == "USRCOLL") first = 26;
      else if (sd.substr(0, 8) == "USRYIELD") first = 36;
      else if (sd.substr(0, 8) == "RESNUCLE") first = 46;
      else zqabrt("CNCPRS", "DCYSCORE:UNKNOWN EST.");
    }
  } else if (isw == kw::AUXSCORE && (iwhat == 4 || iwhat == 5)) {
    long t = nint(what[1]);
    if (t == 0 || t == 2) {
      if (second != 5) zqabrt("CNCPRS", "AUXSCORE:5.NEQV.USRBIN");
      first = 5;
      second = kNone;
    } else {
      if (first != 6) zqabrt("CNCPRS", "AUXSCORE:6.NEQV.ESTIMAT");
      second = kNone;
      if (t == 1) first = 16;
      else if (t == 3 || t == 4) first = 26;
      else if (t == 5) first = 36;
      else if (t == 6) first = 46;
      else zqabrt("CNCPRS", "DEQSCORE:UNKNOWN EST.");
    }
  }

  const int lname = static_cast<int>(text.size());
  bool found = false;
  double v = 0.0;
  int kind = kNone;  // the kind that resolved the name
  for (;;) {
    nmwprs(first, text, lname, v, found);
    kind = first;
    if (!found && second != kNone) {
      nmwprs(second, text, lname, v, found);
      kind = second;
    }
    if (found || !all_kinds || second > 6) break;
    first += 2;
    second += 2;
  }
  // A known compound is not created from a field whose kind the card
  // chose (EMFCUT and EMF-BIAS material ranges, the end of an OPT-PROP
  // material range): these fields never created one.
  if (!found && first == 2 && compounds) {
    int m = lookup_known_compound(cut(text, 8));
    if (m != 0) {
      v = m;
      found = true;
    }
  }
  if (!found) stop_name_field("Unable to resolve name element " + field, acard);
  if (estimator_name_count(kind, text) > 1)
    stop_name_field("Name element " + field + " is the name of more than one estimator", acard,
                    "estimator names are compared over their first 10 characters");
  if (kind == 3 && !all_kinds) refuse_cut_region_name(text, field, acard);
  if (kind == 2 && !all_kinds) refuse_cut_material_name(text, static_cast<int>(v), field, acard);
  if (found && kind == 3 && lattice_cell_name(text)) lattice_cell = cut(text, 8);
  if (isw == kw::DISCARD && v < 0) v = -v + 1000;
  value = v * sign;
  return true;
}

void refuse_number_that_names(int isw, int iwhat, std::string_view text, double value, std::string_view sdum10,
                              const Array<double, 1, 6>& what, std::string_view acard) {
  const int code = CDWRCM.kpcont(isw, iwhat);
  if (!GLOBAL.lnminp || code == 0) return;
  int first = 0, second = kNone;
  bool all_kinds = false;
  decode_code(code, sdum10, first, second, all_kinds);
  if (const int one = card_field_kind(isw, iwhat, sdum10, what); one != kNone) {
    first = one;
    second = kNone;
  }
  if (all_kinds) return;  // passed on to user code as written
  std::string name(ftext_trim(text));
  name.erase(0, std::min(name.find_first_not_of(' '), name.size()));
  if (name.empty()) return;
  for (int kind : {first, second}) {
    if (kind != 2 && kind != 3) continue;
    const std::string object = other_object_named(kind, name, nint(value));
    if (object.empty()) continue;
    stop_name_field("Number element " + name + " is also the name of " + object, acard,
                    "the field is read as the number, never as that name");
  }
}

void resolve_sternhei_sdum(FString<10>& sdum10) {
  std::string sdum = sdum10.str().substr(0, 8);
  int n = static_cast<int>(ftext_len(sdum));
  if (n == 0 || cardtext::lunust(sdum, n)) return;
  std::size_t f = sdum.find_first_not_of(' ');
  std::string name(ftext_trim(std::string_view(sdum).substr(f)));
  double v = 0.0;
  bool ok = false;
  nmwprs(2, name, static_cast<int>(name.size()), v, ok);
  if (ok) {
    std::string num = std::to_string(static_cast<long>(v));
    std::string s8 = std::string((num.size() < 5 ? 5 - num.size() : 0) + 1, ' ') + num + "  ";
    sdum10 = s8.substr(0, 8) + "  ";
  } else {
    sdum10 = name;
  }
}

namespace {

void substitute_elements(ParseResult& el, int nelem, bool text_values) {
  for (int e = 1; e <= nelem && e <= kMaxElements; ++e) {
    int len = std::min(el.length[e], 60);
    std::string elem = el.txelem[e].str();
    std::size_t pz = elem.substr(0, static_cast<std::size_t>(len)).find('$');
    if (pz == std::string::npos) continue;
    int p = static_cast<int>(pz) + 1;  // position of "$"
    int s = (p >= 2 && elem[static_cast<std::size_t>(p - 2)] == '-') ? -1 : 1;
    int end = p;  // last position of the name
    while (end + 1 <= len && elem[static_cast<std::size_t>(end)] != ' ') ++end;
    if (end == p) zqabrt("CKDFVL", "NULL VALUE AFTER $");
    std::string name = elem.substr(static_cast<std::size_t>(p), static_cast<std::size_t>(end - p));
    std::string work = name;
    int wlen = static_cast<int>(name.size());
    work.resize(60, ' ');
    bool number = ldf2cw(work, wlen);
    std::string value = work.substr(0, static_cast<std::size_t>(std::max(wlen, 0)));
    bool changed = ftext_trim(value) != ftext_trim(name);
    if (number) {
      if (p >= 2) {
        char b = elem[static_cast<std::size_t>(p - 2)];
        if (b != '+' && b != '-') zqabrt("CKDFVL", "CHARACTER != +/- BEFORE $");
        elem[static_cast<std::size_t>(p - 2)] = ' ';
      }
      if (s == -1) {
        if (!value.empty() && value[0] == '+') value[0] = '-';
        else if (!value.empty() && value[0] == '-') value[0] = '+';
        else value = "-" + value;
      } else if (value.empty() || (value[0] != '+' && value[0] != '-')) {
        value = "+" + value;
      }
    } else if (!text_values || !changed) {
      zqstop_error("INVALID PREPROCESSOR VALUE IN CKDFVL");
    }
    std::string out = elem.substr(0, static_cast<std::size_t>(p - 1)) + value;
    if (out.size() > 60) out.resize(60);
    int last = static_cast<int>(out.size());
    out.resize(60, ' ');
    el.txelem[e] = out;
    el.length[e] = last;
  }
}

}  // namespace

void ckdfvl(ParseResult& el, int nelem) { substitute_elements(el, nelem, false); }
void ckvldf(ParseResult& el, int nelem) { substitute_elements(el, nelem, true); }

}  // namespace zqora
