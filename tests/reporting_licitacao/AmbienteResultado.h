#pragma once
// The tests of the homologation, direct purchase, accreditation and occurrence documents run in the
// contract family's environment (installation, court double, client record, ledger readers, golden
// documents of this folder) over a database that also holds the bid results of
// tests/fixtures/data/licitacao_resultado.sql.
#include "tests/reporting_contratos/AmbienteContratos.h"

namespace resultado_teste {

using namespace contratos_teste;

inline QStringList ScriptsResultado()
{
    return ScriptsContratos() << QStringLiteral("schema/licitacao_resultado.sql")
                              << QStringLiteral("data/licitacao_resultado.sql");
}

class AmbienteResultado : public Ambiente {
public:
    explicit AmbienteResultado(DbMode mode, int exercicio = 2026)
        : Ambiente(mode, exercicio, ScriptsResultado())
    {
    }
};

// The protocol rows of (TABELA, CHAVE) in key order, each as "TIPO1 TIPO2 ENVIOU RETORNO_REGINF"
// followed by the further columns asked ("-" for an empty value).
inline QStringList Linhas(Ambiente& amb, const QString& tabela, const QString& chave,
                          std::initializer_list<const char*> mais = {})
{
    QStringList r;
    for (const Row& p : amb.Protocolos(tabela, chave)) {
        QStringList partes;
        for (const char* c : {"TIPO1", "TIPO2", "ENVIOU", "RETORNO_REGINF"})
            partes << (Campo(p, c).isEmpty() ? QStringLiteral("-") : Campo(p, c));
        for (const char* c : mais)
            partes << (Campo(p, c).isEmpty() ? QStringLiteral("-") : Campo(p, c));
        r << partes.join(u' ');
    }
    return r;
}

// The registration code the court double gave last.
inline QString UltimoRegistro(Ambiente& amb)
{
    const auto registros = amb.court.registros();
    return registros.isEmpty() ? QString() : registros.last().codigoRegistroInformacao;
}

} // namespace resultado_teste
