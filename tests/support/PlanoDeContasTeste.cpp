/*
 * Builds one chart-of-accounts database per DbMode on first request, shares it with later callers
 * and links its folder into test installations as TABDEF.
 */
#include "tests/support/PlanoDeContasTeste.h"

#include <QFile>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <mutex>

namespace {

std::mutex g_mutex;
std::map<DbMode, std::unique_ptr<TestDatabase>> g_planos;

// The databases go while the Firebird library is still up: after the last test, not at exit.
class Limpeza : public ::testing::Environment {
public:
    void TearDown() override
    {
        std::lock_guard lock(g_mutex);
        g_planos.clear();
    }
};

[[maybe_unused]] ::testing::Environment* const g_limpeza = ::testing::AddGlobalTestEnvironment(new Limpeza);

} // namespace

const TestDatabase& PlanoDeContasTeste(DbMode mode)
{
    std::lock_guard lock(g_mutex);
    // A new mode starts as a null entry, which the reference lets the code below fill in place.
    auto& plano = g_planos[mode];
    if (!plano)
        plano = std::make_unique<TestDatabase>(
            mode, QStringList{QStringLiteral("schema/tce_pcasp.sql"), QStringLiteral("data/tce_pcasp.sql")},
            QStringLiteral("TCE_PCASP.FDB"));
    return *plano;
}

// base needs its trailing slash, since TABDEF is appended directly; an existing TABDEF there makes
// this throw.
void LigaPlanoDeContas(const QString& base, DbMode mode)
{
    if (!QFile::link(PlanoDeContasTeste(mode).folder(), base + QStringLiteral("TABDEF")))
        throw std::runtime_error("cannot link the chart-of-accounts database");
}
