#pragma once
// Installation paths: the folder of the installation INI file, path codes resolved from it, and
// the probe that tells whether a database named by a path code opens.
#include <QString>
#include <stdexcept>

// Raised for installation problems the user must fix (INI file missing or unreadable, bad year,
// a folder that cannot be created). The text is meant for the user.
class EInstalacao : public std::runtime_error {
public:
    explicit EInstalacao(const QString& msg) : std::runtime_error(msg.toStdString()), m_msg(msg) {}
    const QString& Mensagem() const { return m_msg; }

private:
    QString m_msg;
};

// Program folder with a trailing separator. VELMORASK_INI_DIR, when set, takes its place as the
// folder that holds the installation INI file and the protected settings.
QString PastaPrograma();

// Folder (with trailing separator) in which the named INI file is opened: the program folder, or
// the per-user folder under terminal services. Installs the exception handler first. Never fails.
QString PastaIni(const QString& arquivoIni = QStringLiteral("ZOMP.INI"));

// Under terminal services: the per-user folder APPDATA/Brantova/[level/]ZOMP_8/ holding a copy of
// the program folder's file `arquivo` (made when missing, never overwritten). The level, the name
// of the folder that holds the program folder, is added when `nivelInstalacao` is set or the
// user's domain (USERDOMAIN) is the maker's own (setting DominioFabricante). Empty when APPDATA is
// unset or the folder or the copy cannot be made. Never fails.
QString PastaUsuarioTerminal(const QString& arquivo, bool nivelInstalacao);

// Full path of the installation INI file "ZOMP.INI" (found case-insensitively in its folder).
QString ArquivoIniInstalacao();

// Resolves a path code ("D", "B", "TD", "DA2", ...) from the installation INI file.
// Throws EInstalacao when the INI file is missing or unreadable, when a code needs the exercise
// year and `ano` is not a number, or when a folder it must create cannot be created.
QString RetornaCaminho(const QString& codigo);

// True when the database file under the folder of the code (first "D" replaced by "B") opens.
// Never throws.
bool AbreConexaoFB(const QString& arquivo, const QString& codigo);

// A text made safe as one file or folder name: every character but letters, digits, blank, "-",
// "_" and "." becomes "_", blanks at both ends go, and a name left empty or made of dots only
// becomes "_" (so it never leaves its folder).
QString NomeArquivoSeguro(const QString& nome);

// Value of an environment variable, "" when not set.
QString LeVariavelAmbiente(const QString& nome);

// The installation's exercise year (`ano` of section ZOMP) as a number; throws EInstalacao with a
// clear message when the INI file is missing/unreadable or the key is blank or not a number.
int AnoInstalacao();
