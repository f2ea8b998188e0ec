// NDNICM: start buffer of an intranuclear cascade started by a neutrino or
// charged-lepton collision (or a decay): the products, in generator codes,
// with their four-momenta and masses; entry 0 holds the projectile.
#pragma once

#include "records/array.h"

namespace zqora {

constexpr int MXNDNI = 100;  // capacity of the start buffer

struct Ndnicm {
  int ncdcsc = 0;                      // number of products
  int ndnitr = 0;                      // target nucleon code
  Array<int, 1, MXNDNI> kncdcs{};      // generator code of each product
  Array<int, 1, MXNDNI> irndni{};      // tag (0 for neutrino products)
  Array<double, 0, MXNDNI> etndni{};   // total energy
  Array<double, 0, MXNDNI> amndni{};   // mass
  Array<double, 0, MXNDNI> pxndni{};   // momentum
  Array<double, 0, MXNDNI> pyndni{};
  Array<double, 0, MXNDNI> pzndni{};
  Array<double, 1, 3> pollpt{};        // polarisation of the charged lepton, space part
  double po0lpt = 0.0;                 // its time part
  double polprl = 0.0;                 // its component along the lepton momentum
  // The members the cascade driver adds.
  int nuclid = 0;        // neutrino event code (-1: events from outside)
  bool lnditp = false;   // an external event is stored for the cascade start
};
inline Ndnicm NDNICM;

}  // namespace zqora
