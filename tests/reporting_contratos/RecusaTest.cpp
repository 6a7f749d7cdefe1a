// End to end against the court double, for every builder of the family: a record marked for
// sending ('X') that the court refuses keeps its mark and gets no receipt; sent again and accepted,
// its row holds the receipt.
#include "AmbienteContratos.h"

#include "reporting/atos/EtalvorJsonContrato.h"
#include "reporting/atos/EtalvorJsonContratoAditamento.h"
#include "reporting/atos/EtalvorJsonContratoMedicao.h"
#include "reporting/atos/EtalvorJsonConvenioAditamento.h"
#include "reporting/atos/EtalvorJsonNovaPublicacaoContrato.h"
#include "reporting/atos/EtalvorJsonSituacaoObra.h"

using namespace contratos_teste;

namespace {

// Takes string literals only, since QStringLiteral builds its data at compile time; a runtime
// const char* cannot go through it.
#define Q QStringLiteral

struct Membro {
    const char* nome;
    // A factory rather than a ready builder, because the loop calls it twice per member and the
    // resend must not inherit state from the refused send.
    std::function<std::unique_ptr<TEtalvorJsonPadrao>(Ambiente&)> cria;
    // filtro selects the record to send, while chave, tipo1 and tipo2 locate its row in
    // TCE_PROTOCOLO. They usually match, but the works situation sends "20265" and is stored as
    // key "1" with types "2026" and "5".
    QString filtro, caminho, tabela, chave, tipo1, tipo2, cancelaAceito;
};

template <class B>
std::function<std::unique_ptr<TEtalvorJsonPadrao>(Ambiente&)> cria(bool apostila = false)
{
    return [apostila](Ambiente& amb) -> std::unique_ptr<TEtalvorJsonPadrao> {
        auto b = amb.Builder<B>();
        // FApostilamento is touched only when B is the amendment builder. The constexpr test drops
        // the assignment for the other types, so they need no such member.
        if constexpr (std::is_same_v<B, TEtalvorJsonContratoAditamento>)
            b->FApostilamento = apostila;
        return b;
    };
}

class RecusaTest : public ::testing::TestWithParam<DbMode> {
protected:
    // One environment serves the whole loop, so rows and posted documents of earlier members are
    // still there when the next one runs.
    Ambiente amb{GetParam()};
};

TEST_P(RecusaTest, RefusedPostKeepsTheMarkAndAnAcceptedOneWritesTheReceipt)
{
    const Membro membros[] = {
        {"contract", cria<TEtalvorJsonContrato>(), Q("22001"), Q("/v2/atosjuridicos/contrato/enviar"), Q("CONTRATOS"),
         Q("22001"), QString(), QString(), Q("N")},
        {"amendment", cria<TEtalvorJsonContratoAditamento>(), Q("22101"), Q("/v2/atosjuridicos/contrato/enviar"),
         Q("CONTRATOSADITAMENTO"), Q("22101"), QString(), QString(), Q("N")},
        {"apostille", cria<TEtalvorJsonContratoAditamento>(true), Q("22151"), Q("/v2/atosjuridicos/contrato/enviar"),
         Q("CONTRATOSAPOSTILAMENTO"), Q("22151"), QString(), QString(), Q("N")},
        {"agreement", cria<TEtalvorJsonConvenio>(), Q("22301"), Q("/v2/atosjuridicos/convenio/enviar"), Q("CADCONV"),
         Q("22301"), QString(), QString(), Q("N")},
        {"agreement amendment", cria<TEtalvorJsonConvenioAditamento>(), Q("22351"), Q("/v2/atosjuridicos/convenio/enviar"),
         Q("CADCONVADITAMENTO"), Q("22351"), QString(), QString(), Q("X")},
        {"works situation", cria<TEtalvorJsonSituacaoObra>(), Q("20265"), Q("/v2/atosjuridicos/situacaocontrato/enviar"),
         Q("CADOBRA_SITUACAO"), Q("1"), Q("2026"), Q("5"), Q("N")},
        {"measurement", cria<TEtalvorJsonContratoMedicao>(), Q("22431"), Q("/v2/atosjuridicos/medicaoContrato/enviar"),
         Q("CADOBRAMEDICAO"), Q("22431"), QString(), QString(), Q("N")},
        {"new publication", cria<TEtalvorJsonNovaPublicacaoContrato>(), Q("22043"),
         Q("/v2/atosjuridicos/contratoNovaPublicacao/enviar"), Q("CONTRATOS_PUBLICACOES"), Q("22043"), Q("NPUB"), QString(),
         Q("N")},
    };
    // A fingerprint of the marks on all publications. COALESCE matters: a null ENVIA_TCE would
    // make the whole concatenation null and LIST would skip that row; with it, an unmarked 22043
    // appears as "22043-".
    const QString publicacoes = Q("SELECT LIST(PK_CONTRATOS_PUBLICACOES || COALESCE(ENVIA_TCE, '-')) FROM CONTRATOS_PUBLICACOES");
    for (const Membro& m : membros) {
        SCOPED_TRACE(m.nome);
        // The row as the selection leaves it: marked for sending (a cancelled one for the agreement).
        amb.Executa(Q("DELETE FROM TCE_PROTOCOLO WHERE TABELA = '%1'").arg(m.tabela));
        amb.cnx->execute(Q("INSERT INTO TCE_PROTOCOLO (PK_TCE_PROTOCOLO, TABELA, CHAVE, TIPO1, TIPO2, EMPRESA, ENVIOU, CANCELA) "
                           "VALUES (-1, :T, :C, :T1, :T2, 1, 'X', 'X')"),
                         {{Q("T"), m.tabela}, {Q("C"), m.chave}, {Q("T1"), m.tipo1}, {Q("T2"), m.tipo2}});
        // These two get a contract row that is already sent and has a receipt. MATCHING updates
        // the row the first member leaves for contract 22001 instead of adding a second one.
        if (m.tabela == u"CONTRATOS_PUBLICACOES" || m.tabela == u"CONTRATOSAPOSTILAMENTO")
            amb.Executa(Q("UPDATE OR INSERT INTO TCE_PROTOCOLO (PK_TCE_PROTOCOLO, TABELA, CHAVE, TIPO1, ENVIOU, RETORNO_REGINF) "
                          "VALUES (-1, 'CONTRATOS', '22001', '', 'S', 'CTR-2025-15') MATCHING (TABELA, CHAVE)"));
        const QString antes = amb.Valor(publicacoes);

        // Tied to the document path, so the login still gets the double's normal answer and the
        // refusal falls on the document itself. It stays in force until clearAnswers.
        amb.court.answerPath(m.caminho, CourtAnswer::json(400, "{\"mensagem\":\"Documento recusado pelo validador.\"}"));
        QStringList mensagens;
        EXPECT_FALSE(m.cria(amb)->EnviarDadosETALVOR(1, m.filtro, mensagens));
        EXPECT_TRUE(mensagens.join(u'|').contains(Q("Documento recusado pelo validador."))) << mensagens.join(u'|').toStdString();
        auto linhas = amb.Protocolos(m.tabela, m.chave);
        // Fatal, because front() on an empty list is undefined. Exactly one row also shows that
        // the refusal added no second one.
        ASSERT_EQ(linhas.size(), 1u);
        EXPECT_EQ(Campo(linhas.front(), "ENVIOU"), Q("X"));
        EXPECT_EQ(Campo(linhas.front(), "RETORNO_REGINF"), QString());
        // A refused send must leave the marks of all publications as they were, not just the
        // protocol row.
        EXPECT_EQ(amb.Valor(publicacoes), antes);

        amb.court.clearAnswers();
        // The row is not marked again in between: the resend works only because the refusal left
        // the 'X' in place.
        ASSERT_TRUE(m.cria(amb)->EnviarDadosETALVOR(1, m.filtro, mensagens)) << mensagens.join(u'|').toStdString();
        EXPECT_EQ(amb.Documentos().last().path, m.caminho);
        ConfereRecibo(amb, m.tabela, m.chave, m.tipo1, m.tipo2, m.cancelaAceito);
    }
}

// Each database mode becomes its own test, named after the mode.
INSTANTIATE_TEST_SUITE_P(Modos, RecusaTest, ::testing::ValuesIn(TestDatabase::modes()),
                         [](const auto& i) { return DbModeName(i.param); });

} // namespace
