// Checks of a medium of the group library: its counts against the first
// medium's, and its pointers, once moved onto the place where the medium
// is loaded, against the medium's own storage. The transport addresses the
// library through these pointers alone, so a pointer that leads outside
// would make it read or the reader write other tables.
#include <cstdint>
#include <limits>
#include <string>

#include "lowneut/xsread_steps.h"
#include "records/blnkcm.h"
#include "runtime/abort.h"

namespace zqora {

namespace {


// Zero pointer p of a vector of n words lies within (lo, hi].
bool inside(std::int64_t p, std::int64_t n, std::int64_t lo, std::int64_t hi) { return p >= lo && p + n <= hi; }

}  // namespace

void xsread_fault(const XsReader& r, const std::string& reason) { r.in.abort("XSREAD", reason); }

std::int64_t data_block_words(const MediumHeader& h) {
  return 2 * static_cast<std::int64_t>(h.ngrpn) + 2 * static_cast<std::int64_t>(h.ngrpg) +
         3 * static_cast<std::int64_t>(h.nmixng) + static_cast<std::int64_t>(h.nelem) * h.ncoef;
}

void check_counts(const XsReader& r) {
  const MediumHeader& h = r.h;
  const struct {
    const char* name;
    int value;
  } sizes[] = {{"NGRPG", h.ngrpg},   {"NMIXNG", h.nmixng}, {"NCOEF", h.ncoef},   {"NELEM", h.nelem},
               {"NXSONE", h.nxsone}, {"NANSCT", h.nansct}, {"NPXSEC", h.npxsec}, {"NUPSC", h.nupsc},
               {"ISTRSZ", h.istrsz}};
  for (const auto& s : sizes)
    if (s.value < 0) xsread_fault(r, std::string(s.name) + " < 0");
  const MediumHeader& f = r.first;
  const struct {
    const char* name;
    int value, first;
  } same[] = {{"NGRPG", h.ngrpg, f.ngrpg},    {"NANSCT", h.nansct, f.nansct}, {"NUPSC", h.nupsc, f.nupsc},
              {"NPXSEC", h.npxsec, f.npxsec}, {"NPKERM", h.npkerm, f.npkerm}, {"NNUCHI", h.nnuchi, f.nnuchi}};
  for (const auto& s : same)
    if (s.value != s.first) xsread_fault(r, std::string(s.name) + " DIFFERS FROM THE FIRST MEDIUM");
}

void relocate(XsReader& r) {
  MediumHeader& h = r.h;
  r.noffst = r.nlast - h.irsg;
  int* const pointers[] = {&h.indwg,  &h.isdwv,  &h.inusct, &h.ixstlc, &h.ixsslc, &h.invctg,
                           &h.igvctg, &h.ifsspg, &h.itpn2g, &h.ipdwpm, &h.iangpr, &h.ianmtx};
  const char* names[] = {"INDWG",  "ISDWV",  "INUSCT", "IXSTLC", "IXSSLC", "INVCTG",
                         "IGVCTG", "IFSSPG", "ITPN2G", "IPDWPM", "IANGPR", "IANMTX"};
  constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
  for (int i = 0; i < 12; ++i) {
    const std::int64_t p = *pointers[i] + r.noffst;
    if (p < 0 || p > kMax) xsread_fault(r, std::string(names[i]) + " OUTSIDE THE MEDIUM STORAGE");
    *pointers[i] = static_cast<int>(p);
  }
  h.irsg = static_cast<int>(r.nlast);

  const std::int64_t n = h.ngrpn, data_end = r.nlast + data_block_words(h);
  if (!inside(h.indwg, n, r.nlast, data_end)) xsread_fault(r, "INDWG OUTSIDE THE DATA BLOCK");
  if (!inside(h.isdwv, n, r.nlast, data_end)) xsread_fault(r, "ISDWV OUTSIDE THE DATA BLOCK");
  if (!inside(h.ixstlc, h.istrsz, data_end, r.nfrbdn)) xsread_fault(r, "IXSTLC OUTSIDE THE MEDIUM STORAGE");
  const std::int64_t t0 = h.ixstlc, t1 = t0 + h.istrsz;
  const struct {
    const char* name;
    int p;
    std::int64_t n;
  } vectors[] = {{"IXSTLC", h.ixstlc, n}, {"IXSSLC", h.ixsslc, n}, {"INUSCT", h.inusct, n},
                 {"INVCTG", h.invctg, n}, {"IGVCTG", h.igvctg, n}, {"IFSSPG", h.ifsspg, n},
                 {"ITPN2G", h.itpn2g, n * h.ngrpg}, {"IPDWPM", h.ipdwpm, 0}, {"IANGPR", h.iangpr, 0},
                 {"IANMTX", h.ianmtx, 0}};
  for (const auto& v : vectors)
    if (!inside(v.p, v.n, t0, t1)) xsread_fault(r, std::string(v.name) + " OUTSIDE THE CROSS-SECTION TABLE");
}

void check_downscatter_rows(const XsReader& r) {
  const MediumHeader& h = r.h;
  std::int64_t entries = 0;
  for (int g = 1; g <= h.ngrpn; ++g) {
    const std::int64_t count = BLNKCM.nstor(static_cast<std::int64_t>(h.indwg) + g);
    const std::int64_t offset = BLNKCM.nstor(static_cast<std::int64_t>(h.isdwv) + g);
    // The last entry of a row leads to group g - nupsc + count - 1.
    if (count < 0 || offset < 0 || (count > 0 && g - h.nupsc + count - 1 > h.ngrpn))
      xsread_fault(r, "DOWNSCATTER COUNTS OUTSIDE THE TABLE");
    entries = std::max(entries, offset + count);
  }
  const std::int64_t t1 = static_cast<std::int64_t>(h.ixstlc) + h.istrsz;
  if (h.ipdwpm + entries > t1 || (h.nansct > 0 && (h.iangpr + h.nansct * entries > t1 ||
                                                   h.ianmtx + h.nansct * entries > t1)))
    xsread_fault(r, "DOWNSCATTER COUNTS OUTSIDE THE TABLE");
}

}  // namespace zqora
