#pragma once
// Client dataset: rows held in memory, defined by AddFieldDef, filled by Append/Post, by copying
// another dataset, or from a provider: a query whose rows make the data of Open (with this
// dataset's parameters passed on by name) and through which ApplyUpdates writes the changes back.
#include "platform/db/DataSet.h"
#include "platform/db/Query.h"

class MemDataSet : public DataSet {
public:
    MemDataSet() = default;
    // Opens empty with the given definitions (CreateDataSet); the provider is not read.
    void CreateDataSet();
    // Takes the field definitions and every row of another dataset (of its visible rows).
    void CopyFrom(DataSet& source);
    // Drops every row (EmptyDataSet).
    void EmptyDataSet();

    // Parameters handed to the provider on Open (names compared without regard to case).
    Param& CreateParam(const QString& name);        // the parameter of that name when there is one
    int ParamCount() const { return m_params.Count(); }
    Param& Params(int index) { return m_params.At(index); }
    Param* FindParam(const QString& name) { return m_params.Find(name); }
    Param& ParamByName(const QString& name) { return m_params.ByName(name); } // throws DbError(Usage)

    // Query whose rows make the data of Open and that writes the changes back (not owned).
    void SetProvider(Query* provider) { m_provider = provider; }
    Query* Provider() const { return m_provider; }
    // When not blank, the provider's SQL text on Open.
    QString CommandText;

    // Writes the change log through the provider's connection in one transaction (see
    // Query::ApplyChangesOf) and clears it; on failure the log is kept and the error thrown.
    // Returns the number of rows written. Without a provider: DbError(Usage).
    int ApplyUpdates();

protected:
    // With a provider: CommandText, parameter values by name, the provider opened, its rows taken
    // with AddDataPacket, the provider closed.
    void InternalOpen() override;
    // Without cached updates each post or delete goes through the provider when there is one.
    void ApplyImmediate() override;
    // Takes a packet of rows; the default refuses a packet that lacks a field of the dataset with
    // DbError(Usage). True when taken.
    virtual bool AddDataPacket(DataSet& packet);
    // A packet's rows: its structure when the dataset has no data fields, else its rows by field
    // name. A packet lacking a field of the dataset is refused (false, rows unchanged) and the
    // field named in *missingField.
    bool TakeDataPacket(DataSet& packet, QString* missingField);

private:
    ParamSet m_params;
    Query* m_provider = nullptr;
    bool m_creating = false;
};
