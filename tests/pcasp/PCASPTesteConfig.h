#pragma once
// Installation settings used by the PCASP tests.
#include <QString>

// Registration number configured to select the oldest MG source expression (a made-up CNPJ).
inline const QString kCNPJFonteMG = QStringLiteral("98.765.432/0001-10");
