// The formatted result files and the printout of the definitions.
#include <cmath>

#include "estim_fixture.h"
#include "scoring/newplo.h"
#include "scoring/ubrmsm.h"

namespace zqtest {
namespace {

using namespace zqora;

// Adds nothing to EstimTest; it only gives the tests of the text output a suite name of their own.
class FormattedTest : public EstimTest {};

// Expected opening of all three result files. The comparison is exact, so the blank padding after
// the title and the date and time count as much as the words.
const std::string kTextHeader =
    "\n"
    " *****  Test of the estimator files                                                       *****\n"
    "\n"
    "           DATE: 21/12/26,  TIME: 21:00:00\n"
    "\n";

// Defines estimators on positive units, which select text output, fills a few cells by hand
// instead of running transport, and compares whole files. Binnings are numbered in the order of
// their definition across both kinds of card: 1 and 2 from usrbin, 3 and 4 from evtbin. The
// indices below rely on that order.
TEST_F(FormattedTest, FilesMatchTheirPrintedLayouts) {
  usrbin(W(0, 208, 31, 2, 1, 1), "cart");
  usrbin(W(0, 0, 0, 2, 1, 1), "&");
  usrbin(W(0, 208, 31, 20, 1, 1), "red");
  usrbin(W(0, 0, 0, 20, 1, 1), "&");
  extpar(2, W(1001, 0, 0, 2, 0, 0), "");   // 10 per mille of 20 cells: 10 slots, single precision
  // The time cut of 1e-7 s comes first, then the first Birk factor. The factor is stored a
  // thousand times larger, 0.0126 becoming 12.6, because the tables use GeV instead of MeV.
  extpar(1, W(1e-7, 0.0126, 0, 1, 0, 0), "");
  evtbin(W(0, 208, 32, 3, 1, 1), "evfull");
  evtbin(W(0, 0, 0, 3, 1, 1), "&");
  // The negative type keeps the R-Z mesh of type 1 but limits the printout to non-zero cells. With
  // this type the fifth value is the Y of the axis, hence "Y = 1.0000E+00" in the expected header.
  evtbin(W(-1, 208, 32, 3, 1, 1), "evzero");
  evtbin(W(0, 0, 0, 3, 1, 1), "&");
  usrtrk(W(-1, 201, 33, 3, 2.0, 3), "trk");
  usrtrk(W(10, 0.01), "&");
  // The storage addresses in kbusbn and kbustc are used only after these two calls, once all the
  // cards have been read.
  usbset();
  utcset();
  EXPECT_EQ(USRBN.bkusbn[1], 12.6);
  EXPECT_EQ(USRBN.narmbn[2], 10);
  // The planned number of particles must be set before the event file is started, since its header
  // quotes 1000 while the run is still at its first event.
  CASLIM.ncases = 1000;
  usevst();
  CASLIM.ncase = 1;
  SUMCOU.weipri = 1.0;
  // Offsets count from 0 and printed cells from 1. Offset 1 gives the middle value of "evfull",
  // and offset 2 of "evzero" is listed as cell 3 with content 3.
  BLNKCM.gmstor(USRBN.kbusbn[3] + 1) = 2.0;
  BLNKCM.gmstor(USRBN.kbusbn[4] + 2) = 3.0;
  usevpr();
  // From here the counters stand for the end of the run. The total weight of 1000 divides the
  // sums, so 1000 and 2000 in "cart" print as 1 and 2; its cells measure 1 cm3 and change nothing.
  CASLIM.ncase = 1000;
  SUMCOU.weipri = 1000.0;
  BLNKCM.gmstor(USRBN.kbusbn[1]) = 1000.0;
  BLNKCM.gmstor(USRBN.kbusbn[1] + 1) = 2000.0;
  // "red" has 10 slots for 20 cells, so a cell offset is no direct position in its storage and the
  // deposit goes through ubrmsm. Offset 4 comes out as cell 5 with 2000 / 1000 = 2, and the 10
  // slots give the printed 50 %.
  ubrmsm(2, USRBN.kbusbn[2] + 4, 2000.0);
  // Each bin holds 1 and is divided by weight, volume and bin width. The first is 0.09 GeV wide: 1
  // / (1000 * 2 * 0.09) = 5.5556E-03. The next two are 10 and 100 times wider.
  for (int k = 0; k < 3; ++k) BLNKCM.gmstor(USRTC.kbustc[1] + k) = 1.0;
  newplo();
  // Stands in the end-of-run files 31 and 33 only; the event file has its own line with the
  // planned number.
  const std::string followed = "          Total number of particles followed           1000, for a total weight of  1.0000E+03\n\n";
  EXPECT_EQ(file("fort.31"),
            kTextHeader + followed +
                "1\n"
                "   Cartesian binning n.   1  \"cart      \" , generalized particle n.  208\n"
                "      X coordinate: from  0.0000E+00 to  2.0000E+00 cm,     2 bins ( 1.0000E+00 cm wide)\n"
                "      Y coordinate: from  0.0000E+00 to  1.0000E+00 cm,     1 bins ( 1.0000E+00 cm wide)\n"
                "      Z coordinate: from  0.0000E+00 to  1.0000E+00 cm,     1 bins ( 1.0000E+00 cm wide)\n"
                "      Data follow in a matrix A(ix,iy,iz), format (1(5x,1p,10(1x,e11.4)))\n"
                "\n"
                "      Birk law quenching factors:  1.26E+01 g/(GeV cmq), 0.00E+00 [g/(GeV cmq)]^2\n"
                "      Time cut off set at: 1.00E-07 s\n"
                "       1.0000E+00  2.0000E+00\n"
                "1\n"
                "   Cartesian binning n.   2  \"red       \" , generalized particle n.  208\n"
                "      X coordinate: from  0.0000E+00 to  2.0000E+01 cm,    20 bins ( 1.0000E+00 cm wide)\n"
                "      Y coordinate: from  0.0000E+00 to  1.0000E+00 cm,     1 bins ( 1.0000E+00 cm wide)\n"
                "      Z coordinate: from  0.0000E+00 to  1.0000E+00 cm,     1 bins ( 1.0000E+00 cm wide)\n"
                "      Data follow in a matrix A(ix,iy,iz), format (1(5x,1p,10(1x,e11.4)))\n"
                "\n"
                "      only non-zero cells will be printed\n"
                "      Reduced memory allocation ( 50.00 %)\n"
                "      Single precision storage requested for this binning\n"
                "      Number of cells printed:        1\n"
                "               5  2.0000E+00\n");
  // Both definitions come before the first event. The event then lists every cell of "evfull",
  // zeros included, but only index and content of the hit cell of "evzero".
  EXPECT_EQ(file("fort.32"),
            kTextHeader +
                "          Total number of particles to be followed           1000, event by event\n"
                "\n"
                "1\n"
                "   Cartesian binning n.   3  \"evfull    \" , generalized particle n.  208\n"
                "      X coordinate: from  0.0000E+00 to  3.0000E+00 cm,     3 bins ( 1.0000E+00 cm wide)\n"
                "      Y coordinate: from  0.0000E+00 to  1.0000E+00 cm,     1 bins ( 1.0000E+00 cm wide)\n"
                "      Z coordinate: from  0.0000E+00 to  1.0000E+00 cm,     1 bins ( 1.0000E+00 cm wide)\n"
                "      Data follow in a matrix A(ix,iy,iz), format (1(5x,1p,10(1x,e11.4)))\n"
                "\n"
                "1\n"
                "   R - Z     binning n.   4  \"evzero    \" , generalized particle n.  208\n"
                "      R coordinate: from  0.0000E+00 to  3.0000E+00 cm,     3 bins ( 1.0000E+00 cm wide)\n"
                "      Z coordinate: from  0.0000E+00 to  1.0000E+00 cm,     1 bins ( 1.0000E+00 cm wide)\n"
                "      axis coordinates: X = 0.0000E+00, Y =  1.0000E+00 cm\n"
                "      Data follow in a matrix A(ir,iz), format (1(5x,1p,10(1x,e11.4)))\n"
                "\n"
                "      only non-zero cells will be printed\n"
                "\n"
                "   Binning n:    3, \"evfull    \",  Event #:             1, Primary(s) weight  1.0000E+00\n"
                "       0.0000E+00  2.0000E+00  0.0000E+00\n"
                "\n"
                "   Binning n:    4, \"evzero    \",  Event #:             1, Primary(s) weight  1.0000E+00\n"
                "    Number of hit cells: 1\n"
                " 3  3.\n");
  // Logarithmic bins 0.01..0.1..1..10 GeV, volume 2, weight 1000.
  EXPECT_EQ(file("fort.33"),
            kTextHeader + followed +
                "1\n"
                "\n"
                "   Track n.   1  \"trk       \" , generalized particle n.  201, region n.     3\n"
                "      detector volume:  2.0000E+00 cm**3\n"
                "      logar. energy binning from  1.0000E-02 to  1.0000E+01 GeV,     3 bins (ratio : 1.0000E+01)\n"
                "      Data follow in a vector A(ie), format (1(5x,1p,10(1x,e11.4)))\n"
                "\n"
                "       5.5556E-03  5.5556E-04  5.5556E-05\n");
}

// Checks the printed definitions alone, with no scoring, so the cards are chosen to bring out
// different optional lines.
TEST_F(FormattedTest, PrintoutOfTheDefinitions) {
  // Type 11 is the R-Phi-Z mesh with deposition along the tracks. Four bins over the full turn are
  // 2 pi / 4 = 1.5708 rad wide.
  usrbin(W(11, 201, -21, 2, 5, 1), "rphiz");
  usrbin(W(0, 1, 0, 2, 4, 1), "&");
  // The two cards give last regions 10, 7, 0, first regions 1, 3, 0 and steps 1, 2, 0. The first
  // set has 10 regions and the second 3 (3, 5, 7), yet the binning has 10 bins. The zero step is
  // printed as 1, and unit 0 as 11.
  usrbin(W(2, 208, 0, 10, 7, 0), "regions");
  usrbin(W(1, 3, 0, 1, 2, 0), "&");
  usrbin(W(5, 208, 0, 1, 1, 1), "zsym");
  usrbin(W(-1, -1, 0, 1, 1, 1), "&");
  // No continuation card follows; this binning is here for the line that names the conversion set.
  usrbin(W(10, 240, 0, 1, 1, 1), "doseq");
  usrtrk(W(-1, 201, 0, 3, 2.0, 3), "trk");
  usrtrk(W(10, 0.01), "&");
  usbset();
  utcset();
  // utcpro covers collision and track estimators alike, so with only a track defined it must also
  // report that no collision estimator exists.
  usbpro();
  utcpro();
  const std::string out = cap.out();
  for (const char* want : {
           "\n\n ******* \"usrbin\" option:\n",
           "\n   R-Phi-Z   binning n.   1  \"rphiz     \" , generalized particle n.  201\n"
           "      R coordinate: from  0.0000E+00 to  2.0000E+00  cm,     2 bins ( 1.0000E+00 cm  wide)\n"
           "      P coordinate: from -3.1416E+00 to  3.1416E+00 rad,     4 bins ( 1.5708E+00 rad wide)\n"
           "      Z coordinate: from  0.0000E+00 to  1.0000E+00  cm,     1 bins ( 1.0000E+00 cm  wide)\n"
           "      axis coordinates: X = 1.0000E+00, Y =  5.0000E+00 cm\n"
           "      data will be printed on unit  -21 (unformatted if < 0)\n"
           "      Binning axis set at X= 1.0000E+00, Y= 5.0000E+00 cm\n"
           "      accurate deposition along the tracks requested\n"
           "      normalized (per unit volume) data will be printed at the end of the run\n"
           "      this is a track-length binning\n",
           "\n   Region    binning n.   2  \"regions   \" , generalized particle n.  208\n"
           "         10 bins corresponding to the region sets:\n"
           "      from region     1 to region    10 in step of     1 regions, or\n"
           "      from region     3 to region     7 in step of     2 regions, or\n"
           "      from region     0 to region     0 in step of     1 regions\n"
           "      data will be printed on unit   11 (unformatted if < 0)\n",
           "      +/- Z symmetry requested and implemented\n",
           "      Fluence-to-dose-equivalent conversion set:AMB74     \n",
           "\n\n ******* \"USRCOLL\"  option:\n\n\n No user collision density estimator defined\n\n\n"
           " ******* \"USRTRACK\" option:\n\n   Track n.   1",
           "\n Energy for Tracklength estimators is kinetic energy            \n\n"
           "      logar. energy binning from  1.0000E-02 to  1.0000E+01 GeV,     3 bins (ratio : 1.0000E+01)\n"
           "      data will be printed on unit   11 (unformatted if < 0)\n"}) {
    // Each fragment is searched in the whole output, so their relative order is not checked, and
    // one missing fragment does not stop the search for the others.
    EXPECT_NE(out.find(want), std::string::npos) << "missing:\n" << want << "\nin:\n" << out;
  }
}

}  // namespace
}  // namespace zqtest
