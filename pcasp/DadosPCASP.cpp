/*
 * Fetches one text value from a row set after moving it to its first row, and answers an empty
 * string when nothing can be read.
 */
#include "pcasp/DadosPCASP.h"

#include "platform/db/MemDataSet.h"

QString TextoCampo(MemDataSet& ds, const QString& campo)
{
    if (!ds.Active() || ds.IsEmpty())
        return QString();
    Field* f = ds.FindField(campo);
    if (!f)
        return QString();
    ds.First();
    return f->AsString();
}

QString PrimeiroTexto(MemDataSet& ds)
{
    if (!ds.Active() || ds.IsEmpty() || ds.FieldCount() == 0)
        return QString();
    ds.First();
    return ds.Fields(0).AsString();
}
