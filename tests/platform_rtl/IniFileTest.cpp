/*
 * Exercises an INI reader and writer on real files, comparing the exact bytes left on disk as well
 * as the values read. A test writes raw bytes into its own temporary folder, opens an IniFile on
 * them, reads or changes keys, and then checks the file again, often through a second IniFile so
 * that nothing held in memory can hide a bad write. Three concerns run through the tests: lookup
 * rules for sections and keys, edits that leave the other lines byte for byte as they were, and
 * text encodings that may differ from line to line.
 */
#include "platform/rtl/IniFile.h"
#include "platform/rtl/Win1252.h"
#include "FileMode.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <unistd.h>

namespace {
// GoogleTest builds a new fixture for each test, so each one gets an empty folder that is removed
// with the fixture, and no test depends on files left by another.
class IniFileTest : public ::testing::Test {
protected:
    QString path(const QString& name = QStringLiteral("ZOMP.INI")) const { return m_dir.filePath(name); }

    // The bytes go out without the Text flag, so the line endings arrive as given. The QFile
    // closes when it leaves scope, which puts the content on disk before an IniFile opens it. A
    // failed ASSERT here leaves only this helper, not the calling test.
    void writeBytes(const QByteArray& bytes, const QString& name = QStringLiteral("ZOMP.INI")) const
    {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    QByteArray readBytes(const QString& name = QStringLiteral("ZOMP.INI")) const
    {
        QFile f(path(name));
        // EXPECT is used because the ASSERT macros need a function returning void.
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }

    QTemporaryDir m_dir;
};

// One sample holds the awkward cases together: a key given twice, a section given twice in
// different case, quotes matched and unmatched, a line without '=', and a comment that looks like
// a key. Several tests list its contents or compare against its exact bytes, so a change here has
// to be carried into them.
const QByteArray kSample = "; installation\r\n"
                           "[ZOMP]\r\n"
                           "ano=2024\r\n"
                           "  Servidor  =   srv01   \r\n"
                           "Caminho_Base_Dados=C:\\ZOMP_8\\\r\n"
                           "ano=1999\r\n"
                           "Vazio=\r\n"
                           "Aspas=\"  com brancos  \"\r\n"
                           "Apostrofos='x'\r\n"
                           "Meia=\"abc\r\n"
                           "Igual=a=b=c\r\n"
                           "semigual\r\n"
                           ";comentada=1\r\n"
                           "\r\n"
                           "[Etalvor_Config]\r\n"
                           "Envia_Semana=SEG;QUA;\r\n"
                           "Intervalo=3\r\n"
                           "\r\n"
                           "[zomp]\r\n"
                           "Tipo=SERVIDOR\r\n";
} // namespace

TEST_F(IniFileTest, ReadsWithWindowsSemantics)
{
    writeBytes(kSample);
    const IniFile ini(path());
    EXPECT_TRUE(ini.fileExists());

    struct Case {
        const char* section;
        const char* key;
        const char* expected;
    } cases[] = {
        {"ZOMP", "ano", "2024"},             // first of two keys wins
        {"zomp", "ANO", "2024"},             // names without regard to case
        {" Zomp ", " Ano ", "2024"},         // names asked for are trimmed
        {"ZOMP", "Servidor", "srv01"},       // blanks around '=' and at the end dropped
        {"ZOMP", "Caminho_Base_Dados", "C:\\ZOMP_8\\"},
        {"ZOMP", "Vazio", ""},               // present and empty: not the default
        {"ZOMP", "Aspas", "  com brancos  "}, // a matching pair of quotes is removed
        {"ZOMP", "Apostrofos", "x"},
        {"ZOMP", "Meia", "\"abc"},           // an unmatched quote stays
        {"ZOMP", "Igual", "a=b=c"},          // the first '=' splits
        {"ZOMP", "semigual", "def"},         // a line without '=' is no key
        {"ZOMP", ";comentada", "def"},       // comments are no keys
        {"ZOMP", "Tipo", "def"},             // a second [zomp] section is never read
        {"ETALVOR_CONFIG", "envia_semana", "SEG;QUA;"},
        {"ETALVOR_CONFIG", "ano", "def"},
        {"NADA", "ano", "def"},
    };
    // The default is a word that appears nowhere in the sample, which tells a missing key from one
    // that is present but empty.
    for (const Case& c : cases)
        EXPECT_EQ(ini.ReadString(QString::fromUtf8(c.section), QString::fromUtf8(c.key), QStringLiteral("def")),
                  QString::fromUtf8(c.expected))
            << c.section << "/" << c.key;
}

// Typed reads fall back to the default whenever the text does not convert completely: 12abc, a
// number beyond the int range and an empty value all do so. Integers take both hexadecimal
// prefixes.
TEST_F(IniFileTest, TypedReads)
{
    writeBytes("[S]\nint=42\nneg= -7\nhex=0x1F\ndollar=$10\nbad=12abc\nbig=99999999999\n"
               "t=1\nf=0\nword=yes\nfloat=1234.5\nfloatc=1234,5\nexp=1.5E3\nblank=\n");
    const IniFile ini(path());
    const QString s = QStringLiteral("S");
    EXPECT_EQ(ini.ReadInteger(s, "int", -1), 42);
    EXPECT_EQ(ini.ReadInteger(s, "neg", -1), -7);
    EXPECT_EQ(ini.ReadInteger(s, "hex", -1), 31);
    EXPECT_EQ(ini.ReadInteger(s, "dollar", -1), 16);
    EXPECT_EQ(ini.ReadInteger(s, "bad", -1), -1);
    EXPECT_EQ(ini.ReadInteger(s, "big", -1), -1);
    EXPECT_EQ(ini.ReadInteger(s, "missing", 5), 5);
    EXPECT_TRUE(ini.ReadBool(s, "t", false));
    EXPECT_FALSE(ini.ReadBool(s, "f", true));
    // The same word is read with both defaults, since a single call could not show whether the
    // result came from the text or from the default.
    EXPECT_TRUE(ini.ReadBool(s, "word", true)); // not a number: the default
    EXPECT_FALSE(ini.ReadBool(s, "word", false));
    EXPECT_DOUBLE_EQ(ini.ReadFloat(s, "float", 0), 1234.5);
    EXPECT_DOUBLE_EQ(ini.ReadFloat(s, "floatc", -1), -1); // ',' is not the decimal mark asked for
    EXPECT_DOUBLE_EQ(ini.ReadFloat(s, "floatc", -1, u','), 1234.5);
    EXPECT_DOUBLE_EQ(ini.ReadFloat(s, "exp", 0), 1500);
    EXPECT_DOUBLE_EQ(ini.ReadFloat(s, "blank", 9.5), 9.5);
}

TEST_F(IniFileTest, ListsSectionsAndKeys)
{
    writeBytes(kSample);
    const IniFile ini(path());
    // The repeated section is listed once, with the spelling of its first header.
    EXPECT_EQ(ini.ReadSections(), (QStringList{"ZOMP", "Etalvor_Config"}));
    EXPECT_EQ(ini.ReadSection(QStringLiteral("etalvor_config")), (QStringList{"Envia_Semana", "Intervalo"}));
    // Keys come in file order with their own spelling. The second ano is left out, and so is Tipo,
    // which belongs to the repeated section.
    EXPECT_EQ(ini.ReadSection(QStringLiteral("ZOMP")),
              (QStringList{"ano", "Servidor", "Caminho_Base_Dados", "Vazio", "Aspas", "Apostrofos", "Meia", "Igual"}));
    EXPECT_EQ(ini.ReadSectionValues(QStringLiteral("ETALVOR_CONFIG")),
              (QStringList{"Envia_Semana=SEG;QUA;", "Intervalo=3"}));
    EXPECT_TRUE(ini.SectionExists(QStringLiteral("etalvor_CONFIG")));
    EXPECT_FALSE(ini.SectionExists(QStringLiteral("analytics")));
    EXPECT_TRUE(ini.ValueExists(QStringLiteral("zomp"), QStringLiteral("VAZIO")));
    EXPECT_FALSE(ini.ValueExists(QStringLiteral("zomp"), QStringLiteral("semigual")));
    EXPECT_TRUE(ini.ReadSection(QStringLiteral("nada")).isEmpty());
}

// Covers the three kinds of write: replacing a value, adding a key to an existing section and
// adding a whole section. The names are passed in another case on purpose, and the file keeps the
// spelling it had.
TEST_F(IniFileTest, WriteChangesOnlyTheLinesConcerned)
{
    writeBytes(kSample);
    IniFile ini(path());
    ini.WriteString(QStringLiteral("etalvor_config"), QStringLiteral("INTERVALO"), QStringLiteral("7"));
    ini.WriteString(QStringLiteral("ETALVOR_CONFIG"), QStringLiteral("ID_Computador"), QStringLiteral("abc"));
    ini.WriteString(QStringLiteral("analytics"), QStringLiteral("pais"), QStringLiteral("Brasil"));

    QByteArray expected = kSample;
    // The new key belongs right after the last key of its section, ahead of the blank line that
    // separates it from the next one.
    expected.replace("Intervalo=3\r\n", "Intervalo=7\r\nID_Computador=abc\r\n");
    expected += "[analytics]\r\npais=Brasil\r\n";
    EXPECT_EQ(readBytes(), expected);

    const IniFile again(path());
    EXPECT_EQ(again.ReadString("ETALVOR_CONFIG", "Intervalo", ""), "7");
    EXPECT_EQ(again.ReadString("analytics", "pais", ""), "Brasil");
}

// A rewrite keeps everything up to and including the '=', with its indentation and blanks, and
// replaces everything after it. That is why the blanks around the old value are gone. Booleans are
// stored as 1 and 0.
TEST_F(IniFileTest, RewritesAKeyKeepingItsSpellingAndWritesTypedValues)
{
    writeBytes("[ZOMP]\n  Servidor  = old  \nX=1");
    IniFile ini(path());
    ini.WriteString("zomp", "SERVIDOR", "novo");
    ini.WriteInteger("ZOMP", "n", -12);
    ini.WriteBool("ZOMP", "b", true);
    ini.WriteBool("ZOMP", "c", false);
    // LF endings kept; the last line gets its line break before new lines follow it.
    EXPECT_EQ(readBytes(), QByteArray("[ZOMP]\n  Servidor  =novo\nX=1\nn=-12\nb=1\nc=0\n"));
}

// A section without keys takes the new line directly under its header, before any comment. In B
// the line goes above the comment about C, so a comment written for the next section stays
// attached to it.
TEST_F(IniFileTest, NewKeyGoesAfterTheLastKeyOfItsSection)
{
    writeBytes("[A]\r\n; a comment\r\n\r\n[B]\r\nk=1\r\n; about C\r\n\r\n[C]\r\n");
    IniFile ini(path());
    ini.WriteString("A", "x", "1");
    ini.WriteString("B", "y", "2");
    ini.WriteString("C", "z", "3");
    EXPECT_EQ(readBytes(),
              QByteArray("[A]\r\nx=1\r\n; a comment\r\n\r\n[B]\r\nk=1\r\ny=2\r\n; about C\r\n\r\n[C]\r\nz=3\r\n"));
}

TEST_F(IniFileTest, DeleteKeyAndEraseSection)
{
    writeBytes("top=1\n[A]\na=1\nb=2\n[B]\nc=3\n[a]\nd=4\n");
    IniFile ini(path());
    // Only the first section with this name is touched, so d=4 in the later [a] stays. The two
    // calls below name a key and a section that do not exist, and must change nothing.
    ini.DeleteKey("a", "A");
    ini.DeleteKey("A", "nothing");
    ini.DeleteKey("nothing", "a");
    EXPECT_EQ(readBytes(), QByteArray("top=1\n[A]\nb=2\n[B]\nc=3\n[a]\nd=4\n"));
    ini.EraseSection("A"); // every section of that name
    EXPECT_EQ(readBytes(), QByteArray("top=1\n[B]\nc=3\n"));
    // Had the later [a] been left behind, it would now be found as the section, and its old values
    // would come back to life.
    EXPECT_FALSE(ini.SectionExists("A"));
    EXPECT_EQ(ini.ReadString("B", "c", ""), "3");
}

TEST_F(IniFileTest, Win1252FileKeepsItsBytes)
{
    const QByteArray original = toWin1252(QStringLiteral("[analytics]\r\ncidade=São João d'Aliança\r\n"
                                                         "estado=GO\r\n; coment\u00e1rio \u20ac\r\n"));
    // Confirms that the input really holds a single-byte character; in UTF-8 the test would not
    // exercise this encoding at all.
    ASSERT_TRUE(original.contains('\xe3')); // 'ã' as one WIN1252 byte
    writeBytes(original);
    IniFile ini(path());
    EXPECT_EQ(ini.encoding(), IniFile::Encoding::Win1252);
    EXPECT_EQ(ini.ReadString("ANALYTICS", "cidade", ""), QStringLiteral("São João d'Aliança"));

    ini.WriteString("analytics", "estado", QStringLiteral("Goiás"));
    QByteArray expected = original;
    expected.replace("estado=GO", toWin1252(QStringLiteral("estado=Goiás")));
    EXPECT_EQ(readBytes(), expected);

    ini.WriteString("analytics", "pais", QStringLiteral("日本")); // no WIN1252 bytes: '?' as Windows writes
    // Each of the two characters that cannot be encoded becomes one question mark, so the write
    // succeeds with the text lost.
    EXPECT_EQ(IniFile(path()).ReadString("analytics", "pais", ""), QStringLiteral("??"));
}

// Without a mark the encoding has to be recognised from the bytes themselves. In both rounds the
// new line is encoded as UTF-8, and the mark is neither added nor dropped.
TEST_F(IniFileTest, Utf8FilesStayUtf8WithOrWithoutMark)
{
    const QByteArray body = QStringLiteral("[analytics]\ncidade=Goiânia\n").toUtf8();
    for (const bool bom : {false, true}) {
        const QByteArray original = (bom ? QByteArray("\xEF\xBB\xBF") : QByteArray()) + body;
        writeBytes(original);
        IniFile ini(path());
        EXPECT_EQ(ini.encoding(), bom ? IniFile::Encoding::Utf8Bom : IniFile::Encoding::Utf8);
        EXPECT_EQ(ini.ReadString("analytics", "cidade", ""), QStringLiteral("Goiânia"));
        ini.WriteString("analytics", "estado", QStringLiteral("Goiás"));
        EXPECT_EQ(readBytes(), original + QStringLiteral("estado=Goiás\n").toUtf8());
    }
}

// The preferred encoding matters only when the file gives no evidence of its own. For an existing
// ASCII file, a preference for UTF-8 with a mark becomes UTF-8 without one; a new file gets the
// mark and CRLF endings. With no preference given, a new file is WIN1252, where ç is the single
// byte E7.
TEST_F(IniFileTest, PlainAsciiAndNewFilesTakeThePreferredEncoding)
{
    writeBytes("[A]\na=1\n");
    IniFile ini(path(), true, IniFile::Encoding::Utf8Bom);
    EXPECT_EQ(ini.encoding(), IniFile::Encoding::Utf8); // no byte-order mark is added to a file
    ini.WriteString("A", "b", QStringLiteral("ç"));
    EXPECT_EQ(readBytes(), QByteArray("[A]\na=1\nb=\xc3\xa7\n"));

    IniFile fresh(path(QStringLiteral("new.ini")), true, IniFile::Encoding::Utf8Bom);
    fresh.WriteString("A", "b", QStringLiteral("ç"));
    EXPECT_EQ(readBytes(QStringLiteral("new.ini")), QByteArray("\xef\xbb\xbf[A]\r\nb=\xc3\xa7\r\n"));

    IniFile ansi(path(QStringLiteral("ansi.ini")));
    ansi.WriteString("A", "b", QStringLiteral("ç"));
    EXPECT_EQ(readBytes(QStringLiteral("ansi.ini")), QByteArray("[A]\r\nb=\xe7\r\n"));
}

// A missing file is an ordinary empty state, not an error. It comes into being only with the first
// write that has something to store.
TEST_F(IniFileTest, MissingFileReadsEmptyAndIsCreatedOnWrite)
{
    IniFile ini(path(QStringLiteral("novo.ini")));
    EXPECT_FALSE(ini.fileExists());
    EXPECT_EQ(ini.ReadString("A", "b", "def"), "def");
    EXPECT_TRUE(ini.ReadSections().isEmpty());
    ini.DeleteKey("A", "b"); // nothing to change: the file is not made
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("novo.ini"))));

    ini.WriteString("analytics", "first_open", "N");
    EXPECT_TRUE(ini.fileExists());
    EXPECT_EQ(readBytes(QStringLiteral("novo.ini")), QByteArray("[analytics]\r\nfirst_open=N\r\n"));
}

// Something that exists but cannot be read must raise an error. Treating it like a missing file
// would hand out defaults, and a later write could replace real settings.
TEST_F(IniFileTest, FolderInPlaceOfTheFileIsUnreadable)
{
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("pasta.ini")));
    try {
        IniFile ini(path(QStringLiteral("pasta.ini")));
        FAIL() << "a folder was read as an INI file";
    } catch (const IniFileError& e) {
        EXPECT_EQ(e.kind(), IniFileError::Kind::Unreadable);
        EXPECT_EQ(e.path(), path(QStringLiteral("pasta.ini")));
    }
}

TEST_F(IniFileTest, FileWithoutReadPermissionIsUnreadable)
{
    writeBytes("[A]\nb=1\n");
    ASSERT_TRUE(QFile::setPermissions(path(), QFileDevice::WriteOwner));
    // The superuser is not held back by permission bits, so the open would succeed and the
    // expectation below would fail for no fault of the class.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads files without read permission";
    // The braces matter: with parentheses this statement would declare a local function named path
    // instead of constructing an IniFile.
    EXPECT_THROW(IniFile{path()}, IniFileError);
}

TEST_F(IniFileTest, WriteThroughKeepsOtherWritersChanges)
{
    writeBytes("[A]\na=1\n");
    IniFile first(path());
    // Both objects are built before either writes, so this one starts from content that lacks x=1.
    IniFile second(path());
    first.WriteString("A", "x", "1");
    second.WriteString("A", "y", "2"); // re-reads the file before changing it
    EXPECT_EQ(readBytes(), QByteArray("[A]\na=1\nx=1\ny=2\n"));
}

TEST_F(IniFileTest, BufferedWritesWaitForUpdateFile)
{
    writeBytes("[A]\na=1\n");
    // The second argument turns off writing through: changes gather in memory until UpdateFile.
    IniFile ini(path(), false);
    ini.WriteString("A", "a", "2");
    ini.EraseSection("B");
    // Reads on the same object already see the pending value, while the file below still holds the
    // old one.
    EXPECT_EQ(ini.ReadString("A", "a", ""), "2");
    EXPECT_EQ(readBytes(), QByteArray("[A]\na=1\n"));
    ini.UpdateFile();
    EXPECT_EQ(readBytes(), QByteArray("[A]\na=2\n"));
}

TEST_F(IniFileTest, WriteKeepsFilePermissions)
{
    writeBytes("[A]\na=1\n");
    // The mode is set explicitly so that the result does not depend on the umask of the test run.
    // A save that swapped in a newly created file would lose it unless the mode were carried over.
    ASSERT_EQ(::chmod(QFile::encodeName(path()).constData(), 0640), 0);
    IniFile(path()).WriteString("A", "a", "2");
    EXPECT_EQ(fileMode(path()), 0640);
    EXPECT_EQ(readBytes(), QByteArray("[A]\na=2\n"));
}

// Each of these would read back as something else: a line break splits the value into two lines,
// and since the first '=' splits a line, key k=v with value x would return as key k with value
// v=x. Names that are blank or empty could not be found again. The check comes before the file is
// created.
TEST_F(IniFileTest, RejectsTextThatWouldBreakTheLines)
{
    IniFile ini(path());
    EXPECT_THROW(ini.WriteString("A", "k", "two\nlines"), IniFileError);
    EXPECT_THROW(ini.WriteString("A", "k=v", "x"), IniFileError);
    EXPECT_THROW(ini.WriteString("A", " ", "x"), IniFileError);
    EXPECT_THROW(ini.WriteString("", "k", "x"), IniFileError);
    EXPECT_FALSE(QFile::exists(path()));
}

TEST_F(IniFileTest, MarkedFileWithAWin1252ByteKeepsItOnAnyWrite)
{
    // Once decoded as UTF-8 without a check: "ã" became U+FFFD for good on the next write.
    const QByteArray original = "\xEF\xBB\xBF[s]\r\nnome=Jo\xE3o\r\n";
    writeBytes(original);
    IniFile ini(path());
    // The mark decides the encoding of the file as a whole, and so of new lines, although one line
    // is not valid UTF-8 and is read as WIN1252.
    EXPECT_EQ(ini.encoding(), IniFile::Encoding::Utf8Bom);
    EXPECT_EQ(ini.ReadString("s", "nome", ""), QStringLiteral("João"));

    ini.WriteString("s", "cidade", QStringLiteral("Goiânia"));
    EXPECT_EQ(readBytes(), original + QStringLiteral("cidade=Goiânia\r\n").toUtf8());
    const IniFile again(path());
    EXPECT_EQ(again.ReadString("s", "nome", ""), QStringLiteral("João"));
    EXPECT_EQ(again.ReadString("s", "cidade", ""), QStringLiteral("Goiânia"));
}

// Encodings are judged line by line, which puts a trap in the write: once the only WIN1252 line is
// replaced, the remaining bytes may suggest another encoding for the file. The lines not written
// must still read as they did before.
TEST_F(IniFileTest, RewritingOneLineNeverChangesHowTheOthersRead)
{
    const QByteArray utf8 = QStringLiteral("cidade=São Paulo").toUtf8();
    const QByteArray win1252 = toWin1252(QStringLiteral("nome=João"));
    const QByteArray looksUtf8 = toWin1252(QStringLiteral("sigla=Ã©"));  // valid UTF-8 bytes: "é"
    const struct {
        const char* nome;
        QByteArray bytes;
    } arquivos[] = {
        {"mark, a WIN1252 line", "\xEF\xBB\xBF[s]\n" + utf8 + "\n" + win1252 + "\n"},
        {"no mark, UTF-8 and WIN1252 lines", "[s]\r\n" + utf8 + "\r\n" + win1252 + "\r\n"},
        {"WIN1252 with a line that is valid UTF-8", "[s]\r\n" + win1252 + "\r\n" + looksUtf8 + "\r\n"},
    };
    for (const auto& a : arquivos) {
        SCOPED_TRACE(a.nome);
        writeBytes(a.bytes);
        // Taken before any change, as the reference. A key the file does not have reads as a dash,
        // and must still do so afterwards.
        QStringList antes;
        for (const char* k : {"cidade", "nome", "sigla"})
            antes << IniFile(path()).ReadString("s", k, "-");

        // The only non-UTF-8 byte replaced, then a new key: every other line keeps its bytes.
        IniFile ini(path());
        ini.WriteString("s", "nome", QStringLiteral("Joao"));
        ini.WriteString("s", "novo", QStringLiteral("x"));
        QByteArray esperado = a.bytes;
        // The expected file is built from the original bytes with a single replacement, so a
        // silent re-encoding of any other line shows up as a difference.
        esperado.replace(win1252, "nome=Joao");
        esperado += a.bytes.contains('\r') ? "novo=x\r\n" : "novo=x\n";
        EXPECT_EQ(readBytes(), esperado);

        const IniFile depois(path());
        EXPECT_EQ(depois.ReadString("s", "cidade", "-"), antes[0]);
        EXPECT_EQ(depois.ReadString("s", "nome", "-"), QStringLiteral("Joao"));
        EXPECT_EQ(depois.ReadString("s", "sigla", "-"), antes[2]);
    }
}

// Reading trims blanks and strips one matching pair of quotes, so a value that has either of its
// own must be written inside an extra pair. Written bare, "aspas" with its quotes would come back
// without them.
TEST_F(IniFileTest, ValuesReadBackAsWrittenWithTheirQuotesAndBlanks)
{
    const QString valores[] = {QStringLiteral("  com brancos  "), QStringLiteral("\"aspas\""), QStringLiteral("'x'"),
                               QStringLiteral("\tx"),             QStringLiteral("x "),         QStringLiteral("\""),
                               QStringLiteral("\"\""),            QStringLiteral("a \"b\" c"),  QStringLiteral("'x"),
                               QStringLiteral(""),                QStringLiteral("=")};
    writeBytes("[A]\r\nexistente=1\r\n");
    for (const QString& v : valores) {
        IniFile ini(path());
        ini.WriteString("A", "existente", v);
        // The key name is made from the length, so values of equal length share a key. The first
        // of them adds the line and the later ones rewrite it, which covers both paths.
        ini.WriteString("A", QStringLiteral("novo%1").arg(v.size()), v);
        const IniFile again(path());
        EXPECT_EQ(again.ReadString("A", "existente", "-"), v) << v.toStdString();
        EXPECT_EQ(again.ReadString("A", QStringLiteral("novo%1").arg(v.size()), "-"), v) << v.toStdString();
    }

    // Writing the value a key already reads leaves its line as it is.
    const QByteArray original = "[A]\r\nAspas =  \"  a  \"  \r\nB= 'b'\r\n";
    writeBytes(original);
    IniFile ini(path());
    ini.WriteString("A", "aspas", QStringLiteral("  a  "));
    ini.WriteString("A", "b", QStringLiteral("b"));
    EXPECT_EQ(readBytes(), original);
    // The leading blank would be trimmed if written bare, so the value gets double quotes; the
    // blank and single quotes that stood after the '=' are replaced along with the old value.
    ini.WriteString("A", "b", QStringLiteral(" b"));
    EXPECT_EQ(readBytes(), QByteArray("[A]\r\nAspas =  \"  a  \"  \r\nB=\" b\"\r\n"));
}

// In WIN1252 the two characters of Ã© are the bytes C3 A9, which are also valid UTF-8 for é, so
// the line would read back as different text. The write is refused with an error that quotes the
// line, and the file stays as it was.
TEST_F(IniFileTest, Win1252TextThatWouldReadBackAsOtherUtf8IsRefused)
{
    const QByteArray original = toWin1252(QStringLiteral("[s]\r\nnome=João\r\n"));
    writeBytes(original);
    IniFile ini(path());
    ASSERT_EQ(ini.encoding(), IniFile::Encoding::Win1252);
    try {
        ini.WriteString("s", "sigla", QStringLiteral("Ã©"));
        FAIL() << "written";
    } catch (const IniFileError& e) {
        EXPECT_EQ(e.kind(), IniFileError::Kind::InvalidText);
        EXPECT_TRUE(e.message().contains(QStringLiteral("sigla=Ã©")));
    }
    EXPECT_EQ(readBytes(), original);
    // These bytes are C3 E9, and E9 cannot follow C3 in UTF-8, so the line can only be read as
    // WIN1252. It also shows that the object is still usable after the refused write.
    ini.WriteString("s", "sigla", QStringLiteral("Ãé")); // not UTF-8 once written: read back as it is
    EXPECT_EQ(IniFile(path()).ReadString("s", "sigla", ""), QStringLiteral("Ãé"));
}

TEST_F(IniFileTest, AMarkInsideTheFileIsText)
{
    // Only the file's first three bytes are its mark; a U+FEFF at the start of a later line is
    // part of that line, as written.
    writeBytes("\xEF\xBB\xBF[A]\r\n\xEF\xBB\xBFk=1\r\n");
    IniFile ini(path());
    EXPECT_EQ(ini.ReadSection("A"), QStringList{QStringLiteral("\uFEFFk")});
    // The mark character is not trimmed as a blank, so plain k names no key here and the default
    // comes back.
    EXPECT_EQ(ini.ReadString("A", "k", "-"), QStringLiteral("-"));
    ini.WriteString("A", QStringLiteral("\uFEFFnovo"), QStringLiteral("2"));
    EXPECT_EQ(IniFile(path()).ReadString("A", QStringLiteral("\uFEFFnovo"), "-"), QStringLiteral("2"));
}
