#include "attachments/JsonDataSet.h"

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
            auto def = std::find_if(defs.begin(), defs.end(), [&](const FieldDef& d) { return d.name == nome; });
            if (def == defs.end()) {
                FieldDef d;
                d.name = nome;
                d.type = it.value().is_null() ? FieldType::VarChar : tipo(it.value());
                defs.push_back(d);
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
                if (Field* f = ds.FindField(QString::fromStdString(it.key())))
                    f->SetValue(valor(it.value()));
            }
            ds.Post();
        }
        ds.First();
    } catch (...) {
        ds.CachedUpdates = cached;
        throw;
    }
    ds.CachedUpdates = cached;
}
