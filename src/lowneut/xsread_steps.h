// The reader of the group library: its state during one call and the
// steps that live in files of their own (checks of a medium's header,
// special targets, point-wise requests).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/recread.h"

namespace zqora {

// A medium's header record, in file order (NPKERM and NNUCHI only with
// their tags). The pointers are the file's word addresses until relocated.
struct MediumHeader {
  int ixstlc = 0, igvctg = 0, ifsspg = 0, itpn2g = 0, ipdwpm = 0, ianmtx = 0, istrsz = 0, iangpr = 0, isdwv = 0,
      irsg = 0;
  int ngrpn = 0, npdwsc = 0, ngrpg = 0, nsdwsc = 0, ngrtot = 0, ntdwsc = 0, nmixng = 0, ncoef = 0, nansct = 0,
      npxsec = 0, nxsone = 0, nelem = 0;
  int ixsslc = 0, invctg = 0, nupsc = 0, itotxs = 0, inusct = 0, indwg = 0;
  int npkerm = 0, nnuchi = 0;
};

// A request for point-wise data of one isotope and temperature.
struct PointwiseRequest {
  int za, temperature, medium, order, bound;
};

// Name (8 characters) and identifiers of a medium of the file.
struct LibraryMedium {
  std::string name;
  int id1 = 0, id2 = 0, id3 = 0;
};

struct XsReader {
  int unit = 9;
  std::string file, title, titdum;
  DataFileReader in{9, "neuxsc.bin"};     // the file, at the record last read
  std::vector<int> meddum;                // media to read, negated once found
  std::vector<PointwiseRequest> requests;
  MediumHeader h, first;                  // the current and the first medium's header
  std::int64_t nlast = 0;                 // last word used
  std::int64_t nfrbdn = 0;                // reserved end of the current medium
  std::int64_t joflst = 0;                // load position of cross-section tables
  std::int64_t noffst = 0;                // relocation offset of the current medium
  std::int64_t mlast = 0, mfrbdn = 0, koflst = 0;  // the three at the identification record
  std::int64_t storage_start = 0;         // first word of the per-medium storage
  int nmread = 0;                         // reading-order counter
  int mednum = 0;                         // media in the file
  int id1 = 0, id2 = 0, id3 = 0;          // identifiers of the current medium
  bool indep = false;                     // the tag record carries "Indep"
  std::vector<LibraryMedium> library;     // the media of the file read so far
};

// Words of a medium's data block.
std::int64_t data_block_words(const MediumHeader& h);
// A fault of the file: the reader's message naming the file and the
// record, then the abort of the reader.
[[noreturn]] void xsread_fault(const XsReader& r, const std::string& reason);
// Counts of a header against those of the first medium; aborts on a fault.
void check_counts(const XsReader& r);
// Moves the header's pointers onto the medium's place (nlast) and checks
// that every vector lies in the medium's storage (up to nfrbdn).
void relocate(XsReader& r);
// After the data block is loaded: the downscatter counts and offsets of
// every group, and the rows they describe, lie in the cross-section table.
void check_downscatter_rows(const XsReader& r);
// Words first+1 .. first+n of the work area, just loaded, are finite reals.
void check_finite_words(const XsReader& r, std::int64_t first, std::int64_t n);
// The values of the medium's cross-section table, just loaded at the
// relocated pointers of its header, within what they can physically be.
void check_table_values(const XsReader& r);
// The partial probabilities of the medium from word first+1, just loaded.
void check_partial_probabilities(const XsReader& r, std::int64_t first);
// Bound state of hydrogen (0 free, 1 and 2 two bound forms) for its
// point-wise data, from the medium's second and third identifiers.
int hydrogen_bound_state(int id2, int id3);
// Recoil protons, (n,p) on nitrogen, point-wise requests.
void special_targets(XsReader& r, int m, int n);
// The point-wise requests handed to the point-wise readers.
void pointwise_requests(const XsReader& r);

}  // namespace zqora
