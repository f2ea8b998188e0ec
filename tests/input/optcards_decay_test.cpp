// RADDECAY, IRRPROFI, DCYTIMES and DCYSCORE on the records they write.
#include "input/decaycards.h"
#include "optcards_fixture.h"

namespace {

using namespace zqora;
using optcards_test::OptCards;
using optcards_test::run;

// One RADDECAY card with the RDCYCM values expected after it. w lists the leading WHATs and card()
// fills the rest with zeros, so {1} means WHAT(1) = 1 and blanks after it.
struct ModeCase {
  const char* why;
  std::vector<double> w;
  bool ldordc, lardcy, lismpt;
  int nrpdcy;
};

TEST_F(OptCards, RaddecayModes) {
  const ModeCase cases[] = {
      {"evolution at the cooling times", {1}, true, false, true, 3},
      {"semi-analogue", {2}, true, true, false, 1},
      {"five samplings", {1, 0, 5}, true, false, true, 5},
      {"isomers off", {1, -1}, true, false, false, 3},
      {"no decay", {-1, 0, -1}, false, false, false, 0},
  };
  for (const ModeCase& c : cases) {
    SCOPED_TRACE(c.why);
    // Without this a case would see the count left by the case before, and a positive nrpdcy
    // survives a blank WHAT(3).
    reset_records();
    run(rdycrd, "RADDECAY", c.w);
    EXPECT_EQ(RDCYCM.ldordc, c.ldordc);
    EXPECT_EQ(RDCYCM.lardcy, c.lardcy);
    EXPECT_EQ(RDCYCM.lismpt, c.lismpt);
    EXPECT_EQ(RDCYCM.nrpdcy, c.nrpdcy);
  }
  // A count below 1 is recomputed; a later blank WHAT(3) keeps a positive one.
  run(rdycrd, "RADDECAY", {2});
  EXPECT_EQ(RDCYCM.nrpdcy, 1);
  // On fresh records this same card gives 3, as in the first case. Here the 1 of the card before
  // has to survive, so the records are not reset in between.
  run(rdycrd, "RADDECAY", {1});
  EXPECT_EQ(RDCYCM.nrpdcy, 1);
}

// The switches as nine characters: prompt/decay pairs as 'P', 'D', 'B' (both), '-' (none).
std::string phases() {
  std::string s;
  // Characters 1 to 3 come from lpvdhm, 4 to 6 from lpvdem and 7 to 9 from lpvdne. The second
  // index is 1 for prompt and 2 for decay.
  for (const Array2<bool, 1, 3, 1, 2>* g : {&PRVSDC.lpvdhm, &PRVSDC.lpvdem, &PRVSDC.lpvdne})
    for (int k = 1; k <= 3; ++k) {
      const bool p = (*g)(k, 1), d = (*g)(k, 2);
      s += p && d ? 'B' : p ? 'P' : d ? 'D' : '-';
    }
  return s;
}

TEST_F(OptCards, RaddecayBiasingDigits) {
  EXPECT_EQ(phases(), "PPPPPPPPP");  // at load: prompt only
  run(rdycrd, "RADDECAY", {0, 0, 0, 333333333});
  EXPECT_EQ(phases(), "BBBBBBBBB");
  run(rdycrd, "RADDECAY", {0, 0, 0, -1});
  EXPECT_EQ(phases(), "PPPPPPPPP");
  // The leading digit belongs to the first character: 2 turns it into decay only, and the eight
  // zeros keep the prompt setting.
  run(rdycrd, "RADDECAY", {0, 0, 0, 200000000});
  EXPECT_EQ(phases(), "DPPPPPPPP");
  run(rdycrd, "RADDECAY", {0, 0, 0, 333333333});
  // Read as 000001092, digit 6 is 1 and gives P, digit 9 is 2 and gives D. The start from B
  // throughout makes the untouched pairs visible.
  run(rdycrd, "RADDECAY", {0, 0, 0, 1092});  // digits 0 and 9 leave their pairs
  EXPECT_EQ(phases(), "BBBBBPBBD");
  run(rdycrd, "RADDECAY", {0, 0, 0, 111111111});
  EXPECT_EQ(phases(), "PPPPPPPPP");
}

TEST_F(OptCards, RaddecayThresholdMultipliers) {
  // Two numbers in tenths share WHAT(5): 3000020 is 30 * 100000 + 20, which gives 3.0 for index 2
  // and 2.0 for index 1.
  run(rdycrd, "RADDECAY", {0, 0, 0, 0, 3000020});
  EXPECT_DOUBLE_EQ(PRVSDC.emctml[1], 2.0);
  EXPECT_DOUBLE_EQ(PRVSDC.emctml[2], 3.0);
  // Here the upper part is 1000000 and the lower part 10. The upper one is expected as 1e30, not
  // as 100000.
  run(rdycrd, "RADDECAY", {0, 0, 0, 0, 100000000010.0});
  EXPECT_DOUBLE_EQ(PRVSDC.emctml[1], 1.0);
  EXPECT_DOUBLE_EQ(PRVSDC.emctml[2], 1e30);
  run(rdycrd, "RADDECAY", {0, 0, 0, 0, 0.4});  // below 0.5: unchanged
  EXPECT_DOUBLE_EQ(PRVSDC.emctml[2], 1e30);
  run(rdycrd, "RADDECAY", {0, 0, 0, 0, -1});
  EXPECT_DOUBLE_EQ(PRVSDC.emctml[1], 1.0);
  EXPECT_DOUBLE_EQ(PRVSDC.emctml[2], 1.0);
}

TEST_F(OptCards, IrrprofiIntervals) {
  // WHATs come in pairs of duration and intensity. End times add up, 3600 + 600 = 4200, and so
  // does the integral, 3600 * 1e10 = 3.6e13; the second interval has intensity 0 and adds nothing
  // to it.
  run(irpcrd, "IRRPROFI", {3600, 1e10, 600, 0});
  EXPECT_EQ(RDCYCM.nirrdt, 2);
  EXPECT_DOUBLE_EQ(RDCYCM.tirrdt[1], 3600);
  EXPECT_DOUBLE_EQ(RDCYCM.tirrdt[2], 4200);
  EXPECT_DOUBLE_EQ(RDCYCM.cirrdt[1], 3.6e13);
  EXPECT_DOUBLE_EQ(RDCYCM.cirrdt[2], 3.6e13);
  EXPECT_DOUBLE_EQ(RDCYCM.birrdt[2], 0.0);
  // The -1 takes away the interval ending at 4200, so the new one of 100 starts from 3600 and ends
  // at 3700.
  run(irpcrd, "IRRPROFI", {-1, 0, 100, -5});
  EXPECT_EQ(RDCYCM.nirrdt, 2);  // one removed, one added with intensity 0
  EXPECT_DOUBLE_EQ(RDCYCM.tirrdt[2], 3700);
  EXPECT_DOUBLE_EQ(RDCYCM.birrdt[2], 0.0);
  EXPECT_DOUBLE_EQ(RDCYCM.cirrdt[2], 3.6e13);
}

TEST_F(OptCards, IrrprofiBeyond2500IntervalsStops) {
  // One below the limit, so the first pair of the card still fits as interval 2500 and the second
  // pair is the one refused.
  RDCYCM.nirrdt = 2499;
  expect_error_stop([] { run(irpcrd, "IRRPROFI", {1, 1, 1, 1}); }, " STOP: NIRRDT > MXIRRD");
  EXPECT_EQ(RDCYCM.nirrdt, 2500);
  const std::string expected =
      "\n **** Maximum number of irradiation intervals   2500 exceeded  2501 ****\n **** Execution terminated ****\n";
  EXPECT_EQ(main_out(), expected);
  EXPECT_EQ(err_log(), expected);
}

TEST_F(OptCards, DcytimesList) {
  // The second 1 is a duplicate and is skipped. The blank WHAT(4) enters time 0 once, and the two
  // blanks after it are duplicates of that.
  run(dctcrd, "DCYTIMES", {1, 10, 1});
  EXPECT_EQ(RDCYCM.ntrdcy, 3);
  EXPECT_DOUBLE_EQ(RDCYCM.tirdcy[1], 1);
  EXPECT_DOUBLE_EQ(RDCYCM.tirdcy[2], 10);
  EXPECT_DOUBLE_EQ(RDCYCM.tirdcy[3], 0);
  // Only -5 is new: 1e-16 counts as the stored 0, and 1 + 1e-12 as the stored 1.
  run(dctcrd, "DCYTIMES", {1 + 1e-12, -5, 1e-16, 10, 0, 0});  // near-equal times are skipped
  EXPECT_EQ(RDCYCM.ntrdcy, 4);
  EXPECT_DOUBLE_EQ(RDCYCM.tirdcy[4], -5);
  RDCYCM.ntrdcy = 1500;
  // The full table holds 1 to 1500, so 0.5 is a new time and needs entry 1501, while 1 to 5 would
  // be duplicates.
  for (int i = 1; i <= 1500; ++i) RDCYCM.tirdcy[i] = i;
  expect_error_stop([] { run(dctcrd, "DCYTIMES", {0.5, 1, 2, 3, 4, 5}); }, " STOP: NTRDCY > MXTRDC");
  EXPECT_NE(main_out().find(" **** Maximum number of decay times   1500 exceeded  1501 ****"), std::string::npos);
}

TEST_F(OptCards, DcyscoreIndices) {
  // The blank WHAT(5) becomes the first estimator, 3, and is written back to the card.
  zqora::CardIo io = run(dsccrd, "DCYSCORE", {2, 0, 0, 3, 0}, "USRBIN");
  EXPECT_EQ(USRBN.kdcyub[3], 2);
  EXPECT_EQ(USRBN.kdcyub[2], 0);
  EXPECT_EQ(USRBN.kdcyub[4], 0);
  EXPECT_DOUBLE_EQ(io.what[5], 3.0);
  // Any negative index is stored as -1; the range 1 to 5 in steps of 2 skips estimator 2.
  run(dsccrd, "DCYSCORE", {-7, 0, 0, 1, 5, 2}, "RESNUCLE");
  EXPECT_EQ(USRSNC.kdcyur[1], -1);
  EXPECT_EQ(USRSNC.kdcyur[3], -1);
  EXPECT_EQ(USRSNC.kdcyur[5], -1);
  EXPECT_EQ(USRSNC.kdcyur[2], 0);
  // Each card uses a different estimator number, so an index written to the wrong table would
  // show. EVENTBIN shares the USRBN table with USRBIN.
  run(dsccrd, "DCYSCORE", {1, 0, 0, 7}, "USRCOLL");
  run(dsccrd, "DCYSCORE", {1, 0, 0, 8}, "EVENTBIN");
  run(dsccrd, "DCYSCORE", {1, 0, 0, 9}, "USRBDX");
  run(dsccrd, "DCYSCORE", {1, 0, 0, 10}, "USRYIELD");
  run(dsccrd, "DCYSCORE", {1, 0, 0, 11}, "NOSUCH");
  EXPECT_EQ(USRTC.kdcyut[7], 1);
  EXPECT_EQ(USRBN.kdcyub[8], 1);
  EXPECT_EQ(USRBX.kdcyux[9], 1);
  EXPECT_EQ(USRYL.kdcyuy[10], 1);
  // The one-time initialisation of the estimator readers prints nothing.
  EXPECT_EQ(main_out(), "");
}

TEST_F(OptCards, DcyscoreBeyondTheEstimatorsIsRefused) {
  expect_error_stop([] { run(dsccrd, "DCYSCORE", {1, 0, 0, 399, 401}, "USRBIN"); });
  // Estimator 399 lies inside the table, yet it stays 0 because the range is refused as a whole.
  EXPECT_EQ(USRBN.kdcyub[399], 0);
  EXPECT_NE(main_out().find(" *** DCYSCORE: USRBIN estimator 401 outside the table of 1 to 400 ***"),
            std::string::npos);
  expect_error_stop([] { run(dsccrd, "DCYSCORE", {1, 0, 0, 2501}, "USRTRACK"); });
}

TEST_F(OptCards, CoolingTimeIndicesAreCheckedAtStart) {
  run(dctcrd, "DCYTIMES", {0, 3600});
  run(dsccrd, "DCYSCORE", {2, 0, 0, 3}, "USRBIN");
  run(dsccrd, "DCYSCORE", {-1, 0, 0, 4}, "USRBDX");
  check_cooling_time_indices();  // index 2 of two times: fine
  // The reader accepts index 3 although two cooling times exist; the comparison is left to
  // check_cooling_time_indices.
  run(dsccrd, "DCYSCORE", {3, 0, 0, 6}, "RESNUCLE");
  expect_error_stop(check_cooling_time_indices);
  EXPECT_NE(main_out().find(" *** DCYSCORE: cooling-time index 3 of RESNUCLE estimator 6 exceeds the number of"
                            " cooling times 2 ***"),
            std::string::npos);
}

}  // namespace
