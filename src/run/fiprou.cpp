// The initialisation printout on the main output: particle properties and
// biasing, the beam, transport thresholds, termination conditions,
// scattering and shower options, the printouts of the biasing and estimator
// definitions, the material table and the region table.
#include "run/fiprou.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "biasing/biasing.h"
#include "events/partbl.h"
#include "geometry/geoinput.h"
#include "records/beamcm.h"
#include "records/blnkcm.h"
#include "records/caslim.h"
#include "records/cmemfl.h"
#include "records/comput.h"
#include "records/dcdrbs.h"
#include "records/emfswt.h"
#include "records/global.h"
#include "records/lowneu.h"
#include "records/mulhd.h"
#include "records/paprop.h"
#include "records/parevt.h"
#include "records/part.h"
#include "records/phnccm.h"
#include "records/rrcoun.h"
#include "records/stepsz.h"
#include "records/thrscm.h"
#include "records/usplc.h"
#include "records/wwindw.h"
#include "records/zqxcmp.h"
#include "records/zqxmat.h"
#include "run/geo_services.h"
#include "run/outside.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/numerics.h"
#include "scoring/detect.h"
#include "scoring/rotdefi.h"
#include "scoring/rsncli.h"
#include "scoring/usrbdx.h"
#include "scoring/usrbin.h"
#include "scoring/usrtrk.h"
#include "scoring/usryld.h"

namespace zqora {

namespace {

// Magnitudes at or below this value count as "not set" for biasing factors and interaction
// thresholds, so rounding residue around zero prints no line.
constexpr double kTiny = 5.0e-16;

// Sends one record to unit 11, the main output. The formats follow Fortran rules: "/" starts a new
// line, 1P scales the E and G fields after it until 0P resets it, and a leading '1' is the classic
// page-feed control character. Pure text needs no items.
void out(std::string_view format, std::initializer_list<FItem> items = {}) { write_fmt(11, format, items); }

// The view points into the particle table and is not a copy. Negative indices are valid here: the
// loops below run from -6 to 64.
std::string_view prname(int j) { return CHPPRP.prname[j].view(); }
std::string_view matnam(int m) { return CHZQXM.matnam[m].view(); }

// Decay flag of the particle table: 1 for a particle that decays.
int decay_flag(int j) { return PAPROP.tmnlf[j] > 0.0 && PAPROP.tmnlf[j] < 1.0e17 ? 1 : 0; }

// The flag lflgeo selects which of two lookups knows the region. The result is a lattice number,
// so 1 or more means a lattice cell; regions() repeats the same choice to print that number.
bool is_lattice_cell(int r) { return (GLOBAL.lflgeo ? iltcll(r) : iltcwr(r)) >= 1; }

// The decoded digit of a neutrino interaction selection.
const char* const* neutrino_switches(int digit, const char* reason) {
  // Indexed by digit, then by current: element 0 is CC and element 1 is NC. The digit works as two
  // bits, 2 for CC and 1 for NC, so 1 gives OFF/ON, 2 gives ON/OFF and 3 switches both on.
  static const char* const sw[4][2] = {{"OFF", "OFF"}, {"OFF", "ON"}, {"ON", "OFF"}, {"ON", "ON"}};
  // The range test must come before the lookup. The lower bound matters too, because the remainder
  // of a negative number is negative or zero in C++. The reason names the offending interaction
  // kind.
  if (digit < 0 || digit > 3) zqabrt("PRBMPR", reason);
  return sw[digit];
}

// Shared by the hadron/muon and the electron/positron settings, so both blocks keep the same
// layout; only the heading and the flags differ.
void scattering_block(const char* who, bool lmcs, bool lsnsc, int nsnsc, bool lsnth) {
  out("(/,A)", {who});
  out("(' Flag for MCS check with boundary normals: ',L1)", {lmcs});
  out("(' Flag for Coulomb single scattering(s) at boundaries: ',L1)", {lsnsc});
  out("(' (# of Coulomb single scattering(s) at boundaries: ',I8,')')", {nsnsc});
  out("(' Flag for single scatterings below min.',' (Moliere) energy: ',L1)", {lsnth});
}

// Energies are in GeV and the comparison is strict: a cut-off of 0.05 prints just its value, while
// 0.06 also prints the two-line warning.
void threshold_line(int j) {
  const double e = THRSCM.ethrij[j];
  out("('   Cut-off kinetic energy for ',A8,' transport:',1P,G12.4,' GeV')", {prname(j), e});
  if (e > 0.051)
    out("(' ******* Warning!: the energy threshold has been ','set higher than 50 MeV ******',/,"
        "' ****** Are you sure of what you are doing? ******')");
}

// Prints the cut-offs in two passes that together cover -6 to -3 and 1 to 64 exactly once. The
// first pass takes the heavy particles down to -khvtrn and adds their biasing lines; the second
// lists the remaining negative codes with the cut-off alone.
void thresholds() {
  out("(/,' === Particle transport thresholds:',/)");
  out("(' Global cut-off kinetic energy for particle transport:',1P,G12.4,' GeV')", {THRSCM.glbthr});
  out("(' The cut-off kinetic energy is',' superseded by individual particle thresholds if set')");
  // Either flag is enough to print the importance multipliers, and the same result later decides
  // whether the note about primaries applies.
  const bool importance = RRCOUN.limprh || EMFSWT.limpre;
  const Wwindw& w = WWINDW;
  for (int j = -THRSCM.khvtrn; j <= 64; ++j) {
    // Codes -2, -1 and 0 have no line in this table, whatever the value of khvtrn.
    if (j >= -2 && j <= 0) continue;
    // With the EMF code active, the cut-offs of particles 3, 4 and 7 come from the Emfcut card, so
    // the ethrij value is not shown for them. Without it they are listed like the others.
    if (EMFSWT.lemfon && (j == 3 || j == 4 || j == 7))
      out("('   Cut-off kinetic energy for ',A8,' transport ','defined in the Emfcut card')", {prname(j)});
    else
      threshold_line(j);
    // The weight window and importance lines belong to the particle just printed, so they must
    // stay inside this loop, directly after its cut-off line.
    if (w.lwwndw)
      out("('   Cut-off kinetic energy for ',A8,' RR/splitt:',1P,G12.4,' - ',G12.4,' GeV',', WW ext. width:',G12.4,"
          "', Bot&Top X',G12.4)",
          {prname(j), w.ethww1[j], w.ethww2[j], w.wwexwd[j], w.extwwn[j]});
    if (importance) out("('   Importance biasing for ',A8,' multiplied by:',1P,G12.4)", {prname(j), RRCOUN.extimp[j]});
  }
  // Starts where the first pass stopped. With khvtrn = 4 the first pass covers -4 and -3 and this
  // one -6 and -5; with khvtrn = 6 the upper limit is -7 and nothing is left. The cap at -3 keeps
  // the skipped codes -2 to 0 out when khvtrn is small.
  for (int j = -6; j <= std::min(-THRSCM.khvtrn - 1, -3); ++j) threshold_line(j);
  if (LOWNEU.llowww)
    out("(/,'   Low energy neutron weight window group:',I6,' - ',I6,', WW extra width:',1P,G12.4,', Bot&Top X',"
        "G12.4)",
        {LOWNEU.iwwlwb, LOWNEU.iwwlwt, LOWNEU.wwamfl, LOWNEU.extwwl});
  if (importance && !RRCOUN.limppr) out("(/,'  Importance    biasing inhibited for primary ','particles')");
  if (w.lwwndw && !w.lwwprm) out("(/,'  Weight window biasing inhibited for primary ','particles')");
  if (PAREVT.lheavy) out("(/,'  \"Heavy\" residual transport activated')");
  if (THRSCM.ethstr > kTiny)
    out("('  Threshold kinetic energy for star scoring          :',1P,E10.3,'GeV')", {THRSCM.ethstr});
  if (THRSCM.ethrel > kTiny)
    out("('  Threshold kinetic energy for elastic   interactions:',1P,E10.3,'GeV')", {THRSCM.ethrel});
  if (THRSCM.ethrin > kTiny)
    out("('  Threshold kinetic energy for inelastic interactions:',1P,E10.3,'GeV')", {THRSCM.ethrin});
}

void termination() {
  out("(/,' === Termination conditions: ===',/)");
  // The cap matches the field width: 1.0e17 has 18 digits, and with the point and two decimals it
  // fills the 21 characters of F21.2. In Fortran a larger number would appear as asterisks.
  out("(' Maximum cpu-time allocated for this run:',F21.2,' sec')", {std::min(COMPUT.cpujob, 1.0e17)});
  out("(' Minimum cpu-time reserved for output:   ',F8.2,' sec')", {CASLIM.trnlim});
  // The history limit is stored in two parts, with mcases counting thousands of millions. For
  // example, mcases = 2 and ncases = 5 give 2000000005. The sum is formed as a double because it
  // can exceed a 32-bit integer.
  const double n = CASLIM.ncases + 1.0e9 * CASLIM.mcases;
  // F15.0 ends with a decimal point in column 15. Keeping the first 14 characters removes it, so
  // 5000 prints as an integer, still right-aligned.
  const std::string count = format_fmt("(F15.0)", {n})[0].substr(0, 14);
  out("(/,' Maximum number of beam particles',' to be followed:',A)", {count});
  out("(/,' Maximum number of stars to be generated: ','infinite')");
}

void scattering_and_showers() {
  out("(/,' === Multiple Coulomb scattering: ===',/)");
  out("(' Moliere Coulomb scattering for primaries:   ',L1)", {MULHD.lmcspr});
  out("(' Moliere Coulomb scattering for secondaries: ',L1)", {MULHD.lmcssc});
  scattering_block(" Hadrons/muons:", USPLC.lhxmcs, USPLC.lhsnsc, USPLC.nhsnsc, USPLC.lhsnth);
  out("(/,' === Electromagnetic Showers: ===',/)");
  if (EMFSWT.lemfon) {
    out("(' Electron, positron and photon showers are transported by the EMF code')");
    scattering_block(" Electrons/positrons:", USPLC.lexmcs, USPLC.lesnsc, USPLC.nesnsc, USPLC.lesnth);
    // Old style photoproduction is refused here rather than ignored. The explanation goes to the
    // listing before the stop, and this happens only if the EMF code is on.
    if (EMFSWT.lemfph) {
      out("(/,' Old style Photoproduction of hadrons no longer',' supported.',/,' Execution terminated')");
      zqstop_error(" STOP: FIPROU LEMFPH=True");
    }
  } else {
    out("(' !!!! No description of EM-cascades is used !!!!',/,' The photon/electron/positron energy is simply dump',"
        "' on spot')");
  }
}

void materials() {
  // The scattering lengths in the table are for the beam particle at beam energy, so its name goes
  // into the column headings. The last column refers to neutrons instead.
  const std::string_view beam = prname(BEAMCM.ijbeam);
  out("('1',/,' === Material compositions: ===',/)");
  out("(1X,'Material',5X,'Atomic',11X,'Atomic',11X,'Density',10X,'Inelastic',8X,'Elastic',10X,'Radiation',8X,"
      "'Inelastic')");
  out("(1X,'Number&Name',2X,'Number',11X,'Weight',28X,'Scattering ',6X,'Scattering ',6X,'Length',11X,'Scattering')");
  out("(64X,'Length for ',6X,'Length for ',23X,'Length for')");
  out("(64X,A8,' at',6X,A8,' at',23X,'neutrons at')", {beam, beam});
  out("(64X,'Beam energy',6X,'Beam energy',23X,'Threshold',8X,'Momentum')");
  out("(47X,'g/cm**3',10X,'cm ',14X,'cm',15X,'cm',15X,'cm',/)");
  for (int m = 1; m <= ZQXMAT.nmat; ++m) {
    const Zqxmat& x = ZQXMAT;
    out("(1X,I4,1X,A8,3X,6(G11.4,6X),G11.4)",
        {m, matnam(m), x.ztar[m], x.amss[m], x.rho[m], x.ainlng[m], x.aellng[m], x.x0rad[m], x.ainnth[m]});
    // A value below 1 means that the material has no component list, so its summary row stands
    // alone. Otherwise it is the first slot of the material in the shared component arrays, which
    // hold icompl[m] consecutive entries.
    const int first = x.icomp[m];
    if (first < 1) continue;
    out("(/,6X,'Material',6X,'Number',6X,'Atom content',6X,'Partial',' Densities')");
    for (int s = first; s < first + ZQXCMP.icompl[m]; ++s) {
      const int e = ZQXCMP.matnum[s];
      // sumacn is a running sum within one material, so the content of a component is the
      // difference from the previous slot. Sums of 0.25 and 1.0 give contents 0.25 and 0.75. The
      // first component takes its sum directly, because the slot before it does not belong to this
      // material.
      const double content = s == first ? ZQXCMP.sumacn[s] : ZQXCMP.sumacn[s] - ZQXCMP.sumacn[s - 1];
      out("(6X,A8,6X,I4,12X,2(G13.5,3X))", {matnam(e), e, content, ZQXCMP.contnt[s]});
    }
    out("()");
  }
  // The remaining lines describe photon interactions, which are relevant only when the EMF code
  // transports photons.
  if (!EMFSWT.lemfon) return;
  for (int m = 3; m <= ZQXMAT.nmat; ++m) {
    if (PHNCCM.ifphnc[m] > 0)
      out("(' ***** Gamma Photo-nuclear int. ','activated for media # ',I5,' with code ',I4,' ****')",
          {m, PHNCCM.ifphnc[m]});
    if (PHMPCM.ifphmp[m] > 0) {
      out("(' ***** Gamma mu-pair production ','activated for media # ',I5,' with code ',I4,' ****')",
          {m, PHMPCM.ifphmp[m]});
      // The stored number is the inverse of the biasing factor shown: 0.01 prints as 100. The test
      // also keeps a zero from being used as a divisor.
      if (std::abs(PHMPCM.biphmp[m]) > 1.0e-30)
        out("(' ***** Gamma mu-pair production ','biasing factor ',1PG15.7,' ****')", {1.0 / PHMPCM.biphmp[m]});
    }
  }
}

// Magnetic/electric field state of a region: prompt column, or the column
// of radioactive products (closed by its parenthesis).
const char* field_state(int r, int k) {
  // The magnetic state comes first and the electric state second in the returned text; k selects
  // the prompt fields (1) or those for radioactive products (2).
  const bool b = CMEMFL.lmgfon(r, k), e = CMEMFL.lelfon(r, k);
  if (k == 1) return b && e ? " ON /ON " : b ? " ON /OFF" : e ? " OFF/ON " : "  OFF";
  return b && e ? " ON /ON )" : b ? " ON /OFF)" : e ? " OFF/ON )" : " OFF )";
}

// Prints one row per region, checked before it is printed: an invalid prompt material or a field
// in a lattice cell ends the table. Lattice cells get a row with their lattice and rotation;
// ordinary regions get two rows, prompt values first and radioactive products in parentheses
// below.
void regions() {
  out("(/,' === Regions: materials and fields ===',/)");
  out("(' Region N. and Name Material N. and Name  ','Magn./El. Field (on/off)',6X,'Minimum  and  Maximum step size (cm) ')");
  out("('        (Mat. N. and Name Magn./El. Field (on/off) ','for radioactive products)',/)");
  if (CMEMFL.bifuni > 0.0)
    out("(' (Constant magnetic field B=',F7.3,' Tesla, direction',3F10.6,')')",
        {CMEMFL.bifuni, CMEMFL.umgfld, CMEMFL.vmgfld, CMEMFL.wmgfld});
  if (CMEMFL.elfuni > 0.0)
    out("(' (Constant electric field E=',F7.3,' GV/cm, direction',3F10.6,')')",
        {CMEMFL.elfuni, CMEMFL.uelfld, CMEMFL.velfld, CMEMFL.welfld});
  for (int r = 1; r <= ZQXMAT.nregs; ++r) {
    FString<8> name;
    int ierr = 0;
    geor2n(r, name, ierr);
    const int m = ZQXMAT.medzqx(r, 1);
    // A material number outside the table is refused before it is used as an index.
    if (m < 1 || m > ZQXMAT.nmat || ZQXMAT.ztar[m] < 0.0) {
      constexpr const char* f = "(' !!!! Invalid material associated with region ',I8,1X,A8,' Execution terminated !!!!')";
      // The same message goes to units 11 and 15, so the reason for the stop appears on both
      // outputs.
      write_fmt(11, f, {r, name.view()});
      write_fmt(15, f, {r, name.view()});
      zqstop_error();
    }
    const bool cell = is_lattice_cell(r);
    // Prompt fields and those for radioactive products both count: one flag set in either column
    // is enough to refuse a lattice cell.
    const bool fields = CMEMFL.lmgfon(r, 1) || CMEMFL.lelfon(r, 1) || CMEMFL.lmgfon(r, 2) || CMEMFL.lelfon(r, 2);
    if (cell && fields) zqabrt("FIPROU", "FIELD ON IN LATTICE");
    // A lattice cell row ends here, without material, fields or step sizes. The material check
    // above still applies to it.
    if (cell) {
      const int lat = GLOBAL.lflgeo ? iltcll(r) : iltcwr(r);
      FString<8> latnam;
      int irot = 0, lerr = 0;
      geol2n(lat, latnam, irot, lerr);
      out("(1X,I5,2X,A8,3X,'Lattice cell #',I6,' Name ',A8,' Associated rotation # ',I6)",
          {r, name.view(), lat, latnam.view(), irot});
      continue;
    }
    double stepmn = 0.0, stepmx = 0.0;
    // The step limits live in the common storage array, one per region after an offset. They are
    // read only if their block has a positive start address; otherwise the printed limit stays
    // zero.
    if (ADDRCM.ksmbgn > 0) stepmn = BLNKCM.gmstor(STEPSZ.ismbgn + r);
    if (ADDRCM.ksxbgn > 0) stepmx = BLNKCM.gmstor(STEPSZ.isxbgn + r);
    // T60 moves to column 60 before the step sizes, so they line up although the field texts
    // differ in length.
    out("(1X,I5,2X,A8,3X,I3,2X,A8,A,T60,1P,E12.5,5X,E11.5)",
        {r, name.view(), m, matnam(m), field_state(r, 1), stepmn, stepmx});
    // Unlike the prompt material, this one is not refused when out of range: its number is printed
    // with eight blanks as the name, which also avoids indexing outside the name table.
    const int md = ZQXMAT.medzqx(r, 2);
    out("(18X,'(',I3,2X,A8,A)", {md, md >= 1 && md <= MXXMDF ? matnam(md) : std::string_view("        "), field_state(r, 2)});
  }
}

// PDG code of a transport code: the PDG table is indexed by generator code,
// which differs from the transport code from code 31 on.
int transport_pdg(int ij) { return mpdgha(PART.iptokp[ij]); }

}  // namespace

// Prints the particle tables and the biasing of decays and inelastic interactions. It also changes
// state: GLOBAL.lgbana is cleared as soon as a biased decay, a biased inelastic length or a biased
// decay neutrino direction is found.
void prprpr() {
  Paprop& p = PAPROP;
  out("('1',' === Output before the actual run - Particle','properties: ===',/,/,/,/,/,"
      "' === Transportable Zqora particles: ===',/)");
  out("(1X,'Particle',2X,'Number',4X,'Mass',6X,'Mean Life',4X,'Charge',2X,'Baryon',2X,'Discard',3X,'Decay',4X,'PDG id')");
  out("(20X,' (GeV/c**2)',' (s)',19X,'number',2X,'Flag(=1)',2X,'Flag',/)");
  for (int j = -6; j <= 64; ++j)
    out("(1X,A8,1X,I5,1X,F12.7,2X,1P,G10.3,0P,4X,I3,4X,I3,6X,I1,4X,I3,4X,I6)",
        {prname(j), j, p.am[j], p.tmnlf[j], p.ichrge[j], p.ibarch[j], p.ijdisc[j], decay_flag(j), transport_pdg(j)});
  out("('1',' === Generalised particles (201-233) ',' (for scoring): === ',/)");
  out("(1X,'Generalised particle   Number',/)");
  // Generalised particles are numbered from 201 in the listing but from 1 in the name table, so
  // entry 1 prints as 201.
  for (int k = 1; k <= MXGNPR; ++k) out("(1X,A8,14X,I6)", {CHPPRP.gnname[k].view(), 200 + k});

  double sumdc = 0.0;
  for (int j = 1; j <= 64; ++j) {
    // Magnitude and sign carry separate meanings. The magnitude is a mean life factor, or a
    // maximum decay length in cm if lbsdcy is set; a negative sign adds russian roulette. A value
    // of -0.5 without lbsdcy prints the factor 0.5 and then the roulette line.
    const double b = p.biasdc[j];
    sumdc += std::abs(b);
    if (std::abs(b) > kTiny) {
      GLOBAL.lgbana = false;
      if (!p.lbsdcy[j])
        out("(/,' ***','Biased decay: ',A8,' mean life reduced ',' by a factor ',1P,E10.4,' ***')", {prname(j), std::abs(b)});
      else
        out("(/,' ***','Biased decay: ',A8,' maximum decay leng','th set to ',1P,E10.4,' CM',' ***')", {prname(j), std::abs(b)});
    }
    if (b < -kTiny) out("(' Biased decay: russian roulette played ',' for ',A8)", {prname(j)});
  }
  if (sumdc > 0.0 && p.lprbsd) out("(' Biased decay applied only to primaries')");

  bool any_inelastic = false, any_direction_biasing = false;
  for (int j = -6; j <= 64; ++j) {
    // Codes -1 and 0 are left out of the biasing report, while -2 and below are included.
    if (j == 0 || j == -1) continue;
    // Same convention as for decays: the magnitude is the reduction factor and a negative sign
    // requests russian roulette.
    const double b = p.biasin[j];
    if (std::abs(b) > kTiny) {
      any_inelastic = true;
      GLOBAL.lgbana = false;
      out("(/,1X,A8,' Inelas. interac. length reduced ',' by a factor ',1P,E10.4)", {prname(j), std::abs(b)});
    }
    if (b < -kTiny) out("(' Biased int. length: russian roulette',' played for ',A8)", {prname(j)});
    if (DCDRBS.ldcdrb[j]) {
      any_direction_biasing = true;
      GLOBAL.lgbana = false;
      out("(' Biased decay neutrino direction ','activated for ',A8)", {prname(j)});
    }
  }
  if (any_inelastic && ZQXMAT.nmtibs >= 1 && ZQXMAT.nmtibs <= 709) {
    for (int m = 3; m <= ZQXMAT.nmat; ++m)
      if (ZQXMAT.libsnm[m])
        out("(' Biased inelastic interaction length','***',/,' applied to mat. #:',I4,1X,A8)", {m, matnam(m)});
  }
  if (any_inelastic && p.lprbsi) out("(' Biased int. length applied only to',' primaries ***')");
  // Neutral kaon biasing must be consistent: codes 24 and 25 need equal values, and 12 and 19 must
  // have none. A factor of 0.5 on 24 alone therefore aborts. The test runs after the listing
  // above, so the conflicting factors are already printed.
  if (std::abs(p.biasin[24] - p.biasin[25]) > 1.0e-30 || std::abs(p.biasin[12]) > 1.0e-30 ||
      std::abs(p.biasin[19]) > 1.0e-30)
    zqabrt("PRPRPR", "INCONSISTENT NEUTRAL KAONS INEL. BIASING");
  if (any_direction_biasing) {
    const Dcdrbs& d = DCDRBS;
    // A factor of practically zero marks parameters supplied by a user routine, so there is no
    // fixed direction to print.
    if (std::abs(d.aldcdr) <= kTiny) {
      out("(/,' Biased decay neutrino direction: ','parameters defined by an user routine')");
    } else {
      out("(/,' Biased decay neutrino direction: ',3(1X,1P,E11.4))", {d.udcdrb, d.vdcdrb, d.wdcdrb});
      out("(' Biased decay neutrino direction factor: ',1P,E11.4)", {d.aldcdr});
    }
  }
}

// Prints the beam as the input defines it. It first locates the nominal position in the geometry,
// then reports energy, shape, frame and region, followed by the blocks that depend on the beam
// particle, the polarization and the source.
void prbmpr() {
  const Beamcm& b = BEAMCM;
  const int ij = b.ijbeam;
  // The region and lattice cell of the nominal beam position, searched along the beam.
  geocrs(b.ubeam, b.vbeam, b.wbeam);
  int nreg = 0, idisc = 0;
  georeg(b.xbeam, b.ybeam, b.zbeam, nreg, idisc);
  // geo_lattice_cell takes no arguments and relies on the georeg search just made, so the order
  // matters. When idisc is nonzero the lattice number stays 0 and neither name is looked up.
  const int lattice = idisc == 0 ? geo_lattice_cell() : 0;
  FString<8> regnam, latnam;
  int ierr = 0;
  if (idisc == 0) geor2n(nreg, regnam, ierr);
  if (lattice > 0) {
    int irot = 0;
    geol2n(lattice, latnam, irot, ierr);
  }

  out("('1',' === Output before the actual run - Beam ','properties ===',/,/,/,/,/,' Zqora incident beam properties: ',/)");
  const double am = PAPROP.am[ij];
  out("(10X,'Beam particle:',1X,A8,3X,'Id: ',I4,1X,'(Zqora)',I12,1X,'(PDG)',3X,'Charge: ',I3,3X,'Baryon n.: ',I3)",
      {prname(ij), ij, transport_pdg(ij), PAPROP.ichrge[ij], PAPROP.ibarch[ij]});
  out("(10X,'Mass:',1P,G15.7,' (GeV/c^2)',3X,'Mean life:',G15.7,' (s)',3X,' Weight:',G15.7)",
      {am, PAPROP.tmnlf[ij], b.beawei});
  // With lrdbea set the beam is described by an isotope decay, so momentum and kinetic energy are
  // left out; the isotope data follow further down.
  if (!b.lrdbea) {
    const double p = b.pbeam;
    out("(/,10X,'Average beam momentum      :',1P,G15.7,' (GeV/c)')", {p});
    out("(10X,'Average beam kinetic energy:',1P,G15.7,' (GeV)')", {kinetic_from_momentum(p, am)});
    if (b.ldpgss) out("(10X,'Momentum deviation at FWHM (gaussian):',1P,G15.7,' (GeV/c)')", {b.dpbeam});
    else out("(10X,'Momentum deviation at FWHM (rectangular):',1P,G15.7,' (GeV/c)')", {b.dpbeam});
  }
  // Shape labels are 12 characters, blank-padded on the right.
  const FString<12> div(b.divbm > 6.283185307179586 ? "Isotropic" : (b.ldvgss ? "Gaussian" : "Rectangular"));
  const FString<12> xsh(b.ldxgss ? "Gaussian" : "Rectangular");
  const FString<12> ysh(b.ldygss ? "Gaussian" : "Rectangular");
  // Converts rad to mrad and rounds to single precision, which keeps about the seven significant
  // digits that G15.7 shows.
  const double mrad = static_cast<float>(b.divbm * 1000.0);
  const char* note =
      "(10X,'(Spatial distribution, polarization, and angular ','direction and distribution',/,10X,"
      "'are given in the beam frame of reference)')";
  // Common part of the three volume sources: centre, direction and divergence, printed between the
  // shape title and its dimensions.
  auto centre_direction = [&] {
    out("(10X,'X, Y, Z:',1P,3G15.7,' (cm)')", {b.xbeam, b.ybeam, b.zbeam});
    out("(10X,'Beam direction cosines:',0P,3F15.10)", {b.ubeam, b.vbeam, b.wbeam});
    out("(10X,'Beam FWHM angular divergence (',A12,'):',1P,G15.7,' (mrad)')", {div.view(), mrad});
  };
  // The first matching shape wins: flood, box, sphere, cylinder, annular spot, and finally the
  // ordinary spot with its two widths. If several flags are set, the later ones are not reported.
  if (b.lflood) {
    out("(/,10X,'Beam distributed as uniform and isotropic fluence ')");
    // The constant is 1/pi, so this is one particle over the cross-section of the sphere: a radius
    // of 10 cm gives about 0.00318 per cm^2.
    out("(10X,'(equal to ',1P,G15.7,' 1/cm^2/p) ')", {0.3183098861837907 / (b.rflood * b.rflood)});
    out("(10X,'inside a sphere of radius ',1P,G15.7,' cm')", {b.rflood});
  } else if (b.lvlcar) {
    out("(/,10X,'Beam positions uniformly distributed in the ','difference of two boxes centered on X, Y, Z:')");
    centre_direction();
    out("(10X,'Outer sides (X, Y, Z):',1P,3G15.7,' (cm)')", {b.dxvlmx, b.dyvlmx, b.dzvlmx});
    out("(10X,'Inner sides (X, Y, Z):',1P,3G15.7,' (cm)')", {b.dxvlmn, b.dyvlmn, b.dzvlmn});
  } else if (b.lvlsph) {
    out("(/,10X,'Beam positions uniformly distributed in the ','difference of two spheres centered on X, Y, Z:')");
    centre_direction();
    out("(10X,'Outer and inner radius:',1P,2G15.7,' (cm)')", {b.rvlmax, b.rvlmin});
  } else if (b.lvlcyl) {
    out("(/,10X,'Beam positions uniformly distributed in the ','difference of two Z cylinders centered on X, Y, Z:')");
    centre_direction();
    out("(10X,'Outer and inner radius:',1P,2G15.7,' (cm)')", {b.rvlmax, b.rvlmin});
    out("(10X,'Outer and inner height:',1P,2G15.7,' (cm)')", {b.dzvlmx, b.dzvlmn});
  } else if (b.lbeamc && b.xspot > 0.0) {
    // In this branch xspot and yspot are the outer and inner radius of a ring, not widths. If
    // xspot is not positive, the last branch handles the beam even with lbeamc set.
    out("(/,10X,'Beam hit position     :',1P,3G15.7,' (cm)')", {b.xbeam, b.ybeam, b.zbeam});
    out("(10X,'Beam direction cosines:',0P,3F15.10)", {b.ubeam, b.vbeam, b.wbeam});
    out("(10X,'Beam outer radius:',1P,G15.7,' (cm)')", {b.xspot});
    out("(10X,'Beam inner radius:',1P,G15.7,' (cm)')", {b.yspot});
    out("(10X,'Beam FWHM angular divergence (',A12,'):',1P,G15.7,' (mrad)')", {div.view(), mrad});
    out(note);
  } else {
    out("(/,10X,'Beam hit position     :',1P,3G15.7,' (cm)')", {b.xbeam, b.ybeam, b.zbeam});
    out("(10X,'Beam direction cosines:',0P,3F15.10)", {b.ubeam, b.vbeam, b.wbeam});
    out("(10X,'Beam spot FWHM X-width (',A12,'):',1P,G15.7,' (cm)')", {xsh.view(), b.xspot});
    out("(10X,'Beam spot FWHM Y-width (',A12,'):',1P,G15.7,' (cm)')", {ysh.view(), b.yspot});
    out("(10X,'Beam FWHM angular divergence (',A12,'):',1P,G15.7,' (mrad)')", {div.view(), mrad});
    out(note);
  }
  out("(/,10X,'Beam reference frame (world coordinates): ')");
  const char* axis[] = {"(10X,'Beam X axis: ',3F15.10)", "(10X,'Beam Y axis: ',3F15.10)", "(10X,'Beam Z axis: ',3F15.10)"};
  // Each row of bmaxis holds one beam axis in world coordinates. The matrix counts from 1 and the
  // format array from 0.
  for (int i = 1; i <= 3; ++i) out(axis[i - 1], {b.bmaxis(i, 1), b.bmaxis(i, 2), b.bmaxis(i, 3)});
  out("(/,10X,'The nominal beam position belongs to region: ',I6,'(',A8,'),',/,10X,'lattice cell: ',I6,'(',A8,')')",
      {nreg, regnam.view(), lattice, latnam.view()});

  // Code -2 covers two cases that share the same mass, charge and isomer numbers: lrdbea
  // distinguishes a decaying isotope, shown with its half life, from an ion beam, shown with its
  // energies per nucleon.
  if (ij == -2) {
    if (b.lrdbea) {
      out("(/,10X,'Isotope decay requested, properties:')");
      out("(10X,'Mass   number of the isotope:   ',I4)", {IOIOCM.iproa});
      out("(10X,'Charge number of the isotope:   ',I4)", {IOIOCM.iproz});
      out("(10X,'Isomer number of the isotope:   ',I4)", {IOIOCM.iprom});
      out("(10X,'Half   life   of the isotope:',1P,G15.7,' (s)')", {IOIOCM.t12ion});
      out("(10X,'(beam direction and divergence are meaningless for ','an isotope decay)')");
    } else {
      out("(/,10X,'Heavy ion beam requested, properties:')");
      out("(10X,'Mass   number of the projectile:',I4)", {IOIOCM.iproa});
      out("(10X,'Charge number of the projectile:',I4)", {IOIOCM.iproz});
      out("(10X,'Isomer number of the projectile:',I4)", {IOIOCM.iprom});
      out("(10X,'Momentum per nucleon    :',1P,G15.7,' (GeV/c/amu)')", {IOIOCM.plnion});
      out("(10X,'Kinetic energy per nucleon:',1P,G15.7,' (GeV/amu)')", {IOIOCM.eknion});
      out("(10X,'Total energy per nucleon  :',1P,G15.7,' (GeV/amu)')", {IOIOCM.etnion});
    }
  }
  if (prname(ij).find("NEUTRI") != std::string_view::npos) {
    out("(/,10X,'Neutrino beam requested: interactions ','will be forced according to:')");
    const char* kinds[] = {"Quasi-elastic", "Resonance production", "Deep inelastic", "Charm production"};
    const char* reasons[] = {"UNKNOWN QE FLAG", "UNKNOWN RES FLAG", "UNKNOWN DIS FLAG", "UNKNOWN CHA FLAG"};
    // nucdbm packs four decimal digits, read from the right in the order of kinds. For 1203,
    // quasi-elastic gets 3 (both on), resonance 0 (both off), deep inelastic 2 (CC only) and charm
    // 1 (NC only). Digits beyond the fourth are not examined.
    int code = b.nucdbm;
    for (int k = 0; k < 4; ++k) {
      const char* const* sw = neutrino_switches(code % 10, reasons[k]);
      code /= 10;
      out("(4X,A20,' interactions: CC ',A3,'  NC ',A3)", {kinds[k], sw[0], sw[1]});
    }
  }
  // A direction cosine cannot exceed 1 in magnitude, so a larger value such as 2 means no
  // polarization and skips the block. The bound lies just above 1 so that a cosine of exactly 1
  // passes.
  if (std::abs(b.ubmpol) < 1.000000000000001) {
    out("(/,10X,'Polarized beam (',F6.2,'%). Polarization direction:')", {100.0 * b.polfra});
    out("(10X,'U: ',F12.8,', V: ',F12.8,', W: ',F12.8)", {b.ubmpol, b.vbmpol, b.wbmpol});
    if (b.lpperp) out("(10X,'The polarization vector must be normal to the beam ','direction')");
    // The complement of the polarized fraction: with polfra = 0.8 the line above shows 80% and
    // this one 20%.
    if (b.lpfrac)
      out("(10X,F6.2,'% of the beam polarized in the direction ',' perp. to both the pol. vector and the beam itself')",
          {100.0 * (1.0 - b.polfra)});
  }
  if (b.lsourc) {
    // A positive isourc selects a built-in source by number; zero or less means a user written
    // one. The name table has three entries, so larger numbers print "undef" without being used as
    // an index.
    if (b.isourc > 0) {
      const char* names[] = {"ppsour", "undef", "undef"};
      out("(/,' === Special source routine: ',A,' ===')", {b.isourc <= 3 ? names[b.isourc - 1] : "undef"});
    } else {
      out("(/,' === User written source: ===')");
    }
    out("(' (the beam features listed above could be overridden by the source)')");
  }
}

// Runs the whole initialisation printout; the call order is the order of the listing. The first
// call may also clear GLOBAL.lgbana, so later steps see the updated flag. An inconsistency found
// on the way aborts the run with the earlier sections already written.
void fiprou() {
  prprpr();
  prbmpr();
  thresholds();
  termination();
  scattering_and_showers();
  blnpro();
  usbpro();
  usxpro();
  utcpro();
  usypro();
  rsnpro();
  detpro();
  prnrot();
  // Materials come before regions because the region table refers to them by number and name.
  materials();
  regions();
  out("(/,' === End of the output associated with the input',' ===')");
}

}  // namespace zqora
