#pragma once
// The budget-execution rows of the record-selection dialog's catalogue: the twelve kinds of the
// area's data module (TDMExecucaoOrcamentaria), their grids, columns and filters. The send screen
// registers them when it is made; registering again changes nothing. It also installs the printing
// of their listings (TDmImprimir) behind the dialog's "&Imprimir".
void RegistraSelecaoExecucao();
