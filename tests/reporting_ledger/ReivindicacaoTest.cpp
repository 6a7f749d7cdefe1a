// The claim a send run takes on a record's ledger row right before posting it, seen from two
// attachments of one database: the row held by one is left by the other, the receipt and the
// claim's end are one commit (or nothing), a missing row is appended once, and a tick made while
// the row is held waits and succeeds.
#include "tests/reporting_ledger/ApoioLedger.h"

#include <thread>

namespace {

using Situacao = TReivindicacao::Situacao;

class ReivindicacaoTest : public ::testing::TestWithParam<DbMode> {
protected:
    AmbienteLedger l{GetParam()};
    std::unique_ptr<Connection> outra = outraEstacao();

    std::unique_ptr<Connection> outraEstacao()
    {
        l.cnx().open(); // its parameters are complete once it is attached
        auto c = std::make_unique<Connection>(l.cnx().params());
        c->open();
        return c;
    }
    // The receipt row of commitment aChave of entity 1, as the commitment builder names it.
    static TAlvoRecibo Empenho(const QString& aChave)
    {
        TChaveProtocolo k;
        k.Tabela = Q("DESPES");
        k.Chave = aChave;
        k.Tipo1 = QString();
        k.Empresa = 1;
        k.SomentePendentes = true;
        return {k, {{Q("FK_DESPES"), aChave.toLongLong()}}};
    }
    static void GravaRecibo(Connection& c, const QString& aChave, const QString& aCodigo)
    {
        TReciboProtocolo r;
        r.Chave = aChave;
        r.Empresa = 1;
        r.CodigoRegistro = aCodigo;
        r.IdRemessa = Q("9");
        r.Usuario = Q("ANA");
        r.SomentePendentes = true;
        TProtocoloTCE(c).GravaRecibo(*TipoProtocolo(Q("Empenhos")), r);
    }
};

} // namespace

TEST_P(ReivindicacaoTest, ARowHeldByOneStationIsLeftByTheOtherAndSentOnceWithItsReceipt)
{
    const qint64 pk = l.insere({{Q("TABELA"), Q("DESPES")}, {Q("CHAVE"), Q("10")}, {Q("TIPO1"), Q("")},
                                {Q("EMPRESA"), 1}, {Q("ENVIOU"), Q("X")}});
    {
        TReivindicacao minha(l.cnx(), Empenho(Q("10")));
        ASSERT_EQ(minha.Estado(), Situacao::Reivindicado);
        EXPECT_EQ(minha.PK(), pk);
        EXPECT_EQ(TReivindicacao(*outra, Empenho(Q("10"))).Estado(), Situacao::EmOutraEstacao);
        const quint64 commits = Connection::commitsMade();
        GravaRecibo(l.cnx(), Q("10"), Q("R-1"));
        // Nothing of the receipt is seen before the claim ends.
        EXPECT_EQ(txt(outra->selectOne(Q("SELECT ENVIOU FROM TCE_PROTOCOLO WHERE PK_TCE_PROTOCOLO = :P"), {{Q("P"), pk}}),
                      "ENVIOU"),
                  Q("X"));
        minha.Conclui();
        EXPECT_EQ(Connection::commitsMade() - commits, 1u);
    }
    EXPECT_EQ(TReivindicacao(*outra, Empenho(Q("10"))).Estado(), Situacao::JaFeito);
    ASSERT_EQ(l.linhas().size(), 1u);
    EXPECT_EQ(txt(l.linha(pk), "ENVIOU"), Q("S"));
    EXPECT_EQ(txt(l.linha(pk), "RETORNO_REGINF"), Q("R-1"));
}

TEST_P(ReivindicacaoTest, AClaimNotConcludedLeavesTheRecordAsItWas)
{
    const qint64 pk = l.insere({{Q("TABELA"), Q("DESPES")}, {Q("CHAVE"), Q("10")}, {Q("TIPO1"), Q("")},
                                {Q("EMPRESA"), 1}, {Q("ENVIOU"), Q("X")}});
    {
        TReivindicacao minha(l.cnx(), Empenho(Q("10")));
        ASSERT_EQ(minha.Estado(), Situacao::Reivindicado);
        GravaRecibo(l.cnx(), Q("10"), Q("R-1"));
    }
    EXPECT_FALSE(l.cnx().inTransaction());
    EXPECT_EQ(txt(l.linha(pk), "ENVIOU"), Q("X"));
    EXPECT_EQ(txt(l.linha(pk), "RETORNO_REGINF"), Q("<null>"));

    // A record without a row: the row appended for the claim goes with it.
    {
        TReivindicacao minha(l.cnx(), Empenho(Q("11")));
        ASSERT_EQ(minha.Estado(), Situacao::Reivindicado);
        EXPECT_EQ(txt(l.linha(minha.PK()), "FK_DESPES"), Q("11"));
        EXPECT_EQ(TReivindicacao(*outra, Empenho(Q("11"))).Estado(), Situacao::EmOutraEstacao);
    }
    EXPECT_TRUE(l.linhas(Q("CHAVE = '11'")).empty());
}

TEST_P(ReivindicacaoTest, SurplusUnsentRowsOfTheKeyGoAndTheReceiptLandsOnTheClaimedOne)
{
    const qint64 primeira = l.insere({{Q("TABELA"), Q("DESPES")}, {Q("CHAVE"), Q("12")}, {Q("TIPO1"), Q("")},
                                      {Q("EMPRESA"), 1}, {Q("ENVIOU"), Q("N")}});
    l.insere({{Q("TABELA"), Q("DESPES")}, {Q("CHAVE"), Q("12")}, {Q("TIPO1"), Q("")}, {Q("EMPRESA"), 1},
              {Q("ENVIOU"), Q("X")}});
    TReivindicacao minha(l.cnx(), Empenho(Q("12")));
    ASSERT_EQ(minha.Estado(), Situacao::Reivindicado);
    EXPECT_EQ(minha.PK(), primeira);
    GravaRecibo(l.cnx(), Q("12"), Q("R-12"));
    minha.Conclui();
    const std::vector<Row> linhas = l.linhas(Q("CHAVE = '12'"));
    ASSERT_EQ(linhas.size(), 1u);
    EXPECT_EQ(txt(linhas[0], "RETORNO_REGINF"), Q("R-12"));
}

TEST_P(ReivindicacaoTest, ATickWhileTheRowIsHeldWaitsAndKeepsTheSentMark)
{
    const qint64 pk = l.insere({{Q("TABELA"), Q("DESPES")}, {Q("CHAVE"), Q("10")}, {Q("TIPO1"), Q("")},
                                {Q("EMPRESA"), 1}, {Q("ENVIOU"), Q("X")}});
    TReivindicacao minha(l.cnx(), Empenho(Q("10")));
    ASSERT_EQ(minha.Estado(), Situacao::Reivindicado);
    // The other station unticks the record while this one sends it.
    std::exception_ptr erro;
    std::thread estacao([&] {
        try {
            TChaveProtocolo k;
            k.Tabela = Q("DESPES");
            k.Chave = Q("10");
            k.Tipo1 = QString();
            k.Empresa = 1;
            AlteraProtocolo(*outra, k, [](TRegistroProtocolo& r) {
                r.Define(Q("ENVIOU"), MarcaAposSelecao(r.Texto(Q("ENVIOU")), false));
            });
        } catch (...) {
            erro = std::current_exception();
        }
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    GravaRecibo(l.cnx(), Q("10"), Q("R-1"));
    minha.Conclui();
    estacao.join();
    EXPECT_FALSE(erro) << "the tick failed";
    EXPECT_EQ(txt(l.linha(pk), "ENVIOU"), Q("S"));
    EXPECT_EQ(txt(l.linha(pk), "RETORNO_REGINF"), Q("R-1"));
    EXPECT_EQ(l.linhas().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Modes, ReivindicacaoTest, ::testing::ValuesIn(TestDatabase::modes()), NomeModo);
