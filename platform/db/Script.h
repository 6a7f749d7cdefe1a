#pragma once
// Runs an isql-style script on a connection: statements end with the current terminator,
// "SET TERM x ;" changes it, comments (-- and /* */) and quoted text are respected,
// "COMMIT;" commits, "SET ..." lines other than SET TERM are ignored.
#include "platform/db/Connection.h"

#include <QStringList>

// An isql command that is no SQL ("SET SQL DIALECT 3", "SET NAMES ...", "SET TERM ...", ...): skipped.
bool IsIsqlCommand(const QString& stmt);
// "COMMIT", "ROLLBACK", with or without "WORK" (any case): transaction control of a script.
bool IsCommitOrRollback(const QString& stmt);
// Splits a script into statements (without terminators, trimmed, empty ones dropped).
QStringList SplitScript(const QString& script);
// Runs every statement in a transaction of its own, committed at once (DDL is usable by the next
// statement); throws DbError naming the statement's first line on failure.
void RunScript(Connection& connection, const QString& script);
void RunScriptFile(Connection& connection, const QString& path); // UTF-8 file
