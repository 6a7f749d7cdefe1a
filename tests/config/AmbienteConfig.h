/*
 * Base builds a database from the listed scripts, opens one connection and loads the client record
 * through it; tests pass the raw pointers of both to the module under test. The tests then seed
 * and check tables by plain SQL over that connection, going past the module's datasets, so an edit
 * not yet saved can be told from a stored one. What the module says is caught in two places:
 * Mensagens takes its messages and questions, ErrosBanco the database errors. Both recorders have
 * to be in place before the action whose texts are checked.
 */
#pragma once
// What the settings data module tests share: a year's database made from the settings fixtures,
// its client record of the chosen exercise, a recorder of messages and questions, and helpers to
// read and write rows.
#include "config/DmConfiguracoes.h"
#include "data/AppException.h"
#include "data/CadCli.h"
#include "data/Instalacao.h"
#include "data/Tdm.h"
#include "platform/sheet/Planilha.h"
#include "tests/support/InstalacaoTeste.h"
#include "tests/support/TestDatabase.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <memory>
#include <ostream>

// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stand in QString's own
// namespace, the global one, and not in config_teste. Failed comparisons then show the text in
// quotes.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace config_teste {

inline QStringList ScriptsConfig()
{
    return {QStringLiteral("schema/core.sql"), QStringLiteral("schema/log.sql"), QStringLiteral("schema/fd.sql"),
            QStringLiteral("schema/protocolo.sql"), QStringLiteral("schema/configuracoes.sql"),
            QStringLiteral("data/core.sql")};
}

// Messages shown and questions asked, with the answer given to every question.
struct Mensagens : IMensagens {
    QStringList mensagens;
    QStringList perguntas;
    // Starts as yes, so an action that asks first goes ahead unless the test sets this to false.
    bool resposta = true;
    void Mensagem(const QString& texto, TTipoMensagem) override { mensagens << texto; }
    bool Pergunta(const QString& texto) override
    {
        perguntas << texto;
        return resposta;
    }
};

struct Memo : IMemo {
    QStringList linhas;
    void Clear() override { linhas.clear(); }
    void AddLine(const QString& l) override { linhas << l; }
    QString Text() const override { return linhas.join(QLatin1Char('\n')); }
    // Splitting an empty text gives one empty line, while Clear leaves none: Text() is empty in
    // both cases, but linhas.size() is 1 or 0.
    void SetText(const QString& t) override { linhas = t.split(QLatin1Char('\n')); }
};

// The database errors shown through the application's message sink.
struct ErrosBanco {
    QStringList textos;
    ErrosBanco()
    {
        // The sink keeps this, so the object must stay at one address while it is installed.
        SetMessageSink([this](const QString&, const QString& t, MsgKind) { textos << t; });
    }
    // Without this the sink would later write into a destroyed list. It leaves an empty sink, not
    // the previous one, so two recorders should not overlap.
    ~ErrosBanco() { SetMessageSink({}); }
};

class Base {
public:
    explicit Base(DbMode mode, int exercicio = 2025, const QString& arquivo = QStringLiteral("test.fdb"))
        : db(mode, ScriptsConfig(), arquivo)
    {
        cnx = db.connect();
        Exercicio(exercicio);
    }
    void Exercicio(int ano)
    {
        // There is no WHERE: each CADCLI row takes the year. The record is rebuilt afterwards so
        // that it loads the new value, which destroys the old object; a module still holding its
        // pointer must not be used after this call.
        cnx->execute(QStringLiteral("UPDATE CADCLI SET MEXER = :A"), {{QStringLiteral("A"), QString::number(ano)}});
        cadcli = std::make_unique<TCadCli>(cnx.get(), -1);
    }
    void Executa(const QString& sql, const ParamList& p = {}) { cnx->execute(sql, p); }
    QString Valor(const QString& sql, const ParamList& p = {})
    {
        const Row r = cnx->selectOne(sql, p);
        // The marker keeps a missing row apart from a row whose value is empty.
        return r.isEmpty() ? QStringLiteral("<nenhuma>") : dbvalue::toString(r.values.at(0));
    }
    // Reads the first value with no check for an empty row, so the query has to return one, as
    // COUNT(*) does.
    long long Conta(const QString& sql) { return dbvalue::toInt64(cnx->selectOne(sql).values.at(0)); }
    // A ledger row; returns its key.
    qint64 Protocolo(const QString& tabela, const QVariant& chave, const QString& tipo1, const QString& recibo,
                     const QString& enviou, int empresa = 1, const QString& tipo2 = QString())
    {
        // Empty tipo1 and tipo2 are stored as NULL, but recibo is tested with isNull: an empty,
        // non-null receipt stays an empty text.
        const Row r = cnx->selectOne(
            QStringLiteral("INSERT INTO TCE_PROTOCOLO (PK_TCE_PROTOCOLO, DB, TABELA, CHAVE, TIPO1, TIPO2, EMPRESA, ENVIOU, "
                           "CANCELA, RETORNO_REGINF) VALUES (-1, 1, :T, :C, :T1, :T2, :E, :ENV, 'N', :R) "
                           "RETURNING PK_TCE_PROTOCOLO"),
            {{QStringLiteral("T"), tabela},
             {QStringLiteral("C"), dbvalue::toString(chave)},
             {QStringLiteral("T1"), tipo1.isEmpty() ? QVariant() : QVariant(tipo1)},
             {QStringLiteral("T2"), tipo2.isEmpty() ? QVariant() : QVariant(tipo2)},
             {QStringLiteral("E"), empresa},
             {QStringLiteral("ENV"), enviou},
             {QStringLiteral("R"), recibo.isNull() ? QVariant() : QVariant(recibo)}});
        return dbvalue::toInt64(r.values.at(0));
    }

    // Declaration order matters: members die in reverse, so the client record goes before its
    // connection and the connection before the database.
    TestDatabase db;
    std::unique_ptr<Connection> cnx;
    std::unique_ptr<TCadCli> cadcli;
};

// An installation folder whose protected settings hold the support-login prefix.
struct InstalacaoTesteMostra {
    InstalacaoTeste inst;
    InstalacaoTesteMostra() { inst.escreveIni(QStringLiteral("[ZOMP]\nano=2025\n")); }
    void Prefixo(const QString& p) { Instalacao::Grava(QStringLiteral("PrefixoLoginSuporte"), p, false); }
};

inline QString Fixture(const QString& relativo)
{
    return TestDatabase::fixturePath(relativo);
}

} // namespace config_teste
