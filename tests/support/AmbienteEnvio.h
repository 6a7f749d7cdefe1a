#pragma once
// The environment of tests that build and send court documents with the builders, and what such
// tests check with:
//   - Ambiente: an installation folder whose ZOMP.INI points the court's production URL at the
//     court double and its homologation URL at the same double as "localhost" (the Host header
//     tells the two apart; Opcoes changes that, the INI's year and the homologation token), the
//     representative's login, a database made from the fixture scripts
//     given, entity 1 with the court code kCodigoUg and token kToken, the client record of the
//     exercise, builders made on that connection, and the documents the double received;
//   - Campo, ConfereGolden, Monta, Textos and Chaves: a row's column, a document against its
//     expected file, the document MontaJson builds, texts of a list and the keys of an object;
//   - ValorNaChave and ConfereNulo: the key a JSON pointer names, and one row of a table of what
//     a null column gives in a document;
//   - ScriptsDemo and BaseDemo: the fixture scripts of the demo's accounting database
//     (tests/fixtures/demo.txt) and that database, for a test that its area's fixtures load with all
//     the others and its documents build there.
// An area's test header derives its own Ambiente with its fixture list and adds its ledger readers
// and checks, e.g.:
//     class Ambiente : public envio_teste::Ambiente {
//     public:
//         explicit Ambiente(DbMode mode, int exercicio = 2026)
//             : envio_teste::Ambiente(mode, ScriptsDaArea(), exercicio) {}
//     };
// ConfereGolden reads the folder VELMORASK_GOLDEN_DIR, which the test target defines. Documents
// that come from the document-flow service: tests/support/FluxoTeste.h.
#include "data/CadCli.h"
#include "data/Instalacao.h"
#include "data/Interposers.h"
#include "reporting/core/EtalvorJsonPadrao.h"
#include "tests/doubles/court/CourtDouble.h"
#include "tests/support/InstalacaoTeste.h"
#include "tests/support/TestDatabase.h"

#include <functional>

#include <QFile>
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace envio_teste {

inline const QString kRepresentante = QStringLiteral("12345678000199");
inline const QString kSenhaRepresentante = QStringLiteral("Repr3sent@nte");
inline const QString kCodigoUg = QStringLiteral("0101");
inline const QString kToken = QStringLiteral("amb-prod-0101");

// How an area's installation differs from the default one.
struct Opcoes {
    QString anoIni = QStringLiteral("2026"); // "ano" of ZOMP.INI
    QString caminhoHomologacao;              // homologation URL: the double's base URL and this path;
                                             // empty: the double as "localhost" (Homologacao())
    bool tokenHomologacao = true;            // entity 1's homologation token set as well
};

class Ambiente {
public:
    // A database made from the fixture scripts given (in order) and the client record of the
    // exercise year.
    Ambiente(DbMode mode, const QStringList& scripts, int exercicio = 2026, const Opcoes& opcoes = {})
        : db(mode, scripts)
    {
        TZOMPEtalvorRequest::SetPausa([](int) {});
        court.setRepresentante(kRepresentante, kSenhaRepresentante);
        court.addEntidade(kCodigoUg, kToken);
        court.start();
        const QString homologacao =
            opcoes.caminhoHomologacao.isEmpty() ? Homologacao() : court.baseUrl() + opcoes.caminhoHomologacao;
        inst.escreveIni(QStringLiteral("[ZOMP]\nano=") + opcoes.anoIni
                        + QStringLiteral("\nSO_Servidor=LINUX\nCaminho_Base_Dados=") + inst.pasta()
                        + QStringLiteral("ZOMP_8/\n[ETALVOR_CONFIG]\nWebServiceProducao=") + court.baseUrl()
                        + QStringLiteral("\nWebServiceHomologacao=") + homologacao + QStringLiteral("\n"));
        Instalacao::Grava(QStringLiteral("RepresentanteUsuario"), kRepresentante, false);
        Instalacao::Grava(QStringLiteral("RepresentanteSenha"), kSenhaRepresentante, true);
        InstalaConfiguracaoEtalvor();

        cnx = db.connect();
        cnx->execute(opcoes.tokenHomologacao
                         ? QStringLiteral("UPDATE TABEMPRESA SET CODLO_TCE = :C, TOKEN_TCE = :T, TOKEN_TCE_HOMOLOGACAO = :T "
                                          "WHERE EMPRESA = 1")
                         : QStringLiteral("UPDATE TABEMPRESA SET CODLO_TCE = :C, TOKEN_TCE = :T WHERE EMPRESA = 1"),
                     {{QStringLiteral("C"), kCodigoUg}, {QStringLiteral("T"), kToken}});
        Exercicio(exercicio);
    }
    ~Ambiente()
    {
        TZOMPEtalvorRequest::SetConfiguracao({});
        TZOMPEtalvorRequest::SetPausa({});
    }
    Ambiente(const Ambiente&) = delete;
    Ambiente& operator=(const Ambiente&) = delete;

    // The same double under another host name stands for the homologation service.
    QString Homologacao() const { return QStringLiteral("http://localhost:%1").arg(court.port()); }

    // The client record of another exercise year.
    void Exercicio(int ano)
    {
        cnx->execute(QStringLiteral("UPDATE CADCLI SET MEXER = :A"), {{QStringLiteral("A"), QString::number(ano)}});
        cadcli = std::make_unique<TCadCli>(cnx.get(), -1);
    }

    // A builder on the environment's connection and client record, sending as user MARIA.
    template <class B>
    std::unique_ptr<B> Builder(TFluxoZOMP* fluxo = nullptr)
    {
        auto b = std::make_unique<B>(cnx.get(), cadcli.get(), fluxo);
        b->FZomp_Usuario = QStringLiteral("MARIA");
        return b;
    }

    // Requests that carried a document (everything but token requests).
    QList<CourtRequest> Documentos() const
    {
        QList<CourtRequest> r;
        for (const CourtRequest& q : court.requests())
            if (q.path != CourtDouble::kLoginPath)
                r.append(q);
        return r;
    }

    void Executa(const QString& sql) { cnx->execute(sql); }
    long long Conta(const QString& sql, const ParamList& p = {})
    {
        return dbvalue::toInt64(cnx->selectOne(sql, p).values.at(0));
    }
    // The first column of the first row as text; "-" when there is no row.
    QString Valor(const QString& sql, const ParamList& p = {})
    {
        const Row r = cnx->selectOne(sql, p);
        return r.isEmpty() ? QStringLiteral("-") : dbvalue::toString(r.values.at(0));
    }

    InstalacaoTeste inst;
    TestDatabase db;
    CourtDouble court;
    std::unique_ptr<Connection> cnx;
    std::unique_ptr<TCadCli> cadcli;
};

// The scripts the demo runs on its accounting database, in their order (none when demo.txt cannot
// be read).
inline QStringList ScriptsDemo()
{
    QFile lista(TestDatabase::fixturePath(QStringLiteral("demo.txt")));
    if (!lista.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QStringList scripts;
    const QString base = QStringLiteral("ZOMP_8/ARQ2025/ZOMP2025.FDB:");
    for (const QString& linha : QString::fromUtf8(lista.readAll()).split(u'\n'))
        if (linha.startsWith(base))
            scripts << linha.mid(base.size()).trimmed();
    return scripts;
}

// A column of a row read back from the database, as text ("" for null).
inline QString Campo(const Row& r, const char* coluna)
{
    return dbvalue::toString(r.value(QString::fromLatin1(coluna)));
}

// The document received against the expected one kept as <pasta>/<nome>.json, indented by the
// program's own formatter so that it reads well and keeps every number's text. With
// VELMORASK_GRAVA_GOLDEN set the document received is written there instead (to make a new case;
// read it before committing).
inline ::testing::AssertionResult ConfereGoldenEm(const QString& pasta, const QString& nome, const QByteArray& corpo)
{
    const QString recebido = Json::Format(QString::fromUtf8(corpo));
    const QString caminho = pasta + u'/' + nome + QStringLiteral(".json");
    QFile f(caminho);
    if (qEnvironmentVariableIsSet("VELMORASK_GRAVA_GOLDEN")) {
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return ::testing::AssertionFailure() << "cannot write " << caminho.toStdString();
        f.write(recebido.toUtf8() + "\n");
        return ::testing::AssertionSuccess();
    }
    if (!f.open(QIODevice::ReadOnly))
        return ::testing::AssertionFailure() << "missing golden file " << caminho.toStdString();
    const QString esperado = QString::fromUtf8(f.readAll()).trimmed();
    if (esperado == recebido)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "document differs from " << nome.toStdString() << ":\n"
                                         << recebido.toStdString();
}

#ifdef VELMORASK_GOLDEN_DIR
// The expected document of the test target's golden folder.
inline ::testing::AssertionResult ConfereGolden(const QString& nome, const QByteArray& corpo)
{
    return ConfereGoldenEm(QStringLiteral(VELMORASK_GOLDEN_DIR), nome, corpo);
}
#endif

// The document built by MontaJson as a tree (numbers keep their text); a null tree when the builder
// refuses. aErro receives the builder's messages, joined by "|".
inline Json::Value Monta(TEtalvorJsonPadrao& b, const QString& filtro, QString& aErro, int entidade = 1)
{
    QStringList m;
    Json::Value doc = Json::Value::object();
    const bool ok = b.MontaJson(entidade, filtro, m, doc);
    aErro = m.join(u'|');
    return ok ? doc : Json::Value();
}

// The demo installation's accounting database (every script of demo.txt) with the client record of
// an exercise: Monta builds one document there, a refusal failing the test with its messages.
class BaseDemo {
public:
    BaseDemo()
        : db(DbMode::Embedded, ScriptsDemo())
        , cnx(db.connect())
    {
    }
    void Exercicio(int ano)
    {
        cnx->execute(QStringLiteral("UPDATE CADCLI SET MEXER = :A"), {{QStringLiteral("A"), QString::number(ano)}});
        cadcli = std::make_unique<TCadCli>(cnx.get(), -1);
    }
    template <class B>
    Json::Value Monta(const QString& filtro)
    {
        B b(cnx.get(), cadcli.get(), nullptr);
        QString erro;
        const Json::Value doc = envio_teste::Monta(b, filtro, erro);
        EXPECT_FALSE(doc.is_null()) << filtro.toStdString() << ": " << erro.toStdString();
        return doc;
    }

    TestDatabase db;
    std::unique_ptr<Connection> cnx;
    std::unique_ptr<TCadCli> cadcli;
};

// One text per element of a list: the given keys of the element, joined by blanks ("-" absent).
inline QStringList Textos(const Json::Value& lista, std::initializer_list<const char*> chaves)
{
    QStringList r;
    for (const auto& e : lista) {
        QStringList partes;
        for (const char* c : chaves)
            partes << (e.contains(c) ? Json::ValueText(e[c]) : QStringLiteral("-"));
        r << partes.join(u' ');
    }
    return r;
}

// The keys of an object, in order.
inline QStringList Chaves(const Json::Value& doc)
{
    QStringList r;
    for (auto it = doc.begin(); it != doc.end(); ++it)
        r << QString::fromStdString(it.key());
    return r;
}

// A key a null leaves out of a document.
inline const QString kSemChave = QStringLiteral("(sem chave)");

// The text of the key a JSON pointer names in a document, or kSemChave.
inline QString ValorNaChave(const Json::Value& doc, const QString& ponteiro)
{
    const Json::Value::json_pointer p(ponteiro.toStdString());
    return doc.contains(p) ? Json::ValueText(doc[p]) : kSemChave;
}

// One row of a table of null rules. aMonta builds the document, with the row's null applied or
// not, and gives the text of the key the row names and the build's messages. Without the null
// the key is there with another value (so the row reaches what it names); with it the key is
// aEsperado, and some message contains aMensagem when one is given.
inline void ConfereNulo(const std::function<QString(bool, QStringList&)>& aMonta, const QString& aEsperado,
                        const QString& aMensagem)
{
    QStringList mensagens;
    const QString antes = aMonta(false, mensagens);
    EXPECT_NE(antes, kSemChave) << mensagens.join(u'|').toStdString();
    EXPECT_NE(antes, aEsperado);
    mensagens.clear();
    EXPECT_EQ(aMonta(true, mensagens), aEsperado) << mensagens.join(u'|').toStdString();
    if (aMensagem.isEmpty())
        return;
    bool achou = false;
    for (const QString& m : mensagens)
        achou = achou || m.contains(aMensagem);
    EXPECT_TRUE(achou) << mensagens.join(u'|').toStdString();
}

} // namespace envio_teste
