// The bids fixtures load with every script of the demo's accounting database, and the bid
// documents build there in both exercises (the manager of each bid's date, not another
// entity's or another period's).
#include "AmbienteLicitacao.h"

#include "reporting/atos/EtalvorJsonNovaPublicacaoLicitacao.h"
#include "reporting/atos/EtalvorJsonPrePubLicitacao.h"

using namespace licitacao_teste;

namespace {

#define Q QStringLiteral

TEST(DemoLicitacao, BidDocumentsBuildOnTheDemoDatabase)
{
    const QStringList scripts = ScriptsDemo();
    ASSERT_TRUE(scripts.contains(Q("schema/licitacao.sql")));
    ASSERT_TRUE(scripts.contains(Q("data/licitacao.sql")));
    BaseDemo demo;
    for (int exercicio : {2025, 2026}) {
        SCOPED_TRACE(exercicio);
        demo.Exercicio(exercicio);
        const Json::Value prePub = demo.Monta<TEtalvorJsonPrePubLicitacao>(Q("23001"));
        EXPECT_EQ(prePub["nomeTitularUnidade"], Json::Text(Q("MARTA GESTORA")));
        EXPECT_EQ(prePub.contains("emendaParlamentar"), exercicio == 2026);
        if (exercicio == 2026)
            EXPECT_EQ(demo.Monta<TEtalvorJsonPrePubLicitacao>(Q("23002"))["nomeTitularUnidade"], Json::Text(Q("RUI ORDENADOR")));
        EXPECT_EQ(demo.Monta<TEtalvorJsonPubLicitacao>(Q("24001"))["quantidadePublicidadeEdital"], Json::Int(1));
        EXPECT_EQ(demo.Monta<TEtalvorJsonNovaPublicacaoLicitacao>(Q("24004"))["numeroEdital"],
                  Json::Text(Q("2507010000004/2025")));
    }
}

} // namespace
