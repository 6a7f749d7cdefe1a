#pragma once
// Filters of the document-flow service's query parameters: "fields=<field>,<operator>,<values>"
// (several filters of one parameter joined by ";"), and "commands" filters whose head is a
// numeric id.
#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

enum class TCondicaoFiltro {
    IGUAL, MAIOR, MAIOR_IGUAL, MENOR, MENOR_IGUAL, DIFERENTE, INTERVALO, COMECE, CONTENHA, TERMINE,
    NAO_NULO, NULO, SEQUENCIA, INTERVALO_NAO, COMECE_NAO, CONTENHA_NAO, TERMINE_NAO, SEQUENCIA_NAO,
    MES_IGUAL, ANO_IGUAL
};

// The operator text of a condition ("eq", "gt", ...).
QString TextoCondicao(TCondicaoFiltro c);

class TFilter {
public:
    static std::unique_ptr<TFilter> New(const QString& aFieldName, TCondicaoFiltro aCondition);
    static std::unique_ptr<TFilter> New(const QString& aFieldName, TCondicaoFiltro aCondition, const QStringList& aValues);
    static std::unique_ptr<TFilter> New(const QString& aFieldName, TCondicaoFiltro aCondition, const QString& aValue);
    static std::unique_ptr<TFilter> New(const QString& aFieldName, TCondicaoFiltro aCondition, qint64 aValue);
    static std::unique_ptr<TFilter> New(const QString& aParamName, const QString& aFieldName, TCondicaoFiltro aCondition);
    static std::unique_ptr<TFilter> New(const QString& aParamName, const QString& aFieldName, TCondicaoFiltro aCondition,
                                        const QStringList& aValues);
    static std::unique_ptr<TFilter> New(const QString& aParamName, const QString& aFieldName, TCondicaoFiltro aCondition,
                                        const QString& aValue);
    // Parameter "commands", field name = the command.
    static std::unique_ptr<TFilter> NewCommand(const QString& aCommand, TCondicaoFiltro aCondition, const QStringList& aValues);

    TFilter& AddValue(const QString& aValue);
    // The values joined by ", ".
    QString GetValues() const;
    // Head (FieldId in decimal for "commands", else the field name in lower case), "," and the
    // operator, then "," and each value in order.
    QString ToParams() const;

    TCondicaoFiltro Condition() const { return FCondition; }
    void SetCondition(TCondicaoFiltro v) { FCondition = v; }
    const QStringList& Values() const { return FValues; }
    void SetValues(const QStringList& v) { FValues = v; }
    const QString& FieldName() const { return FFieldName; }
    void SetFieldName(const QString& v) { FFieldName = v; }
    const QString& ParamName() const { return FParamName; }
    void SetParamName(const QString& v) { FParamName = v; }
    int FieldId() const { return FFieldId; }
    void SetFieldId(int v) { FFieldId = v; }

private:
    TCondicaoFiltro FCondition = TCondicaoFiltro::IGUAL;
    QStringList FValues;
    QString FFieldName;
    QString FParamName = QStringLiteral("fields");
    int FFieldId = 0;
};

using TFiltros = std::vector<std::unique_ptr<TFilter>>;

// Query parameters of a filter list: for each filter whose field name (without regard to case) is
// not excluded, its ToParams text under its parameter name, joined to an earlier text of that
// parameter by ";".
QMap<QString, QString> ConfiguracaoFiltros(const TFiltros& aFiltros, const QStringList& aExcluidos = {});
