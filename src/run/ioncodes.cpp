// Full ion codes: decoding into A, Z and isomer state, the fragment-kind
// slot of a nucleus, and the generic heavy ion of the particle tables.
//
// A full ion code is k + 100 A + 100000 Z + 10^7 m + 10^9 h (k the slot of
// the fragment-kind table, m the isomer state, h the hyperon content).
#include <cmath>
#include <cstdlib>

#include "nuclear/nuclear.h"
#include "records/beamcm.h"
#include "records/fheavy.h"
#include "records/paprop.h"
#include "records/part.h"
#include "records/thrscm.h"
#include "run/run.h"
#include "runtime/abort.h"

namespace zqora {

namespace {

constexpr int kFullCode = 100000;
constexpr int kScratchSlot = 29;
constexpr double kAmu = 0.93149432;  // atomic mass unit (GeV)

struct Decoded {
  int a, z, m;
};

// Atomic numbers of 100 and above are written as Z - 100 with isomer 1.
Decoded decode(long long m_abs) {
  Decoded d{static_cast<int>((m_abs % 100000) / 100), static_cast<int>((m_abs % 10000000) / 100000),
            static_cast<int>((m_abs % 1000000000) / 10000000)};
  if (d.a > 200 && d.z < 50 && d.m == 1) {
    d.z += 100;
    d.m = 0;
  }
  return d;
}

// Masses of a (re)filled slot from the mass excess of the nucleus.
void slot_masses(int k) {
  int kindx = 0, jsp = 0, jpt = 0, ia = FHEAVY.ibheav[k], iz = FHEAVY.icheav[k], is = FHEAVY.imheav[k];
  double t12 = 0.0, exm = 0.0;
  ismrch(ia, iz, is, kindx, t12, exm, jsp, jpt);
  FHEAVY.amheav[k] = FHEAVY.ibheav[k] * kAmu + exm * 0.001;
  FHEAVY.amnhea[k] = amaamn(FHEAVY.amheav[k], FHEAVY.ibheav[k], FHEAVY.icheav[k]);
}

}  // namespace

void usrdci(int ionid, int& iona, int& ionz, int& ionm) {
  const long long m_abs = std::llabs(static_cast<long long>(ionid));
  if (m_abs >= kFullCode) {
    const Decoded d = decode(m_abs);
    iona = d.a;
    ionz = d.z;
    ionm = d.m;
  } else if (ionid < -6) {
    const int k = -ionid;
    iona = FHEAVY.ibheav[k];
    ionz = FHEAVY.icheav[k];
    ionm = FHEAVY.imheav[k];
  } else {
    iona = PAPROP.ibarch[ionid];
    ionz = PAPROP.ichrge[ionid];
    ionm = 0;
  }
}

void dcdion(int& ionid) {
  const long long m_abs = std::llabs(static_cast<long long>(ionid));
  if (m_abs < kFullCode) return;
  const Decoded d = decode(m_abs);
  const int h = static_cast<int>(m_abs / 1000000000);
  int c = -static_cast<int>(m_abs % 100);
  if (d.a <= 4 && d.z <= 2 && d.m == 0 && h == 0) {
    if (d.z == 1) {
      if (d.a == 2) c = -3;
      else if (d.a == 3) c = -4;
    } else {
      if (d.a == 3) c = -5;
      else if (d.a == 4) c = -6;
    }
  }
  const auto fill = [&](int k) {
    FHEAVY.icheav[k] = d.z;
    FHEAVY.ibheav[k] = d.a;
    FHEAVY.imheav[k] = d.m;
    FHEAVY.ihheav[k] = h;
    slot_masses(k);
  };
  if (c == 0) {
    c = -kScratchSlot;
    fill(kScratchSlot);
  } else {
    const int k = -c;
    if (k < 1 || k > MXHEAV) zqabrt("DCDION", "FRAGMENT SLOT OUT OF RANGE");
    const bool same = FHEAVY.icheav[k] == d.z && FHEAVY.ibheav[k] == d.a && FHEAVY.imheav[k] == d.m &&
                      FHEAVY.ihheav[k] == h;
    if (!same) {
      if ((d.m != 0 || h != 0) && !BEAMCM.lrdbea) zqabrt("DCDION", "STOP:IMHELP><0.OR.IHHELP><0");
      fill(k);
    }
  }
  ionid = c;
}

void setion(int& ionid) {
  if (ionid >= -6) return;
  const int k = -ionid;
  if (k > MXHEAV) zqabrt("SETION", "FRAGMENT KIND OUT OF RANGE");
  const int ia = FHEAVY.ibheav[k], iz = FHEAVY.icheav[k];
  PAPROP.am[-2] = FHEAVY.amnhea[k];
  PAPROP.ichrge[-2] = iz;
  PAPROP.ibarch[-2] = ia;
  PAPROP.amdisc[-2] = 0.0;
  PART.am[-2] = FHEAVY.amnhea[k];
  PART.amdisc[-2] = 0.0;
  PART.ich[-2] = iz;
  PART.ibar[-2] = ia;

  int kindx = 0, jsp = 0, jpt = 0, ja = ia, jz = iz, is = FHEAVY.imheav[k];
  double t12 = 0.0, exm = 0.0;
  ismrch(ja, jz, is, kindx, t12, exm, jsp, jpt);
  PAPROP.jspinp[-2] = jsp >= 0 ? jsp : (ia % 2 == 1 ? 1 : 0);
  PAPROP.iparty[-2] = jpt != 0 ? jpt : (ia % 2 == 0 && iz % 2 == 0 ? 1 : 0);

  // Stable like the proton.
  PAPROP.tmnlf[-2] = PAPROP.tmnlf[1];
  PART.tau[-2] = PART.tau[1];
  PAPROP.lhadro[-2] = true;
  PAPROP.ijdisc[-2] = PAPROP.ijdisc[1];

  // The helium-4 momentum threshold scaled by the mass ratio.
  const double am2 = PAPROP.am[-2];
  const double am6 = PAPROP.am[-6];
  THRSCM.pthrij[-2] = am6 > 0.0 ? THRSCM.pthrij[-6] * am2 / am6 : 0.0;
  THRSCM.ethrij[-2] = std::sqrt(THRSCM.pthrij[-2] * THRSCM.pthrij[-2] + am2 * am2) - am2;

  const long long code = k + 100LL * ia + 100000LL * iz + 10000000LL * FHEAVY.imheav[k] +
                         1000000000LL * FHEAVY.ihheav[k];
  PAPROP.iparid[-2] = static_cast<int>(code);
  PART.iptype[-2] = static_cast<int>(code);
  ionid = -2;
}

}  // namespace zqora
