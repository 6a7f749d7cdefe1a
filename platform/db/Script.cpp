/*
 * Cuts an isql-style script into statements and runs them one by one on a connection. SplitScript
 * walks the text once, and its finish step either stores the collected text as a statement or, for
 * SET TERM, takes over the new terminator. RunScript splits the whole script before the first
 * statement runs, then leaves out what IsIsqlCommand and IsCommitOrRollback recognise. Both tests
 * are anchored at the start, so they rely on stripLeading having removed comments first.
 */
#include "platform/db/Script.h"

#include "platform/db/ConnectionImpl.h"

#include <QFile>
#include <QRegularExpression>

namespace {
// Drops comments and blank space in front of a statement.
QString stripLeading(const QString& s)
{
    qsizetype i = 0;
    const qsizetype n = s.size();
    for (;;) {
        while (i < n && s[i].isSpace())
            ++i;
        if (i + 1 < n && s[i] == u'-' && s[i + 1] == u'-') {
            const qsizetype e = s.indexOf(u'\n', i);
            i = e < 0 ? n : e + 1;
        } else if (i + 1 < n && s[i] == u'/' && s[i + 1] == u'*') {
            const qsizetype e = s.indexOf(QLatin1String("*/"), i + 2);
            // An unclosed comment swallows the rest, which leaves an empty statement that finish()
            // drops.
            i = e < 0 ? n : e + 2;
        } else {
            break;
        }
    }
    return s.mid(i).trimmed();
}
} // namespace

bool IsIsqlCommand(const QString& stmt)
{
    // Only listed words count, so "SET GENERATOR g TO 5" still goes to the server.
    static const QRegularExpression re(
        QStringLiteral("^SET\\s+(SQL\\s+DIALECT|NAMES|AUTODDL|AUTO|ECHO|LIST|BAIL|HEADING|STATS|PLAN|PLANONLY|COUNT|"
                       "WARNINGS|WNG|BLOB|BLOBDISPLAY|TIME|ROWCOUNT|TERM|EXPLAIN|WIDTH|SQLDA_DISPLAY|EXEC_PATH_DISPLAY)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    return re.match(stmt).hasMatch();
}

bool IsCommitOrRollback(const QString& stmt)
{
    // Anchored at both ends: "ROLLBACK TO SAVEPOINT x" is no match and is run.
    static const QRegularExpression re(QStringLiteral("^(COMMIT|ROLLBACK)(\\s+WORK)?$"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re.match(stmt).hasMatch();
}

QStringList SplitScript(const QString& script)
{
    static const QRegularExpression setTerm(QStringLiteral("^SET\\s+TERM\\s+(\\S+)$"),
                                            QRegularExpression::CaseInsensitiveOption);
    QStringList out;
    QString term = QStringLiteral(";");
    QString current;
    qsizetype i = 0;
    const qsizetype n = script.size();
    const auto finish = [&]() {
        const QString stmt = stripLeading(current);
        current.clear();
        if (stmt.isEmpty())
            return;
        const auto m = setTerm.match(stmt);
        if (m.hasMatch()) {
            // "SET TERM ^ ;" arrives here as "SET TERM ^", and from then on "^" ends a statement
            // and ";" is plain text.
            term = m.captured(1);
            return;
        }
        out << stmt;
    };
    while (i < n) {
        const QChar c = script[i];
        // Quoted text is copied whole, so a terminator inside it does not split. A doubled quote
        // as in 'it''s' reads as two adjacent literals, with the same result.
        if (c == u'\'' || c == u'"') {
            qsizetype j = i + 1;
            while (j < n && script[j] != c)
                ++j;
            j = std::min(j + 1, n);
            current += script.mid(i, j - i);
            i = j;
            continue;
        }
        if (c == u'-' && i + 1 < n && script[i + 1] == u'-') {
            qsizetype e = script.indexOf(u'\n', i);
            e = e < 0 ? n : e;
            current += script.mid(i, e - i);
            i = e;
            continue;
        }
        if (c == u'/' && i + 1 < n && script[i + 1] == u'*') {
            qsizetype e = script.indexOf(QLatin1String("*/"), i + 2);
            e = e < 0 ? n : e + 2;
            current += script.mid(i, e - i);
            i = e;
            continue;
        }
        if (script.mid(i, term.size()) == term) {
            i += term.size(); // before finish(), which may change the terminator
            finish();
            continue;
        }
        current += c;
        ++i;
    }
    // The last statement may lack a terminator.
    finish();
    return out;
}

void RunScript(Connection& connection, const QString& script)
{
    for (const QString& stmt : SplitScript(script)) {
        if (IsIsqlCommand(stmt) || IsCommitOrRollback(stmt))
            continue;
        try {
            connection.impl()->run(fbdb::Positional{stmt, {}}, fbdb::Fetch::None);
        } catch (const DbError& e) {
            // The statement may be a long procedure body, so just its first line leads the
            // message; kind and codes pass on unchanged.
            const QString firstLine = stmt.section(u'\n', 0, 0).trimmed();
            throw DbError(e.kind(), firstLine + QStringLiteral("\n") + e.message(), e.iscCodes(), e.sqlCode());
        }
    }
}

void RunScriptFile(Connection& connection, const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw DbError(DbError::Kind::Usage, QStringLiteral("Cannot open script %1: %2").arg(path, f.errorString()));
    RunScript(connection, QString::fromUtf8(f.readAll()));
}
