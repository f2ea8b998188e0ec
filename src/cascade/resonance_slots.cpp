// The two slots that let a resonance of the cascade borrow a transport
// code: lending saves every property of the code that it overwrites and
// writes the resonance's properties under that code; release writes the
// saved properties back and frees the slot.

#include "cascade/cascade.h"
#include "records/difsct.h"
#include "records/genthr.h"
#include "records/paprop.h"
#include "records/part.h"
#include "records/pntrsn.h"
#include "runtime/abort.h"
#include "runtime/random.h"

namespace zqora {

namespace {

constexpr double kHbar = 6.582121989206279e-25;  // GeV s
constexpr int kFree = -10000;

int ipntrs = 0;  // the slot of the last lending or release

// The tables indexed from transport code 1 only.
bool in_upper_tables(int k) { return k >= 1 && k <= IPHIGH; }

// A resonance kind of the built-in list: spin, parity, valence quarks (0 0
// for a neutral meson of u/d or s pairs, chosen on lending).
struct Kind {
  int code, jspin, parity, q1, q2, q3;
};
constexpr Kind kMesons[] = {{31, 0, -1, 0, 0, 0}, {32, 2, -1, 1, -2, 0}, {33, 2, -1, 0, 0, 0},
                            {34, 2, -1, 2, -1, 0}, {35, 2, -1, 0, 0, 0}, {96, 2, -1, 3, -3, 0}};
constexpr Kind kBaryons[] = {{53, 3, 1, 1, 1, 1}, {54, 3, 1, 1, 1, 2},  {55, 3, 1, 1, 2, 2},
                             {56, 3, 1, 2, 2, 2}, {208, 1, 1, 1, 1, 2}, {209, 1, 1, 1, 2, 2}};

const Kind* find_kind(const Kind* list, int n, int code) {
  for (int i = 0; i < n; ++i)
    if (list[i].code == code) return &list[i];
  return nullptr;
}

void save(int i, int k) {
  Pntrsn& r = PNTRSN;
  const Paprop& pa = PAPROP;
  const Part& pt = PART;
  r.amprsv[i] = pa.am[k], r.adprsv[i] = pa.amdisc[k], r.tmprsv[i] = pa.tmnlf[k];
  r.atprsv[i] = pt.atnmna[k], r.zmprsv[i] = pt.zmnabs[k], r.gaprsv[i] = pt.ga[k];
  r.icprsv[i] = pa.ichrge[k], r.ibprsv[i] = pa.ibarch[k], r.jsprsv[i] = pa.jspinp[k], r.ipprsv[i] = pa.iparty[k];
  r.lhprsv[i] = pa.lhadro[k];
  r.ioprsv[i] = pt.ichcon[k], r.isprsv[i] = pt.isosym[k], r.iaprsv[i] = pt.iatokp[k], r.kaprsv[i] = pt.kptoia[k];
  r.k1prsv[i] = pt.k1[k], r.k2prsv[i] = pt.k2[k];
  if (!in_upper_tables(k)) return;
  r.pdprsv[i] = GENTHR.pthdff[k];
  for (int j = 1; j <= 2; ++j) r.ilprsv(j, i) = DIFSCT.ijlwmd(j, k);
  for (int j = 1; j <= 3; ++j) r.mqprsv(j, i) = QQUARK.mquark(j, k);
}

void write_back(int i, int k) {
  const Pntrsn& r = PNTRSN;
  Paprop& pa = PAPROP;
  Part& pt = PART;
  pa.am[k] = pt.aam[k] = r.amprsv[i];
  pa.amdisc[k] = pt.aamdsc[k] = r.adprsv[i];
  pa.tmnlf[k] = pt.tau[k] = r.tmprsv[i];
  pt.ga[k] = r.gaprsv[i];
  pt.atnmna[k] = r.atprsv[i], pt.zmnabs[k] = r.zmprsv[i];
  pa.ichrge[k] = pt.iich[k] = r.icprsv[i];
  pa.ibarch[k] = pt.iibar[k] = r.ibprsv[i];
  pa.jspinp[k] = r.jsprsv[i], pa.iparty[k] = r.ipprsv[i], pa.lhadro[k] = r.lhprsv[i];
  pt.ichcon[k] = r.ioprsv[i], pt.isosym[k] = r.isprsv[i], pt.iatokp[k] = r.iaprsv[i], pt.kptoia[k] = r.kaprsv[i];
  pt.k1[k] = r.k1prsv[i], pt.k2[k] = r.k2prsv[i];
  if (!in_upper_tables(k)) return;
  GENTHR.pthdff[k] = r.pdprsv[i];
  for (int j = 1; j <= 2; ++j) DIFSCT.ijlwmd(j, k) = r.ilprsv(j, i);
  for (int j = 1; j <= 3; ++j) QQUARK.mquark(j, k) = r.mqprsv(j, i);
}

// The lent slot's mass, width, mean life and the generator-table
// properties of kpori under code k.
void write_resonance(int k, int kpori, double amtmp, double gatmp) {
  Paprop& pa = PAPROP;
  Part& pt = PART;
  const double am = amtmp > 5e-16 ? amtmp : pt.aam[kpori];
  double ga = gatmp > 5e-16 ? gatmp : pt.ga[kpori];
  double tau = 0;
  if (gatmp > 5e-16) {
    tau = kHbar / gatmp;
  } else if (pt.tau[kpori] > 1e-30) {
    tau = pt.tau[kpori];
    ga = kHbar / tau;
  } else {
    tau = kHbar / ga;
  }
  const double amdisc = pt.aamdsc[kpori];
  const int ich = pt.iich[kpori], ibar = pt.iibar[kpori];
  const int iatokp = kpori <= IAHIGH ? pt.iatokp[kpori] : 0;
  pa.am[k] = am, pt.aam[k] = am;
  pt.ga[k] = ga;
  pa.amdisc[k] = amdisc, pt.aamdsc[k] = amdisc;
  pa.tmnlf[k] = tau, pt.tau[k] = tau;
  pt.atnmna[k] = pt.atnmna[kpori], pt.zmnabs[k] = pt.zmnabs[kpori];
  pa.ichrge[k] = ich, pt.iich[k] = ich;
  pa.ibarch[k] = ibar, pt.iibar[k] = ibar;
  pt.ichcon[k] = pt.ichcon[kpori], pt.isosym[k] = pt.isosym[kpori];
  pt.iatokp[k] = iatokp, pt.kptoia[k] = pt.kptoia[kpori];
  pt.k1[k] = pt.k1[kpori], pt.k2[k] = pt.k2[kpori];
}

// The lent slot's kind from the built-in list: quantum numbers, threshold, diffraction
// words of the pion (mesons) or the proton (baryons) and the quarks.
void write_listed_kind(int k, int kpori, int iqtmp) {
  const int ibar = PART.iibar[kpori];
  const Kind* kind = nullptr;
  int sign = 1;
  if (ibar > 0) {
    kind = find_kind(kBaryons, 6, kpori);
    if (!kind) zqabrt("STPRSN", "UNEXPECTED BARYON RES.");
  } else if (ibar < 0) {
    for (const Kind& b : kBaryons)
      if (PART.ichcon[b.code] == kpori) kind = &b;
    if (!kind) zqabrt("STPRSN", "UNEXPECTED ANTIBARYON RES.");
    sign = -1;
  } else {
    kind = find_kind(kMesons, 6, kpori);
    if (!kind) zqabrt("STPRSN", "UNEXPECTED MESON RES.");
  }
  Paprop& pa = PAPROP;
  pa.jspinp[k] = kind->jspin;
  pa.iparty[k] = sign * kind->parity;
  pa.lhadro[k] = true;
  int q[3] = {sign * kind->q1, sign * kind->q2, sign * kind->q3};
  if (q[0] == 0) {
    const int f = iqtmp >= 1 ? iqtmp : (zqrndm() < 0.5 ? 1 : 2);
    q[0] = f, q[1] = -f;
  }
  if (!in_upper_tables(k)) return;
  GENTHR.pthdff[k] = ibar == 0 ? 3.5 : 5.0;
  const int like = ibar == 0 ? 13 : 1;
  for (int j = 1; j <= 2; ++j) DIFSCT.ijlwmd(j, k) = DIFSCT.ijlwmd(j, like);
  for (int j = 1; j <= 3; ++j) QQUARK.mquark(j, k) = q[j - 1];
}

// The lent slot's kind from the transport code of kpori, when it has one.
void write_transport_kind(int k, int kt) {
  Paprop& pa = PAPROP;
  pa.jspinp[k] = pa.jspinp[kt], pa.iparty[k] = pa.iparty[kt], pa.lhadro[k] = pa.lhadro[kt];
  if (!in_upper_tables(k) || !in_upper_tables(kt)) return;
  for (int j = 1; j <= 3; ++j) QQUARK.mquark(j, k) = QQUARK.mquark(j, kt);
}

}  // namespace

void unsrsn(int ijtmp) {
  Pntrsn& r = PNTRSN;
  if (ijtmp == r.kpprsv[1]) ipntrs = 1;
  else if (ijtmp == r.kpprsv[2]) ipntrs = 2;
  else return;
  --r.npntrs;
  r.lpntrs = r.npntrs > 0;
  write_back(ipntrs, r.kpprsv[ipntrs]);
  r.kpprsv[ipntrs] = kFree;
}

void stprsn(int ikpmx, int ijtmp, int kpori, double amtmp, double gatmp, int iqtmp) {
  Pntrsn& r = PNTRSN;
  r.lpntrs = true;
  if (ijtmp > 30) zqabrt("STPRSN", "IJTMP > 30");
  if (r.kpprsv[1] < -1000) ipntrs = 1;
  else if (r.kpprsv[2] < -1000) ipntrs = 2;
  else zqabrt("STPRSN", "NO FREE RESONANCE");
  ++r.npntrs;
  r.kpprsv[ipntrs] = ijtmp;
  save(ipntrs, ijtmp);
  if (ikpmx > 0) zqabrt("STPRSN", "IKPMX > 0");
  r.kpntrs[ipntrs] = kpori;
  write_resonance(ijtmp, kpori, amtmp, gatmp);
  const int kt = PART.kptoip[kpori];
  if (kt != 0 || kpori == 0) write_transport_kind(ijtmp, kt);
  else write_listed_kind(ijtmp, kpori, iqtmp);
}

}  // namespace zqora
