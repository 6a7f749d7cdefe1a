/*
 * Gives a value-parameterised test its own database and one open connection, built before the body
 * runs and released after it, plus a shortcut for reading one value.
 */
#pragma once
// Fresh test database per test, in every mode the machine offers (embedded, local server).
#include "platform/db/Connection.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

class DbTest : public ::testing::TestWithParam<DbMode> {
protected:
    void SetUp() override
    {
        db = std::make_unique<TestDatabase>(GetParam(), QStringList{QStringLiteral("schema/dbtest.sql")});
        conn = db->connect();
    }
    void TearDown() override
    {
        // The connection goes first, as it is attached to the database that db holds.
        conn.reset();
        db.reset();
    }

    QVariant scalar(const QString& sql, const ParamList& params = {})
    {
        const Row r = conn->selectOne(sql, params);
        // No row gives an invalid QVariant.
        return r.isEmpty() ? QVariant() : r.values.at(0);
    }

    std::unique_ptr<TestDatabase> db;
    std::unique_ptr<Connection> conn;
};

inline const QString kAccented = QStringLiteral("A\u00e7\u00e3o P\u00fablica \u2013 R$");
