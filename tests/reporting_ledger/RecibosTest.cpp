/*
 * Checks which ledger row GravaRecibo leaves for a receipt of each kind, how it finds an existing
 * row, and where the answer files of a kind belong. The table kEsperados states the expectation
 * per kind; reciboPara builds a receipt for an entry and esperado turns its placeholders into the
 * text that txt should return. Three tests walk this table: the catalogue of names, the written
 * rows and the folders. The others build their receipts by hand for cases the table cannot
 * express, such as selected rows, payment parts, re-sends, pending rows and a rollback.
 */
#include "ApoioLedger.h"

#include "data/Caminhos.h"

#include <QDir>
#include <QFileInfo>
#include <stdexcept>

namespace {
// Stateless, with the DbMode as parameter. The tests count ledger rows, so each body creates its
// own AmbienteLedger.
class RecibosTest : public ::testing::TestWithParam<DbMode> {};

// The receipt row of each kind as the ledger's description gives it. "-" : null (not written);
// "" : empty; "$1"/"$2": the record's TIPO1/TIPO2; "$E": the entity.
struct Esperado {
    // The exact catalogue name that TipoProtocolo looks up. These texts contain accents and are
    // read with fromUtf8; fromLatin1 would garble them.
    const char* nome;
    const char* tabela;
    const char* tipo1;
    const char* tipo2;
    const char* chave;
    // True when EMPRESA receives the entity; false expects null although the receipt carries one.
    bool empresa;
    // The one foreign key column that receives the record's key in a new row, or nullptr when none
    // of those in kFkColunas is filled.
    const char* fk;
    // Whether USUARIO, TIPO_ENVIO and CANCELA are written; false expects null in a new row.
    bool usuario, tipoEnvio, cancela;
    // Path below the folder RetornaCaminho gives for "TD"; nullptr means that the kind has no
    // answer folder and an empty path is expected.
    const char* pasta;
};

// A kind added to the catalogue needs an entry here, or the count in
// EveryKindOfTheLedgerIsThereOnce fails. Example: "Registros Contábeis" with "$1", "$2" and "$E"
// expects TIPO1 "2025", TIPO2 "03" and CHAVE "7" for the receipt of reciboPara. Folder texts such
// as "ETALVOR/SUOBRD/" are compared literally, so a change of spelling has to be made on both
// sides.
const Esperado kEsperados[] = {
    {"Empenhos", "DESPES", "", "-", "101", true, "FK_DESPES", true, true, true, "ETALVOR/DESPES/"},
    {"Empenhos Restos", "DESPES", "RESTO", "-", "101", true, nullptr, true, true, true, nullptr},
    {"Estorno de Empenhos", "DESPES", "AN", "-", "101", true, "FK_DESPES", true, true, true, "ETALVOR/DESPES_AN/"},
    {"Liquidações", "VIEWLIQ", "", "-", "101", true, "FK_VIEWLIQ", true, true, true, "ETALVOR/VIEWLIQ/"},
    {"Estorno de Liquidações", "VIEWLIQ", "AN", "-", "101", true, "FK_VIEWLIQ", true, true, true, "ETALVOR/VIEWLIQ_AN/"},
    {"Pagamentos", "SUBORD", "", "$2", "101", true, "FK_SUBORD", true, true, true, "ETALVOR/SUOBRD/"},
    {"Estorno de Pagamentos", "SUBORD", "", "$2", "101", true, "FK_SUBORD", true, true, true, "ETALVOR/SUOBRD_AN/"},
    {"Estorno de Pagamentos(Devolução)", "ORDCRE", "", "$2", "101", true, "FK_ORDCRE", true, true, true, "ETALVOR/ORDCRE/"},
    {"Saldo de Origem Extra(Empenho)", "DESPES_RETENCAO_SALDO", "", "-", "101", true, nullptr, true, true, true, nullptr},
    {"PPA - Plano Plurianual", "PPA_CADASTRO", "PPA", "-", "101", false, nullptr, false, true, true, nullptr},
    {"LDO - Lei de Diretrizes Orçamentárias", "PPA_CADASTRO", "LDO", "-", "101", false, nullptr, false, true, true, nullptr},
    {"LOA - Lei Orçamentária Anual", "AUTORCAM", "LOA", "-", "101", false, nullptr, false, true, true, nullptr},
    {"Meta Física Realizada", "PPA_CADASTRO", "METAR", "-", "101", false, nullptr, false, true, true, nullptr},
    {"Alterações Orçamentárias (Suplementações)", "CADDECRETO", "-", "-", "101", false, nullptr, false, true, true, nullptr},
    {"Alteração do PPA - Plano Plurianual", "PPA_CADASTRO", "ALT", "-", "101", false, nullptr, false, true, true, nullptr},
    {"LRF - Lei de Responsabilidade Fiscal", "LRF", "$1", "-", "$E", true, nullptr, true, true, true, nullptr},
    {"Pré Publicação Licitação", "CADLIC", "PPUB", "-", "101", false, "FK_CADLIC", true, false, true, "ETALVOR/CADLIC/PPUB/"},
    {"Publicação Licitação", "PUBLICLIC", "PUB", "-", "101", false, "FK_PUBLICLIC", false, false, true, "ETALVOR/PUBLICLIC/PUB/"},
    {"Homologação de Licitação", "CADLIC", "HLIC", "-", "101", false, "FK_CADLIC", true, true, true, "ETALVOR/CADLIC/HLIC/"},
    {"Compras Diretas: Dispensa/Inexigibilidade", "CADLIC", "DILIC", "", "101", false, "FK_CADLIC", true, true, true, "ETALVOR/CADLIC/DILIC/"},
    {"Compras Diretas: Dispensa/Inexigibilidade(Credenciamento)", "CADLIC", "DILIC", "CRED", "101", false, "FK_CADLIC", true, true, true, "ETALVOR/CADLIC/DILIC/CRED/F9/"},
    {"Ocorrência Licitação", "OCORRENCIALIC", "", "-", "101", false, "FK_OCORRENCIALIC", true, true, true, "ETALVOR/OCORRENCIALIC/"},
    {"Contratos", "CONTRATOS", "", "-", "101", false, "FK_CONTRATOS", false, false, true, "ETALVOR/CONTRATOS/"},
    {"Aditamentos do Contrato", "CONTRATOSADITAMENTO", "", "-", "101", false, "FK_CONTRATOSADITAMENTO", true, true, true, "ETALVOR/CONTRATOSADITAMENTO/"},
    {"Apostilamento do Contrato", "CONTRATOSAPOSTILAMENTO", "", "-", "101", false, "FK_CONTRATOSAPOSTILAMENTO", true, true, true, "ETALVOR/CONTRATOSADITAMENTO/"},
    {"Convênios", "CADCONV", "-", "-", "101", false, "FK_CADCONV", false, false, true, "ETALVOR/CADCONV/"},
    {"Convênios Aditamento", "CADCONVADITAMENTO", "-", "-", "101", false, nullptr, false, false, false, "ETALVOR/CADCONV/"},
    {"Situação da Obra ou Serviço de Engenharia", "CADOBRA_SITUACAO", "$1", "$2", "$E", false, nullptr, true, true, true, "ETALVOR/CADOBRA_SITUACAO/"},
    {"Medição Contrato", "CADOBRAMEDICAO", "", "-", "101", false, nullptr, true, true, true, "ETALVOR/CADOBRAMEDICAO/"},
    {"Nova Publicação de Homologação de Licitação", "PUBLICLIC", "NPUB", "-", "101", false, "FK_PUBLICLIC", true, true, false, "ETALVOR/PUBLICLIC/NPUB/"},
    {"Nova Publicação de Contrato", "CONTRATOS_PUBLICACOES", "NPUB", "-", "101", false, nullptr, true, true, true, "ETALVOR/CONTRATOS_PUBLICACOES/NPUB/"},
    {"Registros Contábeis", "CONTABIL", "$1", "$2", "$E", true, nullptr, true, true, true, nullptr},
    {"CONTABIL_PARTE_", "CONTABIL_PARTE_3", "$1", "$2", "$E", true, nullptr, true, true, true, nullptr},
    {"Cadastros de Dívidas", "DIVIDA", "-", "-", "101", true, nullptr, true, true, true, nullptr},
    {"Cadastros de Contas", "DESCON", "$1", "-", "101", true, nullptr, true, true, true, nullptr},
};

// The row test goes through this whole list to show that no column but the expected one is filled.
// A new foreign key column has to be added here, or a stray write to it goes unnoticed. FK_DESFOR
// is checked separately because it holds the supplier, not the record's key.
const char* const kFkColunas[] = {"FK_CADLIC",   "FK_PUBLICLIC",     "FK_CADCONV",
                                  "FK_CONTRATOS", "FK_CONTRATOSADITAMENTO", "FK_CONTRATOSAPOSTILAMENTO",
                                  "FK_OCORRENCIALIC", "FK_DESPES", "FK_VIEWLIQ", "FK_SUBORD", "FK_ORDCRE"};

// Turns a table entry into the text txt should return for the column, taking placeholders from the
// receipt that was written. With the receipt of reciboPara, "$2" gives "03".
QString esperado(const char* v, const TReciboProtocolo& r)
{
    const QString s = QString::fromUtf8(v);
    // The same text txt gives for a null column, so a column left out is not confused with one
    // written empty.
    if (s == Q("-"))
        return Q("<null>");
    if (s == Q("$1"))
        return r.Tipo1;
    if (s == Q("$2"))
        return r.Tipo2;
    if (s == Q("$E"))
        return QString::number(*r.Empresa);
    // Anything else stands for itself, including "", which demands an empty value.
    return s;
}

// Fills the fields whether or not the kind uses them. That is what gives the null expectations
// their force: a column can only stay null because the kind leaves it out, not because there was
// nothing to write.
TReciboProtocolo reciboPara(const Esperado& e)
{
    TReciboProtocolo r;
    r.Chave = QString::fromUtf8(e.chave) == Q("$E") ? Q("7") : QString::fromUtf8(e.chave);
    r.Empresa = 7;
    r.Tipo1 = Q("2025");
    r.Tipo2 = Q("03");
    // Offered to every kind, but expected in FK_DESFOR only where the kind's Fornecedor is set.
    r.Desfor = 9;
    // Completes the table name of the "CONTABIL_PARTE_" kind to CONTABIL_PARTE_3.
    r.SufixoTabela = Q("3");
    // Has to stay below 2026: from that year the PPA and LDO kinds are stored in AUTORCAM, and
    // their entries in kEsperados would no longer match.
    r.Exercicio = 2025;
    r.CodigoRegistro = Q("REG-") + QString::fromUtf8(e.tabela);
    r.IdRemessa = Q("4321");
    // Accents and an apostrophe show that the name reaches the column intact; pasted into an SQL
    // literal, the apostrophe would end it.
    r.Usuario = Q("JOSÉ D'ÁVILA");
    // Gives "1" in TIPO_ENVIO; the second receipt of the row test uses false and expects "0".
    r.Homologa = true;
    return r;
}
} // namespace

// Compares the catalogue with the names this test knows. Equal counts plus a successful lookup of
// each name leave no room for an extra entry.
TEST(TiposProtocolo, EveryKindOfTheLedgerIsThereOnce)
{
    std::vector<QString> nomes;
    for (const auto& e : kEsperados)
        nomes.push_back(QString::fromUtf8(e.nome));
    // These later sends write no receipt row of their own, so they are missing from kEsperados and
    // are added by hand.
    for (const char* n : {"Empenhos Sem Contrato", "Empenhos Sem Licitação", "Empenhos Sem Convênio"})
        nomes.push_back(QString::fromUtf8(n));
    EXPECT_EQ(TiposProtocolo().size(), nomes.size());
    for (const QString& n : nomes) {
        SCOPED_TRACE(n.toStdString());
        // Stops the test on a missing name, because the next line dereferences the result.
        ASSERT_NE(TipoProtocolo(n), nullptr);
        EXPECT_EQ(TipoProtocolo(n)->Nome, n);
    }
    // The whole name has to match: "Empenho" is merely the beginning of "Empenhos" and finds
    // nothing.
    EXPECT_EQ(TipoProtocolo(Q("Empenho")), nullptr);

    // Where the marks lie on another row, and the later sends' mark columns.
    EXPECT_EQ(TipoProtocolo(Q("Pagamentos"))->TabelaMarca, Q("ORDPAG"));
    EXPECT_EQ(TipoProtocolo(Q("Estorno de Pagamentos"))->TabelaMarca, Q("ORDPAG"));
    // For these kinds the mark sits in a column of its own instead of ENVIOU.
    EXPECT_EQ(TipoProtocolo(Q("Empenhos Sem Contrato"))->ColunaMarca, Q("CONTRATO"));
    EXPECT_EQ(TipoProtocolo(Q("Empenhos Sem Licitação"))->ColunaMarca, Q("LICITACAO"));
    EXPECT_EQ(TipoProtocolo(Q("Empenhos Sem Convênio"))->ColunaMarca, Q("CONVENIO"));
}

TEST(TiposProtocolo, ThePlanAndGuidelinesMoveToTheBudgetLawTableFrom2026)
{
    // PPA and LDO are tried on both sides of the change. The rest are counter-examples: LOA is in
    // AUTORCAM already in 2025, while the physical targets and the commitments keep their table in
    // 2026.
    const struct {
        const char* nome;
        int ano;
        const char* tabela;
    } casos[] = {
        {"PPA - Plano Plurianual", 2025, "PPA_CADASTRO"},
        {"PPA - Plano Plurianual", 2026, "AUTORCAM"},
        {"LDO - Lei de Diretrizes Orçamentárias", 2025, "PPA_CADASTRO"},
        {"LDO - Lei de Diretrizes Orçamentárias", 2027, "AUTORCAM"},
        {"Meta Física Realizada", 2026, "PPA_CADASTRO"},
        {"LOA - Lei Orçamentária Anual", 2025, "AUTORCAM"},
        {"Empenhos", 2026, "DESPES"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(TabelaDoTipo(*TipoProtocolo(QString::fromUtf8(c.nome)), c.ano), QString::fromLatin1(c.tabela));
    }
    // The suffix is appended as it is, so a part number of two digits works as well.
    EXPECT_EQ(TabelaDoTipo(*TipoProtocolo(Q("CONTABIL_PARTE_")), 2025, Q("12")), Q("CONTABIL_PARTE_12"));
}

// Each kind goes through two receipts: the first has to create the complete row, the second has to
// update that same row.
TEST_P(RecibosTest, TheReceiptOfEachKindWritesItsRow)
{
    AmbienteLedger l(GetParam());
    const QDate hoje = QDate::currentDate();
    for (const auto& e : kEsperados) {
        SCOPED_TRACE(e.nome);
        // Clears the previous kind's row, so that rows[0] belongs to this one.
        l.cnx().execute(Q("DELETE FROM TCE_PROTOCOLO"));
        const TTipoProtocolo* tipo = TipoProtocolo(QString::fromUtf8(e.nome));
        ASSERT_NE(tipo, nullptr);
        const TReciboProtocolo r = reciboPara(e);
        // The returned key is that of the row written, whether it was created or found.
        const qint64 pk = l.protocolo.GravaRecibo(*tipo, r);

        const std::vector<Row> rows = l.linhas();
        ASSERT_EQ(rows.size(), 1u);
        const Row& row = rows[0];
        EXPECT_EQ(dbvalue::toInt64(row.value(Q("PK_TCE_PROTOCOLO"))), pk);
        EXPECT_GT(pk, 0);
        EXPECT_EQ(txt(row, "TABELA"), QString::fromUtf8(e.tabela));
        EXPECT_EQ(txt(row, "CHAVE"), r.Chave);
        EXPECT_EQ(txt(row, "TIPO1"), esperado(e.tipo1, r));
        EXPECT_EQ(txt(row, "TIPO2"), esperado(e.tipo2, r));
        EXPECT_EQ(txt(row, "EMPRESA"), e.empresa ? Q("7") : Q("<null>"));
        // For "Pagamentos" FK_SUBORD must hold "101" and the other ten columns null. The streamed
        // name tells which column failed.
        for (const char* fk : kFkColunas)
            EXPECT_EQ(txt(row, fk), e.fk && qstrcmp(fk, e.fk) == 0 ? r.Chave : Q("<null>")) << fk;
        const bool credenciamento = tipo->Fornecedor;
        EXPECT_EQ(txt(row, "FK_DESFOR"), credenciamento ? Q("9") : Q("<null>"));
        EXPECT_EQ(txt(row, "ENVIOU"), Q("S"));
        EXPECT_EQ(row.value(Q("DATA")).toDate(), hoje);
        EXPECT_FALSE(row.value(Q("HORA")).isNull());
        EXPECT_EQ(txt(row, "RETORNO_REGINF"), r.CodigoRegistro);
        EXPECT_EQ(txt(row, "RETORNO_IDREMESSA"), Q("4321"));
        EXPECT_EQ(txt(row, "USUARIO"), e.usuario ? Q("JOSÉ D'ÁVILA") : Q("<null>"));
        EXPECT_EQ(txt(row, "TIPO_ENVIO"), e.tipoEnvio ? Q("1") : Q("<null>"));
        EXPECT_EQ(txt(row, "CANCELA"), e.cancela ? Q("N") : Q("<null>"));

        // A second receipt of the same record finds the row again.
        TReciboProtocolo outra = r;
        // Code and Homologa are changed so that the second write leaves visible traces.
        outra.CodigoRegistro = Q("REG-2");
        outra.Homologa = false;
        // TIPO2 is not compared again after this call: the first receipt stored a remittance, so
        // for a pre-publication the second counts as a re-send and changes TIPO2, as a later test
        // shows.
        EXPECT_EQ(l.protocolo.GravaRecibo(*tipo, outra), pk);
        EXPECT_EQ(l.linhas().size(), 1u);
        EXPECT_EQ(txt(l.linha(pk), "RETORNO_REGINF"), Q("REG-2"));
        EXPECT_EQ(txt(l.linha(pk), "TIPO_ENVIO"), e.tipoEnvio ? Q("0") : Q("<null>"));
    }
}

TEST_P(RecibosTest, AReceiptCompletesTheSelectedRowAndKeepsItsMarksOfOtherColumns)
{
    AmbienteLedger l(GetParam());
    // The row the selection made: TIPO1 null, ENVIOU "X", a cancel mark and the later-send marks.
    const qint64 pk = l.insere({{Q("TABELA"), Q("DESPES")}, {Q("CHAVE"), Q("101")}, {Q("EMPRESA"), 7},
                                {Q("ENVIOU"), Q("X")}, {Q("CANCELA"), Q("S")}, {Q("CONTRATO"), Q("X")},
                                {Q("LICITACAO"), Q("N")}, {Q("USUARIO"), Q("OUTRO")}, {Q("TIPO_ENVIO"), 0}});
    // Same key in other entities and other sub-kinds stays untouched.
    const qint64 outraEmpresa = l.insere({{Q("TABELA"), Q("DESPES")}, {Q("CHAVE"), Q("101")}, {Q("EMPRESA"), 8},
                                          {Q("ENVIOU"), Q("X")}});
    // Differs from the selected row in TIPO1 alone, so it would be hit if the lookup ignored the
    // sub-kind.
    const qint64 estorno = l.insere({{Q("TABELA"), Q("DESPES")}, {Q("CHAVE"), Q("101")}, {Q("TIPO1"), Q("AN")},
                                     {Q("EMPRESA"), 7}, {Q("ENVIOU"), Q("X")}});

    TReciboProtocolo r;
    r.Chave = Q("101");
    r.Empresa = 7;
    r.CodigoRegistro = Q("ABC123");
    r.IdRemessa = Q("77");
    r.Usuario = Q("ANA");
    r.Homologa = true;
    // Extra columns are written as given: the CONTRATO mark goes from "X" to "S", LICITACAO keeps
    // "N", and CONVENIO, null so far, becomes "N".
    r.Colunas = {{Q("CONTRATO"), Q("S")}, {Q("LICITACAO"), Q("N")}, {Q("CONVENIO"), Q("N")}};
    // The kind looks for an empty TIPO1 and the row holds null. Both have to count as equal,
    // otherwise a second row would appear beside the selected one.
    EXPECT_EQ(l.protocolo.GravaRecibo(*TipoProtocolo(Q("Empenhos")), r), pk);

    const Row row = l.linha(pk);
    EXPECT_EQ(txt(row, "ENVIOU"), Q("S"));
    // The row carried a finished cancellation, "S". A new receipt takes it back to "N", since the
    // record is now sent again.
    EXPECT_EQ(txt(row, "CANCELA"), Q("N"));
    EXPECT_EQ(txt(row, "CONTRATO"), Q("S"));
    EXPECT_EQ(txt(row, "LICITACAO"), Q("N"));
    EXPECT_EQ(txt(row, "CONVENIO"), Q("N"));
    EXPECT_EQ(txt(row, "USUARIO"), Q("ANA"));
    EXPECT_EQ(txt(row, "TIPO_ENVIO"), Q("1"));
    // Finding the row does not normalise it: the null TIPO1 stays null.
    EXPECT_EQ(txt(row, "TIPO1"), Q("<null>"));
    EXPECT_EQ(txt(row, "FK_DESPES"), Q("<null>")); // the foreign key is copied only into new rows
    EXPECT_EQ(txt(l.linha(outraEmpresa), "ENVIOU"), Q("X"));
    EXPECT_EQ(txt(l.linha(estorno), "ENVIOU"), Q("X"));
    EXPECT_EQ(l.linhas().size(), 3u);
}

// The user selects the payment order as a whole, but receipts arrive per part. Mark and receipts
// therefore live under different tables and keys: ORDPAG with 500 against SUBORD with 601 to 603.
TEST_P(RecibosTest, APaymentOrderOfThreeParcelasGetsThreeRowsWhileTheMarkStaysOnTheOrder)
{
    AmbienteLedger l(GetParam());
    l.protocolo.MarcaEnvio(Q("ORDPAG"), 500, Q("S"), QString(), QString(), Q("7"), Q("N"));
    const TTipoProtocolo& pagamentos = *TipoProtocolo(Q("Pagamentos"));
    // Key and sequence of each part; the sequence ends up in TIPO2.
    const std::pair<const char*, const char*> partes[] = {{"601", "1"}, {"602", "2"}, {"603", "3"}};
    for (const auto& [parte, sequencia] : partes) {
        TReciboProtocolo r;
        r.Chave = QString::fromLatin1(parte);
        r.Empresa = 7;
        r.Tipo2 = QString::fromLatin1(sequencia);
        r.CodigoRegistro = Q("R") + r.Chave;
        r.Usuario = Q("ANA");
        l.protocolo.GravaRecibo(pagamentos, r);
    }
    const std::vector<Row> subord = l.linhas(Q("TABELA = 'SUBORD'"));
    // Three keys give three rows. The loop below compares by index, so it relies on linhas
    // returning them in the order they were written.
    ASSERT_EQ(subord.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(txt(subord[i], "CHAVE"), QString::fromLatin1(partes[i].first));
        EXPECT_EQ(txt(subord[i], "FK_SUBORD"), QString::fromLatin1(partes[i].first));
        EXPECT_EQ(txt(subord[i], "TIPO2"), QString::fromLatin1(partes[i].second));
        EXPECT_EQ(txt(subord[i], "TIPO1"), QString());
        EXPECT_EQ(txt(subord[i], "ENVIOU"), Q("S"));
        // Homologa was not set on these receipts, and its default has to come out as "0".
        EXPECT_EQ(txt(subord[i], "TIPO_ENVIO"), Q("0"));
    }
    const std::vector<Row> ordem = l.linhas(Q("TABELA = 'ORDPAG'"));
    ASSERT_EQ(ordem.size(), 1u);
    // The receipts of the parts leave the order's own mark at "X".
    EXPECT_EQ(txt(ordem[0], "ENVIOU"), Q("X"));

    // A parcela sent again with a new sequence: the sequence is written, not looked up.
    TReciboProtocolo again;
    again.Chave = Q("602");
    again.Empresa = 7;
    again.Tipo2 = Q("4");
    again.CodigoRegistro = Q("R602B");
    l.protocolo.GravaRecibo(pagamentos, again);
    const std::vector<Row> depois = l.linhas(Q("TABELA = 'SUBORD' AND CHAVE = '602'"));
    // The row of part 602 had "2" in TIPO2. If the sequence were part of the lookup, the receipt
    // with "4" would have missed it and left two rows.
    ASSERT_EQ(depois.size(), 1u);
    EXPECT_EQ(txt(depois[0], "TIPO2"), Q("4"));
    EXPECT_EQ(txt(depois[0], "RETORNO_REGINF"), Q("R602B"));
}

// Covers what sets single kinds apart: a supplier in the key, the re-send marker in TIPO2, the
// filter on the remittance id, and kinds that accept no receipt.
TEST_P(RecibosTest, KeyPartsAndWrittenColumnsOfSpecialKinds)
{
    AmbienteLedger l(GetParam());
    const TTipoProtocolo& cred = *TipoProtocolo(Q("Compras Diretas: Dispensa/Inexigibilidade(Credenciamento)"));
    TReciboProtocolo r;
    r.Chave = Q("900");
    r.CodigoRegistro = Q("C1");
    r.Desfor = 11;
    r.Colunas = {{Q("NUMERO_CRED"), 1}};
    const qint64 fornecedor11 = l.protocolo.GravaRecibo(cred, r);
    // The same record is sent again for another supplier, with only the supplier, the code and the
    // credential number changed.
    r.Desfor = 12;
    r.CodigoRegistro = Q("C2");
    r.Colunas = {{Q("NUMERO_CRED"), 2}};
    const qint64 fornecedor12 = l.protocolo.GravaRecibo(cred, r);
    EXPECT_NE(fornecedor11, fornecedor12); // the supplier is part of the key
    EXPECT_EQ(txt(l.linha(fornecedor12), "NUMERO_CRED"), Q("2"));
    EXPECT_EQ(txt(l.linha(fornecedor12), "FK_DESFOR"), Q("12"));
    // Without a supplier the key of this kind is incomplete, so the receipt is refused instead of
    // being written to some other row.
    r.Desfor.reset();
    EXPECT_THROW(l.protocolo.GravaRecibo(cred, r), std::invalid_argument);

    // A pre-publication row selected without TIPO2 keeps it with its first receipt and gets "REENV"
    // with the receipt of a re-send (the row already holds a remittance); a cancelled row, whose
    // remittance was cleared, is sent anew.
    const qint64 ppub = l.insere({{Q("TABELA"), Q("CADLIC")}, {Q("CHAVE"), Q("900")}, {Q("TIPO1"), Q("PPUB")},
                                  {Q("ENVIOU"), Q("X")}});
    const TTipoProtocolo& prePub = *TipoProtocolo(Q("Pré Publicação Licitação"));
    TReciboProtocolo p;
    p.Chave = Q("900");
    p.CodigoRegistro = Q("P1");
    // Storing this id with the first receipt is what makes the second one a re-send.
    p.IdRemessa = Q("77");
    EXPECT_EQ(l.protocolo.GravaRecibo(prePub, p), ppub);
    EXPECT_EQ(txt(l.linha(ppub), "TIPO2"), Q("<null>"));
    EXPECT_EQ(l.protocolo.GravaRecibo(prePub, p), ppub);
    // Between the two calls only the row has changed, not the receipt: the marker follows from the
    // remittance the row already holds.
    EXPECT_EQ(txt(l.linha(ppub), "TIPO2"), Q("REENV"));
    const qint64 cancelada = l.insere({{Q("TABELA"), Q("PUBLICLIC")}, {Q("CHAVE"), Q("901")}, {Q("TIPO1"), Q("PUB")},
                                       {Q("TIPO2"), Q("")}, {Q("ENVIOU"), Q("X")}});
    // An assertion, because the check that follows means nothing unless the cancellation took
    // effect.
    ASSERT_TRUE(l.protocolo.MarcaCancelado(cancelada));
    p.Chave = Q("901");
    // p still carries its code and remittance id, yet TIPO2 must stay empty: what counts is the id
    // stored in the row before the write, not the one arriving.
    EXPECT_EQ(l.protocolo.GravaRecibo(*TipoProtocolo(Q("Publicação Licitação")), p), cancelada);
    EXPECT_EQ(txt(l.linha(cancelada), "TIPO2"), Q(""));

    // The id of the remittance is stored only when it is a number.
    const struct {
        const char* id;
        const char* gravado;
    } ids[] = {{"123", "123"}, {"", "<null>"}, {"  ", "<null>"}, {"abc", "<null>"}, {" 45 ", "45"}};
    // The passes share the key 77 and so the same row. The empty id after "123" must therefore
    // clear the stored number, not leave it standing. Surrounding blanks are trimmed: " 45 " is
    // stored as 45.
    for (const auto& c : ids) {
        SCOPED_TRACE(c.id);
        TReciboProtocolo h;
        h.Chave = Q("77");
        h.CodigoRegistro = Q("H");
        h.IdRemessa = QString::fromLatin1(c.id);
        const qint64 pk = l.protocolo.GravaRecibo(*TipoProtocolo(Q("Homologação de Licitação")), h);
        EXPECT_EQ(txt(l.linha(pk), "RETORNO_IDREMESSA"), QString::fromLatin1(c.gravado));
    }

    // A later send has no receipt row of its own.
    EXPECT_THROW(l.protocolo.GravaRecibo(*TipoProtocolo(Q("Empenhos Sem Contrato")), p), std::invalid_argument);
}

// With SomentePendentes a sent row no longer counts as a match, so its old receipt is preserved
// and the new one goes elsewhere.
TEST_P(RecibosTest, ALookupAmongPendingRowsSkipsSentRows)
{
    AmbienteLedger l(GetParam());
    const qint64 enviado = l.insere({{Q("TABELA"), Q("DESPES")}, {Q("CHAVE"), Q("5")}, {Q("TIPO1"), Q("RESTO")},
                                     {Q("EMPRESA"), 7}, {Q("ENVIOU"), Q("S")}, {Q("RETORNO_REGINF"), Q("OLD")}});
    TReciboProtocolo r;
    r.Chave = Q("5");
    r.Empresa = 7;
    r.CodigoRegistro = Q("NEW");
    // Without this flag the sent row would be found and its code overwritten, as the second
    // receipt in TheReceiptOfEachKindWritesItsRow does.
    r.SomentePendentes = true;
    const TTipoProtocolo& restos = *TipoProtocolo(Q("Empenhos Restos"));
    const qint64 novo = l.protocolo.GravaRecibo(restos, r);
    // Key, sub-kind and entity are the same as in the sent row, so only its "S" can have kept it
    // from being reused.
    EXPECT_NE(novo, enviado);
    EXPECT_EQ(txt(l.linha(enviado), "RETORNO_REGINF"), Q("OLD"));

    // A selected row is pending: it is the one completed.
    l.cnx().execute(Q("UPDATE TCE_PROTOCOLO SET ENVIOU = 'X' WHERE PK_TCE_PROTOCOLO = :PK"), {{Q("PK"), novo}});
    r.CodigoRegistro = Q("NEWER");
    // Two rows now match the key, one sent and one selected; the receipt has to pick the selected
    // one and add none.
    EXPECT_EQ(l.protocolo.GravaRecibo(restos, r), novo);
    EXPECT_EQ(l.linhas().size(), 2u);
}

TEST_P(RecibosTest, AReceiptInsideTheCallersTransactionIsUndoneWithIt)
{
    AmbienteLedger l(GetParam());
    TReciboProtocolo r;
    r.Chave = Q("1");
    r.Empresa = 7;
    r.CodigoRegistro = Q("X1");
    // Opened by the caller, so GravaRecibo has to join this transaction and may not end it.
    l.cnx().startTransaction();
    l.protocolo.GravaRecibo(*TipoProtocolo(Q("Liquidações")), r);
    // Checked before the rollback: had the routine committed, the row would survive and the last
    // check would fail.
    EXPECT_TRUE(l.cnx().inTransaction());
    l.cnx().rollback();
    EXPECT_TRUE(l.linhas().empty());
}

TEST_P(RecibosTest, AnswerFoldersLieUnderTheTableDefinitionFolder)
{
    AmbienteLedger l(GetParam());
    const QString td = RetornaCaminho(Q("TD"));
    for (const auto& e : kEsperados) {
        SCOPED_TRACE(e.nome);
        // The second argument appears in the folder of the accreditation kind alone, as
        // "CRED/F9/"; for the other kinds it must leave no trace in the path.
        const QString pasta = PastaRespostaTipo(*TipoProtocolo(QString::fromUtf8(e.nome)), Q("F9"));
        // An empty path is the sign for "no folder", so there is nothing to look for on disk.
        if (!e.pasta) {
            EXPECT_EQ(pasta, QString());
            continue;
        }
        EXPECT_EQ(pasta, td + QString::fromUtf8(e.pasta));
        // Asking for the path must be enough to have the folder: the test never creates it itself.
        EXPECT_TRUE(QFileInfo(pasta).isDir());
    }
    for (const char* n : {"Empenhos Sem Contrato", "Empenhos Sem Licitação", "Empenhos Sem Convênio"})
        EXPECT_EQ(PastaRespostaTipo(*TipoProtocolo(QString::fromUtf8(n))), QString());
    // The common root of the folders above must exist as well and, like them, ends in a slash, so
    // that names can be appended directly.
    EXPECT_EQ(PastaEtalvor(), td + Q("ETALVOR/"));
    EXPECT_TRUE(QFileInfo(PastaEtalvor()).isDir());
}

// Runs the RecibosTest cases per database mode. The two TiposProtocolo tests need no database and
// run once.
INSTANTIATE_TEST_SUITE_P(Modes, RecibosTest, ::testing::ValuesIn(TestDatabase::modes()), NomeModo);
