#pragma once
// Court document of one measurement of a work (CADOBRAMEDICAO): its month, date, sequence number
// within the work, the contract's number, its value and, from exercise 2026, the contract
// documents of court type 60 dated on the measurement's day. A work built under several contracts
// gives one document, of the first contract by key. Messages of the build do not stop the send;
// an error does ("\rErro Medição Contrato: "); a measurement that is not found is refused before
// the token is requested. The receipt goes to the row ('CADOBRAMEDICAO', key, '').
#include "reporting/atos/EtalvorJsonAtosContrato.h"

class TEtalvorJsonContratoMedicao : public TEtalvorJsonAtosContrato {
public:
    using TEtalvorJsonAtosContrato::TEtalvorJsonAtosContrato;

    // "/atosjuridicos/medicaoContrato/enviar", under "/v2" from exercise 2026.
    QString GetURI() override;
    bool MontaJson(int aEntidade, const QString& aFiltroRegistro, QStringList& aMensagensRetorno,
                   Json::Value& aJson) override;
    void GravaProtocolo() override;
    bool ValidaDados(int aEntidade, const QString& aFiltroRegistro, QStringList& aMensagensRetorno) override;

private:
    TRegistroEtalvor LeRegistro(const QString& aFiltroRegistro);
};
