/*
 * Gives tests a rules service whose answers they set themselves, with no rules and no database
 * behind it. A test sets answers with ON_CALL and stores the object as the data module's
 * PCASP_OBJ; the module's account lookups then reach it through the IPCASP interface. It derives
 * from IPCASP directly, so a dynamic_cast to TPCASP on it gives null.
 */
#pragma once
// A rules service of another class than TPCASP, for the data module's lookups and for Assign.
#include "pcasp/IPCASP.h"
#include "platform/db/MemDataSet.h"

#include <gmock/gmock.h>

// A method without an ON_CALL returns gMock's default: 0, false or an empty QString. Because every
// method is marked override, a changed signature in IPCASP stops the compilation here instead of
// leaving a mock that is no longer called.
class MockPCASP : public IPCASP {
public:
    MOCK_METHOD(int, GetVersaoEvento, (), (override));
    MOCK_METHOD(bool, VersaoEventoMinima, (int), (override));
    // The methods that return void and answer through a reference leave that argument as the
    // caller passed it, unless the test gives them an action that writes to it.
    MOCK_METHOD(void, GetContasDespesa, (const QString&, std::shared_ptr<IPCASPDespesaResult>&), (override));
    MOCK_METHOD(void, GetContasReceita, (const QString&, std::shared_ptr<IPCASPReceitaResult>&), (override));
    MOCK_METHOD(bool, UtilizaPcasp, (), (override));
    MOCK_METHOD(bool, UtilizaPcaspDetalhado, (), (override));
    MOCK_METHOD(bool, GetUtilizaPlanoPadrao, (), (override));
    MOCK_METHOD(QString, GetUFReceita, (), (override));
    MOCK_METHOD(QString, GetUFDespesa, (), (override));
    MOCK_METHOD(QString, GetUFPlano, (), (override));
    MOCK_METHOD(bool, UtilizaNaturezaReceita2018, (), (override));
    MOCK_METHOD(int, GetNiveisReceita, (), (override));
    MOCK_METHOD(QString, GetMascaraReceita, (), (override));
    MOCK_METHOD(QString, GetMascaraFonte, (), (override));
    MOCK_METHOD(int, GetTamanhoSubdesdobro, (const QString&), (override));
    MOCK_METHOD(QString, GetContaContrapartida, (const QString&), (override));
    MOCK_METHOD(bool, GetCamposContaCorrente, (int, const QString&, QVariant&), (override));
    MOCK_METHOD(void, GetCamposMSC, (int, const QString&, QVariant&), (override));
    MOCK_METHOD(void, GetCamposMSCTipoEmpresa, (int, const QString&, QVariant&), (override));
    MOCK_METHOD(void, GetArqAux, (const QString&, QVariant&), (override));
    MOCK_METHOD(void, GetFiltroRecursoLivre, (const QString&, QString&), (override));
    MOCK_METHOD(bool, CatecExiste, (const QString&, bool), (override));
    MOCK_METHOD(void, GetFiltroCatec, (const QString&, const QString&, QString&), (override));
    MOCK_METHOD(void, CarregaFiltroCovidEmendas, (const QString&, quint8, QObject*, QString&), (override));
    MOCK_METHOD(void, CarregaFiltroLimites, (const QString&, quint8, QObject*, QString&), (override));
    MOCK_METHOD(void, CarregaFiltroLimitesDetalhado, (const QString&, const QString&, quint8, QObject*, QString&),
                (override));
    MOCK_METHOD(bool, ExisteMovimento, (quint8, const QString&), (override));
    MOCK_METHOD(bool, CarregaCOFonteNatureza,
                (QObject*, const QString&, const QString&, const QString&, const QString&, int), (override));
    MOCK_METHOD(bool, CarregaCOFonte, (QObject*, const QString&, int), (override));
    MOCK_METHOD(void, GetListaCatec, (MemDataSet&), (override));
    MOCK_METHOD(bool, TestaModalidadeElemento, (const QString&), (override));
    MOCK_METHOD(bool, UtilizaFonteSTN, (), (override));
    // Takes the other service by interface pointer, so the source of an Assign need not be of the
    // same class as the target.
    MOCK_METHOD(void, Assign, (std::shared_ptr<IPCASP>&), (override));
};
