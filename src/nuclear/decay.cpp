// Look-ups of nuclear states: isomers by index or by rank, half-lives with
// decay daughters and branchings (predicted from the Q values where the
// tables hold none), and particle spins and charges.
#include <cmath>

#include "nuclear/nuclear.h"
#include "records/global.h"
#include "records/isotop.h"
#include "records/paprop.h"
#include "records/part.h"
#include "runtime/abort.h"

namespace zqora {

namespace {

// kNone lies above this mark, so a table half-life of 1e30 takes the early return for stable
// states in tim1o2.
constexpr double kStableMark = 8.000000000000001e+29;
constexpr double kNone = 1e30;

// Holds references to the caller's arrays, so the helpers write straight into them even through a
// const Daughters&.
struct Daughters {
  Array<int, 1, 4>& ka;
  Array<int, 1, 4>& kz;
  Array<double, 1, 4>& t12;
  Array<double, 1, 4>& br;
  Array<int, 1, 4>& code;
};

void empty_slot(const Daughters& d, int i) {
  d.ka[i] = d.kz[i] = -1;
  d.t12[i] = kNone;
  d.code[i] = -1000000;
  d.br[i] = 0.0;
}

// Slot 1 keeps branching 1 although its daughter is -1, so the branchings still add up to 1 for a
// state that goes nowhere.
void no_daughters(const Daughters& d) {
  for (int i = 1; i <= 4; ++i) empty_slot(d, i);
  d.br[1] = 1.0;
}

// The rank of isomer k among the isomers of its mass with its charge.
int rank_of_isomer(int ia, int k) {
  const Isotop& t = ISOTOP;
  int is = 1;
  // The isomers of mass ia occupy inwism[ia - 1] + 1 to inwism[ia]. Counting the entries of equal
  // charge before k gives the rank that isomer_index turns back into k.
  for (int j = t.inwism[ia - 1] + 1; j < k; ++j)
    if (t.izwism[j] == t.izwism[k]) ++is;
  return is;
}

// Index of the is-th isomer of (ia, iz), 0 when absent; the count of them
// in `count`.
int isomer_index(int ia, int iz, int is, int& count) {
  const Isotop& t = ISOTOP;
  count = 0;
  if (ia < 1 || ia > MXNUCA) return 0;
  int found = 0;
  // The loop runs on after a match because count must cover all isomers of this charge. With is =
  // 0 nothing matches, since count is at least 1 when compared; tim1o2 uses this to count only.
  for (int k = t.inwism[ia - 1] + 1; k <= t.inwism[ia]; ++k)
    if (t.izwism[k] == iz && ++count == is) found = k;
  return found;
}

void isomer_values(int k, double& t12, double& exm, int& jsp, int& jpt) {
  const Isotop& t = ISOTOP;
  t12 = t.t12ism[k];
  exm = t.wapism[k];
  jsp = t.jspism[k];
  jpt = t.jptism[k];
}

// Ground-state half-life of (a, z), 0 when not tabulated.
double ground_half_life(int a, int z) {
  if (a < 1) return kNone;
  int slot = 0;
  exmsaz(a, z, false, slot);
  return slot >= 1 && a <= MXNUCA ? ISOTOP.t12nuc(a, slot) : 0.0;
}

// Q values of the three predicted modes; a mode that cannot happen gets -1.
struct Q {
  double bplus = -1.0, bminus = -1.0, alpha = -1.0;
};

Q q_values(int ia, int iz, double e) {
  Q q;
  int s = 0;
  // The guards keep the daughter's charge within 0..ia; a mode failing them stays at -1 and so
  // misses every threshold in predicted_mode.
  if (iz - 1 >= 0 && iz - 1 <= ia) q.bplus = e - exmsaz(ia, iz - 1, false, s);
  if (iz + 1 <= ia) q.bminus = e - exmsaz(ia, iz + 1, false, s);
  if (iz - 2 >= 0 && ia - 4 > iz - 2) q.alpha = e - exmsaz(4, 2, false, s) - exmsaz(ia - 4, iz - 2, false, s);
  return q;
}

double alpha_daughter_half_life(int ia, int iz, double qa) {
  int slot = 0;
  exmsaz(ia - 4, iz - 2, false, slot);
  if (slot >= 1) return ISOTOP.t12nuc(ia - 4, slot);
  return qa > 2.0 ? alpt12(ia, iz, qa) : 0.0;
}

// The daughters of a state with decay data: the four mode slots, then the
// branchings checked and rescaled to add up to 1.
void tabulated_modes(int ia, int iz, const Array<int, 1, 4>& codes, const double* br, const Daughters& d) {
  const Isotop& t = ISOTOP;
  double sum = 0.0;
  for (int i = 1; i <= 4; ++i) {
    const int m = codes[i];
    if (m < 1) {
      empty_slot(d, i);
      if (i == 1) d.br[1] = 1.0;
      continue;
    }
    if (m > 33) zqabrt("TIM1O2", "DECAY MODE CODE OUTSIDE 1..33");
    // The tables hold three branchings; the fourth is the remainder. With 0.7, 0.2 and 0.05, slot
    // 4 gets 0.05. If slot 4 has no code the remainder is dropped, and 0.6 and 0.3 are later
    // rescaled to 0.667 and 0.333.
    d.br[i] = i <= 3 ? br[i - 1] : 1.0 - (br[0] + br[1] + br[2]);
    d.code[i] = m;
    d.ka[i] = ia + t.idcyda[m];
    d.kz[i] = iz + t.idcydz[m];
    if (d.ka[i] < 1) {
      d.ka[i] = d.kz[i] = -1;
      d.t12[i] = kNone;
    } else if (m <= 28) {
      d.t12[i] = ground_half_life(d.ka[i], d.kz[i]);
    } else {
      // Codes 29 to 33 lead to an isomer: with 1000 added to the mass number, exmsaz hands back an
      // index into the isomer table. The same offset stays in ka as a mark for the caller, so mass
      // 99 is returned as 1099.
      int k = 0;
      exmsaz(1000.0 + d.ka[i], d.kz[i], false, k);
      d.t12[i] = t.t12ism[k];
      d.ka[i] += 1000;
    }
    // These three codes report no daughter, overriding what was just looked up, but their code and
    // branching stay and count in the sum.
    if (m == 13 || m == 19 || m == 28) {
      d.ka[i] = d.kz[i] = -1;
      d.t12[i] = kNone;
    }
    sum += d.br[i];
  }
  if (sum < 1e-30) {
    no_daughters(d);
  } else if (sum > 1.000000000000001) {
    // An excess beyond rounding is fatal, whereas a shortfall is spread over the slots in
    // proportion.
    zqabrt("TIM1O2", "BRCDTT>1");
  } else if (sum < 0.999999999999999) {
    for (int i = 1; i <= 4; ++i) d.br[i] /= sum;
  }
}

// One mode predicted from the Q values for a ground state without data.
void predicted_mode(int ia, int iz, double t, const Q& q, const Daughters& d) {
  // Sets branching 1 in slot 1, which the chosen mode then keeps. Beta decay goes before alpha
  // whatever the sizes: Q values of 1.2 for beta minus, 0.3 for beta plus and 5 for alpha give
  // beta minus alone.
  no_daughters(d);
  if (q.bminus > 5e-16 && q.bminus > q.bplus) {
    d.ka[1] = ia, d.kz[1] = iz + 1, d.code[1] = 20;
    d.t12[1] = ground_half_life(ia, iz + 1);
  } else if (q.bplus > 5e-16 && q.bplus > q.bminus) {
    d.ka[1] = ia, d.kz[1] = iz - 1, d.code[1] = 14;
    d.t12[1] = ground_half_life(ia, iz - 1);
  } else if (q.alpha > 2.0) {
    d.ka[1] = ia - 4, d.kz[1] = iz - 2, d.code[1] = 2;
    d.t12[1] = alpha_daughter_half_life(ia, iz, q.alpha);
  }
  (void)t;
}

}  // namespace

// The inputs choose the search: kisomr >= 1 goes by index, otherwise is >= 1 by rank, otherwise
// the ground state. That last case leaves the ground-state slot in kisomr, so a caller reusing the
// variable must reset it or the next call reads it as an isomer index.
void ismrch(int& ia, int& iz, int& is, int& kisomr, double& t12iso, double& exmiso, int& jspnis, int& jprtis) {
  const Isotop& t = ISOTOP;
  if (kisomr >= 1) {
    if (kisomr > MXISOM) zqstop(" STOP:ISMRCH-IA-NOT-FOUND", 1);
    const int k = kisomr;
    iz = t.izwism[k];
    // Finds the first mass whose last isomer index reaches k: if inwism ends at 3 for one mass and
    // 5 for the next, k = 4 belongs to the second. The bound is tested first to keep the read
    // inside the masses.
    ia = 1;
    while (ia <= MXNUCA && k > t.inwism[ia]) ++ia;
    if (ia > MXNUCA) zqstop(" STOP:ISMRCH-IA-NOT-FOUND", 1);
    is = rank_of_isomer(ia, k);
    isomer_values(k, t12iso, exmiso, jspnis, jprtis);
    return;
  }
  if (is >= 1) {
    int count = 0;
    const int k = isomer_index(ia, iz, is, count);
    if (k == 0) {
      t12iso = -1e30, exmiso = 1e30, kisomr = 0, jspnis = -100000, jprtis = 0;
      return;
    }
    kisomr = k;
    isomer_values(k, t12iso, exmiso, jspnis, jprtis);
    return;
  }
  exmiso = exmsaz(ia, iz, false, kisomr);
  if (kisomr < 1 || ia > MXNUCA) {
    t12iso = 0.0, jspnis = -1, jprtis = 0;
    return;
  }
  t12iso = t.t12nuc(ia, kisomr);
  jspnis = t.jspnuc(ia, kisomr);
  jprtis = t.jptnuc(ia, kisomr);
}

// On entry isomer is 0 for the ground state or a positive rank. A negative value asks for the
// number of isomers, returned negated, together with the ground state's data.
double tim1o2(int ia, int iz, Array<int, 1, 4>& ka, Array<int, 1, 4>& kz, Array<double, 1, 4>& t12dau,
              Array<double, 1, 4>& brdaug, Array<int, 1, 4>& idcdau, int& isomer) {
  const Isotop& t = ISOTOP;
  const Daughters d{ka, kz, t12dau, brdaug, idcdau};
  int s0 = 0;
  double e = exmsaz(ia, iz, false, s0);
  int k = 0;
  if (isomer != 0) {
    int count = 0;
    k = isomer_index(ia, iz, isomer > 0 ? isomer : 0, count);
    if (isomer < 0) {
      isomer = -count;
      k = 0;
    } else if (k == 0) {
      if (GLOBAL.lzqora) zqabrt("TIM1O2", " STOP: TIM1O2-ISOMER-NOT-FOUND");
      // Without the abort, the caller sees a missing isomer by this value and the negative
      // half-life; the daughter arrays are left unwritten.
      isomer = 1000000;
      return -1e30;
    }
  }
  const bool ground = k == 0;
  const bool tabulated = s0 >= 1 && ia <= MXNUCA;
  double half = ground ? (tabulated ? t.t12nuc(ia, s0) : 0.0) : t.t12ism[k];
  if (!ground) e = t.wapism[k];
  if (half > kStableMark) {
    no_daughters(d);
    return half;
  }
  const Q q = q_values(ia, iz, e);
  Array<int, 1, 4> codes{};
  double br[3] = {0, 0, 0};
  if (!ground) {
    for (int i = 1; i <= 4; ++i) codes[i] = t.idcism(i, k);
    for (int i = 0; i < 3; ++i) br[i] = t.brdism(i + 1, k);
  } else if (tabulated) {
    for (int i = 1; i <= 4; ++i) codes[i] = t.idcnuc(i, ia, s0);
    for (int i = 0; i < 3; ++i) br[i] = t.brdecy(i + 1, ia, s0);
  }
  // Isomers go by their table codes. For a tabulated ground state a first code of 0 means no
  // daughters and a negative one asks for a prediction, as does a nuclide outside the tables.
  if (!ground || (tabulated && codes[1] > 0)) tabulated_modes(ia, iz, codes, br, d);
  else if (tabulated && codes[1] == 0) no_daughters(d);
  else predicted_mode(ia, iz, half, q, d);
  return half;
}

void spnprt(int kp, int& jjspin, int& iparit, int& ibaryo, int& ielchr) {
  if (kp < -6 || kp > 450) {
    jjspin = -1, iparit = 0, ibaryo = 0, ielchr = 0;
    return;
  }
  const int ip = PART.kptoip[kp];
  if (ip != 0) {
    jjspin = PAPROP.jspinp[ip];
    iparit = PAPROP.iparty[ip];
    ielchr = PAPROP.ichrge[ip];
    ibaryo = PAPROP.ibarch[ip];
    return;
  }
  // Without an entry in the particle table the spin is reported as unknown, while charge and
  // baryon number still come from PART.
  jjspin = -1, iparit = 0;
  ielchr = PART.iich[kp];
  ibaryo = PART.iibar[kp];
}

}  // namespace zqora
