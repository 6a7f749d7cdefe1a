/*
 * Builds identifiers from random UUIDs; the shorter code's odd indexes skip the fixed version
 * digit at index 12.
 */
#include "attachments/GUIDUtils.h"

#include <QUuid>

QString TGUIDUtils::GetNewGUID()
{
    return QUuid::createUuid().toString(QUuid::Id128).toUpper();
}

QString TGUIDUtils::GetAuthenticityCode()
{
    const QString guid = GetNewGUID();
    QString codigo;
    for (int i = 1; i < guid.size(); i += 2)
        codigo += guid.at(i);
    return codigo;
}
