/*
 * Builds filters and turns a list of them into query parameters. The New overloads all lead to the
 * one taking a field, a condition and a list of values, so the object is filled in one place.
 * ToParams then renders a single filter, using TextoCondicao for its operator, and
 * ConfiguracaoFiltros gathers those texts by parameter name.
 */
#include "attachments/Filtro.h"

QString TextoCondicao(TCondicaoFiltro c)
{
    switch (c) {
    case TCondicaoFiltro::IGUAL: return QStringLiteral("eq");
    case TCondicaoFiltro::MAIOR: return QStringLiteral("gt");
    case TCondicaoFiltro::MAIOR_IGUAL: return QStringLiteral("ge");
    case TCondicaoFiltro::MENOR: return QStringLiteral("lt");
    case TCondicaoFiltro::MENOR_IGUAL: return QStringLiteral("le");
    case TCondicaoFiltro::DIFERENTE: return QStringLiteral("ne");
    case TCondicaoFiltro::INTERVALO: return QStringLiteral("gap");
    case TCondicaoFiltro::COMECE: return QStringLiteral("begin");
    case TCondicaoFiltro::CONTENHA: return QStringLiteral("c");
    case TCondicaoFiltro::TERMINE: return QStringLiteral("eeq");
    case TCondicaoFiltro::NAO_NULO: return QStringLiteral("nnull");
    case TCondicaoFiltro::NULO: return QStringLiteral("null");
    case TCondicaoFiltro::SEQUENCIA: return QStringLiteral("seq");
    case TCondicaoFiltro::INTERVALO_NAO: return QStringLiteral("ngap");
    case TCondicaoFiltro::COMECE_NAO: return QStringLiteral("nbegin");
    case TCondicaoFiltro::CONTENHA_NAO: return QStringLiteral("nc");
    case TCondicaoFiltro::TERMINE_NAO: return QStringLiteral("neeq");
    case TCondicaoFiltro::SEQUENCIA_NAO: return QStringLiteral("nseq");
    case TCondicaoFiltro::MES_IGUAL: return QStringLiteral("meq");
    case TCondicaoFiltro::ANO_IGUAL: return QStringLiteral("yeq");
    }
    // Reached only by a value outside the enumerators, since each of them returns above; a new
    // condition needs its own case or it is sent with an empty operator.
    return {};
}

std::unique_ptr<TFilter> TFilter::New(const QString& aFieldName, TCondicaoFiltro aCondition)
{
    // An empty list, not an empty string: the text then ends at the operator, as in "nome,null",
    // with no trailing comma.
    return New(aFieldName, aCondition, QStringList());
}

// The parameter name keeps its default "fields" here; the overloads that take one set it
// afterwards.
std::unique_ptr<TFilter> TFilter::New(const QString& aFieldName, TCondicaoFiltro aCondition, const QStringList& aValues)
{
    auto f = std::make_unique<TFilter>();
    f->FFieldName = aFieldName;
    f->FCondition = aCondition;
    f->FValues = aValues;
    return f;
}

std::unique_ptr<TFilter> TFilter::New(const QString& aFieldName, TCondicaoFiltro aCondition, const QString& aValue)
{
    return New(aFieldName, aCondition, QStringList{aValue});
}

std::unique_ptr<TFilter> TFilter::New(const QString& aFieldName, TCondicaoFiltro aCondition, qint64 aValue)
{
    return New(aFieldName, aCondition, QString::number(aValue));
}

std::unique_ptr<TFilter> TFilter::New(const QString& aParamName, const QString& aFieldName, TCondicaoFiltro aCondition)
{
    return New(aParamName, aFieldName, aCondition, QStringList());
}

std::unique_ptr<TFilter> TFilter::New(const QString& aParamName, const QString& aFieldName, TCondicaoFiltro aCondition,
                                      const QStringList& aValues)
{
    auto f = New(aFieldName, aCondition, aValues);
    f->FParamName = aParamName;
    return f;
}

std::unique_ptr<TFilter> TFilter::New(const QString& aParamName, const QString& aFieldName, TCondicaoFiltro aCondition,
                                      const QString& aValue)
{
    return New(aParamName, aFieldName, aCondition, QStringList{aValue});
}

// The command is kept as the field name, but ToParams writes FieldId, which is 0 until SetFieldId
// is called.
std::unique_ptr<TFilter> TFilter::NewCommand(const QString& aCommand, TCondicaoFiltro aCondition, const QStringList& aValues)
{
    return New(QStringLiteral("commands"), aCommand, aCondition, aValues);
}

TFilter& TFilter::AddValue(const QString& aValue)
{
    FValues.append(aValue);
    return *this;
}

QString TFilter::GetValues() const
{
    return FValues.join(QStringLiteral(", "));
}

QString TFilter::ToParams() const
{
    // Field "Cod_Arq" with IGUAL and "7" gives "cod_arq,eq,7"; a command with id 12, NULO and no
    // values gives "12,null".
    QString texto = FParamName.trimmed() == u"commands" ? QString::number(FFieldId) : FFieldName.toLower();
    texto += u',' + TextoCondicao(FCondition);
    for (const QString& v : FValues)
        texto += u',' + v;
    return texto;
}

QMap<QString, QString> ConfiguracaoFiltros(const TFiltros& aFiltros, const QStringList& aExcluidos)
{
    QMap<QString, QString> parametros;
    for (const auto& f : aFiltros) {
        // Null entries are skipped, and commands are excluded by their command text.
        if (!f || aExcluidos.contains(f->FieldName(), Qt::CaseInsensitive))
            continue;
        // The lookup creates an empty text for a new parameter, so the separator appears only from
        // the second filter on: "a,eq,1;b,gt,2".
        QString& texto = parametros[f->ParamName()];
        texto += (texto.isEmpty() ? QString() : QStringLiteral(";")) + f->ToParams();
    }
    return parametros;
}
