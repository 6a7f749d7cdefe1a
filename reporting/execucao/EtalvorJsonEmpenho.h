#pragma once
// Court document of one budget commitment (empenho), in three modes: the current commitment
// (filter PK_DESPES, or PKEMP with FPKEMP), the remaining balance of an earlier year (FRESTO,
// filter PKEMPR, amounts summed) and the balance of extra-budgetary origin (FOrigemEx, filter
// PK_DESPES_RETENCAO_SALDO). The record's RESTO column chooses the current-year or the rest
// layout of the document.
#include "reporting/core/EtalvorJsonPadrao.h"

#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <optional>

// One row read by a builder, column name -> value. A column the row lacks raises
// std::runtime_error naming it; an empty row (no record found) reads every column as null.
class TRegistroEtalvor {
public:
    TRegistroEtalvor() = default;
    static TRegistroEtalvor DaLinhaAtual(DataSet& aDados);
    bool Vazio() const { return !m_encontrado; }
    QVariant Valor(const QString& aColuna) const;
    std::optional<QString> Opcional(const QString& aColuna) const; // null -> nullopt
    QString Texto(const QString& aColuna) const;                    // null -> ""
    QString Aparado(const QString& aColuna) const { return Texto(aColuna).trimmed(); }

private:
    QVariantMap m_valores;
    bool m_encontrado = false;
};

class TEtalvorJsonEmpenho : public TEtalvorJsonPadrao {
public:
    using TEtalvorJsonPadrao::TEtalvorJsonPadrao;

    QString MontaSQL(const QString& aFiltro) override;
    QString GetURI() override;
    bool MontaJson(int aEntidade, const QString& aFiltroRegistro, QStringList& aMensagensRetorno,
                   Json::Value& aJson) override;
    void GravaProtocolo() override;
    bool ValidaDados(int aEntidade, const QString& aFiltroRegistro, QStringList& aMensagensRetorno) override;

    // Lookup by PKEMP over DESPES and its allocation: "PK_DESPES" gives the first PK_DESPES,
    // "PK_DESPES_PROTOCLO" the RETORNO_REGINF of that commitment's protocol row; else "".
    QString PegaDados(const QString& aTipo, const QString& aChave);

    bool FPKEMP = false;   // the current mode's filter is a PKEMP value
    bool FRESTO = false;   // remaining balance of an earlier year
    bool FOrigemEx = false; // balance of extra-budgetary origin
    QString FEntidade;     // entity of the receipt (filled from the record when empty)

    QString LLicitacao = QStringLiteral("N");
    QString LContrato = QStringLiteral("N");
    QString LConvenio = QStringLiteral("N");

private:
    // The record of the filter: from FDMQry when a caller loaded it, else read through MontaSQL.
    TRegistroEtalvor LeRegistro(const QString& aFiltro);
    ParamList ParametrosSQL(const QString& aFiltro) const;
    void MontaAtual(const TRegistroEtalvor& r, const QString& aFiltro, QStringList& aMensagens, Json::Value& aJson,
                    const QString& aContrato, const QString& aConvenio);
    void MontaResto(const TRegistroEtalvor& r, const QString& aFiltro, QStringList& aMensagens, Json::Value& aJson);
    QString NumeroEdital(const TRegistroEtalvor& r);
    QString ReferenciaDivida(const QString& aPKDIV);
    QString TabelaProtocolo() const;
};

// Contract number the court knows: CONTRATO_XML when not blank; else CODIGO for contracts of
// 2024 and earlier; else CONTRATONUM + "/" + the last two digits of the year ("15/25").
QString NumeroContratoEtalvor(const QString& aContratoXml, const QString& aCodigo, int aAnoContrato,
                              const QString& aContratoNum);
