// The lightest hadrons each end of a chain can start, and the sharing of
// the chain energy between its two ends (by default the two-body decay of
// the chain into those hadrons), in the chain's rest frame.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "chain/chain.h"
#include "records/inpdat.h"
#include "records/part.h"
#include "runtime/random.h"

namespace zqora {

namespace {

constexpr double kTiny = 5e-16;

double am(int k) { return PART.am[k]; }

// Octet (lightest) and decuplet baryon of light quark q with the diquark
// (a, b); negative flavours give the antibaryon.
struct Baryons {
  int octet, decuplet;
};
Baryons baryons(int q, int a, int b) {
  int i8 = 0, i10 = 0, i2nd8 = 0;
  hselec(q, a, b, i8, i10, i2nd8, true);
  return {i8, i10};
}

// A quark end with a diquark, or the conjugate chain, whose three codes all lie above 6 and are
// lowered by 6 so that the same mass lookups serve both. ie00 is the side of the single code.
void type4(int kfa1, int kfa2, int kfa3, EndHadrons& h) {
  int f1 = kfa1, d1 = kfa2, d2 = kfa3;
  h.ie00 = 0, h.ie01 = 1;
  if (kfa1 > 6) h.ie00 = 1, h.ie01 = 0, f1 -= 6, d1 -= 6, d2 -= 6;
  const Baryons u = baryons(1, d1, d2), d = baryons(2, d1, d2);
  const bool down = am(d.octet) < am(u.octet);
  h.iude = down ? 2 : 1;
  h.jh10 = down ? d.decuplet : u.decuplet;
  h.amhdll[h.ie00] = am(INPDAT.imps(f1, h.iude));
  h.amhdll[h.ie01] = std::min(am(u.octet), am(d.octet));
}

void type5(int kfa1, int kfa2, int kfa3, int kfa4, EndHadrons& h) {
  h.ie00 = 1, h.ie01 = 0;
  const Baryons bu = baryons(1, kfa1, kfa2), bd = baryons(2, kfa1, kfa2);
  const Baryons au = baryons(-1, -(kfa3 - 6), -(kfa4 - 6)), ad = baryons(-2, -(kfa3 - 6), -(kfa4 - 6));
  // One new light flavour has to serve both ends, so the sums are compared: one end may get its
  // heavier baryon when the other gains more. A tie goes to u.
  const bool down = am(bd.octet) + am(ad.octet) < am(bu.octet) + am(au.octet);
  h.iude = down ? 2 : 1;
  h.jh10 = down ? bd.decuplet : bu.decuplet;
  h.ja10 = down ? ad.decuplet : au.decuplet;
  h.amhdll[1] = am(down ? bd.octet : bu.octet);
  h.amhdll[0] = am(down ? ad.octet : au.octet);
}

int flavour(int code) { return code > 6 ? code - 6 : code; }

// The heavy masses (vector mesons, decuplet baryons) of the two ends.
void heavy_masses(const Array2<int, 1, 2, 0, 1>& q, int iopt, int je0flg, int ie0flg, const EndHadrons& h,
                  double& m0, double& m1) {
  const Inpdat& d = INPDAT;
  if (iopt == 3) {
    m0 = am(d.imve(q(1, 0), 1)), m1 = am(d.imve(1, q(1, 1) - 6));
  } else if (iopt == 4) {
    m0 = am(d.imve(flavour(q(1, h.ie00)), h.iude)), m1 = am(h.jh10);
  } else {
    m0 = am(h.jh10), m1 = am(h.ja10);
    // Kept as it stands: a flavour comparison of the diquark and antidiquark.
    const int dq_lo = std::min(q(1, 1), q(2, 1));
    const int aq_lo = std::min(flavour(q(1, 0)), flavour(q(2, 0))), aq_hi = std::max(flavour(q(1, 0)), flavour(q(2, 0)));
    if (je0flg != ie0flg && dq_lo + 10 * aq_lo == aq_lo + 10 * aq_hi) m0 = h.amhdll[h.ie00], m1 = h.amhdll[h.ie01];
  }
}

// Weight of keeping the heavy masses.
double heavy_weight(double m0, double m1, double mch, double t) {
  // A smooth switch while the gap mch - m0 - m1 runs from 0 to 2t: with t = 0.2 a gap of 0 gives
  // 0, 0.2 gives 0.5 and 0.4 gives 1.
  if (t >= kTiny) {
    if (m0 + m1 < mch - 2.0 * t) return 1.0;
    return std::max(0.5 + 0.5 * std::sin((mch - m0 - m1 - t) * std::numbers::pi / (2.0 * t)), -kTiny);
  }
  return m0 + m1 < 0.8 * mch ? 1.0 : 0.0;
}

}  // namespace

void hdllst(int kfa1, int kfa2, int kfa3, int kfa4, int iopt, EndHadrons& h) {
  const Inpdat& d = INPDAT;
  switch (iopt) {
    case 3: {
      h.ie00 = 0, h.ie01 = 1;
      const int f = kfa2 - 6;
      h.amhdll[0] = std::min(am(d.imps(kfa1, 1)), am(d.imps(kfa1, 2)));
      h.amhdll[1] = std::min(am(d.imps(1, f)), am(d.imps(2, f)));
      return;
    }
    case 4: type4(kfa1, kfa2, kfa3, h); return;
    case 5: type5(kfa1, kfa2, kfa3, kfa4, h); return;
    // Types 1 and 2 get only their sides; the masses in h stay as the caller left them.
    default:
      h.ie00 = iopt == 1 ? 0 : 1;
      h.ie01 = 1 - h.ie00;
  }
}

void eshrjt(double echain, const Array2<int, 1, 2, 0, 1>& iqrkll, int iopt, int ie0srl, double tm0srl,
            const EndHadrons& h, Array<double, 0, 1>& e0, Array<double, 0, 1>& p0) {
  // ie0srl packs two options: the units digit chooses how the energy is shared, the tens digit how
  // the momentum is set.
  const int ie0flg = ie0srl % 10, je0flg = ie0srl / 10 % 10;
  const int a = h.ie00, b = h.ie01;
  const double mch = echain;
  if (iopt == 1 || iopt == 2) {
    e0[0] = e0[1] = p0[0] = p0[1] = mch;
    if (je0flg == 0) p0[0] = p0[1] = std::min(e0[a], e0[b]);
    return;
  }
  if (ie0flg == 0) {
    e0[0] = e0[1] = p0[0] = p0[1] = mch / 2.0;
  } else {
    // Marks the momentum as not set: a value below kTiny is replaced further down by the smaller
    // end energy.
    p0[0] = p0[1] = -1e30;
    const double t = tm0srl;
    double m0 = h.amhdll[a], m1 = h.amhdll[b];
    if (ie0flg == 2 || ie0flg == 4) {
      heavy_masses(iqrkll, iopt, je0flg, ie0flg, h, m0, m1);
      // Only options 2 and 4 use up a random number here, and a failed draw puts both light masses
      // back together.
      if (zqrndm() >= heavy_weight(m0, m1, mch, t)) m0 = h.amhdll[a], m1 = h.amhdll[b];
    }
    if (mch > m0 + m1) {
      const double k = mch - m0 - m1;
      if (t < kTiny) {
        e0[a] = m0 + k / 2.0;
      } else {
        double phi = 1.0;
        // At threshold dd = 1 gives phi = 1, so the end energies meet the masses. Far above it dd
        // vanishes and phi rises to sqrt(1 + 4 e^2), which widens the energy difference between
        // the ends.
        if (ie0flg >= 3) {
          const double sigma = std::max(std::fabs(m1 - m0) / 4.0, 0.1);
          const double dd = std::exp(-k * k / (2.0 * sigma * sigma));
          const double e = (m1 - m0) / (m1 + m0);
          phi = 2.0 * std::sqrt(e * e + 0.25 - dd * e * e);
        }
        // With phi = 1 this is the two-body energy (mch^2 + m0^2 - m1^2) / (2 mch): mch = 5, m0 =
        // 1 and m1 = 2 give 2.2, leave 2.8, and give both ends the momentum sqrt(3.84).
        e0[a] = mch / 2.0 + (m0 + m1) * (m0 - m1) * phi / (2.0 * mch);
        if (ie0flg == je0flg) p0[0] = p0[1] = std::sqrt((e0[a] - m0) * (e0[a] + m0));
      }
    } else {
      // Too little energy for both masses: the ends share it in proportion to them, so 2.4 over
      // masses 1 and 2 becomes 0.8 and 1.6.
      e0[a] = m0 * mch / (m0 + m1);
    }
    e0[b] = mch - e0[a];
  }
  if (je0flg == 0 || p0[0] < kTiny || p0[1] < kTiny) p0[0] = p0[1] = std::min(e0[a], e0[b]);
  p0[b] = -p0[b];
}

}  // namespace zqora
