// A builder that needs an attached document fetches it from the document-flow service through
// the session's facade, sends it with the record and leaves no copy behind.
#include "Ambiente.h"
#include "attachments/FluxoZOMPIntegracao.h"
#include "attachments/PravenixConfig.h"
#include "tests/doubles/fluxo/FluxoDouble.h"

using namespace pipeline;

namespace {

// Covers the whole route: the facade logs in, the builder downloads the document through it, the
// record carries the content in base64, and the local copy disappears after the send.
TEST(AnexoFluxoTest, TheDocumentComesFromTheServiceIntoTheTemporaryFolderAndGoesAfterTheSend)
{
    Ambiente amb(DbMode::Embedded);
    FluxoDouble fluxo;
    fluxo.start();
    fluxo.addPessoa(QStringLiteral("12345678909"), 7, QStringLiteral("MARIA SILVA"), 70, QStringLiteral("maria.silva"),
                    QStringLiteral("segredo"));
    const QByteArray pdf("%PDF-1.7\n1 0 obj << /Type /Catalog >> endobj\n%%EOF", 48);
    // The double assigns the id; the builder later receives it as text in "anexo".
    const std::int64_t idArquivo = fluxo.addArquivo(1, QStringLiteral("edital.pdf"), pdf);
    const ConnectionParams login = amb.db.params();
    // The facade below gets the database text and not an open connection, so the database user and
    // password are stored in the installation settings first.
    Instalacao::Grava(QString::fromLatin1(Instalacao::kBancoUsuario), login.user, false);
    Instalacao::Grava(QString::fromLatin1(Instalacao::kBancoSenha), login.password, true);
    // LOGIN matches the user given to the facade, and the CPF matches the person registered in the
    // double; together they tie the local user to the service's one.
    amb.cnx->execute(QStringLiteral("INSERT INTO SENHA (PK_SENHA, LOGIN, NOME, CPF, BLOQUEADO) VALUES (1, 'MARIA', 'MARIA', '12345678909', 'F')"));
    for (const auto& [campo, valor] : {std::pair{QStringLiteral("INTEGRADO"), QStringLiteral("S")},
                                       std::pair{QStringLiteral("URLAPI"), fluxo.apiUrl()},
                                       std::pair{QStringLiteral("URLBASE"), fluxo.webUrl()}})
        amb.cnx->execute(QStringLiteral("INSERT INTO INTEGRACAO (SISTEMA, CAMPO, VALOR) VALUES ('FLUXO', :C, :V)"),
                         {{QStringLiteral("C"), campo}, {QStringLiteral("V"), valor}});

    // The download must land in a folder only this test uses, so that the prefix check on
    // caminhoAnexo proves where it was written. The earlier value is kept to be put back.
    const QByteArray tmpAnterior = qgetenv("TMPDIR");
    QTemporaryDir temporaria;
    qputenv("TMPDIR", temporaria.path().toUtf8());
    {
        // The inner block ends the facade and the builder before TMPDIR changes back. The facade
        // is declared first because the builder holds a pointer to it and must be destroyed before
        // it.
        TFluxoZOMPIntegracao facade(amb.db.databaseText(), QStringLiteral("MARIA"), QStringLiteral("segredo"), QStringLiteral("-1"));
        ASSERT_TRUE(facade.LoginEfetuado()) << facade.MsgErroLogin().toStdString();
        TBuilderTeste b(amb.cnx.get(), amb.cadcli.get(), &facade);
        b.anexo = QString::number(idArquivo);
        QStringList mensagens;
        ASSERT_TRUE(b.EnviarDadosETALVOR(1, QStringLiteral("501"), mensagens)) << mensagens.join(u'\n').toStdString();

        // Fetched from the service with the session's token, into the temporary folder.
        const auto baixas = fluxo.requestsTo(QStringLiteral("/api/files/arquivos/%1/download").arg(idArquivo));
        ASSERT_EQ(baixas.size(), 1);
        EXPECT_EQ(baixas[0].header("Authorization"), TPravenixConfig::GetInstance().AccessToken().toUtf8());
        EXPECT_TRUE(b.caminhoAnexo.startsWith(temporaria.path() + u'/')) << b.caminhoAnexo.toStdString();
        // Sent with the record, and gone once the send ended.
        const auto posts = amb.court.requestsTo(kCaminhoEmpenho);
        ASSERT_EQ(posts.size(), 1);
        // The comparison includes the quotes around the base64 text, so a truncated or extended
        // content fails.
        EXPECT_TRUE(posts[0].body.contains(R"("arquivo":")" + pdf.toBase64() + '"'));
        EXPECT_FALSE(QFile::exists(b.caminhoAnexo));

        // A document the service does not have: the builder's line, no file.
        b.anexo = QStringLiteral("999999");
        mensagens.clear();
        // The result is left unchecked because TBuilderTeste::MontaJson goes on after a failed
        // download; what matters here is the message.
        b.EnviarDadosETALVOR(1, QStringLiteral("501"), mensagens);
        EXPECT_TRUE(mensagens.contains(QStringLiteral("Api de Arquivos não retornou PDF do documento!"))) << mensagens.join(u'\n').toStdString();
    }
    qputenv("TMPDIR", tmpAnterior);
}

} // namespace
