#pragma once
// The ledger's test ground: an installation whose year's database holds the ledger table, the
// central and the FireDAC data modules over it, the ledger on FDCnx, and small helpers to put rows
// in and read them back directly.
#include "reporting/core/ProtocoloTCE.h"
#include "tests/data_fd/AmbienteFD.h"

#include <QDate>
#include <QTime>
#include <gtest/gtest.h>

#include <map>
#include <vector>

#define Q QStringLiteral

struct AmbienteLedger {
    AmbienteFD a;
    TProtocoloTCE protocolo;

    explicit AmbienteLedger(DbMode mode, const QStringList& dados = {Q("data/core.sql")})
        : a(mode, dados + QStringList{Q("schema/protocolo.sql")})
        , protocolo(*a.fd->FDCnx)
    {
        a.sessao(Q("ANA"));
    }
    ~AmbienteLedger() { ZOMP_Usuario.clear(); }

    Connection& cnx() { return *a.fd->FDCnx; }

    // Inserts one ledger row with the given columns (PK from the generator); returns its key.
    qint64 insere(const std::map<QString, QVariant>& colunas)
    {
        QStringList nomes, valores;
        ParamList params;
        for (const auto& [nome, valor] : colunas) {
            nomes << nome;
            valores << Q(":") + nome;
            params.emplace_back(nome, valor);
        }
        const Row r = cnx().selectOne(Q("INSERT INTO TCE_PROTOCOLO (%1) VALUES (%2) RETURNING PK_TCE_PROTOCOLO")
                                          .arg(nomes.join(u','), valores.join(u',')),
                                      params);
        return dbvalue::toInt64(r.values.at(0));
    }

    // Every ledger row (optionally limited by a condition without values), lowest key first.
    std::vector<Row> linhas(const QString& condicao = QString())
    {
        return cnx().selectAll(Q("SELECT * FROM TCE_PROTOCOLO ") + (condicao.isEmpty() ? QString() : Q("WHERE ") + condicao)
                               + Q(" ORDER BY PK_TCE_PROTOCOLO"));
    }

    Row linha(qint64 pk)
    {
        return cnx().selectOne(Q("SELECT * FROM TCE_PROTOCOLO WHERE PK_TCE_PROTOCOLO = :PK"), {{Q("PK"), pk}});
    }
};

// A column of a row as text; "<null>" for null, so that null and empty stay apart.
inline QString txt(const Row& r, const char* coluna)
{
    const QVariant v = r.value(QString::fromLatin1(coluna));
    return v.isNull() ? Q("<null>") : dbvalue::toString(v);
}

inline std::string NomeModo(const ::testing::TestParamInfo<DbMode>& info)
{
    return DbModeName(info.param);
}
