// The coalescence stage inside: the working tables of one clscst call and
// its step groups (survey and residual, enumeration, figure of merit and
// selection, formation and closure, final checks), shared by the files
// that implement them. Nothing outside src/deexcite includes this header.
#pragma once

#include "records/array.h"
#include "records/genstk.h"
#include "runtime/fortfmt.h"

namespace zqora::coal {

constexpr int kMaxTentative = 100;  // tentative clusters of one call
constexpr int kMaxGroup = 1000;     // members of a recoil group
constexpr double kNotOnStack = -1e9;
constexpr double kAmu = 0.9312389069362119;  // GeV per nucleon of a nuclear mass
constexpr double kAmuAtomic = 0.93149432;    // GeV per nucleon of an atomic mass

struct Vec4 {
  double e = 0, x = 0, y = 0, z = 0;
  Vec4& operator+=(const Vec4& o) {
    e += o.e, x += o.x, y += o.y, z += o.z;
    return *this;
  }
  Vec4& operator-=(const Vec4& o) {
    e -= o.e, x -= o.x, y -= o.y, z -= o.z;
    return *this;
  }
  double p2() const { return x * x + y * y + z * z; }
  double m2() const { return e * e - p2(); }
};
inline Vec4 operator+(Vec4 a, const Vec4& b) { return a += b; }
inline Vec4 operator-(Vec4 a, const Vec4& b) { return a -= b; }

// The tentative clusters of a call (index 1 .. npreeh).
struct Tentative {
  int npreeh = 0;
  Array<int, 1, kMaxTentative> kpcoal{}, ibcoal{}, iccoal{}, nprmvd{};
  Array2<int, 1, 4, 1, kMaxTentative> kprmvd{}, kpprmv{};
  Array<double, 1, kMaxTentative> kpmxrm{};  // a double: kNotOnStack for a nucleon of the residual
  Array<double, 1, kMaxTentative> cdrmvd{}, ebrmvd{}, umrmvd{}, coafom{};
  Array<double, 1, kMaxTentative> etrmvd{}, pxrmvd{}, pyrmvd{}, pzrmvd{};
  Array<double, 1, kMaxTentative> abaric{}, xbaric{}, ybaric{}, zbaric{}, aavcoa{}, amncoa{};

  bool alive(int i) const { return nprmvd[i] > 0; }
  void drop(int i) { nprmvd[i] = 0, kpcoal[i] = 0; }
  Vec4 p4(int i) const { return {etrmvd[i], pxrmvd[i], pyrmvd[i], pzrmvd[i]}; }
  void set_p4(int i, const Vec4& p) { etrmvd[i] = p.e, pxrmvd[i] = p.x, pyrmvd[i] = p.y, pzrmvd[i] = p.z; }
};

// The tables of the run, made at the first call.
struct RunTables {
  bool made = false;
  Array<double, -6, 8> enbndn{};
  Array<double, -6, -1> clmxbn{};
  Array<double, 1, 4> basmxp{};
};

// One call of clscst.
struct Call {
  double wee = 0;
  bool final = false;
  int ibtot = 0, ichtot = 0, ibres0 = 0, npa = 1;
  double agemax = 0, eteps = 0, eexrnc = 0;
  int nprot = 0, nneut = 0, nfrag = 0, nnew = 0;  // usable candidates
  int jclflg = 0, kclflg = 0, lclflg = 0, mclflg = 0;
  bool lnrrsd = false;
  bool resampled = false;  // the call asked for the interaction again
};

// What clscst keeps between calls (meaningful within one call only).
struct Work {
  Call c;
  Tentative t;
  RunTables tab;
  BulkArray<int, 1, MXP> kpldnw, kpnwld;
};
Work& work();

// The masses of the two-nucleon kinds (codes -1 and -2) while a call runs,
// put back on every exit (normal, resampling or abort).
class TwoNucleonMasses {
 public:
  TwoNucleonMasses();
  ~TwoNucleonMasses();
  TwoNucleonMasses(const TwoNucleonMasses&) = delete;
  TwoNucleonMasses& operator=(const TwoNucleonMasses&) = delete;

 private:
  double nn_, pp_;
};

// --- Helpers of every step group --------------------------------------------
// Generator code of candidate k: from its GENSTK entry when it has one.
int candidate_code(int k);
// GENSTK index of candidate k as the survey sees it: kNotOnStack when none.
double candidate_index(int k);
// The four-momentum of GENSTK entry kp.
Vec4 stack_p4(int kp);
// Adds (sign +1) or removes (-1) a four-momentum and its quantum numbers to
// the balance sum of its kind (intr for nucleons and light fragments, nucr
// for the rest).
void book(int code, const Vec4& p, int sign, bool quantum);
// Puts a particle of generator code k with four-momentum p on GENSTK with
// weight wee; returns its index.
int put_on_stack(int k, const Vec4& p, double wee);
// Sets the residual's four-momentum from the balance (total minus both sums).
void residual_from_balance();
// The residual's mass from its A and Z (0 when empty), nuclear and atomic.
void residual_masses();
// Writes a list-directed line on the main output and the error log.
void both_logs(std::initializer_list<FItem> items);
// Asks for the interaction again: CMBLNC lresmp.
void resample();
// Boost of p by the velocity of frame f (mass mf): to its rest frame
// (sign -1) or back (sign +1).
Vec4 boost(const Vec4& p, const Vec4& f, double mf, int sign);

// --- Step groups ------------------------------------------------------------
// Totals, candidate survey with the relative ages, option
// digits (and the run tables at the first call).
void survey();
// The residual and the gate: false when the gate fails (or the call resamples: lresmp).
bool residual_and_gate();
// The tentative clusters of the candidates.
void enumerate();
// The figure of merit of every tentative cluster and the draw among them.
void select();
// The draw for entry i of figure of merit coafom(i): its own draw, then the
// challenges of the earlier live entries that share a candidate with it;
// false when i is dropped (an earlier entry that loses is dropped here).
bool draw(Tentative& t, int i);
// The excitation exc of a recoiling residual (a, z) at a final call, matched
// to its first two levels; eexrmx is the largest excitation the closure allows.
double snap_to_levels(double exc, double eexrmx, int a, int z);
// The clusters formed, with their recoil and fncrst; returns the number formed.
int form_clusters();
// The final checks of the secondaries and the balance: false when the call resamples.
bool final_checks();
// The fragment handed back to the residual.
void fragment_back_to_residual();

}  // namespace zqora::coal
