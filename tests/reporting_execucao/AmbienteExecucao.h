#pragma once
// What the budget-execution tests share: an installation folder with the court's base URLs and
// the representative, an accounting database made from the budget-execution fixtures and one data
// set, the court double, the client record of the exercise, and readers of the protocol ledger.
#include "data/CadCli.h"
#include "data/Instalacao.h"
#include "data/Interposers.h"
#include "reporting/core/EtalvorJsonPadrao.h"
#include "tests/doubles/court/CourtDouble.h"
#include "tests/support/InstalacaoTeste.h"
#include "tests/support/TestDatabase.h"

#include <QFile>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>

// Readable texts in test failures.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace execucao_teste {

inline const QString kCR = QStringLiteral("\r");
inline const QString kRepresentante = QStringLiteral("12345678000199");
inline const QString kSenhaRepresentante = QStringLiteral("Repr3sent@nte");
inline const QString kCodigoUg = QStringLiteral("0101");
inline const QString kToken = QStringLiteral("amb-prod-0101");
inline const QString kSemUnidade = QStringLiteral(
    "O Código da Unidade Orçamentária deve ser preenchido!\r"
    "    -- Preencha em Auxiliares -> Configurações Iniciais -> Unidades Orçamentárias");

// The fixture scripts in their load order, then the client and the given data set. A missing
// script fails the test.
inline QStringList ScriptsExecucao(const QString& dados)
{
    QStringList scripts;
    for (const char* s : {"schema/core.sql", "schema/fd.sql", "schema/log.sql", "schema/pcasp_main.sql",
                          "schema/pcasp_cc.sql", "schema/pcasp_cc_more.sql", "schema/protocolo.sql",
                          "schema/pipeline.sql", "schema/execucao_a.sql", "schema/execucao_b.sql",
                          "schema/execucao_c.sql", "schema/entidades.sql", "schema/execucao_envio.sql",
                          "data/core.sql"})
        scripts.append(QString::fromLatin1(s));
    scripts << dados;
    return scripts;
}

class Ambiente {
public:
    // dados: the data script of the records under test ("data/execucao_a.sql", ...).
    Ambiente(DbMode mode, const QString& dados)
        : db(mode, ScriptsExecucao(dados))
    {
        TZOMPEtalvorRequest::SetPausa([](int) {});
        court.setRepresentante(kRepresentante, kSenhaRepresentante);
        court.addEntidade(kCodigoUg, kToken);
        court.start();
        inst.escreveIni(QStringLiteral("[ZOMP]\nano=2025\nSO_Servidor=LINUX\nCaminho_Base_Dados=") + inst.pasta()
                        + QStringLiteral("ZOMP_8/\n[ETALVOR_CONFIG]\nWebServiceProducao=") + court.baseUrl()
                        + QStringLiteral("\nWebServiceHomologacao=") + court.baseUrl() + QStringLiteral("/homolog\n"));
        Instalacao::Grava(QStringLiteral("RepresentanteUsuario"), kRepresentante, false);
        Instalacao::Grava(QStringLiteral("RepresentanteSenha"), kSenhaRepresentante, true);
        InstalaConfiguracaoEtalvor();

        cnx = db.connect();
        cnx->execute(QStringLiteral("UPDATE TABEMPRESA SET CODLO_TCE = :C, TOKEN_TCE = :T WHERE EMPRESA = 1"),
                     {{QStringLiteral("C"), kCodigoUg}, {QStringLiteral("T"), kToken}});
        Exercicio(2025);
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
    std::unique_ptr<B> Builder()
    {
        auto b = std::make_unique<B>(cnx.get(), cadcli.get(), nullptr);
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

    long long Conta(const QString& sql) { return dbvalue::toInt64(cnx->selectOne(sql).values.at(0)); }
    long long ContaProtocolos() { return Conta(QStringLiteral("SELECT COUNT(*) FROM TCE_PROTOCOLO")); }

    // The protocol row of a record (of the given TIPO1, null read as empty, when one is given).
    Row Protocolo(const QString& tabela, const QString& chave, const std::optional<QString>& tipo1 = std::nullopt)
    {
        if (!tipo1)
            return cnx->selectOne(QStringLiteral("SELECT * FROM TCE_PROTOCOLO WHERE TABELA = :T AND CHAVE = :C"),
                                  {{QStringLiteral("T"), tabela}, {QStringLiteral("C"), chave}});
        return cnx->selectOne(QStringLiteral("SELECT * FROM TCE_PROTOCOLO WHERE TABELA = :T AND CHAVE = :C "
                                             "AND COALESCE(TIPO1, '') = :T1"),
                              {{QStringLiteral("T"), tabela}, {QStringLiteral("C"), chave}, {QStringLiteral("T1"), *tipo1}});
    }
    // Every protocol row of a record, in key order.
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

// A column of a row read back from the database, as text ("" for null).
inline QString Campo(const Row& r, const char* coluna)
{
    return dbvalue::toString(r.value(QString::fromLatin1(coluna)));
}

// Expected document kept in tests/reporting_execucao/golden (compact text, no trailing line
// break); the name without ".json".
inline QByteArray Golden(const QString& nome)
{
    QFile f(QStringLiteral(VELMORASK_GOLDEN_DIR "/") + nome + QStringLiteral(".json"));
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("missing golden file ") + nome.toUtf8();
    QByteArray b = f.readAll();
    while (b.endsWith('\n') || b.endsWith('\r'))
        b.chop(1);
    return b;
}

// The compact document of one record built by MontaJson, or "ERRO: " and the messages.
inline QString Documento(TEtalvorJsonPadrao& b, const QString& filtro, int entidade = 1)
{
    QStringList m;
    Json::Value doc = Json::Value::object();
    const bool ok = b.MontaJson(entidade, filtro, m, doc);
    return ok ? Json::DumpText(doc) : QStringLiteral("ERRO: ") + m.join(u'|');
}

} // namespace execucao_teste
