#pragma once
// Data of the entity-group look-up: the client data set cdsLocGrupo (GRUPO, DESCRICAO of
// TABEMPGRUPO, ordered by GRUPO) read through a provider query on the central connection, limited
// to the groups the signed-in user may see.
#include "data/Interposers.h"

#include <memory>

class TdmLocalizaEmpGrupo {
public:
    // Works on aCnx (the central data module's Conexao when null).
    explicit TdmLocalizaEmpGrupo(Connection* aCnx = nullptr);
    ~TdmLocalizaEmpGrupo();
    TdmLocalizaEmpGrupo(const TdmLocalizaEmpGrupo&) = delete;
    TdmLocalizaEmpGrupo& operator=(const TdmLocalizaEmpGrupo&) = delete;

    std::unique_ptr<TFDQuery> qryLocGrupo;
    std::unique_ptr<TClientDataSet> cdsLocGrupo;

    // Opens the list. Every group for `todos`, for the master user and for a user whom no entity
    // permission limits; otherwise only the groups whose entities the user may all see (none when
    // there is no such group).
    void Abre(bool todos);
    void Fecha();
};
