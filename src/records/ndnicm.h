// NDNICM: start buffer of an intranuclear cascade started by a neutrino or
// charged-lepton collision (or a decay): the products, in generator codes,
// with their four-momenta and masses; entry 0 holds the projectile.
#pragma once

#include "records/array.h"

namespace zqora {

constexpr int MXNDNI = 100;  // capacity of the start buffer
constexpr int MXNDTD = 10;   // tau decay products

struct Ndnicm {
  int ncdcsc = 0;                      // number of products
  int ndnitr = 0;                      // target nucleon code
  Array<int, 0, MXNDNI> kncdcs{};      // generator code of each product (0: the decaying nucleon)
  Array<int, 0, MXNDNI> irndni{};      // tag (0 for neutrino products)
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
  // The members of the outside events and the decay start.
  Array<double, 1, MXNDTD> etnitd{};  // tau decay products: energy (tau rest frame)
  Array<double, 1, MXNDTD> pxnitd{};  // and momentum, z along the tau
  Array<double, 1, MXNDTD> pynitd{};
  Array<double, 1, MXNDTD> pznitd{};
  Array<int, 1, MXNDTD> knitdc{};     // their generator codes
  int nnitdc = 0;                     // number of tau decay products
  bool lnitdc = false;                // tau decay products are present
  bool lndixg = false;                // the outside generator replaces the file
  int jntpcl = 0;                     // number of the stored event in its file or batch
  int nuproj = 0;                     // cleared by the decay start; not read
};
inline Ndnicm NDNICM;

}  // namespace zqora
