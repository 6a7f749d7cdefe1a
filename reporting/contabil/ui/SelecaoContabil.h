#pragma once
// The accounting rows of the record-selection dialog's catalogue (CatalogoSelecao.h): the debts
// ("Cadastros de Dívidas") and bank accounts ("Cadastros de Contas") of the aux tab of the
// accounting send screen, over the dialog's own TdmRegistrosContabeis.

// Registers the area "Contabil" (again: its rows replace its own rows only).
void RegistraSelecaoContabil();
