// Shared routines of the builder base: accents, digits, progress, Base64, attached documents and
// the court settings of the installation.
#include "Ambiente.h"
#include "platform/rtl/ProtectedSettings.h"
#include "tests/platform_rtl/FileMode.h"

#include <QBuffer>
#include <QTemporaryDir>

using namespace pipeline;

namespace {

TEST(Rotinas, TiraAcento)
{
    // One table covers both letter cases. The cedilla must survive while other marks go, so "Ação
    // Pública" becomes "Açao Publica": ã and ú lose their marks and ç keeps its own. A letter with
    // a stroke such as ø, and money punctuation, pass through unchanged.
    const std::vector<std::pair<QString, QString>> casos = {
        {QStringLiteral("Ação Pública"), QStringLiteral("Açao Publica")},
        {QStringLiteral("áâãàäå ÁÂÃÀÄÅ"), QStringLiteral("aaaaaa AAAAAA")},
        {QStringLiteral("éêèë ÉÊÈË íîìï ÍÎÌÏ"), QStringLiteral("eeee EEEE iiii IIII")},
        {QStringLiteral("óôõòö ÓÔÕÒÖ úûùü ÚÛÙÜ"), QStringLiteral("ooooo OOOOO uuuu UUUU")},
        {QStringLiteral("ñÑ ýÿÝ çÇ"), QStringLiteral("nN yyY çÇ")},
        {QStringLiteral("R$ 1.234,50 / ø"), QStringLiteral("R$ 1.234,50 / ø")},
        {QString(), QString()},
    };
    for (const auto& [entrada, saida] : casos)
        EXPECT_EQ(TEtalvorJsonPadrao::TIRA_ACENTO(entrada), saida) << entrada.toStdString();
}

TEST(Rotinas, PegaNumero)
{
    EXPECT_EQ(TEtalvorJsonPadrao::PegaNumero(QStringLiteral("12.345-6/7")), QStringLiteral("1234567"));
    EXPECT_EQ(TEtalvorJsonPadrao::PegaNumero(QStringLiteral("abc")), QString());
    // The first character is an Arabic-Indic three, which Unicode classes as a digit. Expecting
    // "2" pins the filter to ASCII 0-9; a test by QChar::isDigit would let it through.
    EXPECT_EQ(TEtalvorJsonPadrao::PegaNumero(QStringLiteral("٣2x")), QStringLiteral("2"));
}

TEST(Rotinas, AtualizaPB)
{
    BarraTeste barra;
    RotuloTeste rotulo;
    TEtalvorJsonPadrao::AtualizaPB(&barra, 40, 12, &rotulo, QStringLiteral("Enviando 12 de 40"));
    EXPECT_EQ(barra.total, 40);
    EXPECT_EQ(barra.completas, 12);
    EXPECT_EQ(rotulo.textos, QStringList{QStringLiteral("Enviando 12 de 40")});
    EXPECT_EQ(rotulo.pinturas, 1);

    // Negative counts must be rejected before either control is touched. In the second call the
    // total of 5 is valid and only -2 is wrong, yet the bar still shows 40 afterwards and the
    // label has received no second text.
    EXPECT_THROW(TEtalvorJsonPadrao::AtualizaPB(&barra, -1, 0, &rotulo, QStringLiteral("x")), std::range_error);
    EXPECT_THROW(TEtalvorJsonPadrao::AtualizaPB(&barra, 5, -2, &rotulo, QStringLiteral("x")), std::range_error);
    EXPECT_EQ(barra.total, 40);
    EXPECT_EQ(rotulo.textos.size(), 1);

    // Builders without a screen have no controls.
    EXPECT_NO_THROW(TEtalvorJsonPadrao::AtualizaPB(nullptr, 1, 1, nullptr, QStringLiteral("x")));
}

TEST(Rotinas, StreamParaBase64)
{
    EXPECT_EQ(TBuilderTeste::StreamParaBase64(nullptr), QString());
    // This buffer is never opened and holds no bytes; like the null pointer above, it gives an
    // empty string instead of an exception.
    QBuffer vazio;
    EXPECT_EQ(TBuilderTeste::StreamParaBase64(&vazio), QString());

    // The whole stream from its start, standard alphabet with padding, no line breaks.
    QByteArray dados("Man\xff\xfe");
    // The total is 205 bytes, and 205 mod 3 is 1, so the encoding must end in padding. The bytes
    // FF FE after "Man" encode to "//", which the URL-safe alphabet would write as "__". The
    // result is 276 characters, long enough to show line wrapping if there were any.
    dados += QByteArray(200, 'x');
    QBuffer buffer(&dados);
    buffer.open(QIODevice::ReadOnly);
    // Leaves the read position in the middle of the data. Reading from here would lose the first
    // four bytes, and the result would no longer start with "TWFu".
    buffer.seek(4);
    const QString b64 = TBuilderTeste::StreamParaBase64(&buffer);
    EXPECT_EQ(b64, QString::fromLatin1(dados.toBase64()));
    EXPECT_TRUE(b64.startsWith(QStringLiteral("TWFu//")));
    EXPECT_TRUE(b64.endsWith(u'='));
    EXPECT_FALSE(b64.contains(u'\n'));

    // The same bytes in a device that is still closed: the conversion has to open it itself.
    QBuffer fechado(&dados);
    EXPECT_EQ(TBuilderTeste::StreamParaBase64(&fechado), QString::fromLatin1(dados.toBase64()));

    // The folder does not exist, so opening must fail. Unlike a null stream, this is reported as
    // an exception whose text starts with a fixed prefix.
    QFile semAcesso(QStringLiteral("/nao/existe/arquivo.pdf"));
    try {
        TBuilderTeste::StreamParaBase64(&semAcesso);
        FAIL() << "converted";
    } catch (const std::runtime_error& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(QStringLiteral("Erro ao converter para Base64: ")));
    }
}

TEST(Rotinas, ArquivoParaBase64)
{
    QTemporaryDir dir;
    // A missing path gives an empty string without throwing, unlike the stream version above with
    // a file it cannot open.
    EXPECT_EQ(TBuilderTeste::ArquivoParaBase64(dir.filePath(QStringLiteral("falta.pdf"))), QString());

    // Longer than two pieces of 1 MiB, whose lengths are not multiples of 3.
    QByteArray dados;
    // 1048576 mod 3 is 1, so encoding each piece on its own would put padding in the middle of the
    // text. The full length, 2097159, is a multiple of 3, so the correct result has no padding at
    // all. The step of 31 is odd, so the data runs through all 256 byte values.
    for (int i = 0; i < 2 * 1048576 + 7; ++i)
        dados.append(static_cast<char>((i * 31) & 0xff));
    const QString caminho = dir.filePath(QStringLiteral("doc.pdf"));
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(dados);
    // Closing flushes the written bytes; the routine below opens the file again by its path.
    f.close();
    const QString b64 = TBuilderTeste::ArquivoParaBase64(caminho);
    EXPECT_EQ(b64, QString::fromLatin1(dados.toBase64()));
    EXPECT_EQ(QByteArray::fromBase64(b64.toLatin1()), dados);
}

// The session's document-flow facade as the builders see it.
class FluxoTeste : public TFluxoZOMP {
public:
    // Without a value, a download counts as failed; a test sets it to make the download succeed.
    std::optional<QByteArray> conteudo;
    // Records each id that reaches the facade, so tests can also prove that a rejected id was
    // never requested.
    QList<std::int64_t> pedidos;
    bool Integrado() const override { return false; }
    bool IntegradoAPIArquivos() const override { return true; }
    std::optional<QByteArray> DownloadArquivo(QString& AMsgErroOutput, std::int64_t AIdArquivo) override
    {
        pedidos.append(AIdArquivo);
        // The error text is filled only on failure and spans two lines. The test without a
        // document expects a fixed message, so this text must not show up in the reported line.
        AMsgErroOutput = conteudo ? QString() : QStringLiteral("URL: \"x\", \r\nerro: \"404\"");
        return conteudo;
    }
};

class BaixaArquivoFluxoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        anterior = qgetenv("TMPDIR");
        // On Unix, QDir::tempPath() follows TMPDIR, so the builders write below this test's own
        // directory. The "usuario" folder is only named here, not created.
        qputenv("TMPDIR", temp.filePath(QStringLiteral("usuario")).toUtf8());
    }
    void TearDown() override { qputenv("TMPDIR", anterior); }

    QTemporaryDir temp;
    QByteArray anterior;
    FluxoTeste fluxo;
    QStringList mensagens;
    // Ends with a slash because tests append file names to it and compare it with
    // PastaTemporaria().
    QString Pasta() const { return temp.filePath(QStringLiteral("usuario")) + u'/'; }
};

TEST_F(BaixaArquivoFluxoTest, DocumentIsWrittenToANewFileOfAPrivateFolder)
{
    fluxo.conteudo = QByteArray("%PDF-1.7 conteúdo");
    // Declared outside the block so that the folder can still be checked after the builder has
    // been destroyed.
    QString pasta;
    {
        TBuilderTeste b(nullptr, nullptr, &fluxo);
        const QString caminho = b.BaixaArquivoFluxo(QStringLiteral("4711"), QStringLiteral("pdf"), mensagens);
        // The same id a second time must give another file and leave the first intact. Both calls
        // reach the facade, as the two recorded ids show.
        const QString outro = b.BaixaArquivoFluxo(QStringLiteral("4711"), QStringLiteral("pdf"), mensagens);
        EXPECT_EQ(LeArquivo(caminho), *fluxo.conteudo);
        EXPECT_EQ(LeArquivo(outro), *fluxo.conteudo);
        EXPECT_NE(caminho, outro);
        EXPECT_EQ(fluxo.pedidos, (QList<std::int64_t>{4711, 4711}));
        EXPECT_TRUE(mensagens.isEmpty());

        const QFileInfo info(caminho);
        EXPECT_TRUE(info.fileName().startsWith(QStringLiteral("4711-"))) << caminho.toStdString();
        EXPECT_EQ(info.suffix(), QStringLiteral("pdf"));
        pasta = info.absolutePath();
        // The private folder sits directly below the temporary folder, while PastaTemporaria()
        // still names the parent.
        EXPECT_EQ(QFileInfo(pasta).absolutePath() + u'/', Pasta());
        EXPECT_EQ(fileMode(pasta), 0700);
        EXPECT_EQ(fileMode(caminho), 0600);
        EXPECT_EQ(TBuilderTeste::PastaTemporaria(), Pasta());
    }
    EXPECT_FALSE(QFileInfo::exists(pasta)); // gone with the builder
}

// Another user of the machine plants a link where the document used to be written: neither the
// link nor its target is touched.
TEST_F(BaixaArquivoFluxoTest, PlantedSymlinkIsNotFollowed)
{
    const QString vitima = temp.filePath(QStringLiteral("vitima.txt"));
    QFile v(vitima);
    ASSERT_TRUE(v.open(QIODevice::WriteOnly));
    v.write("dados do usuário");
    v.close();
    ASSERT_TRUE(QDir().mkpath(Pasta()));
    // Covers the plain name built from the id and the name template with its placeholder letters
    // left unreplaced.
    for (const QString& nome : {QStringLiteral("4711.pdf"), QStringLiteral("4711-XXXXXX.pdf")})
        ASSERT_TRUE(QFile::link(vitima, Pasta() + nome));

    fluxo.conteudo = QByteArray("%PDF-1.7 anexo");
    TBuilderTeste b(nullptr, nullptr, &fluxo);
    const QString caminho = b.BaixaArquivoFluxo(QStringLiteral("4711"), QStringLiteral("pdf"), mensagens);
    ASSERT_FALSE(caminho.isEmpty()) << mensagens.join(u'\n').toStdString();
    EXPECT_FALSE(QFileInfo(caminho).isSymLink());
    EXPECT_EQ(LeArquivo(caminho), *fluxo.conteudo);
    EXPECT_EQ(LeArquivo(vitima), QByteArray("dados do usuário"));
    // The planted link must also still be there with its old target, so it was neither replaced
    // nor removed.
    EXPECT_EQ(QFileInfo(Pasta() + QStringLiteral("4711.pdf")).symLinkTarget(), vitima);
}

TEST_F(BaixaArquivoFluxoTest, FailuresGiveNoPathAndReportTheirText)
{
    const QString falha = QStringLiteral("Falha ao recuperar arquivo da API de Arquivos: ");
    struct Caso {
        const char* nome;
        TFluxoZOMP* fluxo;
        QString id;
        QString extensao;
        QString linha;       // the line expected (prefix for failures)
        bool prefixo;
    };
    // 3000000000 exceeds the 32-bit maximum of 2147483647. It is refused although the facade
    // itself takes a 64-bit id.
    const std::vector<Caso> casos = {
        {"no document", &fluxo, QStringLiteral("12"), QStringLiteral("pdf"), QStringLiteral("Api de Arquivos não retornou PDF do documento!"), false},
        {"id not a number", &fluxo, QStringLiteral("12a"), QStringLiteral("pdf"), falha + QStringLiteral("'12a' is not a valid integer value"), false},
        {"id that is a path", &fluxo, QStringLiteral("../../etc/x"), QStringLiteral("pdf"), falha + QStringLiteral("'../../etc/x' is not a valid integer value"), false},
        {"id beyond 32 bits", &fluxo, QStringLiteral("3000000000"), QStringLiteral("pdf"), falha, true},
        {"no facade in the session", nullptr, QStringLiteral("12"), QStringLiteral("pdf"), falha, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        TBuilderTeste b(nullptr, nullptr, c.fluxo);
        QStringList linhas;
        EXPECT_EQ(b.BaixaArquivoFluxo(c.id, c.extensao, linhas), QString());
        ASSERT_EQ(linhas.size(), 1);
        // With a prefix, the rest of the text is left open but must not be empty.
        if (c.prefixo)
            EXPECT_TRUE(linhas[0].startsWith(c.linha) && linhas[0].size() > c.linha.size()) << linhas[0].toStdString();
        else
            EXPECT_EQ(linhas[0], c.linha);
        // The builder is still alive here, so an empty or absent folder means the failed call
        // itself left nothing behind, not that the destructor tidied up.
        EXPECT_TRUE(QDir(Pasta()).isEmpty() || !QDir(Pasta()).exists());
    }
    // Only the first case reached the facade.
    EXPECT_EQ(fluxo.pedidos, QList<std::int64_t>{12});
}

TEST_F(BaixaArquivoFluxoTest, ExtensionKeepsOnlyLettersAndDigits)
{
    fluxo.conteudo = QByteArray("x");
    TBuilderTeste b(nullptr, nullptr, &fluxo);
    // Dropping the slashes, dots and space from "/../p d.f" leaves "pdf". If the inner dot stayed,
    // the suffix would be "f"; if the slashes stayed, the path could leave the folder.
    const QString caminho = b.BaixaArquivoFluxo(QStringLiteral("7"), QStringLiteral("/../p d.f"), mensagens);
    ASSERT_FALSE(caminho.isEmpty());
    EXPECT_EQ(QFileInfo(caminho).suffix(), QStringLiteral("pdf"));
    EXPECT_TRUE(QFileInfo(caminho).absolutePath().startsWith(Pasta()));
}

TEST_F(BaixaArquivoFluxoTest, BlankIdGivesNoPath)
{
    // A blank id is not treated as an error: unlike the failures above, it adds no message, and
    // the facade is not asked.
    TBuilderTeste b(nullptr, nullptr, &fluxo);
    EXPECT_EQ(b.BaixaArquivoFluxo(QStringLiteral("  "), QStringLiteral("pdf"), mensagens), QString());
    EXPECT_TRUE(mensagens.isEmpty());
    EXPECT_TRUE(fluxo.pedidos.isEmpty());
}

TEST(ConfiguracaoEtalvor, BaseUrlsFromTheIniAndTheRepresentativeFromProtectedSettings)
{
    InstalacaoTeste inst;
    inst.escreveIni(QStringLiteral("[ZOMP]\nano=2026\n[ETALVOR_CONFIG]\nWebServiceProducao=https://etalvor.tce.exemplo\n"
                                   "WebServiceHomologacao=https://homologa.etalvor.tce.exemplo\n"));
    // The last argument is false for the user name and true for the password, whose stored form is
    // checked at the end of the test.
    Instalacao::Grava(QStringLiteral("RepresentanteUsuario"), kRepresentante, false);
    Instalacao::Grava(QStringLiteral("RepresentanteSenha"), kSenhaRepresentante, true);

    InstalaConfiguracaoEtalvor();
    // The configuration is static state shared by the process. It is copied first and then reset
    // before the checks, so later tests do not inherit these values.
    const EtalvorConfiguracao c = TZOMPEtalvorRequest::Configuracao();
    TZOMPEtalvorRequest::SetConfiguracao({});
    EXPECT_EQ(c.WebServiceProducao, QStringLiteral("https://etalvor.tce.exemplo"));
    EXPECT_EQ(c.WebServiceHomologacao, QStringLiteral("https://homologa.etalvor.tce.exemplo"));
    EXPECT_EQ(c.RepresentanteUsuario, kRepresentante);
    EXPECT_EQ(c.RepresentanteSenha, kSenhaRepresentante);

    // The password is kept encrypted, never in clear text.
    const QByteArray guardado = LeArquivo(inst.pasta() + QString::fromLatin1(ProtectedSettings::kFileName));
    // A missing or empty file would pass the search for the password trivially, so content is
    // required first.
    EXPECT_FALSE(guardado.isEmpty());
    EXPECT_FALSE(guardado.contains(kSenhaRepresentante.toUtf8()));
    EXPECT_FALSE(LeArquivo(inst.pasta() + QStringLiteral("ZOMP.INI")).contains(kSenhaRepresentante.toUtf8()));
}

} // namespace
