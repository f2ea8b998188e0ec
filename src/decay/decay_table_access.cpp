// Reading and writing single entries of the generator decay table: the
// channel name, the packed product words and the weight. Each pair shares
// one module that checks the component first; a wrong component stops the
// run under the module's name.
#include "decay/generator_decay.h"
#include "records/part.h"
#include "runtime/abort.h"

namespace zqora {

namespace {

FString<8> cdcyc(bool getter, int jp, int n, std::string_view value) {
  if (n != 1) zqabrt("CGDCYC", "INVALID USE");
  if (getter) return DCYCCH.zkname[jp];
  DCYCCH.zkname[jp] = value;
  return "OK";
}

int idcyc(bool getter, int jp, int n, int value) {
  if (n < 1 || n > 3) zqabrt("IGDCYC", "INVALID USE");
  if (getter) return DECAYC.nzk(jp, n);
  DECAYC.nzk(jp, n) = value;
  return 1;
}

double rdcyc(bool getter, int jp, int n, double value) {
  if (n != 1) zqabrt("RGDCYC", "INVALID USE");
  if (getter) return DECAYC.wt[jp];
  DECAYC.wt[jp] = value;
  return 1.0;
}

}  // namespace

FString<8> cgdcyc(int jp, int n) { return cdcyc(true, jp, n, {}); }
FString<8> csdcyc(int jp, int n, std::string_view value) { return cdcyc(false, jp, n, value); }
int igdcyc(int jp, int n) { return idcyc(true, jp, n, 0); }
int isdcyc(int jp, int n, int value) { return idcyc(false, jp, n, value); }
double rgdcyc(int jp, int n) { return rdcyc(true, jp, n, 0.0); }
double rsdcyc(int jp, int n, double value) { return rdcyc(false, jp, n, value); }

}  // namespace zqora
