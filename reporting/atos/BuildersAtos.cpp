/*
 * Keeps a table from builder class name to factory, filled once when RegistraBuildersAtos runs the
 * two family functions and read by name for each run. One mutex guards registration and lookup.
 */
#include "reporting/atos/BuildersAtos.h"

#include <QHash>

#include <mutex>

namespace {
QHash<QString, TFabricaBuilderAtos>& registro()
{
    static QHash<QString, TFabricaBuilderAtos> r;
    return r;
}
std::mutex& trava()
{
    static std::mutex m;
    return m;
}
} // namespace

namespace atos::detalhe {
void SemCampo(const QString& builder, const char* campo)
{
    throw std::logic_error((builder + QStringLiteral(" has no public field ") + QLatin1String(campo)).toStdString());
}
} // namespace atos::detalhe

void RegistraBuilderAtos(const QString& aNome, TFabricaBuilderAtos aFabrica)
{
    std::lock_guard<std::mutex> l(trava());
    registro().insert(aNome, std::move(aFabrica));
}

std::optional<TFabricaBuilderAtos> BuilderAtos(const QString& aNome)
{
    std::lock_guard<std::mutex> l(trava());
    auto it = registro().constFind(aNome);
    if (it == registro().constEnd())
        return std::nullopt;
    // Returns a copy, so the caller can use it after the lock is released.
    return it.value();
}

void RegistraBuildersAtos()
{
    static std::once_flag feito;
    // If a registration throws, the flag stays unset and the next call tries again.
    std::call_once(feito, [] {
        RegistraBuildersLicitacao();
        RegistraBuildersContratos();
    });
}
