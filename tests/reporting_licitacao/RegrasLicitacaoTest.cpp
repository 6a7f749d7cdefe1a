// The codes the bid documents compute from texts: modality, bid type and quotation type.
#include "reporting/atos/EtalvorJsonAtosLicitacao.h"

#include <gtest/gtest.h>

namespace {

#define Q QStringLiteral
using L = TEtalvorJsonAtosLicitacao;

// The out parameter and the return value are checked together for each description. Key order
// matters in the last row: "CONVITE - CONCORRÊNCIA" holds the keys of codes 1 and 3 and must give
// 1 with the invitation flag set.
TEST(RegrasLicitacao, ModalityCodesAndTheInvitation)
{
    const struct {
        const char* descricao;
        int codigo;
        bool convite;
    } casos[] = {{"CONVITE", 1, true},          {"Tomada de Preços", 2, false},    {"CONCORRÊNCIA ELETRÔNICA", 3, false},
                 {"Leilão", 4, false},           {"Concurso", 5, false},            {"PREGÃO PRESENCIAL", 6, false},
                 {"pregão eletrônico", 7, false}, {"DISPENSA ELETRÔNICA", 8, false}, {"INEXIGIBILIDADE", 9, false},
                 {"Credenciamento", 0, false},   {"", 0, false},
                 // The first key contained wins: an invitation named with another key.
                 {"CONVITE - CONCORRÊNCIA", 1, true}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.descricao);
        // Starts as the opposite of the expected flag, so a call that leaves the parameter
        // untouched fails in the true rows and in the false ones.
        bool convite = !c.convite;
        EXPECT_EQ(L::RetornaCodigoModalidade(QString::fromUtf8(c.descricao), &convite), c.codigo);
        EXPECT_EQ(convite, c.convite);
    }
}

// The object code changes the result for the lowest price: "Menor preço" gives 21 with object "3"
// and 1 with object "2". A text without a known criterion, or an empty one, gives 0.
TEST(RegrasLicitacao, BidTypeFromTheCriterionAndTheObject)
{
    const struct {
        const char* criterio;
        const char* objeto;
        int tipo;
    } casos[] = {{"Menor preço", "3", 21},        {"Menor preço", "2", 1},           {"Menor Preço Global", " 3", 1},
                 {"Melhor Técnica", "3", 2},      {"Técnica e Preço", "2", 3},       {"Maior Preço", "8", 4},
                 {"Maior Lance", "4", 4},         {"Maior Desconto", "2", 5},        {"Menor Acréscimo", "3", 1},
                 {"Maior Acréscimo", "2", 4},     {"Maior Retorno Econômico", "2", 0}, {"", "2", 0}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.criterio);
        EXPECT_EQ(L::RetornaTipoLicitacao(QString::fromUtf8(c.criterio), QString::fromUtf8(c.objeto)), c.tipo);
    }
}

// A first lot above zero gives 2 whatever the criterion says. With lot 0 the text decides:
// "Global" in any case gives 3, per item gives 1. Lot -1 gives 1 even with "Global".
TEST(RegrasLicitacao, QuotationTypeFromTheFirstLotAndTheCriterion)
{
    const struct {
        qint64 lote;
        const char* criterio;
        int tipo;
    } casos[] = {{0, "Menor Preço Global", 3}, {0, "Menor Preço por Item", 1}, {2, "Menor Preço Global", 2},
                 {1, "Menor Preço por Item", 2}, {-1, "Menor Preço Global", 1}, {0, "menor preço gLobal", 3}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.criterio);
        EXPECT_EQ(L::TipoCotacao(c.lote, QString::fromUtf8(c.criterio)), c.tipo);
    }
}

} // namespace
