/*
 * Turns JSON objects into posted rows of an in-memory dataset and reads the ISO texts bound for
 * its date fields. CarregaJsonDataSet gathers the row objects, lets defineCampos derive columns
 * only when the dataset brings none, then appends and posts row by row. The helpers tipo and valor
 * have to agree: tipo picks the column type for a kind of JSON value and valor later delivers the
 * matching QVariant. tipo gives no date type, so within the load DataHoraIso8601 serves only
 * columns that were defined beforehand.
 */
#include "attachments/JsonDataSet.h"

#include <QRegularExpression>
#include <QTimeZone>
#include <QVariant>

namespace {
QVariant valor(const Json::Value& v)
{
    if (v.is_null())
        return {};
    if (v.is_boolean())
        return v.get<bool>();
    if (v.is_number_integer())
        return QVariant::fromValue<qint64>(v.get<std::int64_t>());
    if (v.is_number_float())
        return v.get<double>();
    // Texts arrive here, and so do nested objects and arrays, which a field can only take as text.
    return Json::ValueText(v);
}

FieldType tipo(const Json::Value& v)
{
    if (v.is_boolean())
        return FieldType::Boolean;
    if (v.is_number_integer())
        return FieldType::BigInt;
    if (v.is_number_float())
        return FieldType::Double;
    return FieldType::VarChar;
}

// Field definitions from the keys of the rows.
void defineCampos(MemDataSet& ds, const std::vector<const Json::Value*>& objetos)
{
    std::vector<FieldDef> defs;
    for (const Json::Value* o : objetos) {
        for (auto it = o->begin(); it != o->end(); ++it) {
            const QString nome = QString::fromStdString(it.key()).toLower();
            // Names are compared in lower case, so "Id" in one row and "ID" in another share one
            // definition.
            auto def = std::find_if(defs.begin(), defs.end(), [&](const FieldDef& d) { return d.name == nome; });
            if (def == defs.end()) {
                FieldDef d;
                d.name = nome;
                // A first value of null makes the column text for good: a later 5 differs from
                // VarChar and leaves it VarChar.
                d.type = it.value().is_null() ? FieldType::VarChar : tipo(it.value());
                defs.push_back(d);
                // push_back may move the vector's storage, so the iterator is taken again before
                // its use below.
                def = defs.end() - 1;
            } else if (def->type != tipo(it.value()) && !it.value().is_null()) {
                def->type = FieldType::VarChar; // mixed kinds: keep the text
            }
            if (def->type == FieldType::VarChar)
                def->size = std::max<int>(def->size, static_cast<int>(Json::ValueText(it.value()).size()));
        }
    }
    for (FieldDef& d : defs) {
        d.size = std::max(d.size, 1);
        ds.AddFieldDef(d);
    }
}
} // namespace

void CarregaJsonDataSet(MemDataSet& ds, const Json::Value& linhas)
{
    std::vector<const Json::Value*> objetos;
    if (linhas.is_object()) {
        objetos.push_back(&linhas);
    } else if (linhas.is_array()) {
        for (const auto& l : linhas)
            if (l.is_object())
                objetos.push_back(&l);
    }
    const bool cached = ds.CachedUpdates;
    ds.Close();
    ds.CachedUpdates = false;
    try {
        if (ds.FieldDefs().empty())
            defineCampos(ds, objetos);
        if (ds.FieldDefs().empty()) {
            ds.CachedUpdates = cached; // nothing to define a row by: the dataset stays closed
            return;
        }
        ds.CreateDataSet();
        for (const Json::Value* o : objetos) {
            ds.Append();
            for (auto it = o->begin(); it != o->end(); ++it) {
                Field* f = ds.FindField(QString::fromStdString(it.key()));
                if (!f)
                    continue;
                const FieldType t = f->DataType();
                if ((t == FieldType::Timestamp || t == FieldType::Date) && it.value().is_string()) {
                    const QDateTime dt = DataHoraIso8601(Json::ValueText(it.value()));
                    if (dt.isValid()) {
                        f->SetValue(dt);
                        continue;
                    }
                }
                f->SetValue(valor(it.value()));
            }
            ds.Post();
        }
        ds.First();
    } catch (...) {
        // The caller's setting comes back on failure too; rows already posted are not taken out.
        ds.CachedUpdates = cached;
        throw;
    }
    ds.CachedUpdates = cached;
}

QDateTime DataHoraIso8601(const QString& texto)
{
    static const QRegularExpression iso(QStringLiteral(
        R"(^(\d{4})-(\d{2})-(\d{2})(?:[T ](\d{2}):(\d{2})(?::(\d{2})(?:[.,](\d+))?)?(Z|[+-]\d{2}(?::?\d{2})?)?)?$)"));
    const QRegularExpressionMatch m = iso.match(texto.trimmed());
    if (!m.hasMatch())
        return {};
    const QDate data(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    const QString fracao = m.captured(7);
    // Without a time the captures are empty and read as 0, so a bare date means midnight. The
    // fraction is cut or padded to three digits: "5" gives 500 ms, "1234567" gives 123 ms.
    const QTime hora(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt(),
                     fracao.isEmpty() ? 0 : fracao.left(3).leftJustified(3, u'0').toInt());
    if (!data.isValid() || !hora.isValid())
        return {};
    const QString zona = m.captured(8);
    if (zona.isEmpty())
        return QDateTime(data, hora);
    int deslocamento = 0; // seconds east of UTC
    if (zona != u"Z") {
        const QString digitos = zona.mid(1).remove(u':');
        const int horas = digitos.left(2).toInt();
        const int minutos = digitos.size() > 2 ? digitos.mid(2).toInt() : 0;
        if (horas > 23 || minutos > 59)
            return {};
        // "-03:30" leaves the digits "0330", hence 3 and 30, and -(3 * 3600 + 30 * 60) = -12600
        // seconds.
        deslocamento = (horas * 3600 + minutos * 60) * (zona.startsWith(u'-') ? -1 : 1);
    }
    return QDateTime(data, hora, QTimeZone(deslocamento)).toLocalTime();
}
