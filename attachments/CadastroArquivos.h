#pragma once
// Creation of a registration of the file API with its main folder: POST "api/files/cadastros"
// with the registration (system "ZOMP"); the ids come back under "cod_cad" and "cod_pas". Status
// 200 or 204 counts as success.
#include <QString>
#include <cstdint>

struct CadastroCriado {
    std::int64_t IdPasta = 0; // main folder
    std::int64_t IdCad = 0;   // registration
};

// Ids 0 when the service refused; a failed exchange raises EPravenixTransporte.
CadastroCriado CriaCadastroArquivos(const QString& aOrigem, const QString& aTabela, const QString& aNomePasta);
