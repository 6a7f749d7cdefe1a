#pragma once
// What the contract-family tests share: the sending environment of tests/support/AmbienteEnvio.h
// on a database made from the contract fixtures, the protocol rows of a record, the legal-acts send
// controller with the screen's recorders, and the checks of a receipt and of a refused record.
#include "data/Tdm.h"
#include "reporting/atos/BuildersAtos.h"
#include "reporting/atos/DmAtosJuridicos.h"
#include "tests/support/AmbienteEnvio.h"
#include "tests/support/FluxoTeste.h"
#include "tests/support/ProgressoTeste.h"
#include "tests/support/TelaTeste.h"

#include <functional>

namespace contratos_teste {

using envio_teste::BaseDemo;
using envio_teste::Campo;
using envio_teste::Chaves;
using envio_teste::ConfereGolden;
using envio_teste::FluxoTeste;
using envio_teste::kCodigoUg;
using envio_teste::kRepresentante;
using envio_teste::kSenhaRepresentante;
using envio_teste::kToken;
using envio_teste::Monta;
using envio_teste::ScriptsDemo;
using envio_teste::Textos;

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

class Ambiente : public envio_teste::Ambiente {
public:
    // aScripts: the contract family's, or those of a family that builds on them.
    explicit Ambiente(DbMode mode, int exercicio = 2026, const QStringList& aScripts = ScriptsContratos())
        : envio_teste::Ambiente(mode, aScripts, exercicio)
    {
    }

    // Every protocol row of a TABELA and CHAVE, in key order.
    std::vector<Row> Protocolos(const QString& tabela, const QString& chave)
    {
        return cnx->selectAll(QStringLiteral("SELECT * FROM TCE_PROTOCOLO WHERE TABELA = :T AND CHAVE = :C "
                                             "ORDER BY PK_TCE_PROTOCOLO"),
                              {{QStringLiteral("T"), tabela}, {QStringLiteral("C"), chave}});
    }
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

} // namespace contratos_teste
