#pragma once
// Information-complement columns of the accounting balances matrix: the select items, grouping
// items and joins of a complement layout, as tables read by one routine.
#include <QString>
#include <QVariant>

#include <functional>

namespace msc {

// GetCamposMSC for the exercise text, the client's state, the revenue state and the revenue-code
// level count (read only for layout 6, mode "L"). False when nothing answers (Resultado untouched).
bool Campos(const QString& exercicio, const QString& uf, const QString& ufReceita,
            const std::function<int()>& niveisReceita, int TipoIC, const QString& Modo, QVariant& Resultado);

// GetCamposMSCTipoEmpresa for the exercise year.
bool CamposTipoEmpresa(int ano, int TipoIC, const QString& Modo, QVariant& Resultado);

} // namespace msc
