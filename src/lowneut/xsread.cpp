// xsread: the multigroup neutron library, read from its file into the work
// area. The group structure comes first (limits, average energies,
// velocities, momenta), then the kerma, partial probabilities and partial
// kermas of every medium read (by reading order), then per medium its data
// block, cross-section table, residual nuclei and fission-neutron data.
// Only the media that some material uses are read; two media that select
// the same data set of the file share one copy of its storage.
//
// The pointers of a medium's header are the file's own word addresses: they
// are moved onto the place where the medium is loaded, and every vector they
// address must then lie inside the medium's storage, so that no pointer of
// the file can make the reader or the transport touch words outside it.
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "lowneut/lowneut.h"
#include "lowneut/xsread_steps.h"
#include "records/blnkcm.h"
#include "records/lowneu.h"
#include "records/paprop.h"
#include "records/zqxmat.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/system.h"
#include "runtime/units.h"

namespace zqora {

namespace {

constexpr std::int64_t kPack = 977;
constexpr int kMaxAttempts = 50000;
constexpr int kMaxPartialKermas = 19;
constexpr int kFissionValues = 5;
constexpr int kNoFissionData = -1000000000;
constexpr int kNoPartialKermas = -1000000;
constexpr int kHeaderWords = 28;

// ------------------------------------------------------------ records --
void next_record(XsReader& r) {
  if (!r.in.next_or_end()) xsread_fault(r, "PREMATURE END OF XSEC FILE");
}

void need_words(const XsReader& r, std::int64_t n) {
  if (n > 0 && static_cast<std::int64_t>(r.in.bytes()) < 4 * n) xsread_fault(r, "XSEC FILE RECORD TOO SHORT");
}

std::int32_t word(const XsReader& r, std::size_t i) {
  const unsigned char* d = r.in.data();
  std::uint32_t u = 0;
  for (int b = 3; b >= 0; --b) u = u << 8 | d[4 * i + b];
  return static_cast<std::int32_t>(u);
}

float real(const XsReader& r, std::size_t i) {
  const std::uint32_t u = static_cast<std::uint32_t>(word(r, i));
  float f;
  std::memcpy(&f, &u, 4);
  if (!std::isfinite(f)) xsread_fault(r, "XSEC FILE VALUE NOT FINITE");
  return f;
}

// The next record's first n words into work-area words first+1 .. first+n
// (the callers have checked that they lie below the capacity).
void load_words(XsReader& r, std::int64_t first, std::int64_t n) {
  next_record(r);
  need_words(r, n);
  if (n <= 0) return;
  if (first < 0 || first + n > BLNKCM.words()) xsread_fault(r, "XSEC TABLE OUTSIDE THE WORK AREA");
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(BLNKCM.word_ptr(first + 1), r.in.data(), static_cast<std::size_t>(4 * n));
  } else {
    for (std::int64_t i = 0; i < n; ++i) BLNKCM.nstor(first + 1 + i) = word(r, static_cast<std::size_t>(i));
  }
}

// A record of reals loaded as load_words does, every one of them finite.
void load_reals(XsReader& r, std::int64_t first, std::int64_t n) {
  load_words(r, first, n);
  check_finite_words(r, first, n);
}

void skip_records(XsReader& r, int n) {
  for (int i = 0; i < n; ++i) next_record(r);
}

// Records 11 to 18 of a medium, as many as the file's tags carry.
int medium_tail_records() { return 5 + (LOWNEU.lexkrp ? 1 : 0) + (LOWNEU.lexnnu ? 2 : 0); }

// ------------------------------------------------ group structure --
void media_to_read(XsReader& r) {
  r.meddum.clear();
  for (int m = 3; m <= ZQXMAT.nmat; ++m) {
    const int d = LOWNEU.neumed[m];
    if (d >= 1 && std::find(r.meddum.begin(), r.meddum.end(), d) == r.meddum.end()) r.meddum.push_back(d);
  }
  LOWNPT.nxsmed = static_cast<int>(r.meddum.size());
}

void open_file(XsReader& r) {
  r.file = LOWNEU.nmgp == 72 ? "neuxsc-ind_72.bin" : "neuxsc.bin";
  int ierr = 0;
  oauxfi(r.file, r.unit, "OLD UNFORMATTED", ierr);
  if (ierr > 0) zqabrt("XSREAD", "ERROR OPENING XSEC FILE");
  r.in = DataFileReader(r.unit, r.file);
  r.in.check_frames();
}

// The tag record and the packed counts.
std::int32_t tag_and_counts(XsReader& r) {
  Lowneu& l = LOWNEU;
  l.lexkrp = l.lexnnu = false;
  l.npkerm = l.nnuchi = l.ikpbgn = 0;
  for (int attempt = 1;; ++attempt) {
    if (attempt > kMaxAttempts) {
      write_free(11);
      write_free(11, {" ***** ERROR OPENING XSEC FILE!!!!!! *****"});
      zqstop_error();
    }
    if (!r.in.next_or_end() || r.in.bytes() < 80) xsread_fault(r, "UNRECOGNIZED N XSEC FORMAT");
    const std::string tag(reinterpret_cast<const char*>(r.in.data()), 80);
    r.indep = tag.find("Indep") != std::string::npos;
    l.lexkrp = tag.find("pKermas") != std::string::npos;
    l.lexnnu = tag.find("nuInfo") != std::string::npos;
    if (r.in.next_or_end() && r.in.bytes() >= 4) return word(r, 0);
  }
}

// The file's group counts replace the input's, which must agree.
void group_counts(XsReader& r, std::int32_t packed) {
  Lowneu& l = LOWNEU;
  const std::int64_t p = packed;
  r.mednum = static_cast<int>(p / (kPack * kPack));
  const int nmgp0 = l.nmgp, nmtg0 = l.nmtg;
  l.nmgp = static_cast<int>((p % (kPack * kPack)) / kPack);
  l.nmtg = static_cast<int>(p % kPack);
  if (l.nmgp == nmgp0 && l.nmtg == nmtg0) return;
  for (int unit : {11, 15})
    write_fmt(unit, "(/,' *** Zqora stopped in Xsread: group number dis','agreement between input and xsec file ****',"
                    "/,' *** Nmgp = ',I6,', Nmgp0 = ',I6,', Nmtg = ',I6,', Nmtg0 = ',I6,' ***')",
              {l.nmgp, nmgp0, l.nmtg, nmtg0});
  zqstop_error();
}

void missing_words_stop(const char* what, std::int64_t missing) {
  write_free(11);
  write_free(11, {" **** Blank common dimension too small", what});
  write_free(11, {" **** ", missing, " I*4 locations missing !!! ****"});
  zqstop_error();
}

// Limits, energies and velocities as doubles, and the momenta.
void group_structure(XsReader& r) {
  Lowneu& l = LOWNEU;
  const std::int64_t n = 6 * static_cast<std::int64_t>(l.nmgp) + 2 * static_cast<std::int64_t>(l.nmtg) + 4;
  if (r.nlast + n >= ADDRCM.mblnmx) missing_words_stop(" for group data !!! **** ", r.nlast + n - ADDRCM.mblnmx);
  l.isenav = l.idxsec + l.nmtg + 2;
  l.isveln = l.isenav + l.nmgp;
  l.ispnav = l.isveln + l.nmgp;
  struct Part {
    std::int64_t first, count;  // gmstor index of the first value, number of values
  };
  const Part parts[] = {{l.idxsec + 1, l.nmgp + 1},
                        {l.idxsec + l.nmgp + 2, l.nmtg - l.nmgp + 1},
                        {l.isenav + 1, l.nmgp},
                        {l.isveln + 1, l.nmgp}};
  // Every value positive (their square roots and logarithms are taken),
  // the group limits of neutrons and of photons descending.
  const bool descending[] = {true, true, false, false};
  for (int k = 0; k < 4; ++k) {
    const Part& p = parts[k];
    next_record(r);
    need_words(r, p.count);
    for (std::int64_t i = 0; i < p.count; ++i) {
      const double v = wrea8(real(r, static_cast<std::size_t>(i)));
      if (!(v > 0.0)) r.in.fail("a group limit, energy or velocity that is not positive");
      if (descending[k] && i > 0 && !(v < BLNKCM.gmstor(p.first + i - 1)))
        r.in.fail("the group limits do not descend");
      BLNKCM.gmstor(p.first + i) = v;
    }
  }
  const double am = PAPROP.am[8];
  for (int g = 1; g <= l.nmgp; ++g) {
    const double e = BLNKCM.gmstor(l.isenav + g);
    BLNKCM.gmstor(l.ispnav + g) = std::sqrt(e * (e + 2.0 * am));
  }
  r.nlast = l.i0xsec + n;
}

// The group structure printed when asked.
void print_group_structure(const XsReader& r) {
  const Lowneu& l = LOWNEU;
  if (l.kprlow <= 0) {
    write_fmt(11, "(/,' *****',20X,' Neutron Xsec:',20X,' ****',/,' **** Group limits, average ','energies, velocities "
                  "and momenta start at location ',I8,', end at location ',I8,' (I*4 addr.) *****',/)",
              {l.i0xsec + 1, r.nlast});
    return;
  }
  write_fmt(11, "('1',/,' ***** Neutron Xsec: group limits, average ','energies, velocities and momenta *****',/,' "
                "***** start at location ',I8,', end at location ',I8,' (I*4 addr.) *****',/)",
            {l.i0xsec + 1, r.nlast});
  for (int g = 1; g <= l.nmgp; ++g)
    write_fmt(11, "(5X,'Neutron group n.:',I5,'  upper limit ',1P,E10.4,' GeV,  average energy ',1P,E10.4,' GeV,',/,"
                  "29X,'velocity ',1P,E10.4,' cm/s,  momentum ',1P,E10.4,' GeV/c')",
              {g, BLNKCM.gmstor(l.idxsec + g), BLNKCM.gmstor(l.isenav + g), BLNKCM.gmstor(l.isveln + g),
               BLNKCM.gmstor(l.ispnav + g)});
  const char* lower = "(24X,'  lower limit ',1P,E10.4,' GeV',/)";
  write_fmt(11, lower, {BLNKCM.gmstor(l.idxsec + l.nmgp + 1)});
  for (int k = 1; k <= l.nmtg - l.nmgp; ++k)
    write_fmt(11, "(5X,'Gamma   group n.:',I5,'  upper limit ',1P,E10.4,' GeV')",
              {k, BLNKCM.gmstor(l.idxsec + l.nmgp + 1 + k)});
  write_fmt(11, lower, {BLNKCM.gmstor(l.idxsec + l.nmtg + 2)});
}

// ------------------------------------------------------- headers --
void read_header(XsReader& r) {
  next_record(r);
  const int n = kHeaderWords + (LOWNEU.lexkrp ? 1 : 0) + (LOWNEU.lexnnu ? 1 : 0);
  need_words(r, n);
  std::array<std::int32_t, kHeaderWords + 2> w{};
  for (int i = 0; i < n; ++i) w[i] = word(r, i);
  MediumHeader& h = r.h;
  h = MediumHeader{};
  int* const fields[] = {&h.ixstlc, &h.igvctg, &h.ifsspg, &h.itpn2g, &h.ipdwpm, &h.ianmtx, &h.istrsz,
                         &h.iangpr, &h.isdwv,  &h.irsg,   &h.ngrpn,  &h.npdwsc, &h.ngrpg,  &h.nsdwsc,
                         &h.ngrtot, &h.ntdwsc, &h.nmixng, &h.ncoef,  &h.nansct, &h.npxsec, &h.nxsone,
                         &h.nelem,  &h.ixsslc, &h.invctg, &h.nupsc,  &h.itotxs, &h.inusct, &h.indwg};
  for (int i = 0; i < kHeaderWords; ++i) *fields[i] = w[i];
  int k = kHeaderWords;
  if (LOWNEU.lexkrp) h.npkerm = w[k++];
  if (LOWNEU.lexnnu) h.nnuchi = w[k++];
  // Every header read sets the library counts of the records.
  LOWNPT.ngrpn = h.ngrpn;
  LOWNPT.ngrpg = h.ngrpg;
  LOWNPT.nansct = h.nansct;
  LOWNPT.nupsc = h.nupsc;
  LOWNEU.npxsec = h.npxsec;
  LOWNEU.npkerm = h.npkerm;
  LOWNEU.nnuchi = h.nnuchi;
}

// The library-wide counts from the first header, which is then
// read again with the first medium.
void first_header(XsReader& r) {
  read_header(r);
  const Lowneu& l = LOWNEU;
  if (l.lexkrp != (l.npkerm > 0)) xsread_fault(r, "LEXKRP != NPKERM > 0");
  if (l.lexnnu != (l.nnuchi > 0)) xsread_fault(r, "LEXNNU != NNUCHI > 0");
  if (l.lexkrp && l.npkerm != kMaxPartialKermas) xsread_fault(r, "LEXKRP && NPKERM != MPKERM");
  if (l.lexnnu && l.nnuchi != kFissionValues) xsread_fault(r, "LEXNNU && NNUCHI != 5");
  r.first = r.h;
  r.in.back();
}

// The tables by reading order.
void reserve_reading_order_tables(XsReader& r) {
  Lowneu& l = LOWNEU;
  const std::int64_t rows = static_cast<std::int64_t>(LOWNPT.ngrpn) * LOWNPT.nxsmed;
  l.ikrbgn = static_cast<int>(r.nlast);
  l.ipxbgn = static_cast<int>(r.nlast + rows);
  r.nlast += rows * (l.npxsec + 1);
  if (l.lexkrp) {
    l.ikpbgn = static_cast<int>(r.nlast);
    r.nlast += rows * l.npkerm;
  } else {
    l.ikpbgn = kNoPartialKermas;
  }
  r.storage_start = r.nlast + 1;
  l.imd2nr[l.neumed[1]] = 0;
  l.imd2nr[l.neumed[2]] = 1000;
  r.nmread = 0;
  r.requests.clear();
}

// ------------------------------------------------------ one medium --
bool matches(int m, const XsReader& r) {
  const Lowneu& l = LOWNEU;
  const std::string_view name = CHLWNT.titlow[m].sub(1, 8);
  if (ftext_len(name) > 0 && name != std::string_view(r.titdum).substr(0, 8)) return false;
  const int want[] = {l.id1med[m], l.id2med[m], l.id3med[m]}, have[] = {r.id1, r.id2, r.id3};
  for (int i = 0; i < 3; ++i)
    if (want[i] != 0 && want[i] != have[i]) return false;
  return true;
}

void read_identification(XsReader& r) {
  next_record(r);
  if (r.in.bytes() < 22) xsread_fault(r, "XSEC FILE RECORD TOO SHORT");
  const unsigned char* d = r.in.data();
  r.titdum.assign(reinterpret_cast<const char*>(d), 10);
  std::int32_t id[3];
  for (int i = 0; i < 3; ++i) {
    std::uint32_t u = 0;
    for (int b = 3; b >= 0; --b) u = u << 8 | d[10 + 4 * i + b];
    id[i] = static_cast<std::int32_t>(u);
  }
  r.id1 = id[0];
  r.id2 = id[1];
  r.id3 = id[2];
}

void set_pointers(int m, const XsReader& r) {
  const MediumHeader& h = r.h;
  const std::int64_t o = r.noffst;
  Lownpt& p = LOWNPT;
  p.jndwg[m] = h.indwg;
  p.jsdwv[m] = h.isdwv;
  p.jnusct[m] = static_cast<int>(h.inusct - o);
  p.jxstlc[m] = static_cast<int>(h.ixstlc - o);
  p.jtpn2g[m] = static_cast<int>(h.itpn2g - o);
  p.jnvctg[m] = static_cast<int>(h.invctg - o);
  p.jgvctg[m] = static_cast<int>(h.igvctg - o);
  p.jangpr[m] = static_cast<int>(h.iangpr - o);
  p.janmtx[m] = static_cast<int>(h.ianmtx - o);
  p.jpdwpm[m] = static_cast<int>(h.ipdwpm - o);
  p.jxsslc[m] = static_cast<int>(h.ixsslc - o);
  p.jfsspg[m] = static_cast<int>(h.ifsspg - o);
  p.jstrsz[m] = h.istrsz;
  p.jxffst[m] = static_cast<int>(r.joflst - p.jxstlc[m]);
}

// A block of `words` words after the zero pointer `zero` (residual nuclei,
// fission neutrons): within the capacity, loaded from the next record, and
// the end of the medium's storage.
void load_block(XsReader& r, std::int64_t zero, std::int32_t words, const char* what) {
  const std::int64_t e = zero + words;
  if (e >= ADDRCM.mblnmx) {
    write_free(11);
    write_free(11, {" **** Blank common dimension too small", what});
    zqstop_error();
  }
  load_words(r, zero, words);
  r.nfrbdn = r.nlast = e;
}

void residual_nuclei(XsReader& r, int m) {
  Lowneu& l = LOWNEU;
  next_record(r);
  need_words(r, 1);
  const std::int32_t nusdum = word(r, 0);
  if (nusdum < 1) {
    skip_records(r, 1);
    l.klnrnc[m] = 0;
    r.nlast = r.joflst;
    return;
  }
  l.klnrnc[m] = static_cast<int>(r.joflst + 1);
  if (r.nfrbdn >= l.klnrnc[m] + 1) xsread_fault(r, " XSREAD-IA-NFRBDN");
  load_block(r, l.klnrnc[m], nusdum, " for neutron residual nuclei infos !!! **** ");
}

void fission_neutrons(XsReader& r, int m) {
  Lowneu& l = LOWNEU;
  Lownpt& p = LOWNPT;
  p.jnnuch[m] = kNoFissionData;
  if (!l.lexnnu) return;
  next_record(r);
  need_words(r, 1);
  const std::int32_t nnuhlp = word(r, 0);
  if (nnuhlp < 1) {
    skip_records(r, 1);
    return;
  }
  if (nnuhlp != static_cast<std::int64_t>(l.nnuchi) * p.ngrpn) xsread_fault(r, "NNUHLP !=NNUCHI*NGRPN");
  p.jnnuch[m] = static_cast<int>(r.nlast + 1);
  load_block(r, p.jnnuch[m], nnuhlp, " for neutron fission nu/chi infos !!! **** ");
}

// The data of the file's current medium loaded for one matching medium m of the list.
void load_medium(XsReader& r, int m) {
  Lowneu& l = LOWNEU;
  if (r.nlast != r.mlast) {  // an earlier entry matched this data set: load it again at the same place
    r.nlast = r.mlast;
    r.nfrbdn = r.mfrbdn;
    r.joflst = r.koflst;
  }
  set_pointers(m, r);
  const int n = ++r.nmread;
  const std::int64_t ngrpn = LOWNPT.ngrpn;
  load_reals(r, r.joflst, r.h.istrsz);
  check_table_values(r);
  r.joflst += r.h.istrsz;
  load_reals(r, l.ikrbgn + ngrpn * (n - 1), ngrpn);
  load_reals(r, l.ipxbgn + ngrpn * l.npxsec * (n - 1), ngrpn * l.npxsec);
  check_partial_probabilities(r, l.ipxbgn + ngrpn * l.npxsec * (n - 1));
  residual_nuclei(r, m);
  if (l.lexkrp) load_reals(r, l.ikpbgn + ngrpn * l.npkerm * (n - 1), ngrpn * l.npkerm);
  fission_neutrons(r, m);
  l.id1med[m] = r.id1;
  l.id2med[m] = r.id2;
  l.id3med[m] = r.id3;
  CHLWNT.titlow[m] = r.titdum.substr(0, 8) + "  ";
  l.imd2nr[m] = n;
  l.icnmed[m] = 0;
  l.ipwsgc[m] = 0;
  special_targets(r, m, n);
  for (int i = 0; i < medium_tail_records(); ++i) r.in.back();
}

// One medium of the file.
void file_medium(XsReader& r) {
  Lowneu& l = LOWNEU;
  read_header(r);
  MediumHeader& h = r.h;
  if (h.ngrpn != l.nmgp) xsread_fault(r, "NMGP != NGRPN");
  check_counts(r);
  const std::int64_t n = 3 * static_cast<std::int64_t>(h.nmixng) + static_cast<std::int64_t>(h.nelem) * h.ncoef +
                         static_cast<std::int64_t>(h.nxsone) * h.istrsz + 2 * static_cast<std::int64_t>(h.ngrpn) +
                         2 * static_cast<std::int64_t>(h.ngrpg);
  if (r.nlast + n >= ADDRCM.mblnmx)
    missing_words_stop(" small for neutron Xsec !!! **** ", r.nlast + n - ADDRCM.mblnmx);
  r.nfrbdn = r.nlast + n;
  relocate(r);
  load_words(r, h.irsg, data_block_words(h));
  r.joflst = h.ixstlc;
  check_downscatter_rows(r);
  read_identification(r);
  r.library.push_back({r.titdum.substr(0, 8), r.id1, r.id2, r.id3});
  r.mlast = r.nlast;
  r.mfrbdn = r.nfrbdn;
  r.koflst = r.joflst;
  for (int& m : r.meddum) {
    if (m <= 0 || !matches(m, r)) continue;
    load_medium(r, m);
    m = -m;
  }
  skip_records(r, medium_tail_records());
}

// The medium of the file that a LOW-MAT card could give the material k: of
// its atomic number, the natural element (second identifier -2), else the
// free gas (-5, hydrogen), else the first.
const LibraryMedium* library_medium_for(const XsReader& r, int k) {
  const int z = static_cast<int>(std::lround(ZQXMAT.ztar[k]));
  const LibraryMedium* best = nullptr;
  auto rank = [](const LibraryMedium& x) { return x.id2 == -2 ? 0 : x.id2 == -5 ? 1 : 2; };
  for (const LibraryMedium& x : r.library)
    if (x.id1 == z && (best == nullptr || rank(x) < rank(*best))) best = &x;
  return best;
}

// For a medium m not found: the LOW-MAT card that would map the first
// simple material using it to a medium of the file, as a card to copy.
void suggest_low_mat(const XsReader& r, int m) {
  for (int k = 3; k <= ZQXMAT.nmat; ++k) {
    if (LOWNEU.neumed[k] != m || ZQXMAT.icomp[k] > 0) continue;
    const LibraryMedium* x = library_medium_for(r, k);
    if (x == nullptr) return;
    write_fmt(11, "(' **** A LOW-MAT card maps it to the library medium ',A8,' (Z =',I4,', Id. 2 =',I5,"
                  "', ',I5,' K):')",
              {x->name, x->id1, x->id2, x->id3});
    std::string name(CHZQXM.matnam[k].sub(1, 8));
    name.erase(name.find_last_not_of(' ') + 1);
    char card[96];
    std::snprintf(card, sizeof card, "LOW-MAT   %10s%9d.%9d.%9d.%10s%10s%s", name.c_str(), x->id1, x->id2, x->id3,
                  "0.", "0.", x->name.c_str());
    std::string line(card);
    line.erase(line.find_last_not_of(' ') + 1);
    write_fmt(11, "(A)", {std::string_view(line)});
    return;
  }
}

void media_not_found(const XsReader& r) {
  write_free(11, {" **** Low energy neutron xsec not found ", "for some media ", r.nmread, LOWNPT.nxsmed, " ****"});
  for (int m : r.meddum) {
    if (m <= 0 || CHLWNT.titlow[m].blank()) continue;
    write_fmt(11, "(1X,A8)", {CHLWNT.titlow[m].sub(1, 8)});
    suggest_low_mat(r, m);
  }
  zqstop_error();
}

// The summary of the storage and of the values read.
void finish(XsReader& r) {
  ADDRCM.kblnkl = ADDRCM.kxslst = static_cast<std::int32_t>(r.nlast);
  write_fmt(11, "(1X,'Group cross sections storage starts at ',I9,/,' Last location used for group xsecs ',I9)",
            {r.storage_start, r.nlast});
  write_fmt(11, "(/,/,20X,'*** Values read from the cross section file ***')");
  FItems title;
  for (int i = 0; i < 20; ++i) title.push_back(std::string_view(r.title).substr(4 * i, 4));
  write_fmt(11, "(1X,20A4)", title);
  const MediumHeader& h = r.h;
  write_fmt(11, "(/,' Number of primary groups',8X,I6,/,' Number of primary downscatters',2X,I6,/,' Number of primary "
                "upscatters',4X,I6,/,' Number of secondary groups',6X,I6,/,' Number of secondary downscatters',I6,/,' "
                "Number of neutron+gamma groups',2X,I6,/,' Total xsec table length',9X,I6,/,' Loc. of within group "
                "(g->g) xsec',I6,/,' Number of media read',12X,I6,/,' Number of Leg. coefficients',5X,I6,/,' Number of "
                "discrete angles',7X,I6)",
            {h.ngrpn, h.npdwsc, h.nupsc, h.ngrpg, h.nsdwsc, h.ngrtot, h.nupsc + h.itotxs + h.ntdwsc,
             h.nupsc + h.itotxs + 1, r.mednum, h.ncoef, h.nansct});
  unit_rewind(r.unit);
  unit_close(r.unit);
}

}  // namespace

void xsread(int itape) {
  Lowneu& l = LOWNEU;
  XsReader r;
  r.unit = itape;
  media_to_read(r);
  r.nlast = ADDRCM.kblnkl;
  l.i0xsec = static_cast<int>(r.nlast % 2 != 0 ? r.nlast + 1 : r.nlast);
  l.idxsec = l.i0xsec / 2;
  ADDRCM.kxsbgn = l.i0xsec;
  open_file(r);
  group_counts(r, tag_and_counts(r));
  group_structure(r);
  print_group_structure(r);
  next_record(r);
  if (r.in.bytes() < 80) xsread_fault(r, "XSEC FILE RECORD TOO SHORT");
  r.title.assign(reinterpret_cast<const char*>(r.in.data()), 80);
  if (!r.indep) xsread_fault(r, "!LNWFMT || !LINFMT");
  first_header(r);
  reserve_reading_order_tables(r);
  for (int k = 1; k <= r.mednum && r.nmread < LOWNPT.nxsmed; ++k) file_medium(r);
  if (r.nmread < LOWNPT.nxsmed) media_not_found(r);
  finish(r);
  pointwise_requests(r);
}

}  // namespace zqora
