#include "platform/rtl/IniFile.h"

#include "platform/rtl/Format.h"
#include "platform/rtl/Win1252.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

namespace {
const QByteArray kBom("\xEF\xBB\xBF", 3);

bool isBlank(QChar c)
{
    const char16_t u = c.unicode();
    return u == u' ' || u == u'\t' || u == u'\r' || u == u'\v' || u == u'\f';
}

QString trimBlanks(const QString& s)
{
    int b = 0, e = s.size();
    while (b < e && isBlank(s[b]))
        ++b;
    while (e > b && isBlank(s[e - 1]))
        --e;
    return s.mid(b, e - b);
}

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

struct Parsed {
    enum Type { Other, Section, Key } type = Other;
    QString name;
    QString value; // raw, blanks around it dropped
};

Parsed parseLine(const QString& line)
{
    Parsed p;
    const QString t = trimBlanks(line);
    if (t.isEmpty() || t[0] == u';')
        return p;
    if (t[0] == u'[') {
        const int close = t.lastIndexOf(u']');
        if (close > 0) {
            p.type = Parsed::Section;
            p.name = trimBlanks(t.mid(1, close - 1));
            return p;
        }
    }
    const int eq = t.indexOf(u'=');
    if (eq <= 0)
        return p;
    p.name = trimBlanks(t.left(eq));
    if (p.name.isEmpty())
        return p;
    p.type = Parsed::Key;
    p.value = trimBlanks(t.mid(eq + 1));
    return p;
}

// A value enclosed in a matching pair of quotes loses them, as the Windows reader does.
QString unquote(const QString& v)
{
    if (v.size() >= 2 && (v[0] == u'"' || v[0] == u'\'') && v.back() == v[0])
        return v.mid(1, v.size() - 2);
    return v;
}

bool hasLineBreak(const QString& s)
{
    return s.contains(u'\n') || s.contains(u'\r');
}
} // namespace

IniFileError::IniFileError(Kind kind, const QString& path, const QString& message)
    : std::runtime_error(message.toStdString()), m_kind(kind), m_path(path), m_message(message)
{
}

IniFile::IniFile(const QString& path, bool writeThrough, Encoding preferred)
    : m_path(path), m_writeThrough(writeThrough), m_preferred(preferred)
{
    load();
}

void IniFile::load()
{
    m_lines.clear();
    m_dirty = false;
    m_exists = false;
    m_encoding = m_preferred;

    const QFileInfo info(m_path);
    if (!info.exists())
        return;
    if (info.isDir())
        throw IniFileError(IniFileError::Kind::Unreadable, m_path,
                           QStringLiteral("Não foi possível ler o arquivo %1: é uma pasta.").arg(m_path));
    QFile f(m_path);
    if (!f.open(QIODevice::ReadOnly))
        throw IniFileError(IniFileError::Kind::Unreadable, m_path,
                           QStringLiteral("Não foi possível ler o arquivo %1: %2").arg(m_path, f.errorString()));
    QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError)
        throw IniFileError(IniFileError::Kind::Unreadable, m_path,
                           QStringLiteral("Não foi possível ler o arquivo %1: %2").arg(m_path, f.errorString()));
    m_exists = true;

    QString text;
    if (bytes.startsWith(kBom)) {
        m_encoding = Encoding::Utf8Bom;
        text = QString::fromUtf8(bytes.constData() + kBom.size(), bytes.size() - kBom.size());
    } else {
        // Plain ASCII fits either encoding: the preferred one, without adding a byte-order mark.
        if (m_encoding == Encoding::Utf8Bom)
            m_encoding = Encoding::Utf8;
        bool ascii = true;
        for (const char c : std::as_const(bytes))
            if (static_cast<unsigned char>(c) >= 0x80) {
                ascii = false;
                break;
            }
        if (!ascii) {
            QStringDecoder dec(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
            text = dec(bytes);
            m_encoding = dec.hasError() ? Encoding::Win1252 : Encoding::Utf8;
        }
        if (m_encoding == Encoding::Win1252)
            text = fromWin1252(bytes);
        else if (ascii)
            text = QString::fromLatin1(bytes);
    }

    qsizetype start = 0;
    while (start < text.size()) {
        const qsizetype nl = text.indexOf(u'\n', start);
        Line line;
        if (nl < 0) {
            line.text = text.mid(start);
            start = text.size();
        } else {
            qsizetype end = nl;
            if (end > start && text[end - 1] == u'\r') {
                --end;
                line.eol = "\r\n";
            } else {
                line.eol = "\n";
            }
            line.text = text.mid(start, end - start);
            start = nl + 1;
        }
        m_lines.push_back(std::move(line));
    }
}

void IniFile::save()
{
    QString text;
    for (const Line& l : m_lines) {
        text += l.text;
        text += QLatin1String(l.eol);
    }
    QByteArray bytes;
    if (m_encoding == Encoding::Win1252) {
        bytes = toWin1252(text);
    } else {
        if (m_encoding == Encoding::Utf8Bom)
            bytes = kBom;
        bytes += text.toUtf8();
    }
    QSaveFile f(m_path);
    f.setDirectWriteFallback(true);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        throw IniFileError(IniFileError::Kind::Unwritable, m_path,
                           QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(m_path, f.errorString()));
    m_exists = true;
    m_dirty = false;
}

template <typename Change>
void IniFile::modify(Change change)
{
    if (m_writeThrough) {
        load();
        if (change())
            save();
    } else if (change()) {
        m_dirty = true;
    }
}

IniFile::Range IniFile::findSection(const QString& section) const
{
    const QString name = trimBlanks(section);
    Range r;
    for (int i = 0; i < static_cast<int>(m_lines.size()); ++i) {
        const Parsed p = parseLine(m_lines[i].text);
        if (p.type != Parsed::Section)
            continue;
        if (r.header >= 0) {
            r.end = i;
            return r;
        }
        if (sameName(p.name, name))
            r.header = i;
    }
    if (r.header >= 0)
        r.end = static_cast<int>(m_lines.size());
    return r;
}

int IniFile::findKey(const Range& r, const QString& key) const
{
    if (r.header < 0)
        return -1;
    const QString name = trimBlanks(key);
    for (int i = r.header + 1; i < r.end; ++i) {
        const Parsed p = parseLine(m_lines[i].text);
        if (p.type == Parsed::Key && sameName(p.name, name))
            return i;
    }
    return -1;
}

QByteArray IniFile::newLineEnding() const
{
    for (const Line& l : m_lines)
        if (!l.eol.isEmpty())
            return l.eol;
    return QByteArrayLiteral("\r\n");
}

QString IniFile::ReadString(const QString& section, const QString& key, const QString& defaultValue) const
{
    const int k = findKey(findSection(section), key);
    if (k < 0)
        return defaultValue;
    return unquote(parseLine(m_lines[k].text).value);
}

int IniFile::ReadInteger(const QString& section, const QString& key, int defaultValue) const
{
    return StrToIntDef(ReadString(section, key, QString()), defaultValue);
}

bool IniFile::ReadBool(const QString& section, const QString& key, bool defaultValue) const
{
    return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

double IniFile::ReadFloat(const QString& section, const QString& key, double defaultValue,
                          QChar decimalSeparator) const
{
    return StrToFloatDef(ReadString(section, key, QString()), defaultValue, decimalSeparator);
}

void IniFile::WriteString(const QString& section, const QString& key, const QString& value)
{
    const QString sec = trimBlanks(section);
    const QString k = trimBlanks(key);
    if (sec.isEmpty() || k.isEmpty() || hasLineBreak(sec) || hasLineBreak(k) || hasLineBreak(value)
        || k.contains(u'=') || k.startsWith(u'[') || k.startsWith(u';'))
        throw IniFileError(IniFileError::Kind::InvalidText, m_path,
                           QStringLiteral("Seção ou chave inválida para o arquivo %1: [%2] %3")
                               .arg(m_path, section, key));
    modify([&] {
        const Range r = findSection(sec);
        const QByteArray eol = newLineEnding();
        if (r.header < 0) {
            if (!m_lines.empty() && m_lines.back().eol.isEmpty())
                m_lines.back().eol = eol;
            m_lines.push_back({u'[' + sec + u']', eol});
            m_lines.push_back({k + u'=' + value, eol});
            return true;
        }
        const int at = findKey(r, k);
        if (at >= 0) {
            Line& line = m_lines[at];
            const QString updated = line.text.left(line.text.indexOf(u'=') + 1) + value;
            if (updated == line.text)
                return false;
            line.text = updated;
            return true;
        }
        int pos = r.header + 1;
        for (int i = r.header + 1; i < r.end; ++i)
            if (parseLine(m_lines[i].text).type == Parsed::Key)
                pos = i + 1;
        if (pos == static_cast<int>(m_lines.size()) && m_lines.back().eol.isEmpty())
            m_lines.back().eol = eol;
        m_lines.insert(m_lines.begin() + pos, Line{k + u'=' + value, eol});
        return true;
    });
}

void IniFile::WriteInteger(const QString& section, const QString& key, int value)
{
    WriteString(section, key, QString::number(value));
}

void IniFile::WriteBool(const QString& section, const QString& key, bool value)
{
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool IniFile::SectionExists(const QString& section) const
{
    return findSection(section).header >= 0;
}

bool IniFile::ValueExists(const QString& section, const QString& key) const
{
    return findKey(findSection(section), key) >= 0;
}

QStringList IniFile::ReadSection(const QString& section) const
{
    QStringList keys;
    const Range r = findSection(section);
    if (r.header < 0)
        return keys;
    for (int i = r.header + 1; i < r.end; ++i) {
        const Parsed p = parseLine(m_lines[i].text);
        if (p.type == Parsed::Key && !keys.contains(p.name, Qt::CaseInsensitive))
            keys << p.name;
    }
    return keys;
}

QStringList IniFile::ReadSections() const
{
    QStringList names;
    for (const Line& l : m_lines) {
        const Parsed p = parseLine(l.text);
        if (p.type == Parsed::Section && !names.contains(p.name, Qt::CaseInsensitive))
            names << p.name;
    }
    return names;
}

QStringList IniFile::ReadSectionValues(const QString& section) const
{
    QStringList out;
    for (const QString& k : ReadSection(section))
        out << k + u'=' + ReadString(section, k, QString());
    return out;
}

void IniFile::EraseSection(const QString& section)
{
    modify([&] {
        bool changed = false;
        for (Range r = findSection(section); r.header >= 0; r = findSection(section)) {
            m_lines.erase(m_lines.begin() + r.header, m_lines.begin() + r.end);
            changed = true;
        }
        return changed;
    });
}

void IniFile::DeleteKey(const QString& section, const QString& key)
{
    modify([&] {
        const int at = findKey(findSection(section), key);
        if (at < 0)
            return false;
        m_lines.erase(m_lines.begin() + at);
        return true;
    });
}

void IniFile::UpdateFile()
{
    if (m_dirty)
        save();
}
