// The chain fragmentation: its parameters and flavour tables, the hadron of
// a flavour combination, the transverse-momentum samplers, the slope
// rescaling tables, the hadron energy at a break, the candidate lists and
// the choice among them, the chain-end set-up and energy sharing.
#pragma once

#include <string_view>

#include "records/array.h"
#include "records/sorlcm.h"

namespace zqora {

// ---- Parameters (hdrini.cpp) ----
// The SORLEN card: sdum must be the input-version tag; stores the built-in
// parameter values (the WHATs are not read).
void hdrinp(const Array<double, 1, 6>& what, std::string_view sdum);
// Set-up once before the first event: flavour tables, the chain state, the
// fall-backs of the general parameters.
void hdrini();

// ---- Hadron of a flavour combination (hselec.cpp) ----
// Diquark index 1..21 of the unordered flavour pair (ka, kb).
void index2(int ka, int kb, int& ind);
// Hadron of flavours i, j, k: k > 0 baryon of quark i and diquark (j, k),
// k < 0 antibaryon, k = 0 meson of antiquark |i| and quark |j|.
void hselec(int i, int j, int k, int& i8, int& i10, int& i2nd8, bool lmnmss);

// ---- Transverse momentum (ptintr.cpp) ----
double ptintr(double bbpar, double ccpar, double amp, double ep, double& ptmin, double& ptmax, double& plong,
              int iflg);

// ---- Slope rescaling tables (bptecm.cpp) ----
// Reads the eleven tail records of "elasct.bin" from unit 1.
void bptdrd();
// eps = 1 - cos(theta) at cumulative probability rndbpt, and its inverse.
double epsbpt(double rndbpt, double alphal, double betabe);
double rnbptd(double epseps, double alphal, double betabe);
// Azimuth of a new transverse momentum relative to a previous one.
double crptal(double ptsmpl, double ptprev, double pptmax, double r3ptfl, double r3help, double rndphi,
              bool lcrrpt, int laflag);

// ---- Candidates (hdsmpl.cpp, hklass.cpp) ----
// Takes one candidate of side icrr of HDSLCM as hadron i of FINPAR.
void hdsmpl(int i, int lt, int icrr, bool& lmnmss);

using RankInt = Array2<int, 0, KMXJCM, 0, 1>;
using RankReal = Array2<double, 0, KMXJCM, 0, 1>;

// Chain ends of one step: the codes and valence flags of the right (side 0)
// and left (side 1) ends.
struct ChainEnds {
  int& kr1r;
  int& kr2r;
  int& kr1l;
  int& kr2l;
  bool& loqr1r;
  bool& loqr2r;
  bool& loqr1l;
  bool& loqr2l;
};

// Flavour content of the hadrons of the current step.
void qrstvx(int it, int la, int ll, const RankInt& kfr1, const RankInt& kfr2, ChainEnds ends, const RankInt& iv,
            Array<int, -1, 2>& iqurk1, Array<int, -1, 2>& iqurk2, Array<int, -1, 2>& iqurk3,
            Array<int, 1, 2>& nqrko, Array<int, 1, 2>& ibck, int& icrr, int& noqvtx);

// Weights of the candidate list of one hadron.
struct SelectWeights {
  double b8, as, p1b, p2m, e2m, estar;
};
// Appends the candidates of flavour content (kq1, kq2, kq3) to column icrr of HDSLCM.
void hdslct(int kq1, int kq2, int kq3, const SelectWeights& w, int icrr);
// Light hadron choice: flavour content, candidates, one candidate per hadron.
void hklass(int& it, int lt, int la, int ll, const RankInt& kfr1, const RankInt& kfr2, ChainEnds ends,
            const RankInt& iv, const SelectWeights& w, bool& lmnmss, int& noqvtx);

// ---- Chain ends (eshrjt.cpp, vertex.cpp) ----
struct EndHadrons {
  int ie00 = 0, ie01 = 1;  // side moving along +z, along -z
  int iude = 0;            // light flavour of the lighter baryon
  int jh10 = 0, ja10 = 0;  // decuplet baryon and antibaryon with it
  Array<double, 0, 1> amhdll{};  // mass of the lightest hadron of each side
};
void hdllst(int kfa1, int kfa2, int kfa3, int kfa4, int iopt, EndHadrons& h);
void eshrjt(double echain, const Array2<int, 1, 2, 0, 1>& iqrkll, int iopt, int ie0srl, double tm0srl,
            const EndHadrons& h, Array<double, 0, 1>& e0, Array<double, 0, 1>& p0);

void qrkini(int iopt, int ll, int kfa1, int kfa2, int kfa3, int kfa4, bool lvlnq1, bool lvlnq2, bool lvlnq3,
            bool lvlnq4, int& kx1, int& kx2, bool& lvlkx1, bool& lvlkx2);
void vertex(int it, int lt, int ll, int kfa, RankInt& iv, double ame, double pophlp, double prpkx1, int iopt);
double prhrsc(double bslope, double ptot, double ampt, double amch1, double amch2, double sqrts);

}  // namespace zqora
