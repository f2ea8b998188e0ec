// Semileptonic kaon decays, K+- -> pi0 l+- nu and K-long -> pi-+ l+- nu:
// three-body phase space in the kaon's rest frame accepted against the
// spin-summed squared matrix element of the V-A current with linear vector
// and scalar form factors, whose slopes depend on the kaon and the lepton.
#include "decay/decay.h"
#include "decay/lepton_sampling.h"
#include "records/dcdrbs.h"
#include "records/genstk.h"
#include "records/paprop.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/random.h"

namespace zqora {

namespace {

// Form-factor slopes lambda+ and lambda0 and the bound of the matrix
// element, by kaon (charged, K-long) and lepton (muon, electron).
struct FormFactors {
  double alpiu, alzero, elmax;
};
constexpr FormFactors kTable[2][2] = {{{0.033, 0.004, 2.27994}, {0.0286, 0.0, 105796.0}},
                                      {{0.034, 0.025, 2.42714}, {0.03, 0.0, 109597.0}}};

// Kaon kind (0 charged, 1 K-long) and neutrino helicity; error code or 0.
int kaon_kind(int ij, int kp1, int& idkaon, double& signpo) {
  switch (ij) {
    case 15: idkaon = 0; signpo = -1.0; return 0;
    case 16: idkaon = 0; signpo = 1.0; return 0;
    case 12:
      idkaon = 1;
      if (kp1 == 13) signpo = 1.0;
      else if (kp1 == 14) signpo = -1.0;
      else return 3;
      return 0;
    default: return 1;
  }
}

// Lepton channel (0 muon, 1 electron); error code or 0.
int lepton_channel(int kp2, int& idchan) {
  if (kp2 == 10 || kp2 == 11) idchan = 0;
  else if (kp2 == 3 || kp2 == 4) idchan = 1;
  else return 2;
  return 0;
}

// Spin-summed squared matrix element, over m_l^2 and f+(0)^2.
double matrix_element(const DecayProducts& p, double m, double mpi, double ml, double a, const FormFactors& ff) {
  const double pkl = p.et[1] * m, pkn = p.et[2] * m, pln = pkl + pkn - a;
  const double c1 = 1.0 + ff.alpiu * (2.0 * pln + ml * ml) / (mpi * mpi);
  const double c2 = (ff.alzero - ff.alpiu) * ((m / mpi) * (m / mpi) - 1.0);
  const double a1 = c2 * c2 + (1.0 - 4.0 * (m / ml) * (m / ml)) * c1 * c1 - 2.0 * c1 * c2;
  const double a2 = 4.0 * (c1 * c2 - c1 * c1), a3 = 8.0 * c1 * c1;
  return a2 * pkn + a1 * pln + a3 * pkn * pkl / (ml * ml);
}

}  // namespace

void kl3dcy(int ij, double, double ekin, double txx, double tyy, double tzz, double we, int kp1, int kp2,
            int kp3) {
  Genstk& g = GENSTK;
  const int slot = g.np0 + 1;
  g.np = g.np0 + 3;
  int idkaon = 0, idchan = 0;
  double signpo = 1.0;
  int error = kaon_kind(ij, kp1, idkaon, signpo);
  if (error == 0) error = lepton_channel(kp2, idchan);
  if (error != 0) {
    write_free(15, {" *** KL3DCY: ERROR CODE", error});
    g.np = g.np0;
    return;
  }
  const int codes[3] = {kp1, kp2, kp3};
  for (int j = 0; j < 3; ++j) g.kpart[slot + j] = codes[j];
  const Paprop& pp = PAPROP;
  const double m = pp.am[ij], am[3] = {pp.am[kp1], pp.am[kp2], pp.am[kp3]};
  const DecayMotion mo = decay_motion(ekin, m, txx, tyy, tzz);
  const FormFactors& ff = kTable[idkaon][idchan];
  const double a = 0.5 * (m * m + am[1] * am[1] - am[0] * am[0]);

  DecayProducts p;
  for (int attempt = 0;; ++attempt) {
    if (attempt == MXLPTR) zqabrt("KL3DCY", "SAMPLING LIMIT");
    p.explode(3, am, m);
    if (zqrndm() * ff.elmax < matrix_element(p, m, am[0], am[1], a, ff)) break;
  }

  Dcdrbs& d = DCDRBS;
  double wcrrtn = 1.0;
  if (d.ldcdrb[ij] && d.l3bddb)
    stdcdb(ij, kp1, kp2, kp3, mo.etax, mo.etay, mo.etaz, mo.gamcms, mo.ldcrst);
  else
    d.ldcdbc = false;
  if (d.ldcdbc) {
    double cx, cy, cz;
    dodcdb(cx, cy, cz, wcrrtn);
    reorient_products(p, d.kpdcdr, cx, cy, cz);
  }
  for (int j = 0; j < 3; ++j) complete_product(slot + j, p, j, am[j], wcrrtn * we, mo);
  set_unpolarised(slot);
  set_unpolarised(slot + 1);
  set_helicity(slot + 2, signpo);
}

}  // namespace zqora
