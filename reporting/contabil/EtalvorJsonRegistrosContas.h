#pragma once
// TEtalvorJsonRegistrosContas: one bank account (DESCON) per document, as an open account
// ("contasBancarias") or as an account closing ("encerramentoContasBancarias"), posted to
// "/v2/registroscontabeis/contasbancarias/enviar" whatever the exercise. The aux send of the
// accounting screen makes one builder per run and runs the pipeline once per marked account with
// the entity and the account's PK_DESCON as record filter.
//
// A key that matches no account (the cash accounts 1111101... are never sent) is refused before
// anything is posted. Missing data of the account (full name, the agency's city code, the account
// type, the closing reason) are error blocks in the message list and stop the account. The receipt
// marks the account's protocol row (TABELA "DESCON", CHAVE the key, TIPO1 "ATIV" or "ENCE" as the
// selection marks it, EMPRESA the entity) sent: ENVIOU "S", the court's codes, date, time, user and
// environment, CANCELA "N".
#include "reporting/contabil/EtalvorJsonContabil.h"

class TEtalvorJsonRegistrosContas : public TEtalvorJsonContabil {
public:
    TEtalvorJsonRegistrosContas(Connection* aFDCnx, TCadCli* aCadcli, TFluxoZOMP* aFluxoZOMP);
    ~TEtalvorJsonRegistrosContas() override;

    // ---- Set by the sender ----------------------------------------------------------------------
    QString FPeriodo;                         // "YYYYMM" ("anoMes")
    QStringList* FMensagensRetorno = nullptr; // the run's message list
    QString aChavePacote;                     // not used by this kind

    // ---- Filled while building --------------------------------------------------------------------
    QString FTipo;             // "ATIV" or "ENCE": the kind of the last account row built
    int FEntidade = 0;         // entity of the account being built
    int FQtd = 0;              // account rows of the array being built
    int LQtdContas = 0;        // rows of the open-account query
    int LQtdContasEncerra = 0; // rows of the closed-account query
    bool FTravaDiario = false; // always False after a receipt

    QString GetURI() override;
    bool MontaJson(int aEntidade, const QString& aFiltroRegistro, QStringList& aMensagensRetorno,
                   Json::Value& aJson) override;
    void GravaProtocolo() override;
    // False, with a message, when the key matches no account that is sent.
    bool ValidaDados(int aEntidade, const QString& aFiltroRegistro, QStringList& aMensagensRetorno) override;
    void LiberaObjetos() override {}
    QString GetPeriodo() override;

private:
    TRegistroEtalvor Conta(const QString& aChave);
};
