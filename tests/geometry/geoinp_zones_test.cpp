// Region expressions with parentheses turned into zones, and the zone
// optimisation by names, by parallel axis planes and by bounding boxes.
#include <sstream>

#include "geoinp_fixture.h"

namespace zqtest {
namespace {

using namespace zqora;

// The zone list of an infix expression (tokens separated by blanks).
std::string zones_of(const std::string& infix) {
  // Token lists count from 1: slot 0 stays unused, and ntx is both the number of tokens and the
  // index of the last one.
  TokenBuf tx(MXEXEL + 2), txnew(MXEXEL + 2);
  std::istringstream in(infix);
  std::string t;
  int ntx = 0;
  while (in >> t) tx[static_cast<std::size_t>(++ntx)] = t;
  exp2rp(ntx, tx, MXEXEL);
  // The normalisation works in place on the postfix tokens and can change ntx, so the count is
  // looked at again before it is used.
  rpnorm(ntx, tx, MXEXEL);
  // A count below one comes back as text, so such a case fails its comparison with a readable
  // value and rp2exp never sees it.
  if (ntx < 1) return "count " + std::to_string(ntx);
  int ntxnew = 0;
  rp2exp(ntx, tx, ntxnew, txnew, MXEXEL);
  std::string s;
  for (int i = 1; i <= ntxnew; ++i) s += (i > 1 ? " " : "") + std::string(txnew[static_cast<std::size_t>(i)].trimmed());
  return s;
}

// Stops after the first step of zones_of, so the postfix order can be checked before normalisation
// rearranges it.
std::string rpn_of(const std::string& infix) {
  TokenBuf tx(MXEXEL + 2);
  std::istringstream in(infix);
  std::string t;
  int ntx = 0;
  while (in >> t) tx[static_cast<std::size_t>(++ntx)] = t;
  exp2rp(ntx, tx, MXEXEL);
  std::string s;
  for (int i = 1; i <= ntx; ++i) s += (i > 1 ? " " : "") + std::string(tx[static_cast<std::size_t>(i)].trimmed());
  return s;
}

class Zones : public GeoFixture {};

// The expected strings also fix the output form: within a zone the plus terms come before the
// minus terms, each group sorted by name, and a leading bar appears only when two or more zones
// are left.
TEST_F(Zones, ExpressionsBecomeZoneLists) {
  COMEPS.ipropt = 1;  // names only: no body is looked at
  struct Case {
    const char* infix;
    const char* zones;
    const char* why;
  };
  const Case cases[] = {
      {"+ a - ( b | - c )", "+ a + c - b", "a outside (b or not c): inside a and c, outside b"},
      {"+ a", "+ a", "a single body, no leading bar"},
      {"- a", "- a", "outside a only"},
      {"+ b + a", "+ a + b", "terms sorted"},
      {"+ a | + a", "+ a", "equal zones keep one"},
      {"( + a + b ) | + a", "+ a", "a zone inside another is absorbed"},
      {"+ a - b | + a + c", "| + a - b | + a + c", "both zones kept"},
      {"( + a | + b ) + c", "| + a + c | + b + c", "intersection distributes over a union"},
      {"+ a - ( b - c )", "| + a - b | + a + c", "a minus (b minus c)"},
      {"+ a + ( b | ( c - d ) )", "| + a + b | + a + c - d", "nested parentheses"},
      {"- ( - a )", "+ a", "double complement"},
      {"+ a - ( b + c ) - d", "| + a - b - d | + a - c - d", "a minus an intersection"},
      {"( + a | + b ) - ( c | d )", "| + a - c - d | + b - c - d", "union minus a union"},
      {"+ a + a - b", "+ a - b", "a repeated term"},
  };
  for (const Case& c : cases) EXPECT_EQ(zones_of(c.infix), c.zones) << c.infix << ": " << c.why;
  // A sign with no left operand gets the whole space, written @, in its place: the inner "- c"
  // becomes "@ c -", everything outside c.
  EXPECT_EQ(rpn_of("+ a - ( b | - c )"), "a b @ c - | -");
  // The only zone asks for inside and outside of a at once. With no zone left the region is an
  // abort, not an empty list.
  EXPECT_EQ(stop_text([] { zones_of("+ a - a"); }), "ABORT RP2EXP:After geometrical optimisation region ### is empty.");
  EXPECT_EQ(stop_text([] { zones_of("+ a - ( b"); }), "STOP EXP2RP: Unbalanced parenthesis");
  EXPECT_EQ(stop_text([] { zones_of("+ a )"); }), "STOP EXP2RP: Unbalanced parenthesis");
  // two operators in a row would leave the rewriting without an end
  EXPECT_EQ(stop_text([] { zones_of("+ a - - ( b )"); }), "STOP EXP2RP: Malformed expression");
  // A name followed directly by a parenthesis has no operator between its two operands.
  EXPECT_EQ(stop_text([] { zones_of("+ a ( b )"); }), "STOP EXP2RP: Malformed expression");
  // 98 nested pairs fill 99 stack entries; one more pair is too many
  auto nested = [](int n) {
    // The blanks matter because zones_of splits on them; n = 1 gives "( + a )".
    std::string s;
    for (int i = 0; i < n; ++i) s += "( ";
    s += "+ a";
    for (int i = 0; i < n; ++i) s += " )";
    return s;
  };
  EXPECT_EQ(zones_of(nested(98)), "+ a");
  EXPECT_EQ(stop_text([&] { zones_of(nested(99)); }), "STOP EXP2RP: Increase MXSTCK");
}

// Region v also covers the negative NAZ: c lies wholly inside b, a layout that gives mode 0 to
// region "over" in SafetyDistanceModes, yet v is expected to hold mode 1.
TEST_F(Zones, ReaderExpandsParenthesesIntoZones) {
  read("0 0 t\nSPH a 0 0 0 9\nSPH b 0 0 0 2\nSPH c 0 0 0 1\nEND\nr 5 +a -( b | -c )\nv -5 +b | +c\nEND\n", true,
       1e-4, 1);
  // Zones are counted here, not regions: one from r and two from v.
  EXPECT_EQ(GOMLOC.numr, 3);
  EXPECT_EQ(BLNKCM.nstor(GOMLOC.knbd), 3);
  EXPECT_NE(cap.out().find("r           5 +        a        +        c        -        b\n"), std::string::npos)
      << cap.out();
  // zone of r: +1 +3 -2
  const std::int32_t z1 = BLNKCM.nstor(GOMLOC.klcr);
  // Each term takes 4 words, so the three terms start at offsets 0, 4 and 8. The first word is the
  // body number in input order (a 1, b 2, c 3), negative for outside.
  EXPECT_EQ(BLNKCM.nstor(GOMLOC.kma + z1), 1);
  EXPECT_EQ(BLNKCM.nstor(GOMLOC.kma + z1 + 4), 3);
  EXPECT_EQ(BLNKCM.nstor(GOMLOC.kma + z1 + 8), -2);
  // a negative NAZ keeps the mode 1 of its region
  EXPECT_EQ(BLNKCM.nstor(GOMLOC.krdn + 1), 1);
}

struct ZoneCase {
  std::vector<std::string> plus, minus;
  std::vector<std::string> keep_plus, keep_minus;  // non-blank terms left; both empty: zone emptied
  const char* why;
};

// Runs optzon on one zone and compares what is left. Dropped terms show up as blank slots and are
// skipped, while the order of the remaining ones counts. The bodies must have been read before, as
// the result can depend on their geometry and on COMEPS.ipropt.
void check_zone(const ZoneCase& c) {
  // Both lists count from 1, so a case may hold at most MXTERM names on each side.
  Token plus[MXTERM + 1], minus[MXTERM + 1];
  int np = static_cast<int>(c.plus.size()), nm = static_cast<int>(c.minus.size());
  for (int i = 0; i < np; ++i) plus[i + 1] = c.plus[static_cast<std::size_t>(i)];
  for (int i = 0; i < nm; ++i) minus[i + 1] = c.minus[static_cast<std::size_t>(i)];
  optzon(np, plus, nm, minus);
  std::vector<std::string> kp, km;
  for (int i = 1; i <= np; ++i)
    if (!plus[i].blank()) kp.emplace_back(plus[i].trimmed());
  for (int i = 1; i <= nm; ++i)
    if (!minus[i].blank()) km.emplace_back(minus[i].trimmed());
  EXPECT_EQ(kp, c.keep_plus) << c.why;
  EXPECT_EQ(km, c.keep_minus) << c.why;
}

TEST_F(Zones, ParallelPlanesAtLevelTwo) {
  // Region r only completes the input; the cases hand body names straight to optzon. For a plane,
  // plus means below its coordinate and minus means above.
  read("0 0 t\nXYP p5 5\nXYP p3 3\nXYP p3b 3\nXZP q3 3\nSPH s 0 0 0 50\nEND\nr 5 +s\nEND\n", true, 1e-4, 2);
  const ZoneCase cases[] = {
      {{"p5", "p3"}, {}, {"p3"}, {}, "below 5 and below 3: below 3"},
      {{}, {"p5", "p3"}, {}, {"p5"}, "above 5 and above 3: above 5"},
      {{"p3"}, {"p5"}, {}, {}, "below 3 and above 5: empty"},
      {{"p5"}, {"p3"}, {"p5"}, {"p3"}, "below 5 and above 3: both needed"},
      {{"p3", "p3b"}, {}, {"p3"}, {}, "equal planes, equal signs: the first"},
      {{"p3"}, {"p3b"}, {}, {}, "equal planes, opposite signs: empty"},
      {{"p3", "q3"}, {}, {"p3", "q3"}, {}, "planes of different axes are not compared"},
      {{"@", "s"}, {}, {"s"}, {}, "the whole space disappears"},
      {{"s"}, {"@"}, {}, {}, "outside the whole space: empty"},
  };
  for (const ZoneCase& c : cases) check_zone(c);
  // at level 1 the planes are left alone
  COMEPS.ipropt = 1;
  // The same pair lost p5 at level 2. Here both stay and only their order changes.
  check_zone({{"p5", "p3"}, {}, {"p3", "p5"}, {}, "level 1: names only, sorted"});
  // A result of -1 means the two half spaces share nothing, 1 that the first term is implied by
  // the second and can go. Planes at the same coordinate with opposite signs count as empty.
  EXPECT_EQ(kilpla('+', 3.0, '-', 3.0), -1);
  EXPECT_EQ(kilpla('-', 3.0, '-', 4.0), 1);  // above 4 implies above 3
  EXPECT_EQ(kilpla('-', 4.0, '+', 3.0), -1);
}

TEST_F(Zones, BoundingBoxesAtLevelThree) {
  // Ranges behind the cases: s1, box and cyl span -1 to 1 in x, s2 spans 4 to 6. In z the box ends
  // at 1, near starts at 0.5 and far at 4, so only near can cut the box.
  read("0 0 t\nSPH s1 0 0 0 1\nSPH s2 5 0 0 1\nRPP box -1 1 -1 1 -1 1\nSPH far 0 0 5 1\nSPH near 0 0 1.5 1\n"
       "ZCC cyl 0 0 1\nXYP top 10\nEND\nr 5 +s1\nEND\n",
       true, 1e-4, 3);
  const ZoneCase cases[] = {
      {{"s1", "s2"}, {}, {}, {}, "two spheres apart along x"},
      {{"box"}, {"far", "near"}, {"box"}, {"near"}, "the far sphere cannot touch the box"},
      {{"cyl", "top"}, {"far"}, {"cyl", "top"}, {"far"}, "unbounded bodies never empty a zone"},
      {{"cyl", "s2"}, {}, {}, {}, "the cylinder's x range misses the sphere"},
  };
  for (const ZoneCase& c : cases) check_zone(c);
  double b[6];
  // Bodies go by input order, so 3 is the box. The array holds low and high for x, y and z in
  // turn; with accuracy 1e-4 the margin is 0.01, which moves -1 to -1.01.
  bdybbx(3, b);  // the box, moved out by 100 times the accuracy
  EXPECT_DOUBLE_EQ(b[0], -1.01);
  EXPECT_DOUBLE_EQ(b[5], 1.01);
  bdybbx(6, b);  // ZCC: z unbounded
  EXPECT_EQ(b[4], -1e30);
  EXPECT_EQ(b[5], 1e30);
  EXPECT_DOUBLE_EQ(b[1], 1.01);
  bdybbx(7, b);  // XYP: below z = 10
  EXPECT_DOUBLE_EQ(b[5], 10.01);
  EXPECT_EQ(b[4], -1e30);
  // a ZEC of equal semi-axes lists as a ZCC
  int jtype = 0, n = 0;
  FString<3> ch;
  double f[30];
  getbdy(6, jtype, ch, f, n);
  EXPECT_EQ(jtype, 10);
  EXPECT_EQ(n, 3);
  EXPECT_EQ(ch, "ZCC");
  // Only seven bodies were read, so number 99 does not exist and is reported by a parameter count
  // of zero.
  getbdy(99, jtype, ch, f, n);
  EXPECT_EQ(n, 0);
}

TEST_F(Zones, SafetyDistanceModes) {
  // Mode 1 stands for zones that do not overlap, 0 for a possible overlap. The spheres of "two"
  // have radius 1 and centres 2 apart, so they meet in a single point and still count as separate.
  // In "over", s1 lies wholly inside big.
  read("0 0 t\nSPH s1 0 0 0 1\nSPH s2 2 0 0 1\nSPH big 0 0 0 10\nRPP box 5 6 5 6 5 6\nPLA p 0 0 1 0 0 0\nEND\n"
       "two 5 +s1 | +s2\nexcl 5 +big -s1 | +s1\nplanes 5 +p | -p +big\nover 5 +big | +s1\nin 5 +box | +big -box\n"
       "END\n",
       true, 1e-4, 1);
  // s1 and s2 touch: separated; opposite signs; opposite plane signs; a sphere in a sphere overlaps;
  // a box in an excluded box
  EXPECT_EQ(words(GOMLOC.krdn, 5), (std::vector<std::int32_t>{1, 1, 1, 0, 1}));
  EXPECT_NE(cap.out().find(" *** Region #      4 over     Dnear according to possible overlapping ORs ***"),
            std::string::npos);
  EXPECT_NE(cap.out().find(" *** Region #      1 two      Dnear according to    no    overlapping ORs ***"),
            std::string::npos);
}

}  // namespace
}  // namespace zqtest
