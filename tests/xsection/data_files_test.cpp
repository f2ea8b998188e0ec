// The data files of the hadron-nucleon cross sections: the generators
// reproduce what is committed, and the program finds the pion data file at
// start-up or ends the run when it cannot.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "support/child.h"
#include "support/datadir.h"
#include "support/python.h"

namespace {

namespace fs = std::filesystem;

// The generator writes into an empty temporary directory, and each file must match the committed
// one byte for byte, so a change to the generator has to come with regenerated data files.
TEST(DataFiles, PionDataFileAndTextFilesAreReproduced) {
  zqtest::TempDir dir;
  auto r = zqtest::run_child(dir.path(), [&] {
    execl(ZQORA_GENSIGMAPI, "gensigmapi", dir.path().c_str(), static_cast<char*>(nullptr));
    // Reached only when execl fails, since on success the generator replaces the child process.
    return 127;
  });
  ASSERT_EQ(r.status, 0) << r.err;
  // Comparing inside EXPECT_TRUE makes a mismatch print the file name instead of the whole binary
  // contents.
  for (const char* f : {"sigmapi.bin", "kbnkbn0.dat", "kbnpis0.dat", "kbnkbn1.dat", "kbnpis1.dat", "kbnpil1.dat"})
    EXPECT_TRUE(zqtest::slurp(dir / f) == zqtest::slurp(fs::path(zqtest::kDataDir) / f)) << f;
}

// The (gamma,x) segment tables that the nuclear data file embeds, from the
// photoabsorption cross section of the program and the committed masses.
TEST(DataFiles, PhotonuclearSegmentTablesAreReproduced) {
  zqtest::TempDir dir;
  const std::string out = (dir / "gxbzr.bin").string();
  auto r = zqtest::run_child(dir.path(), [&] {
    // The generator takes the committed data directory as input and writes only to the path in its
    // second argument. The reference copy lies under tools/nucdata, not in the data directory.
    execl(ZQORA_GENGXBZR, "gengxbzr", zqtest::kDataDir, out.c_str(), static_cast<char*>(nullptr));
    return 127;
  });
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(zqtest::slurp(out) == zqtest::slurp(std::string(ZQORA_SOURCE_DIR) + "/tools/nucdata/gxbzr.bin"));
}

// The script prints the C++ source to standard output, and that text must equal the committed file
// exactly. A stray diagnostic print in the script would therefore fail the test.
TEST(DataFiles, BuiltInTablesAreReproduced) {
  ZQTEST_PYTHON(py);
  zqtest::TempDir dir;
  const std::string script = std::string(ZQORA_SOURCE_DIR) + "/tools/xstables/gen_xstables.py";
  auto r = zqtest::run_child(dir.path(), [&] {
    execl(py.path.c_str(), "python3", script.c_str(), static_cast<char*>(nullptr));
    return 127;
  });
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(r.out == zqtest::slurp(std::string(ZQORA_SOURCE_DIR) + "/src/xsection/xstables_data.cpp"));
}

TEST(DataFiles, BuiltInNucleusTablesAreReproduced) {
  ZQTEST_PYTHON(py, "numpy");
  zqtest::TempDir dir;
  const std::string script = std::string(ZQORA_SOURCE_DIR) + "/tools/xstables/gen_nucleus_tables.py";
  auto r = zqtest::run_child(dir.path(), [&] {
    execl(py.path.c_str(), "python3", script.c_str(), static_cast<char*>(nullptr));
    return 127;
  });
  // Checked before the output, so a script that dies halfway shows its error text rather than a
  // bare mismatch.
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(r.out == zqtest::slurp(std::string(ZQORA_SOURCE_DIR) + "/src/xsection/nucleus_tables_data.cpp"));
}

TEST(DataFiles, BuiltInPhotonuclearTablesAreReproduced) {
  ZQTEST_PYTHON(py);
  zqtest::TempDir dir;
  const std::string script = std::string(ZQORA_SOURCE_DIR) + "/tools/xstables/gen_photonuclear_tables.py";
  auto r = zqtest::run_child(dir.path(), [&] {
    execl(py.path.c_str(), "python3", script.c_str(), static_cast<char*>(nullptr));
    return 127;
  });
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(r.out == zqtest::slurp(std::string(ZQORA_SOURCE_DIR) + "/src/xsection/photonuclear_tables_data.cpp"));
}

// Both run tests below use this same deck, so they differ only in the data files the program can
// find.
const std::string example() { return zqtest::slurp(std::string(ZQORA_SOURCE_DIR) + "/examples/example.inp"); }

TEST(DataFiles, RunReadsThePionDataFileAtStart) {
  zqtest::TempDir dir;
  auto r = zqtest::run_zqora(dir.path(), example());
  EXPECT_EQ(r.status, 0) << r.err;
  // The reader's error message starts with this name, as the next test shows, so its absence means
  // the file was read without complaint.
  EXPECT_EQ(zqtest::slurp(dir / "fort.11").find("Pisgrd"), std::string::npos);
}

TEST(DataFiles, RunWithoutThePionDataFileStops) {
  zqtest::TempDir dir, inst;  // every data file but the pion data file (the folders of files the run does not read left out)
  for (const auto& e : fs::directory_iterator(zqtest::kDataDir))
    if (e.is_regular_file() && e.path().filename() != "sigmapi.bin")
      fs::copy(e.path(), inst / e.path().filename(), fs::copy_options::recursive);
  // The working directory is searched before the data directory, so dir must not hold a
  // sigmapi.bin either.
  auto r = zqtest::run_zqora(dir.path(), example(), {"ZQOPRO=" + inst.path().string() + "/"});
  EXPECT_EQ(r.status, 1);
  const std::string out = zqtest::slurp(dir / "fort.11");
  // The texts are matched literally, including the padding before the record number.
  EXPECT_NE(out.find(" *** Impossible to open file ***\n sigmapi.bin\n"), std::string::npos) << out;
  EXPECT_NE(out.find(" **** Pisgrd: error in reading record   1 of the pion data file sigmapi.bin ****"),
            std::string::npos);
  EXPECT_NE(r.err.find("STOP PISGRD statement executed"), std::string::npos) << r.err;
}

}  // namespace
