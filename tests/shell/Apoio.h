#pragma once
// Helpers of the shell tests: those of every widget test.
#include "tests/support/ui/TelaTeste.h"
