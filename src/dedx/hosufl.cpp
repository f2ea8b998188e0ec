// Atomic-shell oscillators of every material for the ionisation-loss
// fluctuations: one K-shell oscillator per element heavier than helium (up
// to the K-edge option) and one outer oscillator for all other electrons.
#include <cmath>

#include "dedx/dedx.h"
#include "records/dpdxcm.h"
#include "records/emfswt.h"
#include "records/enlssf.h"
#include "records/fluoxr.h"
#include "records/zqxcmp.h"
#include "records/zqxmat.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/fortfmt.h"
#include "runtime/units.h"

namespace zqora {

namespace {

constexpr double kSqrtE = 1.6487212707001282;

double eliz(double e, double f, int mm) { return std::pow(kSqrtE * e / ZQXCMP.plizqo[mm] + 2.0 / 3.0 * f, 2); }

}  // namespace

// Oscillators of all materials lie one after another in shared arrays: jc0zqo holds the offset
// before a material's first slot and jchzqo its number of slots. K oscillators come first and the
// outer one last.
void hosufl() {
  Zqxcmp& c = ZQXCMP;
  const Zqxmat& zm = ZQXMAT;
  bool missing = FLUOXR.flyldk[100] <= 5e-16;
  int nrun = 0;
  for (int jm = 1; jm <= zm.nmat; ++jm) {
    const int mm = DPDXCM.maltmt[jm] > 0 ? DPDXCM.maltmt[jm] : jm;
    // eliz divides by plizqo, so a material without a positive value is left out and gets no
    // slots.
    if (c.plizqo[mm] < 5e-16) continue;
    const double ai = DPDXCM.avionp[mm] * 1e-9;
    c.jc0zqo[mm] = nrun;
    const int j0 = nrun;  // slots j0+1 ... of this material
    int nk = 0;
    bool single = true;
    if (ENLSSF.landfl[mm] && ENLSSF.nkdgfl > 0) {
      single = false;
      // The edge energies read below need the fluorescence data, which are loaded at most once,
      // when the first material asks for them.
      if (missing) {
        fluoin();
        missing = false;
      }
      const bool compound = zm.icomp[mm] >= 1;
      const int nel = compound ? c.icompl[mm] : 1;
      // The extra slot is for the outer oscillator; the test comes before anything is written.
      if (nrun + nel + 1 > MXOSCL) {
        write_free(11, {" *** ZQORA stopped in Hosufl,"});
        write_free(11, {" increase the ICHMAX parameter ***"});
        zqstop_error();
      }
      double h = 0.0;
      for (int k = 0; k < nel; ++k) {
        const int e = compound ? c.matnum[zm.icomp[mm] + k] : mm;
        const double count = compound ? c.aocmbc[zm.icomp[mm] + k] : zm.aocmbm[mm];
        const int z = static_cast<int>(std::lround(zm.ztar[e]));
        h += count * zm.ztar[e];
        const int slot = j0 + nk + 1;
        c.ehozqo[slot] = EMFSWT.emf2gv * FLUOXR.eiedge[FLUOXR.nflndx(2, z - 1) + 1];
        c.elnhzq[slot] = std::log(c.ehozqo[slot]);
        c.zhozqo[slot] = zm.ztar[e];
        c.ahozqo[slot] = zm.amss[e];
        if (z >= 3) {
          c.foszqo[slot] = 2.0 * count;
          ++nk;
        } else {
          // nk does not advance, so the next element overwrites this slot. In water hydrogen fills
          // j0 + 1, oxygen replaces it, and its strength becomes 2 / (2 * 1 + 1 * 8) = 0.2.
          c.foszqo[slot] = 0.0;
        }
      }
      // Strengths as fractions of the material's electrons.
      double sumk = 0.0;
      for (int s = j0 + 1; s <= j0 + nk; ++s) {
        c.foszqo[s] = h > 0.0 ? c.foszqo[s] / h : 0.0;
        c.elizqo[s] = eliz(c.ehozqo[s], c.foszqo[s], mm);
        sumk += c.foszqo[s];
      }
      double fosoth = 1.0 - sumk;
      // Keep at most nkdgfl K oscillators: merge the weakest into the outer one.
      while (ENLSSF.nkdgfl < nk) {
        double best = 1e30;
        int ib = 0;
        for (int s = j0 + 1; s <= j0 + nk; ++s) {
          const double v = c.foszqo[s] * c.ehozqo[s];
          if (v < best) {
            best = v;
            ib = s;
          }
        }
        fosoth += c.foszqo[ib];
        for (int s = ib; s < j0 + nk; ++s) {
          c.ehozqo[s] = c.ehozqo[s + 1];
          c.elnhzq[s] = c.elnhzq[s + 1];
          c.foszqo[s] = c.foszqo[s + 1];
          c.zhozqo[s] = c.zhozqo[s + 1];
          c.ahozqo[s] = c.ahozqo[s + 1];
          c.elizqo[s] = c.elizqo[s + 1];
        }
        --nk;
      }
      if (nk > 0) {
        double sl = 0.0;
        for (int s = j0 + 1; s <= j0 + nk; ++s) sl += c.foszqo[s] * c.elnhzq[s];
        const int so = j0 + nk + 1;
        // The outer oscillator keeps the mean logarithm at ln I.
        c.ehozqo[so] = fosoth > 0.0 ? std::exp((std::log(ai) - sl) / fosoth) : ai;
        c.elnhzq[so] = std::log(c.ehozqo[so]);
        c.foszqo[so] = fosoth;
        c.zhozqo[so] = -1.0;
        c.ahozqo[so] = -1.0;
        c.elizqo[so] = eliz(c.ehozqo[so], fosoth, mm);
        c.jchzqo[mm] = nk + 1;
      } else {
        // No K oscillator is left, as for pure hydrogen or helium, so the material gets the single
        // oscillator below.
        single = true;
      }
    }
    if (single) {
      const int so = j0 + 1;
      c.ehozqo[so] = ai;
      c.elnhzq[so] = std::log(ai);
      c.foszqo[so] = 1.0;
      c.zhozqo[so] = -1.0;
      c.ahozqo[so] = -1.0;
      c.elizqo[so] = -1e30;
      c.jchzqo[mm] = 1;
    }
    nrun = c.jc0zqo[mm] + c.jchzqo[mm];
    // A material that refers to another one shares that one's slots instead of holding a copy.
    if (mm != jm) {
      c.jc0zqo[jm] = c.jc0zqo[mm];
      c.jchzqo[jm] = c.jchzqo[mm];
    }
  }
}

}  // namespace zqora
