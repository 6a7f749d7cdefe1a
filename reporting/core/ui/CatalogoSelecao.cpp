/*
 * Keeps the registered areas in one list for the whole process, one entry per name, in the order
 * of first registration.
 */
#include "reporting/core/ui/CatalogoSelecao.h"

#include <algorithm>

namespace {
// Made on the first call, so registering works even during static initialization.
std::vector<TAreaSelecao>& areas()
{
    static std::vector<TAreaSelecao> a;
    return a;
}
} // namespace

void RegistraAreaSelecao(TAreaSelecao area)
{
    auto& a = areas();
    auto it = std::find_if(a.begin(), a.end(), [&](const TAreaSelecao& x) { return x.nome == area.nome; });
    if (it != a.end())
        *it = std::move(area);
    else
        a.push_back(std::move(area));
}

void RemoveAreaSelecao(const QString& nome)
{
    auto& a = areas();
    a.erase(std::remove_if(a.begin(), a.end(), [&](const TAreaSelecao& x) { return x.nome == nome; }), a.end());
}

const std::vector<TAreaSelecao>& AreasSelecao()
{
    return areas();
}
