/*
 * Checks the response object that gathers the messages, the kind and the focus of an operation.
 * One table records messages directly and pins down how kinds, lines and focus combine; a second
 * feeds ReadResponse with HTTP answers, some with a dataset of rows, and expects the same rules to
 * hold there. Each case gets a new response, and its name is printed when a check fails.
 */
#include "platform/db/DbError.h"
#include "platform/db/MemDataSet.h"
#include "platform/http/HttpClient.h"
#include "ui/Response.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Messages recorded one after another are joined with this pair, so the expected texts are built
// with it too.
const QString kCrLf = QStringLiteral("\r\n");

// Builds an answer in memory without any network. The content type is JSON unless a case passes
// another, as the one with an HTML body does.
HttpResponse resposta(int status, const QByteArray& corpo, const QByteArray& tipo = "application/json; charset=utf-8")
{
    HttpResponse r;
    r.status = status;
    r.body = corpo;
    r.headers.append({"Content-Type", tipo});
    return r;
}

// A dataset with the given text columns and rows (values in column order; "" is left null).
std::unique_ptr<MemDataSet> linhas(const QStringList& colunas, const QList<QStringList>& valores)
{
    auto ds = std::make_unique<MemDataSet>();
    for (const QString& c : colunas) {
        FieldDef d;
        d.name = c;
        d.size = 100;
        ds->AddFieldDef(d);
    }
    // The columns have to be defined before the dataset is created, and rows can be appended only
    // after that.
    ds->CreateDataSet();
    for (const QStringList& v : valores) {
        ds->Append();
        // The loop follows the row and not the columns, so a short row leaves its last columns
        // null: {QString(), "X"} in a set of four fills just the second. A row must not hold more
        // values than there are columns.
        for (int i = 0; i < v.size(); ++i)
            if (!v[i].isEmpty())
                ds->Fields(i).SetValue(v[i]);
        ds->Post();
    }
    return ds;
}

} // namespace

TEST(ResponseTest, ANewResponseIsASuccessWithoutMessage)
{
    const IResponse r = TResponse::New();
    EXPECT_TRUE(r->IsSuccess());
    EXPECT_FALSE(r->IsFailure());
    EXPECT_TRUE(r->GetMensagem().isEmpty());
    EXPECT_EQ(r->GetTipo(), TResponseType::Success);
    // A new response already asks for its message to be shown on success, although it has none
    // yet.
    EXPECT_TRUE(r->GetShowMessageOnSucess());
    EXPECT_FALSE(r->GetFieldFocus().has_value());
    EXPECT_FALSE(r->GetIniciouTransacao());
}

TEST(ResponseTest, RecordingsGatherLinesAndTheLastKindWins)
{
    // No rows are needed: the dataset only lends its Field objects. It has to outlive the table,
    // whose lambdas refer to them.
    auto campos = linhas({QStringLiteral("NOME"), QStringLiteral("VALOR")}, {});
    Field& nome = campos->FieldByName(QStringLiteral("NOME"));
    Field& valor = campos->FieldByName(QStringLiteral("VALOR"));
    // The last kind wins, while the first focus stays. A blank message adds no line, but its
    // effect on the kind depends on the overload: a blank warning by name turns an error into a
    // warning, and by field it changes nothing. A blank message by name does not record its
    // component either.
    const struct {
        const char* caso;
        std::function<void(IResponseContract&)> grava;
        TResponseType tipo;
        QString mensagem;
        QString componente;
        std::optional<QString> campo;
    } casos[] = {
        {"two errors by name", [](IResponseContract& r) { r.Error(QStringLiteral("A"), QStringLiteral("C1")).Error(QStringLiteral("B"), QStringLiteral("C2")); },
         TResponseType::Error, QStringLiteral("A") + kCrLf + QStringLiteral("B"), QStringLiteral("C1"), {}},
        {"error then blank warning by name", [](IResponseContract& r) { r.Error(QStringLiteral("A"), QString()).Warning(QStringLiteral("  "), QStringLiteral("C")); },
         TResponseType::Warning, QStringLiteral("A"), QString(), {}},
        {"error then blank warning by field", [&](IResponseContract& r) { r.Error(QStringLiteral("A"), nome).Warning(QStringLiteral(" "), valor); },
         TResponseType::Error, QStringLiteral("A"), QString(), QStringLiteral("NOME")},
        {"first field stays", [&](IResponseContract& r) { r.Info(QStringLiteral("x"), valor).Info(QStringLiteral("y"), nome); },
         TResponseType::Info, QStringLiteral("x") + kCrLf + QStringLiteral("y"), QString(), QStringLiteral("VALOR")},
        {"formatted by field", [&](IResponseContract& r) { r.Error(QStringLiteral("%s deve ter %d dígitos (100%%)"), nome, {QStringLiteral("CPF"), QStringLiteral("11")}); },
         TResponseType::Error, QStringLiteral("CPF deve ter 11 dígitos (100%)"), QString(), QStringLiteral("NOME")},
        {"blank component name kept, then the first not blank", [](IResponseContract& r) { r.Error(QStringLiteral("a"), QString()).Error(QStringLiteral("b"), QStringLiteral("edt")); },
         TResponseType::Error, QStringLiteral("a") + kCrLf + QStringLiteral("b"), QStringLiteral("edt"), {}},
        {"blank message by name still turns the kind", [](IResponseContract& r) { r.Error(QString(), QStringLiteral("edt")); },
         TResponseType::Error, QString(), QString(), {}},
        {"bare kind", [](IResponseContract& r) { r.Warning(); }, TResponseType::Warning, QString(), QString(), {}},
        {"ErrorIfEmpty on blanks", [](IResponseContract& r) { r.ErrorIfEmpty(QStringLiteral("   "), QStringLiteral("vazio")); },
         TResponseType::Error, QStringLiteral("vazio"), QString(), {}},
        {"ErrorIfNotEmpty on blanks", [](IResponseContract& r) { r.ErrorIfNotEmpty(QStringLiteral("   "), QStringLiteral("cheio")); },
         TResponseType::Success, QString(), QString(), {}},
        {"ErrorIf / ErrorIfNot / assigned", [](IResponseContract& r) {
             // x only provides an address that is not null. The first four conditions do not hold
             // and record nothing; the last one gets a null pointer and records "e", so a stray
             // "a" to "d" in the text would show which check misfired.
             int x = 0;
             r.ErrorIf(false, QStringLiteral("a")).ErrorIfNot(true, QStringLiteral("b")).ErrorIfAssigned(nullptr, QStringLiteral("c"));
             r.ErrorIfNotAssigned(&x, QStringLiteral("d")).ErrorIfNotAssigned(nullptr, QStringLiteral("e"));
         },
         TResponseType::Error, QStringLiteral("e"), QString(), {}},
        {"AddMensagem keeps the text untrimmed", [](IResponseContract& r) { r.AddMensagem(QStringLiteral(" ")).AddMensagem(QStringLiteral(" x ")); },
         TResponseType::Success, QStringLiteral(" x "), QString(), {}},
    };
    for (const auto& c : casos) {
        // A new object for each case, since lines and focus would otherwise pile up from one to
        // the next.
        const IResponse r = TResponse::New();
        c.grava(*r);
        EXPECT_EQ(r->GetTipo(), c.tipo) << c.caso;
        EXPECT_EQ(r->GetMensagem(), c.mensagem) << c.caso;
        EXPECT_EQ(r->GetComponenteFocus(), c.componente) << c.caso;
        EXPECT_EQ(r->GetFieldFocus(), c.campo) << c.caso;
    }
}

TEST(ResponseTest, ReadResponseTakesTheOutcomeOfARestAnswer)
{
    // The text recorded when a row has no info column. That case ends as an error, with this text
    // after the row's own message.
    const QString semInfo = QStringLiteral("An info happened, but the info field is not declared in the dataset!");
    const QStringList todas = {QStringLiteral("field"), QStringLiteral("error"), QStringLiteral("warning"), QStringLiteral("info")};
    // Status decides first: 201 ignores its error body, 203 fails, and 404 with two rows gives
    // success and clears them. Objects are read in the order error, warning, info, so one with all
    // three ends as Info. Rows follow the rules above: without a field name, empty warning and
    // info columns still turn the kind to Info, while a row naming its field stays an error.
    const struct {
        const char* caso;
        HttpResponse http;
        std::function<std::unique_ptr<MemDataSet>()> dados;
        TResponseType tipo;
        QString mensagem;
        int linhasDepois;
    } casos[] = {
        {"201 with an error body", resposta(201, R"({"error":"x"})"), {}, TResponseType::Success, QString(), -1},
        {"203 counts as a failure", resposta(203, R"({"error":"x"})"), {}, TResponseType::Error, QStringLiteral("x"), -1},
        {"404 with two rows", resposta(404, R"({"error":"x"})"),
         [] { return linhas({QStringLiteral("error")}, {{QStringLiteral("a")}, {QStringLiteral("b")}}); },
         TResponseType::Success, QString(), 0},
        {"400 not JSON", resposta(400, "<html>falhou</html>", "text/html"), {}, TResponseType::Error,
         QStringLiteral("Erro ao realizar a requisição!") + kCrLf + QStringLiteral("<html>falhou</html>"), -1},
        {"422 array of two errors", resposta(422, R"([{"error":"X"},{"error":"Y"},{"outro":1}])"), {}, TResponseType::Error,
         QStringLiteral("X") + kCrLf + QStringLiteral("Y"), -1},
        {"object with info only", resposta(409, R"({"info":"Já existe"})"), {}, TResponseType::Info, QStringLiteral("Já existe"), -1},
        {"every kind of an object", resposta(400, R"({"info":"I","error":"E","warning":"W"})"), {}, TResponseType::Info,
         QStringLiteral("E") + kCrLf + QStringLiteral("W") + kCrLf + QStringLiteral("I"), -1},
        {"row with empty field, warning and info", resposta(400, "{}"),
         [&] { return linhas(todas, {{QString(), QStringLiteral("X"), QString(), QString()}}); }, TResponseType::Info, QStringLiteral("X"), 0},
        {"row without the info column", resposta(400, "{}"),
         [] { return linhas({QStringLiteral("field"), QStringLiteral("error"), QStringLiteral("warning")}, {{QString(), QStringLiteral("X"), QString()}}); },
         TResponseType::Error, QStringLiteral("X") + kCrLf + semInfo, 0},
        {"rows read last first", resposta(400, "{}"),
         [&] { return linhas(todas, {{QString(), QStringLiteral("X")}, {QString(), QStringLiteral("Y")}}); }, TResponseType::Info,
         QStringLiteral("Y") + kCrLf + QStringLiteral("X"), 0},
        {"row naming its field", resposta(400, "{}"),
         [&] { return linhas(todas, {{QStringLiteral("error"), QStringLiteral("Nome obrigatório")}}); }, TResponseType::Error,
         QStringLiteral("Nome obrigatório"), 0},
    };
    for (const auto& c : casos) {
        const IResponse r = TResponse::New();
        // dados builds the rows when its case runs; an empty function means that ReadResponse gets
        // a null dataset.
        std::unique_ptr<MemDataSet> ds = c.dados ? c.dados() : nullptr;
        r->ReadResponse(c.http, ds.get());
        EXPECT_EQ(r->GetTipo(), c.tipo) << c.caso;
        EXPECT_EQ(r->GetMensagem(), c.mensagem) << c.caso;
        // -1 marks the cases without a dataset, where ds is null and must not be used. The others
        // expect 0, because ReadResponse removes the rows it was given.
        if (c.linhasDepois >= 0) {
            EXPECT_EQ(ds->RecordCount(), c.linhasDepois) << c.caso;
        }
    }

    // A row whose "field" names a field the dataset lacks raises the dataset's error.
    auto ds = linhas(todas, {{QStringLiteral("CPF"), QStringLiteral("inválido")}});
    // "CPF" is not among the four columns, so looking up the field to focus fails, and the error
    // reaches the caller instead of being recorded as a message.
    EXPECT_THROW(TResponse::New()->ReadResponse(resposta(400, "{}"), ds.get()), DbError);
}
