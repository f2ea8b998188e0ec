// The bookkeeping of a hadronised chain shared by clsrlt and cllwmc: the
// tilt of the chain axis, the copies into AUXPAR and CMSRES, the decays, the
// scan for hadrons the transport cannot carry (or charmed ones while they
// are decayed at production), the mass-shell sums and the checks against
// the quantum numbers of the chain ends and its rest-frame four-momentum.
#include "events/chain_checks.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "chain/chain.h"
#include "chain/fragment.h"
#include "decay/generator_decay.h"
#include "events/hadnuc.h"
#include "records/cmblnc.h"
#include "records/cmsres.h"
#include "records/finpar.h"
#include "records/hadpar.h"
#include "records/inpdat.h"
#include "records/parevt.h"
#include "records/part.h"
#include "runtime/fortfmt.h"
#include "runtime/random.h"
#include "runtime/strings.h"
#include "runtime/variates.h"

namespace zqora {

namespace {

// The range test comes before the table lookup, so a code outside KPLOW..KPHIGH never indexes
// kptoip; it yields 0, which fails the 1..64 tests of the callers.
int transport_index(int kp) { return kp >= KPLOW && kp <= KPHIGH ? PART.kptoip[kp] : 0; }

// Indexes iptype directly, so ip must already be a valid transport index; decay_and_scan makes
// sure of that by testing 1..64 first.
bool charmed_family(int ip) {
  const int t = PART.iptype[ip];
  return t >= 12 && t <= 22;
}

// AUXPAR 1..ihad from FINPAR, the momenta turned onto the new axis.
void copy_tilted(int ihad, const ChainTilt& t) {
  const Finpar& f = FINPAR;
  Auxpar& a = AUXPAR;
  for (int i = 1; i <= ihad; ++i) {
    const double px = f.pxf[i], py = f.pyf[i], pz = f.pzf[i];
    // A turn by the polar angle about y, then by the azimuth about z. It leaves lengths unchanged,
    // so energies and masses are copied as they are; a momentum (0, 0, p) becomes p times (uold,
    // vold, costh0).
    a.pxa[i] = t.costh0 * t.cosph0 * px - t.sinph0 * py + t.uold * pz;
    a.pya[i] = t.costh0 * t.sinph0 * px + t.cosph0 * py + t.vold * pz;
    a.pza[i] = -t.sinth0 * px + t.costh0 * pz;
    a.hepa[i] = f.hef[i];
    a.ama[i] = f.amf[i];
    a.icha[i] = f.ichf[i];
    a.ibara[i] = f.ibarf[i];
    a.nrea[i] = f.nref[i];
    for (int k = 1; k <= 3; ++k) a.ichnfa(k, i) = f.ichnf(k, i);
    CHAXPR.ana[i] = CHFNPR.anf[i];
  }
}

// The hadrons before any decay appended to CMSRES (not when they
// would pass its last slot: the event is then resampled).
void append_to_cmsres(std::string_view routine, int naux) {
  Cmsres& c = CMSRES;
  Auxpar& a = AUXPAR;
  // Set even when the copy is refused below; in that case nres keeps its value and no slot is
  // written.
  c.nres0 = c.nres;
  if (!cmsres_room(routine, naux)) return;
  for (int i = 1; i <= naux; ++i) {
    const int j = c.nres0 + i;
    c.her[j] = a.hepa[i];
    c.pxr[j] = a.pxa[i], c.pyr[j] = a.pya[i], c.pzr[j] = a.pza[i];
    c.amr[j] = a.ama[i];
    c.ichr[j] = a.icha[i];
    CHCMSR.anr[j] = CHAXPR.ana[i];
    c.ibarr[j] = a.ibara[i];
    c.nrer[j] = a.nrea[i];
    // The link to the CMSRES slot has to be stored before the next loop copies the three links, so
    // that both records hold it. With nres = 40, three hadrons take slots 41 to 43.
    a.ichnfa(3, i) = j;
    for (int k = 1; k <= 3; ++k) c.ichnr(k, j) = a.ichnfa(k, i);
  }
  c.nres = c.nres0 + naux;
  c.nres1 = naux;
  c.nres2 = 0;
}

// The decays and the scan; lissu false when a hadron cannot be
// carried or is charmed while charmed hadrons are decayed.
void decay_and_scan(std::string_view routine, int& naux, int& ichtau, bool& lissu) {
  decaux(naux, 2);
  const Auxpar& a = AUXPAR;
  const bool lchdcy = PAREVT.lchdcy;
  lissu = true;
  for (int i = 1; i <= naux; ++i) {
    const int ip = transport_index(a.nrea[i]);
    if (ip < 1 || ip > 64) {
      // ichtau is only incremented here, so it adds to the count the caller brought in.
      ++ichtau;
      lissu = false;
      write_free(15, {blank_led(routine) + ": Ijnrea = 0, > 64 !!", ip, a.nrea[i], i, a.hepa[i]});
    } else if (lchdcy && charmed_family(ip)) {
      ++ichtau;
      lissu = false;
    }
  }
  // The further decay pass runs only with decays at production switched on. lissu stays false
  // afterwards, which drops the strangeness comparison for this chain.
  if (!lissu && lchdcy) decaux(naux, 3);
}

struct Sums {
  int iccu = 0, ibbu = 0, issu = 0;
  double evz = 0, pvx = 0, pvy = 0, pvz = 0;
};

// The hadrons on their mass shells and the sums.
Sums mass_shell_sums(std::string_view routine, int naux, bool& lissu) {
  Auxpar& a = AUXPAR;
  Sums s;
  for (int i = 1; i <= naux; ++i) {
    // Rescaling precedes the summing, so the momentum sums describe the corrected hadrons; the
    // energies are left alone.
    const double f = mass_shell_factor(a.hepa[i], a.ama[i], a.pxa[i] * a.pxa[i] + a.pya[i] * a.pya[i] + a.pza[i] * a.pza[i]);
    a.pxa[i] *= f, a.pya[i] *= f, a.pza[i] *= f;
    s.iccu += a.icha[i];
    s.ibbu += a.ibara[i];
    s.pvx += a.pxa[i], s.pvy += a.pya[i], s.pvz += a.pza[i];
    s.evz += a.hepa[i];
    const int ip = transport_index(a.nrea[i]);
    if (ip >= 1 && ip <= 64) {
      s.issu += valence_strangeness(ip);
    } else {
      // This hadron is absent from issu, so the strangeness sum is incomplete and must not be
      // compared. Its charge and baryon number are already counted above.
      lissu = false;
      if (PAREVT.lchdcy)
        write_main_and_log({blank_led(routine) + ": Ijnrea = 0, > 64 after decay!!", ip, a.nrea[i], i, a.hepa[i]});
    }
  }
  return s;
}

}  // namespace

void write_main_and_log(std::initializer_list<FItem> items) {
  write_free(11, items);
  write_free(15, items);
}

int valence_strangeness(int ip) {
  if (ip < 1 || ip > 64) return 0;
  const Qquark& q = QQUARK;
  int s = 0;
  for (int k = 1; k <= 3; ++k) s += q.iqschr[q.mquark(k, ip)];
  return s;
}

double mass_shell_factor(double e, double m, double p2) {
  if (p2 < 1e-30) return 1.0;
  // The clamp gives factor 0 when e is below m, instead of the root of a negative number. For e =
  // 5, m = 3 and p2 = 4 the factor is sqrt(16/4) = 2, turning a momentum of 2 into 4.
  return std::sqrt(std::max((e - m) * (e + m), 0.0) / p2);
}

ChainTilt chain_tilt(double amchai, bool diquark_chain, bool lptint) {
  ChainTilt t;
  if (!lptint) return t;
  const Inpdat& d = INPDAT;
  const int ie3flg = digit_of(d.iptsrl, 7);
  const int iptflg = d.iptsrl % 100;
  double b3ptsa = d.b3sorl * d.c3sorl;
  if (std::fabs(d.f3sorl - 1.0) > 2e-15 && diquark_chain) b3ptsa *= d.f3sorl;
  // A negative e3sorl is passed on unscaled; otherwise it grows with the square of c3sorl, so 0.5
  // with c3sorl = 2 gives 2.
  const double e3ptsa = ie3flg == 2 ? 0.0 : d.e3sorl < 0.0 ? d.e3sorl : d.c3sorl * d.c3sorl * d.e3sorl;
  double eptsam, ptmax, amhelp;
  int jptsrl;
  if (iptflg > 2) {
    eptsam = ptmax = amhelp = 0.5 * amchai;
    jptsrl = iptflg % 10;
  } else {
    const double amp = PART.am[1];
    eptsam = std::max(amchai - amp, 2.0 * amp);
    ptmax = 1e30;
    amhelp = 0.25 * amchai;
    // The remainder keeps the sign of iptsrl, hence the absolute value: -3 selects option 3.
    jptsrl = std::abs(iptflg) % 10;
  }
  double ektrn = 0.0, plngtd = 0.0;
  const double hps = ptintr(b3ptsa, e3ptsa, 0.0, eptsam, ektrn, ptmax, plngtd, jptsrl);
  // These starting values mean "not isotropic", and no random number is used unless hps falls in
  // the ramp below.
  double prisot = 0.0, rndiso = 1.0;
  if (hps >= 2.0 * amhelp) {
    prisot = 1.0, rndiso = 0.0;
  } else if (hps > amhelp) {
    // The isotropic probability rises quadratically from 0 at amhelp to 1 at twice that. In the
    // branch with amhelp = amchai/4, a mass of 4 and hps = 1.5 give x = 0.5 and probability 0.25;
    // otherwise sinth0 is 0.75.
    const double x = (hps - amhelp) / amhelp;
    prisot = x * x;
    rndiso = zqrndm();
  }
  t.isotropic = prisot > rndiso;
  if (!t.isotropic) {
    t.sinth0 = 2.0 * hps / amchai;
    t.costh0 = std::sqrt((1.0 - t.sinth0) * (1.0 + t.sinth0));
  } else {
    // A cosine uniform between -1 and 1 covers the whole sphere, so the axis may also turn
    // backwards.
    t.costh0 = 1.0 - 2.0 * zqrndm();
    t.sinth0 = std::sqrt((1.0 - t.costh0) * (1.0 + t.costh0));
  }
  sfecfe(t.sinph0, t.cosph0);
  t.uold = t.sinth0 * t.cosph0;
  t.vold = t.sinth0 * t.sinph0;
  return t;
}

bool quantum_numbers_fail(std::string_view routine, int iccu, int ichtot, int ibbu, int ibtot, int issu, int istot,
                          bool lissu) {
  // Stays null while the comparisons hold. Only the first mismatch is named, but the line prints
  // all six numbers.
  const char* what = nullptr;
  if (iccu != ichtot) what = ": charge conservation failure: ";
  else if (ibbu != ibtot) what = ": baryon n. conservation failure: ";
  else if (lissu && issu != istot) what = ": strangeness conservation failure: ";
  if (what == nullptr) return false;
  const std::string text = blank_led(routine) + what;
  write_main_and_log({text, " ICCU,ICHTOT,IBBU,IBTOT,ISSU,ISTOT", iccu, ichtot, ibbu, ibtot, issu, istot});
  return true;
}

bool energy_momentum_fails(const double (&dev)[4]) {
  for (double d : dev)
    if (d > 1e-12) return d > 1e-8;
  return false;
}

void resample_line(std::string_view routine) {
  const std::string text = " *** Something not conserved in " + std::string(routine);
  write_main_and_log({text, " the event will be resampled ***"});
}

void chain_bookkeeping(std::string_view routine, int ihad, const int (&ends)[4], double amchai, bool diquark_chain,
                       bool lptint, int& nhad, int& ichtau) {
  const ChainTilt tilt = chain_tilt(amchai, diquark_chain, lptint);
  copy_tilted(ihad, tilt);
  int naux = ihad;
  append_to_cmsres(routine, naux);
  bool lissu = true;
  decay_and_scan(routine, naux, ichtau, lissu);
  const Sums s = mass_shell_sums(routine, naux, lissu);
  // The count after the decays, which may differ from ihad.
  nhad = naux;
  const Qquark& q = QQUARK;
  int ich3 = 0, ibar3 = 0, istot = 0;
  // Charge and baryon number are summed in thirds and divided by 3 afterwards, so end charges of 2
  // and 1 make a chain of charge 1. Strangeness is in whole units.
  for (int f : ends) ich3 += q.iqechr[f], ibar3 += q.iqbchr[f], istot += q.iqschr[f];
  Cmblnc& b = CMBLNC;
  if (quantum_numbers_fail(routine, s.iccu, ich3 / 3, s.ibbu, ibar3 / 3, s.issu, istot, lissu)) b.lresmp = true;
  // The chain is at rest, so its energy should equal amchai and each momentum sum should vanish;
  // dividing by amchai makes the limits relative.
  const double dev[4] = {std::fabs(s.evz - amchai) / amchai, std::fabs(s.pvx) / amchai, std::fabs(s.pvy) / amchai,
                         std::fabs(s.pvz) / amchai};
  if (energy_momentum_fails(dev)) b.lresmp = true;
  // lresmp is only ever set here, never cleared, so a flag raised before these checks also writes
  // the line.
  if (b.lresmp) resample_line(routine);
}

}  // namespace zqora
