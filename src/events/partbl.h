// Accessors of the generator particle table and its numbering maps.
//
// The get and set operations of one family share one selector table, and
// convert the index on the way: selectors 1..6 of igpart and all of rgpart
// and cgpart take a generator code, or a transport code when lextid is true;
// selectors 11 and 12 of igpart take a transport code, or a generator code
// when lextid is false; selectors 7..10 take the index as it is.
#pragma once

#include <string_view>

#include "records/fstring.h"

namespace zqora {

// Integer property n of particle ip: 1 ich, 2 ibar, 3 isosym, 4 ichcon, 5 k1,
// 6 k2, 7 kptoip, 8 iptokp, 9 kptoia, 10 iatokp, 11 idcflg, 12 iptype.
int igpart(int ip, int n, bool lextid);
// Stores inval into the member igpart(ip, n, lextid) reads; returns 1.
int ispart(int ip, int n, bool lextid, int inval);

// Real property n of particle ip: 1 am, 2 ga, 3 tau, 4 amdisc, 5 zmnabs, 6 atnmna.
double rgpart(int ip, int n, bool lextid);
// Stores rinval into the member rgpart(ip, n, lextid) reads; returns 1.
double rspart(int ip, int n, bool lextid, double rinval);

// Name of particle ip (n must be 1).
FString<8> cgpart(int ip, int n, bool lextid);
// Stores the first 8 characters of cinval as the name; returns "OK".
FString<8> cspart(int ip, int n, bool lextid, std::string_view cinval);

// PDG code of generator code mcind (-6..410).
int mpdgha(int mcind);
// Lowest generator code 1..410 whose PDG code is mcind; 410 when none is.
int mcihad(int mcind);

}  // namespace zqora
