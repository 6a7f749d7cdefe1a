/*
 * Checks a store that keeps named values in an ini file, either plain or encrypted with a key held
 * in a separate file. The tests write through setValue, then look behind the interface at raw
 * bytes, file modes and ini entries. Those on damage change the files under a store that is
 * already open and expect the next call to notice, so a cached value or key would make them fail.
 * Bad data and bad keys are reported as ProtectedSettingsError with a kind, misuse of the object
 * as std::logic_error.
 */
#include "platform/rtl/IniFile.h"
#include "platform/rtl/ProtectedSettings.h"

#include "FileMode.h"

#include <gtest/gtest.h>

#include <functional>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {
// GoogleTest builds a new fixture object for each test, so every test starts with an empty folder
// that is removed afterwards.
class ProtectedSettingsTest : public ::testing::Test {
protected:
    QByteArray fileBytes(const QString& path) const
    {
        QFile f(path);
        // ASSERT_TRUE works only in functions returning void, so this one uses EXPECT_TRUE and
        // goes on; a failed open is recorded.
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }

    void setFileBytes(const QString& path, const QByteArray& bytes) const
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }

    // Runs the call and returns the kind of error it threw. Exceptions of other types are not
    // caught and make the test fail.
    ProtectedSettingsError::Kind errorOf(const std::function<void()>& f) const
    {
        try {
            f();
        } catch (const ProtectedSettingsError& e) {
            return e.kind();
        }
        // The value returned below is only a filler. A test expecting InvalidValue still fails
        // when nothing was thrown, because the failure is recorded here.
        ADD_FAILURE() << "no ProtectedSettingsError";
        return ProtectedSettingsError::Kind::InvalidValue;
    }

    QTemporaryDir m_dir;
};
} // namespace

TEST_F(ProtectedSettingsTest, SecretsRoundTripAndAreNotInTheClear)
{
    // The quotes, accents and final blank would expose any trimming, unquoting or wrong decoding
    // on the way through the file.
    const QString senha = QStringLiteral("s3nh@ 'Forte' çã ");
    {
        // The block destroys the writing object, so the next one has to get the values from disk.
        ProtectedSettings s(m_dir.path());
        EXPECT_FALSE(s.contains("RepresentanteSenha"));
        EXPECT_EQ(s.value("RepresentanteSenha", "padrão"), "padrão");
        s.setValue("RepresentanteSenha", senha);
        s.setValue("BancoSenha", QString());
    }
    const ProtectedSettings s(m_dir.path());
    EXPECT_EQ(s.value("representantesenha"), senha); // names without regard to case
    EXPECT_TRUE(s.contains("RepresentanteSenha"));
    EXPECT_TRUE(s.isSecret("RepresentanteSenha"));
    // A stored empty secret differs from a missing one: the default "x" is not returned.
    EXPECT_EQ(s.value("BancoSenha", "x"), QString());

    const QByteArray bytes = fileBytes(s.filePath());
    EXPECT_FALSE(bytes.contains("s3nh@"));
    EXPECT_FALSE(bytes.contains(senha.toUtf8()));
    EXPECT_TRUE(bytes.contains("RepresentanteSenha=enc:v1:"));
}

TEST_F(ProtectedSettingsTest, FilesAreOwnerOnly)
{
    ProtectedSettings s(m_dir.path());
    // The third argument set to false stores the value in plain text; leaving it out makes the
    // value a secret.
    s.setValue("BancoUsuario", "SYSDBA", false);
    EXPECT_EQ(fileMode(s.filePath()), 0600);
    EXPECT_FALSE(QFile::exists(s.keyFilePath())); // no secret yet, no key
    s.setValue("BancoSenha", "masterkey");
    EXPECT_EQ(fileMode(s.filePath()), 0600);
    EXPECT_EQ(fileMode(s.keyFilePath()), 0600);
    EXPECT_EQ(QFile(s.keyFilePath()).size(), 32);

    // A looser mode is tightened when the settings are opened again.
    ASSERT_EQ(::chmod(QFile::encodeName(s.filePath()).constData(), 0644), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(s.keyFilePath()).constData(), 0644), 0);
    const ProtectedSettings again(m_dir.path());
    // The settings file is tightened by opening alone. The key file's mode is checked only after a
    // secret has been read, a step that needs the key.
    EXPECT_EQ(fileMode(s.filePath()), 0600);
    EXPECT_EQ(again.value("BancoSenha"), "masterkey");
    EXPECT_EQ(fileMode(s.keyFilePath()), 0600);
}

TEST_F(ProtectedSettingsTest, PlainValuesAreKeptExactly)
{
    ProtectedSettings s(m_dir.path());
    // Outer blanks, quotes and "=" are what ini parsing tends to alter, so each must come back
    // unchanged.
    for (const QString& v : {QStringLiteral("SYSDBA"), QStringLiteral("  com brancos  "), QStringLiteral("\"aspas\""),
                             QStringLiteral("'x"), QStringLiteral("a=b"), QStringLiteral("Goiânia")}) {
        s.setValue("Valor", v, false);
        EXPECT_EQ(s.value("Valor"), v) << v.toStdString();
        EXPECT_FALSE(s.isSecret("Valor"));
    }
    EXPECT_TRUE(fileBytes(s.filePath()).contains("Valor=Goi\xc3\xa2nia")); // UTF-8
    // A plain value with this prefix could not be told from an encrypted one. Likewise a line
    // break would split the entry, and "=" in a name would end the name early.
    EXPECT_EQ(errorOf([&] { s.setValue("Valor", "enc:v1:abc", false); }), ProtectedSettingsError::Kind::InvalidValue);
    EXPECT_EQ(errorOf([&] { s.setValue("Valor", "two\nlines", false); }), ProtectedSettingsError::Kind::InvalidValue);
    EXPECT_EQ(errorOf([&] { s.setValue("a=b", "x"); }), ProtectedSettingsError::Kind::InvalidValue);
    s.setValue("Multi", "two\nlines"); // a secret may hold anything
    EXPECT_EQ(s.value("Multi"), "two\nlines");
}

TEST_F(ProtectedSettingsTest, RemoveDeletesTheSetting)
{
    ProtectedSettings s(m_dir.path());
    s.setValue("A", "1");
    s.setValue("B", "2", false);
    // The lower-case name removes "A", and removing an unknown name is not an error.
    s.remove("a");
    s.remove("nothing");
    EXPECT_FALSE(s.contains("A"));
    EXPECT_EQ(s.value("A", "def"), "def");
    EXPECT_EQ(s.value("B"), "2");
}

TEST_F(ProtectedSettingsTest, AlteredValueIsDetected)
{
    ProtectedSettings s(m_dir.path());
    s.setValue("Chave", "segredo-de-teste-com-texto-longo");
    s.setValue("Outra", "outro segredo");
    const QByteArray original = fileBytes(s.filePath());
    const IniFile ini(s.filePath());
    const QString stored = ini.ReadString("Protegido", "Chave", QString());
    ASSERT_TRUE(stored.startsWith("enc:v1:"));

    // One bit of the cipher text flipped.
    QByteArray blob = QByteArray::fromBase64(stored.mid(7).toLatin1());
    // XOR with 1 changes the lowest bit of one byte and keeps the length, so only a check of the
    // content's integrity can notice it.
    blob[14] = static_cast<char>(blob[14] ^ 0x01);
    QByteArray altered = original;
    altered.replace(stored.toLatin1(), "enc:v1:" + blob.toBase64());
    setFileBytes(s.filePath(), altered);
    EXPECT_EQ(errorOf([&] { s.value("Chave"); }), ProtectedSettingsError::Kind::Undecryptable);

    // Truncated, not Base64, and a value moved to another name.
    const QString other = ini.ReadString("Protegido", "Outra", QString());
    // "AAAA" decodes to just three bytes. The last case is valid cipher text made with the same
    // key, so refusing it requires that the encryption be tied to the setting's name. Each round
    // starts from the original bytes, so the alterations do not add up.
    for (const QByteArray& replacement : {QByteArray("enc:v1:AAAA"), QByteArray("enc:v1:!!!"), other.toLatin1()}) {
        QByteArray bytes = original;
        bytes.replace(stored.toLatin1(), replacement);
        setFileBytes(s.filePath(), bytes);
        EXPECT_EQ(errorOf([&] { s.value("Chave"); }), ProtectedSettingsError::Kind::Undecryptable)
            << replacement.toStdString();
    }
    setFileBytes(s.filePath(), original);
    EXPECT_EQ(s.value("Chave"), "segredo-de-teste-com-texto-longo");
}

TEST_F(ProtectedSettingsTest, WrongOrMissingKeyIsAnError)
{
    ProtectedSettings s(m_dir.path());
    s.setValue("Senha", "abc");
    const QByteArray key = fileBytes(s.keyFilePath());

    QByteArray wrong = key;
    // The length stays right, so this key is accepted as a key and fails only on decryption; the
    // 16-byte key below is refused as invalid.
    wrong[0] = static_cast<char>(wrong[0] ^ 0x80);
    setFileBytes(s.keyFilePath(), wrong);
    EXPECT_EQ(errorOf([&] { s.value("Senha"); }), ProtectedSettingsError::Kind::Undecryptable);

    setFileBytes(s.keyFilePath(), key.left(16));
    EXPECT_EQ(errorOf([&] { s.value("Senha"); }), ProtectedSettingsError::Kind::KeyInvalid);

    ASSERT_TRUE(QFile::remove(s.keyFilePath()));
    EXPECT_EQ(errorOf([&] { s.value("Senha"); }), ProtectedSettingsError::Kind::KeyMissing);
    // No new key is made while values encrypted with the lost one remain.
    EXPECT_EQ(errorOf([&] { s.setValue("Nova", "x"); }), ProtectedSettingsError::Kind::KeyMissing);
    EXPECT_FALSE(QFile::exists(s.keyFilePath()));
    // The refused write left no entry behind, so the default is returned.
    EXPECT_EQ(s.value("Nova", "def"), "def");

    setFileBytes(s.keyFilePath(), key);
    EXPECT_EQ(s.value("Senha"), "abc");
}

TEST_F(ProtectedSettingsTest, SameValueEncryptsDifferentlyEachTime)
{
    ProtectedSettings s(m_dir.path());
    s.setValue("A", "mesmo");
    // A new IniFile is built for each read, so the second cannot return contents loaded before the
    // value was written again.
    const QString first = IniFile(s.filePath()).ReadString("Protegido", "A", QString());
    s.setValue("A", "mesmo");
    const QString second = IniFile(s.filePath()).ReadString("Protegido", "A", QString());
    EXPECT_NE(first, second); // fresh IV per value
    EXPECT_EQ(s.value("A"), "mesmo");
}

TEST_F(ProtectedSettingsTest, UnreadableFileIsReported)
{
    // A folder with the settings file's name cannot be read as a file even by root, whom
    // permission bits would not stop.
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(ProtectedSettings::kFileName));
    ProtectedSettings s;
    EXPECT_EQ(errorOf([&] { s.open(m_dir.path()); }), ProtectedSettingsError::Kind::Unreadable);
}

TEST_F(ProtectedSettingsTest, UseBeforeOpenIsAProgrammingError)
{
    ProtectedSettings s;
    EXPECT_THROW(s.value("A"), std::logic_error);
    EXPECT_THROW(s.setValue("A", "x"), std::logic_error);
    // An empty path is refused as misuse too, and the object can still be opened properly
    // afterwards.
    EXPECT_THROW(s.open(QString()), std::logic_error);
    s.open(m_dir.path());
    s.setValue("A", "x");
    EXPECT_EQ(s.value("A"), "x");
}
