// The channel cross sections of a neutrino on a free proton and neutron:
// quasi-elastic from the analytic model, resonance, deep-inelastic and
// charm interpolated in the tables of NUXSNC (sigma/E on a logarithmic
// energy grid), each by charged and neutral current, into NUINFO.
#include <cmath>

#include "neutrino/neutrino.h"
#include "neutrino/nu_tables.h"
#include "records/nikncm.h"
#include "records/nuinfo.h"
#include "records/nuxsnc.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/numerics.h"

namespace zqora {

namespace {

constexpr double kMbTo1e38 = 1e11;  // mb to 1e-38 cm2

// One channel of the eight: its interaction type, current, switch and
// value per target.
struct Channel {
  int type;
  int current;
  bool Nuinfo::*on;
  Nuinfo::ByNucleon Nuinfo::*sigma;
};
constexpr Channel kChannels[8] = {
    {1, 1, &Nuinfo::lqelcc, &Nuinfo::sgqecc}, {1, 0, &Nuinfo::lqelnc, &Nuinfo::sgqenc},
    {2, 1, &Nuinfo::lrescc, &Nuinfo::sgrscc}, {2, 0, &Nuinfo::lresnc, &Nuinfo::sgrsnc},
    {3, 1, &Nuinfo::ldiscc, &Nuinfo::sgdscc}, {3, 0, &Nuinfo::ldisnc, &Nuinfo::sgdsnc},
    {4, 1, &Nuinfo::lchacc, &Nuinfo::sgchcc}, {4, 0, &Nuinfo::lchanc, &Nuinfo::sgchnc},
};

bool selected(int idint, int type) {
  if (idint < 0) return true;
  if (idint == 5) return type == 3 || type == 4;
  return idint == type;
}

// The cross section (mb) of the channel just set up in NIKNCM.
double channel_mb(int type, int current) {
  const Nikncm& n = NIKNCM;
  const bool cc = current == 1;
  switch (type) {
    case 1: return cc ? qeccin(n.q2mnnk, n.q2mxnk) : qencin(n.q2mnnk, n.q2mxnk);
    case 2: return cc ? rsccin(0, 0, 0, 0) : rsncin(0, 0, 0, 0);
    case 3: return cc ? dsccin(0, 0, 0, 0) : dsncin(0, 0, 0, 0);
    default: return cc ? chccin(0, 0, 0, 0) : chncin(0, 0, 0, 0);
  }
}

// The eight channels on target it (1 proton, 2 neutron); their sum.
double target_channels(int kproj, int it, int icccur, int idint, double entrno, bool llabfr) {
  Nuinfo& u = NUINFO;
  const int ktarg = it == 1 ? 1 : 8;
  double sum = 0.0;
  for (const Channel& c : kChannels) {
    const bool allowed = c.current == 1 ? icccur != 0 : icccur <= 0;
    double v = 0.0;
    if (allowed && selected(idint, c.type) && u.*c.on) {
      bool below = false;
      niknst(kproj, ktarg, c.current, c.type, entrno, llabfr, below);
      if (!below) v = channel_mb(c.type, c.current) * kMbTo1e38;
    }
    (u.*c.sigma)[it] = v;
    sum += v;
  }
  return sum;
}

// The table value (mb) of channel irsdis for the collision in NIKNCM.
double table_of_collision(int irsdis, bool cc) {
  const Nikncm& n = NIKNCM;
  const int j = (n.ipnikn - 12) / 15 + 1;
  const int in = 2 * j - n.ipnikn % 2;
  const int it = (n.ktnikn - 1) / 7 + 1;
  return dsrsin(in, it, irsdis, cc, n.eneink);
}

// log10(sigma/E) at x from np points starting at x0, step h; two points
// are joined by a straight line (the four-point form needs three).
double interpolate(double x, double h, double x0, const double* t, int np) {
  if (np == 2) return t[0] + (x - x0) / h * (t[1] - t[0]);
  double v = 0.0;
  e4intp(x, v, h, x0, t, np);
  return v;
}

}  // namespace

void nixsst(int kproj, int ktarg, int icccur, int idint, double entrno, bool llabfr, double* sgnunc) {
  if (idint == 0 || idint > 5) zqstop_error(" STOP:NIXSST-UNKNOWN-INTERACTION-TYPE");
  if (ktarg < 0) sgnunc[0] = sgnunc[1] = 0.0;
  for (int it = 1; it <= 2; ++it) {
    if (ktarg >= 0 && ktarg != (it == 1 ? 1 : 8)) continue;
    sgnunc[it - 1] = 0.0;
    sgnunc[it - 1] = target_channels(kproj, it, icccur, idint, entrno, llabfr);
  }
}

double rsccin(double, double, double, double) { return table_of_collision(2, true); }
double rsncin(double, double, double, double) { return table_of_collision(2, false); }
double dsccin(double, double, double, double) { return table_of_collision(3, true); }
double dsncin(double, double, double, double) { return table_of_collision(3, false); }
double chccin(double, double, double, double) { return table_of_collision(4, true); }
double chncin(double, double, double, double) { return table_of_collision(4, false); }

double dsrsin(int jnuflg, int itrflg, int irsdis, bool lflgcc, double enuhlp) {
  if (irsdis < 2 || irsdis > 4) {
    write_free(11, {" *** Dsrsin???", itrflg, jnuflg, lflgcc, " ***"});
    zqstop_error(" STOP: DSRSIN-??" "?-UNKNOWN INT. TYPE");  // split: no trigraph
  }
  const int in = lflgcc ? jnuflg : 2 - jnuflg % 2;
  const NuTable t = nu_table(irsdis, lflgcc);
  const int s = t.slot(itrflg, in);
  if (enuhlp <= t.e0[s] || !NUXSNC.lfrsds) return 0.0;
  const int first = t.me[s], last = t.ne[s];
  const double x = std::log10(enuhlp);
  const double xend = t.a0[s] + t.da[s] * last, xstart = t.a0[s] + t.da[s] * first;
  if (xstart >= x || last < first) return 0.0;
  const double v = interpolate(std::min(x, xend), t.da[s], xstart, t.column(itrflg, in) + first, last - first + 1);
  return std::pow(10.0, v) * enuhlp * 1e-11;
}

}  // namespace zqora
