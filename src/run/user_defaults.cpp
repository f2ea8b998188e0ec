// Default versions of the user-replaceable routines. They are weak symbols:
// a user's routine of the same name and arguments, linked into the
// program, takes their place.
#include <cmath>

#include "cosmic/cosmic.h"
#include "geometry/geoinput.h"
#include "geometry/transform.h"
#include "records/beamcm.h"
#include "records/cmemfl.h"
#include "records/csmcry.h"
#include "records/emfstk.h"
#include "records/geowrk.h"
#include "records/global.h"
#include "records/gomloc.h"
#include "records/opphcm.h"
#include "records/paprop.h"
#include "records/sourcm.h"
#include "records/sumcou.h"
#include "records/trackr.h"
#include "records/zqxmat.h"
#include "records/zqxstk.h"
#include "optical/optical.h"
#include "run/geo_services.h"
#include "run/run.h"
#include "run/user.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/random.h"
#include "runtime/units.h"

#define ZQ_WEAK __attribute__((weak))

namespace zqora {

namespace {
bool lfirst = true;  // first call of the default source
}  // namespace

ZQ_WEAK void usrini(const Array<double, 1, 6>&, std::string_view) { GLOBAL.lusrin = true; }
ZQ_WEAK void usrglo(const Array<double, 1, 6>&, std::string_view) { GLOBAL.lusrgl = true; }
ZQ_WEAK void usrout(const Array<double, 1, 6>&, std::string_view) {}
ZQ_WEAK void ftelos() {}
ZQ_WEAK void usrein() {}
ZQ_WEAK void usreou() {}

// The default source: an X-ray spectrum of temperature WHAT(1) keV of the
// SOURCE card, sampled uniformly in energy and weighted by the Maxwellian
// energy density.
ZQ_WEAK void source(int& nomore) {
  Zqxstk& s = ZQXSTK;
  const double t_kev = SOURCM.whasou[1];
  if (lfirst) {
    SOURCM.lussrc = true;
    SOURCM.tkesum = 0.0;
    lfirst = false;
    unit_write(11, "");
    unit_write(11, " " + std::string(132, '*'));
    unit_write(11, "");
    unit_write(11, "");
    unit_write(11, " Source: X-ray spectrum from a laser plasma: C/E exp(-E/T_h)");
    write_fmt(11, "(A,1p,G12.5)", {" Temperature of this run: ", t_kev});
    unit_write(11, "");
    unit_write(11, "");
    unit_write(11, " " + std::string(132, '*'));
    unit_write(11, "");
  }
  // The weight divides by T^1.5 and the energy by T: a temperature beyond
  // 1E-30 to 1E+30 keV would overflow.
  if (!(t_kev >= 1.0e-30 && t_kev <= 1.0e30)) {
    unit_write(11, " *** Source: the temperature (WHAT(1) of the SOURCE card) must lie within 1E-30 to 1E+30 keV ***");
    zqstop_error();
  }
  nomore = 0;
  ++s.npzqxa;
  if (s.npzqxa > MFSTCK) zqabrt("SOURCE", "STACK EXCEEDED");
  s.nstmax = std::max(s.nstmax, s.npzqxa);
  const int n = s.npzqxa;
  const double e = 0.19999 * zqrndm() + 0.00001;
  const double e_kev = e * 1.0e6;
  const double w = std::sqrt(e_kev) * std::exp(-e_kev / t_kev) / std::pow(t_kev, 1.5);
  s.wtzqx[n] = w;
  SUMCOU.weipri += w;
  Beamcm& b = BEAMCM;
  int code = b.ijbeam;
  if (b.ijbeam == -2) {
    if (b.lrdbea) stisbm(IOIOCM.iproa, IOIOCM.iproz, IOIOCM.iprom);
    b.ijhion = (IOIOCM.iproz * 1000 + IOIOCM.iproa) * 100 + 30;
    int ion = b.ijhion;
    dcdion(ion);
    setion(ion);
    code = ion;
    if (!b.lrdbea) {
      s.ilozqx[n] = b.ijhion;
      s.lraddc[n] = false;
      s.igroup[n] = 0;
    }
  } else {
    s.ilozqx[n] = b.ijbeam;
    s.lraddc[n] = false;
    s.igroup[n] = 0;
  }
  s.lozqx[n] = 1;
  s.louse[n] = 0;
  for (int j = 1; j <= MKBMX1; ++j) s.sparek(j, n) = 0.0;
  for (int j = 1; j <= MKBMX2; ++j) s.ispark(j, n) = 0;
  s.ispark(MKBMX2, n) = n;
  ++s.nparma;
  s.numpar[n] = s.nparma;
  s.nevent[n] = 0;
  s.dfnear[n] = 0.0;
  s.agestk[n] = 0.0;
  s.aknshr[n] = -2.0;
  const double am = code >= -6 && code <= 64 ? PAPROP.am[code] : 0.0;
  s.tkezqx[n] = e;
  s.pmozqx[n] = std::sqrt(e * (e + 2.0 * am));
  s.txzqx[n] = b.ubeam;
  s.tyzqx[n] = b.vbeam;
  s.tzzqx[n] = b.wbeam;
  s.txpol[n] = -2.0;
  s.typol[n] = 0.0;
  s.tzpol[n] = 0.0;
  s.xzqx[n] = b.xbeam;
  s.yzqx[n] = b.ybeam;
  s.zzqx[n] = b.zbeam;
  const int ij = s.ilozqx[n];
  if (ij == 0 || ij == -2 || ij > 100000 || ij < -6) SOURCM.tkesum += s.wtzqx[n] * s.tkezqx[n];
  else SOURCM.tkesum += s.wtzqx[n] * (s.tkezqx[n] + PAPROP.amdisc[ij]);
  s.raddly[n] = 0.0;
  geocrs(s.txzqx[n], s.tyzqx[n], s.tzzqx[n]);
  int nreg = 0, idisc = 0;
  georeg(s.xzqx[n], s.yzqx[n], s.zzqx[n], nreg, idisc);
  s.nrgzqx[n] = nreg;
  const int mlattc = geo_lattice_cell();
  geohsm(s.nhspnt[n], 1, -11, mlattc);
  s.nlattc[n] = mlattc;
  s.cmpath[n] = 0.0;
  soevsv();
}

ZQ_WEAK bool lppsok(int) { return true; }

ZQ_WEAK double comscw(int, double, double, double, int, double, int, int) { return 1.0; }
ZQ_WEAK double zquscw(int, double&, double, double, double, double, double, double, double, int, int, int, int) {
  return 1.0;
}
ZQ_WEAK double fusrbv(int, double, double, double, double, int, int) { return 0.0; }
ZQ_WEAK int lusrbl(int, double, double, double, double, int, int latcll, int) { return latcll; }
ZQ_WEAK int musrbr(int, double, double, double, double, int mreg, int, int) { return mreg; }
ZQ_WEAK void usrrnc(int, int, int, double, double, double, int, double&, int) {}

ZQ_WEAK void usimbs(int, int, double& fimp) { fimp = 1.0; }
ZQ_WEAK void usimst(int, double& step) {
  if (step > 1.0) step *= 0.5;
}
ZQ_WEAK double udcdrl(int, int, int, double& udcdrb, double& vdcdrb, double& wdcdrb) {
  udcdrb = 0.0;
  vdcdrb = 0.0;
  wdcdrb = 1.0;
  return 0.25;
}
// The importances go to reals and back, so that they come back unchanged.
ZQ_WEAK void ubsset(int&, double&, int& imphad, int& implow, int& impemf, int&, int&, double&, int&, double&, int&,
                    double&, double&, double&, double&, double&, double&, int&, double&, double&) {
  const auto round_trip = [](int& imp) { imp = static_cast<int>(std::lround(imp * 1.0e-4 * 1.0e4)); };
  round_trip(imphad);
  round_trip(implow);
  round_trip(impemf);
}

ZQ_WEAK void mdstck(int, int&) {}

ZQ_WEAK void stuprf(int, int, double, double, double, int npsecn, int npprmr) {
  Zqxstk& s = ZQXSTK;
  const int n = s.npzqxa;
  s.louse[n] = TRACKR.llouse;
  for (int j = 1; j <= MKBMX1; ++j) s.sparek(j, n) = TRACKR.spausr[j];
  for (int j = 1; j <= MKBMX2; ++j) s.ispark(j, n) = TRACKR.ispusr[j];
  if (npsecn > npprmr) {
    // A new track: the next track number, wrapping before the 32-bit limit.
    if (EVTFLG.ntrcks == 2000000000) EVTFLG.ntrcks = -2000000000;
    ++EVTFLG.ntrcks;
    s.ispark(MKBMX2, n) = EVTFLG.ntrcks;
  }
}

namespace {

// The next track number handed out, wrapping before the 32-bit limit.
int next_track_number(int n) {
  const int base = EVTFLG.ntrcks == 2000000000 ? -2000000000 : EVTFLG.ntrcks;
  return base + n;
}

// Whether shower entry k of the interaction just made starts a new track.
bool new_shower_track(int k, bool bhabha) {
  const Evtflg& f = EVTFLG;
  const int q = EMFSTK.ichemf[k];
  if (f.lpairp || f.lphoel || f.lannfl || f.lannrs) return true;
  if (f.lcmptn) return q != 0;
  if (f.lbrmsp) return q == 0;
  if (f.ldltry) return bhabha ? q < 0 : k == EMFSTK.npemf;
  return false;
}

}  // namespace

ZQ_WEAK void stupre() {
  Emfstk& e = EMFSTK;
  const Trackr& t = TRACKR;
  for (int k = e.npstrt; k <= e.npemf; ++k) {
    for (int j = 1; j <= MKEMSP; ++j) {
      e.espark(j, k) = t.spausr[j];
      e.iespak(j, k) = t.ispusr[j];
    }
    e.louemf[k] = t.llouse;
  }
  const bool bhabha = EVTFLG.ldltry && e.npemf >= 2 && e.ichemf[e.npemf] * e.ichemf[e.npemf - 1] < 0;
  int n = 0;
  for (int k = e.npstrt; k <= e.npemf; ++k) {
    if (!new_shower_track(k, bhabha)) continue;
    e.iespak(MKEMSP, k) = next_track_number(n + 1);
    ++n;
  }
  if (n > 0) EVTFLG.ntrcks = next_track_number(n);
}

ZQ_WEAK void usrmed(int, double, double, double&, int, int, double, double, double, double&, double&, double&) {}

// The uniform field of the MGNFIELD card, whatever the point (no field
// unless the card gave one), or the geomagnetic field when the cosmic-ray
// set-up chose one.
ZQ_WEAK void magfld(double x, double y, double z, double& btx, double& bty, double& btz, double& b, int nreg,
                     int& idisc) {
  // The cosmic-ray set-up may choose the planet's field instead.
  if (CSMCRY.lgmfld) {
    geofld(x, y, z, btx, bty, btz, b, nreg, idisc);
    return;
  }
  idisc = 0;
  btx = CMEMFL.umgfld;
  bty = CMEMFL.vmgfld;
  btz = CMEMFL.wmgfld;
  b = CMEMFL.bifuni;
}

// Without a user routine the electric field points along z with a
// strength of 1 GV/cm wherever it is asked for.
ZQ_WEAK void elefld(double, double, double, double& etx, double& ety, double& etz, double& e, int, int&) {
  etx = 0.0;
  ety = 0.0;
  etz = 1.0;
  e = 1.0;
}

ZQ_WEAK double formfu(int, double, double, double) { return -1.0; }

ZQ_WEAK double rfrndx(double, double, int) { return 1.0; }
ZQ_WEAK double abscff(double, double, int) { return 0.0; }
ZQ_WEAK double dffcff(double, double, int) { return 0.0; }
ZQ_WEAK double rflctv(double, double, int) { return 1.0; }
// The quantum efficiency of detection: the largest one inside the window
// of the optical-photon sensitivity, its limits included; 0 outside.
ZQ_WEAK double queffc(double wvlngt, double) {
  const Opphcm& o = OPPHCM;
  if (wvlngt > o.wvmxsn || wvlngt < o.wvmnsn) return 0.0;
  return o.opsnmx;
}

ZQ_WEAK double frghns(double, double, double, double, double, double, int, int, int, int) { return 0.0; }
// Behind a special optical boundary the medium is that of the region's own
// material, and no photon is killed.
ZQ_WEAK void ophbdx(double omgpho, double wvlngt, int, int newreg, double& siganw, double& sigdnw, double& rfndpr,
                    double& vgrpnw, bool& lphkll) {
  lphkll = false;
  const int m = ZQXMAT.medzqx(newreg, TRACKR.iprodc == 2 ? 2 : 1);
  cmoppr(omgpho, wvlngt, m, siganw, sigdnw, rfndpr, vgrpnw);
}
ZQ_WEAK void pshckp(double&, double&, double&, double&, double&, double&, double&, double&, double&, double&,
                    double&, double&, int) {}
ZQ_WEAK void ustckv(int, int, double, double, double) {}
ZQ_WEAK void usrhsc(int, std::string&, int&, std::string&, double&, double&) {}

}  // namespace zqora

namespace zqora {

ZQ_WEAK void endscp(int, int, double*, double*, double*, int, int, int) {}
ZQ_WEAK void zqdscp(int, double, double, double, double, int, double*, double*, double*, int, int, int, int) {}
ZQ_WEAK void wvlnsh(double, double, int, int, int& nwvshp, double*, double*, int) { nwvshp = 0; }

namespace {

// The built-in cells of a lattice without transformations.
[[noreturn]] void lattice_not_supported(int index) {
  write_free(11, {" *** Lattice geometry non supported !!! ***", index});
  zqstop("", 1);
}

// The transformation the LATTICE card gave cell `cell`: the region of the
// cell from the cell-to-region table (entry cell - kltcl0 + 1), then its
// transformation; 0 when the cell has no region or no transformation.
int cell_transformation(int cell, const int* irlt) {
  const int entry = cell - GLTLOC.kltcl0 + 1;
  if (!irlt || entry < 1 || entry > GLTLOC.nltcll) return 0;
  const int r = irlt[entry - 1];
  return r >= 1 && r <= GOMLOC.irtru ? iltrtn(r) : 0;
}

}  // namespace

// The point and direction in the frame of the cell's prototype: the cell's
// transformation, or its inverse for a negative index; cells without one
// are the built-in test cells 0 to 3.
ZQ_WEAK void lattic(const double* xb, const double* wb, double, double* sb, double* ub, int, int irltgg,
                    const int* irlt, int& iflag) {
  if (irltgg == -1) {
    if (iflag >= 0) return;
    write_free(11, {" *** Lattic called with both Irltgg=Irlsav and Iflag < 0 ***"});
    zqabrt("LATTIC", "LATTIC_2LATTIC");
  }
  for (int i = 0; i < 3; ++i) {
    sb[i] = xb[i];
    ub[i] = wb[i];
  }
  const int t = cell_transformation(irltgg, irlt);
  if (t > 0) {
    dotrsf(1, &sb[0], &sb[1], &sb[2], t);
    dortno(1, &ub[0], &ub[1], &ub[2], t);
    return;
  }
  if (t < 0) {
    undotr(1, &sb[0], &sb[1], &sb[2], -t);
    undrto(1, &ub[0], &ub[1], &ub[2], -t);
    return;
  }
  switch (irltgg) {
    case 0: break;
    case 1:  // mirror in the plane z = 0
      sb[2] = -sb[2];
      ub[2] = -ub[2];
      break;
    case 2: sb[2] -= 0.1; break;  // shift by -0.1 in z
    case 3:                       // mirror in the plane z = 0.15
      sb[2] = 0.15 - (sb[2] - 0.15);
      ub[2] = -ub[2];
      break;
    default: lattice_not_supported(irltgg);
  }
}

// A normal found in the prototype, carried back into the cell's frame.
ZQ_WEAK void latnor(double* un, int irltno, const int* irlt) {
  const int t = cell_transformation(irltno, irlt);
  if (t > 0) {
    undrto(1, &un[0], &un[1], &un[2], t);
    return;
  }
  if (t < 0) {
    dortno(1, &un[0], &un[1], &un[2], -t);
    return;
  }
  switch (irltno) {
    case 0:
    case 2: break;
    case 1:
    case 3: un[2] = -un[2]; break;
    default: lattice_not_supported(irltno);
  }
}

}  // namespace zqora
