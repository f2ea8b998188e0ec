// CHNCMM: parameters and switches of the chain models; PMRNCM: the
// Pomeron parameters. The load values are the defaults the chain-model
// set-up installs.
#pragma once

namespace zqora {

struct Chncmm {
  double gammes = 0.5, unomes = 0.5;  // meson chain ends
  double gambar = 0.5, unobar = 2.5;  // baryon chain ends
  double gamstr = 1.0, unostr = 1.0;  // strange chain ends
  double gamsea = 0.0, unosea = 1.0;  // sea chain ends
  double seamtr = 0.3, fslmtr = 0.3;
  double ecutrf = 1e5, ucutrf = 433.1930547802624, acutrf = 0.5, bcutrf = 0.0;
  double dfscml = 1.0, dfscrs = 2.0, gaext0 = 0.3, gaexwd = 0.0, wdalwm = 0.2, wdblwm = 0.5;
  int imnxfr = 0, ilwmjv = 500;
  bool ldfscv = true;
  bool lxflip = false, lpcons = true, lmnxch = false, lsuxkn = false, lrealx = true, l2ndmp = false,
       lchspn = false, lmcons = true;
  bool lsqgsm = false, lchinc = false, llwmjv = true;
};
inline Chncmm CHNCMM;

struct Pmrncm {
  double b0popp = 4.2, aprpom = 0.24, epspom = 0.0808;
  bool lmclsn = false;
};
inline Pmrncm PMRNCM;

}  // namespace zqora
