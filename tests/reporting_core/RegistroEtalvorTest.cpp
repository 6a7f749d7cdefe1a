// The record reader of the document builders: every accessor over null, empty, blank, numeric and
// non-numeric texts, dates, timestamps and numbers; records not found; missing columns; the cache
// index.
#include "reporting/core/RegistroEtalvor.h"

#include "platform/db/MemDataSet.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Runs the record reader over in-memory datasets and compares its results, or its error messages,
// with literals. Linha builds a dataset of one row, TRegistroEtalvor::DaLinhaAtual reads the row
// under the cursor, and Le turns the chosen accessor's result into text, so that one table can
// hold values and errors alike. Erro and SemValor compose the expected messages, which repeat the
// record name given here, so a new name has to be changed there too. The last test searches a
// second dataset through TIndiceRegistros while its rows are edited, reloaded and deleted.
const QString kNome = QStringLiteral("PK_TESTE 7");

// One row with a column of each kind of value the layouts meet.
std::unique_ptr<MemDataSet> Linha()
{
    struct Coluna {
        const char* nome;
        FieldType tipo;
        QVariant valor;
    };
    // Decimal takes the unscaled integer and the scale: Decimal(123450, 2) is 1234.50, and
    // Decimal(1200, 2) is 12.00, which Inteiro accepts as 12 because its fraction is zero. NULO
    // and VAZIO must stay different values: Opcional gives "nada" for the first and "[]" for the
    // second.
    const std::vector<Coluna> colunas = {
        {"NULO", FieldType::VarChar, QVariant()},
        {"VAZIO", FieldType::VarChar, QString()},
        {"BRANCOS", FieldType::VarChar, QStringLiteral("   ")},
        {"TEXTO_INTEIRO", FieldType::VarChar, QStringLiteral(" 0012 ")},
        {"TEXTO_NEGATIVO", FieldType::VarChar, QStringLiteral("-7")},
        {"TEXTO_DECIMAL", FieldType::VarChar, QStringLiteral("12,50")},
        {"TEXTO_JSON", FieldType::VarChar, QStringLiteral("1.50")},
        {"TEXTO_NAO_NUMERO", FieldType::VarChar, QStringLiteral("12A")},
        {"TEXTO_HEXA", FieldType::VarChar, QStringLiteral("$1F")},
        {"INTEIRO", FieldType::Integer, 42},
        {"NEGATIVO", FieldType::Integer, -12},
        {"DECIMAL", FieldType::Numeric, QVariant::fromValue(Decimal(123450, 2))},
        {"DECIMAL_INTEIRO", FieldType::Numeric, QVariant::fromValue(Decimal(1200, 2))},
        {"REAL", FieldType::Double, 0.125},
        {"DATA", FieldType::Date, QDate(2025, 3, 10)},
        {"MOMENTO", FieldType::Timestamp, QDateTime(QDate(2025, 3, 10), QTime(14, 30))},
        {"MEIA_NOITE", FieldType::Timestamp, QDateTime(QDate(2025, 3, 10), QTime(0, 0))},
        {"TEXTO_DATA", FieldType::VarChar, QStringLiteral("2025-03-10")},
        {"TEXTO_DATA_BR", FieldType::VarChar, QStringLiteral("10/03/2025")},
        {"TEXTO_DATA_RUIM", FieldType::VarChar, QStringLiteral("2025-02-30")},
    };
    auto d = std::make_unique<MemDataSet>();
    for (const Coluna& c : colunas) {
        FieldDef def;
        def.name = QString::fromLatin1(c.nome);
        def.type = c.tipo;
        // One size serves for all columns; the longest text stored has ten characters.
        def.size = 40;
        // Matches the scale of the two Decimal values above, so that they are stored with both
        // decimal places.
        def.scale = c.tipo == FieldType::Numeric ? 2 : 0;
        d->AddFieldDef(def);
    }
    // The structure comes from the definitions added above, so they must be complete before this
    // call; the values follow between Append and Post.
    d->CreateDataSet();
    d->Append();
    for (const Coluna& c : colunas)
        d->FieldByName(QString::fromLatin1(c.nome)).SetValue(c.valor);
    d->Post();
    // DaLinhaAtual reads the row under the cursor, so the dataset is returned positioned on its
    // only row.
    d->First();
    return d;
}

// Lets a test case name an accessor as data. A new enumerator needs its branch in Le, and new ones
// belong at the end if the numbers printed by failures are to keep their meaning: 0 is Texto, 11
// is Unidade.
enum class Acessor { Texto, Aparado, Vazio, Opcional, Inteiro, InteiroOpcional, Valor, ValorOpcional, Data, DataOuZero,
                     NumeroDeTexto, Unidade };

// The accessor's result as text; "ERRO: <message>" for a value that does not convert.
QString Le(const TRegistroEtalvor& r, Acessor a, const QString& coluna)
{
    // Only conversion errors become text. The std::logic_error of a missing column passes through
    // to the caller, and the test of missing columns depends on that.
    try {
        switch (a) {
        case Acessor::Texto:
            return r.Texto(coluna);
        case Acessor::Aparado:
            return r.Aparado(coluna);
        case Acessor::Vazio:
            return r.Vazio(coluna) ? QStringLiteral("sim") : QStringLiteral("não");
        case Acessor::Opcional: {
            const auto o = r.Opcional(coluna);
            // The brackets keep a text that is present but empty, "[]", apart from an absent one,
            // "nada".
            return o ? QStringLiteral("[") + *o + u']' : QStringLiteral("nada");
        }
        case Acessor::Inteiro:
            return QString::number(r.Inteiro(coluna));
        case Acessor::InteiroOpcional: {
            const auto o = r.InteiroOpcional(coluna);
            return o ? QString::number(*o) : QStringLiteral("nada");
        }
        case Acessor::Valor:
            return r.Valor(coluna).toString();
        case Acessor::ValorOpcional: {
            const auto o = r.ValorOpcional(coluna);
            return o ? o->toString() : QStringLiteral("nada");
        }
        case Acessor::Data:
            return r.Data(coluna);
        case Acessor::DataOuZero:
            return r.DataOuZero(coluna);
        case Acessor::NumeroDeTexto:
            // Dumping the value shows the digits that would stand in a JSON document, so the case
            // of "1.50" also checks that the final zero survives.
            return Json::DumpText(r.NumeroDeTexto(coluna));
        case Acessor::Unidade:
            return r.UnidadeOrcamentaria(coluna);
        }
    } catch (const ERegistroEtalvor& e) {
        return QStringLiteral("ERRO: ") + e.Mensagem();
    }
    // Reached when the value matches no branch. No case expects "?", so a forgotten branch shows
    // up as a failure.
    return QStringLiteral("?");
}

// Message for a value that is present but does not convert. The text is quoted as stored, outer
// blanks included, as with " 0012 " read by NumeroDeTexto.
QString Erro(const char* coluna, const char* texto, const char* esperado)
{
    // The three arguments go in one arg call, which replaces the markers in a single pass; with
    // chained calls, a "%" followed by a digit inside a value could be taken for a marker.
    return QStringLiteral("ERRO: Registro PK_TESTE 7: a coluna %1 (\"%2\") não é %3")
        .arg(QString::fromLatin1(coluna), QString::fromUtf8(texto), QString::fromUtf8(esperado));
}

// Message for null, empty and blank values in the accessors that must return something. It names
// neither the text nor the expected kind, so it is the same for each of those accessors.
QString SemValor(const char* coluna)
{
    return QStringLiteral("ERRO: Registro PK_TESTE 7: a coluna %1 não tem valor").arg(QString::fromLatin1(coluna));
}

// Endings of Erro's message. The accessor decides which one applies, not the value: "12A" is
// expected with all five, depending on how it is read.
const char* const kInteiro = "um número inteiro válido";
const char* const kValor = "um valor válido";
const char* const kData = "uma data válida";
const char* const kNumero = "um número válido";
const char* const kUnidade = "um código de unidade orçamentária válido";

// For a failing read, esperado holds the whole message, beginning with "ERRO: ", since that is
// what Le returns.
struct Caso {
    const char* coluna;
    Acessor acessor;
    QString esperado;
};

// The number rules the table fixes: Inteiro drops outer blanks and leading zeros (" 0012 " gives
// 12) but refuses a fraction; Valor takes a decimal comma (12,50 gives 12.50) and rounds 0.125 to
// 0.13; Unidade pads to five digits after the sign (-7 gives -00007). NumeroDeTexto is stricter
// and refuses " 0012 ".
TEST(RegistroEtalvor, EachAccessorOverEachKindOfValue)
{
    // For dates, DataOuZero replaces null and blank by 1899-12-30, day zero of Delphi's TDateTime,
    // yet still refuses an impossible date such as 2025-02-30. Data drops the time of a timestamp,
    // while Texto keeps it except at midnight.
    const std::vector<Caso> casos = {
        // Null: empty as text; no number, amount, date or unit is made up for it.
        {"NULO", Acessor::Texto, QString()},
        {"NULO", Acessor::Vazio, QStringLiteral("sim")},
        {"NULO", Acessor::Opcional, QStringLiteral("nada")},
        {"NULO", Acessor::Inteiro, SemValor("NULO")},
        {"NULO", Acessor::InteiroOpcional, QStringLiteral("nada")},
        {"NULO", Acessor::Valor, SemValor("NULO")},
        {"NULO", Acessor::ValorOpcional, QStringLiteral("nada")},
        {"NULO", Acessor::Data, SemValor("NULO")},
        {"NULO", Acessor::DataOuZero, QStringLiteral("1899-12-30")},
        {"NULO", Acessor::NumeroDeTexto, SemValor("NULO")},
        {"NULO", Acessor::Unidade, SemValor("NULO")},
        // Empty and blank texts: present as texts, no value for the others.
        {"VAZIO", Acessor::Opcional, QStringLiteral("[]")},
        {"VAZIO", Acessor::Inteiro, SemValor("VAZIO")},
        {"VAZIO", Acessor::Unidade, SemValor("VAZIO")},
        {"BRANCOS", Acessor::Texto, QStringLiteral("   ")},
        {"BRANCOS", Acessor::Aparado, QString()},
        {"BRANCOS", Acessor::Vazio, QStringLiteral("sim")},
        {"BRANCOS", Acessor::Opcional, QStringLiteral("[   ]")},
        {"BRANCOS", Acessor::Inteiro, SemValor("BRANCOS")},
        {"BRANCOS", Acessor::ValorOpcional, QStringLiteral("nada")},
        {"BRANCOS", Acessor::Data, SemValor("BRANCOS")},
        {"BRANCOS", Acessor::DataOuZero, QStringLiteral("1899-12-30")},
        {"BRANCOS", Acessor::NumeroDeTexto, SemValor("BRANCOS")},
        {"BRANCOS", Acessor::Unidade, SemValor("BRANCOS")},
        // Numbers held as text.
        {"TEXTO_INTEIRO", Acessor::Texto, QStringLiteral(" 0012 ")},
        {"TEXTO_INTEIRO", Acessor::Inteiro, QStringLiteral("12")},
        {"TEXTO_INTEIRO", Acessor::Valor, QStringLiteral("12")},
        {"TEXTO_INTEIRO", Acessor::Unidade, QStringLiteral("00012")},
        {"TEXTO_INTEIRO", Acessor::NumeroDeTexto, Erro("TEXTO_INTEIRO", " 0012 ", kNumero)},
        {"TEXTO_NEGATIVO", Acessor::Inteiro, QStringLiteral("-7")},
        {"TEXTO_NEGATIVO", Acessor::Unidade, QStringLiteral("-00007")},
        {"TEXTO_DECIMAL", Acessor::Valor, QStringLiteral("12.50")},
        {"TEXTO_DECIMAL", Acessor::Inteiro, Erro("TEXTO_DECIMAL", "12,50", kInteiro)},
        {"TEXTO_JSON", Acessor::NumeroDeTexto, QStringLiteral("1.50")},
        {"TEXTO_NAO_NUMERO", Acessor::Inteiro, Erro("TEXTO_NAO_NUMERO", "12A", kInteiro)},
        {"TEXTO_NAO_NUMERO", Acessor::InteiroOpcional, Erro("TEXTO_NAO_NUMERO", "12A", kInteiro)},
        {"TEXTO_NAO_NUMERO", Acessor::ValorOpcional, Erro("TEXTO_NAO_NUMERO", "12A", kValor)},
        {"TEXTO_NAO_NUMERO", Acessor::Valor, Erro("TEXTO_NAO_NUMERO", "12A", kValor)},
        {"TEXTO_NAO_NUMERO", Acessor::NumeroDeTexto, Erro("TEXTO_NAO_NUMERO", "12A", kNumero)},
        {"TEXTO_NAO_NUMERO", Acessor::Unidade, Erro("TEXTO_NAO_NUMERO", "12A", kUnidade)},
        {"TEXTO_HEXA", Acessor::Inteiro, Erro("TEXTO_HEXA", "$1F", kInteiro)},
        // Number columns.
        {"INTEIRO", Acessor::Texto, QStringLiteral("42")},
        {"INTEIRO", Acessor::Inteiro, QStringLiteral("42")},
        {"INTEIRO", Acessor::InteiroOpcional, QStringLiteral("42")},
        {"INTEIRO", Acessor::Unidade, QStringLiteral("00042")},
        {"INTEIRO", Acessor::NumeroDeTexto, QStringLiteral("42")},
        {"INTEIRO", Acessor::Data, Erro("INTEIRO", "42", kData)},
        {"NEGATIVO", Acessor::Unidade, QStringLiteral("-00012")},
        {"DECIMAL", Acessor::Texto, QStringLiteral("1234.50")},
        {"DECIMAL", Acessor::Valor, QStringLiteral("1234.50")},
        {"DECIMAL", Acessor::NumeroDeTexto, QStringLiteral("1234.50")},
        {"DECIMAL", Acessor::Inteiro, Erro("DECIMAL", "1234.50", kInteiro)},
        {"DECIMAL_INTEIRO", Acessor::Inteiro, QStringLiteral("12")},
        {"REAL", Acessor::Valor, QStringLiteral("0.13")},
        {"REAL", Acessor::Inteiro, Erro("REAL", "0.125", kInteiro)},
        // Dates, timestamps and dates held as text.
        {"DATA", Acessor::Texto, QStringLiteral("2025-03-10")},
        {"DATA", Acessor::Data, QStringLiteral("2025-03-10")},
        {"DATA", Acessor::DataOuZero, QStringLiteral("2025-03-10")},
        {"TEXTO_DATA_RUIM", Acessor::DataOuZero, Erro("TEXTO_DATA_RUIM", "2025-02-30", kData)},
        {"DATA", Acessor::Inteiro, Erro("DATA", "2025-03-10", kInteiro)},
        {"MOMENTO", Acessor::Texto, QStringLiteral("2025-03-10 14:30:00")},
        {"MOMENTO", Acessor::Data, QStringLiteral("2025-03-10")},
        {"MEIA_NOITE", Acessor::Texto, QStringLiteral("2025-03-10")},
        {"TEXTO_DATA", Acessor::Data, QStringLiteral("2025-03-10")},
        {"TEXTO_DATA_BR", Acessor::Data, QStringLiteral("2025-03-10")},
        {"TEXTO_DATA_RUIM", Acessor::Data, Erro("TEXTO_DATA_RUIM", "2025-02-30", kData)},
        {"TEXTO_NAO_NUMERO", Acessor::Data, Erro("TEXTO_NAO_NUMERO", "12A", kData)},
    };
    auto dados = Linha();
    const TRegistroEtalvor r = TRegistroEtalvor::DaLinhaAtual(*dados, kNome);
    // Without a row each column would read as null and the table would fail in many places at
    // once, so the test stops here.
    ASSERT_TRUE(r.Encontrado());
    // EXPECT lets the remaining cases run after a failure; the column and the accessor's number
    // tell which one failed.
    for (const Caso& c : casos)
        EXPECT_EQ(Le(r, c.acessor, QString::fromLatin1(c.coluna)), c.esperado)
            << c.coluna << " / accessor " << static_cast<int>(c.acessor);
}

TEST(RegistroEtalvor, ColumnNamesIgnoreCaseAndAMissingColumnIsAProgrammingError)
{
    auto dados = Linha();
    const TRegistroEtalvor r = TRegistroEtalvor::DaLinhaAtual(*dados, kNome);
    EXPECT_EQ(r.Inteiro(QStringLiteral("inteiro")), 42);
    // Blanks around the column name are ignored as well as its case.
    EXPECT_EQ(r.Data(QStringLiteral(" Data ")), QStringLiteral("2025-03-10"));
    // Le does not catch std::logic_error, so a correct accessor leaves through the catch below;
    // ADD_FAILURE is reached only if it returns.
    for (Acessor a : {Acessor::Texto, Acessor::Opcional, Acessor::Inteiro, Acessor::InteiroOpcional, Acessor::Valor,
                      Acessor::ValorOpcional, Acessor::Data, Acessor::NumeroDeTexto, Acessor::Unidade}) {
        try {
            Le(r, a, QStringLiteral("PK_AUSENTE"));
            ADD_FAILURE() << "no error for accessor " << static_cast<int>(a);
        } catch (const std::logic_error& e) {
            EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("Registro PK_TESTE 7: a consulta não tem a coluna PK_AUSENTE"));
        }
    }
}

TEST(RegistroEtalvor, RecordNotFoundReadsEveryColumnAsNullAndKeepsItsColumns)
{
    auto dados = Linha();
    // Last and then Next move beyond the only row, leaving no current record for DaLinhaAtual to
    // read.
    dados->Last();
    dados->Next(); // past the end
    const TRegistroEtalvor r = TRegistroEtalvor::DaLinhaAtual(*dados, kNome);
    EXPECT_FALSE(r.Encontrado());
    EXPECT_EQ(r.Texto(QStringLiteral("DECIMAL")), QString());
    EXPECT_TRUE(r.Vazio(QStringLiteral("DATA")));
    // This column holds "12A", which raises an error when it is read from a found row. An empty
    // result here shows that the stored value was not used.
    EXPECT_FALSE(r.InteiroOpcional(QStringLiteral("TEXTO_NAO_NUMERO")));
    EXPECT_EQ(Le(r, Acessor::Valor, QStringLiteral("DECIMAL")), SemValor("DECIMAL"));
    EXPECT_EQ(Le(r, Acessor::Unidade, QStringLiteral("INTEIRO")), SemValor("INTEIRO"));
    // The columns are still known without a row, so a wrong name remains an error and does not
    // pass for a null.
    EXPECT_THROW(r.Texto(QStringLiteral("PK_AUSENTE")), std::logic_error);
}

// InteiroDe and NumeroDe convert a text put together by the caller. Their second argument is the
// label the message shows in the place of "a coluna" and the column's name.
TEST(RegistroEtalvor, ComposedTextsNameWhatTheyWereMadeOf)
{
    auto dados = Linha();
    const TRegistroEtalvor r = TRegistroEtalvor::DaLinhaAtual(*dados, kNome);
    // Leading zeros are accepted by InteiroDe, so "050" gives 50; NumeroDe refuses them, as
    // "00001" shows below.
    EXPECT_EQ(r.InteiroDe(QStringLiteral("050"), QStringLiteral("tipoEmpenho (TPEM)")), 50);
    EXPECT_EQ(Json::DumpText(r.NumeroDe(QStringLiteral("700001"), QStringLiteral("x"))), QStringLiteral("700001"));
    try {
        r.NumeroDe(QStringLiteral("00001"), QStringLiteral("sequencialPagamentoEmpenho (ORDPGSEQ)"));
        ADD_FAILURE();
    } catch (const ERegistroEtalvor& e) {
        EXPECT_EQ(e.Mensagem(), QStringLiteral("Registro PK_TESTE 7: sequencialPagamentoEmpenho (ORDPGSEQ) (\"00001\") "
                                               "não é um número válido"));
    }
    EXPECT_THROW(r.InteiroDe(QString(), QStringLiteral("x")), ERegistroEtalvor);
    // Blanks inside the text are not dropped: "1 2" is an error, not 12.
    EXPECT_THROW(r.InteiroDe(QStringLiteral("1 2"), QStringLiteral("x")), ERegistroEtalvor);
}

// A cache of rows found through the index: by one key, by two, the first row of a repeated key,
// and the index following the dataset's changes.
TEST(IndiceRegistros, FindsRowsByKeyColumnsAndFollowsTheDatasetsChanges)
{
    MemDataSet dados;
    for (const char* n : {"PK_DESPES", "PKEMP", "NUMSUB", "NOME"}) {
        FieldDef def;
        def.name = QString::fromLatin1(n);
        // The three key columns are integers although the searches pass texts, so the index has to
        // match across the two types.
        def.type = QByteArray(n) == "NOME" ? FieldType::VarChar : FieldType::Integer;
        def.size = 20;
        dados.AddFieldDef(def);
    }
    dados.CreateDataSet();
    const auto linha = [&](int pk, int pkemp, int numsub, const char* nome) {
        dados.Append();
        dados.FieldByName(QStringLiteral("PK_DESPES")).SetValue(pk);
        dados.FieldByName(QStringLiteral("PKEMP")).SetValue(pkemp);
        dados.FieldByName(QStringLiteral("NUMSUB")).SetValue(numsub);
        dados.FieldByName(QStringLiteral("NOME")).SetValue(QString::fromLatin1(nome));
        dados.Post();
    };
    // 1001 and 2002 occur in both PK_DESPES and PKEMP but on different rows, so mixing up the
    // columns would give the wrong letter. PKEMP 1001 is repeated to show that its first row, "b",
    // is the one found.
    linha(1001, 2002, 1, "a");
    linha(2002, 1001, 1, "b");
    linha(2003, 1001, 2, "c");
    // Sets a known cursor position, which the RecNo check after the searches compares with.
    dados.First();

    // The same index serves all the searches below, so whatever it keeps must fit both the
    // changing key columns and the changing rows.
    TIndiceRegistros indice;
    const auto nome = [&](const QStringList& colunas, const QStringList& valores) {
        const TRegistroEtalvor r = indice.Localiza(dados, colunas, valores, QStringLiteral("teste"));
        return r.Encontrado() ? r.Texto(QStringLiteral("NOME")) : QStringLiteral("<nenhum>");
    };
    EXPECT_EQ(nome({QStringLiteral("PK_DESPES")}, {QStringLiteral(" 2002 ")}), QStringLiteral("b"));
    EXPECT_EQ(nome({QStringLiteral("PKEMP")}, {QStringLiteral("2002")}), QStringLiteral("a"));
    EXPECT_EQ(nome({QStringLiteral("PKEMP")}, {QStringLiteral("1001")}), QStringLiteral("b"));
    // PKEMP 1001 alone finds "b"; NUMSUB 2 is what leads on to "c".
    EXPECT_EQ(nome({QStringLiteral("PKEMP"), QStringLiteral("NUMSUB")}, {QStringLiteral("1001"), QStringLiteral("2")}),
              QStringLiteral("c"));
    EXPECT_EQ(nome({QStringLiteral("PK_DESPES")}, {QStringLiteral("9")}), QStringLiteral("<nenhum>"));
    // Searching must leave the caller's dataset as it was, on row 1 and without a filter.
    EXPECT_EQ(dados.RecNo(), 1);
    EXPECT_FALSE(dados.Filtered());

    // An edited key, a new row and a reload are seen by the next search.
    ASSERT_TRUE(dados.Locate({QStringLiteral("PK_DESPES")}, {2002}));
    dados.Edit();
    // Row "b" moves from key 2002 to 3003: the old key must then find nothing and the new one the
    // same row.
    dados.FieldByName(QStringLiteral("PK_DESPES")).SetValue(3003);
    dados.Post();
    linha(4004, 1, 1, "d");
    EXPECT_EQ(nome({QStringLiteral("PK_DESPES")}, {QStringLiteral("2002")}), QStringLiteral("<nenhum>"));
    EXPECT_EQ(nome({QStringLiteral("PK_DESPES")}, {QStringLiteral("3003")}), QStringLiteral("b"));
    EXPECT_EQ(nome({QStringLiteral("PK_DESPES")}, {QStringLiteral("4004")}), QStringLiteral("d"));
    // The reload keeps the same dataset object under the index but closes it and fills it again
    // from a copy.
    MemDataSet outro;
    outro.CopyFrom(dados);
    dados.Close();
    dados.CopyFrom(outro);
    ASSERT_TRUE(dados.Locate({QStringLiteral("PK_DESPES")}, {4004}));
    // No search runs between the reload and this deletion, so the next one has to take in both
    // changes.
    dados.Delete();
    EXPECT_EQ(nome({QStringLiteral("PK_DESPES")}, {QStringLiteral("4004")}), QStringLiteral("<nenhum>"));
    EXPECT_EQ(nome({QStringLiteral("PK_DESPES")}, {QStringLiteral("1001")}), QStringLiteral("a"));

    EXPECT_THROW(nome({QStringLiteral("PK_SUBORD")}, {QStringLiteral("1")}), std::logic_error);
}

} // namespace
