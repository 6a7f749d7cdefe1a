#pragma once
// The legal-acts rows of the record-selection dialog's catalogue (CatalogoSelecao.h): the fourteen
// kinds of the kind lists that have records, over the dialog's own TDmAtosJuridicos.

// Registers the area "Atos" (again: its rows replace its own rows only).
void RegistraSelecaoAtos();
