/*
 * Stores named settings in one section of an INI file, either as plain text or encrypted with
 * AES-256-GCM under a random key kept in a second file of the same folder. open sets both paths
 * and must come first. Writing goes from setValue through encrypt, when the value is secret, to
 * writeIni; value takes the reverse path and lets the stored prefix decide whether to decrypt.
 * Neither the INI contents nor the key is held between calls: both are read from disk when needed.
 * IniFile's errors are turned into ProtectedSettingsError on the way out.
 */
#include "platform/rtl/ProtectedSettings.h"

#include "platform/rtl/IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {
const QString kSection = QStringLiteral("Protegido");
// Marks a stored value as encrypted. Changing it would make values already stored read as plain
// text.
const QString kPrefix = QStringLiteral("enc:v1:");
// In bytes: a 256-bit key for AES-256, the usual 96-bit GCM IV and a full 128-bit tag. The two
// last sizes also fix the layout of stored values, so existing ones depend on them.
constexpr int kKeySize = 32;
constexpr int kIvSize = 12;
constexpr int kTagSize = 16;

using Kind = ProtectedSettingsError::Kind;

// Key bytes wiped when released.
class Key {
public:
    // Allocated at full size at once, because readKey and createKey write straight into data().
    Key() : m_bytes(kKeySize, '\0') {}
    ~Key() { OPENSSL_cleanse(m_bytes.data(), m_bytes.size()); }
    // A copy would leave key bytes in a second place with its own lifetime, so a Key is passed by
    // reference.
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;
    unsigned char* data() { return reinterpret_cast<unsigned char*>(m_bytes.data()); }
    const unsigned char* data() const { return reinterpret_cast<const unsigned char*>(m_bytes.constData()); }

private:
    QByteArray m_bytes;
};

// Returns a temporary: constData() on it is valid only until the end of the calling expression.
QByteArray nativePath(const QString& path)
{
    return QFile::encodeName(path);
}

QString errnoText()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// Owner-only mode for an existing file; a looser mode is tightened.
void makeOwnerOnly(const QString& path)
{
    struct stat st {};
    // A file that is not there is no error here; creating it is left to the callers.
    if (::stat(nativePath(path).constData(), &st) != 0)
        return;
    // The mask drops the file-type bits and keeps the permission and special bits. The mode must
    // be exactly 0600, so 0644 is changed, and so is 0400.
    if ((st.st_mode & 07777) != 0600 && ::chmod(nativePath(path).constData(), 0600) != 0)
        throw ProtectedSettingsError(Kind::Unwritable,
                                     QStringLiteral("Não foi possível restringir o acesso ao arquivo %1: %2")
                                         .arg(path, errnoText()));
}

// Creates an empty owner-only file unless one exists.
void createOwnerOnly(const QString& path)
{
    // O_EXCL creates the file with its restricted mode in one step, so it never exists with a
    // wider one; a file already there gives EEXIST and is left alone.
    const int fd = ::open(nativePath(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::close(fd);
        return;
    }
    if (errno != EEXIST)
        throw ProtectedSettingsError(Kind::Unwritable,
                                     QStringLiteral("Não foi possível criar o arquivo %1: %2").arg(path, errnoText()));
}

// Returns false only when the file does not exist; a key that cannot be read or has the wrong size
// throws. setValue relies on this difference, since it creates a key only after false.
bool readKey(const QString& path, Key& key)
{
    if (!QFileInfo::exists(path))
        return false;
    makeOwnerOnly(path);
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw ProtectedSettingsError(Kind::Unreadable, QStringLiteral("Não foi possível ler a chave das "
                                                                      "configurações protegidas %1: %2")
                                                           .arg(path, f.errorString()));
    // The file must hold exactly 32 bytes; a longer one is refused as well as a shorter one.
    if (f.size() != kKeySize || f.read(reinterpret_cast<char*>(key.data()), kKeySize) != kKeySize)
        throw ProtectedSettingsError(Kind::KeyInvalid,
                                     QStringLiteral("A chave das configurações protegidas %1 está danificada.").arg(path));
    return true;
}

// Makes the key file with 32 random bytes; when another process made it first, reads that one.
void createKey(const QString& path, Key& key)
{
    if (RAND_bytes(key.data(), kKeySize) != 1)
        throw ProtectedSettingsError(Kind::Unwritable,
                                     QStringLiteral("Não foi possível gerar a chave das configurações protegidas."));
    const int fd = ::open(nativePath(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        // Another process won the race, so its key overwrites the random bytes drawn above and
        // both go on with the same key.
        if (errno == EEXIST && readKey(path, key))
            return;
        throw ProtectedSettingsError(Kind::Unwritable,
                                     QStringLiteral("Não foi possível criar a chave das configurações protegidas "
                                                    "%1: %2")
                                         .arg(path, errnoText()));
    }
    // fsync comes before the key is used: a value encrypted with a key that never reached the disk
    // could not be read again.
    const bool ok = ::write(fd, key.data(), kKeySize) == kKeySize && ::fsync(fd) == 0;
    ::close(fd);
    // A partly written file is removed, or each later readKey would find a damaged key in its
    // place.
    if (!ok) {
        ::unlink(nativePath(path).constData());
        throw ProtectedSettingsError(Kind::Unwritable,
                                     QStringLiteral("Não foi possível gravar a chave das configurações protegidas "
                                                    "%1.")
                                         .arg(path));
    }
}

// The allocation may give null, which encrypt and decrypt test first in their chains; freeing null
// is harmless.
struct CipherCtx {
    EVP_CIPHER_CTX* p = EVP_CIPHER_CTX_new();
    ~CipherCtx() { EVP_CIPHER_CTX_free(p); }
};

// Binds a stored value to its setting name: copied under another name, it fails the tag check.
// Trimming and lower case follow the INI lookup, so "Senha " and "senha" can read the same entry.
// Changing this form would make existing values undecryptable.
QByteArray associatedData(const QString& name)
{
    return name.trimmed().toLower().toUtf8();
}

QString encrypt(const Key& key, const QString& name, const QString& value)
{
    QByteArray plain = value.toUtf8();
    const QByteArray aad = associatedData(name);
    // Laid out as IV, ciphertext, tag. A value of 5 UTF-8 bytes takes 12 + 5 + 16 = 33 bytes,
    // which is 44 characters in Base64 and 51 with the prefix.
    QByteArray blob(kIvSize + plain.size() + kTagSize, '\0');
    auto* iv = reinterpret_cast<unsigned char*>(blob.data());
    auto* out = iv + kIvSize;
    CipherCtx ctx;
    int len = 0, fin = 0;
    // The order matters: the IV length is set before the IV is given, the name goes in as
    // associated data (null output) before the text, and the tag exists only after the final call.
    // The IV is drawn anew each time because GCM must not repeat one under the same key, so
    // storing the same value twice gives different texts. GCM does not pad, hence the length
    // check.
    const bool ok = ctx.p && RAND_bytes(iv, kIvSize) == 1
        && EVP_EncryptInit_ex(ctx.p, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1
        && EVP_CIPHER_CTX_ctrl(ctx.p, EVP_CTRL_GCM_SET_IVLEN, kIvSize, nullptr) == 1
        && EVP_EncryptInit_ex(ctx.p, nullptr, nullptr, key.data(), iv) == 1
        && EVP_EncryptUpdate(ctx.p, nullptr, &len, reinterpret_cast<const unsigned char*>(aad.constData()),
                             static_cast<int>(aad.size())) == 1
        && EVP_EncryptUpdate(ctx.p, out, &len, reinterpret_cast<const unsigned char*>(plain.constData()),
                             static_cast<int>(plain.size())) == 1
        && EVP_EncryptFinal_ex(ctx.p, out + len, &fin) == 1 && len + fin == plain.size()
        && EVP_CIPHER_CTX_ctrl(ctx.p, EVP_CTRL_GCM_GET_TAG, kTagSize, out + plain.size()) == 1;
    // Comes before the test of ok, so the plain bytes are wiped on failure too.
    OPENSSL_cleanse(plain.data(), static_cast<size_t>(plain.size()));
    if (!ok)
        throw ProtectedSettingsError(Kind::Unwritable, QStringLiteral("Não foi possível cifrar a configuração %1.")
                                                           .arg(name));
    return kPrefix + QString::fromLatin1(blob.toBase64());
}

QString decrypt(const Key& key, const QString& name, const QString& stored)
{
    const auto undecryptable = [&] {
        return ProtectedSettingsError(Kind::Undecryptable,
                                      QStringLiteral("A configuração protegida %1 não pôde ser decifrada: o arquivo "
                                                     "foi alterado ou a chave não é a que a cifrou.")
                                          .arg(name));
    };
    // With this option a foreign character is an error; by default Qt would skip it and decode the
    // rest.
    const auto decoded = QByteArray::fromBase64Encoding(stored.mid(kPrefix.size()).toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    // 28 bytes, IV and tag alone, is the shortest valid form and stands for an empty value.
    if (!decoded || decoded.decoded.size() < kIvSize + kTagSize)
        throw undecryptable();
    const QByteArray& blob = decoded.decoded;
    const auto* iv = reinterpret_cast<const unsigned char*>(blob.constData());
    const auto* cipher = iv + kIvSize;
    const int cipherLen = static_cast<int>(blob.size()) - kIvSize - kTagSize;
    // A separate copy, because the control call takes a pointer to non-const data.
    QByteArray tag = blob.right(kTagSize);
    const QByteArray aad = associatedData(name);
    QByteArray plain(cipherLen, '\0');
    CipherCtx ctx;
    int len = 0, fin = 0;
    // Mirrors encrypt, with the tag handed over before the final call, which checks it. Until that
    // call succeeds the decrypted bytes are unverified, so on failure they are wiped and not
    // returned.
    const bool ok = ctx.p && EVP_DecryptInit_ex(ctx.p, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1
        && EVP_CIPHER_CTX_ctrl(ctx.p, EVP_CTRL_GCM_SET_IVLEN, kIvSize, nullptr) == 1
        && EVP_DecryptInit_ex(ctx.p, nullptr, nullptr, key.data(), iv) == 1
        && EVP_DecryptUpdate(ctx.p, nullptr, &len, reinterpret_cast<const unsigned char*>(aad.constData()),
                             static_cast<int>(aad.size())) == 1
        && EVP_DecryptUpdate(ctx.p, reinterpret_cast<unsigned char*>(plain.data()), &len, cipher, cipherLen) == 1
        && EVP_CIPHER_CTX_ctrl(ctx.p, EVP_CTRL_GCM_SET_TAG, kTagSize, tag.data()) == 1
        && EVP_DecryptFinal_ex(ctx.p, reinterpret_cast<unsigned char*>(plain.data()) + len, &fin) == 1;
    if (!ok) {
        OPENSSL_cleanse(plain.data(), static_cast<size_t>(plain.size()));
        throw undecryptable();
    }
    QString text = QString::fromUtf8(plain.constData(), len + fin);
    OPENSSL_cleanse(plain.data(), static_cast<size_t>(plain.size()));
    return text;
}

// Write-through makes a change reach the disk within the writing call itself, so no caller needs
// UpdateFile. UTF-8 is the encoding for a new or plain ASCII file.
IniFile openIni(const QString& path)
{
    try {
        return IniFile(path, true, IniFile::Encoding::Utf8);
    } catch (const IniFileError& e) {
        throw ProtectedSettingsError(Kind::Unreadable, e.message());
    }
}

// The file is created and restricted before any setting goes into it. Saving may replace it with a
// new file, so the mode is checked again at the end.
void writeIni(const QString& path, const std::function<void(IniFile&)>& change)
{
    createOwnerOnly(path);
    makeOwnerOnly(path);
    IniFile ini = openIni(path);
    try {
        change(ini);
    } catch (const IniFileError& e) {
        // Any kind but InvalidText becomes Unwritable, even a failure to read when IniFile reloads
        // just before the change.
        throw ProtectedSettingsError(e.kind() == IniFileError::Kind::InvalidText ? Kind::InvalidValue
                                                                                 : Kind::Unwritable,
                                     e.message());
    }
    makeOwnerOnly(path);
}
} // namespace

ProtectedSettingsError::ProtectedSettingsError(Kind kind, const QString& message)
    : std::runtime_error(message.toStdString()), m_kind(kind), m_message(message)
{
}

void ProtectedSettings::open(const QString& folder)
{
    if (folder.isEmpty())
        throw std::logic_error("ProtectedSettings::open: no folder");
    m_file = QDir(folder).filePath(QString::fromLatin1(kFileName));
    m_keyFile = QDir(folder).filePath(QString::fromLatin1(kKeyFileName));
    // A missing file is no error: it reads as having no settings, and the first write creates it.
    if (QFileInfo::exists(m_file)) {
        makeOwnerOnly(m_file);
        openIni(m_file); // an unreadable file is reported now
    }
}

// The other calls get the path here, so one made before open ends in a logic_error.
const QString& ProtectedSettings::file() const
{
    if (m_file.isEmpty())
        throw std::logic_error("ProtectedSettings used before open");
    return m_file;
}

QString ProtectedSettings::raw(const QString& name) const
{
    return openIni(file()).ReadString(kSection, name, QString());
}

QString ProtectedSettings::value(const QString& name, const QString& defaultValue) const
{
    const IniFile ini = openIni(file());
    // Separates a missing setting, which gives the default, from one stored with an empty value,
    // which gives an empty text.
    if (!ini.ValueExists(kSection, name))
        return defaultValue;
    const QString stored = ini.ReadString(kSection, name, QString());
    if (!stored.startsWith(kPrefix))
        return stored;
    // The key is loaded only at this point, so plain settings can be read without a key file.
    Key key;
    if (!readKey(m_keyFile, key))
        throw ProtectedSettingsError(Kind::KeyMissing,
                                     QStringLiteral("A chave das configurações protegidas %1 não existe; a "
                                                    "configuração %2 não pode ser decifrada.")
                                         .arg(m_keyFile, name));
    return decrypt(key, name, stored);
}

void ProtectedSettings::setValue(const QString& name, const QString& value, bool secret)
{
    // Catches only an empty name. Others that the INI format cannot hold, such as one with '=',
    // are refused by WriteString and arrive as InvalidValue.
    if (name.trimmed().isEmpty())
        throw ProtectedSettingsError(Kind::InvalidValue, QStringLiteral("Nome de configuração protegida vazio."));
    QString stored;
    if (secret) {
        Key key;
        if (!readKey(m_keyFile, key)) {
            // A new key would leave the values already encrypted unreadable.
            const IniFile ini = openIni(file());
            for (const QString& k : ini.ReadSection(kSection))
                if (ini.ReadString(kSection, k, QString()).startsWith(kPrefix))
                    throw ProtectedSettingsError(Kind::KeyMissing,
                                                 QStringLiteral("A chave das configurações protegidas %1 não existe, "
                                                                "mas há configurações cifradas com ela.")
                                                     .arg(m_keyFile));
            createKey(m_keyFile, key);
        }
        stored = encrypt(key, name, value);
    } else {
        // Refuses the wider "enc:" and not just the full prefix, so "enc:v2:x" is rejected too and
        // no plain value can pass for an encrypted one. Line breaks are refused only here: in a
        // secret value they disappear into the Base64 text.
        if (value.startsWith(QLatin1String("enc:")) || value.contains(u'\n') || value.contains(u'\r'))
            throw ProtectedSettingsError(Kind::InvalidValue,
                                         QStringLiteral("O valor da configuração %1 não pode ser guardado sem "
                                                        "cifra.")
                                             .arg(name));
        stored = value; // the INI file quotes what would not read back
    }
    writeIni(file(), [&](IniFile& ini) { ini.WriteString(kSection, name, stored); });
}

bool ProtectedSettings::contains(const QString& name) const
{
    return openIni(file()).ValueExists(kSection, name);
}

// Looks only at the stored prefix, so it needs no key and does not tell whether the value can be
// decrypted. A missing setting gives false.
bool ProtectedSettings::isSecret(const QString& name) const
{
    return raw(name).startsWith(kPrefix);
}

void ProtectedSettings::remove(const QString& name)
{
    // Without this test writeIni would create an empty file just to remove nothing. The key file
    // stays even when the last secret goes.
    if (!contains(name))
        return;
    writeIni(file(), [&](IniFile& ini) { ini.DeleteKey(kSection, name); });
}
