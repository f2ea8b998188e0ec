// Scoring hooks: every transport calls one of these at each energy deposit,
// track segment, boundary crossing, collision, star, momentum or charge
// deposit and residual-nucleus production; each passes the event to every
// estimator that covers it. The leading nine arguments are the particle
// code, the position, the region, the scoring weight (weight times the
// quantity), the calling place, the generation and the energy contribution.
#pragma once

namespace zqora {

void geoden(int ij, double xa, double ya, double za, int mreg, double wtsc, int icall, int llo,
            double econtr, int icntr);
void geostr(int ij, double xa, double ya, double za, int mreg, double wtsc, int icall, int llo,
            double econtr);
void geotrk(int ij, double xa, double ya, double za, int mreg, double wtsc, int icall, int llo,
            double econtr);
void geobdx(int ij, double xa, double ya, double za, double txx, double tyy, double tzz, int mreg,
            int nwreg, double wtsc, int icall, int llo, double econtr);
void geocll(int ij, double xa, double ya, double za, int mreg, double wtsc, int icall, int llo,
            double econtr);
void geomom(int ij, double xa, double ya, double za, int mreg, double wtsc, int icall, int llo,
            double econtr, int icntr);
void georsn(int ij, double xa, double ya, double za, int mreg, double wtsc, int icall, int llo,
            double econtr);
void geochr(int ij, double xa, double ya, double za, int mreg, double wtsc, int icall, int llo,
            double econtr, int icntr);

}  // namespace zqora
