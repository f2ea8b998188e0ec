// Test support of the neutrino cross-section tables: a tables file in the
// built-in layout written by the test (values chosen per channel, target,
// column and point, records split over lines and separated by commas),
// read from a directory of its own as the installation directory.
#pragma once

#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>

#include "nu_fixture.h"
#include "records/comput.h"
#include "records/nuinfo.h"
#include "records/nuncom.h"
#include "records/nurscm.h"
#include "records/nuxsnc.h"

namespace zqtest {

struct TableFile {
  std::string grid = " -1.0 0.04";
  std::string dis_options = " 4 2 0 0 2";
  std::string transition = " 1.4 2.0 1.0 2";
  int points = 161;          // complete points written
  int end_after_res = -1;    // the file ends after the resonance records of this point
  // sigma/E of channel ch (0 resonance, 1 deep-inelastic, 2 charm), target
  // it (1, 2), column j (0..7 in the file's order), point ie.
  std::function<double(int, int, int, int)> value = [](int, int, int, int) { return 0.5; };

  void write(const std::filesystem::path& file) const {
    std::ofstream f(file);
    f << "TEST TABLES WRITTEN BY THE NEUTRINO TESTS\n2026-01-01 test\n* options\n" << dis_options << "\n* transition\n"
      << transition << "\n" << grid << "\n* points\n";
    for (int ie = 0; ie < points || ie == end_after_res; ++ie) {
      f << "* a\n* b\n* c\n";
      record(f, 0, ie);
      if (ie == end_after_res) return;
      f << "* f\n";
      record(f, 1, ie);
      f << "* i\n";
      record(f, 2, ie);
      f << "* l\n";
    }
  }

 private:
  // The two records of a channel; the values run on over a second line.
  void record(std::ofstream& f, int ch, int ie) const {
    for (int it = 1; it <= 2; ++it) {
      char buf[64];
      std::snprintf(buf, sizeof buf, " %.6E %d %d", std::pow(10.0, -1.0 + 0.04 * ie), ch + 2, it);
      f << buf;
      for (int j = 0; j < 8; ++j) {
        std::snprintf(buf, sizeof buf, "%s%.17g", j == 4 ? "\n " : ", ", value(ch, it, j, ie));
        f << buf;
      }
      f << "\n";
    }
  }
};

// NuTest with an installation directory of its own, the tables not read
// yet and the built-in generators present.
class NuTablesTest : public NuTest {
 protected:
  TempDir inst;
  void SetUp() override {
    using namespace zqora;
    NuTest::SetUp();
    NUXSNC = Nuxsnc{};
    NUINFO = Nuinfo{};
    NIKNCM.lnunok = NIKNCM.lnurok = true;
    // The deep-inelastic options the generators start with.
    Nuncom& nu = NUNCOM;
    nu.ipdfid = 4, nu.iq2sam = 2, nu.ixcorr = 0, nu.if1cor = 0, nu.iq2exp = 2;
    dir_ = inst.path().string() + "/";
    CHCMPT.hfldir = dir_;
    COMPUT.kfldir = static_cast<int>(dir_.size());
  }
  void TearDown() override {
    zqora::NUXSNC = zqora::Nuxsnc{};
    use_data_directory();
  }
  // Writes the file and reads it; returns iierr.
  int read(const TableFile& t, bool lskck = true) {
    t.write(inst / "nunstab.data");
    int iierr = -1;
    zqora::nucsrd(lskck, iierr);
    return iierr;
  }
  static void all_channels_on() {
    zqora::Nuinfo& u = zqora::NUINFO;
    u.lqelcc = u.lqelnc = u.lrescc = u.lresnc = u.ldiscc = u.ldisnc = u.lchacc = u.lchanc = true;
  }

 private:
  std::string dir_;
};

}  // namespace zqtest
