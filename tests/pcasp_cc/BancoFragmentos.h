#pragma once
// One fragment database per mode, shared by every fragment test: the ledger entries with every
// column a fragment names, two entries (one per group of members, each on its own account), and
// the rows of the tables that the fragments read. Each test places a fragment in a real query
// restricted to its entry, so Firebird prepares and runs it.
#include "platform/db/Connection.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <QString>

#include <memory>

// Entry of the MS, MG, AC, AM, BA and MT members and of the default: account 821110100 ('F').
inline constexpr int kLancamentoPrimeiros = 1;
// Entry of the PA, PB, PE, PI, PR, RO, RR, SE and standard-chart members: account 111110100 ('P').
inline constexpr int kLancamentoPlanos = 2;

class FragmentosSql : public ::testing::TestWithParam<DbMode> {
public:
    static void TearDownTestSuite();
    void SetUp() override;

    // " WHERE CONDIA_TCE.SEQUENCIA = n": the query reads that entry only.
    static QString SoLancamento(int sequencia);
    // Runs the statement; exactly one row is expected. A failure is reported with the statement.
    Row Executa(const QString& sql);
    // The value of the last column of that name in the row (several items may share a name).
    static QVariant Coluna(const Row& r, const QString& coluna);

    std::unique_ptr<Connection> conexao;
};
