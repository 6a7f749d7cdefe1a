#pragma once
// The data module of the file-manager window: three in-memory tables that mirror the file API's
// answers (the registration, the folders of the current level, the files of the current folder),
// each with the "error" (1000) and "field" (100) columns the request layer reads errors from.
// Each operation but LoadFolder returns a new IResponse with its errors. An operation whose
// registration (none loaded in mtCadastro) or folder id is blank records "Nenhum cadastro de anexos
// carregado." or "Nenhuma pasta de anexos informada." and sends nothing.
#include "attachments/FileManagerModelos.h"
#include "platform/db/MemDataSet.h"
#include "ui/Response.h"

#include <QString>
#include <initializer_list>
#include <memory>

// Base of the file manager's data modules: gives every table the two error columns.
class TFileManagerController {
protected:
    TFileManagerController() = default;
    // Closes each table and adds "error" and "field" when it lacks them.
    static void PreparaTabelas(std::initializer_list<MemDataSet*> tabelas);
};

class TControllerFileManager : public TFileManagerController {
public:
    TControllerFileManager();

    MemDataSet mtCadastro;
    MemDataSet mtPastas;
    MemDataSet mtArquivos;

    // GET "cadastros/{ACodigo}" into mtCadastro.
    IResponse GetRegister(const QString& ACodigo);
    // GET "cadastros/{COD_CAD}/pastas?raiz=S" into mtPastas, a 404 ignored.
    IResponse GetMainFolder();
    // Creates the registration (TCadastro) and appends it to mtCadastro; the object is freed.
    // A registration the service did not give an id records "Não foi possível criar o cadastro de
    // anexos no servidor de arquivos.".
    IResponse CreateRegister(std::unique_ptr<TGrCadastro> ARegister);
    // Empties mtPastas; with ShowSubPastas, GET "pastas/{id}/subpastas" into it, a 404 ignored.
    IResponse GetSubFolders(const QString& AIdFolder);
    // GET "pastas/{id}/arquivos" into mtArquivos, a 404 ignored.
    IResponse GetFiles(const QString& AIdFolder);
    // A new folder row (COD_CAD_PAS of mtCadastro and LoadFolder) POSTed to "pastas/{father}";
    // the answer is loaded into mtPastas.
    IResponse CreateFolder(const QString& AFatherFolder, const QString& AFolderName, const TFolderPermissions& APermisions);
    // Fills the current mtPastas row: name, upload limit in megabytes and the five flags.
    void LoadFolder(const QString& AFolderName, const TFolderPermissions& APermisions);
    // Downloads the file of mtArquivos with that id into the temporary folder and opens it
    // (a document only; another kind is saved and named in an information message).
    IResponse DownloadFile(const QString& AIdFile);

    // The current row of a table as a JSON object with lower-case keys (null values and the error
    // columns left out).
    static Json::Value LinhaJson(DataSet& ds);
};
