// The user dump entries (default module in mgdraw.cpp; weak symbols that a
// user's own module replaces).
#pragma once

namespace zqora {

void mgdraw(int icode, int mreg);
void bxdraw(int icode, int mreg, int newreg, double xsco, double ysco, double zsco);
void eedraw(int icode);
void endraw(int icode, int mreg, double rull, double xsco, double ysco, double zsco);
void sodraw();
void usdraw(int icode, int mreg, double xsco, double ysco, double zsco);

// The unit of the default dump's file while it is open, else -1: the
// estimators' end-of-run writers keep their records out of it.
int user_dump_unit();

}  // namespace zqora
