#pragma once
// TEtalvorJsonRegistrosContabeisParcial: one part of an entity's monthly accounting package.
//
// A month's ledger entries go to the court as parts of up to 5000 entries (cut by SEQUENCIA) under
// one package key, then one closing call. The sender makes one builder per part, sets the public
// fields and runs the pipeline of TEtalvorJsonPadrao on it (EnviarDadosETALVOR, or VisualizarJson
// in only-JSON mode) with the entity and the month ("1" to "12"). The pipeline wraps the part into
// an array of one element, obtains the package key for GetPeriodo, posts the array and then calls
// GravaProtocolo, which records the part and, after the final part, closes the package.
//
// Every part carries "lancamentosContabeis": the entries of its SEQUENCIA range, each with its
// current-account text when its account has one (SetCamposCC, by the type read from the account's
// description). Part 1 also carries the month's bank investments, reconciliations, bank accounts
// and debts (up to exercise 2025) and balances; the final part computes the month's counts that
// the closing call reports. Problems are lines in the message list and make the part fail; the
// building goes on so that every faulty record is listed. An exception while building adds
// "Erro Registros Contábeis: " and its text.
//
// The current-account columns of a group of entries come from the session's rules service
// (GetCamposContaCorrente, mode "S") for the group's type; a type the service does not answer
// fails the part naming the type. The builder's own columns carry the prefix "LC_" so that no name
// of the service's list is repeated. Every value reaches the database bound.
#include "reporting/contabil/EtalvorJsonContabil.h"

#include <QDate>
#include <QString>
#include <QStringList>

class IPCASP;

class TEtalvorJsonRegistrosContabeisParcial : public TEtalvorJsonContabil {
public:
    // aPCASP: the rules service (the session's, TdmPCASP.PCASP_OBJ, when null).
    TEtalvorJsonRegistrosContabeisParcial(Connection* aFDCnx, TCadCli* aCadcli, TFluxoZOMP* aFluxoZOMP,
                                          IPCASP* aPCASP = nullptr);
    ~TEtalvorJsonRegistrosContabeisParcial() override;

    // ---- Set by the sender ----------------------------------------------------------------------
    int Finicio = 0;               // first SEQUENCIA of the part
    int FFim = 0;                  // last SEQUENCIA of the part (0: none)
    int FParte = 0;                // part number, 1 the first
    QString FNome;                 // TABELA of the part's protocol row ("CONTABIL_PARTE_<n>")
    bool FFinal = false;           // the last part of the month
    bool FFinaliza = false;        // closing entries go with a month other than 12
    bool FPadraoBrantova = true;   // layout of current-account type 7 (false: "Não utilizar ... restos")
    QString FPeriodo;              // "YYYYMM"
    QStringList* FMensagensRetorno = nullptr; // the run's message list; the closing call reports into it
    QString aChavePacote;          // key shown in the closing preview (left empty by the sender)
    // GravaProtocolo closes the package after the final part. False: the sender records the part
    // first and then calls Encerra itself (the part row is then committed before the closing call).
    bool FEncerraAposParte = true;

    // ---- Filled while building --------------------------------------------------------------------
    QString LFiltraIE;             // closing entries left out (" AND ... IE < 30") or ""
    QString LPegaIE;               // movement type of an entry by its kind
    int LQtdContas = 0;            // final part: bank accounts of the month
    int LQtdDividas = 0;           // final part: debts of the month
    int LQtdLancamentos = 0;       // final part: ledger entries of the month
    int LQtdAplicacoes = 0;        // final part: investment groups written
    int LQtdSaldosBancarios = 0;   // final part of month 12: bank balances
    int LQtdConciliacoes = 0;      // final part of month 12: reconciliation items
    bool FNaoEncerrou = false;     // the closing call failed
    bool FTravaDiario = false;     // the month was closed at the court: lock its diary

    // ---- Virtual operations -------------------------------------------------------------------------
    // "/registroscontabeis/enviarParcial?chavePacote=", from exercise 2026
    // "/v2/registroscontabeis/municipais/enviarParcial?chavePacote=" (the pipeline adds the key).
    QString GetURI() override;
    bool MontaJson(int aEntidade, const QString& aFiltroRegistro, QStringList& aMensagensRetorno,
                   Json::Value& aJson) override;
    // The closing preview; False (nothing built) unless this is the final part.
    bool MontaJsonFinalizacao(Json::Value& aJson) override;
    // After an accepted post: the part's row; after the final part, the closing call and the month's
    // row (or, when the call fails, FNaoEncerrou).
    void GravaProtocolo() override;
    // The part's row: ENVIOU "S", no date, time, user or receipt.
    void GravaParte();
    // The closing call under FChaveContabil with the month's counts (a MontaJson of the final part
    // computed them) and, when it succeeds, the month's row with the closing receipt (FTravaDiario);
    // when it fails, FNaoEncerrou, the reasons in FMensagensRetorno and no receipt.
    void Encerra();
    // Always True: every check happens while the document is built.
    bool ValidaDados(int aEntidade, const QString& aFiltroRegistro, QStringList& aMensagensRetorno) override;
    // The arrays belong to the document being built; the builder keeps no reference to drop.
    void LiberaObjetos() override {}
    QString GetPeriodo() override;

    // ---- Public functions ------------------------------------------------------------------------------
    // (GetDataInicio, GetDataFim: TEtalvorJsonContabil.)
    // The current-account text of the row for type aFiltroConta ("1" to "19"), composed from the
    // row's columns by the type's layout; empty, with the error block added to the messages, when a
    // field the layout needs is blank or the type has no layout. Reads LExercicio and
    // FPadraoBrantova.
    QString SetCamposCC(const TRegistroEtalvor& LQry, const QString& aFiltroConta, QStringList& aMensagensRetorno);

private:
    // The month's figures the routines read.
    struct TMes {
        int entidade = 0;
        QString filtro;   // "1" to "12"
        QDate inicio;
        QDate fim;
        bool dezembro = false;
    };
    Json::Value MontaLancamentos(const TMes& m, QStringList& aMensagens);
    Json::Value MontaContasBancarias(const TMes& m, QStringList& aMensagens);
    Json::Value MontaDividas(const TMes& m, QStringList& aMensagens);
    Json::Value MontaAplicacoes(const TMes& m, QStringList& aMensagens);
    Json::Value MontaSaldosBancarios(const TMes& m, QStringList& aMensagens);
    Json::Value MontaConciliacoes(const TMes& m, QStringList& aMensagens);
    void ContaLancamentos(const TMes& m);
    // The rules service's select list of a type; nothing when it does not answer.
    std::optional<QString> CamposDoTipo(int aTipo);
    void Progresso(int aTotal, int aAtual, const QString& aTexto);
    bool EscreveArrays() const { return FParte == 1; }

    IPCASP* FPCASP;
};
