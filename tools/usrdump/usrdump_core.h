// Reading estimator result files back: a plain-text dump of the unformatted
// files of the mesh (USRBIN, EVENTBIN) and track-length/collision estimators.
// It reads the bytes itself (4-byte little-endian record lengths around each
// record), independently of the program's own unit layer.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace usrdump {

using Record = std::vector<unsigned char>;

// The records of a file; `error` is set on a damaged frame.
inline std::vector<Record> read_records(const std::string& path, std::string* error = nullptr) {
  std::ifstream in(path, std::ios::binary);
  std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<Record> recs;
  std::size_t pos = 0;
  // Copies four bytes in the host's order, so it matches the file on a little-endian machine.
  // Callers must first check that p + 4 lies within the buffer.
  auto len_at = [&](std::size_t p) {
    std::uint32_t l = 0;
    std::memcpy(&l, b.data() + p, 4);
    return l;
  };
  while (pos < b.size()) {
    if (pos + 4 > b.size()) {
      if (error) *error = "truncated record length";
      break;
    }
    std::uint32_t l = len_at(pos);
    // A record takes its length plus 8 bytes: 112 bytes of data at position 0 put the closing
    // length at 116 and the next record at 120. The size test must come first, since it keeps
    // len_at inside the buffer. Records read before a damaged frame are still returned.
    if (pos + 8 + l > b.size() || len_at(pos + 4 + l) != l) {
      if (error) *error = "damaged record frame";
      break;
    }
    recs.emplace_back(b.begin() + pos + 4, b.begin() + pos + 4 + l);
    pos += 8 + l;
  }
  return recs;
}

// Cursor over one record, read strictly in file order. It holds a reference, so the record must
// outlive it. A read past the end gives zero or an empty string but still advances, so later reads
// come back empty too instead of picking up misplaced bytes.
class Fields {
 public:
  explicit Fields(const Record& r) : r_(r) {}
  std::int32_t i4() {
    std::int32_t v = 0;
    // memcpy, because fields need not be aligned: after a word and a 10-character name the next
    // word starts at offset 14.
    if (p_ + 4 <= r_.size()) std::memcpy(&v, r_.data() + p_, 4);
    p_ += 4;
    return v;
  }
  float r4() {
    float v = 0;
    if (p_ + 4 <= r_.size()) std::memcpy(&v, r_.data() + p_, 4);
    p_ += 4;
    return v;
  }
  // Consumes n bytes whatever is left after the trailing blanks are trimmed, so the next field
  // stays in place.
  std::string chars(std::size_t n) {
    std::string s;
    if (p_ + n <= r_.size()) s.assign(reinterpret_cast<const char*>(r_.data() + p_), n);
    p_ += n;
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
  }

 private:
  const Record& r_;
  std::size_t p_ = 0;
};

// Every 4-byte real of a record.
inline std::vector<float> reals(const Record& r) {
  std::vector<float> v;
  Fields f(r);
  for (std::size_t k = 0; k < r.size() / 4; ++k) v.push_back(f.r4());
  return v;
}

// Seven significant digits suit 4-byte reals: 0.1f prints as 0.1, without the digits that widening
// to double would expose.
inline std::string num(double v) {
  char b[32];
  std::snprintf(b, sizeof b, "%.7g", v);
  return b;
}

inline std::string dump_header(const Record& r) {
  Fields f(r);
  const std::string title = f.chars(80);
  const std::string date = f.chars(32);
  std::string s = "header title=\"" + title + "\" date=\"" + date + "\"";
  // 80 + 32 bytes of text make 112; the longer form adds four 4-byte words.
  if (r.size() == 128) {
    s += " weight=" + num(f.r4());
    s += " ncase=" + std::to_string(f.i4());
    s += " mcase=" + std::to_string(f.i4());
    s += " one=" + std::to_string(f.i4());
  } else if (r.size() != 112) {
    s += " (unexpected length " + std::to_string(r.size()) + ")";
  }
  return s + "\n";
}

// skip counts 4-byte words, not bytes: a 44-byte record with skip 1 lists 10 values.
inline std::string dump_values(const char* what, const Record& r, std::size_t skip = 0) {
  Fields f(r);
  for (std::size_t k = 0; k < skip; ++k) f.i4();
  std::size_t n = (r.size() - 4 * skip) / 4;
  std::string s = std::string(what) + " " + std::to_string(n) + ":";
  for (std::size_t k = 0; k < n; ++k) s.append(" ").append(num(f.r4()));
  return s + "\n";
}

// A count followed by (cell, value) pairs, starting `skip` words in.
inline std::string dump_pairs(const Record& r, std::int32_t count, std::size_t skip) {
  Fields f(r);
  for (std::size_t k = 0; k < skip; ++k) f.i4();
  std::string s = "pairs " + std::to_string(count) + ":";
  for (std::int32_t k = 0; k < count; ++k) {
    // The cell is read in its own statement so that it is taken before its value.
    std::int32_t c = f.i4();
    s.append(" ").append(std::to_string(c)).append("=").append(num(f.r4()));
  }
  // With skip 1 and count 3 the record should hold 4 + 24 = 28 bytes. A negative count prints no
  // pairs and is checked as zero.
  if (r.size() != 4 * skip + 8 * static_cast<std::size_t>(count > 0 ? count : 0))
    s += " (unexpected length " + std::to_string(r.size()) + ")";
  return s + "\n";
}

// The whole file as text: the header, then each record by what it is.
inline std::string dump_file(const std::string& path) {
  std::string error;
  std::vector<Record> recs = read_records(path, &error);
  std::string out;
  if (recs.empty()) return "empty file" + (error.empty() ? std::string() : " (" + error + ")") + "\n";
  out += dump_header(recs[0]);
  // The header length decides how later records are read: 112 bytes means data arrive event by
  // event, anything else that they follow each definition.
  const bool per_event = recs[0].size() == 112;
  std::map<int, bool> lntzer;  // per binning
  std::map<int, long> cells;
  for (std::size_t i = 1; i < recs.size(); ++i) {
    const Record& r = recs[i];
    Fields f(r);
    if (r.size() == 86) {
      // 19 words and a 10-byte name make the 86 bytes. Separate declarations fix the order of the
      // reads; inside the long + expression below, that order would be unspecified.
      int nb = f.i4();
      std::string name = f.chars(10);
      int kind = f.i4(), id = f.i4();
      float xl = f.r4(), xh = f.r4();
      int nx = f.i4();
      float dx = f.r4(), yl = f.r4(), yh = f.r4();
      int ny = f.i4();
      float dy = f.r4(), zl = f.r4(), zh = f.r4();
      int nz = f.i4();
      float dz = f.r4();
      int lz = f.i4();
      float bk = f.r4(), b2 = f.r4(), tc = f.r4();
      // Kept because the 16-byte event records further down carry only the binning number, not
      // this flag.
      lntzer[nb] = lz != 0;
      cells[nb] = static_cast<long>(nx) * ny * nz;
      out += "binning " + std::to_string(nb) + " \"" + name + "\" kind=" + std::to_string(kind) +
             " quantity=" + std::to_string(id) + " x=" + num(xl) + ".." + num(xh) + "/" + std::to_string(nx) + "(" +
             num(dx) + ") y=" + num(yl) + ".." + num(yh) + "/" + std::to_string(ny) + "(" + num(dy) + ") z=" + num(zl) +
             ".." + num(zh) + "/" + std::to_string(nz) + "(" + num(dz) + ") nonzero=" + std::to_string(lz) +
             " birks=" + num(bk) + "," + num(b2) + " tcut=" + num(tc) + "\n";
      // In a per-event file the next record is not this binning's data, so it is left for the
      // loop.
      if (per_event || i + 1 >= recs.size()) continue;
      // End-of-run data: reduced binnings (the only ones still marked
      // non-zero-only) have a count record and a pairs record.
      if (lz != 0 && i + 2 < recs.size() + 1 && recs[i + 1].size() == 4) {
        Fields c(recs[i + 1]);
        std::int32_t n = c.i4();
        out += "count " + std::to_string(n) + "\n";
        if (i + 2 < recs.size()) out += dump_pairs(recs[i + 2], n, 0);
        // Steps over the count and pairs records: from a definition at 1 to 3, and the loop's own
        // increment moves on to 4.
        i += 2;
      } else {
        out += dump_values("cells", recs[i + 1]);
        i += 1;
      }
    } else if (r.size() == 50) {
      int n = f.i4();
      std::string name = f.chars(10);
      int it = f.i4(), id = f.i4(), reg = f.i4();
      float vol = f.r4();
      int ln = f.i4();
      float lo = f.r4(), hi = f.r4();
      int nb = f.i4();
      float w = f.r4();
      out += "track/coll " + std::to_string(n) + " \"" + name + "\" type=" + std::to_string(it) +
             " particle=" + std::to_string(id) + " region=" + std::to_string(reg) + " volume=" + num(vol) +
             " groups=" + std::to_string(ln) + " e=" + num(lo) + ".." + num(hi) + "/" + std::to_string(nb) + "(" +
             num(w) + ")\n";
      // A nonzero group count puts an edges record before the values; it must be consumed first or
      // it would be printed as the values.
      if (ln != 0 && i + 1 < recs.size()) {
        Fields g(recs[i + 1]);
        out += "group edges of " + std::to_string(g.i4()) + " groups, ";
        // The first word is the integer count already printed, so it is skipped rather than shown
        // as a real.
        out += dump_values("edges", recs[i + 1], 1);
        ++i;
      }
      if (i + 1 < recs.size()) out += dump_values("values", recs[++i]);
    } else if (per_event && (r.size() == 12 || r.size() == 16)) {
      int nb = f.i4(), nc = f.i4();
      float w = f.r4();
      out += "event binning=" + std::to_string(nb) + " ncase=" + std::to_string(nc) + " weight=" + num(w);
      if (r.size() == 16) out += " mcase=" + std::to_string(f.i4());
      out += "\n";
      if (i + 1 >= recs.size()) break;
      // Consumed here so the loop never takes data for a new event: three full cells are also 12
      // bytes long. r still refers to the event record after the increment.
      const Record& d = recs[++i];
      // The 12-byte form is always followed by a count and pairs in one record; the 16-byte form
      // depends on the binning's flag, which reads as false for a binning not defined earlier.
      if (r.size() == 12 || lntzer[nb]) {
        Fields c(d);
        out += dump_pairs(d, c.i4(), 1);
      } else {
        out += dump_values("cells", d);
      }
    } else {
      out += "record of " + std::to_string(r.size()) + " bytes\n";
    }
  }
  // Comes last, after the output of the records that preceded the damage.
  if (!error.empty()) out += "error: " + error + "\n";
  return out;
}

}  // namespace usrdump
