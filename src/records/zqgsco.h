// ZQGSCO: scoring switches (the members the input cards set; the scoring
// set-up adds the rest).
#pragma once

namespace zqora {

struct Zqgsco {
  bool lniels = false;  // some non-ionising energy loss is scored
  // The fluence weighting function zquscw is applied before an estimator's
  // own selection. (The input text of the USERWEIG card calls this switch
  // lufflu; it is one member.)
  bool lufzqo = false;
  bool lufflo = false;  // the same function, applied after the selection (delayed point)
  bool luffld = false;  // the segment hook zqdscp is called
  bool lntchr = false;  // net charge in the score table
  bool lumomb = false;  // momentum-transfer binnings
  bool lrniel = false;  // RES-NIEL binnings
  bool lredpa = false;  // DPA-SCO binnings
  bool luniel = false;  // NIEL-DEP, RES-NIEL or DPA-SCO binnings
};
inline Zqgsco ZQGSCO;

}  // namespace zqora
