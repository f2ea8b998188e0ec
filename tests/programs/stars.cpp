// User dump of a test build of the program: the inelastic interactions of
// the primaries (code 101, generation 1), each written on the main output
// with what it started from and what it left, so that a run test can check
// every event's balance and the spectra of its products.
//   " star: <A> <Z> <E in> <E out> <charge in> <charge out> <baryons in> <baryons out>"
// E in is the projectile's total energy at the event plus the target's
// mass; E out the total energies of the secondaries (GENSTK), of the heavy
// fragments (FHEAVY) and of the residual with its excitation (GeV), masses
// in the convention of the break-up tables. Then one line for each
// secondary (its particle code) and each heavy fragment (minus its kind):
//   " product: <code> <A> <Z> <kinetic energy (GeV)> <direction cosine along z>"
#include "records/fheavy.h"
#include "records/frbkcm.h"
#include "records/genstk.h"
#include "records/part.h"
#include "records/resnuc.h"
#include "records/trackr.h"
#include "run/mgdraw.h"
#include "runtime/fortfmt.h"

namespace zqora {
namespace {

struct Sums {
  double e = 0.0;
  int charge = 0, baryons = 0;
};

double fragment_mass(int k) { return FRBKCM.lncmss ? FHEAVY.amnhea[k] : FHEAVY.amheav[k]; }

Sums products() {
  Sums s;
  const Genstk& g = GENSTK;
  for (int i = 1; i <= g.np; ++i) {
    const int kp = PART.iptokp[g.kpart[i]];
    s.e += g.tki[i] + PART.am[kp];
    s.charge += PART.ich[kp], s.baryons += PART.ibar[kp];
  }
  const Fheavy& f = FHEAVY;
  for (int i = 1; i <= f.npheav; ++i) {
    const int k = f.kheavy[i];
    s.e += f.tkheav[i] + fragment_mass(k);
    s.charge += f.icheav[k], s.baryons += f.ibheav[k];
  }
  const Resnuc& r = RESNUC;
  if (r.ibres >= 1) {
    s.e += (FRBKCM.lncmss ? r.amnres : r.ammres) + r.ekres + GENSTK.tvcms;
    s.charge += r.icres, s.baryons += r.ibres;
  }
  return s;
}

void write_products() {
  const Genstk& g = GENSTK;
  for (int i = 1; i <= g.np; ++i) {
    const int kp = PART.iptokp[g.kpart[i]];
    write_fmt(11, "(1X,A,3I6,1P,2E23.15)",
              {"product:", g.kpart[i], PART.ibar[kp], PART.ich[kp], g.tki[i], g.czr[i]});
  }
  const Fheavy& f = FHEAVY;
  for (int i = 1; i <= f.npheav; ++i) {
    const int k = f.kheavy[i];
    write_fmt(11, "(1X,A,3I6,1P,2E23.15)", {"product:", -k, f.ibheav[k], f.icheav[k], f.tkheav[i], f.czheav[i]});
  }
}

}  // namespace

void usdraw(int icode, int, double, double, double) {
  if (icode != 101 || TRACKR.ltrack != 1) return;
  const Resnuc& r = RESNUC;
  const int kp = PART.iptokp[TRACKR.jtrack];
  const double e_in = TRACKR.etrack + (FRBKCM.lncmss ? r.amntar : r.ammtar);
  const Sums s = products();
  write_fmt(11, "(1X,A,2I6,1P,2E23.15,4I6)",
            {"star:", r.ibtar, r.ichtar, e_in, s.e, r.ichtar + PART.ich[kp], s.charge, r.ibtar + PART.ibar[kp],
             s.baryons});
  write_products();
}

}  // namespace zqora
