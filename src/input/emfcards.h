// EMF, EMFRAY, EMFFLUO, EMFFIX and ZQORAFIX: the electromagnetic shower
// engine and its options by region and material, and the step control of
// charged hadrons and muons by material.
#pragma once

#include "input/cardreader.h"

namespace zqora {

void emfcrd(CardIo& io);  // EMF
void erycrd(CardIo& io);  // EMFRAY
void eflcrd(CardIo& io);  // EMFFLUO
void efxcrd(CardIo& io);  // EMFFIX
void zqfxcd(CardIo& io);  // ZQORAFIX

// Test hook: forget the EMFFIX entries counted so far.
void efxcrd_reset_for_tests();

}  // namespace zqora
