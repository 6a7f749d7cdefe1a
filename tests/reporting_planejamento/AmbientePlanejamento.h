#pragma once
// What the planning tests share: an installation folder with the court's base URLs and the
// representative, an accounting database made from the planning fixtures, the court double, the
// client record of the exercise, and readers of the protocol ledger and of the documents sent.
#include "data/CadCli.h"
#include "data/Instalacao.h"
#include "data/Interposers.h"
#include "reporting/core/EtalvorJsonPadrao.h"
#include "tests/doubles/court/CourtDouble.h"
#include "tests/support/InstalacaoTeste.h"
#include "tests/support/TestDatabase.h"

#include <QDate>
#include <QFile>
#include <gtest/gtest.h>

#include <memory>
#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace planejamento_teste {

inline const QString kRepresentante = QStringLiteral("12345678000199");
inline const QString kSenhaRepresentante = QStringLiteral("Repr3sent@nte");
inline const QString kCodigoUg = QStringLiteral("0101");
inline const QString kToken = QStringLiteral("amb-prod-0101");

// The fixture scripts of the planning area, in their load order.
inline QStringList ScriptsPlanejamento()
{
    QStringList scripts;
    for (const char* s : {"schema/core.sql", "schema/fd.sql", "schema/log.sql", "schema/protocolo.sql",
                          "schema/pipeline.sql", "schema/fluxo.sql", "schema/tabelas_comuns.sql", "schema/planejamento.sql",
                          "data/core.sql", "data/planejamento.sql"})
        scripts.append(QString::fromLatin1(s));
    return scripts;
}

class Ambiente {
public:
    // aExtras: further fixture scripts loaded after the planning ones.
    explicit Ambiente(DbMode mode, int exercicio = 2026, const QStringList& aExtras = {})
        : db(mode, ScriptsPlanejamento() + aExtras)
    {
        TZOMPEtalvorRequest::SetPausa([](int) {});
        court.setRepresentante(kRepresentante, kSenhaRepresentante);
        court.addEntidade(kCodigoUg, kToken);
        court.start();
        inst.escreveIni(QStringLiteral("[ZOMP]\nano=2026\nSO_Servidor=LINUX\nCaminho_Base_Dados=") + inst.pasta()
                        + QStringLiteral("ZOMP_8/\n[ETALVOR_CONFIG]\nWebServiceProducao=") + court.baseUrl()
                        + QStringLiteral("\nWebServiceHomologacao=") + Homologacao() + QStringLiteral("\n"));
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

    // The same double under another host name stands for the homologation service.
    QString Homologacao() const { return QStringLiteral("http://localhost:%1").arg(court.port()); }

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

    // Every protocol row of a TABELA and TIPO1, in key order.
    std::vector<Row> Protocolos(const QString& tabela, const QString& tipo1)
    {
        return cnx->selectAll(QStringLiteral("SELECT * FROM TCE_PROTOCOLO WHERE TABELA = :T AND COALESCE(TIPO1, '') = :T1 "
                                             "ORDER BY PK_TCE_PROTOCOLO"),
                              {{QStringLiteral("T"), tabela}, {QStringLiteral("T1"), tipo1}});
    }

    InstalacaoTeste inst;
    TestDatabase db;
    CourtDouble court;
    std::unique_ptr<Connection> cnx;
    std::unique_ptr<TCadCli> cadcli;
};

// The receipt of the last document the court registered on the row (TABELA, CHAVE, TIPO1), the
// only row of that key: ENVIOU "S", CANCELA "N", the court's codes, the environment; the planning
// receipts write no user.
inline void ConfereRecibo(Ambiente& amb, const QString& tabela, const QString& chave, const QString& tipo1,
                          bool homologacao = false)
{
    const auto registros = amb.court.registros();
    ASSERT_FALSE(registros.isEmpty());
    std::vector<Row> linhas;
    for (const Row& r : amb.Protocolos(tabela, tipo1))
        if (dbvalue::toString(r.value(QStringLiteral("CHAVE"))) == chave)
            linhas.push_back(r);
    ASSERT_EQ(linhas.size(), 1u) << tabela.toStdString() << " " << chave.toStdString();
    const Row& p = linhas.front();
    EXPECT_EQ(dbvalue::toString(p.value(QStringLiteral("ENVIOU"))), QStringLiteral("S"));
    EXPECT_EQ(dbvalue::toString(p.value(QStringLiteral("CANCELA"))), QStringLiteral("N"));
    EXPECT_EQ(dbvalue::toString(p.value(QStringLiteral("RETORNO_REGINF"))), registros.last().codigoRegistroInformacao);
    EXPECT_EQ(dbvalue::toString(p.value(QStringLiteral("RETORNO_IDREMESSA"))), registros.last().idRemessaOnline);
    EXPECT_EQ(dbvalue::toString(p.value(QStringLiteral("TIPO_ENVIO"))), homologacao ? QStringLiteral("1") : QStringLiteral("0"));
    EXPECT_EQ(dbvalue::toString(p.value(QStringLiteral("USUARIO"))), QString());
}

// A record that breaks one rule: the statements that break it, in the exercise given, and every
// message the builder must give.
struct CasoValidacao {
    const char* nome;
    int exercicio;
    QStringList sql;
    QStringList esperadas;
};

// Sends with the case's statements applied inside a transaction rolled back afterwards: the
// builder refuses with exactly the expected messages, the court receives no document and the
// ledger gains no row.
template <class B>
void ConfereValidacao(Ambiente& amb, const CasoValidacao& c, const QString& filtro = QString())
{
    SCOPED_TRACE(c.nome);
    amb.Exercicio(c.exercicio);
    const long long protocolos = amb.Conta(QStringLiteral("SELECT COUNT(*) FROM TCE_PROTOCOLO"));
    const auto documentos = amb.Documentos().size();
    amb.cnx->startTransaction();
    for (const QString& sql : c.sql)
        amb.cnx->execute(sql);
    auto b = amb.Builder<B>();
    QStringList mensagens;
    EXPECT_FALSE(b->EnviarDadosETALVOR(1, filtro, mensagens));
    EXPECT_EQ(mensagens, c.esperadas);
    amb.cnx->rollback();
    EXPECT_EQ(amb.Documentos().size(), documentos);
    EXPECT_EQ(amb.Conta(QStringLiteral("SELECT COUNT(*) FROM TCE_PROTOCOLO")), protocolos);
}

// A column of a row read back from the database, as text ("" for null).
inline QString Campo(const Row& r, const char* coluna)
{
    return dbvalue::toString(r.value(QString::fromLatin1(coluna)));
}

// Expected document kept in tests/reporting_planejamento/golden, indented by the program's own
// formatter so that it reads well and keeps every number's text. With VELMORASK_GRAVA_GOLDEN set the
// document received is written there instead (to make a new case; read it before committing).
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

// The document built by MontaJson as a tree (numbers keep their text); a null tree, and the
// messages in aErro, when the builder refuses.
inline Json::Value Monta(TEtalvorJsonPadrao& b, QString& aErro, int entidade = 1)
{
    QStringList m;
    Json::Value doc = Json::Value::object();
    if (b.MontaJson(entidade, QString(), m, doc))
        return doc;
    aErro = m.join(u'|');
    return Json::Value();
}

// One text per element of a list: the given keys of the element, joined by blanks.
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

// Adds a hearing of the law type on the date given.
inline void Audiencia(Ambiente& amb, int tipo, const QString& data)
{
    amb.cnx->execute(QStringLiteral("INSERT INTO ETALVOR_AUDIENCIA (PK_ETALVOR_AUDIENCIA, DB, DT_PRIMEIRA_CONVOCACAO, "
                                    "DT_AUDIENCIA, LOCAL_AUDIENCIA, TIPO_MEIO_COMUNICACAO, NOME_COMUNICACAO, TIPO_AUDIENCIA) "
                                    "SELECT MAX(PK_ETALVOR_AUDIENCIA) + 1, 1, :D, :D, 'Câmara', 9, 'Portal', :T FROM ETALVOR_AUDIENCIA"),
                     {{QStringLiteral("D"), QDate::fromString(data, Qt::ISODate)}, {QStringLiteral("T"), tipo}});
}

} // namespace planejamento_teste
