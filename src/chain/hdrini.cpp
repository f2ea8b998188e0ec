// The parameters of the chain fragmentation: the SORLEN card entry, which
// stores the built-in values, and the set-up before the first event, which
// fills the flavour tables from their particle names, clears the chain
// state and applies the fall-backs of the general parameters.
#include <string>

#include "chain/chain.h"
#include "records/global.h"
#include "records/inpdat.h"
#include "records/part.h"
#include "records/sorlcm.h"
#include "runtime/abort.h"

namespace zqora {

namespace {

bool lsetup = false;  // the defaults were applied at least once
bool lhdinp = false;  // the last setting came through the card entry

// The flavour tables by particle name, in row order: entry 6(i-1)+j of a
// meson list is element (i, j), entry 21(i-1)+j of a baryon list element
// (i, j). A blank name is no state (code 0).
constexpr const char* kIp[36] = {
    "PI0", "PI-", "K-",  "D0",     "", "", "PI+", "PI0", "AK0", "D+",   "", "",
    "K+",  "K0",  "ETA550", "DS+", "", "", "AD0", "D-",  "DS-", "ETAC", "", "",
    "",    "",    "",    "",       "", "", "",    "",    "",    "",     "", ""};
constexpr const char* kIvv[36] = {
    "RHO077", "RHO-77", "K*-892", "D*0",  "", "", "RHO+77", "RHO077", "AK*089", "D*+", "", "",
    "K*+892", "K*0892", "PHI",    "DS*+", "", "", "AD*0",   "D*-",    "DS*-",   "PSI", "", "",
    "",       "",       "",       "",     "", "", "",       "",       "",       "",    "", ""};

// A baryon table row lists the ten diquarks uu ud us uc dd ds dc ss sc cc,
// placed at their indices 1 2 3 4 7 8 9 12 13 16.
constexpr int kDiquarkSlot[10] = {1, 2, 3, 4, 7, 8, 9, 12, 13, 16};
using BaryonRows = const char* [4][10];
constexpr BaryonRows kIb = {
    {"", "P", "SIGM+", "SIGC++", "NEU", "SIGM0", "LAMDC+", "XSI0", "XSIC+", "XU++"},
    {"P", "NEU", "SIGM0", "LAMDC+", "", "SIGM-", "SIGMC0", "XSI-", "XSIC0", "XD+"},
    {"SIGM+", "SIGM0", "XSI0", "XSIC+", "SIGM-", "XSI-", "XSIC0", "", "OMEGC0", "XS+"},
    {"SIGC++", "LAMDC+", "XSIC+", "XU++", "SIGMC0", "XSIC0", "XD+", "OMEGC0", "XS+", ""}};
constexpr BaryonRows kIbb = {
    {"DE++12", "DEL+12", "SIG*+", "SGC*++", "DEL012", "SIG*0", "SIGC*+", "XSI*0", "S*+", "XU*++"},
    {"DEL+12", "DEL012", "SIG*0", "SIGC*+", "DEL-12", "SIG*-", "SIGC*0", "XSI*-", "S*0", "XD*+"},
    {"SIG*+", "SIG*0", "XSI*0", "S*+", "SIG*-", "XSI*-", "S*0", "OMEGA-", "T*0", "XS*+"},
    {"SGC*++", "SIGC*+", "S*+", "XU*++", "SIGC*0", "S*0", "XD*+", "T*0", "XS*+", "TETA++"}};
constexpr BaryonRows kIa = {
    {"", "AP", "ASIG-", "ASGC--", "ANEU", "ASIG0", "ALAMC-", "AXSI0", "AXSIC-", "AXU--"},
    {"AP", "ANEU", "ASIG0", "ALAMC-", "", "ASIG+", "ASIGC0", "AXSI+", "AXSIC0", "AXD-"},
    {"ASIG-", "ASIG0", "AXSI0", "AXSIC-", "ASIG+", "AXSI+", "AXSIC0", "", "AOMEC0", "AXS"},
    {"ASGC--", "ALAMC-", "AXSIC-", "AXU--", "ASIGC0", "AXSIC0", "AXD-", "AOMEC0", "AXS", ""}};
constexpr BaryonRows kIaa = {
    {"AD--12", "ADE-12", "ASIG*-", "ASC*--", "ADE012", "ASIG*0", "ASGC*-", "AXSI*0", "AS*-", "AXU*--"},
    {"ADE-12", "ADE012", "ASIG*0", "ASGC*-", "ADE+12", "ASIG*+", "ASGC*0", "AXSI*+", "AS*0", "AXD*-"},
    {"ASIG*-", "ASIG*0", "AXSI*0", "AS*-", "ASIG*+", "AXSI*+", "AS*0", "OMEGA+", "AT*0", "AXS*-"},
    {"ASC*--", "ASGC*-", "AS*-", "AXU*--", "ASGC*0", "AS*0", "AXD*-", "AT*0", "AXS*-", "ATET--"}};

// Generator code of a particle name (the lowest code carrying it); an
// unknown name is a damaged particle table.
int code_of(const char* name) {
  if (name[0] == '\0') return 0;
  for (int k = KPLOW; k <= KPHIGH; ++k)
    if (CHPART.aname[k] == name) return k;
  zqabrt("HDRINI", std::string("UNKNOWN PARTICLE ") + name);
}

// The six tables resolved once, on the first set-up.
struct FlavourTables {
  Array2<int, 1, 6, 1, 6> imps{}, imve{};
  Array2<int, 1, 6, 1, 21> ib08{}, ib10{}, ia08{}, ia10{};
};

void fill_meson(Array2<int, 1, 6, 1, 6>& t, const char* const (&names)[36]) {
  for (int i = 1; i <= 6; ++i)
    for (int j = 1; j <= 6; ++j) t(i, j) = code_of(names[6 * (i - 1) + j - 1]);
}

void fill_baryon(Array2<int, 1, 6, 1, 21>& t, const BaryonRows& rows) {
  for (int i = 1; i <= 4; ++i)
    for (int d = 0; d < 10; ++d) t(i, kDiquarkSlot[d]) = code_of(rows[i - 1][d]);
}

const FlavourTables& flavour_tables() {
  static const FlavourTables tables = [] {
    FlavourTables t;
    fill_meson(t.imps, kIp);
    fill_meson(t.imve, kIvv);
    fill_baryon(t.ib08, kIb);
    fill_baryon(t.ib10, kIbb);
    fill_baryon(t.ia08, kIa);
    fill_baryon(t.ia10, kIaa);
    return t;
  }();
  return tables;
}

// Every built-in value of INPDAT (but the flavour tables and ikmsrl) and HRSCCM.
void store_defaults() {
  Inpdat& d = INPDAT;
  d.a1vbvx = 1.0, d.a1vmvx = 1.0, d.a1obvx = 1.0, d.a1omvx = 1.0;
  d.a1bsrl = 1.0, d.a1msrl = 1.0, d.amesrz = 0.912, d.avbsrl = 0.4;
  d.avmsrl = 0.82, d.aobsrl = 0.4, d.aomsrl = 0.82, d.anbsrl = 2.0;
  d.anmsrl = 0.82, d.bvbsrl = 0.85, d.bvmsrl = 0.85, d.bobsrl = 0.85;
  d.bomsrl = 0.85, d.bzbsrl = 0.85, d.bzmsrl = 0.85, d.epcsrl = 2.5;
  d.b1sorl = 7.0, d.b2sorl = 7.0, d.c1sorl = 0.0, d.c2sorl = 0.0;
  d.d12srl = 1.0, d.b1ssrl = 0.0, d.b2ssrl = 0.0, d.b1dsrl = 0.0;
  d.b2dsrl = 0.0, d.b3sorl = 2.3, d.c3sorl = 5.0, d.d3sorl = 10000.0;
  d.e3sorl = 0.0, d.f3sorl = 1.0, d.q3sorl = 1.0, d.t3sorl = 0.0;
  d.p3sorl = 0.0, d.r3sorl = 0.5, d.s3sorl = 0.7, d.w3sorl = 0.4;
  d.y3sorl = -4.0, d.z3sorl = -1.0, d.betmvx = 7.7, d.betbvx = 8.5;
  d.betmch = 9.3, d.betbch = 10.1, d.betmbt = 8.0, d.betbbt = 8.0;
  d.betmtp = 8.0, d.betbtp = 8.0, d.assorl = 0.25, d.b8sorl = 1.0 / 3.0;
  d.p1sorl = 0.5, d.p2sorl = 0.5, d.e2sorl = 1.0, d.estsrl = 0.5;
  d.diqsrl = 0.65, d.popsrl = 0.75, d.polwvx = 0.5, d.popevx = 0.94;
  d.popsvx = 0.75, d.psssrl = 1.0 / 3.0, d.dsssrl = 0.5, d.pccsrl = -0.86;
  d.dccsrl = 0.5, d.pvcsrl = 80000.2, d.uqmsrl = 0.25, d.dqmsrl = 0.25;
  d.cqmsrl = 1.29, d.sqmsrl = 0.5, d.bqmsrl = 5.0, d.tqmsrl = 175.0;
  d.qrkmss = {{0.0, 0.08, 0.08, 0.35, 2.1, 5.0, 175.0}};
  d.dm0srl = 0.71, d.fm0srl = 1.0, d.rm0srl = 0.3, d.sm0srl = 0.1;
  d.bm0srl = 1.0e6, d.em0srl = 0.1, d.tm0srl = 0.25, d.ur0srl = 1.0;
  d.dr0srl = 1.0, d.sr0srl = 1.0, d.uuusrl = 0.35, d.suusrl = -0.01;
  d.ssusrl = -0.22, d.ssssrl = -0.07, d.b0chvx = 4.2, d.bpchvx = 0.48;
  d.c0chvx = 6.0, d.cpchvx = 0.0, d.ch3srl = 0.75, d.betpch = 1.0;
  d.ltsorl = 0, d.lesorl = 0, d.isusrz = 4, d.iptsrl = 2053, d.i3sorl = 0;
  d.ie0srl = 11, d.iudsrl = 32, d.ippsrl = 4312101, d.ifrsrl = 40102203;
  d.im0srl = 22022092, d.ivlsrl = 1, d.iqqsrl = 1, d.itchvx = 0, d.ichsrl = 1;
  Hrsccm& h = HRSCCM;
  h.pahrsc = 1.1, h.pjhrsc = 1.3, h.pghrsc = 0.0, h.xehrsc = 0.0, h.ifhrsc = 1;
}

// A member at or below -5e-16 stands for the general value.
void fall_back(double& member, double general) {
  if (member <= -5e-16) member = general;
}

void clear_chain_state() {
  Sorlcm& s = SORLCM;
  for (int ll = 0; ll <= 1; ++ll) {
    for (int j = 0; j <= KMXJCM; ++j) {
      s.rpx(j, ll) = s.rpy(j, ll) = s.rpz(j, ll) = s.re(j, ll) = 0.0;
      s.rpx1(j, ll) = s.rpx2(j, ll) = s.rpy1(j, ll) = s.rpy2(j, ll) = 0.0;
      s.isk12(j, ll) = s.kfr1(j, ll) = s.kfr2(j, ll) = s.iv(j, ll) = 0;
      s.loq1(j, ll) = s.loq2(j, ll) = false;
    }
  }
}

}  // namespace

void hdrinp(const Array<double, 1, 6>&, std::string_view sdum) {
  lhdinp = true;
  INPDAT.lhdinc = true;
  lsetup = true;
  // The card is a version check: it re-applies the defaults of this version only.
  if (!(GLOBCH.crvrfl == sdum)) zqabrt("HDRINI", "OPTION RESERVED FOR DEVELOPERS");
  store_defaults();
}

void hdrini() {
  VALITA.lswtch = false;
  const FlavourTables& t = flavour_tables();
  Inpdat& d = INPDAT;
  d.imps = t.imps, d.imve = t.imve;
  d.ib08 = t.ib08, d.ib10 = t.ib10, d.ia08 = t.ia08, d.ia10 = t.ia10;
  clear_chain_state();
  if (lsetup) {
    fall_back(d.a1vbvx, d.a1bsrl), fall_back(d.a1obvx, d.a1bsrl);
    fall_back(d.a1vmvx, d.a1msrl), fall_back(d.a1omvx, d.a1msrl);
    fall_back(d.avbsrl, d.anbsrl), fall_back(d.aobsrl, d.anbsrl);
    fall_back(d.avmsrl, d.anmsrl), fall_back(d.aomsrl, d.anmsrl);
    fall_back(d.bvbsrl, d.bzbsrl), fall_back(d.bobsrl, d.bzbsrl);
    fall_back(d.bvmsrl, d.bzmsrl), fall_back(d.bomsrl, d.bzmsrl);
    return;
  }
  lhdinp = false;
  lsetup = true;
  store_defaults();
}

}  // namespace zqora
