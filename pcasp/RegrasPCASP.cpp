/*
 * Tests texts against blank-separated code lists and checks the aliases that go into SQL
 * conditions. Both list tests share one scan, which walks the list in place and stops at the first
 * hit.
 */
#include "pcasp/RegrasPCASP.h"

#include "pcasp/IPCASP.h"

#include <QRegularExpression>

namespace regras {

namespace {

template <class Teste>
bool AlgumCodigo(const char* lista, Teste teste)
{
    if (!lista)
        return true;
    const char* p = lista;
    while (*p) {
        while (*p == ' ')
            ++p;
        const char* fim = p;
        while (*fim && *fim != ' ')
            ++fim;
        // Trailing blanks leave an empty piece here. Without the length test ComecaCom would
        // accept every text, since each begins with the empty one.
        if (fim > p && teste(QLatin1String(p, fim - p)))
            return true;
        p = fim;
    }
    return false;
}

} // namespace

bool EstaEm(const char* lista, const QString& valor)
{
    // Tested before the empty value, so a null list accepts that too.
    if (!lista)
        return true;
    if (valor.isEmpty())
        return false;
    return AlgumCodigo(lista, [&valor](QLatin1String codigo) { return valor == codigo; });
}

bool ComecaCom(const char* lista, const QString& texto)
{
    return AlgumCodigo(lista, [&texto](QLatin1String prefixo) { return texto.startsWith(prefixo); });
}

QString Apelido(const QString& alias)
{
    static const QRegularExpression identificador(QStringLiteral("^[A-Za-z_][A-Za-z0-9_$]*$"));
    const QString a = alias.trimmed();
    if (!a.isEmpty() && !identificador.match(a).hasMatch())
        throw EPCASP(QStringLiteral("Apelido de tabela inválido para o filtro do PCASP: \"%1\".").arg(alias));
    return a;
}

} // namespace regras
