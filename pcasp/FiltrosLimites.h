#pragma once
// Conditions of the spending-limit and resource filters: one table of rules read by one resolver.
//
// A rule is a key (a category of one of the three category lists, or a named block), an exercise
// band, a set of states, a side and the aliases it needs, and an SQL text:
//   {A} / {B}      the aliases the caller passed (Alias, Alias2), trimmed and checked;
//   [NAME:x|y]     the block NAME resolved for the same exercise, state and aliases, with $1 and $2
//                  of its text replaced by the arguments x and y (blocks nest).
// A key's condition is the text of the first rule that applies for each of its sides (0 the
// whole condition, 1 the side over Alias, 2 the side over Alias2); the sides found are joined by
// " OR ". A key without a rule that applies gives the empty text.
#include <QString>

#include <functional>

class QObject;

namespace filtros {

enum class Lista { CovidEmendas, Limites, LimitesDetalhado };

// The condition of a category for the exercise year and the client's state.
QString Condicao(Lista lista, int codigo, int ano, const QString& uf, const QString& alias, const QString& alias2);

// The unearmarked-resource condition of the state (GetFiltroRecursoLivre).
QString RecursoLivre(const QString& uf, const QString& alias);

// Captions of a list, in code order (the list position is the category code).
QString Legenda(Lista lista, int codigo);
int QuantidadeCategorias(Lista lista);

// The driver of the three list operations: fill the list (`Valor` is the list's fill command),
// collect the ticked categories (its collect command) or the condition of one category (any other
// value). `condicao` gives a category's condition; it is asked only for the categories used.
void Carrega(Lista lista, int Valor, QObject* alvo, const std::function<QString(int)>& condicao, QString& Filtro);

} // namespace filtros
