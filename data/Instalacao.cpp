/*
 * Reads and writes the protected settings through a ProtectedSettings object built for each call,
 * so no copy is kept here.
 */
#include "data/Instalacao.h"

#include "data/Caminhos.h"
#include "platform/rtl/ProtectedSettings.h"

namespace Instalacao {

namespace {
QString pasta()
{
    // The folder is decided here alone, so reads and writes use the same one.
    return PastaPrograma();
}
} // namespace

QString Valor(const QString& chave, const QString& padrao)
{
    const ProtectedSettings s(pasta());
    return s.value(chave, padrao);
}

void Grava(const QString& chave, const QString& valor, bool segredo)
{
    ProtectedSettings s(pasta());
    s.setValue(chave, valor, segredo);
}

LoginBanco Login()
{
    const ProtectedSettings s(pasta());
    return {s.value(QString::fromLatin1(kBancoUsuario), QStringLiteral("SYSDBA")),
            s.value(QString::fromLatin1(kBancoSenha), QString())};
}

} // namespace Instalacao
