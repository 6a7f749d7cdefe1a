/*
 * Fills an in-memory dataset from field definitions, from another dataset or from a provider
 * query. Open reaches InternalOpen, which runs the provider and hands it to AddDataPacket and so
 * to TakeDataPacket; CreateDataSet takes the same path but sets m_creating so that the provider is
 * passed over. Changes go back through ApplyUpdates, which leaves the SQL to the provider.
 */
#include "platform/db/MemDataSet.h"

#include "platform/db/DbError.h"

void MemDataSet::CreateDataSet()
{
    Close();
    m_creating = true;
    try {
        Open();
    } catch (...) {
        m_creating = false;
        throw;
    }
    m_creating = false;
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
    // A closed source gives its definitions alone, and this dataset then opens empty. The rows are
    // gathered by moving the source's cursor, so its position is noted first and restored after
    // the loop.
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
    CreateDataSet();
    SetRows(std::move(rows));
}

void MemDataSet::EmptyDataSet()
{
    if (!Active())
        return;
    Cancel();
    SetRows({});
}

Param& MemDataSet::CreateParam(const QString& name)
{
    return m_params.Add(name);
}

void MemDataSet::InternalOpen()
{
    if (!m_provider || m_creating)
        return;
    // The text must be set before the values, as SetSQL rebuilds the provider's parameters. A
    // parameter the provider's statement does not have is passed over.
    if (!CommandText.trimmed().isEmpty())
        m_provider->SetSQL(CommandText);
    for (const Param& p : m_params.Items())
        if (Param* target = m_provider->FindParam(p.Name()))
            target->SetValue(p.Value());
    // Query::Open returns at once on an open query, so without this Close the old rows would be
    // taken, read with the old parameter values.
    m_provider->Close();
    m_provider->Open();
    try {
        AddDataPacket(*m_provider);
    } catch (...) {
        m_provider->Close();
        throw;
    }
    m_provider->Close();
}

bool MemDataSet::AddDataPacket(DataSet& packet)
{
    QString missing;
    if (!TakeDataPacket(packet, &missing))
        throw DbError(DbError::Kind::Usage,
                      QStringLiteral("%1: Field '%2' not found in the data packet").arg(Name, missing));
    return true;
}

bool MemDataSet::TakeDataPacket(DataSet& packet, QString* missingField)
{
    std::vector<FieldDef> own;
    for (const FieldDef& def : FieldDefs())
        if (!def.calculated)
            own.push_back(def);
    const std::vector<Field*> fields = packet.AllFields();
    std::vector<int> from; // packet column of each data field of this dataset
    // Without data fields of its own the dataset takes over the packet's structure; otherwise each
    // field is looked up by name, and extra packet fields are ignored.
    if (own.empty()) {
        for (Field* f : fields) {
            FieldDef def = f->Def();
            def.calculated = false; // calculated values come as data
            def.readOnly = false;
            own.push_back(def);
            from.push_back(f->Index());
        }
        SetDataFieldDefs(own);
    } else {
        for (const FieldDef& def : own) {
            const Field* f = packet.FindField(def.name);
            if (!f) {
                if (missingField)
                    *missingField = def.name;
                return false;
            }
            from.push_back(f->Index());
        }
    }
    std::vector<std::vector<QVariant>> rows;
    for (const auto& r : packet.Rows()) {
        if (r->status == UpdateStatus::Deleted)
            continue;
        std::vector<QVariant> values;
        values.reserve(from.size());
        // Puts the values into this dataset's field order: with from = {2, 0} a packet row (a, b,
        // c) becomes (c, a). A row too short for an index gives a null value.
        for (int i : from)
            values.push_back(static_cast<size_t>(i) < r->values.size() ? r->values[static_cast<size_t>(i)] : QVariant());
        rows.push_back(std::move(values));
    }
    SetRows(std::move(rows));
    return true;
}

int MemDataSet::ApplyUpdates()
{
    if (!m_provider)
        throw DbError(DbError::Kind::Usage, QStringLiteral("%1: Missing data provider").arg(Name));
    if (Active())
        CheckBrowseMode();
    const int written = m_provider->ApplyChangesOf(*this);
    // Reached when the provider has written everything; an exception above leaves the change log
    // as it was for another try.
    CommitUpdates();
    return written;
}

void MemDataSet::ApplyImmediate()
{
    if (m_provider)
        ApplyUpdates();
    else
        DataSet::ApplyImmediate();
}
