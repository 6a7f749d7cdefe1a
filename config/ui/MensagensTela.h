#pragma once
// The message dialogs of the settings data module shown as the program's message boxes.
#include "reporting/core/Tela.h"

// One instance for the program's life.
IMensagens* MensagensTela();
