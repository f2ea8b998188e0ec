// The frame shared by the radial potential-table builders of the nuclear
// medium. A builder computes the potential of its particle in each bin by
// its own formula and hands the rest to the frame, in this order:
//   bind       the bin counts and table slices of the call
//   setup      kinematic constants, folding cross section, reference
//              binding, barrier reset
//   bin        one bin of the density or potential region
//   start_potential_region, matter_edge, update_barrier
//   folded_edge or unfolded_edge, coulomb_region
//   normalise, finish
// A frame object keeps its scratch values between calls (a builder keeps
// one for itself).
#pragma once

#include "records/array.h"

namespace zqora {

// The radial tables of the current table set as the builders take them.
struct BuilderTables {
  int mrsfbn = 0, mvsfbn = 0, mcsfbn = 0, nsfrht = 0;
  const double* vcosft = nullptr;  // gmstor(isfcot + 1 ...)
  const double* vposft = nullptr;  // gmstor(isfvpt + 1 ...)
  const double* vpesft = nullptr;  // gmstor(isfvet + 1 ...)
  const double* rhosft = nullptr;  // gmstor(isfrpt + 1 ...)
  const double* radsft = nullptr;  // gmstor(isfrat ...), edge 0 first
  const double* rlpsft = nullptr;  // gmstor(isflpt + 1 ...)
};
BuilderTables builder_tables();  // of CURRPT iptcur

class TableFrame {
 public:
  void bind(int mrsfbn, int mvsfbn, int mcsfbn, int nsfrht, const double* vcosft, const double* rhosft,
            const double* radsft, const Array<double, 1, 2>& sgrhfl);

  // The kinematic constants, folding cross section and barrier reset, with
  // the builder's reference binding (GeV).
  void setup(double refbind);
  // Bin i, after the builder set vptbpr(i); shift is added
  // to the local kinetic energy (the builders that bind against the
  // non-nucleon reference pass bnddff).
  void bin(int i, double shift = 0.0);
  // mesfbn = mvsfbn before the potential region; after each bin of it,
  // the matter edge and, in a bin without matter, the barrier maximum.
  void start_potential_region();
  void matter_edge(int i);
  // The barrier maximum vcoumx/ivcomx taken over bin i.
  void update_barrier(int i);
  // Folding by wavelength (lrhfl2) or by cross section is on.
  bool folding() const;
  // The edge values with folding (charge times the Coulomb part taken
  // off the edge potential) or without it (the builder's edge potential).
  void folded_edge(double charge);
  void unfolded_edge(double vprnuc);
  // Charge times the Coulomb table beyond the potential bins.
  void coulomb_region(double charge);
  // The normalisation and the end of the table. The density renormalisation
  // is made for a nucleus with baryon number plus charge above 0 only, or
  // always.
  void normalise(bool always = false);
  void finish();

  double vcosft(int i) const { return vcosft_[i - 1]; }
  double rhosft(int i, int j, int k) const { return rhosft_[(i - 1) + (j - 1) * nv_ + (k - 1) * nv_ * nh_]; }
  double radsft(int i) const { return radsft_[i]; }
  int mrsfbn() const { return nr_; }
  int mvsfbn() const { return nv_; }
  int mcsfbn() const { return nc_; }

 private:
  void fold(int i, double pprhlp);

  int nr_ = 0, nv_ = 0, nc_ = 0, nh_ = 0;
  const double* vcosft_ = nullptr;
  const double* rhosft_ = nullptr;
  const double* radsft_ = nullptr;
  Array<double, 1, 2> sgrhfl_{};
  double twoamp_ = 0;  // twice the particle mass
  double radpsq_ = 0;  // squared radius of the particle
  double sgrfle_ = 0;  // folding cross section
  bool lsgrfl_ = false;  // folding by cross section on
};

}  // namespace zqora
