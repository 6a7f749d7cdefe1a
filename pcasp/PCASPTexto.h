#pragma once
// The database-number condition of multi-entity databases: the rules engine's statements and the
// client record (TCadCli::FiltraDB) both use it.
#include <QString>

// " [ PREFIXO ][ALIAS.]DB = n " for database number `db` (alias and prefix trimmed, each left out
// when blank); empty when `db` < 0.
QString FiltraDBTexto(int db, const QString& Alias, const QString& Prefixo);
