// Marking protocol rows from the record data sets, the kind lists and their counts.
#include "tests/reporting_execucao/ControleApoio.h"

using namespace execucao_teste;

namespace {
// Checks how ticking rows in the record data sets writes marks into TCE_PROTOCOLO, and how the
// kind lists sum those marks up. A test marks through a.Marca, which takes a data set, its key
// column, the keys, a column and a value, then reads the protocol row back by TABELA, CHAVE and
// TIPO1. The first test follows single rows from tick to untick and cancel; the second opens the
// kind lists, asks TemArquivos about each tab and compares the counts. Marks stay in the database
// within a test, so later steps build on earlier ones.
class MarcacaoTest : public ::testing::TestWithParam<DbMode> {
protected:
    AmbienteControle a{GetParam()};

    // ENVIOU/CANCELA/CONTRATO/LICITACAO/CONVENIO of a commitment's row.
    QString Marcas(const QString& chave, const QString& tipo1 = QString())
    {
        QStringList r;
        // The order of these names fixes how the expected strings read: "X/N/X/N/N" is ENVIOU and
        // CONTRATO marked X, with CANCELA, LICITACAO and CONVENIO at N.
        for (const char* c : {"ENVIOU", "CANCELA", "CONTRATO", "LICITACAO", "CONVENIO"})
            r.append(a.Protocolo(QStringLiteral("DESPES"), chave, QString::fromLatin1(c), tipo1));
        return r.join(u'/');
    }
};
} // namespace

TEST_P(MarcacaoTest, PostedRowsMarkTheirProtocolRow)
{
    TDMExecucaoOrcamentaria& dm = *a.dm;
    // This row must exist before the cases run: the third one expects the tick on 5003 to reuse
    // it, and the row count of 1 would become 2 if a null TIPO1 were not matched.
    a.amb.cnx->execute(QStringLiteral("INSERT INTO TCE_PROTOCOLO (PK_TCE_PROTOCOLO, TABELA, CHAVE, TIPO1, EMPRESA, ENVIOU) "
                                      "VALUES (-1, 'DESPES', '5003', NULL, 1, 'N')"));
    // Puts the later contract send of 5005 in the done state S, which the cases below expect to
    // survive ticks and unticks.
    a.amb.cnx->execute(QStringLiteral("UPDATE TCE_PROTOCOLO SET CONTRATO = 'S' WHERE TABELA = 'DESPES' AND CHAVE = '5005'"));
    struct Caso {
        const char* descricao;
        std::function<void()> acao;
        QString chave;
        QString esperado; // ENVIOU/CANCELA/CONTRATO/LICITACAO/CONVENIO
    };
    // Returns an action instead of marking at once, so that each mark happens inside the loop,
    // just before its own check. The data set is captured by reference and has to outlive the
    // table.
    auto marca = [&](TFDQuery& q, qint64 k, const char* coluna, const char* valor) {
        return [&a = a, &q, k, coluna, valor] {
            a.Marca(q, QStringLiteral("PK_DESPES"), {k}, QString::fromLatin1(coluna), QString::fromLatin1(valor));
        };
    };
    // The cases run in this order and depend on it. For example, 5005 gets CANCELA = X in the
    // fifth case, and the sixth expects that X still in "S/X/S/N/N".
    const Caso casos[] = {
        // A first tick adds the row; the contract pre-marks the later send.
        {"tick with a contract", marca(*dm.qryEmpenho, 5002, "ENVIAR", "S"), "5002", "X/N/X/N/N"},
        {"untick keeps the contract mark", marca(*dm.qryEmpenho, 5002, "ENVIAR", "N"), "5002", "N/N/X/N/N"},
        // A row with a null TIPO1 is the row of the commitment: no second row.
        {"tick finds the row with a null TIPO1", marca(*dm.qryEmpenho, 5003, "ENVIAR", "S"), "5003", "X/N/N/N/N"},
        // A sent row stays sent and keeps the done later send; it can be marked for cancelling.
        {"tick of a sent row", marca(*dm.qryEmpenho, 5005, "ENVIAR", "S"), "5005", "S/N/S/N/N"},
        {"cancel mark of a sent row", marca(*dm.qryEmpenho, 5005, "CANCELAR", "S"), "5005", "S/X/S/N/N"},
        // Later sends mark their own column only.
        {"untick of a done later send keeps it", marca(*dm.qryEmpenhoSemContrato, 5005, "ENVIAR", "N"), "5005", "S/X/S/N/N"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.descricao);
        c.acao();
        EXPECT_EQ(Marcas(c.chave), c.esperado);
        // One row per key after every action: a mark edits the row it finds and adds one only if
        // there is none.
        EXPECT_EQ(a.Linhas(QStringLiteral("DESPES"), c.chave), 1);
    }
    // 5002 has been unticked by now, yet its row still carries the date of the marking, as text.
    EXPECT_EQ(a.Protocolo(QStringLiteral("DESPES"), QStringLiteral("5002"), QStringLiteral("DATA")),
              QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));

    // A later send column that is not done yet follows the tick both ways.
    a.amb.cnx->execute(QStringLiteral("UPDATE TCE_PROTOCOLO SET CONTRATO = 'N' WHERE TABELA = 'DESPES' AND CHAVE = '5005'"));
    a.Marca(*dm.qryEmpenhoSemContrato, QStringLiteral("PK_DESPES"), {5005});
    // CONTRATO went from N to X, while ENVIOU keeps S and CANCELA keeps the X left by the cases
    // above.
    EXPECT_EQ(Marcas(QStringLiteral("5005")), QStringLiteral("S/X/X/N/N"));
    a.Marca(*dm.qryEmpenhoSemContrato, QStringLiteral("PK_DESPES"), {5005}, QStringLiteral("ENVIAR"), QStringLiteral("N"));
    EXPECT_EQ(Marcas(QStringLiteral("5005")), QStringLiteral("S/X/N/N/N"));

    // Other kinds: their own TABELA and TIPO1.
    a.Marca(*dm.qryEmpenhoRestos, QStringLiteral("PKEMPR"), {9001});
    // The TIPO1 has to be passed here, because the row of a remaining balance is kept under RESTO.
    EXPECT_EQ(Marcas(QStringLiteral("9001"), QStringLiteral("RESTO")), QStringLiteral("X/N/N/N/N"));
    a.Marca(*dm.qryEmpenhoAN, QStringLiteral("PK_DESPES"), {5201});
    EXPECT_EQ(a.Protocolo(QStringLiteral("DESPES"), QStringLiteral("5201"), QStringLiteral("ENVIOU"), QStringLiteral("AN")),
              QStringLiteral("X"));
    a.Marca(*dm.qryPagamento, QStringLiteral("PK_ORDPAG"), {7001});
    EXPECT_EQ(a.Protocolo(QStringLiteral("ORDPAG"), QStringLiteral("7001"), QStringLiteral("ENVIOU")), QStringLiteral("X"));
    // Checked before the failing post below, so that the message found there can only come from
    // that post.
    EXPECT_TRUE(a.mensagens.mensagens.isEmpty());

    // A row without entity marks nothing.
    TFDQuery& q = *dm.qryLiquidacao;
    // The empty key list names no row to tick; the call is made because the Locate below needs the
    // data set it leaves behind.
    a.Marca(q, QStringLiteral("PK_VIEWLIQ"), {});
    ASSERT_TRUE(q.Locate({QStringLiteral("PK_VIEWLIQ")}, {6001}));
    q.Edit();
    // The entity is cleared in the same edit as the tick, so the post meets a ticked row without
    // EMPRESA: one message, and no protocol row for 6001.
    q.FieldByName(QStringLiteral("EMPRESA")).Clear();
    q.FieldByName(QStringLiteral("ENVIAR")).SetAsString(QStringLiteral("S"));
    q.Post();
    EXPECT_EQ(a.mensagens.Textos(), QStringList{QStringLiteral("Ocorreu um erro ao selecionar o registro")});
    EXPECT_EQ(a.Linhas(QStringLiteral("VIEWLIQ"), QStringLiteral("6001")), 0);
}

TEST_P(MarcacaoTest, KindListsTicksAndCounts)
{
    TDMExecucaoOrcamentaria& dm = *a.dm;
    for (TListaTipos* l : {dm.qryEnvio.get(), dm.qryEnvioAjuste.get(), dm.qryCancela.get()}) {
        // The entity is a parameter of the list's query and is set before Open, since it decides
        // which kinds the list holds.
        l->ParamByName(QStringLiteral("EMPRESA")).SetAsInteger(1);
        l->Open();
    }
    EXPECT_EQ(dm.qryEnvio->RecordCount(), 8);
    EXPECT_EQ(dm.qryEnvioAjuste->RecordCount(), 3);
    EXPECT_EQ(dm.qryCancela->RecordCount(), 7);
    dm.qryEnvio->Last();
    EXPECT_EQ(dm.qryEnvio->FieldByName(QStringLiteral("TIPO")).AsString(), QStringLiteral("Estorno de Pagamentos(Devolução)"));
    // The size counts QString characters, not UTF-8 bytes, so an accented letter adds one.
    EXPECT_EQ(dm.qryEnvio->FieldByName(QStringLiteral("VISUALIZAR")).AsString().size(), 69);

    // An entity that does not exist has no kinds.
    TListaTipos outra([&]() -> Connection& { return *a.amb.cnx; }, {{"Empenhos", "DESPES", ""}});
    // The list is built with one kind, so it comes out empty because of the entity and not for
    // want of kinds.
    outra.ParamByName(QStringLiteral("EMPRESA")).SetAsInteger(99);
    outra.Open();
    EXPECT_TRUE(outra.IsEmpty());

    // Nothing ticked on any tab: no kind, no message; an unknown tab says so.
    for (int aba : {0, 1, 2}) {
        a.abas.aba = aba;
        EXPECT_FALSE(dm.TemArquivos());
    }
    EXPECT_TRUE(a.mensagens.mensagens.isEmpty());
    a.abas.aba = 3;
    EXPECT_FALSE(dm.TemArquivos());
    EXPECT_EQ(a.mensagens.Textos(), QStringList{QStringLiteral("Não existem informações selecionadas para envio!")});
    // On tab 1 the answer depends on qryEnvioAjuste, so ticking one of its kinds is enough to turn
    // TemArquivos true.
    a.abas.aba = 1;
    ASSERT_TRUE(dm.qryEnvioAjuste->Locate({QStringLiteral("TIPO")}, {QStringLiteral("Empenhos Sem Convênio")}));
    dm.qryEnvioAjuste->Edit();
    dm.qryEnvioAjuste->FieldByName(QStringLiteral("ENVIAR")).SetAsString(QStringLiteral("S"));
    dm.qryEnvioAjuste->Post();
    EXPECT_TRUE(dm.TemArquivos());
    // Looking for ticked kinds must leave the list whole: all three records are still visible
    // afterwards.
    EXPECT_EQ(dm.qryEnvioAjuste->RecordCount(), 3);

    // Counts: two commitments and the null-TIPO1 row of a third, one liquidation; cancel marks;
    // later-send marks.
    a.amb.cnx->execute(QStringLiteral("INSERT INTO TCE_PROTOCOLO (PK_TCE_PROTOCOLO, TABELA, CHAVE, TIPO1, TIPO2, EMPRESA, "
                                      "ENVIOU) VALUES (-1, 'DESPES', '5004', NULL, NULL, 1, 'X')"));
    a.Marca(*dm.qryEmpenho, QStringLiteral("PK_DESPES"), {5001, 5002});
    a.Marca(*dm.qryLiquidacao, QStringLiteral("PK_VIEWLIQ"), {6001});
    a.Marca(*dm.qryEmpenho, QStringLiteral("PK_DESPES"), {5005}, QStringLiteral("CANCELAR"));
    // A tick leaves a done later send as it is, so CONTRATO is put to N first; otherwise the mark
    // below would not show as pending.
    a.amb.cnx->execute(QStringLiteral("UPDATE TCE_PROTOCOLO SET CONTRATO = 'N' WHERE TABELA = 'DESPES' AND CHAVE = '5005'"));
    a.Marca(*dm.qryEmpenhoSemContrato, QStringLiteral("PK_DESPES"), {5005});
    // These calls fill QTDENVIAR from the protocol rows, so they come after the last mark and
    // before the first reading.
    dm.QtdMarcado();
    dm.QtdMarcadoCancela();
    dm.QtdMarcadoAjuste();
    // Uses EXPECT_TRUE because ASSERT_TRUE cannot stand in a lambda that returns a value. The kind
    // names are read as UTF-8 for their accents.
    auto qtd = [](TListaTipos& l, const char* tipo) {
        EXPECT_TRUE(l.Locate({QStringLiteral("TIPO")}, {QString::fromUtf8(tipo)})) << tipo;
        return l.FieldByName(QStringLiteral("QTDENVIAR")).AsInteger();
    };
    // 5001 and 5002 were ticked and 5004 was inserted with ENVIOU = X, which gives 3. 5005 carries
    // only a cancel mark and a later-send mark, so it does not count here.
    EXPECT_EQ(qtd(*dm.qryEnvio, "Empenhos"), 3);
    EXPECT_EQ(qtd(*dm.qryEnvio, "Liquidações"), 1);
    EXPECT_EQ(qtd(*dm.qryEnvio, "Estorno de Empenhos"), 0);
    EXPECT_EQ(qtd(*dm.qryCancela, "Empenhos"), 1);
    // 5002 (pre-marked by its contract) and 5005.
    EXPECT_EQ(qtd(*dm.qryEnvioAjuste, "Empenhos Sem Contrato"), 2);
    EXPECT_EQ(qtd(*dm.qryEnvioAjuste, "Empenhos Sem Licitação"), 0);
}

// Runs both tests once per database mode; the mode reaches the fixture through GetParam and names
// the run.
INSTANTIATE_TEST_SUITE_P(Modes, MarcacaoTest, ::testing::ValuesIn(TestDatabase::modes()),
                         [](const auto& info) { return DbModeName(info.param); });
