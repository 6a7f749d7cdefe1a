#pragma once
// The printing of the record-selection dialog in the budget-execution area: its "&Imprimir" prints
// the listing of the kind it shows through TDmImprimir. The screen that opens the dialog (or the
// program's start-up, once it links the dialog) installs it.
void InstalaListagensExecucao();
