// The import of a month of ledger entries from the court's ledger workbook: the split of the
// current-account texts by type, the entries written in place of the month's old ones in one
// transaction, the generator after them, and the month left as it was when a row fails.
#include "reporting/contabil/ImportaContabil.h"

#include "platform/sheet/Planilha.h"
#include "tests/reporting_contabil/AmbienteContabil.h"
#include "tests/reporting_contabil/ControleContabil.h"

#include <gtest/gtest.h>

namespace {
// Runs the import of a ledger workbook against a test database and reads the entries back with
// plain SQL. DivideContaCorrente is also tested alone: it cuts a current-account text into columns
// and values by account type, and the import stores these pieces in the entry. The fixture lays
// down March rows that an import must replace, next to rows of another month and another entity
// that it must keep. The message and wait doubles record what the user would see, and the message
// double also answers the confirmation.
#define Q QStringLiteral

// Writes the pieces in order as COLUMN=value. An empty value stays as "COLUMN=", so a piece that
// is present but empty differs from one that is missing.
QString Pecas(const TPecasContaCorrente& pecas)
{
    QStringList r;
    for (const auto& [coluna, valor] : pecas)
        r << coluna + u'=' + valor;
    return r.join(u' ');
}

class ImportaContabilTest : public ::testing::TestWithParam<DbMode> {
protected:
    // The body runs after db and cnx below are initialised, so it can use the connection. Account
    // 999 is left out of the chart, which the import test needs for its entry without a known
    // account. Accounts 1234081 and 1234091 share type 14, so that only the account can tell them
    // apart.
    ImportaContabilTest()
    {
        // Entity 1's March (replaced), its February and entity 2's March (kept).
        for (const char* sql : {
                 "INSERT INTO CONDIA_TCE (SEQUENCIA, UG, SEQ_SAGRES, DATAE, BALCO, DISCRI) VALUES (9001, '1', 1, '2025-03-02', '111', 'MARCO VELHO 1')",
                 "INSERT INTO CONDIA_TCE (SEQUENCIA, UG, SEQ_SAGRES, DATAE, BALCO, DISCRI) VALUES (9002, '1', 2, '2025-03-20', '111', 'MARCO VELHO 2')",
                 "INSERT INTO CONDIA_TCE (SEQUENCIA, UG, SEQ_SAGRES, DATAE, BALCO, DISCRI) VALUES (9003, '1', 3, '2025-02-20', '111', 'FEVEREIRO')",
                 "INSERT INTO CONDIA_TCE (SEQUENCIA, UG, SEQ_SAGRES, DATAE, BALCO, DISCRI) VALUES (9004, '2', 4, '2025-03-20', '111', 'OUTRA ENTIDADE')",
                 "INSERT INTO CONPLA_TCE (BALCO, ESPECIFIC) VALUES ('111', 'Conta Corrente 5')",
                 "INSERT INTO CONPLA_TCE (BALCO, ESPECIFIC) VALUES ('1234081', 'CC 14')",
                 "INSERT INTO CONPLA_TCE (BALCO, ESPECIFIC) VALUES ('1234091', 'CC 14')",
                 "INSERT INTO CONPLA_TCE (BALCO, ESPECIFIC, ESPECIFIC_P, IDENTIFICADOR_SUP_FINAN) VALUES ('666', 'X', 'tipo 6', 'P')",
             })
            cnx->execute(QString::fromUtf8(sql));
    }
    // The condition goes into the SQL as it is. The order by SEQUENCIA makes the index of a line
    // match the order in which the entries were numbered.
    QStringList Linhas(const QString& condicao)
    {
        QStringList r;
        // In SQL, joining a null makes the whole text null, so the columns that may be empty are
        // coalesced. The others, such as DISCRI, must hold a value in each row read.
        for (const Row& row : cnx->selectAll(Q("SELECT SEQUENCIA || '|' || UG || '|' || SEQ_SAGRES || '|' || DATAE || '|' || BALCO || "
                                               "'|' || COALESCE(IE, '') || '|' || COALESCE(DEBIT, '') || '|' || COALESCE(CREDI, '') || "
                                               "'|' || COALESCE(ESTORNO, '') || '|' || COALESCE(ISF, '') || '|' || DISCRI "
                                               "FROM CONDIA_TCE WHERE ")
                                             + condicao + Q(" ORDER BY SEQUENCIA")))
            r << dbvalue::toString(row.values.at(0));
        return r;
    }
    // The filter is on the month's number alone, without the year.
    QStringList Marco() { return Linhas(Q("UG = '1' AND EXTRACT(MONTH FROM DATAE) = 3")); }

    // Members are destroyed in reverse order, so the connection closes before the test database
    // goes.
    TestDatabase db{GetParam(), contabil_teste::ScriptsContabil()};
    std::unique_ptr<Connection> cnx = db.connect();
    contabil_teste::MensagensTeste mensagens;
    contabil_teste::AguardeTeste aguarde;
};

} // namespace

TEST(DivideContaCorrente, PiecesOfEachLayout)
{
    // The pieces are cut by position. In type 2, 15000001 gives 1, 500 and 0001. Type 1 has one
    // more character after its last piece, type 17 two before its only one, and neither is
    // returned. Type 6 loses the blanks around it, and type 20 gives no pieces.
    const struct {
        int tipo;
        const char* texto;
        // Only the type 14 cases give an account: 1234081 leads to the contract columns and
        // 1234091 to the agreement columns. Blanks around it are ignored, as the second of these
        // cases shows.
        const char* conta;
        const char* pecas;
    } casos[] = {
        {1, "0912345678150000001", "", "TIPO_MOV=09 CODRE=12345678 FONINDUSO=1 FONGRUPO=500 FONCODIGO=0000"},
        {2, "15000001", "", "FONINDUSO=1 FONGRUPO=500 FONCODIGO=0001"},
        {4, "07", "", "TIPO_RECURSO=07"},
        {5, "001 " "12345" "6" "000000000123456" "1" "500" "0001", "",
         "BANCO=001 AGENCIA=12345 DVAGENCIA=6 CONTA_XML=000000000123456 FONINDUSO=1 FONGRUPO=500 FONCODIGO=0001"},
        {6, "  12345678901  ", "", "FORN_IDENT=12345678901"},
        {14, "202508CT0000000000001 12345678000199 ", "1234081",
         "ANO_CONTRATO=2025 TIPOATO=08 NUMCONTRATO=CT0000000000001 FORN_IDENT=12345678000199"},
        {14, "202509CV0000000000001 12345678000199 ", " 1234091 ",
         "ANO_CONV=2025 TIPOATO=09 NUMCONV=CV0000000000001 FORN_IDENT=12345678000199"},
        {17, "99123456", "", "CDPROJATIV=123456"},
        // A text shorter than its layout: the pieces beyond its end are empty.
        {9, "05", "", "ORGAO_TIPO=05 FONINDUSO= FONGRUPO= FONCODIGO="},
        // Type 19 as its composition writes it, with a company (14 digits) and a person (11).
        {19,
         "2025"
         "12345678000199"
         "FORNECEDOR LTDA                          "
         "04122339039"
         "15000001",
         "", "ANO_DOC=2025 FORN_IDENT=12345678000199 CDFUNCAO=04 CDSUBFUNCAO=122 CDCATEC=339039 FONINDUSO=1 FONGRUPO=500 FONCODIGO=0001"},
        {19,
         "2025"
         "12345678901"
         "FULANO                                   "
         "04122339039"
         "15000001",
         "", "ANO_DOC=2025 FORN_IDENT=12345678901 CDFUNCAO=04 CDSUBFUNCAO=122 CDCATEC=339039 FONINDUSO=1 FONGRUPO=500 FONCODIGO=0001"},
        {20, "QUALQUER", "", ""},
    };
    for (const auto& c : casos)
        EXPECT_EQ(Pecas(DivideContaCorrente(c.tipo, QString::fromUtf8(c.texto), QString::fromUtf8(c.conta))),
                  QString::fromUtf8(c.pecas))
            << c.tipo << " " << c.texto;

    EXPECT_EQ(TipoContaCorrenteImportacao(Q("Conta Corrente 5")), 5);
    // All the digits of the text are joined into one number, so "1-9" gives 19 and not 1 or 9.
    EXPECT_EQ(TipoContaCorrenteImportacao(Q("C.C. 1-9")), 19);
    EXPECT_EQ(TipoContaCorrenteImportacao(Q("  ")), std::nullopt);
    // A number outside the types 1 to 19 counts as no type, just like a blank text. A text with no
    // digit at all is an error instead and throws.
    EXPECT_EQ(TipoContaCorrenteImportacao(Q("CC 0")), std::nullopt);
    EXPECT_EQ(TipoContaCorrenteImportacao(Q("CC 20")), std::nullopt);
    EXPECT_THROW(TipoContaCorrenteImportacao(Q("SEM TIPO")), std::runtime_error);
}

TEST_P(ImportaContabilTest, TheMonthIsReplacedInOneTransactionAndTheGeneratorFollows)
{
    // The entries take the numbers after the highest one left once the month is deleted.
    const qint64 base = dbvalue::toInt64(
        cnx->selectOne(Q("SELECT MAX(SEQUENCIA) FROM CONDIA_TCE WHERE NOT (UG = '1' AND EXTRACT(MONTH FROM DATAE) = 3)"))
            .values.at(0));
    // base was read before the import, which will add higher numbers. Rows 9003 and 9004 stay, so
    // base is at least 9004 and the first new entry gets 9005 or more.
    TImportaContabil imp(*cnx);
    imp.FMensagens = &mensagens;
    imp.FAguarde = &aguarde;
    ASSERT_TRUE(imp.Importa(TestDatabase::fixturePath(Q("sheets/razao_marco.xls")), Q("1")));
    EXPECT_EQ(mensagens.perguntas, QStringList{Q("Ao importar o XLS será apagada as informações do mês: 03, deseja Prosseguir?")});
    EXPECT_EQ(mensagens.textos, QStringList{Q("Importação concluída!")});
    // The three titles, in this order, show the phases: loading the sheet, taking in its rows,
    // then saving them.
    EXPECT_EQ(aguarde.titulos, (QStringList{Q("Aguarde(Carregando XLS)..."), Q("Aguarde(Importando Dados)..."),
                                            Q("Aguarde(Salvando Dados)...")}));
    EXPECT_EQ(aguarde.visivel, 2) << "hidden once";
    EXPECT_EQ(imp.Mes(), Q("03")) << "sheet 5 has no date in row 2: sheet 4 is imported";
    EXPECT_EQ(imp.Importados(), 4) << "the row with a blank column 2 is not imported";

    // The old March rows went.
    const QStringList marco = Marco();
    ASSERT_EQ(marco.size(), 4) << marco.join(u'\n').toStdString();
    // Fields run as in Linhas: after side 1 come the debit 1234.56, an empty credit, the reversal
    // mark and ISF.
    EXPECT_EQ(marco[0], Q("%1|1|1001|2025-03-05|111|1|1234.56||S|P|PAGAMENTO FORNECEDOR").arg(base + 1));
    EXPECT_EQ(marco[1], Q("%1|1|0|2025-03-10|999|4|||||SEM CONTA").arg(base + 2))
        << "letters give control number 0; side 3 gives no amount; \"sim\" is no reversal";
    // Side 4 puts the amount in the credit column, so the debit before it is empty.
    EXPECT_EQ(marco[2], Q("%1|1|1004|2025-03-31|1234081|4||100.00||F|CONTRATO").arg(base + 3));
    EXPECT_EQ(marco[3], Q("%1|1|1005|2025-03-31|1234091|1|7.50||||CONVENIO").arg(base + 4));
    // The generator must stand on this same number. Asking for its next value at the end of the
    // test moves it on by one, hence base + 5 there.
    EXPECT_EQ(imp.UltimaSequencia(), base + 4);
    // Each of these rows differs from the replaced ones in one thing only, the month or the
    // entity, so a deletion that ignored either would be noticed.
    EXPECT_EQ(Linhas(Q("SEQUENCIA IN (9003, 9004)")).size(), 2) << "February and the other entity's March are kept";

    // The current-account columns of the entries.
    const auto valor = [&](const char* sql) { return dbvalue::toString(cnx->selectOne(QString::fromUtf8(sql)).values.at(0)); };
    // Account 111 is of type 5 in the chart, so the text of entry 1001 is cut into bank, agency,
    // its digit, account and the three source columns.
    EXPECT_EQ(valor("SELECT BANCO || '|' || AGENCIA || '|' || DVAGENCIA || '|' || CONTA_XML || '|' || FONINDUSO || FONGRUPO || "
                    "FONCODIGO FROM CONDIA_TCE WHERE SEQ_SAGRES = 1001"),
              Q("001|12345|6|000000000123456|15000001"));
    EXPECT_EQ(valor("SELECT COALESCE(BANCO, '-') || COALESCE(FORN_IDENT, '-') FROM CONDIA_TCE WHERE DISCRI = 'SEM CONTA'"), Q("--"))
        << "an account missing from the chart keeps the columns empty";
    EXPECT_EQ(valor("SELECT ANO_CONTRATO || '|' || TIPOATO || '|' || NUMCONTRATO || '|' || FORN_IDENT || '|' || "
                    "COALESCE(NUMCONV, '-') FROM CONDIA_TCE WHERE SEQ_SAGRES = 1004"),
              Q("2025|08|CT0000000000001|12345678000199|-"));
    // The number begins with CT and still goes to NUMCONV: the account 1234091 chooses the
    // columns, not the text of the number.
    EXPECT_EQ(valor("SELECT ANO_CONV || '|' || NUMCONV || '|' || COALESCE(NUMCONTRATO, '-') FROM CONDIA_TCE WHERE SEQ_SAGRES = 1005"),
              Q("2025|CT0000000000001|-"));

    // The generator's next value follows the last number given.
    EXPECT_EQ(dbvalue::toInt64(cnx->selectOne(Q("SELECT NEXT VALUE FOR GEN_CONDIA_TCE FROM RDB$DATABASE")).values.at(0)),
              base + 5);
}

TEST_P(ImportaContabilTest, AFailingRowOrABadDateLeavesTheMonthAsItWas)
{
    const QStringList antes = Marco();
    ASSERT_EQ(antes.size(), 2);
    // GEN_ID with step 0 reads the generator without moving it; NEXT VALUE would change what this
    // test compares.
    const qint64 geradorAntes =
        dbvalue::toInt64(cnx->selectOne(Q("SELECT GEN_ID(GEN_CONDIA_TCE, 0) FROM RDB$DATABASE")).values.at(0));
    TImportaContabil imp(*cnx);
    imp.FMensagens = &mensagens;
    // The second row's supplier text does not fit its column: the database refuses it after the
    // month's entries were deleted and the first row written; all of it is undone.
    try {
        imp.Importa(TestDatabase::fixturePath(Q("sheets/razao_marco_falha.xls")), Q("1"));
        FAIL() << "the refused row must end the import";
    } catch (const std::runtime_error& e) {
        // The number in the message is the sheet's row: the second entry is in row 3, as the first
        // row holds no entry.
        EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(Q("Linha 3 do XLS: "))) << e.what();
    }
    EXPECT_EQ(Marco(), antes);
    // The same connection serves the imports below, so a failed one must not leave its transaction
    // open.
    EXPECT_FALSE(cnx->inTransaction());
    // Firebird does not undo generator changes on a rollback. An unchanged value shows that the
    // import moves the generator only once its rows are written.
    EXPECT_EQ(dbvalue::toInt64(cnx->selectOne(Q("SELECT GEN_ID(GEN_CONDIA_TCE, 0) FROM RDB$DATABASE")).values.at(0)), geradorAntes);

    // A date that is not one: nothing is read into the ledger.
    EXPECT_THROW(imp.Importa(TestDatabase::fixturePath(Q("sheets/razao_data_invalida.xls")), Q("1")), std::runtime_error);
    EXPECT_EQ(Marco(), antes);
    // A workbook without five sheets cannot be imported.
    EXPECT_THROW(imp.Importa(TestDatabase::fixturePath(Q("sheets/protocolos_contratos.xls")), Q("1")), PlanilhaErro);
    // The three failures above reach the caller as exceptions, with no message shown to the user.
    // This also leaves the list empty for the count after the refused deletion.
    EXPECT_TRUE(mensagens.textos.isEmpty()) << mensagens.textos.join(u'|').toStdString();

    // Declining the question leaves the ledger as it is.
    mensagens.resposta = false;
    // Declining is no error: the call returns false and throws nothing.
    EXPECT_FALSE(imp.Importa(TestDatabase::fixturePath(Q("sheets/razao_marco.xls")), Q("1")));
    EXPECT_EQ(Marco(), antes);

    // A deletion the database refuses ends the import with its message; nothing is written.
    mensagens.resposta = true;
    cnx->execute(Q("CREATE EXCEPTION E_SEM_APAGAR 'lancamento protegido'"));
    // From here each deletion of a ledger entry raises the exception, so the import fails at its
    // first change to the ledger.
    cnx->execute(Q("CREATE TRIGGER CONDIA_TCE_BD FOR CONDIA_TCE BEFORE DELETE AS BEGIN EXCEPTION E_SEM_APAGAR; END"));
    // A refused deletion gives a message and false, while a refused row throws. A caller has to
    // handle both.
    EXPECT_FALSE(imp.Importa(TestDatabase::fixturePath(Q("sheets/razao_marco.xls")), Q("1")));
    ASSERT_EQ(mensagens.textos.size(), 1);
    EXPECT_TRUE(mensagens.textos[0].startsWith(Q("Ocorreu um erro ao limpar o mes 03 da entidade 1 "))) << mensagens.textos[0].toStdString();
    EXPECT_EQ(Marco(), antes);
}

// Only the tests on the database run once per mode; DivideContaCorrente needs no database and runs
// once.
INSTANTIATE_TEST_SUITE_P(Modos, ImportaContabilTest, ::testing::ValuesIn(TestDatabase::modes()),
                         [](const auto& i) { return DbModeName(i.param); });
