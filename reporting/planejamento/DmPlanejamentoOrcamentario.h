#pragma once
// Data module of the planning area: the record queries of the six planning kinds, each row joined
// to its protocol row in TCE_PROTOCOLO, the marking of a ticked row, where the plan (PPA) and the
// guidelines law (LDO) are read from in an exercise, the two sending options of the budget, and
// the numbering of the plan indicators' court codes. No widgets: a screen or the record-selection
// dialog binds the queries to its grids and applies the option states to its boxes.
//
// Every query, once opened, has besides its own columns, from the joined protocol row: ENVIAR and
// CANCELAR ("S" when the mark is "X"; editable, the grid's check column), ENVIOU_TCE and
// CANCELOU_TCE (the mark, "X" and null read as "N"), EMPRESA (the main entity, TABEMPRESA.TIPO 1),
// RETORNO_REGINF and PK_TCE_PROTOCOLO. Posting a row writes its marks into the ledger at once (the
// queries themselves are never applied).
#include "data/Interposers.h"
#include "reporting/core/Progresso.h"

#include <QString>

#include <memory>
#include <optional>

class TCadCli;

class TdmPlanejamentoOrcamentario {
public:
    // Queries on aCnx (the FireDAC connection FDCnx when null); the exercise from aCadCli (the
    // central client record when null). Nothing is opened.
    explicit TdmPlanejamentoOrcamentario(Connection* aCnx = nullptr, TCadCli* aCadCli = nullptr);
    ~TdmPlanejamentoOrcamentario();
    TdmPlanejamentoOrcamentario(const TdmPlanejamentoOrcamentario&) = delete;
    TdmPlanejamentoOrcamentario& operator=(const TdmPlanejamentoOrcamentario&) = delete;

    // The plan law(s): no text until CarregaDadosANO.
    std::unique_ptr<TFDQuery> qryPPAInicial;
    // The guidelines law(s): the text of the exercises up to 2025 until CarregaDadosANO.
    std::unique_ptr<TFDQuery> qryLDO;
    // The annual budget law(s) (AUTORCAM flagged LEI_ORCAMENTO 'S').
    std::unique_ptr<TFDQuery> qryLOA;
    // The plan (PPA_CADASTRO 'PPA' 'NV') whose physical goals achieved are sent.
    std::unique_ptr<TFDQuery> qryMetaRealizada;
    // Budget decrees on a law, one row per distinct decree and protocol row, by launch date.
    std::unique_ptr<TFDQuery> qryAltOrcDecretos;
    // Plan changes (PPA_CADASTRO other than 'NV') sent to the chamber in the exercise or later.
    std::unique_ptr<TFDQuery> qryLeiAlt;

    QString MsgErro;              // message of the last failed indicator numbering
    bool FAteModalidade = false;  // option 'MOD': expense items of the budget only down to the modality
    bool FDesdobro = false;       // option 'DESD': replicate the action in the breakdown code

    // The state an option box takes when the options are loaded.
    struct TEstadoOpcao {
        bool Marcada = false;
        bool Habilitada = true;
    };

    // Sets the texts of qryPPAInicial and qryLDO for the exercise year: up to 2025 the plan and
    // guidelines laws of PPA_CADASTRO, from 2026 those of AUTORCAM. Opens and closes nothing.
    void CarregaDadosANO(int aExercicio);
    // Stores the option rows ('PARAM_ORC' / 'MOD' or 'DESD', TIPO2 'S' or 'N').
    void SalvaEnvioModalidade(bool aValida);
    void SalvaEnvioDesdobramento(bool aValida);
    // Loads an option into its flag and gives the state of its box: ticked when stored 'S'; the
    // modality box is disabled once the annual budget law of the exercise was sent (its protocol
    // row, key with the exercise's prefix, ENVIOU 'S').
    TEstadoOpcao ValidaEnvioModalidade();
    TEstadoOpcao ValidaEnvioDesdobramento();
    // Numbers the court codes (CODTCE) of the plan indicators: when a code is held by more than one
    // indicator every code is cleared first; then each indicator without a code gets, in key order,
    // the next code after the highest one held (1, 2, 3 ... after a clearing). False, with MsgErro,
    // on a database error (then nothing is written).
    bool PreencheCodIndicador();
    void FechaQry();
    // Progress of the planning screen (FProgresso / FLabel, when given); a negative value raises
    // std::range_error.
    void InformaProgresso(int vTotal, int vAtual, const QString& vStatus);
    IBarraProgresso* FProgresso = nullptr;
    IRotuloProgresso* FLabel = nullptr;

    // AfterPost handlers of the six queries: the row's marks into its protocol row.
    void qryPPAInicialAfterPost(DataSet& aDataSet);
    void qryLDOAfterPost(DataSet& aDataSet);
    void qryLOAAfterPost(DataSet& aDataSet);
    void qryMetaRealizadaAfterPost(DataSet& aDataSet);
    void qryAltOrcDecretosAfterPost(DataSet& aDataSet);
    void qryLeiAltAfterPost(DataSet& aDataSet);

private:
    void MarcaProtocolo(const QString& aTabela, const QString& aEnviar, qint64 aChave, const QString& aCancelar,
                        const QString& aTipo1, const QString& aEmpresa);
    // The row's key field and marks, then MarcaProtocolo.
    void MarcaLinha(DataSet& aDataSet, const QString& aCampoChave, const QString& aTabela, const QString& aTipo1);
    // TABELA of the plan and guidelines marks in the session's exercise.
    QString TabelaPlanoLei() const;
    int Exercicio() const;
    TEstadoOpcao CarregaOpcao(const QString& aTipo1, bool& aFlag, bool aBloqueiaAposLOA);

    Connection* FCnx;
    TCadCli* FCadCli;
};
