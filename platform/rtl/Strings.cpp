/*
 * Quotes SQL text and trims, filters, compares and splits strings without shared state; Trim and
 * SameText are built on the one-sided trims and on CompareText.
 */
#include "platform/rtl/Strings.h"

namespace {
// Goes by the UTF-16 code, so a no-break space (0xA0) counts as text and stays.
bool isTrimmed(QChar c)
{
    return c.unicode() <= u' ';
}
} // namespace

QString QuotedStr(const QString& text)
{
    QString out;
    out.reserve(text.size() + 2);
    out += u'\'';
    for (const QChar c : text) {
        out += c;
        if (c == u'\'')
            out += c;
    }
    out += u'\'';
    return out;
}

QString OnlyDigits(const QString& text)
{
    QString out;
    for (const QChar c : text)
        if (c.unicode() >= u'0' && c.unicode() <= u'9')
            out += c;
    return out;
}

QString Trim(const QString& text)
{
    return TrimRight(TrimLeft(text));
}

QString TrimLeft(const QString& text)
{
    qsizetype b = 0;
    while (b < text.size() && isTrimmed(text[b]))
        ++b;
    return text.mid(b);
}

QString TrimRight(const QString& text)
{
    qsizetype e = text.size();
    while (e > 0 && isTrimmed(text[e - 1]))
        --e;
    return text.left(e);
}

int CompareText(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive);
}

bool SameText(const QString& a, const QString& b)
{
    return CompareText(a, b) == 0;
}

// Each character of delimiters cuts on its own: with ",;" the text "a,b;c" gives three pieces. The
// append after the loop adds what follows the last delimiter, so "a;" ends with an empty piece.
QStringList SplitString(const QString& text, const QString& delimiters)
{
    QStringList parts;
    QString cur;
    for (const QChar c : text) {
        if (delimiters.contains(c)) {
            parts << cur;
            cur.clear();
        } else {
            cur += c;
        }
    }
    parts << cur;
    return parts;
}
