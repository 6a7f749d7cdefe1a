#pragma once
// Court document of one term of a contract, sent to the contract's path with the contract's 26
// keys: an amendment (CONTRATOSADITAMENTO) or, with FApostilamento, an apostille
// (CONTRATOSAPOSTILAMENTO). The term is numbered after its contract ("15/25A2/25"), carries its own
// documents, allocations (amendments, from exercise 2026), amended items and publicity. Every
// problem found while building adds its message and the term is sent only when none was added; a
// term that is not found is refused before the token is requested. The receipt goes to the row
// ('CONTRATOSADITAMENTO' or 'CONTRATOSAPOSTILAMENTO', key, '') and marks as sent the term's
// publications the document carried and those still marked for sending.
#include "reporting/atos/EtalvorJsonAtosContrato.h"

class TEtalvorJsonContratoAditamento : public TEtalvorJsonAtosContrato {
public:
    using TEtalvorJsonAtosContrato::TEtalvorJsonAtosContrato;

    // The contract's path: "/atosjuridicos/contrato/enviar", under "/v2" from exercise 2026.
    QString GetURI() override;
    bool MontaJson(int aEntidade, const QString& aFiltroRegistro, QStringList& aMensagensRetorno,
                   Json::Value& aJson) override;
    void GravaProtocolo() override;
    // Refuses a term that does not exist (an apostille also when its contract has no protocol row).
    bool ValidaDados(int aEntidade, const QString& aFiltroRegistro, QStringList& aMensagensRetorno) override;

    bool FApostilamento = false; // True: apostille; False: amendment
    bool FAteModalidade = false; // allocations up to the application modality

private:
    TRegistroEtalvor LeRegistro(const QString& aFiltroRegistro);
    Json::Value Itens(const QString& aChave, bool aPreenche);
    Json::Value ItensAdicionais(const QVariant& aCodigo, bool aPreenche);
    std::optional<QString> NumeroEdital(const TRegistroEtalvor& aTermo, QStringList& aMensagens);

    QString FCodigo; // the contract's CODIGO
    QString FTermo;  // the term's TERMO
};
