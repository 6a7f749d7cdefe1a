// The dispatcher reaches the members of this set with the caller's arguments unchanged.
#include "tests/pcasp_cc2/Comum.h"

#include <gtest/gtest.h>

namespace {

TEST(DespachoMembros, Each_state_reaches_its_member)
{
    // GO shares the SP member, so two codes lead to the same function.
    const std::pair<const char*, Membro> membros[] = {
        {"PA", GetCamposContaCorrentePA}, {"PB", GetCamposContaCorrentePB}, {"PR", GetCamposContaCorrentePR},
        {"PE", GetCamposContaCorrentePE}, {"PI", GetCamposContaCorrentePI}, {"RO", GetCamposContaCorrenteRO},
        {"RR", GetCamposContaCorrenteRR}, {"SE", GetCamposContaCorrenteSE}, {"SP", GetCamposContaCorrenteSP},
        {"GO", GetCamposContaCorrenteSP},
    };
    int respostas = 0;
    for (const auto& [uf, membro] : membros) {
        for (const char* ex : {"2016", "2019", "2022", "2025", "2026"}) {
            for (int tipo = -1; tipo <= 44; ++tipo) {
                for (const QString& modo : ModosVarridos()) {
                    const Chamada direto = Chama(membro, ex, tipo, modo);
                    // Both calls start from the same value, so the comparison also covers modes
                    // without an answer, where the result must stay as it was or be cleared alike.
                    QVariant r = Antes();
                    const bool ok = GetCamposContaCorrente(uf, ex, tipo, modo, r);
                    EXPECT_EQ(ok, direto.respondeu) << uf << ex << tipo << modo.toStdString();
                    EXPECT_EQ(r, direto.resultado) << uf << ex << tipo << modo.toStdString();
                    respostas += ok ? 1 : 0;
                }
            }
        }
    }
    // Without this count the loops would also pass if no member answered anything.
    EXPECT_GT(respostas, 0);
}

TEST(DespachoMembros, Lower_case_states_get_the_default)
{
    // State codes match by exact case: "Se" is not "SE". Such a code is not refused but gets the
    // standard answer, which takes no year, so the expected value comes from type and mode alone.
    for (const char* uf : {"pa", "Se", "go", "sp"}) {
        QVariant r = Antes();
        ASSERT_TRUE(GetCamposContaCorrente(uf, "2024", 13, "S", r));
        QVariant padrao = Antes();
        GetCamposContaCorrentePadrao(13, "S", padrao);
        EXPECT_EQ(r, padrao) << uf;
    }
}

} // namespace
