// The contract fixtures load with every script of the demo's accounting database, and the
// documents of the family build on that database in both exercises.
#include "AmbienteContratos.h"

#include "reporting/atos/EtalvorJsonContrato.h"
#include "reporting/atos/EtalvorJsonContratoAditamento.h"
#include "reporting/atos/EtalvorJsonContratoMedicao.h"
#include "reporting/atos/EtalvorJsonConvenioAditamento.h"
#include "reporting/atos/EtalvorJsonNovaPublicacaoContrato.h"
#include "reporting/atos/EtalvorJsonSituacaoObra.h"

using namespace contratos_teste;

namespace {

#define Q QStringLiteral

QStringList ScriptsDemo()
{
    QFile lista(TestDatabase::fixturePath(Q("demo.txt")));
    if (!lista.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QStringList scripts;
    const QString base = Q("ZOMP_8/ARQ2025/ZOMP2025.FDB:");
    for (const QString& linha : QString::fromUtf8(lista.readAll()).split(u'\n'))
        if (linha.startsWith(base))
            scripts << linha.mid(base.size()).trimmed();
    return scripts;
}

TEST(DemoContratos, DocumentsOfTheFamilyBuildOnTheDemoDatabase)
{
    const QStringList scripts = ScriptsDemo();
    ASSERT_TRUE(scripts.contains(Q("schema/contratos.sql")));
    ASSERT_TRUE(scripts.contains(Q("data/contratos.sql")));
    TestDatabase db(DbMode::Embedded, scripts);
    auto cnx = db.connect();
    for (int exercicio : {2025, 2026}) {
        SCOPED_TRACE(exercicio);
        cnx->execute(Q("UPDATE CADCLI SET MEXER = :A"), {{Q("A"), QString::number(exercicio)}});
        TCadCli cadcli(cnx.get(), -1);
        const auto monta = [&](TEtalvorJsonPadrao&& b, const QString& filtro) {
            QString erro;
            const Json::Value doc = Monta(b, filtro, erro);
            EXPECT_FALSE(doc.is_null()) << filtro.toStdString() << ": " << erro.toStdString();
            return doc;
        };
        const Json::Value contrato = monta(TEtalvorJsonContrato(cnx.get(), &cadcli, nullptr), Q("22001"));
        EXPECT_EQ(Json::ValueText(contrato["numeroEdital"]), Q("LIC-2025-15"));
        EXPECT_EQ(contrato.contains("dotacaoOrcamentaria"), exercicio == 2026);
        monta(TEtalvorJsonContratoAditamento(cnx.get(), &cadcli, nullptr), Q("22101"));
        monta(TEtalvorJsonConvenio(cnx.get(), &cadcli, nullptr), Q("22301"));
        monta(TEtalvorJsonConvenioAditamento(cnx.get(), &cadcli, nullptr), Q("22351"));
        const Json::Value situacao = monta(TEtalvorJsonSituacaoObra(cnx.get(), &cadcli, nullptr), Q("20265"));
        EXPECT_EQ(situacao["situacoes"].size(), 2u);
        monta(TEtalvorJsonContratoMedicao(cnx.get(), &cadcli, nullptr), Q("22431"));
        monta(TEtalvorJsonNovaPublicacaoContrato(cnx.get(), &cadcli, nullptr), Q("22043"));
    }
}

} // namespace
