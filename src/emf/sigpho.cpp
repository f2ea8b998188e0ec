// Photoelectric cross section of an atom from the per-shell edge tables of
// the photon library: ln sigma is tabulated on a grid uniform in
// u = ln(1 + (ln(E / E_edge))^(1/3)) from the edge to the top energy, and
// continued as a power law above it.
#include <cmath>

#include "emf/emflkp.h"
#include "records/blnkcm.h"
#include "records/fluoxr.h"
#include "runtime/abort.h"

namespace zqora {

namespace {

constexpr int kNoTable = -2140000000;  // ktbedg of an edge without a table

}  // namespace

double sphoto(double energ, double eio, int iz, int id) {
  const Fluoxr& f = FLUOXR;
  const int iden = f.nflndx(3, iz - 1) + id;
  const double x = energ / eio;
  if (x <= 1.0) return 0.0;
  const double u = std::log(1.0 + std::cbrt(std::log(x)));
  const int k = f.ktbedg[iden], n = f.ntbedg[iden];
  const double umax = f.axmlmx[iden];
  if (u >= umax) return std::exp(BLNKCM.siggtt(k + n)) * std::pow(energ / f.emxedg, f.asypow[iden]);
  const double du = umax / n;
  int i = static_cast<int>(u / du);
  if (i == n) i = n - 1;
  const double w = (u - i * du) / du;
  return std::exp((1.0 - w) * BLNKCM.siggtt(k + i) + w * BLNKCM.siggtt(k + i + 1));
}

double sigpho(double energ, int izeta) {
  Fluoxr& f = FLUOXR;
  const int ish0 = f.nflndx(1, izeta - 1), ied0 = f.nflndx(3, izeta - 1);
  const int nsh = f.nflndx(1, izeta) - ish0;
  // Only the elements of the shower media have edge tables.
  if (f.ktbedg[ied0 + 1] == kNoTable) zqabrt("SIGPHO", "NO EDGE TABLE");
  double sigma = 0.0;
  int closed = 0;
  // From the outermost shell (lowest edge) inwards; the edges are not
  // strictly ordered, so up to four closed shells are passed over.
  for (int id = nsh; id >= 1; --id) {
    const double z = f.ziedge[ied0 + id];
    const double edge = z * z * f.ehydro;
    double& part = f.sgphpa[ish0 + id];
    if (energ > edge) {
      part = sphoto(energ, edge, izeta, id);
      sigma += part;
    } else {
      f.idmin[izeta] = id + 1;
      part = 0.0;
      if (++closed > 4) return sigma;
    }
  }
  f.idmin[izeta] = 1;
  return sigma;
}

}  // namespace zqora
