#pragma once
// The look-ups of the monitor report's filter form: the entity and the group of entities typed by
// the user, and the entity search.
#include <QString>

#include <optional>

class Connection;

namespace execucao {

// The name of the entity of a typed code when TABEMPRESA has it within the user's entity filter
// and it is not extinct (no extinction date, or one not before today); none otherwise (also for an
// empty code or one that is no number).
std::optional<QString> NomeEntidadeMonitor(Connection& c, const QString& codigo);
// The SELECT of the entity search (EMPRESA, NOME): the entities not extinct that pass the user's
// entity filter, by EMPRESA.
QString SqlPesquisaEntidadeMonitor();
// The description of the group of entities of a typed code, within the client's database; none
// when there is no such group.
std::optional<QString> DescricaoGrupoMonitor(Connection& c, const QString& codigo);

} // namespace execucao
