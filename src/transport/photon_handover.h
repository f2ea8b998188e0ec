// What the photonuclear event and the muon-pair event of a shower photon
// share: the photon's place and history as the shower hands it over, the
// biasing of the hand-over, the room test of the main stack and the common
// fields of an entry pushed for it.
#pragma once

namespace zqora {

// The shower photon as the hadron side receives it.
struct HandoverSite {
  double xx = 0.0, yy = 0.0, zz = 0.0;
  int mreg = 0, mmlatt = 0;
  double dunear = 0.0, agehlp = 0.0;
  int llo = 0, llouhl = 0;
  const double* spauhl = nullptr;  // 11 user reals
  const int* ispuhl = nullptr;     // 11 user integers
  int* ihsptr = nullptr;           // navigation-history slot, updated by the history hook
};

// Material of region mreg for the kind of radiation now transported.
int handover_material(int mreg);

// Biasing of a hand-over with factor b (already 0 when there is none):
// false when a primaries-only biasing skips this secondary photon (it goes
// on, lpsurv true); otherwise the product weight w, the photon's weight
// wee and lpsurv as the factor's sign asks.
bool handover_share(double b, bool primaries_only, int llo, double& wee, double& w, bool& lpsurv);

// Room for the hand-over on the main stack; when there is none, the line
// made of what and " because of missing room in ZQORA stack ***" on units
// 11 and 15, one more loss in lost, and after 1,000 losses the stop with
// stop_text (status 1).
bool handover_room(const char* what, const char* stop_text, int& lost);

// Pushes one entry at the site with weight w and the fields every
// hand-over sets; the caller fills code, energy, momentum, direction and
// polarisation. Returns the entry.
int push_handover(const HandoverSite& site, double w, int llo);

}  // namespace zqora
