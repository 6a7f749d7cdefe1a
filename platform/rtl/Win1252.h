#pragma once
// Windows-1252 <-> UTF-16. Bytes 0x81, 0x8D, 0x8F, 0x90 and 0x9D map to the C1 controls of the
// same value (as Windows does); characters without a WIN1252 byte become '?'.
#include <QByteArray>
#include <QString>

QString fromWin1252(const QByteArray& bytes);
QByteArray toWin1252(const QString& text);
// True when every character of text has a WIN1252 byte.
bool isWin1252Encodable(const QString& text);
