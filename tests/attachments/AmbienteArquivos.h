#pragma once
// The file API on the document-flow double: the user "maria" logged in, a console file manager
// configured from the document-flow configuration (the file API's URLs and tokens), and a
// registration with its main folder in the file store.
#include "AmbienteFluxo.h"
#include "attachments/FileManager.h"
#include "attachments/FileManagerConfig.h"
#include "attachments/FileManagerServicos.h"
#include "platform/os/Os.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

class AmbienteArquivos : public AmbienteFluxo {
protected:
    void SetUp() override
    {
        AmbienteFluxo::SetUp();
        TFileManagerConfig::GetInstance().LimpaTokens();
        TFileManagerConfig::GetInstance().SetShowSubPastas(true);
        TFileManagerConfig::GetInstance().SetShowNovaPasta(true);
        TServer::Libera();
        Loga();
        manager = TFileManagerUtils::GetNew(5, true);
        cadastro = fluxo.addCadastro(QStringLiteral("7"), QStringLiteral("EMPENHO"), QStringLiteral("ZOMP"));
        raiz = fluxo.pastaRaiz(cadastro);
        SetAbridorShell([this](const QString& alvo) {
            abertos.append(alvo);
            return true;
        });
        fluxo.clearRequests();
    }

    void TearDown() override
    {
        SetAbridorShell({});
        manager.reset();
    }

    // A local file of `tamanho` bytes (sparse beyond its first bytes) in the test folder.
    QString Arquivo(const QString& nome, qint64 tamanho, const QByteArray& inicio = "%PDF-1.4\n")
    {
        const QString caminho = pasta.filePath(nome);
        QFile f(caminho);
        f.open(QIODevice::WriteOnly);
        f.write(inicio.left(tamanho));
        f.resize(tamanho);
        return caminho;
    }

    static TArquivo& Arquivos() { return TServer::GetInstance()->Arquivo(); }

    IFileManager manager;
    std::int64_t cadastro = 0;
    std::int64_t raiz = 0;
    QStringList abertos;
    QTemporaryDir pasta;
};
