// The nu-tape file of outside neutrino events: direct-access records of
// 6000 four-byte little-endian words. Records 1 to J hold the table of
// cumulative event sizes (four header words, then 5996 entries each);
// every later record holds 1500 particle entries: their codes, then the x,
// y and z momenta, each a block of 1500 words. The file is outside input:
// its counts are checked against the table and the file's length before
// anything is indexed with them.
#include "cascade/nutape.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>

#include "cascade/encoded_entries.h"
#include "runtime/abort.h"
#include "runtime/units.h"

namespace zqora {

namespace {

constexpr int kUnit = 20;
constexpr int kTableWords = kNuTapeWords - 4;  // table entries per table record
constexpr std::size_t kRecordBytes = 4 * kNuTapeWords;
const char* const kFile = "nu-tape";

NuTape tape;
int jrecnw = 0;        // data record held in the buffer, 0 for none
long records_read = 0;  // data records read into a buffer
long file_records = 0;  // whole records in the file

using Words = std::uint32_t[kNuTapeWords];

std::uint32_t word(const unsigned char* p) {
  return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

// Record n of the file as words; a record that cannot be read whole stops the run.
void read_words(long n, Words& w) {
  unsigned char bytes[kRecordBytes];
  if (n < 1 || n > file_records || !unit_read_direct(kUnit, n, bytes, kRecordBytes))
    zqstop_error(" STOP:NUSCTI-READ");
  for (int i = 0; i < kNuTapeWords; ++i) w[i] = word(bytes + 4 * i);
}

int i4(std::uint32_t w) { return std::bit_cast<std::int32_t>(w); }
float r4(std::uint32_t w) { return std::bit_cast<float>(w); }

// Table record r (from 2): its header words and the next 5996 entries from e + 1.
void read_table_record(long r, int e) {
  Words w;
  read_words(r, w);
  tape.icoll = i4(w[0]), tape.isec = i4(w[1]), tape.jrffst = i4(w[2]), tape.mbuff = i4(w[3]);
  for (int k = 0; k < kTableWords; ++k) tape.mult[e + 1 + k] = i4(w[4 + k]);
}

// Record 1: the header and the first entries, then the entry check.
void read_first_record() {
  Words w;
  read_words(1, w);
  tape.icoll = i4(w[0]), tape.isec = i4(w[1]), tape.irec = i4(w[2]), tape.mbuff = i4(w[3]);
  if (tape.mbuff != kNuTapeSlots) zqstop_error(" STOP:NUSCTI-NBUFF-MBUFF");
  for (int k = 0; k < kTableWords; ++k) tape.mult[k] = i4(w[4 + k]);
}

// Records 2 to J; J from word 3 of record 2 (equal to word 3 of record 1: J = 2).
void read_table_tail() {
  int e = kTableWords - 1;
  read_table_record(2, e);
  if (tape.jrffst == tape.irec) {
    tape.jrffst = 2;
  } else if (tape.jrffst > kNuTapeTableRecords) {
    zqstop_error(" STOP:NUSCTI-JRFFST>IRFFST");
  } else if (tape.jrffst < 2) {
    zqstop_error(" STOP:NUSCTI-JRFFST<2");
  }
  const int j = tape.jrffst;
  e += kTableWords;
  for (int r = 3; r <= j; ++r, e += kTableWords) read_table_record(r, e);
  tape.jrffst = j;
}

// The counts must describe events that lie in the file: 1 to 59,959
// events, sizes that never decrease, and no entry past the last record.
void check_table() {
  if (tape.icoll < 1 || tape.icoll > kNuTapeMaxEvents || tape.icoll > kTableWords * tape.jrffst - 1)
    zqstop_error(" STOP:NUSCTI-ICOLL");
  if (tape.mult[0] != 0) zqstop_error(" STOP:NUSCTI-MULT");
  for (int j = 1; j <= tape.icoll; ++j)
    if (tape.mult[j] < tape.mult[j - 1]) zqstop_error(" STOP:NUSCTI-MULT");
  const long last = tape.mult[tape.icoll];
  if (last > 0 && (last - 1) / kNuTapeSlots + tape.jrffst + 1 > file_records) zqstop_error(" STOP:NUSCTI-MULT");
}

}  // namespace

NuTape& nutape() { return tape; }

bool nutape_open() {
  // The run-time of this system counts direct-access record lengths in
  // bytes; on the kinds that count words the same record is 6000 words.
  OpenSpec how;
  how.status = FileStatus::Old;
  how.form = FileForm::Unformatted;
  how.access = FileAccess::Direct;
  how.recl = static_cast<int>(kRecordBytes);
  how.readonly = true;
  if (!unit_open(kUnit, kFile, how)) return false;
  std::error_code ec;
  const auto size = std::filesystem::file_size(kFile, ec);
  file_records = ec ? 0 : static_cast<long>(size / kRecordBytes);
  tape.mult.fill(0);
  read_first_record();
  read_table_tail();
  check_table();
  return true;
}

void nutape_reset() {
  unit_close(kUnit);
  tape = NuTape{};
  jrecnw = 0;
  records_read = 0;
  file_records = 0;
}

void nutape_read_record(int jrec, int* kbuf, float* pxbuf, float* pybuf, float* pzbuf) {
  Words w;
  read_words(jrec, w);
  for (int i = 0; i < kNuTapeSlots; ++i) {
    kbuf[i] = i4(w[i]);
    pxbuf[i] = r4(w[kNuTapeSlots + i]);
    pybuf[i] = r4(w[2 * kNuTapeSlots + i]);
    pzbuf[i] = r4(w[3 * kNuTapeSlots + i]);
    // A momentum that is not a finite number would run through the event.
    if (!std::isfinite(pxbuf[i]) || !std::isfinite(pybuf[i]) || !std::isfinite(pzbuf[i]))
      zqstop_error(" STOP:NUSCTI-READ");
  }
  jrecnw = jrec;
  ++records_read;
}

int nutape_record_held() { return jrecnw; }
long nutape_records_read() { return records_read; }

}  // namespace zqora
