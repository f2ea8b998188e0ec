// The combinatorial-geometry reader: the title card, the bodies and the
// regions are read in fixed columns or in name-based free format, checked,
// counted and copied in one normalised layout to the scratch unit; the
// geometry block is laid out in the work area and filled by the body and
// region passes, then the volumes, lattice cells, safety-distance modes and
// the name check follow.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "geometry/geoinput.h"
#include "input/cardtext.h"
#include "input/ckexpr.h"
#include "input/inputfiles.h"
#include "input/names.h"
#include "input/parser.h"
#include "input/preproc.h"
#include "records/blnkcm.h"
#include "records/ctitle.h"
#include "records/geowrk.h"
#include "records/global.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/units.h"

namespace zqora {
namespace {

constexpr int kScratch = 16;
constexpr int kMaxHeldDirectives = 10;
constexpr int kMaxHeldComments = 20;
const Token kMarker("\x01\x02\x03\x04\x05\x06\x07\x08\x0e\x0f");

std::string pad(std::string s, std::size_t n = 132) {
  if (s.size() < n) s.resize(n, ' ');
  return s;
}

// Fixed-point field of a body parameter, its decimals chosen by magnitude.
std::string param_field(double v, bool wide) {
  const double a = std::fabs(v);
  const char* f;
  if (a >= 0.001 && a <= 9.9999) f = wide ? "(F22.19)" : "(F20.17)";
  else if (a <= 999.99) f = wide ? "(F22.17)" : "(F20.15)";
  else if (a <= 99999.0) f = wide ? "(F22.15)" : "(F20.13)";
  else if (a <= 9999900.0) f = wide ? "(F22.13)" : "(F20.11)";
  else if (a <= 9.9999e8) f = wide ? "(F22.11)" : "(F20.9)";
  else if (a <= 9.9999e10) f = wide ? "(F22.9)" : "(F20.7)";
  else f = wide ? "(1PD22.15)" : "(1PD20.13)";
  return format_fmt(f, {v})[0];
}

std::string param_line(const double* p, int n, bool wide, std::string lead) {
  for (int i = 0; i < 6; ++i) lead += param_field(i < n ? p[i] : 0.0, wide);
  return lead;
}

// The reader's card source: preprocessor lines, inactive cards and the end
// of included files are handled here.
struct Cards {
  int& lin;
  bool active = true;
  std::string previous;  // the card before the last one read
  std::string last;

  void read(std::string& card, const char* label) {
    for (;;) {
      if (!input_read(lin, card)) {
        if (lflpri("", lin)) continue;
        write_fmt(11, "(/,' *** End of the geometry input reached (',A,'), the geometry is incomplete ***')",
                  {label});
        zqabrt("ZQXCGI", std::string(label) + ": EOF");
      }
      card = pad(card);
      if (card[0] == '#') {
        active = lflprp(card, lin);
        continue;
      }
      if (!active) continue;
      previous = last;
      last = card;
      return;
    }
  }
};

bool is_comment(const std::string& c) { return c[0] == '*' || c[0] == '!'; }
bool blank(std::string_view s) { return ftext_len(s) == 0; }

void scratch(std::string_view line) { unit_write(kScratch, ftext_trim(line)); }
void scratch_comment(const std::string& card) { scratch(std::string_view(card).substr(0, 80)); }

void itype_error(std::string_view type, int lougeo) {
  std::vector<FItem> items{type};
  for (int i = 1; i <= 21; ++i) items.emplace_back(kBodyTypes[i]);
  write_fmt(lougeo, "(' ITYPE = ',A3,'  does not equal any of the following:',/,2X,21(A3,2X))", items);
  zqstop_error();
}

[[noreturn]] void no_space(const char* what, std::int64_t needed, std::int64_t available) {
  write_fmt(11, "(/,1X,'***** Insufficient space for geometry ','allocation in the blank common *****',/,1X,I12,"
                "' cells needed ',I12,' available',/,1X,A)",
            {static_cast<long long>(needed), static_cast<long long>(available), what});
  zqstop_error(" ZQXCGI:INSUFFICIENT-SPACE");
}

// The geometry block must stay below the temporary area and inside the work area.
void check_space(std::int64_t first, std::int64_t last, const char* what) {
  const std::int64_t limit = std::min<std::int64_t>(ADDRCM.ktmbgn, BLNKCM.words());
  if (last > limit) no_space(what, last - first + 1, limit - first + 1);
}

struct HeldBody {
  bool held = false;
  FString<3> type;
  FString<8> name;
  int number = 0;
  int it = 0;
  double p[31] = {};
  int np = 0;
  bool after_parameters = false;  // a parameter continuation card was read
  std::vector<std::string> directives;
};

}  // namespace

void vxlinp(std::int32_t&, int& lingeo, int, bool& lsucc) {
  VXLGCM = Vxlgcm{};
  CHVXLG = Chvxlg{};
  lsucc = true;
  // Look past comments and format switches for a VOXELS card; step back
  // over everything read when there is none.
  int nread = 0;
  std::string line;
  for (;;) {
    if (!input_read(lingeo, line)) break;
    ++nread;
    line = pad(line, 80);
    if (line[0] == '*' || line[0] == '!') continue;
    if (line[0] == '#') break;
    const std::string_view w = ftext_trim(line);
    if (w == "FREE" || w == "FIXED") continue;
    std::string kw = line.substr(0, 6);
    if (GLOBAL.lfrfmt) {
      ParseResult el;
      parse(line, el, 80);
      if (el.nelem >= 1) kw = std::string(el.txelem[1].view().substr(0, 6));
    }
    if (kw == "VOXELS") {
      const char* f = "(' *** VOXELS geometries are not supported yet, execution terminated ***')";
      write_fmt(11, f);
      write_fmt(15, f);
      zqstop_error(" VOXELS NOT SUPPORTED YET");
    }
    break;
  }
  for (int i = 0; i < nread; ++i) input_backspace(lingeo);
}

void vxlcrr(std::string& card, int& nvxlcr) {
  card.clear();
  nvxlcr = -1;
}

void zqxcgi(std::int32_t& nadd, int lingeo, int lougeo) {
  COMLIO.iout = lougeo;
  GOMLOC.naad = nadd;
  int lin = lingeo;
  bool ok = false;
  vxlinp(GOMLOC.naad, lin, lougeo, ok);
  const std::int32_t N = GOMLOC.naad;
  bool lexfct = false, ltrans = false, lrottr = false;
  double expfct = 1.0, xt = 0.0, yt = 0.0, zt = 0.0;
  int irottr = 0;
  unit_close(kScratch);
  OpenSpec opts;
  opts.status = FileStatus::Scratch;
  if (!unit_open(kScratch, "", opts)) zqabrt("ZQXCGI", "CANNOT OPEN THE GEOMETRY SCRATCH UNIT");
  std::int64_t nma = 1, nfpd = 4;
  int nbody = 0;
  Cards cards{lin, true, {}, {}};
  cards.active = lflprs("", lin);
  const bool named = GLOBAL.lnmgeo;
  std::string card;

  // Title card.
  int ivlflg = 0, idbg = 0;
  FString<60> title;
  for (;;) {
    cards.read(card, named ? "1000" : "1400");
    if (is_comment(card)) {
      ckexpr(card);
      scratch_comment(card);
      continue;
    }
    if (named && blank(card)) continue;
    break;
  }
  if (named) {
    ParseResult el;
    parse(card, el, 132);
    if (el.nelem >= 1) read_free(std::string(el.txelem[1].trimmed()), {ivlflg});
    if (el.nelem >= 2) read_free(std::string(el.txelem[2].trimmed()), {idbg});
    if (el.nelem >= 3) {
      std::size_t pos = 0;
      for (int e = 1; e <= 3; ++e) {
        pos = card.find(std::string(el.txelem[e].trimmed()), pos);
        if (pos == std::string::npos) break;
        if (e < 3) pos += el.txelem[e].len_trim();
      }
      if (pos != std::string::npos) title = std::string_view(card).substr(pos, 60);
    }
  } else {
    ivlflg = static_cast<int>(read_int_field(card.substr(0, 5)).value_or(0));
    idbg = static_cast<int>(read_int_field(card.substr(5, 5)).value_or(0));
    title = std::string_view(card).substr(20, 60);
  }
  CTITLE.rungeo = title;
  const bool high = idbg < 0;
  CI7FRM.li7frm = std::abs(idbg) > 99;
  PAREM.idbg = std::abs(idbg) % 10;
  write_fmt(lougeo, "('1',/,/,10X,A60,/,/,20X,'IVLFLG=',I2,10X,'IDBG =',I2,/)", {title.view(), ivlflg, PAREM.idbg});

  // Bodies.
  if (!named) {
    for (;;) {
      cards.read(card, "4900");
      if (is_comment(card)) {
        scratch_comment(card);
        continue;
      }
      if (card[0] == '$' && lextrt(card, lexfct, ltrans, lrottr, expfct, xt, yt, zt, irottr, lougeo)) {
        scratch(card);
        continue;
      }
      if (blank(card)) continue;
      ++nbody;
      nfpd += 6;
      std::string type = card.substr(2, 3);
      if (type == "RAW") type = "WED";
      auto num = read_int_field(card.substr(5, 5));
      if (!num) itype_error(type, lougeo);
      int number = static_cast<int>(*num);
      double p[31] = {};
      const int nfield = high ? 3 : 6;
      const int width = high ? 22 : 10;
      auto read_fields = [&](const std::string& c, int from, int k0, int count) {
        for (int i = 0; i < count; ++i) {
          auto v = read_real_field(std::string_view(c).substr(static_cast<std::size_t>(from + width * i),
                                                            static_cast<std::size_t>(width)),
                                   high ? 15 : 3);
          if (!v) {
            write_fmt(lougeo, "(/,' *** Body parameter that is not a number:',/,1X,A)", {ftext_trim(c)});
            if (lougeo != 11) write_fmt(11, "(/,' *** Body parameter that is not a number:',/,1X,A)", {ftext_trim(c)});
            zqstop_error(" INCONSISTENT BODY NUMERICAL INPUT");
          }
          p[k0 + i] = *v;
        }
      };
      const int it = body_type_index(type);
      if (it == 0) itype_error(type, lougeo);
      read_fields(card, 10, 0, nfield);
      if (number < 1) number = nbody;
      if (it == 21) {
        write_fmt(kScratch, "(2X,A3,I5,1P,6D20.13)", {"END", number, p[0], p[1], p[2], p[3], p[4], p[5]});
        break;
      }
      const int npar = 6 + kBodyExtra[it];
      if (high && npar >= 4) {
        cards.read(card, "5200");
        read_fields(card, 10, 3, 3);
      }
      std::vector<std::string> lines;
      lines.push_back(param_line(p, 6, false, "  " + type + format_fmt("(I5)", {number})[0]));
      scratch(lines.back());
      nma += 8;
      if (kBodyExtra[it] > 0) {
        nfpd += kBodyExtra[it];
        int got = 6;
        while (got < npar) {
          cards.read(card, "5500");
          if (is_comment(card)) {
            scratch_comment(card);
            continue;
          }
          if (card[0] == '$' && lextrt(card, lexfct, ltrans, lrottr, expfct, xt, yt, zt, irottr, lougeo)) {
            scratch(card);
            continue;
          }
          const int n = std::min(nfield, npar - got);
          read_fields(card, 10, got, n);
          got += n;
        }
        for (int k = 6; k < npar; k += 6)
          scratch(param_line(p + k, std::min(6, npar - k), false, std::string(10, ' ')));
      }
      nfpd += 4;
    }
  } else {
    HeldBody hb;
    auto complete = [&]() {
      if (!hb.held) return;
      const int npar = 6 + kBodyExtra[hb.it];
      if (hb.np != npar) {
        write_fmt(lougeo,
                  "(' For the body = ',A8,1X,' type = ',A3,2X,I2,' numeric parameters were given',' instead of ',I2)",
                  {hb.name.view(), hb.type.view(), hb.np, npar});
        zqstop_error(" INCONSISTENT BODY NUMERICAL INPUT");
      }
      write_fmt(kScratch, "(2X,A3,1X,A8,1X,I9)", {hb.type.view(), hb.name.view(), hb.number});
      for (int k = 0; k < std::max(6, npar); k += 6)
        scratch(param_line(hb.p + k, std::min(6, npar - k), true, ""));
      nma += 8;
      if (kBodyExtra[hb.it] > 0) nfpd += kBodyExtra[hb.it];
      nfpd += 4;
      for (const auto& d : hb.directives) scratch(d);
      hb = HeldBody{};
    };
    for (;;) {
      cards.read(card, hb.held ? (hb.after_parameters ? "4000" : "4400") : "3600");
      if (is_comment(card)) {
        ckexpr(card);
        scratch_comment(card);
        continue;
      }
      if (blank(card)) continue;
      if (card[0] == '$' && lextrt(card, lexfct, ltrans, lrottr, expfct, xt, yt, zt, irottr, lougeo)) {
        if (hb.held) {
          if (static_cast<int>(hb.directives.size()) >= kMaxHeldDirectives) {
            write_fmt(lougeo, "(/,' *** More than',I3,' directive cards after the body ',A8,"
                              "', execution terminated ***')",
                      {kMaxHeldDirectives, hb.name.view()});
            zqstop_error(" ZQXCGI:TOO-MANY-DIRECTIVES");
          }
          hb.directives.push_back(card);
        } else {
          scratch(card);
        }
        continue;
      }
      ParseResult el;
      parse(card, el, 132);
      if (el.nelem < 1) continue;
      // The numeric parameters of the held body from element `from` on.
      auto add_parameters = [&](int from) {
        for (int e = from; e <= el.nelem; ++e) {
          if (hb.np >= 30) {
            write_fmt(lougeo,
                      "(' For the body = ',A8,1X,' type = ',A3,2X,I2,' numeric parameters were given (max: 30)')",
                      {hb.name.view(), hb.type.view(), hb.np + 1});
            zqstop_error();
          }
          double v = 0.0;
          if (!read_free(std::string(el.txelem[e].trimmed()), {v})) {
            write_fmt(lougeo, "(/,' *** Parameter of the body ',A8,' that is not a number: ',A)",
                      {hb.name.view(), el.txelem[e].trimmed()});
            zqstop_error(" INCONSISTENT BODY NUMERICAL INPUT");
          }
          hb.p[hb.np++] = v;
        }
      };
      std::string first(el.txelem[1].trimmed());
      if (first == "RAW") first = "WED";
      const int it = body_type_index(first);
      if (it == 0) {
        if (!lalnum(first[0]) || !hb.held) itype_error(first, lougeo);
        // further parameters of the held body
        for (const auto& d : hb.directives) scratch(d);
        hb.directives.clear();
        hb.after_parameters = true;
        add_parameters(1);
        continue;
      }
      complete();
      ++nbody;
      nfpd += 6;
      if (it == 21) {
        write_fmt(kScratch, "(2X,A3,1X,A8,1X,I9,/,6D22.15)", {"END", "        ", nbody, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0});
        break;
      }
      ckdfvl(el, el.nelem);
      hb.held = true;
      hb.type = first;
      hb.it = it;
      hb.number = nbody;
      if (el.nelem >= 2) hb.name = el.txelem[2].view().substr(0, 8);
      if (hb.name.blank()) {
        write_fmt(15, "(/,1X,'Null body name for type: ',A,/,1X,A131)", {first, std::string_view(card).substr(0, 131)});
        write_fmt(15, "(/,1X,'Previous card:',/,1X,A131)", {std::string_view(pad(cards.previous)).substr(0, 131)});
        zqstop_error(" ZQXCGI:NULL BODY NAME");
      }
      add_parameters(3);
    }
  }
  if (lexfct) directive_start_error("expansion", lougeo);
  if (ltrans) directive_start_error("translat", lougeo);
  if (lrottr) directive_start_error("transform", lougeo);

  // Body tables.
  GOMLOC.numb = static_cast<std::int32_t>(nma / 8);
  GOMLOC.lfpd = static_cast<std::int32_t>(nfpd);
  GOMLOC.kfpd = (N % 2 != 0) ? N + 2 : N + 1;
  GOMLOC.kma = GOMLOC.kfpd + 2 * GOMLOC.lfpd;
  GOMLOC.ldata = GOMLOC.ltma = static_cast<std::int32_t>(nma);
  if (GOMLOC.kfpd % 2 == 0) zqabrt("ZQXCGI", "INVALID FPD ARRAY ALIGNMENT");
  check_space(N, static_cast<std::int64_t>(GOMLOC.kma) + GOMLOC.ltma, "(bodies)");
  std::int32_t n = 0, lfpdck = 0;
  int icread = 0;
  const std::int32_t ltmabd = GOMLOC.ltma;
  bodygn(geometry_ma(), geometry_fpd(), n, icread, lin, lougeo, kScratch, lfpdck);
  if (GOMLOC.ltma != ltmabd) zqabrt("ZQXCGI", " LTMA.NE.LTMABD");
  if (lfpdck != GOMLOC.lfpd) zqabrt("ZQXCGI", " LFPD.NE.LFPDCK");

  // Regions.
  int irtru = 0, numr = 0;
  std::int64_t nazt = 0;
  if (!named) {
    const bool wide = CI7FRM.li7frm;
    const int npair = wide ? 7 : 9;
    const int nw = wide ? 7 : 5;
    for (;;) {
      cards.read(card, "7200");
      if (is_comment(card)) {
        scratch_comment(card);
        continue;
      }
      if (blank(std::string_view(card).substr(0, 73))) continue;
      const std::string label = card.substr(2, 3);
      auto nazv = read_int_field(card.substr(5, 5));
      std::string fld[9];
      int body[9] = {};
      bool good = nazv.has_value();
      for (int k = 0; k < npair; ++k) {
        const std::size_t p = 10 + static_cast<std::size_t>(k) * (2 + nw);
        fld[k] = card.substr(p, 2);
        auto b = read_int_field(card.substr(p + 2, nw));
        good = good && b.has_value();
        body[k] = b ? static_cast<int>(*b) : 0;
      }
      if (!good) {
        write_fmt(lougeo, "(/,' *** Region card with a field that is not a number:',/,1X,A)", {ftext_trim(card)});
        zqstop_error("IOR-GEOMETRY-ERROR");
      }
      int naz = static_cast<int>(*nazv);
      std::vector<FItem> items{label, naz};
      for (int k = 0; k < npair; ++k) {
        items.emplace_back(fld[k]);
        items.emplace_back(body[k]);
      }
      write_fmt(kScratch, wide ? "(2X,A3,I5,7(A2,I7))" : "(2X,A3,I5,9(A2,I5))", items);
      if (label == "END") break;
      int k0 = 0;
      if (label != "   ") {
        ++irtru;
        if (naz == 0) naz = 5;
        nazt += std::abs(naz);
        ++numr;
        nma += 5;
        k0 = 1;
      }
      for (int k = k0; k < npair; ++k) {
        if (fld[k] == "OR") {
          ++numr;
          nma += 5;
          continue;
        }
        if (body[k] == 0) break;
        nma += 4;
      }
    }
  } else {
    static TokenBuf tx, txnew;
    tx.assign(MXEXEL + 2, kMarker);
    txnew.assign(MXEXEL + 2, kMarker);
    int ntx = 0;
    bool in_region = false;
    std::vector<std::string> comments;
    std::vector<std::string> el;
    std::vector<int> len;
    int nel = 0;
    auto is_integer = [](const Token& t) { return !t.blank() && cardtext::lnumch(t.trimmed()); };
    auto finish = [&]() {
      if (!in_region) return;
      // 1: drop blanks, the name and the NAZ
      int m = 0;
      for (int i = 1; i <= ntx; ++i)
        if (!tx[static_cast<std::size_t>(i)].blank()) tx[static_cast<std::size_t>(++m)] = tx[static_cast<std::size_t>(i)];
      const Token rname = tx[1];
      const Token naztext = tx[2];
      int nexpr = m - 2;
      for (int i = 1; i <= nexpr; ++i) tx[static_cast<std::size_t>(i)] = tx[static_cast<std::size_t>(i + 2)];
      for (int i = nexpr + 1; i <= m; ++i) tx[static_cast<std::size_t>(i)] = kMarker;
      ntx = nexpr;
      // 2: body names must be known
      bool parens = false;
      for (int i = 1; i <= ntx; ++i) {
        const std::string_view t = tx[static_cast<std::size_t>(i)].trimmed();
        if (t.find_first_of(")(+-|") == std::string_view::npos) {
          FString<8> bn(t.substr(0, std::min<std::size_t>(8, t.size())));
          int kb = 0, ierr = 0;
          FString<8> keep = bn;
          nm2bdy(bn, kb, ierr);
          if (ierr != 0) {
            write_fmt(15, "(' Invalid body name: ',A8)", {keep.view()});
            zqabrt("ZQXCGI", "UNKNOWN BODY NAME");
          }
        } else if (t.find_first_of("()") != std::string_view::npos) {
          parens = true;
        }
      }
      int ntxnew = 0;
      if (parens || COMEPS.ipropt > 999) {
        COMEPS.lpropt = false;
        const int saved = COMEPS.ipropt;
        int J = saved % 1000;
        bool firstb = true;
        int prev = 0;
        for (int i = 1; i <= ntx; ++i) {
          const std::string_view t = tx[static_cast<std::size_t>(i)].trimmed();
          if (t.find_first_of(")(+-|") != std::string_view::npos) continue;
          FString<8> bn(t.substr(0, std::min<std::size_t>(8, t.size())));
          int kb = 0, ierr = 0;
          nm2bdy(bn, kb, ierr);
          const int tr = geometry_ma()[8 * kb];
          if (!firstb && tr != prev) {
            J = std::min(J, 1);
            COMEPS.lpropt = true;
          }
          firstb = false;
          prev = tr;
        }
        COMEPS.ipropt = J + (saved > 999 ? 1000 : 0);
        exp2rp(ntx, tx, MXEXEL);
        rpnorm(ntx, tx, MXEXEL);
        if (ntx < 0) {
          COMEPS.ipropt = saved;
          const char* f = "(' *** Too many terms in parenthesis expansion ***',/,' *** Execution terminated ***')";
          write_fmt(15, f);
          write_fmt(11, f);
          zqstop_error();
        }
        if (ntx == 0) {
          COMEPS.ipropt = saved;
          zqabrt("RP2EXP", "After geometrical optimisation region ### is empty.");
        }
        rp2exp(ntx, tx, ntxnew, txnew, MXEXEL);
        COMEPS.ipropt = saved;
      } else {
        for (int i = 1; i <= ntx; ++i) txnew[static_cast<std::size_t>(i)] = tx[static_cast<std::size_t>(i)];
        ntxnew = ntx;
      }
      // 4: name, NAZ, then the zone list
      tx[1] = rname;
      tx[2] = naztext;
      for (int i = 1; i <= ntxnew; ++i) tx[static_cast<std::size_t>(i + 2)] = txnew[static_cast<std::size_t>(i)];
      ntx = ntxnew + 2;
      for (int i = 1; i <= ntx; ++i) {
        if (tx[static_cast<std::size_t>(i)] == kMarker) zqabrt("ZQXCGI", "7100: TX = JUNK");
        if (tx[static_cast<std::size_t>(i)](1) == ' ') zqabrt("ZQXCGI", "7100: TX = BLANK");
      }
      // 5: zone words
      for (int i = 3; i <= ntx; ++i) {
        const Token& t = tx[static_cast<std::size_t>(i)];
        if (t == "+" || t == "-") continue;
        if (t == "|") {
          if (i > 3) {
            ++numr;
            nma += 1;
          }
          continue;
        }
        nma += 4;
      }
      // 6: the records
      for (const auto& c : comments) scratch_comment(c);
      comments.clear();
      int naz = 0;
      read_free(std::string(naztext.trimmed()), {naz});
      std::string rec = std::string(FString<8>(rname.view()).view()) + format_fmt("(I5)", {naz})[0];
      int i = 3;
      for (int k = 0; k < 7 && i <= ntx; ++k, ++i) rec += " " + std::string(tx[static_cast<std::size_t>(i)].view().substr(0, 8));
      scratch(rec);
      while (i <= ntx) {
        rec.clear();
        for (int k = 0; k < 9 && i <= ntx; ++k, ++i) {
          if (k > 0) rec += " ";
          rec += std::string(tx[static_cast<std::size_t>(i)].view().substr(0, 8));
        }
        scratch(rec);
      }
      in_region = false;
      std::fill(tx.begin(), tx.begin() + std::min<std::size_t>(tx.size(), static_cast<std::size_t>(ntx) + 3), kMarker);
      ntx = 0;
    };
    for (;;) {
      cards.read(card, in_region ? "6500" : "6100");
      if (is_comment(card)) {
        ckexpr(card);
        if (!in_region) {
          scratch_comment(card);
          continue;
        }
        if (static_cast<int>(comments.size()) >= kMaxHeldComments) {
          for (const auto& c : comments) scratch_comment(c);
          comments.clear();
        }
        comments.push_back(card);
        continue;
      }
      if (blank(card)) continue;
      rparse(card, el, nel, len, kMaxElements, 132);
      if (nel < 1) continue;
      if (el[0] == "END") {
        finish();
        for (const auto& c : comments) scratch_comment(c);
        comments.clear();
        scratch("  END");
        break;
      }
      const char c0 = el[0][0];
      const bool opstart = c0 == '#' || c0 == '(' || c0 == ')' || c0 == '+' || c0 == '-' || c0 == '|';
      if (!in_region || (nel >= 2 && !opstart && cardtext::lnumch(el[1]))) {
        finish();
        if (nel < 2 || opstart || !cardtext::lnumch(el[1])) {
          write_fmt(lougeo, "(/,' *** A region card must start with the region name and NAZ:',/,1X,A)",
                    {ftext_trim(card)});
          if (lougeo != 11)
            write_fmt(11, "(/,' *** A region card must start with the region name and NAZ:',/,1X,A)",
                      {ftext_trim(card)});
          zqstop_error(" ZQXCGI:REGION-NAME-EXPECTED");
        }
        if (nel > MXEXEL) zqstop_error("More than MXEXEL elements in the zone");
        int naz = 0;
        read_free(el[1], {naz});
        if (naz == 0) naz = 5;
        ++irtru;
        ++numr;
        nma += 1;
        nazt += std::abs(naz);
        in_region = true;
        ntx = 0;
        for (int e = 0; e < nel; ++e) tx[static_cast<std::size_t>(++ntx)] = std::string_view(el[static_cast<std::size_t>(e)]).substr(0, 8);
        continue;
      }
      // continuation of the expression
      int e0 = 0;
      if (el[0].size() == 1 && ntx >= 1) {
        const Token last = tx[static_cast<std::size_t>(ntx)];
        const char a = last(1), b = el[0][0];
        if (!is_integer(last) && (a == '-' || a == '+' || a == '#') && ftext_len(last.view()) == 1 &&
            (b == '-' || b == '+' || b == '#')) {
          char m = ' ';
          if (a == '-' && b == '#') zqabrt("ZQXCGI", " NONSENSE - # SEQUENCE");
          if (a == '#' && b == '-') zqabrt("ZQXCGI", " NONSENSE # - SEQUENCE");
          if (a == '#' && b == '#') zqabrt("ZQXCGI", " NONSENSE # # SEQUENCE");
          if (a == '-' && b == '+') m = '-';
          else if (a == '-' && b == '-') m = '+';
          else if (a == '+' && b == '-') m = '-';
          else if (a == '+' && b == '+') m = '+';
          else m = '#';
          --ntx;
          el[0] = std::string(1, m);
        }
      }
      if (ntx + nel - e0 > MXEXEL) zqstop_error(" Zqxcgi: more than MXEXEL elements in the zone");
      for (int e = e0; e < nel; ++e) tx[static_cast<std::size_t>(++ntx)] = std::string_view(el[static_cast<std::size_t>(e)]).substr(0, 8);
    }
  }

  // Region tables.
  Gomloc& g = GOMLOC;
  g.ldata = static_cast<std::int32_t>(nma);
  g.numr = numr;
  g.irtru = irtru;
  g.ltma = static_cast<std::int32_t>(nma + 2 * nazt);
  g.klcr = g.kma + g.ltma;
  g.knbd = g.klcr + numr;
  g.kior = g.knbd + numr;
  g.kriz = g.kior + numr;
  g.krcz = g.kriz + irtru;
  g.kmiz = g.krcz + numr;
  g.kmcz = g.kmiz + irtru;
  g.kkr1 = g.kmcz + numr;
  g.kkr2 = g.kkr1 + irtru;
  g.krdn = g.kkr2 + irtru;
  g.knsr = g.krdn + irtru;
  g.kvol = g.knsr + numr;
  if (g.kvol % 2 == 0) ++g.kvol;
  g.krnm = g.kvol + 2 * irtru;
  if (g.krnm % 2 == 0) ++g.krnm;
  GLTLOC.klat = g.krnm + 4 * irtru + 2;
  check_space(N, GLTLOC.klat + 1, "(regions)");
  for (int r = 1; r <= irtru; ++r) {
    BLNKCM.nstor(g.kriz + r - 1) = r;
    BLNKCM.nstor(g.kmiz + r - 1) = r;
  }
  const std::int32_t ltmasv = g.ltma;
  const RegionTables t = region_tables();
  std::int32_t nz = 8 * g.numb + 1;
  regngn(t, 8 * g.numb + 1 - 1, nz, icread, lin, lougeo, kScratch);
  if (g.ltma != ltmasv) zqabrt("ZQXCGI", " LTMA.NE.LTMASV");

  // Volumes, lattice cells, safety-distance modes, names.
  {
    int nir = 0;
    for (int r = 1; r <= g.irtru; ++r) {
      bool seen = false;
      for (int q = 1; q < r && !seen; ++q) seen = BLNKCM.nstor(g.kriz + q - 1) == BLNKCM.nstor(g.kriz + r - 1);
      if (!seen) ++nir;
    }
    g.nir = nir;
  }
  for (int z = 1; z <= g.numr; ++z) BLNKCM.nstor(g.knsr + z - 1) = 0;
  zqgvli(g.nir, ivlflg, WorkTable<double>{BLNKCM.double_ptr((g.kvol + 1) / 2), g.irtru}, lin, lougeo);
  GLTLOC.kljump = 1;
  for (int r = 1; r <= g.irtru; ++r) lttcni(r, FString<8>());
  latinp(lin, lougeo);
  GLTLOC.nltcll = 0;
  GLTLOC.kltcl0 = 0;
  latset();
  dnrset(t, lougeo);
  nadd = GLTLOC.klat + GLTLOC.nltcll - N;
  g.naad = nadd;
  cmgchk();
  COMLIO.iout = 11;
}

}  // namespace zqora
