// The generator particle table as loaded: the rows the table must show
// exactly, every name, the PDG column, the decay channels of the whole table
// and the numbering maps between generator, transport and PDG codes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <set>
#include <string>

#include "events/partbl.h"
#include "records/part.h"

namespace zqora {
namespace {

// One expected row, gathered from three records: the name comes from Chpart, pdg from Hamcin and
// the rest from Part. The code k serves directly as the subscript in all of them, so it may be
// negative, down to -6 for helium-4.
struct TellingRow {
  int k;
  const char* name;
  // Mass in GeV, width in GeV and mean life in seconds. A state listed with a width has tau 0, as
  // the rho does, and particles that do not decay carry 1e18. The comparison is exact, so each
  // literal must give the same double as the table's own.
  double am, ga, tau;
  // isosym and ichcon are generator codes of partner states, with 0 for none. k1 and k2 are the
  // first and last decay channel, both included. kptoip is the transport code; 0 means none,
  // except for code 0 itself.
  int ich, ibar, isosym, ichcon, k1, k2, kptoip, pdg;
};

// Rows are filled by position and many neighbours are plain ints, so two swapped numbers still
// compile. For code 13 the row reads: charge 1, baryon number 0, partners 14 and 14, the single
// channel 16, transport code 13, PDG code 211. The codes rise but leave gaps; the name list and
// the whole-table checks below reach the rows left out here.
const TellingRow kTelling[] = {
    {-6, "4-HE", 3.72738025692891, 0, 1e18, 2, 4, -6, 0, -6, -6, -6, 9999},
    {-5, "3-HE", 2.80839223660482, 0, 1e18, 2, 3, 0, 0, -5, -5, -5, 9999},
    {-4, "3-H", 2.80892177415259, 0, 1e18, 1, 3, 0, 0, -4, -4, -4, 9999},
    {-3, "2-H", 1.87561339, 0, 1e18, 1, 2, -3, 0, -3, -3, -3, 9999},
    {-2, "BLANK", 0, 0, 1e18, 0, 0, 0, 0, 0, 0, -2, 9999},
    {-1, "OPTPHO", 0, 0, 1e18, 0, 0, -1, -1, 0, 0, -1, 9999},
    {0, "BLANK", 0, 0, 1e18, 0, 0, 0, 0, 0, 0, 0, 9999},
    {1, "P", 0.93827231, 0, 1e18, 1, 1, 8, 2, 1, 1, 1, 2212},
    {2, "AP", 0.93827231, 0, 1e18, -1, -1, 9, 1, 2, 2, 2, -2212},
    {3, "E-", 0.00051099906, 0, 1e18, -1, 0, 3, 4, 3, 3, 3, 11},
    {4, "E+", 0.00051099906, 0, 1e18, 1, 0, 4, 3, 4, 4, 4, -11},
    {5, "NUEE", 0, 0, 1e18, 0, 0, 5, 6, 5, 5, 5, 12},
    {6, "ANUEE", 0, 0, 1e18, 0, 0, 6, 5, 6, 6, 6, -12},
    {7, "GAM", 0, 0, 1e18, 0, 0, 7, 7, 7, 7, 7, 22},
    {8, "NEU", 0.93956563, 0, 888.6, 0, 1, 1, 9, 8, 8, 8, 2112},
    {9, "ANEU", 0.93956563, 0, 888.6, 0, -1, 2, 8, 9, 9, 9, -2112},
    {10, "MUE+", 0.105658389, 0, 2.19703e-06, 1, 0, 10, 11, 10, 10, 10, -13},
    {11, "MUE-", 0.105658389, 0, 2.19703e-06, -1, 0, 11, 10, 11, 11, 11, 13},
    {12, "K0L", 0.497671, 0, 5.17e-08, 0, 0, 0, 0, 12, 15, 12, 130},
    {13, "PI+", 0.13956995, 0, 2.603e-08, 1, 0, 14, 14, 16, 16, 13, 211},
    {14, "PI-", 0.13956995, 0, 2.603e-08, -1, 0, 13, 13, 17, 17, 14, -211},
    {15, "K+", 0.493646, 0, 1.2371e-08, 1, 0, 24, 16, 18, 23, 15, 321},
    {16, "K-", 0.493646, 0, 1.2371e-08, -1, 0, 25, 15, 24, 29, 16, -321},
    {17, "LAM", 1.11563, 0, 2.632e-10, 0, 1, 17, 18, 30, 31, 17, 3122},
    {18, "ALAM", 1.11563, 0, 2.632e-10, 0, -1, 18, 17, 34, 35, 18, -3122},
    {19, "K0S", 0.497671, 0, 8.9220001e-11, 0, 0, 0, 0, 38, 39, 19, 310},
    {20, "SIGM-", 1.19743, 0, 1.479e-10, -1, 1, 21, 101, 40, 40, 20, 3112},
    {21, "SIGM+", 1.18937, 0, 7.99e-11, 1, 1, 20, 99, 41, 42, 21, 3222},
    {22, "SIGM0", 1.19255, 0, 7.4e-20, 0, 1, 22, 100, 43, 43, 22, 3212},
    {23, "PI0", 0.1349764, 0, 8.4e-17, 0, 0, 23, 23, 44, 45, 23, 111},
    {24, "K0", 0.497671, 0, 0, 0, 0, 15, 25, 149, 150, 24, 311},
    {25, "AK0", 0.497671, 0, 0, 0, 0, 16, 24, 151, 152, 25, -311},
    {26, "BLANK", 0.1349764, 0, 8.4e-17, 0, 0, 23, 23, 44, 45, 26, 0},
    {27, "NUEM", 0, 0, 1e18, 0, 0, 27, 28, 340, 340, 27, 14},
    {28, "ANUEM", 0, 0, 1e18, 0, 0, 28, 27, 341, 341, 28, -14},
    {29, "BLANK", 0.54745, 1.2e-06, 0, 0, 0, 31, 31, 46, 53, 29, 0},
    {30, "BLANK", 0, 0, 0, 0, 0, 30, 30, 343, 343, 30, 0},
    {31, "ETA550", 0.54745, 1.2e-06, 0, 0, 0, 31, 31, 46, 53, 0, 221},
    {32, "RHO+77", 0.7699, 0.1512, 0, 1, 0, 34, 34, 54, 55, 0, 213},
    {33, "RHO077", 0.7699, 0.1512, 0, 0, 0, 33, 33, 56, 61, 0, 113},
    {34, "RHO-77", 0.7699, 0.1512, 0, -1, 0, 32, 32, 62, 63, 0, -213},
    {35, "OM0783", 0.78194, 0.00843, 0, 0, 0, 35, 35, 64, 70, 0, 223},
    {53, "DE++12", 1.232, 0.115, 0, 2, 1, 56, 67, 153, 153, 0, 2224},
    {54, "DEL+12", 1.232, 0.115, 0, 1, 1, 55, 68, 154, 155, 0, 2214},
    {55, "DEL012", 1.232, 0.115, 0, 0, 1, 54, 69, 156, 157, 0, 2114},
    {56, "DEL-12", 1.232, 0.115, 0, -1, 1, 53, 70, 158, 158, 0, 1114},
    {95, "ETA*", 0.95777, 0.000201, 0, 0, 0, 0, 95, 344, 350, 0, 331},
    {96, "PHI", 1.019412, 0.00441, 0, 0, 0, 0, 96, 351, 354, 0, 333},
    {97, "XSI0", 1.3149, 0, 2.9e-10, 0, 1, 98, 102, 355, 355, 34, 3322},
    {98, "XSI-", 1.32132, 0, 1.639e-10, -1, 1, 97, 103, 356, 356, 36, 3312},
    {99, "ASIG-", 1.18937, 0, 7.99e-11, -1, -1, 101, 21, 357, 358, 31, -3222},
    {100, "ASIG0", 1.19255, 0, 7.4e-20, 0, -1, 100, 22, 359, 359, 32, -3212},
    {101, "ASIG+", 1.19743, 0, 1.479e-10, 1, -1, 99, 20, 360, 360, 33, -3112},
    {102, "AXSI0", 1.3149, 0, 2.9e-10, 0, -1, 103, 97, 361, 361, 35, -3322},
    {103, "AXSI+", 1.32132, 0, 1.639e-10, 1, -1, 102, 98, 362, 362, 37, -3312},
    {109, "OMEGA-", 1.67243, 0, 8.22e-11, -1, 1, 109, 115, 376, 378, 38, 3334},
    {115, "OMEGA+", 1.67243, 0, 8.22e-11, 1, -1, 115, 109, 392, 394, 39, -3334},
    {116, "D0", 1.8646, 0, 4.15e-13, 0, 0, 117, 119, 395, 455, 47, 421},
    {117, "D+", 1.8693, 0, 1.057e-12, 1, 0, 116, 118, 456, 518, 45, 411},
    {118, "D-", 1.8693, 0, 1.057e-12, -1, 0, 119, 117, 519, 581, 46, -411},
    {119, "AD0", 1.8646, 0, 4.15e-13, 0, 0, 118, 116, 582, 642, 48, -421},
    {120, "DS+", 1.9683, 0, 4.9e-13, 1, 0, 120, 121, 1002, 1005, 49, 431},
    {121, "DS-", 1.9683, 0, 4.9e-13, -1, 0, 121, 120, 1006, 1009, 50, -431},
    {130, "JPSI", 3.09693, 6.8e-05, 0, 0, 0, 130, 130, 663, 665, 0, 443},
    {131, "TAU+", 1.777, 0, 2.91e-13, 1, 0, 131, 132, 928, 964, 41, -15},
    {132, "TAU-", 1.777, 0, 2.91e-13, -1, 0, 132, 131, 965, 1001, 42, 15},
    {133, "NUET", 0, 0, 1e18, 0, 0, 133, 134, 666, 666, 43, 16},
    {134, "ANUET", 0, 0, 1e18, 0, 0, 134, 133, 667, 667, 44, -16},
    {135, "NUEM", 0, 0, 1e18, 0, 0, 135, 136, 668, 668, 27, 14},
    {136, "ANUEM", 0, 0, 1e18, 0, 0, 136, 135, 669, 669, 28, -14},
    {137, "LAMDC+", 2.2849, 0, 2.06e-13, 1, 1, 137, 149, 670, 685, 51, 4122},
    {138, "XSIC+", 2.4679, 0, 4.42e-13, 1, 1, 139, 150, 1010, 1013, 52, 4232},
    {139, "XSIC0", 2.471, 0, 1.12e-13, 0, 1, 138, 151, 1018, 1022, 53, 4132},
    {143, "XSIpC+", 2.5741, 0, 5e-20, 1, 1, 144, 155, 689, 689, 54, 4322},
    {144, "XSIpC0", 2.5788, 0, 5e-20, 0, 1, 143, 156, 690, 690, 55, 4312},
    {145, "OMEGC0", 2.73, 0, 6.4e-14, 0, 1, 145, 157, 1028, 1031, 56, 4332},
    {149, "ALAMC-", 2.2849, 0, 2.06e-13, -1, -1, 149, 137, 697, 712, 57, -4122},
    {150, "AXSIC-", 2.4679, 0, 4.42e-13, -1, -1, 151, 138, 1014, 1017, 58, -4232},
    {151, "AXSIC0", 2.471, 0, 1.12e-13, 0, -1, 150, 139, 1023, 1027, 59, -4132},
    {155, "AXIpC-", 2.5741, 0, 5e-20, -1, -1, 156, 143, 716, 716, 60, -4322},
    {156, "AXIpC0", 2.5788, 0, 5e-20, 0, -1, 155, 144, 717, 717, 61, -4312},
    {157, "AOMEC0", 2.73, 0, 6.4e-14, 0, -1, 157, 145, 1032, 1035, 62, -4332},
    {408, "RNDFLV", 0, 0, 0, 0, 0, 0, 409, 1697, 1697, 0, 82},
    {409, "ARNDFL", 0, 0, 0, 0, 0, 0, 408, 1698, 1698, 0, -82},
};

// The records are constructed afresh instead of read from the globals PART and HAMCIN, so values
// that another test in the same process wrote there cannot reach the comparison.
TEST(PartTable, TellingRowsAtLoad) {
  const Part p;
  const Chpart c;
  const Hamcin h;
  for (const TellingRow& r : kTelling) {
    // The trace adds the generator code to every failure in this pass, since the checks themselves
    // would only show two differing numbers.
    SCOPED_TRACE(r.k);
    EXPECT_EQ(c.aname[r.k], r.name);
    EXPECT_EQ(p.am[r.k], r.am);
    EXPECT_EQ(p.ga[r.k], r.ga);
    EXPECT_EQ(p.tau[r.k], r.tau);
    EXPECT_EQ(p.ich[r.k], r.ich);
    EXPECT_EQ(p.ibar[r.k], r.ibar);
    EXPECT_EQ(p.isosym[r.k], r.isosym);
    EXPECT_EQ(p.ichcon[r.k], r.ichcon);
    EXPECT_EQ(p.k1[r.k], r.k1);
    EXPECT_EQ(p.k2[r.k], r.k2);
    EXPECT_EQ(p.kptoip[r.k], r.kptoip);
    EXPECT_EQ(h.khmcin[r.k], r.pdg);
  }
  // the other names of the second telling table
  EXPECT_EQ(p.am[53], 1.232);
  EXPECT_EQ(p.ga[53], 0.115);
}

// Entry i is the name of code KPLOW + i, ten to a row: "4-HE" at 0 is code -6 and "P" at 7 is code
// 1. Position is the only link to the code, so one name added or dropped shifts all that follow.
// The list must reach KPHIGH, because its length is not checked. Repeats are intended: NUEM stands
// at 27 and again at 135, and BLANK marks both unused codes and some repeated states.
const char* const kNames[] = {
    "4-HE", "3-HE", "3-H", "2-H", "BLANK", "OPTPHO", "BLANK", "P", "AP", "E-",
    "E+", "NUEE", "ANUEE", "GAM", "NEU", "ANEU", "MUE+", "MUE-", "K0L", "PI+",
    "PI-", "K+", "K-", "LAM", "ALAM", "K0S", "SIGM-", "SIGM+", "SIGM0", "PI0",
    "K0", "AK0", "BLANK", "NUEM", "ANUEM", "BLANK", "BLANK", "ETA550", "RHO+77", "RHO077",
    "RHO-77", "OM0783", "K*+892", "K*0892", "K*-892", "AK*089", "KA+125", "KA0125", "KA-125", "AKA012",
    "K*+142", "K*0142", "K*-142", "AK*014", "S+1385", "S01385", "S-1385", "L01820", "L02030", "DE++12",
    "DEL+12", "DEL012", "DEL-12", "D*++16", "DE*+16", "DE*016", "DE*-16", "N*+14", "N*014", "N*+15",
    "N*015", "N*+18", "N*018", "AD--12", "ADE-12", "ADE012", "ADE+12", "AD--16", "AD*-16", "AD*016",
    "AD*+16", "AN*-15", "AN*015", "DE*=24", "RPI+49", "RPI049", "RPI-49", "PIN++", "PIN+0", "PIN+-",
    "PIN-0", "PPPI", "PNPI", "APPPI", "APNPI", "K+PPI", "K-PPI", "K+NPI", "K-NPI", "S+1820",
    "S-2030", "ETA*", "PHI", "XSI0", "XSI-", "ASIG-", "ASIG0", "ASIG+", "AXSI0", "AXSI+",
    "SIG*+", "SIG*0", "SIG*-", "XSI*0", "XSI*-", "OMEGA-", "ASIG*-", "ASIG*0", "ASIG*+", "AXSI*0",
    "AXSI*+", "OMEGA+", "D0", "D+", "D-", "AD0", "DS+", "DS-", "ETAC", "D*0",
    "D*+", "D*-", "AD*0", "DS*+", "DS*-", "PSI", "JPSI", "TAU+", "TAU-", "NUET",
    "ANUET", "NUEM", "ANUEM", "LAMDC+", "XSIC+", "XSIC0", "SIGC++", "SIGMC+", "SIGMC0", "XSIpC+",
    "XSIpC0", "OMEGC0", "XU++", "XD+", "XS+", "ALAMC-", "AXSIC-", "AXSIC0", "ASGC--", "ASIGC-",
    "ASIGC0", "AXIpC-", "AXIpC0", "AOMEC0", "AXU--", "AXD-", "AXS", "SGC*++", "SIGC*+", "SIGC*0",
    "S*+", "S*0", "T*0", "XU*++", "XD*+", "XS*+", "TETA++", "ASC*--", "ASGC*-", "ASGC*0",
    "AS*-", "AS*0", "AT*0", "AXU*--", "AXD*-", "AXS*-", "ATET--", "RO", "R+", "R-",
    "AN*-14", "AN*014", "PI+130", "PI0130", "PI-130", "F01300", "K*+146", "K*-146", "K*0146", "AK0146",
    "L01600", "AL0160", "S+1660", "S01660", "S-1660", "AS-166", "AS0166", "AS+166", "X01950", "X-1950",
    "AX0195", "AX+195", "OM-225", "AOM+22", "N*+14", "N*014", "RH01450", "L01520", "AL1520", "PI+750",
    "PI0750", "PI-750", "A1+126", "A10126", "A1-126", "N*+168", "N*0168", "AN-168", "AN0168", "N+1535",
    "N01535", "AN-153", "AN0153", "BLANK", "BLANK", "BLANK", "BLANK", "a_20", "a_2+", "a_2-",
    "f_2", "K*_20", "AK*_20", "K*_2+", "K*_2-", "fp_2", "D*_2+", "D*_2-", "D*_20", "AD*_20",
    "D*_2s+", "D*_2s-", "chi_2c", "B0", "AB0", "B*0", "AB*0", "B*_20", "AB*_20", "B+",
    "B-", "B*+", "B*-", "B*_2+", "B*_2-", "B_s0", "AB_s0", "B*_s0", "AB*_s0", "B*_2s0",
    "AB*2s0", "B_c+", "B_c-", "B*_c+", "B*_c-", "B*_2c+", "B*_2c-", "eta_b", "Upsilo", "chi_2b",
    "eta_t", "Theta", "chi_2t", "f_1", "BLANK", "BLANK", "BLANK", "Sigmb-", "ASigb+", "Sig*b-",
    "ASi*b+", "Lambb0", "ALamb0", "Xi_b-", "AXi_b+", "Sigmb0", "ASigb0", "Sig*b0", "ASi*b0", "Sigmb+",
    "ASigb-", "Sig*b+", "ASi*b-", "Xi_b0", "AXi_b0", "Xip_b-", "AXipb+", "Xi*_b-", "AXi*b+", "Xip_b0",
    "AXipb0", "Xi*_b0", "AXi*b0", "Omegb-", "AOmeb+", "Ome*b-", "AOm*b+", "a_00", "b_10", "a_0+",
    "a_0-", "b_1+", "b_1-", "f_0", "h_1", "K*_00", "AK*_00", "K*_0+", "K*_0-", "fp_0",
    "hp_1", "D*_0+", "D*_0-", "D_1+", "D_1-", "D*_00", "AD*_00", "D_10", "AD_10", "D*_0s+",
    "D*_0s-", "D_1s+", "D_1s-", "chi_0c", "h_1c", "B*_00", "AB*_00", "B_10", "AB_10", "B*_0+",
    "B*_0-", "B_1+", "B_1-", "B*_0s0", "AB*0s0", "B_1s0", "AB_1s0", "B*_0c+", "B*_0c-", "B_1c+",
    "B_1c-", "chi_0b", "h_1b", "chi_0t", "h_1t", "K*_10", "AK*_10", "K*_1+", "K*_1-", "fp_1",
    "D*_1+", "D*_1-", "D*_10", "AD*_10", "D*_1s+", "D*_1s-", "BLANK", "B*_10", "AB*_10", "B*_1+",
    "B*_1-", "B*_1s0", "AB*1s0", "chi_1b", "chi_1t", "BLANK", "BLANK", "BLANK", "BLANK", "BLANK",
    "BLANK", "BLANK", "BLANK", "BLANK", "BLANK", "BLANK", "BLANK", "BLANK", "BLANK", "BLANK",
    "BLANK", "BLANK", "BLANK", "BLANK", "BLANK", "BLANK", "BLANK", "BLANK", "BLANK", "BLANK",
    "BLANK", "BLANK", "BLANK", "BLANK", "RNDFLV", "ARNDFL", "BLANK", "BLANK", "BLANK", "BLANK",
    "BLANK", "BLANK", "BLANK", "BLANK", "BLANK", "BLANK", "BLANK", "BLANK", "BLANK", "BLANK",
    "BLANK", "BLANK", "BLANK", "BLANK", "BLANK", "BLANK", "BLANK", "BLANK", "BLANK", "BLANK",
    "BLANK", "BLANK", "BLANK", "BLANK", "BLANK", "BLANK", "BLANK", "BLANK", "BLANK", "BLANK",
    "BLANK", "BLANK", "BLANK", "BLANK", "BLANK", "BLANK", "BLANK",
};

// A failed check does not stop the loop, so a single wrong name shows as one failure and a shifted
// list as a long run starting at the slip.
TEST(PartTable, EveryNameInCodeOrder) {
  const Chpart c;
  for (int k = KPLOW; k <= KPHIGH; ++k) EXPECT_EQ(c.aname[k], kNames[k - KPLOW]) << k;
}

// Three filler values have to be kept apart: 9999 for codes up to 0, 0 for codes 26, 29 and 30,
// and 99999 for later codes that have no PDG number.
TEST(PartTable, PdgColumn) {
  const Hamcin h;
  for (int k = -6; k <= 0; ++k) EXPECT_EQ(h.khmcin[k], 9999) << k;
  for (int k : {26, 29, 30}) EXPECT_EQ(h.khmcin[k], 0) << k;
  // PDG numbers of codes 391 to 407 in order: the six quarks, each followed by its antiquark, then
  // gluon, Z, W+, W- and Higgs. Code 403 is entry 403 - 391 = 12, the gluon's 21. These codes are
  // named BLANK although they have numbers, hence their exemption in the loop further down.
  const int partons[] = {1, -1, 2, -2, 3, -3, 4, -4, 5, -5, 6, -6, 21, 23, 24, -24, 25};
  for (int k = 391; k <= 407; ++k) EXPECT_EQ(h.khmcin[k], partons[k - 391]) << k;
  EXPECT_EQ(h.khmcin[408], 82);
  EXPECT_EQ(h.khmcin[409], -82);
  // Code 370 is named BLANK yet carries the same number as 129, so the blank loop has to pass over
  // it. The reverse lookup must then answer 129, which PdgCodesRoundTrip checks.
  EXPECT_EQ(h.khmcin[370], 20443);
  EXPECT_EQ(h.khmcin[129], 20443);
  const Chpart c;
  // Starting at 227 keeps out the earlier BLANK codes, whose filler is 9999 or 0 and not 99999.
  for (int k = 227; k <= KHMCHI; ++k)
    if (c.aname[k] == "BLANK" && k != 370 && (k < 391 || k > 407)) {
      EXPECT_EQ(h.khmcin[k], 99999) << k;
    }
  // the first code without a PDG number is 61; every code before it has one
  for (int k = 1; k < 61; ++k) EXPECT_NE(h.khmcin[k], 99999) << k;
  EXPECT_EQ(h.khmcin[61], 99999);
}

// An unused code is not left without a channel: it owns exactly one, with weight 1 and no
// products. That lets the ownership and weight-sum rules of EveryDecayChannelBalances hold for it
// without a special case.
TEST(PartTable, BlankCodesAndBlankChannels) {
  const Part p;
  const Chpart c;
  const Decayc d;
  const Dcycch dn;
  for (int k = 227; k <= KPHIGH; ++k) {
    if (!(c.aname[k] == "BLANK")) continue;
    SCOPED_TRACE(k);
    EXPECT_EQ(p.am[k], 0);
    EXPECT_EQ(p.ga[k], 0);
    EXPECT_EQ(p.tau[k], 0);
    EXPECT_EQ(p.ich[k], 0);
    EXPECT_EQ(p.ibar[k], 0);
    EXPECT_EQ(p.isosym[k], 0);
    EXPECT_EQ(p.ichcon[k], 0);
    EXPECT_EQ(p.kptoip[k], 0);
    // This one is an assertion because the lines below take k1 as the code's only channel; with a
    // longer range they would look at just its first.
    ASSERT_EQ(p.k1[k], p.k2[k]);
    EXPECT_EQ(d.wt[p.k1[k]], 1);
    EXPECT_EQ(dn.zkname[p.k1[k]], "BLANK");
    for (int j = 1; j <= 3; ++j) EXPECT_EQ(d.nzk(p.k1[k], j), 0);
  }
  // The filler also covers channels below 1 that no particle decays through and those above 1739,
  // the last channel in use.
  for (int n : {-2, -1, 0, 1740, 1900, 2000}) {
    EXPECT_EQ(d.wt[n], 1) << n;
    EXPECT_EQ(dn.zkname[n], "BLANK") << n;
    for (int j = 1; j <= 3; ++j) EXPECT_EQ(d.nzk(n, j), 0) << n;
  }
  // channels between the lambda's and the anti-lambda's ranges carry weight 0
  for (int n : {32, 33, 36, 37}) EXPECT_EQ(d.wt[n], 0) << n;
  // the highest channel in use belongs to the last code
  EXPECT_EQ(p.k2[KPHIGH], 1739);
}

// Stability is expressed as a decay into itself: for these codes channel number and particle code
// coincide, the first product is the particle and the second slot is empty. Codes -2, -1 and 0 are
// missing from the list because their channel has no product.
TEST(PartTable, StableParticlesDecayIntoThemselves) {
  const Part p;
  for (int k : {-6, -5, -4, -3, 1, 2, 3, 4, 5, 6, 7}) {
    EXPECT_EQ(p.k1[k], k);
    EXPECT_EQ(p.k2[k], k);
    EXPECT_EQ(decay_product(k, 1), k);
    EXPECT_EQ(decay_product(k, 2), 0);
    EXPECT_EQ(DECAYC.wt[k], 1);
  }
  // the neutron decays through channel 8, p e- anti-nu_e
  EXPECT_EQ(DCYCCH.zkname[8], "PE-NUE");
  // Products 1, 3 and 6 are proton, electron and electron antineutrino: charge 1 - 1 + 0 = 0 and
  // baryon number 1 + 0 + 0 = 1, as for the neutron.
  EXPECT_EQ(decay_product(8, 1), 1);
  EXPECT_EQ(decay_product(8, 2), 3);
  EXPECT_EQ(decay_product(8, 3), 6);
  // Two spot checks that names line up with ranges: 12 is the first K0L channel (12 to 15), 19 the
  // second K+ channel (18 to 23).
  EXPECT_EQ(DCYCCH.zkname[12], "3PI0");
  EXPECT_EQ(DCYCCH.zkname[19], "PI+PI0");
}

// Transport code and PDG number are not compared because they do differ: 29 has transport code 29
// and PDG 0, while 31 has transport code 0 and PDG 221.
TEST(PartTable, DuplicateCodesRepeatTheirOriginal) {
  const Part p;
  const Chpart c;
  // 26 repeats the neutral pion, 29 the eta, under BLANK names
  for (auto [dup, orig] : {std::pair{26, 23}, std::pair{29, 31}}) {
    EXPECT_EQ(p.am[dup], p.am[orig]);
    EXPECT_EQ(p.tau[dup], p.tau[orig]);
    EXPECT_EQ(p.ga[dup], p.ga[orig]);
    EXPECT_EQ(p.k1[dup], p.k1[orig]);
    EXPECT_EQ(p.k2[dup], p.k2[orig]);
    EXPECT_EQ(p.isosym[dup], p.isosym[orig]);
    EXPECT_EQ(p.ichcon[dup], p.ichcon[orig]);
    EXPECT_EQ(c.aname[dup], "BLANK");
  }
}

// A check over the whole table that catches typing errors: every particle's
// channels form one contiguous range that no other particle shares (apart
// from the repeated codes), their raw weights add up to 1, and every channel
// with products conserves charge and baryon number.
TEST(PartTable, EveryDecayChannelBalances) {
  const Part p;
  const Decayc d;
  // Maps a channel to the code that claimed it, so that a second claim can name both codes in its
  // message.
  std::map<int, int> owner;
  // Without this exemption 26 would be reported for channels 44 and 45, which 23 has claimed
  // before it. The weights and balances of these codes are still checked.
  const std::set<int> shares = {-2, -1, 26, 29};  // point at the range of 0, 23 and 31
  for (int k = KPLOW; k <= KPHIGH; ++k) {
    SCOPED_TRACE(k);
    // The bounds are asserted before the channels are read, since k1 and k2 are used as subscripts
    // right after.
    ASSERT_LE(p.k1[k], p.k2[k]);
    ASSERT_GE(p.k1[k], -6);
    ASSERT_LE(p.k2[k], 1739);
    double sum = 0;
    for (int n = p.k1[k]; n <= p.k2[k]; ++n) {
      if (!shares.count(k)) {
        EXPECT_FALSE(owner.count(n)) << "channel " << n << " also of " << owner[n];
        owner[n] = k;
      }
      sum += d.wt[n];
      // A zero weight inside a range would be a channel that can never be chosen. The gap channels
      // 32, 33, 36 and 37 may have weight 0 only because no code's range includes them.
      EXPECT_GT(d.wt[n], 0) << "channel " << n;
      int q = 0, b = 0, np = 0;
      double msum = 0;
      // All six slots are asked and an empty one is skipped, not taken as the end, so a product
      // behind a gap would still count.
      for (int j = 1; j <= 6; ++j) {
        const int prod = decay_product(n, j);
        if (prod == 0) continue;
        // Charge, baryon number and mass are looked up by this code next, so one outside the table
        // has to stop the test here.
        ASSERT_GE(prod, KPLOW);
        ASSERT_LE(prod, KPHIGH);
        q += p.ich[prod];
        b += p.ibar[prod];
        msum += p.am[prod];
        ++np;
      }
      // Leaves out the channel in which a stable particle gives itself, where there is nothing to
      // compare. A single product other than the parent is still checked.
      if (np > 1 || (np == 1 && decay_product(n, 1) != k)) {
        // open at the nominal mass, or within two widths of it
        EXPECT_LE(msum, p.am[k] + 2 * p.ga[k] + 1e-9) << "products heavier than the parent in channel " << n;
      }
      // A channel without products, as the blank codes have, has nothing to balance.
      if (np > 0) {
        EXPECT_EQ(q, p.ich[k]) << "charge in channel " << n;
        EXPECT_EQ(b, p.ibar[k]) << "baryon number in channel " << n;
      }
    }
    // A tolerance is needed because the sum runs over many decimal fractions; the D+ alone has 63
    // channels, 456 to 518.
    EXPECT_NEAR(sum, 1.0, 1e-9);
  }
}

TEST(PartTable, ChargeConjugatesAndPartnersPointBack) {
  const Part p;
  for (int k = KPLOW; k <= KPHIGH; ++k) {
    const int c = p.ichcon[k];
    if (c == 0) continue;
    SCOPED_TRACE(k);
    // repeated states point at the conjugate of their original
    const bool repeat = k == 26 || k == 29 || (k >= 48 && k <= 50) || k == 208 || k == 209;
    // Code 26 shows why: its conjugate is 23, and 23 points at itself, not back at 26. Charge,
    // baryon number and mass below must hold for repeats as well.
    if (!repeat) {
      EXPECT_EQ(p.ichcon[c], k);
    }
    // A state that is its own conjugate, such as the neutral pion, passes only with charge 0, and
    // the next line asks the same of its baryon number.
    EXPECT_EQ(p.ich[c], -p.ich[k]);
    EXPECT_EQ(p.ibar[c], -p.ibar[k]);
    EXPECT_EQ(p.am[c], p.am[k]);
  }
  for (int k = KPLOW; k <= KPHIGH; ++k) {
    const int s = p.isosym[k];
    if (s == 0) continue;
    SCOPED_TRACE(k);
    // Baryon number is the only quantity compared, since partners may differ in charge and mass:
    // proton and neutron are partners with charges 1 and 0 and slightly different masses.
    EXPECT_EQ(p.ibar[s], p.ibar[k]);
  }
}

// Up to code 94 both numberings are the same, in either direction. Beyond that 0 marks a code
// without a counterpart, and the two arrays end at different bounds.
TEST(PartTable, ResonanceModelNumbering) {
  const Part p;
  for (int k = -6; k <= 94; ++k) {
    EXPECT_EQ(p.kptoia[k], k);
    EXPECT_EQ(p.iatokp[k], k);
  }
  for (int k = 95; k <= KPHIGH; ++k) EXPECT_EQ(p.kptoia[k], 0) << k;
  for (int ia = 95; ia <= IAHIGH; ++ia) EXPECT_EQ(p.iatokp[ia], 0) << ia;
}

TEST(PartTable, FamilyOfEachTransportCode) {
  const Part p;
  // Keyed by family number, with the transport codes that belong to it. Since iptype holds one
  // value per code, listing a code under two families would fail one of the two checks.
  const std::map<int, std::set<int>> families = {
      {-60, {-6}}, {-50, {-5}}, {-40, {-4}}, {-30, {-3}}, {-20, {-2}}, {-4, {12, 19}},
      {-1, {30}}, {0, {-1, 3, 4, 5, 6, 7, 10, 11, 27, 28, 29, 40, 41, 42, 43, 44, 63, 64}},
      {1, {1, 8}}, {2, {2, 9}}, {3, {13, 14, 23, 26}}, {4, {15, 24}}, {5, {16, 25}},
      {6, {17, 20, 21, 22}}, {7, {34, 36}}, {8, {38}}, {9, {18, 31, 32, 33}}, {10, {35, 37}},
      {11, {39}}, {12, {45, 47}}, {13, {46, 48}}, {14, {49, 50}}, {15, {51}}, {16, {52, 53}},
      {17, {54, 55}}, {18, {56}}, {19, {57}}, {20, {58, 59}}, {21, {60, 61}}, {22, {62}},
      {25, {0}}};
  int seen = 0;
  for (const auto& [fam, codes] : families)
    for (int ip : codes) {
      EXPECT_EQ(p.iptype[ip], fam) << ip;
      ++seen;
    }
  // Transport codes -6 to 64 are 71 in number, so this total shows that the map above leaves none
  // out.
  EXPECT_EQ(seen, 71);
  for (int ip = IPLOW; ip <= IPHIGH; ++ip) EXPECT_EQ(p.idcflg[ip], 0) << ip;
}

TEST(PartTable, TransportAndGeneratorCodesRoundTrip) {
  const Part p;
  // Generator codes of transport codes 31 and up, found at ip - 31: entry 0 makes 31 the code 99,
  // and entry 9 makes 40 the neutron, 8. The two zeros at the end are 63 and 64, which have no
  // generator code.
  const int high[] = {99, 100, 101, 97, 102, 98, 103, 109, 115, 8, 131, 132, 133, 134, 117, 118, 116,
                      119, 120, 121, 137, 138, 139, 143, 144, 145, 149, 150, 151, 155, 156, 157, 0, 0};
  for (int ip = IPLOW; ip <= IPHIGH; ++ip) {
    const int kp = p.iptokp[ip];
    // Up to 30 the two numberings agree, so only the higher codes need the list.
    EXPECT_EQ(kp, ip <= 30 ? ip : high[ip - 31]) << ip;
    if (kp == 0) continue;
    if (ip == 40) {
      // The neutron is reached from both 8 and 40 but can map back to just one of them, and that
      // is 8.
      EXPECT_EQ(p.kptoip[kp], 8);  // the low-energy neutron is one-way
      continue;
    }
    EXPECT_EQ(p.kptoip[kp], ip) << ip;
  }
  for (int k = KPLOW; k <= KPHIGH; ++k) {
    const int ip = p.kptoip[k];
    // Elsewhere 0 means no transport code, but for k = 0 it is a real entry, so the mapping of 0
    // onto 0 is still checked.
    if (ip == 0 && k != 0) continue;
    if (k == 135 || k == 136) {
      EXPECT_EQ(ip, k - 108);  // the second muon-neutrino pair maps to 27 and 28 ...
      EXPECT_EQ(p.iptokp[ip], k - 108);  // ... which map back to themselves
      continue;
    }
    EXPECT_EQ(p.iptokp[ip], k) << k;
  }
}

TEST(PartTable, PdgCodesRoundTrip) {
  const Part p;
  // every code with a PDG number maps back to the lowest code that carries it
  for (int k = 1; k <= KHMCHI; ++k) {
    // The expected answer is found by a plain search from code 1 upwards, independent of how
    // mcihad works. For 135 the number is 14, and the search stops at 27, which holds it first.
    // Were a number missing from the column, lowest would stay 0 and mcihad would have to return
    // 0.
    const int pdg = mpdgha(k);
    int lowest = 0;
    for (int j = 1; j <= KHMCHI && lowest == 0; ++j)
      if (HAMCIN.khmcin[j] == pdg) lowest = j;
    EXPECT_EQ(mcihad(pdg), lowest) << k;
  }
  // all three numberings agree for the transported particles, except the
  // one-way entries
  for (int ip = 1; ip <= IPHIGH; ++ip) {
    const int kp = p.iptokp[ip];
    const int pdg = kp != 0 ? mpdgha(kp) : 0;
    // Code 40 is skipped because its way back through PDG 2112 ends at transport code 8.
    if (kp == 0 || pdg == 0 || ip == 40) continue;
    EXPECT_EQ(mcihad(pdg), kp) << ip;
    // Closes the circle through all three numberings, for example 34 to 97 to 3322, then back to
    // 97 and 34.
    EXPECT_EQ(p.kptoip[mcihad(pdg)], ip) << ip;
  }
  // the duplicated PDG codes return the lower index
  EXPECT_EQ(mcihad(14), 27);
  EXPECT_EQ(mcihad(-14), 28);
  EXPECT_EQ(mpdgha(135), 14);
  EXPECT_EQ(mcihad(20443), 129);
  EXPECT_EQ(mcihad(3224), 48);
  EXPECT_EQ(mcihad(3214), 49);
  EXPECT_EQ(mcihad(3114), 50);
  // Codes 104 to 106 carry the PDG numbers of 48 to 50, which is why the three lookups above have
  // two candidates and must return the lower one.
  for (int k = 104; k <= 106; ++k) EXPECT_EQ(mpdgha(k), mpdgha(k - 56));
}

TEST(Qquark, FlavourTableAndValenceQuarks) {
  const Qquark q;
  // Electric charge in thirds, entry f + 6 for flavours -6 to 7. Flavour 1 is up (2) and 2 is down
  // (-1), the reverse of the PDG order; a negative flavour is the antiquark with the opposite
  // sign.
  const int e[] = {-2, 1, -2, 1, 1, -2, 0, 2, -1, -1, 2, -1, 2, 0};
  // Strangeness, laid out the same way: -1 for the strange quark at 3 and +1 for its antiquark at
  // -3.
  const int s[] = {0, 0, 0, 1, 0, 0, 0, 0, 0, -1, 0, 0, 0, 0};
  for (int f = -6; f <= 7; ++f) {
    EXPECT_EQ(q.iqechr[f], e[f + 6]);
    EXPECT_EQ(q.iqschr[f], s[f + 6]);
    // Baryon number, also in thirds, so a quark counts 1 and an antiquark -1; 0 and 7 carry none.
    EXPECT_EQ(q.iqbchr[f], f == 0 || f == 7 ? 0 : (f > 0 ? 1 : -1));
  }
  EXPECT_EQ(q.iqcchr[4], 1);
  EXPECT_EQ(q.iquchr[5], -1);
  EXPECT_EQ(q.iqtchr[6], 1);
  EXPECT_EQ(q.iqichr[2], -1);
  // the valence content gives each transport code its charge and baryon number
  const Part p;
  for (int ip = 1; ip <= IPHIGH; ++ip) {
    // Sums stay in whole thirds so that the comparison is exact. A pi+ of up and anti-down gives 2
    // + 1 = 3 for charge and 1 - 1 = 0 for baryon number.
    int charge3 = 0, baryon3 = 0, nq = 0;
    for (int j = 1; j <= 3; ++j) {
      const int f = q.mquark(j, ip);
      charge3 += q.iqechr[f];
      baryon3 += q.iqbchr[f];
      nq += f != 0;
    }
    // Codes without valence quarks are passed over; the electron would otherwise fail with a quark
    // charge of 0 against its own -1.
    if (nq == 0) continue;
    const int kp = p.iptokp[ip];
    EXPECT_EQ(charge3, 3 * p.ich[kp]) << ip;
    EXPECT_EQ(baryon3, 3 * p.ibar[kp]) << ip;
  }
  // Code 26 repeats the neutral pion as a down quark and its antiquark, and 29 repeats the eta as
  // a strange pair. Both sum to zero charge, so the loop above could not tell a wrong flavour
  // here.
  EXPECT_EQ(q.mquark(1, 26), 2);
  EXPECT_EQ(q.mquark(2, 26), -2);
  EXPECT_EQ(q.mquark(1, 29), 3);
  EXPECT_EQ(q.mquark(2, 29), -3);
  for (int ip : {3, 7, 12, 19, 30, 41, 63, 64})
    for (int j = 1; j <= 3; ++j) EXPECT_EQ(q.mquark(j, ip), 0) << ip;
  // Transport code 40 is a second entry for the neutron and needs the same quarks as 8.
  for (int j = 1; j <= 3; ++j) EXPECT_EQ(q.mquark(j, 40), q.mquark(j, 8));
}

}  // namespace
}  // namespace zqora
