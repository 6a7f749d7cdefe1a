#pragma once
// Client dataset: rows held in memory only, defined by AddFieldDef, filled by Append/Post or by
// copying another dataset. No database behind it.
#include "platform/db/DataSet.h"

class MemDataSet : public DataSet {
public:
    MemDataSet() = default;
    // Opens with the given definitions (CreateDataSet).
    void CreateDataSet();
    // Takes the field definitions and every row of another dataset (of its visible rows).
    void CopyFrom(DataSet& source);
    // Drops every row (EmptyDataSet).
    void EmptyDataSet();
};
