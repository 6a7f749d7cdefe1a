/*
 * Builds expected column texts and lists, and sweeps a member function over years, types and modes
 * against a table of cases. A call that no case covers must be refused and leave its variable
 * alone, so the table describes the member's whole behaviour in the swept range.
 */
#include "tests/pcasp_cc/VarreduraMembro.h"

#include <gtest/gtest.h>

QString Col(const char* nomes)
{
    QStringList itens;
    for (const QString& n : QString::fromLatin1(nomes).split(QLatin1Char(',')))
        itens << QStringLiteral("CONDIA_TCE.") + n.trimmed();
    return itens.join(QStringLiteral(", "));
}

QString J(std::initializer_list<QString> itens)
{
    return QStringList(itens).join(QStringLiteral(", "));
}

// The list is stored as a QStringList inside the variant. The sweep compares variant types, so a
// joined text wouldn't pass for it.
QVariant L(const char* nomes)
{
    QStringList lista;
    for (const QString& n : QString::fromLatin1(nomes).split(QLatin1Char(',')))
        lista << n.trimmed();
    return lista;
}

// Lower case, padded and empty modes are included to show that a member compares the mode exactly.
const QStringList& ModosVarridos()
{
    static const QStringList modos = {"A", "S", "G", "L", "a", "s", "g", "A2", "AP", "TCES", "TCEG", "", " A", "S "};
    return modos;
}

Chamada Chama(Membro membro, const QString& exercicio, int tipo, const QString& modo)
{
    QVariant r = Antes();
    const bool respondeu = membro(exercicio, tipo, modo, r);
    return {respondeu, r};
}

// With tipoAte 19 the types run from -2 to 21, which makes 24 types times 14 modes, or 336 calls
// per year.
void VarreMembro(Membro membro, const std::vector<int>& anos, int tipoAte, const std::vector<Caso>& casos)
{
    std::vector<int> usos(casos.size(), 0);
    for (int ano : anos) {
        const QString exercicio = QString::number(ano);
        for (int tipo = -2; tipo <= tipoAte + 2; ++tipo) {
            for (const QString& modo : ModosVarridos()) {
                SCOPED_TRACE(QStringLiteral("exercicio %1 tipo %2 modo '%3'").arg(exercicio).arg(tipo).arg(modo)
                                 .toStdString());
                const Caso* caso = nullptr;
                for (size_t i = 0; i < casos.size(); ++i) {
                    const Caso& c = casos[i];
                    // Both ends of the year and type bands are inclusive, so neighbouring cases
                    // must not share a boundary value.
                    if (ano < c.anoDe || ano > c.anoAte || tipo < c.tipoDe || tipo > c.tipoAte
                        || modo != QLatin1String(c.modo))
                        continue;
                    // Overlapping cases would make the expectation depend on table order. The
                    // fatal check leaves the function, so the rest of the sweep is skipped.
                    ASSERT_EQ(caso, nullptr) << "two expected cases cover one call";
                    caso = &c;
                    ++usos[i];
                }
                const Chamada ch = Chama(membro, exercicio, tipo, modo);
                if (!caso) {
                    EXPECT_FALSE(ch.respondeu);
                    EXPECT_EQ(ch.resultado, Antes());
                    continue;
                }
                EXPECT_TRUE(ch.respondeu);
                // Types are compared first because a one-item list converts to the same text as a
                // plain string.
                ASSERT_EQ(ch.resultado.typeId(), caso->esperado.typeId());
                if (caso->esperado.typeId() == QMetaType::QStringList)
                    EXPECT_EQ(ch.resultado.toStringList(), caso->esperado.toStringList());
                else
                    EXPECT_EQ(ch.resultado.toString(), caso->esperado.toString());
            }
        }
    }
    // Catches a case whose band lies outside the given years or types, which would otherwise pass
    // without being tested.
    for (size_t i = 0; i < casos.size(); ++i)
        EXPECT_GT(usos[i], 0) << "expected case " << i << " (type " << casos[i].tipoDe << ", mode "
                              << casos[i].modo << ") never asked";
}
