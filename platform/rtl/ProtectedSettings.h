#pragma once
// Protected settings: logins, passwords and keys of the installation, kept in a settings file of
// their own in the folder of the installation INI file.
//
// - "<folder>/velmorask-protected.ini": an INI file (section [Protegido], names without regard to
//   case, UTF-8) readable and writable only by its owner (mode 0600; a looser mode found on open
//   is tightened).
// - Secret values are stored as "enc:v1:" + Base64(IV 12 bytes | AES-256-GCM cipher text | tag
//   16 bytes), a fresh random IV per value, the setting's name bound in as associated data (a
//   value moved to another name does not decrypt). Plain values are stored as they are.
// - The key: 32 random bytes in "<folder>/velmorask-protected.key" (mode 0600), made by the first
//   save of a secret.
// A value that does not decrypt (file altered, wrong or missing key) throws ProtectedSettingsError
// and never yields a text. Values are never logged.
#include <QString>
#include <stdexcept>

class ProtectedSettingsError : public std::runtime_error {
public:
    enum class Kind {
        Unreadable,  // the settings or key file exists but cannot be read
        Unwritable,  // the settings or key file cannot be written
        KeyMissing,  // encrypted values exist but the key file does not
        KeyInvalid,  // the key file is not 32 bytes
        Undecryptable, // the value was altered or was encrypted with another key
        InvalidValue // a name or plain value that the file cannot hold
    };
    ProtectedSettingsError(Kind kind, const QString& message);
    Kind kind() const { return m_kind; }
    const QString& message() const { return m_message; }

private:
    Kind m_kind;
    QString m_message;
};

class ProtectedSettings {
public:
    static constexpr const char* kFileName = "velmorask-protected.ini";
    static constexpr const char* kKeyFileName = "velmorask-protected.key";

    ProtectedSettings() = default;
    explicit ProtectedSettings(const QString& folder) { open(folder); }
    // Opens the protected settings of the folder (a looser file mode is tightened, an unreadable
    // file is reported now). A missing file reads as empty. Every other call needs an open folder
    // (std::logic_error otherwise).
    void open(const QString& folder);

    const QString& filePath() const { return m_file; }
    const QString& keyFilePath() const { return m_keyFile; }

    // The value (decrypted when secret), or defaultValue when the setting is absent.
    QString value(const QString& name, const QString& defaultValue = QString()) const;
    // Stores the value at once; secret values are encrypted. A plain value may not begin with
    // "enc:" (it would read as an encrypted one).
    void setValue(const QString& name, const QString& value, bool secret = true);
    bool contains(const QString& name) const;
    // True when the setting is stored encrypted.
    bool isSecret(const QString& name) const;
    void remove(const QString& name);

private:
    QString raw(const QString& name) const;
    const QString& file() const;

    QString m_file;
    QString m_keyFile;
};
