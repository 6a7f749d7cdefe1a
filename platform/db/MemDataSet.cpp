#include "platform/db/MemDataSet.h"

void MemDataSet::CreateDataSet()
{
    Close();
    Open();
}

void MemDataSet::CopyFrom(DataSet& source)
{
    Close();
    ClearFieldDefs();
    const std::vector<Field*> fields = source.AllFields();
    for (Field* f : fields) {
        FieldDef def = f->Def();
        def.calculated = false; // calculated values are copied as data
        def.readOnly = false;
        AddFieldDef(def);
    }
    std::vector<std::vector<QVariant>> rows;
    if (source.Active()) {
        source.CheckBrowseMode();
        const int recNo = source.RecNo();
        source.DisableControls();
        try {
            for (source.First(); !source.Eof(); source.Next()) {
                std::vector<QVariant> values;
                values.reserve(fields.size());
                for (Field* f : fields)
                    values.push_back(f->Value());
                rows.push_back(std::move(values));
            }
            if (recNo > 0)
                source.SetRecNo(recNo);
        } catch (...) {
            source.EnableControls();
            throw;
        }
        source.EnableControls();
    }
    Open();
    SetRows(std::move(rows));
}

void MemDataSet::EmptyDataSet()
{
    if (!Active())
        return;
    Cancel();
    SetRows({});
}
