/*
 * Runs an ordered list of steps for one type and mode, where a step either resolves a table or
 * assigns a fixed name list. The steps share a single Resultado, so their order decides which
 * answer remains, and the returned flag gathers whether one of them answered.
 */
#include "pcasp/contacorrente/CamposContaCorrenteEtapas.h"

namespace contacorrente {

namespace {

// Tests only type and mode; the exercise is left to the step's table, so a step that is filtered
// out never triggers a conversion.
bool EtapaConfere(const Etapa& e, int TipoCC, const QString& Modo)
{
    // Both bounds are inclusive: a step with 2, 2 accepts type 2 alone.
    if (TipoCC < e.tipoDe || TipoCC > e.tipoAte)
        return false;
    const QString modos = QString::fromLatin1(e.modos);
    // Splitting compares whole mode names, so "S" does not match a step for "TCES" as a substring
    // search would. The "*" works only as the entire text, not as one part of a '|' list.
    return modos == QLatin1String("*") || modos.split(QLatin1Char('|')).contains(Modo);
}

} // namespace

bool ResolveEtapas(std::span<const Etapa> etapas, const QString& exercicio, int TipoCC, const QString& Modo,
                   QVariant& Resultado)
{
    // Stays false when no step matches or the span is empty, and Resultado is then left as the
    // caller passed it.
    bool respondeu = false;
    for (const Etapa& e : etapas) {
        if (!EtapaConfere(e, TipoCC, Modo))
            continue;
        if (e.tabela) {
            // The call stands before the "|| respondeu" on purpose: with the operands swapped,
            // short-circuiting would skip this table once an earlier step had answered, and the
            // later answer could no longer win.
            respondeu = ResolveTabela(*e.tabela, exercicio, TipoCC, Modo, Resultado) || respondeu;
        } else {
            QStringList nomes;
            for (const char* n : e.nomes)
                nomes << QString::fromLatin1(n);
            // Replaces the answer of an earlier step instead of adding to it. An empty nomes still
            // assigns an empty list and counts as answered.
            Resultado = nomes;
            respondeu = true;
        }
    }
    return respondeu;
}

} // namespace contacorrente
