// Transport particle properties derived at start-up from the generator
// particle table, and the particle and material name look-ups.
#include "input/paprop.h"

#include "records/fstring.h"
#include "records/paprop.h"
#include "records/part.h"
#include "records/zqxmat.h"

namespace zqora {

void compute_discard_energies() {
  Part& p = PART;
  const double am_p = p.am[1];
  // the energy booked when a particle is dropped: a meson its mass, a baryon
  // its mass less one proton mass per unit of baryon number, an antibaryon
  // its mass plus as many proton masses
  for (int k = KPLOW; k <= KPHIGH; ++k)
    p.amdisc[k] = p.ibar[k] == 0 ? p.am[k] : p.am[k] - p.ibar[k] * am_p;
  // ions, the heavy-ion slot, the optical photon, the electron and the
  // neutron leave nothing; a positron annihilates; a muon or tau decays
  // ending on an electron or positron whose mass counts with its sign
  for (int k = -6; k <= -1; ++k) p.amdisc[k] = 0;
  p.amdisc[3] = 0;
  p.amdisc[8] = 0;
  p.amdisc[4] = 2 * p.am[4];
  p.amdisc[10] = p.am[10] + p.am[4];
  p.amdisc[11] = p.am[11] - p.am[3];
  p.amdisc[131] = p.am[131] + p.am[4];
  p.amdisc[132] = p.am[132] - p.am[3];
}

void derive_paprop() {
  Paprop& t = PAPROP;
  Part& p = PART2;
  for (int ip = IPLOW; ip <= IPHIGH; ++ip) {
    const int kp = p.iptokp[ip];
    if (kp != 0) {
      t.amdisc[ip] = p.aamdsc[kp];
      t.am[ip] = p.aam[kp];
      t.ichrge[ip] = p.iich[kp];
      t.ibarch[ip] = p.iibar[kp];
      t.tmnlf[ip] = p.tau[kp];
    } else {
      t.amdisc[ip] = 0;
      t.am[ip] = 0;
      t.ichrge[ip] = 0;
      t.ibarch[ip] = 0;
      t.tmnlf[ip] = 0;
    }
    t.iparid[ip] = p.iptype[ip];
    // spin and parity: the first rule that applies
    if (ip == 7 || ip == -1) {
      t.jspinp[ip] = 2;
      t.iparty[ip] = -1;
    } else if (!t.lhadro[ip]) {
      t.jspinp[ip] = 1;
      t.iparty[ip] = 0;
    } else if (p.iibar[kp] == 0) {
      t.jspinp[ip] = 0;
      t.iparty[ip] = -1;
    } else if (ip >= 1) {
      t.iparty[ip] = t.ibarch[ip];
      t.jspinp[ip] = ip >= 38 && ip <= 40 ? 3 : 1;
    } else if (ip >= -6 && ip <= -3) {
      constexpr int twice_spin[] = {0, 1, 1, 2};  // 4-He, 3-He, 3-H, 2-H
      t.jspinp[ip] = twice_spin[ip + 6];
      t.iparty[ip] = 1;
    }
  }
  for (int ip = IPLOW; ip <= IPHIGH; ++ip) p.idcflg[ip] = 1;
}

namespace {

// The first 8 characters of a field, blank-padded, as the names compare.
FString<8> name_key(std::string_view name) { return FString<8>(name.substr(0, 8)); }

}  // namespace

std::optional<int> particle_code_of_name(std::string_view name) {
  const FString<8> key = name_key(name);
  for (int ip = IPLOW; ip <= IPHIGH; ++ip)
    if (CHPPRP.prname[ip] == key) return ip;
  return std::nullopt;
}

std::optional<int> scoring_particle_code_of_name(std::string_view name) {
  if (auto ip = particle_code_of_name(name)) return ip;
  const FString<8> key = name_key(name);
  for (int j = 1; j <= MXGNPR; ++j)
    if (CHPPRP.gnname[j] == key) return 200 + j;
  return std::nullopt;
}

std::optional<int> material_number_of_name(std::string_view name) {
  const FString<8> key = name_key(name);
  for (int m = 1; m <= ZQXMAT.nmat && m <= MXXMDF; ++m)
    if (CHZQXM.matnam[m] == key) return m;
  return std::nullopt;
}

}  // namespace zqora
