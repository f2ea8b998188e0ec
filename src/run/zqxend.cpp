// The end-of-run summary: scattering statistics, importance counters,
// primaries and stack occupancy, interaction totals, CPU times, the
// per-particle tables and the energy balance, all per unit primary weight.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "records/beamcm.h"
#include "records/caslim.h"
#include "records/blnkcm.h"
#include "records/emfmat.h"
#include "records/emfrgn.h"
#include "records/emfswt.h"
#include "records/lowneu.h"
#include "records/mulhd.h"
#include "records/paprop.h"
#include "records/parevt.h"
#include "records/rrcoun.h"
#include "records/sourcm.h"
#include "records/sumcou.h"
#include "records/thrscm.h"
#include "records/zqxmat.h"
#include "records/zqxstk.h"
#include "run/outside.h"
#include "run/run.h"
#include "runtime/fortfmt.h"
#include "runtime/numerics.h"
#include "runtime/system.h"
#include "runtime/units.h"

namespace zqora {

namespace {

// A count held as units and billions, as the text of a whole number
// without its decimal point.
std::string count_text(int units, int billions, int width) {
  const double v = units + 1.0e9 * billions;
  std::string s = format_fmt(width == 14 ? "(F15.0)" : "(F18.0)", {v})[0];
  s.resize(width);
  return s;
}

// A percentage in the four columns of an F4.1 field. A value too large for
// one decimal there (100 % and more, -10 % and less) is written without its
// decimal, as "100." or "-89.", and one too large for that without the
// point, as "1000" or "-178", instead of overflowing the field into
// asterisks; only a value that no four columns hold keeps them.
std::string percent4(double p) {
  std::string s = format_fmt("(F4.1)", {p})[0];
  if (s != "****") return s;
  s = format_fmt("(F4.0)", {p})[0];
  if (s != "****" || !(std::fabs(p) < 9999.5)) return s;
  return format_fmt("(I4)", {static_cast<int>(std::lround(p))})[0];
}

// A share of the energy available. Without any (a radioactive source has no
// beam energy) a zero entry is 0 % and any other has no percentage: its
// field is left blank.
std::string balance_percent(double e, double etbeam, bool& blank) {
  if (etbeam > 0.0) return percent4(100.0 * e / etbeam);
  if (e == 0.0) return percent4(0.0);
  blank = true;
  return "    ";
}

struct Table {
  const char* title;
  const Sumcou::ByCode* w;
  const char* word;
};

void particle_table(const char* title, const Sumcou::ByCode& w, const char* word, double weipri) {
  double t1 = 0.0, t2 = 0.0;
  for (int i = -6; i <= 64; ++i) {
    t1 += w(i, 1);
    t2 += w(i, 2);
  }
  if (!(t1 + t2 > 0.0)) return;
  write_fmt(11, "(/,1X,A,/,' Prompt radiation      Radioactive decays',/,1X,1P,E12.4,' (100.%)',1X,1P,E12.4,' (100.%) ')",
            {title, t1 / weipri, t2 / weipri});
  for (int i = -6; i <= 64; ++i) {
    const double p1 = 100.0 * w(i, 1) / std::max(t1, 1e-30), p2 = 100.0 * w(i, 2) / std::max(t2, 1e-30);
    write_fmt(11, "(1X,1P,E12.4,' (',A4,'%)',1X,1P,E12.4,' (',A4,'%)',A,A8)",
              {w(i, 1) / weipri, percent4(p1), w(i, 2) / weipri, percent4(p2), word, CHPPRP.prname[i].view()});
  }
}

void decay_table(double weipri) {
  const Sumcou& s = SUMCOU;
  double t1 = 0.0, t2 = 0.0;
  for (int i = -6; i <= 64; ++i) {
    t1 += s.wedecy(i, 1);
    t2 += s.wedecy(i, 2);
  }
  if (!(t1 + t2 > 0.0)) return;
  write_fmt(11,
            "(/,1X,A,/,' Prompt radiation  ',28X,' Radioactive decays',/,1X,1P,E12.4,' (100.%)',29X,1P,E12.4,' "
            "(100.%) ')",
            {"Number of particles decayed per beam particle:", t1 / weipri, t2 / weipri});
  for (int i = -6; i <= 64; ++i) {
    const auto ctau = [&](int c) { return s.wdecct(i, c) > 0.0 ? s.deccts(i, c) / s.wdecct(i, c) : 1.0e30; };
    write_fmt(11, "(2(1X,1P,E12.4,' (',A4,'%)','(<c x tau> = ',1P,E12.4,' cm)'),2X,A8)",
              {s.wedecy(i, 1) / weipri, percent4(100.0 * s.wedecy(i, 1) / std::max(t1, 1e-30)), ctau(1),
               s.wedecy(i, 2) / weipri, percent4(100.0 * s.wedecy(i, 2) / std::max(t2, 1e-30)), ctau(2),
               CHPPRP.prname[i].view()});
  }
}

// Rows of a small table (low-energy neutron secondaries, optical photons).
template <int N>
void small_table(const char* title, const Array2<double, 1, N, 1, 2>& w, int ntot, const char* const* words,
                 const char* const* names, double weipri) {
  double t1 = 0.0, t2 = 0.0;
  for (int i = 1; i <= ntot; ++i) {
    t1 += w(i, 1);
    t2 += w(i, 2);
  }
  if (!(t1 + t2 > 0.0)) return;
  write_fmt(11, "(/,1X,A,/,' Prompt radiation      Radioactive decays',/,1X,1P,E12.4,' (100.%)',1X,1P,E12.4,' (100.%) ')",
            {title, t1 / weipri, t2 / weipri});
  for (int i = 1; i <= N; ++i) {
    write_fmt(11, "(1X,1P,E12.4,' (',A4,'%)',1X,1P,E12.4,' (',A4,'%)',A,A8)",
              {w(i, 1) / weipri, percent4(100.0 * w(i, 1) / std::max(t1, 1e-30)), w(i, 2) / weipri,
               percent4(100.0 * w(i, 2) / std::max(t2, 1e-30)), words[i - 1], names[i - 1]});
  }
}

void scattering_statistics(const char* who, int nscat, int nlda, double samp, double reje, double sngl) {
  const std::string fmt = std::string("(/,1X,'**** Total number of not-performed scatterings in',") + who +
                          ",I10,/,1X,'**** Total number of scatterings with no  LDA  in'," + who +
                          ",I10,/,1X,'**** Ratio of rejected/accepted samplings',' from the Moliere''s "
                          "distribution in'," + who +
                          ",F8.4,/,1X,'**** ( Total multiple scatterings: ',1P,E10.4,': ','Total single "
                          "scatterings: ',1P,E10.4,' )',/)";
  write_fmt(11, fmt, {nscat, nlda, reje / std::max(samp, 1.0), samp, sngl});
}

// Roulette and splitting counters of one particle family, three regions to
// a line: six arrays of nregs values after the base word.
void importance_counters(const char* title, int base) {
  write_fmt(11, title);
  const int nregs = ZQXMAT.nregs;
  const auto at = [&](int array, int r) { return BLNKCM.gmstor(base + static_cast<std::int64_t>(array - 1) * nregs + r); };
  for (int r0 = 1; r0 <= nregs; r0 += 3) {
    const int r1 = std::min(r0 + 2, nregs);
    for (int kind = 0; kind < 2; ++kind) {
      write_fmt(11, kind == 0 ? "(/,3(' Reg. # ',' N. of RR ',' <Wt>  in ',' <Wt> kil '))"
                              : "(/,3(' Reg. # ',' N. of Sp ',' <Wt>  in ',' <Wt> out '))");
      std::vector<FItem> items;
      std::vector<double> keep;
      keep.reserve(9);
      for (int r = r0; r <= r1; ++r) {
        const int a = kind == 0 ? 1 : 4;
        const double n = at(a, r);
        const double d = std::max(n, 1.0);
        items.emplace_back(r);
        items.emplace_back(n);
        items.emplace_back(at(a + 1, r) / d);
        items.emplace_back(at(a + 2, r) / d);
      }
      write_fmt(11, "(3(2X,0P,I5,2X,1P,E8.2,2X,E8.2,2X,E8.2,1X))", items);
    }
  }
}

// Multiple-scattering statistics of the hadrons and of the shower.
void scattering_summary() {
  if (MULHD.hmsngl + MULHD.hmsamp >= 1.0)
    scattering_statistics("' ZQORA: '", MULHD.nfscat, MULHD.nfllda, MULHD.hmsamp, MULHD.hmreje, MULHD.hmsngl);
  if (EMFMAT.lfxtmx && EMFSWT.lemfon && EMFRGN.emsngl + EMFRGN.emsamp >= 1.0)
    scattering_statistics("' EMF  : '", EMFRGN.noscat, EMFRGN.nollda, EMFRGN.emsamp, EMFRGN.emreje, EMFRGN.emsngl);
}

// Importance-biasing counters.
void importance_summary() {
  if (!RRCOUN.limpco) return;
  if (RRCOUN.limprh) importance_counters("('1',/,'   Hadron importance RR/Splitting counters',/)", RRCOUN.ichbgn);
  if (EMFSWT.limpre) importance_counters("('1',/,'   EMF    importance RR/Splitting counters',/)", RRCOUN.icebgn);
  if (LOWNEU.limprn)
    importance_counters("('1',/,'   Low en. neu. importance RR/Splitting counters',/)", RRCOUN.icnbgn);
}

// Energy available: what the beam (or the source) brought, and what
// of it the deposition counters do not account for.
void energy_available(const Sumcou& s, double& etbeam, double& edidif) {
  const int ij = BEAMCM.ijbeam;
  if (ij == -2) {
    int ion = BEAMCM.ijhion;
    dcdion(ion);
    setion(ion);
  }
  double ebeam = 0.0;
  if (ij >= -6 && ij <= 64) {
    const double m = PAPROP.am[ij];
    const double p = BEAMCM.pbeam;
    // A RAY (code 0) carries its energy through the geometry and leaves it
    // nowhere: a beam of rays brings no energy to the balance.
    ebeam = ij == 0 ? 0.0 : kinetic_from_momentum(p, m) + PAPROP.amdisc[ij];
  }
  // A source's rays are taken out of the energy it put on the stack.
  etbeam = SOURCM.lussrc ? SOURCM.tkesum - s.erays : s.weipri * ebeam;
  double etdpsc = 0.0;
  for (int q = 1; q <= 9; ++q) etdpsc += s.edpsco(q, 1) + s.edpsco(q, 2);
  edidif = etbeam - etdpsc;
}

// Totals of primaries, interactions and optical photons; true when
// optical photons were generated.
bool totals(const Sumcou& s) {
  const Caslim& c = CASLIM;
  unit_write(11, "");
  write_fmt(11,
            "(1X,' Total number of primaries run: ',A14,' for a weight of: ',1P,E12.6,/,1X,' !!! Please remember that "
            "all results are normalized ',' per unit weight !!!',/,1X,' The main stack maximum occupancy was ',I10,' "
            "out of ',I10,' available',/)",
            {count_text(c.ncase, c.mcase, 14), s.weipri, ZQXSTK.nstmax, MFSTCK});
  double westot = 0.0;
  for (int i = -6; i <= 64; ++i) westot += s.westar(i, 1) + s.westar(i, 2);
  write_fmt(11,
            "(1X,/,2X,'Total number of inelastic interactions (stars): ',A17,/,2X,'Total weight of the inelastic "
            "interactions (stars):  ',1P,E12.6,/)",
            {count_text(s.ntstar, s.mtstar, 17), westot});
  write_fmt(11,
            "(1X,/,2X,'Total number of elastic interactions: ',A17,/,2X,'Total weight of the elastic interactions:  "
            "',1P,E12.6,/)",
            {count_text(s.nestar, s.mestar, 17), s.westrs});
  if (THRSCM.llownt) {
    write_fmt(11,
              "(1X,/,2X,'Total number of low energy neutron interactions:  ',A17,/,2X,'Total weight of the low "
              "energy neutron interactions: ',1P,E12.6,/)",
              {count_text(s.neulow, s.meulow, 17), s.wneulw});
  }
  const bool optical = s.numoph + s.mumoph > 0;
  if (optical) {
    write_fmt(11,
              "(1X,/,2X,'Total number of optical photons generated:  ',A17,/,2X,'Total weight of the optical "
              "photons generated: ',1P,E12.6,/)",
              {count_text(s.numoph, s.mumoph, 17), s.woptph});
  }
  return optical;
}

// CPU times.
void cpu_times() {
  const Caslim& c = CASLIM;
  std::string cmpmdl;
  which(0, cmpmdl);
  cmpmdl.resize(50, ' ');
  double tleft = 0.0;
  dtimel(tleft);
  write_fmt(11,
            "(2X,'Total CPU time used to follow all primary particles: ',1X,1P,E10.3,1X,'seconds of: ',A50,/,2X,"
            "'Average CPU time used to follow a primary particle:  ',1X,1P,E10.3,1X,'seconds of: ',A50,/,2X,'Maximum "
            "CPU time used to follow a primary particle:  ',1X,1P,E10.3,1X,'seconds of: ',A50,/,2X,'Residual CPU "
            "time left:                              ',1X,1P,E10.3,1X,'seconds of: ',A50,/)",
            {c.trntot, cmpmdl, c.tpmean, cmpmdl, c.tprmax, cmpmdl, tleft, cmpmdl});
}

// A non-positive total weight is reset to 1, with a warning.
void check_total_weight(Sumcou& s) {
  if (s.weipri > 0.0) return;
  write_fmt(11,
            "(/,/,2X,' !!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!! ',/,2X,' !!!! Something weird occurred: the "
            "total   !!!! ',/,2X,' !!!! particle weight is reset to 1. Please !!!! ',/,2X,' !!!! check carefully "
            "the input and the     !!!! ',/,2X,' !!!! results                               !!!! ',/,2X,' "
            "!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!! ',/)");
  s.weipri = 1.0;
}

// Per-particle tables; 8. low-energy neutron secondaries; 9. optical
// photons.
void particle_tables(const Sumcou& s, bool optical, double weipri) {
  particle_table("Number of stars generated per beam particle:", s.westar, " generated by ", weipri);
  particle_table("Number of secondaries generated in inelastic interactions per beam particle:", s.weprdc, " ",
                 weipri);
  particle_table("Number of high energy fissions generated per beam particle:", s.weifis, " generated by ", weipri);
  particle_table("Number of decay products produced per beam particle:", s.wedaug, " ", weipri);
  decay_table(weipri);
  particle_table("Number of stopping particles per beam particle:", s.westop, " ", weipri);
  particle_table("Number of particles killed for time cut-off per beam particle:", s.wekill, " ", weipri);
  if (THRSCM.llownt) {
    static const char* const words[] = {" ", " fission ", " ", " ", " ", " ", " ", " "};
    static const char* const names[] = {"NEUTRON", "NEUTRON", "PROTON", "PHOTON",
                                        "DEUTERON", "TRITON", "3-HELIUM", "4-HELIUM"};
    small_table<8>("Number of secondaries created by low energy neutron per beam particle:", s.wlwnsc, 4, words,
                   names, weipri);
  }
  if (optical) {
    static const char* const words[] = {" abs", " di", " ", " t"};
    static const char* const names[] = {"orptions", "ffusions", "escapes ", "ime-kill"};
    small_table<4>("Number of optical photon interactions per beam particle", s.wophsc, 4, words, names, weipri);
  }
}

// Energy balance: every deposition counter per unit weight with its
// share of the energy available, in the short layout when there are no
// residual-excitation and low-energy-neutron entries.
void energy_balance(Sumcou& s, double etbeam, double edidif, double weipri) {
  bool blank = false;
  std::string pct[10][3];
  for (int q = 1; q <= 9; ++q) {
    for (int k = 1; k <= 2; ++k) {
      pct[q][k] = balance_percent(s.edpsco(q, k), etbeam, blank);
      s.edpsco(q, k) /= weipri;
    }
  }
  unit_write(11, "");
  write_fmt(11, "(1X,1P,E12.4,1X,A,A)", {etbeam / weipri, " (100.%) GeV available per beam ", "particle divided into"});
  unit_write(11, " Prompt radiation      Radioactive decays");
  const bool short_layout = s.edpsco(7, 1) == 0.0 && s.edpsco(7, 2) == 0.0 && s.edpsco(8, 1) == 0.0 &&
                            s.edpsco(8, 2) == 0.0 && !PAREVT.levprt;
  struct Row {
    int q;
    const char* label;
  };
  static const Row short_rows[] = {{1, " GeV hadron and muon dE/dx"},        {2, " GeV electromagnetic showers"},
                                   {3, " GeV nuclear excitation"},           {4, " GeV particles below threshold"},
                                   {5, " GeV particles escaping the system"}, {6, " GeV particles discarded"},
                                   {9, " GeV particles out of time limit"}};
  static const Row long_rows[] = {{1, " GeV hadron and muon dE/dx"},
                                  {2, " GeV electro-magnetic showers"},
                                  {3, " GeV nuclear recoils and heavy fragments"},
                                  {4, " GeV particles below threshold"},
                                  {7, " GeV residual excitation energy"},
                                  {8, " GeV low energy neutrons"},
                                  {5, " GeV particles escaping the system"},
                                  {6, " GeV particles discarded"},
                                  {9, " GeV particles out of time limit"}};
  const auto rows = [&](const Row* r, int n) {
    for (int i = 0; i < n; ++i) {
      const int q = r[i].q;
      write_fmt(11, "(1X,1P,E12.4,1X,' (',A4,'%)',1X,1P,E12.4,' (',A4,'%)',A)",
                {s.edpsco(q, 1), pct[q][1], s.edpsco(q, 2), pct[q][2], r[i].label});
    }
  };
  if (short_layout) rows(short_rows, 7);
  else rows(long_rows, 9);
  write_fmt(11, "(1X,1P,E12.4,1X,' (',A4,'%)',21X,A)",
            {edidif / weipri, balance_percent(edidif, etbeam, blank), " GeV missing"});
  if (blank) unit_write(11, " **** No beam energy available: the percentages of the non-zero entries are left blank ****");
  unit_write(11, "");
}

}  // namespace

void zqxend() {
  Sumcou& s = SUMCOU;
  scattering_summary();
  importance_summary();
  double etbeam = 0.0, edidif = 0.0;
  energy_available(s, etbeam, edidif);
  const bool optical = totals(s);
  cpu_times();
  check_total_weight(s);
  const double weipri = s.weipri;
  particle_tables(s, optical, weipri);
  energy_balance(s, etbeam, edidif, weipri);
  eveout();
}

}  // namespace zqora
