#pragma once
// Reading the row sets that the rules service's data access hands back.
#include <QString>
#include <QVariant>

class MemDataSet;

// Text of a field of the first row; empty when there is no row or no such field.
QString TextoCampo(MemDataSet& ds, const QString& campo);
// Text of the first field of the first row; empty when there is none.
QString PrimeiroTexto(MemDataSet& ds);
