#pragma once
// TEtalvorJsonRegistrosDivida: one public-debt contract (DIVIDA) per document, with the documents
// of its contract, posted to "/v2/registroscontabeis/contratodividapublica/enviar" whatever the
// exercise. The aux send of the accounting screen makes one builder per run and runs the pipeline
// (EnviarDadosETALVOR, or VisualizarJson) once per marked debt with the entity and the debt's
// PK_DIVIDA as record filter.
//
// A key that matches no debt is refused before anything is posted. A missing contract document
// is a message line and stops the debt. The receipt marks the debt's protocol row (TABELA
// "DIVIDA", CHAVE the key, EMPRESA the entity) sent: ENVIOU "S", the court's codes, date, time,
// user and environment, CANCELA "N".
#include "reporting/contabil/EtalvorJsonContabil.h"

class TEtalvorJsonRegistrosDivida : public TEtalvorJsonContabil {
public:
    TEtalvorJsonRegistrosDivida(Connection* aFDCnx, TCadCli* aCadcli, TFluxoZOMP* aFluxoZOMP);
    ~TEtalvorJsonRegistrosDivida() override;

    // ---- Set by the sender ----------------------------------------------------------------------
    QString FPeriodo;                         // "YYYYMM" ("anoMes")
    QStringList* FMensagensRetorno = nullptr; // the run's message list
    QString aChavePacote;                     // not used by this kind

    // ---- Filled while building --------------------------------------------------------------------
    int FQtd = 0;             // debts added
    int FEntidade = 0;        // entity of the debt being built
    int LQtdDividas = 0;      // debts in the document
    int LQtdDocumentos = 0;   // document rows found for the debt's contract
    bool FTravaDiario = false; // always False after a receipt

    QString GetURI() override;
    bool MontaJson(int aEntidade, const QString& aFiltroRegistro, QStringList& aMensagensRetorno,
                   Json::Value& aJson) override;
    void GravaProtocolo() override;
    // False, with a message, when the key matches no debt.
    bool ValidaDados(int aEntidade, const QString& aFiltroRegistro, QStringList& aMensagensRetorno) override;
    void LiberaObjetos() override {}
    QString GetPeriodo() override;

private:
    TRegistroEtalvor Divida(const QString& aChave);
};
