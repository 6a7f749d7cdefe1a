/*
 * Builds a working environment in which a builder can send a record end to end: the database, the
 * settings and the court double all agree on the same entity codes and tokens. A test creates one
 * Ambiente, asks it for a builder, runs a send or a preview, and then looks at the requests the
 * double recorded and at the rows of TCE_PROTOCOLO. The builder exposes switches that make a given
 * stage fail and counters that show which stages ran. The request settings and the retry pause are
 * static hooks shared by the whole process, so the constructor installs them and the destructor
 * clears them.
 */
#pragma once
// What the pipeline tests share: an installation folder (ZOMP.INI with the court's base URLs,
// the representative in the protected settings), an accounting database with the ledger, the
// court double, and a small builder of one kind over AUTORCAM rows.
#include "data/CadCli.h"
#include "data/Instalacao.h"
#include "data/Interposers.h"
#include "reporting/core/EtalvorJsonCancelaEnvio.h"
#include "reporting/core/EtalvorJsonPadrao.h"
#include "reporting/core/ProtocoloTCE.h"
#include "tests/support/InstalacaoTeste.h"
#include "tests/support/ProgressoTeste.h"
#include "tests/doubles/court/CourtDouble.h"
#include "tests/support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <memory>

namespace pipeline {

inline const QString kRepresentante = QStringLiteral("12345678000199");
inline const QString kSenhaRepresentante = QStringLiteral("Repr3sent@nte");
inline const QString kCodigoUg = QStringLiteral("0101");
inline const QString kTokenProducao = QStringLiteral("amb-prod-0101");
inline const QString kTokenHomologacao = QStringLiteral("amb-homolog-0101");
inline const QString kCaminhoEmpenho = QStringLiteral("/v2/despesas/empenho");
inline const QString kCR = QStringLiteral("\r");

// Progress controls of a screen as the builders see them.
using ::BarraTeste;
using ::RotuloTeste;

// Builder of one test kind: reads an AUTORCAM row, writes its receipt as a commitment row.
class TBuilderTeste : public TEtalvorJsonPadrao {
public:
    using TEtalvorJsonPadrao::TEtalvorJsonPadrao;
    // A virtual call in a destructor runs the version of the class being destroyed, so this
    // reaches the LiberaObjetos below and not one of a further derived class.
    ~TBuilderTeste() override { LiberaObjetos(); }

    // Tests replace this to choose the route: a path ending in "enviarParcial?chavePacote=" takes
    // the accounting package route, with a key request before the post.
    QString caminho = kCaminhoEmpenho;
    QString periodo = QStringLiteral("202603");
    bool valido = true;
    bool comFinalizacao = true;
    // Counts the receipts written; it stays 0 when a send fails or brings no registration code.
    int gravacoes = 0;
    int liberacoes = 0;
    int entidade = 0;
    QString anexo;              // not blank: MontaJson downloads this document into "arquivo"
    QString caminhoAnexo;       // where it was written

    QString GetURI() override { return caminho; }
    bool ValidaDados(int, const QString& aFiltroRegistro, QStringList& aMensagensRetorno) override
    {
        if (!valido)
            aMensagensRetorno.append(QStringLiteral("Registro inválido: ") + aFiltroRegistro);
        return valido;
    }
    bool MontaJson(int aEntidade, const QString& aFiltroRegistro, QStringList& aMensagensRetorno,
                   Json::Value& aJson) override
    {
        // Kept for GravaProtocolo, which takes no arguments and needs the entity for the receipt.
        entidade = aEntidade;
        TFDQuery q;
        AbreQuery(q, QStringLiteral("SELECT PK_AUTORCAM, LEI, TIPOLEI FROM AUTORCAM WHERE PK_AUTORCAM = :PK"),
                  {{QStringLiteral("PK"), aFiltroRegistro.toLongLong()}});
        if (q.IsEmpty()) {
            aMensagensRetorno.append(QStringLiteral("Lei não encontrada: ") + aFiltroRegistro);
            return false;
        }
        // Must be set before the send ends: GravaProtocolo files the receipt under this key.
        FChave = q.FieldByName(QStringLiteral("PK_AUTORCAM")).AsString();
        aJson["numeroLei"] = Json::Text(q.FieldByName(QStringLiteral("LEI")).AsString());
        aJson["tipoLei"] = Json::Text(q.FieldByName(QStringLiteral("TIPOLEI")).AsString());
        // The text "null" must leave as a JSON null, here and inside the array below; the pipeline
        // tests compare the exact body.
        aJson["observacao"] = Json::Text(QStringLiteral("null"));
        // 123450 with two decimals is 1234.50; the trailing zero must survive into the body.
        aJson["valor"] = Json::Amount(Decimal(123450, 2));
        aJson["itens"] = Json::Value::array({Json::Text(QStringLiteral("null")), Json::Int(2)});
        if (!anexo.isEmpty()) {
            // A failed download does not stop the building: the message goes to the list and the
            // method still returns true.
            caminhoAnexo = BaixaArquivoFluxo(anexo, QStringLiteral("pdf"), aMensagensRetorno);
            aJson["arquivo"] = Json::Text(ArquivoParaBase64(caminhoAnexo));
        }
        return true;
    }
    bool MontaJsonFinalizacao(Json::Value& aJson) override
    {
        if (!comFinalizacao)
            return false;
        aJson["chavePacote"] = Json::Text(QStringLiteral("null"));
        aJson["quantidadeLancamentoContabilPU"] = Json::Int(1);
        return true;
    }
    QString GetPeriodo() override { return periodo; }
    void GravaProtocolo() override
    {
        ++gravacoes;
        TReciboProtocolo r;
        r.Chave = FChave;
        r.Empresa = entidade;
        r.CodigoRegistro = FCodigoRegistroETalvor;
        r.IdRemessa = FIDRemessaETalvor;
        r.Usuario = FZomp_Usuario;
        r.Homologa = FHomologa;
        r.Exercicio = GetExercicio();
        // The receipt is filed as a commitment although the data comes from AUTORCAM, so tests
        // look for it under TABELA 'DESPES'.
        TProtocoloTCE(*Conexao()).GravaRecibo(*TipoProtocolo(QStringLiteral("Empenhos")), r);
    }
    void LiberaObjetos() override { ++liberacoes; }

    const QString& CodigoRegistro() const { return FCodigoRegistroETalvor; }
    const QString& IdRemessa() const { return FIDRemessaETalvor; }
    const QString& Chave() const { return FChave; }
    using TEtalvorJsonPadrao::AbreQuery;
    using TEtalvorJsonPadrao::ArquivoParaBase64;
    using TEtalvorJsonPadrao::BaixaArquivoFluxo;
    using TEtalvorJsonPadrao::GetExercicio;
    using TEtalvorJsonPadrao::PastaTemporaria;
    using TEtalvorJsonPadrao::StreamParaBase64;
};

// Installation, database and court double of one test.
class Ambiente {
public:
    explicit Ambiente(DbMode mode)
        : db(mode, {QStringLiteral("schema/core.sql"), QStringLiteral("data/core.sql"),
                    QStringLiteral("schema/protocolo.sql"), QStringLiteral("schema/pipeline.sql"),
                    QStringLiteral("schema/fluxo.sql")})
    {
        // Refused token requests are tried up to five times; an empty pause lets those tests run
        // without waiting.
        TZOMPEtalvorRequest::SetPausa([](int) {});
        court.setRepresentante(kRepresentante, kSenhaRepresentante);
        court.addEntidade(kCodigoUg, kTokenProducao);
        court.addEntidade(QStringLiteral("0909"), kTokenHomologacao);
        // Started before the INI is written, because both addresses in it derive from the double's
        // base URL.
        court.start();
        EscreveIni(court.baseUrl(), court.baseUrl() + QStringLiteral("/homolog"));
        Instalacao::Grava(QStringLiteral("RepresentanteUsuario"), kRepresentante, false);
        Instalacao::Grava(QStringLiteral("RepresentanteSenha"), kSenhaRepresentante, true);
        InstalaConfiguracaoEtalvor();

        cnx = db.connect();
        // Entity 1 gets a production token only. Tests of a homologation send without a token rely
        // on that, and those that need one set it on entity 2.
        cnx->execute(QStringLiteral("UPDATE TABEMPRESA SET CODLO_TCE = :C, TOKEN_TCE = :T WHERE EMPRESA = 1"),
                     {{QStringLiteral("C"), kCodigoUg}, {QStringLiteral("T"), kTokenProducao}});
        // Both texts contain "/" so that a body comparison shows whether it was escaped.
        cnx->execute(QStringLiteral("INSERT INTO AUTORCAM (PK_AUTORCAM, DB, LEI, TIPOLEI, LEI_ORCAMENTO) "
                                    "VALUES (501, 1, '2.001/2025', 'LOA/2026', 'S')"));
        cadcli = std::make_unique<TCadCli>(cnx.get(), -1);
    }
    ~Ambiente()
    {
        // The hooks outlive this object, so they are emptied here to keep one test's settings out
        // of the next.
        TZOMPEtalvorRequest::SetConfiguracao({});
        TZOMPEtalvorRequest::SetPausa({});
    }

    // Can be called again during a test to change the addresses; it rewrites the whole file, and a
    // builder that has already read its settings keeps the old ones.
    void EscreveIni(const QString& producao, const QString& homologacao)
    {
        inst.escreveIni(QStringLiteral("[ZOMP]\nano=2025\nSO_Servidor=LINUX\nCaminho_Base_Dados=") + inst.pasta()
                        + QStringLiteral("ZOMP_8/\n[ETALVOR_CONFIG]\nWebServiceProducao=") + producao
                        + QStringLiteral("\nWebServiceHomologacao=") + homologacao + QStringLiteral("\n"));
    }

    std::unique_ptr<TBuilderTeste> Builder()
    {
        // The null argument is the document-flow facade; tests that download a document construct
        // TBuilderTeste themselves and pass one. The connection and client record are borrowed, so
        // the builder must not outlive this object.
        auto b = std::make_unique<TBuilderTeste>(cnx.get(), cadcli.get(), nullptr);
        b->FZomp_Usuario = QStringLiteral("MARIA");
        return b;
    }

    Row Protocolo(const QString& tabela, const QString& chave)
    {
        return cnx->selectOne(QStringLiteral("SELECT * FROM TCE_PROTOCOLO WHERE TABELA = :T AND CHAVE = :C"),
                              {{QStringLiteral("T"), tabela}, {QStringLiteral("C"), chave}});
    }
    long long ContaProtocolos()
    {
        return dbvalue::toInt64(cnx->selectOne(QStringLiteral("SELECT COUNT(*) FROM TCE_PROTOCOLO")).values.at(0));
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

    InstalacaoTeste inst;
    TestDatabase db;
    CourtDouble court;
    // Members are destroyed in reverse order: cadcli, which was given this connection, goes first,
    // then the connection, and the database after both.
    std::unique_ptr<Connection> cnx;
    std::unique_ptr<TCadCli> cadcli;
};

inline QByteArray LeArquivo(const QString& caminho)
{
    QFile f(caminho);
    // A file that cannot be opened reads as empty, so a test that must tell the two apart checks
    // for existence as well.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

} // namespace pipeline
