// Test support: a whole combinatorial geometry (bodies, code zones, regions
// and their tables) laid out in the work area exactly as the geometry reader
// leaves it, with a material per region, so that navigation can be tested
// without an input deck.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "geometry/geoinput.h"
#include "geometry/navigation.h"
#include "records/chrtdf.h"
#include "records/cmmdnr.h"
#include "records/geowrk.h"
#include "records/gomloc.h"
#include "records/ltclcm.h"
#include "records/mulbou.h"
#include "records/trackr.h"
#include "records/zqxmat.h"
#include "runtime/workarea.h"
#include "geometry/body_builder.h"

namespace zqtest {

// A region: its name, its material (1 the black hole, 2 vacuum), its NAZ
// and its code zones, each a list of signed body numbers (+ inside, - outside).
struct RegionSpec {
  std::string name;
  int material = 3;
  std::vector<std::vector<int>> zones;
  int naz = 5;
  int mrdn = 0;
};

class Geometry {
 public:
  int body(const std::string& code, std::vector<double> par, int transform = 0) {
    bodies_.push_back({body_type_index(code), std::move(par), transform});
    return static_cast<int>(bodies_.size());
  }
  int region(const std::string& name, std::vector<std::vector<int>> zones, int material = 3, int naz = 5) {
    regions_.push_back({name, material, std::move(zones), naz, 0});
    return static_cast<int>(regions_.size());
  }
  // Region `region` becomes lattice cell `cell` (named as the reader names
  // it), placed through transformation `transform` (0: none).
  void cell(int region, int cell, int transform = 0) { cells_.push_back({region, cell, transform}); }

  // Lay everything out from start word `start` and reset the navigation's
  // records to their start-of-run state. With `keep_area` the work area is
  // not reset first (tables built before stay), and `start` must lie beyond
  // them.
  void place(double dsmamx = 1e-4, std::int32_t start = 100, bool keep_area = false) {
    using namespace zqora;
    const int numb = static_cast<int>(bodies_.size());
    std::int32_t lfpd = 4;
    for (const auto& b : bodies_) lfpd += std::max(6, 6 + kIbias[b.tindex - 1]) + 4;
    lfpd += 6;
    const std::int32_t kfpd = start % 2 ? start + 2 : start + 1;
    const std::int32_t kma = kfpd + 2 * lfpd;
    int numr = 0, nazt = 0;
    std::int32_t nzone_words = 0;
    for (const auto& r : regions_) {
      numr += static_cast<int>(r.zones.size());
      nazt += std::abs(r.naz == 0 ? 5 : r.naz);
      for (const auto& z : r.zones) nzone_words += 1 + 4 * static_cast<std::int32_t>(z.size());
    }
    const int irtru = static_cast<int>(regions_.size());
    const std::int32_t ldata = 8 * numb + 1 + nzone_words;
    const std::int32_t ltma = ldata + 2 * nazt;
    // Bodies first (this resets the work area), then the rest of the block.
    if (!keep_area) blnk_reset(kma + ltma + 20 * (numr + irtru) + 1000);
    GOMLOC = Gomloc{};
    Gomloc& g = GOMLOC;
    g.kfpd = kfpd;
    g.kma = kma;
    g.lfpd = lfpd;
    g.ltma = ltma;
    g.numb = numb;
    COMEPS = Comeps{};
    PAREM = Parem{};
    CMNEAR = Cmnear{};
    COMLAT = Comlat{};
    {
      auto ma = geometry_ma();
      auto fpd = geometry_fpd();
      std::int32_t l2 = 4, nb = 1;
      for (std::size_t b = 0; b < bodies_.size(); ++b) {
        const auto& s = bodies_[b];
        const std::int32_t l1 = l2 + 1;
        const auto p = stored_form(s.tindex, s.par);
        for (std::size_t i = 0; i < p.size(); ++i) fpd[l1 + static_cast<std::int32_t>(i)] = p[i];
        const std::string name = std::string("B") += std::to_string(b + 1);
        char buf[8];
        std::memset(buf, ' ', 8);
        std::memcpy(buf, name.data(), std::min<std::size_t>(8, name.size()));
        std::memcpy(&fpd[l1 - 4], buf, 8);
        l2 = l1 - 1 + static_cast<std::int32_t>(p.size()) + 4;
        ma[nb] = static_cast<std::int32_t>(b + 1);
        ma[nb + 2] = kInternal[s.tindex - 1];
        ma[nb + 6] = l1 - 2;
        ma[nb + 7] = s.transform;
        nb += 8;
      }
    }
    g.ldata = ldata;
    g.numr = numr;
    g.irtru = irtru;
    g.nir = irtru;
    g.klcr = kma + ltma;
    g.knbd = g.klcr + numr;
    g.kior = g.knbd + numr;
    g.kriz = g.kior + numr;
    g.krcz = g.kriz + irtru;
    g.kmiz = g.krcz + numr;
    g.kmcz = g.kmiz + irtru;
    g.kkr1 = g.kmcz + numr;
    g.kkr2 = g.kkr1 + irtru;
    g.krdn = g.kkr2 + irtru;
    g.knsr = g.krdn + irtru;
    g.kvol = g.knsr + numr;
    if (g.kvol % 2 == 0) ++g.kvol;
    g.krnm = g.kvol + 2 * irtru;
    if (g.krnm % 2 == 0) ++g.krnm;
    GLTLOC = Gltloc{};
    GLTLOC.klat = g.krnm + 4 * irtru + 2;
    auto w = [](std::int32_t k) { return BLNKCM.word_ptr(k); };
    auto ma = geometry_ma();
    std::int32_t n = 8 * numb + 1;
    int z = 0;
    for (int r = 1; r <= irtru; ++r) {
      const auto& opts = regions_[r - 1];
      const int first = z + 1;
      for (const auto& zone : opts.zones) {
        ++z;
        w(g.klcr)[z - 1] = n;
        w(g.knbd)[z - 1] = static_cast<std::int32_t>(zone.size());
        w(g.kior)[z - 1] = r;
        w(g.krcz)[z - 1] = r;
        w(g.kmcz)[z - 1] = r;
        ma[n] = first;
        ++n;
        for (int b : zone) {
          ma[n] = b;
          ma[n + 1] = 8 * std::abs(b) - 7;
          ma[n + 2] = 0;
          ma[n + 3] = 0;
          n += 4;
        }
      }
      w(g.kriz)[r - 1] = r;
      w(g.kmiz)[r - 1] = r;
      w(g.kkr1)[r - 1] = first;
      w(g.kkr2)[r - 1] = z;
      w(g.krdn)[r - 1] = opts.naz < 0 ? 1 : opts.mrdn;
      char name[8];
      std::memset(name, ' ', 8);
      std::memcpy(name, opts.name.data(), std::min<std::size_t>(8, opts.name.size()));
      std::memcpy(BLNKCM.chblnk((g.krnm + 1) / 2 + r - 1), name, 8);
      std::memset(BLNKCM.chblnk((g.krnm + 1) / 2 + irtru + r - 1), ' ', 8);
      ZQXMAT.medzqx(r, 1) = opts.material;
      ZQXMAT.medzqx(r, 2) = opts.material;
    }
    for (const CellSpec& c : cells_) {
      iltcli(c.region, c.cell);
      lttcni(c.region, wrltnm(c.cell));
      iltrti(c.region, c.transform);
    }
    latset();
    COMEPS.dsmamx = dsmamx;
    COMEPS.dsmstd = std::max(COMEPS.epsx10, dsmamx * 1e-6);
    COMEPS.dxbabs = dsmamx * 1e7;
    ORGI = Orgi{};
    NORLAT = Norlat{};
    NORMAL = Normal{};
    MULBOU = Mulbou{};
    LTCLCM = Ltclcm{};
    CMMDNR = Cmmdnr{};
    TRACKR.iprodc = 1;
    GEODEB.igprfl = 0;
  }

  int nregions() const { return static_cast<int>(regions_.size()); }

 private:
  struct BodySpec {
    int tindex;
    std::vector<double> par;
    int transform;
  };
  struct CellSpec {
    int region, cell, transform;
  };
  std::vector<BodySpec> bodies_;
  std::vector<RegionSpec> regions_;
  std::vector<CellSpec> cells_;
};

// Transformation k of the table: the rotation by `degrees` about the z axis
// and the offset that carry the point `from` onto `to`
// (new = R (old + offset)).
inline void define_transformation(int k, double degrees, const V3& from, const V3& to) {
  using namespace zqora;
  const double a = degrees * 3.14159265358979323846 / 180.0, c = std::cos(a), s = std::sin(a);
  const double R[3][3] = {{c, -s, 0}, {s, c, 0}, {0, 0, 1}};
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) {
      RTDFCM.rtmtrx(i, j, k) = R[i - 1][j - 1];
      RTDFCM.rimtrx(i, j, k) = R[j - 1][i - 1];
    }
  // offset = R^T to - from
  for (int i = 1; i <= 3; ++i) {
    double rt = 0.0;
    for (int j = 1; j <= 3; ++j) rt += R[j - 1][i - 1] * to[j - 1];
    RTDFCM.rtofst(i, k) = rt - from[i - 1];
  }
  RTDFCM.jaxrtn[k] = 3;
}

// Every transformation undefined again.
inline void clear_transformations() {
  static const zqora::Rtdfcm fresh{};
  zqora::RTDFCM = fresh;
}

}  // namespace zqtest
