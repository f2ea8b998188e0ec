// The total pre-equilibrium multiplicity of a pair of nuclei and the
// relative emission probabilities of the particle kinds: fits of the
// reference systems, and for other pairs formulas in separation energies,
// reduced mass and charge with coefficients tabulated at five energies.
#include <cmath>
#include <iterator>
#include <string>

#include "ionion/ionion.h"
#include "ionion/refsys.h"
#include "nuclear/nuclear.h"
#include "records/ionpbm.h"
#include "records/mulpro.h"
#include "records/outmer.h"
#include "records/prepar.h"
#include "runtime/fortfmt.h"

namespace zqora {

namespace {

double excess(double a, double z) {
  int iz0 = 0;
  return exmsaz(a, z, true, iz0);
}

// A separation energy not above zero becomes 1 keV, with a report line.
double positive_separation(double s, const char* what) {
  if (s >= 5e-16) return s;
  const Outmer& o = OUTMER;
  if (o.lprbme) write_free(o.luncfe, {std::string(" BME/TOTMUL: ") + what + " separation energy ", ".LE. 0    -> assumed equal to 1 keV"});
  return 0.001;
}

void no_info(bool lprbme) {
  if (!lprbme) return;
  write_free(OUTMER.lunbme, {" TOTMUL routine: no info on this system"});
  write_free(OUTMER.luncfe, {" TOTMUL routine: no info on this system"});
}

// A line reporting a negative multiplicity: its head, then the pair.
void negative_line(int unit, FItems items) {
  const Ionpbm& p = IONPBM;
  const FItem tail[] = {"  for ", p.ialigh, "(", p.izligh, ") +", p.iaheav, "(", p.izheav, ")", "   -> assumed to be zero"};
  items.insert(items.end(), std::begin(tail), std::end(tail));
  write_free(unit, items);
}

// Multiplicity at an end of the energy table, a negative one held at 0.
double at_energy_end(double t, const char* energy) {
  if (t >= 0.0) return t;
  if (OUTMER.lprbme) negative_line(OUTMER.luncfe, {" BME/TOTMUL: Total multiplicity at", energy, t});
  return 0.0;
}

// Multiplicity at tabulated energy k, a negative one held at 0.
double at_node(double t, int k) {
  if (t >= 0.0) return t;
  const FItems head = {" BME/TOTMUL: Total multiplicity at ", MULPRO.enpenp[k], " MeV/n = ", t};
  negative_line(15, head);
  if (OUTMER.lprbme) negative_line(OUTMER.luncfe, head);
  return 0.0;
}

// Linear interpolation in the tabulated energies between columns jj and jj + 1.
double between_nodes(double e, int jj, double lo, double hi) {
  const Mulpro& m = MULPRO;
  return lo + (e - m.enpenp[jj]) * (hi - lo) / (m.enpenp[jj + 1] - m.enpenp[jj]);
}

// The multiplicity formula of pairs without a fit.
double generic_multiplicity(double e, double mu) {
  const Ionpbm& p = IONPBM;
  Prepar& pp = PREPAR;
  const double a = p.ialigh + p.iaheav, z = p.izligh + p.izheav;
  const double m = excess(a, z);
  pp.seneut = positive_separation(excess(1.0, 0.0) + excess(a - 1.0, z) - m, "Neutron");
  pp.seprot = positive_separation(excess(1.0, 1.0) + excess(a - 1.0, z - 1.0) - m, "Proton");
  const double ssum = pp.seneut + pp.seprot;
  if (!(ssum > 10.0 && ssum < 29.0)) {
    no_info(OUTMER.lprbme);
    return 0.0;
  }
  const Mulpro& c = MULPRO;
  auto t = [&](int k) { return c.aaaatm[k] + c.bbbbtm[k] * mu + c.cccctm[k] * ssum * 0.5 * z; };
  if (e == 12.0) return at_energy_end(t(1), " 12MeV/n = ");
  if (e >= 100.0) return at_energy_end(t(5), " 100MeV/n = ");
  int jj = 0;
  locate(c.enpenp.data(), 5, e, jj);
  const double up = at_node(t(jj + 1), jj + 1), down = at_node(t(jj), jj);
  return between_nodes(e, jj, down, up);
}

// Structure value of data index ip for pairs without a fit.
double structure_value(int ip) {
  const Prepar& s = PREPAR;
  const double z = (IONPBM.izligh + IONPBM.izheav) / 165.0;
  const double sn = s.seneut, sp = s.seprot, sd = s.sedeut, st = s.setrit, sh = s.sehel3, sa = s.sealph;
  switch (ip) {
    case 1:
      return std::sqrt(sp / sn / (sp + sn)) * ((z + 0.75) * (z + 0.75) + 1.0 - 0.5625);
    case 2:
      return std::log(std::pow(sn, 1.95) / sp) * (1.0 - z * z);
    case 3: {
      const double sum = st + sn + sh + sa + 30.0;
      return (1.0 - 1.5 * z) * std::sqrt(sp / sum) / std::pow(sd / sum, 4);
    }
    case 4:
      return (sp + sn) / std::pow(sa + 30.0, 1.75) * (1.0 - std::pow(z, 1.15));
    case 5:
      return std::log((sp + sn + sd + st + sa + 30.0) / sh) * (1.0 - std::pow(z, 0.75));
    default:
      return std::pow((sp + sn + sd + sh + sa + 30.0) / st, 0.25) * (1.0 - std::pow(z, 4));
  }
}

double reference_probability(const bme::RefSystem& r, int ip, double e) {
  switch (ip) {
    case 1:
      return r.n[0] + r.n[1] * e;
    case 2:
      return r.p[0] + r.p[1] * std::exp(-r.p[2] * e);
    case 3:
      return r.d[0] * (1.0 - std::exp(-r.d[1] * e));
    case 4:
      return r.alpha[0] + r.alpha[1] * e - r.alpha[2] * e * e + r.alpha[3] * e * e * e;
    case 5:
      return r.he3[0] * (1.0 - std::exp(-r.he3[1] * e));
    default:
      return r.t[0] * (1.0 - std::exp(-r.t[1] * e));
  }
}

}  // namespace

void totmul(double& tomu) {
  const Ionpbm& p = IONPBM;
  const Outmer& o = OUTMER;
  PREPAR.seneut = PREPAR.seprot = 0.0;
  const double mu = static_cast<double>(p.ialigh) * p.iaheav / (p.ialigh + p.iaheav);
  const double e = p.elabpn;
  if (e < 12.0) {
    tomu = 0.0;
    if (o.lprbme) {
      write_free(o.lunbme, {" TOTMUL routine: incident energy too low", " for pre-equilibrium ", e});
      write_free(o.luncfe);
      write_free(o.luncfe, {" TOTMUL routine: incident energy too low", " for pre-equilibrium ", e, " MeV/n"});
      write_free(o.luncfe);
    }
    return;
  }
  if (const int i = bme::reference_system_of_pair(); i > 0) {
    const bme::RefSystem& r = bme::kRefSystems[i - 1];
    tomu = r.p1 * e - r.p0 - r.p2 * e * e;
    return;
  }
  if (mu > 4.25 && mu < 15.0) {
    tomu = generic_multiplicity(e, mu);
    return;
  }
  tomu = 0.0;
  no_info(o.lprbme);
}

double parpro(int ip) {
  if (ip < 1 || ip > 6) {
    write_free(6, {" PARPRO routine: no info on particle", ip});
    return 0.0;
  }
  const double e = IONPBM.elabpn;
  if (const int i = bme::reference_system_of_pair(); i > 0) return reference_probability(bme::kRefSystems[i - 1], ip, e);
  const Mulpro& m = MULPRO;
  const Mulpro::Row* pr0[6] = {&m.fnepr0, &m.propr0, &m.deupr0, &m.alppr0, &m.he3pr0, &m.tripr0};
  const Mulpro::Row* pr1[6] = {&m.fnepr1, &m.propr1, &m.deupr1, &m.alppr1, &m.he3pr1, &m.tripr1};
  const double x = structure_value(ip);
  auto prob = [&](int k) { return (*pr1[ip - 1])[k] * x + (*pr0[ip - 1])[k]; };
  if (e == 12.0) return prob(1);
  if (e >= 100.0) return prob(5);
  int jj = 0;
  locate(m.enpenp.data(), 5, e, jj);
  return between_nodes(e, jj, prob(jj), prob(jj + 1));
}

}  // namespace zqora
