/*
 * Turns short path codes into the folders and database locations of an installation, using the
 * ZOMP section of ZOMP.INI. PastaIni first decides which folder holds the INI, the program's or a
 * per-user copy; leValores then reads it with its fallbacks, and RetornaCaminho builds the path
 * for a local or a server installation, depending on whether Servidor is filled. The INI is read
 * again on each call, so nothing is cached between them. Installation problems are thrown as
 * EInstalacao, while the per-user lookup and the connection test turn failures into a plain
 * result.
 */
#include "data/Caminhos.h"

#include "data/AppException.h"
#include "data/Instalacao.h"
#include "platform/db/Connection.h"
#include "platform/os/Os.h"
#include "platform/rtl/IniFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
const QChar kLocalSep = u'/';

// Adds the separator only if it is missing, so a path that already ends in one is not doubled.
QString comSeparador(QString pasta, QChar sep)
{
    if (!pasta.endsWith(sep))
        pasta += sep;
    return pasta;
}

// The file in `pasta` whose name equals `nome` without regard to case ("ZOMP.INI", "Zomp.ini").
QString acharArquivo(const QString& pasta, const QString& nome)
{
    // Plain concatenation, so pasta must already end with its separator.
    const QString exato = pasta + nome;
    if (QFileInfo::exists(exato))
        return exato;
    const QDir dir(pasta);
    const QStringList nomes = dir.entryList(QDir::Files | QDir::Hidden);
    for (const QString& n : nomes)
        if (n.compare(nome, Qt::CaseInsensitive) == 0)
            return pasta + n;
    // With no match the exact path is still returned: callers test whether it exists and can show
    // it in a message.
    return exato;
}

// Installation root: the path cut right after the first "ZOMP_8" (any case), written in upper case.
QString raizInstalacao(const QString& caminho)
{
    // Without a match the path comes back unchanged, with or without a final separator, and after
    // a cut it has none. That is why callers pass the result through comSeparador before appending
    // a folder.
    const int i = caminho.indexOf(QLatin1String("ZOMP_8"), 0, Qt::CaseInsensitive);
    if (i < 0)
        return caminho;
    return caminho.left(i) + QStringLiteral("ZOMP_8");
}

void garantePasta(const QString& pasta)
{
    if (QDir(pasta).exists())
        return;
    // mkpath also creates missing parent folders.
    if (!QDir().mkpath(pasta))
        throw EInstalacao(QStringLiteral("Não é possível criar o diretório: ") + pasta);
}

IniFile abreIniInstalacao()
{
    const QString arquivo = ArquivoIniInstalacao();
    const QFileInfo info(arquivo);
    // Checked before reading so that a missing file and an unreadable one give different messages.
    if (!info.exists())
        throw EInstalacao(QStringLiteral("Arquivo de configuração da instalação não encontrado: ") + arquivo);
    try {
        return IniFile(arquivo);
    } catch (const std::exception& e) {
        throw EInstalacao(QStringLiteral("Não foi possível ler o arquivo de configuração da instalação ")
                          + arquivo + QStringLiteral(": ") + QString::fromUtf8(e.what()));
    }
}

// Values as read from the INI with the fallbacks applied. caminhoBaseDados and the diretorio
// fields are joined to folder names without adding a separator, so the INI has to write them with
// one at the end, as in C:\ZOMP_8\.
struct ValoresIni {
    QString ano, servidor, servidorFotos, servidorTabdef, caminhoBaseDados, caminhoBaseFotos;
    QString diretorioServidor, caminhoBaseDadosTabdef, diretorioServidorTabdef, diretorioServidorFotos;
    QChar s; // server separator
};

ValoresIni leValores()
{
    const IniFile ini = abreIniInstalacao();
    const QString sec = QStringLiteral("ZOMP");
    auto rd = [&](const char* chave) { return ini.ReadString(sec, QLatin1String(chave), QString()); };
    ValoresIni v;
    v.ano = rd("ano");
    v.servidor = rd("Servidor");
    v.servidorFotos = rd("ServidorFOTOS");
    v.servidorTabdef = rd("ServidorTABDEF");
    // The TABDEF and photo entries are optional: server and directories fall back to the main
    // ones, and the TABDEF base path to the installation root. ServidorFOTOS and
    // Caminho_Base_Fotos have no fallback.
    if (v.servidorTabdef.isEmpty())
        v.servidorTabdef = v.servidor;
    const QString so = ini.ReadString(sec, QStringLiteral("SO_Servidor"), QStringLiteral("WINDOWS"));
    // Without SO_Servidor the server counts as WINDOWS and gets the backslash; only the exact text
    // LINUX selects the slash.
    v.s = so == QLatin1String("LINUX") ? QChar(u'/') : QChar(u'\\');
    v.caminhoBaseDados = rd("Caminho_Base_Dados");
    v.caminhoBaseFotos = rd("Caminho_Base_Fotos");
    v.diretorioServidor = rd("Diretorio_Servidor");
    v.caminhoBaseDadosTabdef = rd("Caminho_Base_Dados_TABDEF");
    if (v.caminhoBaseDadosTabdef.isEmpty())
        v.caminhoBaseDadosTabdef = raizInstalacao(v.caminhoBaseDados);
    v.diretorioServidorTabdef = rd("Diretorio_Servidor_TABDEF");
    if (v.diretorioServidorTabdef.trimmed().isEmpty())
        v.diretorioServidorTabdef = v.diretorioServidor;
    v.diretorioServidorFotos = rd("Diretorio_Servidor_FOTOS");
    if (v.diretorioServidorFotos.trimmed().isEmpty())
        v.diretorioServidorFotos = v.diretorioServidor;
    return v;
}

// Years of the installation's folders ("ARQ" + year): four digits at most.
constexpr int kAnoMinimo = 1;
constexpr int kAnoMaximo = 9999;

// Surrounding blanks are ignored, so " 2024 " gives 2024, while an empty text, 0, 10000 or letters
// are refused.
int anoNumero(const QString& ano)
{
    bool ok = false;
    const int n = ano.trimmed().toInt(&ok);
    if (!ok || ano.trimmed().isEmpty() || n < kAnoMinimo || n > kAnoMaximo)
        throw EInstalacao(QStringLiteral("O ano de exercício (chave \"ano\" da seção ZOMP) do arquivo ZOMP.INI "
                                         "está ausente ou não é um número: \"")
                          + ano + QStringLiteral("\""));
    return n;
}

// Year text for codes that use the year as written; it still has to be a number.
QString anoTexto(const QString& ano)
{
    anoNumero(ano);
    return ano;
}

[[noreturn]] void codigoInvalido(const QString& codigo)
{
    throw EInstalacao(QStringLiteral("Código de caminho inválido: ") + codigo);
}

// Number after a two-letter code: none means 1; anything else must be an integer that moves the
// year by no more than the years there are.
int numeroDoCodigo(const QString& codigo)
{
    const QString resto = codigo.mid(2);
    if (resto.isEmpty())
        return 1;
    bool ok = false;
    const int n = resto.toInt(&ok);
    if (!ok || n < -kAnoMaximo || n > kAnoMaximo)
        codigoInvalido(codigo);
    return n;
}

// The exercise year moved by delta years, as text; the code is invalid when that is no year.
QString anoDeslocado(const QString& ano, int delta, const QString& codigo)
{
    // From 2024 a delta of -1 gives 2023; from year 1 it gives 0, which is refused as an invalid
    // code.
    const int n = anoNumero(ano) + delta;
    if (n < kAnoMinimo || n > kAnoMaximo)
        codigoInvalido(codigo);
    return QString::number(n);
}

QString fotosServidor(const ValoresIni& v)
{
    if (v.caminhoBaseFotos.trimmed().toUpper().endsWith(QLatin1String(".FDB")))
        return v.caminhoBaseFotos;
    return v.caminhoBaseFotos + QStringLiteral("FOTOS") + v.s + QStringLiteral("ZOMPFOTOS.FDB");
}

QString caminhoServidor(const ValoresIni& v, const QString& codigo)
{
    const QChar L = kLocalSep, S = v.s;
    const QString arq = QStringLiteral("ARQ");
    auto baseAno = [&](int delta) {
        return v.servidor + u':' + v.caminhoBaseDados + arq + anoDeslocado(v.ano, delta, codigo) + S;
    };
    auto dirAno = [&](int delta) { return v.diretorioServidor + arq + anoDeslocado(v.ano, delta, codigo) + L; };
    const QString c2 = codigo.left(2);

    if (codigo == QLatin1String("D"))
        return v.diretorioServidor + arq + anoTexto(v.ano) + L;
    if (codigo == QLatin1String("DF"))
        return v.diretorioServidorFotos + QStringLiteral("FOTOS") + L;
    if (codigo == QLatin1String("B"))
        return v.servidor + u':' + v.caminhoBaseDados + arq + anoTexto(v.ano) + S;
    if (codigo == QLatin1String("BF"))
        return v.servidorFotos + u':' + fotosServidor(v);
    // From here on some codes are matched by prefix and the rest is parsed as a number of years,
    // so a new code starting with DA, DS, BA, BP or BS would be caught here unless tested earlier.
    if (c2 == QLatin1String("DA"))
        return dirAno(-numeroDoCodigo(codigo));
    if (c2 == QLatin1String("DS"))
        return dirAno(numeroDoCodigo(codigo));
    if (c2 == QLatin1String("BA"))
        return baseAno(-numeroDoCodigo(codigo));
    if (c2 == QLatin1String("BP") || c2 == QLatin1String("BS"))
        return baseAno(numeroDoCodigo(codigo));
    const QString c3 = codigo.left(3);
    if (c3 == QLatin1String("B2A") || c3 == QLatin1String("B3A") || c3 == QLatin1String("B4A")
        || c3 == QLatin1String("B5A"))
        return baseAno(-(c3[1].unicode() - u'0'));
    if (codigo == QLatin1String("TD")) {
        const QString p = comSeparador(raizInstalacao(v.diretorioServidorTabdef), L)
                          + QStringLiteral("TABDEF") + L;
        // Directory codes such as TD create their folder on request, while TB below only composes
        // the text of the database location.
        garantePasta(p);
        return p;
    }
    if (codigo == QLatin1String("TB"))
        return v.servidorTabdef + u':' + comSeparador(v.caminhoBaseDadosTabdef, S) + QStringLiteral("TABDEF") + S;
    // BK, BKF, BKA and BKT give the paths without the server name in front.
    if (codigo == QLatin1String("BK"))
        return v.caminhoBaseDados + arq + anoTexto(v.ano) + S;
    if (codigo == QLatin1String("BKF"))
        return fotosServidor(v);
    if (codigo == QLatin1String("BKA"))
        return v.caminhoBaseDados + arq + anoDeslocado(v.ano, -1, codigo) + S;
    if (codigo == QLatin1String("BKT"))
        return v.caminhoBaseDados + arq + anoTexto(v.ano) + S + QStringLiteral("TEMP") + S;
    const QString bkad = v.diretorioServidor + arq + v.ano + L + QStringLiteral("BCK") + L;
    if (codigo == QLatin1String("BKAD")) {
        // The year is checked before the folder is created, because bkad was composed from the raw
        // text and a bad year would otherwise leave a stray folder on disk.
        anoTexto(v.ano);
        garantePasta(bkad);
        return bkad;
    }
    if (codigo == QLatin1String("BKAB")) {
        anoTexto(v.ano);
        // The folder is created through diretorioServidor, but the path returned is the same
        // folder under caminhoBaseDados. TPB does the same for TEMP.
        garantePasta(bkad);
        return v.caminhoBaseDados + arq + v.ano + L + QStringLiteral("BCK") + L;
    }
    if (codigo == QLatin1String("AP"))
        return v.diretorioServidor;
    const QString tpd = v.diretorioServidor + arq + v.ano + L + QStringLiteral("TEMP") + L;
    if (codigo == QLatin1String("TPD")) {
        anoTexto(v.ano);
        garantePasta(tpd);
        return tpd;
    }
    if (codigo == QLatin1String("TPB")) {
        anoTexto(v.ano);
        garantePasta(tpd);
        return v.caminhoBaseDados + arq + v.ano + L + QStringLiteral("TEMP") + L;
    }
    // For DE and DI the argument calls anoTexto, so a bad year throws before garantePasta runs.
    auto criada = [&](const QString& p) {
        garantePasta(p);
        return p;
    };
    if (codigo == QLatin1String("DE"))
        return criada(v.diretorioServidor + arq + anoTexto(v.ano) + L + QStringLiteral("EXPORTA") + L);
    if (codigo == QLatin1String("DI"))
        return criada(v.diretorioServidor + arq + anoTexto(v.ano) + L + QStringLiteral("IMPORTA") + L);
    if (codigo == QLatin1String("RTM"))
        return criada(v.diretorioServidor + QStringLiteral("RTM") + L);
    if (codigo == QLatin1String("EXE"))
        return comSeparador(raizInstalacao(v.diretorioServidor), L);
    return QString();
}

// Without a server, one base path serves both databases and directories, so B, D and BK give the
// same year folder and pairs such as BKAD and BKAB also coincide.
QString caminhoLocal(const ValoresIni& v, const QString& codigo)
{
    const QChar S = v.s;
    const QString& C = v.caminhoBaseDados;
    const QString arq = QStringLiteral("ARQ");
    // Composed from the unchecked year text; criada validates the year before it creates anything
    // below this folder.
    const QString anoPasta = C + arq + v.ano + S;
    auto criada = [&](const QString& p) {
        anoTexto(v.ano);
        garantePasta(p);
        return p;
    };
    const QString c2 = codigo.left(2);
    const QString c3 = codigo.left(3);

    if (codigo == QLatin1String("B") || codigo == QLatin1String("D") || codigo == QLatin1String("BK"))
        return C + arq + anoTexto(v.ano) + S;
    if (c2 == QLatin1String("BA") || c2 == QLatin1String("DA"))
        return C + arq + anoDeslocado(v.ano, -numeroDoCodigo(codigo), codigo) + S;
    // As on the server, the digit is the number of years back: B3A with 2024 leads to ARQ2021.
    if (c3 == QLatin1String("B2A") || c3 == QLatin1String("B3A") || c3 == QLatin1String("B4A"))
        return C + arq + anoDeslocado(v.ano, -(c3[1].unicode() - u'0'), codigo) + S;
    if (codigo == QLatin1String("AP"))
        return C;
    if (codigo == QLatin1String("BKAD") || codigo == QLatin1String("BKAB"))
        return criada(anoPasta + QStringLiteral("BCK") + S);
    if (codigo == QLatin1String("TPB") || codigo == QLatin1String("TPD"))
        return criada(anoPasta + QStringLiteral("TEMP") + S);
    if (codigo == QLatin1String("DE"))
        return criada(anoPasta + QStringLiteral("EXPORTA") + S);
    if (codigo == QLatin1String("DI"))
        return criada(anoPasta + QStringLiteral("IMPORTA") + S);
    if (codigo == QLatin1String("RTM")) {
        garantePasta(C + QStringLiteral("RTM") + S);
        return C + QStringLiteral("RTM") + S;
    }
    const QString raiz = comSeparador(raizInstalacao(C), S);
    if (codigo == QLatin1String("EXE"))
        return raiz;
    // TD and TB have no test of their own and arrive here, as does a code that nothing above
    // matched. The folder is not created.
    return raiz + QStringLiteral("TABDEF") + S;
}
} // namespace

QString LeVariavelAmbiente(const QString& nome)
{
    return EnvironmentVariable(nome);
}

// The environment variable takes precedence over the real program folder. Whichever source is
// used, the result ends in a separator, which acharArquivo relies on.
QString PastaPrograma()
{
    const QString override = LeVariavelAmbiente(QStringLiteral("VELMORASK_INI_DIR"));
    if (!override.isEmpty())
        return comSeparador(QDir::cleanPath(override), kLocalSep);
    QString dir;
    // applicationDirPath needs an application object; before one exists, the folder comes from the
    // /proc link to the running executable.
    if (QCoreApplication::instance())
        dir = QCoreApplication::applicationDirPath();
    else
        dir = QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).absolutePath();
    return comSeparador(dir, kLocalSep);
}

// Returns the user's folder that holds a copy of arquivo, or an empty string on failure, which
// PastaIni takes as the signal to use the program folder.
QString PastaUsuarioTerminal(const QString& arquivo, bool nivelInstalacao)
{
    try {
        const QString programa = PastaPrograma();
        const QString appData = LeVariavelAmbiente(QStringLiteral("APPDATA"));
        if (appData.isEmpty())
            return QString();
        // Takes the separator style from APPDATA itself, so the appended parts match it.
        const QChar P = appData.contains(u'/') ? QChar(u'/') : QChar(u'\\');
        QString pasta = appData + P + QStringLiteral("Brantova") + P;
        const QString dominio = LeVariavelAmbiente(QStringLiteral("USERDOMAIN")).trimmed().toUpper();
        const QString dominioFabricante = Instalacao::Valor(QString::fromLatin1(Instalacao::kDominioFabricante))
                                              .trimmed()
                                              .toUpper();
        // The empty test matters: without it an unset manufacturer domain would equal an unset
        // USERDOMAIN and switch the extra level on.
        if (nivelInstalacao || (!dominioFabricante.isEmpty() && dominio == dominioFabricante)) {
            QString p = programa;
            p.replace(u' ', u'_');
            const QStringList partes = p.trimmed().split(kLocalSep);
            if (partes.size() > 2) {
                // The path ends in a separator, so the last part is empty and the third from the
                // end is the parent of the program folder. "/opt/Minha Cidade/ZOMP_8/" splits into
                // "", opt, Minha_Cidade, ZOMP_8 and "", which picks Minha_Cidade and keeps
                // installations apart.
                const QString nivel = partes.at(partes.size() - 3).trimmed();
                if (!nivel.isEmpty())
                    pasta += nivel + P;
            }
        }
        pasta += QStringLiteral("ZOMP_8") + P;

        // The INI is copied only when the user has none, so an existing copy and its changes are
        // kept.
        if (!QFileInfo::exists(acharArquivo(pasta, arquivo))) {
            if (!QDir().mkpath(pasta))
                return QString();
            if (!QFile::copy(acharArquivo(programa, arquivo), pasta + arquivo))
                return QString();
        }
        return QFileInfo::exists(acharArquivo(pasta, arquivo)) ? pasta : QString();
    } catch (...) {
        return QString();
    }
}

// The switch to a per-user folder is read from the INI beside the program, never from the user's
// copy. A missing file, any value other than S, or an error leads back to the program folder.
QString PastaIni(const QString& arquivoIni)
{
    InstalaTratadorExcecao();
    const QString programa = PastaPrograma();
    try {
        const QString arquivo = acharArquivo(programa, arquivoIni);
        if (!QFileInfo::exists(arquivo))
            return programa;
        const IniFile ini(arquivo);
        const QString sec = QStringLiteral("ZOMP");
        if (ini.ReadString(sec, QStringLiteral("TERMINAL_SERVICES"), QStringLiteral("N")).trimmed() != u"S")
            return programa;
        const bool nivelInstalacao
            = ini.ReadString(sec, QStringLiteral("TERMINAL_SERVICES_INSTALL_BRANTOVA_CIDADE_ZOMP_EXES"),
                             QStringLiteral("N"))
                  .trimmed()
              == u"S";
        const QString pasta = PastaUsuarioTerminal(arquivoIni, nivelInstalacao);
        return pasta.isEmpty() ? programa : pasta;
    } catch (...) {
        // The INI folder is always answerable: fall back to the program folder.
    }
    return programa;
}

// The search ignores case in the folder that PastaIni chose, so with terminal services on, the
// values come from the user's copy.
QString ArquivoIniInstalacao()
{
    const QString nome = QStringLiteral("ZOMP.INI");
    return acharArquivo(PastaIni(nome), nome);
}

// Codes are accepted in any case and raised here, since both builders compare in upper case.
// Throws EInstalacao if the INI, the year or a numbered code is unusable.
QString RetornaCaminho(const QString& codigo)
{
    const ValoresIni v = leValores();
    const QString c = codigo.toUpper();
    return v.servidor.isEmpty() ? caminhoLocal(v, c) : caminhoServidor(v, c);
}

// Tests whether the database can be opened, then closes it again. A failure of any kind, a missing
// INI included, gives false without a reason.
bool AbreConexaoFB(const QString& arquivo, const QString& codigo)
{
    try {
        QString c = codigo;
        // Only the first D is replaced, which maps a directory code to its database counterpart: D
        // becomes B, DA1 becomes BA1 and TPD becomes TPB.
        const int i = c.indexOf(u'D', 0, Qt::CaseInsensitive);
        if (i >= 0)
            c[i] = u'B';
        const LoginBanco login = Instalacao::Login();
        ConnectionParams p;
        p.database = RetornaCaminho(c) + arquivo;
        p.user = login.usuario;
        p.password = login.senha;
        p.charset = QStringLiteral("NONE");
        p.trimChar = false;
        p.autoReconnect = false;
        Connection conexao(p);
        conexao.open();
        conexao.close();
        return true;
    } catch (...) {
        return false;
    }
}

// Reads just the year, without the path settings, and throws EInstalacao if it is missing or
// outside 1 to 9999.
int AnoInstalacao()
{
    const IniFile ini = abreIniInstalacao();
    return anoNumero(ini.ReadString(QStringLiteral("ZOMP"), QStringLiteral("ano"), QString()));
}

// Accented letters are kept because the test follows Unicode: "Relação 12/2024.pdf" becomes
// "Relação 12_2024.pdf".
QString NomeArquivoSeguro(const QString& nome)
{
    QString r = nome.trimmed();
    for (QChar& c : r)
        if (!c.isLetterOrNumber() && c != u' ' && c != u'-' && c != u'_' && c != u'.')
            c = u'_';
    // Names made only of dots are replaced because "." and ".." mean the current and the parent
    // folder.
    if (r.isEmpty() || r.count(u'.') == r.size())
        return QStringLiteral("_");
    return r;
}
