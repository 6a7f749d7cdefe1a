#pragma once
// The planning area's rows of the record-selection dialog's catalogue (the six planning kinds).
// Registering again is harmless.
void RegistraSelecaoPlanejamento();
