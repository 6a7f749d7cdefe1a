/*
 * Feeds the group look-up by reading all groups from the database and hiding the forbidden ones on
 * the client. The constructor only wires the client data set to its provider query; Abre loads the
 * rows and decides on the filter, and can be called again to reload.
 */
#include "reporting/core/DmLocalizaEmpGrupo.h"

#include "data/Tdm.h"

#include <QSet>

TdmLocalizaEmpGrupo::TdmLocalizaEmpGrupo(Connection* aCnx)
    : qryLocGrupo(std::make_unique<TFDQuery>(aCnx ? aCnx : dm().Conexao.get()))
    , cdsLocGrupo(std::make_unique<TClientDataSet>())
{
    qryLocGrupo->Name = QStringLiteral("qryLocGrupo");
    qryLocGrupo->SetSQL(QStringLiteral("SELECT DISTINCT Z.GRUPO, Z.DESCRICAO FROM TABEMPGRUPO Z ORDER BY Z.GRUPO"));
    cdsLocGrupo->Name = QStringLiteral("cdsLocGrupo");
    cdsLocGrupo->SetProvider(qryLocGrupo.get());
}

TdmLocalizaEmpGrupo::~TdmLocalizaEmpGrupo()
{
    Fecha();
}

void TdmLocalizaEmpGrupo::Abre(bool todos)
{
    cdsLocGrupo->Close();
    cdsLocGrupo->ClearFilter();
    Tdm& d = dm();
    // Only a user limited by entity permissions is limited to groups.
    const bool limitado = !todos && !d.GET_FILTRO_ENTIDADE(QStringLiteral("Z"), QStringLiteral("AND")).isEmpty();
    QSet<QString> permitidos;
    if (limitado)
        for (const QString& g : d.grupoEntPermitidas())
            permitidos.insert(g.trimmed());
    cdsLocGrupo->Open();
    if (limitado)
        cdsLocGrupo->SetFilter([permitidos](DataSet& ds) {
            return permitidos.contains(ds.FieldByName(QStringLiteral("GRUPO")).AsString().trimmed());
        });
    cdsLocGrupo->First();
}

void TdmLocalizaEmpGrupo::Fecha()
{
    if (cdsLocGrupo)
        cdsLocGrupo->Close();
}
