// Special targets of the group library: hydrogen with explicit recoil
// protons, nitrogen-14 with explicit (n,p) protons, and the media whose
// point-wise data (hydrogen-1, lithium-6, argon-40) the input asks for;
// and the hand-over of the point-wise requests to the point-wise readers.
#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <string_view>

#include "lowneut/lowneut.h"
#include "lowneut/xsread_steps.h"
#include "pointwise/pointwise.h"
#include "records/blnkcm.h"
#include "records/lowneu.h"
#include "records/lwnpwx.h"
#include "records/zqxmat.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"

namespace zqora {

namespace {

bool has_any(std::string_view text, std::initializer_list<std::string_view> parts) {
  return std::any_of(parts.begin(), parts.end(), [&](std::string_view p) { return text.find(p) != std::string_view::npos; });
}

bool one_of(int v, std::initializer_list<int> values) { return std::find(values.begin(), values.end(), v) != values.end(); }

// Some material 3..nmat of medium m whose name holds one of `names` and
// whose atomic mass passes `mass_ok`.
bool material_of_medium(int m, std::initializer_list<std::string_view> names, const std::function<bool(double)>& mass_ok) {
  // Substring matching alone is loose, so the medium number and the mass test must hold for the
  // same material. With nmat below 3 the loop never runs and the answer is false.
  for (int k = 3; k <= ZQXMAT.nmat; ++k)
    if (LOWNEU.neumed[k] == m && has_any(CHZQXM.matnam[k].view(), names) && mass_ok(ZQXMAT.amss[k])) return true;
  return false;
}

void hydrogen(XsReader& r, int m, int n) {
  Lowneu& l = LOWNEU;
  // Cleared before the tests, so every early return leaves the flag false.
  l.lrecpr[n] = false;
  if (!(CHLWNT.titlow[m].view().find("HYDR") != std::string_view::npos && LOWNPT.nansct > 0 && r.id1 == 1 &&
        (r.id2 < 0 || one_of(r.id2, {1, 11, 21, 31}))))
    return;
  // The mass limit rejects deuterium, at about 2.01, even when its name holds HYDR.
  if (!material_of_medium(m, {"HYDR"}, [](double a) { return a < 1.2; })) return;
  l.lrecpr[n] = true;
  write_fmt(11, "(/,' *** Recoil proton production activated for Xsec',' mat. #',I5,' ***')", {n});
  if (!l.lpwxsc) return;
  // The bound state is worked out only here, so an unknown identifier pair can abort the run only
  // when point-wise data are asked for.
  r.requests.push_back({10010, r.id3, m, n, hydrogen_bound_state(l.id2med[m], l.id3med[m])});
  // A value of 1 or more makes pointwise_requests call pwxsst for this medium instead of pwxsrd.
  l.icnmed[m] = 1;
}

void lithium6(XsReader& r, int m, int n) {
  if (!(CHLWNT.titlow[m].view().find("LITHIU-6") != std::string_view::npos && LOWNPT.nansct > 0 && r.id1 == 3 &&
        r.id2 == 6 && one_of(r.id3, {296, 293})))
    return;
  // The mass window shuts out natural lithium (about 6.94) and lithium-7 (about 7.02).
  if (!material_of_medium(m, {"LITHIU-6", "LI-6", "6-LI"}, [](double a) { return a > 5.7 && a < 6.2; })) return;
  if (!LOWNEU.lpwxsc) return;
  r.requests.push_back({30060, r.id3, m, n, 0});
  LOWNEU.icnmed[m] = 6;
}

void argon40(XsReader& r, int m, int n) {
  if (!(CHLWNT.titlow[m].view().find("ARGON") != std::string_view::npos && LOWNPT.nansct > 0 && r.id1 == 18 &&
        one_of(r.id2, {-2, 40}) && one_of(r.id3, {293, 87, 296})))
    return;
  // Natural argon, at about 39.95, also falls inside this window, so only the name tells it from
  // argon-40.
  if (!material_of_medium(m, {"ARGON-40", "AR-40", "40-AR"}, [](double a) { return a > 39.7 && a < 40.1; })) return;
  // icnmed is left as it was, unlike for hydrogen and lithium; while it is below 1 the request
  // goes to pwxsrd.
  if (LOWNEU.lpwxsc) r.requests.push_back({180400, r.id3, m, n, 0});
}

void nitrogen14(const XsReader& r, int m, int n) {
  Lowneu& l = LOWNEU;
  l.ichcpt[n] = 0;
  if (!(l.npxsec > 4 && CHLWNT.titlow[m].view().find("NITR") != std::string_view::npos && r.id1 == 7 &&
        (r.id2 < 0 || r.id2 == 14)))
    return;
  if (!material_of_medium(m, {"NITR"}, [](double a) { return std::fabs(a - 14.0) <= 0.2; })) return;
  l.ichcpt[n] = 1;
  write_fmt(11, "(/,' *** (n,p)  proton production activated for Xsec',' mat. #',I5,' ***')", {n});
}

}  // namespace

// The pair decides, not either number alone: (1, 87) gives 0, (1, 296) gives 1 and (11, 296) gives
// 2. A pair matching no line, such as (21, 296), gives 0 if nmgp is 72 and aborts otherwise.
int hydrogen_bound_state(int id2, int id3) {
  if (one_of(id2, {-5, 31}) && id3 == 296) return 0;
  if (one_of(id2, {-2, 1}) && id3 == 87) return 0;
  if (id2 == -2 && id3 == 296) return 1;
  if (id2 == -3 && id3 == 296) return 2;
  if (id2 == 1 && id3 == 296) return 1;
  if (id2 == 11 && id3 == 296) return 2;
  if (LOWNEU.nmgp == 72) return 0;
  zqabrt("XSREAD", "UNKNOWN HYDR");
}

void special_targets(XsReader& r, int m, int n) {
  // Requests are appended in this order and later served in it.
  hydrogen(r, m, n);
  lithium6(r, m, n);
  argon40(r, m, n);
  nitrogen14(r, m, n);
}

void pointwise_requests(const XsReader& r) {
  Lowneu& l = LOWNEU;
  ADDRCM.kpwbgn = ADDRCM.kblnkl;
  for (const PointwiseRequest& q : r.requests) {
    const int m = q.medium;
    int k = 0;
    if (l.icnmed[m] < 1) {
      pwxsrd(q.za, q.temperature, m, k);
      if (k >= 1) l.icnmed[m] = k;
    } else {
      k = l.icnmed[m];
      pwxsst(q.za, q.temperature, q.bound, m, 0, k);
      if (k >= 1) l.icnmed[m] += k;
    }
    // Integer division: k = 3006 gives p = 3, while any k below 1000 gives 0 and is passed over
    // without a message.
    const int p = k / 1000;
    // Keeps p within 1 to 710 before it indexes the LWNPWX arrays below.
    if (k < 1 || p < 1 || p > 710) continue;
    write_fmt(11, "(/,' *** Pointwise cross sections activated for Xsec',' mat. #',I5,' ',A10,' ***',/,' *** from ',1P,"
                  "E12.5,' GeV to ',E12.5,' GeV ***')",
              {q.order, CHLWNT.titlow[std::clamp(LWNPWX.kmdpwx[p], 1, 710)].view(), LWNPWX.emnpwx[p], LWNPWX.emxpwx[p]});
  }
}

}  // namespace zqora
