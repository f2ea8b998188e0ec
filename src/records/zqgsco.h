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
  // Derived at START from the estimators defined.
  bool lbnflx = false;  // boundary-crossing or yield estimators exist
  bool lbxflx = false;
  bool ltrflx = false;  // track-length estimators exist
  bool lclflx = false;  // collision estimators exist
  bool lfluxs = false;  // any fluence estimator exists
  bool lrnstp = false;  // residual-nuclei or decay scoring needs every step
  bool lfluxe = false;  // the shower transport reports its steps to scoring
};
inline Zqgsco ZQGSCO;

}  // namespace zqora
