#pragma once
// Court document of one liquidation of a commitment (a VIEWLIQ row) with its supporting fiscal
// documents. The record filter is the liquidation's PK_VIEWLIQ (with FPKEMP: a PKEMP value, the
// liquidation number in FNumliq).
#include "reporting/core/EtalvorJsonPadrao.h"
#include "reporting/core/ProtocoloTCE.h"
#include "reporting/execucao/EtalvorExecucaoComum.h"

#include <QHash>
#include <QString>
#include <QVariant>
#include <functional>

namespace execucao {

// One record read for a builder: column name (upper case) -> value; a missing row reads every
// column as null.
class TRegistro {
public:
    bool Vazio() const { return m_valores.isEmpty(); }
    QVariant Valor(const QString& aColuna) const { return m_valores.value(aColuna.toUpper()); }
    // Value as text, null -> "" (not trimmed).
    QString Texto(const QString& aColuna) const;
    // Value as text, trimmed.
    QString Aparado(const QString& aColuna) const { return Texto(aColuna).trimmed(); }
    // The column read as an integer: null -> 0; a text that is not an integer raises ConvertError.
    qint64 Inteiro(const QString& aColuna) const;
    // Exact amount (null -> 0; doubles rounded to two decimals).
    Decimal Valor2(const QString& aColuna) const;
    // "YYYY-MM-DD" of a date or timestamp; "" for null; a text that is not a date raises
    // ConvertError.
    QString Data(const QString& aColuna) const;
    // Budget-unit code read as an integer in the "00000" pattern (empty -> "00000").
    QString UnidadeOrcamentaria(const QString& aColuna) const;

    void Define(const QString& aColuna, const QVariant& aValor) { m_valores.insert(aColuna.toUpper(), aValor); }

private:
    QHash<QString, QVariant> m_valores;
};

// The current row of a dataset as a record (empty when the dataset has no row).
TRegistro RegistroAtual(DataSet& aDados);

// The record of a key through a builder's query cache: when a caller has loaded aCache it is
// filtered to the rows whose aCampo equals aChave (the filter stays) and its first row is read;
// otherwise aConsulta reads the record from the database.
TRegistro LeRegistroCache(MemDataSet* aCache, const QString& aCampo, const QString& aChave,
                          const std::function<TRegistro()>& aConsulta);

} // namespace execucao

class TEtalvorJsonLiquidacao : public TEtalvorJsonPadrao {
public:
    using TEtalvorJsonPadrao::TEtalvorJsonPadrao;
    ~TEtalvorJsonLiquidacao() override;

    // SELECT of the liquidation with its commitment, allocation, budget unit and the ENVIOU marks of
    // its own and of its commitment's protocol rows; the filter is bound as :FILTRO (and the
    // liquidation number as :NUMLIQ with FPKEMP).
    QString MontaSQL(const QString& aFiltro) override;
    QString GetURI() override;
    bool MontaJson(int aEntidade, const QString& aFiltroRegistro, QStringList& aMensagensRetorno,
                   Json::Value& aJson) override;
    void GravaProtocolo() override;
    bool ValidaDados(int aEntidade, const QString& aFiltroRegistro, QStringList& aMensagensRetorno) override;
    void LiberaObjetos() override;

    bool FPKEMP = false; // the filter is a PKEMP value, the liquidation number is FNumliq
    int FNumliq = 0;

protected:
    // Appends the supporting documents of the liquidation aPkViewliq to the array aDocumentos;
    // returns their count.
    int DocumentosComprobatorios(const QString& aPkViewliq, Json::Value& aDocumentos);

private:
    // The record of the filter: from FDMQry when a caller loaded it (filtered "PK_VIEWLIQ = "
    // key), else from MontaSQL on the builder's connection.
    execucao::TRegistro LeRegistro(const QString& aFiltroRegistro);

    Json::Value* FJObjDocumento = nullptr;   // supporting document being built (inside the array)
    Json::Value* FJArrayDocumento = nullptr; // documentosComprobatorios (inside the document)
};
