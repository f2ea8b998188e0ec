// The generator decays applied to the hadron list HADPAR and to the
// auxiliary list AUXPAR: the entries are copied into the final-state list,
// decayed there and copied back.
#include "decay/generator_decay.h"
#include "records/finpar.h"
#include "records/hadpar.h"

namespace zqora {

namespace {

using Reals = Array<double, 1, MXFINP>;
using Ints = Array<int, 1, MXFINP>;
using Chains = Array2<int, 1, 3, 1, MXFINP>;

// The members of one list that travel through the final-state list; chains
// is null for a list without chain indices.
struct ListMembers {
  Reals &px, &py, &pz, &e, &m;
  Ints &ich, &ibar, &kp;
  Array<FString<8>, 1, MXFINP>& name;
  Chains* chains;
};

// Entries 1..n from the list into the final-state list (`in`), or back.
void transfer(const ListMembers& l, int n, bool in) {
  Finpar& f = FINPAR;
  const auto pass = [in](auto& list, auto& final_state) {
    if (in)
      final_state = list;
    else
      list = final_state;
  };
  for (int i = 1; i <= n; ++i) {
    pass(l.px[i], f.pxf[i]);
    pass(l.py[i], f.pyf[i]);
    pass(l.pz[i], f.pzf[i]);
    pass(l.e[i], f.hef[i]);
    pass(l.m[i], f.amf[i]);
    pass(l.ich[i], f.ichf[i]);
    pass(l.ibar[i], f.ibarf[i]);
    pass(l.kp[i], f.nref[i]);
    pass(l.name[i], CHFNPR.anf[i]);
    for (int k = 1; k <= 3; ++k) {
      if (l.chains)
        pass((*l.chains)(k, i), f.ichnf(k, i));
      else if (in)
        f.ichnf(k, i) = 0;
    }
  }
}

void decay_list(const ListMembers& l, int& n, int numu) {
  transfer(l, n, true);
  decay(n, numu);
  transfer(l, n, false);
}

}  // namespace

void dechad(int& nhad, int numu) {
  Hadpar& h = HADPAR;
  decay_list({h.pxh, h.pyh, h.pzh, h.heph, h.amh, h.ichh, h.ibarh, h.nreh, CHHDPR.anh, nullptr}, nhad, numu);
}

void decaux(int& nhad, int numu) {
  Auxpar& a = AUXPAR;
  decay_list({a.pxa, a.pya, a.pza, a.hepa, a.ama, a.icha, a.ibara, a.nrea, CHAXPR.ana, &a.ichnfa}, nhad, numu);
}

}  // namespace zqora
