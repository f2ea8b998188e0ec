// Photoelectric absorption of the top photon of the shower stack: with
// fluorescence the shell from the partial cross sections and the
// relaxation of its vacancy, without it the medium's mean K edge; the
// photoelectron's polar angle from the Sauter distribution and its azimuth
// from the photon's polarisation; the recoil and the charge of the atom.
#include <cmath>

#include "emf/emfint.h"
#include "emf/emflkp.h"
#include "emf/emfprod.h"
#include "records/emfcmp.h"
#include "records/emfmat.h"
#include "records/emfstk.h"
#include "records/emfswt.h"
#include "records/fluoxr.h"
#include "records/photel.h"
#include "records/resnuc.h"
#include "runtime/fortfmt.h"
#include "runtime/random.h"

namespace zqora {

namespace {

int nint(double x) { return static_cast<int>(std::lround(x)); }

// The absorbing element and shell: the first shell whose running share of
// the medium's cross section reaches the uniform number.
void choose_shell(int mmat, double sgphea, double eprim, int& iz, int& id) {
  // sgphpa lists the shells of successive elements, and nflndx(1, z) is the last index of element
  // z. With k0 the last index of the element before iz, id counts shells within the element, from
  // 1.
  const Emfcmp& c = EMFCMP;
  const Fluoxr& f = FLUOXR;
  const double r = zqrndm(), target = r * sgphea;
  const int i0 = c.ic0emf[mmat], n = c.iclemf[mmat];
  double sum = 0.0;
  for (int i = i0 + 1; i <= i0 + n; ++i) {
    iz = nint(c.zetemf[i]);
    const int k0 = f.nflndx(1, iz - 1);
    for (int idd = k0 + f.idmin[iz]; idd <= f.nflndx(1, iz); ++idd) {
      sum += f.sgphpa[idd] * c.aocmbe[i];
      if (target <= sum) {
        id = idd - k0;
        return;
      }
    }
  }
  // Reached when the partial sums end below the target, for instance by rounding when r is close
  // to 1. The last shell of the last element is then taken, so iz and id are set on every return.
  write_free(11, {" *** PHOTFL: PROTOT,RNPHOT,SGPHEA,EPRIM,MMAT", sgphea > 0.0 ? sum / sgphea : sum, r, sgphea,
                  eprim, mmat});
  iz = nint(c.zetemf[i0 + n]);
  id = f.nflndx(1, iz) - f.nflndx(1, iz - 1);
}

// cos(theta) of the photoelectron of beta^2 beta2 from the Sauter table.
double sauter_cosine(double beta2) {
  Photel& t = PHOTEL;
  double g0 = 1.0, g1 = 1.0;
  const double xi = zqrndm();
  // Both columns are inverted at the same xi, so the result is a blend of two quantiles of equal
  // probability. The end exponents of 1 match a density that falls linearly to zero at mu = -1 and
  // mu = 1.
  auto column = [&](int j) { return randig(xi, &t.umuphe(0, j), &t.dumphe(0, j), g0, g1, 30); };
  // Column 15 is beta^2 = 0.98. Above it the cosine is blended towards 1: beta2 = 0.99 gives 0.99
  // of the column's value plus 0.01.
  if (beta2 >= 0.98) {
    const double w2 = beta2 - 0.98;
    return (1.0 - w2) * column(15) + w2;
  }
  const int ib = static_cast<int>(beta2 / 0.07);
  // The first interval is interpolated in beta, the others in beta^2; the constant is sqrt(0.07).
  // For beta2 = 0.0175 the weight is 0.5, not 0.25; for beta2 = 0.10, ib = 1 and columns 2 and 3
  // are mixed with w2 = 0.43.
  const double w2 = ib == 0 ? std::sqrt(beta2) / 0.2645751311064591 : (beta2 - 0.07 * ib) / 0.07;
  return (1.0 - w2) * column(ib + 1) + w2 * column(ib + 2);
}

// Direction of the photoelectron (entry np, still holding the photon's
// direction and polarisation); winitl the photon's w.
void photoelectron_direction(int np, double winitl) {
  Emfstk& st = EMFSTK;
  const double m = EMFSWT.ameemf, e = st.etemf[np], gam = e / m;
  const double beta2 = (1.0 - m / e) * (1.0 + m / e), beta = std::sqrt(beta2);
  EMFAUX.beta2 = beta2;
  const double cth = sauter_cosine(beta2), sth = std::sqrt(std::max(0.0, (1.0 - cth) * (1.0 + cth)));
  const Vec3 d{st.uemf[np], st.vemf[np], st.wemf[np]};
  Vec3 d1;
  double cphi, sphi;
  if (emf_polarised(np)) {
    const Vec3 p{st.upol[np], st.vpol[np], st.wpol[np]}, eta = cross(d, p);
    double r = zqrndm();
    // The azimuth law is split into a uniform part phiuni and a polarised part a. At gam = 1.2 and
    // cth = 0, phipol is about 0.97; at gam = 3 and cth = 0, a is negative, so the test on r fails
    // and the azimuth is uniform.
    const double h = 0.5 * (gam - 1.0) * (1.0 - beta * cth), phiuni = (gam - 1.0) * h, a = 1.0 / gam - h;
    const double phipol = a / (phiuni + a);
    if (r < phipol) {
      // Given r < phipol, the quotient is again uniform on 0 to 1, so no second random number is
      // drawn: r = 0.3 with phipol = 0.6 becomes 0.5.
      r /= phipol;
      weighted_azimuth(r, true, cphi, sphi, "PHOTFL");
    } else {
      sample_azimuth(cphi, sphi);
    }
    if (winitl < 0.0) sphi = -sphi;
    d1 = {cth * d.x + sth * (cphi * p.x + sphi * eta.x), cth * d.y + sth * (cphi * p.y + sphi * eta.y),
          cth * d.z + sth * (cphi * p.z + sphi * eta.z)};
    emf_unit_length(d1, " Photfl_1:");
  } else {
    sample_azimuth(cphi, sphi);
    d1 = emf_rotate(sth, cth, cphi, sphi, d.x, d.y, d.z);
  }
  // Must follow the frame construction above, which reads the photon's polarisation from this same
  // entry.
  emf_unpolarise(np);
  st.uemf[np] = d1.x;
  st.vemf[np] = d1.y;
  st.wemf[np] = d1.z;
}

// absorb first sets the residual momentum to the photon's; taking out each product once leaves the
// atom's recoil. Call it after the entry's momentum and direction are final.
void subtract_recoil(int i) {
  const Emfstk& st = EMFSTK;
  RESNUC.pxres -= st.pmemf[i] * st.uemf[i];
  RESNUC.pyres -= st.pmemf[i] * st.vemf[i];
  RESNUC.pzres -= st.pmemf[i] * st.wemf[i];
}

// The relaxation products listed in the energy column above entry np,
// photons first: isotropic, unpolarised, inheriting from the photoelectron.
void place_products(int np, int nxray, int nauger, double winitl) {
  Emfstk& st = EMFSTK;
  const double m = EMFSWT.ameemf;
  // The energies are already in etemf, total energies for the electrons; the loop fills in the
  // rest, and npemf is raised after it.
  for (int i = np + 1; i <= np + nxray + nauger; ++i) {
    const bool photon = i <= np + nxray;
    st.ichemf[i] = photon ? 0 : -1;
    st.pmemf[i] = photon ? st.etemf[i] : std::sqrt((st.etemf[i] - m) * (st.etemf[i] + m));
    emf_copy_parent(np, i);
    st.cmpemf[i] = st.cmpemf[np];
    emf_unpolarise(i);
    double cphi, sphi;
    sample_azimuth(cphi, sphi);
    double cth = 1.0 - 2.0 * zqrndm();
    if (winitl < 0.0) cth = -cth;
    const double sth = std::sqrt(std::max(0.0, (1.0 - cth) * (1.0 + cth)));
    st.uemf[i] = sth * cphi;
    st.vemf[i] = sth * sphi;
    st.wemf[i] = cth;
    subtract_recoil(i);
  }
  st.npemf = np + nxray + nauger;
}

// What both operations share once the binding energy is known.
void absorb(double eprim, double ebindn, double flecut, int nxray, int nauger, int iblobe) {
  Emfstk& st = EMFSTK;
  const int np = st.npemf;
  const double m = EMFSWT.ameemf;
  // The photon's momentum and w must be saved here, since the same entry is overwritten by the
  // photoelectron.
  RESNUC.pxres = st.pmemf[np] * st.uemf[np];
  RESNUC.pyres = st.pmemf[np] * st.vemf[np];
  RESNUC.pzres = st.pmemf[np] * st.wemf[np];
  const double winitl = st.wemf[np];
  // Nothing is ejected: the entry stays on the stack as a photon of zero energy, its energy having
  // been put in edep by the caller.
  if (iblobe == 1) {
    emf_unpolarise(np);
    st.etemf[np] = 0.0;
    return;
  }
  st.lloemf[np] += 1;
  st.cmpemf[np] = 0.0;
  st.ichemf[np] = -1;
  // Total energy: a 100 keV photon on a 20 keV edge gives 80 + 511 = 591 keV. The callers set
  // iblobe when ebindn >= eprim, so e exceeds m and the root below is real.
  const double e = eprim - ebindn + m;
  st.etemf[np] = e;
  st.pmemf[np] = std::sqrt((e - m) * (e + m));
  // flecut is a total energy. An electron below it stays on the stack with the photon's direction,
  // and its momentum still enters the recoil.
  if (e >= flecut)
    photoelectron_direction(np, winitl);
  else
    emf_unpolarise(np);
  subtract_recoil(np);
  if (nxray + nauger > 0) place_products(np, nxray, nauger, winitl);
}

}  // namespace

void photfl(bool lsgphe, double& sgphea, double flecut, double flpcut, int mmat, int& iblobe) {
  Emfstk& st = EMFSTK;
  const Emfcmp& c = EMFCMP;
  const int np = st.npemf;
  const double eprim = st.etemf[np];
  // The caller's value is then the interpolated one; the exact sum replaces it, also in the
  // caller's variable, as the total for the shell choice.
  if (!lsgphe) {
    sgphea = 0.0;
    for (int i = c.ic0emf[mmat] + 1; i <= c.ic0emf[mmat] + c.iclemf[mmat]; ++i)
      sgphea += c.aocmbe[i] * sigpho(eprim, nint(c.zetemf[i]));
  }
  int iz, id;
  choose_shell(mmat, sgphea, eprim, iz, id);
  // The edge scales as the square of an effective charge: q = 30 gives 900 times ehydro. This
  // table has its own element offsets, which is why id is relative to the element.
  const double q = FLUOXR.ziedge[FLUOXR.nflndx(3, iz - 1) + id], ebindn = q * q * FLUOXR.ehydro;
  iblobe = 0;
  EMFTRN.edep = 0.0;
  int nxray = 0, nauger = 0;
  if (ebindn >= eprim) {
    for (int u : {11, 15}) write_free(u, {" *** PHOTFL: EBINDN, EPRIM, IZETA, ID", ebindn, eprim, iz, id});
    EMFTRN.edep = eprim;
    RESNUC.ichbln = 0;
    iblobe = 1;
  } else {
    RESNUC.ichbln = 1;
    // The address is that of entry np + 1, so the energies land where place_products expects them,
    // and MXEMST - np is the room left on the stack.
    zqdeex(iz, id, flpcut, flecut, &st.etemf[1] + np, EMFTRN.edep, nxray, nauger, MXEMST - np);
    // One charge for the photoelectron and one per Auger electron: two Auger electrons make 3.
    RESNUC.ichbln += nauger;
  }
  absorb(eprim, ebindn, flecut, nxray, nauger, iblobe);
}

// No relaxation products are made, so the whole mean edge is deposited on the spot and edep plus
// the electron's kinetic energy equals eprim.
void photo(int mmat, double flecut, int& iblobe) {
  const double eprim = EMFSTK.etemf[EMFSTK.npemf], ebindn = EMFMAT.avekdg[mmat];
  if (ebindn >= eprim) {
    EMFTRN.edep = eprim;
    RESNUC.ichbln = 0;
    iblobe = 1;
  } else {
    EMFTRN.edep = ebindn;
    RESNUC.ichbln = 1;
    iblobe = 0;
  }
  absorb(eprim, ebindn, flecut, 0, 0, iblobe);
}

// Inverts a cumulative distribution tabulated at equal probability steps: x[k] is the quantile at
// k/nbin and s[k] its slope per bin. A slope of 1e30 or more at an end marks zero density there.
// With nbin = 30, rnprob = 0.5 gives i = 15, c = 0 and returns x[15].
double randig(double rnprob, const double* x, const double* s, double& gamma0, double& gamma1, int nbin) {
  const double fn = nbin;
  const int i = static_cast<int>(rnprob / (1.0 / fn));
  const double c = rnprob * fn - i, o = 1.0 - c;
  // A density rising as the power gamma0 makes x grow as c^(1/(gamma0 + 1)), a square root for
  // gamma0 = 1. Since b + d = dl, the curve reaches x[1] at c = 1, with slope s[1]. A vanishing
  // gamma0 is reset to 1 in the caller's variable too.
  if (i < 1 && s[0] >= 1e30) {
    if (gamma0 < 5e-16) gamma0 = 1.0;
    const double al = 1.0 / (gamma0 + 1.0), dl = x[1] - x[0];
    const double b = (1.0 + al) * dl - s[1], d = s[1] - al * dl;
    return x[0] + std::pow(c, al) * (b + d * c);
  }
  // Mirror image of the first bin, with cp measured down from the upper end: rnprob = 0.99 and 30
  // bins give cp = 0.3.
  if (i > nbin - 2 && s[nbin] >= 1e30) {
    if (gamma1 < 5e-16) gamma1 = 1.0;
    const double al = 1.0 / (gamma1 + 1.0), cp = (1.0 - rnprob) * fn, dl = x[nbin] - x[nbin - 1];
    const double b = (1.0 + al) * dl - s[nbin - 1], d = s[nbin - 1] - al * dl;
    return x[nbin] - (d * cp + b) * std::pow(cp, al);
  }
  // Both forms below pass through x[i] and x[i + 1] with the tabulated slopes. For dl = 1, slopes
  // of 1.2 give a = 0.4 and kap = 1.5, hence the cubic; slopes of 4 give a = 6 and kap = 0.33,
  // hence the power form.
  const double dl = x[i + 1] - x[i], a0 = (s[i] + s[i + 1]) / dl, a = a0 - 2.0;
  const double kap = a > 0.0 ? 0.5 * std::min(s[i], s[i + 1]) / (a * dl) : 0.0;
  if (a <= 0.0 || kap > 0.5) {
    const double b = 0.5 * s[i], d = 0.5 * s[i + 1];
    return x[i] + b - b * o * o + c * c * (d - a * dl * (1.5 - c));
  }
  const double al = a0 / (a * kap + 1.0), b = s[i] / al, d = s[i + 1] / al;
  return x[i] + b - b * std::pow(o, al) + d * std::pow(c, al) - c * c * (1.5 - c) * 2.0 * kap * dl * a;
}

}  // namespace zqora
