#pragma once
// What the legal-acts tests share: an installation with the court's base URLs and the
// representative, an accounting database made from the legal-acts fixtures, the court double, a
// controller on the test database with the screen's controls as recorders, and a builder of test
// registered under the names of the real ones (BuilderTeste.h).
#include "data/CadCli.h"
#include "data/Instalacao.h"
#include "data/Tdm.h"
#include "reporting/atos/BuildersAtos.h"
#include "reporting/atos/DmAtosJuridicos.h"
#include "reporting/core/EtalvorJsonPadrao.h"
#include "tests/doubles/court/CourtDouble.h"
#include "tests/reporting_atos/BuilderTeste.h"
#include "tests/support/InstalacaoTeste.h"
#include "tests/support/ProgressoTeste.h"
#include "tests/support/TelaTeste.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace atos_teste {

inline QStringList ScriptsAtos()
{
    return {QStringLiteral("schema/core.sql"),     QStringLiteral("schema/fd.sql"),
            QStringLiteral("schema/log.sql"),      QStringLiteral("schema/protocolo.sql"),
            QStringLiteral("schema/pipeline.sql"), QStringLiteral("schema/entidades.sql"),
            QStringLiteral("schema/atos.sql"),     QStringLiteral("data/core.sql"),
            QStringLiteral("data/atos.sql")};
}

class AmbienteAtos {
public:
    explicit AmbienteAtos(DbMode mode)
        : db(mode, ScriptsAtos())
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
        cnx->execute(QStringLiteral("UPDATE CADCLI SET MEXER = '2025'"));
        cadcli = std::make_unique<TCadCli>(cnx.get(), -1);
        ZOMP_Usuario = QStringLiteral("MARIA");
        RegistraBuildersTeste();
        TBuilderTeste::recusados.clear();
        TBuilderTeste::excecoes.clear();
        dm = std::make_unique<TDmAtosJuridicos>(cnx.get(), cadcli.get());
        Liga(*dm);
    }
    ~AmbienteAtos()
    {
        dm.reset();
        ZOMP_Usuario.clear();
        TZOMPEtalvorRequest::SetConfiguracao({});
        TZOMPEtalvorRequest::SetPausa({});
    }
    AmbienteAtos(const AmbienteAtos&) = delete;
    AmbienteAtos& operator=(const AmbienteAtos&) = delete;

    void Liga(TDmAtosJuridicos& c)
    {
        c.FEmpresa = QStringLiteral("1");
        c.FPageControl = &abas;
        c.FMEMOLog = &log;
        c.FMEMOJson = &json;
        c.FProgresso = &barra;
        c.FlblProgresso = &rotulo;
        c.FMensagens = &mensagens;
        c.FMotivoDescricao = &motivo;
    }

    // Opens a kind query for entity 1 as the selection dialog does.
    void Abre(TFDQuery& q, int empresa = 1)
    {
        q.Close();
        q.ClearFilter();
        q.ParamByName(QStringLiteral("EMPRESA")).SetAsInteger(empresa);
        q.Open();
    }
    // Ticks (or unticks) records of a kind query as the selection dialog does: the row of each key
    // gets `valor` in `coluna` and is posted.
    void Marca(TFDQuery& q, const QString& campoChave, const QList<qint64>& chaves,
               const QString& coluna = QStringLiteral("ENVIAR"), const QString& valor = QStringLiteral("S"))
    {
        Abre(q);
        for (qint64 k : chaves) {
            ASSERT_TRUE(q.Locate({campoChave}, {k})) << campoChave.toStdString() << " " << k;
            q.Edit();
            q.FieldByName(coluna).SetAsString(valor);
            q.Post();
        }
    }
    // The values of a column over the rows of an open data set, in order.
    static QStringList Coluna(DataSet& d, const QString& coluna)
    {
        QStringList r;
        for (d.First(); !d.Eof(); d.Next())
            r << d.FieldByName(coluna).AsString();
        return r;
    }
    // Ticks kinds of a kind list by caption.
    static void MarcaTipos(DataSet& lista, const QStringList& tipos)
    {
        for (lista.First(); !lista.Eof(); lista.Next()) {
            if (!tipos.contains(lista.FieldByName(QStringLiteral("TIPO")).AsString()))
                continue;
            lista.Edit();
            lista.FieldByName(QStringLiteral("ENVIAR")).SetAsString(QStringLiteral("S"));
            lista.Post();
        }
    }

    // The protocol rows of a record with their columns, in key order.
    std::vector<Row> Protocolos(const QString& tabela, const QString& chave)
    {
        return cnx->selectAll(QStringLiteral("SELECT * FROM TCE_PROTOCOLO WHERE TABELA = :T AND CHAVE = :C "
                                             "ORDER BY PK_TCE_PROTOCOLO"),
                              {{QStringLiteral("T"), tabela}, {QStringLiteral("C"), chave}});
    }
    // A column of the first protocol row of (TABELA, CHAVE, TIPO1, TIPO2); "-" without a row.
    QString Protocolo(const QString& tabela, const QString& chave, const QString& tipo1, const QString& tipo2,
                      const QString& coluna)
    {
        const Row r = cnx->selectOne(
            QStringLiteral("SELECT %1 FROM TCE_PROTOCOLO WHERE TABELA = :T AND CHAVE = :C AND COALESCE(TIPO1, '') = :T1 "
                           "AND COALESCE(TIPO2, '') = :T2 ORDER BY PK_TCE_PROTOCOLO")
                .arg(coluna),
            {{QStringLiteral("T"), tabela}, {QStringLiteral("C"), chave}, {QStringLiteral("T1"), tipo1},
             {QStringLiteral("T2"), tipo2}});
        return r.isEmpty() ? QStringLiteral("-") : dbvalue::toString(r.values.at(0));
    }
    QList<CourtRequest> Postados(const QString& caminho) const { return court.requestsTo(caminho); }

    InstalacaoTeste inst;
    TestDatabase db;
    CourtDouble court;
    std::unique_ptr<Connection> cnx;
    std::unique_ptr<TCadCli> cadcli;
    AbasTeste abas;
    MemoTeste log;
    MemoTeste json;
    BarraTeste barra;
    RotuloTeste rotulo;
    MensagensTeste mensagens;
    MotivoTeste motivo;
    std::unique_ptr<TDmAtosJuridicos> dm;
};

} // namespace atos_teste
