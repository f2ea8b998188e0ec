// The table of coordinate transformations and its ROT-DEFI cards. A card
// composes its own transformation x -> H (x + w) after the one the entry
// already holds, so successive cards for one entry apply in input order.
#include "scoring/rotdefi.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>

#include "geometry/transform.h"
#include "input/cardreader.h"
#include "records/chrtdf.h"
#include "runtime/fortfmt.h"

namespace zqora {
namespace {

// Some entry differs from the identity: only then is the table printed.
bool lrtnst = false;

constexpr double kRad = 0.017453292519943295;
constexpr double kDeg = 57.29577951308232;
constexpr double kEps = 5e-16;
// The tolerances around 90 and 180 degrees grow with the angle, since the rounding of a double
// does: 5e-16 times 90 gives 4.5e-14 degrees.
constexpr double kEps90 = 90.0 * kEps;
constexpr double kEps180 = 180.0 * kEps;

// The three blocks that describe entry k.
void print_entry(int k) {
  auto& T = RTDFCM;
  const auto& R = T.rtmtrx;
  const auto& Ri = T.rimtrx;
  const FString<10>& nm = CHRTDF.rtname[k];
  write_fmt(11,
            "(/,' *** Transformation #',I6,' (',A10,'): rotation around the',I2,' axis',/,"
            "' *** with polar angle ',F7.3,' deg., and',' azimuthal angle ',F7.3,' deg.',/,"
            "' *** with origin',' offset of (',1P,3E14.6,')')",
            {k, nm.view(), T.jaxrtn[k], T.thertn[k], T.phirtn[k], T.rtofst(1, k), T.rtofst(2, k),
             T.rtofst(3, k)});
  write_fmt(11, "(/,' *** The direct transformation is:')");
  static const char* const dlab[3] = {"| Xnew | = |", "| Ynew |   |", "| Znew |   |"};
  static const char* const dtail[3] = {" |  | Xold +", " |  | Yold +", " |  | Zold +"};
  // The offset column belongs to the old coordinates: it is added to them before the matrix acts,
  // so Xnew = R (Xold + offset).
  for (int r = 1; r <= 3; ++r)
    write_fmt(11, "(5X,A,1P,3E16.8,A,E16.8,'|')",
              {dlab[r - 1], R(r, 1, k), R(r, 2, k), R(r, 3, k), dtail[r - 1], T.rtofst(r, k)});
  write_fmt(11, "(/,' *** The inverse transformation is:')");
  static const char* const ilab[3] = {"| Xold | = |", "| Yold |   |", "| Zold |   |"};
  static const char* const itail[3] = {" |  | Xnew | - |", " |  | Ynew | - |", " |  | Znew | - |"};
  // The inverse undoes the two steps in reverse order, so the same offset is subtracted after the
  // transposed matrix has acted.
  for (int r = 1; r <= 3; ++r)
    write_fmt(11, "(5X,A,1P,3E16.8,A,E16.8,'|')",
              {ilab[r - 1], Ri(r, 1, k), Ri(r, 2, k), Ri(r, 3, k), itail[r - 1], T.rtofst(r, k)});
  write_fmt(11, "(' ')");
  // Images of the unit axes under the rotation.
  double x[3] = {1.0, 0.0, 0.0}, y[3] = {0.0, 1.0, 0.0}, z[3] = {0.0, 0.0, 1.0};
  dortno(3, x, y, z, k);
  write_fmt(11, "(/,' *** The axes direct transformation is:')");
  write_fmt(11, "(5X,'u -> | ',1P,E16.8,' |, v -> | ',E16.8,' |, w -> | ',E16.8,' |')", {x[0], x[1], x[2]});
  write_fmt(11, "(5X,'     | ',1P,E16.8,' |,      | ',E16.8,' |,      | ',E16.8,' |')", {y[0], y[1], y[2]});
  write_fmt(11, "(5X,'     | ',1P,E16.8,' |,      | ',E16.8,' |,      | ',E16.8,' |')", {z[0], z[1], z[2]});
  write_fmt(11, "(' ')");
}

// Index and axis coded in WHAT(1).
void decode_index(double what1, long long& index, long long& axis) {
  // Values beyond any meaningful code are kept out of the integer range.
  const double v = std::clamp(what1, -1e15, 1e15);
  const long long n = std::llround(v);
  // Two codings share WHAT(1). Up to 1000 it is axis * 100 + index, so 301 means axis 3, entry 1;
  // above that it is index * 1000 + axis, so 2001 means entry 2, axis 1. A zero or negative index
  // makes setrot go by name.
  if (n <= 1000) {
    index = n % 100;
    axis = n / 100;
  } else {
    index = n / 1000;
    axis = n % 1000;
  }
}

}  // namespace

void rtmtxi() {
  auto& T = RTDFCM;
  for (int k = 1; k <= MXROTR; ++k) {
    for (int j = 1; j <= 3; ++j) {
      for (int i = 1; i <= 3; ++i) {
        T.rtmtrx(i, j, k) = i == j ? 1.0 : 0.0;
        T.rimtrx(i, j, k) = i == j ? 1.0 : 0.0;
      }
      T.rtofst(j, k) = 0.0;
    }
    T.thertn[k] = 0.0;
    T.phirtn[k] = 0.0;
    // Axis 0 is the mark of an undefined entry that setrot, prnrot and rot_defined test.
    T.jaxrtn[k] = 0;
    CHRTDF.rtname[k].clear();
  }
  lrtnst = false;
}

// Finds the entry by index or name, builds the card's rotation H, composes it with the stored
// transformation and derives the printed angles from the result. Every early return comes before
// the first change to the table, so an ignored card leaves it untouched.
void setrot(const Array<double, 1, 6>& what, FString<10>& sdum) {
  auto& T = RTDFCM;
  long long index = 0, axis = 0;
  decode_index(what[1], index, axis);
  if (index > MXROTR) return;
  int k = 0;
  if (index <= 0) {
    if (sdum.blank()) return;
    int lowfree = 0;
    // Counting down lets lowfree end at the lowest undefined entry when no defined name matches:
    // with only 1 and 3 defined it ends at 2. It stays 0 when the table is full, and the card is
    // dropped.
    for (int j = MXROTR; j >= 1; --j) {
      if (T.jaxrtn[j] > 0) {
        if (CHRTDF.rtname[j] == sdum) {
          k = j;
          break;
        }
      } else {
        lowfree = j;
      }
    }
    if (k == 0) {
      if (lowfree == 0) return;
      k = lowfree;
      CHRTDF.rtname[k] = sdum;
    }
  } else {
    k = static_cast<int>(index);
    if (!sdum.blank()) {
      if (T.jaxrtn[k] == 0) {
        CHRTDF.rtname[k] = sdum;
      } else if (!(CHRTDF.rtname[k] == sdum)) {
        write_fmt(11,
                  "(/,' **** Transformation # ',I6,' has name ',A10,' different from previously defined ',A10,"
                  "' **** ',/,' **** The new card is ignored !!!! ****',/)",
                  {k, sdum.view(), CHRTDF.rtname[k].view()});
        return;
      }
    } else if (T.jaxrtn[k] == 0) {
      char buf[16];
      std::snprintf(buf, sizeof buf, "ROT%05d", k);
      CHRTDF.rtname[k] = buf;
    } else {
      // A nameless card for a defined entry hands the stored name back through the caller's sdum.
      sdum = CHRTDF.rtname[k];
    }
  }

  // Any axis code other than 1 or 2 means z. The other two axes follow cyclically, so ic = 3 gives
  // ia = 1, ib = 2, and ic = 2 gives ia = 3, ib = 1.
  const int ic = axis == 1 || axis == 2 ? static_cast<int>(axis) : 3;
  const int ia = ic % 3 + 1;
  const int ib = ia % 3 + 1;

  double theta = what[2], phi = what[3];
  // A negative polar angle names the same direction as its positive value with the azimuth turned
  // by half a circle. For example, theta = -30, phi = 10 becomes 30 and 190, which the folding
  // below turns into -170.
  if (theta < 0.0) {
    theta = -theta;
    phi += 180.0;
  }
  if (phi < -180.0) {
    const double m = std::trunc((std::fabs(phi) - 180.0) / 360.0) + 1.0;
    phi += 360.0 * m;
  } else if (phi > 180.0) {
    const double m = std::trunc((phi - 180.0) / 360.0) + 1.0;
    phi -= 360.0 * m;
  }
  double sth, cth, sph, cph;
  // Right angles get exact sines and cosines, because the cosine of a rounded pi/2 is not zero and
  // would leave tiny residues in the matrix.
  if (std::fabs(theta - 90.0) <= kEps90) {
    sth = 1.0, cth = 0.0;
  } else if (std::fabs(theta) <= kEps) {
    sth = 0.0, cth = 1.0;
  } else {
    sth = std::sin(theta * kRad), cth = std::cos(theta * kRad);
  }
  const double aphi = std::fabs(phi);
  if (std::fabs(aphi - 90.0) <= kEps90) {
    cph = 0.0, sph = phi >= 0.0 ? 1.0 : -1.0;
  } else if (std::fabs(aphi - 180.0) <= kEps180) {
    cph = -1.0, sph = 0.0;
  } else if (aphi <= kEps) {
    cph = 1.0, sph = 0.0;
  } else {
    sph = std::sin(phi * kRad), cph = std::cos(phi * kRad);
  }
  double H[4][4] = {};
  // H turns the direction with polar angle theta and azimuth phi onto axis ic. With ic = 3, theta
  // = 90, phi = 0 its last row is (1, 0, 0), so the old x axis becomes the new z axis.
  H[ia][ia] = cph * cth, H[ia][ib] = sph * cth, H[ia][ic] = -sth;
  H[ib][ia] = -sph, H[ib][ib] = cph, H[ib][ic] = 0.0;
  H[ic][ia] = cph * sth, H[ic][ib] = sph * sth, H[ic][ic] = cth;

  if (T.jaxrtn[k] > 0) {
    write_fmt(11, "(' * Rotation # ',I6,' (',A10,') just before input * ')", {k, CHRTDF.rtname[k].view()});
    print_entry(k);
  }

  // The old matrix and offset are copied first, because the product below overwrites the entry
  // while both are still needed.
  double R0[4][4], o0[4], w[4] = {0.0, what[4], what[5], what[6]};
  for (int i = 1; i <= 3; ++i) {
    for (int j = 1; j <= 3; ++j) R0[i][j] = T.rtmtrx(i, j, k);
    o0[i] = T.rtofst(i, k);
  }
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) {
      double s = 0.0;
      for (int l = 1; l <= 3; ++l) s += H[i][l] * R0[l][j];
      T.rtmtrx(i, j, k) = s;
    }
  // A rotation matrix is orthogonal, so its transpose is its inverse.
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) T.rimtrx(i, j, k) = T.rtmtrx(j, i, k);
  // H (R0 (x + o0) + w) equals H R0 (x + o0 + R0^T w), so the new shift must be turned back by the
  // old matrix, not the new one, before it is added.
  for (int j = 1; j <= 3; ++j) {
    double s = 0.0;
    for (int l = 1; l <= 3; ++l) s += R0[l][j] * w[l];
    T.rtofst(j, k) = o0[j] + s;
  }

  // Rounding in the product can push the cosine just beyond 1, where acos would return NaN.
  const double cc = std::clamp(T.rtmtrx(ic, ic, k), -1.0, 1.0);
  const double th = std::acos(cc) * kDeg;
  const double rba = T.rtmtrx(ib, ia, k), rbb = T.rtmtrx(ib, ib, k);
  // Row ib of H holds -sin(phi) and cos(phi), hence the minus sign. When both elements vanish the
  // azimuth is undefined and is set to 0.
  const double ph = std::fabs(rba) <= 1e-30 && std::fabs(rbb) <= 1e-30 ? 0.0 : std::atan2(-rba, rbb) * kDeg;
  T.thertn[k] = th;
  T.phirtn[k] = ph;
  // The entry counts as defined from here on, with the axis of the latest card even if earlier
  // ones used another.
  T.jaxrtn[k] = ic;
  // The flag is only ever raised here; rtmtxi alone lowers it.
  if (th > kEps || std::fabs(ph) > kEps || std::fabs(T.rtofst(1, k)) > kEps ||
      std::fabs(T.rtofst(2, k)) > kEps || std::fabs(T.rtofst(3, k)) > kEps)
    lrtnst = true;
}

void setrot_card(CardIo& io) { setrot(io.what, io.sdum10); }

void prnrot() {
  if (!lrtnst) return;
  for (int k = 1; k <= MXROTR; ++k)
    if (RTDFCM.jaxrtn[k] > 0) print_entry(k);
}

void rot2nm(int irot, FString<10>& name) {
  if (irot < 1 || irot > MXROTR) {
    name.clear();
    return;
  }
  name = CHRTDF.rtname[irot];
}

bool rot_defined(int irot) {
  // The widening comes before abs so that, where long is wider than int, the most negative int has
  // a positive counterpart.
  const long k = std::abs(static_cast<long>(irot));
  return k >= 1 && k <= MXROTR && RTDFCM.jaxrtn[static_cast<int>(k)] != 0;
}

void nm2rot(int& irot, std::string_view name) {
  irot = 0;
  const std::size_t f = name.find_first_not_of(' ');
  // A blank name must stop here, since undefined entries hold blank names too.
  if (f == std::string_view::npos) return;
  std::string_view rest = name.substr(f);
  int sign = 1;
  if (rest[0] == '-') {
    sign = -1;
    rest.remove_prefix(1);
  }
  for (int k = 1; k <= MXROTR; ++k)
    if (ftext_equal(CHRTDF.rtname[k].view(), rest)) {
      irot = k * sign;
      return;
    }
}

}  // namespace zqora
