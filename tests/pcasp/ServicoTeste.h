#pragma once
// A rules service for a state and exercise over the in-memory data access (no database), and the
// golden files of the rules service's tests.
#include "FakeDataAccess.h"

#include "pcasp/TPCASP.h"

#include <QString>

#include <map>
#include <memory>
#include <ostream>

// Texts in failure messages as texts.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

// An ESTADOS_PCASP row: the standard-table flags of revenue, expense and chart.
inline std::array<QString, 3> Flags(const char* r, const char* d, const char* p)
{
    return {QString::fromLatin1(r), QString::fromLatin1(d), QString::fromLatin1(p)};
}

// ESTADOS_PCASP flags (revenue, expense, chart); nullopt: the state has no row.
inline std::unique_ptr<TPCASP> Servico(const QString& estado, const QString& exercicio,
                                       std::optional<std::array<QString, 3>> flags = std::nullopt)
{
    auto acesso = std::make_shared<FakeDataAccess>();
    acesso->flags = flags;
    return std::make_unique<TPCASP>(estado, exercicio, acesso, -1);
}

// A golden file of tests/pcasp/golden: one case a line, "<key>\t<text>|" (the bar keeps trailing
// blanks visible). With VELMORASK_GOLDEN_ESCREVE=1 in the environment the file is written anew
// from the texts the test computes.
class Golden {
public:
    explicit Golden(const QString& arquivo);
    ~Golden();  // writes the file in writing mode
    // The expected text of a case; adds a failure when the case is missing (not in writing mode).
    void Confere(const QString& chave, const QString& texto);

private:
    QString m_arquivo;
    bool m_escreve = false;
    std::map<QString, QString> m_casos;
    std::map<QString, QString> m_novos;
};
