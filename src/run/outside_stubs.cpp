// Stand-ins of the optional outside components. None of them is part of
// the system: each is never selected, does nothing, or stops the run when
// it is reached anyway. All are weak symbols: a real component linked into
// the program replaces them.
#include "run/outside.h"

#include "records/genthr.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"

#define ZQ_WEAK __attribute__((weak))

namespace zqora {

namespace {

// The number written with (I8) and moved to the left.
void number_to_name(int n, std::string& name, std::string_view routine, std::string_view reason) {
  std::string s = format_fmt("(I8)", {n})[0];
  s.resize(8, ' ');
  if (s[7] == ' ') zqabrt(routine, reason);
  while (s[0] == ' ') s = s.substr(1) + " ";
  name = s;
}

}  // namespace

ZQ_WEAK void jomiwr(int, int, int, int&) {}
ZQ_WEAK void g1wr(double&, double&, double&, double*, int&, int&, double&, int&, double&, int&, double&, int&, int&,
                  double*, int*) {}
ZQ_WEAK void g1rtwr() {}
ZQ_WEAK void lkwr(double&, double&, double&, double*, int&, int&, int&, int&, int&) {}
ZQ_WEAK void lkfxwr(double&, double&, double&, double*, int&, int&, int&, int&, int&) {}
ZQ_WEAK void lkmgwr(double&, double&, double&, double*, int&, int&, int&, int&, int&) {}
ZQ_WEAK void lkdbwr(double&, double&, double&, double*, int&, int&, int&, int&, int&) {}
ZQ_WEAK void nrmlwr(double&, double&, double&, double&, double&, double&, double*, int&, int&, int&) {}
ZQ_WEAK void inihwr(int&) {}
ZQ_WEAK int isvhwr(int, int) { return -1; }
ZQ_WEAK void conhwr(int&, int&) {}
ZQ_WEAK int idnrwr(int, int) { return 0; }
ZQ_WEAK int iltcwr(int) { return 0; }
ZQ_WEAK double rgvlwr(int) { return 1.0; }
ZQ_WEAK void rg2nwr(int ir, std::string& regnam) { number_to_name(ir, regnam, "RG2NWR", "REGNAM(8:8) BLANK"); }
ZQ_WEAK void lt2nwr(int il, std::string& latnam) { number_to_name(il, latnam, "LT2NWR", "LATNAM(8:8) BLANK"); }
ZQ_WEAK void zqgfwr(int) {}

// The outside generators are never chosen: their thresholds are out of reach.
ZQ_WEAK void evdini(const What6&, std::string_view) {
  GENTHR.vqjhdt = 1.0e30;
  GENTHR.vqjiot = 1.0e30;
}
ZQ_WEAK void evqmdi(const What6&, std::string_view) { GENTHR.qmdiot = 1.0e30; }
ZQ_WEAK void evmyqi(const What6&, std::string_view) { GENTHR.qmmiot = 1.0e30; }
ZQ_WEAK void eventd(int, double, double, double, double, double, double, int) {
  zqabrt("EVENTD", "DUMMY EVENTD CALLED");
}
ZQ_WEAK void eveqmd(int, double, double, double, double, double, double, int) {
  zqabrt("EVEQMD", "DUMMY EVEQMD CALLED");
}
ZQ_WEAK void eventu(int, double, double, double, double, double, double, int) {
  zqabrt("EVENTU", "DUMMY EVENTU CALLED");
}
ZQ_WEAK void evuini(const What6&, std::string_view) {
  const char* fmt = "('1 No such EventU(ser) particle interaction model. ',' Please provide one.')";
  write_fmt(11, fmt);
  write_fmt(15, fmt);
  zqstop("", 1);
}

ZQ_WEAK void fnuxex(bool& lnuxok) { lnuxok = false; }
ZQ_WEAK void fnuxin(int, int, double, double) {}
ZQ_WEAK void fnuxfl() {}
ZQ_WEAK void fnuxev(double, int, int, bool&) {}
ZQ_WEAK void fnuxgp(double*, double*) {}
ZQ_WEAK void vikfll(int) {}

ZQ_WEAK double f2ckmt(double, double, int) { zqabrt("F2CKMT", "DUMMY F2 CALLED"); }
ZQ_WEAK void pstfdm(double, double, double, double, double, double, double, double, double, double, double, double,
                    double, double) {
  zqabrt("PSTFDM", " PSTFDM CALLED");
}
ZQ_WEAK void eveout() {}

}  // namespace zqora
