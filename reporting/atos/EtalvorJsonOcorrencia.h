#pragma once
// Court document of an occurrence in a bid (a row of OCORRENCIALIC: a suspension, an annulment, an
// erratum...) with the court's codes for its kind and decision, under the bid's number (the
// composed process number for dispensations and inexigibilities). An occurrence that is not found
// or has no date is refused with its message. The receipt goes to the occurrence's row
// ('OCORRENCIALIC', key), found whatever its TIPO1, which it sets back to empty.
#include "reporting/atos/EtalvorJsonAtosLicitacao.h"

class TEtalvorJsonOcorrencia : public TEtalvorJsonAtosLicitacao {
public:
    using TEtalvorJsonAtosLicitacao::TEtalvorJsonAtosLicitacao;

    // "/atosjuridicos/ocorrenciaLicitacao/enviar", under "/v2" from exercise 2026.
    QString GetURI() override;
    bool MontaJson(int aEntidade, const QString& aFiltroRegistro, QStringList& aMensagensRetorno,
                   Json::Value& aJson) override;
    void GravaProtocolo() override;
    bool ValidaDados(int aEntidade, const QString& aFiltroRegistro, QStringList& aMensagensRetorno) override;

private:
    TRegistroEtalvor LeRegistro(const QString& aFiltroRegistro);
};
