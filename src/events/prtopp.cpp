// The properties of one generator particle copied into the transport
// particle table: charge, baryon number, identity, mass, discard mass and
// mean life (the heavy-ion slot included).
#include "records/paprop.h"
#include "records/part.h"
#include "transport/interaction_services.h"

namespace zqora {

void prtopp(int idpart) {
  const Part& p = PART;
  const int ip = p.kptoip[idpart];
  if (ip < -6 || ip > 64) return;
  Paprop& t = PAPROP;
  t.ichrge[ip] = p.ich[idpart];
  t.ibarch[ip] = p.ibar[idpart];
  t.iparid[ip] = p.iptype[ip];
  t.am[ip] = p.am[idpart];
  t.amdisc[ip] = p.amdisc[idpart];
  t.tmnlf[ip] = p.tau[idpart];
}

}  // namespace zqora
