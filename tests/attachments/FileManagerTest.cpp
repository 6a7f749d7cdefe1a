/*
 * Runs the attachment manager, its file and folder services, the models and the data module
 * against the service double `fluxo`. A typical test prepares the double, calls `manager`,
 * Arquivos() or a TControllerFileManager, and checks the returned response, the changed model or
 * table, and the requests or stored records of the double. Files handed to the desktop are
 * gathered in `abertos`, so a test can also show that nothing was opened. The order of steps
 * matters in many tests: ids, table rows and scripted answers from one step are used by the next,
 * and configuration kept in a singleton has to be restored. Plain TEST cases cover the formatting,
 * naming, JSON and date rules that need no service.
 */
#include "AmbienteArquivos.h"
#include "attachments/FileManagerController.h"
#include "attachments/FileManagerFunctions.h"
#include "attachments/JsonDataSet.h"
#include "attachments/PravenixErro.h"
#include "platform/db/DbError.h"

#include <QDir>
#include <QFileInfo>

#include <nlohmann/json.hpp>

namespace {

QString caminho(const QString& recurso)
{
    return QStringLiteral("/api/files/") + recurso;
}

// The moment as local time.
QDateTime utc(int ano, int mes, int dia, int h, int m, int s, int ms)
{
    // Building expected values from UTC keeps the date tests independent of the time zone of the
    // machine that runs them.
    return QDateTime(QDate(ano, mes, dia), QTime(h, m, s, ms), Qt::UTC).toLocalTime();
}

// Counts the uploads that reached the service. The method is compared too, so requests to the same
// path with another method do not count; the comparison adds 1 or 0.
int envios(const FluxoDouble& fluxo)
{
    int n = 0;
    for (const auto& r : fluxo.requestsTo(caminho(QStringLiteral("arquivos"))))
        n += r.method == u"POST";
    return n;
}

} // namespace

TEST(FileManagerFunctionsTest, FormatFileSizeTakesTheSmallestUnitTheSizeDoesNotExceed)
{
    // A size equal to a unit's limit stays in the smaller unit: 1024 is "1024 Bytes", while 1025
    // moves on to KB and shows as "1 KB" after rounding. Fractions use a decimal comma, so 1536 /
    // 1024 gives "1,5 KB", and a zero fraction is left out.
    const struct {
        std::int64_t tamanho;
        const char* texto;
    } casos[] = {
        {0, "0 Bytes"},       {1, "1 Bytes"},         {1024, "1024 Bytes"},   {1025, "1 KB"},
        {1536, "1,5 KB"},     {1048576, "1024 KB"},   {1048577, "1 MB"},      {5242880, "5 MB"},
        {6291456, "6 MB"},    {1610612736, "1,5 GB"}, {5368709120, "5 GB"},   {1099511627777, "1 TB"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(TFunctions::FormatFileSize(c.tamanho), QString::fromUtf8(c.texto)) << c.tamanho;
}

TEST(FileManagerModelosTest, StoredNamesAreLowerCaseAsciiWithoutSeparators)
{
    // Accents are removed, and blanks, hyphens and the signs of the second row become underscores.
    // A character with no plain equivalent here, the ordinal sign of the third row, becomes "?".
    const struct {
        const char* local;
        const char* guardado;
    } casos[] = {
        {"Relatório Final 2024-03.PDF", "relatorio_final_2024_03.pdf"},
        {"a:b,c%d+e\\f/g", "a_b_c_d_e_f_g"},
        {"AÇÃO Nº 5.docx", "acao n? 5.docx"},
    };
    for (const auto& c : casos) {
        QString esperado = QString::fromUtf8(c.guardado);
        // The third row is written with blanks for easy reading; its expected name is really
        // "acao_n?_5.docx".
        esperado.replace(u' ', u'_');
        EXPECT_EQ(TGrArquivo::FormatFileName(QString::fromUtf8(c.local)), esperado) << c.local;
    }
}

TEST(FileManagerModelosTest, AssigningANameKeepsTheExtensionAsGiven)
{
    // The name is converted to lower case, but the extension is stored as given and appended when
    // the converted name does not end in exactly that text. "Plano.PDF" therefore becomes
    // "plano.pdf" plus ".PDF", while "plano.pdf" already ends in ".pdf" and gains nothing.
    const struct {
        const char* primeiro;
        const char* segundo;
        const char* nome;
        const char* extensao;
    } casos[] = {
        {"Plano.PDF", nullptr, "plano.pdf.PDF", ".PDF"},
        {"plano.pdf", nullptr, "plano.pdf", ".pdf"},
        {"plano.pdf", "Ata Nova", "ata_nova.pdf", ".pdf"},  // no extension in the new name: the old stays
        {"plano.pdf", "foto.JPG", "foto.jpg.JPG", ".JPG"},  // a different one replaces it
        {"sem extensao", nullptr, "sem_extensao", ""},
    };
    for (const auto& c : casos) {
        TGrArquivo a;
        a.SetNome(QString::fromUtf8(c.primeiro));
        // A null second name means a single assignment; otherwise the second one starts from the
        // extension left by the first.
        if (c.segundo)
            a.SetNome(QString::fromUtf8(c.segundo));
        EXPECT_EQ(a.Nome(), QString::fromUtf8(c.nome)) << c.primeiro;
        EXPECT_EQ(a.Extension(), QString::fromUtf8(c.extensao)) << c.primeiro;
    }
}

TEST(FileManagerModelosTest, ModelsTravelUnderTheirJsonNamesAndTheLocalPathNever)
{
    TGrArquivo a;
    // The path is set so that the search of the JSON text below has something to find if it were
    // written out.
    a.SetPath(QStringLiteral("/home/maria/ata.pdf"));
    a.SetNome(QStringLiteral("Ata.pdf"));
    a.SetIdPasta(9);
    const Json::Value j = a.ToJson();
    EXPECT_FALSE(QString::fromStdString(j.dump()).contains(QStringLiteral("/home/maria")));
    EXPECT_EQ(j["cod_pas_arq"], 9);
    EXPECT_EQ(j["nome_arq"], "ata.pdf");
    // These values were not set above, so they are the model's defaults. Flags travel as "S" or
    // "N", except the duplicate check, which is a JSON boolean.
    EXPECT_EQ(j["download_arq"], "S");
    EXPECT_EQ(j["ocerizar_arq"], "N");
    EXPECT_EQ(j["validar_duplicado_arq"], true);
    EXPECT_EQ(j["assinar_vertical_arq"], "S");
    EXPECT_EQ(j["extension"], ".pdf");
    const auto lido = TGrArquivo::FromJson(j);
    EXPECT_EQ(lido->Nome(), QStringLiteral("ata.pdf"));
    EXPECT_EQ(lido->IdPasta(), 9);
    // The path is not in the JSON, so a model read back has none and cannot be uploaded from it as
    // if it were local.
    EXPECT_TRUE(lido->Path().isEmpty());

    auto c = TFileManagerUtils::GetNewRegister(QStringLiteral("12"), QStringLiteral("CONTRATO"), QStringLiteral("Contrato 12"));
    // Calls can be chained, and the father ids keep their order and stay text, as the array below
    // shows.
    c->AddFatherId(QStringLiteral("3")).AddFatherId(QStringLiteral("4"));
    const Json::Value jc = c->ToJson();
    EXPECT_EQ(jc["sistema_cad"], "ZOMP");
    EXPECT_EQ(jc["origem_cad"], "12");
    EXPECT_EQ(jc["descr_pas"], "Contrato 12");
    // One description serves twice: for the registration and for the main folder that is created
    // with it.
    EXPECT_EQ(jc["mainFolder"]["descr_pas"], "Contrato 12");
    EXPECT_EQ(jc["fatherRegisters"], nlohmann::ordered_json::parse(R"(["3","4"])"));
}

class FileManagerTest : public AmbienteArquivos {};

TEST_F(FileManagerTest, CreateRegisterReadsBackTheIdsOfTheRegistrationAndItsMainFolder)
{
    auto c = TFileManagerUtils::GetNewRegister(QStringLiteral("55"), QStringLiteral("CONTRATO"), QStringLiteral("Contrato 55"));
    TGrCadastro& mesmo = manager->CreateRegister(*c);
    // The caller's own object is filled in and returned by reference, so no second model has to be
    // kept in step.
    EXPECT_EQ(&mesmo, c.get());
    const FluxoCadastro criado = fluxo.cadastros().last();
    EXPECT_EQ(criado.origem, QStringLiteral("55"));
    EXPECT_EQ(criado.sistema, QStringLiteral("ZOMP"));
    EXPECT_EQ(c->Id(), criado.id);
    // The main folder comes into being with the registration, and its id is read from the same
    // answer; callers can use it at once.
    EXPECT_EQ(c->MainFolder().Id(), fluxo.pastaRaiz(criado.id));
    EXPECT_EQ(c->MainFolder().Descricao(), QStringLiteral("Contrato 55"));
    EXPECT_EQ(TFileManagerUtils::GetMainFolder(QString::number(criado.id)), QString::number(fluxo.pastaRaiz(criado.id)));

    // GetNewIndex gives the new id as text.
    const QString indice = TFileManagerUtils::GetNewIndex(QStringLiteral("EMPENHO"), QStringLiteral("88"), QStringLiteral("Empenho 88"));
    EXPECT_EQ(indice, QString::number(fluxo.cadastros().last().id));

    // Refused: no ids; the controller says so.
    fluxo.answerNext(CourtAnswer::json(400, R"({"error":"Cadastro sem origem ou tabela"})"));
    auto recusado = TFileManagerUtils::GetNewRegister(QString(), QString(), QString());
    // A refusal raises nothing here: the object comes back with id 0, which is how a caller can
    // tell.
    EXPECT_EQ(manager->CreateRegister(*recusado).Id(), 0);
    TControllerFileManager dm;
    // The earlier scripted answer was used up by the manager's call, so the controller's call
    // needs its own.
    fluxo.answerNext(CourtAnswer::json(400, R"({"error":"Cadastro sem origem ou tabela"})"));
    const IResponse r = dm.CreateRegister(TFileManagerUtils::GetNewRegister(QString(), QString(), QString()));
    // The controller replaces the service's text with a message of its own, and the row that
    // carried the error does not stay in its table.
    EXPECT_EQ(r->GetMensagem(), QStringLiteral("Não foi possível criar o cadastro de anexos no servidor de arquivos."));
    EXPECT_EQ(dm.mtCadastro.RecordCount(), 0);
}

TEST_F(FileManagerTest, TheUploadLimitIsCountedInMegabytesOf1048577Bytes)
{
    // 5 × 1048577 = 5242885, five bytes more than 5 × 1048576. The three files below are chosen
    // around this number.
    EXPECT_EQ(Arquivos().GetMaxFileSize(), 5242885);
    const QString seis = Arquivo(QStringLiteral("seis.pdf"), 6 * 1048576);
    const QString justo = Arquivo(QStringLiteral("justo.pdf"), 5242885);
    const QString acima = Arquivo(QStringLiteral("acima.pdf"), 5242886);

    auto grande = manager->GetNewFile(seis, raiz);
    EXPECT_EQ(grande->Tamanho(), 6 * 1048576);
    IResponse r = manager->UploadFile(*grande);
    // The message formats the limit and not the file's size: 5242885 bytes come out as "5 MB".
    EXPECT_EQ(r->GetMensagem(), QStringLiteral("O tamanho máximo permitido é de 5 MB"));
    auto umByteAMais = manager->GetNewFile(acima, raiz);
    EXPECT_TRUE(manager->UploadFile(*umByteAMais)->IsFailure());
    // Both files are refused before any request: 6291456 and 5242886 are over the limit, the
    // second by a single byte.
    EXPECT_EQ(envios(fluxo), 0);
    EXPECT_EQ(grande->Id(), 0);

    // A size equal to the limit is accepted, so the comparison has to be "greater than".
    auto noLimite = manager->GetNewFile(justo, raiz);
    EXPECT_TRUE(manager->UploadFile(*noLimite)->IsSuccess());
    EXPECT_EQ(noLimite->Id(), fluxo.arquivos().last().id);

    // No limit: any size goes. The product must fit a signed 32-bit integer: 2047 does, 2048 not.
    manager->MaxFileSize(0);
    // The same model that was refused above now goes through, since the limit is read at each
    // upload. It is the second POST, after the file of exactly the limit.
    EXPECT_TRUE(manager->UploadFile(*grande)->IsSuccess());
    EXPECT_EQ(envios(fluxo), 2);
    manager->MaxFileSize(2047);
    EXPECT_EQ(Arquivos().GetMaxFileSize(), std::int64_t(2047) * 1048577);
    // 2047 × 1048577 = 2146437119 is below the 32-bit maximum of 2147483647; 2048 × 1048577 =
    // 2147485696 is above it. On the negative side, -2049 gives -2148534273, below the minimum.
    EXPECT_THROW(manager->MaxFileSize(2048), std::out_of_range);
    EXPECT_THROW(manager->MaxFileSize(-2049), std::out_of_range);
    // A refused value leaves the previous limit in force.
    EXPECT_EQ(Arquivos().GetMaxFileSize(), std::int64_t(2047) * 1048577);
}

TEST_F(FileManagerTest, UploadSendsTheFileAndItsModelAndReadsBackItsId)
{
    const QString local = Arquivo(QStringLiteral("Relatório Anual.pdf"), 300);
    auto a = manager->GetNewFile(local, raiz);
    EXPECT_EQ(a->Nome(), QStringLiteral("relatorio_anual.pdf"));
    // The description keeps the local name with its accents and capitals, while the stored name is
    // the converted one.
    EXPECT_EQ(a->Descricao(), QStringLiteral("Relatório Anual.pdf"));
    EXPECT_EQ(a->ContentType(), QStringLiteral("application/pdf"));
    EXPECT_EQ(a->Path(), local);
    ASSERT_TRUE(manager->UploadFile(*a)->IsSuccess());
    const CourtRequest envio = fluxo.requestsTo(caminho(QStringLiteral("arquivos"))).last();
    // The upload has two parts in a fixed order: the bytes of the file, then its model as JSON.
    ASSERT_EQ(envio.files.size(), 2);
    EXPECT_EQ(envio.files[0].name, QStringLiteral("file"));
    EXPECT_EQ(envio.files[0].contentType, QStringLiteral("application/pdf"));
    EXPECT_EQ(envio.files[0].content.size(), 300);
    EXPECT_EQ(envio.files[1].name, QStringLiteral("json"));
    EXPECT_EQ(envio.files[1].contentType, QStringLiteral("application/json; charset=utf-8"));
    const auto json = nlohmann::ordered_json::parse(envio.files[1].content.toStdString());
    EXPECT_EQ(json["cod_pas_arq"], raiz);
    EXPECT_EQ(json["descricao_arq"], "Relatório Anual.pdf");
    // The id assigned by the service is written into the caller's model, which is how later calls
    // can refer to the file.
    EXPECT_EQ(a->Id(), fluxo.arquivos().last().id);

    // A refused upload records the service's text; a list gathers every file's errors.
    fluxo.answerNext(CourtAnswer::json(422, R"({"error":"Arquivo duplicado"})"));
    TListaArquivos lista;
    lista.push_back(manager->GetNewFile(local, raiz));
    lista.push_back(manager->GetNewFile(local, raiz));
    const IResponse r = manager->UploadFiles(lista);
    EXPECT_EQ(r->GetMensagem(), QStringLiteral("Arquivo duplicado"));
    // Success has to be judged file by file: id 0 marks the refused one, although the shared
    // response reports a failure for the whole list.
    EXPECT_EQ(lista[0]->Id(), 0);
    EXPECT_GT(lista[1]->Id(), 0);
}

TEST_F(FileManagerTest, FoldersRelateOnlyToTheMainFolderOfAnExistingFather)
{
    const std::int64_t filho = fluxo.addCadastro(QStringLiteral("8"), QStringLiteral("EMPENHO"), QStringLiteral("ZOMP"));
    const QString pastaFilha = QString::number(fluxo.pastaRaiz(filho));
    TPasta& pastas = TServer::GetInstance()->Pasta();
    // The father is given as a registration and the child as a folder. The father's main folder is
    // looked up first, so the pair recorded below starts with `raiz` and not with `cadastro`.
    EXPECT_TRUE(pastas.MakeRelation(QString::number(cadastro), pastaFilha)->IsSuccess());
    ASSERT_EQ(fluxo.relacoes().size(), 1);
    EXPECT_EQ(fluxo.relacoes()[0], qMakePair(QString::number(raiz), pastaFilha));
    // Unlike MakeRelation, this question takes folder ids on both sides.
    EXPECT_TRUE(pastas.HasRelation(QString::number(raiz), pastaFilha));
    // Related already: nothing more is sent.
    EXPECT_TRUE(pastas.MakeRelation(QString::number(cadastro), pastaFilha)->IsSuccess());
    EXPECT_EQ(fluxo.relacoes().size(), 1);

    // A father without a main folder.
    const std::int64_t semRaiz = fluxo.addCadastro(QStringLiteral("9"), QStringLiteral("EMPENHO"), QStringLiteral("ZOMP"));
    // The double creates a main folder with each registration, so the case without one has to be
    // made by deleting it.
    ASSERT_TRUE(TServer::GetInstance()->Pasta().DeleteFolder(QString::number(fluxo.pastaRaiz(semRaiz)))->IsSuccess());
    // A missing main folder is an empty text and not an error; MakeRelation turns it into the
    // message below and sends no relation.
    EXPECT_TRUE(manager->GetMainFolderId(QString::number(semRaiz)).isEmpty());
    EXPECT_EQ(pastas.MakeRelation(QString::number(semRaiz), pastaFilha)->GetMensagem(),
              QStringLiteral("Não foi possível encontrar a pasta pai!"));
    EXPECT_EQ(fluxo.relacoes().size(), 1);

    // Permissions of a folder; none for an unknown one.
    const std::int64_t fechada = fluxo.addPasta(raiz, QStringLiteral("Fechada"), QStringLiteral("N"), QStringLiteral("N"), QStringLiteral("N"));
    // The three "N" flags take permissions away, and the two that remain are those the call did
    // not name.
    EXPECT_EQ(pastas.GetFolderPermisions(QString::number(fechada)),
              (TFolderPermissions{TFolderPermission::UPDATE, TFolderPermission::DELETE}));
    EXPECT_EQ(pastas.GetFolderPermisions(QString::number(raiz)), kTodasPermissoesPasta);
    EXPECT_TRUE(pastas.GetFolderPermisions(QStringLiteral("999999")).empty());
}

TEST_F(FileManagerTest, RegistrationsInBatchAndTheirQuestions)
{
    TListaCadastros lote;
    lote.push_back(TFileManagerUtils::GetNewRegister(QStringLiteral("1"), QStringLiteral("LICITACAO"), QStringLiteral("Licitação 1")));
    lote.push_back(TFileManagerUtils::GetNewRegister(QStringLiteral("2"), QStringLiteral("LICITACAO"), QStringLiteral("Licitação 2")));
    // Kept before the list is moved away, and used only to compare addresses; it must not be
    // dereferenced, since the call takes over the objects.
    const TGrCadastro* primeiro = lote[0].get();
    TListaCadastros criados = manager->InsertRegisterBatch(std::move(lote));
    ASSERT_EQ(criados.size(), 2u);
    // An accepted batch comes back as new objects read from the answer, in the order sent;
    // pointers into the old list are of no use afterwards.
    EXPECT_NE(criados[0].get(), primeiro);
    EXPECT_EQ(criados[1]->Origem(), QStringLiteral("2"));
    EXPECT_GT(criados[1]->Id(), 0);

    // A refused batch gives the same objects back.
    fluxo.answerNext(CourtAnswer::json(500, R"({"error":"falhou"})"));
    // The move empties `criados`, so on a refusal too the caller has to go on with the returned
    // list.
    TListaCadastros mesmos = manager->InsertRegisterBatch(std::move(criados));
    ASSERT_EQ(mesmos.size(), 2u);
    EXPECT_EQ(mesmos[1]->Origem(), QStringLiteral("2"));

    EXPECT_TRUE(manager->MakeRelation(mesmos[0]->Id(), mesmos)->IsSuccess());
    // One relation is recorded per element of the list, two here.
    EXPECT_EQ(fluxo.relacoesCadastros().size(), 2);

    fluxo.clearRequests();
    EXPECT_FALSE(manager->RegisterExists(QStringLiteral("  ")));
    // A blank id is answered with false on the spot; sent on, it would make an address with an
    // empty segment.
    EXPECT_TRUE(fluxo.requests().isEmpty());
    EXPECT_TRUE(manager->RegisterExists(QString::number(cadastro)));
    EXPECT_FALSE(manager->RegisterExists(QStringLiteral("999999")));
    EXPECT_FALSE(manager->HasFiles(QString::number(cadastro)));
    // The file is added between the two questions, so the change from false to true comes from the
    // service and not from a stored answer.
    fluxo.addArquivo(raiz, QStringLiteral("a.pdf"), "%PDF");
    EXPECT_TRUE(manager->HasFiles(QString::number(cadastro)));
    EXPECT_EQ(manager->GetFiles(QString::number(cadastro)).size(), 1u);
    EXPECT_TRUE(manager->DeleteRegister(QString::number(cadastro))->IsSuccess());
    EXPECT_FALSE(manager->RegisterExists(QString::number(cadastro)));
}

// Saving into a folder of the user's (where others may have planted names): nothing there is
// replaced or followed, and no name comes out hidden.
TEST_F(FileManagerTest, DownloadsIntoAChosenFolderNeverReplaceNorFollowALink)
{
    const std::int64_t ata = fluxo.addArquivo(raiz, QStringLiteral("ata.pdf"), "%PDF-1.4 ata");
    // The name on disk is made from the description plus the extension of the model's name, here
    // "ata" and ".pdf".
    TGrArquivo modelo(ata, QStringLiteral("ata.pdf"));
    modelo.SetDescricao(QStringLiteral("ata"));
    QTemporaryDir destino, fora;
    const QString vitima = fora.filePath(QStringLiteral("vitima.txt"));
    {
        QFile v(vitima);
        ASSERT_TRUE(v.open(QIODevice::WriteOnly));
        v.write("original");
    }
    // A file that cannot be opened yields a marker text, so a missing download fails the
    // comparison and is not mistaken for an empty file.
    const auto conteudo = [](const QString& caminho) {
        QFile f(caminho);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ilegível>");
    };
    // A link planted under the download's name, and one that points nowhere yet.
    ASSERT_TRUE(QFile::link(vitima, destino.filePath(QStringLiteral("ata.pdf"))));
    // QFile::exists gives false for a link whose target is missing, so a plain existence test
    // would take this name as free, and writing through it would create "criado.pdf" in the other
    // folder.
    ASSERT_TRUE(QFile::link(fora.filePath(QStringLiteral("criado.pdf")), destino.filePath(QStringLiteral("ata (1).pdf"))));

    const QString primeiro = Arquivos().DownloadFile(modelo, destino.path());
    // "ata.pdf" and "ata (1).pdf" are both taken by links, so the counter goes on to 2.
    EXPECT_EQ(primeiro, destino.filePath(QStringLiteral("ata (2).pdf")));
    EXPECT_EQ(conteudo(primeiro), QByteArray("%PDF-1.4 ata"));
    EXPECT_EQ(conteudo(vitima), QByteArray("original"));
    // Neither link was followed: the existing target keeps its text and the missing one was not
    // created.
    EXPECT_FALSE(QFile::exists(fora.filePath(QStringLiteral("criado.pdf"))));
    EXPECT_TRUE(QFileInfo(destino.filePath(QStringLiteral("ata.pdf"))).isSymLink());

    // A second file of the same name does not replace the first.
    const QString segundo = Arquivos().DownloadFile(modelo, destino.path());
    EXPECT_EQ(segundo, destino.filePath(QStringLiteral("ata (3).pdf")));
    EXPECT_EQ(conteudo(primeiro), QByteArray("%PDF-1.4 ata"));

    // A service name that would be hidden (".bashrc") keeps no leading dot.
    const std::int64_t oculto = fluxo.addArquivo(raiz, QStringLiteral(".bashrc"), "echo oi", QStringLiteral("text/plain"));
    TGrArquivo modeloOculto(oculto, QStringLiteral("sem-extensao"));
    modeloOculto.SetDescricao(QStringLiteral("..bashrc"));
    // Each leading dot becomes an underscore, so "..bashrc" gives "__bashrc". The model's name has
    // no extension, so nothing is added.
    EXPECT_EQ(Arquivos().DownloadFile(modeloOculto, destino.path()), destino.filePath(QStringLiteral("__bashrc")));
    // The leading blank is dropped before the dot is looked at; otherwise " .profile" would pass
    // as a name that does not start with a dot. In the next case the dot is inside the name and
    // stays.
    EXPECT_EQ(TFunctions::NomeSeguro(QStringLiteral(" .profile")), QStringLiteral("_profile"));
    EXPECT_EQ(TFunctions::NomeSeguro(QStringLiteral("relatório .pdf")), QStringLiteral("relatório .pdf"));
    EXPECT_TRUE(abertos.isEmpty());
}

// Only a file whose bytes are of its extension's type is handed to the desktop.
TEST_F(FileManagerTest, AScriptNamedPdfIsNotOpened)
{
    const std::int64_t script = fluxo.addArquivo(raiz, QStringLiteral("relatorio.pdf"), "#!/bin/sh\nrm -rf \"$HOME\"\n");
    TGrArquivo modelo(script, QStringLiteral("relatorio.pdf"));
    modelo.SetDescricao(QStringLiteral("relatorio"));
    // An empty folder asks for a copy to view, which would normally be opened; the file is saved
    // here, but its content stops the opening.
    const QString baixado = Arquivos().DownloadFile(modelo, QString());
    EXPECT_TRUE(QFile::exists(baixado));
    EXPECT_TRUE(abertos.isEmpty());
    TControllerFileManager dm;
    // Loads the rows of the folder into the module's table before one of its files is asked for by
    // id.
    ASSERT_TRUE(dm.GetFiles(QString::number(raiz))->IsSuccess());
    const IResponse r = dm.DownloadFile(QString::number(script));
    // The download itself worked, so the answer is information and not an error.
    EXPECT_EQ(r->GetTipo(), TResponseType::Info);
    EXPECT_TRUE(abertos.isEmpty());

    // What is opened and what is not, by extension and content.
    const struct {
        const char* nome;
        // Contents with zero bytes are built with an explicit length, 16 and 8 here; without it
        // the array would end at the first zero.
        QByteArray bytes;
        bool abre;
    } casos[] = {
        {"a.pdf", "%PDF-1.7\n", true},
        {"b.pdf", "#!/bin/sh\necho\n", false},
        {"c.pdf", "MZ\x90\x00\x03", false},
        {"d.txt", "texto simples\n", true},
        {"e.txt", "#!/bin/sh\necho\n", false},
        {"f.txt", "<html><script>alert(1)</script></html>", false},
        {"g.csv", "a;b\n1;2\n", true},
        {"h.png", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), true},
        {"i.png", "%PDF-1.7\n", false},
        {"j.pdf", "", false},
        {"k.sh", "#!/bin/sh\necho\n", false},
        {"l.docx", QByteArray("PK\x03\x04\x14\0\0\0", 8), true},
    };
    for (const auto& c : casos) {
        // The size passed is that of the bytes themselves, so the file holds exactly the row's
        // content. Inside the loop this local name hides the helper function `caminho`.
        const QString caminho = Arquivo(QString::fromLatin1(c.nome), c.bytes.size(), c.bytes);
        EXPECT_EQ(TFunctions::EhDocumento(caminho), c.abre) << c.nome;
    }
}

TEST_F(FileManagerTest, DownloadsGoToAPrivateFolderAndOnlyDocumentsAreOpened)
{
    const std::int64_t ata = fluxo.addArquivo(raiz, QStringLiteral("ata.pdf"), "%PDF-1.4 ata");
    const std::int64_t programa = fluxo.addArquivo(raiz, QStringLiteral("setup.exe"), "MZ", QStringLiteral("application/octet-stream"));
    TGrArquivo modelo(ata, QStringLiteral("ata.pdf"));
    modelo.SetDescricao(QStringLiteral("Ata 1/2024"));
    const QString baixado = Arquivos().DownloadFile(modelo, QString());
    // The description "Ata 1/2024" holds a slash, which would be read as a folder, so it becomes
    // an underscore.
    EXPECT_EQ(QFileInfo(baixado).fileName(), QStringLiteral("Ata 1_2024.pdf"));
    EXPECT_TRUE(baixado.startsWith(TFunctions::GetTempDirectory()));
    // The desktop is given the very path that was returned.
    EXPECT_EQ(abertos, QStringList{baixado});
    QFile f(baixado);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("%PDF-1.4 ata"));
    f.close();

    // The same description again: its own copy, the first one kept.
    const QString outro = Arquivos().DownloadFile(modelo, QString());
    // A copy may still be open in a viewer, so the second download gets a path of its own even
    // though description and content are the same.
    EXPECT_NE(outro, baixado);
    EXPECT_TRUE(QFile::exists(baixado));

    // Not a document: saved, never opened; the controller says where it is.
    TControllerFileManager dm;
    ASSERT_TRUE(dm.GetFiles(QString::number(raiz))->IsSuccess());
    const IResponse r = dm.DownloadFile(QString::number(programa));
    EXPECT_EQ(r->GetTipo(), TResponseType::Info);
    EXPECT_TRUE(r->GetMensagem().contains(QStringLiteral("setup.exe")));
    // Two openings so far, both of "ata"; the program was saved but did not add a third.
    EXPECT_EQ(abertos.size(), 2);

    // Into a folder of the user's: nothing opened, the name kept.
    QTemporaryDir destino;
    // Takes the registration and saves its files under their service names, not under their
    // descriptions.
    manager->DownloadFiles(QString::number(cadastro), destino.path());
    EXPECT_TRUE(QFile::exists(destino.filePath(QStringLiteral("ata.pdf"))));
    EXPECT_TRUE(QFile::exists(destino.filePath(QStringLiteral("setup.exe"))));
    EXPECT_EQ(abertos.size(), 2);

    // A refused download is an error with the service's text.
    TGrArquivo ausente(424242, QStringLiteral("x.pdf"));
    // This call has no response object to hold an error, so a refusal has to be raised.
    EXPECT_THROW(Arquivos().DownloadFile(ausente, QString()), EPravenix);
    EXPECT_EQ(manager->DownloadFile(ata, true), QByteArray("%PDF-1.4 ata"));
    // The boolean of the in-memory download travels as this query parameter, true as "S".
    EXPECT_EQ(fluxo.requests().last().param(QStringLiteral("gerar_link_assinatura")), QStringLiteral("S"));

    // The viewed copies go with the services.
    const QStringList copias = Arquivos().TempFiles();
    EXPECT_EQ(copias.size(), 3);
    manager.reset();
    for (const QString& c : copias)
        EXPECT_FALSE(QFile::exists(c)) << c.toStdString();
}

TEST_F(FileManagerTest, CompressionWritesEachResultInAFolderOfItsOwn)
{
    auto a = manager->GetNewFile(Arquivo(QStringLiteral("a.pdf"), 4000), raiz);
    auto b = manager->GetNewFile(Arquivo(QStringLiteral("b.pdf"), 4000), raiz);
    const QString original = a->Path();
    EXPECT_TRUE(Arquivos().CompressFile(*a, TResponse::New())->IsSuccess());
    EXPECT_TRUE(Arquivos().CompressFile(*b, TResponse::New())->IsSuccess());
    EXPECT_EQ(QFileInfo(a->Path()).fileName(), QStringLiteral("compressed.pdf"));
    // Both results are called "compressed.pdf", so in a shared folder the second would overwrite
    // the first, whose model still points at it.
    EXPECT_NE(a->Path(), b->Path());
    EXPECT_NE(a->Path(), original);
    // Path and size change together; the size counts for the upload limit, so the old one would no
    // longer describe the file to be sent.
    EXPECT_EQ(a->Tamanho(), QFileInfo(a->Path()).size());
    EXPECT_LT(a->Tamanho(), 4000);
    EXPECT_EQ(fluxo.requestsTo(caminho(QStringLiteral("arquivos/pdf/compress"))).size(), 2);

    // Refused: an error and the model as it was.
    auto texto = manager->GetNewFile(Arquivo(QStringLiteral("c.pdf"), 100, "texto"), raiz);
    const QString antes = texto->Path();
    const IResponse r = Arquivos().CompressFile(*texto, TResponse::New());
    EXPECT_TRUE(r->IsFailure());
    EXPECT_TRUE(r->GetMensagem().contains(QStringLiteral("O arquivo não é um PDF")));
    // Path and size are replaced after a success only, so the model can still be uploaded
    // uncompressed.
    EXPECT_EQ(texto->Path(), antes);
    EXPECT_EQ(texto->Tamanho(), 100);
}

TEST_F(FileManagerTest, TheDataModuleMirrorsTheAnswersInItsTables)
{
    TControllerFileManager dm;
    // A service error arrives as a row like any other, so each of the three tables needs these
    // columns to receive its text.
    for (MemDataSet* t : {&dm.mtCadastro, &dm.mtPastas, &dm.mtArquivos}) {
        EXPECT_TRUE(t->Active());
        EXPECT_NE(t->FindField(QStringLiteral("error")), nullptr);
        EXPECT_NE(t->FindField(QStringLiteral("field")), nullptr);
    }
    // The double dates its answers as a real service: fractions of a second, "Z" and offsets.
    ASSERT_TRUE(dm.GetRegister(QString::number(cadastro))->IsSuccess());
    EXPECT_EQ(dm.mtCadastro.FieldByName(QStringLiteral("ORIGEM_CAD")).AsString(), QStringLiteral("7"));
    EXPECT_EQ(dm.mtCadastro.FieldByName(QStringLiteral("DTA_INC_CAD")).AsDateTime(), utc(2024, 5, 10, 12, 30, 0, 896));
    // Takes no id: it uses the registration loaded just before, and is refused when there is none.
    ASSERT_TRUE(dm.GetMainFolder()->IsSuccess());
    EXPECT_EQ(dm.mtPastas.FieldByName(QStringLiteral("COD_PAS")).AsLargeInt(), raiz);
    EXPECT_EQ(dm.mtPastas.FieldByName(QStringLiteral("DTA_INC_PAS")).AsDateTime(), utc(2024, 5, 10, 12, 30, 0, 896));
    EXPECT_EQ(fluxo.requests().last().param(QStringLiteral("raiz")), QStringLiteral("S"));

    // A new folder: the row with the upload limit in megabytes and the flags goes to the service.
    TFolderPermissions p{TFolderPermission::OPEN, TFolderPermission::UPLOAD};
    ASSERT_TRUE(dm.CreateFolder(QString::number(raiz), QStringLiteral("Notas"), p)->IsSuccess());
    const auto corpo = nlohmann::ordered_json::parse(fluxo.requests().last().body.toStdString());
    EXPECT_EQ(corpo["descr_pas"], "Notas");
    // The limit goes out as 5, in megabytes, and not as the 5242885 bytes used to check uploads.
    EXPECT_EQ(corpo["file_size_pas"], 5);
    EXPECT_EQ(corpo["cod_cad_pas"], cadastro);
    EXPECT_EQ(corpo["abrir_pas"], "S");
    // Permissions absent from the set are written as "N" and not left out of the body.
    EXPECT_EQ(corpo["alterar_pas"], "N");
    // The error column belongs to the local table and is filtered out of what is sent.
    EXPECT_FALSE(corpo.contains("error"));
    // After the creation the table holds the new folder alone, so its id can be read from the
    // current row.
    ASSERT_EQ(dm.mtPastas.RecordCount(), 1);
    EXPECT_EQ(dm.mtPastas.FieldByName(QStringLiteral("DESCR_PAS")).AsString(), QStringLiteral("Notas"));
    const QString notas = dm.mtPastas.FieldByName(QStringLiteral("COD_PAS")).AsString();
    EXPECT_EQ(fluxo.pastas().last().upload, QStringLiteral("S"));

    ASSERT_TRUE(dm.GetSubFolders(QString::number(raiz))->IsSuccess());
    EXPECT_EQ(dm.mtPastas.RecordCount(), 1);
    // An empty level answered 404 is no error and leaves no row behind.
    fluxo.answerNext(CourtAnswer::json(404, R"({"error":"Nenhuma subpasta"})"));
    // "Notas" has just been created and has no folders in it; the service's 404 is read as an
    // empty level.
    EXPECT_TRUE(dm.GetSubFolders(notas)->IsSuccess());
    EXPECT_EQ(dm.mtPastas.RecordCount(), 0);
    // Sub-folders switched off: the table is emptied and nothing is asked.
    ASSERT_TRUE(dm.GetSubFolders(QString::number(raiz))->IsSuccess());
    ASSERT_EQ(dm.mtPastas.RecordCount(), 1);
    fluxo.clearRequests();
    TFileManagerConfig::GetInstance().SetShowSubPastas(false);
    EXPECT_TRUE(dm.GetSubFolders(QString::number(raiz))->IsSuccess());
    // The setting lives in the singleton, so it is switched back right after the call, before the
    // checks.
    TFileManagerConfig::GetInstance().SetShowSubPastas(true);
    EXPECT_EQ(dm.mtPastas.RecordCount(), 0);
    EXPECT_TRUE(fluxo.requests().isEmpty());

    // Files of a folder, and one of them opened.
    const std::int64_t ata = fluxo.addArquivo(raiz, QStringLiteral("ata.pdf"), "%PDF-1.4 ata");
    ASSERT_TRUE(dm.GetFiles(QString::number(raiz))->IsSuccess());
    ASSERT_EQ(dm.mtArquivos.RecordCount(), 1);
    EXPECT_EQ(dm.mtArquivos.FieldByName(QStringLiteral("DTA_INC_ARQ")).AsDateTime(), utc(2024, 5, 10, 12, 30, 0, 896));
    EXPECT_TRUE(dm.DownloadFile(QString::number(ata))->IsSuccess());
    ASSERT_EQ(abertos.size(), 1);
    EXPECT_EQ(QFileInfo(abertos[0]).fileName(), QStringLiteral("ata.pdf"));

    // A service error comes back through the table's error column.
    fluxo.answerNext(CourtAnswer::json(400, R"({"error":"Pasta bloqueada"})"));
    EXPECT_EQ(dm.GetFiles(notas)->GetMensagem(), QStringLiteral("Pasta bloqueada"));

    // A value that is no date is still refused, with its text.
    fluxo.setDataInclusao(QStringLiteral("ontem"));
    // The conversion error is caught on the way and comes back as the response's message, like an
    // error of the service.
    EXPECT_EQ(dm.GetFiles(QString::number(raiz))->GetMensagem(), QStringLiteral("'ontem' is not a valid date"));
}

TEST(JsonDataSetTest, DateTimesAsTheServicesWriteThem)
{
    const QDateTime local(QDate(2026, 12, 18), QTime(11, 3, 43, 896));
    // Digits after the third of a fraction are cut and not rounded: ".8969" gives 896 ms, and ".8"
    // gives 800. Without an offset the text is local time. With one it is converted: 11:03 at
    // -03:00 is 14:03 UTC, 23:30 at +0530 is 18:00 UTC. Impossible dates, hour 25, a one-digit
    // offset hour and a day-first date give a null value.
    const struct {
        const char* texto;
        QDateTime esperado;
    } casos[] = {
        {"2026-12-18T11:03:43.896", local},
        {"2026-12-18T11:03:43.896123", local},
        {"2026-12-18 11:03:43,8969", local},
        {"2026-12-18T11:03:43.8", QDateTime(QDate(2026, 12, 18), QTime(11, 3, 43, 800))},
        {"2026-12-18T11:03:43", QDateTime(QDate(2026, 12, 18), QTime(11, 3, 43))},
        {"2026-12-18T11:03", QDateTime(QDate(2026, 12, 18), QTime(11, 3))},
        {"2026-12-18", QDateTime(QDate(2026, 12, 18), QTime(0, 0))},
        {"2026-12-18T11:03:43.896Z", utc(2026, 12, 18, 11, 3, 43, 896)},
        {"2026-12-18T11:03:43.896-03:00", utc(2026, 12, 18, 14, 3, 43, 896)},
        {"2026-12-18T23:30:00+0530", utc(2026, 12, 18, 18, 0, 0, 0)},
        {"2026-12-18T01:00:00-03", utc(2026, 12, 18, 4, 0, 0, 0)},
        {"ontem", QDateTime()},
        {"2026-02-30T10:00:00", QDateTime()},
        {"2026-12-18T25:00:00", QDateTime()},
        {"2026-12-18T11:03:43-3:00", QDateTime()},
        {"18/12/2026", QDateTime()},
    };
    for (const auto& c : casos)
        EXPECT_EQ(DataHoraIso8601(QString::fromLatin1(c.texto)), c.esperado) << c.texto;

    // Into a timestamp field; a text that is no date is refused with its text.
    MemDataSet ds;
    FieldDef dta;
    dta.name = QStringLiteral("DTA");
    dta.type = FieldType::Timestamp;
    ds.AddFieldDef(dta);
    // The dataset was not opened beforehand; loading does that. The key "dta" finds the field
    // "DTA" in spite of the case.
    CarregaJsonDataSet(ds, Json::Value::array({Json::Value{{"dta", "2026-12-18T11:03:43.896-03:00"}}}));
    EXPECT_EQ(ds.FieldByName(QStringLiteral("DTA")).AsDateTime(), utc(2026, 12, 18, 14, 3, 43, 896));
    try {
        // Month 13 has the right shape but is no date; the whole original text goes into the
        // message so the bad value can be found.
        CarregaJsonDataSet(ds, Json::Value::array({Json::Value{{"dta", "2026-13-01T00:00:00"}}}));
        ADD_FAILURE() << "no error";
    } catch (const DbError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("'2026-13-01T00:00:00' is not a valid date"));
    }
}

// A step that fails ends there: nothing goes out with an empty id, a failed download is no file.
TEST_F(FileManagerTest, FailedStepsSendNothingWithAnEmptyId)
{
    TControllerFileManager dm;
    fluxo.answerPath(caminho(QStringLiteral("cadastros/%1").arg(cadastro)), CourtAnswer::json(500, R"({"error":"Falha interna"})"));
    EXPECT_EQ(dm.GetRegister(QString::number(cadastro))->GetMensagem(), QStringLiteral("Falha interna"));
    // The failed load left no registration, so this is refused locally, with its own message and
    // no request.
    EXPECT_EQ(dm.GetMainFolder()->GetMensagem(), QStringLiteral("Nenhum cadastro de anexos carregado."));
    EXPECT_EQ(dm.CreateFolder(QString::number(raiz), QStringLiteral("Notas"), kTodasPermissoesPasta)->GetMensagem(),
              QStringLiteral("Nenhum cadastro de anexos carregado."));
    EXPECT_TRUE(dm.GetRegister(QStringLiteral(" "))->IsFailure());
    EXPECT_EQ(dm.GetSubFolders(QString())->GetMensagem(), QStringLiteral("Nenhuma pasta de anexos informada."));
    EXPECT_EQ(dm.GetFiles(QString())->GetMensagem(), QStringLiteral("Nenhuma pasta de anexos informada."));
    const int pastasAntes = fluxo.pastas().size();
    for (const CourtRequest& r : fluxo.requests()) {
        // An empty id would show as two slashes in a row, as in "cadastros//pastas".
        EXPECT_FALSE(r.path.contains(QStringLiteral("//"))) << r.path.toStdString();
        EXPECT_NE(r.method, QStringLiteral("POST")) << r.path.toStdString();
    }
    // The one request is the first GetRegister; the other calls were refused before anything was
    // sent.
    EXPECT_EQ(fluxo.requests().size(), 1);

    // Registration loaded, folder creation with no father: refused before the service.
    fluxo.clearAnswers();
    ASSERT_TRUE(dm.GetRegister(QString::number(cadastro))->IsSuccess());
    EXPECT_EQ(dm.CreateFolder(QString(), QStringLiteral("Notas"), kTodasPermissoesPasta)->GetMensagem(),
              QStringLiteral("Nenhuma pasta de anexos informada."));
    EXPECT_EQ(fluxo.pastas().size(), pastasAntes);

    // The memory-stream download: an answer outside 2xx is a failure with the service's message.
    const std::int64_t ata = fluxo.addArquivo(raiz, QStringLiteral("ata.pdf"), "%PDF ata");
    const QString download = caminho(QStringLiteral("arquivos/%1/download").arg(ata));
    CourtAnswer html = CourtAnswer::json(500, "<html>erro</html>");
    html.contentType = "text/html";
    const struct {
        CourtAnswer resposta;
        const char* mensagem;
    } casos[] = {
        {CourtAnswer::json(403, R"({"error":"Token expirado ou inválido"})"), "Token expirado ou inválido"},
        {CourtAnswer::json(404, R"({"error":"Arquivo não encontrado"})"), "Arquivo não encontrado"},
        {html, "HTTP/1.1 500 Internal Server Error"},
    };
    for (const auto& c : casos) {
        fluxo.answerPath(download, c.resposta);
        try {
            manager->DownloadFile(ata, false);
            ADD_FAILURE() << c.mensagem;
        } catch (const EPravenix& e) {
            EXPECT_EQ(e.Mensagem(), QString::fromUtf8(c.mensagem));
        }
    }
    fluxo.clearAnswers();
    // With the scripted answers gone the same id downloads normally, so the failures above left
    // nothing behind.
    EXPECT_EQ(manager->DownloadFile(ata, false), QByteArray("%PDF ata"));
}

TEST_F(FileManagerTest, ConsoleFacadeAnswersWhatNeedsNoWindow)
{
    EXPECT_EQ(manager->GetNewFrameName(), QStringLiteral("Frame_1"));
    EXPECT_EQ(manager->GetNewFrameName(), QStringLiteral("Frame_2"));
    // The counter belongs to the manager and not to the class, so a new one starts at 1 again.
    EXPECT_EQ(TFileManager::New(true)->GetNewFrameName(), QStringLiteral("Frame_1"));
    // Needs a window, which the console manager has not got; it is reported as a misuse of the
    // program and not as a service error.
    EXPECT_THROW(manager->GetCurrentFolder(), std::logic_error);
    EXPECT_THROW(manager->Start(QStringLiteral("1"), QString()), std::logic_error);
    // With no window factory registered, a manager that is to have a window cannot be built.
    TFileManager::SetFabricaJanela({});
    EXPECT_THROW(TFileManager::New(false), EPravenix);

    EXPECT_TRUE(manager->Ping());
    fluxo.setConexao(QStringLiteral("db.exemplo"), QStringLiteral("3051"), QStringLiteral("/dados/zomp.fdb"));
    TConnectionSettings s;
    manager->GetConnectionSettings(s);
    EXPECT_EQ(s.Server, QStringLiteral("db.exemplo"));
    EXPECT_EQ(s.Port, QStringLiteral("3051"));
    EXPECT_EQ(s.Database, QStringLiteral("/dados/zomp.fdb"));
    fluxo.answerNext(CourtAnswer::json(500, R"({"error":"x"})"));
    TConnectionSettings antes{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
    manager->GetConnectionSettings(antes);
    // The settings are filled in after a good answer only; on a failure the caller's values stay,
    // so defaults can be set beforehand.
    EXPECT_EQ(antes.Server, QStringLiteral("a"));

    const std::int64_t id = fluxo.addArquivo(raiz, QStringLiteral("nota.pdf"), "%PDF");
    EXPECT_EQ(manager->GetFile(id)->Id(), id);
    // An unknown file is an empty model with id 0 and not a null pointer, so callers test the id.
    EXPECT_EQ(manager->GetFile(424242)->Id(), 0);
    EXPECT_TRUE(manager->DeleteFileById(id));
    // The file is already gone, and deleting it again gives false without raising.
    EXPECT_FALSE(manager->DeleteFileById(id));
}

TEST_F(FileManagerTest, SaveWritesANonBlankIndexIntoTheField)
{
    MemDataSet ds;
    FieldDef def;
    def.name = QStringLiteral("ID_ANEXO");
    def.size = 20;
    ds.AddFieldDef(def);
    ds.CreateDataSet();
    ds.CachedUpdates = false;
    // Save works on the current record, so one is posted first, with the field still null.
    ds.Append();
    ds.Post();
    Field& campo = ds.FieldByName(QStringLiteral("ID_ANEXO"));

    // A blank index counts as a success and changes nothing, not even the state of the dataset.
    EXPECT_TRUE(TFileManagerUtils::Save(QStringLiteral("  "), campo)->IsSuccess());
    EXPECT_TRUE(campo.IsNull());
    EXPECT_EQ(ds.State(), DataSetState::Browse);
    // Browsing: edited, assigned and posted.
    TFileManagerUtils::Save(QStringLiteral("41"), campo);
    EXPECT_EQ(ds.State(), DataSetState::Browse);
    EXPECT_EQ(campo.AsString(), QStringLiteral("41"));
    // Being edited: only assigned.
    ds.Edit();
    // Someone else began this edit, so Save leaves the posting to them.
    TFileManagerUtils::Save(QStringLiteral("42"), campo);
    EXPECT_EQ(ds.State(), DataSetState::Edit);
    EXPECT_EQ(campo.AsString(), QStringLiteral("42"));
    ds.Cancel();
    // Cancelling brings back "41": the first value had been posted by Save, the second had not.
    EXPECT_EQ(campo.AsString(), QStringLiteral("41"));
}
