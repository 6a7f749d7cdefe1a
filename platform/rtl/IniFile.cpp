/*
 * Keeps an INI file in memory as a list of lines, each with its decoded text, its line ending and
 * the bytes to be written. Lookups parse the text again on each call, so there is no index to keep
 * in step with the list. The writing calls pass a change function to modify, which reloads first
 * and saves afterwards in write-through mode, or else only marks the object dirty for UpdateFile.
 * Saving joins bytes and endings and never the text, which is how untouched lines survive
 * unchanged.
 */
#include "platform/rtl/IniFile.h"

#include "platform/rtl/Format.h"
#include "platform/rtl/Win1252.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QByteArrayView>
#include <QStringDecoder>

namespace {
const QByteArray kBom("\xEF\xBB\xBF", 3);

// '\n' is absent because load has already split on it. A '\r' with no '\n' after it stays in the
// line, so a last line "a=1\r" still reads as "1".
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

// Other covers empty lines, comments and lines that are neither header nor key; name and value
// then stay unused.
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
        // The last bracket closes the header, so "[a]b]" names the section "a]b" and whatever
        // follows that bracket is ignored. Without a closing bracket the line goes on to the key
        // test, where "[abc=1" is a key named "[abc".
        const int close = t.lastIndexOf(u']');
        if (close > 0) {
            p.type = Parsed::Section;
            p.name = trimBlanks(t.mid(1, close - 1));
            return p;
        }
    }
    const int eq = t.indexOf(u'=');
    // Covers both a missing '=' (-1) and a line such as "=5" that has no key name (0).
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
    // The size test keeps a lone quote character from serving as both opening and closing quote.
    // One pair is removed per read: "'a'" inside double quotes keeps its single quotes.
    if (v.size() >= 2 && (v[0] == u'"' || v[0] == u'\'') && v.back() == v[0])
        return v.mid(1, v.size() - 2);
    return v;
}

bool hasLineBreak(const QString& s)
{
    return s.contains(u'\n') || s.contains(u'\r');
}

// The text to write for a value so that reading gives the value back.
QString quoted(const QString& v)
{
    // Asking unquote itself keeps writer and reader in agreement: 'x' would lose its quotes when
    // read, so it is stored as "'x'". An empty value needs no quotes, and testing for it first
    // keeps front() and back() off an empty string.
    if (!v.isEmpty() && (isBlank(v.front()) || isBlank(v.back()) || unquote(v) != v))
        return u'"' + v + u'"';
    return v;
}

bool isAscii(QByteArrayView bytes)
{
    for (const char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

// One line's text: UTF-8 when it is valid UTF-8, WIN1252 otherwise.
QString decodeLine(QByteArrayView bytes)
{
    if (isAscii(bytes))
        return QString::fromLatin1(bytes);
    if (bytes.isValidUtf8()) {
        // A U+FEFF that starts a line is text: only the file's own mark was taken off.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
        return utf8(bytes);
    }
    return fromWin1252(bytes.toByteArray());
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
    // Whatever was read before is dropped first, so line numbers obtained before a load no longer
    // mean anything.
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
    // readAll reports no failure of its own. Without this test a partial read would pass for the
    // whole file, and the next save would write back only that part.
    if (f.error() != QFileDevice::NoError)
        throw IniFileError(IniFileError::Kind::Unreadable, m_path,
                           QStringLiteral("Não foi possível ler o arquivo %1: %2").arg(m_path, f.errorString()));
    m_exists = true;

    // A view into bytes, which must outlive it; the lines take their own copies below.
    QByteArrayView body(bytes);
    if (body.startsWith(kBom)) {
        m_encoding = Encoding::Utf8Bom;
        body = body.sliced(kBom.size());
    } else if (m_encoding == Encoding::Utf8Bom) {
        // Plain ASCII fits either encoding: the preferred one, without adding a byte-order mark.
        m_encoding = Encoding::Utf8;
    }

    // Both flags describe the whole file and serve only to choose the encoding for new lines; each
    // line has its text decoded separately.
    bool ascii = true, utf8 = true;
    qsizetype start = 0;
    while (start < body.size()) {
        const qsizetype nl = body.indexOf('\n', start);
        Line line;
        // The last line has no line break, so eol stays empty. A file that does end with a break
        // gets no extra empty line, because the loop stops at the end of the body.
        if (nl < 0) {
            line.bytes = body.sliced(start).toByteArray();
            start = body.size();
        } else {
            qsizetype end = nl;
            // The first test keeps an empty line from looking at a byte before its own start.
            if (end > start && body[end - 1] == '\r') {
                --end;
                line.eol = "\r\n";
            } else {
                line.eol = "\n";
            }
            line.bytes = body.sliced(start, end - start).toByteArray();
            start = nl + 1;
        }
        line.text = decodeLine(line.bytes);
        if (!isAscii(line.bytes)) {
            ascii = false;
            utf8 = utf8 && QByteArrayView(line.bytes).isValidUtf8();
        }
        m_lines.push_back(std::move(line));
    }
    // One line that is not valid UTF-8 makes WIN1252 the encoding for later writes. Plain ASCII
    // leaves the choice made above as it is.
    if (m_encoding != Encoding::Utf8Bom && !ascii)
        m_encoding = utf8 ? Encoding::Utf8 : Encoding::Win1252;
}

void IniFile::save()
{
    QByteArray bytes;
    if (m_encoding == Encoding::Utf8Bom)
        bytes = kBom;
    for (const Line& l : m_lines) {
        bytes += l.bytes;
        bytes += l.eol;
    }
    // QSaveFile writes a temporary file that replaces the real one at commit, so a failure before
    // that leaves the old contents. The fallback writes straight into the file when the folder
    // does not allow a temporary one, and that protection is then lost.
    QSaveFile f(m_path);
    f.setDirectWriteFallback(true);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        throw IniFileError(IniFileError::Kind::Unwritable, m_path,
                           QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(m_path, f.errorString()));
    m_exists = true;
    // Reached only after a successful commit; after a failure the changes stay pending and
    // UpdateFile can be called again.
    m_dirty = false;
}

// The change function returns true only when it altered m_lines; on false nothing is written, so
// deleting a key from a missing file does not create it. The reload picks up what others wrote
// since the last read, which is why the change must look up its line numbers inside the function
// and not before.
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

// With the lines "[A]", "x=1", "[B]", section A has header 0 and end 2, and B has header 2 and end
// 3. An absent section leaves both at -1.
IniFile::Range IniFile::findSection(const QString& section) const
{
    const QString name = trimBlanks(section);
    Range r;
    for (int i = 0; i < static_cast<int>(m_lines.size()); ++i) {
        const Parsed p = parseLine(m_lines[i].text);
        if (p.type != Parsed::Section)
            continue;
        // Tested before the name, so a second header with the same name also ends the range and
        // the two sections are not merged.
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
    // Lets callers pass the result of findSection straight on without testing it.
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

IniFile::Line IniFile::newLine(const QString& text, const QByteArray& eol) const
{
    if (m_encoding != Encoding::Win1252)
        return Line{text, eol, text.toUtf8()};
    Line line{text, eol, toWin1252(text)};
    // WIN1252 bytes that happen to be valid UTF-8 ("Ã©") would read back as other text.
    if (decodeLine(line.bytes) != fromWin1252(line.bytes))
        throw IniFileError(IniFileError::Kind::InvalidText, m_path,
                           QStringLiteral("Texto que não pode ser gravado sem mudar de leitura no arquivo %1: %2")
                               .arg(m_path, text));
    return line;
}

QByteArray IniFile::newLineEnding() const
{
    // The first line that has an ending decides, so an "\n" file keeps getting "\n"; an empty file
    // gets "\r\n".
    for (const Line& l : m_lines)
        if (!l.eol.isEmpty())
            return l.eol;
    return QByteArrayLiteral("\r\n");
}

// The default stands in only for a missing key; a key with nothing after '=' gives an empty text.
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

// A number other than 0 counts as true, "-3" included; a word such as "true" is no number and
// gives the default.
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
    // A key with '=' would be split in the wrong place, one starting with '[' or ';' could be read
    // as a header or a comment, and a line break would add a line. The check comes before modify,
    // so a refused call neither reads nor writes the file.
    if (sec.isEmpty() || k.isEmpty() || hasLineBreak(sec) || hasLineBreak(k) || hasLineBreak(value)
        || k.contains(u'=') || k.startsWith(u'[') || k.startsWith(u';'))
        throw IniFileError(IniFileError::Kind::InvalidText, m_path,
                           QStringLiteral("Seção ou chave inválida para o arquivo %1: [%2] %3")
                               .arg(m_path, section, key));
    modify([&] {
        const Range r = findSection(sec);
        const QByteArray eol = newLineEnding();
        if (r.header < 0) {
            // Both lines are built before m_lines is touched: newLine can throw, and the list must
            // then be unchanged.
            Line header = newLine(u'[' + sec + u']', eol);
            Line entry = newLine(k + u'=' + quoted(value), eol);
            // An unterminated last line needs an ending first, or the header would run on from it
            // as "x=1[New]".
            if (!m_lines.empty() && m_lines.back().eol.isEmpty())
                m_lines.back().eol = eol;
            m_lines.push_back(std::move(header));
            m_lines.push_back(std::move(entry));
            return true;
        }
        const int at = findKey(r, k);
        if (at >= 0) {
            const QString& text = m_lines[at].text;
            if (unquote(parseLine(text).value) == value)
                return false;
            // Everything up to '=' is kept, with the key's spelling and indentation, while blanks
            // after it go: writing 90 over "  Port = 80" gives "  Port =90".
            m_lines[at] = newLine(text.left(text.indexOf(u'=') + 1) + quoted(value), m_lines[at].eol);
            return true;
        }
        // Ends up after the last key, or right after the header when there is none. With the
        // header at 3, keys at 4 and 6 and an empty line at 7, the new key goes in at 7 and the
        // empty line moves below it.
        int pos = r.header + 1;
        for (int i = r.header + 1; i < r.end; ++i)
            if (parseLine(m_lines[i].text).type == Parsed::Key)
                pos = i + 1;
        Line entry = newLine(k + u'=' + quoted(value), eol);
        if (pos == static_cast<int>(m_lines.size()) && m_lines.back().eol.isEmpty())
            m_lines.back().eol = eol;
        m_lines.insert(m_lines.begin() + pos, std::move(entry));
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
        // Later duplicates are skipped because findKey would not reach them either.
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
        // The section is looked up again after each erase, since the lines behind it have moved.
        // Its range runs up to the next header, so comments standing just above that header go
        // too.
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
        // If the key occurs twice, the second line stays and is the one read from now on.
        m_lines.erase(m_lines.begin() + at);
        return true;
    });
}

void IniFile::UpdateFile()
{
    // In write-through mode m_dirty is never set, so this does nothing.
    if (m_dirty)
        save();
}
