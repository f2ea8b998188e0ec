// Position unfolding: the position of a struck nucleon, displaced from the
// collision point by a finite-range folding kernel of scale almeff (fm) and
// distributed as the radial density table of the current nucleus.
#pragma once

namespace zqora {

// The tables: radsft(i) is radsft[i], i = 0 .. masfbn (bin edges of the
// equal width dradsf), rhosft(i) is rhosft[i - 1], i = 1 .. masfbn (density
// per bin; only ratios matter). The new point (xnew, ynew, znew) lies
// within radsft(masfbn); rnew is its radius and isfnew its bin. exclrd is
// not read. kunmod chooses the kernel: 1 exponential, 2 and 3 Gaussian, 4
// exponential with probability exp(-0.5 (almbro/0.4)^2) and Gaussian
// otherwise; 5 and above stop the run.
void unfldg(int isfcol, int& isfnew, double xcol, double ycol, double zcol, double rcol, double& xnew,
            double& ynew, double& znew, double& rnew, double almeff, int masfbn, const double* radsft,
            double dradsf, const double* rhosft, double exclrd, double almbro, int kunmod);
// The exponential kernel exp(-d/almeff).
void unfldp(int isfcol, int& isfnew, double xcol, double ycol, double zcol, double rcol, double& xnew,
            double& ynew, double& znew, double& rnew, double almeff, int masfbn, const double* radsft,
            double dradsf, const double* rhosft);
// The Gaussian kernel exp(-d^2/(2 sigeff^2)).
void unflng(int isfcol, int& isfnew, double xcol, double ycol, double zcol, double rcol, double& xnew,
            double& ynew, double& znew, double& rnew, double sigeff, int masfbn, const double* radsft,
            double dradsf, const double* rhosft);

}  // namespace zqora
