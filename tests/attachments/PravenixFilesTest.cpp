/*
 * Checks the file-storage client against the HTTP double of the base fixture: the JSON of its
 * models, the filter texts sent as query parameters, the generated identifiers and the operations
 * behind Files(). The usual path is to fill a model, move it into a files() call, then compare the
 * recorded request, the state the double now holds and the returned value. Refusals surface either
 * as an EPravenix carrying a message or as a plain 0, and the tests fix which of the two applies
 * to an operation. Tests that need a token call Loga first; the last one leaves it out to reach
 * the stored basic credentials.
 */
#include "AmbienteFluxo.h"
#include "attachments/Filtro.h"
#include "attachments/GUIDUtils.h"
#include "attachments/PravenixErro.h"
#include "data/Instalacao.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

class PravenixFilesTest : public AmbienteFluxo {
protected:
    // Created with the fixture, before SetUp and the test body, so tokens and credentials set
    // later must be picked up when a call is made.
    IPravenix servico = TPravenix::New();
    // The reference points into what servico owns and is valid only while servico lives.
    IPravenixFilesContract& files() { return servico->Files(); }

    // Returned as a unique_ptr because the files() operations take ownership of the model. The id
    // is not set here; an update has to add it.
    static std::unique_ptr<TPravenixFilesCadastro> Cadastro(const QString& origem, const QString& tabela, const QString& sistema)
    {
        auto c = std::make_unique<TPravenixFilesCadastro>();
        c->SetOrigem(origem);
        c->SetTabela(tabela);
        c->SetSistema(sistema);
        return c;
    }

    // Turns the outcome into a text to compare: an unexpected success yields "sem erro", which
    // matches no expected message. Exceptions outside the EPravenix family pass through and fail
    // the test.
    QString Erro(const std::function<void()>& f)
    {
        try {
            f();
        } catch (const EPravenix& e) {
            return e.Mensagem();
        }
        return QStringLiteral("sem erro");
    }
};

TEST(PravenixFilesModelosTest, JsonAsTheServiceReadsIt)
{
    // An untouched model already has its defaults: PDF type, permissions "S", signing "N" and zero
    // ids. Comparing the whole text also fixes the order of the keys.
    TPravenixFilesArquivo arquivo;
    EXPECT_EQ(Json::Dump(arquivo.ToJson()),
              R"({"download_arq":"S","alterar_arq":"S","excluir_arq":"S","status_arq":0,"content_type_arq":"application/pdf",)"
              R"("cod_pas_arq":0,"descricao_arq":"","ocerizar_arq":"S","assinar_arq":"N","id_arq":0})");
    // The test does not create this file, so application/xml comes from the extension in the name,
    // not from the contents.
    arquivo.SetArquivo(QStringLiteral("/tmp/nota fiscal.xml"));
    arquivo.SetId(81);
    arquivo.SetPasta(9);
    const Json::Value j = arquivo.ToJson();
    EXPECT_EQ(j["content_type_arq"], "application/xml");
    EXPECT_EQ(j["id_arq"], 81);
    EXPECT_FALSE(Json::Dump(j).find("nota fiscal") != std::string::npos); // the local path never travels

    TPravenixFilesPasta pasta;
    // A folder without a description is named after a date and time, such as "05/03/2025 -
    // 14:07:09". Only the shape is checked, since the value changes from run to run.
    static const QRegularExpression data(QStringLiteral("^\\d{2}/\\d{2}/\\d{4} - \\d{2}:\\d{2}:\\d{2}$"));
    EXPECT_TRUE(data.match(pasta.Descricao()).hasMatch()) << pasta.Descricao().toStdString();
    pasta.SetDescricao(QStringLiteral("Contratos"));
    pasta.SetCadastro(12);
    EXPECT_EQ(Json::Dump(pasta.ToJson()),
              R"({"descr_pas":"Contratos","cod_cad_pas":12,"raiz_pas":"N","alterar_pas":"S","excluir_pas":"S",)"
              R"("abrir_pas":"S","criar_pas":"S","upload_pas":"S"})");

    TPravenixFilesCadastro cadastro;
    // The id 44 is set but absent from the JSON below, and the system falls back to "VUD" when it
    // is not given.
    cadastro.SetId(44);
    cadastro.SetOrigem(QStringLiteral("CONTRATO-7"));
    cadastro.SetTabela(QStringLiteral("CONTRATOS"));
    EXPECT_EQ(Json::Dump(cadastro.ToJson()), R"({"tabela_cad":"CONTRATOS","sistema_cad":"VUD","origem_cad":"CONTRATO-7"})");
}

TEST(FiltroTest, FilterTexts)
{
    // The field name is lowered, DESCR_PAS to descr_pas, while the value "Log" keeps its case.
    EXPECT_EQ(TFilter::New(QStringLiteral("DESCR_PAS"), TCondicaoFiltro::IGUAL, QStringLiteral("Log"))->ToParams(),
              QStringLiteral("descr_pas,eq,Log"));
    // An interval needs two values; the second is appended. ToParams joins them with a bare comma,
    // GetValues with a comma and a blank.
    auto dois = TFilter::New(QStringLiteral("dta"), TCondicaoFiltro::INTERVALO, QStringList{QStringLiteral("2025-01-01")});
    dois->AddValue(QStringLiteral("2025-12-31"));
    EXPECT_EQ(dois->ToParams(), QStringLiteral("dta,gap,2025-01-01,2025-12-31"));
    EXPECT_EQ(dois->GetValues(), QStringLiteral("2025-01-01, 2025-12-31"));
    // A condition without values ends at its operator, with no trailing comma.
    EXPECT_EQ(TFilter::New(QStringLiteral("x"), TCondicaoFiltro::NAO_NULO)->ToParams(), QStringLiteral("x,nnull"));
    auto comando = TFilter::NewCommand(QStringLiteral("ordenar"), TCondicaoFiltro::MAIOR_IGUAL, {QStringLiteral("1")});
    // The field id takes the place of the name, so the text starts with 12 and "ordenar" no longer
    // appears.
    comando->SetFieldId(12);
    EXPECT_EQ(comando->ParamName(), QStringLiteral("commands"));
    EXPECT_EQ(comando->ToParams(), QStringLiteral("12,ge,1"));

    TFiltros lista;
    lista.push_back(TFilter::New(QStringLiteral("a"), TCondicaoFiltro::IGUAL, qint64(1)));
    lista.push_back(TFilter::New(QStringLiteral("B"), TCondicaoFiltro::ANO_IGUAL, QStringLiteral("2025")));
    // comando is given away here, so its own checks have to stand before this line.
    lista.push_back(std::move(comando));
    // In the four-argument form the first text is the query parameter that carries the filter,
    // here "outros" instead of the usual "fields".
    lista.push_back(TFilter::New(QStringLiteral("outros"), QStringLiteral("c"), TCondicaoFiltro::MES_IGUAL, QStringLiteral("3")));
    QMap<QString, QString> esperado{{QStringLiteral("fields"), QStringLiteral("a,eq,1;b,yeq,2025")},
                                    {QStringLiteral("commands"), QStringLiteral("12,ge,1")},
                                    {QStringLiteral("outros"), QStringLiteral("c,meq,3")}};
    // Filters are grouped by parameter name and joined with ";" in list order, so a and B share
    // "fields" while the others have entries of their own.
    EXPECT_EQ(ConfiguracaoFiltros(lista), esperado);
    esperado[QStringLiteral("fields")] = QStringLiteral("a,eq,1");
    // The second argument lists fields to leave out. It says "b" although the filter was created
    // with "B", because names are held in lower case.
    EXPECT_EQ(ConfiguracaoFiltros(lista, {QStringLiteral("b")}), esperado);

    // The position is the numeric value of the enumerator, for example 6 for "gap". Inserting or
    // reordering enumerators shifts the texts and fails here; a new one at the end needs both a
    // new entry and a larger loop bound.
    const QString operadores[] = {QStringLiteral("eq"), QStringLiteral("gt"), QStringLiteral("ge"), QStringLiteral("lt"),
                                  QStringLiteral("le"), QStringLiteral("ne"), QStringLiteral("gap"), QStringLiteral("begin"),
                                  QStringLiteral("c"), QStringLiteral("eeq"), QStringLiteral("nnull"), QStringLiteral("null"),
                                  QStringLiteral("seq"), QStringLiteral("ngap"), QStringLiteral("nbegin"), QStringLiteral("nc"),
                                  QStringLiteral("neeq"), QStringLiteral("nseq"), QStringLiteral("meq"), QStringLiteral("yeq")};
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(TextoCondicao(static_cast<TCondicaoFiltro>(i)), operadores[i]);
}

TEST(GUIDUtilsTest, IdentifierTexts)
{
    static const QRegularExpression hex32(QStringLiteral("^[0-9A-F]{32}$"));
    static const QRegularExpression hex16(QStringLiteral("^[0-9A-F]{16}$"));
    EXPECT_TRUE(hex32.match(TGUIDUtils::GetNewGUID()).hasMatch());
    // Repeated because a format slip can depend on the value: in random codes, a dropped leading
    // zero would shorten only about one in sixteen.
    for (int i = 0; i < 20; ++i)
        EXPECT_TRUE(hex16.match(TGUIDUtils::GetAuthenticityCode()).hasMatch());
    EXPECT_NE(TGUIDUtils::GetAuthenticityCode(), TGUIDUtils::GetAuthenticityCode());
}

TEST_F(PravenixFilesTest, UploadSendsTheFileAndTheJsonParts)
{
    Loga();
    QTemporaryDir dir;
    const QString caminho = dir.filePath(QStringLiteral("edital 07.pdf"));
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("%PDF-1.7 edital");
    // Closing writes out the buffered bytes; the upload opens the same path by itself and would
    // otherwise find the content incomplete.
    f.close();
    auto arquivo = std::make_unique<TPravenixFilesArquivo>();
    arquivo->SetArquivo(caminho);
    arquivo->SetPasta(15);
    arquivo->SetDescricao(QStringLiteral("Edital nº 7"));
    // Ownership passes to the call, so arquivo is null afterwards and the replacement below needs
    // a new model.
    const std::int64_t id = files().UploadArquivo(std::move(arquivo));

    const CourtRequest r = fluxo.requestsTo(QStringLiteral("/api/files/arquivos")).at(0);
    EXPECT_TRUE(r.header("Content-Type").startsWith("multipart/form-data; boundary="));
    EXPECT_EQ(r.header("Authorization"), Acesso().toUtf8());
    // An ASSERT, because the next two lines index both parts and must not run with fewer.
    ASSERT_EQ(r.files.size(), 2);
    // The parts are picked by name, so their order in the form does not matter.
    const CourtFilePart& parteArquivo = r.files[0].name == u"file" ? r.files[0] : r.files[1];
    const CourtFilePart& parteJson = r.files[0].name == u"json" ? r.files[0] : r.files[1];
    EXPECT_EQ(parteArquivo.fileName, QStringLiteral("edital 07.pdf"));
    EXPECT_EQ(parteArquivo.contentType, QStringLiteral("application/pdf"));
    EXPECT_EQ(parteArquivo.content, "%PDF-1.7 edital");
    EXPECT_EQ(parteJson.contentType, QStringLiteral("application/json; charset=utf-8"));
    EXPECT_EQ(QString::fromUtf8(parteJson.content),
              QStringLiteral(R"({"download_arq":"S","alterar_arq":"S","excluir_arq":"S","status_arq":0,"content_type_arq":"application/pdf",)"
                             R"("cod_pas_arq":15,"descricao_arq":"Edital nº 7","ocerizar_arq":"S","assinar_arq":"N","id_arq":0})"));
    ASSERT_EQ(fluxo.arquivos().size(), 1);
    // The returned id is the one the service assigned, not the 0 that was sent as id_arq.
    EXPECT_EQ(fluxo.arquivos()[0].id, id);
    EXPECT_EQ(fluxo.arquivos()[0].pasta, 15);

    // The replacement sends the same form with PATCH to the file's path.
    auto troca = std::make_unique<TPravenixFilesArquivo>();
    troca->SetArquivo(caminho);
    // The id chooses the file to replace, as it becomes the last segment of the path.
    troca->SetId(id);
    EXPECT_TRUE(files().AtualizarArquivo(std::move(troca)));
    const CourtRequest patch = fluxo.requestsTo(QStringLiteral("/api/files/arquivos/%1").arg(id)).at(0);
    EXPECT_EQ(patch.method, QStringLiteral("PATCH"));
    EXPECT_EQ(patch.files.size(), 2);

    // A local file that cannot be read, and a refusal of the service.
    auto falta = std::make_unique<TPravenixFilesArquivo>();
    falta->SetArquivo(dir.filePath(QStringLiteral("falta.pdf")));
    // The lambda moves out of a captured variable, so it can be run only once; Erro calls it
    // exactly once.
    EXPECT_EQ(Erro([&] { files().UploadArquivo(std::move(falta)); }),
              QStringLiteral("Não foi possível fazer requisições para o servidor de arquivo. Verifique a URL base da API externa."));
    // The "error" text of a JSON refusal becomes the exception's message unchanged.
    fluxo.answerNext(CourtAnswer::json(422, R"({"error":"Arquivo duplicado"})"));
    auto recusado = std::make_unique<TPravenixFilesArquivo>();
    recusado->SetArquivo(caminho);
    EXPECT_EQ(Erro([&] { files().UploadArquivo(std::move(recusado)); }), QStringLiteral("Arquivo duplicado"));
}

TEST_F(PravenixFilesTest, GetIdCadastroByItsRows)
{
    Loga();
    // No matching registration is a normal result, 0, and not an error.
    EXPECT_EQ(files().GetIdCadastro(Cadastro(QStringLiteral("LOG"), QStringLiteral("DG"), QStringLiteral("ZOMP"))), 0);
    EXPECT_EQ(fluxo.requestsTo(QStringLiteral("/api/files/cadastros")).at(0).param(QStringLiteral("fields")),
              QStringLiteral("origem_cad,eq,LOG;tabela_cad,eq,DG;sistema_cad,eq,ZOMP"));
    const std::int64_t id = fluxo.addCadastro(QStringLiteral("LOG"), QStringLiteral("DG"), QStringLiteral("ZOMP"));
    EXPECT_EQ(files().GetIdCadastro(Cadastro(QStringLiteral("LOG"), QStringLiteral("DG"), QStringLiteral("ZOMP"))), id);
    // The same three values a second time: with two matches the lookup raises instead of picking
    // one, since the caller could attach files to the wrong registration.
    fluxo.addCadastro(QStringLiteral("LOG"), QStringLiteral("DG"), QStringLiteral("ZOMP"));
    EXPECT_EQ(Erro([&] { files().GetIdCadastro(Cadastro(QStringLiteral("LOG"), QStringLiteral("DG"), QStringLiteral("ZOMP"))); }),
              QStringLiteral("A consulta retornou mais de 1 cadastro!"));
    // Blank values send no filter at all; a refused call gives 0.
    fluxo.clearRequests();
    fluxo.answerNext(CourtAnswer::json(200, R"([{"cod_cad":5}])"));
    // A value made only of blanks counts as empty, so with no filter left the row in the answer is
    // taken as it comes.
    EXPECT_EQ(files().GetIdCadastro(Cadastro(QStringLiteral(" "), QString(), QString())), 5);
    EXPECT_TRUE(fluxo.requestsTo(QStringLiteral("/api/files/cadastros")).at(0).params.isEmpty());
    // The refused answer carries a usable row on purpose: getting 0 and not 5 shows that the
    // status decides before the body is read.
    fluxo.answerNext(CourtAnswer::json(500, R"([{"cod_cad":5}])"));
    EXPECT_EQ(files().GetIdCadastro(Cadastro(QStringLiteral("LOG"), QString(), QString())), 0);
}

TEST_F(PravenixFilesTest, RegistrationsFoldersAndRelations)
{
    Loga();
    const std::int64_t cad = files().CriarCadastro(Cadastro(QStringLiteral("CONTRATO-7"), QStringLiteral("CONTRATOS"), QStringLiteral("VUD")));
    // The rest of the test builds on this id, so it stops here if none was given.
    ASSERT_GT(cad, 0);
    EXPECT_EQ(fluxo.requestsTo(QStringLiteral("/api/files/cadastros")).at(0).body,
              R"({"tabela_cad":"CONTRATOS","sistema_cad":"VUD","origem_cad":"CONTRATO-7"})");
    const std::int64_t raiz = files().GetIdPastaRaiz(cad);
    EXPECT_EQ(raiz, fluxo.pastaRaiz(cad));
    EXPECT_EQ(fluxo.requestsTo(QStringLiteral("/api/files/cadastros/%1/pastas").arg(cad)).at(0).param(QStringLiteral("fields")),
              QStringLiteral("raiz_pas,eq,S"));

    auto pasta = std::make_unique<TPravenixFilesPasta>();
    // Only the registration is set: CriarPasta looks up the root folder itself and creates the new
    // one beneath it.
    pasta->SetCadastro(cad);
    pasta->SetDescricao(QStringLiteral("Aditivos"));
    const std::int64_t aditivos = files().CriarPasta(std::move(pasta));
    EXPECT_EQ(fluxo.requestsTo(QStringLiteral("/api/files/pastas/%1").arg(raiz)).size(), 1); // under the root folder
    // A root-folder lookup that failed is the operation's failure, never a folder under 0.
    const QString pastasDoCadastro = QStringLiteral("/api/files/cadastros/%1/pastas").arg(cad);
    // Unlike answerNext, this answer stays for the path until clearAnswers, so it meets both the
    // direct lookup and the one made inside CriarPasta.
    fluxo.answerPath(pastasDoCadastro, CourtAnswer::json(500, R"({"error":"Serviço temporariamente indisponível"})"));
    EXPECT_EQ(Erro([&] { files().GetIdPastaRaiz(cad); }), QStringLiteral("Serviço temporariamente indisponível"));
    auto outra = std::make_unique<TPravenixFilesPasta>();
    outra->SetCadastro(cad);
    EXPECT_EQ(Erro([&] { files().CriarPasta(std::move(outra)); }), QStringLiteral("Serviço temporariamente indisponível"));
    EXPECT_TRUE(fluxo.requestsTo(QStringLiteral("/api/files/pastas/0")).isEmpty());
    // Lifts the lasting 500; otherwise the registration's folder path would go on failing.
    fluxo.clearAnswers();
    EXPECT_EQ(files().GetIdPasta(QStringLiteral("Aditivos"), cad), aditivos);
    EXPECT_EQ(files().GetIdPasta(QStringLiteral("Outra"), cad), 0);
    auto sub = std::make_unique<TPravenixFilesPasta>();
    sub->SetDescricao(QStringLiteral("2025"));
    // Here the caller names the parent, so no root lookup is involved. A refused parent gives 0
    // where CriarPasta raises, so callers must test the result.
    EXPECT_GT(files().CriarSubPasta(std::move(sub), aditivos), 0);
    EXPECT_EQ(files().CriarSubPasta(std::make_unique<TPravenixFilesPasta>(), 999999), 0); // refused: 0

    // The ids are passed as texts and stay quoted strings in the JSON body.
    EXPECT_TRUE(files().RelacionarPastas(QString::number(raiz), QString::number(aditivos)));
    EXPECT_EQ(fluxo.requestsTo(QStringLiteral("/api/files/relacionamentopastas")).at(0).body,
              QStringLiteral(R"({"pai_pas_rep":"%1","filho_pas_rep":"%2"})").arg(raiz).arg(aditivos).toUtf8());
    // There is no return value, so success is read from the double's relations; removing the same
    // pair again raises.
    files().ExcluirRelacionamentoPastas(raiz, aditivos);
    EXPECT_TRUE(fluxo.relacoes().isEmpty());
    EXPECT_EQ(Erro([&] { files().ExcluirRelacionamentoPastas(raiz, aditivos); }), QStringLiteral("Relacionamento não encontrado"));

    auto atual = Cadastro(QStringLiteral("CONTRATO-8"), QStringLiteral("CONTRATOS"), QStringLiteral("VUD"));
    // The registration's JSON has no id, so SetId is what tells the update which one to change.
    atual->SetId(cad);
    EXPECT_TRUE(files().AtualizarCadastro(std::move(atual)));
    EXPECT_EQ(fluxo.cadastros()[0].origem, QStringLiteral("CONTRATO-8"));
    files().ExcluirPasta(aditivos);
    files().ExcluirCadastro(cad);
    EXPECT_TRUE(fluxo.cadastros().isEmpty());
    EXPECT_EQ(Erro([&] { files().ExcluirCadastro(cad); }), QStringLiteral("Cadastro não encontrado"));
}

TEST_F(PravenixFilesTest, FileChangesAndSigning)
{
    Loga();
    const std::int64_t id = fluxo.addArquivo(3, QStringLiteral("a.pdf"), "%PDF");
    files().MoverArquivo(id, 77);
    // Only the changed key is sent, so the file's other attributes are not overwritten by a
    // model's defaults.
    EXPECT_EQ(fluxo.requestsTo(QStringLiteral("/api/files/arquivos/%1").arg(id)).last().body, R"({"cod_pas_arq":77})");
    files().MarcarParaAssinar(id);
    files().OcultarArquivo(id);
    // Checked after all three changes, to show that marking and hiding did not undo the move to
    // folder 77.
    EXPECT_EQ(fluxo.arquivos()[0].pasta, 77);
    EXPECT_EQ(fluxo.arquivos()[0].assinar, QStringLiteral("S"));
    EXPECT_EQ(fluxo.arquivos()[0].oculto, QStringLiteral("S"));

    const QByteArray certificado("\x30\x82\x01\x0a certificado", 17);
    files().AssinarArquivo(id, certificado, QStringLiteral("1234"));
    // The certificate is binary and JSON is text, so it travels as Base64 beside the password.
    EXPECT_EQ(fluxo.requestsTo(QStringLiteral("/api/files/arquivos/%1/assinar").arg(id)).at(0).body,
              QByteArray(R"({"senha":"1234","certificado":")") + certificado.toBase64() + R"("})");
    EXPECT_TRUE(fluxo.arquivos()[0].assinado);
    // The message is the whole JSON body, where deleting or moving gives just the text inside
    // "error"; whoever displays it must allow for that.
    EXPECT_EQ(Erro([&] { files().AssinarArquivo(id, certificado, QString()); }),
              QStringLiteral(R"({"error":"Certificado ou senha inválidos"})")); // the body of the refusal

    files().ExcluirArquivo(id);
    EXPECT_TRUE(fluxo.arquivos().isEmpty());
    EXPECT_EQ(Erro([&] { files().ExcluirArquivo(id); }), QStringLiteral("Arquivo não encontrado"));
    EXPECT_EQ(Erro([&] { files().MoverArquivo(id, 1); }), QStringLiteral("Arquivo não encontrado"));
}

TEST_F(PravenixFilesTest, DownloadsAndTheirRefusals)
{
    Loga();
    // The content has a null byte after "1.7", so the length is given explicitly; without it the
    // array would end after those first 8 bytes.
    const std::int64_t id = fluxo.addArquivo(3, QStringLiteral("a.pdf"), QByteArray("%PDF-1.7\0binário", 16));
    EXPECT_EQ(files().Download(id), QByteArray("%PDF-1.7\0binário", 16));
    const CourtRequest r = fluxo.requestsTo(QStringLiteral("/api/files/arquivos/%1/download").arg(id)).at(0);
    EXPECT_EQ(r.header("Authorization"), Acesso().toUtf8());
    EXPECT_EQ(r.header("Content-Type"), "application/octed-stream");
    EXPECT_TRUE(r.header("User-Agent").startsWith("User-Agent:Mozilla/5.0 (Windows NT 10.0; Win64; x64)"));
    // The double appends a marker to the signed variant, which tells the two downloads apart
    // although the stored file is the same.
    EXPECT_EQ(files().DownloadPAdES(id), QByteArray("%PDF-1.7\0binário", 16) + "\n%PAdES");

    // Three shapes of refusal: an object gives its error text, an array gives each error joined by
    // CR LF, and a body that is not JSON falls back to the HTTP status line.
    const struct {
        const char* nome;
        CourtAnswer resposta;
        QString texto;
    } casos[] = {
        {"object", CourtAnswer::json(404, R"({"error":"Arquivo não encontrado"})"), QStringLiteral("Arquivo não encontrado")},
        {"array of two", CourtAnswer::json(400, R"([{"error":"primeiro"},{"error":"segundo"}])"), QStringLiteral("primeiro\r\nsegundo")},
        {"not JSON", [] {
             // The lambda runs on the spot, because the content type has to be changed inside the
             // initializer.
             CourtAnswer a = CourtAnswer::json(502, "<html>gateway</html>");
             a.contentType = "text/html";
             return a;
         }(),
         QStringLiteral("HTTP/1.1 502 Bad Gateway")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        fluxo.answerNext(c.resposta);
        EXPECT_EQ(Erro([&] { files().Download(id); }), c.texto);
    }
}

TEST_F(PravenixFilesTest, WithoutATokenTheFallbackLoginIsSent)
{
    // The credentials are stored after servico was created and without Loga, so the client has no
    // token and must read these settings.
    Instalacao::Grava(QStringLiteral("AnexosUsuario"), QStringLiteral("integracao"), false);
    Instalacao::Grava(QStringLiteral("AnexosSenha"), QStringLiteral("s3nh@"), true);
    // The double is told to accept the same pair; otherwise the download would be refused.
    fluxo.setBasico(QStringLiteral("integracao"), QStringLiteral("s3nh@"));
    const std::int64_t id = fluxo.addArquivo(3, QStringLiteral("a.pdf"), "%PDF");
    EXPECT_EQ(files().Download(id), "%PDF");
    // A lookup that is answered but finds no root folder gives 0, while a failed one raises.
    EXPECT_EQ(files().GetIdPastaRaiz(1), 0);
    const QByteArray basico = "Basic " + QByteArray("integracao:s3nh@").toBase64();
    // Goes through every recorded request, so both the download and the folder lookup must carry
    // the basic credentials.
    for (const auto& r : fluxo.requests())
        EXPECT_EQ(r.header("Authorization"), basico) << r.path.toStdString();
}

} // namespace
