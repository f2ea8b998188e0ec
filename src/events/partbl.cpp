// Accessors of the generator particle table (PART, CHPART) and the PDG maps
// (HAMCIN). Plain look-ups: read the selector, convert the index between the
// transport and generator numberings where the selector asks for it, then
// read or store the member.
#include "events/partbl.h"

#include "records/part.h"
#include "runtime/abort.h"

namespace zqora {

namespace {

// The member that integer selector n names, with ip converted as n requires.
int& integer_member(int ip, int n, bool lextid) {
  Part& p = PART;
  if (n >= 1 && n <= 6 && lextid) ip = p.iptokp[ip];
  if ((n == 11 || n == 12) && !lextid) ip = p.kptoip[ip];
  switch (n) {
    case 1: return p.ich[ip];
    case 2: return p.ibar[ip];
    case 3: return p.isosym[ip];
    case 4: return p.ichcon[ip];
    case 5: return p.k1[ip];
    case 6: return p.k2[ip];
    case 7: return p.kptoip[ip];
    case 8: return p.iptokp[ip];
    case 9: return p.kptoia[ip];
    case 10: return p.iatokp[ip];
    case 11: return p.idcflg[ip];
    case 12: return p.iptype[ip];
    default: zqabrt("IGPART", "INVALID USE");
  }
}

double& real_member(int ip, int n, bool lextid) {
  Part& p = PART;
  if (n < 1 || n > 6) zqabrt("RGPART", "INVALID USE");
  if (lextid) ip = p.iptokp[ip];
  switch (n) {
    case 1: return p.am[ip];
    case 2: return p.ga[ip];
    case 3: return p.tau[ip];
    case 4: return p.amdisc[ip];
    case 5: return p.zmnabs[ip];
    default: return p.atnmna[ip];
  }
}

FString<8>& name_member(int ip, int n, bool lextid) {
  if (n != 1) zqabrt("CGPART", "INVALID USE");
  if (lextid) ip = PART.iptokp[ip];
  return CHPART.aname[ip];
}

}  // namespace

int igpart(int ip, int n, bool lextid) { return integer_member(ip, n, lextid); }

int ispart(int ip, int n, bool lextid, int inval) {
  integer_member(ip, n, lextid) = inval;
  return 1;
}

double rgpart(int ip, int n, bool lextid) { return real_member(ip, n, lextid); }

double rspart(int ip, int n, bool lextid, double rinval) {
  real_member(ip, n, lextid) = rinval;
  return 1.0;
}

FString<8> cgpart(int ip, int n, bool lextid) {
  FString<8> result("ERROR");
  result = name_member(ip, n, lextid);
  return result;
}

FString<8> cspart(int ip, int n, bool lextid, std::string_view cinval) {
  name_member(ip, n, lextid) = cinval.substr(0, 8);
  return FString<8>("OK");
}

int mpdgha(int mcind) { return HAMCIN.khmcin[mcind]; }

int mcihad(int mcind) {
  for (int k = 1; k <= KHMCHI; ++k)
    if (HAMCIN.khmcin[k] == mcind) return k;
  // no match: a BLANK code that maps to no transported particle
  return KHMCHI;
}

}  // namespace zqora
