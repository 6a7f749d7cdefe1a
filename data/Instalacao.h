#pragma once
// Settings of the installation that are not in ZOMP.INI: kept in the protected settings file beside
// it (owner-only, secrets encrypted at rest).
#include <QString>

struct LoginBanco {
    QString usuario;
    QString senha;
};

namespace Instalacao {
// Names of the protected settings.
inline constexpr const char* kBancoUsuario = "BancoUsuario";          // installation database login
inline constexpr const char* kBancoSenha = "BancoSenha";
inline constexpr const char* kChaveCrip = "ChaveCriptografia";        // key of the user-code scrambler
inline constexpr const char* kDominioFabricante = "DominioFabricante"; // maker's network domain (per-user INI)

// Database login of every connection of the installation (default user SYSDBA, no password).
LoginBanco Login();
// A protected setting read from the folder of the INI file; `padrao` when absent.
QString Valor(const QString& chave, const QString& padrao = QString());
// Writes a protected setting (secret values are encrypted).
void Grava(const QString& chave, const QString& valor, bool segredo);
} // namespace Instalacao
