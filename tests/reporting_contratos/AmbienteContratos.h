#pragma once
// What the contract-family tests share: an installation folder with the court's base URLs and the
// representative, an accounting database made from the contract fixtures, the court double, the
// client record of the exercise, and readers of the protocol ledger and of the documents sent.
#include "attachments/FluxoZOMPIntegracao.h"
#include "attachments/PravenixConfig.h"
#include "data/CadCli.h"
#include "data/Instalacao.h"
#include "data/Interposers.h"
#include "data/Tdm.h"
#include "reporting/atos/BuildersAtos.h"
#include "reporting/atos/DmAtosJuridicos.h"
#include "reporting/core/EtalvorJsonPadrao.h"
#include "tests/doubles/court/CourtDouble.h"
#include "tests/doubles/fluxo/FluxoDouble.h"
#include "tests/support/InstalacaoTeste.h"
#include "tests/support/ProgressoTeste.h"
#include "tests/support/TelaTeste.h"
#include "tests/support/TestDatabase.h"

#include <QFile>
#include <gtest/gtest.h>

#include <memory>
#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace contratos_teste {

inline const QString kRepresentante = QStringLiteral("12345678000199");
inline const QString kSenhaRepresentante = QStringLiteral("Repr3sent@nte");
inline const QString kCodigoUg = QStringLiteral("0101");
inline const QString kToken = QStringLiteral("amb-prod-0101");

// The fixture scripts of the contract family, in their load order.
inline QStringList ScriptsContratos()
{
    QStringList scripts;
    for (const char* s : {"schema/core.sql", "schema/fd.sql", "schema/log.sql", "schema/protocolo.sql",
                          "schema/pipeline.sql", "schema/fluxo.sql", "schema/entidades.sql", "schema/tabelas_comuns.sql",
                          "schema/contratos.sql", "schema/atos.sql", "data/core.sql", "data/contratos.sql"})
        scripts.append(QString::fromLatin1(s));
    return scripts;
}

// The scripts of the demo installation's accounting database (tests/fixtures/demo.txt), in order.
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

class Ambiente {
public:
    // aScripts: the contract family's, or those of a family that builds on them.
    explicit Ambiente(DbMode mode, int exercicio = 2026, const QStringList& aScripts = ScriptsContratos())
        : db(mode, aScripts)
    {
        TZOMPEtalvorRequest::SetPausa([](int) {});
        court.setRepresentante(kRepresentante, kSenhaRepresentante);
        court.addEntidade(kCodigoUg, kToken);
        court.start();
        inst.escreveIni(QStringLiteral("[ZOMP]\nano=2026\nSO_Servidor=LINUX\nCaminho_Base_Dados=") + inst.pasta()
                        + QStringLiteral("ZOMP_8/\n[ETALVOR_CONFIG]\nWebServiceProducao=") + court.baseUrl()
                        + QStringLiteral("\nWebServiceHomologacao=") + court.baseUrl() + QStringLiteral("\n"));
        Instalacao::Grava(QStringLiteral("RepresentanteUsuario"), kRepresentante, false);
        Instalacao::Grava(QStringLiteral("RepresentanteSenha"), kSenhaRepresentante, true);
        InstalaConfiguracaoEtalvor();

        cnx = db.connect();
        cnx->execute(QStringLiteral("UPDATE TABEMPRESA SET CODLO_TCE = :C, TOKEN_TCE = :T, TOKEN_TCE_HOMOLOGACAO = :T WHERE EMPRESA = 1"),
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

    // The client record of another exercise year.
    void Exercicio(int ano)
    {
        cnx->execute(QStringLiteral("UPDATE CADCLI SET MEXER = :A"), {{QStringLiteral("A"), QString::number(ano)}});
        cadcli = std::make_unique<TCadCli>(cnx.get(), -1);
    }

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
    long long Conta(const QString& sql) { return dbvalue::toInt64(cnx->selectOne(sql).values.at(0)); }
    QString Valor(const QString& sql) { return dbvalue::toString(cnx->selectOne(sql).values.at(0)); }

    // Every protocol row of a TABELA and CHAVE, in key order.
    std::vector<Row> Protocolos(const QString& tabela, const QString& chave)
    {
        return cnx->selectAll(QStringLiteral("SELECT * FROM TCE_PROTOCOLO WHERE TABELA = :T AND CHAVE = :C "
                                             "ORDER BY PK_TCE_PROTOCOLO"),
                              {{QStringLiteral("T"), tabela}, {QStringLiteral("C"), chave}});
    }

    InstalacaoTeste inst;
    TestDatabase db;
    CourtDouble court;
    std::unique_ptr<Connection> cnx;
    std::unique_ptr<TCadCli> cadcli;
};

// The document-flow double and the session's facade logged in to it as MARIA (the database login
// kept in the installation, the integration rows, the person in the double): builders given
// `facade` download the files added with fluxo.addArquivo.
struct FluxoTeste {
    explicit FluxoTeste(Ambiente& amb)
    {
        fluxo.start();
        TPravenixConfig& config = TPravenixConfig::GetInstance();
        config.SetPravenixApiUrl(fluxo.apiUrl());
        config.SetPravenixUrl(fluxo.webUrl());
        config.SetAccessToken(QString());
        config.SetRefreshToken(QString());
        const ConnectionParams login = amb.db.params();
        Instalacao::Grava(QString::fromLatin1(Instalacao::kBancoUsuario), login.user, false);
        Instalacao::Grava(QString::fromLatin1(Instalacao::kBancoSenha), login.password, true);
        amb.Executa(QStringLiteral("INSERT INTO SENHA (PK_SENHA, LOGIN, NOME, CPF, BLOQUEADO) VALUES (1, 'MARIA', "
                                   "'MARIA SILVA', '123.456.789-09', 'F')"));
        fluxo.addPessoa(QStringLiteral("12345678909"), 7, QStringLiteral("MARIA SILVA"), 70, QStringLiteral("maria.silva"),
                        QStringLiteral("segredo"));
        for (const auto& [campo, valor] :
             {std::pair{QStringLiteral("INTEGRADO"), QStringLiteral("S")}, {QStringLiteral("URLAPI"), fluxo.apiUrl()},
              {QStringLiteral("URLBASE"), fluxo.webUrl()}, {QStringLiteral("URLCALLBACK"), QStringLiteral("https://volta.exemplo/")}})
            amb.cnx->execute(QStringLiteral("INSERT INTO INTEGRACAO (SISTEMA, CAMPO, VALOR) VALUES ('FLUXO', :C, :V)"),
                             {{QStringLiteral("C"), campo}, {QStringLiteral("V"), valor}});
        facade = std::make_unique<TFluxoZOMPIntegracao>(amb.db.databaseText(), QStringLiteral("MARIA"),
                                                        QStringLiteral("segredo"), QStringLiteral("-1"));
    }

    FluxoDouble fluxo;
    std::unique_ptr<TFluxoZOMPIntegracao> facade;
};

// The legal-acts send controller of entity 1 over the environment's connection, with the
// screen's recorders, the signed-in user MARIA and the builders of both families registered.
struct ControladorTeste {
    explicit ControladorTeste(Ambiente& aAmb)
        : amb(aAmb)
    {
        ZOMP_Usuario = QStringLiteral("MARIA");
        RegistraBuildersAtos();
    }
    ~ControladorTeste() { ZOMP_Usuario.clear(); }

    std::unique_ptr<TDmAtosJuridicos> Controlador()
    {
        auto c = std::make_unique<TDmAtosJuridicos>(amb.cnx.get(), amb.cadcli.get());
        c->FEmpresa = QStringLiteral("1");
        c->FPageControl = &abas;
        c->FMEMOLog = &log;
        c->FMEMOJson = &json;
        c->FProgresso = &barra;
        c->FlblProgresso = &rotulo;
        c->FMensagens = &mensagens;
        c->FMotivoDescricao = &motivo;
        return c;
    }

    // Ticks the kinds captioned aTipos on the send list and runs the dispatch.
    void Envia(const QStringList& aTipos)
    {
        auto c = Controlador();
        abas.aba = 0;
        TListaAtos& lista = *c->qryEnviaAtosJuridicos;
        lista.Close();
        lista.ParamByName(QStringLiteral("EMPRESA")).SetValue(1);
        lista.Open();
        for (lista.First(); !lista.Eof(); lista.Next())
            if (aTipos.contains(lista.FieldByName(QStringLiteral("TIPO")).AsString())) {
                lista.Edit();
                lista.FieldByName(QStringLiteral("ENVIAR")).SetAsString(QStringLiteral("S"));
                lista.Post();
            }
        c->EnviaInformacoes();
    }

    Ambiente& amb;
    AbasTeste abas;
    MemoTeste log, json;
    BarraTeste barra;
    RotuloTeste rotulo;
    MensagensTeste mensagens;
    MotivoTeste motivo;
};

// A column of a row read back from the database, as text ("" for null).
inline QString Campo(const Row& r, const char* coluna)
{
    return dbvalue::toString(r.value(QString::fromLatin1(coluna)));
}

// The only protocol row of (TABELA, CHAVE): the receipt of the last document the court registered,
// ENVIOU "S", CANCELA as given ("N"; untouched, "", for the agreement amendments), with TIPO1 and
// TIPO2 as given.
inline void ConfereRecibo(Ambiente& amb, const QString& tabela, const QString& chave, const QString& tipo1,
                          const QString& tipo2 = QString(), const QString& cancela = QStringLiteral("N"))
{
    const auto registros = amb.court.registros();
    ASSERT_FALSE(registros.isEmpty());
    const auto linhas = amb.Protocolos(tabela, chave);
    ASSERT_EQ(linhas.size(), 1u) << tabela.toStdString() << " " << chave.toStdString();
    const Row& p = linhas.front();
    EXPECT_EQ(Campo(p, "ENVIOU"), QStringLiteral("S"));
    EXPECT_EQ(Campo(p, "CANCELA"), cancela);
    EXPECT_EQ(Campo(p, "TIPO1"), tipo1);
    EXPECT_EQ(Campo(p, "TIPO2"), tipo2);
    EXPECT_EQ(Campo(p, "RETORNO_REGINF"), registros.last().codigoRegistroInformacao);
    EXPECT_EQ(Campo(p, "RETORNO_IDREMESSA"), registros.last().idRemessaOnline);
}

// A record that breaks rules: the statements that break them, the exercise, the record and every
// message the builder must give.
struct CasoValidacao {
    const char* nome;
    int exercicio;
    QString filtro;
    QStringList sql;
    QStringList esperadas;
};

// Sends with the case's statements applied inside a transaction rolled back afterwards: the
// builder refuses with exactly the expected messages, the court receives no document and the
// ledger and the publications do not change.
template <class B>
void ConfereValidacao(Ambiente& amb, const CasoValidacao& c, const std::function<void(B&)>& ajusta = {})
{
    SCOPED_TRACE(c.nome);
    amb.Exercicio(c.exercicio);
    const auto documentos = amb.Documentos().size();
    amb.cnx->startTransaction();
    for (const QString& sql : c.sql)
        amb.cnx->execute(sql);
    const QString protocolos = amb.Valor(QStringLiteral("SELECT LIST(PK_TCE_PROTOCOLO || ENVIOU || COALESCE(RETORNO_REGINF, '')) FROM TCE_PROTOCOLO"));
    const QString publicacoes = amb.Valor(QStringLiteral("SELECT LIST(PK_CONTRATOS_PUBLICACOES || COALESCE(ENVIA_TCE, '-')) FROM CONTRATOS_PUBLICACOES"));
    auto b = amb.Builder<B>();
    if (ajusta)
        ajusta(*b);
    QStringList mensagens;
    EXPECT_FALSE(b->EnviarDadosETALVOR(1, c.filtro, mensagens));
    EXPECT_EQ(mensagens, c.esperadas);
    EXPECT_EQ(amb.Documentos().size(), documentos);
    EXPECT_EQ(amb.Valor(QStringLiteral("SELECT LIST(PK_TCE_PROTOCOLO || ENVIOU || COALESCE(RETORNO_REGINF, '')) FROM TCE_PROTOCOLO")), protocolos);
    EXPECT_EQ(amb.Valor(QStringLiteral("SELECT LIST(PK_CONTRATOS_PUBLICACOES || COALESCE(ENVIA_TCE, '-')) FROM CONTRATOS_PUBLICACOES")), publicacoes);
    amb.cnx->rollback();
}

// Expected document kept in tests/reporting_contratos/golden, indented by the program's own
// formatter. With VELMORASK_GRAVA_GOLDEN set the document received is written there instead (to
// make a new case; read it before committing).
inline ::testing::AssertionResult ConfereGolden(const QString& nome, const QByteArray& corpo)
{
    const QString recebido = Json::Format(QString::fromUtf8(corpo));
    const QString caminho = QStringLiteral(VELMORASK_GOLDEN_DIR "/") + nome + QStringLiteral(".json");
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

// Sends one record and checks the document against its golden file and the path it went to.
template <class B>
void EnviaEConfere(Ambiente& amb, B& b, const QString& filtro, const QString& golden, const QString& caminho)
{
    SCOPED_TRACE(golden.toStdString());
    QStringList mensagens;
    const auto antes = amb.Documentos().size();
    ASSERT_TRUE(b.EnviarDadosETALVOR(1, filtro, mensagens)) << mensagens.join(u'|').toStdString();
    const auto docs = amb.Documentos();
    ASSERT_EQ(docs.size(), antes + 1);
    EXPECT_EQ(docs.last().path, caminho);
    EXPECT_TRUE(ConfereGolden(golden, docs.last().body));
}

// The document built by MontaJson as a tree; a null tree, and the messages in aErro, when the
// builder refuses.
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
        const Json::Value doc = contratos_teste::Monta(b, filtro, erro);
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

} // namespace contratos_teste
