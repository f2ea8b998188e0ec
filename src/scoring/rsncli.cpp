// Residual-nuclei estimators: reading, set-up, printout and the end-of-run
// result files. Estimator n counts nuclei per cm3 and unit primary weight
// in a matrix over Z = 1..izrhgh (fastest) and N - Z = -4..imrhgh-5 at
// gmstor(kbursn + 1 ...), followed by its nismrs isomer cells.
#include "scoring/rsncli.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "input/cardreader.h"
#include "input/optcards_util.h"
#include "records/blnkcm.h"
#include "records/caslim.h"
#include "records/isotop.h"
#include "records/parevt.h"
#include "records/rdcycm.h"
#include "records/sumcou.h"
#include "records/usrsnc.h"
#include "records/zqxcmp.h"
#include "records/zqxmat.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/units.h"
#include "runtime/workarea.h"
#include "scoring/estbins.h"
#include "scoring/estout.h"

namespace zqora {

namespace {

bool lfirst = true;  // the tables still need their first clearing

// A running word pointer beyond any work area: the layout of estimators
// too large for the area saturates here, and the capacity test stops the
// run.
constexpr std::int64_t kPastEnd = std::int64_t{1} << 60;

void initialise_tables() {
  lfirst = false;
  static const Usrsnc fresh_usrsnc{};
  static const Usrsch fresh_usrsch{};
  USRSNC = fresh_usrsnc;
  USRSCH = fresh_usrsch;
}

void define_estimator(const Array<double, 1, 6>& what, const FString<10>& sdum) {
  Usrsnc& r = USRSNC;
  r.lursnc = true;
  if (r.nursnc + 1 > MXUSRN) {
    write_fmt(11, "(1X,'*** The maximum number of res. nuclei estimators is ',I4,', card ignored!!!')", {MXUSRN});
    return;
  }
  opt::check_what_unit("RESNUCLE", what, 2);
  // The results are divided by the volume and written as 4-byte reals.
  // The results are divided by the volume and written as 4-byte reals; a
  // volume below 5E-16 is the default of 1 cm**3.
  opt::check_what_between("RESNUCLE", what, 6, -opt::kMaxCardValue, opt::kReal4Max,
                          "the detector volume in cm**3, a 4-byte real of the result record");
  const int n = ++r.nursnc;
  const int kind = opt::nint(what[1]);
  r.itursn[n] = std::max(kind, 1);
  if (kind > 3) zqstop_error("RSNCLI-ITURSN");
  const int iu = opt::nint(what[2]);
  r.ipursn[n] = iu == 0 ? 11 : iu;
  r.izrhgh[n] = opt::nint(what[3]);
  r.imrhgh[n] = opt::nint(what[4]);
  const int reg = opt::nint(what[5]);
  r.nrursn[n] = reg == 0 ? 1 : reg;
  r.vursnc[n] = what[6] < 5e-16 ? 1.0 : what[6];
  USRSCH.tiursn[n] = sdum;
}

// Default matrix sizes from the elements of the regions scored: Z + 4 rows
// and N - Z + 11 columns of the heaviest of them.
void default_sizes(int n) {
  Usrsnc& r = USRSNC;
  if (r.izrhgh[n] >= 1 && r.imrhgh[n] >= 1) return;
  int zmax = 0, jmax = 0;
  auto element = [&](int e) {
    if (e < 1 || e > MXXMDF) return;
    const double z = ZQXMAT.ztar[e];
    zmax = std::max(zmax, opt::nint(z) + 4);
    jmax = std::max(jmax, opt::nint(ZQXMAT.amss[e] - 2.0 * z) + 11);
  };
  auto region = [&](int reg) {
    if (reg < 1 || reg > ZQXMAT.nregs || reg > MXXRGN) return;
    const int m = ZQXMAT.medzqx(reg, 1);
    if (m < 1 || m > MXXMDF) return;
    if (ZQXMAT.icomp[m] < 1) return element(m);
    for (int i = ZQXMAT.icomp[m]; i <= ZQXMAT.icomp[m] + ZQXCMP.icompl[m] - 1 && i <= MXCMSL; ++i)
      element(ZQXCMP.matnum[i]);
  };
  if (r.nrursn[n] >= 1) {
    region(r.nrursn[n]);
  } else {
    for (int reg = 1; reg <= ZQXMAT.nregs; ++reg) region(reg);
  }
  if (r.izrhgh[n] < 1) r.izrhgh[n] = zmax;
  if (r.imrhgh[n] < 1) r.imrhgh[n] = jmax;
}

// The highest mass number of an estimator's matrix, which bounds its
// isomer cells.
std::int64_t highest_mass(int n) { return 2LL * USRSNC.izrhgh[n] + USRSNC.imrhgh[n] - 5; }

long matrix_cells(int n) { return static_cast<long>(USRSNC.izrhgh[n]) * USRSNC.imrhgh[n]; }

// The isomer cells of estimator n: those of the isomers up to its highest
// mass number. A matrix whose highest mass number lies outside the isomer
// table is refused.
int isomer_cells(int n) {
  const std::int64_t amax = highest_mass(n);
  if (amax < 0 || amax > MXNUCA)
    opt::refuse("RESNUCLE", "estimator " + std::to_string(n) + " with isomers reaches mass number " +
                                std::to_string(amax) + ", outside the isomer table of 0 to " + std::to_string(MXNUCA));
  return ISOTOP.inwism[amax];
}

// Words of one estimator: two per matrix and isomer cell, saturating past
// the end of any work area.
std::int64_t advance(std::int64_t p, std::int64_t cells) {
  if (cells > ADDRCM.mblnmx || p > kPastEnd) return kPastEnd;
  return p + 2 * cells;
}

}  // namespace

void rsncli(const Array<double, 1, 6>& what, const FString<10>& sdum) {
  if (lfirst) initialise_tables();
  if (sdum == "INI-ONLY  ") return;
  define_estimator(what, sdum);
}

void resnucle_reader(CardIo& io) { rsncli(io.what, io.sdum10); }

void rsncli_reset() { lfirst = true; }

void rsnset() {
  Usrsnc& r = USRSNC;
  if (!r.lursnc) return;
  const std::int32_t s = blnk_next_start();
  if (s <= ADDRCM.mblnmx && s <= BLNKCM.words()) BLNKCM.nstor(s) = r.nursnc;
  std::int64_t p = s + 1;
  for (int n = 1; n <= r.nursnc; ++n) {
    default_sizes(n);
    if (r.ipursn[n] == 0) r.ipursn[n] = 11;
    r.kbursn[n] = p < kPastEnd ? first_slot(p, "res. nuclei", true) - 1 : 0;
    p = advance(p, matrix_cells(n));
    r.nismrs[n] = PAREVT.lismrs ? isomer_cells(n) : 0;
    p = advance(p, r.nismrs[n]);
    if (p <= ADDRCM.mblnmx && p <= BLNKCM.words())
      for (std::int64_t k = r.kbursn[n] + 1; k <= p / 2; ++k) BLNKCM.gmstor(k) = 0.0;
  }
  static constexpr BlnkKind kind{"Rsncli", "res. nuclei"};
  std::int32_t start = 0;
  blnk_claim(kind, s, p + 1, ADDRCM.mblnmx, start, ADDRCM.krnlst);
  ADDRCM.krnbgn = s - 1;
}

namespace {

// The description lines of estimator n, in the printout and the text files.
void description_lines(int unit, int n) {
  const Usrsnc& r = USRSNC;
  static constexpr const char* kProducts[4] = {
      "", "'\" , \"high\" energy products, region n. '", "'\" , \"low\"  energy products, region n. '",
      "'\" ,  all         products, region n. '"};
  const int kind = std::clamp(r.itursn[n], 1, 3);
  const std::string f = std::string("(/,3X,'Res. nuclei n. ',I3,'  \"',A10,") + kProducts[kind] +
                        ",I5,/,6X,'detector volume: ',1P,E11.4,' cm**3',/,6X,'Max. Z: ',I3,', Max. N-Z: ',I3,"
                        "' Min. N-Z:',I3)";
  write_fmt(unit, f,
            {n, USRSCH.tiursn[n].view(), r.nrursn[n], r.vursnc[n], r.izrhgh[n], r.imrhgh[n] - 5, -4});
}

}  // namespace

void rsnpro() {
  write_fmt(11, "(/,/,1X,'******* \"RESNUCLEI\" option:')");
  if (!USRSNC.lursnc) {
    write_fmt(11, "(/,/,1X,'No residual nuclei estimator defined')");
    return;
  }
  for (int n = 1; n <= USRSNC.nursnc; ++n) {
    description_lines(11, n);
    write_unit_and_selection_lines(11, USRSNC.ipursn[n], 0, "", 0);
  }
}

namespace {

long isomer_count(int n) { return PAREVT.lismrs ? USRSNC.nismrs[n] : 0; }

// Nuclei per cm3 and unit primary weight; a run without primary weight
// writes zeros.
void normalise(int n) {
  const double f = bounded_product(USRSNC.vursnc[n], SUMCOU.weipri);
  const long k0 = USRSNC.kbursn[n] + 1;
  const long cells = matrix_cells(n) + isomer_count(n);
  for (long k = 0; k < cells; ++k) {
    double& v = BLNKCM.gmstor(k0 + k);
    v = bounded_quotient(v, f);
  }
  if (f == 0.0) note_zero_normalisation("Zero primary weight", "res. nuclei n.", n);
}

// The header of a file opened for estimator n: the common one, or for
// results at a cooling time the primaries negated and the irradiation
// profile after it.
void unformatted_header(int unit, int n) {
  const bool cooling = USRSNC.kdcyur[n] > 0;
  write_unf_header(unit, cooling);
  if (!cooling) return;
  const Rdcycm& d = RDCYCM;
  RecordWriter r;
  r.i4(d.nirrdt);
  for (int i = 1; i <= d.nirrdt; ++i) r.r4(real4(d.birrdt[i])).r4(real4(d.tirrdt[i]));
  r.write(unit);
}

void write_records(int unit, int n) {
  const Usrsnc& r = USRSNC;
  RecordWriter d;
  d.i4(n).chars(USRSCH.tiursn[n].view(), 10).i4(r.itursn[n]).i4(r.nrursn[n]);
  d.r4(real4(r.vursnc[n])).i4(r.imrhgh[n]).i4(r.izrhgh[n]).i4(-5);
  d.write(unit);
  if (r.kdcyur[n] > 0) {
    RecordWriter t;
    t.r4(real4(RDCYCM.tirdcy[r.kdcyur[n]]));
    t.write(unit);
  }
  const long k0 = r.kbursn[n] + 1;
  write_cells_record(unit, k0, matrix_cells(n));
  if (!PAREVT.lismrs) return;
  RecordWriter h;
  h.chars("ISOMERS:  ", 10).i4(r.nismrs[n]);
  h.write(unit);
  write_cells_record(unit, k0 + matrix_cells(n), r.nismrs[n]);
}

// The isomers up to the highest mass number, each with its level number
// among the isomers of its nucleus, where its cell is not empty.
void write_isomer_list(int unit, int n) {
  const Usrsnc& r = USRSNC;
  write_fmt(unit, "(/,6X,'Isomeric data follow, as A, Z, mth, data')");
  const std::int64_t amax = highest_mass(n);
  if (amax < 0 || amax > MXNUCA || r.nismrs[n] != ISOTOP.inwism[amax]) zqabrt("RSNCLI", "INWISM(IAMXMM) != NISMRS");
  const long k0 = r.kbursn[n] + matrix_cells(n);
  for (int a = 1; a <= amax; ++a) {
    int z = -1, m = 0;
    for (int k = ISOTOP.inwism[a - 1] + 1; k <= ISOTOP.inwism[a]; ++k) {
      m = ISOTOP.izwism[k] == z ? m + 1 : 1;
      z = ISOTOP.izwism[k];
      const double v = BLNKCM.gmstor(k0 + k);
      if (v >= 5e-16) write_fmt(unit, "(6X,I3,2X,I3,2X,I3,2X,1P,E11.4)", {a, z, m, v});
    }
  }
}

void write_text_block(int unit, int n) {
  unit_write(unit, "1");
  description_lines(unit, n);
  write_fmt(unit, "(6X,'Data follow in a matrix A(z,n-z-k), k:',I3,' format ','(1(5x,1p,10(1x,e11.4)))',/)", {-5});
  const long k0 = USRSNC.kbursn[n] + 1;
  write_values_10(unit, matrix_cells(n), [&](long k) { return BLNKCM.gmstor(k0 + k); });
  if (PAREVT.lismrs) write_isomer_list(unit, n);
}

}  // namespace

void rsnend() {
  if (!USRSNC.lursnc) return;
  EstimWriter w{[](int n) { return USRSNC.ipursn[n]; }, normalise, write_text_block, write_records};
  w.unformatted_header = unformatted_header;
  write_estimators(kRsnWords, USRSNC.nursnc, w);
}

}  // namespace zqora
