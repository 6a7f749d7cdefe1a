#pragma once
// Court document of one agreement (CADCONV): dates, description, the entity's legally responsible
// person, number, the agreement's documents (downloaded from the document-flow or file service
// when registered there, else the stored file), its two participants and its publication, type
// and value. The record is checked before the token is requested (already sent, responsible
// person, date, value). The receipt goes to the row ('CADCONV', PK_CADCONV) and sets CANCELA 'N',
// so an agreement cancelled and sent again shows as sent.
#include "reporting/atos/EtalvorJsonAtosContrato.h"

class TEtalvorJsonConvenio : public TEtalvorJsonAtosContrato {
public:
    TEtalvorJsonConvenio(Connection* aFDCnx, TCadCli* aCadcli, TFluxoZOMP* aFluxoZOMP);

    // The main SELECT of the record (parameter :CHAVE).
    QString MontaSQL(const QString& aFiltro) override;
    // "/atosjuridicos/convenio/enviar", under "/v2" from exercise 2026 (both kinds).
    QString GetURI() override;
    bool MontaJson(int aEntidade, const QString& aFiltroRegistro, QStringList& aMensagensRetorno,
                   Json::Value& aJson) override;
    void GravaProtocolo() override;
    bool ValidaDados(int aEntidade, const QString& aFiltroRegistro, QStringList& aMensagensRetorno) override;

protected:
    // An agreement's amendment: its own row over the parent agreement's, numbered NUMCONV + "A" ...
    TEtalvorJsonConvenio(Connection* aFDCnx, TCadCli* aCadcli, TFluxoZOMP* aFluxoZOMP, bool aAditamento);

private:
    TRegistroEtalvor LeRegistro(const QString& aFiltroRegistro);
    Json::Value Documentos(const QString& aChave, QStringList& aMensagens);
    Json::Value Participantes(const QVariant& aConvenio);
    Json::Value Publicidades(const QVariant& aConvenio);

    bool FAditamento;
};
