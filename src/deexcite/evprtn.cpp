// The evaporation entry: the one-time start-up that normalises the
// evaporation options and builds the ejectile table, and the hand-over of
// an excited nucleus to the evaporation chain. The evaporation's state
// across calls lives here.
#include <cmath>
#include <cstdlib>

#include "deexcite/evaporation.h"
#include "deexcite/evprtn_chain.h"
#include "nuclear/nuclear.h"
#include "records/cmshpr.h"
#include "records/evaflg.h"
#include "records/evaprd.h"
#include "records/frbkcm.h"

namespace zqora {

namespace {

// Shared by the start-up below and, through the accessors at the end, by the chain and other
// callers.
EvprtnState state;

// Switches the input cannot reach: they overwrite whatever the record held.
void fixed_switches() {
  // lmnjpr and ltmcrr are derived from jsipfl and lhvevp, so those two must hold their final
  // values before the start-up; a later change is not picked up here.
  Evaflg& e = EVAFLG;
  e.lufull = true, e.lasmen = true, e.lnwlow = false, e.lgmcmp = false, e.lgdrft = false;
  e.ldsclv = true, e.ldscgm = false, e.lndsld = true, e.lmnjpr = e.jsipfl > 0, e.lbrpen = true;
  e.lifkey = false, e.loldsm = false, e.lnaipr = false, e.lguspr = false, e.lnwbrp = true, e.lzqxco = true;
  e.ifkymx = 1;
  e.brpnfr.fill(0.1), e.ebrpfr.fill(0.3), e.emvbrp.fill(3.0);
  e.lhvcal = true, e.lhvral = true, e.ltmcrr = e.lhvevp, e.lhvsgf = false, e.lbzzcr = false;
  state.lnwpbr = state.lnwome = state.lmsccr = true;
}

int at_least_zero(int v) { return v < 1 ? 0 : v; }

void clamps() {
  Evaflg& e = EVAFLG;
  e.itmcrr = at_least_zero(e.itmcrr);
  e.iasycr = 1;
  e.ifsbcr = at_least_zero(e.ifsbcr);
  e.ifssbr = at_least_zero(e.ifssbr);
  // Comes after the clamp of ifssbr: with ievfss above 1, an input of -3 first becomes 0 and then
  // 1.
  if (e.ievfss > 1 && e.ifssbr < 1) e.ifssbr = 1;
  e.msmode = at_least_zero(e.msmode);
  // Unlike its neighbours, a negative mumode becomes 1, not 0.
  if (e.mumode < 0) e.mumode = 1;
  e.mfmode = at_least_zero(e.mfmode);
  if (std::fabs(CMSHPR.gamfss) < 5e-16) CMSHPR.gamfss = 1.0 / 30.0;
  e.memode = at_least_zero(e.memode);
  e.mrmode = at_least_zero(e.mrmode);
}

void option_words() {
  const Evaflg& e = EVAFLG;
  // Splits ifssbr into pairs of decimal digits: 123456 gives 56, 34 and 12.
  state.jfssbr = e.ifssbr % 100;
  state.kfssbr = e.ifssbr % 10000 / 100;
  state.lfssbr = e.ifssbr % 1000000 / 10000;
  state.ifkey = 0;
  state.semmin = e.lufull ? 2.5 : 0.0;
  state.expsmn = e.lufull ? 12.1824939607035 : 1.0;
  // Packs the modes into one decimal word: mfmode 1, mumode 1, msmode 2, mpmode -3 and ilvmod 4
  // give 11020304. The clamps must have run, or a negative mode would spill into its neighbours'
  // digits.
  int w = e.mfmode * 10000000 + e.mumode * 1000000 + e.msmode * 10000 + std::abs(e.mpmode) * 100 + e.ilvmod;
  if (e.lguspr) w = -w;
  state.ilvflg[1] = w;
  state.ilvflg[2] = state.lfssbr;
  state.hbomep = 6.0, state.hbomh3 = 6.0, state.hbome3 = 7.0, state.hbomea = 6.0, state.hbomeh = 5.0;
}

void ejectile_table() {
  // Must precede the loop, which takes jevprd as its inclusive last row and squares the masses.
  sthvev(state.jevprd);
  Evaprd& p = EVAPRD;
  for (int j = 0; j <= state.jevprd; ++j) p.amevsq[j] = p.amevpr[j] * p.amevpr[j];
  int izz0 = 0;
  // Energy set free when 8Be splits into two alphas (row 6); a positive value means it is unbound.
  p.qbrbe8 = exmsaz(8.0, 4.0, FRBKCM.lncmss, izz0) - 2.0 * p.exmsev[6];
  state.jtmcrr = EVAFLG.itmcrr % 10;
}

// The order matters: the option words are built from clamped values.
void start_up() {
  state.started = true;
  fixed_switches();
  clamps();
  option_words();
  ejectile_table();
}

}  // namespace

const EvprtnState& evprtn_state() { return state; }
// Handed out by reference because the chain advances the counter and clears the key.
int& evprtn_event_counter() { return state.ievevp; }
int& evprtn_key() { return state.ifkey; }
// Also clears the started flag, so the next start-up request runs in full.
void reset_evprtn_state() { state = EvprtnState{}; }

void evprtn(int& iares, int& izres, double& amresd, double& uexres, double& ekstar, double& prstar, double& pxstar,
            double& pystar, double& pzstar, double& anstar, double& axstar, double& aystar, double& azstar,
            int& istres, int& ismres, int& ihyres, Array<int, 1, 5>& khyres, Array<double, 1, 5>& bhyres, int jfiss,
            int iacmp0, int izcmp0, int kproj0, int npemi0, int lproj0) {
  // A = Z = -1 asks for the start-up and must be tested first, as the range check below would
  // swallow it. Repeated requests do nothing.
  if (iares == -1 && izres == -1) {
    if (!state.started) start_up();
    return;
  }
  if (iares <= 0 || izres < 0) return;
  evaporation_chain(iares, izres, amresd, uexres, ekstar, prstar, pxstar, pystar, pzstar, anstar, axstar, aystar,
                    azstar, istres, ismres, ihyres, khyres, bhyres, jfiss, iacmp0, izcmp0, kproj0, npemi0, lproj0);
}

}  // namespace zqora
