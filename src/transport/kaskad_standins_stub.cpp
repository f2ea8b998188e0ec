// Stand-ins of the operations of kaskad_standins.h until their subsystems
// are written. Each says once on the main output what it stands in for
// when it is reached.
#include <cstdlib>
#include <string>

#include "records/paprop.h"
#include "records/sumcou.h"
#include "records/trackr.h"
#include "records/zqxmat.h"
#include "runtime/units.h"
#include "scoring/hooks.h"
#include "transport/kaskad_standins.h"

namespace zqora {

namespace {

void say_once(bool& said, const char* text) {
  if (said) return;
  said = true;
  unit_write(11, std::string(" *** ") + text + " ***");
}

bool said_kasemf = false, said_rdcyev = false;

}  // namespace

void kasemf(int ij, double etot, double, double x, double y, double z, double, double, double, double wee,
            double, int mreg, int, int llo) {
  say_once(said_kasemf,
           "Electromagnetic shower transport not available yet: electrons, positrons and photons deposit their "
           "energy on the spot");
  const double ek = etot - PAPROP.am[ij];
  const double dep = (ek + PAPROP.amdisc[ij]) * wee;
  SUMCOU.edpsco(2, TRACKR.iprodc == 2 ? 2 : 1) += dep;
  // Scored where there is matter to score in.
  const int reg = std::abs(mreg);
  if (reg >= 1 && reg <= ZQXMAT.nregs && ZQXMAT.medzqx(reg, TRACKR.iprodc == 2 ? 2 : 1) > 2) {
    geoden(211, x, y, z, reg, dep, ek < 0.2 ? 504 : 502, llo, dep, 0);
  }
}

void em2fls() {}

void kasoph(int) {}

void propph(int, int, double, bool, double& dedxck, double& dedxsc, double& avddsc, int, double, double,
            double) {
  dedxck = dedxsc = avddsc = 0.0;
}

void rdcyev(int, int, int, double, double, int, double, bool, int) {
  say_once(said_rdcyev, "Radioactive decay not available yet: radioactive nuclei produce no radiation");
}

bool lcrchn() { return false; }

}  // namespace zqora
