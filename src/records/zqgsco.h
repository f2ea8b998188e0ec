// ZQGSCO: scoring switches read by the transport and the scoring hooks.
#pragma once

namespace zqora {

struct Zqgsco {
  bool lbnflx = false;  // boundary-crossing or yield estimators exist
  bool lbxflx = false;
  bool ltrflx = false;  // track-length estimators exist
  bool lclflx = false;  // collision estimators exist
  bool lfluxs = false;  // any fluence estimator exists
  bool lrnstp = false;  // residual-nuclei or decay scoring needs every step
  bool lniels = false;  // non-ionising energy loss scored
};
inline Zqgsco ZQGSCO;

}  // namespace zqora
