/*
 * Checks how ledger rows in TCE_PROTOCOLO move between selected, sent, selected for cancelling and
 * cancelled, in each database mode. Most rows are inserted directly, so a test can start from the
 * state it needs, then changed through TProtocoloTCE and read back with plain SQL. LocalizaEnvio
 * supplies the key that MarcaCancelado needs, and GravaEnvioPosterior marks later sends on a row
 * that is already there. The last test joins selection, receipt, search and cancellation on a
 * single row, where each step depends on the state left by the one before.
 */
#include "ApoioLedger.h"

#include <stdexcept>

namespace {
class CancelamentoTest : public ::testing::TestWithParam<DbMode> {};
} // namespace

TEST_P(CancelamentoTest, LocalizaEnvioFindsTheRegisteredRowOfTheRecord)
{
    AmbienteLedger l(GetParam());
    // This row has no registration code but a lower key than the one expected, so the search must
    // pass over it and not simply take the first match on table and key.
    const qint64 semCodigo = l.insere({{Q("TABELA"), Q("DESPES")}, {Q("CHAVE"), Q("1")}, {Q("ENVIOU"), Q("X")}});
    // Entity 8 is inserted before entity 7 for the same record. The search gets no entity, so the
    // lower key wins and E-1 is returned, not E-1b.
    const qint64 empenho = l.insere({{Q("TABELA"), Q("DESPES")}, {Q("CHAVE"), Q("1")}, {Q("EMPRESA"), 8},
                                     {Q("ENVIOU"), Q("S")}, {Q("RETORNO_REGINF"), Q("E-1")}});
    l.insere({{Q("TABELA"), Q("DESPES")}, {Q("CHAVE"), Q("1")}, {Q("EMPRESA"), 7}, {Q("ENVIOU"), Q("S")},
              {Q("RETORNO_REGINF"), Q("E-1b")}});
    const qint64 estorno = l.insere({{Q("TABELA"), Q("DESPES")}, {Q("CHAVE"), Q("1")}, {Q("TIPO1"), Q("AN")},
                                     {Q("ENVIOU"), Q("S")}, {Q("RETORNO_REGINF"), Q("AN-1")}});
    l.insere({{Q("TABELA"), Q("DESPES")}, {Q("CHAVE"), Q("2")}, {Q("RETORNO_REGINF"), Q("   ")}});
    // TIPO1 is stored as empty text here, while the plain DESPES rows leave it out. A search with
    // an empty sub-kind has to find both forms.
    const qint64 parte = l.insere({{Q("TABELA"), Q("SUBORD")}, {Q("CHAVE"), Q("3")}, {Q("TIPO1"), Q("")},
                                   {Q("TIPO2"), Q("2")}, {Q("RETORNO_REGINF"), Q("P-3")}});
    // The two accreditations differ only in FK_DESFOR and code, so the supplier has to decide: 12
    // must give C-12 although C-11 has the lower key.
    const qint64 cred11 = l.insere({{Q("TABELA"), Q("CADLIC")}, {Q("CHAVE"), Q("4")}, {Q("TIPO1"), Q("DILIC")},
                                    {Q("TIPO2"), Q("CRED")}, {Q("FK_DESFOR"), 11}, {Q("RETORNO_REGINF"), Q("C-11")}});
    const qint64 cred12 = l.insere({{Q("TABELA"), Q("CADLIC")}, {Q("CHAVE"), Q("4")}, {Q("TIPO1"), Q("DILIC")},
                                    {Q("TIPO2"), Q("CRED")}, {Q("FK_DESFOR"), 12}, {Q("RETORNO_REGINF"), Q("C-12")}});
    // Inserted after the accreditations, so a search with an empty TIPO2 must not stop at them.
    // FK_DESFOR is not set, yet the row is expected when supplier 12 is passed: here the supplier
    // does not narrow the search.
    const qint64 dilic = l.insere({{Q("TABELA"), Q("CADLIC")}, {Q("CHAVE"), Q("4")}, {Q("TIPO1"), Q("DILIC")},
                                   {Q("RETORNO_REGINF"), Q("D-4")}});

    const struct {
        const char* caso;
        const char* tabela;
        const char* chave;
        const char* tipo1;
        const char* tipo2;
        const char* desfor;
        qint64 pk; // 0: none
        const char* codigo;
    } casos[] = {
        {"first registered row, whatever the entity", "DESPES", "1", "", "", "", empenho, "E-1"},
        {"the reversal by its sub-kind", "DESPES", "1", "AN", "", "", estorno, "AN-1"},
        {"a blank code is no registration", "DESPES", "2", "", "", "", 0, nullptr},
        {"no row", "DESPES", "99", "", "", "", 0, nullptr},
        {"other table", "VIEWLIQ", "1", "", "", "", 0, nullptr},
        {"the parcela of a payment order by its sequence", "SUBORD", "3", "", "2", "", parte, "P-3"},
        {"another sequence", "SUBORD", "3", "", "1", "", 0, nullptr},
        {"accreditation of supplier 12", "CADLIC", "4", "DILIC", "CRED", "12", cred12, "C-12"},
        {"accreditation of supplier 11", "CADLIC", "4", "DILIC", "CRED", "11", cred11, "C-11"},
        {"accreditation of another supplier", "CADLIC", "4", "DILIC", "CRED", "13", 0, nullptr},
        {"accreditation without supplier", "CADLIC", "4", "DILIC", "CRED", "", 0, nullptr},
        {"the plain direct purchase", "CADLIC", "4", "DILIC", "", "12", dilic, "D-4"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        const auto r = l.protocolo.LocalizaEnvio(QString::fromLatin1(c.tabela), QString::fromLatin1(c.chave),
                                                 QString::fromLatin1(c.tipo1), QString::fromLatin1(c.tipo2),
                                                 QString::fromLatin1(c.desfor));
        if (c.pk == 0) {
            EXPECT_FALSE(r.has_value());
            continue;
        }
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(r->PK, c.pk);
        EXPECT_EQ(r->CodigoRegistro, QString::fromLatin1(c.codigo));
    }
    EXPECT_NE(semCodigo, 0);
}

TEST_P(CancelamentoTest, MarcaCanceladoClearsTheReceiptAndReopensTheFirstLaterSend)
{
    AmbienteLedger l(GetParam());
    // Starting from yesterday shows that the cancellation writes the date; with today's date an
    // untouched column would pass too.
    const QDate ontem = QDate::currentDate().addDays(-1);
    // Of CONTRATO, LICITACAO and CONVENIO in a DESPES row, the first in that order holding S goes
    // back to X and the others stay. S, S, N becomes X, S, N; null, S, S becomes null, X, S. A
    // VIEWLIQ row keeps S, S, S.
    const struct {
        const char* caso;
        const char* tabela;
        QVariant contrato, licitacao, convenio;
        const char* contratoDepois;
        const char* licitacaoDepois;
        const char* convenioDepois;
    } casos[] = {
        {"contract and bid sent: the contract is reopened", "DESPES", Q("S"), Q("S"), Q("N"), "X", "S", "N"},
        {"only the agreement sent", "DESPES", Q("N"), Q("X"), Q("S"), "N", "X", "X"},
        {"the bid before the agreement", "DESPES", QVariant(), Q("S"), Q("S"), "<null>", "X", "S"},
        {"nothing sent later", "DESPES", Q("X"), Q("N"), QVariant(), "X", "N", "<null>"},
        {"a liquidation keeps its columns", "VIEWLIQ", Q("S"), Q("S"), Q("S"), "S", "S", "S"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        const qint64 pk = l.insere({{Q("TABELA"), QString::fromLatin1(c.tabela)}, {Q("CHAVE"), Q("1")},
                                    {Q("EMPRESA"), 7}, {Q("ENVIOU"), Q("S")}, {Q("CANCELA"), Q("X")},
                                    {Q("CONTRATO"), c.contrato}, {Q("LICITACAO"), c.licitacao},
                                    {Q("CONVENIO"), c.convenio}, {Q("RETORNO_REGINF"), Q("R1")},
                                    {Q("RETORNO_IDREMESSA"), 55}, {Q("USUARIO"), Q("ENVIADOR")},
                                    {Q("TIPO_ENVIO"), 1}, {Q("DATA"), ontem}});
        EXPECT_TRUE(l.protocolo.MarcaCancelado(pk));
        const Row r = l.linha(pk);
        EXPECT_EQ(txt(r, "ENVIOU"), Q("N"));
        EXPECT_EQ(txt(r, "CANCELA"), Q("S"));
        EXPECT_EQ(txt(r, "RETORNO_REGINF"), Q("<null>"));
        EXPECT_EQ(txt(r, "RETORNO_IDREMESSA"), Q("<null>"));
        EXPECT_EQ(txt(r, "CONTRATO"), QString::fromLatin1(c.contratoDepois));
        EXPECT_EQ(txt(r, "LICITACAO"), QString::fromLatin1(c.licitacaoDepois));
        EXPECT_EQ(txt(r, "CONVENIO"), QString::fromLatin1(c.convenioDepois));
        EXPECT_EQ(txt(r, "USUARIO"), Q("ENVIADOR"));
        EXPECT_EQ(txt(r, "TIPO_ENVIO"), Q("1"));
        EXPECT_EQ(r.value(Q("DATA")).toDate(), QDate::currentDate());
        // Once cancelled, the record has no registered row left.
        EXPECT_FALSE(l.protocolo.LocalizaEnvio(QString::fromLatin1(c.tabela), Q("1"), QString(), QString()));
        // Emptied after each case so that the last check can demand an empty table: a call on an
        // unknown key must return false and must not create a row.
        l.cnx().execute(Q("DELETE FROM TCE_PROTOCOLO"));
    }
    EXPECT_FALSE(l.protocolo.MarcaCancelado(424242));
    EXPECT_TRUE(l.linhas().empty());
}

TEST_P(CancelamentoTest, GravaEnvioPosteriorMarksOneColumnOfTheCommitmentRow)
{
    AmbienteLedger l(GetParam());
    const QDate ontem = QDate::currentDate().addDays(-1);
    // The named column becomes S and the other two keep their start values from X, X, N. The
    // CONVENIO case starts from N, so the column need not be selected with X beforehand.
    const struct {
        const char* coluna;
        const char* contrato;
        const char* licitacao;
        const char* convenio;
    } casos[] = {
        {"CONTRATO", "S", "X", "N"},
        {"LICITACAO", "X", "S", "N"},
        {"CONVENIO", "X", "X", "S"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.coluna);
        const qint64 pk = l.insere({{Q("TABELA"), Q("DESPES")}, {Q("CHAVE"), Q("1")}, {Q("EMPRESA"), 7},
                                    {Q("ENVIOU"), Q("S")}, {Q("CONTRATO"), Q("X")}, {Q("LICITACAO"), Q("X")},
                                    {Q("CONVENIO"), Q("N")}, {Q("RETORNO_REGINF"), Q("R1")},
                                    {Q("RETORNO_IDREMESSA"), 9}, {Q("USUARIO"), Q("ENVIADOR")},
                                    {Q("TIPO_ENVIO"), 0}, {Q("DATA"), ontem}});
        EXPECT_TRUE(l.protocolo.GravaEnvioPosterior(pk, QString::fromLatin1(c.coluna)));
        const Row r = l.linha(pk);
        EXPECT_EQ(txt(r, "CONTRATO"), QString::fromLatin1(c.contrato));
        EXPECT_EQ(txt(r, "LICITACAO"), QString::fromLatin1(c.licitacao));
        EXPECT_EQ(txt(r, "CONVENIO"), QString::fromLatin1(c.convenio));
        // A later send leaves the commitment's own send and receipt as they were; of the remaining
        // columns checked, just the date moves.
        EXPECT_EQ(txt(r, "ENVIOU"), Q("S"));
        EXPECT_EQ(txt(r, "RETORNO_REGINF"), Q("R1"));
        EXPECT_EQ(txt(r, "RETORNO_IDREMESSA"), Q("9"));
        EXPECT_EQ(txt(r, "USUARIO"), Q("ENVIADOR"));
        EXPECT_EQ(txt(r, "TIPO_ENVIO"), Q("0"));
        EXPECT_EQ(r.value(Q("DATA")).toDate(), QDate::currentDate());
    }
    // Only commitment rows.
    const qint64 liq = l.insere({{Q("TABELA"), Q("VIEWLIQ")}, {Q("CHAVE"), Q("1")}, {Q("CONTRATO"), Q("X")}});
    EXPECT_FALSE(l.protocolo.GravaEnvioPosterior(liq, Q("CONTRATO")));
    EXPECT_EQ(txt(l.linha(liq), "CONTRATO"), Q("X"));
    EXPECT_FALSE(l.protocolo.GravaEnvioPosterior(424242, Q("CONTRATO")));
    // The same row gave false for CONTRATO, but ENVIOU, which is no later-send column, throws, so
    // the column name is judged before the kind of row.
    EXPECT_THROW(l.protocolo.GravaEnvioPosterior(liq, Q("ENVIOU")), std::invalid_argument);
}

TEST_P(CancelamentoTest, ARecordGoesThroughSelectionSendCancellationAndASecondSend)
{
    AmbienteLedger l(GetParam());
    const TTipoProtocolo& liquidacoes = *TipoProtocolo(Q("Liquidações"));
    // Each step must work on the same row, so a second one is an error here. The lambda returns a
    // value and cannot use ASSERT, hence the empty Row when the table has none.
    auto linha = [&l] {
        const std::vector<Row> rows = l.linhas();
        EXPECT_EQ(rows.size(), 1u);
        return rows.empty() ? Row() : rows[0];
    };
    // Two columns give four letters, ENVIOU first and CANCELA last. CANCELA X reads SN, to be
    // cancelled, and S reads NS, cancelled; so ENVIOU N with CANCELA S gives NNNS.
    auto estado = [&linha] {
        const Row r = linha();
        return ValorEnviar(r.value(Q("ENVIOU"))) + ValorEnviouTCE(r.value(Q("ENVIOU")))
               + ValorEnviar(r.value(Q("CANCELA"))) + ValorEnviouTCE(r.value(Q("CANCELA")));
    };
    TReciboProtocolo recibo;
    recibo.Chave = Q("31");
    recibo.Empresa = 7;
    recibo.Usuario = Q("ANA");

    // ENVIAR, ENVIOU_TCE, CANCELAR, CANCELOU_TCE after each step.
    l.protocolo.MarcaEnvio(Q("VIEWLIQ"), 31, Q("S"), QString(), QString(), Q("7"), Q("N"));
    EXPECT_EQ(estado(), Q("SNNN"));
    l.protocolo.MarcaEnvio(Q("VIEWLIQ"), 31, Q("N"), QString(), QString(), Q("7"), Q("N"));
    EXPECT_EQ(estado(), Q("NNNN"));
    l.protocolo.MarcaEnvio(Q("VIEWLIQ"), 31, Q("S"), QString(), QString(), Q("7"), Q("N"));
    recibo.CodigoRegistro = Q("REG-A");
    l.protocolo.GravaRecibo(liquidacoes, recibo);
    EXPECT_EQ(estado(), Q("NSNN"));

    // Selected for cancelling, then cancelled with the registration code found by the cancellation.
    l.cnx().execute(Q("UPDATE TCE_PROTOCOLO SET CANCELA = 'X'"));
    EXPECT_EQ(estado(), Q("NSSN"));
    // MarcaCancelado takes the primary key, which the search gives. The search has to come before
    // cancelling, since that clears the code it depends on.
    const auto envio = l.protocolo.LocalizaEnvio(Q("VIEWLIQ"), Q("31"), QString(), QString());
    ASSERT_TRUE(envio.has_value());
    EXPECT_EQ(envio->CodigoRegistro, Q("REG-A"));
    EXPECT_TRUE(l.protocolo.MarcaCancelado(envio->PK));
    EXPECT_EQ(estado(), Q("NNNS"));

    // It can be selected and sent again; the tick leaves the done cancel mark as it is, the new
    // receipt clears it.
    l.protocolo.MarcaEnvio(Q("VIEWLIQ"), 31, Q("S"), QString(), QString(), Q("7"), Q("N"));
    EXPECT_EQ(estado(), Q("SNNS"));
    recibo.CodigoRegistro = Q("REG-B");
    l.protocolo.GravaRecibo(liquidacoes, recibo);
    EXPECT_EQ(estado(), Q("NSNN"));
    // The second receipt writes its code to the same row, in the column that cancelling had
    // cleared of REG-A.
    EXPECT_EQ(txt(linha(), "RETORNO_REGINF"), Q("REG-B"));
}

INSTANTIATE_TEST_SUITE_P(Modes, CancelamentoTest, ::testing::ValuesIn(TestDatabase::modes()), NomeModo);
