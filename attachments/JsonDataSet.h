#pragma once
// Loads JSON rows into an in-memory dataset, matching keys to field names without regard to case.
// A dataset without field definitions gets one field per key (lower-case names, in the order the
// keys first appear; integers as BigInt, other numbers as Double, true/false as Boolean, the rest as
// text). The dataset is closed first; cached updates are off while the rows go in, so the rows are
// data, not pending inserts, and the setting the caller had is restored at the end.
#include "platform/db/MemDataSet.h"
#include "platform/json/JsonDocument.h"

#include <QDateTime>

// `linhas`: an array of objects, or one object (one row). Other values load nothing. A text bound
// for a date or timestamp field is read as an ISO 8601 date-time (DataHoraIso8601); a text that is
// none goes to the field as it is, which refuses it with its text.
void CarregaJsonDataSet(MemDataSet& ds, const Json::Value& linhas);

// An ISO 8601 date or date-time as the services write it: "yyyy-MM-dd", then optionally "T" (or a
// blank), "hh:mm", ":ss" and a fraction of any number of digits (kept to the millisecond), and a
// zone "Z" or an offset ("-03:00", "+0530", "-03"). A value with a zone or offset is that moment
// in local time; one without is local time as written. Invalid when the text is no such value.
QDateTime DataHoraIso8601(const QString& texto);
