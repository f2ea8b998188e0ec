// The single-chain events: the chain left when a projectile antiquark
// annihilates with a target quark (the flavours of the last pschhn call),
// the chain of a hadron's own valence quarks, or the chain of three given
// flavours, hadronised by clsrlt, delivered in HADPAR (in the laboratory
// frame of the target at rest on request) and checked against the initial
// state.
#include <cmath>
#include <string>

#include "events/chain_checks.h"
#include "events/hadnuc.h"
#include "records/cmblnc.h"
#include "records/cmsres.h"
#include "records/hadpar.h"
#include "records/parevt.h"
#include "records/part.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/random.h"

namespace zqora {

namespace {

// The initial state: its quantum numbers, the reference four-momentum of
// the check and the boost into the laboratory frame.
struct Initial {
  int ichtot = 0, ibtot = 0, istot = 0;
  double elbtot = 0, pzref = 0, gamcm = 1, bgcm = 0;
  bool llabfr = false;
};

// The chain ends and their valence flags.
struct Ends {
  int q[4] = {0, 0, 0, 0};
  bool l[4] = {false, false, false, false};
};

void flags_from_flavours(Ends& e) {
  for (int k = 0; k < 4; ++k) e.l[k] = e.q[k] != 0;
}

// A chain of the target's own valence quarks, in an order drawn at random.
Ends own_valence_chain(int kktarg, Initial& in) {
  const Part& p = PART;
  const int ip = p.kptoip[kktarg];
  in.ichtot = p.ich[kktarg], in.ibtot = p.ibar[kktarg], in.istot = valence_strangeness(ip);
  int v[4] = {0, 0, 0, 0};
  for (int k = 1; k <= 3; ++k) v[k] = ip >= 1 && ip <= 64 ? QQUARK.mquark(k, ip) : 0;
  const double r = zqrndm();
  int order[3];
  if (p.ibar[kktarg] == 0) {
    order[0] = r < 0.5 ? 1 : 2, order[1] = r < 0.5 ? 2 : 1, order[2] = 3;
  } else if (r < 1.0 / 3.0) {
    order[0] = 1, order[1] = 2, order[2] = 3;
  } else if (r < 2.0 / 3.0) {
    order[0] = 2, order[1] = 3, order[2] = 1;
  } else {
    order[0] = 3, order[1] = 1, order[2] = 2;
  }
  Ends e;
  e.q[0] = v[order[0]], e.q[2] = v[order[1]], e.q[3] = v[order[2]];
  flags_from_flavours(e);
  return e;
}

// The chain of the annihilation: the flavours of the last pschhn call.
Ends annihilation_chain(int kkproj, int kktarg, double ppproj, double eeproj, double umo, bool llabfr,
                        Initial& in) {
  const Part& p = PART;
  in.ichtot = p.ich[kkproj] + p.ich[kktarg];
  in.ibtot = p.ibar[kkproj] + p.ibar[kktarg];
  in.istot = valence_strangeness(p.kptoip[kkproj]) + valence_strangeness(p.kptoip[kktarg]);
  Ends e;
  schqua(e.q[0], e.q[1], e.q[2], e.q[3]);
  flags_from_flavours(e);
  if (llabfr) {
    in.llabfr = true;
    in.elbtot = p.am[kktarg] + eeproj;
    in.pzref = ppproj;
    in.gamcm = in.elbtot / umo;
    in.bgcm = ppproj / umo;
  }
  return e;
}

// The quantum numbers of the ends against the initial state (a report only).
void compare_ends(const Ends& e, const Initial& in) {
  const Qquark& q = QQUARK;
  int ich3 = 0, ibar3 = 0, iqschc = 0;
  for (int k : e.q) ich3 += q.iqechr[k], ibar3 += q.iqbchr[k], iqschc += q.iqschr[k];
  const int iqechc = ich3 / 3, iqbchc = ibar3 / 3;
  if (iqechc == in.ichtot && iqbchc == in.ibtot && iqschc == in.istot) return;
  write_main_and_log({" *** Schevv,istot,iqschc,ichtot,iqechc,ibtot,iqbchc", in.istot, iqschc, in.ichtot, iqechc, in.ibtot,
              iqbchc});
}

// The boost along z into the laboratory frame, then the mass shell.
void boost(const Initial& in, double& e, double& px, double& py, double& pz, double am, bool always) {
  const double en = in.gamcm * e + in.bgcm * pz;
  pz = in.bgcm * e + in.gamcm * pz;
  e = en;
  const double p2 = px * px + py * py + pz * pz;
  if (always || p2 * p2 > 1e-5 * am * am) {
    const double f = mass_shell_factor(e, am, p2);
    px *= f, py *= f, pz *= f;
  }
}

struct Sums {
  int iccu = 0, ibbu = 0, issu = 0;
  double e = 0, px = 0, py = 0, pz = 0;
};

// AUXPAR into HADPAR, with the sums and the scan.
Sums deliver(int naux, const Initial& in, bool& lissu) {
  const Auxpar& a = AUXPAR;
  Hadpar& h = HADPAR;
  const Part& p = PART;
  Sums s;
  for (int i = 1; i <= naux; ++i) {
    double e = a.hepa[i], px = a.pxa[i], py = a.pya[i], pz = a.pza[i];
    if (in.llabfr) boost(in, e, px, py, pz, a.ama[i], true);
    h.heph[i] = e, h.pxh[i] = px, h.pyh[i] = py, h.pzh[i] = pz;
    h.amh[i] = a.ama[i], h.ichh[i] = a.icha[i], h.ibarh[i] = a.ibara[i], h.nreh[i] = a.nrea[i];
    h.infoh[i] = 0;
    for (int k = 1; k <= 3; ++k) h.ichnh(k, i) = a.ichnfa(k, i);
    CHHDPR.anh[i] = CHAXPR.ana[i];
    s.iccu += a.icha[i], s.ibbu += a.ibara[i];
    s.e += e, s.px += px, s.py += py, s.pz += pz;
    const int kp = a.nrea[i];
    const int ip = kp >= KPLOW && kp <= KPHIGH ? p.kptoip[kp] : 0;
    if (ip < 1 || ip > 64) {
      write_main_and_log({" Schevv: Ijnreh = 0, > 39 !!", ip, kp, i, e});
      lissu = false;
      PAREVT.lchdcr = true;
    } else {
      s.issu += valence_strangeness(ip);
    }
  }
  return s;
}

// The hadronisation, the delivery and the checks.
void single_chain(int& nhad, const Ends& e, const Initial& in, double umo) {
  compare_ends(e, in);
  int naux = 0, ichtau = 0;
  clsrlt(naux, e.q[0], e.q[1], e.q[2], e.q[3], e.l[0], e.l[1], e.l[2], e.l[3], umo, true, true, ichtau, 0.0, 0.0,
         0);
  PAREVT.lchdcr = ichtau > 0;
  bool lissu = ichtau < 1;
  Cmblnc& b = CMBLNC;
  if (b.lresmp) return;
  const Sums s = deliver(naux, in, lissu);
  nhad = naux;
  Cmsres& c = CMSRES;
  if (in.llabfr)
    for (int j = c.nres0 + 1; j <= c.nres; ++j) boost(in, c.her[j], c.pxr[j], c.pyr[j], c.pzr[j], c.amr[j], false);
  if (quantum_numbers_fail("Schevv", s.iccu, in.ichtot, s.ibbu, in.ibtot, s.issu, in.istot, lissu)) b.lresmp = true;
  const double t = in.elbtot;
  const double dev[4] = {std::fabs(s.e - t) / t, std::fabs(s.px) / t, std::fabs(s.py) / t,
                         std::fabs(s.pz - in.pzref) / t};
  if (energy_momentum_fails(dev)) b.lresmp = true;
  if (!b.lresmp) return;
  resample_line("Schevv");
  c.nres = c.nres0;
}

}  // namespace

void schevv(int& nhad, int kkproj, int kktarg, double ppproj, double eeproj, double umo, bool llabfr) {
  CMSRES.nres0 = CMSRES.nres;
  Initial in;
  in.elbtot = umo;
  Ends e;
  if (kkproj < 1) {
    if (llabfr) zqstop_error("STOP:SCHEVV-LLABFR-KPROJ");
    e = own_valence_chain(kktarg, in);
  } else {
    e = annihilation_chain(kkproj, kktarg, ppproj, eeproj, umo, llabfr, in);
  }
  single_chain(nhad, e, in, umo);
}

void schqev(int& nhad, int iqp1, int iqp2, int iqp3, bool lvlqp1, bool lvlqp2, bool lvlqp3, double umo,
            bool llabfr) {
  CMSRES.nres0 = CMSRES.nres;
  if (llabfr) zqstop_error("STOP:SCHQEV-LLABFR");
  Initial in;
  in.elbtot = umo;
  const Qquark& q = QQUARK;
  in.ichtot = (q.iqechr[iqp1] + q.iqechr[iqp2] + q.iqechr[iqp3]) / 3;
  in.ibtot = (q.iqbchr[iqp1] + q.iqbchr[iqp2] + q.iqbchr[iqp3]) / 3;
  in.istot = q.iqschr[iqp1] + q.iqschr[iqp2] + q.iqschr[iqp3];
  Ends e;
  e.q[0] = iqp1, e.q[2] = iqp2, e.q[3] = iqp3;
  e.l[0] = lvlqp1, e.l[2] = lvlqp2, e.l[3] = lvlqp3;
  single_chain(nhad, e, in, umo);
}

}  // namespace zqora
