#pragma once
// INI file with Windows profile semantics.
//
// Reading (as GetPrivateProfileString does):
// - section and key names match without regard to case; the names asked for are trimmed;
// - a line "[name]" opens a section; a key line is split at its first '='; blanks around the key
//   and around the value are dropped; a value enclosed in a matching pair of ' or " loses them;
// - when a section or a key occurs twice, the first one wins; lines starting with ';' are comments;
// - lines before the first section and lines without '=' are kept but never read.
// Writing changes only the lines concerned: every other line keeps its bytes, its place and its
// line ending, whatever the encoding. A new key goes after the last key of its section; a new
// section goes at the end. A value with blanks at either end or enclosed in a matching pair of
// quotes is written between double quotes, so that it reads back as it was written; writing the
// value a key already reads leaves its line as it is.
// Encoding: a UTF-8 byte-order mark or valid UTF-8 text means UTF-8; other bytes above 0x7F mean
// WIN1252. A new file or one of plain ASCII takes the preferred encoding (WIN1252 unless told, as
// Windows writes INI files). Each line is read on its own: as UTF-8 when it is valid UTF-8, as
// WIN1252 otherwise (also in a file with a byte-order mark), so a line that cannot be decoded as
// the file claims is read as WIN1252 and kept byte for byte, and rewriting one line never changes
// how the others read. Changed and new lines are written in the file's encoding; in WIN1252 a
// character it lacks is written as '?', and a line whose WIN1252 bytes would read back as other
// UTF-8 text is refused (InvalidText).
// A missing file reads as empty and is created by the first write. A file that exists but cannot
// be read throws IniFileError(Unreadable) from the constructor; fileExists() tells the two apart.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <stdexcept>
#include <vector>

class IniFileError : public std::runtime_error {
public:
    enum class Kind {
        Unreadable,  // the file exists but cannot be read (permissions, a folder, I/O error)
        Unwritable,  // the file or its folder cannot be written
        InvalidText  // a section, key or value that would break the file's lines
    };
    IniFileError(Kind kind, const QString& path, const QString& message);
    Kind kind() const { return m_kind; }
    const QString& path() const { return m_path; }
    const QString& message() const { return m_message; }

private:
    Kind m_kind;
    QString m_path;
    QString m_message;
};

class IniFile {
public:
    enum class Encoding { Win1252, Utf8, Utf8Bom };

    // Reads the file. writeThrough: every write re-reads the file, applies the change and saves at
    // once (TIniFile); false: changes stay in memory until UpdateFile (TMemIniFile).
    explicit IniFile(const QString& path, bool writeThrough = true, Encoding preferred = Encoding::Win1252);

    const QString& fileName() const { return m_path; }
    // The file existed when last read.
    bool fileExists() const { return m_exists; }
    Encoding encoding() const { return m_encoding; }

    QString ReadString(const QString& section, const QString& key, const QString& defaultValue) const;
    // Decimal digits, or hexadecimal after "0x"/"$"; anything else gives the default.
    int ReadInteger(const QString& section, const QString& key, int defaultValue) const;
    // ReadInteger(...) != 0 (WriteBool writes "1" and "0").
    bool ReadBool(const QString& section, const QString& key, bool defaultValue) const;
    // The value read with decimalSeparator as the decimal mark; a blank or bad value gives the default.
    double ReadFloat(const QString& section, const QString& key, double defaultValue,
                     QChar decimalSeparator = u'.') const;

    void WriteString(const QString& section, const QString& key, const QString& value);
    void WriteInteger(const QString& section, const QString& key, int value);
    void WriteBool(const QString& section, const QString& key, bool value);

    // The section's header is in the file.
    bool SectionExists(const QString& section) const;
    bool ValueExists(const QString& section, const QString& key) const;
    // Key names of the section, in file order, each once, spelled as in the file.
    QStringList ReadSection(const QString& section) const;
    // Section names in file order, each once, spelled as in the file.
    QStringList ReadSections() const;
    // "key=value" for each key of ReadSection, value as ReadString gives it.
    QStringList ReadSectionValues(const QString& section) const;

    // Removes every section of that name with all its lines.
    void EraseSection(const QString& section);
    // Removes the key's line (the one ReadString reads).
    void DeleteKey(const QString& section, const QString& key);

    // Writes pending changes (only needed without write-through). Throws IniFileError(Unwritable).
    void UpdateFile();

private:
    struct Line {
        QString text;
        QByteArray eol;        // "\r\n", "\n" or "" (last line without a line break)
        QByteArray bytes;      // what is written: as read, or the text in the file's encoding
    };
    struct Range {
        int header = -1; // line of "[section]", -1 when absent
        int end = -1;    // one past the section's last line
    };

    void load();
    void save();
    template <typename Change>
    void modify(Change change);
    Range findSection(const QString& section) const;
    int findKey(const Range& r, const QString& key) const;
    QByteArray newLineEnding() const;
    // A changed or new line; throws IniFileError(InvalidText) when it would not read back as text.
    Line newLine(const QString& text, const QByteArray& eol) const;

    QString m_path;
    bool m_writeThrough;
    Encoding m_preferred;
    bool m_exists = false;
    bool m_dirty = false;
    Encoding m_encoding = Encoding::Win1252; // Utf8Bom: the file starts with the mark
    std::vector<Line> m_lines;
};
