// Stand-ins of the start-up and START entries of the hadronic models, until
// that subsystem exists. heegdf applies the fragmentation defaults for real
// (the SORLEN entry with the input-version tag, unless a card did); the
// chain-model defaults have nothing to set up yet.
#include "chain/chain.h"
#include "records/global.h"
#include "records/inpdat.h"
#include "run/pending_services.h"

namespace zqora {

void heegdf() {
  if (!INPDAT.lhdinc) hdrinp(Array<double, 1, 6>{}, GLOBCH.crvrfl.view());
}

}  // namespace zqora
