#pragma once
// What the send and cancel runs of every area share: a message list as one text, the text of an
// error as the user reads it, and a data set kept quiet while a run walks it.
#include "platform/db/DataSet.h"
#include "platform/db/DbError.h"
#include "platform/rtl/Format.h"

#include <QString>
#include <QStringList>

#include <exception>

// The lines of a list, each ended by CR LF (as a text list gives its text).
inline QString TextoLista(const QStringList& aLinhas)
{
    QString r;
    for (const QString& l : aLinhas)
        r += l + QStringLiteral("\r\n");
    return r;
}

// The text of an error as the user reads it.
inline QString TextoErro(const std::exception& e)
{
    if (const auto* db = dynamic_cast<const DbError*>(&e))
        return db->message();
    if (const auto* c = dynamic_cast<const ConvertError*>(&e))
        return c->message();
    return QString::fromUtf8(e.what());
}

// Keeps a data set's AfterScroll quiet (its details closed) while a loop walks it.
struct SemRolagem {
    explicit SemRolagem(DataSet& aDados) : dados(aDados) { dados.DisableControls(); }
    ~SemRolagem() { dados.EnableControls(); }
    SemRolagem(const SemRolagem&) = delete;
    SemRolagem& operator=(const SemRolagem&) = delete;
    DataSet& dados;
};
