#pragma once
// Court document of one contract (CONTRATOS, key PK_CONTRATOS): the contracted party, dates,
// object, stored documents, budget allocations (from exercise 2026), the items bought from its bid
// and the additional ones, the number of the bid at the court, its publicity and value. Every
// problem found while building adds its message and the contract is sent only when none was
// added. A contract that is not found is refused before the token is requested. The receipt goes
// to the row ('CONTRATOS', PK_CONTRATOS, '') and marks the publications sent.
#include "reporting/atos/EtalvorJsonAtosContrato.h"

class TEtalvorJsonContrato : public TEtalvorJsonAtosContrato {
public:
    using TEtalvorJsonAtosContrato::TEtalvorJsonAtosContrato;

    // "/atosjuridicos/contrato/enviar", under "/v2" from exercise 2026.
    QString GetURI() override;
    bool MontaJson(int aEntidade, const QString& aFiltroRegistro, QStringList& aMensagensRetorno,
                   Json::Value& aJson) override;
    void GravaProtocolo() override;
    // Refuses a contract that does not exist.
    bool ValidaDados(int aEntidade, const QString& aFiltroRegistro, QStringList& aMensagensRetorno) override;

    bool FAteModalidade = false; // allocations up to the application modality
    bool FDesdobro = false;      // breakdown code derived from the action type

private:
    TRegistroEtalvor LeRegistro(const QString& aFiltroRegistro);
    Json::Value ItensContratados(const TRegistroEtalvor& aContrato, QStringList& aMensagens);
    Json::Value ItensAdicionais(const TRegistroEtalvor& aContrato);
    // numeroEdital; nothing when the key must be left out.
    std::optional<QString> NumeroEdital(const TRegistroEtalvor& aContrato, QStringList& aMensagens);

    int LAnoLic = 0;
    bool LLicManual = false;
};
