/*
 * Lets tests run the rules service without a database. Each SELECT is first logged and then
 * matched by its opening words; the matching branch builds a small result set from the public
 * fields, which a test sets before the service asks. Main and chart statements have separate logs
 * and separate sets of known texts. An unknown statement throws, so a new or reworded query in the
 * service needs a branch here.
 */
#pragma once
// In-memory stand-in of the rules service's data access: answers the statements the service runs
// at creation and in its usage check from a few values, and records every statement and disconnect.
#include "pcasp/IPCASP.h"
#include "platform/db/MemDataSet.h"

#include <QStringList>
#include <QVariant>
#include <array>
#include <optional>
#include <stdexcept>
#include <vector>

class FakeDataAccess : public IPCASPDataAccess {
public:
    int qtdCadcli = 1;
    // Without a value the result has its column but no row, which differs from a row holding an
    // empty text.
    std::optional<QString> pcasp = QStringLiteral("S");   // CADCLI.PCASP; nullopt: no row
    QString cgc;                                           // CADCLI.CGC
    std::optional<std::array<QString, 3>> flags;           // ESTADOS_PCASP row; nullopt: no row
    std::optional<QString> exercInicial;                   // ESTADOS_PCASP.EXERC_INICIAL; nullopt: no row

    QStringList sqlPrincipal;
    QStringList sqlPCASP;
    int desconectas = 0;

    void Consulta(const QString& SQL, MemDataSet& Dados) override
    {
        // Logged before matching, so a statement that ends in the exception is recorded too.
        sqlPrincipal << SQL;
        if (SQL.startsWith(QLatin1String("select count(CGC) from cadcli")))
            Preenche(Dados, {{QStringLiteral("COUNT"), FieldType::BigInt}}, {{qtdCadcli}});
        else if (SQL.startsWith(QLatin1String("select pcasp from cadcli")))
            Preenche(Dados, {{QStringLiteral("PCASP"), FieldType::VarChar}},
                     pcasp ? Linhas{{*pcasp}} : Linhas{});
        else if (SQL.startsWith(QLatin1String("select cgc from cadcli")))
            Preenche(Dados, {{QStringLiteral("CGC"), FieldType::VarChar}}, {{cgc}});
        else
            throw std::runtime_error("unexpected main SELECT: " + SQL.toStdString());
    }

    void ConsultaPCASP(const QString& SQL, MemDataSet& Dados) override
    {
        sqlPCASP << SQL;
        if (SQL.startsWith(QLatin1String("select UTILIZA_RECEITA_PADRAO"))) {
            Linhas l;
            // The columns are defined even when there are no flags; only the row is left out.
            if (flags)
                l.push_back({(*flags)[0], (*flags)[1], (*flags)[2]});
            Preenche(Dados,
                     {{QStringLiteral("UTILIZA_RECEITA_PADRAO"), FieldType::VarChar},
                      {QStringLiteral("UTILIZA_DESPESA_PADRAO"), FieldType::VarChar},
                      {QStringLiteral("UTILIZA_PLANO_PADRAO"), FieldType::VarChar}},
                     l);
        } else if (SQL.startsWith(QLatin1String("select exerc_inicial from ESTADOS_PCASP"))) {
            Preenche(Dados, {{QStringLiteral("EXERC_INICIAL"), FieldType::VarChar}},
                     exercInicial ? Linhas{{*exercInicial}} : Linhas{});
        } else {
            throw std::runtime_error("unexpected chart SELECT: " + SQL.toStdString());
        }
    }

    void Desconecta() override { ++desconectas; }

    // Counts the logged statements that begin with the given text, case included, so a test can
    // check how often a query ran.
    int Contagem(const QStringList& sqls, const QString& inicio) const
    {
        int n = 0;
        for (const QString& s : sqls)
            n += s.startsWith(inicio) ? 1 : 0;
        return n;
    }

private:
    using Linhas = std::vector<QVariantList>;
    struct Coluna {
        QString nome;
        FieldType tipo;
    };

    // Rebuilds the data set from scratch, since the caller may pass one still holding an earlier
    // result. The old definitions must go before the new columns are added, and the data set must
    // exist before rows are appended.
    static void Preenche(MemDataSet& Dados, const std::vector<Coluna>& colunas, const Linhas& linhas)
    {
        Dados.Close();
        Dados.ClearFieldDefs();
        for (const Coluna& c : colunas) {
            FieldDef d;
            d.name = c.nome;
            d.type = c.tipo;
            d.size = 20;
            Dados.AddFieldDef(d);
        }
        Dados.CreateDataSet();
        for (const QVariantList& l : linhas) {
            Dados.Append();
            // Values are placed by position, so a row must list them in the order of the columns.
            // A shorter row leaves its last fields unset.
            for (int i = 0; i < l.size(); ++i)
                Dados.Fields(i).SetValue(l.at(i));
            Dados.Post();
        }
    }
};
