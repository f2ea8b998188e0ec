// Stand-in of the copy of a generator particle into the transport particle
// table until the interaction dispatcher exists: the mass, the discard
// energy, the charge and the baryon number of the slot.
#include "records/paprop.h"
#include "records/part.h"
#include "transport/interaction_services.h"

namespace zqora {

void prtopp(int idpart) {
  const Part& p = PART;
  const int ip = p.kptoip[idpart];
  if (ip < -6 || ip > 64) return;
  Paprop& t = PAPROP;
  t.am[ip] = p.am[idpart];
  t.amdisc[ip] = p.amdisc[idpart];
  t.ichrge[ip] = p.ich[idpart];
  t.ibarch[ip] = p.ibar[idpart];
}

}  // namespace zqora
