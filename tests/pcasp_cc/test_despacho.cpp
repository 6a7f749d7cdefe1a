// The dispatcher: state members in their order, the standard chart, the default columns.
#include "tests/pcasp_cc/TesteComum.h"
#include "tests/pcasp_cc/VarreduraMembro.h"

#include <gtest/gtest.h>

namespace {

// The default's select list. The texts are compared exactly, so the missing space after the first
// comma and the trailing space belong to the expectation.
const QString kPadraoS =
    "CONDIA_TCE.UG,CONDIA_TCE.BALCO, COALESCE(CONDIA_TCE.ISF, CONPLA_TCE.IDENTIFICADOR_SUP_FINAN) AS ISF ";
// The grouping key joins the same three columns into one expression, so the ISF part carries no
// alias.
const QString kPadraoG = "CONDIA_TCE.UG||CONDIA_TCE.BALCO||COALESCE(CONDIA_TCE.ISF, CONPLA_TCE.IDENTIFICADOR_SUP_FINAN)";

// GO is listed although it's served by the SP member, because it doesn't fall back to the default
// columns either.
const QStringList kComMembro = {"AC", "AM", "BA", "MT", "MG", "MS", "PA", "PB",
                                "PR", "PE", "PI", "RO", "RR", "SE", "SP", "GO"};

// The default ignores the type, so -1 and 1000 answer like 0. State codes must match exactly:
// "ms", "Sp" and the empty text count as states without a member.
TEST(Despacho, States_without_a_member_get_the_default_for_every_type)
{
    for (const char* uf : {"RS", "AL", "AP", "CE", "DF", "ES", "MA", "RJ", "RN", "SC", "TO", "ms", "Sp", "", "XX"}) {
        for (int tipo : {-1, 0, 5, 19, 1000}) {
            Chamada c = Pergunta(uf, "2024", tipo, "A");
            EXPECT_TRUE(c.respondeu);
            EXPECT_EQ(c.resultado.toStringList(), QStringList({"UG", "BALCO", "ISF"}));
            c = Pergunta(uf, "2024", tipo, "S");
            EXPECT_TRUE(c.respondeu);
            EXPECT_EQ(c.resultado.toString(), kPadraoS);
            c = Pergunta(uf, "2024", tipo, "G");
            EXPECT_TRUE(c.respondeu);
            EXPECT_EQ(c.resultado.toString(), kPadraoG);
            // The default knows A, S and G in upper case. Anything else returns false and keeps
            // the caller's value.
            for (const char* modo : {"L", "a", "s", "g", "A2", "TCES", ""}) {
                c = Pergunta(uf, "2024", tipo, modo);
                EXPECT_FALSE(c.respondeu) << uf << " " << modo;
                EXPECT_EQ(c.resultado, Antes()) << uf << " " << modo;
            }
        }
    }
    // The default never reads the exercise.
    EXPECT_EQ(Pergunta("RS", "abc", 3, "S").resultado.toString(), kPadraoS);
    // The default can also be called directly, without state or exercise, and gives the same key
    // as through the dispatcher.
    QVariant r = Antes();
    EXPECT_TRUE(GetCamposContaCorrentePadrao(7, "G", r));
    EXPECT_EQ(r.toString(), kPadraoG);
}

// The same question is put to the member directly and to the dispatcher, both starting from the
// same value. Comparing the return value and the variable therefore also covers refused calls,
// where neither side may change anything. A state wired to the wrong member shows up as soon as
// the two members differ for one combination.
TEST(Despacho, Each_state_reaches_its_own_member)
{
    using MembroSimples = bool (*)(const QString&, int, const QString&, QVariant&);
    const std::pair<const char*, MembroSimples> membros[] = {
        {"AC", GetCamposContaCorrenteAC}, {"AM", GetCamposContaCorrenteAM}, {"BA", GetCamposContaCorrenteBA},
        {"MT", GetCamposContaCorrenteMT}, {"MS", GetCamposContaCorrenteMS}, {"PA", GetCamposContaCorrentePA},
        {"PB", GetCamposContaCorrentePB}, {"PR", GetCamposContaCorrentePR}, {"PE", GetCamposContaCorrentePE},
        {"PI", GetCamposContaCorrentePI}, {"RO", GetCamposContaCorrenteRO}, {"RR", GetCamposContaCorrenteRR},
        {"SE", GetCamposContaCorrenteSE}, {"SP", GetCamposContaCorrenteSP}, {"GO", GetCamposContaCorrenteSP},
    };
    for (const auto& [uf, membro] : membros) {
        for (const char* ex : {"2015", "2023", "2024", "2025"}) {
            for (int tipo = -1; tipo <= 40; ++tipo) {
                for (const char* modo : {"A", "A2", "S", "G"}) {
                    QVariant direto = Antes();
                    const bool ok = membro(ex, tipo, modo, direto);
                    const Chamada c = Pergunta(uf, ex, tipo, modo);
                    EXPECT_EQ(c.respondeu, ok) << uf << ex << tipo << modo;
                    EXPECT_EQ(c.resultado, direto) << uf << ex << tipo << modo;
                }
            }
        }
    }
    // MG is checked apart because its member takes the source expression as an extra argument. The
    // direct call must pass the same text that Pergunta derives from the year: the SUBSTRING form
    // for 2020 and the three-column form for 2023.
    for (const char* ex : {"2020", "2023"}) {
        for (int tipo = 0; tipo <= 32; ++tipo) {
            for (const char* modo : {"A", "S", "TCES", "TCEG"}) {
                QVariant direto = Antes();
                const bool ok = GetCamposContaCorrenteMG(ex, tipo, modo, direto, FonteMG(QString(ex).toInt()));
                const Chamada c = Pergunta("MG", ex, tipo, modo);
                EXPECT_EQ(c.respondeu, ok);
                EXPECT_EQ(c.resultado, direto);
            }
        }
    }
}

// RS is added to the list so that the default path is covered as well. The types go up to 90 to
// reach past the ranges swept elsewhere in these tests.
TEST(Despacho, No_state_answers_mode_L)
{
    for (const QString& uf : kComMembro + QStringList{"RS"}) {
        for (const char* ex : {"2013", "2015", "2016", "2020", "2023", "2025"}) {
            for (int tipo = -1; tipo <= 90; ++tipo) {
                const Chamada c = Pergunta(uf, ex, tipo, "L");
                EXPECT_FALSE(c.respondeu) << uf.toStdString() << ex << tipo;
                // Only the MS member from 2024 empties the variable first.
                if (uf == "MS" && QString(ex).toInt() >= 2024)
                    EXPECT_EQ(c.resultado, QVariant(QString(QLatin1String(""))));
                else
                    EXPECT_EQ(c.resultado, Antes()) << uf.toStdString() << ex << tipo;
            }
        }
    }
}

// The concatenated default key serves as a marker, because finding it would mean the dispatcher
// had fallen through. A refused call passes too, since the starting text also differs from the
// key.
TEST(Despacho, States_with_a_member_never_get_the_default)
{
    // Type 0, mode "G": the default gives its concatenated key; no member gives that text.
    for (const QString& uf : kComMembro) {
        for (const char* ex : {"2015", "2020", "2024"}) {
            const Chamada c = Pergunta(uf, ex, 0, "G");
            EXPECT_NE(c.resultado.toString(), kPadraoG) << uf.toStdString() << ex;
        }
    }
    // Lower case is another state.
    EXPECT_NE(Pergunta("MS", "2024", 1, "S").resultado, Pergunta("ms", "2024", 1, "S").resultado);
    // Shows where the lower-case call went: it received the default select list, not merely
    // something different from the MS answer.
    EXPECT_EQ(Pergunta("ms", "2024", 1, "S").resultado.toString(), kPadraoS);
}

// Both states go through the dispatcher here, so the test holds without naming the member behind
// them. Types without an answer must agree too, with the same false return and the same starting
// value.
TEST(Despacho, GO_uses_the_standard_chart_member_of_SP)
{
    for (const char* ex : {"2013", "2014", "2018", "2020", "2021", "2026"})
        for (int tipo = -1; tipo <= 40; ++tipo)
            for (const char* modo : {"A", "S", "G"}) {
                const Chamada sp = Pergunta("SP", ex, tipo, modo);
                const Chamada go = Pergunta("GO", ex, tipo, modo);
                EXPECT_EQ(sp.respondeu, go.respondeu);
                EXPECT_EQ(sp.resultado, go.resultado);
            }
}

// The exercise holds the letter O in place of a zero, so it can't be converted to a number. The MS
// member needs the year and throws, while MT and AC answer type 1 in mode "S" without converting
// it.
TEST(Despacho, Conversion_error_of_a_member_reaches_the_caller)
{
    QVariant r = Antes();
    EXPECT_THROW(GetCamposContaCorrente("MS", "2O24", 1, "S", r), std::invalid_argument);
    // The conversion fails before the member writes to the variable, so the caller still has its
    // old value after the exception.
    EXPECT_EQ(r, Antes());
    EXPECT_NO_THROW(GetCamposContaCorrente("MT", "2O24", 1, "S", r));
    EXPECT_NO_THROW(GetCamposContaCorrente("AC", "2O24", 1, "S", r));
}

// Repeats the comparison with the wider mode list, near misses included, and up to type 44. It
// calls the dispatcher without a source expression, so that argument can be left out for these
// states.
TEST(Despacho, Members_answer_through_the_dispatcher_in_every_swept_mode)
{
    const std::pair<const char*, Membro> membros[] = {
        {"PA", GetCamposContaCorrentePA}, {"PB", GetCamposContaCorrentePB}, {"PR", GetCamposContaCorrentePR},
        {"PE", GetCamposContaCorrentePE}, {"PI", GetCamposContaCorrentePI}, {"RO", GetCamposContaCorrenteRO},
        {"RR", GetCamposContaCorrenteRR}, {"SE", GetCamposContaCorrenteSE}, {"SP", GetCamposContaCorrenteSP},
        {"GO", GetCamposContaCorrenteSP},
    };
    // Counts the answered calls. Two sides that both refuse would agree throughout, so without the
    // final check the test could pass with nothing answered.
    int respostas = 0;
    for (const auto& [uf, membro] : membros) {
        for (const char* ex : {"2016", "2019", "2022", "2025", "2026"}) {
            for (int tipo = -1; tipo <= 44; ++tipo) {
                for (const QString& modo : ModosVarridos()) {
                    const Chamada direto = Chama(membro, ex, tipo, modo);
                    QVariant r = Antes();
                    const bool ok = GetCamposContaCorrente(uf, ex, tipo, modo, r);
                    EXPECT_EQ(ok, direto.respondeu) << uf << ex << tipo << modo.toStdString();
                    EXPECT_EQ(r, direto.resultado) << uf << ex << tipo << modo.toStdString();
                    respostas += ok ? 1 : 0;
                }
            }
        }
    }
    EXPECT_GT(respostas, 0);
}

// The upper-case forms of these codes have members. In lower case the answer must equal the one
// from the default function itself, so the test needs no copy of the expected text.
TEST(Despacho, Lower_case_states_get_the_default)
{
    for (const char* uf : {"pa", "Se", "go", "sp"}) {
        QVariant r = Antes();
        ASSERT_TRUE(GetCamposContaCorrente(uf, "2024", 13, "S", r));
        QVariant padrao = Antes();
        GetCamposContaCorrentePadrao(13, "S", padrao);
        EXPECT_EQ(r, padrao) << uf;
    }
}

} // namespace
