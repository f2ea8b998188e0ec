// TMPLEV: shell-level data of the nucleons of the current collision kept
// for the booking of their holes; TMPNUC: the deferred collision of the
// formation-zone treatment (its products, its counters and the struck-
// nucleon list), kept by svcnfg/crcnfg/prcnfg.
#pragma once

#include "records/array.h"

namespace zqora {

struct Tmplev {
  Array2<double, 1, 31, 1, 2> radscb{};  // (n, ipt) radius of the level below the top occupied one
  Array2<int, 1, 31, 1, 2> nmshll{};     // magic shell of the nucleon
  Array<int, 1, 2> nlevel{};             // nucleons in the top level
};
inline Tmplev TMPLEV;

constexpr int MXTMPN = 500;  // products of one deferred collision
constexpr int MXTMPL = 31;   // entries of the struck-nucleon list kept with it

struct Tmpnuc {
  int nprnsv = 0;                    // nucleons of the saved collision list
  Array<int, 1, 260> iprnsv{}, jprnsv{};  // their kind and level
  int nsavin = 0;  // collision record of the pending deferred collision, 0 for none
  // The members the configuration module adds.
  using Prod = BulkArray<double, 1, MXTMPN>;
  using ProdInt = BulkArray<int, 1, MXTMPN>;
  Prod enctm, pnctm, ekfntm;            // total energy, momentum, Fermi energy
  Prod xstntm, ystntm, zstntm;          // starting position
  Prod pxnctm, pynctm, pznctm;          // momentum components
  Prod rstntm, frpntm, crnntm, crpntm;  // radius, correlation length and paths (neutrons, protons)
  Prod bstntm, agnctm, tfpntm, slcntm;  // binding, age, formation time, cross section
  BulkArray2<double, 1, MXTMPN, 1, 2> rhnctm;  // proton and neutron density
  Array<double, 1, 2> rhexsv{};
  Array<double, 1, 260> rdscsv{};
  double hlexsv = 0, ekexsv = 0, amcrsv = 0;
  double rhmesv = 0, ekmesv = 0, bimesv = 0;
  double agtrgt = 1e30, agscnd = 1e30;  // formation ages of the deferred collision
  double crrftp = 1e30, crrftn = 1e30;  // correlation ranges left towards protons and neutrons
  double pafrft = 0;                    // free-path allowance
  double rhcmft = 0, rhexft = 0, rhmnft = 0;
  double dtausv = 0;
  double angxtm = 0, angytm = 0, angztm = 0;
  ProdInt kpnctm, krfntm, ilintm, intntm, isfntm;
  BulkArray<bool, 1, MXTMPN> latatm;
  ProdInt kiontm, krsntm;
  int npntm = 0;
  int icycsv = 0, nholsv = 0, iabcsv = 0, nhlxsv = 0, llacsv = 0, ininsv = 0;
  Array<int, 1, 260> nmshsv{};
  int nlvlsv = 0, iptcsv = 0, npansv = 0;
};
inline Tmpnuc TMPNUC;

}  // namespace zqora
