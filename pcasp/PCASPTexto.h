#pragma once
// Entity condition of the rules engine's statements.
#include <QString>

// " [ PREFIXO ][ALIAS.]DB = n " for database number `db` (alias and prefix trimmed, each left out
// when blank); empty when `db` < 0.
QString FiltraDBTexto(int db, const QString& Alias, const QString& Prefixo);
