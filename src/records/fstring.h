// Fixed-length, blank-padded text fields.
//
// Every text of the system is a field of a declared length, padded on the
// right with blanks; only the space counts as a blank. Two texts of different
// lengths compare equal when the shorter, padded with blanks, equals the
// longer. Positions count from 1.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace zqora {

// Compare two texts the way fixed-length fields compare: the shorter one is
// taken as padded with blanks to the length of the longer.
inline bool ftext_equal(std::string_view a, std::string_view b) {
  if (a.size() > b.size()) std::swap(a, b);
  if (b.compare(0, a.size(), a) != 0) return false;
  for (std::size_t i = a.size(); i < b.size(); ++i)
    if (b[i] != ' ') return false;
  return true;
}

// Length up to the last non-blank character (0 when all blank).
inline std::size_t ftext_len(std::string_view s) {
  std::size_t n = s.size();
  while (n > 0 && s[n - 1] == ' ') --n;
  return n;
}

inline std::string_view ftext_trim(std::string_view s) { return s.substr(0, ftext_len(s)); }

// Copy src into dst of length n: truncated, or padded with blanks.
inline void ftext_assign(char* dst, std::size_t n, std::string_view src) {
  std::size_t m = std::min(n, src.size());
  if (m > 0) std::memmove(dst, src.data(), m);  // src may be a view of dst itself
  std::memset(dst + m, ' ', n - m);
}

template <std::size_t N>
struct FString {
  char c[N];

  FString() { std::memset(c, ' ', N); }
  FString(std::string_view s) { ftext_assign(c, N, s); }
  FString(const char* s) { ftext_assign(c, N, s); }
  template <std::size_t M>
  FString(const FString<M>& o) { ftext_assign(c, N, o.view()); }

  FString& operator=(std::string_view s) {
    ftext_assign(c, N, s);
    return *this;
  }
  FString& operator=(const char* s) { return *this = std::string_view(s); }
  template <std::size_t M>
  FString& operator=(const FString<M>& o) {
    ftext_assign(c, N, o.view());
    return *this;
  }

  static constexpr std::size_t size() { return N; }
  std::string_view view() const { return std::string_view(c, N); }
  operator std::string_view() const { return view(); }
  std::string str() const { return std::string(c, N); }
  // The significant part: up to the last non-blank character.
  std::string_view trimmed() const { return ftext_trim(view()); }
  std::size_t len_trim() const { return ftext_len(view()); }
  bool blank() const { return len_trim() == 0; }

  // Character at position i (1-based).
  char& operator()(std::size_t i) { return c[i - 1]; }
  char operator()(std::size_t i) const { return c[i - 1]; }
  // Positions i..j (1-based, inclusive).
  std::string_view sub(std::size_t i, std::size_t j) const { return std::string_view(c + i - 1, j - i + 1); }
  // Replace positions i..j with s, padded or cut to fit.
  void set_sub(std::size_t i, std::size_t j, std::string_view s) { ftext_assign(c + i - 1, j - i + 1, s); }
  char* data() { return c; }
  const char* data() const { return c; }
  void clear() { std::memset(c, ' ', N); }

  friend bool operator==(const FString& a, std::string_view b) { return ftext_equal(a.view(), b); }
  friend bool operator==(const FString& a, const char* b) { return ftext_equal(a.view(), b); }
  template <std::size_t M>
  friend bool operator==(const FString& a, const FString<M>& b) { return ftext_equal(a.view(), b.view()); }
};

}  // namespace zqora
