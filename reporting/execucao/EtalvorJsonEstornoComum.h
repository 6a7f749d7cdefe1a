#pragma once
// What the reversal builders share: the record read through the builder's query cache, the
// budget-unit pattern, integers and numbers from text that name the field they came from.
#include "platform/db/MemDataSet.h"
#include "platform/json/JsonDocument.h"
#include "platform/rtl/Decimal.h"
#include "reporting/core/ProtocoloTCE.h"
#include "reporting/execucao/EtalvorExecucaoComum.h"

#include <QString>
#include <functional>
#include <memory>

class DataSet;
class TFDQuery;


// The first row of a reversal's query. When the builder's cache (FDMQry) is loaded, it is filtered
// by "<campoChave> = <filtro>" and left loaded; otherwise `abre` opens the builder's query on a
// query of its own, which lives as long as this object.
class TRegistroEstorno {
public:
    TRegistroEstorno(MemDataSet* aCache, const QString& aCampoChave, const QString& aFiltro,
                     const std::function<void(TFDQuery&)>& aAbre);
    ~TRegistroEstorno();
    TRegistroEstorno(const TRegistroEstorno&) = delete;
    TRegistroEstorno& operator=(const TRegistroEstorno&) = delete;

    bool Encontrado() const { return FDados != nullptr; }
    // Values of the record; an absent record or column reads as empty (null as empty / zero).
    QString Texto(const QString& aCampo) const;
    Decimal Valor(const QString& aCampo) const;
    // "YYYY-MM-DD"; empty for a null date.
    QString Data(const QString& aCampo) const;

private:
    std::unique_ptr<TFDQuery> FQuery;
    DataSet* FDados = nullptr;
};

// The budget-unit code read as an integer with at least five digits ("00000"); an empty code
// gives "00000". A code that is not an integer raises std::runtime_error naming the field.
QString UnidadeOrcamentaria5(const QString& aCodigo, const QString& aCampo);
// The text read as an integer; otherwise std::runtime_error naming the field.
qint64 InteiroDoCampo(const QString& aTexto, const QString& aCampo);
// The text as a JSON number unchanged; otherwise std::runtime_error naming the record and field.
Json::Value NumeroDoTexto(const QString& aTexto, const QString& aRegistro, const QString& aCampo);

// What a reversal's receipt writes: the record key, the entity (text; blank: none), TIPO2 (the
// payment sequence; empty for the kinds without it) and the answer's codes, user and environment.
struct TReciboEstorno {
    QString Chave;
    QString Empresa;
    QString Tipo2;
    QString CodigoRegistro;
    QString IdRemessa;
    QString Usuario;
    bool Homologa = false;
};
// The receipt of a reversal kind ("Estorno de Empenhos", ...). A database error is raised as
// std::runtime_error "Erro: " + its text.
void GravaReciboEstorno(Connection& aCnx, const QString& aTipo, const TReciboEstorno& aRecibo);
