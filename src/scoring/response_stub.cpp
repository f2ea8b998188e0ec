// Stand-in until the response functions are built: the fluence estimators
// of these quantities score nothing, and the main output says so once per
// quantity.
#include "scoring/responses.h"

#include "runtime/fortfmt.h"

namespace zqora {

bool response_missing(int code) {
  static bool noted[3] = {false, false, false};
  int i;
  const char* what;
  switch (code) {
    case 236: i = 0, what = "SI1MEVNE"; break;
    case 249: i = 1, what = "HEHAD-EQ"; break;
    case 250: i = 2, what = "THNEU-EQ"; break;
    default: return false;
  }
  if (!noted[i]) {
    noted[i] = true;
    write_fmt(11, "(/,' *** Fluence estimators of ',A,' score nothing: the response function is not available yet ***')",
              {what});
  }
  return true;
}

}  // namespace zqora
