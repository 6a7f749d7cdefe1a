/*
 * Checks how short path codes become folders and database locations from the settings in ZOMP.INI,
 * with or without a server. Tests write an INI file into the program folder and then call
 * RetornaCaminho, AnoInstalacao or PastaIni; a rewritten file takes effect at the next call, so
 * one test can go through many settings. Some codes also create the folder they name, and bad
 * settings raise EInstalacao. The PastaIni tests depend on environment variables, which the whole
 * process shares, and set them before the call.
 */
#include "tests/support/InstalacaoTeste.h"
#include "data/Caminhos.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {
struct Caso {
    const char* codigo;
    const char* esperado;
};

const char* kIniServidor = "[ZOMP]\r\n"
                           "ano=2024\r\n"
                           "Servidor=srv\r\n"
                           "Caminho_Base_Dados=C:\\ZOMP_8\\\r\n"
                           "Diretorio_Servidor=\\\\srv\\Zomp_8\\sistemas\\\r\n"
                           "ServidorFOTOS=fotos\r\n"
                           "Caminho_Base_Fotos=D:\\FOTOS\\ZOMPFOTOS.FDB\r\n";
} // namespace

TEST(RetornaCaminho, ServerInstallationCodes)
{
    InstalacaoTeste inst;
    inst.escreveIni(QString::fromLatin1(kIniServidor));
    // A goes back and P or S goes forward from ano, by the number given or by 1: BA is 2023, BP3
    // is 2027. The number may also stand before the A, as in B5A for 2019. B rows carry the host
    // and the server's separator, BK rows leave the host out, and D rows use the shared folder and
    // end in a slash.
    const Caso casos[] = {
        {"B", "srv:C:\\ZOMP_8\\ARQ2024\\"},
        {"BA", "srv:C:\\ZOMP_8\\ARQ2023\\"},
        {"BA2", "srv:C:\\ZOMP_8\\ARQ2022\\"},
        {"BP3", "srv:C:\\ZOMP_8\\ARQ2027\\"},
        {"BS1", "srv:C:\\ZOMP_8\\ARQ2025\\"},
        {"B5A", "srv:C:\\ZOMP_8\\ARQ2019\\"},
        {"B2Axyz", "srv:C:\\ZOMP_8\\ARQ2022\\"},
        {"D", "\\\\srv\\Zomp_8\\sistemas\\ARQ2024/"},
        {"DA", "\\\\srv\\Zomp_8\\sistemas\\ARQ2023/"},
        {"DS2", "\\\\srv\\Zomp_8\\sistemas\\ARQ2026/"},
        {"BK", "C:\\ZOMP_8\\ARQ2024\\"},
        {"BKA", "C:\\ZOMP_8\\ARQ2023\\"},
        {"BKT", "C:\\ZOMP_8\\ARQ2024\\TEMP\\"},
        {"TB", "srv:C:\\ZOMP_8\\TABDEF\\"},
        {"tb", "srv:C:\\ZOMP_8\\TABDEF\\"},
        {"BF", "fotos:D:\\FOTOS\\ZOMPFOTOS.FDB"},
        {"BKF", "D:\\FOTOS\\ZOMPFOTOS.FDB"},
        {"AP", "\\\\srv\\Zomp_8\\sistemas\\"},
        {"EXE", "\\\\srv\\ZOMP_8/"},
        {"XYZ", ""},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(RetornaCaminho(QString::fromLatin1(c.codigo)), QString::fromLatin1(c.esperado)) << c.codigo;
}

TEST(RetornaCaminho, PhotosFolderAndLinuxServerSeparator)
{
    InstalacaoTeste inst;
    inst.escreveIni(QStringLiteral("[ZOMP]\nano=2024\nServidor=srv\nSO_Servidor=LINUX\n"
                                   "Caminho_Base_Dados=/dados/zomp_8/\nDiretorio_Servidor=/mnt/srv/zomp_8/\n"
                                   "ServidorFOTOS=fotos\nCaminho_Base_Fotos=/bases/\n"));
    EXPECT_EQ(RetornaCaminho(QStringLiteral("B")), QStringLiteral("srv:/dados/zomp_8/ARQ2024/"));
    // Here the photos setting is a folder, so FOTOS/ZOMPFOTOS.FDB is appended; in the test above
    // the setting already names the .FDB file and is used as it stands.
    EXPECT_EQ(RetornaCaminho(QStringLiteral("BF")), QStringLiteral("fotos:/bases/FOTOS/ZOMPFOTOS.FDB"));
    EXPECT_EQ(RetornaCaminho(QStringLiteral("TB")), QStringLiteral("srv:/dados/ZOMP_8/TABDEF/"));
}

TEST(RetornaCaminho, CreatedFoldersOnServerInstallation)
{
    InstalacaoTeste inst;
    const QString dir = inst.pasta() + QStringLiteral("share/ZOMP_8/sis/");
    inst.escreveIni(QStringLiteral("[ZOMP]\nano=2024\nServidor=srv\nSO_Servidor=LINUX\nCaminho_Base_Dados=/d/\n"
                                   "Diretorio_Servidor=")
                    + dir + QStringLiteral("\n"));
    const QString td = RetornaCaminho(QStringLiteral("td"));
    EXPECT_EQ(td, inst.pasta() + QStringLiteral("share/ZOMP_8/TABDEF/"));
    EXPECT_TRUE(QFileInfo(td).isDir());
    // Two views of one folder: the answer is the path under Caminho_Base_Dados, as the database
    // server sees it, while the folder itself is made through Diretorio_Servidor, which this
    // program can reach.
    EXPECT_EQ(RetornaCaminho(QStringLiteral("BKAB")), QStringLiteral("/d/ARQ2024/BCK/"));
    EXPECT_TRUE(QFileInfo(dir + QStringLiteral("ARQ2024/BCK")).isDir());
    EXPECT_EQ(RetornaCaminho(QStringLiteral("TPB")), QStringLiteral("/d/ARQ2024/TEMP/"));
    EXPECT_TRUE(QFileInfo(dir + QStringLiteral("ARQ2024/TEMP")).isDir());
    EXPECT_EQ(RetornaCaminho(QStringLiteral("DE")), dir + QStringLiteral("ARQ2024/EXPORTA/"));
    EXPECT_TRUE(QFileInfo(dir + QStringLiteral("ARQ2024/EXPORTA")).isDir());

    // A folder that cannot be made: a file stands where the folder should be.
    QFile bloqueio(dir + QStringLiteral("RTM"));
    // dir exists by now because the codes above made ARQ2024 below it; without those calls this
    // open would fail.
    ASSERT_TRUE(bloqueio.open(QIODevice::WriteOnly));
    bloqueio.close();
    try {
        RetornaCaminho(QStringLiteral("RTM"));
        FAIL() << "expected EInstalacao";
    } catch (const EInstalacao& e) {
        EXPECT_EQ(e.Mensagem(), QStringLiteral("Não é possível criar o diretório: ") + dir + QStringLiteral("RTM/"));
    }
}

TEST(RetornaCaminho, LocalInstallationCodes)
{
    InstalacaoTeste inst;
    // Without a Servidor key the installation is local: no host is put in front, and B and D give
    // the same folder.
    inst.escreveIni(QStringLiteral("[ZOMP]\nAno=2024\nSO_Servidor=LINUX\nCaminho_Base_Dados=")
                    + inst.pasta() + QStringLiteral("zomp_8/dados/\n"));
    const QString c = inst.pasta() + QStringLiteral("zomp_8/dados/");
    // EXE and TABDEF paths are cut after the ZOMP_8 folder, whose name is written in capitals,
    // while paths built on c keep the case of the setting. Where file names are case sensitive
    // these are two different folders.
    const QString raiz = inst.pasta() + QStringLiteral("ZOMP_8/");
    EXPECT_EQ(RetornaCaminho(QStringLiteral("B")), c + QStringLiteral("ARQ2024/"));
    EXPECT_EQ(RetornaCaminho(QStringLiteral("D")), c + QStringLiteral("ARQ2024/"));
    EXPECT_EQ(RetornaCaminho(QStringLiteral("DA")), c + QStringLiteral("ARQ2023/"));
    EXPECT_EQ(RetornaCaminho(QStringLiteral("BA3")), c + QStringLiteral("ARQ2021/"));
    EXPECT_EQ(RetornaCaminho(QStringLiteral("B4A")), c + QStringLiteral("ARQ2020/"));
    EXPECT_EQ(RetornaCaminho(QStringLiteral("AP")), c);
    EXPECT_EQ(RetornaCaminho(QStringLiteral("EXE")), raiz);
    // "TD", "TB" and codes no row names give the table-definition folder.
    EXPECT_EQ(RetornaCaminho(QStringLiteral("TD")), raiz + QStringLiteral("TABDEF/"));
    EXPECT_EQ(RetornaCaminho(QStringLiteral("TB")), raiz + QStringLiteral("TABDEF/"));
    EXPECT_EQ(RetornaCaminho(QStringLiteral("XYZ")), raiz + QStringLiteral("TABDEF/"));
    const QString bck = RetornaCaminho(QStringLiteral("BKAD"));
    EXPECT_EQ(bck, c + QStringLiteral("ARQ2024/BCK/"));
    EXPECT_TRUE(QFileInfo(bck).isDir());
}

TEST(RetornaCaminho, BadInstallationGivesClearErrors)
{
    InstalacaoTeste inst;
    // No INI file at all.
    EXPECT_THROW(RetornaCaminho(QStringLiteral("B")), EInstalacao);
    EXPECT_THROW(AnoInstalacao(), EInstalacao);
    EXPECT_FALSE(AbreConexaoFB(QStringLiteral("ZOMP2024.FDB"), QStringLiteral("D")));

    // Neither an empty year nor one with letters may pass as a number. In the last pair the year
    // is good and the x after BA is refused, while B2Axyz, with its number in front, ignores what
    // follows the A.
    const struct {
        const char* ano;
        const char* codigo;
    } casos[] = {{"", "B"}, {"20x4", "B"}, {"", "BA"}, {"abcd", "DA2"}, {"2024", "BAx"}};
    for (const auto& c : casos) {
        inst.escreveIni(QStringLiteral("[ZOMP]\nano=%1\nCaminho_Base_Dados=/d/\n").arg(QLatin1String(c.ano)));
        EXPECT_THROW(RetornaCaminho(QString::fromLatin1(c.codigo)), EInstalacao) << c.ano << " " << c.codigo;
    }
    inst.escreveIni(QStringLiteral("[ZOMP]\nano=2024x\n"));
    try {
        AnoInstalacao();
        FAIL();
    } catch (const EInstalacao& e) {
        EXPECT_TRUE(e.Mensagem().contains(QStringLiteral("2024x")));
    }
    // A year is not needed for codes that do not use it.
    EXPECT_EQ(RetornaCaminho(QStringLiteral("AP")), QString());
}

TEST(RetornaCaminho, AbsurdYearsAndCodeNumbersAreRefused)
{
    InstalacaoTeste inst;
    const QString anoInvalido = QStringLiteral("O ano de exercício (chave \"ano\" da seção ZOMP) do arquivo ZOMP.INI");
    // Both ano and the year worked out from it must lie within 1 to 9999. With 2024, DS7976 would
    // give 10000 and BA2024 would give 0, so the code is refused. erroDoAno tells which of the two
    // the message has to blame.
    const struct {
        const char* ano;
        const char* servidor;
        const char* codigo;
        bool erroDoAno; // else the code is invalid
    } casos[] = {
        // Once an overflow of the year arithmetic.
        {"2147483647", "srv", "BP", true}, {"2147483647", "", "BA", true},  {"2147483647", "srv", "D", true},
        {"2147483647", "srv", "B5A", true}, {"-2147483648", "", "DA", true}, {"0", "srv", "B", true},
        {"10000", "", "B", true},           {"2024", "srv", "BP2147483647", false},
        {"2024", "", "BA-2147483648", false}, {"2024", "srv", "DS7976", false}, {"2024", "srv", "BA2024", false},
        {"2024", "", "DA10000", false},
    };
    for (const auto& c : casos) {
        inst.escreveIni(QStringLiteral("[ZOMP]\nano=%1\nServidor=%2\nCaminho_Base_Dados=/d/\n")
                            .arg(QLatin1String(c.ano), QLatin1String(c.servidor)));
        try {
            RetornaCaminho(QString::fromLatin1(c.codigo));
            ADD_FAILURE() << "accepted " << c.ano << " " << c.codigo;
        } catch (const EInstalacao& e) {
            if (c.erroDoAno)
                EXPECT_TRUE(e.Mensagem().startsWith(anoInvalido)) << e.Mensagem().toStdString();
            else
                EXPECT_EQ(e.Mensagem(), QStringLiteral("Código de caminho inválido: ") + QLatin1String(c.codigo));
        }
    }
    inst.escreveIni(QStringLiteral("[ZOMP]\nano=2147483647\n"));
    EXPECT_THROW(AnoInstalacao(), EInstalacao);
    // The last years there are still give their folders.
    inst.escreveIni(QStringLiteral("[ZOMP]\nano=9999\nServidor=srv\nCaminho_Base_Dados=/d/\n"));
    // 9999 - 9998 is 1, written without leading zeros; BP0 adds nothing and stays at 9999, the
    // highest year accepted.
    EXPECT_EQ(RetornaCaminho(QStringLiteral("BA9998")), QStringLiteral("srv:/d/ARQ1\\"));
    EXPECT_EQ(RetornaCaminho(QStringLiteral("BP0")), QStringLiteral("srv:/d/ARQ9999\\"));
}

TEST(RetornaCaminho, UnreadableIniIsAnError)
{
    InstalacaoTeste inst;
    // A folder where the file should be cannot be read as an INI file (whatever the user's rights).
    ASSERT_TRUE(QDir().mkpath(inst.pasta() + QStringLiteral("ZOMP.INI")));
    try {
        RetornaCaminho(QStringLiteral("B"));
        FAIL();
    } catch (const EInstalacao& e) {
        EXPECT_TRUE(e.Mensagem().startsWith(QStringLiteral("Não foi possível ler o arquivo de configuração")));
    }
    EXPECT_THROW(AnoInstalacao(), EInstalacao);
}

TEST(PastaIni, PerUserCopyUnderTerminalServices)
{
    InstalacaoTeste inst;
    QTemporaryDir appdata;
    const QByteArray antigo = qgetenv("APPDATA");
    qputenv("APPDATA", appdata.path().toUtf8());
    // The blanks around S matter here: the value has to be trimmed before it is compared.
    inst.escreveIni(QStringLiteral("[ZOMP]\nano=2024\nTERMINAL_SERVICES= S \n"));

    const QString esperado = appdata.path() + QStringLiteral("/Brantova/ZOMP_8/");
    EXPECT_EQ(PastaIni(QStringLiteral("ZOMP.INI")), esperado);
    // PastaIni is more than a lookup: the call above made the folder and copied the program
    // folder's INI file into it.
    EXPECT_TRUE(QFileInfo::exists(esperado + QStringLiteral("ZOMP.INI")));

    // Later changes to the program folder's copy are not copied again.
    inst.escreveIni(QStringLiteral("[ZOMP]\nano=2030\nTERMINAL_SERVICES=S\n"));
    EXPECT_EQ(PastaIni(QStringLiteral("ZOMP.INI")), esperado);
    // 2024 comes from the per-user copy although the program folder now says 2030, so
    // AnoInstalacao follows the same choice of folder as PastaIni.
    EXPECT_EQ(AnoInstalacao(), 2024);

    // Without terminal services the program folder is used.
    inst.escreveIni(QStringLiteral("[ZOMP]\nano=2030\nTERMINAL_SERVICES=N\n"));
    // The copy under APPDATA still says S, so the switch has to be read from the program folder's
    // file and not from the copy.
    EXPECT_EQ(PastaIni(QStringLiteral("ZOMP.INI")), inst.pasta());
    qputenv("APPDATA", antigo);
}

TEST(PastaIni, InstallationLevelUsesTheFolderAboveTheProgramFolder)
{
    QTemporaryDir raiz;
    const QString programa = raiz.path() + QStringLiteral("/Cidade A/Exe");
    ASSERT_TRUE(QDir().mkpath(programa));
    qputenv("VELMORASK_INI_DIR", programa.toUtf8());
    {
        // The name is in lower case while callers ask for ZOMP.INI. The block closes the file,
        // which writes out the buffered text before PastaIni reads it.
        QFile f(programa + QStringLiteral("/zomp.ini"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[ZOMP]\nTERMINAL_SERVICES=S\nTERMINAL_SERVICES_INSTALL_BRANTOVA_CIDADE_ZOMP_EXES=S\n");
    }
    QTemporaryDir appdata;
    const QByteArray antigo = qgetenv("APPDATA");
    qputenv("APPDATA", appdata.path().toUtf8());
    // The extra level comes from the folder above Exe: "Cidade A", with its blank turned into an
    // underscore.
    EXPECT_EQ(PastaIni(QStringLiteral("ZOMP.INI")), appdata.path() + QStringLiteral("/Brantova/Cidade_A/ZOMP_8/"));

    // APPDATA unset: the program folder.
    qunsetenv("APPDATA");
    EXPECT_EQ(PastaIni(QStringLiteral("ZOMP.INI")), programa + QStringLiteral("/"));
    qputenv("APPDATA", antigo);
    // Left set, the variable would point later tests at a folder that is deleted together with
    // raiz.
    qunsetenv("VELMORASK_INI_DIR");
}
