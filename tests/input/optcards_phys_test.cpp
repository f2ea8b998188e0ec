// MUPHOTON, PHOTONUC and PHYSICS on the records they write.
#include "input/phnucards.h"
#include "input/physcard.h"
#include "records/part.h"
#include "records/beamcm.h"
#include "optcards_fixture.h"

namespace {

using namespace zqora;
using optcards_test::OptCards;
using optcards_test::run;

// The cards of a test act one after another on the same records, so many checks depend on what an
// earlier card left behind. The first card gives no range and acts on material 3 without touching
// 4.
TEST_F(OptCards, MuphotonMaterialsAndFractions) {
  run(muphcd, "MUPHOTON", {1});
  EXPECT_EQ(CMPHNU.jflphn[3], 1);
  EXPECT_EQ(CMPHNU.jflphn[4], 0);
  run(muphcd, "MUPHOTON", {2, 0, 0.6, 5, 3, -1});  // walks 5, 4, 3
  for (int m = 3; m <= 5; ++m) EXPECT_EQ(CMPHNU.jflphn[m], 2);
  EXPECT_DOUBLE_EQ(CMPHNU.fr1phn, 0.6);
  // fr2phn is the remainder of fr1phn: 1 - 0.6 = 0.4.
  EXPECT_DOUBLE_EQ(CMPHNU.fr2phn, 0.4);
  run(muphcd, "MUPHOTON", {-1, 0.3, 2, 3, -1});  // negative last: nothing walked
  // Still 2 from the card before, because the range 3 to -1 is empty. The values that belong to no
  // material are stored all the same: the fraction 2 is capped at 1, which leaves 1 - 1 = 0 for
  // fr2phn.
  EXPECT_EQ(CMPHNU.jflphn[3], 2);
  EXPECT_DOUBLE_EQ(CMPHNU.xlnphn, 0.3);
  EXPECT_DOUBLE_EQ(CMPHNU.fr1phn, 1.0);
  EXPECT_DOUBLE_EQ(CMPHNU.fr2phn, 0.0);
  run(muphcd, "MUPHOTON", {-1});
  EXPECT_EQ(CMPHNU.jflphn[3], 0);
  run(muphcd, "MUPHOTON", {2, -1, 0.5, 0}, "SIGIFACT");
  EXPECT_DOUBLE_EQ(CMPHNU.yess1t, 1.0);
  EXPECT_DOUBLE_EQ(CMPHNU.yess2t, 0.0);
  EXPECT_DOUBLE_EQ(CMPHNU.yess1l, 0.5);
  EXPECT_DOUBLE_EQ(CMPHNU.yess2l, 0.0);
  run(muphcd, "MUPHOTON", {0.2, 0.4, 7, 0.8}, "CONTFACT");
  EXPECT_DOUBLE_EQ(CMPHNU.phnord, 0.2);
  EXPECT_DOUBLE_EQ(CMPHNU.phnstr, 1.0);
  // A downward walk below material 1 is refused before anything is written.
  expect_error_stop([] { run(muphcd, "MUPHOTON", {1, 0, 0, 2, -4, -1}); });
  // Material 2, where the walk starts, is valid by itself; the 0 expected here means that the far
  // end is tested before the first store.
  EXPECT_EQ(CMPHNU.jflphn[2], 0);
}

TEST_F(OptCards, PhotonucCodesAndOldGdr) {
  zqora::CardIo io = run(phncrd, "PHOTONUC", {3, 0, 0, 4, 6});
  // The reader translates the short code in the card itself, 3 into 10, and stores the result for
  // the whole range. A value such as 1001 is stored as given, while 1 with OLD-GDR becomes 1111.
  EXPECT_DOUBLE_EQ(io.what[1], 10.0);
  for (int m = 4; m <= 6; ++m) EXPECT_EQ(PHNCCM.ifphnc[m], 10);
  run(phncrd, "PHOTONUC", {1001});
  EXPECT_EQ(PHNCCM.ifphnc[3], 1001);
  run(phncrd, "PHOTONUC", {1}, "OLD-GDR");
  EXPECT_EQ(PHNCCM.ifphnc[3], 1111);
  EXPECT_TRUE(GDRDCM.lgdrld);
  // The flag set by the card before must survive a card that walks no material.
  run(phncrd, "PHOTONUC", {0, 0, 0, 3, 2}, " OLD-GDR");  // second position, empty range
  EXPECT_TRUE(GDRDCM.lgdrld);
  // A negative WHAT(1) without an SDUM takes lgdrld back to false and material 3 from 1111 to 0.
  run(phncrd, "PHOTONUC", {-1});
  EXPECT_FALSE(GDRDCM.lgdrld);
  EXPECT_EQ(PHNCCM.ifphnc[3], 0);
}

TEST_F(OptCards, PhotonucMuonPairs) {
  // WHAT(1) works as a switch here: 7 is stored as 1, not as 7.
  run(phncrd, "PHOTONUC", {7, 0.01}, "MUMUPAIR");
  EXPECT_EQ(PHMPCM.ifphmp[3], 1);
  EXPECT_DOUBLE_EQ(PHMPCM.biphmp[3], 0.01);
  EXPECT_FALSE(PHMPCM.lprbmp);
  run(phncrd, "PHOTONUC", {0, 0}, "MUMUPRIM");
  EXPECT_DOUBLE_EQ(PHMPCM.biphmp[3], 0.01);  // blank factor left
  EXPECT_TRUE(PHMPCM.lprbmp);
  // Switching off wins over the factor on the same card: WHAT(2) is 1, yet biphmp goes to 0.
  // lprbmp follows the SDUM, on for MUMUPRIM and off again for MUMUPAIR.
  run(phncrd, "PHOTONUC", {-3, 1}, "MUMUPAIR");
  EXPECT_EQ(PHMPCM.ifphmp[3], 0);
  EXPECT_DOUBLE_EQ(PHMPCM.biphmp[3], 0.0);
  EXPECT_FALSE(PHMPCM.lprbmp);
}

TEST_F(OptCards, PhysicsSwitchOptions) {
  run(phycrd, "PHYSICS", {1}, "COALESC");  // no such option: ignored
  EXPECT_FALSE(CLSCCM.lclscn);
  run(phycrd, "PHYSICS", {1}, "COALESCE");
  EXPECT_TRUE(CLSCCM.lclscn && CLSCCM.laclsc);
  EXPECT_EQ(CLSCCM.ndclsc, 1);
  // Changed by hand so that the next card has something to restore; ndclsc is already 1, and the
  // check after it would prove nothing.
  CLSCCM.ndclsc = 100;
  run(phycrd, "PHYSICS", {0}, "COALESCE");  // 0 leaves it on, and on sets ndclsc again
  EXPECT_TRUE(CLSCCM.lclscn);
  EXPECT_EQ(CLSCCM.ndclsc, 1);
  // The sign works the other way round for this option: a positive WHAT(1) clears lchdcy and a
  // negative one sets it.
  run(phycrd, "PHYSICS", {1}, "CHARMDEC");
  EXPECT_FALSE(PAREVT.lchdcy);
  run(phycrd, "PHYSICS", {-2}, "CHARMDEC");
  EXPECT_TRUE(PAREVT.lchdcy);
  run(phycrd, "PHYSICS", {-1, 1, -1, 0, 1}, "DEDX-SET");
  EXPECT_FALSE(DPDXCM.lncddx || DPDXCM.lzl1bk);
  EXPECT_TRUE(DPDXCM.lz2l2b && DPDXCM.lhmott);
  // IONBRPAI: WHAT(2) switches bremsstrahlung by ions.
  BRPRHV.lhvipr = BRPRHV.lhvibr = true;
  run(phycrd, "PHYSICS", {-1, -1, -1}, "IONBRPAI");
  EXPECT_FALSE(BRPRHV.lhvipr || BRPRHV.lhvibr || DPDXCM.lhvnff);
  // The 0 in WHAT(1) leaves lhvipr as the card before left it, while the 1 in WHAT(2) turns lhvibr
  // back on.
  run(phycrd, "PHYSICS", {0, 1}, "IONBRPAI");
  EXPECT_TRUE(BRPRHV.lhvibr);
  EXPECT_FALSE(BRPRHV.lhvipr);
  // WHAT(1) is a code here, not a sign: 5 sets leldss without the other two flags, 3 brings in
  // lpelds, and 1, though positive, clears leldss.
  run(phycrd, "PHYSICS", {5}, "EM-DISSO");
  EXPECT_TRUE(CMELDS.leldss);
  EXPECT_FALSE(CMELDS.lpelds || CMELDS.ltelds);
  run(phycrd, "PHYSICS", {3}, "EM-DISSO");
  EXPECT_TRUE(CMELDS.lpelds && !CMELDS.ltelds);
  run(phycrd, "PHYSICS", {1}, "EM-DISSO");
  EXPECT_FALSE(CMELDS.leldss);
}

TEST_F(OptCards, PhysicsDecays) {
  // A copy of the table tells the entries a card skipped from those it wrote.
  const auto before = PART.idcflg;
  // The 7 differs from the 1 that must be stored, so the check cannot pass on an entry the card
  // left alone.
  PART.idcflg[1] = 7;
  run(phycrd, "PHYSICS", {-3}, "DECAYS");
  EXPECT_EQ(PART.idcflg[1], 1);  // negative stores 1
  EXPECT_EQ(PART.idcflg[2], before[2]);
  // The step of 2 visits 10, 12 and 14, which is why 11 must still equal its copy.
  run(phycrd, "PHYSICS", {202, 0, 0, 10, 14, 2}, "DECAYS");
  EXPECT_EQ(PART.idcflg[10], 202);
  EXPECT_EQ(PART.idcflg[12], 202);
  EXPECT_EQ(PART.idcflg[14], 202);
  EXPECT_EQ(PART.idcflg[11], before[11]);
  expect_error_stop([] { run(phycrd, "PHYSICS", {1, 0, 0, 60, 70}, "DECAYS"); });
}

TEST_F(OptCards, PhysicsEvaporation) {
  // Code 3 turns lhvevp on only when lfrmbk is set, so the same code is tried with the flag off
  // and then on.
  FRBKCM.lfrmbk = false;
  run(phycrd, "PHYSICS", {3}, "EVAPORAT");
  EXPECT_FALSE(EVAFLG.lhvevp);
  FRBKCM.lfrmbk = true;
  // The number splits as 2, 04 and 03: code 3, a Z limit of 4, and an A limit of 2 that is raised
  // to 7. In the same way 50803 gives 8 for Z.
  run(phycrd, "PHYSICS", {20403}, "EVAPORAT");
  EXPECT_TRUE(EVAFLG.lhvevp);
  EXPECT_EQ(EVAFLG.mxzhev, 4);
  EXPECT_EQ(EVAFLG.mxahev, 7);
  run(phycrd, "PHYSICS", {50803}, "EVAPORAT");  // A limit 5 raised to 7
  EXPECT_EQ(EVAFLG.mxzhev, 8);
  EXPECT_EQ(EVAFLG.mxahev, 7);
  // A fresh record drops the limits of the two cards above, so the 4 and 1000 below owe nothing to
  // them. In 103 the Z part is 1 and there is no A part.
  EVAFLG = Evaflg{};
  run(phycrd, "PHYSICS", {103}, "EVAPORAT");
  EXPECT_EQ(EVAFLG.mxzhev, 4);
  EXPECT_EQ(EVAFLG.mxahev, 1000);
  EXPECT_EQ(EVAFLG.ilvmod, 6);  // newer model: its parameters stay
  // Unlike code 3, code 1 brings its own parameters: ilvmod goes from 6 to 2, and ifsbcr, mpmode
  // and gamfss become 0.
  run(phycrd, "PHYSICS", {1}, "EVAPORAT");
  EXPECT_TRUE(EVAFLG.loldev);
  EXPECT_FALSE(EVAFLG.lhvevp);
  EXPECT_EQ(EVAFLG.ilvmod, 2);
  EXPECT_EQ(EVAFLG.ifsbcr, 0);
  EXPECT_EQ(EVAFLG.mpmode, 0);
  EXPECT_DOUBLE_EQ(CMSHPR.gamfss, 0.0);
  run(phycrd, "PHYSICS", {-1}, "EVAPORAT");
  EXPECT_FALSE(EVAFLG.loldev);
}

TEST_F(OptCards, PhysicsThresholdsAndLimits) {
  auto& g = GENTHR;
  run(phycrd, "PHYSICS", {100, 20, 0, 30, 80, 1}, "DPMTHRES");
  EXPECT_DOUBLE_EQ(g.vqjhdt, 100);
  EXPECT_DOUBLE_EQ(g.vqjiot, 20);
  EXPECT_DOUBLE_EQ(g.dpqmsm, 2.0);   // min(30, 10, 2)
  EXPECT_DOUBLE_EQ(g.zqdpsm, 50.0);  // min(80, 50)
  EXPECT_TRUE(g.lvqjhp);
  // Negative values in WHAT(4) and WHAT(5) switch off what the card before had set, clearing both
  // flags and taking dpqmsm from 2 to 0.
  run(phycrd, "PHYSICS", {0, 0, 0, -1, -1}, "DPMTHRES");
  EXPECT_FALSE(g.laasmr || g.lfdsmr);
  EXPECT_DOUBLE_EQ(g.dpqmsm, 0.0);
  run(phycrd, "PHYSICS", {1.0, 2e5}, "VIKTHRES");
  EXPECT_DOUBLE_EQ(g.viknct, 1e5);  // only rises
  EXPECT_DOUBLE_EQ(g.vikpit, 2e5);
  // lqbsmr serves two values. The 0.1 given here must keep it on when the next card sets the other
  // one, rqmbme, to zero.
  run(phycrd, "PHYSICS", {0, 0, 0, 0.1}, "QMDTHRES");
  run(phycrd, "PHYSICS", {0, 0, 0, 0, 0, -1}, "QMDTHRES");
  EXPECT_TRUE(g.lqbsmr);  // qmybme still set
  EXPECT_DOUBLE_EQ(g.rqmbme, 0.0);
  run(phycrd, "PHYSICS", {8, 0, 0.5}, "RESTODPM");
  EXPECT_DOUBLE_EQ(g.phnsmr, 0.5);
  run(phycrd, "PHYSICS", {-1, 3}, "RESTODPM");
  EXPECT_DOUBLE_EQ(g.phaswt, 5.0);
  EXPECT_DOUBLE_EQ(g.phasmr, 1.25);
  // The 1 in WHAT(4) ends as 2 in iamspi, whereas the zeros after it leave iaxspi and iflspi at 0.
  run(phycrd, "PHYSICS", {1, 0.2, 4, 1, 0, 0}, "IONSPLIT");
  EXPECT_TRUE(g.lionsp);
  EXPECT_EQ(g.iamspi, 2);
  EXPECT_EQ(g.iaxspi, 0);
  EXPECT_EQ(g.iflspi, 0);
  EXPECT_DOUBLE_EQ(g.emxspi, 4.0);
}

TEST_F(OptCards, PhysicsNeutrinoChannels) {
  run(phycrd, "PHYSICS", {7, -1, 0, 2, 9, -1}, "NEUTRINO");
  // Read from the units up, the digits match the first four WHATs: 7 ends as 3, -1 as 0, 0 as 3,
  // and 2 stays 2.
  EXPECT_EQ(BEAMCM.nucdbm, 2303);
  EXPECT_FALSE(BEAMCM.lnufin);
}

}  // namespace
