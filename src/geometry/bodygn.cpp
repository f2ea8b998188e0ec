// The body pass: the body records of the scratch unit are read back, the
// directives between them applied, every body converted to the stored form
// the ray-body intersections read, named, sized, and the tracking accuracy
// chosen from the size of the geometry.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "geometry/geoinput.h"
#include "records/geowrk.h"
#include "records/global.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/units.h"

namespace zqora {

// Indexed by the input type number, which kBodyExtra and kInternal share; the three tables must
// keep the same order. Index 0 means no type, and 21 is the END record, which has no entry in the
// other two.
const char* const kBodyTypes[22] = {"   ", "ARB", "SPH", "RCC", "REC", "TRC", "ELL", "BOX", "WED", "RPP", "ZCC",
                                    "ZEC", "XYP", "XZP", "YZP", "PLA", "XCC", "XEC", "YCC", "YEC", "QUA", "END"};
// Number of parameters beyond the six of the first values line: a REC has 6 + 6 = 12, an ARB 30. A
// negative entry means that some of the six are unused, as for a SPH with 6 - 2 = 4.
const int kBodyExtra[21] = {0, 24, -2, 1, 6, 2, 1, 6, 6, 0, -3, -2, -5, -5, -5, 0, -3, -2, -3, -2, 4};

// Returns 0 for a text that is no known type, which body_type turns into a stop.
int body_type_index(std::string_view type3) {
  for (int i = 1; i <= 21; ++i)
    if (ftext_equal(type3, kBodyTypes[i])) return i;
  return 0;
}

namespace {

constexpr double kMaxParameter = 1e30;  // largest body parameter accepted, cm

// Internal type code of each input type.
constexpr int kInternal[21] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 10, 11, 11, 11, 12, 13, 13, 14, 14, 15};

std::string padded(std::string s) {
  // The fixed-column substr calls need the columns to exist. The widest layout is six fields of
  // 22, which is 132 columns.
  if (s.size() < 132) s.resize(132, ' ');
  return s;
}

double field(const std::string& line, std::size_t pos, std::size_t width, int d) {
  if (pos >= line.size()) return 0.0;
  auto v = read_real_field(std::string_view(line).substr(pos, width), d);
  if (!v) zqabrt("BODYGN", "UNREADABLE BODY PARAMETER");
  return *v;
}

void echo_comment(int iout, const std::string& line) {
  write_fmt(iout, "(1X,'*')");
  write_fmt(iout, "(' *---------------   ',A79,'   ---------------*')", {std::string_view(line).substr(1, 79)});
  write_fmt(iout, "(1X,'*')");
}

// Names must fit in eight characters, so the text in front shrinks as the number grows: 7 gives
// "Body.#7", 123 gives "Body#123", and from eight digits on the number stands alone.
FString<8> default_name(int number) {
  const Vxlgcm& v = VXLGCM;
  auto fmt1 = [](const char* f, int k) { return FString<8>(format_fmt(f, {k})[0]); };
  if (v.lvxlgm) {
    if (number == v.nb0vxl) return FString<8>("VOXEL");
    if (number >= v.nbvxlg) {
      // Numbers from nbvxlg on form two groups, each counted from 1. With nbvxlg = 10 and nrvxlg =
      // 5, body 12 becomes VOXEL003 and body 15 becomes VOXELB01.
      const bool second = number >= v.nbvxlg + v.nrvxlg;
      const int k = second ? number - v.nbvxlg - v.nrvxlg + 1 : number - v.nbvxlg + 1;
      if (k > 9999) zqabrt("BODYGN", "IB >= 10000");
      if (!second) {
        if (k < 10) return fmt1("('VOXEL00',I1)", k);
        if (k < 100) return fmt1("('VOXEL0',I2)", k);
        if (k < 1000) return fmt1("('VOXEL',I3)", k);
        return fmt1("('VOXE',I4)", k);
      }
      if (k < 10) return fmt1("('VOXELB0',I1)", k);
      if (k < 100) return fmt1("('VOXELB',I2)", k);
      if (k < 1000) return fmt1("('VOXEB',I3)", k);
      return fmt1("('VOXB',I4)", k);
    }
  }
  if (number < 10) return fmt1("('Body.#',I1)", number);
  if (number < 100) return fmt1("('Body.#',I2)", number);
  if (number < 1000) return fmt1("('Body#',I3)", number);
  if (number < 10000) return fmt1("('Bod#',I4)", number);
  if (number < 100000) return fmt1("('Bod',I5)", number);
  if (number < 1000000) return fmt1("('Bd',I6)", number);
  if (number < 10000000) return fmt1("('B',I7)", number);
  if (number <= 99999999) return fmt1("(I8)", number);
  zqstop_error(" BODYGN:BODY-NUMBER-TOO-LARGE");
}

// The callers go on as if the body were good after this call, so it must not return. The test on
// iout keeps the message from being written twice to unit 11.
[[noreturn]] void refuse_body(int iout, const FString<8>& name, std::string_view type, std::string_view why,
                              std::string_view reason) {
  const char* f = "(/,' *** Body ',A8,' (',A3,'): ',A,', execution terminated ***')";
  write_fmt(iout, f, {name.view(), type, why});
  if (iout != 11) write_fmt(11, f, {name.view(), type, why});
  write_fmt(15, f, {name.view(), type, why});
  zqabrt("BODYGN", reason);
}

double vlen(const double* v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

}  // namespace

// Turns an ARB in place from vertices and face words into planes. Afterwards words 1 to 24 hold
// four numbers per face, a unit normal and an offset, word 25 the smallest distance between
// vertices and word 26 the number of faces. A bad face raises ierr and returns at once, leaving
// the later planes zero.
void arbver(double* f, int& ierr, int iout) {
  // f[1..30]: 8 vertices, then 6 face words
  double x[4][9];
  for (int v = 1; v <= 8; ++v)
    for (int j = 1; j <= 3; ++j) x[j][v] = f[3 * (v - 1) + j];
  // The planes go into the words the vertices came from, so the vertices must be copied out first.
  // Faces that are not given stay zero.
  for (int i = 1; i <= 24; ++i) f[i] = 0.0;
  int dig[7][5] = {};
  int nface = 6, vmax = 0;
  for (int i = 1; i <= 6; ++i) {
    const double w = f[24 + i];
    // The size test keeps the conversion to an integer in range; a larger word counts as 0, which
    // ends the list of faces.
    const long iw = std::fabs(w) < 1e9 ? static_cast<long>(w) : 0;
    int nz = 0;
    long r = iw < 0 ? -iw : iw;
    for (int d = 1; d <= 4; ++d) {
      // Digits are taken from the right, so face word 1234 gives dig[i][1] = 4 up to dig[i][4] =
      // 1.
      dig[i][d] = static_cast<int>(r % 10);
      r /= 10;
      if (dig[i][d] != 0) ++nz;
      // vmax is the highest vertex that a face uses. Vertices above it take no part in the
      // distances or in the side test, so a solid with fewer than eight corners can leave the rest
      // blank.
      vmax = std::max(vmax, std::min(dig[i][d], 8));
    }
    // The first empty face word ends the list, and later ones are not looked at.
    if (nz == 0) {
      nface = i - 1;
      break;
    }
    // A plane needs three vertices, so at least three digits must be non-zero.
    if (nz <= 2) {
      ++ierr;
      write_fmt(iout, "(' ERROR IN SIDE DESCRIPTION',2I10,F10.0)", {i, 5, w});
      return;
    }
  }
  double d2min = 0.0;
  bool any = false;
  for (int a = 1; a <= vmax; ++a)
    for (int b = a + 1; b <= vmax; ++b) {
      double s = 0.0;
      for (int j = 1; j <= 3; ++j) s += (x[j][a] - x[j][b]) * (x[j][a] - x[j][b]);
      // Coincident vertices are passed over, as a distance of zero would make the tolerance below
      // zero too.
      if (s > 0.0 && (!any || s < d2min)) {
        d2min = s;
        any = true;
      }
    }
  const double dmin = any ? std::sqrt(d2min) : 1e20;
  for (int i = 1; i <= nface; ++i) {
    // The plane is taken through the three leading digits; the last one may be 0 for a triangle.
    // Word 1230 uses vertices 2, 3 and 1, while 123 has a zero in front, fails the range test and
    // is refused.
    const int j1 = dig[i][3], j2 = dig[i][2], j4 = dig[i][4];
    double N[3] = {0, 0, 0}, d = 0.0, e = 0.0;
    int nneg = 0, npos = 0;
    if (j1 >= 1 && j1 <= 8 && j2 >= 1 && j2 <= 8 && j4 >= 1 && j4 <= 8) {
      double u[3], w[3];
      for (int j = 0; j < 3; ++j) {
        u[j] = x[j + 1][j1] - x[j + 1][j2];
        w[j] = x[j + 1][j1] - x[j + 1][j4];
      }
      N[0] = u[1] * w[2] - u[2] * w[1];
      N[1] = u[2] * w[0] - u[0] * w[2];
      N[2] = u[0] * w[1] - u[1] * w[0];
      // Sets the plane as N * x + d = 0, so the sign of the left side tells on which side a vertex
      // lies.
      d = -(N[0] * x[1][j1] + N[1] * x[2][j1] + N[2] * x[3][j1]);
      e = vlen(N);
    }
    if (e > 0.0) {
      for (int j = 1; j <= vmax; ++j) {
        const double s = (N[0] * x[1][j] + N[1] * x[2][j] + N[2] * x[3][j] + d) / e;
        // A vertex this near counts as lying on the face. The tolerance follows the smallest
        // vertex distance, so it scales with the body.
        if (std::fabs(s) < 1e-6 * dmin) continue;
        if (s < 0) ++nneg;
        else ++npos;
      }
    }
    double scale = 0.0;
    // The vertices off the face must all lie on one side of it. The sign of the scale then turns
    // the normal towards them, so N * x + d is positive inside the solid. Vertices on both sides,
    // or none off the plane, leave the scale at 0 and the face is refused.
    if (e > 0.0 && nneg == 0 && npos > 0) scale = 1.0 / e;
    else if (e > 0.0 && npos == 0 && nneg > 0) scale = -1.0 / e;
    if (scale == 0.0) {
      ++ierr;
      const double word = f[24 + i];
      write_fmt(iout, "(' ERROR IN FACE DESCRIPTION',3I10,/,5D15.7)",
                {i, nneg, npos, static_cast<int>(word), N[0], N[1], N[2], d});
      return;
    }
    // Face i fills words 4 * i - 3 to 4 * i, so face 2 has its normal in words 5 to 7 and its
    // offset in word 8.
    for (int j = 0; j < 3; ++j) f[4 * i - 3 + j] = N[j] * scale;
    f[4 * i] = d * scale;
  }
  f[25] = dmin;
  f[26] = nface;
  std::vector<FItem> items;
  for (int i = 1; i <= 26; ++i) items.emplace_back(f[i]);
  write_fmt(iout, "(30X,4D15.7)", items);
}

namespace {

// State of one body pass: the scratch unit and its line, the running
// counters, the directive blocks and the three largest body sizes.
struct BodyPass {
  int iout, in;
  bool named;
  // A reference to the caller's counter, so the lines read are counted there as the pass goes on.
  int& icread;
  std::string line{};
  // Starts at 4 because four words stand in front of each body's parameters: its name and the
  // three cache words that a run-time move resets.
  std::int32_t l2 = 4;  // last fpd word used
  int ll3 = 0;          // running body position
  // Set and cleared by lextrt as directive lines are met. They hold for every body read until
  // then, and one still set after END is an error.
  bool lexfct = false, ltrans = false, lrottr = false;
  double expfct = 1.0, xt = 0.0, yt = 0.0, zt = 0.0;
  int irottr = 0;
  // The starting sizes are positive, so the accuracy formula has a usable dimension even with
  // fewer than three bodies.
  double dsbmax = 1e-4, dsbmx1 = 1e-4, dsmbdy = 1e-4;
  int itymax = 0;
};

// One body record as read: its type, name, number and parameters
// (p[1..] in card order).
struct BodyCard {
  FString<3> type;
  FString<8> name;
  int number = 0;
  // Counted from 1, with room for the 30 parameters of an ARB.
  double p[31] = {};
  std::string value_line;  // the last line read for the body's first values
};

// The fixed tolerances of the geometry and the tracker words a new
// geometry starts from.
void reset_geometry_state() {
  // COMEPS dsmamx is left alone here on purpose of the rule in choose_accuracy: a positive value
  // set beforehand is kept.
  COMEPS.epscgm = 1e-12;
  COMEPS.epsp1 = 1.000000000001;
  COMEPS.epso10 = 1e-13;
  COMEPS.epsx10 = 1e-11;
  COMEPS.epsohu = 1e-14;
  COMEPS.epscg2 = 1e-13;
  COMEPS.csneps = 5e-16;
  COMEPS.onepsh = 1.00000000000001;
  PAREM.pinf = 1e20;
  PAREM.pinfmn = 9.999999e19;
  for (int j = 1; j <= 3; ++j) {
    PAREM.xb[j] = 1.999e10;
    // Each component is 1 / sqrt(3), so the starting direction is a unit vector.
    PAREM.wb[j] = 0.5773502691896257;
  }
  PAREM.irp = 1;
  PAREM.kloop = 0;
  PAREM.kmloop = 0;
  CMNEAR.bnnear = 0.0;
  CMNEAR.dsnear = 0.0;
  CMNEAR.ldnear = false;
  VXLGCM.linvxl = false;
  VXLGCM.icrvxl = 0;
  VXLGCM.ifcvxl = 0;
}

// The END record closes the input, so running out of lines earlier is an error. Value lines are
// read directly through here, so comments and directives are recognised between records but not
// inside one.
void next_line(BodyPass& bp) {
  if (!unit_read(bp.in, bp.line)) zqabrt("BODYGN", "EOF ON THE GEOMETRY SCRATCH UNIT");
  ++bp.icread;
  bp.line = padded(bp.line);
}

// Reads up to the first line of the next record: comments are echoed,
// directive lines applied and, in the name-based form, blank lines skipped.
void next_record_line(BodyPass& bp) {
  for (;;) {
    next_line(bp);
    const std::string& line = bp.line;
    if (line[0] == '*' || line[0] == '!') {
      echo_comment(bp.iout, line);
      continue;
    }
    // A line starting with "$" is skipped only if lextrt accepts it; otherwise it is taken as a
    // body record.
    if (line[0] == '$' &&
        lextrt(line, bp.lexfct, bp.ltrans, bp.lrottr, bp.expfct, bp.xt, bp.yt, bp.zt, bp.irottr, bp.iout))
      continue;
    if (bp.named && ftext_len(line) == 0) continue;
    return;
  }
}

// Decodes the record's type, name, number and first six parameters, and
// echoes them.
void read_body_card(BodyPass& bp, BodyCard& c, std::int32_t l1) {
  c.type = FString<3>(std::string_view(bp.line).substr(2, 3));
  double* p = c.p;
  if (bp.named) {
    c.name = std::string_view(bp.line).substr(6, 8);
    auto num = read_int_field(std::string_view(bp.line).substr(15, 9));
    c.number = num ? static_cast<int>(*num) : 0;
    // This line is read before the type is examined, so in the name-based form an END record must
    // be followed by one more line as well.
    next_line(bp);
    for (int i = 0; i < 6; ++i) p[i + 1] = field(bp.line, static_cast<std::size_t>(22 * i), 22, 15);
    std::vector<FItem> items{c.type.view(), c.name.view(), c.number};
    for (int i = 1; i <= 6; ++i) items.emplace_back(p[i]);
    items.emplace_back(l1);
    write_fmt(bp.iout, "(2X,A3,1X,A8,1X,I9,6D16.8,I10)", items);
  } else {
    auto num = read_int_field(std::string_view(bp.line).substr(5, 5));
    c.number = num ? static_cast<int>(*num) : 0;
    // In the number-based form the values share the line with type and number: six fields of 20
    // from column 11 on.
    for (int i = 0; i < 6; ++i) p[i + 1] = field(bp.line, static_cast<std::size_t>(10 + 20 * i), 20, 13);
    std::vector<FItem> items{c.type.view(), c.number};
    for (int i = 1; i <= 6; ++i) items.emplace_back(p[i]);
    items.emplace_back(l1);
    write_fmt(bp.iout, "(2X,A3,I5,6D15.7,I5)", items);
  }
  // Must be saved here, since read_extra_parameters overwrites bp.line and check_deprecated_body
  // prints this one later.
  c.value_line = bp.line;
  // A blank, zero or unreadable number falls back to the body's position in the input.
  if (c.number == 0) c.number = bp.ll3;
}

// The type index of the record; an unknown type stops the run.
int body_type(int iout, const FString<3>& type) {
  PAREM.ctype = type.view();
  const int it = body_type_index(type.view());
  if (it == 0) {
    std::vector<FItem> items{type.view()};
    for (int i = 1; i <= 21; ++i) items.emplace_back(kBodyTypes[i]);
    write_fmt(iout, "(' ITYPE=',A3,' does not equal any of the following  :',/,2X,21(A3,2X))", items);
    zqstop_error();
  }
  return it;
}

// The parameters beyond the first six, from the lines that follow.
void read_extra_parameters(BodyPass& bp, BodyCard& c, int npar) {
  const int nextra = npar - 6;
  // Rounds up to whole lines of six values: the 4 extra values of a QUA take one line, the 24 of
  // an ARB take four.
  const int nlines = (nextra + 5) / 6;
  double* p = c.p;
  for (int ln = 0; ln < nlines; ++ln) {
    next_line(bp);
    const int nin = std::min(6, nextra - 6 * ln);
    for (int i = 0; i < nin; ++i)
      p[7 + 6 * ln + i] = bp.named ? field(bp.line, static_cast<std::size_t>(22 * i), 22, 15)
                                   : field(bp.line, static_cast<std::size_t>(10 + 20 * i), 20, 13);
    std::vector<FItem> items;
    for (int i = 0; i < nin; ++i) items.emplace_back(p[7 + 6 * ln + i]);
    write_fmt(bp.iout, bp.named ? "(24X,6D16.8)" : "(10X,6D15.7)", items);
  }
  // read_body has already reserved the first six words, so just the extra ones are added.
  bp.l2 += nextra;
}

// Parameters beyond 1e30 cm (or not numbers) would overflow the derived
// quantities; they are refused before and after the directives.
void check_parameter_range(int iout, const BodyCard& c, int npar) {
  // The negated comparison below also catches a NaN, for which every ordered comparison is false.
  const double* b = c.p + 1;
  for (int i = 0; i < npar; ++i)
    if (!(std::fabs(b[i]) <= kMaxParameter))
      refuse_body(iout, c.name, c.type.view(), "a parameter is beyond 1e30 in magnitude or not a number",
                  "BODY PARAMETER OUT OF RANGE");
}

// The expansion and translation of the open directive blocks.
void apply_directives(const BodyPass& bp, BodyCard& c, int it, int npar) {
  check_parameter_range(bp.iout, c, npar);
  // The expansion comes before the translation, so the shift itself is not expanded. The rotation
  // is not applied to the parameters; read_body merely stores its index with the body.
  if (bp.lexfct) bdexpn(it, c.p + 1, npar, bp.expfct);
  if (bp.ltrans) bdtran(it, c.p + 1, npar, bp.xt, bp.yt, bp.zt);
  check_parameter_range(bp.iout, c, npar);
}

// ARB, BOX and WED given by name run only when GLOBAL allows them.
void check_deprecated_body(const BodyCard& c) {
  if (!GLOBAL.ldpbdy) {
    const char* f =
        "(/,' *** Deprecated body! Execution terminated ***',/,' *** Put SDUM=DEPRBODY in GLOBAL to temporarily',"
        "' allow at your own risk ***',/,1X,A)";
    write_fmt(11, f, {ftext_trim(c.value_line)});
    write_fmt(15, f, {ftext_trim(c.value_line)});
    zqstop_error();
  }
  const char* f =
      "(/,' *** Deprecated body! Temporarily tolerated ***',/,' *** at your own risk: you were warned !!   ***',"
      "/,1X,A)";
  write_fmt(11, f, {ftext_trim(c.value_line)});
  write_fmt(15, f, {ftext_trim(c.value_line)});
}

// Size of the body, from its input parameters b (card order from b[0]).
double body_size(int it, const double* b, bool named) {
  // Works on the parameters in card form. A QUA falls to the default and gets 0 here; store_form
  // sets its size.
  double dsbcur = 0.0;
  auto amax3 = [&](auto g) {
    double m = 0.0;
    for (int k = 0; k < 3; ++k) m = std::max(m, g(k));
    return m;
  };
  switch (it) {
    // No size is derived for an ARB or a wedge; a fixed 100 cm is used.
    case 1: case 8: dsbcur = 100.0; break;
    case 2: dsbcur = amax3([&](int k) { return std::fabs(b[k]); }) + b[3]; break;
    case 3: dsbcur = amax3([&](int k) { return std::fabs(b[k] + b[3 + k]); }) + b[6]; break;
    case 5: dsbcur = amax3([&](int k) { return std::fabs(b[k] + b[3 + k]); }) + std::max(b[6], b[7]); break;
    case 4:
      // The two input forms differ: the name-based one also counts the first semi-axis, the
      // number-based one just the second.
      dsbcur = named ? amax3([&](int k) { return std::fabs(b[k] + b[3 + k]) + std::fabs(b[6 + k]) + std::fabs(b[9 + k]); })
                     : amax3([&](int k) { return std::fabs(b[k] + b[3 + k]) + std::fabs(b[9 + k]); });
      break;
    case 6:
      for (int k = 0; k < 6; ++k) dsbcur = std::max(dsbcur, std::fabs(b[k] + b[6]));
      break;
    case 7:
      dsbcur = amax3([&](int k) {
        return std::fabs(b[k]) + std::fabs(b[3 + k]) + std::fabs(b[6 + k]) + std::fabs(b[9 + k]);
      });
      break;
    case 9:
      for (int k = 0; k < 6; ++k) dsbcur = std::max(dsbcur, std::fabs(b[k]));
      break;
    case 10: case 16: case 18:
      dsbcur = std::max(std::fabs(b[0]), std::fabs(b[1])) + b[2];
      break;
    case 11: case 17: case 19:
      dsbcur = std::max(std::fabs(b[0]), std::fabs(b[1])) + std::max(b[2], b[3]);
      break;
    case 12: case 13: case 14: dsbcur = std::fabs(b[0]); break;
    case 15: dsbcur = vlen(b); break;
    default: break;
  }
  return dsbcur;
}

// Bodies whose parameters describe no solid are refused: the stored forms
// would silently track something else (a negative radius kept as its
// square or read as an empty body, a zero edge of a box or wedge opening
// it into an infinite prism, slanted edges clipping a different solid).
void refuse_negative(int iout, const BodyCard& c, double v, std::string_view why, std::string_view reason) {
  if (v < 0.0) refuse_body(iout, c.name, c.type.view(), why, reason);
}

// The three edges of a box or wedge: non-zero and perpendicular to within
// the rounding of typed-in direction cosines (1e-6 of the product of the
// lengths).
void check_edges(int iout, const BodyCard& c, const double* b) {
  const std::string t(c.type.view());
  const double* H[3] = {b + 3, b + 6, b + 9};
  for (const double* h : H)
    if (!(vlen(h) > 0.0)) refuse_body(iout, c.name, c.type.view(), "an edge vector of zero length", t + " WITH A ZERO EDGE");
  for (int i = 0; i < 3; ++i)
    for (int j = i + 1; j < 3; ++j) {
      // The dot product over the product of the lengths is the cosine of the angle. For edges of
      // 10 and 20 cm the largest product accepted is 1e-6 * 200 = 2e-4.
      const double d = H[i][0] * H[j][0] + H[i][1] * H[j][1] + H[i][2] * H[j][2];
      if (std::fabs(d) > 1e-6 * vlen(H[i]) * vlen(H[j]))
        refuse_body(iout, c.name, c.type.view(), "its edge vectors are not perpendicular",
                    t + " EDGES NOT PERPENDICULAR");
    }
}

// Has to run before store_form, where squaring would hide a negative radius. A radius of zero
// passes. A REC is not tested here but in store_form and check_rec_perpendicular.
void check_shape(int iout, const BodyCard& c, int it) {
  const double* b = c.p + 1;
  const std::string t(c.type.view());
  switch (it) {
    case 2: refuse_negative(iout, c, b[3], "a negative radius", t + " WITH A NEGATIVE RADIUS"); break;
    case 3: refuse_negative(iout, c, b[6], "a negative radius", t + " WITH A NEGATIVE RADIUS"); break;
    case 5:
      // Testing the smaller of the two radii covers both.
      refuse_negative(iout, c, std::min(b[6], b[7]), "a negative radius", t + " WITH A NEGATIVE RADIUS");
      break;
    case 6: {
      const double f[3] = {b[3] - b[0], b[4] - b[1], b[5] - b[2]};
      // b[6] is compared with the full distance between the foci, so it counts as the whole major
      // axis. Equality is accepted.
      if (b[6] < vlen(f))
        refuse_body(iout, c.name, c.type.view(), "the major axis is shorter than the distance of the foci",
                    t + " AXIS SHORTER THAN FOCAL DISTANCE");
      break;
    }
    case 7: case 8: check_edges(iout, c, b); break;
    case 9:
      for (int k = 0; k < 3; ++k)
        if (b[2 * k] > b[2 * k + 1])
          refuse_body(iout, c.name, c.type.view(), "a lower limit above its upper limit", t + " LIMITS INVERTED");
      break;
    case 10: case 16: case 18:
      refuse_negative(iout, c, b[2], "a negative radius", t + " WITH A NEGATIVE RADIUS");
      break;
    case 11: case 17: case 19:
      refuse_negative(iout, c, std::min(b[2], b[3]), "a negative semi-axis", t + " WITH A NEGATIVE SEMI-AXIS");
      break;
    default: break;
  }
}

// Converts the parameters P[1..] to the stored form the intersections
// read; the quadric's size follows from its normalised coefficients.
void store_form(int iout, BodyCard& c, int it, double& dsbcur) {
  // P counts from 1 and b from 0 over the same words, so b + 3 starts at P[4].
  double* P = c.p;
  const double* b = P + 1;
  switch (it) {
    case 2: P[5] = P[4] * P[4]; break;
    case 4: {
      // These lengths become divisors in check_rec_perpendicular, so the zero test has to come
      // first.
      if (vlen(b + 3) == 0.0 || vlen(b + 6) == 0.0 || vlen(b + 9) == 0.0)
        refuse_body(iout, c.name, c.type.view(), "a height or semi-axis vector of zero length", "REC WITH A ZERO VECTOR");
      break;
    }
    case 10: case 16: case 18: {
      const double r = P[3];
      // Circular cylinders share the six-word form of the elliptic ones: radius 3 is stored as 9,
      // 9, 3, 3 after the centre.
      P[3] = r * r; P[4] = r * r; P[5] = r; P[6] = r;
      break;
    }
    case 11: case 17: case 19: {
      // Both semi-axes are saved first because their words are overwritten with the squares. A = 2
      // and B = 5 become 4, 25, 5, 2.
      const double a = P[3], bb = P[4];
      P[5] = std::max(a, bb);
      P[6] = std::min(a, bb);
      P[3] = a * a;
      P[4] = bb * bb;
      break;
    }
    // The three axis planes share one internal code, so this word tells them apart: 3 for z, 2 for
    // y, 1 for x. lstbdy uses it to get the input type back.
    case 12: P[2] = 3.0; break;
    case 13: P[2] = 2.0; break;
    case 14: P[2] = 1.0; break;
    case 15: {
      const double h = vlen(P + 1);
      if (!(h > 0.0)) refuse_body(iout, c.name, c.type.view(), "the normal of the plane has zero length", "PLA WITH A ZERO NORMAL");
      for (int j = 1; j <= 3; ++j) P[j] /= h;
      // The words 4 to 6 still hold the given point here and are cleared afterwards. The normal
      // (0, 0, 2) through (1, 1, 3) is stored as (0, 0, 1) with offset -3.
      P[4] = -(P[1] * P[4] + P[2] * P[5] + P[3] * P[6]);
      P[5] = 0.0;
      P[6] = 0.0;
      break;
    }
    case 20: {
      // Scaling all ten coefficients by one factor leaves the surface unchanged and makes the
      // fixed threshold of 0.05 below meaningful. With 1, 1, 1 in the first three words and -4 in
      // the tenth, the size comes out as 2.
      double s = 0.0;
      for (int j = 1; j <= 10; ++j) s += P[j] * P[j];
      s = std::sqrt(s);
      if (!(s > 0.0)) refuse_body(iout, c.name, c.type.view(), "all ten coefficients are zero", "QUA WITH ALL COEFFICIENTS ZERO");
      for (int j = 1; j <= 10; ++j) P[j] /= s;
      const double h = std::sqrt(std::fabs(P[10]));
      dsbcur = h;
      for (int j = 1; j <= 6; ++j)
        if (std::fabs(P[j]) > 0.05) dsbcur = std::max(dsbcur, h / std::sqrt(std::fabs(P[j])));
      for (int j = 7; j <= 9; ++j)
        if (std::fabs(P[j]) > 0.05) dsbcur = std::max(dsbcur, h / std::fabs(P[j]));
      break;
    }
    default: break;
  }
}

// The height and the two semi-axes of a REC must be perpendicular to
// within the rounding of the body's size.
void check_rec_perpendicular(const double* b, double dsbcur) {
  // The quotients below are the cosine times the root of the two lengths, so they are lengths
  // themselves and can be compared with the body's size. For lengths 100 and 4 a cosine c gives 20
  // * c.
  const double* H = b + 3; const double* R1 = b + 6; const double* R2 = b + 9;
  auto dot = [](const double* u, const double* v) { return u[0] * v[0] + u[1] * v[1] + u[2] * v[2]; };
  const double h = vlen(H), r1 = vlen(R1), r2 = vlen(R2);
  const double d1 = dot(H, R1) / std::sqrt(h * r1);
  const double d2 = dot(H, R2) / std::sqrt(r2 * h);
  const double d3 = dot(R1, R2) / std::sqrt(r2 * r1);
  if (std::fabs(d1) > 2e-15 * dsbcur) zqabrt("BODYGN", "REC HEIGHT NOT PERP. TO 1ST SEMIAXIS");
  if (std::fabs(d2) > 2e-15 * dsbcur) zqabrt("BODYGN", "REC HEIGHT NOT PERP. TO 2ND SEMIAXIS");
  if (std::fabs(d3) > 2e-15 * dsbcur) zqabrt("BODYGN", "REC 1ST AND 2ND SEMIAXIS NOT PERP.");
}

// Keeps the three largest body sizes and the type of the largest.
void track_largest_sizes(BodyPass& bp, double dsbcur, int it) {
  // The sizes move down one place when a larger one arrives: 5, 20, 10 ends as 20, 10, 5. The
  // tests are strict, so a body equal to the largest goes into second place and itymax keeps the
  // type of the first.
  if (dsbcur > bp.dsbmax) {
    bp.dsmbdy = bp.dsbmx1;
    bp.dsbmx1 = bp.dsbmax;
    bp.dsbmax = dsbcur;
    bp.itymax = it;
  } else if (dsbcur > bp.dsbmx1) {
    bp.dsmbdy = bp.dsbmx1;
    bp.dsbmx1 = dsbcur;
  } else if (dsbcur > bp.dsmbdy) {
    bp.dsmbdy = dsbcur;
  }
}

// Reads one body record and stores it; false at the END record.
bool read_body(BodyPass& bp, WorkTable<std::int32_t> ma, WorkTable<double> fpd, std::int32_t& n) {
  ++bp.ll3;
  // The parameters start here, behind the four words already counted in l2. Six words are reserved
  // before the type is known, even if the body needs fewer.
  const std::int32_t l1 = bp.l2 + 1;
  bp.l2 += 6;
  next_record_line(bp);
  BodyCard c;
  read_body_card(bp, c, l1);
  const int it = body_type(bp.iout, c.type);
  // ll3 and l2 have already moved on for the END record but n has not, so the number of bodies
  // comes out right from n.
  if (it == 21) return false;
  if (!bp.named) c.name = default_name(c.number);
  // The eight characters of the name are kept as raw bytes in a double word and must be copied out
  // the same way, not read as a number.
  std::memcpy(&fpd[l1 - 4], c.name.data(), 8);
  const int npar = 6 + kBodyExtra[it];
  if (npar > 6) read_extra_parameters(bp, c, npar);
  apply_directives(bp, c, it, npar);
  if (bp.named && (it == 1 || it == 7 || it == 8)) check_deprecated_body(c);
  check_shape(bp.iout, c, it);
  // The size needs the card form, with radii not yet squared, so it is taken before store_form,
  // which passes dsbcur on to adjust it for a QUA.
  double dsbcur = body_size(it, c.p + 1, bp.named);
  store_form(bp.iout, c, it, dsbcur);
  if (it == 4) check_rec_perpendicular(c.p + 1, dsbcur);
  track_largest_sizes(bp, dsbcur, it);
  // At least six words are stored, because the stored form can be longer than the card: a SPH has
  // four parameters but its squared radius goes into the fifth word.
  const int nstore = std::max(6, npar);
  for (int i = 1; i <= nstore; ++i) fpd[l1 + i - 1] = c.p[i];
  ma[n] = c.number;
  ma[n + 2] = kInternal[it];
  // The offset points two words before the first parameter, so the cache words around it and the
  // parameters behind it are reached from one number.
  ma[n + 6] = l1 - 2;
  ma[n + 7] = bp.irottr;
  n += 8;
  // Leaves room for the next body's name and cache words. After a first RPP in words 5 to 10, l2
  // is 14, the next parameters start at 15 and the next name sits in word 11.
  bp.l2 += 4;
  if (it == 1) {
    int ierr = 0;
    // arbver works on the stored copy, so it has to follow the loop that fills fpd; its f[1] is
    // then fpd word l1.
    arbver(&fpd[l1 - 1], ierr, bp.iout);
  }
  return true;
}

// The tracking accuracy from the size of the geometry: the second largest
// body, or the third when the largest is infinite (a cylinder or a plane).
void choose_accuracy(const BodyPass& bp) {
  // Input types 10 to 19 are the infinite cylinders and planes. When one of them is the largest,
  // the third largest size is used in place of the second.
  const double D = (bp.itymax >= 10 && bp.itymax <= 19) ? bp.dsmbdy : bp.dsbmx1;
  const double x = D / 2000.0;
  // With D = 2000 cm, x is 1 and the root is sqrt(151 / 151) = 1, so the suggested accuracy is
  // 1e-4.
  const double s = x * 1e-4 * std::sqrt((1.0 + 300.0 / (std::sqrt(x) + 1.0)) / (x + 150.0));
  // A positive accuracy set earlier wins, and the suggestion is then just printed beside it.
  if (!(COMEPS.dsmamx > 0.0)) COMEPS.dsmamx = s;
  write_fmt(11, "(/,2X,'Accuracy parameter:',1P,G10.2,' suggested:',G10.2)", {COMEPS.dsmamx, s});
  write_fmt(11, "(/,2X,'Detected max. geometry dimension:',1P,G10.2,' cm')", {D});
  // The floor epsx10 keeps the step tolerance above 1e-11 for small geometries; an accuracy of
  // 1e-4 gives 1e-10.
  COMEPS.dsmstd = std::max(COMEPS.epsx10, COMEPS.dsmamx * 1e-6);
  COMEPS.dxbabs = COMEPS.dsmamx * 1e7;
}

void print_fpd(int iout, WorkTable<double> fpd, std::int32_t l2) {
  write_fmt(iout, "(50X,'FPD Array')");
  for (int i = 1; i <= l2; i += 5) {
    std::vector<FItem> items{i};
    // The last row may run past the end of the array, where zeros are printed instead of reading
    // beyond it.
    for (int j = i; j <= i + 4; ++j) items.emplace_back(j <= fpd.n ? fpd[j] : 0.0);
    items.emplace_back(i + 4);
    write_fmt(iout, "(I7,5D20.7,I7)", items);
  }
}

}  // namespace

void bodygn(WorkTable<std::int32_t> ma, WorkTable<double> fpd, std::int32_t& n, int& icread, int, int iout, int in,
            std::int32_t& lfpdck) {
  // The order matters: the state is reset, the unit rewound and ma cleared before the first record
  // is read. read_body fills four of a body's eight ma words and relies on the others being zero.
  reset_geometry_state();
  unit_rewind(in);
  for (std::int64_t i = 1; i <= ma.n; ++i) ma[i] = 0;
  write_fmt(iout, "(/,/,50X,'Body data')");
  // Points to the next free record in ma, counted from 1, and is handed back to the caller that
  // way. After three bodies it is 25, which gives (25 - 1) / 8 = 3.
  n = 1;
  icread = 0;
  BodyPass bp{iout, in, GLOBAL.lnmgeo, icread};
  while (read_body(bp, ma, fpd, n)) {
  }
  // A directive block must be closed before END; one still open here is reported as an error.
  if (bp.lexfct) directive_start_error("expansion", iout);
  if (bp.ltrans) directive_start_error("translat", iout);
  if (bp.lrottr) directive_start_error("transform", iout);
  GOMLOC.numb = (n - 1) / 8;
  write_fmt(iout, "(1X,'Number of bodies   ',I7,/,1X,'Length of FPD-Array',I7)", {GOMLOC.numb, bp.l2});
  choose_accuracy(bp);
  if (PAREM.idbg != 0) print_fpd(iout, fpd, bp.l2);
  lfpdck = bp.l2;
}

}  // namespace zqora
