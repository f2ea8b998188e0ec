/*
 * Converts both ways between atomic number and chemical symbol through one table, indexed directly
 * by number and scanned in order by symbol.
 */
#include "runtime/chemsym.h"

namespace zqora {

namespace {

// Position carries the meaning: the entry at index Z - 1 belongs to Z, and both functions repeat
// the bound 110.
constexpr const char* kSymbols[110] = {
    " H", "He", "Li", "Be", " B", " C", " N", " O", " F", "Ne", "Na", "Mg", "Al", "Si", " P", " S", "Cl", "Ar",
    " K", "Ca", "Sc", "Ti", " V", "Cr", "Mn", "Fe", "Co", "Ni", "Cu", "Zn", "Ga", "Ge", "As", "Se", "Br", "Kr",
    "Rb", "Sr", " Y", "Zr", "Nb", "Mo", "Tc", "Ru", "Rh", "Pd", "Ag", "Cd", "In", "Sn", "Sb", "Te", " I", "Xe",
    "Cs", "Ba", "La", "Ce", "Pr", "Nd", "Pm", "Sm", "Eu", "Gd", "Tb", "Dy", "Ho", "Er", "Tm", "Yb", "Lu", "Hf",
    "Ta", " W", "Re", "Os", "Ir", "Pt", "Au", "Hg", "Tl", "Pb", "Bi", "Po", "At", "Rn", "Fr", "Ra", "Ac", "Th",
    "Pa", " U", "Np", "Pu", "Am", "Cm", "Bk", "Cf", "Es", "Fm", "Md", "No", "Lr", "Rf", "Db", "Sg", "Bh", "Hs",
    "Mt", "Ds"};

// The same symbol in upper or lower case (one-letter symbols keep their
// leading blank).
char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

int iztnum(std::string_view so) {
  // Missing characters count as blanks and those after the second are ignored, so "FE56" gives 26.
  char s1 = so.size() > 0 ? so[0] : ' ';
  char s2 = so.size() > 1 ? so[1] : ' ';
  // "C" and "C " both become " C"; empty input stays two blanks, matches no entry and gives -1.
  if (s2 == ' ') {  // right-justify a one-letter symbol
    s2 = s1;
    s1 = ' ';
  }
  for (int z = 1; z <= 110; ++z) {
    const char* syul = kSymbols[z - 1];
    // Both characters must fit the same case style, so "fE" passes none of the three tests.
    bool uc = s1 == upper(syul[0]) && s2 == upper(syul[1]);
    bool lc = s1 == lower(syul[0]) && s2 == lower(syul[1]);
    bool ul = s1 == syul[0] && s2 == syul[1];
    if (uc || lc || ul) return z;
  }
  return -1;
}

int ichsyz(int iz, FString<2>& chsym) {
  // Must precede the look-up, since iz - 1 would index outside the table.
  if (iz < 1 || iz > 110) {
    chsym = "??";
    return -1;
  }
  chsym = kSymbols[iz - 1];
  return iz;
}

}  // namespace zqora
