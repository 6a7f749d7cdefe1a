#pragma once
// Loads JSON rows into an in-memory dataset, matching keys to field names without regard to case.
// A dataset without field definitions gets one field per key (lower-case names, in the order the
// keys first appear; integers as BigInt, other numbers as Double, true/false as Boolean, the rest as
// text). The dataset is closed first; cached updates are off while the rows go in, so the rows are
// data, not pending inserts, and the setting the caller had is restored at the end.
#include "platform/db/MemDataSet.h"
#include "platform/json/JsonDocument.h"

// `linhas`: an array of objects, or one object (one row). Other values load nothing.
void CarregaJsonDataSet(MemDataSet& ds, const Json::Value& linhas);
