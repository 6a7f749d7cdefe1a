#pragma once
// The budget-execution rows of the record-selection dialog's catalogue: the twelve kinds of the
// area's data module (TDMExecucaoOrcamentaria), their grids, columns and filters. The send screen
// registers them when it is made; registering again changes nothing.
void RegistraSelecaoExecucao();
